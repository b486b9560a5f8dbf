/*
 * Checks the purchase query windows whose figures are computed rather than copied: the payable
 * ledger and summary, unpaid bills, price analysis, order states, the seller drill-down and the
 * mobile users' summary. Each test posts documents through the trade rules, using receipt, payment
 * and expense, each of which audits its document in the environment's session. It then runs a
 * window with panel entries against a fixed today and compares chosen columns joined into text
 * lines. init wipes trade data and opening amounts before every test, so no test sees another's
 * postings.
 */
#include "base/decimal.h"
#include "base/refusal.h"
#include "common/baselist.h"
#include "reports/reportquery.h"
#include "sql/connection.h"
#include "support/failfast.h"
#include "support/queryfixture.h"
#include "support/testenv.h"
#include "support/tradefixture.h"
#include "trade/expensebill.h"
#include "trade/moneybill.h"
#include "trade/purchasereceipt.h"

#include <QtTest>

namespace
{

using namespace QueryFixture;
using namespace TradeFixture;

// The second supplier's number, inserted in initTestCase with code S2. Freight is the expense item
// that expense bills use.
const QString InkWorks = QStringLiteral("1111000002"); // supplier S2
const QString Freight = QStringLiteral("1111000001");

// Formats any figure with two decimals, so 150 prints as "150.00", which lets expected lines be
// compared as text.
QString money(const QVariant& value)
{
    return Decimal::fromVariant(value).toString(2);
}

} // namespace

// The purchase windows whose figures are more than their rows: the payable
// ledger with its opening rows and balance, the unpaid documents, the price
// analysis and the mobile users' summary, over documents posted by the trade
// services.
class TestPurchaseQueries : public QObject
{
    Q_OBJECT
    TestEnv env;
    // A fixed today keeps age-based filters, such as the 30-day one in unpaidBills, independent of
    // the clock.
    const QDate today{2026, 12, 9};
    const PurchaseReceiptRules receipts;
    const PaymentRules payments;
    const PurchaseExpenseRules expenses;

    // One pen bought (type 1) or returned (type 2) for `value`.
    QString receipt(const QString& supplier, int type, const char* value, const QDate& date,
                    bool paidAtOnce = false)
    {
        // One line of quantity 1 at `value`, so the line price equals the bill amount.
        // purchasePrices relies on that.
        Document doc = GoodsBill(false, supplier, type, date, {{Pen, 1, value}});
        // A bill settled at once has nothing left to pay, so unpaidBills expects it to drop out.
        if (paidAtOnce)
            SettleAtOnce(doc);
        return Audited(env.session(), receipts, doc);
    }

    // `settled` names the bill this payment clears, and `adjust` is the part written off instead
    // of paid.
    QString payment(int payType, const char* value, const QDate& date, const QString& settled = {},
                    const char* adjust = "0")
    {
        return Audited(env.session(), payments,
                       MoneyBill(false, Supplier, payType, value, date, settled, adjust));
    }

    QString expense(const QString& supplier, int type, const char* value, const QDate& date)
    {
        return Audited(env.session(), expenses,
                       ExpenseBill(false, supplier, type, Freight, value, date));
    }

    // The rows the window shows for its panel's entries.
    RecordSet run(const QString& window, const QStringList& values)
    {
        return RunWindow(env.book(), QueryWindow(window), values, today);
    }

    // Builds one space-joined line per row. Columns ending in Amount, Price or Qty, and Quantity
    // itself, are formatted with two decimals, and others such as BuyTimes print as stored, e.g.
    // "2".
    static QStringList columns(const RecordSet& rows, const QStringList& names)
    {
        QStringList out;
        for (int row = 0; row < rows.rowCount(); ++row) {
            QStringList values;
            for (const QString& name : names) {
                const QVariant value = rows.value(row, name);
                const bool figure = name.endsWith(u"Amount") || name.endsWith(u"Price") ||
                                    name.endsWith(u"Qty") || name == u"Quantity";
                values << (figure ? money(value) : value.toString());
            }
            out << values.join(u' ');
        }
        return out;
    }

    // What the supplier owes net of its advance, as the postings left it.
    QString owed(const QString& supplier)
    {
        // Null balances count as 0, so a supplier with nothing posted owes "0.00".
        return money(env.book().scalar(
            QStringLiteral("SELECT COALESCE(NeedPay, 0) - COALESCE(AdvanceAmount, 0) FROM "
                           "JBSupplier WHERE SupplierNo = ?"),
            {supplier}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& c = env.book();
        addTradeBasics(c);
        // S2 is added next to the fixture's own supplier, so per-supplier grouping and filtering
        // have two suppliers to separate.
        c.exec(QStringLiteral("INSERT INTO JBSupplier (SupplierNo, SupplierCode, SupplierName) "
                              "VALUES (?, 'S2', 'Ink Works')"),
               {InkWorks});
        c.exec(QStringLiteral("INSERT INTO JBExpense (ExpenseNo, ExpenseCode, ExpenseName) VALUES "
                              "(?, 'F1', 'Freight')"),
               {Freight});
    }

    void init()
    {
        // Runs before every test, so each one starts from no trade documents and zero opening
        // amounts.
        clearTrade(env.book(), 1000);
        env.session().book.blnMinusStorage = true;
        env.book().exec(QStringLiteral("UPDATE JBSupplier SET PreAmount = 0"));
    }

    // Paper Mill starts with 100 payable and a bill before the period; Ink
    // Works with nothing. Each supplier's rows follow its opening row, the
    // balance restarts at each and ends where the postings left the supplier.
    void payableLedger()
    {
        Connection& c = env.book();
        // An opening of 100 plus the 50 bill before the period gives S1's beginning balance: 100 +
        // 50 = 150.
        c.exec(QStringLiteral("UPDATE JBSupplier SET PreAmount = 100, NeedPay = 100 WHERE "
                              "SupplierNo = ?"),
               {Supplier});
        receipt(Supplier, 1, "50", QDate(2026, 11, 20));
        const QString bought = receipt(Supplier, 1, "100", QDate(2026, 12, 1));
        receipt(Supplier, 2, "30", QDate(2026, 12, 2));
        expense(Supplier, PartnerPaidForUs, "60", QDate(2026, 12, 3));
        // Pays 80 against `bought` with 5 adjusted. The ledger shows 75 paid and 5 adjusted, and
        // together they lower the balance by 80: 280 to 200.
        payment(1, "80", QDate(2026, 12, 4), bought, "5");
        payment(2, "20", QDate(2026, 12, 5));
        receipt(Supplier, 1, "999", QDate(2027, 1, 5)); // after the period
        receipt(InkWorks, 1, "40", QDate(2026, 12, 3));
        expense(InkWorks, WePaidForPartner, "15", QDate(2026, 12, 4));

        const QStringList period{"2026-12-01", "2026-12-31", "", ""};
        const RecordSet rows = run("TfrmQryPayDetail", period);
        // Running balance for S1: 150, +100 = 250, -30 return = 220, +60 paid for us = 280, -80 =
        // 200, -20 advance = 180. S2: 0, +40 = 40, -15 = 25. The bill after the period is left
        // out.
        QCOMPARE(columns(rows, {"SupplierCode", "Type", "HKAmount", "FYAmount", "YFAmount",
                                "FKAmount", "AdjustAmount", "EnAmount"}),
                 (QStringList{"S1 Beginning payable 0.00 0.00 0.00 0.00 0.00 150.00",
                              "S1 Purchase receiving 100.00 0.00 0.00 0.00 0.00 250.00",
                              "S1 Purchase return -30.00 0.00 0.00 0.00 0.00 220.00",
                              "S1 supplier pay on behalf of us 0.00 60.00 0.00 0.00 0.00 280.00",
                              "S1 Account payable 0.00 0.00 0.00 75.00 5.00 200.00",
                              "S1 Advance payment 0.00 0.00 20.00 0.00 0.00 180.00",
                              "S2 Beginning payable 0.00 0.00 0.00 0.00 0.00 0.00",
                              "S2 Purchase receiving 40.00 0.00 0.00 0.00 0.00 40.00",
                              "S2 we pay on behalf of supplier 0.00 -15.00 0.00 0.00 0.00 25.00"}));
        // Up to the end of all postings the ledger agrees with the suppliers' balances.
        const RecordSet all = run("TfrmQryPayDetail", {"2026-12-01", "2027-12-31", "", ""});
        // Up to the later end, S1 has seven rows before S2's three. So rowCount() - 4 is S1's last
        // row, and rowCount() - 1 is S2's.
        QCOMPARE(money(all.value(all.rowCount() - 4, "EnAmount")), owed(Supplier));
        QCOMPARE(money(all.value(all.rowCount() - 1, "EnAmount")), owed(InkWorks));
        // Each row opens its own document.
        const Drill& drill = FindQueryWindow("TfrmQryPayDetail")->drill;
        // Rows 1, 3 and 5 are the receipt, the expense and the payment. The opening row has no
        // document, so it opens no window.
        QCOMPARE(DocumentWindowOf(drill, rows, 1), QStringLiteral("TfrmCKJHOrder"));
        QCOMPARE(DocumentWindowOf(drill, rows, 3), QStringLiteral("TfrmJHExpense"));
        QCOMPARE(DocumentWindowOf(drill, rows, 5), QStringLiteral("TfrmJHPay"));
        QCOMPARE(DocumentWindowOf(drill, rows, 0), QString());

        // The fourth entry filters by supplier name and the third by code, as the S1 summary below
        // shows.
        QCOMPARE(columns(run("TfrmQryPayDetail", {"2026-12-01", "2026-12-31", "", "Ink Works"}),
                         {"SupplierCode", "EnAmount"}),
                 (QStringList{"S2 0.00", "S2 40.00", "S2 25.00"}));

        QCOMPARE(columns(run("TfrmQryPayTotal", period),
                         {"SupplierCode", "BeAmount", "HKAmount", "FYAmount", "YFAmount",
                          "FKAmount", "AdjustAmount", "EnAmount"}),
                 (QStringList{"S1 150.00 70.00 60.00 20.00 75.00 5.00 180.00",
                              "S2 0.00 40.00 -15.00 0.00 0.00 0.00 25.00"}));
        QCOMPARE(columns(run("TfrmQryPayTotal", {"2026-12-01", "2026-12-31", "S1", ""}),
                         {"SupplierCode", "EnAmount"}),
                 QStringList{"S1 180.00"});
    }

    void missingDatesAreRefusedWithTheWindowsText_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("payable summary, no ending date")
            << "TfrmQryPayTotal" << QStringList{"2026-12-01", "", "", ""}
            << "Please choose the beginning date and  ending date!";
        QTest::newRow("payable list, no beginning date")
            << "TfrmQryPayDetail" << QStringList{"", "2026-12-31", "", ""}
            << "Please choose the beginning date and ending date!";
        QTest::newRow("price analysis, no ending date")
            << "TfrmQryCKJHCheckAlas" << QStringList{"2026-12-01", "", "", ""}
            << "Please choose the beginning date and ending date!";
    }

    void missingDatesAreRefusedWithTheWindowsText()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        // A missing date must throw Refusal before any rows are returned. Reaching the QFAIL means
        // the search ran anyway.
        try {
            run(window, values);
            QFAIL("the search runs without its dates");
        } catch (const Refusal& r) {
            QCOMPARE(r.message(), message);
        }
    }

    // Audited bills and expenses with something left to pay; paid, red-flushed
    // and self-operated ones drop out, returns are owed back.
    void unpaidBills()
    {
        // The bill from before the period still counts, because this search's period starts in
        // that month.
        const QString old = receipt(Supplier, 1, "25", QDate(2026, 11, 1));
        receipt(Supplier, 1, "100", QDate(2026, 12, 1), true);
        const QString part = receipt(Supplier, 1, "100", QDate(2026, 12, 2));
        payment(1, "30", QDate(2026, 12, 3), part);
        const QString back = receipt(Supplier, 2, "40", QDate(2026, 12, 3));
        const QString flushed = receipt(Supplier, 1, "10", QDate(2026, 12, 4));
        // Required expects the red flush to succeed. The flushed bill then drops out.
        Required(RedFlushDocument(env.session(), receipts, flushed));
        const QString freight = expense(Supplier, PartnerPaidForUs, "60", QDate(2026, 12, 5));
        expense(Supplier, SelfOperationFee, "7", QDate(2026, 12, 5));

        const QStringList fields{"OrderNo",   "BillKind",     "Amount",
                                 "PayAmount", "AdjustAmount", "FKAmount"};
        const RecordSet rows =
            run("TfrmQrySupplierTotal", {"2026-11-01", "2026-12-31", "", "", ""});
        // The part-paid bill shows 100 - 30 = 70 still to pay, and the return shows -40 owed back.
        // The self-operation fee does not appear.
        QCOMPARE(columns(rows, fields),
                 (QStringList{old + " Purchase Bill 25.00 0.00 0.00 25.00",
                              part + " Purchase Bill 100.00 30.00 0.00 70.00",
                              back + " Purchase Bill -40.00 0.00 0.00 -40.00",
                              freight + " Purchase Expense Bill 60.00 0.00 0.00 60.00"}));
        const Drill& drill = FindQueryWindow("TfrmQrySupplierTotal")->drill;
        QCOMPARE(DocumentWindowOf(drill, rows, 0), QStringLiteral("TfrmCKJHOrder"));
        QCOMPARE(DocumentWindowOf(drill, rows, 3), QStringLiteral("TfrmJHExpense"));

        // Owed for at least 30 days on the 9th of December: only November's bill.
        QCOMPARE(columns(run("TfrmQrySupplierTotal", {"2026-11-01", "2026-12-31", "", "", "30"}),
                         {"OrderNo"}),
                 QStringList{old});
    }

    // Lowest, highest and average price per goods and supplier, of the goods
    // bought in the period (returns and reversed bills left out).
    void purchasePrices()
    {
        // In the period S1 bought at 10 and 15, giving quantity 2, lowest 10, highest 15, average
        // 12.50 and 2 buys. The return, the earlier bill and the flushed bill are excluded.
        receipt(Supplier, 1, "10", QDate(2026, 12, 1));
        receipt(Supplier, 1, "15", QDate(2026, 12, 2));
        receipt(Supplier, 2, "50", QDate(2026, 12, 3));
        receipt(Supplier, 1, "1", QDate(2026, 11, 30));
        const QString flushed = receipt(Supplier, 1, "100", QDate(2026, 12, 4));
        Required(RedFlushDocument(env.session(), receipts, flushed));
        receipt(InkWorks, 1, "9", QDate(2026, 12, 5));

        QCOMPARE(
            columns(run("TfrmQryCKJHCheckAlas", {"2026-12-01", "2026-12-31", "", ""}),
                    {"SupplierCode", "Quantity", "MinPrice", "MaxPrice", "AvgPrice", "BuyTimes"}),
            (QStringList{"S1 2.00 10.00 15.00 12.50 2", "S2 1.00 9.00 9.00 9.00 1"}));
    }

    // What is still to come of the audited orders that stand: stopped or fully
    // received lines are so marked; unaudited and reversed orders drop out.
    void orderStates()
    {
        Connection& c = env.book();
        // Orders and lines are inserted straight into the tables, so check, stop and reverse flags
        // can be set without the trade rules.
        const auto order = [&](const char* no, int checked, int stopped, int reversed) {
            c.exec(QStringLiteral("INSERT INTO JHOrder (OrderNo, OrderDate, SupplierNo, CheckFlag, "
                                  "StopFlag, HasRed) VALUES (?, ?, ?, ?, ?, ?)"),
                   {QLatin1String(no), QDate(2026, 12, 1), Supplier, checked, stopped, reversed});
        };
        const auto line = [&](const char* no, int serial, const QString& goods, int quantity,
                              int received) {
            c.exec(QStringLiteral("INSERT INTO JHOrderDetail (OrderNo, SerialNo, GoodsNo, "
                                  "Quantity, InStoreQty) VALUES (?, ?, ?, ?, ?)"),
                   {QLatin1String(no), serial, goods, quantity, received});
        };
        order("JD1", 1, 0, 0);
        line("JD1", 1, Pen, 10, 4);
        line("JD1", 2, Ink, 5, 5);
        order("JD2", 1, 1, 0);
        line("JD2", 1, Pen, 3, 0);
        order("JD3", 0, 0, 0);
        line("JD3", 1, Pen, 7, 0);
        order("JD4", 1, 0, 1);
        line("JD4", 1, Pen, 8, 0);

        // Rows come sorted by goods code first, so JD2's line sits between JD1's two. JD3 is
        // unaudited and JD4 reversed, so neither appears. NotInQty is quantity minus received: 10
        // - 4 = 6.
        QCOMPARE(
            columns(run("TfrmQryJHOrderFinish", {"2026-12-01", "2026-12-31", "", "", "", "", ""}),
                    {"OrderNo", "GoodsCode", "Quantity", "InStoreQty", "NotInQty", "State"}),
            (QStringList{"JD1 001 10.00 4.00 6.00 Unfinished", "JD2 001 3.00 0.00 3.00 Stopped",
                         "JD1 002 5.00 5.00 0.00 Finished"}));
    }

    // A seller summary row without a seller opens the list of the bills that
    // have none.
    void billsWithoutSellerDrillToTheirList()
    {
        const QString bill = receipt(Supplier, 1, "10", QDate(2026, 12, 1));
        const QStringList period{"2026-12-01", "2026-12-31", "", "", "", ""};
        const RecordSet summary = run("TfrmQryCKEmployeeTotal", period);
        QCOMPARE(summary.rowCount(), 1);
        QVERIFY(summary.value(0, "EmployeeName").toString().isEmpty());
        const QueryWindowDef& def = *FindQueryWindow("TfrmQryCKEmployeeTotal");
        // Narrows the panel's condition by the first drill column's value, an empty seller.
        // nullMatchesEmpty lets that empty value match bills whose seller is null.
        const SqlCondition drilled =
            DrillCondition(PanelCondition(def, period, today).condition, def.drill.columns[0],
                           summary.value(0, "EmployeeName"), def.drill.nullMatchesEmpty);
        const QueryWindowDef& list = *FindQueryWindow(def.drill.target);
        const RecordSet rows =
            OpenStatement(env.book(), ReportStatement(env.book(), list, drilled, {}));
        QCOMPARE(columns(rows, {"OrderNo"}), QStringList{bill});
    }

    // The mobile users' summary is the purchase bill summary of their bills.
    void mobileSummaryShowsMobileUsersBills()
    {
        const QString mobile = receipt(Supplier, 1, "10", QDate(2026, 12, 1));
        const QString desk = receipt(Supplier, 1, "20", QDate(2026, 12, 2));
        // Only the operator column marks a bill as mobile. The general summary still lists both
        // bills.
        env.book().exec(
            QStringLiteral("UPDATE CKJHCheck SET Operator = 'Mobile User' WHERE OrderNo = ?"),
            {mobile});
        const QStringList period{"2026-12-01", "2026-12-31", "", "", ""};
        QCOMPARE(columns(run("TfrmMBQryJHTotal", period), {"OrderNo", "Amount"}),
                 QStringList{mobile + " 10.00"});
        QCOMPARE(columns(run("TfrmQryCKJHCheckTotal", period), {"OrderNo", "Amount"}),
                 (QStringList{mobile + " 10.00", desk + " 20.00"}));
    }
};

// No widgets are used, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestPurchaseQueries)
#include "tst_purchasequeries.moc"
