/*
 * Presents a record set of document lines as a Qt table model, with one column per field and one
 * row per record. Numbers are shown and parsed as exact decimals, and numeric fields are
 * right-aligned. An edit is checked, written into the record set and, only when the value really
 * changes, announced through dataChanged and cellEdited with the old value. Header values set by
 * callers are kept per section and role and override the derived defaults.
 */
#include "ui/documents/linesmodel.h"

#include "base/decimal.h"
#include "documents/linerow.h"
#include "sql/recordset.h"
#include "ui/framework/gridsetup.h"

namespace
{

// True for the built-in integer and double types and for the Decimal user type; strings holding
// digits return false.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return value.userType() == qMetaTypeId<Decimal>();
    }
}

} // namespace

DocumentLinesModel::DocumentLinesModel(QObject* parent) : QAbstractTableModel(parent) {}

// A full reset, because the columns come from the new record set's fields. Stored header values
// are dropped since their sections would now name other fields.
void DocumentLinesModel::setLines(RecordSet* lines)
{
    beginResetModel();
    m_lines = lines;
    m_header.clear();
    endResetModel();
}

void DocumentLinesModel::setEditable(bool editable)
{
    m_editable = editable;
    // All cells are announced so views ask for flags again; the guard avoids building indexes for
    // an empty model.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DocumentLinesModel::rowsChanged(int first, int last)
{
    if (first > last)
        return;
    Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void DocumentLinesModel::linesReset()
{
    beginResetModel();
    endResetModel();
}

int DocumentLinesModel::columnOfField(const QString& field) const
{
    return m_lines ? m_lines->fieldIndex(field) : -1;
}

QString DocumentLinesModel::fieldOfColumn(int column) const
{
    return m_lines ? m_lines->fields().value(column) : QString();
}

// A field the lines know is numeric unless it is one of the five unit columns. Any other field is
// numeric only if it appears in the case-insensitive list above.
bool DocumentLinesModel::isNumericField(const QString& field)
{
    static const QStringList others{
        QStringLiteral("SerialNo"),     QStringLiteral("OrderSerialNo"),
        QStringLiteral("RealQuantity"), QStringLiteral("AccountQuantity"),
        QStringLiteral("InStoreQty"),   QStringLiteral("OutStoreQty"),
        QStringLiteral("ReturnQty"),    QStringLiteral("PatchPrice"),
        QStringLiteral("PatchAmount"),  QStringLiteral("LastPrice")};
    const std::optional<LineField> line = LineFieldOfColumn(field);
    if (line)
        return *line != LineField::Unit && *line != LineField::MixUnit &&
               *line != LineField::BaseUnit && *line != LineField::SmallUnit &&
               *line != LineField::BigUnit;
    return others.contains(field, Qt::CaseInsensitive);
}

int DocumentLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_lines ? 0 : m_lines->rowCount();
}

int DocumentLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_lines ? 0 : int(m_lines->fields().size());
}

QVariant DocumentLinesModel::data(const QModelIndex& index, int role) const
{
    if (!m_lines || !index.isValid())
        return {};
    const QVariant value = m_lines->value(index.row(), fieldOfColumn(index.column()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (value.isNull())
            return QString();
        // A numeric field stored as text is also formatted through Decimal; a null value shows as
        // empty text, not zero.
        if (isNumber(value) || isNumericField(fieldOfColumn(index.column())))
            return Decimal::fromVariant(value).toString();
        return value.toString();
    case Qt::TextAlignmentRole:
        return isNumericField(fieldOfColumn(index.column()))
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    default:
        return {};
    }
}

// Only EditRole is taken. In a numeric field the trimmed text must parse as a Decimal, and empty
// text stores a default Decimal. A value equal to the old one returns true without writing, so
// cellEdited fires only for real changes.
bool DocumentLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_lines || !index.isValid() || role != Qt::EditRole)
        return false;
    const QString field = fieldOfColumn(index.column());
    const QVariant previous = m_lines->value(index.row(), field);
    QVariant stored = value;
    const QString text = value.toString().trimmed();
    if (isNumericField(field)) {
        bool ok = true;
        const Decimal number = text.isEmpty() ? Decimal() : Decimal::fromString(text, &ok);
        if (!ok)
            return false; // the editor keeps what was there
        // A null old value always counts as a change, even when empty text is typed into an empty
        // numeric cell.
        if (!previous.isNull() && Decimal::fromVariant(previous) == number)
            return true; // an editor closed without a change
        stored = number.toVariant();
    } else {
        if (previous.toString() == text)
            return true;
        stored = text;
    }
    // The value is written before the signals, so cellEdited handlers read the new value and get
    // the old one as previous.
    m_lines->setValue(index.row(), field, stored);
    Q_EMIT dataChanged(index, index);
    Q_EMIT cellEdited(index.row(), field, previous);
    return true;
}

Qt::ItemFlags DocumentLinesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A column is read-only when its field is in the read-only list (case-insensitive) or its
    // header ReadOnly role is true.
    const bool readOnly = m_readOnly.contains(fieldOfColumn(index.column()), Qt::CaseInsensitive) ||
                          headerData(index.column(), Qt::Horizontal, GridRole::ReadOnly).toBool();
    if (m_editable && !readOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant DocumentLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    // Stored values win; otherwise Numeric is derived from the field, and the display text is the
    // field name.
    const auto stored = m_header.value(section);
    if (stored.contains(role))
        return stored.value(role);
    if (role == GridRole::Numeric)
        return isNumericField(fieldOfColumn(section));
    return role == Qt::DisplayRole ? QVariant(fieldOfColumn(section)) : QVariant();
}

bool DocumentLinesModel::setHeaderData(int section, Qt::Orientation orientation,
                                       const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal)
        return false;
    m_header[section][role] = value;
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}
