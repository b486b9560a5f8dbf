/*
 * Tests the rights editor's services: loading the module group tree, the rules that tie a module's
 * viewing right to its other rights, reading granted right types, and saving rights per module.
 * initTestCase creates one book, one normal operator and two test modules, whose ids are kept in
 * moduleA and moduleB. init deletes every stored right, so each test grants its own with
 * grantRights and reads them back with storedRights.
 */
#include "common/baselist.h"
#include "sql/dberror.h"
#include "support/operatorfixture.h"
#include "support/refusals.h"
#include "support/rightrows.h"
#include "support/testenv.h"
#include "users/rightsedit.h"

#include <QtTest>

namespace
{

// User number of the normal operator added in initTestCase. Tests grant it rights or act as it
// through sessionAs.
const QString clerk = QStringLiteral("1111000060");

// Viewing right "01", then bAdd "02" and bEdit "03", with the given choices.
QList<RightChoice> choices(bool view, bool add, bool edit)
{
    // The fourth field is true only for "01", which marks it as the viewing right. The second
    // value of each pair is the chosen flag.
    return {{{QStringLiteral("01"), QStringLiteral("View"), QStringLiteral("bView"), true}, view},
            {{QStringLiteral("02"), QStringLiteral("Add"), QStringLiteral("bAdd"), false}, add},
            {{QStringLiteral("03"), QStringLiteral("Edit"), QStringLiteral("bEdit"), false}, edit}};
}

// Collects the chosen flags in list order, so a whole list can be compared with one QList<bool>.
QList<bool> chosen(const QList<RightChoice>& rights)
{
    QList<bool> flags;
    for (const RightChoice& choice : rights)
        flags << choice.chosen;
    return flags;
}

} // namespace

class TestRightsEdit : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Ids returned by addTestModule in initTestCase; they stay zero until then.
    int moduleA = 0;
    int moduleB = 0;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& conn = env.book();
        addTestOperator(conn, clerk);
        moduleA = addTestModule(conn, QStringLiteral("frmRightsA"));
        moduleB = addTestModule(conn, QStringLiteral("frmRightsB"));
    }
    void init() { env.book().exec(QStringLiteral("DELETE FROM XTOPRight")); }

    void groupTreeSkipsHiddenGroups()
    {
        Connection& conn = env.book();
        // Each row holds group number, parent, name and visible flag as text. T3 is the only row
        // with flag 1, and it is the one expected to be left out.
        const char* rows[][4] = {{"T1", "T0", "Stock", "0"},
                                 {"T2", "T1", "Counting", "0"},
                                 {"T3", "T1", "Hidden", "1"},
                                 {"T4", "T0", "Sales", "0"}};
        for (const auto& row : rows)
            conn.exec(QStringLiteral("INSERT INTO XTModuleGroup (GroupNo, ParentNo, GropName,"
                                     " AutoCode, VisableFlag) VALUES (?, ?, ?, ?, ?)"),
                      {QLatin1String(row[0]), QLatin1String(row[1]), QLatin1String(row[2]),
                       QString(QStringLiteral("99") + QLatin1String(row[0])),
                       QString::fromLatin1(row[3]).toInt()});
        // From parent T0 the tree should hold T1 and T4 at the top, with T2 nested under T1.
        const QList<ModuleGroupNode> top = LoadModuleGroups(conn, QStringLiteral("T0"));
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0].groupName, QStringLiteral("Stock"));
        QCOMPARE(top[0].children.size(), 1);
        QCOMPARE(top[0].children[0].groupName, QStringLiteral("Counting"));
        QCOMPARE(top[0].children[0].autoCode, QStringLiteral("99T2"));
        QVERIFY(top[1].children.isEmpty());
    }

    void choiceRules_data()
    {
        QTest::addColumn<QList<RightChoice>>("before");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QList<bool>>("after");
        // Choosing Add (index 1) on an all-false list also sets View, giving {true, true, false}.
        // Clearing View clears everything, and clearing Edit leaves View and Add.
        QTest::newRow("add brings the viewing right")
            << choices(false, false, false) << 1 << true << QList<bool>{true, true, false};
        QTest::newRow("clearing the viewing right clears all")
            << choices(true, true, true) << 0 << false << QList<bool>{false, false, false};
        QTest::newRow("clearing another right keeps viewing")
            << choices(true, true, true) << 2 << false << QList<bool>{true, true, false};
    }
    void choiceRules()
    {
        QFETCH(QList<RightChoice>, before);
        QFETCH(int, index);
        QFETCH(bool, choose);
        QFETCH(QList<bool>, after);
        // SetRightChosen changes the list in place, so the same list is then compared.
        SetRightChosen(before, index, choose);
        QCOMPARE(chosen(before), after);
    }

    void grantedRightsOfOperators()
    {
        Connection& conn = env.book();
        const QList<RightChoice> offered = choices(false, false, false);
        // The offered rights are the right parts of the three choices, types "01", "02" and "03".
        QList<GroupRight> rights;
        for (const RightChoice& choice : offered)
            rights << choice.right;
        grantRights(conn, clerk, moduleA, {QStringLiteral("01"), QStringLiteral("03")});
        // Only the offered types stored for this operator and module come back.
        QCOMPARE(GrantedRightTypes(conn, clerk, moduleA, rights),
                 (QSet<QString>{QStringLiteral("01"), QStringLiteral("03")}));
        // The clerk has nothing granted on moduleB, so the set is empty.
        QCOMPARE(GrantedRightTypes(conn, clerk, moduleB, rights), QSet<QString>{});
        // The administrator has no stored rights, yet all three offered types come back.
        QCOMPARE(GrantedRightTypes(conn, env.session().user.strUserNo, moduleB, rights).size(), 3);
    }

    void saveReplacesOnlyTheGivenModules()
    {
        Connection& conn = env.book();
        grantRights(conn, clerk, moduleA, {QStringLiteral("01"), QStringLiteral("02")});
        grantRights(conn, clerk, moduleB, {QStringLiteral("01")});
        // Only moduleA is named, so its rights are replaced by "01" and "04", and moduleB keeps
        // its "01".
        SaveOperatorRights(env.session(), clerk,
                           {{moduleA, {QStringLiteral("01"), QStringLiteral("04")}}});
        QCOMPARE(storedRights(env.book(), clerk, moduleA), (QStringList{"01", "04"}));
        QCOMPARE(storedRights(env.book(), clerk, moduleB), QStringList{"01"});

        // A failing module rolls back the whole save.
        QVERIFY_THROWS_EXCEPTION(
            DbError, SaveOperatorRights(env.session(), clerk,
                                        {{moduleA, {}}, {moduleB, {QStringLiteral("ZZ")}}}));
        QCOMPARE(storedRights(env.book(), clerk, moduleA), (QStringList{"01", "04"}));
        QCOMPARE(storedRights(env.book(), clerk, moduleB), QStringList{"01"});
    }

    void saveIsForSystemOperatorsOnNormalOperators()
    {
        // A normal operator may not save rights, even its own.
        QCOMPARE(refusalOf([&] {
                     SaveOperatorRights(env.sessionAs(clerk), clerk,
                                        {{moduleA, {QStringLiteral("01")}}});
                 }),
                 Refused::OnlySystemAdministrator);
        // Saving rights for the administrator is refused, since it is taken to hold every right.
        QCOMPARE(refusalOf([&] {
                     SaveOperatorRights(env.session(), env.session().user.strUserNo,
                                        {{moduleA, {QStringLiteral("01")}}});
                 }),
                 Refused::AdministratorHasAllRights);
        // Neither refused save wrote a row.
        QVERIFY(storedRights(env.book(), clerk, moduleA).isEmpty());
        QVERIFY(storedRights(env.book(), env.session().user.strUserNo, moduleA).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRightsEdit)
#include "tst_rightsedit.moc"
