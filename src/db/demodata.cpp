/*
 * Fills a new account book with a demonstration data set: partners, six goods, their opening stock
 * in one warehouse, and three desk operators. Each builder returns SeedRows naming a table, its
 * columns and the rows. insertDemoData inserts them in a fixed order after the partners. Every key
 * comes from demoKey, so goods, warehouse and operator numbers share one pattern.
 */
#include "db/demodata.h"

#include "common/decimal.h"
#include "common/password.h"
#include "db/connection.h"
#include "db/demopartners.h"
#include "db/schema.h"

#include <iterator>

namespace
{

// Record keys of the demonstration company: its organisation code, then a
// six-digit running number.
QString demoKey(int number)
{
    // For example, number 12 gives 1111 followed by 000012, i.e. 1111000012.
    return QStringLiteral("1111") + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

QVariant money(const char* text)
{
    // Parsed from text into Decimal so the seeded prices are exact, with no binary rounding.
    return Decimal::fromString(QLatin1String(text)).toVariant();
}

struct DemoGoods {
    int number;
    const char* code;
    const char* name;
    const char* costPrice;
    const char* maxBuyPrice;
    const char* minSellPrice;
};

// Columns: number, code, name, cost price, highest buying price and lowest selling price. The
// position in this array also picks each goods' quantity in openingStock.
const DemoGoods goodsList[] = {
    {1, "A4-80", "Copy paper A4 80g, 500 sheets", "18.50", "20.00", "24.00"},
    {2, "BP-BL", "Ballpoint pen blue, box of 50", "22.00", "25.00", "32.00"},
    {3, "ST-24", "Stapler 24/6", "9.80", "11.00", "15.90"},
    {4, "TN-85", "Laser toner cartridge 85A", "145.00", "160.00", "219.00"},
    {5, "FD-A4", "Lever arch file A4, 8 cm", "2.35", "2.80", "3.90"},
    {6, "CAL-12", "Desk calculator, 12 digits", "31.00", "35.00", "49.00"},
};

SeedRows goods()
{
    SeedRows seed{QStringLiteral("JBGoods"),
                  {QStringLiteral("GoodsNo"), QStringLiteral("GoodsCode"),
                   QStringLiteral("GoodsName"), QStringLiteral("CostPrice"),
                   QStringLiteral("MaxBPrice"), QStringLiteral("MinSPrice"),
                   QStringLiteral("StopFlag"), QStringLiteral("StoreFlag")},
                  {}};
    for (const DemoGoods& g : goodsList)
        seed.rows << QVariantList{demoKey(g.number),
                                  QLatin1String(g.code),
                                  QLatin1String(g.name),
                                  money(g.costPrice),
                                  money(g.maxBuyPrice),
                                  money(g.minSellPrice),
                                  0,
                                  1};
    return seed;
}

// Opening stock of the main warehouse at cost.
SeedRows openingStock()
{
    SeedRows seed{QStringLiteral("CKCurrStore"),
                  {QStringLiteral("StoreNo"), QStringLiteral("GoodsNo"), QStringLiteral("Quantity"),
                   QStringLiteral("CostPrice"), QStringLiteral("Amount")},
                  {}};
    // Parallel to goodsList by index, so both arrays must keep the same length and order.
    const int quantities[] = {400, 60, 35, 12, 250, 20};
    for (int i = 0; i < int(std::size(goodsList)); ++i) {
        const Decimal cost = Decimal::fromString(QLatin1String(goodsList[i].costPrice));
        const Decimal quantity(quantities[i]);
        // Every row goes into warehouse demoKey(1). The amount is quantity times cost rounded to
        // two places, e.g. 400 × 18.50 = 7400.00 for the paper.
        seed.rows << QVariantList{demoKey(1), demoKey(goodsList[i].number), quantity.toVariant(),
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
    // Numbers run 2, 3 and 4, giving keys 1111000002 to 1111000004. The login code is the
    // lowercased name, e.g. sales.
    for (int i = 0; i < names.size(); ++i)
        seed.rows << QVariantList{
            demoKey(i + 2), names[i].toLower(), names[i], Password::hash(QString()), 0, 0};
    return seed;
}

} // namespace

void insertDemoData(Connection& book)
{
    insertDemoPartners(book);
    const QList<SeedRows> rows{
        goods(),
        openingStock(),
        operators(),
    };
    // Inserted in list order, so goods rows exist before the stock rows that refer to them.
    for (const SeedRows& seed : rows)
        insertSeedRows(book, seed);
}
