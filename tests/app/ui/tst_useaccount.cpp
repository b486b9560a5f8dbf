/*
 * Drives the account dialog's book list and its delete and hide actions, where each action needs a
 * login as that book's administrator. AdministratorDriver answers every operator login that comes
 * up with a fixed name and password and gives up when the login is refused. The tests create books
 * with their own administrator passwords, keep the book opened in initTestCase as the program's
 * own, and read the MSDB catalogue through a separate connection to check what the list and the
 * deletes leave behind.
 */
#include "book/accountbook.h"
#include "book/catalog.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/tdmfm.h"
#include "ui/shell/opertorlogin.h"
#include "ui/shell/useaccount.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Logs into every administrator login that comes up, as `name` with `password`.
class AdministratorDriver : public QObject
{
public:
    // name and password are copied into the lambda, so the driver keeps working after the caller's
    // arguments are gone. Each 20 ms tick that finds an operator login counts it in logins, fills
    // the name and password and presses OK.
    AdministratorDriver(const QString& name, const QString& password)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [=, this] {
            auto* login = qobject_cast<TfrmOpertorLogin*>(QApplication::activeModalWidget());
            if (!login)
                return;
            ++logins;
            login->findChild<QComboBox*>(QStringLiteral("cmbName"))->setCurrentText(name);
            login->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(password);
            login->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
            // A login still shown after OK was refused; rejecting it closes the window so the
            // action that opened it can go on.
            if (login->isVisible()) // refused: give up like a user would
                login->reject();
        });
        m_timer.start();
    }
    int logins = 0;

private:
    QTimer m_timer;
};

class TestUseAccount : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void listsVisibleBooksOfThisProgramOnly();
    void deletingNeedsAnAdministratorOfThatBook();
    void hidingKeysNeedAnAdministratorAndAreLogged();

private:
    QStringList listed(TfrmUseAccount& dialog);
    void select(TfrmUseAccount& dialog, const QString& dbName);

    TestEnv env;
    // Database name of the book the program has open, the one with password "open-pw".
    QString open;
    // Connection to the catalogue database, used to change and read the AccountInfo rows behind
    // the dialog's list.
    Connection catalog{QStringLiteral("cat")};
};

void TestUseAccount::initTestCase()
{
    open = env.createBook(QStringLiteral("openbook"), QStringLiteral("open-pw"));
    env.loginAsAdmin(open, &mainSession());
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
}

// Column 2 of the grid holds the database name, which is what the tests compare against.
QStringList TestUseAccount::listed(TfrmUseAccount& dialog)
{
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("dbgAccount"));
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row)
        names << grid->item(row, 2)->text();
    return names;
}

// Case-insensitive match on the database name; with no match the grid's current row stays as it
// was.
void TestUseAccount::select(TfrmUseAccount& dialog, const QString& dbName)
{
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("dbgAccount"));
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 2)->text().compare(dbName, Qt::CaseInsensitive) == 0)
            grid->setCurrentCell(row, 1);
}

void TestUseAccount::listsVisibleBooksOfThisProgramOnly()
{
    const QString other = env.createBook(QStringLiteral("variant"));
    const QString hidden = env.createBook(QStringLiteral("hidden"));
    // VersionFlag 3 marks a book of another program and HideFlag 1 a hidden one; neither may be
    // listed. The open book's flag is set to 0 so it is.
    catalog.exec(QStringLiteral("UPDATE AccountInfo SET VersionFlag = 3 WHERE DBName = ?"),
                 {other});
    catalog.exec(QStringLiteral("UPDATE AccountInfo SET HideFlag = 1 WHERE DBName = ?"), {hidden});
    catalog.exec(QStringLiteral("UPDATE AccountInfo SET HideFlag = 0 WHERE DBName = ?"), {open});
    TfrmUseAccount dialog;
    dialog.show();
    QCOMPARE(listed(dialog), QStringList{open});
}

void TestUseAccount::deletingNeedsAnAdministratorOfThatBook()
{
    const QString doomed = env.createBook(QStringLiteral("doomed"), QStringLiteral("doomed-pw"));
    MessageRecorder messages;
    TfrmUseAccount dialog;
    dialog.show();
    select(dialog, doomed);
    auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("btDeleteAccount"));

    // The open book's password is not that book's administrator password.
    {
        // Each driver lives in its own block, so its timer stops before the next driver is built
        // and only one driver answers each login.
        AdministratorDriver driver(QStringLiteral("Administrator"), QStringLiteral("open-pw"));
        messages.answers = {true};
        remove->click();
        // Exactly one login was shown and refused; the wrong-password message is recorded and the
        // book still exists.
        QCOMPARE(driver.logins, 1);
    }
    QVERIFY(messages.texts().contains(QStringLiteral("The password imported is wrong!")));
    QVERIFY(AccountBook::exists(env.address(), doomed));

    {
        AdministratorDriver driver(QStringLiteral("Administrator"), QStringLiteral("doomed-pw"));
        messages.answers = {true};
        remove->click();
    }
    // The recorder is not cleared between attempts, so first() is from the first click: the
    // confirmation comes before the administrator login.
    QCOMPARE(messages.boxes.first().text,
             QStringLiteral("Alarm: Are you sure to delete the Account-book?"));
    // A successful delete removes the database, its catalogue row and its row in the open dialog's
    // list.
    QVERIFY(!AccountBook::exists(env.address(), doomed));
    QVERIFY(!Catalog::findByDbName(catalog, doomed));
    QVERIFY(!listed(dialog).contains(doomed));

    // The book the program has open is in use and stays.
    select(dialog, open);
    messages.answers = {true};
    // Not scoped, so this driver runs to the end of the test.
    AdministratorDriver openDriver(QStringLiteral("Administrator"), QStringLiteral("open-pw"));
    remove->click();
    QCOMPARE(messages.lastText(),
             QStringLiteral("Deleting the account book has failed. The reason: "
                            "Maybe there is someone using the account book."));
    QVERIFY(AccountBook::exists(env.address(), open));
    QVERIFY(Catalog::findByDbName(catalog, open));
}

void TestUseAccount::hidingKeysNeedAnAdministratorAndAreLogged()
{
    const QString target = env.createBook(QStringLiteral("target"), QStringLiteral("t-pw"));
    MessageRecorder messages;
    TfrmUseAccount dialog;
    dialog.show();
    select(dialog, target);
    // Ctrl+Shift+Alt+Y hides the selected book after a login as that book's administrator; with
    // the wrong password the book stays listed.
    const auto keys = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    {
        AdministratorDriver wrong(QStringLiteral("Administrator"), QStringLiteral("nope"));
        messages.answers = {true};
        QTest::keyClick(&dialog, Qt::Key_Y, keys);
    }
    QVERIFY(listed(dialog).contains(target));

    {
        AdministratorDriver driver(QStringLiteral("Administrator"), QStringLiteral("t-pw"));
        messages.answers = {true};
        QTest::keyClick(&dialog, Qt::Key_Y, keys);
    }
    QVERIFY(!listed(dialog).contains(target));
    Connection book(QStringLiteral("target"));
    QVERIFY(env.open(book, target));
    // The hide is logged in the hidden book's own user log.
    QVERIFY(book.hasRows(
        QStringLiteral("SELECT 1 FROM XTUserLog WHERE UserNo = ? AND ActionContent LIKE ?"),
        {QStringLiteral("Administrator"), QStringLiteral("Hide account book%")}));

    select(dialog, open);
    AdministratorDriver openDriver(QStringLiteral("Administrator"), QStringLiteral("open-pw"));
    messages.answers = {true};
    // Ctrl+Shift+Alt+X with the open book selected and its administrator's login brings the hidden
    // target back into the list.
    QTest::keyClick(&dialog, Qt::Key_X, keys);
    QVERIFY(listed(dialog).contains(target));
}

QTEST_MAIN(TestUseAccount)
#include "tst_useaccount.moc"
