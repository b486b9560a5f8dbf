#include "base/decimal.h"
#include "common/baselist.h"
#include "common/columnsums.h"
#include "reports/reportquery.h"
#include "sql/connection.h"
#include "support/cataloguebook.h"
#include "support/queryfixture.h"
#include "support/testenv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace
{

struct Opened {
    RecordSet rows;
    QMap<QString, Decimal> sums; // the footer's columns but the first
};

bool writingExpectations()
{
    return qEnvironmentVariableIntValue("ORVEK_WRITE_EXPECTED") == 1;
}

} // namespace

// Every query window of the catalogue opened as it opens by default, on one
// book with documents of every kind (support/cataloguebook.cpp says what each
// contributes): every window has rows, and its row count, footer sums and first
// row's summed figures are the ones recorded in querycatalogue_expected.json,
// the same on both engines. The file is written by a run on the embedded engine
// with ORVEK_WRITE_EXPECTED=1; figuresWorkedOutByHand checks a sample of it
// against the documents posted.
class TestQueryCatalogue : public QObject
{
    Q_OBJECT
    TestEnv env;
    QDate today;
    QJsonObject expected;
    QJsonObject written;

    // The window as its base opens it: this month on its date column; a
    // statement whose dates are required without a date column gets this
    // month's first and last day (its month control the first), one whose
    // dates are optional none.
    Opened open(const QueryWindowDef& def)
    {
        QStringList values = DefaultPanelValues(def, today);
        const bool waitsForDates =
            !def.parameters.isEmpty() && def.dateColumn.isEmpty() && !def.datesOptional;
        if (waitsForDates) {
            const QDate first = CatalogueBook::ThisMonth(today, 1);
            for (int i = 0; i < def.panel.size(); ++i) {
                const PanelControl& control = def.panel[i];
                if (control.tag == 31 || control.input == PanelInput::Month)
                    values[i] = first.toString(Qt::ISODate);
                else if (control.tag == 32 || control.tag == 33)
                    values[i] = first.addMonths(1).addDays(-1).toString(Qt::ISODate);
            }
        }
        SqlCondition condition;
        QVariantMap parameters;
        if (def.parameters.isEmpty())
            condition = DefaultCondition(def, today).condition;
        else
            parameters = PanelParameters(def, values);
        const ModuleStatement statement = ReportStatement(env.book(), def, condition, parameters);
        Opened opened{OpenStatement(env.book(), statement), {}};
        ApplyRunningBalance(opened.rows, def.balance);
        const QStringList summed = def.footer.mid(1);
        const QList<Decimal> sums = ColumnSums(env.book(), statement, summed);
        for (qsizetype i = 0; i < summed.size(); ++i)
            opened.sums.insert(summed[i], sums[i]);
        return opened;
    }

    Opened open(const QString& className) { return open(QueryFixture::QueryWindow(className)); }

    static QString money(const QVariant& value) { return Decimal::fromVariant(value).toString(2); }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        today = env.book().serverTime().date();
        CatalogueBook::Post(env.session(), today);
        if (writingExpectations())
            return;
        QFile file(QStringLiteral(QUERYCATALOGUE_EXPECTED));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        expected = QJsonDocument::fromJson(file.readAll()).object();
        QVERIFY(!expected.isEmpty());
    }

    void cleanupTestCase()
    {
        if (!writingExpectations())
            return;
        QFile file(QStringLiteral(QUERYCATALOGUE_EXPECTED));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(written).toJson());
    }

    void everyWindowOpensWithItsRecordedFigures_data()
    {
        QTest::addColumn<QString>("window");
        for (const QueryWindowDef& def : QueryWindows())
            QTest::newRow(qPrintable(def.className)) << def.className;
    }

    void everyWindowOpensWithItsRecordedFigures()
    {
        QFETCH(QString, window);
        const Opened opened = open(window);
        // The first row shows where the engines would order a row differently
        // (one without a name first on one, last on the other).
        QJsonObject sums;
        QJsonObject firstRow;
        for (auto it = opened.sums.cbegin(); it != opened.sums.cend(); ++it) {
            sums.insert(it.key(), it.value().toString());
            if (opened.rows.rowCount() > 0)
                firstRow.insert(it.key(),
                                Decimal::fromVariant(opened.rows.value(0, it.key())).toString());
        }
        const QJsonObject figures{{QStringLiteral("rows"), opened.rows.rowCount()},
                                  {QStringLiteral("sums"), sums},
                                  {QStringLiteral("firstRow"), firstRow}};
        if (writingExpectations()) {
            written.insert(window, figures);
            return;
        }
        QVERIFY2(opened.rows.rowCount() > 0, "the window opens empty");
        QCOMPARE(QJsonDocument(figures).toJson(QJsonDocument::Compact),
                 QJsonDocument(expected.value(window).toObject()).toJson(QJsonDocument::Compact));
    }

    // A figure is "rows", a footer column's sum, or "first <column>", the first
    // row's value.
    void figuresWorkedOutByHand_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("value");
        const auto row = [](const char* window, const char* figure, const char* value) {
            QTest::addRow("%s %s", window, figure) << window << figure << value;
        };
        // This month's purchase bills: 48.00 + 12.66 - 4.90 (returned) + 7.50 +
        // 2.00 + 4.00 + 2.12, and the 3.33 bill with its red copy: 71.38 on nine
        // bills, 0.41 of it tax, 20 + 3 + 4 - 2 + 6 + 0.1 + 0.2 + 1 + 1 - 1 = 32.3 goods.
        row("TfrmQryCKJHCheckTotal", "rows", "9");
        row("TfrmQryCKJHCheckTotal", "Amount", "71.38");
        row("TfrmQryCKJHCheckTotal", "TaxAmount", "0.41");
        row("TfrmQryCKJHCheckDetail", "Quantity", "32.3");
        // Bought without a seller (all but Ann's 12.66), first; goods of no
        // category (the glue's 6.00), first.
        row("TfrmQryCKEmployeeTotal", "first Amount", "58.72");
        row("TfrmQryCKGoodsTypeTotal", "first Amount", "6");
        // Of S1's audited order of 30 the 20 pens came: 10 inks to come.
        row("TfrmQryJHOrderFinish", "NotInQty", "10");
        // Expenses 12.35 + 0.10 + 7.77.
        row("TfrmQryJHExpenseTotal", "Amount", "20.22");
        // Paid 20.00 + 5.05 + 2.12 and the 7.50 paid at once; collated 19.50 +
        // 2.11 + 7.50.
        row("TfrmQryJHPayDetail", "Amount", "34.67");
        row("TfrmQryJHPayDetail", "NowCollated", "29.11");
        // S1 brought 100.25 + 24.50 - 20.00 forward, S2 0.05 + 0.10 for its tape;
        // S1 ends at 104.75 + 55.76 + 12.35 - 5.05 - 19.50 - 0.50 = 147.81, S2 at
        // 0.15 + 15.62 - 0.10 - 9.61 - 0.01 = 6.05.
        row("TfrmQryPayTotal", "BeAmount", "104.9");
        row("TfrmQryPayTotal", "EnAmount", "153.86");
        // Unpaid: the 48.00 bill (28.00 left), 12.66, -4.90, the glue's 2.00 and
        // 4.00, and S1's and S2's expenses 12.35 and 0.10; the ink at 2.12 paid
        // with 0.01 let off is settled.
        row("TfrmQrySupplierTotal", "rows", "7");
        row("TfrmQrySupplierTotal", "FKAmount", "54.21");

        // This month's sales bills: 33.60 + 32.23 - 4.25 + 4.30 + 6.74 + 5.00 and
        // the 9.99 bill with its red copy: 77.62 on eight bills, 77.19 without tax.
        row("TfrmQryCKXSCheckTotal", "rows", "8");
        row("TfrmQryCKXSCheckTotal", "Amount", "77.62");
        row("TfrmQryXSMLClientTotal", "Amount", "77.19");
        row("TfrmQryMBSaleTotal", "Amount", "4.3");
        row("TfrmQryCKXSEmployeeTotal", "first Amount", "44.02");
        row("TfrmQryXSOrderFinish", "NotOutQty", "4");
        // Gathered 30.00 + 6.06 + 6.74 and the 4.30 received at once.
        row("TfrmQryXSReceiveDetail", "Amount", "47.1");
        // C1 brought 10.10 + 20.75 - 15.00 forward and ends at 15.85 + 66.58 +
        // 8.88 - 6.06 - 29.77 - 0.23 = 55.25; C2 at 11.04 - 1.01 - 10.81 - 0.23 =
        // -1.01; C3 settled everything last month and is left out.
        row("TfrmQryRecTotal", "rows", "2");
        row("TfrmQryRecTotal", "BeAmount", "15.85");
        row("TfrmQryRecTotal", "EnAmount", "54.24");
        // Not gathered: 33.60, 32.23 (2.23 left), -4.25, the kits' 5.00 and the
        // 8.88 laid out for C1; the glue's 6.74 gathered with 0.23 let off is
        // settled.
        row("TfrmQryClientTotal", "rows", "5");
        row("TfrmQryClientTotal", "QKAmount", "45.46");

        // Stock: in W1 105 pens, 73 inks and 0.1 kg of glue, in W2 3 pens and an
        // ink; the kits and the tape are gone.
        row("TfrmQryCKCurrStoreDetail", "rows", "5");
        row("TfrmQryCKCurrStoreDetail", "Quantity", "182.1");
        row("TfrmQryCKCurrStoreDetail", "LoseQty", "1");
        // 108 pens against at least 500; 74 inks over 10, the glue at its most.
        row("TfrmQryCKGoodsLack", "LackQuantity", "392");
        row("TfrmQryCKOverTotal", "rows", "1");
        row("TfrmQryCKOverTotal", "OverQuantity", "64");
        // 3 pens at 2.40 and 2 inks at 1.10 moved.
        row("TfrmQryCKMoveTotal", "CKAmount", "9.4");
        // First method -1 and +2 at 2.40; second method an ink short at its cost
        // of 92.22 / 81 (50 + 20 + 4 + 6 + 1 inks bought for 55.00 + 23.00 + 4.60
        // + 7.50 + 2.12): 2.40 - 1.14.
        row("TfrmQryCKCheckTotal", "Quantity", "0");
        row("TfrmQryCKCheckTotal", "CkAmount", "1.26");
        // Pens, inks, glue and kits sold this month; the tape, none left and not
        // sold, is left out.
        row("TfrmQryCKXSMonthTotal", "rows", "4");
        // Sold over all time: 18 pens, 5 inks, 2 kits, 0.2 kg glue, 0.3 m tape.
        row("TfrmQryXSZSTotal", "OutQuantity", "25.5");

        // Expenses of all kinds: 20.22 + 12.11 + 15.55.
        row("TfrmQryExpenseDetail", "rows", "7");
        row("TfrmQryExpenseDetail", "Amount", "47.88");
        // BANK9 250.50 - 20.00 + 15.00 + 0.30 and CASH8 100.00 - 30.05 brought
        // forward; in 29.77 + 6.06 + 6.51 + 4.30 + 50.00 + 9.99, out 19.50 + 5.05 +
        // 2.11 + 7.50 + 15.55 + 50.00.
        row("TfrmQryAccountTotal", "BeginAmount", "315.75");
        row("TfrmQryAccountTotal", "NowInAmount", "106.63");
        row("TfrmQryAccountTotal", "NowOutAmount", "99.71");
        row("TfrmQryAccountTotal", "EndAmount", "322.67");
        // 20 purchase, 18 sales, 10 stock and 4 money documents this month.
        row("TfrmQryAllOrderMsg", "rows", "52");
    }

    void figuresWorkedOutByHand()
    {
        QFETCH(QString, window);
        QFETCH(QString, figure);
        QFETCH(QString, value);
        const Opened opened = open(window);
        QString actual;
        if (figure == u"rows")
            actual = QString::number(opened.rows.rowCount());
        else if (figure.startsWith(u"first "))
            actual = Decimal::fromVariant(opened.rows.value(0, figure.mid(6))).toString();
        else
            actual = opened.sums.value(figure).toString();
        QCOMPARE(actual, value);
    }

    // Two kits sold for 5.00: 2.50 each on average, whole amounts divided as
    // decimals.
    void averageSalesPriceOfWholeAmounts()
    {
        const RecordSet rows = open(QStringLiteral("TfrmQryCKXSCheckAlas")).rows;
        QString kits;
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rows.value(row, "GoodsCode").toString() == u"K01")
                kits = Decimal::fromVariant(rows.value(row, "AvgPrice")).toString();
        }
        QCOMPARE(kits, QStringLiteral("2.5"));
    }

    // Each ledger's running balance ends, for every partner or account, on the
    // ending balance its summary shows.
    void ledgersEndOnTheirSummaries_data()
    {
        QTest::addColumn<QString>("ledger");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("balance");
        QTest::newRow("payable") << "TfrmQryPayDetail"
                                 << "TfrmQryPayTotal"
                                 << "SupplierNo"
                                 << "EnAmount";
        QTest::newRow("receivable") << "TfrmQryRecDetail"
                                    << "TfrmQryRecTotal"
                                    << "ClientNo"
                                    << "EnAmount";
        QTest::newRow("cash and bank") << "TfrmQryAccountDetail"
                                       << "TfrmQryAccountTotal"
                                       << "AccSubjectNo"
                                       << "EndAmount";
    }

    void ledgersEndOnTheirSummaries()
    {
        QFETCH(QString, ledger);
        QFETCH(QString, summary);
        QFETCH(QString, key);
        QFETCH(QString, balance);
        const RecordSet rows = open(ledger).rows;
        QMap<QString, QString> lastBalance;
        for (int row = 0; row < rows.rowCount(); ++row)
            lastBalance.insert(rows.value(row, key).toString(), money(rows.value(row, balance)));
        const RecordSet totals = open(summary).rows;
        QMap<QString, QString> endings;
        for (int row = 0; row < totals.rowCount(); ++row)
            endings.insert(totals.value(row, key).toString(), money(totals.value(row, balance)));
        QVERIFY(endings.size() >= 2);
        QCOMPARE(lastBalance, endings);
    }
};

QTEST_GUILESS_MAIN(TestQueryCatalogue)
#include "tst_querycatalogue.moc"
