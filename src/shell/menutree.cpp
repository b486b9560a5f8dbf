/*
 * Defines the program's main menu as one tree of MenuItem values and derives two lookups from it.
 * Small builders turn caption and class pairs into items of each kind, and buildTree fixes the
 * order of the fourteen top menus. ProgramModules walks the tree depth-first and groups window
 * modules under the first top menu that names them, hidden or not. menuClassOfCaption searches the
 * same tree for the first item with an exact caption. Both results are function-local statics,
 * built on first use, so the references they return stay valid for the program's life.
 */
#include "shell/menutree.h"

#include "common/costprice.h"

#include <QSet>

QString MenuItem::moduleNo() const
{
    // Equal class names give equal module numbers, which is what lets collect merge a window
    // reached from several menus.
    return componentNameOf(className);
}

// Removes '&' mnemonic markers: an '&' is skipped and the character after it is kept, so "&&"
// yields one '&'. Examples: "Saving && Drawing" gives "Saving & Drawing", and " Basic Data(&A) "
// gives " Basic Data(A) ".
QString MenuItem::plainCaption() const
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // ++i steps past the '&'. If that reaches the end, a trailing lone '&' has nothing after
        // it, so the loop stops instead of reading past the string.
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        out += caption[i];
    }
    return out;
}

namespace
{

using K = MenuItem::Kind;

// Builders that keep the tree below readable as one table. Captions are UTF-8.
MenuItem item(const char* caption, const char* className, K kind)
{
    // The fields in aggregate order are caption, name, className, kind, hidden and children; a
    // plain item gets no name and no children. The caption is decoded as UTF-8 so non-Latin
    // captions keep their text, while the class name is read as Latin-1.
    return {QString::fromUtf8(caption), {}, QString::fromLatin1(className), kind, false, {}};
}
MenuItem win(const char* caption, const char* className)
{
    return item(caption, className, K::ChildWindow);
}
// win, multi and dlg differ only in the Kind they store.
MenuItem multi(const char* caption, const char* className)
{
    return item(caption, className, K::NewInstanceWindow);
}
MenuItem dlg(const char* caption, const char* className)
{
    return item(caption, className, K::Dialog);
}
// A command keeps its action name in name. Its class stays empty unless one is given, and an item
// with an empty class is never returned by menuClassOfCaption.
MenuItem cmd(const char* caption, const char* name, const char* className = "")
{
    MenuItem m = item(caption, className, K::Command);
    m.name = QString::fromLatin1(name);
    return m;
}
// A submenu never has a class. Its name stays empty unless the caller passes one, as the OA
// Message, development and System Management submenus do.
MenuItem sub(const char* caption, QList<MenuItem> children, const char* name = "")
{
    return {QString::fromUtf8(caption), QString::fromLatin1(name), {}, K::Submenu, false,
            std::move(children)};
}
// The item stays in the tree, so ProgramModules still lists its window and menuClassOfCaption
// still finds its caption.
MenuItem hidden(MenuItem m)
{
    m.hidden = true;
    return m;
}

// The first top menu, so ProgramModules appends the cost-price right to the group built from it.
// Nested submenus are walked depth-first, so "Employee" under Other Data, Company Data is the
// first entry in the tree to name TfrmEmployeeInfo.
MenuItem basicDataMenu()
{
    return sub(" Basic Data(&A) ",
               {dlg("Company Info", "TfrmOrgan"), win("Supplier", "TfrmSupplierInfo"),
                win("Client", "TfrmClientInfo"), win("Goods", "TfrmGoodsInfo"),
                win("Warehouse", "TfrmStoreInfo"),
                sub("Type Info",
                    {dlg("GoodsType", "TfrmGoodsType"), win("Brand", "TfrmBrandInfo"),
                     dlg("Supplier Type", "TfrmSupplierType"), dlg("Client Type", "TfrmClientTpye"),
                     hidden(win("Client Level", "TfrmClientLevelInfo"))}),
                sub("Other Data", {sub("Company Data", {win("Employee", "TfrmEmployeeInfo"),
                                                        dlg("Department", "TfrmDepartMent")})}),
                hidden(dlg("会计科目", "TfrmAccountObj")),
                hidden(dlg("Payment Method", "TfrmBalanceType")),
                multi("Payment Account", "TfrmRePayTypeInfo"),
                sub("Expense/Income Info", {dlg("Expense/Income Type", "TfrmExpenseType"),
                                            win("Expense/Income", "TfrmExpenseInfo")}),
                win("Other in-and-out warehouse types", "TfrmInOutTypeInFo"),
                win("Set Goods Sales Price", "TfrmSetGoodsPrice"),
                sub("Input Beginning Stock",
                    {win("Input Beginning Stock", "TfrmInitStoreGoods"),
                     win("Input Beginning Stock summary", "TfrmQryInitStoreTotal"),
                     win("Input Beginning Stock list", "TfrmQryInitStoreDetail")}),
                dlg("Print barcode", "TfrmPrintBarcode"),
                dlg("Import  Base Data", "TfrmImportBaseInfo")});
}

// "Shopping guide" opens TfrmEmployeeInfo, which Basic Data names first. In the module catalogue
// that window stays under Basic Data as "Employee", and this group gets no entry for it.
MenuItem posMenu()
{
    return sub("POS (&B) ",
               {win("Shop data", "TfrmShopInfo"), win("Shelves  data", "TfrmShopTemInfo"),
                win("Shopping guide", "TfrmEmployeeInfo"), win("Cashier data", "TfrmCashierInfo"),
                dlg("Front-Gathering setting", "TfrmSHOPSysSet"),
                win("Member management", "TfrmCardsInfo"),
                win("The member''s discount setting", "TfrmCardDiscount"),
                win("Add money to member card", "TfrmAddCardAmount"),
                win("Voucher Data", "TfrmVoucherInfo"),
                dlg("POS sales daily-balance", "TfrmQTDaySale_Total"),
                win("POS Bill query", "TfrmQTSaleOrder"), win("Cashier Log", "TfrmQTOnOverLog")});
}

// The hidden return and expense entries still count. TfrmJHExpense is first met here, so its
// module sits in this group as "Purchase Expense Bill", even though the entry a user can see is
// under Financial.
MenuItem purchaseMenu()
{
    return sub(" Purchase(&C) ",
               {win("Purchase Order", "TfrmBuyOrder"),
                hidden(win("Purchase Return Order", "TfrmBuyReturnOrder")),
                win("Purchase Bill", "TfrmCKJHOrder"),
                hidden(win("Purchase Expense Bill", "TfrmJHExpense")),
                win("Payment Bill", "TfrmJHPay"),
                sub("Bill Reports",
                    {win("Purchase order summary", "TfrmQryJHOrderTotal"),
                     win("Purchase order list", "TfrmQryJHOrderDetail"),
                     hidden(win("Purchase return order summary", "TfrmQryJHReOederTatol")),
                     hidden(win("Purchase return order list", "TfrmQryJHReturnOrderDetail")),
                     win("Purchase bill  summary", "TfrmQryCKJHCheckTotal"),
                     win("Purchase bill  list", "TfrmQryCKJHCheckDetail"),
                     hidden(win("Purchase expense bill summary", "TfrmQryJHExpenseTotal")),
                     hidden(win("Purchase expense bill list", "TfrmQryJHExpenseDetail")),
                     win("Payment bill sumammary", "TfrmQryJHPayTotal"),
                     win("Payment bill list", "TfrmQryJHPayDetail")})});
}

// As in Purchase, the hidden expense bill TfrmXSExpense and the hidden report windows are first
// named here, so the module catalogue places them in this group.
MenuItem salesMenu()
{
    return sub(
        " Sales(&D) ",
        {win("Sales Order", "TfrmSaleOrder"),
         hidden(win("Sales Return Order", "TfrmSaleReturnOrder")),
         win("Sales Bill", "TfrmCKXSOrder"), hidden(win("Sales Expense Bill", "TfrmXSExpense")),
         win("Gathering Bill", "TfrmXSPay"),
         sub("Bill Reports", {win("Sales order summary", "TfrmQryXSOrderTatol"),
                              win("Sales order list", "TfrmQryXSOrderDetail"),
                              hidden(win("Sales return order summary", "TfrmQryXSReOrderTotal")),
                              hidden(win("Sales return order lsit", "TfrmQryXSReOrderDetail")),
                              win("Sales bill summary", "TfrmQryCKXSCheckTotal"),
                              win("Sales bill list", "TfrmQryCKXSCheckDetail"),
                              hidden(win("Sales expense bill summary", "TfrmQryXSExpenseTotal")),
                              hidden(win("Sales expense bill list", "TfrmQryXSExpenseDetail")),
                              win("Gathering bill summary", "TfrmQryXSReceiveTotal"),
                              win("Gathering bill list", "TfrmQryXSReceiveDetail")})});
}

// The assembling and teardown bills are hidden here, while their summary and list reports under
// Bill Reports stay shown; all of them still enter the module catalogue.
MenuItem stockMenu()
{
    return sub(
        " Stock(&E) ",
        {win("Warehouse Allocation Bill", "TfrmCKMove"),
         win("Other In-and-Out Bill", "TfrmCKOtherInOut"),
         hidden(win("Assembling   Bill", "TfrmCKCombine")),
         hidden(win("Teardown Bill", "TfrmCKDepart")),
         sub("Taken-material/Returned-material  Bill",
             {win("Taken-material Bill", "TfrmSCTakeMaterial"),
              win("Returned-material  Bill", "TfrmReturnMaterial"),
              win("Taken-material Bill summary", "TfrmQryTakeMateriTotal"),
              win("Taken-material Bill list", "TfrmQryTakeMaterialDetail"),
              win("Returned-material Bill summary", "TfrmQryTakeReMaterialTotal"),
              win("Returned-material Bill list", "TfrmQryTakeReMaterialDetail")}),
         win("Abandon Bill", "TfrmCKLose"),
         sub("Stock-taking", {win("Cehck Bill(first method)", "TfrmCKCheck"),
                              win("Check Bill(second method)", "TfrmCKAllCheck"),
                              win("Input Quantity Bill( sencond method)", "TfrmCKInputCheck")}),
         win("Cost-adjusting Bill", "TfrmCKAdjPrice"),
         win("Current stock list", "TfrmQryCKCurrStoreDetail"),
         sub("Bill Reports", {win("Warehouse Allocation Bill summary", "TfrmQryCKMoveTotal"),
                              win("Warehouse Allocation Bill list", "TfrmQryCKMoveDetail"),
                              win("Other In-and-Out Bill summary", "TfrmQryCKOtherInOutTotal"),
                              win("Other In-and-Out Bill list", "TfrmQryCKOtherInOutDetail"),
                              win("Assembling   bill summary", "TfrmQryCKCombineTotal"),
                              win("Assembling   bill list", "TfrmQryCKCombineDetail"),
                              win("Teardown bill summary", "TfrmQryCKDepartTotal"),
                              win("Teardown bill list", "TfrmQryCKDepartDetail"),
                              win("Abandon bill summary", "TfrmQryCKLoseTotal"),
                              win("Abandon bill list", "TfrmQryCKLoseDetail"),
                              win("Check bill summary", "TfrmQryCKCheckTotal"),
                              win("Check bill list", "TfrmQryCKCheckDetail")})});
}

// menuClassOfCaption matches these non-Latin captions exactly as decoded from UTF-8.
MenuItem produceMenu()
{
    return sub(" Produce(&F) ",
               {win("Bill of Material", "TfrmSCBom"), win("产品结构逆向展开", "TfrmSCCBOM"),
                sub("Production Plan",
                    {dlg("销售订单转主生产计划单", "TfrmAutoCreatePlan"),
                     dlg("销售订单需求整合", "TfrmSCSOmrpBala"),
                     dlg("需求整合查询", "TfrmQrySCRequery"), win("主生产计划", "TfrmSCMPlan")}),
                sub("MRP运算与分析", {dlg("MRP运算", "TfrmMRPCalculate")}),
                win("物料需求分析", "TfrmQryMaterialAny"), win("加工单", "TfrmSCManuOrder"),
                win("生产验收入库单", "TfrmSCInStoreOrder"),
                sub("Bill Reports", {win("主生产计划单汇总表", "TfrmQrySCMPDetail"),
                                     win("加工单汇总表", "TfrmQrySCManuDetail"),
                                     win("加工单明细表", "TfrmQrySCManuDetail_TT"),
                                     win("验收入库单汇总表", "TfrmQrySCInStoreTotal"),
                                     win("验收入库单明细表", "TfrmQrySCInStoreDetail")})});
}

// Apart from the CW bills and reports, every window here was already named in Purchase or Sales,
// so those entries add nothing to this group. Captions differ by case from the earlier ones:
// "Payment bill" here versus "Payment Bill" in Purchase, both TfrmJHPay.
MenuItem financialMenu()
{
    return sub("  Financial (&H)  ",
               {win("Other-Expense Bill", "TfrmCWExpense"),
                win("Other-Income Bill", "TfrmCWIncome"), win("Saving && Drawing", "TfrmCWBank"),
                win("Purchase Expense bill", "TfrmJHExpense"), win("Payment bill", "TfrmJHPay"),
                win("Sales Expense bill", "TfrmXSExpense"), win("Gathering bill", "TfrmXSPay"),
                sub("Bill Reports", {win("Other-Expense Bill  summary", "TfrmQryCWExpenseTotal"),
                                     win("Other-Expense Bill  list", "TfrmQryCWExpenseDetail"),
                                     win("Other-Income Bill summary", "TfrmQryCWInComeTotal"),
                                     win("Other-Income Bill list", "TfrmQryCWInComeDetail"),
                                     win("Purchase expense bill summary", "TfrmQryJHExpenseTotal"),
                                     win("Purchase expense bill list", "TfrmQryJHExpenseDetail"),
                                     win("Payment Bill summary", "TfrmQryJHPayTotal"),
                                     win("Payment Bill list", "TfrmQryJHPayDetail"),
                                     win("Sales expense bill summary", "TfrmQryXSExpenseTotal"),
                                     win("Sales expense bill list", "TfrmQryXSExpenseDetail"),
                                     win("Gathering Bill summary", "TfrmQryXSReceiveTotal"),
                                     win("Gathering list", "TfrmQryXSReceiveDetail")})});
}

// None of these classes appears in an earlier menu, so each one that yields a module number lands
// in this group.
MenuItem crmMenu()
{
    return sub(
        " CRM(&G) ",
        {win("Client Management", "TfrmClientManage"), win("Share Client Data", "TfrmShareClient"),
         win("Transfer Client Data", "TfrmMoveClient"), win("Cient Bisic Data", "TfrmKHBaseData"),
         sub("Client Analysis", {win("Client level analysis", "TfrmQryClientLevel"),
                                 win("Client resource analysis", "TfrmQryClientSource"),
                                 win("Client kind  analysis", "TfrmQryClientKind"),
                                 win("Client state  analysis", "TfrmQryClientStatus"),
                                 win("Industry type analysis", "TfrmQryClientIndustry"),
                                 win("visit in turn anlysis", "TfrmQryClientInterview"),
                                 win("Sales opportunity summary", "TfrmQryClientChanceTotal"),
                                 win("Sales opportunity list", "TfrmQryClientChanceDetail"),
                                 win("Follow-up client summary", "TfrmQryClientLinkTotal"),
                                 win("Follow-up client list", "TfrmQryClientLinkDetail")})});
}

// "Workshop taken material summary" and "Goods taken material summary" name their two report
// windows before the later production-report submenu repeats them, so the repeats add nothing.
// Captions with a trailing space, such as "Seller purchase summary ", match in menuClassOfCaption
// only with that space.
MenuItem analysisMenu()
{
    return sub(
        "  Analysis(&I)  ",
        {sub("Purchase Summary", {win("Supplier purchase summary", "TfrmQryCKSupplierTotal"),
                                  win("Supplier purchase list", "TfrmQryCKSupplierDetail"),
                                  win("Goods purchase summary", "TfrmQryCKGoodsTotal"),
                                  win("Goods Purchase list", "TfrmQryCKGoodsDetail"),
                                  win("Seller purchase summary ", "TfrmQryCKEmployeeTotal"),
                                  win("Seller purchase list", "TfrmQryCKEmployeeDetail"),
                                  win("Goods type purchase  summary", "TfrmQryCKGoodsTypeTotal"),
                                  win("Warehouse purchase summary ", "TfrmQryCKJHStoreTotal")}),
         sub("Sales Summary", {win("Client sales summary", "TfrmQryCKXSClientTotal"),
                               win("Client sales list", "TfrmQryCKXSClientDetail"),
                               win("Goods sales summary", "TfrmQryCKXSGoodsTotal"),
                               win("Goods sales list", "TfrmQryCKXSGoodsDetail"),
                               win("Seller sales summary", "TfrmQryCKXSEmployeeTotal"),
                               win("Seller sales list", "TfrmQryCKXSEmployeeDetail"),
                               win("Goods type sales  summary", "TfrmQryCKXSGoodsTypeTotal"),
                               win("Warehouse sales summary ", "TfrmQryCKXSStoreTotal")}),
         sub("Warehouse Summary",
             {win("Warehouse in-and-out summary", "TfrmQryCKTotal"),
              win("Warehouse in-and-out list", "TfrmQryCKDetail"),
              win("Stock lack alarm", "TfrmQryCKGoodsLack"),
              win("Over stock alarm", "TfrmQryCKOverTotal"),
              win("Workshop taken material summary", "TfrmQrySCTakeDepGoodsTotal"),
              win("Goods taken material summary", "TfrmQrySCTakeGoodsTotal")}),
         sub("Sales gross profit",
             {win("Client sales gross profit summary", "TfrmQryXSMLClientTotal"),
              win("Goods sales gross profit summary", "TfrmQryXSMLGoosTotal"),
              win("Per business sales gross profit bill ", "TfrmQryXSMLOrderDetail"),
              win("Sales gross profit list", "TfrmQryXSMLDetail")}),
         sub("Price analysis", {win("Purchase price analysis", "TfrmQryCKJHCheckAlas"),
                                win("Salse price analysis", "TfrmQryCKXSCheckAlas")}),
         sub("State of Order  summary",
             {win("State of purchase order  summary", "TfrmQryJHOrderFinish"),
              hidden(win("State of purchase return order  summary", "TfrmQryJHReOrderFinish")),
              win("State of sales order  summary", "TfrmQryXSOrderFinish"),
              hidden(win("State of sales  return order  summary", "TfrmQryXSReOrderFinish"))}),
         sub("Income and Expense summary", {win("Expense summary", "TfrmQryExpenseTotal"),
                                            win("Expense list", "TfrmQryExpenseDetail"),
                                            win("Other-income summary", "TfrmQryInComeTotal"),
                                            win("Other-income list", "TfrmQryInComeDetail")}),
         sub("Payable  and  Receivable summary",
             {win("Payable  summary", "TfrmQryPayTotal"), win("Payable  list", "TfrmQryPayDetail"),
              win("Purchase un-payment Bill ", "TfrmQrySupplierTotal"),
              win("Receivable summary", "TfrmQryRecTotal"),
              win("Receivable list", "TfrmQryRecDetail"),
              win("Sales un-gathering bill", "TfrmQryClientTotal")}),
         sub("生产报表统计", {win("主生产计划商品汇总表", "TfrmQrySCMPTotal"),
                              win("商品生产入库汇总表", "TfrmQrySCInStoreGoodsTotal"),
                              win("部门车间生产入库汇总表", "TfrmQrySCInStoreDepTotal"),
                              win("商品领料汇总表", "TfrmQrySCTakeGoodsTotal"),
                              win("部门领料汇总表", "TfrmQrySCTakeDepGoodsTotal")}),
         sub("POS sales summary", {win("Shop sales summary", "TfrmQryShopSaleT"),
                                   win("Goods retail sales summary", "TfrmQryQTXSGoodsTotal"),
                                   win("Goods retail sales list", "TfrmQryQTXSGoodsDetail"),
                                   win("Cashier sales summary", "TfrmQryQTXSCashierTotal"),
                                   win("Cashier sales list", "TfrmQryQTXSCashierDetail"),
                                   win("Cashier take cash summary", "TfrmQryQTOverTotal"),
                                   win("Guide sales summary", "TfrmQryQTXSEmployeeTotal"),
                                   win("Guide sales list", "TfrmQryQTXSEmployeeDetail"),
                                   win("Shelves sals summary", "TfrmQryQTXSShopTemTotal"),
                                   win("Shelves sals list", "TfrmQryQTXSShopTemDetail"),
                                   win("Sales by member cards summary", "TfrmQryQTCardTotal"),
                                   win("Sales by member cards list", "TfrmQryCardsDetail"),
                                   win("Total consumption summery", "TfrmQryCardsTotal")}),
         win("Cash && Bank summary", "TfrmQryAccountTotal"),
         win("Cash && Bank list", "TfrmQryAccountDetail"),
         win("Monthly sales summary", "TfrmQryCKXSMonthTotal"),
         win("Unsalable goods summary", "TfrmQryXSZSTotal"),
         win("New goods Purchase-Sale-Store integrative bill", "TfrmQryNewGoodsTotal"),
         win("Bill report", "TfrmQryAllOrderMsg")});
}

MenuItem mobileMenu()
{
    // This caption has no '&', so plainCaption leaves it unchanged and only trimming applies to
    // the group name.
    return sub("Mobile Internet(M)",
               {win("PDA Print", "TfrmPDAPrint2"),
                sub("Mobile client", {dlg(" Mobile Parameters", "TfrmMobileSet"),
                                      win("Purchase summary", "TfrmMBQryJHTotal"),
                                      win("Sales summary", "TfrmQryMBSaleTotal")})});
}

MenuItem otherToolsMenu()
{
    // "Counter" is a command without a class, so menuClassOfCaption never returns it. The OA
    // Message submenu carries the name "NFZOA".
    return sub(
        "   Other Tools(&J)  ",
        {dlg("Default selection", "TfrmSelectSET"), win("Bulletin Board", "TfrmAfficheInfo"),
         win("Personal Memorandum", "TfrmFZMemory"),
         sub("OA Message",
             {dlg("Send Message", "TfrmOASend"), win("Query OA Message", "TfrmQryOAMSG")}, "NFZOA"),
         cmd("Counter", "NCounter")});
}

MenuItem systemMenu()
{
    // Both account commands carry TfrmUseAccount. collect keeps the first one met, so the module
    // is listed as "Change Operator". The hidden development submenu still adds its two dialogs to
    // this group.
    return sub(
        "  System Management(&K) ",
        {multi("Operator and Authorization", "TfrmUserInfo"),
         dlg("Change Password", "TfrmChangePasswoed"),
         // Both run the account dialog through hooks of the start-up code.
         cmd("Change Operator", "NXTChangeUeser", "TfrmUseAccount"),
         cmd("Change Account-book", "NXTChangeAccount", "TfrmUseAccount"),
         // Registered by the account-book code as the dialog on its parameter page.
         dlg("Account-book Parameters", "TfrmCreateAccount"), dlg("Set Columns", "TfrmSetColumns"),
         dlg("Account-book clearing", "TfrmSysTemReset"), dlg("Data Backup", "TfrmBackUp"),
         dlg("Data Restore", "TfrmDataBaseRestore"), dlg("Auto BackUp", "TfrmAutoBackUp"),
         win("Operation Log", "TfrmSystemLog"),
         hidden(sub("开发制作",
                    {dlg("SQL语句编辑器", "TfrmSQLMade"), dlg("制作升级程序", "TfrmCreateUpgrade")},
                    "NXTDesign")),
         cmd("Exit System", "NXTExit")},
        "NXT");
}

MenuItem windowMenu()
{
    // The window-arranging entries are commands without a class; only "Guid window" and "Easy
    // Desktop" carry classes here.
    return sub(" Window(&L) ",
               {cmd("Close Windows(&l)", "NWinCloseAll"), cmd("Cascade Window (&C)", "NWinCascade"),
                cmd("Horizontal(&H)", "NWinHorizontal"), cmd("Vertical(&T)", "NWinVertical"),
                cmd("Minimize All(&M)", "NWinMinimizeAll"), cmd("Arrange(&N)", "NWinArrange"),
                multi("Guid window", "TfrmGuidForm"), win("Easy Desktop", "TfrmMainDock"),
                cmd("Combination Forms", "NWinCombine")});
}

MenuItem helpMenu()
{
    // Only "About" carries a class; the three commands carry just their names.
    return sub("Help(&M)", {cmd("Help ", "NHelp"), cmd("Help Online(MSN)", "NHelpOnline"),
                            cmd("Remote assistance", "NRemote"), dlg("About", "TfrmAbout")});
}

QList<MenuItem> buildTree()
{
    // This order sets the order of the module groups, and it decides which top menu claims a
    // window that several menus reach.
    return {basicDataMenu(),  posMenu(),       purchaseMenu(), salesMenu(),    stockMenu(),
            produceMenu(),    financialMenu(), crmMenu(),      analysisMenu(), mobileMenu(),
            otherToolsMenu(), systemMenu(),    windowMenu(),   helpMenu()};
}

// A window reached from several menus is one module, where the menus first name it.
void collect(const QList<MenuItem>& items, QList<ModuleEntry>& out, QSet<QString>& seen)
{
    // A pre-order walk: each item is checked before its children, and siblings in list order, so
    // the first position in tree order wins. Hidden items are not skipped.
    for (const MenuItem& item : items) {
        const QString no = item.moduleNo();
        // An item with an empty module number adds no entry, but its children are still walked.
        if (!no.isEmpty() && !seen.contains(no)) {
            seen.insert(no);
            // The stored caption has its mnemonic markers removed and is trimmed, e.g. "Cash &&
            // Bank summary" becomes "Cash & Bank summary".
            out << ModuleEntry{no, item.plainCaption().trimmed()};
        }
        collect(item.children, out, seen);
    }
}

} // namespace

const QList<MenuItem>& mainMenuTree()
{
    // A function-local static is built once, on the first call, even when threads call at the same
    // time; every caller shares this one tree.
    static const QList<MenuItem> tree = buildTree();
    return tree;
}

const ModuleCatalogue& ProgramModules()
{
    // seen is shared across all groups, so a window's module appears only in the group of the
    // first top menu, in tree order, that reaches it.
    static const ModuleCatalogue catalogue = [] {
        ModuleCatalogue out;
        QSet<QString> seen;
        for (const MenuItem& top : mainMenuTree()) {
            // The group caption comes from the top menu, e.g. " Purchase(&C) " becomes
            // "Purchase(C)".
            ModuleGroup group{top.plainCaption().trimmed(), {}};
            // Only the children are walked, so a top menu never becomes a module itself.
            collect(top.children, group.modules, seen);
            out << group;
        }
        // Rights that are not windows: seeing cost prices, with the base data.
        out.first().modules << ModuleEntry{QLatin1String(CostPriceViewModule),
                                           QStringLiteral("Cost price view"), 9999};
        return out;
    }();
    return catalogue;
}

namespace
{

// Returns the class of the first item, in depth-first tree order, whose caption is exactly the one
// given, '&', case and spaces included, and that has a class. Submenus and class-less commands
// never match. Example: "Purchase expense bill summary" finds the hidden Purchase entry before the
// Financial one.
QString findCaption(const QList<MenuItem>& items, const QString& caption)
{
    for (const MenuItem& item : items) {
        if (!item.className.isEmpty() && item.caption == caption)
            return item.className;
        const QString below = findCaption(item.children, caption);
        // An empty result means the subtree had no match, so the search goes on with the next
        // sibling; an empty string is returned only when no item matches.
        if (!below.isEmpty())
            return below;
    }
    return {};
}

} // namespace

QString menuClassOfCaption(const QString& caption)
{
    // The caption must be given as it stands in the tree: "Data Backup" gives TfrmBackUp, but "
    // Basic Data(&A) " gives an empty string because submenus have no class.
    return findCaption(mainMenuTree(), caption);
}
