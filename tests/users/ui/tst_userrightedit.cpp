/*
 * Tests the rights editor on a seeded module group whose AutoCode Q9Z1 prefixes the AutoCodes of
 * two modules, frmQA and frmQB, with three group rights 01 to 03. The clerk starts with only right
 * 01 on frmQB. Choosing a group fills dbgModule with its modules and dbgRight with its rights.
 * Rights can be ticked only after btAuthorize switches to authorize mode, and SaveRights or a
 * confirmed change of module stores them per module. The other tests check that only system
 * operators may open the window and that the administrator cannot be authorized.
 */
#include "support/operatorfixture.h"
#include "support/rightrows.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/users/userrightedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

namespace
{

const QString clerk = QStringLiteral("1111000070");

// Gives the new module an AutoCode under the group's code, so the editor lists it under "Test
// group".
int addModule(Connection& conn, const QString& moduleNo, const QString& autoCode)
{
    const int id = addTestModule(conn, moduleNo);
    conn.exec(QStringLiteral("UPDATE XTModule SET AutoCode = ? WHERE ModuleId = ?"),
              {autoCode, id});
    return id;
}

// Toggles the check in column 0 as a user click would, then leaves the editor to react.
void click(QTableWidget* table, int row)
{
    QTableWidgetItem* item = table->item(row, 0);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Searches every level of the tree for an exact name and returns null when it is absent.
QTreeWidgetItem* groupItem(QTreeWidget* tree, const QString& name)
{
    const QList<QTreeWidgetItem*> found =
        tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

bool checked(QTableWidget* table, int row)
{
    return table->item(row, 0)->checkState() == Qt::Checked;
}

} // namespace

// The rights editor: choosing rights in authorize mode and saving them.
class TestUserRightEdit : public QObject
{
    Q_OBJECT
    TestEnv env;
    int moduleA = 0;
    int moduleB = 0;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        Connection& conn = mainConnection();
        addTestOperator(conn, clerk);
        conn.exec(QStringLiteral("INSERT INTO XTModuleGroup (GroupNo, ParentNo, GropName, AutoCode,"
                                 " VisableFlag) VALUES ('Q1', '0', 'Test group', 'Q9Z1', 0)"));
        for (const char* right : {"01", "02", "03"})
            conn.exec(QStringLiteral("INSERT INTO XTGroupRight (GroupCode, RightTypeNo)"
                                     " VALUES ('Q9Z1', ?)"),
                      {QLatin1String(right)});
        moduleA = addModule(conn, QStringLiteral("frmQA"), QStringLiteral("Q9Z1001"));
        moduleB = addModule(conn, QStringLiteral("frmQB"), QStringLiteral("Q9Z1002"));
        // Gives frmQB a stored viewing right, so the tests can check that saving frmQA leaves it
        // untouched.
        grantRights(conn, clerk, moduleB, {QStringLiteral("01")});
    }

    void grantInAuthorizeMode()
    {
        MessageRecorder rec;
        TfrmUserRightEdit editor;
        // The operator whose rights are edited must be set before show; the label uses strOPName.
        editor.strOPN0 = clerk;
        editor.strOPName = QStringLiteral("Clerk");
        editor.show();
        QCOMPARE(editor.lblUser->text(), QStringLiteral("Current User：Clerk"));
        QTreeWidgetItem* group = groupItem(editor.tvGroup, QStringLiteral("Test group"));
        QVERIFY(group);
        editor.GroupChosen(group);
        QCOMPARE(editor.dbgModule->rowCount(), 2);
        QCOMPARE(editor.dbgRight->rowCount(), 3);
        QVERIFY(!checked(editor.dbgModule, 0)); // frmQA: no rights yet
        // In browse mode the right rows cannot be checked at all.
        QVERIFY(!(editor.dbgRight->item(1, 0)->flags() & Qt::ItemIsUserCheckable)); // browse

        editor.btAuthorize->click();
        QCOMPARE(editor.btAuthorize->text(), QStringLiteral("Browse"));
        QCOMPARE(editor.lblStatus->text(), QStringLiteral("Cuurent status :Authorize"));
        // A right of an unchecked module is refused.
        click(editor.dbgRight, 1);
        QCOMPARE(rec.lastText(), QStringLiteral("Please choose the Module Name!"));
        QVERIFY(!checked(editor.dbgRight, 1));

        // bAdd brings the viewing right; saving replaces only this module's rights.
        click(editor.dbgModule, 0);
        // Ticking right 02 also ticks the viewing right 01, and the save stores exactly 01 and 02
        // for frmQA only.
        click(editor.dbgRight, 1);
        QVERIFY(checked(editor.dbgRight, 0));
        QVERIFY(editor.blnChange);
        QVERIFY(editor.SaveRights());
        QCOMPARE(storedRights(mainConnection(), clerk, moduleA), (QStringList{"01", "02"}));
        QCOMPARE(storedRights(mainConnection(), clerk, moduleB), QStringList{"01"});

        // Moving to another module asks about pending changes; Yes saves them.
        click(editor.dbgRight, 0); // clearing the viewing right clears all
        QVERIFY(!checked(editor.dbgRight, 1));
        rec.answers << true;
        // Moving to frmQB with a change pending asks. Yes saves the cleared rights, so frmQA has
        // none left.
        editor.dbgModule->setCurrentCell(1, 1);
        QCOMPARE(rec.lastText(),
                 QStringLiteral("The authority setting has changed! Do you want to save the "
                                "setting?"));
        QVERIFY(storedRights(mainConnection(), clerk, moduleA).isEmpty());
        QVERIFY(checked(editor.dbgRight, 0)); // frmQB shows its viewing right

        editor.edtModuleName->setText(QStringLiteral("qa"));
        editor.btSearch->click();
        // "qa" finds frmQA despite the case and makes it current.
        QCOMPARE(editor.dbgModule->currentRow(), 0);
    }

    void onlySystemOperatorsOpenIt()
    {
        // Even with the viewing right on the window.
        Connection& conn = mainConnection();
        QVariant moduleId =
            conn.scalar(QStringLiteral("SELECT ModuleId FROM XTModule WHERE ModuleNo = ?"),
                        {QStringLiteral("frmUserRightEdit")});
        // scalar gives an invalid QVariant when the module row is missing, and the module is then
        // added so the grant has an id.
        grantRights(conn, clerk,
                    moduleId.isValid() ? moduleId.toInt()
                                       : addTestModule(conn, QStringLiteral("frmUserRightEdit")),
                    {QStringLiteral("01")});
        MessageRecorder rec;
        const QString admin = mainSession().user.strUserNo;
        mainSession().user.strUserNo = clerk;
        TfrmUserRightEdit editor;
        editor.strOPN0 = clerk;
        editor.show();
        // Lets the refusal and the close run while the clerk is the session operator, then
        // restores the administrator.
        QCoreApplication::processEvents();
        mainSession().user.strUserNo = admin;
        QCOMPARE(rec.texts(), QStringList{"Only system administrator can use this function!"});
        QVERIFY(!editor.isVisible());
    }

    void systemOperatorNeedsNoAuthorization()
    {
        MessageRecorder rec;
        TfrmUserRightEdit editor;
        editor.strOPN0 = mainSession().user.strUserNo;
        editor.show();
        // The session operator is the system operator, so authorize mode is refused with a message
        // and intViewFlag is 1 after it.
        editor.btAuthorize->click();
        QCOMPARE(rec.lastText(), QStringLiteral("The system's  administrator has all the "
                                                "authority. he need not to be authorized!"));
        QCOMPARE(editor.intViewFlag, 1);
    }
};

QTEST_MAIN(TestUserRightEdit)
#include "tst_userrightedit.moc"
