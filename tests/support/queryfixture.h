#pragma once

#include "documents/document.h"
#include "finance/financebill.h"
#include "reports/querywindow.h"
#include "stock/stockmovements.h"

#include <QDate>
#include <QStringList>

class Connection;
struct Session;

// What the report tests share: documents as their entry windows hand them over,
// posted through their services, and query windows run as they open.
namespace QueryFixture
{

// A goods line: `quantity` of `goodsNo` at `price` (a decimal text), with `tax`
// on top of the line's amount.
struct Line {
    QString goodsNo;
    Decimal quantity;
    const char* price;
    const char* tax = "0";
};

Decimal Amount(const char* text);

// Saves a new document; its number.
QString Saved(Session& s, const DocumentRules& rules, Document doc);
// Saves a new document and audits it; its number.
QString Audited(Session& s, const DocumentRules& rules, Document doc);

// A purchase receipt (`sales`: a sales delivery) of `partner` into (out of) the
// warehouse TradeFixture::Store, of bill type `type` (1 the trade's way, 2 a
// return), not settled at once.
Document GoodsBill(bool sales, const QString& partner, int type, const QDate& date,
                   const QList<Line>& lines);
// The bill paid (received) in full at once from TradeFixture::Account.
void SettleAtOnce(Document& bill);

// A purchase (`sales`: sales) order or return order of `partner` for the
// warehouse TradeFixture::Store, settled at audit by `settle`.
Document TradeOrder(bool sales, const QString& partner, const QDate& date, const QList<Line>& lines,
                    int settle = 0);

// A payment to (`sales`: a receipt from) `partner` of pay type `payType` from
// TradeFixture::Account; it settles `settled` with `amount` less `adjust`
// collated and `adjust` let off.
Document MoneyBill(bool sales, const QString& partner, int payType, const char* amount,
                   const QDate& date, const QString& settled = {}, const char* adjust = "0");

// A purchase (`sales`: sales) expense of `partner` and expense type `type`: one
// line of `expenseNo`, not settled at once.
Document ExpenseBill(bool sales, const QString& partner, int type, const QString& expenseNo,
                     const char* amount, const QDate& date);

// A stock movement of `lines` at their price as cost: an allocation from
// TradeFixture::Store to `otherStore`, or a bill of TradeFixture::Store (an
// other in-and-out bill in the direction `inOutFlag`, 1 out).
Document StockMovement(MovementKind kind, const QDate& date, const QList<Line>& lines,
                       int inOutFlag = 0, const QString& otherStore = {});

// An other-expense or other-income bill of one `item` on `account`.
Document FinanceBill(FinanceKind kind, const QDate& date, const QString& account,
                     const QString& item, const char* amount);
// A saving-and-drawing bill moving `amount` from one account to another.
Document TransferBill(const QDate& date, const QString& from, const QString& to,
                      const char* amount);

// The window of `className`; the test stops when there is none.
const QueryWindowDef& QueryWindow(const QString& className);

// The rows a query window shows for its panel entries (one per control, as
// PanelCondition takes them), its ledger balance run over them.
RecordSet RunWindow(Connection& conn, const QueryWindowDef& def, const QStringList& values,
                    const QDate& today);

} // namespace QueryFixture
