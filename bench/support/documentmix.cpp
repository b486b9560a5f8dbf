/*
 * Writes a benchmark mix of audited documents into a book: purchase and sales bills first through
 * GenerateAuditedReceipts and GenerateAuditedDeliveries, then twenty further kinds described by
 * MixKind entries. Each MixKind pairs master and line column lists with functions that turn one
 * Drawn document (a ReceiptPlanner bill plus its index, date and employee) into values in that
 * same column order. GenerateDocumentMix walks the kinds in list order, draws each kind's
 * documents with its own planner and seed, and hands the rows to a DocumentWriter inside batched
 * transactions. The numbers hash collects the written document numbers by master table, and the
 * stocktaking input kind reads the whole-check numbers from it, so whole checks must be written
 * before it.
 */
#include "support/documentmix.h"

#include "book/accountbook.h"
#include "book/session.h"
#include "finance/financebill.h"
#include "sql/connection.h"
#include "stock/kitbills.h"
#include "stock/stockmovements.h"
#include "stock/stocktaking.h"
#include "support/bookgenerator.h"
#include "support/documentwriter.h"
#include "support/receiptplan.h"
#include "trade/expensebill.h"
#include "trade/moneybill.h"
#include "trade/purchaseorder.h"
#include "trade/purchasereceipt.h"
#include "trade/salesdelivery.h"
#include "trade/salesorder.h"
#include "trade/tradebill.h"
#include "trade/tradeparty.h"

#include <QHash>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace
{

// A goods document's line count; ReceiptPlanner draws this many distinct goods, so the book needs
// at least ten goods.
constexpr int GoodsLines = 10;
// Money documents draw two planned goods lines and keep only their amounts.
constexpr int MoneyLines = 2;
constexpr double BillShare = 0.30;  // each of purchase and sales bills
constexpr double OrderShare = 0.15; // each of purchase and sales orders
// Passed on as ReceiptSizes::returnEvery for the purchase and sales bills.
constexpr int ReturnEvery = 10;

// The operator and checker that commonMaster writes.
QString user()
{
    return QLatin1String(AccountBook::AdminUserName);
}

// An empty key becomes NULL rather than an empty string, so a missing department or employee
// writes no value.
QVariant orNull(const QString& key)
{
    return key.isEmpty() ? QVariant() : QVariant(key);
}

// What the documents refer to besides the generated data: the demo template's rows.
struct References {
    QStringList accounts;
    QStringList expenses;
    QList<std::pair<int, int>> inOutTypes; // STInOutTypeNo, InOutFlag
};

// Reads the rows the documents point at, each list in key order so the round-robin picks by index
// are repeatable. Two accounts are required because bank documents move money from account(i) to
// account(i + 1), which would be the same row with only one; the other lists must be non-empty
// since they are indexed modulo their size.
References readReferences(Connection& conn)
{
    References out{FirstColumn(conn, QStringLiteral("SELECT AccSubjectNo FROM JBAccountDetail "
                                                    "ORDER BY AccSubjectNo")),
                   FirstColumn(conn, QStringLiteral("SELECT ExpenseNo FROM JBExpense ORDER BY "
                                                    "ExpenseNo")),
                   {}};
    SqlRows types = conn.exec(QStringLiteral(
        "SELECT STInOutTypeNo, InOutFlag FROM JBSTInOutType ORDER BY STInOutTypeNo"));
    while (types.next())
        out.inOutTypes << std::pair{types.value(0).toInt(), types.value(1).toInt()};
    if (out.accounts.size() < 2 || out.expenses.isEmpty() || out.inOutTypes.isEmpty())
        throw std::invalid_argument("the book needs two accounts, an expense item and an "
                                    "in-and-out type (the demo template has them)");
    return out;
}

// One document drawn: its place in its kind, its day, its partner, warehouse and
// lines, and who signed it.
struct Drawn {
    // Zero-based position among the documents of its kind; the kind functions use it for
    // round-robin choices such as accounts, pay types and in-and-out types.
    int index;
    QDate date;
    PlannedReceipt bill;
    BookEmployee employee;

    // Adds up one Decimal field over all lines, chosen by member pointer:
    // sum(&PlannedLine::taxAmount) gives the document's total tax.
    Decimal sum(Decimal PlannedLine::*field) const
    {
        Decimal total;
        for (const PlannedLine& l : bill.lines)
            total += l.*field;
        return total;
    }
};

// The values returned by master and line must match masterColumns and lineColumns in count and
// order, since RowWriter rejects a row of another width and a shifted value would land in the
// wrong column.
struct MixKind {
    DocumentKind kind;
    double share; // of all lines
    int lines;    // per document
    // Chooses the planner's partners and prices: sales draws clients and sale prices, purchase
    // draws suppliers and prices lines at cost.
    TradeSide side;
    // Columns after the ones every master has (see commonMaster).
    QStringList masterColumns;
    std::function<QVariantList(const Drawn&)> master;
    QStringList lineColumns;
    std::function<QVariantList(const Drawn&, const PlannedLine&, int)> line;
};

// Prepended to each kind's master columns when its DocumentWriter is built, so commonMaster's
// values lead each master row.
const QStringList commonColumns{"DepartmentNo", "EmployeeNo", "Operator", "CheckFlag",
                                "CheckMan",     "CheckDate",  "RedFlag",  "HasRed"};

// Values in the order of commonColumns: each document is checked by the admin user at 18:00 of its
// own date, with both red flags 0.
QVariantList commonMaster(const Drawn& d)
{
    return {orNull(d.employee.departmentNo),
            orNull(d.employee.employeeNo),
            user(),
            1,
            user(),
            QDateTime(d.date, QTime(18, 0)),
            0,
            0};
}

// A line's cost amount, quantity times purchase cost rounded to cents: 3 at 12.34 gives 37.02.
QVariant cost(const PlannedLine& l)
{
    return (l.quantity * l.cost).rounded(2).toVariant();
}

// Orders and return orders: one in four still waiting for its goods, the others done.
MixKind order(const DocumentKind& kind, TradeSide side, bool isReturn, double share)
{
    // The master and line column lists grow under the same isReturn and sales conditions as the
    // value lists below; changing one without the other shifts every later column.
    const bool sales = side == TradeSide::Sales;
    const TradeParty& party = PartyOf(side);
    QStringList master{party.partnerColumn, "StoreNo"};
    if (!isReturn)
        master << "DeliveryDate";
    master << "SettleTypeFlag"
           << "PreAmount"
           << "Amount" << party.baseAmount << "TaxAmount";
    if (sales)
        master << "CKAmount";
    master << "FinishFlag"
           << "StopFlag";
    QStringList lines{"GoodsNo",   "Quantity",  party.fulfilled, "ReturnQty",
                      "OrigPrice", "Price",     "DisCount",      party.baseAmount,
                      "TaxRate",   "TaxAmount", "Amount",        "Unit",
                      "MixUnit",   "UnitRate",  "UnitQuantity",  "UnitPrice"};
    if (sales)
        lines << "CKAmount";
    lines << "StoreNo";
    // Indices 0, 4, 8 and so on stay open (FinishFlag 0, nothing fulfilled); the others are
    // finished with their whole quantity fulfilled.
    const auto done = [](const Drawn& d) { return d.index % 4 != 0; };
    return {kind,
            share,
            GoodsLines,
            side,
            master,
            [=](const Drawn& d) {
                QVariantList v{d.bill.partnerNo, d.bill.storeNo};
                if (!isReturn)
                    v << d.date.addDays(7);
                // SettleTypeFlag and PreAmount are 0, then come the bill total, the untaxed total
                // and the tax total summed over the lines.
                v << 0 << 0 << d.bill.amount.toVariant()
                  << d.sum(&PlannedLine::baseAmount).toVariant()
                  << d.sum(&PlannedLine::taxAmount).toVariant();
                if (sales)
                    v << d.bill.ckAmount.toVariant();
                return v << (done(d) ? 1 : 0) << 0;
            },
            lines,
            [=](const Drawn& d, const PlannedLine& l, int) {
                const QVariant price = l.price.toVariant();
                const QVariant quantity = l.quantity.toVariant();
                // Price repeats OrigPrice; with UnitRate 1, UnitQuantity and UnitPrice repeat the
                // quantity and price.
                QVariantList v{l.goodsNo,
                               quantity,
                               done(d) ? quantity : QVariant(0),
                               0,
                               price,
                               price,
                               100,
                               l.baseAmount.toVariant(),
                               l.taxRate.toVariant(),
                               l.taxAmount.toVariant(),
                               l.amount.toVariant(),
                               GeneratedUnit,
                               QString(QStringLiteral("1") + GeneratedUnit),
                               1,
                               quantity,
                               price};
                // Sales lines add their cost amount, matching the extra CKAmount line column.
                if (sales)
                    v << cost(l);
                return v << d.bill.storeNo;
            }};
}

// A stock bill of one warehouse whose lines move goods at cost; `extraColumns`
// and `extra` add to its master.
MixKind stockBill(const DocumentKind& kind, double share, const QStringList& extraColumns,
                  const std::function<QVariantList(const Drawn&)>& extra)
{
    // Uses the purchase side so the planner prices lines at cost; the drawn supplier is not
    // written.
    return {kind,
            share,
            GoodsLines,
            TradeSide::Purchase,
            QStringList{"StoreNo", "CKAmount"} + extraColumns,
            [=](const Drawn& d) {
                // The master's CKAmount is the planner's ckAmount, the sum of the lines' rounded
                // cost amounts, so it equals the total of the lines' CKAmount column.
                return QVariantList{d.bill.storeNo, d.bill.ckAmount.toVariant()} + extra(d);
            },
            {"GoodsNo", "Quantity", "CKPrice", "CKAmount"},
            [](const Drawn&, const PlannedLine& l, int) {
                return QVariantList{l.goodsNo, l.quantity.toVariant(), l.cost.toVariant(), cost(l)};
            }};
}

// A stocktaking count: each line's book quantity ten times the drawn one, the
// count one less, the same or one more.
MixKind count(const DocumentKind& kind, double share, bool firstMethod)
{
    QStringList lines{"GoodsNo",      "AccountQuantity", "RealQuantity", "Quantity",
                      "CKPrice",      "CKAmount",        "Unit",         "UnitRate",
                      "UnitQuantity", "MixUnit"};
    // Only the first method has AddedByCount on its lines and Amount on its master, both written
    // as 0.
    if (firstMethod)
        lines << "AddedByCount";
    // Counts are stored with text times, starting at 08:00 and ending at 17:00 of their date.
    const auto time = [](const QDate& day, int hour) {
        return QDateTime(day, QTime(hour, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    return {kind,
            share,
            GoodsLines,
            TradeSide::Purchase,
            firstMethod ? QStringList{"StoreNo", "BeginTime", "EndTime", "Amount"}
                        : QStringList{"StoreNo", "BeginTime", "EndTime"},
            [=](const Drawn& d) {
                QVariantList v{d.bill.storeNo, time(d.date, 8), time(d.date, 17)};
                if (firstMethod)
                    v << 0;
                return v;
            },
            lines,
            [=](const Drawn&, const PlannedLine& l, int line) {
                // Lines at index 0, 1 and 2 give differences -1, 0 and +1, then repeat: a drawn
                // quantity of 5 at cost 4.00 on index 0 books 50, counts 49 and values the
                // difference at -4.00.
                const Decimal book = l.quantity * Decimal(10);
                const Decimal difference(line % 3 - 1);
                QVariantList v{l.goodsNo,
                               book.toVariant(),
                               (book + difference).toVariant(),
                               difference.toVariant(),
                               l.cost.toVariant(),
                               (difference * l.cost).toVariant(),
                               GeneratedUnit,
                               1,
                               (book + difference).toVariant(),
                               QString(QStringLiteral("1") + GeneratedUnit)};
                if (firstMethod)
                    v << 0;
                return v;
            }};
}

// A money document of two lines, each the amount of a drawn goods line.
MixKind money(const DocumentKind& kind, TradeSide side, double share,
              const QStringList& masterColumns,
              const std::function<QVariantList(const Drawn&)>& master,
              const QStringList& lineColumns,
              const std::function<QVariantList(const Drawn&, const PlannedLine&, int)>& line)
{
    // The two planned goods lines supply only their amounts and the bill total.
    return {kind, share, MoneyLines, side, masterColumns, master, lineColumns, line};
}

// The kinds besides the bills, in the order written (a count of the second
// method before the counts entered against it).
QList<MixKind> otherKinds(const GeneratedData& data, const References& refs,
                          const QHash<QString, QStringList>& numbers)
{
    // The 10% left after bills and orders is split evenly over the 18 kinds after the two orders:
    // with a million lines each share is about 0.0056, about 556 goods documents or 2778 money
    // documents.
    const double rest = (1 - 2 * BillShare - 2 * OrderShare) / 18;
    // Round-robin picks that wrap around the reference lists.
    const auto account = [&refs](int i) { return refs.accounts[i % refs.accounts.size()]; };
    const auto expense = [&refs](int i) { return refs.expenses[i % refs.expenses.size()]; };
    QList<MixKind> kinds{order(PurchaseOrderKind(), TradeSide::Purchase, false, OrderShare),
                         order(SalesOrderKind(), TradeSide::Sales, false, OrderShare),
                         order(PurchaseReturnOrderKind(), TradeSide::Purchase, true, rest),
                         order(SalesReturnOrderKind(), TradeSide::Sales, true, rest)};
    // Allocations carry goods to the next warehouse, at cost and priced alike.
    kinds << MixKind{
        MovementDocumentKind(MovementKind::Allocation),
        rest,
        GoodsLines,
        TradeSide::Purchase,
        {"OutStoreNo", "InStoreNo", "CKAmount", "Amount"},
        [&data](const Drawn& d) {
            // Goods move from the drawn warehouse to the next one in data.stores, wrapping from
            // the last to the first.
            const qsizetype from = data.stores.indexOf(d.bill.storeNo);
            return QVariantList{d.bill.storeNo, data.stores[(from + 1) % data.stores.size()],
                                d.bill.ckAmount.toVariant(), d.bill.ckAmount.toVariant()};
        },
        {"GoodsNo", "Quantity", "CKPrice", "CKAmount", "Price", "Amount", "Unit", "UnitRate",
         "UnitQuantity", "MixUnit"},
        [](const Drawn&, const PlannedLine& l, int) {
            return QVariantList{l.goodsNo,
                                l.quantity.toVariant(),
                                l.cost.toVariant(),
                                cost(l),
                                l.cost.toVariant(),
                                cost(l),
                                GeneratedUnit,
                                1,
                                l.quantity.toVariant(),
                                QString(QStringLiteral("1") + GeneratedUnit)};
        }};
    kinds << stockBill(MovementDocumentKind(MovementKind::OtherInOut), rest,
                       {"InOutFlag", "InOutTypeNo"}, [&refs](const Drawn& d) {
                           // The type number and its in-and-out flag come from the same reference
                           // row, picked by document index.
                           const auto& [type, flag] =
                               refs.inOutTypes[d.index % refs.inOutTypes.size()];
                           return QVariantList{flag, type};
                       });
    // For kinds with no master columns beyond StoreNo and CKAmount.
    const auto none = [](const Drawn&) { return QVariantList{}; };
    kinds << stockBill(MovementDocumentKind(MovementKind::Abandon), rest, {}, none)
          << stockBill(MovementDocumentKind(MovementKind::Opening), rest, {}, none);
    // A kit of five: one of the goods made of (or taken apart into) the lines.
    for (KitBill bill : {KitBill::Assembling, KitBill::Teardown})
        kinds << stockBill(KitDocumentKind(bill), rest, {"GoodsNo", "Quantity", "CKPrice"},
                           [&data](const Drawn& d) {
                               // The kit goods is picked by document index, with quantity 5 and a
                               // unit cost of the lines' cost total divided by 5: a cost total of
                               // 1000.00 gives 200.00.
                               return QVariantList{
                                   data.goods[d.index % data.goods.size()].goodsNo, 5,
                                   (d.bill.ckAmount / Decimal(5)).rounded(2).toVariant()};
                           });
    kinds << count(CountDocumentKind(CountBill::Check), rest, true)
          << count(CountDocumentKind(CountBill::WholeCheck), rest, false);
    kinds << MixKind{CountDocumentKind(CountBill::Input),
                     rest,
                     GoodsLines,
                     TradeSide::Purchase,
                     {"StoreNo", "WholeOrderNo"},
                     [&numbers](const Drawn& d) {
                         // Whole-check numbers written earlier in this run; the list is non-empty
                         // because documentsOf gives each kind at least one document and the whole
                         // check comes before this kind.
                         const QStringList& checks =
                             numbers[CountDocumentKind(CountBill::WholeCheck).masterTable];
                         return QVariantList{d.bill.storeNo, checks[d.index % checks.size()]};
                     },
                     {"GoodsNo", "Quantity"},
                     [](const Drawn&, const PlannedLine& l, int) {
                         // Ten times the drawn quantity, on the scale of the count bills' book
                         // quantities.
                         return QVariantList{l.goodsNo, (l.quantity * Decimal(10)).toVariant()};
                     }};

    // Payments and receipts of every pay type in turn, each line settling an amount.
    for (TradeSide side : {TradeSide::Purchase, TradeSide::Sales}) {
        // The purchase side writes payments, the sales side receipts.
        const MoneyTerms& terms = side == TradeSide::Purchase ? PaymentTerms() : ReceiptTerms();
        kinds << money(
            terms.kind, side, rest,
            {PartyOf(side).partnerColumn, "PayType", "RePayType", "Amount", "TAdjustAmount",
             "RecordCount"},
            [=](const Drawn& d) {
                // PayType cycles through 1 to 5 by index, the account cycles through the reference
                // accounts, and RecordCount is the two lines.
                return QVariantList{d.bill.partnerNo,
                                    1 + d.index % 5,
                                    account(d.index),
                                    d.bill.amount.toVariant(),
                                    0,
                                    MoneyLines};
            },
            {"NowCollated", "Adjust", "Amount"},
            [](const Drawn&, const PlannedLine& l, int) {
                // Each line settles its whole amount with no adjustment.
                return QVariantList{l.amount.toVariant(), 0, l.amount.toVariant()};
            });
    }
    // Trade expenses of the three types in turn, not settled yet.
    for (TradeSide side : {TradeSide::Purchase, TradeSide::Sales}) {
        const ExpenseTerms& terms =
            side == TradeSide::Purchase ? PurchaseExpenseTerms() : SalesExpenseTerms();
        kinds << money(
            terms.kind, side, rest,
            {PartyOf(side).partnerColumn, "ExpenseType", "CollateType", "RePayType", "Amount",
             "PayAmount", "AdjustAmount"},
            [=](const Drawn& d) {
                // ExpenseType cycles through 1 to 3; CollateType, PayAmount and AdjustAmount are
                // 0.
                return QVariantList{d.bill.partnerNo,
                                    1 + d.index % 3,
                                    0,
                                    account(d.index),
                                    d.bill.amount.toVariant(),
                                    0,
                                    0};
            },
            {"ExpenseNo", "Amount"},
            [=](const Drawn& d, const PlannedLine& l, int line) {
                // The expense item moves on by one for each line, so a document's two lines use
                // consecutive items.
                return QVariantList{expense(d.index + line), l.amount.toVariant()};
            });
    }
    for (FinanceKind kind : {FinanceKind::Expense, FinanceKind::Income})
        kinds << money(
            FinanceDocumentKind(kind), TradeSide::Purchase, rest, {"RePayType", "Amount"},
            [=](const Drawn& d) {
                // The purchase side is used only to draw lines; no partner column is written.
                return QVariantList{account(d.index), d.bill.amount.toVariant()};
            },
            {"ExpenseNo", "Amount"},
            [=](const Drawn& d, const PlannedLine& l, int line) {
                return QVariantList{expense(d.index + line), l.amount.toVariant()};
            });
    // Money moved from one account to the next.
    kinds << money(
        FinanceDocumentKind(FinanceKind::Bank), TradeSide::Purchase, rest, {"Amount"},
        [](const Drawn& d) { return QVariantList{d.bill.amount.toVariant()}; },
        {"OutRePayType", "InRePayType", "Amount"},
        [=](const Drawn& d, const PlannedLine& l, int line) {
            return QVariantList{account(d.index + line), account(d.index + line + 1),
                                l.amount.toVariant()};
        });
    return kinds;
}

int documentsOf(qint64 lines, double share, int linesPerDocument)
{
    // Rounds the kind's share of the lines to whole documents, at least one: 1,000,000 lines times
    // 0.15 divided by 10 gives 15000 purchase orders.
    return std::max(1, int(std::llround(double(lines) * share / linesPerDocument)));
}

} // namespace

DocumentMixCounts GenerateDocumentMix(Session& s, const GeneratedData& data,
                                      const DocumentMixSizes& sizes, quint32 seed)
{
    if (sizes.lines < 1 || sizes.months < 1 || sizes.batch < 1)
        throw std::invalid_argument("a mix has a line, a month and a line to a batch at least");
    Connection& conn = s.conn;
    DocumentMixCounts out;
    // Both bill generators get the same sizes: 30% of the lines in ten-line documents.
    ReceiptSizes bills;
    bills.receipts = documentsOf(sizes.lines, BillShare, GoodsLines);
    bills.lines = GoodsLines;
    bills.batch = sizes.batch;
    bills.months = sizes.months;
    bills.returnEvery = ReturnEvery;
    // Purchase bills draw from seed, sales bills from seed + 1, and each further kind from the
    // next seed counting up from seed + 2.
    out << std::pair{PurchaseReceiptKind().detailTable,
                     GenerateAuditedReceipts(s, data, bills, seed)};
    out << std::pair{SalesDeliveryKind().detailTable,
                     GenerateAuditedDeliveries(s, data, bills, seed + 1)};

    const References refs = readReferences(conn);
    // Captured by reference in the stocktaking input kind, so it must outlive the loop over
    // otherKinds' result.
    QHash<QString, QStringList> numbers; // of every kind written, by master table
    const QDate today = QDate::currentDate();
    const BookEmployee nobody;
    quint32 kindSeed = seed + 2;
    // Kinds are written in list order, which the stocktaking input kind relies on.
    for (const MixKind& mix : otherKinds(data, refs, numbers)) {
        const int documents = documentsOf(sizes.lines, mix.share, mix.lines);
        ReceiptPlanner planner(data, mix.lines, kindSeed++, mix.side);
        DocumentWriter writer(s, mix.kind, commonColumns + mix.masterColumns, mix.lineColumns);
        QStringList& written = numbers[mix.kind.masterTable];
        // A transaction holds whole documents: a batch of 1000 gives 100 ten-line or 500 two-line
        // documents per commit, and the writer is flushed before each commit so no rows spill into
        // the next transaction.
        InBatches(
            conn, documents, std::max(1, sizes.batch / mix.lines),
            [&](int k) {
                // Employees are assigned round-robin by index; with none, a default BookEmployee
                // signs.
                const Drawn d{k, SpreadDate(k, documents, sizes.months, today), planner.next(),
                              data.employees.isEmpty() ? nobody
                                                       : data.employees[k % data.employees.size()]};
                QList<QVariantList> lines;
                int line = 0;
                for (const PlannedLine& l : d.bill.lines)
                    lines << mix.line(d, l, line++);
                // Common values go first to match commonColumns + masterColumns.
                written << writer.write(d.date, commonMaster(d) + mix.master(d), lines);
            },
            [&] { writer.flush(); });
        // Records the planned line count, documents times lines per document.
        out << std::pair{mix.kind.detailTable, qint64(documents) * mix.lines};
    }
    // Refreshes the query planner's statistics after the bulk load.
    conn.exec(QStringLiteral("ANALYZE"));
    return out;
}
