/*
 * Drives the backup and restore dialogs through their file field and OK button, and checks the
 * message boxes they raise using a MessageRecorder that captures each box and supplies queued
 * answers. initTestCase creates one account book, logs the administrator into it and writes a
 * backup file that the restore rows read, so it must run before them. Data rows hold tokens
 * (NOFOLDER, FILES, READY, BINARY) that each test replaces with real paths before pressing the
 * button.
 */
#include "shell/backup.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/shell/backupdialogs.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestBackupDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void registeredForTheMenu();
    void backupMessages_data();
    void backupMessages();
    void restoreMessages_data();
    void restoreMessages();
    void restoreRefusedWhileInUse();

private:
    // Types `file` into the dialog and presses its action button.
    void press(BackupFileDialog& dialog, const QString& file);

    TestEnv env;
    // Holds every file the tests write; its path replaces the FILES token and its never-created
    // "nothere" entry replaces NOFOLDER.
    QTemporaryDir files;
    QString book;
    // Written once in initTestCase; every restore row and restoreRefusedWhileInUse read this same
    // file.
    QString backupFile;
};

void TestBackupDialogs::initTestCase()
{
    book = env.createBook(QStringLiteral("dlg"));
    env.loginAsAdmin(book, &mainSession());
    backupFile = files.filePath(QStringLiteral("ready.dat"));
    // Made through Backup directly, so restore tests have a valid file whatever the backup rows
    // do.
    Backup::BackupDatabase(env.address(), book, backupFile);
}

void TestBackupDialogs::press(BackupFileDialog& dialog, const QString& file)
{
    // The names edtFile and btnOK must match the dialog's object names, or findChild returns null
    // here.
    dialog.findChild<QLineEdit*>(QStringLiteral("edtFile"))->setText(file);
    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
}

void TestBackupDialogs::registeredForTheMenu()
{
    // WindowRegistry::create looks windows up by class-name string, so registration has to come
    // first.
    registerBackupWindows();
    std::unique_ptr<QWidget> backup(WindowRegistry::create(QStringLiteral("TfrmBackUp"), nullptr));
    std::unique_ptr<QWidget> restore(
        WindowRegistry::create(QStringLiteral("TfrmDataBaseRestore"), nullptr));
    QVERIFY(qobject_cast<TfrmBackUp*>(backup.get()));
    QVERIFY(qobject_cast<TfrmDataBaseRestore*>(restore.get()));
    QCOMPARE(backup->windowTitle(), QStringLiteral("Data Backup"));
    // The label shows the open book's name, which is the one initTestCase created.
    QCOMPARE(backup->findChild<QLabel*>(QStringLiteral("lblAccountNAme"))->text(), book);
}

void TestBackupDialogs::backupMessages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // Two spaces must count as no name, so the dialog has to trim before its empty check.
    QTest::newRow("empty") << "  "
                           << "Please input the backup name!";
    QTest::newRow("missing folder") << "NOFOLDER/x.dat"
                                    << "The file path you input does not exist!";
    QTest::newRow("written") << "FILES/out.dat"
                             << "Account book backup succeed!";
    // The path names the existing directory itself, which cannot be written as a file; only the
    // message's start is compared.
    QTest::newRow("target is a folder")
        << "FILES/"
        << "Account book backup doesn't succeed!,backuping  via Server.\n";
}

void TestBackupDialogs::backupMessages()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    file.replace(QStringLiteral("NOFOLDER"), files.filePath(QStringLiteral("nothere")));
    file.replace(QStringLiteral("FILES"), files.path());
    MessageRecorder recorder;
    TfrmBackUp dialog;
    press(dialog, file);
    // Each press raises exactly one box, whether a refusal or a result.
    QCOMPARE(recorder.boxes.size(), 1);
    QVERIFY2(recorder.lastText().startsWith(message), qPrintable(recorder.lastText()));
    // Only a successful row leaves a file to inspect, and its format follows the server type the
    // environment runs against.
    if (message == u"Account book backup succeed!")
        QCOMPARE(Backup::detectFormat(file),
                 env.isPostgres() ? Backup::FileFormat::PgDump : Backup::FileFormat::Sqlite);
}

void TestBackupDialogs::restoreMessages_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // Answering No stops the restore after the confirmation, which the empty message stands for.
    QTest::newRow("not confirmed") << false << "READY"
                                   << "";
    QTest::newRow("empty") << true << ""
                           << "Please input the backup name!";
    QTest::newRow("missing folder") << true << "NOFOLDER/x.dat"
                                    << "The file path you input does not exist!";
    // The running test binary gives an existing file whose contents are not a backup.
    QTest::newRow("not a backup") << true << "BINARY"
                                  << "Account book restored unsuccessfully!Reason: ";
    QTest::newRow("restored") << true << "READY"
                              << "Account book restored successfully!The account book has been "
                                 "reopened with the restored data.";
}

void TestBackupDialogs::restoreMessages()
{
    QFETCH(bool, confirmed);
    QFETCH(QString, file);
    QFETCH(QString, message);
    file.replace(QStringLiteral("NOFOLDER"), files.filePath(QStringLiteral("nothere")));
    file.replace(QStringLiteral("READY"), backupFile);
    file.replace(QStringLiteral("BINARY"), QCoreApplication::applicationFilePath());
    MessageRecorder recorder;
    recorder.answers << confirmed;
    TfrmDataBaseRestore dialog;
    press(dialog, file);
    // The confirmation comes first, before any check of the file name, so even the empty-name row
    // sees it.
    QCOMPARE(recorder.boxes.first().text,
             QStringLiteral("Warning:Make sure weather you want to renew or not,because the "
                            "renewed data\n Are you sure to restore?"));
    // One box when declined; otherwise two, the confirmation then the outcome.
    QCOMPARE(recorder.boxes.size(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty())
        QVERIFY2(recorder.lastText().startsWith(message), qPrintable(recorder.lastText()));
    // The main connection must still be open after both failed and successful restores.
    QVERIFY(mainConnection().isOpen());
}

void TestBackupDialogs::restoreRefusedWhileInUse()
{
    // A second named connection keeps the book in use while the restore runs.
    Connection other(QStringLiteral("other-client"));
    QVERIFY(env.open(other, book));
    MessageRecorder recorder;
    recorder.answers << true << false; // restore: yes; disconnect the others: no
    TfrmDataBaseRestore dialog;
    press(dialog, backupFile);
    // Only on PostgreSQL is the second box the question about disconnecting other clients; the
    // queued No declines it.
    if (env.isPostgres())
        QCOMPARE(recorder.boxes.at(1).text, Backup::disconnectQuestion());
    QCOMPARE(recorder.lastText(), QStringLiteral("Account book restored unsuccessfully! Please "
                                                 "make sure no one is using the account book."));
    // Declining leaves the other client's connection open as well as the main one.
    QVERIFY(other.isOpen());
    QVERIFY(mainConnection().isOpen());
}

QTEST_MAIN(TestBackupDialogs)
#include "tst_backupdialogs.moc"
