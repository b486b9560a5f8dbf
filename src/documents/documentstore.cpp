/*
 * Saves, deletes, reads and steps through documents. A save checks the operator's right, then runs
 * the rest in one transaction. Inside it, the save prepares a copy of the document (blank lines
 * dropped, serials filled in, sums worked out) and plans multi-row inserts against the table's
 * cached writable columns. Only then does it take a new number or rewrite an existing unaudited
 * master, write the lines, and log. Changes and deletes are guarded on CheckFlag = 0. A guarded
 * statement that touches no row is turned into a refusal naming the cause. Failures become a
 * DocumentOutcome and a user-log line instead of escaping.
 */
#include "documents/documentstore.h"

#include "base/decimal.h"
#include "book/session.h"
#include "book/textwidths.h"
#include "common/numbering.h"
#include "common/rights.h"
#include "common/userlog.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/dialect.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <utility>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Documents", text);
}

// The columns of a document table, read from the database catalogue once per
// book and table: on the server the catalogue query costs more than the rest of
// a save. A book's tables change only by an upgrade, which runs before a
// document of that book is saved and only ever adds columns.
QStringList tableColumns(Connection& conn, const QString& table)
{
    static QMutex mutex;
    static QHash<QString, QStringList> known;
    // Newlines separate server, database and lower-cased table, so "JBGoods" and "jbgoods" share
    // one entry.
    const QString key =
        conn.address().server + u'\n' + conn.database().databaseName() + u'\n' + table.toLower();
    {
        QMutexLocker lock(&mutex);
        // The lock is released before the catalogue query. Two threads may then both query one
        // table; each inserts the same list.
        const auto it = known.constFind(key);
        if (it != known.cend())
            return *it;
    }
    const QStringList columns = conn.dialect().columnNames(conn, table);
    // An empty list is not cached, so a table the catalogue did not show is looked up again next
    // time.
    if (!columns.isEmpty()) {
        QMutexLocker lock(&mutex);
        known.insert(key, columns);
    }
    return columns;
}

// The columns of `table` that the record set carries and a save may write.
QStringList writableColumns(Connection& conn, const QString& table, const RecordSet& rows,
                            const DocumentKind& kind)
{
    // Columns come in the catalogue's order, kept only when the record set has them and they are
    // neither state nor posted columns.
    QStringList columns;
    for (const QString& column : tableColumns(conn, table))
        if (rows.hasField(column) &&
            !DocumentStateColumns().contains(column, Qt::CaseInsensitive) &&
            !kind.postedColumns.contains(column, Qt::CaseInsensitive))
            columns << column;
    return columns;
}

// The row's values of `columns`, each text checked against its column's width.
QVariantList valuesOf(const QString& table, const RecordSet& rows, int row,
                      const QStringList& columns)
{
    QVariantList values;
    for (const QString& column : columns) {
        values << rows.value(row, column);
        CheckTextWidth(table, column, values.last());
    }
    return values;
}

// A multi-row INSERT built before it runs; the document number goes into the
// values at `numberSlots` when it is taken.
struct PlannedInsert {
    QString sql;
    QVariantList values;
    // Positions in values that hold OrderNo and get the real number later.
    QList<qsizetype> numberSlots;
};

// Plans the insert of every row; a null value is left to the column's default.
// Consecutive rows that fill the same columns go in one statement (one prepare
// and one round trip for the lines of a document), in chunks that stay below
// every engine's limit of bound values.
QList<PlannedInsert> planInserts(const QString& table, const RecordSet& rows,
                                 const QStringList& columns)
{
    // Example: rows of 10 non-null columns go 90 per statement; the 91st row would push the count
    // past 900 and starts a new one.
    constexpr int MaxBoundValues = 900;
    QList<PlannedInsert> planned;
    QStringList named; // the columns of the rows waiting in `tuples`
    QStringList tuples;
    PlannedInsert next;
    // Closes the pending rows into one statement; std::exchange hands it on and leaves next empty
    // for the following group.
    const auto flush = [&] {
        if (tuples.isEmpty())
            return;
        next.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                       .arg(table, named.join(u", "), tuples.join(u", "));
        planned << std::exchange(next, {});
        tuples.clear();
    };
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList rowNamed;
        QVariantList rowValues;
        for (const QString& column : columns) {
            const QVariant value = rows.value(row, column);
            // Null columns are left out so their defaults apply. Rows with nulls in different
            // places therefore start separate statements.
            if (value.isNull())
                continue;
            CheckTextWidth(table, column, value);
            rowNamed << column;
            rowValues << value;
        }
        // On the first row named is empty, so flush runs with no tuples and only sets the column
        // list.
        if (rowNamed != named || next.values.size() + rowValues.size() > MaxBoundValues) {
            flush();
            named = rowNamed;
        }
        // Slot numbers are offsets into the statement's whole value list; they count the values of
        // earlier rows in the same statement.
        for (qsizetype i = 0; i < rowNamed.size(); ++i)
            if (rowNamed[i].compare(u"OrderNo", Qt::CaseInsensitive) == 0)
                next.numberSlots << next.values.size() + i;
        tuples << u'(' + QStringList(rowNamed.size(), QStringLiteral("?")).join(u", ") + u')';
        next.values += rowValues;
    }
    flush();
    return planned;
}

// Stands in for a new document's number until the number is taken.
const QString NumberToCome = QStringLiteral("-");

// The list is taken by value, so the number is written into a copy of each planned statement.
void runInserts(Connection& conn, QList<PlannedInsert> inserts, const QString& orderNo)
{
    for (PlannedInsert& insert : inserts) {
        for (qsizetype slot : insert.numberSlots)
            insert.values[slot] = orderNo;
        conn.exec(insert.sql, insert.values);
    }
}

// Drops blank lines, numbers the unnumbered ones on and sums the lines into the master.
void prepare(Document& doc, const DocumentKind& kind)
{
    DeleteEmptyRows(doc.lines, kind.lineKey);
    const bool numbered = doc.lines.hasField(QStringLiteral("SerialNo"));
    // New serials continue after the value MaxIntInDataSet gives. Example: serials 1, 3, 0, 0
    // become 1, 3, 4, 5 if it gives 3.
    int serial = numbered ? MaxIntInDataSet(doc.lines, QStringLiteral("SerialNo")) : 0;
    for (int row = 0; numbered && row < doc.lines.rowCount(); ++row)
        if (doc.lines.value(row, QStringLiteral("SerialNo")).toInt() <= 0)
            doc.lines.setValue(row, QStringLiteral("SerialNo"), ++serial);
    // RecordCount is set after blank lines are dropped, so it counts only kept lines.
    if (doc.master.hasField(QStringLiteral("RecordCount")))
        doc.master.setValue(0, QStringLiteral("RecordCount"), doc.lines.rowCount());
    // Example: line Amounts 2.5 and 4 set the master Amount to 6.5. A column missing on either
    // side is skipped.
    for (const QString& column : kind.masterSums) {
        if (!doc.lines.hasField(column) || !doc.master.hasField(column))
            continue;
        Decimal sum;
        for (int row = 0; row < doc.lines.rowCount(); ++row)
            sum += Decimal::fromVariant(doc.lines.value(row, column));
        doc.master.setValue(0, column, sum.toVariant());
    }
}

void stampOrderNo(Document& doc, const QString& orderNo)
{
    doc.master.setValue(0, QStringLiteral("OrderNo"), orderNo);
    for (int row = 0; row < doc.lines.rowCount(); ++row)
        doc.lines.setValue(row, QStringLiteral("OrderNo"), orderNo);
}

// Why a guarded change of a document found no row it may change.
Refused::Code refusalFor(Connection& conn, const QString& table, const QString& orderNo)
{
    // The failed update was guarded on CheckFlag = 0, so a row that still exists is taken as
    // audited.
    SqlRows q = conn.exec(
        QStringLiteral("SELECT COALESCE(CheckFlag, 0) FROM %1 WHERE OrderNo = ?").arg(table),
        {orderNo});
    return q.next() ? Refused::AuditedNoEdit : Refused::DocumentGone;
}

void updateExisting(Connection& conn, const DocumentKind& kind, const Document& doc)
{
    // OrderNo is the WHERE key and is never assigned.
    QStringList columns = writableColumns(conn, kind.masterTable, doc.master, kind);
    columns.removeIf(
        [](const QString& c) { return c.compare(u"OrderNo", Qt::CaseInsensitive) == 0; });
    const QString orderNo = doc.orderNo();
    // With no assignable column the statement sets OrderNo to itself. The affected-row count still
    // tells whether an unaudited row matched.
    QStringList assignments;
    for (const QString& column : columns)
        assignments << column + QStringLiteral(" = ?");
    // Only a document nobody audited meanwhile may change.
    const QString sql =
        assignments.isEmpty()
            ? QStringLiteral("UPDATE %1 SET OrderNo = OrderNo WHERE OrderNo = ? AND "
                             "COALESCE(CheckFlag, 0) = 0")
                  .arg(kind.masterTable)
            : QStringLiteral("UPDATE %1 SET %2 WHERE OrderNo = ? AND COALESCE(CheckFlag, 0) = 0")
                  .arg(kind.masterTable, assignments.join(u", "));
    // Values follow the assignments in order, with orderNo last for the WHERE placeholder.
    if (conn.execAffected(sql, valuesOf(kind.masterTable, doc.master, 0, columns) << orderNo) != 1)
        throw Refusal(refusalFor(conn, kind.masterTable, orderNo));
    // Old lines are removed here; the caller then inserts the prepared ones.
    conn.exec(QStringLiteral("DELETE FROM %1 WHERE OrderNo = ?").arg(kind.detailTable), {orderNo});
}

QString saveFailure(const QString& reason)
{
    return tr("Saving bill has failed!Reason: ") + reason;
}

} // namespace

// Audit and red-letter columns: only auditing writes them, never a save.
const QStringList& DocumentStateColumns()
{
    static const QStringList columns{QStringLiteral("CheckFlag"), QStringLiteral("CheckMan"),
                                     QStringLiteral("CheckDate"), QStringLiteral("RedFlag"),
                                     QStringLiteral("RedMan"),    QStringLiteral("RedDate"),
                                     QStringLiteral("HasRed")};
    return columns;
}

// shownNo keeps the number the window showed, so the failure log names it even when a retry
// changed saved.
DocumentOutcome SaveDocument(Session& s, const DocumentKind& kind, Document& doc, SaveMode mode,
                             const std::function<void(Document&)>& beforeStore)
{
    Connection& conn = s.conn;
    const bool isNew = mode == SaveMode::New;
    const QString shownNo = doc.orderNo();
    DocumentOutcome outcome;
    Document saved;
    try {
        RequireOperatorRight(s, kind.moduleNo,
                             isNew ? QStringLiteral("bAdd") : QStringLiteral("bEdit"));
        if (doc.isEmpty())
            throw Refusal(Refused::NoMasterColumns);
        inTransaction(conn, [&] {
            saved = doc; // a retry starts again from what the window holds
            prepare(saved, kind);
            if (beforeStore)
                beforeStore(saved);
            // Everything is built before a new document's number is taken: the
            // counter row stays locked from then until the commit, and saves of
            // one kind of document queue on it.
            stampOrderNo(saved, isNew ? NumberToCome : saved.orderNo());
            QList<PlannedInsert> masterInsert;
            if (isNew) {
                const QStringList columns =
                    writableColumns(conn, kind.masterTable, saved.master, kind);
                // A master with no writable column cannot be inserted, so the save is refused
                // before a number is taken.
                if (columns.isEmpty())
                    throw Refusal(Refused::NoMasterColumns);
                masterInsert = planInserts(kind.masterTable, saved.master, columns);
            }
            QList<PlannedInsert> lineInserts;
            // A document without lines plans no line statements and needs no writable line
            // columns.
            if (saved.lines.rowCount() > 0) {
                const QStringList columns =
                    writableColumns(conn, kind.detailTable, saved.lines, kind);
                if (columns.isEmpty())
                    throw Refusal(Refused::NoLineColumns);
                lineInserts = planInserts(kind.detailTable, saved.lines, columns);
            }
            if (isNew) {
                stampOrderNo(saved, NewOrderNo(s, kind.billName, true));
                // The master goes in before its lines.
                runInserts(conn, masterInsert, saved.orderNo());
            } else {
                updateExisting(conn, kind, saved);
            }
            runInserts(conn, lineInserts, saved.orderNo());
            LogWithinAction(s, isNew ? QStringLiteral("Add [%1],the bill number (%2)")
                                           .arg(kind.caption, saved.orderNo())
                                     : QStringLiteral("Modify [%1],the bill number(%2)")
                                           .arg(kind.caption, saved.orderNo()));
        });
        // The window's document is replaced only after the transaction has finished. A failed save
        // leaves it as the operator left it.
        doc = saved;
        outcome = {true, doc.orderNo(), {}};
    } catch (const Refusal& refusal) {
        outcome.error = refusal.message();
        outcome.refusal = refusal.code();
    } catch (const DbError& e) {
        // A unique violation means a row with that key already exists. It is reported as a
        // duplicate number rather than as raw database text.
        if (e.kind() == DbError::Kind::UniqueViolation) {
            outcome.refusal = Refused::DuplicateNumber;
            outcome.error = RefusalText(outcome.refusal);
        } else {
            outcome.error = saveFailure(e.message());
        }
    } catch (const std::exception& e) {
        outcome.error = saveFailure(QString::fromUtf8(e.what()));
    }
    // Every failure, refusal or database error alike, is also written to the user log.
    if (!outcome.ok)
        WriteUserLog(
            s, (isNew ? QStringLiteral("Add[%1] has failed,the bill number is (%2),reason:")
                      : QStringLiteral("Modify[%1]has failed,the bill number is (%2),reason:"))
                       .arg(kind.caption, shownNo) +
                   outcome.error);
    return outcome;
}

void DeleteOrderRows(Connection& conn, const QString& masterTable, const QString& detailTable,
                     const QString& orderNo, bool evenAudited)
{
    // Table names go through checkedIdentifier before being spliced into SQL.
    const QString& master = checkedIdentifier(masterTable);
    const QString guard =
        evenAudited ? QString() : QStringLiteral(" AND COALESCE(CheckFlag, 0) = 0");
    Transaction t(conn);
    // The master row is locked with the dialect's FOR UPDATE text, so an audit running at the same
    // time waits until this delete ends.
    SqlRows q =
        conn.exec(QStringLiteral("SELECT COALESCE(CheckFlag, 0) FROM %1 WHERE OrderNo = ?%2")
                      .arg(master, conn.dialect().forUpdate()),
                  {orderNo});
    if (!q.next())
        throw Refusal(Refused::DocumentGone);
    // evenAudited skips this check and the guard on the delete below.
    if (!evenAudited && q.value(0).toInt() == 1)
        throw Refusal(Refused::AuditedNoDelete);
    // Lines go first, before the master row.
    conn.exec(
        QStringLiteral("DELETE FROM %1 WHERE OrderNo = ?").arg(checkedIdentifier(detailTable)),
        {orderNo});
    // The guard is repeated on the delete. A count other than 1 becomes a refusal naming the
    // cause.
    if (conn.execAffected(QStringLiteral("DELETE FROM %1 WHERE OrderNo = ?%2").arg(master, guard),
                          {orderNo}) != 1)
        throw Refusal(refusalFor(conn, master, orderNo));
    t.commit();
}

DocumentOutcome DeleteDocument(Session& s, const DocumentKind& kind, const QString& orderNo)
{
    Connection& conn = s.conn;
    DocumentOutcome outcome;
    try {
        RequireOperatorRight(s, kind.moduleNo, QStringLiteral("bDelete"));
        // Delete and log line run in one transaction, so a failed log write also leaves the
        // document in place.
        inTransaction(conn, [&] {
            DeleteOrderRows(conn, kind.masterTable, kind.detailTable, orderNo, false);
            LogWithinAction(
                s, QStringLiteral("Delete[%1],the Bill Number is (%2)").arg(kind.caption, orderNo));
        });
        outcome = {true, orderNo, {}};
    } catch (const Refusal& refusal) {
        outcome.error = tr("Deleting bill has failed!The reason:") + refusal.message();
        outcome.refusal = refusal.code();
    } catch (const DbError& e) {
        outcome.error = tr("Deleting bill has failed!The reason:") + e.message();
    }
    if (!outcome.ok)
        WriteUserLog(s, QStringLiteral("Deleting[%1]failed!,the bill number is (%2)  the reason: ")
                                .arg(kind.caption, orderNo) +
                            outcome.error);
    return outcome;
}

Document ReadDocument(Connection& conn, const DocumentKind& kind, const QString& orderNo,
                      DocumentRead purpose)
{
    Document doc;
    // ToChange adds the dialect's no-key-update lock to the master read only; the lines are read
    // unlocked.
    const QString lock =
        purpose == DocumentRead::ToChange ? conn.dialect().forNoKeyUpdate() : QString();
    SqlRows master = conn.exec(QStringLiteral("SELECT * FROM %1 WHERE OrderNo = ?%2")
                                   .arg(checkedIdentifier(kind.masterTable), lock),
                               {orderNo});
    doc.master = RecordSet::fromQuery(master);
    // Lines come back in SerialNo order. An unknown number gives an empty master, which isEmpty
    // reports.
    SqlRows lines = conn.exec(QStringLiteral("SELECT * FROM %1 WHERE OrderNo = ? ORDER BY SerialNo")
                                  .arg(checkedIdentifier(kind.detailTable)),
                              {orderNo});
    doc.lines = RecordSet::fromQuery(lines);
    return doc;
}

// First takes MIN and Last takes MAX over all numbers. Next takes the smallest number above
// current, Previous the largest below, using the database's ordering of OrderNo. Example: numbers
// A1, A2, A3 and current A2 give Next A3 and Previous A1. An empty current makes Next act as First
// and Previous as Last. No match gives an empty string.
QString NeighbourOrderNo(Connection& conn, const QString& masterTable, const QString& current,
                         Neighbour which)
{
    const QString& table = checkedIdentifier(masterTable);
    const bool fromStart = which == Neighbour::First || which == Neighbour::Next;
    const QString aggregate = fromStart ? QStringLiteral("MIN") : QStringLiteral("MAX");
    QString sql = QStringLiteral("SELECT %1(OrderNo) FROM %2").arg(aggregate, table);
    QVariantList binds;
    if ((which == Neighbour::Next || which == Neighbour::Previous) && !current.isEmpty()) {
        sql += which == Neighbour::Next ? QStringLiteral(" WHERE OrderNo > ?")
                                        : QStringLiteral(" WHERE OrderNo < ?");
        binds << current;
    }
    return conn.scalar(sql, binds).toString();
}
