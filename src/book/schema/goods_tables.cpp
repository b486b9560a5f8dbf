/*
 * Describes the goods master data as table definitions: categories, brands, the goods themselves,
 * their barcodes and kit components. goodsTables returns them in an order where each table follows
 * the tables its foreign keys name. Local helpers fix the shape of references and positive
 * quantities and stamp columns with GoodsDataVersion. JBGoods mixes its original columns, left at
 * the default version, with later ones stamped through added().
 */
#include "book/schema/tables.h"

namespace
{

// The schema version in which the barcode and component tables and the later JBGoods columns
// appeared. It is also the last value given to the JBGoodsType and JBBrand definitions.
constexpr int GoodsDataVersion = 3;

ColumnDef added(ColumnDef column)
{
    return since(std::move(column), GoodsDataVersion);
}

// A quantity that may be left empty but, when given, is positive.
ColumnDef positiveQuantity(const QString& name)
{
    // Built by hand rather than with decimal(), whose default of 0 would break the check. With no
    // default, an omitted value stays null and passes.
    return checked({name, ColumnType::Decimal}, name + QStringLiteral(" > 0"));
}

// A reference to another table's key; null when nothing is chosen.
ColumnDef reference(const QString& name)
{
    // CiText of length 20 is the type and length key() gives GoodsTypeNo and BrandNo, so the
    // column matches the key it refers to; unlike key(), it leaves the fourth value unset.
    return citext(name, 20);
}

TableDef goodsTypes()
{
    return {QStringLiteral("JBGoodsType"),
            {key("GoodsTypeNo"), citext("GoodsTypeCode", 30), text("GoodsTypeName", 100),
             citext("ParentNo", 20), citext("AutoCode", 200)},
            {QStringLiteral("GoodsTypeNo")},
            {{QStringLiteral("GoodsTypeCode")}},
            {},
            {{QStringLiteral("AutoCode")}},
            GoodsDataVersion};
}

TableDef brands()
{
    return {QStringLiteral("JBBrand"),
            {key("BrandNo"), citext("BrandCode", 30), citext("BrandName", 100),
             text("ProduceArea", 100), text("ProducerName", 100), text("LegName", 50),
             text("Email", 100), text("Telephone", 50), text("Fax", 50), text("Url", 200),
             text("Memo", 200), flag("StopFlag"), integer("DownLogNo")},
            {QStringLiteral("BrandNo")},
            {{QStringLiteral("BrandCode")}},
            {},
            {},
            GoodsDataVersion};
}

// The first eleven columns set no since and keep the default; every entry of `later` is stamped as
// appearing in GoodsDataVersion and appended after them.
QList<ColumnDef> goodsColumns()
{
    QList<ColumnDef> columns{
        key("GoodsNo"),       citext("GoodsCode", 30), citext("GoodsName", 100),
        decimal("CostPrice"), decimal("MaxBPrice"),    decimal("MinSPrice"),
        flag("StopFlag"),     flag("DiscountFlag"),    flag("StoreFlag"),
        flag("CombineFlag"),  flag("NewFlag")};
    const QList<ColumnDef> later{
        // Kept in step with the main row of JBGoodsBarCode, which makes it unique.
        citext("BarCode", 50),
        reference("GoodsTypeNo"),
        reference("BrandNo"),
        text("Model", 100),
        text("Clolor", 50),
        text("Weight", 50),
        text("ProduceArea", 100),
        text("ProduceName", 100),
        text("BaseUnit", 20),
        text("SmallUnit", 20),
        positiveQuantity("SmallUnitQty"),
        text("BigUnit", 20),
        positiveQuantity("BigUnitQty"),
        text("Memo", 200),
        decimal("BRefPrice"),
        decimal("SRefPrice"),
        decimal("BPriceLevel1"),
        decimal("BPriceLevel2"),
        decimal("BPriceLevel3"),
        decimal("BPriceLevel4"),
        decimal("SPriceLevel1"),
        decimal("SPriceLevel2"),
        decimal("SPriceLevel3"),
        decimal("SPriceLevel4"),
        decimal("MemberPrice"),
        decimal("SUBRefPrice"),
        decimal("SUSRefPrice"),
        decimal("SUMemberPrice"),
        decimal("BUBRefPrice"),
        decimal("BUSRefPrice"),
        decimal("BMemberPrice"),
        decimal("MaxStorage"),
        decimal("MinStorage"),
        blob("Picture"),
        date("SBeginDate"),
        date("SEndDate"),
        decimal("SalesQty"),
        decimal("FinishSaleQty"),
        decimal("SalesPrice"),
        checked(integer("SalesType"), QStringLiteral("SalesType IN (1, 2, 3)")),
        decimal("LastBuyPrice"),
        date("LastBuyDate"),
        integer("DownLogNo"),
        flag("SysFlag")};
    // Stamping happens here on append, so a column added to `later` needs no versioning of its
    // own.
    for (const ColumnDef& c : later)
        columns << added(c);
    return columns;
}

// No version is passed, so the table keeps its default since, while its references to JBGoodsType
// and JBBrand live in columns stamped as version 3.
TableDef goods()
{
    return {
        QStringLiteral("JBGoods"),
        goodsColumns(),
        {QStringLiteral("GoodsNo")},
        {{QStringLiteral("GoodsCode")}},
        {{{QStringLiteral("GoodsTypeNo")},
          QStringLiteral("JBGoodsType"),
          {QStringLiteral("GoodsTypeNo")}},
         {{QStringLiteral("BrandNo")}, QStringLiteral("JBBrand"), {QStringLiteral("BrandNo")}}}};
}

// Every barcode of every goods, the main one (MainFlag 1, mirrored in
// JBGoods.BarCode) and the extra ones: the key makes a barcode unique over all
// goods, whichever of the two kinds it is.
TableDef barCodes()
{
    // UnitType is spelled out so that it carries a default of 0, which passes its IN (0, 1, 2)
    // check. The GoodsNo index covers looking up a goods' barcodes, which the BarCode key cannot.
    return {
        QStringLiteral("JBGoodsBarCode"),
        {citext("BarCode", 50), key("GoodsNo"),
         checked({QStringLiteral("UnitType"), ColumnType::Integer, 0, true, QStringLiteral("0")},
                 QStringLiteral("UnitType IN (0, 1, 2)")),
         flag("MainFlag")},
        {QStringLiteral("BarCode")},
        {},
        {{{QStringLiteral("GoodsNo")}, QStringLiteral("JBGoods"), {QStringLiteral("GoodsNo")}}},
        {{QStringLiteral("GoodsNo")}},
        GoodsDataVersion};
}

// Components of assembled goods: Quantity of CGoodsNo (in its basic unit) per
// one GoodsNo.
TableDef components()
{
    // Both foreign keys point at JBGoods, so kits and components are both ordinary goods. The
    // composite key lists a component once per kit. Quantity has no default, because decimal()'s 0
    // would fail its check. The CGoodsNo index finds the kits a goods is used in, which the key,
    // led by GoodsNo, cannot.
    return {
        QStringLiteral("JBGoodsCombine"),
        {key("GoodsNo"), checked(key("CGoodsNo"), QStringLiteral("CGoodsNo <> GoodsNo")),
         checked({QStringLiteral("Quantity"), ColumnType::Decimal, 0, true},
                 QStringLiteral("Quantity > 0")),
         checked(decimal("LoseRate"), QStringLiteral("LoseRate >= 0"))},
        {QStringLiteral("GoodsNo"), QStringLiteral("CGoodsNo")},
        {},
        {{{QStringLiteral("GoodsNo")}, QStringLiteral("JBGoods"), {QStringLiteral("GoodsNo")}},
         {{QStringLiteral("CGoodsNo")}, QStringLiteral("JBGoods"), {QStringLiteral("GoodsNo")}}},
        {{QStringLiteral("CGoodsNo")}},
        GoodsDataVersion};
}

} // namespace

// Parents first: a table is created after the tables it refers to.
QList<TableDef> goodsTables()
{
    // JBGoods follows JBGoodsType and JBBrand, and the barcode and component tables follow
    // JBGoods.
    return {goodsTypes(), brands(), goods(), barCodes(), components()};
}
