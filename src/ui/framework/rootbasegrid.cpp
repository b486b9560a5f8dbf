#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"

#include "base/decimal.h"
#include "common/baselist.h"
#include "common/modulesql.h"
#include "ui/framework/gridsetup.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootset.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <optional>
#include <utility>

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

// The grid's model in the order of the clicked header. The row numbers stay
// 1..n from the top rather than travelling with their rows.
class GridSortModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // A list read a page at a time is read whole first: the order is the whole list's.
    void sort(int column, Qt::SortOrder order) override
    {
        if (column >= 0)
            fetchAll(*sourceModel());
        QSortFilterProxyModel::sort(column, order);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical)
            return QAbstractItemModel::headerData(section, orientation, role);
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }
};

// A header's text is one value under either role, as in an edited cell.
int headerRole(int role)
{
    return role == Qt::EditRole ? int(Qt::DisplayRole) : role;
}

bool sameLeadingRows(const RecordSet& all, const RecordSet& lead)
{
    if (all.fields() != lead.fields() || all.rowCount() < lead.rowCount())
        return false;
    for (int row = 0; row < lead.rowCount(); ++row)
        for (int column = 0; column < lead.fields().size(); ++column)
            if (all.valueAt(row, column) != lead.valueAt(row, column))
                return false;
    return true;
}

// Whether typed text stands for the value read: the same text or the same number.
bool sameValue(const QVariant& read, const QString& text)
{
    const QString readText = read.toString();
    if (readText == text)
        return true;
    bool readNumber = false;
    bool typedNumber = false;
    const Decimal readValue = Decimal::fromVariant(read, &readNumber);
    const Decimal typedValue = Decimal::fromString(text, &typedNumber);
    return !readText.isEmpty() && readNumber && typedNumber && readValue == typedValue;
}

} // namespace

void fetchAll(QAbstractItemModel& model)
{
    while (model.canFetchMore({}))
        model.fetchMore({});
}

// The held rows served to the view cell by cell, by column index, with no copy of
// them. Every cell answers RecordRole with its record. Header data set on a
// column (titles, layout roles) stays while the fields stay the same; the title
// is the field name until one is set. Read-only until given a key field; then
// the writable columns take typed text, kept apart from the rows by key.
class GridRecordModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    const RecordSet& rows() const { return m_rows; }

    // Reads the whole list; nothing when that failed (and was reported).
    using ReadAll = std::function<std::optional<RecordSet>()>;

    // True when the fields changed. `readAll` is given when `rows` are the first
    // page of a longer list: the view asks for the rest as it scrolls to the end.
    bool setRows(const RecordSet& rows, ReadAll readAll = {})
    {
        m_readAll = std::move(readAll);
        const bool newColumns = rows.fields() != m_rows.fields();
        if (newColumns) {
            // Down to no columns first, so that the view forgets the old ones' layout.
            beginResetModel();
            m_rows = RecordSet();
            m_headers.clear();
            m_typed.clear();
            endResetModel();
        }
        beginResetModel();
        m_rows = rows;
        m_headers.resize(rows.fields().size());
        endResetModel();
        return newColumns;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows.rowCount();
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        return !parent.isValid() && m_readAll;
    }

    // The rest is read once, with the whole list: when its first rows are those
    // shown, the others are added below them, otherwise (another client changed
    // the list meanwhile) the whole list replaces the rows. A failed read keeps
    // the page and is not retried until the list is opened again.
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid() || !m_readAll)
            return;
        const std::optional<RecordSet> all = std::exchange(m_readAll, {})();
        if (!all)
            return;
        if (!sameLeadingRows(*all, m_rows)) {
            setRows(*all);
            return;
        }
        if (all->rowCount() == m_rows.rowCount())
            return;
        beginInsertRows({}, m_rows.rowCount(), all->rowCount() - 1);
        m_rows = *all;
        endInsertRows();
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.fields().size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == RecordRole)
            return index.isValid() ? QVariant(index.row()) : QVariant();
        if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::FontRole)
            return {};
        const TypedRecord* typed = typedOf(index.row());
        const bool isTyped = typed && typed->typed.contains(index.column());
        if (role == Qt::FontRole) {
            // What is typed and not yet saved stands out.
            if (!isTyped)
                return {};
            QFont font;
            font.setBold(true);
            return font;
        }
        const QVariant value = isTyped ? typed->typed.value(index.column())
                                       : m_rows.valueAt(index.row(), index.column());
        // Text to edit, so that a number is typed exactly rather than in a spin box.
        return role == Qt::EditRole && !m_keyField.isEmpty() ? QVariant(value.toString()) : value;
    }

    void setKeyField(const QString& field) { m_keyField = field; }
    void forgetTyped()
    {
        if (m_typed.isEmpty())
            return;
        beginResetModel();
        m_typed.clear();
        endResetModel();
    }
    const QMap<QString, TypedRecord>& typed() const { return m_typed; }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        const QVariant readOnly = headerData(index.column(), Qt::Horizontal, GridRole::ReadOnly);
        if (readOnly.isValid() && !readOnly.toBool() && !keyOf(index.row()).isEmpty())
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        const QString key = keyOf(index.row());
        const QString text = value.toString().trimmed();
        auto typed = m_typed.find(key);
        if (typed == m_typed.end()) {
            QVariantList read;
            for (int column = 0; column < columnCount(); ++column)
                read << m_rows.valueAt(index.row(), column);
            typed = m_typed.insert(key, TypedRecord{key, read, {}});
        }
        if (sameValue(typed->read.value(index.column()), text))
            typed->typed.remove(index.column());
        else
            typed->typed.insert(index.column(), text);
        if (typed->typed.isEmpty())
            m_typed.erase(typed);
        Q_EMIT dataChanged(index, index);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == GridRole::Numeric)
            return IsNumberType(m_rows.fieldType(section));
        if (role == GridRole::Integral)
            return IsIntegerType(m_rows.fieldType(section));
        const QVariant set = m_headers[section].value(headerRole(role));
        if (set.isValid() || headerRole(role) != Qt::DisplayRole)
            return set;
        return m_rows.fields()[section];
    }

    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role) override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
            return false;
        m_headers[section].insert(headerRole(role), value);
        Q_EMIT headerDataChanged(orientation, section, section);
        return true;
    }

private:
    // The record's key; empty while the model is read-only.
    QString keyOf(int record) const
    {
        return m_keyField.isEmpty() ? QString() : m_rows.value(record, m_keyField).toString();
    }
    const TypedRecord* typedOf(int record) const
    {
        if (m_typed.isEmpty())
            return nullptr;
        const auto found = m_typed.constFind(keyOf(record));
        return found == m_typed.cend() ? nullptr : &*found;
    }

    RecordSet m_rows;
    ReadAll m_readAll;                     // set while only a page is held
    QList<QHash<int, QVariant>> m_headers; // per column: role -> value
    QString m_keyField;                    // set when cells may be typed into
    QMap<QString, TypedRecord> m_typed;    // by key
};

BaseDataGrid::BaseDataGrid(QTableView* view)
    : QObject(view), m_view(view), m_model(new GridRecordModel(this)),
      m_sorted(new GridSortModel(this))
{
    m_sorted->setSourceModel(m_model);
    view->setModel(m_sorted);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSortingEnabled(true);
    view->horizontalHeader()->setSortIndicatorShown(true);
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

bool BaseDataGrid::setRows(const RecordSet& rows)
{
    m_model->forgetTyped();
    // The sorting model puts the new rows in the clicked header's order by itself.
    return m_model->setRows(rows);
}

const RecordSet& BaseDataGrid::rows() const
{
    return m_model->rows();
}

bool BaseDataGrid::open(const QString& dataNo, const SqlCondition& condition)
{
    ModuleStatement statement;
    try {
        statement = GetModuleSql(mainConnection(), dataNo, condition);
    } catch (const std::exception& e) {
        showReadFailure(e);
        return false;
    }
    return open(statement);
}

bool BaseDataGrid::open(const ModuleStatement& statement, const RowPass& pass)
{
    ListPage page;
    try {
        page = OpenStatementPage(mainConnection(), statement, PageRows);
    } catch (const std::exception& e) {
        showReadFailure(e);
        return false;
    }
    return open(statement, std::move(page), pass);
}

bool BaseDataGrid::open(const ModuleStatement& statement, ListPage page, const RowPass& pass)
{
    try {
        if (pass)
            pass(page.rows);
    } catch (const std::exception& e) {
        showReadFailure(e);
        return false;
    }
    GridRecordModel::ReadAll readAll;
    if (!page.complete)
        readAll = [statement, pass]() -> std::optional<RecordSet> {
            try {
                RecordSet all = OpenStatement(mainConnection(), statement);
                if (pass)
                    pass(all);
                return all;
            } catch (const std::exception& e) {
                showReadFailure(e);
                return std::nullopt;
            }
        };
    m_model->forgetTyped();
    const bool newColumns = m_model->setRows(page.rows, std::move(readAll));
    // Rows sorted by a header are the whole list's rows in that order.
    if (m_sorted->sortColumn() >= 0)
        fetchAll(*m_model);
    return newColumns;
}

void BaseDataGrid::showReadFailure(const std::exception& e)
{
    ShowErrorBox(tr("Getting th  data Reason has failed!,reason: ") + QString::fromUtf8(e.what()));
}

int BaseDataGrid::recordOfRow(int gridRow) const
{
    const QVariant record = m_sorted->index(gridRow, 0).data(RecordRole);
    return record.isValid() ? record.toInt() : -1;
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
    return record < 0 ? QVariant() : rows().value(record, field);
}

bool BaseDataGrid::selectValue(const QString& field, const QVariant& value)
{
    const int column = rows().fieldIndex(field);
    if (column < 0 || value.isNull())
        return false;
    const QString wanted = value.toString();
    const auto find = [&] {
        for (int row = 0; row < m_sorted->rowCount(); ++row) {
            if (rows().valueAt(recordOfRow(row), column).toString() == wanted) {
                selectRow(row);
                return true;
            }
        }
        return false;
    };
    if (find())
        return true;
    if (!m_model->canFetchMore({}))
        return false;
    fetchAll(*m_model);
    return find();
}

void BaseDataGrid::selectRow(int gridRow)
{
    if (gridRow < 0 || gridRow >= m_sorted->rowCount())
        return;
    // A hidden column cannot hold the current index.
    int column = 0;
    while (column + 1 < m_sorted->columnCount() && m_view->isColumnHidden(column))
        ++column;
    m_view->setCurrentIndex(m_sorted->index(gridRow, column));
    m_view->selectRow(gridRow);
}

void BaseDataGrid::setEditable(const QString& keyField)
{
    m_model->setKeyField(keyField);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
}

QList<TypedRecord> BaseDataGrid::typedRecords() const
{
    return m_model->typed().values();
}

bool BaseDataGrid::hasTyped() const
{
    return !m_model->typed().isEmpty();
}

void BaseDataGrid::commitTyping()
{
    // Leaving the current cell hands what an editor open in it holds to the model.
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    m_view->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    m_view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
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
