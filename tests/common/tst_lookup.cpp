/*
 * Checks FindBaseByCode for clients. A code is looked up under a fixed condition, and when nothing
 * matches, the installed selection dialog is asked instead. initTestCase adds an active and a
 * stopped client and installs a dialog stub that records each call in dialogCalls.
 */
#include "common/lookup.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>

class TestLookup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void findsByCodeUnderTheFixedCondition();
    void unknownCodeFallsBackToTheSelectionDialog();
    void fieldNamesAreChecked();

private:
    TestEnv env;
    QList<QString> dialogCalls;
};

void TestLookup::initTestCase()
{
    env.loginAsAdmin(env.createBook());
    const QString insert = QStringLiteral(
        "INSERT INTO JBClient (ClientNo, ClientCode, ClientName, StopFlag) VALUES (?, ?, ?, ?)");
    env.book().exec(insert,
                    {QStringLiteral("C1"), QStringLiteral("K'01"), QStringLiteral("Active"), 0});
    env.book().exec(insert,
                    {QStringLiteral("C2"), QStringLiteral("K02"), QStringLiteral("Stopped"), 1});
    // The stub records the dialog class and the typed text, and it picks C2 only for "pick", so
    // both the chosen and the cancelled path can be tested.
    setSelectionDialog(
        [this](const LookupMember& member, const QString& typed, const SqlCondition&) {
            dialogCalls << member.dialogClass + u':' + typed;
            return typed == u"pick" ? std::optional<QString>(QStringLiteral("C2")) : std::nullopt;
        });
}

void TestLookup::findsByCodeUnderTheFixedCondition()
{
    dialogCalls.clear();
    // Lowercase k'01 finds K'01: the code is compared without regard to case, and the quote is
    // bound. The result row is read by lowercase column name.
    const auto found = FindBaseByCode(env.book(), LookupKind::Client, QStringLiteral("ClientCode"),
                                      QStringLiteral("k'01"));
    QVERIFY(found);
    QCOMPARE(found->value(QStringLiteral("clientno")).toString(), QStringLiteral("C1"));
    // A code that matches never opens the dialog.
    QVERIFY(dialogCalls.isEmpty());
    // A stopped client is not found by its code.
    QVERIFY(!FindBaseByCode(env.book(), LookupKind::Client, QStringLiteral("ClientCode"),
                            QStringLiteral("K02")));
    // The caller's extra condition narrows further.
    QVERIFY(!FindBaseByCode(env.book(), LookupKind::Client, QStringLiteral("ClientCode"),
                            QStringLiteral("K'01"),
                            {QStringLiteral("(ClientName = ?)"), {QStringLiteral("Other")}}));
}

void TestLookup::unknownCodeFallsBackToTheSelectionDialog()
{
    dialogCalls.clear();
    // The dialog's choice is returned even though C2 is stopped and would not be found by its
    // code.
    const auto chosen = FindBaseByCode(env.book(), LookupKind::Client, QStringLiteral("ClientCode"),
                                       QStringLiteral("pick"));
    QVERIFY(chosen);
    QCOMPARE(chosen->value(QStringLiteral("clientname")).toString(), QStringLiteral("Stopped"));
    QVERIFY(!FindBaseByCode(env.book(), LookupKind::Client, QStringLiteral("ClientCode"),
                            QStringLiteral("nothing")));
    // Each fallback calls the dialog once, with the client dialog class and the typed text.
    QCOMPARE(dialogCalls, QList<QString>({QStringLiteral("TfrmSelectClient:pick"),
                                          QStringLiteral("TfrmSelectClient:nothing")}));
}

void TestLookup::fieldNamesAreChecked()
{
    // The field name is checked before use, and an expression in its place throws.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             FindBaseByCode(env.book(), LookupKind::Client,
                                            QStringLiteral("1=1 OR ClientCode"),
                                            QStringLiteral("x")));
}

QTEST_GUILESS_MAIN(TestLookup)
#include "tst_lookup.moc"
