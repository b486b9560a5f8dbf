/*
 * Tests the stored-procedure replacements in common/procedures: writing a user log row, listing a
 * group's modules with the operator's selection, listing a group's rights, and listing clients
 * under a visibility condition. initTestCase seeds one book shared by all tests with operator "2",
 * five modules with AutoCode group codes, and one right of "2" on frmP2. Each later test reads
 * this seed and adds its own rows.
 */
#include "common/procedures.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>

class TestProcedures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void userLogRow();
    void modulesOfAGroupWithSelection();
    void rightsOfAGroup();
    void shareClientsByCondition();

private:
    TestEnv env;
};

void TestProcedures::initTestCase()
{
    env.loginAsAdmin(env.createBook());
    Connection& c = env.book();
    // Operator "2" is the one whose selections and client visibility are checked below.
    c.exec(QStringLiteral(
        "INSERT INTO JBUser (UserNo, UserCode, UserName, Password) VALUES ('2', 'op', 'Op', '')"));
    const QList<QStringList> modules{{"frmP1", "0101"},
                                     {"frmP2", "010102"},
                                     {"frmP3", "0102"},
                                     {"frmP4", "01x1"},
                                     {"frmP5", "0101"}};
    // Only frmP5 gets IsMain 0; the names carry a non-ASCII suffix.
    for (const QStringList& m : modules)
        c.exec(QStringLiteral("INSERT INTO XTModule (ModuleNo, ModuleName, IsMain, AutoCode) "
                              "VALUES (?, ?, ?, ?)"),
               {m[0], QString(m[0] + QStringLiteral(" 名")), m[0] == u"frmP5" ? 0 : 1, m[1]});
    // This single right row is what marks frmP2 as selected for operator "2".
    c.exec(QStringLiteral("INSERT INTO XTOPRight (UserNo, RightTypeNo, ModuleID)"
                          " SELECT '2', '01', ModuleId FROM XTModule WHERE ModuleNo = 'frmP2'"));
}

void TestProcedures::userLogRow()
{
    Connection& c = env.book();
    // The quotes and non-ASCII text must be stored verbatim; the user column keeps the passed name
    // "Op" as given, and the date is compared with the server's date, not the client's.
    P_InsertUserLog(c, QStringLiteral("Open 'Goods' 商品"), QStringLiteral("frmGoods"),
                    QStringLiteral("Op"), QStringLiteral("pc-1"));
    SqlRows q = c.exec(QStringLiteral(
        "SELECT UserNo, ActionDate, Computer, ActionContent, ModuleNo FROM XTUserLog"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Op"));
    QCOMPARE(toDate(q.value(1)), c.serverTime().date());
    QCOMPARE(q.value(2).toString(), QStringLiteral("pc-1"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Open 'Goods' 商品"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("frmGoods"));
    QVERIFY(!q.next());
}

void TestProcedures::modulesOfAGroupWithSelection()
{
    QStringList listed;
    for (const ModuleSelection& m :
         P_IniModuleName(env.book(), QStringLiteral("0101"), QStringLiteral("2")))
        listed << m.moduleNo + (m.selected ? QStringLiteral("*") : QString());
    // frmP5 is not a main row; "01x1" does not start with "0101"; frmP3 is another group.
    QCOMPARE(listed, (QStringList{"frmP1", "frmP2*"}));
    // The underscore of a code is no wildcard.
    QVERIFY(P_IniModuleName(env.book(), QStringLiteral("01_1"), QStringLiteral("2")).isEmpty());
    // For group "01" and the system operator, frmP1 to frmP4 all match because "01x1" starts with
    // "01", giving 4; frmP5 stays out because it is not a main row.
    QCOMPARE(P_IniModuleName(env.book(), QStringLiteral("01"), QStringLiteral("1111000001")).size(),
             4);
}

void TestProcedures::rightsOfAGroup()
{
    Connection& c = env.book();
    // Inserted as "02" then "01", but the result begins with "01", which is the viewing right;
    // "02" is reported as bAdd without viewing. Group "0102" has no rows and gives an empty list.
    for (const char* right : {"02", "01"})
        c.exec(
            QStringLiteral("INSERT INTO XTGroupRight (GroupCode, RightTypeNo) VALUES ('0101', ?)"),
            {QLatin1String(right)});
    const QList<GroupRight> rights = P_GroupRight(c, QStringLiteral("0101"));
    QCOMPARE(rights.size(), 2);
    QCOMPARE(rights[0].rightTypeNo, QStringLiteral("01"));
    QVERIFY(rights[0].viewingRight);
    QCOMPARE(rights[1].asRightName, QStringLiteral("bAdd"));
    QVERIFY(!rights[1].viewingRight);
    QVERIFY(P_GroupRight(c, QStringLiteral("0102")).isEmpty());
}

void TestProcedures::shareClientsByCondition()
{
    Connection& c = env.book();
    // For operator "2", K1 (NULL, visible to everybody) and K2 (marker P2P) pass, while K3 (P9P)
    // does not. The expected order K2 before K1 matches ClientCode ('a' before 'b') rather than
    // ClientNo or name.
    c.exec(QStringLiteral(
        "INSERT INTO JBClient (ClientNo, ClientCode, ClientName, OperatorRight) VALUES"
        " ('K1', 'b', 'O''Brien', NULL), ('K2', 'a', 'Two', 'P2P'), ('K3', 'c', 'Three', 'P9P')"));
    const SqlCondition visibleToOp =
        ClientRightFilter(env.book(), QStringLiteral("2"), QStringLiteral("op"));
    QStringList listed;
    for (const ShareClient& k : P_MoveShareClient(c, visibleToOp)) {
        QVERIFY(!k.selected);
        listed << k.clientNo + u'=' + k.clientName;
    }
    QCOMPARE(listed, (QStringList{"K2=Two", "K1=O'Brien"}));
    // An empty condition filters nothing, so all three clients are returned.
    QCOMPARE(P_MoveShareClient(c, {}).size(), 3);
}

QTEST_GUILESS_MAIN(TestProcedures)
#include "tst_procedures.moc"
