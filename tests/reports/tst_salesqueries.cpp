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
#include "trade/salesdelivery.h"

#include <QtTest>

namespace
{

using namespace QueryFixture;
using namespace TradeFixture;

const QString OtherClient = QStringLiteral("1111000002");
const QString Seller = QStringLiteral("1111000001");
const QString Freight = QStringLiteral("1111000001");

Decimal dec(const QVariant& value)
{
    return Decimal::fromVariant(value);
}

// A delivery (type 2: a sales return) to `client` on `date`.
Document delivery(const QString& client, const QDate& date, const QList<Line>& lines,
                  int type = SalesDeliver)
{
    return GoodsBill(true, client, type, date, lines);
}

// A receipt of money from the client of the gathering type, settling `settled`
// with `adjust` let off (types 1 and 3).
Document receipt(const QDate& date, int payType, const char* amount, const QString& settled = {},
                 const char* adjust = "0")
{
    return MoneyBill(true, Client, payType, amount, date, settled, adjust);
}

// Freight of `amount` laid out for the client (or by it), not gathered at once.
Document expense(const QDate& date, int type, const char* amount)
{
    return ExpenseBill(true, Client, type, Freight, amount, date);
}

// The rows' `columns`, one text per row ("a|b|c"), amounts with two decimals.
QStringList table(const RecordSet& rows, const QStringList& columns)
{
    QStringList out;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList cells;
        for (const QString& column : columns) {
            const QVariant value = rows.value(row, column);
            const bool amount = column.endsWith(u"Amount") || column.endsWith(u"Quantity") ||
                                column.endsWith(u"Rate");
            cells << (amount && !value.isNull() ? dec(value).toString(2) : value.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

// The sales windows' figures over documents posted through their services.
class TestSalesQueries : public QObject
{
    Q_OBJECT
    TestEnv env;
    const QDate today{2026, 12, 9};
    SalesDeliveryRules deliveries;
    ReceiptRules receipts;
    SalesExpenseRules expenses;

    QString audited(const DocumentRules& rules, Document doc)
    {
        return Audited(env.session(), rules, std::move(doc));
    }

    // What the window shows for its panel entries (by column; the others empty).
    RecordSet show(const QueryWindowDef& def, const QMap<QString, QString>& entries)
    {
        QStringList values;
        for (const PanelControl& control : def.panel) {
            const QString key = control.tag == 31 ? QStringLiteral("BeginDate")
                                                  : (control.tag == 32 ? QStringLiteral("EndDate")
                                                                       : control.column);
            values << entries.value(key);
        }
        return RunWindow(env.book(), def, values, today);
    }

    RecordSet showDecember(const char* className, QMap<QString, QString> entries = {})
    {
        entries.insert(QStringLiteral("BeginDate"), QStringLiteral("2026-12-01"));
        entries.insert(QStringLiteral("EndDate"), QStringLiteral("2026-12-31"));
        return show(QueryWindow(className), entries);
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& c = env.book();
        addTradeBasics(c);
        addClient(c);
        c.exec(QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode, ClientName) VALUES (?, "
                              "'C2', 'Book Store'), ('1111000003', 'C3', 'Quiet Client')"),
               {OtherClient});
        c.exec(QStringLiteral("INSERT INTO JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, "
                              "CountermanFlag) VALUES (?, 'E1', 'Ann', 1)"),
               {Seller});
        c.exec(QStringLiteral("INSERT INTO JBExpense (ExpenseNo, ExpenseCode, ExpenseName) VALUES "
                              "(?, 'F1', 'Freight')"),
               {Freight});
        env.session().book.blnMinusStorage = true;
    }

    void init()
    {
        Connection& c = env.book();
        clearTrade(c);
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 2.5"));
        c.exec(QStringLiteral("UPDATE JBClient SET PreAmount = 0"));
        for (const QString& goods : {Pen, Ink})
            c.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity, Amount) "
                                  "VALUES (?, ?, 100, 250)"),
                   {Store, goods});
    }

    // Each client's opening row carries its balance before the period (its
    // initial receivable and every earlier document), the rows after it run on
    // from there, and the last balance is what the postings left the client
    // owing less its advance. Clients with neither balance nor movement are left
    // out; the summary holds the same figures per client.
    void receivableLedgerRunsFromEachClientsOpeningBalance()
    {
        Connection& c = env.book();
        c.exec(QStringLiteral("UPDATE JBClient SET PreAmount = 10, NeedRecive = 10 WHERE "
                              "ClientNo = ?"),
               {Client});
        const QString november =
            audited(deliveries, delivery(Client, {2026, 11, 20}, {{Pen, 20, "5"}}));
        audited(deliveries, delivery(Client, {2026, 12, 1}, {{Pen, 10, "5"}}));
        audited(deliveries, delivery(Client, {2026, 12, 2}, {{Pen, 4, "5"}}, SalesReturn));
        audited(receipts, receipt({2026, 12, 3}, PayOnAccount, "35", november, "5"));
        audited(receipts, receipt({2026, 12, 4}, PayInAdvance, "15"));
        audited(expenses, expense({2026, 12, 5}, WePaidForPartner, "60"));
        audited(expenses, expense({2026, 12, 6}, PartnerPaidForUs, "8"));
        audited(deliveries, delivery(OtherClient, {2026, 12, 7}, {{Ink, 8, "5"}}));
        audited(receipts, receipt({2027, 1, 2}, PayDirectly, "99")); // after the period

        const RecordSet ledger = showDecember("TfrmQryRecDetail");
        const QStringList columns{"ClientCode", "Type",     "HKAmount",     "FYAmount",
                                  "YSAmount",   "SKAmount", "AdjustAmount", "EnAmount"};
        QCOMPARE(table(ledger, columns),
                 (QStringList{"C1|Beginning receivable|0.00|0.00|0.00|0.00|0.00|110.00",
                              "C1|Sales deliver|50.00|0.00|0.00|0.00|0.00|160.00",
                              "C1|Sales return|-20.00|0.00|0.00|0.00|0.00|140.00",
                              "C1|Account receivable|0.00|0.00|0.00|30.00|5.00|105.00",
                              "C1|Advance gathering|0.00|0.00|15.00|0.00|0.00|90.00",
                              "C1|we pay on behalf of client|0.00|60.00|0.00|0.00|0.00|150.00",
                              "C1|client pay on behalf of us|0.00|-8.00|0.00|0.00|0.00|142.00",
                              "C2|Beginning receivable|0.00|0.00|0.00|0.00|0.00|0.00",
                              "C2|Sales deliver|40.00|0.00|0.00|0.00|0.00|40.00"}));
        // Up to the end of the period the ledger agrees with the postings.
        const Decimal owed = dec(c.scalar(QStringLiteral("SELECT NeedRecive - AdvanceAmount FROM "
                                                         "JBClient WHERE ClientNo = ?"),
                                          {Client}));
        QCOMPARE((owed + Decimal(99)).toString(2), QStringLiteral("142.00"));

        // Every document row opens its document; the opening rows open none.
        const Drill& drill = QueryWindow("TfrmQryRecDetail").drill;
        QStringList opened;
        for (int row = 0; row < ledger.rowCount(); ++row)
            opened << DocumentWindowOf(drill, ledger, row);
        QCOMPARE(opened,
                 (QStringList{"", "TfrmCKXSOrder", "TfrmCKXSOrder", "TfrmXSPay", "TfrmXSPay",
                              "TfrmXSExpense", "TfrmXSExpense", "", "TfrmCKXSOrder"}));

        const RecordSet summary = showDecember("TfrmQryRecTotal");
        QCOMPARE(table(summary, {"ClientCode", "BeAmount", "HKAmount", "FYAmount", "YSAmount",
                                 "SKAmount", "AdjustAmount", "EnAmount"}),
                 (QStringList{"C1|110.00|30.00|52.00|15.00|30.00|5.00|142.00",
                              "C2|0.00|40.00|0.00|0.00|0.00|0.00|40.00"}));

        // One client by its code; a period that starts later moves the opening.
        const RecordSet one = showDecember("TfrmQryRecTotal", {{"ClientCode", "C2"}});
        QCOMPARE(table(one, {"ClientCode", "EnAmount"}), QStringList{"C2|40.00"});
        const RecordSet later =
            show(QueryWindow("TfrmQryRecDetail"), {{"BeginDate", "2026-12-05"},
                                                   {"EndDate", "2026-12-31"},
                                                   {"ClientName", "Corner Shop"}});
        QCOMPARE(table(later, {"Type", "EnAmount"}),
                 (QStringList{"Beginning receivable|90.00", "we pay on behalf of client|150.00",
                              "client pay on behalf of us|142.00"}));
    }

    // The un-gathered bills: what is still owed on each audited delivery, return
    // and expense laid out for the client; settled ones are left out, and the
    // arrearage days keep the bills at least that old.
    void ungatheredBillsAndTheirAge()
    {
        const QString old = audited(deliveries, delivery(Client, {2026, 11, 1}, {{Pen, 20, "5"}}));
        const QString settled =
            audited(deliveries, delivery(Client, {2026, 12, 1}, {{Pen, 2, "5"}}));
        const QString returned =
            audited(deliveries, delivery(Client, {2026, 12, 2}, {{Pen, 1, "5"}}, SalesReturn));
        const QString laidOut = audited(expenses, expense({2026, 12, 3}, WePaidForPartner, "60"));
        audited(expenses, expense({2026, 12, 3}, PartnerPaidForUs, "7"));
        audited(receipts, receipt({2026, 12, 4}, PayOnAccount, "30", old, "5"));
        audited(receipts, receipt({2026, 12, 4}, PayOnAccount, "10", settled));

        const QueryWindowDef& def = QueryWindow("TfrmQryClientTotal");
        const QStringList columns{"OrderNo",   "Type",         "Amount",
                                  "PayAmount", "AdjustAmount", "QKAmount"};
        QCOMPARE(table(show(def, {}), columns),
                 (QStringList{old + "|Sales deliver|100.00|25.00|5.00|70.00",
                              returned + "|Sales return|-5.00|0.00|0.00|-5.00",
                              laidOut + "|we pay on behalf of client|60.00|0.00|0.00|60.00"}));
        const RecordSet aged = show(def, {{"OrderDate", "30"}});
        QCOMPARE(table(aged, {"OrderNo", "QKAmount"}), QStringList{old + "|70.00"});
        QCOMPARE(DocumentWindowOf(def.drill, aged, 0), QStringLiteral("TfrmCKXSOrder"));
    }

    // The mobile users' summary shows only the documents "Mobile User" entered,
    // whatever else the panel asks.
    void mobileSummaryShowsOnlyTheMobileUsersDocuments()
    {
        const QString mobile =
            audited(deliveries, delivery(Client, {2026, 12, 1}, {{Pen, 1, "5"}}));
        audited(deliveries, delivery(Client, {2026, 12, 1}, {{Pen, 2, "5"}}));
        env.book().exec(QStringLiteral("UPDATE CKXSCheck SET Operator = 'Mobile User' WHERE "
                                       "OrderNo = ?"),
                        {mobile});
        QCOMPARE(table(showDecember("TfrmQryMBSaleTotal"), {"OrderNo", "Amount"}),
                 QStringList{mobile + "|5.00"});
        QCOMPARE(showDecember("TfrmQryCKXSCheckTotal").rowCount(), 2);
    }

    // A seller-summary row without a seller drills to the lines of the bills
    // without one (an empty name counts the same), under the summary's period.
    void summaryRowWithoutANameDrillsToTheUnnamedRows()
    {
        Document withSeller = delivery(Client, {2026, 12, 1}, {{Pen, 1, "5"}});
        withSeller.master.setValue(0, "EmployeeNo", Seller);
        const QString ann = audited(deliveries, withSeller);
        const QString nobody =
            audited(deliveries, delivery(Client, {2026, 12, 2}, {{Pen, 2, "5"}}));
        audited(deliveries, delivery(Client, {2026, 11, 2}, {{Pen, 3, "5"}}));

        const QueryWindowDef& summary = QueryWindow("TfrmQryCKXSEmployeeTotal");
        const RecordSet rows = showDecember("TfrmQryCKXSEmployeeTotal");
        const FilterText december =
            PanelCondition(summary, {"2026-12-01", "2026-12-31", QString(), QString()}, today);
        const QueryWindowDef& list = QueryWindow(summary.drill.target);
        // Each row's seller, its quantity and the bills its drill-down lists.
        QStringList drilled;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QVariant name = rows.value(row, "EmployeeName");
            const SqlCondition condition =
                DrillCondition(december.condition, summary.drill.columns.value(0), name,
                               summary.drill.nullMatchesEmpty);
            const RecordSet lines =
                OpenStatement(env.book(), ReportStatement(env.book(), list, condition, {}));
            drilled << (name.isNull() ? QStringLiteral("(none)") : name.toString()) + u'|' +
                           dec(rows.value(row, "Quantity")).toString(2) + u'|' +
                           table(lines, {"OrderNo"}).join(u',');
        }
        drilled.sort();
        QCOMPARE(drilled, (QStringList{"(none)|2.00|" + nobody, "Ann|1.00|" + ann}));
    }

    // Gross profit is the sales amount without tax less the cost of what left;
    // returns count against both.
    void grossProfitNetsReturnsAndLeavesTaxOut()
    {
        const QString sold =
            audited(deliveries, delivery(Client, {2026, 12, 1}, {{Pen, 10, "5", "8.50"}}));
        const QString back =
            audited(deliveries, delivery(Client, {2026, 12, 2}, {{Pen, 2, "5"}}, SalesReturn));
        const QStringList figures{"Amount", "CKAmount", "ProfitAmount", "ProfitRate"};

        QCOMPARE(
            table(showDecember("TfrmQryXSMLOrderDetail"), QStringList{"OrderNo", "Type"} + figures),
            (QStringList{sold + "|Sales deliver|50.00|25.00|25.00|50.00",
                         back + "|Sales return|-10.00|-5.00|-5.00|50.00"}));
        QCOMPARE(table(showDecember("TfrmQryXSMLGoosTotal"),
                       QStringList{"GoodsCode", "Quantity"} + figures),
                 QStringList{"001|8.00|40.00|20.00|20.00|50.00"});
        QCOMPARE(table(showDecember("TfrmQryXSMLClientTotal"), QStringList{"ClientCode"} + figures),
                 QStringList{"C1|40.00|20.00|20.00|50.00"});
        // The bills themselves keep the amounts with tax.
        QCOMPARE(table(showDecember("TfrmQryCKXSGoodsTotal"),
                       {"GoodsCode", "SaleAmount", "TaxAmount", "Amount"}),
                 QStringList{"001|40.00|8.50|48.50"});
    }

    // Unsalable goods: stock on hand against what was sold, both limits applying
    // when given, without dates over every sale.
    void unsalableGoodsByTheirLimits()
    {
        audited(deliveries, delivery(Client, {2026, 11, 1}, {{Pen, 8, "5"}}));
        audited(deliveries, delivery(Client, {2026, 12, 1}, {{Ink, 2, "5"}}));
        const QueryWindowDef& def = QueryWindow("TfrmQryXSZSTotal");
        const QStringList columns{"GoodsCode", "Quantity", "OutQuantity"};
        QCOMPARE(table(show(def, {}), columns), (QStringList{"001|92.00|8.00", "002|98.00|2.00"}));
        QCOMPARE(table(show(def, {{"OutQuantity", "5"}}), columns), QStringList{"002|98.00|2.00"});
        QCOMPARE(table(show(def, {{"Quantity", "95"}}), columns), QStringList{"002|98.00|2.00"});
        QCOMPARE(table(show(def, {{"BeginDate", "2026-12-01"},
                                  {"EndDate", "2026-12-31"},
                                  {"OutQuantity", "5"}}),
                       columns),
                 (QStringList{"001|92.00|0.00", "002|98.00|2.00"}));
    }

    // The month's sales and returns between the stock at its start and at its
    // end, each worked back from the stock on hand over the later documents.
    void monthlySalesBetweenTheMonthsOpeningAndClosingStock()
    {
        audited(deliveries, delivery(Client, {2026, 11, 1}, {{Pen, 8, "5"}}));
        audited(deliveries, delivery(Client, {2026, 12, 1}, {{Pen, 10, "5"}}));
        audited(deliveries, delivery(Client, {2026, 12, 31}, {{Pen, 2, "5"}}, SalesReturn));
        audited(deliveries, delivery(Client, {2027, 1, 1}, {{Pen, 5, "5"}}));
        const QueryWindowDef& def = QueryWindow("TfrmQryCKXSMonthTotal");
        const QStringList columns{"GoodsCode",      "BeQuantity",       "BeAmount",
                                  "SaleQuantity",   "SaleCKAmount",     "SaleReQuantity",
                                  "SaleReCKAmount", "RealSaleQuantity", "RealSaleCKAmount",
                                  "EnQuantity",     "EnAmount"};
        QCOMPARE(table(show(def, {{"MonthDate", "2026-12-01"}}), columns),
                 (QStringList{"001|92.00|230.00|10.00|25.00|2.00|5.00|8.00|20.00|84.00|210.00",
                              "002|100.00|250.00|0.00|0.00|0.00|0.00|0.00|0.00|100.00|250.00"}));
        QCOMPARE(table(show(def, {{"MonthDate", "2027-01-01"}, {"GoodsCode", "001"}}), columns),
                 QStringList{"001|84.00|210.00|5.00|12.50|0.00|0.00|5.00|12.50|79.00|197.50"});
        try {
            show(def, {});
            QFAIL("a search without a month is refused");
        } catch (const Refusal& r) {
            QCOMPARE(r.message(), QStringLiteral("Please choose month!"));
        }
    }
};

QTEST_GUILESS_MAIN(TestSalesQueries)
#include "tst_salesqueries.moc"
