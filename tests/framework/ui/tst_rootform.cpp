/*
 * Exercises the TfrmRoot window base through a small subclass. It covers how rights are read for
 * the logged-in operator when a window is shown, what is refused and logged, how Escape, Enter and
 * the arrow keys move between controls, how grid columns follow and write back the XTSqlField
 * dictionary, and how the print menu is filled from XTReport. initTestCase builds a book,
 * registers the test module and three operators, and init logs in as the administrator before each
 * test. A test that needs another user therefore calls loginAs first. All tests share one book, so
 * rows written by one test remain for the later ones.
 */
#include "book/accountbook.h"
#include "common/windowrights.h"
#include "sql/connection.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/context.h"
#include "ui/framework/gridsetup.h"
#include "ui/framework/rootbases.h"
#include "ui/framework/tdmfm.h"
#include "users/rightsedit.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace
{

// Module number that initTestCase registers and that TestWindow takes by default, so rights
// granted on it govern the window.
const QString Module = QStringLiteral("frmRootTest");
// Exact text of the refusal box that the tests expect when a window opens without its viewing
// right.
const QString NotAuthorized = QStringLiteral("You are not authorized to use this function!");

// A window with a few controls between which the keys move.
class TestWindow : public TfrmRoot
{
public:
    // The controls are laid out in focus order edit1, combo, grid, edit2, and the key tests depend
    // on that order.
    explicit TestWindow(const QString& name = Module, QWidget* parent = nullptr)
        : TfrmRoot(name, parent)
    {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : {static_cast<QWidget*>(edit1), static_cast<QWidget*>(combo),
                           static_cast<QWidget*>(grid), static_cast<QWidget*>(edit2)})
            layout->addWidget(w);
        combo->addItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
        model->setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
        // Three empty rows give the grid a second row to reach with Down and a first row to leave
        // with Up.
        model->setRowCount(3);
        grid->setModel(model);
        // The exit log text is built from this name, which openingAndClosingAreLogged expects
        // inside " ExitRoot test Module".
        strModuleCName = QStringLiteral("Root test");
    }
    // Counts the calls so tests can check that an admitted window is initialised once and a
    // refused one not at all.
    void IniForm() override { ++iniCount; }
    // Lets the print test switch printing on between two triggers of the same menu entry.
    bool CanPrint() const override { return canPrint; }

    // These are created in member initialisers, which run before the constructor body, so the body
    // can lay them out; the window is their parent.
    QLineEdit* edit1 = new QLineEdit(this);
    QComboBox* combo = new QComboBox(this);
    QTableView* grid = new QTableView(this);
    QLineEdit* edit2 = new QLineEdit(this);
    QStandardItemModel* model = new QStandardItemModel(this);
    int iniCount = 0;
    bool canPrint = false;
};

// Changes only the in-memory session user; the rights for this number are read the next time a
// window is shown.
void loginAs(const QString& userNo)
{
    mainSession().user.strUserNo = userNo;
    mainSession().user.strUserCode = u'c' + userNo;
    mainSession().user.strUserName = QStringLiteral("Name ") + userNo;
}

// Collects the standard right actions that are both enabled and permitted, sorted so the list
// compares against a sorted list whatever the action order.
QStringList enabledStandardActions(const TfrmRoot& w)
{
    QStringList out;
    for (QAction* a : w.misAction()) {
        if (standardRightActions().contains(a->objectName()) && a->isEnabled() &&
            TfrmRoot::isPermitted(a))
            out << a->objectName();
    }
    out.sort();
    return out;
}

// Counts log rows whose content matches exactly, so a test can compare the count before and after
// one window's life.
int logRows(const QString& content)
{
    return mainConnection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent = ?"), {content})
        .toInt();
}

// Waits until the window is active so that key clicks reach the focused control.
void showActive(QWidget& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

class TestRootForm : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Filled by initTestCase with the id of the registered test module and used for every grant.
    int moduleId = 0;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        Connection& conn = mainConnection();
        moduleId = addTestModule(conn, Module);
        addTestOperator(conn, QStringLiteral("op_view"));
        addTestOperator(conn, QStringLiteral("op_none"));
        addTestOperator(conn, QStringLiteral("op_later"));
        // Only op_view gets right 01, which is enough to open the window; op_none and op_later
        // start with no rights.
        grantRights(conn, QStringLiteral("op_view"), moduleId, {QStringLiteral("01")});
    }

    // Every test starts as the administrator, so a test that logs in as an operator does not carry
    // that login into the next one.
    void init() { loginAs(QString::fromLatin1(AccountBook::AdminUserNo)); }

    // bAdd is disabled by hand before show, yet it ends up enabled, so showing sets every standard
    // right action for the administrator; bSave is not a right and keeps its state.
    void systemUserGetsAllEightActions()
    {
        MessageRecorder rec;
        TestWindow w;
        w.bAdd->setEnabled(false);
        w.show();
        QStringList all = standardRightActions();
        all.sort();
        QCOMPARE(enabledStandardActions(w), all);
        QVERIFY(w.bSave->isEnabled()); // not a right: left as designed
        QCOMPARE(w.iniCount, 1);
        QVERIFY(rec.boxes.isEmpty());
    }

    // Right 01 alone opens the window but leaves every standard right action disabled and not
    // permitted. The short wait lets a close that follows show take effect before visibility is
    // checked.
    void viewingRightOnlyOpensWithTheEightDisabled()
    {
        loginAs(QStringLiteral("op_view"));
        MessageRecorder rec;
        TestWindow w;
        w.show();
        QTest::qWait(20);
        QVERIFY(w.isVisible());
        QVERIFY(enabledStandardActions(w).isEmpty());
        for (QAction* a : w.misAction()) {
            if (standardRightActions().contains(a->objectName()))
                QVERIFY(!a->isEnabled() && !TfrmRoot::isPermitted(a));
        }
        QCOMPARE(w.iniCount, 1);
        QVERIFY(rec.boxes.isEmpty());
    }

    // Two ways to lack the viewing right: an operator with no grants, and a granted operator whose
    // window number is not registered.
    void withoutViewingRightTheWindowCloses_data()
    {
        QTest::addColumn<QString>("userNo");
        QTest::addColumn<QString>("moduleNo");
        QTest::newRow("no rights") << "op_none" << Module;
        QTest::newRow("unregistered window") << "op_view"
                                             << "frmNotRegistered";
    }

    void withoutViewingRightTheWindowCloses()
    {
        QFETCH(QString, userNo);
        QFETCH(QString, moduleNo);
        loginAs(userNo);
        MessageRecorder rec;
        TestWindow w(moduleNo);
        w.show();
        QCOMPARE(rec.texts(), QStringList{NotAuthorized});
        // The window closes after show returns, so the check is polled.
        QTRY_VERIFY(!w.isVisible());
        // A refused window never runs IniForm, and OpNoViewRight stays set afterwards.
        QCOMPARE(w.iniCount, 0);
        QVERIFY(w.OpNoViewRight);
    }

    // The rights a window reads come from memory; its opening checks them against
    // the book, so a grant made on another computer counts from the next opening.
    void anotherClientsGrantCountsFromTheNextOpening()
    {
        loginAs(QStringLiteral("op_later"));
        MessageRecorder rec;
        {
            TestWindow refused;
            refused.show();
            QTRY_VERIFY(!refused.isVisible());
        }
        // A second connection, with an administrator session on it, writes the grant outside the
        // main session's memory.
        Connection otherClient(QStringLiteral("other-client"));
        QVERIFY(env.open(otherClient, mainSession().book.strDBName));
        Session administrator(otherClient, mainSession().book,
                              {QLatin1String(AccountBook::AdminUserNo), {}, {}});
        SaveOperatorRights(administrator, QStringLiteral("op_later"),
                           {{moduleId, {QStringLiteral("01"), QStringLiteral("02")}}});

        TestWindow w;
        w.show();
        QTest::qWait(20);
        QVERIFY(w.isVisible());
        // With rights 01 and 02 the window opens, and bAdd is the only standard action enabled.
        QCOMPARE(enabledStandardActions(w), QStringList{QStringLiteral("bAdd")});
        QCOMPARE(rec.texts(), QStringList{NotAuthorized}); // from the first opening only
    }

    // The dialog's own number frmRootTestEdit is not registered, yet when it is parented to an
    // admitted window it opens with no refusal box.
    void aDialogOfAWindowWorksUnderItsRights()
    {
        loginAs(QStringLiteral("op_view"));
        MessageRecorder rec;
        TestWindow owner;
        owner.show();
        TestWindow editDialog(QStringLiteral("frmRootTestEdit"), &owner);
        editDialog.show();
        QTest::qWait(20);
        QVERIFY(editDialog.isVisible());
        QVERIFY(rec.boxes.isEmpty());
    }

    void openingAndClosingAreLogged()
    {
        // The leading space and the wording are the exact log content written on closing for
        // strModuleCName "Root test".
        const QString exitText = QStringLiteral(" ExitRoot test Module");
        const int before = logRows(exitText);
        {
            TestWindow w;
            w.setWindowTitle(QStringLiteral("Root window"));
            w.show();
            w.close();
        }
        QCOMPARE(logRows(exitText), before + 1);
        // Opening is logged under the module number, with the window title as its content.
        QVERIFY(mainConnection().hasRows(
            QStringLiteral("SELECT 1 FROM XTUserLog WHERE ModuleNo = ? AND ActionContent = ?"),
            {Module, QStringLiteral("Root window")}));

        // The main window and its kind are not logged.
        const int all =
            mainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog")).toInt();
        {
            // A window named frmMain writes no row on opening or closing, so the total count of
            // log rows stays the same.
            TestWindow w(QStringLiteral("frmMain"));
            w.show();
            w.close();
        }
        QCOMPARE(mainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog")).toInt(),
                 all);
    }

    void escClosesTheWindow()
    {
        TestWindow w;
        showActive(w);
        w.edit1->setFocus();
        QTest::keyClick(w.edit1, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // Return moves focus forward without setting UpKey; only an Up that leaves a control sets it.
    void enterAndArrowsMoveBetweenControls()
    {
        TestWindow w;
        showActive(w);
        w.edit1->setFocus();
        QTest::keyClick(w.edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.combo);
        QVERIFY(!w.UpKey);

        // The combo box hands the arrows on instead of changing its item.
        QTest::keyClick(w.combo, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.grid);
        // The index stays 0 because the combo box used Down to move focus instead of changing its
        // item.
        QCOMPARE(w.combo->currentIndex(), 0);

        // Enter and Down stay in the grid; Up on its first row leaves it.
        w.grid->setCurrentIndex(w.model->index(0, 0));
        QTest::keyClick(w.grid, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.grid);
        // From row 0, Down stays in the grid and moves to row 1.
        QTest::keyClick(w.grid, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.grid);
        QCOMPARE(w.grid->currentIndex().row(), 1);
        QTest::keyClick(w.grid, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w.grid);
        // The previous Up brought the grid back to row 0, so this Up leaves it for the previous
        // control.
        QTest::keyClick(w.grid, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w.combo);
        QVERIFY(w.UpKey);
    }

    // The child has no parent until the area takes it. When guard and frame are both null after
    // Escape, both the child and its frame were deleted, not just hidden.
    void mdiChildFreesItselfOnClose()
    {
        QMdiArea area;
        auto* child = new TfrmRootMDI(Module);
        QPointer<QMdiSubWindow> frame = area.addSubWindow(child);
        QPointer<TfrmRootMDI> guard = child;
        area.show();
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        child->setFocus();
        QTest::keyClick(child, Qt::Key_Escape);
        QTRY_VERIFY(guard.isNull());
        QVERIFY(frame.isNull());
    }

    // Dictionary rows in SerialNo order: field B first with width 70, then A with width 0. Column
    // C has no row.
    void gridColumnsFollowTheDictionaryAndAreSavedBack()
    {
        const QString dataNo = QStringLiteral("SQLRootGrid");
        Connection& conn = mainConnection();
        const QList<QVariantList> rows{{1, "B", "Second", 70, 1}, {2, "A", "First", 0, 1}};
        for (const QVariantList& r : rows)
            conn.exec(QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName,"
                                     " CClientName, ClientWidth, ClientVisibleFlag)"
                                     " VALUES (?, ?, ?, ?, ?, ?)"),
                      {dataNo, r[0], r[1], r[2], r[3], r[4]});
        TestWindow w;
        w.model->setHorizontalHeaderLabels({"A", "B", "C"});
        w.initDbGrid(w.grid, dataNo);
        QHeaderView* header = w.grid->horizontalHeader();
        QCOMPARE(header->logicalIndex(0), 1); // B first
        QCOMPARE(w.model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Second"));
        QCOMPARE(w.grid->columnWidth(1), 70);
        // The stored width 0 leaves column A at 90 instead of applying 0.
        QCOMPARE(w.grid->columnWidth(0), 90);
        QVERIFY(w.grid->isColumnHidden(2)); // not in the dictionary

        // Moves A back to the front, so the saved order gives A SerialNo 1.
        header->moveSection(header->visualIndex(0), 0); // A back to the front
        w.grid->setColumnWidth(0, 44);
        QVERIFY(w.SaveGridColumns(w.grid, dataNo));
        SqlRows q = conn.exec(QStringLiteral("SELECT SqFieldName, ClientWidth FROM XTSqlField"
                                             " WHERE DataNo = ? ORDER BY SerialNo"),
                              {dataNo});
        QStringList stored;
        while (q.next())
            stored << q.value(0).toString() + u':' + q.value(1).toString();
        // Rows read back in SerialNo order carry the new order and A's new width, while B keeps
        // 70.
        QCOMPARE(stored, (QStringList{"A:44", "B:70"}));

        // A second layout finds the columns by field name although titles changed.
        w.initDbGrid(w.grid, dataNo);
        // A stays first because the layout was read back from the saved order.
        QCOMPARE(header->logicalIndex(0), 0);
    }

    // The menu holds one action per XTReport row of the module, named "Pm" plus its ReportNo, then
    // a separator and the designer entry.
    void printMenuListsTheModuleTemplates()
    {
        Connection& conn = mainConnection();
        conn.exec(QStringLiteral(
                      "INSERT INTO XTReport (ReportNo, ModuleNo, ReportName) VALUES (?, ?, ?)"),
                  {QStringLiteral("7"), Module, QStringLiteral("Store list")});
        TestWindow w;
        w.FillPrintMenu();
        const QList<QAction*> items = w.suiPrintMenu()->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->objectName(), QStringLiteral("Pm7"));
        QCOMPARE(items[0]->text(), QStringLiteral("Store list"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->objectName(), QStringLiteral("Designer"));
        QCOMPARE(items[2]->text(), QStringLiteral("Design Report..."));

        // The designer opens for the window; its changes show in the menu after.
        QString designedFor;
        // The designer hook is static on TfrmRoot, so it is reset to empty right after use and
        // does not reach other tests.
        TfrmRoot::setReportDesigner([&](TfrmRoot& window) {
            designedFor = window.strModuleNo;
            mainConnection().exec(QStringLiteral("INSERT INTO XTReport (ReportNo, ModuleNo, "
                                                 "ReportName) VALUES ('8', ?, 'Added')"),
                                  {Module});
        });
        items[2]->trigger();
        TfrmRoot::setReportDesigner({});
        QCOMPARE(designedFor, Module);
        // The menu is rebuilt after the designer closes: two templates, then the separator and the
        // designer entry, with report 8 at index 1.
        QCOMPARE(w.suiPrintMenu()->actions().size(), 4);
        QCOMPARE(w.suiPrintMenu()->actions()[1]->text(), QStringLiteral("Added"));

        QAction* stored = w.suiPrintMenu()->actions()[0];
        QSignalSpy spy(&w, &TfrmRoot::printRequested);
        MessageRecorder rec;
        stored->trigger();
        QCOMPARE(spy.count(), 0); // this window cannot print
        w.canPrint = true;
        stored->trigger();
        QCOMPARE(spy.count(), 1);
        // printRequested carries the ReportNo of the triggered template.
        QCOMPARE(spy[0][0].toString(), QStringLiteral("7"));
        // The row holds no template: said, nothing printed.
        QCOMPARE(rec.lastText(), QStringLiteral("The template is empty."));
    }
};

QTEST_MAIN(TestRootForm)
#include "tst_rootform.moc"
