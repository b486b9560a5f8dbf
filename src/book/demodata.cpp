/*
 * Seeds a new book with a demonstration company. After insertDemoPartners, it adds goods
 * categories, brands, goods, their barcodes, a kit with its components, opening stock and three
 * desk operators. Each builder turns a static list into a SeedRows of column names and value rows,
 * and insertDemoData inserts them in list order. Keys tie the tables together: goods refer to
 * category and brand keys, while barcodes, kit rows and stock refer to goods keys, so the numbers
 * in the lists must match.
 */
#include "book/demodata.h"

#include "base/decimal.h"
#include "base/password.h"
#include "sql/connection.h"
#include "book/demopartners.h"
#include "book/schema.h"

#include <iterator>

namespace
{

// Record keys of the demonstration company: its organisation code, then a
// six-digit running number.
QString demoKey(int number)
{
    // demoKey(7) is "1111000007". Operators start at 2 because the administrator is number 1.
    return QStringLiteral("1111") + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

QVariant money(const char* text)
{
    // Prices are parsed from text by Decimal and never pass through a double.
    return Decimal::fromString(QLatin1String(text)).toVariant();
}

// Goods categories: key (organisation code + 4 digits), code, name, parent
// number (0 for a top-level category).
struct DemoType {
    int number;
    const char* code;
    const char* name;
    int parent;
};

// Parent refers to another entry's number: category 4 sits under 3, the others are top-level.
const DemoType typeList[] = {
    {1, "001", "Paper products", 0},   {2, "002", "Writing instruments", 0},
    {3, "003", "Office equipment", 0}, {4, "004", "Printer consumables", 3},
    {5, "005", "Filing", 0},
};

QString demoTypeKey(int number)
{
    // demoTypeKey(4) is "11110004", four digits instead of demoKey's six.
    return QStringLiteral("1111") + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

SeedRows goodsTypes()
{
    SeedRows seed{QStringLiteral("JBGoodsType"),
                  {QStringLiteral("GoodsTypeNo"), QStringLiteral("GoodsTypeCode"),
                   QStringLiteral("GoodsTypeName"), QStringLiteral("ParentNo"),
                   QStringLiteral("AutoCode")},
                  {}};
    for (const DemoType& t : typeList) {
        const QString key = demoTypeKey(t.number);
        const bool top = t.parent == 0;
        // A top-level category gets ParentNo "0" and its own key as AutoCode. Category 4 gets
        // ParentNo "11110003" and AutoCode "1111000311110004", the parent key followed by its own.
        seed.rows << QVariantList{key, QLatin1String(t.code), QLatin1String(t.name),
                                  top ? QStringLiteral("0") : demoTypeKey(t.parent),
                                  top ? key : demoTypeKey(t.parent) + key};
    }
    return seed;
}

SeedRows brands()
{
    return {QStringLiteral("JBBrand"),
            {QStringLiteral("BrandNo"), QStringLiteral("BrandCode"), QStringLiteral("BrandName"),
             QStringLiteral("ProduceArea"), QStringLiteral("ProducerName")},
            {{demoKey(1), QStringLiteral("001"), QStringLiteral("NordPaper"),
              QStringLiteral("Finland"), QStringLiteral("NordPaper Mills Oy")},
             {demoKey(2), QStringLiteral("002"), QStringLiteral("Scriva"),
              QStringLiteral("Germany"), QStringLiteral("Scriva Schreibwaren GmbH")},
             {demoKey(3), QStringLiteral("003"), QStringLiteral("Officeline"),
              QStringLiteral("Taiwan"), QStringLiteral("Officeline Industrial Co.")}}};
}

// A goods with its category and brand numbers (0: none), units and prices;
// the packing unit holds `packQty` basic units, a basic unit `smallQty` small units.
struct DemoGoods {
    int number;
    const char* code;
    const char* name;
    int type;
    int brand;
    const char* barCode;
    const char* baseUnit;
    const char* packUnit;
    int packQty;
    const char* smallUnit;
    int smallQty;
    const char* costPrice;
    const char* maxBuyPrice;
    const char* minSellPrice;
    const char* sellPrice;
    int openingQty;
};

// A nullptr unit or barcode and a 0 category or brand become NULL. Entry 7 is the kit: no barcode,
// no opening stock, and all prices 0 except the selling price.
const DemoGoods goodsList[] = {
    {1, "A4-80", "Copy paper A4 80g, 500 sheets", 1, 1, "6412345000011", "ream", "box", 5,
     nullptr, 0, "18.50", "20.00", "24.00", "26.50", 400},
    {2, "BP-BL", "Ballpoint pen blue, box of 50", 2, 2, "4012345000029", "box", "carton", 20,
     "pen", 50, "22.00", "25.00", "32.00", "35.00", 60},
    {3, "ST-24", "Stapler 24/6", 3, 3, "4712345000036", "pc", nullptr, 0, nullptr, 0, "9.80",
     "11.00", "15.90", "17.50", 35},
    {4, "TN-85", "Laser toner cartridge 85A", 4, 0, "4712345000043", "pc", nullptr, 0, nullptr, 0,
     "145.00", "160.00", "219.00", "239.00", 12},
    {5, "FD-A4", "Lever arch file A4, 8 cm", 5, 3, "4712345000050", "pc", "carton", 25, nullptr,
     0, "2.35", "2.80", "3.90", "4.40", 250},
    {6, "CAL-12", "Desk calculator, 12 digits", 3, 3, "4712345000067", "pc", nullptr, 0, nullptr,
     0, "31.00", "35.00", "49.00", "54.00", 20},
    {7, "KIT-NEW", "New employee desk kit", 3, 0, nullptr, "set", nullptr, 0, nullptr, 0, "0",
     "0", "0", "95.00", 0},
};

// The desk kit is assembled from these goods: number, quantity per kit.
const std::pair<int, int> kitComponents[] = {{1, 1}, {2, 1}, {3, 1}, {5, 2}, {6, 1}};
// Must be the kit's number in goodsList. goods() sets CombineFlag from it and kit() keys every
// component row to it.
constexpr int KitNumber = 7;

// These helpers turn nullptr, 0 or a zero quantity into a null QVariant. A missing unit or
// quantity is thus stored as NULL instead of empty text or 0.
QVariant textOrNull(const char* text)
{
    return text ? QVariant(QLatin1String(text)) : QVariant();
}

QVariant keyOrNull(int number, QString (*key)(int))
{
    return number ? QVariant(key(number)) : QVariant();
}

QVariant quantityOrNull(int quantity)
{
    return quantity ? QVariant(quantity) : QVariant();
}

SeedRows goods()
{
    SeedRows seed{QStringLiteral("JBGoods"),
                  {QStringLiteral("GoodsNo"), QStringLiteral("GoodsCode"),
                   QStringLiteral("GoodsName"), QStringLiteral("GoodsTypeNo"),
                   QStringLiteral("BrandNo"), QStringLiteral("BarCode"),
                   QStringLiteral("BaseUnit"), QStringLiteral("BigUnit"),
                   QStringLiteral("BigUnitQty"), QStringLiteral("SmallUnit"),
                   QStringLiteral("SmallUnitQty"), QStringLiteral("CostPrice"),
                   QStringLiteral("BRefPrice"), QStringLiteral("MaxBPrice"),
                   QStringLiteral("MinSPrice"), QStringLiteral("SRefPrice"),
                   QStringLiteral("CombineFlag"), QStringLiteral("StopFlag"),
                   QStringLiteral("StoreFlag")},
                  {}};
    // The cost price fills both CostPrice and BRefPrice. CombineFlag is 1 only for the kit, and
    // StopFlag and StoreFlag are always 0.
    for (const DemoGoods& g : goodsList)
        seed.rows << QVariantList{demoKey(g.number),
                                  QLatin1String(g.code),
                                  QLatin1String(g.name),
                                  keyOrNull(g.type, demoTypeKey),
                                  keyOrNull(g.brand, demoKey),
                                  textOrNull(g.barCode),
                                  QLatin1String(g.baseUnit),
                                  textOrNull(g.packUnit),
                                  quantityOrNull(g.packQty),
                                  textOrNull(g.smallUnit),
                                  quantityOrNull(g.smallQty),
                                  money(g.costPrice),
                                  money(g.costPrice),
                                  money(g.maxBuyPrice),
                                  money(g.minSellPrice),
                                  money(g.sellPrice),
                                  g.number == KitNumber ? 1 : 0,
                                  0,
                                  0};
    return seed;
}

// Every main barcode, and for goods with a packing unit the 14-digit carton
// code (indicator digit 1 before the unit's code).
SeedRows barCodes()
{
    SeedRows seed{QStringLiteral("JBGoodsBarCode"),
                  {QStringLiteral("BarCode"), QStringLiteral("GoodsNo"),
                   QStringLiteral("UnitType"), QStringLiteral("MainFlag")},
                  {}};
    for (const DemoGoods& g : goodsList) {
        // The main barcode goes in with UnitType 0 and MainFlag 1. The kit has no barcode and gets
        // no row.
        if (g.barCode)
            seed.rows << QVariantList{QLatin1String(g.barCode), demoKey(g.number), 0, 1};
        // The carton code prefixes "1", so "6412345000011" becomes "16412345000011", stored with
        // UnitType 2 and MainFlag 0. Goods 1, 2 and 5 get one each.
        if (g.barCode && g.packUnit)
            seed.rows << QVariantList{QString(u'1' + QLatin1String(g.barCode)), demoKey(g.number), 2, 0};
    }
    return seed;
}

SeedRows kit()
{
    SeedRows seed{QStringLiteral("JBGoodsCombine"),
                  {QStringLiteral("GoodsNo"), QStringLiteral("CGoodsNo"),
                   QStringLiteral("Quantity"), QStringLiteral("LoseRate")},
                  {}};
    // Five rows, all keyed to the kit; goods 5 counts twice per kit.
    for (const auto& [component, quantity] : kitComponents)
        seed.rows << QVariantList{demoKey(KitNumber), demoKey(component), quantity, 0};
    return seed;
}

// Opening stock of the main warehouse at cost.
SeedRows openingStock()
{
    SeedRows seed{QStringLiteral("CKCurrStore"),
                  {QStringLiteral("StoreNo"), QStringLiteral("GoodsNo"), QStringLiteral("Quantity"),
                   QStringLiteral("CostPrice"), QStringLiteral("Amount")},
                  {}};
    for (const DemoGoods& g : goodsList) {
        // Goods with no opening quantity, here only the kit, get no stock row.
        if (g.openingQty == 0)
            continue;
        const Decimal cost = Decimal::fromString(QLatin1String(g.costPrice));
        const Decimal quantity(g.openingQty);
        // All stock goes to the store keyed demoKey(1). Amount is quantity times cost rounded to
        // two places: 400 × 18.50 = 7400.00, 12 × 145.00 = 1740.00.
        seed.rows << QVariantList{demoKey(1), demoKey(g.number), quantity.toVariant(),
                                  cost.toVariant(), (quantity * cost).rounded(2).toVariant()};
    }
    return seed;
}

// Operators of the sales, purchasing and warehouse desks; they log in with an
// empty password and hold no system rights. The administrator is number 1.
SeedRows operators()
{
    SeedRows seed{QStringLiteral("JBUser"),
                  {QStringLiteral("UserNo"), QStringLiteral("UserCode"), QStringLiteral("UserName"),
                   QStringLiteral("Password"), QStringLiteral("SystemFlag"),
                   QStringLiteral("StopFlag")},
                  {}};
    const QStringList names{QStringLiteral("Sales"), QStringLiteral("Purchasing"),
                            QStringLiteral("Warehouse")};
    // Keys run from demoKey(2) to demoKey(4), and the user codes are the lower-cased names such as
    // "sales".
    for (int i = 0; i < names.size(); ++i)
        seed.rows << QVariantList{
            demoKey(i + 2), names[i].toLower(), names[i], Password::hash(QString()), 0, 0};
    return seed;
}

} // namespace

void insertDemoData(Connection& book)
{
    // Partners go in first, then the list in order, so each table comes after the tables whose
    // keys its rows carry.
    insertDemoPartners(book);
    const QList<SeedRows> rows{
        goodsTypes(),
        brands(),
        goods(),
        barCodes(),
        kit(),
        openingStock(),
        operators(),
    };
    for (const SeedRows& seed : rows)
        insertSeedRows(book, seed);
}
