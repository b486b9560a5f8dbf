#pragma once

#include "support/benchenv.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class Connection;
struct DocumentKind;
struct Session;

// Makes an embedded book ready for rows written all over its indexes: a page
// cache of 512 MB (the default 2 MB would read most index pages back from the
// file) and commits flushed only at checkpoints (a generated book need not
// survive a power cut). Nothing on a server.
void PrepareBulkLoad(Connection& conn);

// Runs `row(i)` for i in [0, count), one transaction per `batch`; `beforeCommit`
// (when given) runs last in each transaction.
void InBatches(Connection& conn, int count, int batch, const std::function<void(int)>& row,
               const std::function<void()>& beforeCommit = {});

// Rows of one table written many to an INSERT: a full INSERT is prepared once and
// run whenever `rowsPerInsert` rows have been added, flush() writes what is left.
// A table whose rows refer to another's names that writer as `referenced`: its
// rows are flushed first, so every row an INSERT refers to is in the table.
class RowWriter
{
public:
    RowWriter(Connection& conn, const QString& table, const QStringList& columns, int rowsPerInsert,
              RowWriter* referenced = nullptr);
    void add(const QVariantList& row);
    void flush();

private:
    QString insertOf(int rows) const;
    void write(BoundStatement& insert);

    Connection& m_conn;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerInsert;
    RowWriter* m_referenced;
    std::optional<BoundStatement> m_full; // prepared with the first full INSERT
    QVariantList m_values;
    int m_rows = 0;
};

// Documents of one kind written as saving and auditing leave them: the master
// numbered by the book's own numbering (committed in the caller's transaction),
// its columns after OrderNo and OrderDate given by `masterColumns`, and its
// lines, numbered from 1, by `lineColumns` after OrderNo and SerialNo. Rows go
// out many to an INSERT; flush() before the transaction commits.
class DocumentWriter
{
public:
    DocumentWriter(Session& s, const DocumentKind& kind, const QStringList& masterColumns,
                   const QStringList& lineColumns, int rowsPerInsert = 100);
    // The document's number.
    QString write(const QDate& date, const QVariantList& master, const QList<QVariantList>& lines);
    void flush();

private:
    Session& m_session;
    QString m_billName;
    RowWriter m_masters;
    RowWriter m_lines;
};
