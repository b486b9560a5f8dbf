/*
 * Drives the query windows by class name through WindowRegistry against a fresh book logged in as
 * admin, reading back what a user would see: grid rows, footer totals, the explanation label,
 * printed PDF text and exported workbook cells. initTestCase seeds three purchase orders around
 * the server's current month, and every test's expectations rest on those three rows. The
 * anonymous helpers find windows that a drill-down opened, and cleanup closes them all so each
 * test starts from windows it opened itself. ExportingReport supplies the export file name through
 * a field so the export lands in a temporary directory.
 */
#include "printing/reportrenderer.h"
#include "sql/connection.h"
#include "sql/recordset.h"
#include "support/failfast.h"
#include "support/pdftext.h"
#include "support/tradefixture.h"
#include "support/ui/windowtesting.h"
#include "support/xlsxreader.h"
#include "trade/purchasereceipt.h"
#include "ui/documents/rootorder.h"
#include "ui/framework/context.h"
#include "ui/framework/filterconditiondialog.h"
#include "ui/framework/footerrow.h"
#include "ui/framework/reportpreview.h"
#include "ui/framework/setcolumns.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/reports/reportpanel.h"
#include "ui/reports/rootreport.h"
#include "ui/trade/tradebillwindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

namespace
{

// The open window of the class, once shown by the registry.
template <typename T = TfrmRootReport> T* openWindow(const char* className)
{
    // Turns a class name into the window's object name by replacing its first four characters with
    // "frm", so "TfrmBuyOrder" becomes "frmBuyOrder"; every class name passed in must start with a
    // four-character prefix.
    const QString name = QStringLiteral("frm") + QLatin1String(className).mid(4);
    // Only visible windows count and the first match wins, so a closed window of the same name is
    // skipped.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<T*>(w);
    }
    // Null when no visible window has that name, or when qobject_cast finds it is not a T, so the
    // callers' QVERIFY fails instead of using a wrong pointer.
    return nullptr;
}

// Closes every visible top-level window whose object name starts with "frm", which covers both
// query windows and the documents they open.
void closeAll()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName().startsWith(u"frm") && w->isVisible())
            w->close();
    }
    // Runs the deletions queued by closing now, so no window from one test is still found by
    // openWindow in the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ExportingReport : public TfrmRootReport
{
public:
    using TfrmRootReport::TfrmRootReport;
    // Path without extension; the export adds ".xlsx" to it, which is the file the export test
    // then looks for.
    QString file;

protected:
    // Replaces the base's choice of export name with the field, so ExportData writes straight to
    // that path.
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
    // Taken from the database server's clock, so the seeded "this month" and "last month" agree
    // with the dates the windows' period shortcuts use.
    QDate today;

    // Order `no` of one line of `quantity` pens at 1.10 each, dated `date`.
    void addOrder(const QString& no, const QDate& date, int quantity)
    {
        // Writes an audited header (CheckFlag 1) for the fixture supplier and store, then a single
        // line with SerialNo 1 and nothing received yet.
        Connection& c = mainConnection();
        c.exec(QStringLiteral("INSERT INTO JHOrder (OrderNo, OrderDate, SupplierNo, StoreNo, "
                              "CheckFlag, Operator) VALUES (?, ?, ?, ?, 1, 'Tester')"),
               {no, date, TradeFixture::Supplier, TradeFixture::Store});
        // Amount as two-decimal text, e.g. 3 pens give "3.30" and 7 give "7.70"; the same text
        // fills BuyAmount and Amount, and tax is 0.
        const QString amount = QString::number(quantity * 1.10, 'f', 2);
        c.exec(QStringLiteral("INSERT INTO JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, "
                              "InStoreQty, BuyAmount, TaxAmount, Amount) VALUES (?, 1, ?, ?, 0, ?, "
                              "0, ?)"),
               {no, TradeFixture::Pen, quantity, amount, amount});
    }

    // An audited purchase of one pen for `value`, unpaid.
    QString purchase(const char* value, const QDate& date)
    {
        const PurchaseReceiptRules rules;
        Document doc =
            TradeFixture::OnePenBill(false, Decimal::fromString(value).toVariant(), date);
        // Save must come first: the audit takes the number the save assigned, and that number is
        // what the ledger test selects rows by.
        const QString no = Required(SaveDocument(mainSession(), rules, doc, SaveMode::New)).orderNo;
        Required(AuditDocument(mainSession(), rules, no));
        return no;
    }

    // Duplicates are removed keeping first occurrences, so a list with several lines per order
    // yields each number once, in grid order; the comparisons therefore also check the grid's
    // sort.
    static QStringList orderNumbers(const TfrmRootReport& w)
    {
        QStringList numbers = columnValues(w.grid(), QStringLiteral("OrderNo"));
        numbers.removeDuplicates();
        return numbers;
    }

    static QString footerText(const TfrmRootReport& w, const char* column)
    {
        // The footer is indexed by the same field index as the grid's rows, so a column is found
        // by field name, not by screen position.
        return w.footer->textAt(w.grid().rows().fieldIndex(QLatin1String(column)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Login and window registration must both come before any WindowRegistry::show call in the
        // tests.
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerQueryWindows();
        registerTradeWindows();
        TradeFixture::addTradeBasics(mainConnection());
        today = mainConnection().serverTime().date();
        const QDate monthStart(today.year(), today.month(), 1);
        // Seeds this month 3 pens on its first day and 7 on its last, and last month 100 pens;
        // this month thus totals 10 pens and 3.30 + 7.70 = 11.00.
        addOrder(QStringLiteral("CD01"), monthStart, 3);
        // The month's last day, e.g. day 30 of a 30-day month; it can lie after today, so passing
        // tests show "this month" covers the whole month.
        addOrder(QStringLiteral("CD02"), monthStart.addDays(today.daysInMonth() - 1), 7);
        // The day before the 1st, i.e. the last day of the previous month.
        addOrder(QStringLiteral("CD00"), monthStart.addDays(-1), 100); // last month
    }

    // Runs after every test function, so no test depends on a window another test left open.
    void cleanup() { closeAll(); }

    void opensOnThisMonthWithTotals()
    {
        TfrmRootReport* w = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderTotal")));
        QVERIFY(w);
        QCOMPARE(orderNumbers(*w), (QStringList{"CD01", "CD02"}));
        QCOMPARE(w->lblExplain->text(), QStringLiteral("[ Time:This month ]"));
        QCOMPARE(footerText(*w, "SupplierCode"), QStringLiteral("Total"));
        // Footer totals of this month's two orders: 3 + 7 = 10 pens and 3.30 + 7.70 = 11.00, shown
        // as "11".
        QCOMPARE(footerText(*w, "Quantity"), QStringLiteral("10"));
        QCOMPARE(footerText(*w, "Amount"), QStringLiteral("11"));
        // The summary offers drilling to the list but not to a bill; the list window shows the
        // bill action instead.
        QVERIFY(w->actList->isVisible() && !w->actBill->isVisible());
        // The panel shows the month it opened with.
        QCOMPARE(w->pnlSimpleQuery->value(QStringLiteral("OrderDate"), 31),
                 QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
    }

    void periodShortcutsAndAnEmptySearch()
    {
        auto* w = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderTotal")));
        // Last month holds only CD00, so the grid shows exactly that order.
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
        // Only CD01 is checked: it always falls in this year, while CD00 lies in last year when
        // the test runs in January.
        w->ApplyPeriod(Period::ThisYear);
        QCOMPARE(w->lblExplain->text(), PeriodExplanation(Period::ThisYear));
        QVERIFY(orderNumbers(*w).contains(QStringLiteral("CD01")));
    }

    void advancedSearchReplacesThePanel()
    {
        auto* w = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderDetail")));
        whenModal<TfrmFilterCondition>([](TfrmFilterCondition* dialog) {
            // The field is chosen by its shown caption, and AddCondition must succeed before
            // Confirm applies the condition list.
            dialog->cmbFieldName->setCurrentIndex(dialog->cmbFieldName->findText("Bill No."));
            dialog->edtValue->setText(QStringLiteral("CD0"));
            QVERIFY(dialog->AddCondition());
            dialog->Confirm();
        });
        w->AdvancedSearch();
        // Every order numbered CD0…, whatever its month: the panel's dates are gone.
        QCOMPARE(orderNumbers(*w), (QStringList{"CD00", "CD01", "CD02"}));
        QVERIFY(w->lblExplain->text().contains(u"Bill No. containing CD0"));
        // Switching back restores the simple panel that the advanced search hid.
        w->QuickSearch();
        QVERIFY(!w->pnlSimpleQuery->isHidden());
    }

    void summaryDrillsToItsListThenToTheDocument()
    {
        auto* summary = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderTotal")));
        // Selecting CD02 in the summary makes that row's order number the key passed to the list
        // it opens.
        QVERIFY(summary->grid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("CD02")));
        summary->OpenDetail();
        TfrmRootReport* list = openWindow("TfrmQryJHOrderDetail");
        QVERIFY(list);
        QCOMPARE(orderNumbers(*list), QStringList{"CD02"});
        QCOMPARE(list->lblExplain->text(), summary->lblExplain->text());
        // The list inherits the summary's condition: same explanation and same panel dates.
        QCOMPARE(list->pnlSimpleQuery->value(QStringLiteral("OrderDate"), 31),
                 summary->pnlSimpleQuery->value(QStringLiteral("OrderDate"), 31));
        // The row's key restricted the first search only.
        list->Search();
        // A fresh search drops the row key and keeps the dates, so both of this month's orders
        // come back.
        QCOMPARE(orderNumbers(*list), (QStringList{"CD01", "CD02"}));

        QVERIFY(list->actBill->isVisible());
        QVERIFY(list->grid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("CD01")));
        // From the list, OpenDetail opens the order document itself rather than another list.
        list->OpenDetail();
        auto* order = openWindow<TfrmRootOrder>("TfrmBuyOrder");
        QVERIFY(order);
        QCOMPARE(order->document().master.value(0, "OrderNo").toString(), QStringLiteral("CD01"));
        // The shared context field that hands the order number to the opened document is empty
        // again afterwards.
        QVERIFY(ctx().strOpenOrderNo.isEmpty());
    }

    void ledgerWindowRunsItsBalanceAndOpensTheRowsDocument()
    {
        // Two purchases of this month after one of last month, none paid.
        const QDate monthStart(today.year(), today.month(), 1);
        // Purchases of 12.35 the day before this month, then 0.10 and 7.00 on its first day; none
        // is paid.
        const QStringList bought{purchase("12.35", monthStart.addDays(-1)),
                                 purchase("0.10", monthStart), purchase("7.00", monthStart)};
        auto* w =
            qobject_cast<TfrmRootReport*>(WindowRegistry::show(QStringLiteral("TfrmQryPayDetail")));
        // Its statement needs dates it does not start with: it waits for them.
        QCOMPARE(w->grid().rowCount(), 0);
        // Records the message box the search raises so its text can be checked.
        MessageRecorder rec;
        w->Search();
        QCOMPARE(rec.lastText(),
                 QStringLiteral("Please choose the beginning date and ending date!"));
        w->ApplyPeriod(Period::ThisMonth);
        QStringList balances;
        for (int row = 0; row < w->grid().rowCount(); ++row)
            balances
                << w->grid().rows().value(row, "Type").toString() + u' ' +
                       Decimal::fromVariant(w->grid().rows().value(row, "EnAmount")).toString(2);
        // Running payable balance: 12.35 carried in from last month, + 0.10 = 12.45, + 7.00 =
        // 19.45.
        QCOMPARE(balances, (QStringList{"Beginning payable 12.35", "Purchase receiving 12.45",
                                        "Purchase receiving 19.45"}));

        // bought[2] is the 7.00 purchase; opening its row opens the receipt window on that same
        // number.
        QVERIFY(w->grid().selectValue(QStringLiteral("OrderNo"), bought[2]));
        w->OpenDetail();
        auto* bill = openWindow<TfrmRootOrder>("TfrmCKJHOrder");
        QVERIFY(bill);
        QCOMPARE(bill->document().master.value(0, "OrderNo").toString(), bought[2]);
    }

    // A query window prints every row of its condition through its delivered
    // template, with the condition and the totals; the preview saves a PDF.
    void printsThroughItsDeliveredTemplate()
    {
        auto* w = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderDetail")));
        const QList<QAction*> items = w->suiPrintMenu()->actions();
        // Menu layout: one entry per template (here only the default, its object name starting
        // "Pm"), a separator, then the design command.
        QCOMPARE(items.size(), 3);
        QVERIFY(items[0]->objectName().startsWith(u"Pm"));
        QCOMPARE(items[0]->text(), QStringLiteral("Default"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QStringLiteral("Design Report..."));
        // The delivered template is stored under the window's object name as module number and is
        // flagged as default.
        QCOMPARE(mainConnection()
                     .scalar(QStringLiteral("SELECT IsDefault FROM XTReport WHERE ModuleNo = ?"),
                             {QStringLiteral("frmQryJHOrderDetail")})
                     .toInt(),
                 1);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("orders.pdf"));
        // With preview on, triggering the entry opens the modal preview, where the handler checks
        // the single page and saves the PDF.
        mainSession().book.blnPrintPreview = true;
        whenModal<TfrmReportPreview>([&](TfrmReportPreview* preview) {
            QCOMPARE(preview->report().pages.size(), 1);
            QVERIFY(preview->SavePdf(pdf));
        });
        items[0]->trigger();
        const QString text = ReadPdfWords(pdf).value(0).text();
        // Page one must show both this month's orders, the condition, the footer total 11.00 and
        // the operator line.
        for (const char* expected :
             {"CD01", "CD02", "Time:This month", "Total", "11.00", "Operator: "})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
        // CD00 is last month's and falls outside the window's opening condition, so it must not be
        // printed.
        QVERIFY(!text.contains(u"CD00"));

        // Printing at once on a machine without printers is an error, not a success.
        if (QPrinterInfo::defaultPrinter().isNull()) {
            mainSession().book.blnPrintPreview = false;
            MessageRecorder rec;
            // The action's data holds the template key that PrintTemplate takes.
            QVERIFY(!w->PrintTemplate(items[0]->data().toString()));
            QVERIFY(rec.lastText().startsWith(u"No printer is available."));
        }
    }

    // A document prints its filled lines only, under its header; the entry
    // grid keeps its blank rows.
    void documentPrintsItsFilledLines()
    {
        auto* list = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderDetail")));
        QVERIFY(list->grid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("CD02")));
        list->OpenDetail();
        auto* order = openWindow<TfrmRootOrder>("TfrmBuyOrder");
        QVERIFY(order);
        // Pads the document's lines to 30 rows, the extra ones blank, like an entry grid.
        PadDataSetRows(order->document().lines, 30);
        std::optional<ReportData> data = order->PrintData();
        QVERIFY(data);
        // PrintData keeps only the one filled line, while the document itself still holds all 30
        // rows.
        QCOMPARE(data->rows->rowCount(), 1);
        QCOMPARE(order->document().lines.rowCount(), 30);
        QCOMPARE(data->sets.value(QStringLiteral("Header"))->value(0, "OrderNo").toString(),
                 QStringLiteral("CD02"));

        data->variables.insert(QStringLiteral("操作员"), QStringLiteral("Tester"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
        // Lays out the default template and writes the PDF directly, without the preview dialog.
        WriteReportPdf(LayOutReport(order->DefaultPrintTemplate(), *data), pdf);
        const QString text = ReadPdfWords(pdf).value(0).text();
        // 7.70 is CD02's amount: 7 pens at 1.10 each, as addOrder computes it.
        for (const char* expected : {"Bill No: CD02", "7.70", "Amount in words: 柒元柒角"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    }

    void setColumnsShowsAtOnce()
    {
        MessageRecorder rec;
        auto* w = qobject_cast<TfrmRootReport*>(
            WindowRegistry::show(QStringLiteral("TfrmQryJHOrderTotal")));
        whenModal<TfrmSetColumns>([](TfrmSetColumns* dialog) {
            // The dialog edits the column settings of the window's query module.
            QCOMPARE(dialog->shownModule(), QStringLiteral("SQLQryJHOrderTotal"));
            // Finds the row whose first cell is "Quantity" and writes a new caption into its
            // fourth cell.
            for (int row = 0; row < dialog->dbgColumns->rowCount(); ++row) {
                if (dialog->dbgColumns->item(row, 0)->text() == u"Quantity")
                    dialog->dbgColumns->item(row, 3)->setText(QStringLiteral("Qty ordered"));
            }
            dialog->Save();
        });
        // The grid's popup menu holds the column-setting command as its second action.
        w->popGrid->actions().value(1)->trigger();
        const int quantity = w->grid().rows().fieldIndex(QStringLiteral("Quantity"));
        // The new caption appears at once, without reopening the window; the header is read at the
        // field's index, so model columns follow field order.
        QCOMPARE(w->dbgReport->model()->headerData(quantity, Qt::Horizontal).toString(),
                 QStringLiteral("Qty ordered"));
        // The footer still follows the grid's columns.
        QCOMPARE(footerText(*w, "Quantity"), QStringLiteral("10"));
    }

    void exportsWhatTheGridShows()
    {
        QTemporaryDir dir;
        // Built directly from the registered query window so the export-name override is in
        // effect.
        ExportingReport w(*FindQueryWindow(QStringLiteral("TfrmQryJHOrderDetail")));
        w.file = dir.filePath(QStringLiteral("orders"));
        w.show();
        w.ExportData();
        const QString file = w.file + QStringLiteral(".xlsx");
        QVERIFY(QFile::exists(file));
        // Text cells of an xlsx are kept in the shared-strings part, so the order numbers must
        // appear there.
        const QString strings =
            QString::fromUtf8(zipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
        QVERIFY(strings.contains(u"CD01") && strings.contains(u"CD02"));
        // Like the print, the export follows the opening condition, so last month's CD00 is left
        // out.
        QVERIFY(!strings.contains(u"CD00"));
        // The quantities, as numbers, in the column the grid shows them in.
        const QHeaderView* header = w.dbgReport->horizontalHeader();
        const int quantity = w.grid().rows().fieldIndex(QStringLiteral("Quantity"));
        // Counts the shown columns left of Quantity's visual position, skipping hidden ones; e.g.
        // two shown columns before it make its column letter C.
        int shownBefore = 0;
        for (int visual = 0; visual < header->visualIndex(quantity); ++visual)
            shownBefore += header->isSectionHidden(header->logicalIndex(visual)) ? 0 : 1;
        const QString column(QChar(u'A' + shownBefore));
        // Row 1 holds the headers, so rows 2 and 3 are CD01 with 3 pens and CD02 with 7, and false
        // marks numeric cells.
        QCOMPARE(cell(file, column + u'2'), qMakePair(QStringLiteral("3"), false));
        QCOMPARE(cell(file, column + u'3'), qMakePair(QStringLiteral("7"), false));
        // The window lives on the stack, so it is closed here before it is destroyed.
        w.close();
    }
};

// QTEST_MAIN with widgets included builds a QApplication, which the windows need.
QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
