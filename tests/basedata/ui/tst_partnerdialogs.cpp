/*
 * Qt Test cases for the organisation-code dialog and the default store, client and supplier
 * selection dialog, run against one book created and logged into as admin. Before each case the
 * client, store and supplier tables are emptied, so whether a store exists depends only on that
 * case's inserts. That matters because any store row makes the organisation code read-only. The
 * organisation case types into the dialog, presses OK and reads the result back from the session's
 * book and from JBOrgan. The selection case seeds the tables and the ini file, then checks that OK
 * writes the choice to both the session and the ini file.
 */
#include "base/inifile.h"
#include "base/paths.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/basedata/organ.h"
#include "ui/basedata/selectset.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The company information and default selection dialogs.
class TestPartnerDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void organCodeCheckedAndSaved();
    void organCodeReadOnlyOnceDataExist();
    void defaultSelectionStoredInIniAndContext();

private:
    // Creates the book that every case logs into and writes to.
    TestEnv env;
};

void TestPartnerDialogs::initTestCase()
{
    // Runs once before all cases; the admin login is given mainSession(), whose book fields the
    // cases read back after OK.
    env.loginAsAdmin(env.createBook(), &mainSession());
}

void TestPartnerDialogs::init()
{
    // JBOrgan is not in this list, so it is not cleared between cases.
    for (const char* table : {"JBClient", "JBStore", "JBSupplier"})
        mainConnection().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

void TestPartnerDialogs::organCodeCheckedAndSaved()
{
    MessageRecorder messages;
    TfrmOrgan dialog;
    dialog.show();
    // With no store rows the code field starts editable and shows 1111.
    QVERIFY(!dialog.edtOrganCode->isReadOnly());
    QCOMPARE(dialog.edtOrganCode->text(), QStringLiteral("1111"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btOK"));

    // Letters cannot be typed into the organisation code.
    dialog.edtOrganCode->clear();
    // The keystrokes mix letters and digits; the field keeps only the digits, so the text becomes
    // 2000.
    QTest::keyClicks(dialog.edtOrganCode, QStringLiteral("2a0b00"));
    QCOMPARE(dialog.edtOrganCode->text(), QStringLiteral("2000"));
    // 2000 is above the 1999 limit, so OK shows a message with an empty caption, keeps the dialog
    // open and puts focus back on the code field.
    ok->click();
    QCOMPARE(messages.lastText(), QStringLiteral("The Organ Id can not be greater than 1999!"));
    QCOMPARE(messages.boxes.last().caption, QString());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.focusWidget(), dialog.edtOrganCode);

    // 1999 is the largest code accepted.
    dialog.edtOrganCode->setText(QStringLiteral("1999"));
    dialog.edtOrganName->setText(QStringLiteral("Harbour Office Supplies"));
    messages.clear();
    ok->click();
    // On failure the recorded message texts are printed, showing which box appeared.
    QVERIFY2(messages.boxes.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    QVERIFY(!dialog.isVisible());
    // A successful OK stores the code in the session's book as well as in the JBOrgan row.
    QCOMPARE(mainSession().book.strOrgDptNo, QStringLiteral("1999"));
    QCOMPARE(mainConnection()
                 .scalar(QStringLiteral("SELECT OrganCode || ' ' || OrganName FROM JBOrgan"))
                 .toString(),
             QStringLiteral("1999 Harbour Office Supplies"));
}

void TestPartnerDialogs::organCodeReadOnlyOnceDataExist()
{
    // A single store row is enough.
    mainConnection().exec(
        QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES ('S1', '01', "
                       "'Main')"));
    TfrmOrgan dialog;
    // The read-only state is set as the dialog is constructed, before show() is called.
    QVERIFY(dialog.edtOrganCode->isReadOnly());
}

void TestPartnerDialogs::defaultSelectionStoredInIniAndContext()
{
    Connection& c = mainConnection();
    // S2 has StopFlag 1.
    c.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName, StopFlag) VALUES "
                          "('S1', '01', 'Main', 0), ('S2', '02', 'Closed', 1)"));
    c.exec(QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode, ClientName) VALUES "
                          "('C1', '01', 'Northgate')"));
    // The ini value is written before the dialog is built, because the preselected client is
    // checked right after construction.
    QVERIFY(WriteIniString(Paths::configFile(), QStringLiteral("Select"),
                           QStringLiteral("ClientNo"), QStringLiteral("C1")));

    TfrmSelectSET dialog;
    // Stopped records are not offered; the stored client is selected.
    QCOMPARE(dialog.cmbStore->count(), 2);
    QCOMPARE(dialog.cmbClient->currentText(), QStringLiteral("Northgate"));
    // No supplier is stored, so the supplier combo stays on its first entry.
    QCOMPARE(dialog.cmbSupplier->currentIndex(), 0);

    // Stores are found by the StoreNo kept as item data, not by their text.
    dialog.cmbStore->setCurrentIndex(dialog.cmbStore->findData(QStringLiteral("S1")));
    // Choosing index 0 saves an empty client number, which replaces C1 in both the session and the
    // ini file.
    dialog.cmbClient->setCurrentIndex(0);
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    QCOMPARE(mainSession().book.strDefStoreNo, QStringLiteral("S1"));
    QCOMPARE(mainSession().book.strDefClientNo, QString());
    QCOMPARE(
        ReadIniString(Paths::configFile(), QStringLiteral("Select"), QStringLiteral("StoreNo")),
        QStringLiteral("S1"));
    QCOMPARE(
        ReadIniString(Paths::configFile(), QStringLiteral("Select"), QStringLiteral("ClientNo")),
        QString());
}

QTEST_MAIN(TestPartnerDialogs)
#include "tst_partnerdialogs.moc"
