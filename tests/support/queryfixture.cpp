/*
 * Builds the master and line record sets of goods bills, trade orders, money, expense,
 * stock-movement and finance bills, and posts them with Saved or Audited. Each builder starts from
 * newDocument, fills the partner column named by the sales or purchase TradeParty, and prices
 * lines from decimal texts through Amount. Saved and Audited stop the test through Required at the
 * first failing step. QueryWindow and RunWindow open a query window in a fixed order: panel
 * condition or parameters, then the statement, then the running balance.
 */
#include "support/queryfixture.h"

#include "common/baselist.h"
#include "reports/reportquery.h"
#include "sql/connection.h"
#include "support/failfast.h"
#include "support/tradefixture.h"
#include "trade/tradeparty.h"

namespace QueryFixture
{

namespace
{

// A new document of `columns` (OrderNo "new" and OrderDate first) with no lines.
Document newDocument(const QDate& date, const QStringList& columns)
{
    Document doc;
    // The master holds exactly one row, so every builder writes to row 0.
    doc.master = RecordSet(QStringList{"OrderNo", "OrderDate"} + columns);
    doc.master.appendRow();
    // "new" is only a placeholder; Saved returns the number the save itself reports.
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", date);
    return doc;
}

// `lines` priced in `baseAmount` (BuyAmount, SaleAmount), tax on top.
RecordSet pricedLines(const QString& baseAmount, const QList<Line>& lines)
{
    // `baseAmount` names the pre-tax amount column, so one builder serves both purchase and sales
    // lines.
    RecordSet out({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", baseAmount, "TaxRate",
                   "TaxAmount", "Amount", "CKPrice", "CKAmount", "RelatedOrderNo",
                   "OrderSerialNo"});
    for (const Line& l : lines) {
        const int row = out.appendRow();
        // The base is quantity times price rounded to two places: 3 at "1.234" gives 3.702, stored
        // as 3.70. Tax is added as given rather than worked out from a rate, which is why TaxRate
        // stays 0; with tax "0.30" the line's Amount is 4.00. CKPrice and CKAmount carry the same
        // price and base as cost.
        const Decimal base = (l.quantity * Amount(l.price)).rounded(2);
        const Decimal tax = Amount(l.tax);
        // Serial numbers count from 1 in row order.
        out.setValue(row, "SerialNo", row + 1);
        out.setValue(row, "GoodsNo", l.goodsNo);
        out.setValue(row, "Quantity", l.quantity.toVariant());
        out.setValue(row, "Price", Amount(l.price).toVariant());
        out.setValue(row, baseAmount, base.toVariant());
        out.setValue(row, "TaxRate", 0);
        out.setValue(row, "TaxAmount", tax.toVariant());
        out.setValue(row, "Amount", (base + tax).toVariant());
        out.setValue(row, "CKPrice", Amount(l.price).toVariant());
        out.setValue(row, "CKAmount", base.toVariant());
    }
    return out;
}

Decimal linesTotal(const RecordSet& lines, const QString& column)
{
    // Sums the column over every row; an empty set gives the default Decimal.
    Decimal sum;
    for (int row = 0; row < lines.rowCount(); ++row)
        sum += Decimal::fromVariant(lines.value(row, column));
    return sum;
}

} // namespace

Decimal Amount(const char* text)
{
    return Decimal::fromString(QLatin1String(text));
}

QString Saved(Session& s, const DocumentRules& rules, Document doc)
{
    // A failed save stops the test here instead of handing back an empty number.
    return Required(SaveDocument(s, rules, doc, SaveMode::New)).orderNo;
}

QString Audited(Session& s, const DocumentRules& rules, Document doc)
{
    const QString no = Saved(s, rules, std::move(doc));
    // The audit reuses the number just saved; a failed audit stops the test, so a caller only ever
    // gets the number of an audited document.
    Required(AuditDocument(s, rules, no));
    return no;
}

Document GoodsBill(bool sales, const QString& partner, int type, const QDate& date,
                   const QList<Line>& lines)
{
    // The party supplies the partner column and the base-amount column for the sales or purchase
    // side.
    const TradeParty& party = sales ? SalesParty() : PurchaseParty();
    Document doc = newDocument(date, {party.partnerColumn, "StoreNo", "EmployeeNo", "InOutTypeNo",
                                      "CollateType", "PatchAmount", "RePayType", "Amount",
                                      "CKAmount", "Operator", "BillOrderNo", "Memo"});
    doc.master.setValue(0, party.partnerColumn, partner);
    doc.master.setValue(0, "StoreNo", TradeFixture::Store);
    doc.master.setValue(0, "InOutTypeNo", type);
    // CollateType 0 leaves the bill unsettled; SettleAtOnce switches it to 1.
    doc.master.setValue(0, "CollateType", 0);
    doc.lines = pricedLines(party.baseAmount, lines);
    return doc;
}

void SettleAtOnce(Document& bill)
{
    bill.master.setValue(0, "CollateType", 1);
    bill.master.setValue(0, "RePayType", TradeFixture::Account);
    // PatchAmount is the sum of the lines' Amount with tax included, e.g. lines of 3.70 and 4.00
    // pay 7.70. Call this after the lines are final, since the total is not recomputed if they
    // change later.
    bill.master.setValue(0, "PatchAmount", linesTotal(bill.lines, "Amount").toVariant());
}

Document TradeOrder(bool sales, const QString& partner, const QDate& date, const QList<Line>& lines,
                    int settle)
{
    const TradeParty& party = sales ? SalesParty() : PurchaseParty();
    Document doc =
        newDocument(date, {party.partnerColumn, "StoreNo", "SettleTypeFlag", "PreAmount",
                           "RePayType", "Amount", party.baseAmount, "TaxAmount", "Operator"});
    doc.master.setValue(0, party.partnerColumn, partner);
    doc.master.setValue(0, "StoreNo", TradeFixture::Store);
    // The default `settle` of 0 is written as is.
    doc.master.setValue(0, "SettleTypeFlag", settle);
    doc.lines = pricedLines(party.baseAmount, lines);
    return doc;
}

Document MoneyBill(bool sales, const QString& partner, int payType, const char* amount,
                   const QDate& date, const QString& settled, const char* adjust)
{
    const TradeParty& party = sales ? SalesParty() : PurchaseParty();
    Document doc = newDocument(date, {party.partnerColumn, "PayType", "RePayType", "Amount",
                                      "TAdjustAmount", "RecordCount"});
    doc.master.setValue(0, party.partnerColumn, partner);
    doc.master.setValue(0, "PayType", payType);
    doc.master.setValue(0, "RePayType", TradeFixture::Account);
    doc.master.setValue(0, "Amount", Amount(amount).toVariant());
    doc.lines = RecordSet({"OrderNo", "SerialNo", "PayOrderNo", "NowCollated", "Adjust", "Amount",
                           "NeedPayAmount", "RealPayAmount"});
    // With no document to settle, the line set keeps its columns but has no rows.
    if (!settled.isEmpty()) {
        doc.lines.appendRow();
        doc.lines.setValue(0, "SerialNo", 1);
        doc.lines.setValue(0, "PayOrderNo", settled);
        // The collated part is the amount less the let-off: "100" with adjust "5" collates 95 and
        // lets 5 off.
        doc.lines.setValue(0, "NowCollated", (Amount(amount) - Amount(adjust)).toVariant());
        doc.lines.setValue(0, "Adjust", Amount(adjust).toVariant());
    }
    return doc;
}

Document ExpenseBill(bool sales, const QString& partner, int type, const QString& expenseNo,
                     const char* amount, const QDate& date)
{
    const TradeParty& party = sales ? SalesParty() : PurchaseParty();
    Document doc = newDocument(
        date, {party.partnerColumn, "ExpenseType", "CollateType", "RePayType", "Amount"});
    doc.master.setValue(0, party.partnerColumn, partner);
    doc.master.setValue(0, "ExpenseType", type);
    // Expense bills, like goods bills, start unsettled.
    doc.master.setValue(0, "CollateType", 0);
    doc.lines = RecordSet({"OrderNo", "SerialNo", "ExpenseNo", "Amount"});
    doc.lines.appendRow();
    doc.lines.setValue(0, "SerialNo", 1);
    doc.lines.setValue(0, "ExpenseNo", expenseNo);
    doc.lines.setValue(0, "Amount", Amount(amount).toVariant());
    return doc;
}

Document StockMovement(MovementKind kind, const QDate& date, const QList<Line>& lines,
                       int inOutFlag, const QString& otherStore)
{
    Document doc = newDocument(date, {"StoreNo", "OutStoreNo", "InStoreNo", "InOutFlag",
                                      "InOutTypeNo", "CKAmount", "Amount"});
    // An allocation names both stores, leaving StoreNo unset; every other kind sets only StoreNo.
    if (kind == MovementKind::Allocation) {
        doc.master.setValue(0, "OutStoreNo", TradeFixture::Store);
        doc.master.setValue(0, "InStoreNo", otherStore);
    } else {
        doc.master.setValue(0, "StoreNo", TradeFixture::Store);
    }
    // The business types the tests seed: 1 a receipt, 3 an issue.
    if (kind == MovementKind::OtherInOut) {
        doc.master.setValue(0, "InOutFlag", inOutFlag);
        // Flag 1 (out) maps to type 3, an issue; any other flag maps to type 1, a receipt. Only
        // other in-and-out bills get these two columns.
        doc.master.setValue(0, "InOutTypeNo", inOutFlag == 1 ? 3 : 1);
    }
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "CKPrice", "CKAmount"});
    for (const Line& l : lines) {
        const int row = doc.lines.appendRow();
        doc.lines.setValue(row, "SerialNo", row + 1);
        doc.lines.setValue(row, "GoodsNo", l.goodsNo);
        doc.lines.setValue(row, "Quantity", l.quantity.toVariant());
        doc.lines.setValue(row, "CKPrice", Amount(l.price).toVariant());
        // Cost is priced with the same rounding as pricedLines, but movements carry no tax or sale
        // columns.
        doc.lines.setValue(row, "CKAmount", (l.quantity * Amount(l.price)).rounded(2).toVariant());
    }
    return doc;
}

Document FinanceBill(FinanceKind kind, const QDate& date, const QString& account,
                     const QString& item, const char* amount)
{
    Document doc = newDocument(date, {"RePayType", "Amount"});
    // A bank bill leaves RePayType unset, because its accounts go on the line (see TransferBill).
    if (kind != FinanceKind::Bank)
        doc.master.setValue(0, "RePayType", account);
    doc.lines =
        RecordSet({"OrderNo", "SerialNo", "ExpenseNo", "OutRePayType", "InRePayType", "Amount"});
    doc.lines.appendRow();
    doc.lines.setValue(0, "SerialNo", 1);
    doc.lines.setValue(0, "ExpenseNo", item);
    doc.lines.setValue(0, "Amount", Amount(amount).toVariant());
    return doc;
}

Document TransferBill(const QDate& date, const QString& from, const QString& to, const char* amount)
{
    Document doc = FinanceBill(FinanceKind::Bank, date, {}, {}, amount);
    // Replaces the empty item text that FinanceBill set with a null value, since a transfer moves
    // money between accounts and names no item.
    doc.lines.setValue(0, "ExpenseNo", QVariant());
    doc.lines.setValue(0, "OutRePayType", from);
    doc.lines.setValue(0, "InRePayType", to);
    return doc;
}

const QueryWindowDef& QueryWindow(const QString& className)
{
    const QueryWindowDef* def = FindQueryWindow(className);
    // FailTestHere throws, so a null definition is never dereferenced below.
    if (!def)
        FailTestHere(QStringLiteral("no window ") + className);
    return *def;
}

RecordSet RunWindow(Connection& conn, const QueryWindowDef& def, const QStringList& values,
                    const QDate& today)
{
    SqlCondition condition;
    QVariantMap parameters;
    // A window that declares parameters gets a parameter map from its panel entries; any other
    // window gets a WHERE condition, and only this path uses `today`.
    if (def.parameters.isEmpty())
        condition = PanelCondition(def, values, today).condition;
    else
        parameters = PanelParameters(def, values);
    RecordSet rows = OpenStatement(conn, ReportStatement(conn, def, condition, parameters));
    // The balance runs over the rows in the order the statement returned them, following the
    // window's own balance setting.
    ApplyRunningBalance(rows, def.balance);
    return rows;
}

} // namespace QueryFixture
