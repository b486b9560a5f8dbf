/*
 * Maps each line field to its record-set column name and to the LineValues member that holds it,
 * and uses that one table to read a row into a LineValues, write changed values back, and run the
 * line arithmetic on a row. RecalculateRow and ApplyWholeDocumentDiscount both follow the same
 * read, recalculate, write-if-accepted order, so a refused change never touches the record set.
 * Only columns the record set actually has are read or written.
 */
#include "documents/linerow.h"

#include "sql/recordset.h"

#include <array>

namespace
{

using F = LineField;

// One entry of the field table: exactly one of `number` and `text` is set, and ReadLine and
// WriteLine use whichever it is to reach the member.
struct Column {
    LineField field;
    const char* name;
    Decimal LineValues::*number = nullptr;
    QString LineValues::*text = nullptr;
};

const std::array<Column, LineFieldCount>& columns()
{
    // columnOf indexes this table by the enum's integer value, so the entries must stay in
    // LineField order; a new field needs its entry at the same position.
    static const std::array<Column, LineFieldCount> table = {{
        {F::Quantity, "Quantity", &LineValues::quantity},
        {F::UnitQuantity, "UnitQuantity", &LineValues::unitQuantity},
        {F::UnitRate, "UnitRate", &LineValues::unitRate},
        {F::UnitPrice, "UnitPrice", &LineValues::unitPrice},
        {F::OrigPrice, "OrigPrice", &LineValues::origPrice},
        {F::Price, "Price", &LineValues::price},
        {F::Discount, "Discount", &LineValues::discount},
        {F::TaxRate, "TaxRate", &LineValues::taxRate},
        {F::TaxAmount, "TaxAmount", &LineValues::taxAmount},
        {F::BuyAmount, "BuyAmount", &LineValues::buyAmount},
        {F::SaleAmount, "SaleAmount", &LineValues::saleAmount},
        {F::Amount, "Amount", &LineValues::amount},
        {F::CKPrice, "CKPrice", &LineValues::ckPrice},
        {F::CKAmount, "CKAmount", &LineValues::ckAmount},
        {F::RealQuantity, "RealQuantity", &LineValues::realQuantity},
        {F::NowCollated, "NowCollated", &LineValues::nowCollated},
        {F::Adjust, "Adjust", &LineValues::adjust},
        {F::Unit, "Unit", nullptr, &LineValues::unit},
        {F::MixUnit, "MixUnit", nullptr, &LineValues::mixUnit},
        {F::BaseUnit, "BaseUnit", nullptr, &LineValues::baseUnit},
        {F::SmallUnit, "SmallUnit", nullptr, &LineValues::smallUnit},
        {F::BigUnit, "BigUnit", nullptr, &LineValues::bigUnit},
        {F::SmallUnitQty, "SmallUnitQty", &LineValues::smallUnitQty},
        {F::BigUnitQty, "BigUnitQty", &LineValues::bigUnitQty},
    }};
    return table;
}

const Column& columnOf(LineField field)
{
    return columns()[size_t(field)];
}

} // namespace

QString LineColumnName(LineField field)
{
    return QLatin1String(columnOf(field).name);
}

std::optional<LineField> LineFieldOfColumn(const QString& column)
{
    // Linear, case-insensitive search over the table. The first matching name wins, and an unknown
    // name gives nullopt rather than a default field.
    for (const Column& c : columns())
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.field;
    return std::nullopt;
}

LineFields LineColumnsOf(const RecordSet& rs)
{
    LineFields present;
    for (const Column& c : columns())
        if (rs.hasField(QLatin1String(c.name)))
            present.insert(c.field);
    return present;
}

LineValues ReadLine(const RecordSet& rs, int row)
{
    LineValues line;
    // The line's columns are the record set's columns, so WriteLine later writes back only fields
    // this row could have been read from.
    line.columns = LineColumnsOf(rs);
    for (const Column& c : columns()) {
        if (!line.has(c.field))
            continue;
        const QVariant value = rs.value(row, QLatin1String(c.name));
        // Numeric columns go through Decimal::fromVariant and text columns through toString; the
        // member pointer decides which path is taken.
        if (c.number)
            line.*c.number = Decimal::fromVariant(value);
        else
            line.*c.text = value.toString();
    }
    return line;
}

void WriteLine(RecordSet& rs, int row, const LineValues& line)
{
    const LineFields present = LineColumnsOf(rs);
    for (const Column& c : columns()) {
        if (!line.has(c.field) || !present.has(c.field))
            continue;
        const QString name = QLatin1String(c.name);
        const QVariant old = rs.value(row, name);
        if (c.number) {
            bool readable = false;
            const Decimal value = line.*c.number;
            // A cell is written only when its stored number differs or cannot be read, so
            // untouched cells keep their original variant and an unreadable cell is always
            // overwritten.
            if (Decimal::fromVariant(old, &readable) != value || !readable)
                rs.setValue(row, name, value.toVariant());
        } else if (old.toString() != line.*c.text) {
            rs.setValue(row, name, line.*c.text);
        }
    }
}

LineOutcome RecalculateRow(RecordSet& rs, int row, LineField changed, const LineRules& rules)
{
    LineValues line = ReadLine(rs, row);
    // The row is written only when the change was accepted; a refused outcome leaves the record
    // set exactly as it was.
    const LineOutcome outcome = RecalculateLine(line, changed, rules);
    if (outcome.ok())
        WriteLine(rs, row, line);
    return outcome;
}

bool IsBlankLine(const RecordSet& rs, int row)
{
    return rs.value(row, QStringLiteral("GoodsNo")).toString().isEmpty();
}

LineOutcome ApplyWholeDocumentDiscount(RecordSet& rs, Decimal discount, const LineRulesOf& rulesOf)
{
    LineOutcome outcome;
    if (!rs.hasField(QStringLiteral("Discount")))
        return outcome;
    // The loop stops at the first blank row, so a filled row placed after a blank one keeps its
    // old discount.
    for (int row = 0; row < rs.rowCount() && !IsBlankLine(rs, row); ++row) {
        LineValues line = ReadLine(rs, row);
        line.discount = discount;
        const LineOutcome step =
            RecalculateLine(line, LineField::Discount, rulesOf ? rulesOf(rs, row) : LineRules{});
        if (step.ok())
            WriteLine(rs, row, line);
        // Messages are compared with LineMessage's equality, so a hint repeated by many rows
        // appears once. A refused row only skips its own write: its error is collected, but
        // `outcome.refused` stays false.
        for (const LineMessage& m : step.messages)
            if (!outcome.messages.contains(m))
                outcome.messages.append(m);
    }
    return outcome;
}
