#pragma once

#include "common/baselist.h"
#include "common/modulesql.h"
#include "sql/recordset.h"
#include "sql/sqlcondition.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>

class GridRecordModel;
class QAbstractItemModel;
class QSortFilterProxyModel;
class TfrmRootSet;
class QTableView;

// A record of an editable grid that was typed into.
struct TypedRecord {
    QString key;
    QVariantList read;         // the record as the list read it, in the order of rows().fields()
    QMap<int, QVariant> typed; // what was typed (text), by column
};

// The rows of a list or selection window in a sortable grid, read-only unless
// made editable. The columns stay when rows are replaced, so the dictionary
// layout applied once (initDbGrid) survives every re-query; sorting by a header
// keeps each grid row tied to its record.
class BaseDataGrid : public QObject
{
    Q_OBJECT
public:
    // A list shows this many rows at first and reads the rest when the view is
    // scrolled to its end, sorted by a header, searched or exported.
    static constexpr int PageRows = 1000;

    explicit BaseDataGrid(QTableView* view);

    // Replaces the rows; true when the columns changed (the layout is to be applied).
    bool setRows(const RecordSet& rows);
    // Shows the rows of the stored statement `dataNo` under `condition`, a page
    // at first; a failure is reported and keeps the rows. True when the columns
    // changed.
    bool open(const QString& dataNo, const SqlCondition& condition);
    // The same for a statement already filled in; `pass`, when given, runs over
    // every set of rows read (the page and the rest) before they are shown.
    using RowPass = std::function<void(RecordSet&)>;
    bool open(const ModuleStatement& statement, const RowPass& pass = {});
    // The same with the statement's first page already read.
    bool open(const ModuleStatement& statement, ListPage page, const RowPass& pass = {});
    // The rows read so far.
    const RecordSet& rows() const;
    int rowCount() const { return rows().rowCount(); }

    // The record of the grid's current row; -1 without one.
    int currentRecord() const;
    // The records of the selected grid rows, in grid order.
    QList<int> selectedRecords() const;
    QVariant currentValue(const QString& field) const;

    // Makes the row whose `field` equals `value` current; false when there is none.
    bool selectValue(const QString& field, const QVariant& value);
    void selectRow(int gridRow);

    // Lets the cells of the columns the dictionary layout marks writable be typed
    // into, on records whose `keyField` is set. What is typed shows in place of
    // the value read and is kept by key over sorting and reading the rest of the
    // list, until rows are opened or set again; typing the value read back takes
    // it away.
    void setEditable(const QString& keyField);
    // What was typed, in key order.
    QList<TypedRecord> typedRecords() const;
    bool hasTyped() const;
    // Ends the typing into a cell still open, keeping what it holds.
    void commitTyping();

private:
    int recordOfRow(int gridRow) const;
    static void showReadFailure(const std::exception& e);

    QTableView* m_view;
    GridRecordModel* m_model;
    QSortFilterProxyModel* m_sorted; // what the view shows: the model in header order
};

// Reads every row a model holds back for fetching (lists read a page at a time).
void fetchAll(QAbstractItemModel& model);

// What a list or selection window asks of its edit dialog.
struct EditRequest {
    QString dataNo; // the stored statement the dialog reads the record with
    QString table;
    QString keyField;
    QString keyValue; // empty when adding
    int mode = 1;     // TfrmRootSet::EditMode
    QString typeNo;   // default category of a new record
    QString typeName;
};

// Tells the dialog what to open and shows it modally. The statement is wrapped so
// that the key condition the dialog appends stays outside its joins and ordering.
// False (after a message) when the statement is missing.
bool RunEditDialog(TfrmRootSet* dialog, const EditRequest& request);

// Enter or Return on `widget` runs `action` (instead of moving to the next control).
void OnEnterKey(QWidget* widget, std::function<void()> action);
