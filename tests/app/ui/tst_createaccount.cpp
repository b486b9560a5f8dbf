/*
 * Tests the account-creation dialog, which has a creation page (tbsCreate) and a parameter page
 * (tbsParameter), against a separate connection to the MSDB catalogue that lists account books.
 * initTestCase creates and logs into "openbook" and copies its catalogue number into the session,
 * so tests can check that creating another book leaves the open one current. Every new database
 * name comes from newDbName, which records it in made so cleanupTestCase can drop whatever was
 * actually created. The tests work the dialog through its widgets' object names and read message
 * boxes through MessageRecorder.
 */
#include "base/decimal.h"
#include "book/accountbook.h"
#include "book/catalog.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/shell/createaccount.h"
#include "ui/shell/useaccount.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

class TestCreateAccount : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void creatingThenSettingTheNewBooksParameters();
    void refusedNamesCreateNothing();
    void accountListCreatesAndListsTheNewBook();
    void mainMenuOpensTheOpenBooksParameters();
    void onlyAdministratorsChangeTheOpenBooksParameters();

private:
    // Fills and confirms page 0 of `dialog`.
    void create(TfrmCreateAccount& dialog, const QString& accountName, const QString& dbName,
                bool demo = false);
    // Returns a unique database name built from base and records it for cleanup even if nothing is
    // created under it.
    QString newDbName(const QString& base);

    TestEnv env;
    QString open;
    int openAccountNo = 0;
    // Every name handed out by newDbName; cleanupTestCase drops those that exist.
    QStringList made;
    // Stays open for the whole case and is closed in cleanupTestCase before the drops.
    Connection catalog{QStringLiteral("tst-catalog")};
};

void TestCreateAccount::initTestCase()
{
    open = env.createBook(QStringLiteral("openbook"));
    env.loginAsAdmin(open, &mainSession());
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
    openAccountNo = Catalog::findByDbName(catalog, open)->accountNo;
    // The dialog opened without a book edits this account number's parameters, so it must equal
    // the catalogue row's.
    mainSession().book.intAccountNo = openAccountNo;
}

void TestCreateAccount::cleanupTestCase()
{
    catalog.close();
    // A name is dropped only if its book exists, since refused names never create one.
    for (const QString& db : std::as_const(made))
        if (AccountBook::exists(env.address(), db))
            AccountBook::drop(env.address(), db);
}

QString TestCreateAccount::newDbName(const QString& base)
{
    made << env.uniqueDbName(base);
    return made.last();
}

void TestCreateAccount::create(TfrmCreateAccount& dialog, const QString& accountName,
                               const QString& dbName, bool demo)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("edtAccountName"))->setText(accountName);
    dialog.findChild<QLineEdit*>(QStringLiteral("edtDBName"))->setText(dbName);
    // Exactly one radio button is checked, choosing demo or empty starting data.
    dialog
        .findChild<QRadioButton*>(demo ? QStringLiteral("rbDemoData")
                                       : QStringLiteral("rbEmptyData"))
        ->setChecked(true);
    // Next is what creates the book; on success the dialog asks whether to set its parameters.
    dialog.findChild<QPushButton*>(QStringLiteral("btNext"))->click();
}

void TestCreateAccount::creatingThenSettingTheNewBooksParameters()
{
    const QString db = newDbName(QStringLiteral("branch"));
    MessageRecorder messages;
    // Yes to that question moves the dialog on to the parameter page.
    messages.answers = {true};
    TfrmCreateAccount dialog(env.address());
    QCOMPARE(dialog.objectName(), QStringLiteral("frmCreateAccount"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Account-book parameter "));
    dialog.show();
    // Spaces are added around both names to check trimming: AccountName becomes "Branch office"
    // and DBName becomes db.
    create(dialog, QStringLiteral("  Branch office "), QStringLiteral(" ") + db, true);

    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].caption, QStringLiteral("hint"));
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("Congratulations! Saving the account book has succeeded.\n\rDo you set "
                            "the Account-book parameters?"));
    QCOMPARE(dialog.AccountName, QStringLiteral("Branch office"));
    QCOMPARE(dialog.DBName, db);
    const auto created = Catalog::findByDbName(catalog, db);
    QVERIFY(created);
    // After Yes, the parameter page edits the new book's account number, not the open book's.
    QCOMPARE(dialog.activePage(), int(TfrmCreateAccount::tbsParameter));
    QCOMPARE(dialog.parameterAccountNo(), created->accountNo);

    // "Length of Bill" only shows for the plain-number scheme.
    auto* billType = dialog.findChild<QComboBox*>(QStringLiteral("cmbGetBillType"));
    auto* length = dialog.findChild<QSpinBox*>(QStringLiteral("spnOrderNoLength"));
    billType->setCurrentIndex(0);
    QVERIFY(!length->isVisible());
    billType->setCurrentIndex(1);
    QVERIFY(length->isVisible());
    // 7 differs from the stored 4 checked below, so a later read of 7 shows the save happened.
    length->setValue(7);
    dialog.findChild<QCheckBox*>(QStringLiteral("chkMinusStorage"))->setChecked(true);
    // PriceY3 enables the coefficient field and is stored as sgetpricetype 3.
    dialog.findChild<QRadioButton*>(QStringLiteral("PriceY3"))->setChecked(true);
    auto* coefficient = dialog.findChild<QLineEdit*>(QStringLiteral("edtCPriceY"));
    QVERIFY(coefficient->isEnabled());

    // A coefficient that is not a number is refused, and nothing is stored.
    coefficient->setText(QStringLiteral("abc"));
    dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    QCOMPARE(messages.lastText(), QStringLiteral("Please enter the coefficient A as a number!"));
    QVERIFY(dialog.isVisible());
    // Still 4, the value the new book was created with, because the refused OK wrote nothing.
    QCOMPARE(Catalog::findByDbName(catalog, db)->row.value(QStringLiteral("ordernolength")).toInt(),
             4);

    coefficient->setText(QStringLiteral("1.3"));
    dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    // With a valid coefficient OK accepts the dialog and writes all the parameters to the
    // catalogue row.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QVariantMap row = Catalog::findByDbName(catalog, db)->row;
    QCOMPARE(row.value(QStringLiteral("ordernolength")).toInt(), 7);
    QCOMPARE(row.value(QStringLiteral("getbilltype")).toInt(), 1);
    QCOMPARE(row.value(QStringLiteral("minusstorage")).toInt(), 1);
    QCOMPARE(row.value(QStringLiteral("sgetpricetype")).toInt(), 3);
    // Compared as Decimal so 1.3 is checked exactly, not through a binary double.
    QCOMPARE(Decimal::fromVariant(row.value(QStringLiteral("cpricey"))),
             Decimal::fromString(QStringLiteral("1.3")));
    // The program stays on its open book.
    QCOMPARE(mainSession().book.intAccountNo, openAccountNo);
    QCOMPARE(mainSession().book.strDBName, open);
    // The new book's minus-storage option was set, yet the session's open book keeps false.
    QVERIFY(!mainSession().book.blnMinusStorage);
}

void TestCreateAccount::refusedNamesCreateNothing()
{
    MessageRecorder messages;
    TfrmCreateAccount dialog(env.address());
    dialog.show();
    auto* dbField = dialog.findChild<QLineEdit*>(QStringLiteral("edtDBName"));

    // Database names containing Demo are refused.
    create(dialog, QStringLiteral("Shop"), QStringLiteral("Demoshop"));
    QCOMPARE(messages.lastText(),
             QStringLiteral("the name of  database name can not include Demo"));

    // A name starting with a digit is refused with a hint box, and the field's text is selected
    // for retyping.
    create(dialog, QStringLiteral("Shop"), QStringLiteral("7shop"));
    QCOMPARE(messages.boxes.last().caption, QStringLiteral("hint"));
    QCOMPARE(dbField->selectedText(), QStringLiteral("7shop"));

    // The account name openbook is already taken, so creation is refused even with a fresh
    // database name.
    create(dialog, QStringLiteral("openbook"), newDbName(QStringLiteral("shop")));
    QCOMPARE(messages.lastText(),
             QStringLiteral("The same name of account book or database name  exist!"));

    // Three refusals give three boxes; the dialog stays on its creation page, records no DBName,
    // and the last database was never made.
    QCOMPARE(messages.boxes.size(), 3);
    QCOMPARE(dialog.activePage(), int(TfrmCreateAccount::tbsCreate));
    QVERIFY(dialog.DBName.isEmpty());
    QVERIFY(!AccountBook::exists(env.address(), made.last()));
}

void TestCreateAccount::accountListCreatesAndListsTheNewBook()
{
    const QString db = newDbName(QStringLiteral("listed"));
    MessageRecorder messages; // the parameters question is answered No
    TfrmUseAccount accounts;
    accounts.show();
    // The create dialog is modal and the click below blocks until it closes, so a timer polls
    // every 20 ms for the active modal widget and fills it in from inside the dialog's event loop.
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<TfrmCreateAccount*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopping at once makes sure the dialog is filled in only one time.
        driver.stop();
        QCOMPARE(dialog->activePage(), int(TfrmCreateAccount::tbsCreate));
        create(*dialog, QStringLiteral("Listed"), db);
        // If the dialog is still open after creation it is rejected, so the blocked click can
        // return.
        if (dialog->isVisible())
            dialog->reject();
    });
    driver.start();
    accounts.findChild<QPushButton*>(QStringLiteral("btCreateAccount"))->click();

    // A stopped timer shows the dialog was found and driven.
    QVERIFY(!driver.isActive());
    auto* grid = accounts.findChild<QTableWidget*>(QStringLiteral("dbgAccount"));
    QStringList listed;
    // Column 2 of the account grid holds each book's database name; the new name must be among the
    // rows.
    for (int row = 0; row < grid->rowCount(); ++row)
        listed << grid->item(row, 2)->text();
    QVERIFY2(listed.contains(db), qPrintable(listed.join(u',')));
}

void TestCreateAccount::mainMenuOpensTheOpenBooksParameters()
{
    // WindowRegistry::create builds the dialog by class name only once it is registered.
    registerCreateAccountWindow();
    std::unique_ptr<QWidget> window(
        WindowRegistry::create(QStringLiteral("TfrmCreateAccount"), nullptr));
    auto* dialog = qobject_cast<TfrmCreateAccount*>(window.get());
    QVERIFY(dialog);
    // Built without arguments, the dialog opens straight on the open book's parameter page.
    QCOMPARE(dialog->activePage(), int(TfrmCreateAccount::tbsParameter));
    QCOMPARE(dialog->parameterAccountNo(), openAccountNo);

    MessageRecorder messages;
    dialog->show();
    // Index 3 must reach both the session, at once, and the catalogue row as storagecounttype 3.
    dialog->findChild<QComboBox*>(QStringLiteral("cmbStorageCountType"))->setCurrentIndex(3);
    dialog->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    // The administrator gets no box; any box's text is shown if one appears.
    QVERIFY2(messages.boxes.isEmpty(), qPrintable(messages.lastText()));
    // The open book's options follow at once.
    QCOMPARE(mainSession().book.intStorageCountType, 3);
    QCOMPARE(Catalog::findAccount(catalog, openAccountNo)
                 ->row.value(QStringLiteral("storagecounttype"))
                 .toInt(),
             3);
}

void TestCreateAccount::onlyAdministratorsChangeTheOpenBooksParameters()
{
    // Adds a non-administrator user and makes it the session's user.
    mainConnection().exec(
        QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password) "
                       "VALUES ('1111000009', 'clerk', 'Clerk', '')"));
    mainSession().user.strUserNo = QStringLiteral("1111000009");
    registerCreateAccountWindow();
    std::unique_ptr<QWidget> window(
        WindowRegistry::create(QStringLiteral("TfrmCreateAccount"), nullptr));
    auto* dialog = qobject_cast<TfrmCreateAccount*>(window.get());
    QVERIFY(dialog);
    MessageRecorder messages;
    dialog->show();
    const int before = mainSession().book.intStorageCountType;
    // Picks an index other than the current value, so a save would show as a change.
    dialog->findChild<QComboBox*>(QStringLiteral("cmbStorageCountType"))
        ->setCurrentIndex(before == 1 ? 2 : 1);
    dialog->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Only system administrator can use this function!")});
    // The refusal leaves both the session value and the catalogue row at before.
    QCOMPARE(mainSession().book.intStorageCountType, before);
    QCOMPARE(Catalog::findAccount(catalog, openAccountNo)
                 ->row.value(QStringLiteral("storagecounttype"))
                 .toInt(),
             before);
    // Puts the administrator back so later tests in the case keep full rights.
    mainSession().user.strUserNo = QLatin1String(AccountBook::AdminUserNo);
}

QTEST_MAIN(TestCreateAccount)
#include "tst_createaccount.moc"
