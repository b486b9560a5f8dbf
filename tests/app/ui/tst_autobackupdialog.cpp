/*
 * Tests the TfrmAutoBackUp dialog, which edits the automatic backup schedule stored in XTBackUp,
 * and TfrmMain's runScheduledBackups, which performs due backups. All tests run logged in as the
 * administrator on one book. init empties XTBackUp before each test, so scheduleRows counts only
 * what that test stored. MessageRecorder records the message boxes and hands them queued answers,
 * so each test checks the exact texts shown.
 */
#include "app/mainwindow.h"
#include "shell/autobackup.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/shell/autobackupdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimeEdit>
#include <QtTest>

class TestAutoBackupDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void registeredForTheMenu();
    void weekDayOnlyForEveryWeek();
    void okChecksThePath_data();
    void okChecksThePath();
    void storedScheduleIsShownAgain();
    void onlyASystemOperatorMayChangeIt();
    void programRunsDueBackupsAndLogsThem();

private:
    int scheduleRows();
    int logRows(const QString& prefix);

    TestEnv env;
    QTemporaryDir files;
    QString book;
};

void TestAutoBackupDialog::initTestCase()
{
    book = env.createBook(QStringLiteral("autodlg"));
    env.loginAsAdmin(book, &mainSession());
}

void TestAutoBackupDialog::init()
{
    mainConnection().exec(QStringLiteral("DELETE FROM XTBackUp"));
}

int TestAutoBackupDialog::scheduleRows()
{
    return mainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM XTBackUp")).toInt();
}

int TestAutoBackupDialog::logRows(const QString& prefix)
{
    // The prefix is bound as a LIKE pattern with % appended, so any log text that starts with it
    // is counted.
    return mainConnection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE ?"),
                {QString(prefix + u'%')})
        .toInt();
}

void TestAutoBackupDialog::registeredForTheMenu()
{
    // After registration, create builds the dialog from its class name. The unique_ptr owns the
    // window because it has no parent.
    registerAutoBackupWindow();
    std::unique_ptr<QWidget> dialog(
        WindowRegistry::create(QStringLiteral("TfrmAutoBackUp"), nullptr));
    QVERIFY(qobject_cast<TfrmAutoBackUp*>(dialog.get()));
    QCOMPARE(dialog->objectName(), QStringLiteral("frmAutoBackUp"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Auto BackUp"));
}

void TestAutoBackupDialog::weekDayOnlyForEveryWeek()
{
    TfrmAutoBackUp dialog;
    QVERIFY(dialog.rbEveryDay->isChecked());
    QVERIFY(!dialog.grpWeekDay->isEnabled());
    dialog.rbEveryWeek->click();
    QVERIFY(dialog.grpWeekDay->isEnabled());
    // Choosing a day and then switching back to every day must reset the day to index 0.
    dialog.cbWeekDay->setCurrentIndex(3);
    dialog.rbEveryDay->click();
    QVERIFY(!dialog.grpWeekDay->isEnabled());
    QCOMPARE(dialog.cbWeekDay->currentIndex(), 0);
}

void TestAutoBackupDialog::okChecksThePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stored");
    // A path of one space counts as empty after trimming. An empty message column means no box is
    // shown at all.
    QTest::newRow("empty") << " " << false << "请输入备份路径名！" << false;
    QTest::newRow("no folder, not confirmed")
        << "nightly.dat" << false << "你没有选择路径，系统将保存到默认的数据库备份目录，是否继续？"
        << false;
    QTest::newRow("no folder, confirmed")
        << "nightly.dat" << true << "你没有选择路径，系统将保存到默认的数据库备份目录，是否继续？"
        << true;
    QTest::newRow("missing folder")
        << "FILES/nothere/x.dat" << false << "您输入的文件路径不存在！" << false;
    // With the folder present, nothing is asked and the schedule is stored as entered.
    QTest::newRow("existing folder") << "FILES/x.dat" << false << "" << true;
}

void TestAutoBackupDialog::okChecksThePath()
{
    QFETCH(QString, path);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(bool, stored);
    // FILES is replaced by the temporary folder, which exists; the nothere folder under it does
    // not.
    path.replace(QStringLiteral("FILES"), files.path());
    MessageRecorder recorder;
    recorder.answers << answer;
    TfrmAutoBackUp dialog;
    dialog.edtPath->setText(path);
    dialog.btnOK->click();
    QCOMPARE(recorder.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    // Only the confirmed row checks the caption of the question box.
    if (answer)
        QCOMPARE(recorder.boxes.first().caption, QStringLiteral("提示"));
    QCOMPARE(scheduleRows(), stored ? 1 : 0);
    // A dialog that stores nothing is never accepted, so its result stays Rejected.
    QCOMPARE(dialog.result(), stored ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // The path is stored with its surrounding spaces trimmed.
    if (stored)
        QCOMPARE(AutoBackup::read(mainConnection())->pathFile, path.trimmed());
}

void TestAutoBackupDialog::storedScheduleIsShownAgain()
{
    MessageRecorder recorder;
    {
        TfrmAutoBackUp dialog;
        dialog.dtpBackTime->setTime(QTime(22, 15, 30));
        dialog.edtPath->setText(files.filePath(QStringLiteral("weekly.dat")));
        dialog.rbEveryWeek->click();
        dialog.cbWeekDay->setCurrentIndex(5); // Friday
        // With chkStop checked, the schedule is stored with used false.
        dialog.chkStop->setChecked(true);
        dialog.btnOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    const std::optional<AutoBackup::Schedule> stored = AutoBackup::read(mainConnection());
    QVERIFY(stored);
    QCOMPARE(stored->backNum, 32);
    QCOMPARE(stored->backType, int(AutoBackup::EveryWeek));
    QVERIFY(!stored->used);

    // A new dialog loads the stored schedule, including the week-day group being enabled for a
    // weekly schedule.
    TfrmAutoBackUp again;
    QCOMPARE(again.dtpBackTime->time(), QTime(22, 15, 30));
    QCOMPARE(again.edtPath->text(), files.filePath(QStringLiteral("weekly.dat")));
    QVERIFY(again.rbEveryWeek->isChecked());
    QVERIFY(again.grpWeekDay->isEnabled());
    QCOMPARE(again.cbWeekDay->currentIndex(), 5);
    QVERIFY(again.chkStop->isChecked());

    // "Cacel" leaves the stored schedule as it was.
    again.chkStop->setChecked(false);
    // Cancel writes nothing, so used stays false although chkStop was cleared. No message box
    // appears anywhere in this test.
    again.btnCancel->click();
    QVERIFY(!AutoBackup::read(mainConnection())->used);
    QVERIFY(recorder.boxes.isEmpty());
}

void TestAutoBackupDialog::onlyASystemOperatorMayChangeIt()
{
    // Deleting first lets the insert succeed when the user is left over from an earlier run.
    mainConnection().exec(QStringLiteral("DELETE FROM JBUser WHERE UserNo = 'clerk1'"));
    mainConnection().exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, "
                                         "SystemFlag) VALUES ('clerk1', 'clerk', 'Clerk', 0)"));
    // The session's user number is the clerk's only until this test ends, so later tests run as
    // the administrator again.
    const QScopedValueRollback<QString> clerk(mainSession().user.strUserNo,
                                              QStringLiteral("clerk1"));
    MessageRecorder recorder;
    TfrmAutoBackUp dialog;
    dialog.edtPath->setText(files.filePath(QStringLiteral("x.dat")));
    dialog.btnOK->click();
    // An operator with SystemFlag 0 is refused and nothing is stored.
    QCOMPARE(recorder.texts(),
             QStringList{QStringLiteral("Only system administrator can use this function!")});
    QCOMPARE(scheduleRows(), 0);
}

void TestAutoBackupDialog::programRunsDueBackupsAndLogsThem()
{
    const QString folder = files.filePath(QStringLiteral("program"));
    AutoBackup::Schedule schedule;
    schedule.pathFile = folder + QStringLiteral("/daily.dat");
    // makeDue clears LastRun, and with LastRun empty the test expects the backup to be due at
    // once.
    schedule.backTime = QTime(0, 0);
    AutoBackup::store(mainConnection(), book, schedule);
    const auto makeDue = [] {
        mainConnection().exec(QStringLiteral("UPDATE XTBackUp SET LastRun = NULL"));
    };
    MessageRecorder recorder;
    TfrmMain window(1);

    // The folder is missing: the failure is logged once, however often it is retried.
    makeDue();
    // Two calls with the folder missing must add only one failure log row. LastRun stays NULL, so
    // the schedule is still due once the folder exists.
    window.runScheduledBackups();
    window.runScheduledBackups();
    QCOMPARE(logRows(QStringLiteral("Automatic backup failed: ")), 1);
    QVERIFY(mainConnection().scalar(QStringLiteral("SELECT LastRun FROM XTBackUp")).isNull());

    QVERIFY(QDir().mkpath(folder));
    // The first call writes the backup. The second must not write again, which leaves one success
    // log row and one file.
    window.runScheduledBackups();
    window.runScheduledBackups();
    QCOMPARE(logRows(QStringLiteral("Automatic backup written to ") + folder), 1);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    // Failures and successes go only to the log; no message box is shown.
    QVERIFY(recorder.boxes.isEmpty());
}

QTEST_MAIN(TestAutoBackupDialog)
#include "tst_autobackupdialog.moc"
