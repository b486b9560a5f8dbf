/*
 * Exercises the category tree calls (add, rename, delete, move, read and the two tree loaders)
 * against the TTType and TTItem tables, which are created once for the book. initTestCase makes a
 * book, logs in as its administrator and creates the tables. init then sets the session's
 * organisation number and empties TTItem before TTType, so every test starts from empty tables and
 * the same organisation. Refusals are checked through refusalOf, whose result the tests compare
 * against Refused values, with Refused::None meaning the call went through.
 */
#include "book/accountbook.h"
#include "common/baselist.h"
#include "support/basedatafixture.h"
#include "support/operatorfixture.h"
#include "support/refusals.h"
#include "support/testenv.h"

#include <QThread>
#include <QtTest>

namespace
{

// Renders each node as "depth:caption" in the order the loader returned them, so one list
// comparison checks nesting and sibling order together; Fruit with child Apples gives "1:Fruit",
// "2:Apples".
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
    // Kept so the concurrency test can open extra connections onto the same book.
    QString book;
    // The shared table description; tests that need another usage check or a rights module change
    // a copy, not this one.
    const CategoryTable types = ttTypes();

private Q_SLOTS:
    void initTestCase()
    {
        book = env.createBook();
        env.loginAsAdmin(book);
        createTTTables(env.book());
    }
    void init()
    {
        // Restored before each test because addAndRenameRules clears it; generated keys start with
        // this number, as in "11110001".
        env.session().book.strOrgDptNo = QStringLiteral("1111");
        // TTItem goes first: its rows hold categories in use, and the database refuses to remove a
        // category still referenced, as deleteOnlyLeavesNobodyUses shows.
        env.book().exec(QStringLiteral("DELETE FROM TTItem"));
        env.book().exec(QStringLiteral("DELETE FROM TTType"));
    }

    void keysCodesAndPathCodes()
    {
        Connection& conn = env.book();
        // Parent "0" places the category at the top, the same as the empty parent used below, and
        // the caption is stored trimmed.
        const TNodeData top = AddCategory(env.session(), types, QStringLiteral("0"), {}, " Fruit ");
        // A top category's key is the organisation number followed by a four-digit counter, its
        // path (AutoValue) is just its own key, and it takes the first free three-digit code.
        QCOMPARE(top.SonID, QStringLiteral("11110001"));
        QCOMPARE(top.AutoValue, QStringLiteral("11110001"));
        QCOMPARE(top.code, QStringLiteral("001"));
        QCOMPARE(top.Soncaption, QStringLiteral("Fruit"));

        // Codes that are not 3 digits are not counted.
        AddCategory(env.session(), types, {}, QStringLiteral("X1"), QStringLiteral("Other"));
        // The key counter still advances for these two, which take 0002 and 0003, while their
        // codes leave the three-digit count at 001.
        AddCategory(env.session(), types, {}, QStringLiteral("0042"), QStringLiteral("Long code"));
        const TNodeData child =
            AddCategory(env.session(), types, top.SonID, {}, QStringLiteral("Apples"));
        QCOMPARE(child.code, QStringLiteral("002"));
        QCOMPARE(child.ParentID, top.SonID);
        // The child gets key 11110004 and code 002, so codes count across the whole table rather
        // than per parent, and its path is the parent's path followed by its own key.
        QCOMPARE(child.AutoValue, QStringLiteral("1111000111110004"));
        AddCategory(env.session(), types, child.SonID, {}, QStringLiteral("Green"));

        // Depth first in the order added: Fruit's branch, then the later top categories.
        const QStringList expected{"1:Fruit", "2:Apples", "3:Green", "1:Other", "1:Long code"};
        QCOMPARE(shape(LoadTypeTreeByAutoCode(conn, types)), expected);
        // Loading by path and loading by parent must give the same tree.
        QCOMPARE(shape(LoadTypeTreeByParent(conn, types)), expected);
    }

    void addAndRenameRules()
    {
        Connection& conn = env.book();
        const TNodeData a =
            AddCategory(env.session(), types, {}, QStringLiteral("abc"), QStringLiteral("A"));
        // A code containing a quote is accepted as a plain value.
        const TNodeData b =
            AddCategory(env.session(), types, {}, QStringLiteral("x'y"), QStringLiteral("B"));
        // Codes are compared without regard to case, so "ABC" clashes with "abc".
        QCOMPARE(
            refusalOf([&] { AddCategory(env.session(), types, {}, QStringLiteral("ABC"), "C"); }),
            Refused::SameCodeExists);
        // A caption that is blank after trimming is refused.
        QCOMPARE(
            refusalOf([&] { AddCategory(env.session(), types, {}, QStringLiteral("new"), " "); }),
            Refused::NameEmpty);
        // A rename may not take another category's code either.
        QCOMPARE(refusalOf([&] {
                     RenameCategory(env.session(), types, b.SonID, QStringLiteral("abc"), "B");
                 }),
                 Refused::SameCodeExists);
        // Keeping its own code is fine.
        const TNodeData renamed =
            RenameCategory(env.session(), types, a.SonID, QStringLiteral("abc"), "A2");
        QCOMPARE(ReadCategory(conn, types, a.SonID).Soncaption, QStringLiteral("A2"));
        // The rename leaves the path untouched, since the path is built from keys and not from
        // codes or captions.
        QCOMPARE(renamed.AutoValue, a.AutoValue);

        // Without an organisation number, adding is refused outright.
        env.session().book.strOrgDptNo.clear();
        QCOMPARE(refusalOf([&] { AddCategory(env.session(), types, {}, {}, QStringLiteral("D")); }),
                 Refused::NoOrganisation);
        // Only a and b exist, so none of the refused calls wrote a row.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TTType")).toInt(), 2);
    }

    void deleteOnlyLeavesNobodyUses()
    {
        Connection& conn = env.book();
        const TNodeData parent =
            AddCategory(env.session(), types, {}, {}, QStringLiteral("Parent"));
        const TNodeData child =
            AddCategory(env.session(), types, parent.SonID, {}, QStringLiteral("Child"));
        // An item filed under the child puts the child in use.
        addTTItem(conn, QStringLiteral("1111000001"), QStringLiteral("I1"), QStringLiteral("Item"),
                  child.SonID);
        // A parent is refused while it still has children.
        QCOMPARE(refusalOf([&] { DeleteCategory(env.session(), types, parent.SonID); }),
                 Refused::CategoryHasChildren);
        QCOMPARE(refusalOf([&] { DeleteCategory(env.session(), types, child.SonID); }),
                 Refused::InUseNoDeleteCategory);
        // The database's foreign key refuses as well where no usage check is named.
        CategoryTable unchecked = types;
        // With usedBy empty, no usage check is named, so this refusal comes from the database's
        // constraint and is mapped to the same reason.
        unchecked.usedBy.clear();
        QCOMPARE(refusalOf([&] { DeleteCategory(env.session(), unchecked, child.SonID); }),
                 Refused::InUseNoDeleteCategory);

        // Once the items are gone the child is deleted first; the parent can only go after its
        // last child.
        conn.exec(QStringLiteral("DELETE FROM TTItem"));
        QCOMPARE(refusalOf([&] { DeleteCategory(env.session(), types, child.SonID); }),
                 Refused::None);
        QCOMPARE(refusalOf([&] { DeleteCategory(env.session(), types, parent.SonID); }),
                 Refused::None);
        QVERIFY(!conn.hasRows(QStringLiteral("SELECT 1 FROM TTType")));
    }

    void moveCarriesTheSubtree()
    {
        Connection& conn = env.book();
        const TNodeData a = AddCategory(env.session(), types, {}, {}, QStringLiteral("A"));
        const TNodeData b = AddCategory(env.session(), types, {}, {}, QStringLiteral("B"));
        const TNodeData b1 = AddCategory(env.session(), types, b.SonID, {}, QStringLiteral("B1"));
        // Moving a category below its own descendant is refused.
        QCOMPARE(refusalOf([&] { MoveCategory(env.session(), types, b.SonID, b1.SonID); }),
                 Refused::CategoryBelowItself);
        MoveCategory(env.session(), types, b.SonID, a.SonID);
        // Moving b rewrites the paths of its whole subtree, so b1's path becomes a's key, then b's
        // key, then its own, each eight characters long here.
        QCOMPARE(ReadCategory(conn, types, b1.SonID).AutoValue, a.SonID + b.SonID + b1.SonID);
        QCOMPARE(ReadCategory(conn, types, b.SonID).ParentID, a.SonID);
        QCOMPARE(shape(LoadTypeTreeByAutoCode(conn, types)), (QStringList{"1:A", "2:B", "3:B1"}));
        // Parent "0" moves b back to the top and shortens b1's path to two keys.
        MoveCategory(env.session(), types, b.SonID, QStringLiteral("0"));
        QCOMPARE(ReadCategory(conn, types, b1.SonID).AutoValue, b.SonID + b1.SonID);
    }

    // An operator who may modify the categories of the window, but not add or delete.
    void changesNeedTheOperatorsRights()
    {
        Connection& conn = env.book();
        // A copy naming a rights module, so each call checks the session's rights on that module;
        // the administrator session can still add a and b.
        CategoryTable guarded = types;
        guarded.rightsModule = QStringLiteral("frmGoodsType");
        const TNodeData a = AddCategory(env.session(), guarded, {}, {}, QStringLiteral("A"));
        const TNodeData b = AddCategory(env.session(), guarded, {}, {}, QStringLiteral("B"));
        addTestOperator(conn, QStringLiteral("1111000050"));
        // The operator holds only rights 01 and 03 on that module; with these, add and delete are
        // refused while rename and move go through.
        grantRights(conn, QStringLiteral("1111000050"), moduleIdOf(conn, guarded.rightsModule),
                    {QStringLiteral("01"), QStringLiteral("03")});
        Session& clerk = env.sessionAs(QStringLiteral("1111000050"));
        QCOMPARE(refusalOf([&] { AddCategory(clerk, guarded, {}, {}, QStringLiteral("C")); }),
                 Refused::NotAuthorized);
        QCOMPARE(refusalOf([&] { DeleteCategory(clerk, guarded, a.SonID); }),
                 Refused::NotAuthorized);
        QCOMPARE(refusalOf([&] { RenameCategory(clerk, guarded, a.SonID, {}, "A2"); }),
                 Refused::None);
        QCOMPARE(refusalOf([&] { MoveCategory(clerk, guarded, b.SonID, a.SonID); }), Refused::None);
        // Read back through the unguarded table: A has been renamed to A2 and B moved below it.
        QCOMPARE(shape(LoadTypeTreeByAutoCode(conn, types)), (QStringList{"1:A2", "2:B"}));
    }

    void keysFromTwoConnectionsDoNotCollide()
    {
        // Categories added per thread; the totals below expect twice this many.
        constexpr int perConnection = 8;
        QStringList errors;
        QMutex lock;
        // Runs on its own thread with its own named connection and a session sharing the main book
        // and user, so two connections take keys at the same time.
        auto work = [&](int worker) {
            Connection conn(QStringLiteral("worker%1").arg(worker));
            if (!env.open(conn, book)) {
                // errors is shared by both threads, hence the lock around each append.
                const QMutexLocker g(&lock);
                errors << QStringLiteral("open failed");
                return;
            }
            Session session(conn, env.session().book, env.session().user);
            for (int i = 0; i < perConnection; ++i) {
                // A failure is recorded and the loop goes on, so one clash does not hide later
                // ones.
                try {
                    AddCategory(session, types, {}, {},
                                QStringLiteral("W%1-%2").arg(worker).arg(i));
                } catch (const std::exception& e) {
                    const QMutexLocker g(&lock);
                    errors << QString::fromUtf8(e.what());
                }
            }
        };
        // QThread::create binds the worker number to the lambda; the unique_ptrs delete the
        // threads when the test returns.
        std::unique_ptr<QThread> first(QThread::create(work, 1));
        std::unique_ptr<QThread> second(QThread::create(work, 2));
        first->start();
        second->start();
        // Waits up to two minutes for each thread; a timeout fails the test.
        QVERIFY(first->wait(120000));
        QVERIFY(second->wait(120000));
        // Neither thread reported a failed open or a failed add.
        QCOMPARE(errors, QStringList());
        Connection& conn = env.book();
        // Sixteen distinct TypeNo values and sixteen distinct TypeCode values show that neither
        // connection reused a value the other had taken.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT TypeNo) FROM TTType")).toInt(),
                 2 * perConnection);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT TypeCode) FROM TTType")).toInt(),
                 2 * perConnection);
    }
};

// Runs the tests under a QCoreApplication, since no widgets are involved.
QTEST_GUILESS_MAIN(TestCategoryTree)
#include "tst_categorytree.moc"
