/*
 * Saves records of the master tables that MasterTable descriptors define, plus the kinds of stock
 * movement. SaveMasterRecord checks the operator's add or edit right and finds the first missing
 * required or flag-dependent field. It then refuses a new record when no organisation code is set,
 * normalises the values, and inserts or updates inside one transaction, turning database errors
 * into messages. Each descriptor function builds its table's settings once; SaveInOutType takes
 * its own shorter path for JBSTInOutType.
 */
#include "basedata/partners.h"

#include "base/decimal.h"
#include "base/refusal.h"
#include "book/session.h"
#include "book/textwidths.h"
#include "common/numbering.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

#include <QCoreApplication>
#include <optional>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Partners", text);
}

// Shared text for a taken code; it is translated where each descriptor or SaveInOutType passes it
// to tr.
const char* const DuplicateCode = "saving data has failed. The same code exists!";

const QStringList ClientTotals{QStringLiteral("AdvanceAmount"), QStringLiteral("SaleAmount"),
                               QStringLiteral("SaleCount"), QStringLiteral("SplusAmount")};
const QStringList SupplierTotals{QStringLiteral("AdvanceAmount"), QStringLiteral("BuyAmount"),
                                 QStringLiteral("BuyCount"), QStringLiteral("SplusAmount")};

// Column names match case-insensitively and the first match wins. -1 when absent, which valueOf
// turns into a null QVariant and setValue into an appended pair.
qsizetype indexOf(const ColumnValues& values, const QString& field)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values[i].first.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant valueOf(const ColumnValues& values, const QString& field)
{
    const qsizetype i = indexOf(values, field);
    return i < 0 ? QVariant() : values[i].second;
}

void setValue(ColumnValues& values, const QString& field, const QVariant& value)
{
    const qsizetype i = indexOf(values, field);
    if (i < 0)
        values.append({field, value});
    else
        values[i].second = value;
}

// Takes the column out of the values; nothing when it was not given.
std::optional<QVariant> takeValue(ColumnValues& values, const QString& field)
{
    const qsizetype i = indexOf(values, field);
    if (i < 0)
        return std::nullopt;
    return values.takeAt(i).second;
}

// Null, or text of nothing but blanks; numbers and amounts are never blank.
bool isBlank(const QVariant& value)
{
    // Only text is trimmed; a non-text value is blank only when null, so a numeric 0 counts as
    // filled in.
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    return value.isNull();
}

SaveResult failure(const QString& message, const QString& field = {})
{
    return {false, {}, message, field};
}

// Carries the refusal code along with its text, so a caller can tell a refusal from a failed
// check.
SaveResult refused(Refused::Code code)
{
    SaveResult result = failure(RefusalText(code));
    result.refusal = code;
    return result;
}

// The flag and the fields that belong to it as the record will be after the
// save: the given values over the stored ones (none for a new record).
ColumnValues flaggedAfterSave(Connection& conn, const MasterTable& table, const QString& keyValue,
                              const ColumnValues& values)
{
    // The flag comes first, then its dependent fields, e.g. for employees QTEmployeeFlag, ShopNo,
    // ShopTemNo.
    QStringList fields{table.flagField};
    for (const RequiredField& dependent : table.flaggedFields)
        fields << dependent.field;
    ColumnValues after;
    std::optional<QSqlRecord> stored;
    // A new record has nothing stored, so the fields it does not give stay null.
    if (!keyValue.isEmpty())
        stored = LoadRecord(conn,
                            QStringLiteral("SELECT %1 FROM %2 WHERE 1=1")
                                .arg(fields.join(QStringLiteral(", ")), table.table),
                            table.keyField, keyValue);
    // Given values win over stored ones. An employee edit giving only QTEmployeeFlag = 1, with
    // ShopNo stored and ShopTemNo stored null, yields ShopTemNo null, so firstMissing reports the
    // shelf.
    for (const QString& field : fields) {
        QVariant value;
        if (indexOf(values, field) >= 0)
            value = valueOf(values, field);
        else if (stored)
            value = stored->value(field);
        after.append({field, value});
    }
    return after;
}

// A required field is checked when it is given, and always for a new record: an
// edit changes the given columns only, so those it leaves are as stored.
std::optional<SaveResult> firstMissing(Connection& conn, const MasterTable& table,
                                       const QString& keyValue, const ColumnValues& values)
{
    const bool isNew = keyValue.isEmpty();
    for (const RequiredField& required : table.required) {
        // A new record's empty code is filled in on saving.
        const bool filledLater = isNew && required.field == table.codeField && table.codeWidth > 0;
        const bool checked = isNew || indexOf(values, required.field) >= 0;
        if (checked && !filledLater && isBlank(valueOf(values, required.field)))
            return failure(required.message, required.field);
    }
    if (table.flagField.isEmpty())
        return std::nullopt;
    // A flag's fields are checked when the flag or one of them is given, against
    // what the record holds afterwards.
    bool touched = isNew || indexOf(values, table.flagField) >= 0;
    for (const RequiredField& dependent : table.flaggedFields)
        touched = touched || indexOf(values, dependent.field) >= 0;
    if (!touched)
        return std::nullopt;
    const ColumnValues after = flaggedAfterSave(conn, table, keyValue, values);
    // A null or absent flag reads as 0 through toInt, so the dependents are required only when the
    // flag is 1.
    if (valueOf(after, table.flagField).toInt() == 1)
        for (const RequiredField& required : table.flaggedFields)
            if (isBlank(valueOf(after, required.field)))
                return failure(required.message, required.field);
    return std::nullopt;
}

// Runs after firstMissing, so the checks see the values as given.
void normalise(const MasterTable& table, ColumnValues& values, bool isNew)
{
    // Blank references become null instead of blank text.
    for (const QString& field : table.nullWhenEmpty)
        if (indexOf(values, field) >= 0 && isBlank(valueOf(values, field)))
            setValue(values, field, QVariant());
    // A StopFlag that is given but null is stored as 0.
    if (indexOf(values, QStringLiteral("StopFlag")) >= 0 &&
        valueOf(values, QStringLiteral("StopFlag")).isNull())
        setValue(values, QStringLiteral("StopFlag"), 0);
    const QVariant flag = valueOf(values, table.flagField);
    // A flag given as 0 sets its dependents to null, appending them when they were not given, so
    // an edit that clears the flag also clears their stored values. A null flag leaves them alone.
    if (!table.flagField.isEmpty() && !flag.isNull() && flag.toInt() == 0)
        for (const RequiredField& dependent : table.flaggedFields)
            setValue(values, dependent.field, QVariant());
    // Document totals and the running balance are dropped from every save; insertNew sets the
    // running balance of a new record and updateExisting shifts it for an edit.
    for (const QString& field : table.documentTotals)
        takeValue(values, field);
    if (!table.runningField.isEmpty())
        takeValue(values, table.runningField);
    if (!isNew)
        return;
    // New records only: a blank listed flag becomes 1, e.g. CountermanFlag for a new employee.
    for (const QString& field : table.defaultsOfNew)
        if (isBlank(valueOf(values, field)))
            setValue(values, field, 1);
}

Decimal amountOf(const QVariant& value)
{
    // A blank value, null included, gives the default Decimal instead of being converted.
    return isBlank(value) ? Decimal() : Decimal::fromVariant(value);
}

QString insertNew(Session& s, const MasterTable& table, ColumnValues values)
{
    Connection& conn = s.conn;
    // Only tables with a code width get an automatic code, and only when the code is blank.
    if (!table.codeField.isEmpty() && table.codeWidth > 0 &&
        isBlank(valueOf(values, table.codeField)))
        setValue(values, table.codeField,
                 NextNumericCode(conn, table.codeField, table.table, table.codeWidth));
    // The running balance starts at the opening amount, e.g. PreAmount 150 gives NeedRecive 150.
    if (!table.runningField.isEmpty())
        setValue(values, table.runningField,
                 amountOf(valueOf(values, table.openingField)).toVariant());
    // Clients only: OperatorRight holds the operator's number between P marks, e.g. user 07 gives
    // "P07P".
    if (table.table == ClientTable().table)
        setValue(values, QStringLiteral("OperatorRight"),
                 QStringLiteral("P%1P").arg(s.user.strUserNo));
    // InsertRecord calls back for the key, which NewTableSerialNo makes six digits wide; the key
    // it returns goes back to SaveMasterRecord.
    return InsertRecord(conn, {table.table, table.keyField}, values, [&](Connection&) {
        return NewTableSerialNo(s, table.table, table.keyField, 6);
    });
}

void updateExisting(Connection& conn, const MasterTable& table, const QString& keyValue,
                    ColumnValues values)
{
    // The opening balance is taken out so UpdateRecord does not write it; the statement below
    // applies it.
    const std::optional<QVariant> opening =
        table.openingField.isEmpty() ? std::nullopt : takeValue(values, table.openingField);
    UpdateRecord(conn, {table.table, table.keyField}, keyValue, values);
    if (!opening)
        return;
    // The difference is taken against the stored opening balance in the
    // statement itself, so balances moved meanwhile by documents stay.
    const QVariant amount = amountOf(*opening).toVariant();
    // Example: stored PreAmount 100 and NeedRecive 250 with a new opening of 120 give NeedRecive
    // 250 + (120 - 100) = 270 and PreAmount 120. A null balance counts as 0.
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + (? - COALESCE(%3, 0)), %3 = ? "
                             "WHERE %4 = ?")
                  .arg(table.table, table.runningField, table.openingField, table.keyField),
              {amount, amount, keyValue});
}

} // namespace

const MasterTable& ClientTable()
{
    // Built once, on the first call; its tr messages are translated at that moment. Width 4 turns
    // an empty client code into the next numeric code four digits wide.
    static const MasterTable table{
        .table = QStringLiteral("JBClient"),
        .rightsModule = QStringLiteral("frmClientInfo"),
        .keyField = QStringLiteral("ClientNo"),
        .codeField = QStringLiteral("ClientCode"),
        .codeWidth = 4,
        .required = {{QStringLiteral("ClientName"), tr("The name of client can not be empty")},
                     {QStringLiteral("ClientCode"), tr("The code of client can not be empty")}},
        .nullWhenEmpty = {QStringLiteral("TypeNo"), QStringLiteral("EmployeeNo"),
                          QStringLiteral("ClientLevelNo")},
        .openingField = QStringLiteral("PreAmount"),
        .runningField = QStringLiteral("NeedRecive"),
        .documentTotals = ClientTotals,
        .duplicateMessage = tr(DuplicateCode)};
    return table;
}

const MasterTable& SupplierTable()
{
    static const MasterTable table{
        .table = QStringLiteral("JBSupplier"),
        .rightsModule = QStringLiteral("frmSupplierInfo"),
        .keyField = QStringLiteral("SupplierNo"),
        .codeField = QStringLiteral("SupplierCode"),
        .codeWidth = 4,
        .required = {{QStringLiteral("SupplierName"), tr("The name of supplier can not be empty")},
                     {QStringLiteral("SupplierCode"), tr("The code of supplier can not be empty")}},
        .nullWhenEmpty = {QStringLiteral("SupplierTypeNo"), QStringLiteral("EmployeeNo")},
        .openingField = QStringLiteral("PreAmount"),
        .runningField = QStringLiteral("NeedPay"),
        .documentTotals = SupplierTotals,
        .duplicateMessage = tr(DuplicateCode)};
    return table;
}

const MasterTable& EmployeeTable()
{
    // QTEmployeeFlag governs ShopNo and ShopTemNo, which are also set to null when blank;
    // CountermanFlag starts at 1 for a new employee.
    static const MasterTable table{
        .table = QStringLiteral("JBEmployee"),
        .rightsModule = QStringLiteral("frmEmployeeInfo"),
        .keyField = QStringLiteral("EmployeeNo"),
        .codeField = QStringLiteral("EmployeeCode"),
        .codeWidth = 3,
        .required = {{QStringLiteral("EmployeeName"), tr("The name of employee can not be empty!")},
                     {QStringLiteral("EmployeeCode"),
                      tr("The code of employee can not be empty!")}},
        .nullWhenEmpty = {QStringLiteral("DepartmentNo"), QStringLiteral("ShopNo"),
                          QStringLiteral("ShopTemNo")},
        .defaultsOfNew = {QStringLiteral("CountermanFlag")},
        .duplicateMessage = tr("saving data has failed. The same code exists"),
        .flagField = QStringLiteral("QTEmployeeFlag"),
        .flaggedFields = {
            {QStringLiteral("ShopNo"), tr("The shop of Shopping guide can not be empty")},
            {QStringLiteral("ShopTemNo"), tr("The shelf  can not be empty")}}};
    return table;
}

const MasterTable& StoreTable()
{
    static const MasterTable table{
        .table = QStringLiteral("JBStore"),
        .rightsModule = QStringLiteral("frmStoreInfo"),
        .keyField = QStringLiteral("StoreNo"),
        .codeField = QStringLiteral("StoreCode"),
        .codeWidth = 3,
        .required = {{QStringLiteral("StoreCode"), tr("The code can not be  is empty!")},
                     {QStringLiteral("StoreName"), tr("The name can not be  is empty!")}},
        .nullWhenEmpty = {QStringLiteral("EmployeeNo")},
        .duplicateMessage = tr(DuplicateCode)};
    return table;
}

const MasterTable& ExpenseTable()
{
    // Width 0: the expense code has to be typed, since firstMissing does not skip it.
    static const MasterTable table{
        .table = QStringLiteral("JBExpense"),
        .rightsModule = QStringLiteral("frmExpenseInfo"),
        .keyField = QStringLiteral("ExpenseNo"),
        .codeField = QStringLiteral("ExpenseCode"),
        .codeWidth = 0,
        .required = {{QStringLiteral("ExpenseCode"), tr("The code can not be empty!")},
                     {QStringLiteral("ExpenseName"), tr("The name can not be empty!")},
                     {QStringLiteral("TypeNo"), tr("The type can not be empty!")}},
        .duplicateMessage = tr(DuplicateCode)};
    return table;
}

const MasterTable& SettlementAccountTable()
{
    // BeginAmount is the opening balance, and Amount the running balance it shifts.
    static const MasterTable table{
        .table = QStringLiteral("JBAccountDetail"),
        .rightsModule = QStringLiteral("frmRePayTypeInfo"),
        .keyField = QStringLiteral("AccSubjectNo"),
        .codeField = QStringLiteral("AccSubjectCode"),
        .codeWidth = 0,
        .required = {{QStringLiteral("AccSubjectCode"),
                      tr("The code of account can not be empty!")},
                     {QStringLiteral("AccSubjectName"),
                      tr("The name of account can not be empty!")},
                     {QStringLiteral("TypeNo"), tr("The Type of account can not be empty!")}},
        .openingField = QStringLiteral("BeginAmount"),
        .runningField = QStringLiteral("Amount"),
        .duplicateMessage = tr(DuplicateCode)};
    return table;
}

const MasterTable& ClientLevelTable()
{
    static const MasterTable table{
        .table = QStringLiteral("JBClientLevel"),
        .rightsModule = QStringLiteral("frmClientLevelInfo"),
        .keyField = QStringLiteral("ClientLevelNo"),
        .codeField = QStringLiteral("LevelCode"),
        .codeWidth = 0,
        .required = {{QStringLiteral("LevelCode"), tr("The level code can not be empty!")},
                     {QStringLiteral("LevelName"), tr("The level name can not be empty!")}},
        .duplicateMessage = tr(DuplicateCode)};
    return table;
}

const MasterTable& InOutTypeTable()
{
    // SaveInOutType uses only the rights module and the table name from these settings; Name
    // stands as the code field.
    static const MasterTable table{.table = QStringLiteral("JBSTInOutType"),
                                   .rightsModule = QStringLiteral("frmInOutTypeInFo"),
                                   .keyField = QStringLiteral("STInOutTypeNo"),
                                   .codeField = QStringLiteral("Name"),
                                   .codeWidth = 0,
                                   .duplicateMessage = tr(DuplicateCode)};
    return table;
}

SaveResult SaveMasterRecord(Session& s, const MasterTable& table, const QString& keyValue,
                            ColumnValues values)
{
    const bool isNew = keyValue.isEmpty();
    // Rights come first: bAdd for a new record and bEdit otherwise, on the table's list window.
    if (!CurrentOperatorMay(s, table.rightsModule,
                            isNew ? QStringLiteral("bAdd") : QStringLiteral("bEdit")))
        return refused(Refused::NotAuthorized);
    Connection& conn = s.conn;
    if (std::optional<SaveResult> missing = firstMissing(conn, table, keyValue, values))
        return *missing;
    // Checked for new records only, after the field checks, because the new key is prefixed with
    // the organisation code.
    if (isNew && s.book.strOrgDptNo.isEmpty())
        return refused(Refused::NoOrganisation);
    normalise(table, values, isNew);
    try {
        Transaction t(conn);
        // An edit returns the key it was given.
        QString key = keyValue;
        if (isNew)
            key = insertNew(s, table, values);
        else
            updateExisting(conn, table, keyValue, values);
        t.commit();
        return {true, key, {}, {}};
    } catch (const DbError& e) {
        // A unique violation is reported as a taken code and points at the code field.
        if (e.kind() == DbError::Kind::UniqueViolation)
            return failure(table.duplicateMessage, table.codeField);
        // StateChanged is reported as a record that another user deleted.
        if (e.kind() == DbError::Kind::StateChanged)
            return failure(tr("The record no longer exists; it was deleted by another user."));
        return failure(tr("saving data has failed. ") + e.message());
    } catch (const std::exception& e) {
        // Exceptions derived from std::exception also end as a failure that carries their text.
        return failure(tr("saving data has failed. ") + QString::fromUtf8(e.what()));
    }
}

SaveResult SaveInOutType(Session& s, int typeNo, const QString& name, int inOutFlag)
{
    // typeNo 0 means a new kind and needs bAdd; any other number needs bEdit.
    if (!CurrentOperatorMay(s, InOutTypeTable().rightsModule,
                            typeNo == 0 ? QStringLiteral("bAdd") : QStringLiteral("bEdit")))
        return refused(Refused::NotAuthorized);
    Connection& conn = s.conn;
    if (name.trimmed().isEmpty())
        return failure(tr("The name can not be empty!"), QStringLiteral("Name"));
    // Only 0 (in) and 1 (out) are accepted, so -1 (not chosen) is refused.
    if (inOutFlag != 0 && inOutFlag != 1)
        return failure(tr("Please choose In-and-Out Warehouse Type !"),
                       QStringLiteral("InOutFlag"));
    try {
        CheckTextWidth(InOutTypeTable().table, QStringLiteral("Name"), name.trimmed());
        Transaction t(conn);
        if (typeNo == 0) {
            // A new kind takes the greatest STInOutTypeNo plus 1, e.g. 8 when 7 is the largest,
            // and SysFlag 0 marks it as a user row.
            typeNo = int(MaxIntInTable(conn, QStringLiteral("JBSTInOutType"),
                                       QStringLiteral("STInOutTypeNo"))) +
                     1;
            conn.exec(QStringLiteral("INSERT INTO JBSTInOutType (STInOutTypeNo, Name, InOutFlag, "
                                     "SysFlag) VALUES (?, ?, ?, 0)"),
                      {typeNo, name.trimmed(), inOutFlag});
        } else if (conn.execAffected(QStringLiteral("UPDATE JBSTInOutType SET Name = ?, "
                                                    "InOutFlag = ? WHERE STInOutTypeNo = ?"),
                                     {name.trimmed(), inOutFlag, typeNo}) == 0) {
            // No row was updated, so the kind is gone; returning here leaves the transaction
            // uncommitted.
            return failure(tr("The record no longer exists; it was deleted by another user."));
        }
        t.commit();
        return {true, QString::number(typeNo), {}, {}};
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::UniqueViolation)
            return failure(tr(DuplicateCode), QStringLiteral("Name"));
        return failure(tr("saving data has failed. ") + e.message());
    }
}
