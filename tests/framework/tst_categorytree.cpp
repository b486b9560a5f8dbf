#include "basedatafixture.h"
#include "ui/framework/context.h"
#include "book/accountbook.h"
#include "ui/framework/tdmfm.h"
#include "common/baselist.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"

#include <QThread>
#include <QtTest>

namespace
{

QString refusalOf(const std::function<void()>& change)
{
    try {
        change();
    } catch (const BaseDataRefusal& r) {
        return r.message();
    }
    return {};
}

QStringList shape(const QList<CategoryNode>& nodes)
{
    QStringList rows;
    for (const CategoryNode& n : nodes)
        rows << QStringLiteral("%1:%2").arg(n.depth).arg(n.data.Soncaption);
    return rows;
}

} // namespace

class TestCategoryTree : public QObject
{
    Q_OBJECT
    TestEnv env;
    QString book;
    const CategoryTable types = ttTypes();

private Q_SLOTS:
    void initTestCase()
    {
        book = env.createBook();
        env.loginAsAdmin(book);
        createTTTables(mainConnection());
    }
    void init()
    {
        ctx().strOrgDptNo = QStringLiteral("1111");
        mainConnection().exec(QStringLiteral("DELETE FROM TTItem"));
        mainConnection().exec(QStringLiteral("DELETE FROM TTType"));
    }

    void keysCodesAndPathCodes()
    {
        Connection& conn = mainConnection();
        const TNodeData top = AddCategory(conn, types, QStringLiteral("0"), {}, " Fruit ");
        QCOMPARE(top.SonID, QStringLiteral("11110001"));
        QCOMPARE(top.AutoValue, QStringLiteral("11110001"));
        QCOMPARE(top.code, QStringLiteral("001"));
        QCOMPARE(top.Soncaption, QStringLiteral("Fruit"));

        // Codes that are not 3 digits are not counted.
        AddCategory(conn, types, {}, QStringLiteral("X1"), QStringLiteral("Other"));
        AddCategory(conn, types, {}, QStringLiteral("0042"), QStringLiteral("Long code"));
        const TNodeData child = AddCategory(conn, types, top.SonID, {}, QStringLiteral("Apples"));
        QCOMPARE(child.code, QStringLiteral("002"));
        QCOMPARE(child.ParentID, top.SonID);
        QCOMPARE(child.AutoValue, QStringLiteral("1111000111110004"));
        AddCategory(conn, types, child.SonID, {}, QStringLiteral("Green"));

        const QStringList expected{"1:Fruit", "2:Apples", "3:Green", "1:Other", "1:Long code"};
        QCOMPARE(shape(LoadTypeTreeByAutoCode(conn, types)), expected);
        QCOMPARE(shape(LoadTypeTreeByParent(conn, types)), expected);
    }

    void addAndRenameRules()
    {
        Connection& conn = mainConnection();
        const TNodeData a =
            AddCategory(conn, types, {}, QStringLiteral("abc"), QStringLiteral("A"));
        const TNodeData b =
            AddCategory(conn, types, {}, QStringLiteral("x'y"), QStringLiteral("B"));
        const QString sameCode =
            QStringLiteral("Saving the data has failed , The same code  exists .");
        QCOMPARE(refusalOf([&] { AddCategory(conn, types, {}, QStringLiteral("ABC"), "C"); }),
                 sameCode);
        QCOMPARE(refusalOf([&] { AddCategory(conn, types, {}, QStringLiteral("new"), " "); }),
                 QStringLiteral("The name can not be empty!"));
        QCOMPARE(
            refusalOf([&] { RenameCategory(conn, types, b.SonID, QStringLiteral("abc"), "B"); }),
            sameCode);
        // Keeping its own code is fine.
        const TNodeData renamed = RenameCategory(conn, types, a.SonID, QStringLiteral("abc"), "A2");
        QCOMPARE(ReadCategory(conn, types, a.SonID).Soncaption, QStringLiteral("A2"));
        QCOMPARE(renamed.AutoValue, a.AutoValue);

        ctx().strOrgDptNo.clear();
        QCOMPARE(refusalOf([&] { AddCategory(conn, types, {}, {}, QStringLiteral("D")); }),
                 QStringLiteral("请在本单位信息中设置机构标志"));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TTType")).toInt(), 2);
    }

    void deleteOnlyLeavesNobodyUses()
    {
        Connection& conn = mainConnection();
        const TNodeData parent = AddCategory(conn, types, {}, {}, QStringLiteral("Parent"));
        const TNodeData child = AddCategory(conn, types, parent.SonID, {}, QStringLiteral("Child"));
        addTTItem(conn, QStringLiteral("1111000001"), QStringLiteral("I1"), QStringLiteral("Item"),
                  child.SonID);
        QCOMPARE(
            refusalOf([&] { DeleteCategory(conn, types, parent.SonID); }),
            QStringLiteral("The crunode comprises subordinate crunode ,it can not be deleted!"));
        QCOMPARE(
            refusalOf([&] { DeleteCategory(conn, types, child.SonID); }),
            QStringLiteral("The data has set up the business relation, it can not be deleted. "));
        // The database's foreign key refuses as well where no usage check is named.
        CategoryTable unchecked = types;
        unchecked.usedBy.clear();
        QCOMPARE(
            refusalOf([&] { DeleteCategory(conn, unchecked, child.SonID); }),
            QStringLiteral("The data has set up the business relation, it can not be deleted. "));

        conn.exec(QStringLiteral("DELETE FROM TTItem"));
        QCOMPARE(refusalOf([&] { DeleteCategory(conn, types, child.SonID); }), QString());
        QCOMPARE(refusalOf([&] { DeleteCategory(conn, types, parent.SonID); }), QString());
        QVERIFY(!conn.hasRows(QStringLiteral("SELECT 1 FROM TTType")));
    }

    void moveCarriesTheSubtree()
    {
        Connection& conn = mainConnection();
        const TNodeData a = AddCategory(conn, types, {}, {}, QStringLiteral("A"));
        const TNodeData b = AddCategory(conn, types, {}, {}, QStringLiteral("B"));
        const TNodeData b1 = AddCategory(conn, types, b.SonID, {}, QStringLiteral("B1"));
        QCOMPARE(refusalOf([&] { MoveCategory(conn, types, b.SonID, b1.SonID); }),
                 QStringLiteral("A category can not be moved below itself."));
        MoveCategory(conn, types, b.SonID, a.SonID);
        QCOMPARE(ReadCategory(conn, types, b1.SonID).AutoValue, a.SonID + b.SonID + b1.SonID);
        QCOMPARE(ReadCategory(conn, types, b.SonID).ParentID, a.SonID);
        QCOMPARE(shape(LoadTypeTreeByAutoCode(conn, types)), (QStringList{"1:A", "2:B", "3:B1"}));
        MoveCategory(conn, types, b.SonID, QStringLiteral("0"));
        QCOMPARE(ReadCategory(conn, types, b1.SonID).AutoValue, b.SonID + b1.SonID);
    }

    // An operator who may modify the categories of the window, but not add or delete.
    void changesNeedTheOperatorsRights()
    {
        Connection& conn = mainConnection();
        CategoryTable guarded = types;
        guarded.rightsModule = QStringLiteral("frmGoodsType");
        const TNodeData a = AddCategory(conn, guarded, {}, {}, QStringLiteral("A"));
        const TNodeData b = AddCategory(conn, guarded, {}, {}, QStringLiteral("B"));
        addTestOperator(conn, QStringLiteral("1111000050"));
        grantRights(conn, QStringLiteral("1111000050"), moduleIdOf(conn, guarded.rightsModule),
                    {QStringLiteral("01"), QStringLiteral("03")});
        ctx().strUserNo = QStringLiteral("1111000050");
        const QString refused = QStringLiteral("You are not authorized to use this function!");
        QCOMPARE(refusalOf([&] { AddCategory(conn, guarded, {}, {}, QStringLiteral("C")); }),
                 refused);
        QCOMPARE(refusalOf([&] { DeleteCategory(conn, guarded, a.SonID); }), refused);
        QCOMPARE(refusalOf([&] { RenameCategory(conn, guarded, a.SonID, {}, "A2"); }), QString());
        QCOMPARE(refusalOf([&] { MoveCategory(conn, guarded, b.SonID, a.SonID); }), QString());
        ctx().strUserNo = QLatin1String(AccountBook::AdminUserNo);
        QCOMPARE(shape(LoadTypeTreeByAutoCode(conn, types)), (QStringList{"1:A2", "2:B"}));
    }

    void keysFromTwoConnectionsDoNotCollide()
    {
        constexpr int perConnection = 8;
        QStringList errors;
        QMutex lock;
        auto work = [&](int worker) {
            Connection conn(QStringLiteral("worker%1").arg(worker));
            if (!env.open(conn, book)) {
                const QMutexLocker g(&lock);
                errors << QStringLiteral("open failed");
                return;
            }
            for (int i = 0; i < perConnection; ++i) {
                try {
                    AddCategory(conn, types, {}, {}, QStringLiteral("W%1-%2").arg(worker).arg(i));
                } catch (const std::exception& e) {
                    const QMutexLocker g(&lock);
                    errors << QString::fromUtf8(e.what());
                }
            }
        };
        std::unique_ptr<QThread> first(QThread::create(work, 1));
        std::unique_ptr<QThread> second(QThread::create(work, 2));
        first->start();
        second->start();
        QVERIFY(first->wait(120000));
        QVERIFY(second->wait(120000));
        QCOMPARE(errors, QStringList());
        Connection& conn = mainConnection();
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT TypeNo) FROM TTType")).toInt(),
                 2 * perConnection);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT TypeCode) FROM TTType")).toInt(),
                 2 * perConnection);
    }
};

QTEST_GUILESS_MAIN(TestCategoryTree)
#include "tst_categorytree.moc"
