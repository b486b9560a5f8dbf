/*
 * Checks the menu tree from mainMenuTree against expected captions, kinds, window class names and
 * hidden flags, and against the module list from ProgramModules. The helper find walks the tree
 * one caption per level, and windowsOf gathers every class name in it. items reads its cases from
 * the items_data table. Captions are compared exactly, spaces and mnemonic markers included, so a
 * path must copy each caption character for character.
 */
#include "common/costprice.h"
#include "shell/menutree.h"

#include <QSet>
#include <QtTest>

namespace
{

// The item reached by following plain captions from the top of the menu.
const MenuItem* find(const QStringList& path)
{
    // Each caption in the path picks one entry at the current level, and that entry's children
    // become the next level. An empty path returns null because found starts as null.
    const QList<MenuItem>* level = &mainMenuTree();
    const MenuItem* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        // The loop does not stop at the first match, so when two siblings share a caption the last
        // one wins.
        for (const MenuItem& item : *level) {
            if (item.caption == caption)
                found = &item;
        }
        if (!found)
            return nullptr;
        level = &found->children;
    }
    return found;
}

// Adds every non-empty className in the subtree to out. Because out is a set, a class reached from
// several menu items is counted once.
void windowsOf(const QList<MenuItem>& items, QSet<QString>& out)
{
    for (const MenuItem& item : items) {
        if (!item.className.isEmpty())
            out << item.className;
        windowsOf(item.children, out);
    }
}

} // namespace

class TestMenuTree : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void topMenusAsStored();
    void items_data();
    void items();
    void everyWindowIsOneModule();
};

void TestMenuTree::topMenusAsStored()
{
    QStringList captions;
    // Every top-level entry must be a submenu. The list comparison also fixes their count at
    // fourteen and their order.
    for (const MenuItem& top : mainMenuTree()) {
        captions << top.caption;
        QCOMPARE(top.kind, MenuItem::Kind::Submenu);
    }
    QCOMPARE(captions,
             (QStringList{" Basic Data(&A) ", "POS (&B) ", " Purchase(&C) ", " Sales(&D) ",
                          " Stock(&E) ", " Produce(&F) ", "  Financial (&H)  ", " CRM(&G) ",
                          "  Analysis(&I)  ", "Mobile Internet(M)", "   Other Tools(&J)  ",
                          "  System Management(&K) ", " Window(&L) ", "Help(&M)"}));
}

void TestMenuTree::items_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hidden");

    using K = MenuItem::Kind;
    // The kind goes into the table as an int, and hidden defaults to false for rows that leave it
    // out.
    auto row = [](const char* tag, QStringList path, const char* cls, K kind, bool hidden = false) {
        QTest::newRow(tag) << path << QString::fromLatin1(cls) << int(kind) << hidden;
    };
    row("purchase bill", {" Purchase(&C) ", "Purchase Bill"}, "TfrmCKJHOrder", K::ChildWindow);
    row("company info dialog", {" Basic Data(&A) ", "Company Info"}, "TfrmOrgan", K::Dialog);
    row("nested three deep", {" Basic Data(&A) ", "Other Data", "Company Data", "Department"},
        "TfrmDepartMent", K::Dialog);
    row("hidden dialog", {" Basic Data(&A) ", "会计科目"}, "TfrmAccountObj", K::Dialog, true);
    // Captions are matched as stored, spelling included, so this path keeps the caption's exact
    // letters.
    row("typo kept", {" Stock(&E) ", "Stock-taking", "Cehck Bill(first method)"}, "TfrmCKCheck",
        K::ChildWindow);
    row("hidden report", {" Purchase(&C) ", "Bill Reports", "Purchase return order summary"},
        "TfrmQryJHReOederTatol", K::ChildWindow, true);
    row("payment account", {" Basic Data(&A) ", "Payment Account"}, "TfrmRePayTypeInfo",
        K::NewInstanceWindow);
    row("operators", {"  System Management(&K) ", "Operator and Authorization"}, "TfrmUserInfo",
        K::NewInstanceWindow);
    row("guide window", {" Window(&L) ", "Guid window"}, "TfrmGuidForm", K::NewInstanceWindow);
    row("easy desktop", {" Window(&L) ", "Easy Desktop"}, "TfrmMainDock", K::ChildWindow);
    row("exit", {"  System Management(&K) ", "Exit System"}, "", K::Command);
    // Command and submenu entries open no window, so their expected class name is empty.
    row("developer tools hidden", {"  System Management(&K) ", "开发制作"}, "", K::Submenu, true);
    row("chinese report", {"  Analysis(&I)  ", "生产报表统计", "部门领料汇总表"},
        "TfrmQrySCTakeDepGoodsTotal", K::ChildWindow);
    row("mobile", {"Mobile Internet(M)", "Mobile client", " Mobile Parameters"}, "TfrmMobileSet",
        K::Dialog);
    row("about", {"Help(&M)", "About"}, "TfrmAbout", K::Dialog);
}

void TestMenuTree::items()
{
    QFETCH(QStringList, path);
    QFETCH(QString, className);
    QFETCH(int, kind);
    QFETCH(bool, hidden);
    const MenuItem* item = find(path);
    // QVERIFY returns from the test when it fails, so the dereferences below never see null.
    QVERIFY(item);
    QCOMPARE(item->className, className);
    QCOMPARE(int(item->kind), kind);
    QCOMPARE(item->hidden, hidden);
}

void TestMenuTree::everyWindowIsOneModule()
{
    // Besides its class name, an item carries a name field; the OA message entry must have this
    // one.
    const MenuItem* oa = find({"   Other Tools(&J)  ", "OA Message"});
    QVERIFY(oa);
    QCOMPARE(oa->name, QStringLiteral("NFZOA"));

    QSet<QString> windows;
    windowsOf(mainMenuTree(), windows);
    QSet<QString> modules;
    QString savingCaption;
    for (const ModuleGroup& group : ProgramModules()) {
        for (const ModuleEntry& m : group.modules) {
            // Module numbers must be unique across all groups, and the repeated number is printed
            // on failure.
            QVERIFY2(!modules.contains(m.moduleNo), qPrintable(m.moduleNo));
            modules << m.moduleNo;
            if (m.moduleNo == u"frmCWBank")
                savingCaption = m.caption;
        }
    }
    // Every window, and the one right that is not a window.
    QVERIFY(modules.remove(QLatin1String(CostPriceViewModule)));
    // The remove succeeds only if CostPriceViewModule was listed. Without it, the module count
    // must equal the number of distinct window classes, and each class, mapped through
    // componentNameOf, must be among the modules.
    QCOMPARE(modules.size(), windows.size());
    for (const QString& cls : windows)
        QVERIFY2(modules.contains(componentNameOf(cls)), qPrintable(cls));
    // savingCaption stays empty if frmCWBank was not found in the loop above, which fails this
    // comparison.
    QCOMPARE(savingCaption, QStringLiteral("Saving & Drawing"));
}

QTEST_GUILESS_MAIN(TestMenuTree)
#include "tst_menutree.moc"
