/*
 * Exposes a RecordSet of labels to a grid as a table model, with one row per record. The static
 * Columns table sets the column order, and each column's Kind decides its alignment, whether it
 * can be edited and how its value is rewritten after an edit. data reads each cell from the record
 * by field name. setData writes the typed text, has CheckLabelRow vet the row, and on refusal puts
 * the old value back and shows the reason. When rows are added or removed outside the model,
 * listChanged must be called so views requery the row count.
 */
#include "ui/basedata/labellistmodel.h"

#include "labels/labellist.h"
#include "labels/labelrefusal.h"
#include "ui/framework/messages.h"

namespace
{

// Text columns are editable and left-aligned. ReadOnly columns cannot be edited. Count and Price
// columns are right-aligned and are stored back as numbers after a successful edit.
enum class Kind { Text, ReadOnly, Count, Price };

struct Column {
    const char* field;
    const char* title;
    Kind kind;
};

// An entry's position here is its grid column; data, flags, setData and headerData all index this
// array by column number.
const Column Columns[] = {
    {"GoodsCode", QT_TRANSLATE_NOOP("LabelListModel", "Goods Code"), Kind::Text},
    {"GoodsName", QT_TRANSLATE_NOOP("LabelListModel", "Goods Name"), Kind::Text},
    {"BarCode", QT_TRANSLATE_NOOP("LabelListModel", "Barcode"), Kind::ReadOnly},
    {"BaseUnit", QT_TRANSLATE_NOOP("LabelListModel", "Base unit"), Kind::ReadOnly},
    {"Model", "Model", Kind::ReadOnly},
    {"Num", QT_TRANSLATE_NOOP("LabelListModel", "Quantity"), Kind::Count},
    {"BRefPrice", QT_TRANSLATE_NOOP("LabelListModel", "Purchase price"), Kind::Price},
    {"SRefPrice", QT_TRANSLATE_NOOP("LabelListModel", "Sale Price"), Kind::Price},
};
constexpr int ColumnCount = int(std::size(Columns));

} // namespace

LabelListModel::LabelListModel(RecordSet& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list)
{
}

// The match ignores case, so "barcode" and "BARCODE" both give 2.
int LabelListModel::columnOf(const QString& field)
{
    for (int c = 0; c < ColumnCount; ++c)
        if (field.compare(QLatin1String(Columns[c].field), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Resetting with nothing in between makes attached views drop their cached rows and ask for
// rowCount and data again.
void LabelListModel::listChanged()
{
    beginResetModel();
    endResetModel();
}

int LabelListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_list.rowCount();
}

int LabelListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LabelListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Column& column = Columns[index.column()];
    const bool number = column.kind == Kind::Count || column.kind == Kind::Price;
    if (role == Qt::TextAlignmentRole)
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant value = m_list.value(index.row(), QLatin1String(column.field));
    if (column.kind == Kind::Price) {
        const Decimal price = Decimal::fromVariant(value);
        // The display uses toString(2), while the editor gets the plain toString, so an edit
        // starts from the full stored value.
        return role == Qt::DisplayRole ? price.toString(2) : price.toString();
    }
    return value.toString();
}

QVariant LabelListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return tr(Columns[section].title);
}

Qt::ItemFlags LabelListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && Columns[index.column()].kind != Kind::ReadOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool LabelListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Checking flags here also refuses writes to ReadOnly columns, even when they come from code
    // rather than the grid.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const Column& column = Columns[index.column()];
    const QString field = QLatin1String(column.field);
    const int row = index.row();
    const QVariant before = m_list.value(row, field);
    // The typed text goes into the list first, because CheckLabelRow judges the row as it would
    // stand after the edit.
    m_list.setValue(row, field, value.toString());
    try {
        CheckLabelRow(m_list, row);
    } catch (const LabelRefusal& refusal) {
        // The earlier value is restored before the hint is shown, so the record never keeps a
        // value that was refused.
        m_list.setValue(row, field, before);
        ShowHintBox(refusal.message());
        return false;
    }
    // Kept as the numbers they are, for the labels and the files.
    if (column.kind == Kind::Count)
        m_list.setValue(row, field, LabelCount(m_list, row));
    else if (column.kind == Kind::Price)
        m_list.setValue(row, field, LabelPrice(m_list, row, field).toVariant());
    Q_EMIT dataChanged(index, index);
    return true;
}
