#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"

#include "common/baselist.h"
#include "common/modulesql.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootset.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>

namespace
{

constexpr int RecordRole = Qt::UserRole + 20;

class EnterKeyFilter : public QObject
{
public:
    EnterKeyFilter(QWidget* widget, std::function<void()> action)
        : QObject(widget), m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

BaseDataGrid::BaseDataGrid(QTableView* view)
    : QObject(view), m_view(view), m_model(new QStandardItemModel(this))
{
    view->setModel(m_model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSortingEnabled(true);
    view->horizontalHeader()->setSortIndicatorShown(true);
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

bool BaseDataGrid::setRows(const RecordSet& rows)
{
    const bool newColumns = rows.fields() != m_rows.fields();
    m_rows = rows;
    m_model->setRowCount(0);
    if (newColumns) {
        m_model->clear();
        m_model->setHorizontalHeaderLabels(rows.fields());
    }
    const bool sorting = m_view->isSortingEnabled();
    m_view->setSortingEnabled(false);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QList<QStandardItem*> items;
        for (const QString& field : rows.fields()) {
            auto* item = new QStandardItem;
            item->setData(rows.value(r, field), Qt::DisplayRole);
            items << item;
        }
        items.first()->setData(r, RecordRole);
        m_model->appendRow(items);
    }
    m_view->setSortingEnabled(sorting);
    return newColumns;
}

bool BaseDataGrid::open(const QString& dataNo, const SqlCondition& condition)
{
    RecordSet rows;
    try {
        rows = OpenBaseList(mainConnection(), dataNo, condition);
    } catch (const std::exception& e) {
        ShowErrorBox(tr("Getting th  data Reason has failed!,reason: ") +
                     QString::fromUtf8(e.what()));
        return false;
    }
    return setRows(rows);
}

int BaseDataGrid::recordOfRow(int gridRow) const
{
    const QStandardItem* item = m_model->item(gridRow, 0);
    return item ? item->data(RecordRole).toInt() : -1;
}

int BaseDataGrid::currentRecord() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? recordOfRow(current.row()) : -1;
}

QList<int> BaseDataGrid::selectedRecords() const
{
    QList<int> gridRows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        gridRows << index.row();
    std::sort(gridRows.begin(), gridRows.end());
    QList<int> records;
    for (int row : gridRows)
        records << recordOfRow(row);
    return records;
}

QVariant BaseDataGrid::currentValue(const QString& field) const
{
    const int record = currentRecord();
    return record < 0 || !m_rows.hasField(field) ? QVariant() : m_rows.value(record, field);
}

bool BaseDataGrid::selectValue(const QString& field, const QVariant& value)
{
    if (!m_rows.hasField(field) || value.isNull())
        return false;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_rows.value(recordOfRow(row), field).toString() == value.toString()) {
            selectRow(row);
            return true;
        }
    }
    return false;
}

void BaseDataGrid::selectRow(int gridRow)
{
    if (gridRow < 0 || gridRow >= m_model->rowCount())
        return;
    // A hidden column cannot hold the current index.
    int column = 0;
    while (column + 1 < m_model->columnCount() && m_view->isColumnHidden(column))
        ++column;
    m_view->setCurrentIndex(m_model->index(gridRow, column));
    m_view->selectRow(gridRow);
}

bool RunEditDialog(TfrmRootSet* dialog, const EditRequest& request)
{
    if (!dialog)
        return false;
    ModuleStatement statement;
    try {
        statement = GetModuleSql(mainConnection(), request.dataNo, SqlCondition::all());
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    if (statement.isEmpty())
        return false;
    dialog->strTableName = request.table;
    dialog->strTableKey = request.keyField;
    dialog->strBaseSQL = QStringLiteral("SELECT * FROM (%1) b WHERE 1=1").arg(statement.sql);
    dialog->strKeyValue = request.keyValue;
    dialog->strTypeNOValue = request.typeNo;
    dialog->strTypeNameValue = request.typeName;
    dialog->intEdit = request.mode;
    dialog->exec();
    return true;
}

void OnEnterKey(QWidget* widget, std::function<void()> action)
{
    new EnterKeyFilter(widget, std::move(action));
}
