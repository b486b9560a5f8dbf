/*
 * Tests the line arithmetic of a document: `RecalculateRow` and `RecalculateLine` recompute a line
 * after one field changes, `ApplyUnitChoice` switches the unit, and `ApplyWholeDocumentDiscount`
 * spreads a discount over the rows. The helpers build a one-row `RecordSet` from a "Name=value"
 * string and run the function under test. The result is dumped back to text and compared with the
 * initial row plus the listed changes, so each case names only the columns it expects to change.
 * `ReadLine` and `WriteLine` carry values between `RecordSet` rows and `LineValues`, and the
 * adapter test checks which columns they touch.
 */
#include "documents/linemath.h"
#include "documents/linerow.h"
#include "sql/recordset.h"

#include <QtTest>
#include <stdexcept>

// Registers `LineRules` with the meta-type system so it can be a `QTest` data column in
// `recalculate_data`.
Q_DECLARE_METATYPE(LineRules)

namespace
{

// A one-row record set from "Quantity=3 Price=0.87 Unit=box": those columns, those
// values (numbers as Decimal, the unit names as text).
RecordSet rowOf(const QString& columns)
{
    // Column names and their values are collected first because the `RecordSet` is built from the
    // full name list before any row exists.
    QStringList names;
    QVariantList values;
    // Splitting skips empty parts, so doubled spaces between items are harmless; "MixUnit=" yields
    // the column with an empty text value.
    for (const QString& item : columns.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        const QString name = item.left(eq);
        const QString text = item.mid(eq + 1);
        // A value becomes a `Decimal` only when the column maps to a `LineField` and the text
        // parses; "box" or any non-line column stays text.
        const std::optional<LineField> field = LineFieldOfColumn(name);
        bool number = false;
        const Decimal value = Decimal::fromString(text, &number);
        names << name;
        values << (field && number ? value.toVariant() : QVariant(text));
    }
    // The record set has exactly the columns named in the string, so a case leaves out a column to
    // test what the arithmetic does when it is missing.
    RecordSet rs(names);
    rs.appendRow();
    for (int i = 0; i < names.size(); ++i)
        rs.setValue(0, names[i], values[i]);
    return rs;
}

// The row as "Name=value ..." with numbers in their shortest form.
QString dump(const RecordSet& rs, int row = 0)
{
    // Reading by the set's own field list keeps the dump in column order, which `expected` shares
    // because it starts from the same initial string.
    QStringList items;
    for (const QString& name : rs.fields()) {
        const QVariant v = rs.value(row, name);
        // Every column whose name ends in "Unit" is text, including `MixUnit`; `BigUnitQty` and
        // the others are parsed as `Decimal`, so "0.870" and "0.87" both dump as "0.87".
        const bool text = name.endsWith(QLatin1String("Unit"));
        items << name + u'=' + (text ? v.toString() : Decimal::fromVariant(v).toString());
    }
    return items.join(u' ');
}

// The initial row with the changes applied, dumped like the result.
QString expected(const QString& initial, const QString& changes)
{
    // The expected row is built from the same initial string as the tested row, so columns not
    // named in the changes must come out untouched.
    RecordSet rs = rowOf(initial);
    const RecordSet delta = rowOf(changes);
    for (const QString& name : delta.fields()) {
        // Returning a message instead of a dump makes the final `QCOMPARE` fail and show the
        // misspelled or missing column.
        if (!rs.hasField(name))
            return QStringLiteral("expected column %1 is not in the line").arg(name);
        // An empty changes string leaves the initial row as it is, which is how a case states that
        // nothing may change.
        rs.setValue(0, name, delta.value(0, name));
    }
    return dump(rs);
}

// Prefixes each message with "E:" for an error and "H:" for any other kind, so a case lists kind
// and text in one string.
QStringList texts(const LineOutcome& outcome)
{
    QStringList list;
    for (const LineMessage& m : outcome.messages)
        list << (m.kind == LineMessage::Error ? QStringLiteral("E:") : QStringLiteral("H:")) +
                    m.text;
    return list;
}

// Each of these builders returns default rules with only one setting made, so a case enables
// exactly one rule.
LineRules highest(const char* price)
{
    LineRules rules;
    rules.highestPrice = Decimal::fromString(QLatin1String(price));
    return rules;
}

LineRules received(int quantity)
{
    LineRules rules;
    rules.receivedQuantity = Decimal(quantity);
    return rules;
}

LineRules refusesDiscount()
{
    LineRules rules;
    rules.goodsRefusesDiscount = true;
    return rules;
}

LineRules stocktake()
{
    LineRules rules;
    rules.stocktake = true;
    return rules;
}

// The exact error text the arithmetic gives when an amount is typed on a line of quantity 0.
const QString quantityZero = QStringLiteral("E:Quantity  can not be 0!");

} // namespace

// The slots run in declaration order; each `_data` slot feeds the table-driven test named after
// it.
class TestLineMath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recalculate_data();
    void recalculate();
    void unitChoice_data();
    void unitChoice();
    void taxRateThenSalesAmount();
    void threeLinesAddUpToTheCent();
    void wholeBillDiscountStopsAtFirstBlankRow();
    void rowAdapterWritesOnlyPresentChangedColumns();
    void zerosNeverDivide();
    void overflowLeavesLineUnchanged();
};

// Each row gives the initial line, the changed column, the rules, the columns expected to differ
// afterwards and the expected messages.
void TestLineMath::recalculate_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<LineRules>("rules");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QStringList>("messages");

    // Appended to lines that need a packing unit: a box holds 12 pieces, so a rate of 1/12 appears
    // as 0.083333.
    const QString box = QStringLiteral(" Unit=box BaseUnit=pc BigUnit=box BigUnitQty=12");

    // 1 × 0.87 = 0.87, and tax of 17% is 0.1479, rounded to 0.15, so the amount is 1.02 with both
    // parts already at the cent.
    QTest::newRow("quantity: line amounts to the cent")
        << "Quantity=1 Price=0.87 TaxRate=17 BuyAmount=0 TaxAmount=0 Amount=0"
        << "Quantity" << LineRules{} << "BuyAmount=0.87 TaxAmount=0.15 Amount=1.02"
        << QStringList{};
    // 30 × 2 = 60 and the cost 30 × 1.3335 = 40.005, rounded to 40.01. The unit is the box, so the
    // rate is 1/12 and 30 pieces are 2.5 boxes.
    QTest::newRow("quantity: cost and packing unit refresh")
        << QString(
               "Quantity=30 Price=2 CKPrice=1.3335 CKAmount=0 UnitRate=1 UnitQuantity=0 MixUnit= "
               "SaleAmount=0 Amount=0" +
               box)
        << "Quantity" << LineRules{}
        << "SaleAmount=60 Amount=60 CKAmount=40.01 UnitRate=0.083333 UnitQuantity=2.5 "
           "MixUnit=2.5box"
        << QStringList{};
    // With the small unit g at 1000 per kg, the rate is 1000 and 3 kg becomes 3000 g.
    QTest::newRow("quantity: small unit refresh")
        << "Quantity=3 Unit=g BaseUnit=kg SmallUnit=g SmallUnitQty=1000 UnitRate=1 "
           "UnitQuantity=0 MixUnit="
        << "Quantity" << LineRules{} << "UnitRate=1000 UnitQuantity=3000 MixUnit=3000g"
        << QStringList{};
    // The line has neither `BuyAmount` nor `SaleAmount`, so there is no base to add tax to and
    // `Amount` keeps its 7.
    QTest::newRow("quantity: no base amount keeps Amount")
        << "Quantity=5 Price=2 TaxRate=17 Amount=7"
        << "Quantity" << LineRules{} << "" << QStringList{};
    // The discount is 2.25 / 2.5 = 90 and the amount 24 × 2.25 = 54. `UnitPrice` is 2.25 × 12 = 27
    // from the box quantity rather than dividing by the rounded rate 0.083333.
    QTest::newRow("price: discount and exact packing unit price")
        << QString(
               "Quantity=24 Price=2.25 OrigPrice=2.5 Discount=100 TaxRate=0 BuyAmount=0 Amount=0 "
               "UnitPrice=30 UnitRate=0.083333" +
               box)
        << "Price" << LineRules{} << "Discount=90 BuyAmount=54 Amount=54 UnitPrice=27"
        << QStringList{};
    // A list price of 0 resets the discount to 100 instead of dividing by zero.
    QTest::newRow("price: no list price means no discount")
        << "Quantity=2 Price=4 OrigPrice=0 Discount=80 SaleAmount=0 Amount=0"
        << "Price" << LineRules{} << "Discount=100 SaleAmount=8 Amount=8" << QStringList{};
    // A price above the highest purchase price only adds a hint; the line is still recalculated
    // and not refused.
    QTest::newRow("price: above the highest purchase price")
        << "Quantity=1 Price=13 BuyAmount=0 Amount=0"
        << "Price" << highest("12.5") << "BuyAmount=13 Amount=13"
        << QStringList{"H:Price greater the highest price,the highest price is: 12.5"};
    // The check is strictly greater than, so a price equal to the highest gives no hint.
    QTest::newRow("price: at the highest purchase price")
        << "Quantity=1 Price=12.5 BuyAmount=0 Amount=0"
        << "Price" << highest("12.5") << "BuyAmount=12.5 Amount=12.5" << QStringList{};
    // 2 boxes × 12 = 24 pieces, taken from `BigUnitQty` rather than the rounded rate; then 24 ×
    // 2.5 = 60 and the cost 24 × 2 = 48.
    QTest::newRow("unit quantity: exact packing unit")
        << QString("Quantity=0 UnitQuantity=2 UnitRate=0.083333 MixUnit= Price=2.5 BuyAmount=0 "
                   "CKPrice=2 CKAmount=0" +
                   box)
        << "UnitQuantity" << LineRules{} << "Quantity=24 MixUnit=2box BuyAmount=60 CKAmount=48"
        << QStringList{};
    // For a unit that is neither small nor packing, the stored rate is used: 5 / 0.5 = 10 pieces.
    QTest::newRow("unit quantity: other unit by its stored rate")
        << "Quantity=0 UnitQuantity=5 Unit=pair BaseUnit=pc UnitRate=0.5 Price=1 BuyAmount=0"
        << "UnitQuantity" << LineRules{} << "Quantity=10 BuyAmount=10" << QStringList{};
    QTest::newRow("unit quantity: rate 0 counts as the base unit")
        << "Quantity=0 UnitQuantity=5 Unit=pair BaseUnit=pc UnitRate=0"
        << "UnitQuantity" << LineRules{} << "Quantity=5" << QStringList{};
    QTest::newRow("unit quantity: packing unit without quantity counts as the base unit")
        << "Quantity=0 UnitQuantity=5 Unit=box BaseUnit=pc BigUnit=box BigUnitQty=0 UnitRate=0"
        << "UnitQuantity" << LineRules{} << "Quantity=5" << QStringList{};
    // In a stocktake the counted quantity goes to `RealQuantity` (3 × 12 = 36) and `Quantity`
    // stays 10.
    QTest::newRow("unit quantity: stocktake counts into RealQuantity")
        << QString("Quantity=10 RealQuantity=0 UnitQuantity=3 MixUnit=" + box) << "UnitQuantity"
        << stocktake() << "RealQuantity=36 MixUnit=3box" << QStringList{};
    // 30 per box / 12 = 2.5 per piece and the discount is 2.5 / 3 = 83.333333. Then 24 × 2.5 = 60,
    // tax at 13% is 7.8 and the amount is 67.8.
    QTest::newRow("unit price: exact packing unit")
        << QString("Quantity=24 UnitPrice=30 Price=0 OrigPrice=3 Discount=100 UnitRate=0.083333 "
                   "BuyAmount=0 TaxRate=13 TaxAmount=0 Amount=0" +
                   box)
        << "UnitPrice" << LineRules{}
        << "Price=2.5 Discount=83.333333 BuyAmount=60 TaxAmount=7.8 Amount=67.8" << QStringList{};
    // A discount of 85 on the list price 10 gives 8.5, and 3 × 8.5 = 25.5. Tax 4.335 rounds to
    // 4.34 for an amount of 29.84; the price per g is 8.5 / 1000 = 0.0085.
    QTest::newRow("discount: price from the list price")
        << "Quantity=3 OrigPrice=10 Price=10 Discount=85 SaleAmount=0 TaxRate=17 TaxAmount=0 "
           "Amount=0 UnitPrice=0 Unit=g BaseUnit=kg SmallUnit=g SmallUnitQty=1000"
        << "Discount" << LineRules{}
        << "Price=8.5 SaleAmount=25.5 TaxAmount=4.34 Amount=29.84 UnitPrice=0.0085"
        << QStringList{};
    // A discount of 0 is taken as no discount: it becomes 100 while the typed price 9 stays, so
    // the amount is 18.
    QTest::newRow("discount: 0 goes back to 100 and keeps the price")
        << "Quantity=2 OrigPrice=10 Price=9 Discount=0 BuyAmount=0 Amount=0"
        << "Discount" << LineRules{} << "Discount=100 BuyAmount=18 Amount=18" << QStringList{};
    // Without a list price the typed price 7 becomes the list price, so the 90 discount gives 6.3
    // and 2 × 6.3 = 12.6.
    QTest::newRow("discount: typed price without list price survives")
        << "Quantity=2 OrigPrice=0 Price=7 Discount=90 BuyAmount=0 Amount=0"
        << "Discount" << LineRules{} << "OrigPrice=7 Price=6.3 BuyAmount=12.6 Amount=12.6"
        << QStringList{};
    // Goods that refuse discounts get the discount back at 100 and the list price 10, plus a hint
    // rather than an error.
    QTest::newRow("discount: refused by the goods")
        << "Quantity=2 OrigPrice=10 Price=8 Discount=80 BuyAmount=16 Amount=16"
        << "Discount" << refusesDiscount() << "Discount=100 Price=10 BuyAmount=20 Amount=20"
        << QStringList{"H:the goods can not be discounts !"};
    // 36 / 4 = 9 for the price and 9 / 10 = 90 for the discount. Tax of 17% on 36 is 6.12, and the
    // unit price equals the price because the unit is the base unit.
    QTest::newRow("buy amount: price and discount follow")
        << "Quantity=4 OrigPrice=10 Price=10 Discount=100 BuyAmount=36 TaxRate=17 TaxAmount=0 "
           "Amount=0 UnitPrice=0 Unit=pc BaseUnit=pc"
        << "BuyAmount" << LineRules{}
        << "Price=9 Discount=90 TaxAmount=6.12 Amount=42.12 UnitPrice=9" << QStringList{};
    // 10 / 3 gives 3.333333, and with no list price the discount 95 is not recomputed.
    QTest::newRow("sale amount: no list price keeps the discount")
        << "Quantity=3 OrigPrice=0 Price=0 Discount=95 SaleAmount=10 TaxRate=0 Amount=0"
        << "SaleAmount" << LineRules{} << "Price=3.333333 Amount=10" << QStringList{};
    // The typed 10.005 is rounded to 10.01 before the price 10.01 / 3 = 3.336667 is derived.
    QTest::newRow("buy amount: typed amount is taken to the cent")
        << "Quantity=3 Price=0 BuyAmount=10.005 Amount=0"
        << "BuyAmount" << LineRules{} << "BuyAmount=10.01 Price=3.336667 Amount=10.01"
        << QStringList{};
    // An amount cannot be spread over quantity 0, so the change is refused with an error and the
    // line is left as it was.
    QTest::newRow("buy amount: quantity 0 refused")
        << "Quantity=0 Price=5 BuyAmount=10 Amount=0"
        << "BuyAmount" << LineRules{} << "" << QStringList{quantityZero};
    // The price rule is set, but the refusal comes first, so only the quantity error is reported.
    QTest::newRow("sale amount: quantity 0 refused")
        << "Quantity=0 Price=5 SaleAmount=10 Amount=0"
        << "SaleAmount" << highest("1") << "" << QStringList{quantityZero};
    // The typed 10 includes 17% tax: 10 / 1.17 ≈ 8.547 gives a base of 8.55. The tax is the
    // remainder 1.45, so base plus tax is exactly the 10 typed, and the price is 8.55 / 3 = 2.85.
    QTest::newRow("amount: base and tax taken out, amount stays as typed")
        << "Quantity=3 Price=0 TaxRate=17 BuyAmount=0 TaxAmount=0 Amount=10 UnitPrice=0"
        << "Amount" << LineRules{} << "BuyAmount=8.55 TaxAmount=1.45 Price=2.85 UnitPrice=2.85"
        << QStringList{};
    // 117 / 1.17 = 100 is written to both base columns, with a price of 10; the discount stays 100
    // even though the list price is 12.
    QTest::newRow("amount: both base amounts, discount left alone")
        << "Quantity=10 Price=0 OrigPrice=12 Discount=100 TaxRate=17 BuyAmount=0 SaleAmount=0 "
           "TaxAmount=0 Amount=117"
        << "Amount" << LineRules{} << "Price=10 BuyAmount=100 SaleAmount=100 TaxAmount=17"
        << QStringList{};
    // A rate of -100 would make the divisor 1 + rate/100 zero, so the amount change is refused.
    QTest::newRow("amount: tax rate -100 refused")
        << "Quantity=1 Price=1 TaxRate=-100 BuyAmount=1 Amount=5"
        << "Amount" << LineRules{} << "" << QStringList{"E:Tax rate can not be negative"};
    QTest::newRow("amount: quantity 0 refused")
        << "Quantity=0 Price=1 TaxRate=17 BuyAmount=0 Amount=5"
        << "Amount" << LineRules{} << "" << QStringList{quantityZero};
    // Without `Quantity` and `Price` the base and tax are still split out: 11 / 1.1 = 10 and tax
    // 1.
    QTest::newRow("amount: line without quantity")
        << "TaxRate=10 BuyAmount=0 TaxAmount=0 Amount=11"
        << "Amount" << LineRules{} << "BuyAmount=10 TaxAmount=1" << QStringList{};
    QTest::newRow("list price alone changes nothing")
        << "Quantity=2 OrigPrice=50 Price=10 Discount=100 BuyAmount=20 Amount=20"
        << "OrigPrice" << LineRules{} << "" << QStringList{};
    // 13% of 100 is 13 and the amount 113; the highest price rule plays no part when the price is
    // unchanged.
    QTest::newRow("tax rate: tax and amount follow")
        << "SaleAmount=100 TaxRate=13 TaxAmount=0 Amount=100"
        << "TaxRate" << highest("1") << "TaxAmount=13 Amount=113" << QStringList{};
    // The typed tax is rounded to 34 and the rate follows as 34 / 200 = 17%, giving 234.
    QTest::newRow("tax amount: rate follows")
        << "BuyAmount=200 TaxRate=0 TaxAmount=34.004 Amount=200"
        << "TaxAmount" << LineRules{} << "TaxAmount=34 TaxRate=17 Amount=234" << QStringList{};
    // With a base of 0 no rate can be derived, so the line stays as it was.
    QTest::newRow("tax amount: base 0 leaves the rate")
        << "BuyAmount=0 TaxRate=5 TaxAmount=3 Amount=0"
        << "TaxAmount" << LineRules{} << "" << QStringList{};
    // The amount is the settled amount plus the adjustment: 80 + 5.5 = 85.5.
    QTest::newRow("settled amount and adjustment")
        << "NowCollated=80 Adjust=5.5 Amount=0"
        << "NowCollated" << LineRules{} << "Amount=85.5" << QStringList{};
    // Ordering 3 when 5 were already received raises the quantity to 5 with a hint; the amounts
    // and the unit quantity follow the raised value.
    QTest::newRow("order quantity below the received quantity")
        << "Quantity=3 Price=2 BuyAmount=6 Amount=6 Unit=pc BaseUnit=pc UnitQuantity=3 "
           "UnitRate=1 MixUnit=3pc"
        << "Quantity" << received(5)
        << "Quantity=5 BuyAmount=10 Amount=10 UnitQuantity=5 MixUnit=5pc"
        << QStringList{"H:订货数量不能小于入库数量!"};
    // A quantity equal to the received one is accepted without a hint, and the amount is
    // recalculated to 5 × 2 = 10.
    QTest::newRow("order quantity at the received quantity")
        << "Quantity=5 Price=2 BuyAmount=6 Amount=6"
        << "Quantity" << received(5) << "BuyAmount=10 Amount=10" << QStringList{};
    // 1 box is 12 pieces, below the 24 received, so the unit quantity is raised to 2 boxes;
    // `Quantity` already held 24 and does not change.
    QTest::newRow("order unit quantity below the received quantity")
        << QString("Quantity=24 UnitQuantity=1 MixUnit= Price=1 BuyAmount=0" + box)
        << "UnitQuantity" << received(24) << "UnitQuantity=2 MixUnit=2box BuyAmount=24"
        << QStringList{"H:订货数量不能小于入库数量!"};
}

void TestLineMath::recalculate()
{
    QFETCH(QString, line);
    QFETCH(QString, changed);
    QFETCH(LineRules, rules);
    QFETCH(QString, changes);
    QFETCH(QStringList, messages);

    RecordSet rs = rowOf(line);
    const std::optional<LineField> field = LineFieldOfColumn(changed);
    QVERIFY(field);
    const LineOutcome outcome = RecalculateRow(rs, 0, *field, rules);
    QCOMPARE(texts(outcome), messages);
    // An outcome counts as refused exactly when its only message is an error; hints never refuse a
    // line.
    QCOMPARE(outcome.refused, messages.size() == 1 && messages[0].startsWith(u'E'));
    // The row is compared whether or not it was refused, so a refusal must also leave every value
    // unchanged.
    QCOMPARE(dump(rs), expected(line, changes));
}

// Each case starts from 24 kg at 2 per kg and selects another unit; the goods has g at 1000 per kg
// and a box whose kg count is given per case.
void TestLineMath::unitChoice_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("bigUnitQty");
    QTest::addColumn<QString>("goodsPrice"); // the goods' price for that unit
    QTest::addColumn<QString>("changes");

    // The line: 24 kg at 2 a kg, the goods has g (1000 per kg) and box (12 kg).
    QTest::newRow("packing unit with the goods' price")
        << "box"
        << "12"
        << "30"
        << "Unit=box UnitRate=0.083333 UnitQuantity=2 MixUnit=2box UnitPrice=30 Price=2.5 "
           "Discount=125 BuyAmount=60 Amount=60";
    // With no box price, the unit price is derived from the base price: 2 × 12 = 24. `Price`,
    // `Discount` and the amounts stay as they were.
    QTest::newRow("packing unit without a price keeps the base price")
        << "box"
        << "12"
        << "0"
        << "Unit=box UnitRate=0.083333 UnitQuantity=2 MixUnit=2box UnitPrice=24";
    // At 0.003 per g the price is 0.003 × 1000 = 3 per kg, the discount 3 / 2 = 150 and the amount
    // 24 × 3 = 72.
    QTest::newRow("small unit with the goods' price")
        << "g"
        << "12"
        << "0.003"
        << "Unit=g UnitRate=1000 UnitQuantity=24000 MixUnit=24000g UnitPrice=0.003 Price=3 "
           "Discount=150 BuyAmount=72 Amount=72";
    // Without a gram price the unit price is derived as 2 / 1000 = 0.002.
    QTest::newRow("small unit without a price keeps the base price")
        << "g"
        << "12"
        << "0"
        << "Unit=g UnitRate=1000 UnitQuantity=24000 MixUnit=24000g UnitPrice=0.002";
    // A box of quantity 0 has no usable rate, so only the unit and the mixed text change, as if it
    // were the base unit.
    QTest::newRow("packing unit of quantity 0 counts as the base unit") << "box"
                                                                        << "0"
                                                                        << "30"
                                                                        << "Unit=box MixUnit=24box";
    // A unit the goods does not have is stored on the line but gives no rate, quantity or price.
    QTest::newRow("a unit the goods does not have changes nothing") << "crate"
                                                                    << "12"
                                                                    << "30"
                                                                    << "Unit=crate";
}

void TestLineMath::unitChoice()
{
    QFETCH(QString, unit);
    QFETCH(QString, bigUnitQty);
    QFETCH(QString, goodsPrice);
    QFETCH(QString, changes);

    const QString initial =
        QStringLiteral(
            "Quantity=24 Unit=kg UnitRate=1 UnitQuantity=24 MixUnit=24kg UnitPrice=2 Price=2 "
            "OrigPrice=2 Discount=100 BuyAmount=48 Amount=48 BaseUnit=kg SmallUnit=g "
            "SmallUnitQty=1000 BigUnit=box BigUnitQty=") +
        bigUnitQty;
    RecordSet rs = rowOf(initial);
    // The unit is set on the read line directly, because `ApplyUnitChoice` works on `LineValues`,
    // not on the record set.
    LineValues line = ReadLine(rs, 0);
    line.unit = unit;
    GoodsUnits goods{QStringLiteral("kg"), QStringLiteral("g"), QStringLiteral("box"),
                     Decimal(1000), Decimal::fromString(bigUnitQty)};
    const Decimal price = Decimal::fromString(goodsPrice);
    // The unit not chosen gets a distinct price (30 or 99), so a result using the wrong unit's
    // price would show in the amounts.
    goods.smallUnitPrice = unit == QLatin1String("g") ? price : Decimal(30);
    goods.bigUnitPrice = unit == QLatin1String("box") ? price : Decimal(99);

    const LineOutcome outcome = ApplyUnitChoice(line, goods, LineRules{});
    QVERIFY(outcome.ok());
    QVERIFY(outcome.messages.isEmpty());
    // `WriteLine` copies the changed values back so the same dump-and-compare check can be used.
    WriteLine(rs, 0, line);
    QCOMPARE(dump(rs), expected(initial, changes));
}

void TestLineMath::taxRateThenSalesAmount()
{
    RecordSet rs = rowOf(QStringLiteral(
        "Quantity=4 OrigPrice=5 Price=5 Discount=100 SaleAmount=20 TaxRate=13 TaxAmount=0 "
        "Amount=20"));
    // 20 × 13% = 2.6 tax and an amount of 22.6.
    QVERIFY(RecalculateRow(rs, 0, LineField::TaxRate, {}).ok());
    QCOMPARE(dump(rs), QStringLiteral("Quantity=4 OrigPrice=5 Price=5 Discount=100 "
                                      "SaleAmount=20 TaxRate=13 TaxAmount=2.6 Amount=22.6"));
    // Typing the sales amount afterwards recalculates price and tax at the new rate.
    rs.setValue(0, QStringLiteral("SaleAmount"), Decimal(30).toVariant());
    QVERIFY(RecalculateRow(rs, 0, LineField::SaleAmount, {}).ok());
    QCOMPARE(dump(rs), QStringLiteral("Quantity=4 OrigPrice=5 Price=7.5 Discount=150 "
                                      "SaleAmount=30 TaxRate=13 TaxAmount=3.9 Amount=33.9"));
}

// Three lines of 0.87 at 17% tax are each rounded to 1.02. Their total must be 3.06, and on each
// line base plus tax must equal the amount exactly.
void TestLineMath::threeLinesAddUpToTheCent()
{
    RecordSet rs({QStringLiteral("GoodsNo"), QStringLiteral("Quantity"), QStringLiteral("Price"),
                  QStringLiteral("TaxRate"), QStringLiteral("BuyAmount"),
                  QStringLiteral("TaxAmount"), QStringLiteral("Amount")});
    Decimal total;
    for (int row = 0; row < 3; ++row) {
        rs.appendRow();
        rs.setValue(row, QStringLiteral("GoodsNo"), QStringLiteral("G%1").arg(row));
        // Plain ints and a text price are stored deliberately, to check that `RecalculateRow`
        // reads values of any of these types.
        rs.setValue(row, QStringLiteral("Quantity"), 1);
        rs.setValue(row, QStringLiteral("Price"), QStringLiteral("0.87"));
        rs.setValue(row, QStringLiteral("TaxRate"), 17);
        QVERIFY(RecalculateRow(rs, row, LineField::Quantity, {}).ok());
        const LineValues line = ReadLine(rs, row);
        QCOMPARE(line.buyAmount + line.taxAmount, line.amount);
        total += line.amount;
    }
    QCOMPARE(total.toString(2), QStringLiteral("3.06"));
}

// The rows are G1, two goods that refuse discounts, a row without goods, then G3. A 90% discount
// must stop at the blank row.
void TestLineMath::wholeBillDiscountStopsAtFirstBlankRow()
{
    RecordSet rs({QStringLiteral("GoodsNo"), QStringLiteral("Quantity"),
                  QStringLiteral("OrigPrice"), QStringLiteral("Price"), QStringLiteral("Discount"),
                  QStringLiteral("SaleAmount"), QStringLiteral("Amount")});
    const QStringList goods{QStringLiteral("G1"), QStringLiteral("NODISC1"),
                            QStringLiteral("NODISC2"), QString(), QStringLiteral("G3")};
    for (const QString& g : goods) {
        const int row = rs.appendRow();
        rs.setValue(row, QStringLiteral("GoodsNo"), g);
        rs.setValue(row, QStringLiteral("Quantity"), 2);
        rs.setValue(row, QStringLiteral("OrigPrice"), 10);
        rs.setValue(row, QStringLiteral("Price"), 10);
        rs.setValue(row, QStringLiteral("Discount"), 100);
    }
    // Rules are given per row, so refusing the discount depends on the goods number of each row.
    const LineRulesOf rulesOf = [](const RecordSet& r, int row) {
        LineRules rules;
        rules.goodsRefusesDiscount =
            r.value(row, QStringLiteral("GoodsNo")).toString().startsWith(QLatin1String("NODISC"));
        return rules;
    };
    const LineOutcome outcome = ApplyWholeDocumentDiscount(rs, Decimal(90), rulesOf);
    // Two rows refuse the discount, yet the outcome holds the hint only once.
    QCOMPARE(texts(outcome), QStringList{"H:the goods can not be discounts !"});
    const auto price = [&](int row) { return ReadLine(rs, row).price.toString(); };
    const auto amount = [&](int row) { return ReadLine(rs, row).amount.toString(); };
    QCOMPARE(price(0), QStringLiteral("9"));
    QCOMPARE(amount(0), QStringLiteral("18"));
    // The refusing rows keep price 10 and discount 100, but their amounts are still computed as 2
    // × 10 = 20.
    QCOMPARE(price(1), QStringLiteral("10"));
    QCOMPARE(amount(2), QStringLiteral("20"));
    QCOMPARE(ReadLine(rs, 2).discount.toString(), QStringLiteral("100"));
    // The blank row and everything after it keep their values.
    QVERIFY(rs.value(3, QStringLiteral("Amount")).isNull());
    QCOMPARE(price(4), QStringLiteral("10"));
    QVERIFY(rs.value(4, QStringLiteral("Amount")).isNull());

    // A record set without a `Discount` column gets no messages from the discount and keeps its
    // price.
    RecordSet noDiscount({QStringLiteral("GoodsNo"), QStringLiteral("Price")});
    noDiscount.appendRow();
    noDiscount.setValue(0, QStringLiteral("GoodsNo"), QStringLiteral("G1"));
    noDiscount.setValue(0, QStringLiteral("Price"), 10);
    QVERIFY(ApplyWholeDocumentDiscount(noDiscount, Decimal(50), rulesOf).messages.isEmpty());
    QCOMPARE(noDiscount.value(0, QStringLiteral("Price")).toInt(), 10);
}

void TestLineMath::rowAdapterWritesOnlyPresentChangedColumns()
{
    // Column names as an engine may return them, plus columns the arithmetic ignores.
    RecordSet rs({QStringLiteral("goodsno"), QStringLiteral("QUANTITY"), QStringLiteral("price"),
                  QStringLiteral("buyamount"), QStringLiteral("TaxAmount"),
                  QStringLiteral("amount"), QStringLiteral("memo")});
    rs.appendRow();
    rs.setValue(0, QStringLiteral("GoodsNo"), QStringLiteral("G1"));
    // A double quantity must be read as the decimal 2.5, as the later comparison checks.
    rs.setValue(0, QStringLiteral("Quantity"), 2.5); // a double as SQLite may return it
    rs.setValue(0, QStringLiteral("Price"), QStringLiteral("4.000000"));
    rs.setValue(0, QStringLiteral("Memo"), QStringLiteral("keep"));

    const LineValues line = ReadLine(rs, 0);
    QVERIFY(line.has(LineField::Quantity) && line.has(LineField::BuyAmount));
    QVERIFY(!line.has(LineField::SaleAmount) && !line.has(LineField::Unit));
    // `has` reports which line fields the record set provides; `SaleAmount` and `Unit` are absent,
    // so the arithmetic must skip them.
    QCOMPARE(line.quantity.toString(), QStringLiteral("2.5"));

    QVERIFY(RecalculateRow(rs, 0, LineField::Quantity, {}).ok());
    const QVariant amount = rs.value(0, QStringLiteral("BuyAmount"));
    // A written amount is stored as a `Decimal` variant whatever type the row held before.
    QCOMPARE(amount.userType(), qMetaTypeId<Decimal>());
    QCOMPARE(amount.value<Decimal>().toString(), QStringLiteral("10"));
    QCOMPARE(rs.value(0, QStringLiteral("Amount")).value<Decimal>().toString(),
             QStringLiteral("10"));
    // Unchanged values keep what the row held: a null tax of 0 stays null, the
    // price its text.
    QVERIFY(rs.value(0, QStringLiteral("TaxAmount")).isNull());
    QCOMPARE(rs.value(0, QStringLiteral("Price")).toString(), QStringLiteral("4.000000"));
    QCOMPARE(rs.value(0, QStringLiteral("Memo")).toString(), QStringLiteral("keep"));
    // Writing adds no columns: the set still has exactly the seven it was built with.
    QCOMPARE(rs.fields().size(), 7);

    // Column lookup ignores letter case, and a non-line column such as `GoodsNo` maps to no field.
    QCOMPARE(LineFieldOfColumn(QStringLiteral("saleamount")), LineField::SaleAmount);
    QCOMPARE(LineFieldOfColumn(QStringLiteral("GoodsNo")), std::nullopt);
    // The record set has no rows, and row 0 of it is still expected to count as blank.
    QVERIFY(IsBlankLine(RecordSet({QStringLiteral("GoodsNo")}), 0));
}

// A line with every field at zero, recalculated for each field under each of three units, must
// never throw. Only the three amount fields may be refused, because of quantity 0.
void TestLineMath::zerosNeverDivide()
{
    LineValues zeros;
    // Every line field is marked present, so each recalculation branch runs instead of skipping a
    // missing column.
    zeros.columns = LineFields::all();
    zeros.unit = zeros.bigUnit = QStringLiteral("box");
    zeros.baseUnit = QStringLiteral("pc");
    zeros.smallUnit = QStringLiteral("g");
    LineRules rules;
    // A received quantity of 0 and a highest price of 1 make those rule checks run on the zeros as
    // well.
    rules.receivedQuantity = Decimal(0);
    rules.highestPrice = Decimal(1);
    // "x" is a unit the line's units do not include, so it takes the path without any rate.
    for (const QString& unit : {QStringLiteral("box"), QStringLiteral("g"), QStringLiteral("x")}) {
        zeros.unit = unit;
        for (int i = 0; i < LineFieldCount; ++i) {
            LineValues line = zeros;
            try {
                const LineOutcome outcome = RecalculateLine(line, LineField(i), rules);
                const bool refused = LineField(i) == LineField::BuyAmount ||
                                     LineField(i) == LineField::SaleAmount ||
                                     LineField(i) == LineField::Amount;
                QCOMPARE(outcome.refused, refused);
            } catch (const std::exception& e) {
                // The message names the field and unit, so a failure shows which combination
                // divided by zero.
                QFAIL(qPrintable(LineColumnName(LineField(i)) + u' ' + unit + u' ' + e.what()));
            }
        }
        LineValues line = zeros;
        try {
            // The goods units have no quantities or prices set, so the unit change must also cope
            // with zero rates.
            QVERIFY(ApplyUnitChoice(line,
                                    GoodsUnits{QStringLiteral("pc"), QStringLiteral("g"),
                                               QStringLiteral("box")},
                                    rules)
                        .ok());
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QStringLiteral("unit choice ") + unit + u' ' + e.what()));
        }
    }
}

// The conversion gives 1000000 × 12 = 12000000 pieces, which is multiplied by a price of 9000000.
void TestLineMath::overflowLeavesLineUnchanged()
{
    // The unit quantity gives Quantity 12000000 before the amount overflows.
    const QString initial = QStringLiteral("Quantity=1 UnitQuantity=1000000 Price=9000000 "
                                           "BuyAmount=1 Amount=1 Unit=box BigUnit=box "
                                           "BigUnitQty=12");
    RecordSet rs = rowOf(initial);
    LineValues line = ReadLine(rs, 0);
    // The overflow must surface as `std::overflow_error` instead of a wrapped or rounded amount.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                             RecalculateLine(line, LineField::UnitQuantity, LineRules{}));
    // Writing the line back after the exception shows that no field was changed, not even the
    // `Quantity` computed before the overflow.
    WriteLine(rs, 0, line);
    QCOMPARE(dump(rs), expected(initial, QString()));
}

// Runs the tests without a GUI application object; none of these tests needs one.
QTEST_GUILESS_MAIN(TestLineMath)
#include "tst_linemath.moc"
