/*
 * Implements the rules of the three stocktaking bills: their document kinds, the checks run before
 * saving, the save-time stamps, and audit and un-audit. A count bill posts each line's difference
 * to its store through postDifferences. Under the complete method it first runs
 * P_CreateNoCheckGoods and re-reads the bill, so that lines written by the database are posted
 * too. A whole-store check starts from BeginCheckLines. Input bills against the check are saved
 * and audited only while lockOpenCheck holds the check's row. The check's own audit runs
 * CollectCounts, then ApplyCounts, rewrites its detail rows and posts the result. Each un-audit
 * calls the same posting helper in the opposite direction.
 */
#include "stock/stocktaking.h"

#include "book/session.h"
#include "common/procedures.h"
#include "documents/goodsentry.h"
#include "documents/posting.h"
#include "sql/connection.h"
#include "sql/dialect.h"

#include <QSet>
#include <algorithm>

namespace
{

const QString GoodsNo = QStringLiteral("GoodsNo");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Only Check and WholeCheck return from inside the switch. Input breaks out to the trailing
// return, so any value that is neither of those gets the input bill's kind. Only the whole-store
// check lists EndTime as a posted column; its audit sets that column and its un-audit clears it.
DocumentKind kindOf(CountBill bill)
{
    switch (bill) {
    case CountBill::Check:
        return {.moduleNo = QStringLiteral("frmCKCheck"),
                .caption = QStringLiteral("Cehck Bill(first method)"),
                .masterTable = QStringLiteral("CKCheck"),
                .detailTable = QStringLiteral("CKCheckDetail"),
                .masterSql = QStringLiteral("SQLCKCheck"),
                .detailSql = QStringLiteral("SQLCKCheckeDetail"),
                .billName = QStringLiteral("CKCheck")};
    case CountBill::WholeCheck:
        return {.moduleNo = QStringLiteral("frmCKAllCheck"),
                .caption = QStringLiteral("Check Bill(second method)"),
                .masterTable = QStringLiteral("CKWholeCheck"),
                .detailTable = QStringLiteral("CKWholeCheckDetail"),
                .masterSql = QStringLiteral("SQLCKWholeCheck"),
                .detailSql = QStringLiteral("SQLCKWholeCheckDetail"),
                .billName = QStringLiteral("CKWholeCheck"),
                .postedColumns = {QStringLiteral("EndTime")}};
    case CountBill::Input:
        break;
    }
    return {.moduleNo = QStringLiteral("frmCKInputCheck"),
            .caption = QStringLiteral("Input Quantity Bill( sencond method)"),
            .masterTable = QStringLiteral("CKSaveCheck"),
            .detailTable = QStringLiteral("CKSaveCheckDetail"),
            .masterSql = QStringLiteral("SQLCKSaveCheck"),
            .detailSql = QStringLiteral("SQLCKSaveCheckDetail"),
            .billName = QStringLiteral("CKSaveCheck")};
}

// Returns true at the first line whose GoodsNo is not blank. A bill with no rows, or with only
// blank rows, gives false, and checkCount then refuses it with ReceiptLinesEmpty.
bool hasLine(const Document& doc)
{
    for (int row = 0; row < doc.lines.rowCount(); ++row)
        if (!Document::isBlankLine(doc.lines, row, GoodsNo))
            return true;
    return false;
}

// The tests run in the order date, store, lines, so the code returned is that of the first test
// that fails. A false storeRequired skips only the store test; both callers in this file pass
// true.
Refused::Code checkCount(const Document& doc, bool storeRequired)
{
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    if (storeRequired && doc.text(QStringLiteral("StoreNo")).isEmpty())
        return Refused::CountStoreEmpty;
    return hasLine(doc) ? Refused::None : Refused::ReceiptLinesEmpty;
}

// BeginTime: when the bill was last saved, by the server's clock.
void stampBeginTime(Session& s, Document& doc)
{
    // setValueIfPresent leaves the master unchanged when it has no BeginTime column. The time
    // comes from the server, so stamps made on different workstations can be compared.
    doc.master.setValueIfPresent(0, QStringLiteral("BeginTime"),
                                 s.conn.serverTime().toString(TimeFormat));
}

// The differences of the lines into (`forward`) or back out of the store. The
// goods rows are locked in goods order, as every stock posting locks them.
void postDifferences(Session& s, const QString& storeNo, const RecordSet& lines, bool forward)
{
    // The forward direction maps to 0 and the reverse direction to 1 in MoveStoreStock's direction
    // argument. Audits call this with true and un-audits with false on the same lines, so each
    // reverses the other.
    MoveStoreStock(s, storeNo, lines, forward ? 0 : 1, true);
}

// The store of the whole-store check `wholeNo`, whose row stays locked until the
// caller's transaction ends; refused once the check is audited (or gone).
QString lockOpenCheck(Connection& conn, const QString& wholeNo)
{
    // The dialect supplies the row-locking clause that is appended after the placeholder. This
    // lets the same statement take the lock on each supported database engine.
    SqlRows check =
        conn.exec(QStringLiteral("SELECT CheckFlag, StoreNo FROM CKWholeCheck WHERE OrderNo = ?%1")
                      .arg(conn.dialect().forNoKeyUpdate()),
                  {wholeNo});
    if (!check.next())
        throw Refusal(Refused::DocumentGoneNamed, {wholeNo});
    // A CheckFlag of 1 means the check is audited. Any other value, null included, leaves it open,
    // and the check's StoreNo is returned.
    if (check.value(0).toInt() == 1)
        throw Refusal(Refused::CheckAlreadyAudited, {wholeNo});
    return check.value(1).toString();
}

// The codes and names of the goods, in code order: one query per 100 goods.
QList<CountedGoods> describedGoods(Connection& conn, const QStringList& goodsNos)
{
    // Splitting the list bounds the number of bound parameters in each statement. For example, 250
    // goods give three queries, of 100, 100 and 50 goods.
    constexpr qsizetype PerQuery = 100;
    QList<CountedGoods> described;
    for (qsizetype from = 0; from < goodsNos.size(); from += PerQuery) {
        const QStringList chunk = goodsNos.mid(from, PerQuery);
        QStringList marks(chunk.size(), QStringLiteral("?"));
        SqlRows goods = conn.exec(QStringLiteral("SELECT GoodsNo, GoodsCode, GoodsName FROM "
                                                 "JBGoods WHERE GoodsNo IN (%1)")
                                      .arg(marks.join(u", ")),
                                  QVariantList(chunk.cbegin(), chunk.cend()));
        // A goods number with no row in JBGoods yields nothing, so the result can be shorter than
        // the list passed in. An empty list runs no query and returns an empty list.
        while (goods.next())
            described << CountedGoods{goods.value(0).toString(), goods.value(1).toString(),
                                      goods.value(2).toString()};
    }
    // The sort runs once, after all chunks have been read. The chunks are cut in input order and
    // each query's rows come back in no stated order.
    std::sort(described.begin(), described.end(), [](const CountedGoods& a, const CountedGoods& b) {
        return a.goodsCode < b.goodsCode;
    });
    return described;
}

// Sums every row, blank rows included, in Decimal, the same type the lines' values are read into
// elsewhere in this file.
Decimal sumOf(const RecordSet& lines, const QString& column)
{
    Decimal sum;
    for (int row = 0; row < lines.rowCount(); ++row)
        sum += Decimal::fromVariant(lines.value(row, column));
    return sum;
}

} // namespace

// Function-local statics are built on the first call and live for the rest of the program, so
// callers can keep the reference. Any bill that is neither Check nor WholeCheck maps to the input
// kind.
const DocumentKind& CountDocumentKind(CountBill bill)
{
    static const DocumentKind check = kindOf(CountBill::Check);
    static const DocumentKind whole = kindOf(CountBill::WholeCheck);
    static const DocumentKind input = kindOf(CountBill::Input);
    return bill == CountBill::Check ? check : bill == CountBill::WholeCheck ? whole : input;
}

// The count bill (first method).

CountCheckRules::CountCheckRules(CountMethod method)
    : DocumentRules(CountDocumentKind(CountBill::Check)), m_method(method)
{
}

// Recounts only the non-blank lines, then stores the sum of CKAmount in the master's Amount. The
// recount must come first, or the total would add the values the lines held before.
void CountCheckRules::prepare(Document& doc) const
{
    for (int row = 0; row < doc.lines.rowCount(); ++row)
        if (!Document::isBlankLine(doc.lines, row, GoodsNo))
            RecountStocktakeLine(doc.lines, row);
    doc.master.setValueIfPresent(0, QStringLiteral("Amount"),
                                 sumOf(doc.lines, QStringLiteral("CKAmount")).toVariant());
}

Refused::Code CountCheckRules::checkDocument(const Document& doc) const
{
    return checkCount(doc, true);
}

void CountCheckRules::beforeStore(Session& s, Document& doc) const
{
    stampBeginTime(s, doc);
}

// Marks the bill audited before it posts anything. The complete method re-reads the bill from the
// database after the procedure runs, because the document passed in does not hold the lines the
// procedure writes. Amount is rewritten from those stored lines.
void CountCheckRules::audit(Session& s, const Document& doc) const
{
    MarkAuditedToday(s, kind().masterTable, doc.orderNo());
    const QString store = doc.text(QStringLiteral("StoreNo"));
    if (m_method == CountMethod::Complete) {
        P_CreateNoCheckGoods(s.conn, doc.orderNo(), store);
        const Document counted = ReadDocument(s.conn, kind(), doc.orderNo());
        postDifferences(s, store, counted.lines, true);
        s.conn.exec(QStringLiteral("UPDATE CKCheck SET Amount = ? WHERE OrderNo = ?"),
                    {sumOf(counted.lines, QStringLiteral("CKAmount")).toVariant(), doc.orderNo()});
        return;
    }
    postDifferences(s, store, doc.lines, true);
}

// Takes the differences back out, deletes the rows flagged AddedByCount = 1 and totals Amount over
// the remaining lines only. For example, entered lines worth 30 and 20 plus an added line worth
// -15 move Amount from 35 back to 50.
void CountCheckRules::unAudit(Session& s, const Document& doc) const
{
    MarkUnAudited(s.conn, kind().masterTable, doc.orderNo(), Refused::CountNotAudited);
    postDifferences(s, doc.text(QStringLiteral("StoreNo")), doc.lines, false);
    s.conn.exec(QStringLiteral("DELETE FROM CKCheckDetail WHERE OrderNo = ? AND AddedByCount = 1"),
                {doc.orderNo()});
    Decimal entered;
    for (int row = 0; row < doc.lines.rowCount(); ++row)
        if (doc.lines.value(row, QStringLiteral("AddedByCount")).toInt() != 1)
            entered += Decimal::fromVariant(doc.lines.value(row, QStringLiteral("CKAmount")));
    s.conn.exec(QStringLiteral("UPDATE CKCheck SET Amount = ? WHERE OrderNo = ?"),
                {entered.toVariant(), doc.orderNo()});
}

// The whole-store check (second method).

CountCollection CollectCounts(Connection& conn, const QString& orderNo, const RecordSet& lines)
{
    CountCollection counts;
    // Rows of input bills that are not audited are skipped but noted. The refusal comes only after
    // the scan, and NoCountsEntered is tested first. So a check whose input bills are all
    // unaudited gets NoCountsEntered, not CountsNotAudited.
    bool unaudited = false;
    // Summed here, exactly, rather than by the engine.
    SqlRows rows = conn.exec(
        QStringLiteral("SELECT b.CheckFlag, a.GoodsNo, a.Quantity FROM CKSaveCheckDetail a JOIN "
                       "CKSaveCheck b ON b.OrderNo = a.OrderNo WHERE b.WholeOrderNo = ?"),
        {orderNo});
    while (rows.next()) {
        if (rows.value(0).toInt() != 1) {
            unaudited = true;
            continue;
        }
        // The same goods on several audited bills add up; counts of 5 and 7 give 12.
        counts.counted[rows.value(1).toString()] += Decimal::fromVariant(rows.value(2));
    }
    // Ends the reading of this result before describedGoods runs further queries on the same
    // connection.
    rows.finish();
    if (counts.counted.isEmpty())
        throw Refusal(Refused::NoCountsEntered);
    if (unaudited)
        throw Refusal(Refused::CountsNotAudited);

    // listed holds every non-empty goods on the check. missed takes those with no audited count,
    // and overCounted takes those counted but not listed.
    QSet<QString> listed;
    QStringList missed;
    const int goodsColumn = lines.fieldIndex(GoodsNo);
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString goodsNo = lines.valueAt(row, goodsColumn).toString();
        if (goodsNo.isEmpty())
            continue;
        listed.insert(goodsNo);
        if (!counts.counted.contains(goodsNo))
            missed << goodsNo;
    }
    QStringList overCounted;
    for (auto it = counts.counted.cbegin(); it != counts.counted.cend(); ++it)
        if (!listed.contains(it.key()))
            overCounted << it.key();
    counts.missed = describedGoods(conn, missed);
    counts.overCounted = describedGoods(conn, overCounted);
    return counts;
}

void ApplyCounts(Connection& conn, const QString& storeNo, const CountCollection& counts,
                 RecordSet& lines)
{
    // A check's lines are many: their columns are found once.
    const int goodsColumn = lines.fieldIndex(GoodsNo);
    const int real = lines.fieldIndex(QStringLiteral("RealQuantity"));
    const int book = lines.fieldIndex(QStringLiteral("AccountQuantity"));
    const int difference = lines.fieldIndex(QStringLiteral("Quantity"));
    const int price = lines.fieldIndex(QStringLiteral("CKPrice"));
    const int value = lines.fieldIndex(QStringLiteral("CKAmount"));
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString goodsNo = lines.valueAt(row, goodsColumn).toString();
        if (goodsNo.isEmpty())
            continue;
        // Goods nobody counted read as a default Decimal from the map, giving them a counted
        // quantity of 0. For example, book 10 and counted 7 give a difference of -3; at a CKPrice
        // of 2.50 that is a value of -7.50, rounded to two places.
        const Decimal counted = counts.counted.value(goodsNo);
        const Decimal moved = counted - Decimal::fromVariant(lines.valueAt(row, book));
        lines.setValueAt(row, real, counted.toVariant());
        lines.setValueAt(row, difference, moved.toVariant());
        lines.setValueAt(
            row, value,
            (moved * Decimal::fromVariant(lines.valueAt(row, price))).rounded(2).toVariant());
    }
    // Without over-counted goods, no query runs and no line is appended.
    if (counts.overCounted.isEmpty())
        return;
    QStringList marks;
    // storeNo is bound first because its placeholder comes before the IN list in the statement.
    QVariantList binds{storeNo};
    for (const CountedGoods& item : counts.overCounted) {
        marks << QStringLiteral("?");
        binds << item.goodsNo;
    }
    // The LEFT JOIN keeps goods that have no stock row in the store, and COALESCE gives them a
    // book quantity of 0.
    SqlRows added = conn.exec(
        QStringLiteral("SELECT g.*, COALESCE(c.Quantity, 0) AS AccountQuantity FROM JBGoods g "
                       "LEFT JOIN CKCurrStore c ON c.GoodsNo = g.GoodsNo AND c.StoreNo = ? "
                       "WHERE g.GoodsNo IN (%1) ORDER BY g.GoodsCode")
            .arg(marks.join(u", ")),
        binds);
    // New lines take serial numbers that follow the largest SerialNo already on the lines.
    int serial = MaxIntInDataSet(lines, QStringLiteral("SerialNo"));
    while (added.next()) {
        const int row = lines.appendRow();
        // Copies every column that the lines share by name with the query result, ignoring case,
        // except OrderNo and Memo. The goods row therefore cannot overwrite either of those two
        // columns.
        for (const QString& field : lines.fields())
            if (field.compare(u"OrderNo", Qt::CaseInsensitive) != 0 &&
                field.compare(u"Memo", Qt::CaseInsensitive) != 0 &&
                added.record().indexOf(field) >= 0)
                lines.setValue(row, field, added.value(field));
        lines.setValueIfPresent(row, QStringLiteral("CKPrice"),
                                added.value(QStringLiteral("CostPrice")));
        lines.setValueIfPresent(row, QStringLiteral("SerialNo"), ++serial);
        lines.setValue(row, QStringLiteral("RealQuantity"),
                       counts.counted.value(added.value(GoodsNo).toString()).toVariant());
        // With RealQuantity and AccountQuantity set, this derives the line's difference and value,
        // as prepare does for count bills.
        RecountStocktakeLine(lines, row);
    }
}

RecordSet BeginCheckLines(Connection& conn, const QString& storeNo)
{
    SqlRows rows = conn.exec(
        QStringLiteral(
            "SELECT '' AS OrderNo, a.GoodsNo, b.GoodsCode, b.GoodsName, b.BarCode, b.Model, "
            "b.BaseUnit, b.SmallUnit, b.SmallUnitQty, b.BigUnit, b.BigUnitQty, "
            "b.ProduceArea, b.ProduceName, a.Quantity AS AccountQuantity, b.CostPrice "
            "AS CKPrice, 0 AS SerialNo, 0 AS Quantity FROM CKCurrStore a JOIN JBGoods "
            "b ON b.GoodsNo = a.GoodsNo WHERE a.StoreNo = ? ORDER BY b.GoodsCode"),
        {storeNo});
    RecordSet lines = RecordSet::fromQuery(rows);
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setValue(row, QStringLiteral("SerialNo"), row + 1);
        lines.setValue(row, QStringLiteral("Quantity"), Decimal().toVariant());
    }
    return lines;
}

// With no confirmed counts, the audit does not compare the counts at all.
WholeCheckRules::WholeCheckRules(std::optional<QMap<QString, Decimal>> confirmed)
    : DocumentRules(CountDocumentKind(CountBill::WholeCheck)), m_confirmed(std::move(confirmed))
{
}

Refused::Code WholeCheckRules::checkDocument(const Document& doc) const
{
    return checkCount(doc, true);
}

void WholeCheckRules::beforeStore(Session& s, Document& doc) const
{
    stampBeginTime(s, doc);
}

// Marks the check audited first, refusing AlreadyAudited. The counts are then collected and
// compared with the confirmed ones, applied to a copy of the lines, written back and posted.
// EndTime is stamped last, by the server's clock.
void WholeCheckRules::audit(Session& s, const Document& doc) const
{
    const QString orderNo = doc.orderNo();
    const QString store = doc.text(QStringLiteral("StoreNo"));
    MarkAudited(s, kind().masterTable, orderNo, s.conn.serverTime(), Refused::AlreadyAudited);
    const CountCollection counts = CollectCounts(s.conn, orderNo, doc.lines);
    if (m_confirmed && *m_confirmed != counts.counted)
        throw Refusal(Refused::CountsChangedMeanwhile);
    RecordSet lines = doc.lines;
    ApplyCounts(s.conn, store, counts, lines);
    // All detail rows are deleted and reinserted rather than updated, because ApplyCounts may have
    // appended lines.
    s.conn.exec(QStringLiteral("DELETE FROM CKWholeCheckDetail WHERE OrderNo = ?"), {orderNo});
    // Lines appended by ApplyCounts have no OrderNo, since that column is skipped when they are
    // filled, so every line gets the check's number here.
    for (int row = 0; row < lines.rowCount(); ++row)
        lines.setValue(row, QStringLiteral("OrderNo"), orderNo);
    InsertAllRecords(s.conn, kind().detailTable, lines);
    postDifferences(s, store, lines, true);
    s.conn.exec(QStringLiteral("UPDATE CKWholeCheck SET EndTime = ? WHERE OrderNo = ?"),
                {s.conn.serverTime().toString(TimeFormat), orderNo});
}

// Reverses the posted differences with the lines as given and clears the EndTime the audit set.
void WholeCheckRules::unAudit(Session& s, const Document& doc) const
{
    MarkUnAudited(s.conn, kind().masterTable, doc.orderNo(), Refused::CountNotAudited);
    postDifferences(s, doc.text(QStringLiteral("StoreNo")), doc.lines, false);
    s.conn.exec(QStringLiteral("UPDATE CKWholeCheck SET EndTime = NULL WHERE OrderNo = ?"),
                {doc.orderNo()});
}

// Input bills of the second method.

InputCheckRules::InputCheckRules() : DocumentRules(CountDocumentKind(CountBill::Input)) {}

// Unlike the other bills, this one does not test StoreNo. beforeStore takes the store from the
// check.
Refused::Code InputCheckRules::checkDocument(const Document& doc) const
{
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    if (doc.text(QStringLiteral("WholeOrderNo")).isEmpty())
        return Refused::CheckNoEmpty;
    return hasLine(doc) ? Refused::None : Refused::ReceiptLinesEmpty;
}

// lockOpenCheck throws when the check is gone or audited, so such a save is refused.
void InputCheckRules::beforeStore(Session& s, Document& doc) const
{
    // The counted store is the check's, whatever the window showed.
    doc.master.setValueIfPresent(0, QStringLiteral("StoreNo"),
                                 lockOpenCheck(s.conn, doc.text(QStringLiteral("WholeOrderNo"))));
}

// The check's row is locked before the flag changes. Either this audit waits for the check's audit
// to finish, or the check's audit waits for this one; once the check is audited, this audit is
// refused.
void InputCheckRules::audit(Session& s, const Document& doc) const
{
    lockOpenCheck(s.conn, doc.text(QStringLiteral("WholeOrderNo")));
    MarkAuditedToday(s, kind().masterTable, doc.orderNo());
}

// Takes the same lock as the audit, so an input bill cannot be un-audited while the check's audit
// is collecting counts, or after the check has been audited.
void InputCheckRules::unAudit(Session& s, const Document& doc) const
{
    lockOpenCheck(s.conn, doc.text(QStringLiteral("WholeOrderNo")));
    MarkUnAudited(s.conn, kind().masterTable, doc.orderNo(), Refused::CountNotAudited);
}
