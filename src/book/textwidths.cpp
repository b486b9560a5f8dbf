#include "book/textwidths.h"

#include "book/accountbook.h"
#include "sql/dberror.h"

#include <QCoreApplication>
#include <QHash>
#include <QVariant>

namespace
{

QString keyOf(const QString& table, const QString& column)
{
    return table.toLower() + u'.' + column.toLower();
}

// A bounded text column as the schema declares it.
struct TextColumn {
    QString name; // spelt as declared: PostgreSQL reports names in lower case
    int width = 0;
};

const QHash<QString, TextColumn>& textColumns()
{
    static const QHash<QString, TextColumn> known = [] {
        QHash<QString, TextColumn> byKey;
        for (const TableDef& table : AccountBook::tables())
            for (const ColumnDef& column : table.columns)
                if ((column.type == ColumnType::Text || column.type == ColumnType::CiText) &&
                    column.length > 0)
                    byKey.insert(keyOf(table.name, column.name), {column.name, column.length});
        return byKey;
    }();
    return known;
}

// Characters as the server counts them: a surrogate pair is one.
qsizetype characterCount(const QString& text)
{
    qsizetype count = text.size();
    for (const QChar c : text)
        if (c.isLowSurrogate())
            --count;
    return count;
}

} // namespace

void CheckTextWidth(const QString& table, const QString& column, const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return;
    const QString text = value.toString();
    const TextColumn declared = textColumns().value(keyOf(table, column));
    // A text of no more UTF-16 units than the width is short enough however it counts.
    if (declared.width == 0 || text.size() <= declared.width ||
        characterCount(text) <= declared.width)
        return;
    throw DbError(DbError::Kind::InvalidValue,
                  QCoreApplication::translate("TextWidths",
                                              "The text for %1 is too long (at most %2 "
                                              "characters).")
                      .arg(declared.name)
                      .arg(declared.width));
}
