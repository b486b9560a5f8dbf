#include "sql/connection.h"
#include "support/tradefixture.h"
#include "support/ui/windowtesting.h"
#include "support/xlsxreader.h"
#include "ui/documents/rootorder.h"
#include "ui/framework/context.h"
#include "ui/framework/filterconditiondialog.h"
#include "ui/framework/footerrow.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/reports/reportpanel.h"
#include "ui/reports/rootreport.h"
#include "ui/trade/tradebillwindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

namespace
{

// The open window of the class, once shown by the registry.
template <typename T = TfrmRootReport> T* openWindow(const char* className)
{
    const QString name = QStringLiteral("frm") + QLatin1String(className).mid(4);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<T*>(w);
    }
    return nullptr;
}

void closeAll()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName().startsWith(u"frm") && w->isVisible())
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ExportingReport : public TfrmRootReport
{
public:
    using TfrmRootReport::TfrmRootReport;
    QString file;

protected:
    QString exportFileName() override { return file; }
};

} // namespace

// Query windows on real purchase orders: the month they open with, the totals
// under the grid, the period shortcuts, the drill-down from the summary to the
// list and on to the document, and export.
class TestReportWindows : public QObject
{
    Q_OBJECT
    TestEnv env;
    QDate today;

    // Order `no` of one line of `quantity` pens at 1.10 each, dated `date`.
    void addOrder(const QString& no, const QDate& date, int quantity)
    {
        Connection& c = mainConnection();
        c.exec(QStringLiteral("INSERT INTO JHOrder (OrderNo, OrderDate, SupplierNo, StoreNo, "
                              "CheckFlag, Operator) VALUES (?, ?, ?, ?, 1, 'Tester')"),
               {no, date, TradeFixture::Supplier, TradeFixture::Store});
        const QString amount = QString::number(quantity * 1.10, 'f', 2);
        c.exec(QStringLiteral("INSERT INTO JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, "
                              "InStoreQty, BuyAmount, TaxAmount, Amount) VALUES (?, 1, ?, ?, 0, ?, "
                              "0, ?)"),
               {no, TradeFixture::Pen, quantity, amount, amount});
    }

    static QStringList orderNumbers(const TfrmRootReport& w)
    {
        QStringList numbers = columnValues(w.grid(), QStringLiteral("OrderNo"));
        numbers.removeDuplicates();
        return numbers;
    }

    static QString footerText(const TfrmRootReport& w, const char* column)
    {
        return w.footer->textAt(w.grid().rows().fieldIndex(QLatin1String(column)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerQueryWindows();
        registerTradeWindows();
        TradeFixture::addTradeBasics(mainConnection());
        today = mainConnection().serverTime().date();
        const QDate monthStart(today.year(), today.month(), 1);
        addOrder(QStringLiteral("CD01"), monthStart, 3);
        addOrder(QStringLiteral("CD02"), monthStart.addDays(today.daysInMonth() - 1), 7);
        addOrder(QStringLiteral("CD00"), monthStart.addDays(-1), 100); // last month
    }

    void cleanup() { closeAll(); }

    void opensOnThisMonthWithTotals()
    {
        TfrmRootReport* w = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderTotal")));
        QVERIFY(w);
        QCOMPARE(orderNumbers(*w), (QStringList{"CD01", "CD02"}));
        QCOMPARE(w->lblExplain->text(), QStringLiteral("[ Time:This month ]"));
        QCOMPARE(footerText(*w, "SupplierCode"), QStringLiteral("Total"));
        QCOMPARE(footerText(*w, "Quantity"), QStringLiteral("10"));
        QCOMPARE(footerText(*w, "Amount"), QStringLiteral("11"));
        QVERIFY(w->actList->isVisible() && !w->actBill->isVisible());
        // The panel shows the month it opened with.
        QCOMPARE(w->pnlSimpleQuery->value(QStringLiteral("OrderDate"), 31),
                 QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
    }

    void periodShortcutsAndAnEmptySearch()
    {
        auto* w = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderTotal")));
        w->ApplyPeriod(Period::LastMonth);
        QCOMPARE(orderNumbers(*w), QStringList{"CD00"});
        QCOMPARE(w->pnlSimpleQuery->value(QStringLiteral("OrderDate"), 32),
                 QDate(today.year(), today.month(), 1).addDays(-1).toString(Qt::ISODate));
        // Nothing entered: every order, and the last explanation stays.
        const QString explained = w->lblExplain->text();
        w->pnlSimpleQuery->clear();
        w->Search();
        QCOMPARE(orderNumbers(*w), (QStringList{"CD00", "CD01", "CD02"}));
        QCOMPARE(w->lblExplain->text(), explained);
        // With the panel hidden, the shortcut applies to the advanced conditions'
        // date fields.
        whenModal<TfrmFilterCondition>([](TfrmFilterCondition* dialog) { dialog->reject(); });
        w->AdvancedSearch();
        QVERIFY(w->pnlSimpleQuery->isHidden());
        w->ApplyPeriod(Period::ThisYear);
        QCOMPARE(w->lblExplain->text(), PeriodExplanation(Period::ThisYear));
        QVERIFY(orderNumbers(*w).contains(QStringLiteral("CD01")));
    }

    void advancedSearchReplacesThePanel()
    {
        auto* w = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderDetail")));
        whenModal<TfrmFilterCondition>([](TfrmFilterCondition* dialog) {
            dialog->cmbFieldName->setCurrentIndex(dialog->cmbFieldName->findText("Bill No."));
            dialog->edtValue->setText(QStringLiteral("CD0"));
            QVERIFY(dialog->AddCondition());
            dialog->Confirm();
        });
        w->AdvancedSearch();
        // Every order numbered CD0…, whatever its month: the panel's dates are gone.
        QCOMPARE(orderNumbers(*w), (QStringList{"CD00", "CD01", "CD02"}));
        QVERIFY(w->lblExplain->text().contains(u"Bill No. containing CD0"));
        w->QuickSearch();
        QVERIFY(!w->pnlSimpleQuery->isHidden());
    }

    void summaryDrillsToItsListThenToTheDocument()
    {
        auto* summary = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderTotal")));
        QVERIFY(summary->grid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("CD02")));
        summary->OpenDetail();
        TfrmRootReport* list = openWindow("TfrmQryJHOrderDetail");
        QVERIFY(list);
        QCOMPARE(orderNumbers(*list), QStringList{"CD02"});
        QCOMPARE(list->lblExplain->text(), summary->lblExplain->text());
        QCOMPARE(list->pnlSimpleQuery->value(QStringLiteral("OrderDate"), 31),
                 summary->pnlSimpleQuery->value(QStringLiteral("OrderDate"), 31));
        // The row's key restricted the first search only.
        list->Search();
        QCOMPARE(orderNumbers(*list), (QStringList{"CD01", "CD02"}));

        QVERIFY(list->actBill->isVisible());
        QVERIFY(list->grid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("CD01")));
        list->OpenDetail();
        auto* order = openWindow<TfrmRootOrder>("TfrmBuyOrder");
        QVERIFY(order);
        QCOMPARE(order->document().master.value(0, "OrderNo").toString(), QStringLiteral("CD01"));
        QVERIFY(ctx().strOpenOrderNo.isEmpty());
    }

    void exportsWhatTheGridShows()
    {
        QTemporaryDir dir;
        ExportingReport w(*FindQueryWindow(QStringLiteral("TfrmQryJHOrderDetail")));
        w.file = dir.filePath(QStringLiteral("orders"));
        w.show();
        w.ExportData();
        const QString file = w.file + QStringLiteral(".xlsx");
        QVERIFY(QFile::exists(file));
        const QString strings =
            QString::fromUtf8(zipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
        QVERIFY(strings.contains(u"CD01") && strings.contains(u"CD02"));
        QVERIFY(!strings.contains(u"CD00"));
        // The quantities, as numbers, in the column the grid shows them in.
        const QHeaderView* header = w.dbgReport->horizontalHeader();
        const int quantity = w.grid().rows().fieldIndex(QStringLiteral("Quantity"));
        int shownBefore = 0;
        for (int visual = 0; visual < header->visualIndex(quantity); ++visual)
            shownBefore += header->isSectionHidden(header->logicalIndex(visual)) ? 0 : 1;
        const QString column(QChar(u'A' + shownBefore));
        QCOMPARE(cell(file, column + u'2'), qMakePair(QStringLiteral("3"), false));
        QCOMPARE(cell(file, column + u'3'), qMakePair(QStringLiteral("7"), false));
        w.close();
    }
};

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
