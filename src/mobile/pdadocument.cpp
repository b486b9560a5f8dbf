/*
 * Reads a handheld terminal's document through the kind's stored statements. selection fetches a
 * statement with GetModuleSql and binds the document number as a condition. ReadPdaDocument reads
 * the master first and stops when it is missing. It then reads the lines and, when the book stores
 * the statement, the second set of lines. Those are sorted by order number, serial number, colour
 * and size when the colour and size columns are present.
 */
#include "mobile/pdadocument.h"

#include "base/refusal.h"
#include "common/modulesql.h"
#include "mobile/pdakinds.h"
#include "sql/connection.h"

#include <QCoreApplication>
#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace
{

// The stored statement with the condition `column` = the number: in its "%s"
// slot, or appended when it has none. Nullopt when the book does not store it
// and it is `optional`.
std::optional<ModuleStatement> selection(Connection& conn, const QString& moduleNo,
                                         const QString& column, const QString& orderNo,
                                         bool optional = false)
{
    QString stored;
    try {
        stored = GetModuleSql(conn, moduleNo);
    } catch (const Refusal& r) {
        // A missing statement is tolerated only for the optional second lines; every other refusal
        // is rethrown.
        if (optional && r.code() == Refused::NoModuleStatement)
            return std::nullopt;
        throw;
    }
    const SqlCondition condition{column + QStringLiteral(" = ?"), {orderNo}};
    // A statement without a "%s" slot gets the condition appended as its WHERE clause, and the
    // number is bound rather than pasted into the text.
    if (!stored.contains(QStringLiteral("%s")))
        return ModuleStatement{stored + QStringLiteral(" WHERE ") + condition.sql, condition.binds};
    return GetModuleSql(conn, moduleNo, condition);
}

RecordSet rowsOf(Connection& conn, const ModuleStatement& statement)
{
    SqlRows q = conn.exec(statement.sql, statement.binds);
    return RecordSet::fromQuery(q);
}

// Nulls first; values of one kind in their order, others by their text.
int compareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    // Unordered values, such as a number against text, fall back to comparing their text.
    return QString::compare(a.toString(), b.toString());
}

// The rows in the order of the columns.
RecordSet sorted(const RecordSet& rows, const QStringList& columns)
{
    QList<int> keys;
    for (const QString& column : columns)
        keys << rows.fieldIndex(column);
    QList<int> order(rows.rowCount());
    std::iota(order.begin(), order.end(), 0);
    // Keys are compared in turn and the first unequal one decides; stable_sort keeps rows that are
    // equal on all keys in their read order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int key : keys)
            if (const int c = compareValues(rows.valueAt(a, key), rows.valueAt(b, key)))
                return c < 0;
        return false;
    });
    RecordSet out(rows.fields());
    for (int from : order) {
        const int to = out.appendRow();
        for (int column = 0; column < rows.fields().size(); ++column)
            out.setValueAt(to, column, rows.valueAt(from, column));
    }
    return out;
}

} // namespace

PdaDocument ReadPdaDocument(Connection& conn, const PdaPrintKind& kind, const QString& orderNo)
{
    PdaDocument doc;
    // The line statements use the alias a, so their condition names a.OrderNo, while the master's
    // condition names plain OrderNo.
    const QString lineColumn = QStringLiteral("a.OrderNo");
    // Dereferencing holds because selection returns nullopt only when called as optional.
    doc.master =
        rowsOf(conn, *selection(conn, kind.masterStatement, QStringLiteral("OrderNo"), orderNo));
    if (doc.master.rowCount() == 0)
        throw std::runtime_error(QCoreApplication::translate("PdaPrint", "There is no %1 %2.")
                                     .arg(PdaKindCaption(kind), orderNo)
                                     .toStdString());
    doc.detail = rowsOf(conn, *selection(conn, kind.detailStatement, lineColumn, orderNo));
    if (const auto second =
            selection(conn, kind.secondDetailStatement, lineColumn, orderNo, true)) {
        doc.secondDetail = rowsOf(conn, *second);
        const QStringList order{QStringLiteral("OrderNo"), QStringLiteral("SerialNo"),
                                QStringLiteral("ColorName"), QStringLiteral("SizeName")};
        // Sorting is skipped for an empty result or one that lacks either the colour or the size
        // column. secondDetail stays an empty RecordSet when no statement is stored.
        if (doc.secondDetail.rowCount() > 0 && doc.secondDetail.hasField(order[2]) &&
            doc.secondDetail.hasField(order[3]))
            doc.secondDetail = sorted(doc.secondDetail, order);
    }
    return doc;
}

QString SmallestPdaOrderNo(Connection& conn, const PdaPrintKind& kind)
{
    // The table is one of the kinds' own names, never a value from outside.
    return conn.scalar(QStringLiteral("SELECT MIN(OrderNo) FROM ") + kind.table).toString();
}
