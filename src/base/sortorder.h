#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The sort markers of a grid's column titles, in marking order.
struct SortKey {
    QString column;
    bool descending = false;

    bool operator==(const SortKey&) const = default;
};

// A click on a column title. A plain click sorts by that column alone, and a
// second plain click on the only marked column turns its direction; an adding
// click (with Shift) appends the column, or turns its direction when it is
// marked already, keeping the other markers.
void MarkSortColumn(QList<SortKey>& keys, const QString& column, bool adding);

// "a ASC, b DESC" for an ORDER BY of the marked columns. Only the columns of
// `allowed` may appear: another one throws std::invalid_argument, so a marker
// never becomes SQL of its own.
QString OrderByList(const QList<SortKey>& keys, const QStringList& allowed);
