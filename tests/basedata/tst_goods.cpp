/*
 * Tests the goods services SaveGoods, DeleteGoods and AddGoodsBarCode, and the database rules
 * behind them, on one book shared by all tests. init empties the goods tables before each test and
 * each data row, so every case starts with no goods. A refused save or delete is reported through
 * the outcome's ok, message and field, and must leave the data unchanged. The database's own
 * constraints are checked too by writing SQL directly past the services.
 */
#include "basedata/goods.h"
#include "basedata/goodsqueries.h"
#include "book/accountbook.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "support/failfast.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"

#include <QSet>
#include <QtTest>
#include <thread>

// Saving and deleting goods: keys and codes, barcodes unique over all goods,
// units, assembly components and deletes that something still refers to.
class TestGoods : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void newGoodsGetsKeyAndCode();
    void editWritesOnlyGivenColumns();
    void keysFromTwoClientsDoNotCollide();
    void duplicateBarCodeRefused_data();
    void duplicateBarCodeRefused();
    void databaseRefusesDuplicateBarCode();
    void unitRules_data();
    void unitRules();
    void componentRules();
    void turningAssemblyOffRemovesComponents();
    void deleteRefusedWhileUsed();
    void deleteRemovesOwnRows();
    void unitsOfGoods();
    void servicesCheckTheOperatorsRights();

private:
    QString saveNew(const QString& name, const ColumnValues& more = {});
    TestEnv env;
    QString book;
};

void TestGoods::initTestCase()
{
    book = env.createBook();
    env.loginAsAdmin(book);
}

void TestGoods::init()
{
    Connection& c = env.book();
    // Rows that refer to goods go before JBGoods itself. JBStore and JBGoodsType are not emptied,
    // so tests that add a store use ON CONFLICT DO NOTHING.
    for (const char* table : {"JBGoodsCombine", "JBGoodsBarCode", "CKCurrStore", "JBGoods"})
        c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

// An operator allowed to view and add goods, but not to modify or delete them.
void TestGoods::servicesCheckTheOperatorsRights()
{
    Connection& c = env.book();
    // Rights "01" and "02" on the goods module are what this operator gets; the comment above
    // reads them as view and add.
    addTestOperator(c, QStringLiteral("1111000050"));
    grantRights(c, QStringLiteral("1111000050"), moduleIdOf(c, QStringLiteral("frmGoodsInfo")),
                {QStringLiteral("01"), QStringLiteral("02")});
    env.session().user.strUserNo = QStringLiteral("1111000050");
    const QString added = saveNew(QStringLiteral("Allowed"));
    QVERIFY(!added.isEmpty());
    GoodsSave edit;
    edit.goodsNo = added;
    edit.values = {{QStringLiteral("GoodsName"), QStringLiteral("Renamed")}};
    // Edit, delete and adding a barcode are each refused as NotAuthorized, and the stored name
    // stays "Allowed".
    const Refused::Code refused = Refused::NotAuthorized;
    QCOMPARE(SaveGoods(env.session(), edit).refusal, refused);
    QCOMPARE(DeleteGoods(env.session(), added).refusal, refused);
    QCOMPARE(AddGoodsBarCode(env.session(), added, QStringLiteral("6900000055")).refusal, refused);
    QCOMPARE(c.scalar(QStringLiteral("SELECT GoodsName FROM JBGoods WHERE GoodsNo = ?"), {added})
                 .toString(),
             QStringLiteral("Allowed"));
    // Back as the administrator, the same edit and delete succeed.
    env.session().user.strUserNo = QLatin1String(AccountBook::AdminUserNo);
    QVERIFY(SaveGoods(env.session(), edit).ok);
    QVERIFY(DeleteGoods(env.session(), added).ok);
}

QString TestGoods::saveNew(const QString& name, const ColumnValues& more)
{
    GoodsSave save;
    // The name comes first, followed by any extra columns the caller passes; the result goes
    // through Required, and its goodsNo is returned.
    save.values = ColumnValues{{QStringLiteral("GoodsName"), name}} + more;
    return Required(SaveGoods(env.session(), save)).goodsNo;
}

void TestGoods::newGoodsGetsKeyAndCode()
{
    GoodsSave save;
    // Name with blanks around it, a code that is only blank and a null StopFlag.
    save.values = {{QStringLiteral("GoodsName"), QStringLiteral("  Paper  ")},
                   {QStringLiteral("GoodsCode"), QStringLiteral(" ")},
                   {QStringLiteral("StopFlag"), QVariant()}};
    const GoodsOutcome first = SaveGoods(env.session(), save);
    QVERIFY2(first.ok, qPrintable(first.message));
    // The first save gets key 1111000001 and code 00001, and the same values saved again get
    // 1111000002 and 00002. The blank code was treated as none.
    QCOMPARE(first.goodsNo, QStringLiteral("1111000001"));
    QCOMPARE(first.goodsCode, QStringLiteral("00001"));
    const GoodsOutcome second = SaveGoods(env.session(), save);
    QCOMPARE(second.goodsNo, QStringLiteral("1111000002"));
    QCOMPARE(second.goodsCode, QStringLiteral("00002"));
    SqlRows q =
        env.book().exec(QStringLiteral("SELECT GoodsName, StopFlag FROM JBGoods WHERE GoodsNo = ?"),
                        {first.goodsNo});
    QVERIFY(q.next());
    // The name is stored trimmed and the null StopFlag as 0.
    QCOMPARE(q.value(0).toString(), QStringLiteral("Paper"));
    QCOMPARE(q.value(1).toInt(), 0);

    save.values = {{QStringLiteral("GoodsName"), QStringLiteral(" ")}};
    const GoodsOutcome unnamed = SaveGoods(env.session(), save);
    QVERIFY(!unnamed.ok);
    QCOMPARE(unnamed.message, QStringLiteral("The name of the goods can not be empty!"));
    // A blank name is refused and the field is named so a form can focus it.
    QCOMPARE(unnamed.field, QStringLiteral("GoodsName"));

    // A taken code is named as such, and nothing is written.
    save.values = {{QStringLiteral("GoodsName"), QStringLiteral("Other")},
                   {QStringLiteral("GoodsCode"), QStringLiteral("00001")}};
    const GoodsOutcome taken = SaveGoods(env.session(), save);
    QVERIFY(!taken.ok);
    QCOMPARE(taken.message, QStringLiteral("saving data has failed. The same code exists!"));
    // Still the two goods from above: the refused save wrote nothing.
    QCOMPARE(env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM JBGoods")).toInt(), 2);
}

void TestGoods::editWritesOnlyGivenColumns()
{
    const QString key = saveNew(QStringLiteral("Pen"), {{QStringLiteral("BarCode"), "111"}});
    Connection& c = env.book();
    // Columns changed behind the service's back must survive an edit that names only GoodsName.
    c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 7.5, LastBuyPrice = 6, Model = 'M1' "
                          "WHERE GoodsNo = ?"),
           {key});
    GoodsSave edit;
    edit.goodsNo = key;
    edit.values = {{QStringLiteral("GoodsName"), QStringLiteral("Blue pen")}};
    const GoodsOutcome out = SaveGoods(env.session(), edit);
    QVERIFY2(out.ok, qPrintable(out.message));
    SqlRows q =
        c.exec(QStringLiteral("SELECT GoodsName, CostPrice, LastBuyPrice, Model, BarCode, "
                              "GoodsCode FROM JBGoods WHERE GoodsNo = ?"),
               {key});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Blue pen"));
    QCOMPARE(Decimal::fromVariant(q.value(1)), Decimal::fromString(QStringLiteral("7.5")));
    QCOMPARE(Decimal::fromVariant(q.value(2)), Decimal(6));
    QCOMPARE(q.value(3).toString(), QStringLiteral("M1"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("111"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("00001"));
    // The barcode given at creation is found through FindGoodsByBarCode after the edit too.
    QVERIFY(FindGoodsByBarCode(c, QStringLiteral("111")).has_value());

    // Columns kept by stock and purchase processing are not the edit's to write.
    edit.values = {{QStringLiteral("CostPrice"), 1}};
    // Writing CostPrice through the edit throws instead of returning a refusal.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SaveGoods(env.session(), edit));
}

void TestGoods::keysFromTwoClientsDoNotCollide()
{
    QStringList keys[2];
    auto saveFive = [this](QStringList* out, int client) {
        // Each thread has its own connection and a Session built on it with the shared book and
        // user, so the two clients save at the same time.
        Connection conn(QStringLiteral("client%1").arg(client));
        if (!env.open(conn, book))
            return;
        Session session(conn, env.session().book, env.session().user);
        for (int i = 0; i < 5; ++i) {
            GoodsSave save;
            save.values = {
                {QStringLiteral("GoodsName"), QStringLiteral("G%1-%2").arg(client).arg(i)}};
            const GoodsOutcome r = SaveGoods(session, save);
            if (r.ok)
                *out << r.goodsNo + u'/' + r.goodsCode;
        }
    };
    std::thread a(saveFive, &keys[0], 0);
    std::thread b(saveFive, &keys[1], 1);
    a.join();
    b.join();
    const QStringList all = keys[0] + keys[1];
    // All 10 saves must succeed and give 10 different key/code pairs; a thread whose connection
    // failed to open leaves fewer than 10.
    QCOMPARE(all.size(), 10);
    QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 10);
}

void TestGoods::duplicateBarCodeRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("alternate");
    // The main barcode as stored, with blanks around it, in another case than the stored
    // "AB-778x", and an alternate barcode of the holder.
    QTest::newRow("main barcode") << "6901234567892" << false;
    QTest::newRow("blanks around") << " 6901234567892 " << false;
    QTest::newRow("other case") << "ab-778X" << false;
    QTest::newRow("alternate barcode") << "16901234567892" << true;
}

void TestGoods::duplicateBarCodeRefused()
{
    QFETCH(QString, typed);
    Connection& c = env.book();
    // init runs before every data row, so each row builds its own holder.
    const QString holder =
        saveNew(QStringLiteral("Held"), {{QStringLiteral("BarCode"), "6901234567892"}});
    QVERIFY(AddGoodsBarCode(env.session(), holder, QStringLiteral("AB-778x"), 0).ok);
    QVERIFY(AddGoodsBarCode(env.session(), holder, QStringLiteral("16901234567892"), 2).ok);

    // Another goods, new or edited, may not take it.
    GoodsSave other;
    other.values = {{QStringLiteral("GoodsName"), QStringLiteral("Newcomer")},
                    {QStringLiteral("BarCode"), typed}};
    const GoodsOutcome refused = SaveGoods(env.session(), other);
    QVERIFY(!refused.ok);
    QVERIFY(refused.message.startsWith(
        QStringLiteral("The same bar code  exists,Please check the bar code!")));
    // The refusal names the goods that holds the barcode.
    QVERIFY2(refused.message.contains(QStringLiteral("Held")), qPrintable(refused.message));
    QCOMPARE(refused.field, QStringLiteral("BarCode"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JBGoods")).toInt(), 1);

    other.values = {{QStringLiteral("GoodsName"), QStringLiteral("Newcomer")}};
    const GoodsOutcome saved = SaveGoods(env.session(), other);
    QVERIFY(saved.ok);
    // The same barcode is refused on an edit of an existing goods and through AddGoodsBarCode as
    // well.
    other.goodsNo = saved.goodsNo;
    other.values = {{QStringLiteral("BarCode"), typed}};
    QVERIFY(!SaveGoods(env.session(), other).ok);
    QVERIFY(!AddGoodsBarCode(env.session(), saved.goodsNo, typed).ok);

    // The holder re-saves its own barcode unchanged.
    GoodsSave same;
    same.goodsNo = holder;
    same.values = {{QStringLiteral("BarCode"), QStringLiteral("6901234567892")}};
    // Saving the holder with its own barcode is not a clash with itself.
    QVERIFY(SaveGoods(env.session(), same).ok);
}

void TestGoods::databaseRefusesDuplicateBarCode()
{
    Connection& c = env.book();
    const QString a = saveNew(QStringLiteral("A"), {{QStringLiteral("BarCode"), "XY-1"}});
    const QString b = saveNew(QStringLiteral("B"));
    try {
        // The copy in another case is rejected by the database itself, reported as
        // UniqueViolation, even though the services never got to check it.
        c.exec(QStringLiteral("INSERT INTO JBGoodsBarCode (BarCode, GoodsNo) VALUES ('xy-1', ?)"),
               {b});
        QFAIL("a duplicate barcode was stored");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::UniqueViolation);
    }
    QVERIFY(!a.isEmpty());
}

void TestGoods::unitRules_data()
{
    // Each row lists the five unit columns; an empty entry is a null QVariant, and refusedField
    // names the column of the refusal, or is empty for a save that must succeed.
    QTest::addColumn<QVariantList>("units"); // base, small, small qty, big, big qty
    QTest::addColumn<QString>("refusedField");
    QTest::newRow("no units") << QVariantList{{}, {}, {}, {}, {}} << QString();
    QTest::newRow("basic only") << QVariantList{"pc", {}, {}, {}, {}} << QString();
    QTest::newRow("all units") << QVariantList{"box", "pc", 12, "carton", "2.5"} << QString();
    QTest::newRow("small without quantity")
        << QVariantList{"box", "pc", {}, {}, {}} << QStringLiteral("SmallUnit");
    QTest::newRow("packing quantity without unit")
        << QVariantList{"box", {}, {}, {}, 10} << QStringLiteral("BigUnit");
    QTest::newRow("small without basic")
        << QVariantList{{}, "pc", 12, {}, {}} << QStringLiteral("SmallUnit");
    QTest::newRow("small quantity 0")
        << QVariantList{"box", "pc", 0, {}, {}} << QStringLiteral("SmallUnitQty");
    QTest::newRow("packing quantity negative")
        << QVariantList{"box", {}, {}, "carton", -1} << QStringLiteral("BigUnitQty");
}

void TestGoods::unitRules()
{
    QFETCH(QVariantList, units);
    QFETCH(QString, refusedField);
    const QStringList columns{"BaseUnit", "SmallUnit", "SmallUnitQty", "BigUnit", "BigUnitQty"};
    GoodsSave save;
    save.values = {{QStringLiteral("GoodsName"), QStringLiteral("Unit test")}};
    for (int i = 0; i < columns.size(); ++i)
        save.values.append({columns[i], units[i]});
    const GoodsOutcome out = SaveGoods(env.session(), save);
    // A save passes exactly when no field is expected, and the refused field must match.
    QCOMPARE(out.ok, refusedField.isEmpty());
    QCOMPARE(out.field, refusedField);
}

void TestGoods::componentRules()
{
    Connection& c = env.book();
    const ColumnValues kit{{QStringLiteral("CombineFlag"), 1}};
    const QString a = saveNew(QStringLiteral("Kit A"), kit);
    const QString b = saveNew(QStringLiteral("Kit B"), kit);
    const QString part = saveNew(QStringLiteral("Part"));
    // Each call renames the goods to "renamed" and replaces its components; each listed part goes
    // in with quantity 2 and a third value of 0.
    auto setComponents = [&](const QString& goodsNo, const QStringList& parts) {
        GoodsSave save;
        save.goodsNo = goodsNo;
        save.values = {{QStringLiteral("GoodsName"), QStringLiteral("renamed")}};
        save.components = QList<GoodsComponent>{};
        for (const QString& p : parts)
            save.components->append({p, Decimal(2), Decimal(0)});
        return SaveGoods(env.session(), save);
    };
    // After this, a contains b, so making b contain a would close a cycle.
    QVERIFY(setComponents(a, {b, part}).ok);
    QCOMPARE(GoodsComponents(c, a).size(), 2);

    const GoodsOutcome self = setComponents(b, {b});
    QVERIFY(!self.ok);
    QCOMPARE(self.message, QStringLiteral("A goods can not be a component of itself!"));
    // The same part twice is refused with a message that begins "Goods : " and ends naming Part.
    const GoodsOutcome twice = setComponents(b, {part, part});
    QVERIFY(!twice.ok);
    QVERIFY(twice.message.startsWith(QStringLiteral("Goods : ")));
    QVERIFY(twice.message.endsWith(QStringLiteral("Part exist!")));
    const GoodsOutcome cycle = setComponents(b, {a});
    QVERIFY(!cycle.ok);
    // The cycle refusal names a, which the first call renamed to "renamed".
    QVERIFY2(cycle.message.contains(QStringLiteral("renamed")), qPrintable(cycle.message));
    // A refused save leaves the goods as it was.
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT GoodsName FROM JBGoods WHERE GoodsNo = ?"), {b}).toString(),
        QStringLiteral("Kit B"));
    // After the three refusals b keeps its name "Kit B" and still has no components.
    QVERIFY(GoodsComponents(c, b).isEmpty());

    // The database itself refuses what the checks keep out.
    try {
        // Quantity 0 sent straight to JBGoodsCombine is refused by the database.
        c.exec(QStringLiteral("INSERT INTO JBGoodsCombine (GoodsNo, CGoodsNo, Quantity) "
                              "VALUES (?, ?, 0)"),
               {b, part});
        QFAIL("a component quantity of 0 was stored");
    } catch (const DbError&) {
    }
}

void TestGoods::turningAssemblyOffRemovesComponents()
{
    Connection& c = env.book();
    const QString part = saveNew(QStringLiteral("Part"));
    GoodsSave save;
    save.values = {{QStringLiteral("GoodsName"), QStringLiteral("Kit")},
                   {QStringLiteral("CombineFlag"), 1}};
    // One part, quantity 3, becomes the kit's only component line.
    save.components = QList<GoodsComponent>{{part, Decimal(3), Decimal(5)}};
    const GoodsOutcome kit = SaveGoods(env.session(), save);
    QVERIFY(kit.ok);
    const QList<ComponentLine> lines = GoodsComponents(c, kit.goodsNo);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].goods.name, QStringLiteral("Part"));
    QCOMPARE(lines[0].quantity, Decimal(3));

    GoodsSave off;
    off.goodsNo = kit.goodsNo;
    // Saving CombineFlag 0 alone deletes the kit's component rows.
    off.values = {{QStringLiteral("CombineFlag"), 0}};
    QVERIFY(SaveGoods(env.session(), off).ok);
    QVERIFY(GoodsComponents(c, kit.goodsNo).isEmpty());
}

void TestGoods::deleteRefusedWhileUsed()
{
    Connection& c = env.book();
    const QString part = saveNew(QStringLiteral("Part"));
    GoodsSave save;
    save.values = {{QStringLiteral("GoodsName"), QStringLiteral("Gift box")},
                   {QStringLiteral("CombineFlag"), 1}};
    save.components = QList<GoodsComponent>{{part, Decimal(1), Decimal(0)}};
    QVERIFY(SaveGoods(env.session(), save).ok);
    // A goods used as a component is refused, and the message names the kit that uses it.
    const GoodsOutcome asPart = DeleteGoods(env.session(), part);
    QVERIFY(!asPart.ok);
    QVERIFY(asPart.message.startsWith(
        QStringLiteral("The data has set up the business relation, it can not be deleted.")));
    QVERIFY2(asPart.message.contains(QStringLiteral("Gift box")), qPrintable(asPart.message));

    const QString stocked = saveNew(QStringLiteral("Stocked"), {{QStringLiteral("BarCode"), "55"}});
    c.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) "
                          "VALUES ('S1', '01', 'Main') ON CONFLICT (StoreNo) DO NOTHING"));
    // A stock row with quantity 4 blocks the delete.
    c.exec(
        QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES ('S1', ?, 4)"),
        {stocked});
    const GoodsOutcome withStock = DeleteGoods(env.session(), stocked);
    QVERIFY(!withStock.ok);
    QVERIFY2(withStock.message.contains(QStringLiteral("stock")), qPrintable(withStock.message));
    // Rolled back whole: the barcode is still there.
    QVERIFY(FindGoodsByBarCode(c, QStringLiteral("55")).has_value());

    // A category in use is kept by the database.
    c.exec(QStringLiteral("INSERT INTO JBGoodsType (GoodsTypeNo, GoodsTypeCode, GoodsTypeName, "
                          "ParentNo, AutoCode) VALUES ('11110001', '001', 'T', '0', '11110001')"));
    GoodsSave typed;
    typed.goodsNo = stocked;
    typed.values = {{QStringLiteral("GoodsTypeNo"), QStringLiteral("11110001")}};
    QVERIFY(SaveGoods(env.session(), typed).ok);
    try {
        c.exec(QStringLiteral("DELETE FROM JBGoodsType WHERE GoodsTypeNo = '11110001'"));
        QFAIL("a category in use was deleted");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::ForeignKeyViolation);
    }
}

void TestGoods::deleteRemovesOwnRows()
{
    Connection& c = env.book();
    const QString part = saveNew(QStringLiteral("Part"));
    GoodsSave save;
    save.values = {{QStringLiteral("GoodsName"), QStringLiteral("Kit")},
                   {QStringLiteral("CombineFlag"), 1},
                   {QStringLiteral("BarCode"), QStringLiteral("77")}};
    save.components = QList<GoodsComponent>{{part, Decimal(1), Decimal(0)}};
    const GoodsOutcome kit = SaveGoods(env.session(), save);
    QVERIFY(kit.ok);
    QVERIFY(AddGoodsBarCode(env.session(), kit.goodsNo, QStringLiteral("78"), 2).ok);
    c.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) "
                          "VALUES ('S1', '01', 'Main') ON CONFLICT (StoreNo) DO NOTHING"));
    // A stock row with quantity 0 does not block the delete, unlike the quantity 4 above.
    c.exec(
        QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES ('S1', ?, 0)"),
        {kit.goodsNo});
    const GoodsOutcome out = DeleteGoods(env.session(), kit.goodsNo);
    QVERIFY2(out.ok, qPrintable(out.message));
    // The goods, its extra barcode "78" and the other rows of its own are gone.
    QVERIFY(!FindGoods(c, kit.goodsNo));
    QVERIFY(!FindGoodsByBarCode(c, QStringLiteral("78")));
    // The barcode is free again.
    QVERIFY(AddGoodsBarCode(env.session(), part, QStringLiteral("77")).ok);

    // SysFlag 1 makes the goods undeletable, with its own message.
    c.exec(QStringLiteral("UPDATE JBGoods SET SysFlag = 1 WHERE GoodsNo = ?"), {part});
    QCOMPARE(DeleteGoods(env.session(), part).message,
             QStringLiteral("System administrator's data can not be deleted!"));
}

void TestGoods::unitsOfGoods()
{
    // One box holds 50 pens and one carton 20 boxes; SRefPrice gives the price of the basic unit.
    const QString key = saveNew(QStringLiteral("Pens"), {{QStringLiteral("BaseUnit"), "box"},
                                                         {QStringLiteral("SmallUnit"), "pen"},
                                                         {QStringLiteral("SmallUnitQty"), 50},
                                                         {QStringLiteral("BigUnit"), "carton"},
                                                         {QStringLiteral("BigUnitQty"), 20},
                                                         {QStringLiteral("SRefPrice"), "35"}});
    const QList<GoodsUnit> units = GoodsUnits(env.book(), key);
    // Three units in the order basic, small, big; the box carries price 35.
    QCOMPARE(units.size(), 3);
    QCOMPARE(units[0].name, QStringLiteral("box"));
    QCOMPARE(units[0].price, Decimal(35));
    QCOMPARE(units[1].type, UnitType::Small);
    // Small to basic divides by 50: 100 pens are 2 boxes. Big to basic multiplies by 20: 3 cartons
    // are 60 boxes.
    QCOMPARE(units[1].toBasic(Decimal(100)), Decimal(2));
    QCOMPARE(units[2].toBasic(Decimal(3)), Decimal(60));
}

QTEST_GUILESS_MAIN(TestGoods)
#include "tst_goods.moc"
