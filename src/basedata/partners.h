#pragma once

#include "base/refusal.h"
#include "common/recordedit.h"

#include <QString>
#include <QStringList>

class Connection;
struct Session;

// Saving and deleting the records of the partner and organisation tables
// (clients, suppliers, employees, stores, expense items, settlement accounts,
// client levels). Every save is one transaction: the key (organisation code +
// 6-digit running number) and a code left empty are taken inside it, so two
// workstations adding at once never get the same ones.

struct RequiredField {
    QString field;
    QString message; // shown when the field is empty
};

// How one master table is saved.
struct MasterTable {
    QString table;
    QString rightsModule; // the list window whose add, modify and delete rights govern
    QString keyField;
    QString codeField;
    int codeWidth = 0;             // empty codes get the next numeric code of this width; 0: never
    QList<RequiredField> required; // checked in this order
    QStringList nullWhenEmpty;     // references to a category or employee
    QStringList defaultsOfNew;     // flag columns a new record sets to 1 unless given
    QString openingField;          // an opening balance ...
    QString runningField;          // ... and the running balance it shifts
    QStringList documentTotals;    // written by documents only, never by an edit
    QString duplicateMessage;      // when the code is taken
    // Fields that belong to a flag: required while it is 1, cleared when it is 0.
    QString flagField;
    QList<RequiredField> flaggedFields;
};

const MasterTable& ClientTable();
const MasterTable& SupplierTable();
const MasterTable& EmployeeTable();
const MasterTable& StoreTable();
const MasterTable& ExpenseTable();
const MasterTable& SettlementAccountTable();
const MasterTable& ClientLevelTable();
// Saved by SaveInOutType only; the settings name the key, the name field and
// the window whose rights govern.
const MasterTable& InOutTypeTable();

struct SaveResult {
    bool ok = false;
    QString key;                           // of the saved record
    QString message;                       // why it failed
    QString field;                         // the field to correct, when a check failed
    Refused::Code refusal = Refused::None; // the refusal, where the message is one
};

// Adds a record (empty `keyValue`) or changes the given columns of one. An edit
// never writes the running balances back: a changed opening balance moves the
// running one by the difference, in the same statement, so amounts booked by
// documents in the meantime are kept. A new client is shared with the current
// operator; a new record's running balance starts at its opening balance.
// Adding and changing need the operator's right on the table's window; records
// are deleted through DeleteBaseRecord.
SaveResult SaveMasterRecord(Session& s, const MasterTable& table, const QString& keyValue,
                            ColumnValues values);

// Adds (typeNo 0) or renames a kind of other stock movement; new kinds are
// numbered after the greatest existing one. inOutFlag: 0 in, 1 out, -1 not chosen.
SaveResult SaveInOutType(Session& s, int typeNo, const QString& name, int inOutFlag);
