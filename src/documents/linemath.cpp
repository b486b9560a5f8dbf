/*
 * Recalculates a document line after one field is edited: quantity, price, discount, base amounts,
 * tax, the tax-inclusive amount, cost amount and the line's unit quantity and unit price.
 * RecalculateLine runs a Calculation on a copy of the line and copies it back only when nothing
 * was refused. Units convert through a UnitFactor fraction built from the goods' small and packing
 * units or the line's UnitRate. ApplyUnitChoice writes a newly chosen unit's price and quantity
 * and then replays them through the same calculation; LineFields is a bit set of the columns a
 * line has, so every rule touches only columns present.
 */
#include "documents/linemath.h"

#include <QCoreApplication>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("LineMath", text);
}

using F = LineField;

// Chosen units per base unit as a fraction, so that a packing unit of 12 converts
// exactly (1/12 has no exact six-place form): units = base × num / den.
struct UnitFactor {
    Decimal num = 1;
    Decimal den = 1;
    bool goodsUnit = false; // the line's unit is one of the goods' units

    // Exact when den is 1; a packing unit of 12 gives a rate of 1/12 rounded to Decimal's places.
    Decimal rate() const { return den == Decimal(1) ? num : num / den; }
};

// Multiplying before dividing keeps packing conversions exact: 24 base × 1 / 12 gives 2 packs, not
// 24 × 0.083333.
Decimal mulDiv(Decimal value, Decimal mul, Decimal div)
{
    const Decimal product = value * mul;
    return div == Decimal(1) ? product : product / div;
}

Decimal toUnits(Decimal baseQuantity, const UnitFactor& f)
{
    return mulDiv(baseQuantity, f.num, f.den);
}

Decimal toBaseQuantity(Decimal unitQuantity, const UnitFactor& f)
{
    return mulDiv(unitQuantity, f.den, f.num);
}

// Prices convert the opposite way to quantities: a base price of 3 with a packing unit of 12 gives
// a unit price of 3 × 12 / 1 = 36.
Decimal toUnitPrice(Decimal basePrice, const UnitFactor& f)
{
    return mulDiv(basePrice, f.den, f.num);
}

Decimal toBasePrice(Decimal unitPrice, const UnitFactor& f)
{
    return mulDiv(unitPrice, f.num, f.den);
}

enum class UnitKind { Base, Small, Big, Other };

// A blank unit or one matching none of the goods' units counts as Other; the base unit is compared
// first, so it wins when the goods repeat a unit name.
UnitKind kindOf(const LineValues& v)
{
    if (!v.unit.isEmpty()) {
        if (v.unit == v.baseUnit)
            return UnitKind::Base;
        if (v.unit == v.smallUnit)
            return UnitKind::Small;
        if (v.unit == v.bigUnit)
            return UnitKind::Big;
    }
    return UnitKind::Other;
}

// The goods' small and packing units convert by their own quantities; any other
// unit by the stored UnitRate. A quantity or rate of 0 counts as the base unit.
UnitFactor factorOf(const LineValues& v)
{
    UnitFactor f;
    const UnitKind kind = v.has(F::Unit) ? kindOf(v) : UnitKind::Other;
    switch (kind) {
    case UnitKind::Base:
        f.goodsUnit = true;
        break;
    // A small unit multiplies: with 10 small units per base unit, 2 base units show as 20.
    case UnitKind::Small:
        f.goodsUnit = true;
        if (!v.smallUnitQty.isZero())
            f.num = v.smallUnitQty;
        break;
    // A packing unit divides, through den, so the fraction stays exact.
    case UnitKind::Big:
        f.goodsUnit = true;
        if (!v.bigUnitQty.isZero())
            f.den = v.bigUnitQty;
        break;
    case UnitKind::Other:
        if (v.has(F::UnitRate) && !v.unitRate.isZero())
            f.num = v.unitRate;
        break;
    }
    return f;
}

Decimal cents(Decimal amount)
{
    // All money columns are rounded to the cent here; prices and discounts are not rounded.
    return amount.rounded(2);
}

Decimal taxOf(Decimal base, Decimal taxRate)
{
    // E.g. a base of 7.50 at a rate of 10 gives a tax of 0.75.
    return cents(base * taxRate / Decimal(100));
}

// UnitRate, UnitQuantity and MixUnit from Quantity.
void syncUnitQuantity(LineValues& v)
{
    const UnitFactor f = factorOf(v);
    const Decimal unitQuantity = toUnits(v.quantity, f);
    // UnitRate is rewritten only for the goods' own units; for any other unit the stored rate is
    // the source of the factor and is kept.
    if (f.goodsUnit && v.has(F::UnitRate))
        v.unitRate = f.rate();
    if (v.has(F::UnitQuantity))
        v.unitQuantity = unitQuantity;
    if (v.has(F::MixUnit))
        v.mixUnit = MixUnitText(unitQuantity, v.unit);
}

class Calculation
{
public:
    Calculation(LineValues& v, const LineRules& rules) : v(v), rules(rules) {}

    // Only fields that change price, quantity or amounts fall through to the highest-price hint;
    // tax, collation and unhandled fields return straight after their own rule.
    LineOutcome run(LineField changed)
    {
        switch (changed) {
        case F::Quantity:
            amountRule();
            costRule();
            // Only the unit columns are refreshed; UnitPrice is not touched because the base price
            // did not change.
            RefreshLineUnit(v);
            break;
        case F::Price:
            // The discount is derived first so it reflects the new price against the list price
            // before the amounts follow.
            discountRule();
            amountRule();
            unitPriceFromPrice();
            break;
        case F::UnitQuantity:
            unitQuantityChanged();
            break;
        case F::UnitPrice:
            if (v.has(F::Price))
                v.price = toBasePrice(v.unitPrice, factorOf(v));
            discountRule();
            amountRule();
            break;
        case F::Discount:
            discountChanged();
            break;
        // A refused base amount returns at once, carrying only the error, and RecalculateLine then
        // discards the working copy.
        case F::BuyAmount:
            if (!baseAmountChanged(v.buyAmount))
                return out;
            break;
        case F::SaleAmount:
            if (!baseAmountChanged(v.saleAmount))
                return out;
            break;
        case F::Amount:
            if (!amountChanged())
                return out;
            break;
        // Nothing is recalculated for a list price; only the highest-price hint runs.
        case F::OrigPrice:
            break;
        case F::TaxRate:
            taxRateChanged();
            return out;
        case F::TaxAmount:
            taxAmountChanged();
            return out;
        case F::NowCollated:
        case F::Adjust:
            collateChanged(changed == F::NowCollated ? v.nowCollated : v.adjust);
            return out;
        default:
            return out;
        }
        highestPriceCheck();
        if (changed == F::Quantity || changed == F::UnitQuantity)
            receivedQuantityFloor();
        return out;
    }

private:
    void hint(const char* text) { out.messages.append({LineMessage::Hint, tr(text)}); }

    bool refuse(const char* text)
    {
        out.refused = true;
        // Any hints gathered so far are replaced, leaving the error as the only message.
        out.messages = {{LineMessage::Error, tr(text)}};
        return false;
    }

    // Base amount := Quantity × Price for each base amount column, with tax and
    // tax-inclusive amount.
    void amountRule()
    {
        if (!v.has(F::Quantity) || !v.has(F::Price))
            return;
        // E.g. 3 × 2.50 gives 7.50; with a rate of 10 the tax is 0.75 and the amount 8.25. Both
        // base amount columns, when present, get the same base, and the second tax pass writes the
        // same values.
        const Decimal base = cents(v.quantity * v.price);
        if (v.has(F::BuyAmount)) {
            v.buyAmount = base;
            taxAndAmount(base);
        }
        if (v.has(F::SaleAmount)) {
            v.saleAmount = base;
            taxAndAmount(base);
        }
    }

    void taxAndAmount(Decimal base)
    {
        const Decimal tax = taxOf(base, v.taxRate);
        if (v.has(F::TaxAmount))
            v.taxAmount = tax;
        if (v.has(F::Amount))
            v.amount = base + tax;
    }

    void discountRule()
    {
        if (!v.has(F::Discount) || !v.has(F::Price))
            return;
        // E.g. a price of 8 against a list price of 10 gives a discount of 80; with no list price
        // the line counts as undiscounted at 100.
        if (v.has(F::OrigPrice) && !v.origPrice.isZero())
            v.discount = v.price * Decimal(100) / v.origPrice;
        else
            v.discount = 100;
    }

    void costRule()
    {
        if (v.has(F::CKAmount) && v.has(F::CKPrice) && v.has(F::Quantity))
            v.ckAmount = cents(v.ckPrice * v.quantity);
    }

    void unitPriceFromPrice()
    {
        if (v.has(F::UnitPrice) && v.has(F::Price))
            v.unitPrice = toUnitPrice(v.price, factorOf(v));
    }

    void unitQuantityChanged()
    {
        const Decimal quantity = toBaseQuantity(v.unitQuantity, factorOf(v));
        // In the stocktake the unit quantity is the counted quantity, so Quantity itself is left
        // alone here.
        if (rules.stocktake) {
            if (v.has(F::RealQuantity))
                v.realQuantity = quantity;
        } else if (v.has(F::Quantity)) {
            v.quantity = quantity;
        }
        if (v.has(F::MixUnit))
            v.mixUnit = MixUnitText(v.unitQuantity, v.unit);
        amountRule();
        costRule();
    }

    void discountChanged()
    {
        if (!v.has(F::Discount))
            return;
        // The goods' flag forces 100 back with a hint, and the price is then recomputed from the
        // list price at 100.
        if (rules.goodsRefusesDiscount && v.discount != Decimal(100)) {
            hint("the goods can not be discounts !");
            v.discount = 100;
        }
        // A discount of 0 means no discount and leaves the price alone.
        if (v.discount.isZero()) {
            v.discount = 100;
        } else if (v.has(F::OrigPrice) && v.has(F::Price)) {
            // Without a list price the price typed on the line is the list price.
            if (v.origPrice.isZero())
                v.origPrice = v.price;
            // E.g. a price of 10 with no list price and a discount of 90: the list price becomes
            // 10 and the price 9.
            v.price = v.origPrice * v.discount / Decimal(100);
        }
        amountRule();
        unitPriceFromPrice();
    }

    // BuyAmount or SaleAmount typed: the price follows.
    bool baseAmountChanged(Decimal& base)
    {
        const Decimal typed = cents(base);
        if (v.has(F::Quantity) && v.has(F::Price)) {
            // Refused before any value changes, since the price would divide by zero.
            if (v.quantity.isZero())
                return refuse("Quantity  can not be 0!");
            // E.g. 7.50 typed on a quantity of 3 gives a price of 2.5; the price is not rounded.
            v.price = typed / v.quantity;
            if (v.has(F::Discount) && v.has(F::OrigPrice) && !v.origPrice.isZero())
                v.discount = v.price * Decimal(100) / v.origPrice;
        }
        base = typed;
        taxAndAmount(typed);
        unitPriceFromPrice();
        return true;
    }

    // The tax-inclusive amount typed: it stays as typed, the base amount is
    // taken back out of it and the tax is the difference.
    bool amountChanged()
    {
        const Decimal hundred = 100;
        // A rate of -100 or below would divide by zero or flip the sign of the base.
        if (hundred + v.taxRate <= Decimal(0))
            return refuse("Tax rate can not be negative");
        const bool priced = v.has(F::Quantity) && v.has(F::Price);
        if (priced && v.quantity.isZero())
            return refuse("Quantity  can not be 0!");
        const Decimal typed = cents(v.amount);
        // E.g. 110.00 typed at a rate of 10 gives a base of 100.00 and a tax of 10.00, so base
        // plus tax always equals what was typed.
        const Decimal base = cents(typed * hundred / (hundred + v.taxRate));
        v.amount = typed;
        if (priced)
            v.price = base / v.quantity;
        if (v.has(F::BuyAmount))
            v.buyAmount = base;
        if (v.has(F::SaleAmount))
            v.saleAmount = base;
        if (v.has(F::TaxAmount))
            v.taxAmount = typed - base;
        unitPriceFromPrice();
        return true;
    }

    QList<Decimal*> baseAmounts()
    {
        QList<Decimal*> bases;
        if (v.has(F::BuyAmount))
            bases << &v.buyAmount;
        if (v.has(F::SaleAmount))
            bases << &v.saleAmount;
        return bases;
    }

    void taxRateChanged()
    {
        for (const Decimal* base : baseAmounts())
            taxAndAmount(*base);
    }

    void taxAmountChanged()
    {
        v.taxAmount = cents(v.taxAmount);
        for (const Decimal* base : baseAmounts()) {
            // A zero base cannot give a rate, so the rate and amount stay as they were.
            if (base->isZero())
                continue;
            if (v.has(F::TaxRate))
                v.taxRate = v.taxAmount * Decimal(100) / *base;
            if (v.has(F::Amount))
                v.amount = *base + v.taxAmount;
        }
    }

    void collateChanged(Decimal& typed)
    {
        typed = cents(typed);
        // Either collation column being typed re-sums both, so the amount is always nowCollated
        // plus adjust.
        if (v.has(F::Amount))
            v.amount = v.nowCollated + v.adjust;
    }

    void highestPriceCheck()
    {
        const Decimal highest = rules.highestPrice;
        // Only a hint: the price is kept even above the highest price. A highest price of 0 means
        // no limit.
        if (!highest.isZero() && v.has(F::Price) && v.price > highest)
            out.messages.append(
                {LineMessage::Hint, tr("Price greater the highest price,the highest price is: ") +
                                        highest.toString()});
    }

    void receivedQuantityFloor()
    {
        // Applies only when the rules carry a received quantity and the line is not a stocktake;
        // quantities at or above it pass.
        if (!rules.receivedQuantity || rules.stocktake || !v.has(F::Quantity) ||
            v.quantity >= *rules.receivedQuantity)
            return;
        hint("订货数量不能小于入库数量!");
        // The quantity is raised to the received quantity, and amounts, cost and unit columns are
        // recomputed from it.
        v.quantity = *rules.receivedQuantity;
        amountRule();
        costRule();
        syncUnitQuantity(v);
    }

    LineValues& v;
    const LineRules& rules;
    LineOutcome out;
};

// Keeps messages unique, so the two replayed steps of ApplyUnitChoice do not repeat the same hint.
void appendNew(QList<LineMessage>& messages, const QList<LineMessage>& more)
{
    for (const LineMessage& m : more)
        if (!messages.contains(m))
            messages.append(m);
}

} // namespace

LineFields::LineFields(std::initializer_list<LineField> fields)
{
    for (LineField f : fields)
        insert(f);
}

// Every field from 0 up to LineFieldCount - 1 is set.
LineFields LineFields::all()
{
    LineFields fields;
    for (int i = 0; i < LineFieldCount; ++i)
        fields.insert(LineField(i));
    return fields;
}

LineFields& LineFields::insert(LineField field)
{
    m_bits |= bit(field);
    return *this;
}

LineFields& LineFields::remove(LineField field)
{
    m_bits &= ~bit(field);
    return *this;
}

LineOutcome RecalculateLine(LineValues& line, LineField changed, const LineRules& rules)
{
    // The rules run on a copy, so a refusal leaves the caller's line exactly as it was.
    LineValues work = line;
    LineOutcome outcome = Calculation(work, rules).run(changed);
    if (outcome.ok())
        line = work;
    return outcome;
}

void RefreshLineUnit(LineValues& line)
{
    // Without a unit there is nothing to show the quantity in, and UnitRate, UnitQuantity and
    // MixUnit keep their values.
    if (line.has(F::Unit) && !line.unit.isEmpty())
        syncUnitQuantity(line);
}

LineOutcome ApplyUnitChoice(LineValues& line, const GoodsUnits& goods, const LineRules& rules)
{
    // The goods' units are copied into a working copy so factorOf can tell which of them the
    // line's unit is.
    LineValues v = line;
    v.baseUnit = goods.baseUnit;
    v.smallUnit = goods.smallUnit;
    v.bigUnit = goods.bigUnit;
    v.smallUnitQty = goods.smallUnitQty;
    v.bigUnitQty = goods.bigUnitQty;
    const UnitFactor f = factorOf(v);
    // A unit that is none of the goods' units leaves the line unchanged and gives no messages.
    if (!f.goodsUnit)
        return {};

    Decimal goodsPrice;
    const UnitKind kind = kindOf(v);
    // The goods' own price for the small or packing unit wins; it is ignored when that unit has no
    // quantity, because the factor then falls back to the base unit.
    if (kind == UnitKind::Small && !goods.smallUnitQty.isZero())
        goodsPrice = goods.smallUnitPrice;
    else if (kind == UnitKind::Big && !goods.bigUnitQty.isZero())
        goodsPrice = goods.bigUnitPrice;
    const Decimal basePrice = v.has(F::Price) ? v.price : Decimal();
    // With no goods price the base price converts, e.g. 3 per base unit is 36 per pack of 12; for
    // the base unit it is the base price itself.
    const Decimal unitPrice = goodsPrice.isZero() ? toUnitPrice(basePrice, f) : goodsPrice;
    const Decimal unitQuantity = toUnits(v.quantity, f);

    if (v.has(F::UnitRate))
        v.unitRate = f.rate();
    if (v.has(F::UnitPrice))
        v.unitPrice = unitPrice;
    if (v.has(F::UnitQuantity))
        v.unitQuantity = unitQuantity;
    if (v.has(F::MixUnit))
        v.mixUnit = MixUnitText(unitQuantity, v.unit);

    // The written unit price and unit quantity recalculate the line as if typed.
    LineOutcome outcome;
    // The unit price is replayed first, setting Price and the amounts, then the unit quantity sets
    // Quantity and the amounts again from it.
    for (LineField written : {F::UnitPrice, F::UnitQuantity}) {
        if (!v.has(written))
            continue;
        // A step that is refused leaves `v` as it was before that step, and only its messages are
        // kept.
        const LineOutcome step = RecalculateLine(v, written, rules);
        appendNew(outcome.messages, step.messages);
    }
    line = v;
    return outcome;
}

// The quantity's text is followed directly by the unit name, with no space between them.
QString MixUnitText(Decimal unitQuantity, const QString& unit)
{
    return unitQuantity.toString() + unit;
}
