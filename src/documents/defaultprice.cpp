/*
 * Works out the price a new goods line starts with. The window name gives a side, and the
 * session's book option for that side gives a rule. SideColumns maps each side to the JBGoods
 * columns, partner table, bill tables and coefficient column that the rules read. A rule reads one
 * of four sources: a goods reference column, the last price on the partner's bills, the partner's
 * price-level column, or cost times a coefficient from the catalogue's account row. The level rule
 * falls back on the reference price and then on the last partner price.
 */
#include "documents/defaultprice.h"

#include "book/catalog.h"
#include "book/session.h"
#include "sql/connection.h"

#include <QAtomicInt>
#include <QSqlRecord>
#include <exception>

namespace
{

// Holds the names that differ between the purchase and sales sides. They are spliced into SQL with
// arg(), so each must be a fixed identifier.
struct SideColumns {
    const char* referencePrice; // JBGoods
    const char* levelPrefix;    // JBGoods price level columns, 1 to 4
    const char* partnerTable;
    const char* partnerKey;
    const char* billMaster;
    const char* billDetail;
    const char* coefficient; // AccountInfo
};

const SideColumns PurchaseColumns{"BRefPrice", "BPriceLevel",     "JBSupplier", "SupplierNo",
                                  "CKJHCheck", "CKJHCheckDetail", "CPriceX"};
const SideColumns SalesColumns{"SRefPrice", "SPriceLevel",     "JBClient", "ClientNo",
                               "CKXSCheck", "CKXSCheckDetail", "CPriceY"};

// Transfer and None have no column set, so they return null. Callers then return 0 (or 1 for a
// coefficient) without querying.
const SideColumns* columnsOf(PriceSide side)
{
    switch (side) {
    case PriceSide::Purchase:
        return &PurchaseColumns;
    case PriceSide::Sales:
        return &SalesColumns;
    case PriceSide::Transfer:
    case PriceSide::None:
        break;
    }
    return nullptr;
}

// Levels 1 to 4 select BPriceLevel1..BPriceLevel4 or SPriceLevel1..SPriceLevel4.
constexpr int PriceLevels = 4;

Decimal goodsValue(const QSqlRecord& goods, const QString& column)
{
    return Decimal::fromVariant(goods.value(column));
}

// With no partner the query is skipped. COALESCE turns a null PriceLevel into 0, which means no
// level.
int partnerPriceLevel(Connection& conn, const SideColumns& side, const QString& partnerNo)
{
    if (partnerNo.isEmpty())
        return 0;
    return conn
        .scalar(QStringLiteral("SELECT COALESCE(PriceLevel, 0) FROM %1 WHERE %2 = ?")
                    .arg(QLatin1String(side.partnerTable), QLatin1String(side.partnerKey)),
                {partnerNo})
        .toInt();
}

// Example: a client at level 2 reads SPriceLevel2. If that is 0 it reads SRefPrice, and if that is
// 0 too it reads the client's last sales price. A level of 0 or 5 skips straight to SRefPrice.
Decimal levelPrice(Connection& conn, PriceSide side, const SideColumns& columns,
                   const QSqlRecord& goods, const QString& partnerNo)
{
    const int level = partnerPriceLevel(conn, columns, partnerNo);
    if (level >= 1 && level <= PriceLevels) {
        const Decimal price =
            goodsValue(goods, QLatin1String(columns.levelPrefix) + QString::number(level));
        if (!price.isZero())
            return price;
    }
    const Decimal reference = goodsValue(goods, QLatin1String(columns.referencePrice));
    if (!reference.isZero())
        return reference;
    return LastPartnerPrice(conn, side, partnerNo,
                            goods.value(QStringLiteral("GoodsNo")).toString());
}

} // namespace

// Matching ignores case, so "FRMSALEORDER" gives Sales. An unknown name gives None.
PriceSide PriceSideOf(const QString& windowName)
{
    static const QStringList purchase{QStringLiteral("frmBuyOrder"),
                                      QStringLiteral("frmBuyReturnOrder"),
                                      QStringLiteral("frmCKJHOrder")};
    static const QStringList sales{QStringLiteral("frmSaleOrder"),
                                   QStringLiteral("frmSaleReturnOrder"),
                                   QStringLiteral("frmCKXSOrder")};
    if (purchase.contains(windowName, Qt::CaseInsensitive))
        return PriceSide::Purchase;
    if (sales.contains(windowName, Qt::CaseInsensitive))
        return PriceSide::Sales;
    if (windowName.compare(QLatin1String("frmCKMove"), Qt::CaseInsensitive) == 0)
        return PriceSide::Transfer;
    return PriceSide::None;
}

// Any value other than 0, 1 or 2, negative ones included, gives CostTimesCoefficient.
DefaultPriceRule DefaultPriceRuleOf(int option)
{
    switch (option) {
    case 0:
        return DefaultPriceRule::ReferencePrice;
    case 1:
        return DefaultPriceRule::LastPartnerPrice;
    case 2:
        return DefaultPriceRule::PartnerPriceLevel;
    default:
        return DefaultPriceRule::CostTimesCoefficient;
    }
}

// Returns nullopt for None so callers can tell "no default price" apart from a price of 0.
// Transfer ignores the book options.
std::optional<Decimal> DefaultGoodsPrice(Session& s, PriceSide side, const QSqlRecord& goods,
                                         const QString& partnerNo,
                                         std::optional<Decimal> coefficient)
{
    switch (side) {
    case PriceSide::None:
        return std::nullopt;
    case PriceSide::Transfer:
        return goodsValue(goods, QStringLiteral("SRefPrice"));
    case PriceSide::Purchase:
        return GoodsPriceByRule(s, side, DefaultPriceRuleOf(s.book.intBuyPriceType), goods,
                                partnerNo, coefficient);
    case PriceSide::Sales:
        return GoodsPriceByRule(s, side, DefaultPriceRuleOf(s.book.intSGetPriceType), goods,
                                partnerNo, coefficient);
    }
    return std::nullopt;
}

// Transfer is handled before columnsOf, which has no column set for it. None then yields an empty
// Decimal.
Decimal GoodsPriceByRule(Session& s, PriceSide side, DefaultPriceRule rule, const QSqlRecord& goods,
                         const QString& partnerNo, std::optional<Decimal> coefficient)
{
    if (side == PriceSide::Transfer)
        return goodsValue(goods, QStringLiteral("SRefPrice"));
    const SideColumns* columns = columnsOf(side);
    if (!columns)
        return {};
    switch (rule) {
    case DefaultPriceRule::ReferencePrice:
        return goodsValue(goods, QLatin1String(columns->referencePrice));
    case DefaultPriceRule::LastPartnerPrice:
        return LastPartnerPrice(s.conn, side, partnerNo,
                                goods.value(QStringLiteral("GoodsNo")).toString());
    case DefaultPriceRule::PartnerPriceLevel:
        return levelPrice(s.conn, side, *columns, goods, partnerNo);
    case DefaultPriceRule::CostTimesCoefficient:
        // A given coefficient saves opening the catalogue. Example: CostPrice 10 with coefficient
        // 1.2 gives 12.
        return goodsValue(goods, QStringLiteral("CostPrice")) *
               (coefficient ? *coefficient : CostPriceCoefficient(s, side));
    }
    return {};
}

// An empty partner or goods number skips the query. NULLS LAST puts undated bills after all dated
// ones, so a dated bill always wins.
Decimal LastPartnerPrice(Connection& conn, PriceSide side, const QString& partnerNo,
                         const QString& goodsNo)
{
    const SideColumns* columns = columnsOf(side);
    if (!columns || partnerNo.isEmpty() || goodsNo.isEmpty())
        return {};
    const QString sql =
        QStringLiteral("SELECT d.Price FROM %1 d JOIN %2 m ON m.OrderNo = d.OrderNo"
                       " WHERE m.%3 = ? AND d.GoodsNo = ?"
                       " ORDER BY m.OrderDate DESC NULLS LAST, m.OrderNo DESC, d.SerialNo DESC"
                       " LIMIT 1")
            .arg(QLatin1String(columns->billDetail), QLatin1String(columns->billMaster),
                 QLatin1String(columns->partnerKey));
    // With no matching line the scalar is empty, and the price is 0.
    return Decimal::fromVariant(conn.scalar(sql, {partnerNo, goodsNo}));
}

// Opens a second connection to the MSDB catalogue at the book's server address. It finds the
// account row by the session's account number when that is positive, else by the book's database
// name. Any exception gives 1.
Decimal CostPriceCoefficient(Session& s, PriceSide side)
{
    const Connection& book = s.conn;
    const SideColumns* columns = columnsOf(side);
    if (!columns)
        return 1;
    // The counter gives each call its own connection name, so concurrent calls never share one.
    static QAtomicInt serial;
    try {
        Connection catalog(
            QStringLiteral("price-coefficient-%1").arg(serial.fetchAndAddRelaxed(1)));
        if (!catalog.open(book.address(), QStringLiteral("MSDB"), 15))
            return 1;
        std::optional<Catalog::Account> account =
            s.book.intAccountNo > 0 ? Catalog::findAccount(catalog, s.book.intAccountNo)
                                    : Catalog::findByDbName(catalog, book.databaseName());
        if (!account)
            return 1;
        // The catalogue row's keys are read in lower case, hence toLower on the column name.
        const QVariant value =
            account->row.value(QString::fromLatin1(columns->coefficient).toLower());
        bool ok = false;
        const Decimal coefficient = Decimal::fromVariant(value, &ok);
        return value.isNull() || !ok ? Decimal(1) : coefficient;
    } catch (const std::exception&) {
        return 1;
    }
}
