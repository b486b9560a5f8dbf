#include "base/sortorder.h"

#include <algorithm>
#include <stdexcept>

void MarkSortColumn(QList<SortKey>& keys, const QString& column, bool adding)
{
    const auto marked = std::find_if(keys.begin(), keys.end(),
                                     [&](const SortKey& key) { return key.column == column; });
    if (adding) {
        if (marked == keys.end())
            keys.append({column, false});
        else
            marked->descending = !marked->descending;
        return;
    }
    const bool turn = keys.size() == 1 && marked != keys.end();
    const bool descending = turn && !marked->descending;
    keys = {{column, descending}};
}

QString OrderByList(const QList<SortKey>& keys, const QStringList& allowed)
{
    QStringList parts;
    for (const SortKey& key : keys) {
        if (!allowed.contains(key.column))
            throw std::invalid_argument("not a sortable column: " + key.column.toStdString());
        parts << key.column + (key.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }
    return parts.join(QStringLiteral(", "));
}
