/*
 * GUI tests of the column settings dialog TfrmSetColumns, using XTSqlData and XTSqlField rows that
 * initTestCase inserts: a parent entry ZZTop and a list ZZList with the columns OrderNo and
 * Amount. The test slots run in declaration order and share that data. The first saves the caption
 * "No.", the second expects it and restores the designed "Bill No.", and the third edits through a
 * grid's pop-up. storedCaption reads the saved client caption of OrderNo.
 */
#include "sql/connection.h"
#include "support/ui/windowtesting.h"
#include "ui/framework/setcolumns.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/users/systemlogwindow.h"
#include "ui/users/userwindows.h"

#include <QTableWidget>
#include <QTreeWidget>

namespace
{

// Data number of the list whose columns every test edits.
const QString List = QStringLiteral("ZZList");

// Reads CClientName, the caption that the dialog saves for the OrderNo column of the list.
QString storedCaption()
{
    return mainConnection()
        .scalar(QStringLiteral("SELECT CClientName FROM XTSqlField WHERE DataNo = ? AND "
                               "SqFieldName = 'OrderNo'"),
                {List})
        .toString();
}

} // namespace

// "Set Columns": opened for a module it saves and closes; browsing, a module is
// found by name, and restoring the designed values shows them at once.
class TestSetColumns : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        // Logs in through mainSession, the session the dialogs and mainConnection work with.
        env.loginAsAdmin(env.createBook(), &mainSession());
        // Registers the windows so WindowRegistry can create TfrmSetColumns by name.
        registerUserWindows();
        Connection& c = mainConnection();
        c.exec(QStringLiteral(
                   "INSERT INTO XTSqlData (DataNo, Name, DataType, ClientUseFlag, DataSql) VALUES "
                   "('ZZTop', 'ZZ Sales', '0', 1, ''), (?, 'ZZ Sales list', 'ZZ Sales', 1, '')"),
               {List});
        // Both columns start with ClientVisibleFlag 0. The designed caption of OrderNo is "Bill
        // No.", which column 3 of the grid shows.
        c.exec(
            QStringLiteral(
                "INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, "
                "VisibleFlag, FixFlag, ClientVisibleFlag) VALUES (?, 1, 'OrderNo', 'Bill No.', "
                "100, "
                "1, 0, 0), (?, 2, 'Amount', 'Amount', 80, 1, 0, 0)"),
            {List, List});
    }

    void registeredForTheMenu()
    {
        std::unique_ptr<QWidget> w(
            WindowRegistry::create(QStringLiteral("TfrmSetColumns"), nullptr));
        QVERIFY(qobject_cast<TfrmSetColumns*>(w.get()));
    }

    void openedForOneModuleSavesAndCloses()
    {
        MessageRecorder rec;
        TfrmSetColumns dialog;
        // Set before show, so the dialog opens that module directly.
        dialog.strIniDataNo = List;
        dialog.show();
        QCOMPARE(dialog.shownModule(), List);
        QCOMPARE(dialog.dbgColumns->rowCount(), 2);
        QCOMPARE(dialog.dbgColumns->item(0, 3)->text(), QStringLiteral("Bill No."));
        // Editing a caption cell sets blnChange.
        dialog.dbgColumns->item(0, 3)->setText(QStringLiteral("No."));
        QVERIFY(dialog.blnChange);
        // A successful save sets blnSave to 1, hides the dialog and stores the new caption.
        QVERIFY(dialog.Save());
        QCOMPARE(dialog.blnSave, 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(storedCaption(), QStringLiteral("No."));
    }

    void restoringShowsTheDesignedValues()
    {
        MessageRecorder rec;
        TfrmSetColumns dialog;
        dialog.show();
        // "Sales list" is only part of the name "ZZ Sales list", and the search still finds
        // ZZList.
        dialog.edtModuleName->setText(QStringLiteral("Sales list"));
        dialog.Search();
        QCOMPARE(dialog.shownModule(), List);
        QCOMPARE(dialog.dbgColumns->item(0, 3)->text(), QStringLiteral("No."));
        // Queues a yes for the confirmation that RestoreDefault asks for.
        rec.answers << true;
        dialog.RestoreDefault();
        // The designed caption is back both in the grid and in the database.
        QCOMPARE(dialog.dbgColumns->item(0, 3)->text(), QStringLiteral("Bill No."));
        QCOMPARE(storedCaption(), QStringLiteral("Bill No."));

        // An unsaved change is asked about before another module shows; No drops it.
        dialog.dbgColumns->item(0, 3)->setText(QStringLiteral("Dropped"));
        // Empties the recorded messages, so lastText is the save question asked next.
        rec.clear();
        dialog.OpenModule(dialog.suiTreeModule->currentItem());
        QCOMPARE(rec.lastText(),
                 QStringLiteral("The Columns setting has changed! Do you want to save the "
                                "setting? "));
        QCOMPARE(storedCaption(), QStringLiteral("Bill No."));
    }

    // A grid's "Set Columns": system users only; a saved change is announced.
    void fromAGridsPopUp()
    {
        MessageRecorder rec;
        TfrmSystemLog window;
        // Runs when the pop-up shows the dialog modally. It renames the Amount caption and saves.
        whenModal<TfrmSetColumns>([](TfrmSetColumns* dialog) {
            QCOMPARE(dialog->shownModule(), List);
            dialog->dbgColumns->item(1, 3)->setText(QStringLiteral("Total"));
            dialog->Save();
        });
        window.SetGridColumns(List);
        QCOMPARE(rec.lastText(),
                 QStringLiteral("The Columns has saved,the columns will be changed when "
                                "openning this window again!"));
        // A user with no system flag, added directly, so the second call is made as a normal
        // operator.
        mainConnection().exec(
            QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, "
                           "Password) VALUES ('1111000077', 'clerk', 'Clerk', '')"));
        const QString admin = mainSession().user.strUserNo;
        // The session user is switched for this one call and restored at once, so later code still
        // runs as the administrator.
        mainSession().user.strUserNo = QStringLiteral("1111000077");
        window.SetGridColumns(List);
        mainSession().user.strUserNo = admin;
        QCOMPARE(rec.lastText(),
                 QStringLiteral("Only system administrator can use this function!"));
    }
};

QTEST_MAIN(TestSetColumns)
#include "tst_setcolumns.moc"
