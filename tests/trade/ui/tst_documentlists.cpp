/*
 * Drives the purchase receipt selection list and the receipt window end to end against a fresh
 * test book. initTestCase logs in as admin, registers the trade windows and seeds one supplier,
 * one store, two goods and four receipts dated from the server's own date. Each test opens a
 * TfrmRootSelectOrder directly, through WindowRegistry, or modally through ChooseDocument with
 * whenModal scripting the dialog, then checks the grids, the state box, the returned number and
 * any recorded messages. All tests share the seeded rows and mainSession, and later tests add an
 * operator, a statement row and a saved receipt.
 */
#include "sql/connection.h"
#include "support/operatorfixture.h"
#include "support/ui/windowtesting.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/linesmodel.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/trade/documentlists.h"
#include "ui/trade/tradebillwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace
{

// Looks up the list kind by the class name of the purchase receipt list, the same name
// ChooseDocument is given below.
const DocumentListKind& receipts()
{
    return TradeDocumentList(QStringLiteral("TfrmSelectCKJHOrder"));
}

// Collects the OrderNo column of the master grid in row order, so the tests compare both
// membership and order.
QStringList numbers(const TfrmRootSelectOrder* list)
{
    return columnValues(list->masterGrid(), QStringLiteral("OrderNo"));
}

// The detail grid shows GoodsCode, so seeded goods G1 and G2 appear as P001 and I001.
QStringList lineGoods(const TfrmRootSelectOrder* list)
{
    return columnValues(list->detailGrid(), QStringLiteral("GoodsCode"));
}

// The state is set by its text, which also works on a disabled box, then the query button reruns
// the search.
void search(TfrmRootSelectOrder* list, const char* state)
{
    list->suicmbStatus->setCurrentText(QLatin1String(state));
    list->btQuery->click();
}

} // namespace

// The purchase receipt list as the operator uses it: the days, the state box and
// the number fragment choose the documents, the lines follow the current one, and
// the chosen number goes back to the receipt window's Search.
class TestDocumentLists : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Taken from the server clock in initTestCase so the seeded dates and the list's default day
    // range agree.
    QDate today;

    // Inserts one receipt header with supplier S1 and store W1, marked audited when audited is 1,
    // plus one detail line per goods number, each with quantity 1 at price 10.
    void addReceipt(const char* number, int daysAgo, int audited, const QStringList& goods)
    {
        Connection& c = mainConnection();
        c.exec(QStringLiteral("INSERT INTO CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo, "
                              "CheckFlag, Amount) VALUES (?, ?, 'S1', 'W1', ?, 10)"),
               {QLatin1String(number), today.addDays(-daysAgo), audited});
        // Pre-incremented below, so line serials start at 1 and follow the order of goods.
        int serial = 0;
        for (const QString& goodsNo : goods)
            c.exec(QStringLiteral("INSERT INTO CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, "
                                  "Quantity, Price, Amount) VALUES (?, ?, ?, 1, 10, 10)"),
                   {QLatin1String(number), ++serial, goodsNo});
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerTradeWindows();
        Connection& c = mainConnection();
        today = c.serverTime().date();
        c.exec(QStringLiteral("INSERT INTO JBSupplier (SupplierNo, SupplierCode, SupplierName) "
                              "VALUES ('S1', 'S1', 'Paper Mill')"));
        c.exec(QStringLiteral(
            "INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES ('W1', 'W1', 'Main')"));
        c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit) "
                              "VALUES ('G1', 'P001', 'Pen', 'pcs'), ('G2', 'I001', 'Ink', 'btl')"));
        // JH-A (today, pending, two lines) and JH-B (3 days back, pending) fall in the default
        // range; JH-C sits on the 15-day edge and is the only audited receipt; JH-D at 16 days
        // lies just outside.
        addReceipt("JH-A", 0, 0, {QStringLiteral("G1"), QStringLiteral("G2")});
        addReceipt("JH-B", 3, 0, {QStringLiteral("G2")});
        addReceipt("JH-C", 15, 1, {QStringLiteral("G1")});
        addReceipt("JH-D", 16, 0, {QStringLiteral("G1")});
    }

    // Defaults are today minus 15 through today with Pending bill, which drops the audited JH-C
    // and the out-of-range JH-D; the first row, JH-B, is current, so its single G2 line shows as
    // I001 until JH-A is selected.
    void opensOnPendingBillsWithTheLinesOfTheCurrentOne()
    {
        MessageRecorder rec;
        TfrmRootSelectOrder list(receipts());
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("Select Purchase Bill"));
        QCOMPARE(list.dbtBeginDate->date(), today.addDays(-15));
        QCOMPARE(list.dbtEndDate->date(), today);
        QCOMPARE(list.suicmbStatus->currentText(), QStringLiteral("Pending bill"));
        QVERIFY(list.suicmbStatus->isEnabled());
        QCOMPARE(numbers(&list), (QStringList{"JH-B", "JH-A"}));
        QCOMPARE(lineGoods(&list), QStringList{"I001"});
        QVERIFY(list.masterGrid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("JH-A")));
        QCOMPARE(lineGoods(&list), (QStringList{"P001", "I001"}));
        // Opening must not raise any message box; the recorded texts are printed if it does.
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // Traced against the seed: All bill in 15 days gives C, B, A; Audited bill leaves C; widening
    // to 16 days with Pending bill gives D, B, A.
    void stateDaysAndNumberChooseTheBills()
    {
        TfrmRootSelectOrder list(receipts());
        list.show();
        search(&list, "All bill");
        QCOMPARE(numbers(&list), (QStringList{"JH-C", "JH-B", "JH-A"}));
        QCOMPARE(lineGoods(&list), QStringList{"P001"}); // lines of the new first bill
        search(&list, "Audited bill");
        QCOMPARE(numbers(&list), QStringList{"JH-C"});
        list.dbtBeginDate->setDate(today.addDays(-16));
        search(&list, "Pending bill");
        QCOMPARE(numbers(&list), (QStringList{"JH-D", "JH-B", "JH-A"}));
        // Enter in the number edit searches.
        list.edtOrderNo->setText(QStringLiteral("h-b"));
        // The fragment h-b in lower case still finds JH-B, so the number match is inside the
        // number and ignores case.
        QTest::keyClick(list.edtOrderNo, Qt::Key_Return);
        QCOMPARE(numbers(&list), QStringList{"JH-B"});
    }

    void choosingReturnsTheNumber()
    {
        // With no selection the current row is the first one, JH-B, and Select returns it.
        whenModal<TfrmRootSelectOrder>([](TfrmRootSelectOrder* list) { list->btSelect->click(); });
        QCOMPARE(ChooseDocument(nullptr, QStringLiteral("TfrmSelectCKJHOrder")),
                 QStringLiteral("JH-B"));

        whenModal<TfrmRootSelectOrder>([](TfrmRootSelectOrder* list) {
            list->masterGrid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("JH-A"));
            // Return in the master grid chooses the current row like the Select button.
            QTest::keyClick(list->dbgMain, Qt::Key_Return);
        });
        QCOMPARE(ChooseDocument(nullptr, QStringLiteral("TfrmSelectCKJHOrder")),
                 QStringLiteral("JH-A"));

        whenModal<TfrmRootSelectOrder>([](TfrmRootSelectOrder* list) {
            QTableView* grid = list->dbgMain;
            // Row 1 is JH-A, since the default list holds JH-B then JH-A.
            const QRect cell = grid->visualRect(grid->model()->index(1, 0));
            // The press of a double click comes first, as the mouse sends it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        });
        QCOMPARE(ChooseDocument(nullptr, QStringLiteral("TfrmSelectCKJHOrder")),
                 QStringLiteral("JH-A"));

        whenModal<TfrmRootSelectOrder>([](TfrmRootSelectOrder* list) {
            list->masterGrid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("JH-A"));
            // Exit returns an empty string even though a row is selected.
            list->btExit->click();
        });
        QCOMPARE(ChooseDocument(nullptr, QStringLiteral("TfrmSelectCKJHOrder")), QString());
    }

    // A range 10 to 20 days ahead holds no receipts, so the list is empty and export and select
    // both have nothing to act on.
    void anEmptyListChoosesNothing()
    {
        MessageRecorder rec;
        whenModal<TfrmRootSelectOrder>([this, &rec](TfrmRootSelectOrder* list) {
            list->dbtBeginDate->setDate(today.addDays(10));
            list->dbtEndDate->setDate(today.addDays(20));
            list->btQuery->click();
            QCOMPARE(list->masterGrid().rowCount(), 0);
            // With no current bill the lines grid keeps no columns at all.
            QCOMPARE(list->dbgDetail->model()->columnCount(), 0); // the lines are closed
            list->btExport->click();
            QCOMPARE(rec.lastText(), QStringLiteral("No data can be export"));
            // Select on an empty list closes with an empty result rather than a number.
            list->btSelect->click();
        });
        QCOMPARE(ChooseDocument(nullptr, QStringLiteral("TfrmSelectCKJHOrder")), QString());
    }

    void auditedOnlyFixesTheStateBox()
    {
        whenModal<TfrmRootSelectOrder>([](TfrmRootSelectOrder* list) {
            QCOMPARE(list->suicmbStatus->currentText(), QStringLiteral("Audited bill"));
            QVERIFY(!list->suicmbStatus->isEnabled());
            QCOMPARE(numbers(list), QStringList{"JH-C"});
            search(list, "All bill"); // forced through the widget: the condition stays
            QCOMPARE(numbers(list), QStringList{"JH-C"});
            list->btSelect->click();
        });
        // The second member of the condition passed here fixes the list to audited bills and
        // disables the state box, so only JH-C can be chosen.
        QCOMPARE(ChooseDocument(nullptr, QStringLiteral("TfrmSelectCKJHOrder"),
                                {SqlCondition::all(), true}),
                 QStringLiteral("JH-C"));
    }

    void aBrokenStatementIsReported()
    {
        // The statement names a table that does not exist; %s marks where the list puts its
        // condition.
        mainConnection().exec(
            QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataType, ClientUseFlag, DataSql) "
                           "VALUES ('SQLTestBrokenList', 'Broken', 'Test', 1, "
                           "'SELECT a.OrderNo FROM NoSuchBill a WHERE %s')"));
        MessageRecorder rec;
        // The kind names the broken statement for the master list and the receipt detail statement
        // for the lines.
        TfrmRootSelectOrder list(
            {"TfrmTestBrokenList", "Broken", "SQLTestBrokenList", "SQLSelectCKJHDetail"});
        list.show();
        QCOMPARE(rec.texts(), QStringList{"The SQL sentence of the DD has solecism!"});
    }

    void openToAnOperatorWithoutRights()
    {
        // The clerk operator is created without any rights granted here, and the session user is
        // swapped to it only while the list opens.
        addTestOperator(mainConnection(), QStringLiteral("clerk"));
        const QString admin = mainSession().user.strUserNo;
        mainSession().user.strUserNo = QStringLiteral("clerk");
        MessageRecorder rec;
        TfrmRootSelectOrder list(receipts());
        list.show();
        // Restored before the checks so a failing check cannot leave the session logged in as
        // clerk for later tests.
        mainSession().user.strUserNo = admin;
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(list.isVisible());
        QCOMPARE(numbers(&list), (QStringList{"JH-B", "JH-A"}));
    }

    // One row per registered list class with the caption its window is expected to show.
    void everyKindOpensWithItsStatements_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        const QList<std::pair<const char*, const char*>> kinds{
            {"TfrmSelectBOrder", "Order List"},   {"TfrmSelectCKJHOrder", "Select Purchase Bill"},
            {"TfrmSelectReBOrder", "Order List"}, {"TfrmSelectJHExpense", "Bill List"},
            {"TfrmSelectJHPay", "Bill List"},     {"TfrmSelectSOrder", "Bill List"},
            {"TfrmSelectReSOrder", "Bill List"},  {"TfrmSelectCKXSOrder", "选择销售出库单"},
            {"TfrmSelectXSExpense", "Bill List"}, {"TfrmSelectXSPay", "Bill List"}};
        for (const auto& [name, caption] : kinds)
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(caption);
    }

    // Every kind must build through the registry, run an All bill search without any message,
    // expose OrderNo and OrderDate in its master rows and carry a non-empty strDSQL.
    void everyKindOpensWithItsStatements()
    {
        QFETCH(QString, className);
        QFETCH(QString, caption);
        MessageRecorder rec;
        std::unique_ptr<QWidget> window(WindowRegistry::create(className, nullptr));
        auto* list = qobject_cast<TfrmRootSelectOrder*>(window.get());
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), caption);
        list->show();
        search(list, "All bill");
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(list->masterGrid().rows().hasField(QStringLiteral("OrderNo")));
        QVERIFY(list->masterGrid().rows().hasField(QStringLiteral("OrderDate")));
        QVERIFY(!list->strDSQL.isEmpty());
    }

    // Saves a new receipt in one window, then finds it from a second window through the list.
    void receiptSearchOpensASavedReceipt()
    {
        MessageRecorder rec;
        QString number;
        {
            // Scoped so this entry window is destroyed before the search window opens.
            TfrmCKJHOrder entry;
            entry.show();
            entry.bAdd->trigger();
            // Supplier and store are typed as codes and followed by a pick on the header before
            // the line is filled.
            entry.field("suidbSupplierName")->setText(QStringLiteral("S1"));
            entry.header()->pick(1);
            entry.field("suidbStoreName")->setText(QStringLiteral("W1"));
            entry.header()->pick(3);
            DocumentLinesModel* lines = entry.linesModel();
            for (const auto& [field, text] :
                 {std::pair{"GoodsCode", "P001"}, std::pair{"Quantity", "4"}})
                QVERIFY(lines->setData(lines->index(0, lines->columnOfField(QLatin1String(field))),
                                       QLatin1String(text), Qt::EditRole));
            entry.bSave->trigger();
            // A disabled Save button shows the save went through; otherwise the recorded messages
            // explain why.
            QVERIFY2(!entry.bSave->isEnabled(), qPrintable(rec.texts().join(u'|')));
            number = entry.dbOrderNo->text();
        }

        TfrmCKJHOrder w;
        w.show();
        // The new window shows no bill, yet Search is available.
        QVERIFY(w.dbOrderNo->text().isEmpty());
        QVERIFY(w.bQuery->isEnabled());
        whenModal<TfrmRootSelectOrder>([number](TfrmRootSelectOrder* list) {
            QVERIFY(list->masterGrid().selectValue(QStringLiteral("OrderNo"), number));
            QCOMPARE(lineGoods(list), QStringList{"P001"});
            list->btSelect->click();
        });
        // Search opens the list modally; the number chosen there loads the bill with its supplier
        // name resolved from S1 and its single line.
        w.bQuery->trigger();
        QCOMPARE(w.dbOrderNo->text(), number);
        QCOMPARE(w.field("suidbSupplierName")->text(), QStringLiteral("Paper Mill"));
        QCOMPARE(w.linesModel()->rowCount(), 1);

        // Leaving the list without a choice keeps the bill shown.
        whenModal<TfrmRootSelectOrder>([](TfrmRootSelectOrder* list) {
            list->masterGrid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("JH-A"));
            list->btExit->click();
        });
        // Exit returns an empty number, so the window keeps the bill loaded by the first search.
        w.bQuery->trigger();
        QCOMPARE(w.dbOrderNo->text(), number);
    }
};

// The Q_OBJECT class lives in this source file, so its moc output is included right after the test
// main.
QTEST_MAIN(TestDocumentLists)
#include "tst_documentlists.moc"
