#pragma once

#include "base/decimal.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>

// The arithmetic that keeps quantity, unit, price, discount, tax and amounts of a
// document line consistent while the operator types. Pure: it works on a value
// struct, reads no database and shows nothing; the caller passes what it knows
// about the goods and the window, and shows the messages that come back.
//
// Amounts (BuyAmount, SaleAmount, TaxAmount, Amount, CKAmount) are kept to the
// cent, rounded half away from zero, so that a line always adds up
// (Amount = base amount + TaxAmount) and a document's totals are sums of exact
// line values. Prices, quantities, discounts and rates keep the six places of
// Decimal.

// The columns of a document line that the arithmetic reads or writes.
enum class LineField {
    Quantity,
    UnitQuantity,
    UnitRate,
    UnitPrice,
    OrigPrice,
    Price,
    Discount,
    TaxRate,
    TaxAmount,
    BuyAmount,
    SaleAmount,
    Amount,
    CKPrice,
    CKAmount,
    RealQuantity,
    NowCollated,
    Adjust,
    Unit,
    MixUnit,
    BaseUnit,
    SmallUnit,
    BigUnit,
    SmallUnitQty,
    BigUnitQty,
};
inline constexpr int LineFieldCount = int(LineField::BigUnitQty) + 1;

// A set of line columns: the columns a document's lines have.
class LineFields
{
public:
    LineFields() = default;
    LineFields(std::initializer_list<LineField> fields);
    static LineFields all();

    bool has(LineField field) const { return (m_bits & bit(field)) != 0; }
    LineFields& insert(LineField field);
    LineFields& remove(LineField field);
    bool isEmpty() const { return m_bits == 0; }
    friend bool operator==(LineFields a, LineFields b) { return a.m_bits == b.m_bits; }

private:
    static uint32_t bit(LineField field) { return uint32_t(1) << int(field); }
    uint32_t m_bits = 0;
};

// One line. Values of columns the line lacks are ignored and never written: a
// rule step that needs a missing column does nothing.
struct LineValues {
    LineFields columns;

    Decimal quantity;     // in base units
    Decimal unitQuantity; // in the chosen unit
    Decimal unitRate;     // chosen units per base unit
    Decimal unitPrice;    // per chosen unit
    Decimal origPrice;    // list price before discount
    Decimal price;        // per base unit
    Decimal discount;     // percent, 100 = none
    Decimal taxRate;      // percent
    Decimal taxAmount;
    Decimal buyAmount;  // before tax, purchase lines
    Decimal saleAmount; // before tax, sales lines
    Decimal amount;     // tax included
    Decimal ckPrice;
    Decimal ckAmount;
    Decimal realQuantity; // counted (stocktake lines)
    Decimal nowCollated;
    Decimal adjust;

    QString unit; // the unit chosen for the line
    QString mixUnit;
    QString baseUnit;
    QString smallUnit;
    QString bigUnit;
    Decimal smallUnitQty; // small units per base unit
    Decimal bigUnitQty;   // base units per packing unit

    bool has(LineField field) const { return columns.has(field); }
};

// What the caller knows about the goods and the window of the line.
struct LineRules {
    // The goods allows no discount (its DiscountFlag is 1).
    bool goodsRefusesDiscount = false;
    // The purchase order's check: a price above the goods' highest purchase
    // price is hinted at. 0 = no check.
    Decimal highestPrice;
    // A purchase-order line's received quantity (InStoreQty): the ordered
    // quantity can not go below it. Empty in other windows.
    std::optional<Decimal> receivedQuantity;
    // The stocktake window: a unit quantity counts into RealQuantity.
    bool stocktake = false;
};

struct LineMessage {
    enum Kind { Error, Hint };
    Kind kind;
    QString text;
    friend bool operator==(const LineMessage&, const LineMessage&) = default;
};

struct LineOutcome {
    // An error refused the change; the line was left exactly as it came in
    // (the typed value included, the caller decides whether to revert it).
    bool refused = false;
    // The boxes to show, in order: the refusal, or hints about an accepted change.
    QList<LineMessage> messages;

    bool ok() const { return !refused; }
};

// Recalculates the line after the operator changed one field: Quantity,
// UnitQuantity, UnitPrice, OrigPrice, Price, Discount, BuyAmount, SaleAmount
// and Amount (the line arithmetic), TaxRate and TaxAmount (the tax arithmetic),
// NowCollated and Adjust (settled amount). Other fields change nothing.
// Overflowing numbers throw std::overflow_error and leave the line unchanged.
LineOutcome RecalculateLine(LineValues& line, LineField changed, const LineRules& rules);

// Brings UnitRate, UnitQuantity and MixUnit in line with Quantity for the unit in
// the line (run after a quantity change). An empty unit changes nothing.
void RefreshLineUnit(LineValues& line);

// The goods' units, and its price per small and per packing unit for the
// window's kind (purchase or sales reference price; 0 where the window takes
// none or the goods has none).
struct GoodsUnits {
    QString baseUnit;
    QString smallUnit;
    QString bigUnit;
    Decimal smallUnitQty;
    Decimal bigUnitQty;
    Decimal smallUnitPrice;
    Decimal bigUnitPrice;
};

// The operator chose a unit: `line.unit` holds it. The goods' current units are
// copied into the line; UnitRate, UnitQuantity and MixUnit follow the unit, and
// UnitPrice becomes the goods' price for that unit, or, without one, the line's
// base price converted to the unit. The base price, discount and amounts then
// follow the unit price, and Quantity stays in base units. A unit that is none
// of the goods' units changes nothing.
LineOutcome ApplyUnitChoice(LineValues& line, const GoodsUnits& goods, const LineRules& rules);

// The unit quantity in its shortest form followed by the unit name: "2box".
QString MixUnitText(Decimal unitQuantity, const QString& unit);
