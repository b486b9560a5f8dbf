/*
 * Checks the stock and money report windows against one book built once in initTestCase. That book
 * holds opening stock, a purchase, a sale, issues, an allocation to a second warehouse, a
 * red-flushed issue and an unaudited bill, then cash and bank bills. Each test runs a window
 * through run, which feeds positional panel entries to RunWindow, and reads figures back as text
 * or two-decimal amounts, finding rows with rowOf. There is no per-test init, so the slots share
 * the same data in declaration order: stockLimits resets the limits it sets, while
 * expensesOfEveryKind leaves its bills in place.
 */
#include "base/decimal.h"
#include "documents/lifecycle.h"
#include "finance/financebill.h"
#include "reports/reportquery.h"
#include "sql/connection.h"
#include "stock/stockmovements.h"
#include "support/bookvalues.h"
#include "support/failfast.h"
#include "support/queryfixture.h"
#include "support/testenv.h"
#include "support/tradefixture.h"
#include "trade/purchasereceipt.h"
#include "trade/salesdelivery.h"

#include <QtTest>

namespace
{

using namespace QueryFixture;
using namespace TradeFixture;

// Second (a warehouse) and Fees (an expense item) share one number text without clashing, as they
// are keys of different tables, JBStore and JBExpense.
const QString Second = QStringLiteral("1111000002"); // a second warehouse
const QString Glue = QStringLiteral("1111000004");   // goods never stocked
const QString Cash = QStringLiteral("1111000081");
const QString Bank = QStringLiteral("1111000082");
const QString Rent = QStringLiteral("1111000001"); // an expense item
const QString Fees = QStringLiteral("1111000002"); // an income item

// A purchase receipt (sales delivery) of `quantity` pens at `price`.
Document pens(bool sales, int quantity, const char* price, const QDate& date)
{
    // Type 1 is passed in either direction; `sales` also picks the partner, the client for a
    // delivery and the supplier for a receipt, and the bill holds one pen line.
    return GoodsBill(sales, sales ? Client : Supplier, 1, date, {{Pen, quantity, price}});
}

QString text(const RecordSet& rows, int row, const char* column)
{
    return rows.value(row, QLatin1String(column)).toString();
}

QString amount(const RecordSet& rows, int row, const char* column)
{
    // Amounts go through Decimal and print with two decimals, so the tests compare texts such as
    // "13.00" whatever form the cell holds.
    return Decimal::fromVariant(rows.value(row, QLatin1String(column))).toString(2);
}

// The row of `rows` whose `column` is `value`; -1 when there is none.
int rowOf(const RecordSet& rows, const char* column, const QString& value)
{
    // Scans from the top and stops at the first match, so with duplicate values only the earliest
    // row is found; inAndOut checks for the -1.
    for (int row = 0; row < rows.rowCount(); ++row)
        if (text(rows, row, column) == value)
            return row;
    return -1;
}

} // namespace

// The stock and money windows whose figures are more than a plain selection:
// the warehouse in-and-out summary and list, the stock limits, and the cash and
// bank ledger with its opening rows and running balance, over documents posted
// through their services.
class TestStockMoneyQueries : public QObject
{
    Q_OBJECT
    TestEnv env;

    QString audited(const DocumentRules& rules, Document doc)
    {
        // Returns what Audited gives back for the posted bill; initTestCase passes that text to
        // RedFlushDocument to name the bill it flushes.
        return Audited(env.session(), rules, std::move(doc));
    }

    // The rows of a window run with its panel entries.
    RecordSet run(const QString& window, const QStringList& entries)
    {
        // Entries are positional, one per panel control in the window's order, and 9 December 2026
        // is passed as the reference day.
        return RunWindow(env.book(), QueryWindow(window), entries, QDate(2026, 12, 9));
    }

    // The in-and-out summary's figures of one goods, in its column order.
    QStringList inAndOut(const QStringList& entries, const QString& goodsCode)
    {
        const RecordSet rows = run("TfrmQryCKTotal", entries);
        const int row = rowOf(rows, "GoodsCode", goodsCode);
        // A goods without a row yields an empty list, which is what the data rows for goods that
        // must not appear expect.
        if (row < 0)
            return {};
        QStringList figures;
        // Twelve columns in this order put the ending quantity at index 10, which
        // inAndOutEndsAtTheStock reads.
        for (const char* column :
             {"BeginQuantity", "BeginAmount", "TBuyQuantity", "TBuyAmount", "TNotBuyQuantity",
              "TNotBuyAmount", "TSaleQuantity", "TSaleAmount", "TNotSaleQuantity", "TNotSaleAmount",
              "EndQuantity", "EndAmount"})
            figures << amount(rows, row, column);
        return figures;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& c = env.book();
        addTradeBasics(c);
        addClient(c);
        // The second warehouse only receives the allocation, so per-warehouse figures differ from
        // the all-warehouse ones by that one pen.
        c.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, "
                              "'W2', 'Second')"),
               {Second});
        // Glue gets no stock bill at all, so the lack window shows it with a quantity of zero.
        c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit) "
                              "VALUES (?, '004', 'Glue', 'pcs')"),
               {Glue});
        // Pens are in a sub-category of "Office" (path 0001), inks in "Other" (0009).
        c.exec(QStringLiteral("INSERT INTO JBGoodsType (GoodsTypeNo, GoodsTypeCode, GoodsTypeName, "
                              "ParentNo, AutoCode) VALUES ('0001', 'T1', 'Office', '0', '0001'), "
                              "('0002', 'T2', 'Writing', '0001', '00010002'), ('0009', 'T9', "
                              "'Other', '0', '0009')"));
        // Only pens get type '0002'; every other goods, inks and glue included, falls into '0009'.
        c.exec(QStringLiteral("UPDATE JBGoods SET GoodsTypeNo = CASE GoodsNo WHEN ? THEN '0002' "
                              "ELSE '0009' END"),
               {Pen});
        // Emptied first so the book holds just these two types, Found as an in (flag 0) and
        // Damaged as an out (flag 1).
        c.exec(QStringLiteral("DELETE FROM JBSTInOutType"));
        c.exec(QStringLiteral("INSERT INTO JBSTInOutType (STInOutTypeNo, Name, InOutFlag) VALUES "
                              "(1, 'Found', 0), (3, 'Damaged', 1)"));
        // Each account copies TypeNo from whichever JBAccountDetail row comes first, so the book
        // must already hold one; BeginAmount and Amount start equal, 100 for cash and 50 for bank.
        for (const auto& [no, code, begin] :
             {std::tuple{Cash, "CASH8", 100}, std::tuple{Bank, "BANK8", 50}})
            c.exec(QStringLiteral("INSERT INTO JBAccountDetail (AccSubjectNo, AccSubjectCode, "
                                  "AccSubjectName, TypeNo, BeginAmount, Amount) SELECT ?, ?, ?, "
                                  "TypeNo, ?, ? FROM JBAccountDetail LIMIT 1"),
                   {no, QLatin1String(code), QLatin1String(code), begin, begin});
        c.exec(QStringLiteral("INSERT INTO JBExpense (ExpenseNo, ExpenseCode, ExpenseName) VALUES "
                              "(?, 'R1', 'Rent'), (?, 'F1', 'Fees')"),
               {Rent, Fees});
        env.session().book.blnMinusStorage = false;

        // Stock: 10 pens at 2 and 5 inks at 1 before December; in December 10
        // pens bought for 40 (the cost becomes 3), 5 sold, 2 issued, 1 moved to
        // the second warehouse, 1 issued and red-flushed, and a bill never
        // audited; 1 more bought in January.
        const StockMovementRules opening{MovementKind::Opening};
        const StockMovementRules other{MovementKind::OtherInOut};
        audited(opening, StockMovement(MovementKind::Opening, {2026, 11, 20},
                                       {{Pen, 10, "2"}, {Ink, 5, "1"}}));
        // Ten pens at 2 (20) plus ten at 4 (40) make 20 pens worth 60, an average cost of 3, which
        // is why later pen lines are priced 3 and the sale takes 5 × 3 = 15 out of stock.
        audited(PurchaseReceiptRules(), pens(false, 10, "4", {2026, 12, 3}));
        audited(SalesDeliveryRules(), pens(true, 5, "10", {2026, 12, 5}));
        audited(other, StockMovement(MovementKind::OtherInOut, {2026, 12, 6}, {{Pen, 2, "3"}}, 1));
        audited(StockMovementRules(MovementKind::Allocation),
                StockMovement(MovementKind::Allocation, {2026, 12, 7}, {{Pen, 1, "3"}}, 0, Second));
        // This issue of one pen is audited and then red-flushed, so the list shows it going out
        // and coming back as -1, netting to zero.
        const QString flushed = audited(
            other, StockMovement(MovementKind::OtherInOut, {2026, 12, 8}, {{Pen, 1, "3"}}, 1));
        Required(RedFlushDocument(env.session(), other, flushed));
        // Saved but never audited, so these four pens appear in no window and December ends with
        // 13 pens.
        Saved(env.session(), other,
              StockMovement(MovementKind::OtherInOut, {2026, 12, 9}, {{Pen, 4, "3"}}, 1));
        // January lies outside December but inside the undated limit checks, so it raises the
        // stock on hand to 14.
        audited(PurchaseReceiptRules(), pens(false, 1, "3", {2027, 1, 4}));

        // Money: cash pays 30 of rent in November; in December it takes in 20
        // of fees and hands 40 to the bank, which pays 5 of rent.
        const FinanceRules expense{FinanceKind::Expense};
        // Cash opens December at 100 − 30 = 70, the figure its opening row carries.
        audited(expense, FinanceBill(FinanceKind::Expense, {2026, 11, 30}, Cash, Rent, "30"));
        audited(FinanceRules(FinanceKind::Income),
                FinanceBill(FinanceKind::Income, {2026, 12, 2}, Cash, Fees, "20"));
        audited(FinanceRules(FinanceKind::Bank), TransferBill({2026, 12, 3}, Cash, Bank, "40"));
        audited(expense, FinanceBill(FinanceKind::Expense, {2026, 12, 4}, Bank, Rent, "5"));
        // Only saved, so this 7 counts in neither the bank's running balance nor the expense list.
        Saved(env.session(), expense,
              FinanceBill(FinanceKind::Expense, {2026, 12, 4}, Bank, Rent, "7"));
    }

    // Entries: begin, end, goods type, goods code, goods name, warehouse, only
    // goods with business.
    void inAndOutSummary_data()
    {
        // Figures are inAndOut's twelve columns; an empty list means the goods must have no row.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QStringList>("figures");
        // Worked: begin 10 pens for 20; bought 10 for 40; other in 1 for 3 is the allocation into
        // Second; sold 5 for 15; other out 3 for 9 is 2 issued + 1 allocated out + 1 issued − 1
        // flushed; end 10 + 10 + 1 − 5 − 3 = 13 for 39.
        QTest::newRow("December, every warehouse")
            << QStringList{"2026-12-01", "2026-12-31", "", "", "", "", "0"} << "001"
            << QStringList{"10.00", "20.00", "10.00", "40.00", "1.00",  "3.00",
                           "5.00",  "15.00", "3.00",  "9.00",  "13.00", "39.00"};
        // With only Main selected, the allocation's in-row belongs to Second, so other in drops to
        // 0 while its out-row stays, leaving 12 pens for 36.
        QTest::newRow("December, the first warehouse")
            << QStringList{"2026-12-01", "2026-12-31", "", "", "", "Main", "0"} << "001"
            << QStringList{"10.00", "20.00", "10.00", "40.00", "0.00",  "0.00",
                           "5.00",  "15.00", "3.00",  "9.00",  "12.00", "36.00"};
        // No row at all, since the opening stock is dated after the period.
        QTest::newRow("a period ending before the opening stock")
            << QStringList{"2026-10-01", "2026-10-31", "", "001", "", "", "0"} << "001"
            << QStringList{};
        QTest::newRow("goods without business in December, shown")
            << QStringList{"2026-12-01", "2026-12-31", "", "", "", "", "0"} << "002"
            << QStringList{"5.00", "5.00", "0.00", "0.00", "0.00", "0.00",
                           "0.00", "0.00", "0.00", "0.00", "5.00", "5.00"};
        // The last entry "1" keeps only goods with business in the period, and ink has none in
        // December.
        QTest::newRow("goods without business in December, left out")
            << QStringList{"2026-12-01", "2026-12-31", "", "", "", "", "1"} << "002"
            << QStringList{};
        // Pens sit in type '0002', whose path '00010002' begins with '0001'; the expected row
        // shows a parent category takes in its sub-categories' goods.
        QTest::newRow("December, a category above the goods'")
            << QStringList{"2026-12-01", "2026-12-31", "0001", "", "", "", "0"} << "001"
            << QStringList{"10.00", "20.00", "10.00", "40.00", "1.00",  "3.00",
                           "5.00",  "15.00", "3.00",  "9.00",  "13.00", "39.00"};
        QTest::newRow("December, another category")
            << QStringList{"2026-12-01", "2026-12-31", "0009", "", "", "", "0"} << "001"
            << QStringList{};
        // A name other than the pens' own ("Goods 1" in inAndOutList) keeps the pens' row out.
        QTest::newRow("December by goods name")
            << QStringList{"2026-12-01", "2026-12-31", "", "", "Goods 2", "", "0"} << "001"
            << QStringList{};
    }

    void inAndOutSummary()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, goods);
        QFETCH(QStringList, figures);
        QCOMPARE(inAndOut(entries, goods), figures);
    }

    // Over all time the summary ends where the stock stands.
    void inAndOutEndsAtTheStock()
    {
        for (const QString& goods : {Pen, Ink}) {
            // Takes the last three characters of each goods number as its goods code, both as the
            // panel entry and to find the row; each goods has its opening stock inside this wide
            // period, so "1" keeps both.
            const QString code = goods.right(3);
            const QStringList figures =
                inAndOut({"2000-01-01", "2099-12-31", "", code, "", "", "1"}, code);
            // Index 10 is EndQuantity, compared with stockOf's figure, 14 for pens once the
            // January purchase is included.
            QCOMPARE(figures.value(10), stockOf(env.book(), goods).toString(2));
        }
    }

    // The list of one goods' movements in December: a row a movement and
    // warehouse, each opening its document.
    void inAndOutList()
    {
        // Entries here are begin, end, goods type, code, name and warehouse; code and name both
        // select the pens.
        const RecordSet rows =
            run("TfrmQryCKDetail", {"2026-12-01", "2026-12-31", "", "001", "Goods 1", ""});
        QStringList seen;
        for (int row = 0; row < rows.rowCount(); ++row)
            seen << QStringLiteral("%1 %2 %3/%4")
                        .arg(text(rows, row, "Type"), text(rows, row, "StoreName"),
                             amount(rows, row, "InQuantity"), amount(rows, row, "OutQuantity"));
        // The allocation gives two rows, one per warehouse; the red flush appears as a negative
        // out rather than an in; the saved bill of 9 December is absent.
        QCOMPARE(seen,
                 (QStringList{"Purchase receiving Main 10.00/0.00", "Sales deliver Main 0.00/5.00",
                              "Ohter out-warehouse Main 0.00/2.00",
                              "Allocation in-warehouse Second 1.00/0.00",
                              "Allocation out-warehouse Main 0.00/1.00",
                              "Ohter out-warehouse Main 0.00/1.00",
                              "Ohter out-warehouse Main 0.00/-1.00"}));
        const Drill& drill = FindQueryWindow("TfrmQryCKDetail")->drill;
        // Every row, the red flush included, must name a document window; the row's type goes into
        // the failure message.
        for (int row = 0; row < rows.rowCount(); ++row)
            QVERIFY2(!DocumentWindowOf(drill, rows, row).isEmpty(),
                     qPrintable(text(rows, row, "Type")));
    }

    // Pens (14 in stock) below a lower limit of 20; glue, never stocked, below
    // its limit of 3; ink (5) over an upper limit of 1; limits of 0 are none.
    void stockLimits()
    {
        Connection& c = env.book();
        // Worked: pens lack 20 − 14 = 6 and glue 3 − 0 = 3, while ink is over by 5 − 1 = 4; goods
        // whose limit is 0 appear in neither window.
        c.exec(QStringLiteral("UPDATE JBGoods SET MinStorage = CASE GoodsNo WHEN ? THEN 20 WHEN ? "
                              "THEN 3 ELSE 0 END, MaxStorage = CASE GoodsNo WHEN ? THEN 1 ELSE 0 "
                              "END"),
               {Pen, Glue, Ink});
        // With all three entries empty the window is unfiltered, so the quantity on hand includes
        // the January pen.
        const RecordSet lack = run("TfrmQryCKGoodsLack", {"", "", ""});
        QStringList lacking;
        for (int row = 0; row < lack.rowCount(); ++row)
            lacking << text(lack, row, "GoodsCode") + QLatin1Char(' ') +
                           amount(lack, row, "NowQuantity") + QLatin1Char(' ') +
                           amount(lack, row, "LackQuantity");
        QCOMPARE(lacking, (QStringList{"001 14.00 6.00", "004 0.00 3.00"}));

        const RecordSet over = run("TfrmQryCKOverTotal", {"", "", ""});
        QCOMPARE(over.rowCount(), 1);
        QCOMPARE(amount(over, 0, "OverQuantity"), QStringLiteral("4.00"));

        // Stopping glue drops it from the lack list, leaving only pens.
        c.exec(QStringLiteral("UPDATE JBGoods SET StopFlag = 1 WHERE GoodsNo = ?"), {Glue});
        QCOMPARE(run("TfrmQryCKGoodsLack", {"", "", ""}).rowCount(), 1);
        // Limits go back to NULL and the stop flag to 0, so later slots see no limits.
        c.exec(QStringLiteral("UPDATE JBGoods SET StopFlag = 0, MinStorage = NULL, MaxStorage = "
                              "NULL"));
    }

    // The expenses of December, of all three kinds, each opening its own bill;
    // the summary totals them per item.
    void expensesOfEveryKind()
    {
        Connection& c = env.book();
        // These bills are written straight into the tables rather than posted: E1 and E3 are
        // marked checked and E2 is not, which keeps E2 out of both windows.
        c.exec(QStringLiteral("INSERT INTO JHExpense (OrderNo, OrderDate, SupplierNo, CheckFlag) "
                              "VALUES ('E1', '2026-12-10', ?, 1), ('E2', '2026-12-11', ?, 0)"),
               {Supplier, Supplier});
        c.exec(QStringLiteral("INSERT INTO XSExpense (OrderNo, OrderDate, ClientNo, CheckFlag) "
                              "VALUES ('E3', '2026-12-12', ?, 1)"),
               {Client});
        // chopped(6) strips "Detail", so each detail table is filled from its own master table,
        // one Rent line of 8 per master bill, E2 included.
        for (const char* table : {"JHExpenseDetail", "XSExpenseDetail"})
            c.exec(QStringLiteral("INSERT INTO %1 (OrderNo, SerialNo, ExpenseNo, Amount) SELECT "
                                  "OrderNo, 1, ?, 8 FROM %2")
                       .arg(QLatin1String(table), QLatin1String(table).chopped(6)),
                   {Rent});
        const RecordSet rows =
            run("TfrmQryExpenseDetail", {"2026-12-01", "2026-12-31", "", "", ""});
        const Drill& drill = FindQueryWindow("TfrmQryExpenseDetail")->drill;
        QStringList seen;
        for (int row = 0; row < rows.rowCount(); ++row)
            seen << text(rows, row, "PartnerName") + QLatin1Char(' ') +
                        amount(rows, row, "Amount") + QLatin1Char(' ') +
                        DocumentWindowOf(drill, rows, row);
        // The first row is the bank's 5 of rent, with no partner name; the November cash rent
        // falls outside the period and the saved 7 is unaudited.
        QCOMPARE(seen, (QStringList{" 5.00 TfrmCWExpense", "Paper Mill 8.00 TfrmJHExpense",
                                    "Corner Shop 8.00 TfrmXSExpense"}));

        // Rent over December: 5 + 8 + 8 = 21, without E2's 8.
        const RecordSet summary = run("TfrmQryExpenseTotal", {"2026-12-01", "2026-12-31", "Rent"});
        QCOMPARE(summary.rowCount(), 1);
        QCOMPARE(amount(summary, 0, "Amount"), QStringLiteral("21.00"));
    }

    // Cash and bank in December: each account's opening row carries what it held
    // on 1 December, and the balance runs on from it.
    void cashAndBankList()
    {
        const RecordSet rows = run("TfrmQryAccountDetail", {"2026-12-01", "2026-12-31", "", ""});
        QStringList seen;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QString code = text(rows, row, "AccSubjectCode");
            // Other accounts in the book appear too, so only the rows of the two accounts added
            // here are kept.
            if (code != QLatin1String("CASH8") && code != QLatin1String("BANK8"))
                continue;
            seen << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(code, text(rows, row, "Type"), amount(rows, row, "NowInAmount"),
                             amount(rows, row, "NowOutAmount"), amount(rows, row, "EndAmount"));
        }
        // Worked: cash 70 at the start, + 20 fees = 90, − 40 to the bank = 50; bank 50 + 40 = 90,
        // − 5 rent = 85.
        QCOMPARE(seen, (QStringList{"BANK8 Beginning Amount 0.00 0.00 50.00",
                                    "BANK8 Account saving 40.00 0.00 90.00",
                                    "BANK8 Other-expense 0.00 5.00 85.00",
                                    "CASH8 Beginning Amount 0.00 0.00 70.00",
                                    "CASH8 Other-income 20.00 0.00 90.00",
                                    "CASH8 Account drawing 0.00 40.00 50.00"}));
        const Drill& drill = FindQueryWindow("TfrmQryAccountDetail")->drill;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const bool opening = text(rows, row, "Type") == QLatin1String("Beginning Amount");
            // Only the opening rows must open no document.
            QCOMPARE(DocumentWindowOf(drill, rows, row).isEmpty(), opening);
        }

        const RecordSet one =
            run("TfrmQryAccountDetail", {"2026-12-01", "2026-12-31", "", "BANK8"});
        // Filtering on BANK8 leaves its opening row and its two movements.
        QCOMPARE(one.rowCount(), 3);
    }

    // The summary's figures per account, and over all time its ending amounts are
    // the accounts' balances.
    void cashAndBankSummary()
    {
        const RecordSet rows = run("TfrmQryAccountTotal", {"2026-12-01", "2026-12-31", "", ""});
        QStringList seen;
        for (const char* code : {"CASH8", "BANK8"}) {
            const int row = rowOf(rows, "AccSubjectCode", QLatin1String(code));
            QVERIFY(row >= 0);
            seen << QStringList{amount(rows, row, "BeginAmount"), amount(rows, row, "NowInAmount"),
                                amount(rows, row, "NowOutAmount"), amount(rows, row, "EndAmount")}
                        .join(u' ');
        }
        // The same figures as the list, per account: begin, money in, money out and end.
        QCOMPARE(seen, (QStringList{"70.00 20.00 40.00 50.00", "50.00 40.00 5.00 85.00"}));

        const RecordSet always = run("TfrmQryAccountTotal", {"2000-01-01", "2099-12-31", "", ""});
        for (const QString& account : {Cash, Bank}) {
            const int row = rowOf(always, "AccSubjectNo", account);
            // Over all time the ending amount must equal Amount, which began at the opening
            // figure: 100 − 30 + 20 − 40 = 50 for cash and 50 + 40 − 5 = 85 for bank.
            QCOMPARE(amount(always, row, "EndAmount"),
                     decimalOf(env.book(),
                               QStringLiteral("SELECT Amount FROM JBAccountDetail WHERE "
                                              "AccSubjectNo = ?"),
                               {account})
                         .toString(2));
        }
    }
};

// Runs the slots without a GUI application, in declaration order, after initTestCase has built the
// shared book.
QTEST_GUILESS_MAIN(TestStockMoneyQueries)
#include "tst_stockmoneyqueries.moc"
