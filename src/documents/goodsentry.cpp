/*
 * Turns typed text, scanned barcodes, check-text files and imported sheets into filled goods lines
 * of a document's line set. The lookups find a goods row that is not stopped, trying the main
 * barcode, the goods code, the name or the extra barcodes. FillGoodsLine copies that row's fields,
 * default price and warehouse into a line and recalculates it through RecalculateRow, using the
 * rules from GoodsLineRules. Barcode entry adds to the line of goods already listed, converting
 * the barcode's unit to base units; on a stocktake window it adds to RealQuantity and recounts
 * instead. Both imports send each row down the same path and collect messages without repeats.
 */
#include "documents/goodsentry.h"

#include "basedata/goods.h"
#include "book/session.h"
#include "documents/defaultprice.h"
#include "documents/linerow.h"
#include "sql/connection.h"
#include "sql/recordset.h"

#include <QCoreApplication>
#include <exception>

namespace
{

// Translates under the "GoodsEntry" context, so every message of these entry functions comes from
// one translation table.
QString tr(const char* text)
{
    return QCoreApplication::translate("GoodsEntry", text);
}

using F = LineField;

const QString GoodsNoColumn = QStringLiteral("GoodsNo");
const QString SerialNoColumn = QStringLiteral("SerialNo");
const QString RealQuantityColumn = QStringLiteral("RealQuantity");

LineMessage hint(const QString& text)
{
    return {LineMessage::Hint, text};
}

LineMessage error(const QString& text)
{
    return {LineMessage::Error, text};
}

// Keeps the existing order and appends only messages not already present, so a message that
// several recalculations of one entry repeat is shown once.
void appendNew(QList<LineMessage>& messages, const QList<LineMessage>& more)
{
    for (const LineMessage& m : more)
        if (!messages.contains(m))
            messages.append(m);
}

// A number of the goods row as the lines hold numbers; null stays null.
QVariant number(const QVariant& value)
{
    return value.isNull() ? QVariant() : Decimal::fromVariant(value).toVariant();
}

QVariant nullWhenEmpty(const QString& text)
{
    // Stores an empty warehouse number as null rather than as an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QSqlRecord firstRecord(SqlRows query)
{
    // Reads only the first row; no row gives an empty record, which the callers treat as not
    // found.
    return query.next() ? query.record() : QSqlRecord();
}

// Filter shared by the lookups so that stopped goods are not found by typing, by scanning or by
// number.
const char* const NotStopped = "COALESCE(StopFlag, 0) = 0";

int appendLine(const GoodsEntryContext& context, RecordSet& lines)
{
    // A window-supplied appender takes precedence; otherwise a row is appended and, when the lines
    // have SerialNo, numbered one above the highest serial present.
    if (context.appendLine)
        return context.appendLine(lines);
    const int serial =
        lines.hasField(SerialNoColumn) ? MaxIntInDataSet(lines, SerialNoColumn) + 1 : 0;
    const int row = lines.appendRow();
    if (serial > 0)
        lines.setValue(row, SerialNoColumn, serial);
    return row;
}

} // namespace

// Makes Quantity the counted RealQuantity minus the booked AccountQuantity (zero when the lines
// lack it), so a shortage is negative: counted 8 against booked 10 gives -2. CKAmount then becomes
// CKPrice times that difference, rounded to 2 places.
void RecountStocktakeLine(RecordSet& lines, int row)
{
    LineValues line = ReadLine(lines, row);
    const Decimal booked =
        lines.hasField(QStringLiteral("AccountQuantity"))
            ? Decimal::fromVariant(lines.value(row, QStringLiteral("AccountQuantity")))
            : Decimal();
    line.quantity = line.realQuantity - booked;
    if (line.has(F::CKAmount) && line.has(F::CKPrice))
        line.ckAmount = (line.ckPrice * line.quantity).rounded(2);
    // Units are worked out from the counted quantity, not from the difference, and only the three
    // unit values are taken over before the line is written.
    LineValues counted = line;
    counted.quantity = line.realQuantity;
    RefreshLineUnit(counted);
    line.unitRate = counted.unitRate;
    line.unitQuantity = counted.unitQuantity;
    line.mixUnit = counted.mixUnit;
    WriteLine(lines, row, line);
}

namespace
{

// Stocktake lines count into RealQuantity only where the line set has that column; otherwise
// barcode entry and import fall back to Quantity.
bool countsReal(const GoodsEntryContext& context, const RecordSet& lines)
{
    return context.isStocktake() && lines.hasField(RealQuantityColumn);
}

// `quantity` of the barcode's unit in base units: a small unit is 1/SmallUnitQty
// of the base unit, a packing unit BigUnitQty base units.
Decimal baseQuantity(const GoodsHit& hit, Decimal quantity)
{
    // With SmallUnitQty 10, scanning 5 small units adds 0.5 base units; with BigUnitQty 12, 2
    // packings add 24. A missing or non-positive factor leaves the quantity unchanged.
    if (hit.unitType == 1) {
        const Decimal perBase =
            Decimal::fromVariant(hit.goods.value(QStringLiteral("SmallUnitQty")));
        return perBase > Decimal(0) ? quantity / perBase : quantity;
    }
    if (hit.unitType == 2) {
        const Decimal inPacking =
            Decimal::fromVariant(hit.goods.value(QStringLiteral("BigUnitQty")));
        return inPacking > Decimal(0) ? quantity * inPacking : quantity;
    }
    return quantity;
}

// The goods' unit that the barcode stands for; empty for the base unit.
QString barCodeUnit(const GoodsHit& hit)
{
    if (hit.unitType == 1)
        return hit.goods.value(QStringLiteral("SmallUnit")).toString();
    if (hit.unitType == 2)
        return hit.goods.value(QStringLiteral("BigUnit")).toString();
    // Any other unit type, including 0 for a plain barcode, means the base unit.
    return {};
}

QString importError(const QString& reason)
{
    return tr("Import data failed!Reason:：") + reason;
}

bool emptyCell(const QVariant& cell)
{
    // Blank or whitespace-only cells count as absent, so they leave the line's value alone instead
    // of failing as a non-number.
    return cell.isNull() || cell.toString().trimmed().isEmpty();
}

// A numeric cell of a sheet: numbers as they are, texts parsed.
std::optional<Decimal> cellNumber(const QVariant& cell)
{
    bool ok = false;
    // Text cells are trimmed and parsed, and other variants are converted directly; if either
    // conversion fails there is no value, and the caller refuses the row.
    const Decimal value = cell.typeId() == QMetaType::QString
                              ? Decimal::fromString(cell.toString().trimmed(), &ok)
                              : Decimal::fromVariant(cell, &ok);
    return ok ? std::optional<Decimal>(value) : std::nullopt;
}

QString sheetText(const RecordSet& sheet, int row, const QString& column)
{
    // A column the sheet lacks reads as empty text instead of failing.
    return sheet.hasField(column) ? sheet.value(row, column).toString().trimmed() : QString();
}

// The goods of an extra barcode, with the barcode's unit.
GoodsHit extraBarCodeHit(Connection& conn, const QString& code)
{
    // Looks the code up among the extra barcodes of goods that are not stopped, where a missing
    // UnitType reads as 0 (the base unit). The goods row is then read again through ReadGoods, so
    // the hit carries the full goods record.
    GoodsHit hit;
    const QSqlRecord extra = firstRecord(
        conn.exec(QStringLiteral("SELECT b.GoodsNo, b.BarCode, COALESCE(b.UnitType, 0) AS UnitType"
                                 " FROM JBGoodsBarCode b JOIN JBGoods g ON g.GoodsNo = b.GoodsNo"
                                 " WHERE COALESCE(g.StopFlag, 0) = 0 AND b.BarCode = ?"),
                  {code}));
    if (extra.isEmpty())
        return hit;
    hit.goods = ReadGoods(conn, extra.value(GoodsNoColumn).toString());
    hit.barCode = extra.value(QStringLiteral("BarCode")).toString();
    hit.unitType = extra.value(QStringLiteral("UnitType")).toInt();
    return hit;
}
} // namespace

bool GoodsEntryContext::isStocktake() const
{
    // The stocktake window is recognised by its name, ignoring case.
    return windowName.compare(QLatin1String("frmCKCheck"), Qt::CaseInsensitive) == 0;
}

QString GoodsHit::goodsNo() const
{
    return goods.value(GoodsNoColumn).toString();
}

GoodsHit FindTypedGoods(Connection& conn, const QString& text)
{
    GoodsHit hit;
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return hit;
    // Matches the trimmed text against the name, code or main barcode and takes the lowest
    // GoodsCode when several match; only if nothing matches is the text normalised and tried as an
    // extra barcode.
    hit.goods = firstRecord(conn.exec(
        QStringLiteral("SELECT * FROM JBGoods WHERE %1 AND (GoodsName = ? OR GoodsCode = ? OR "
                       "BarCode = ?) ORDER BY GoodsCode LIMIT 1")
            .arg(QLatin1String(NotStopped)),
        {typed, typed, typed}));
    if (hit.found()) {
        hit.barCode = hit.goods.value(QStringLiteral("BarCode")).toString();
        return hit;
    }
    return extraBarCodeHit(conn, NormalizedBarCode(typed));
}

GoodsHit FindScannedGoods(Connection& conn, const QString& barCode)
{
    GoodsHit hit;
    // The normalised code is tried as the main barcode, then as a goods code, then as an extra
    // barcode, and the first hit wins.
    const QString code = NormalizedBarCode(barCode);
    if (code.isEmpty())
        return hit;
    hit.goods = firstRecord(
        conn.exec(QStringLiteral("SELECT * FROM JBGoods WHERE BarCode = ? AND %1 LIMIT 1")
                      .arg(QLatin1String(NotStopped)),
                  {code}));
    if (hit.found()) {
        hit.barCode = code;
        return hit;
    }
    hit.goods = firstRecord(
        conn.exec(QStringLiteral("SELECT * FROM JBGoods WHERE GoodsCode = ? AND %1 LIMIT 1")
                      .arg(QLatin1String(NotStopped)),
                  {code}));
    if (hit.found()) {
        // A goods code is not a barcode: the line shows the goods' own.
        hit.barCode = hit.goods.value(QStringLiteral("BarCode")).toString();
        return hit;
    }
    return extraBarCodeHit(conn, code);
}

QSqlRecord ReadGoods(Connection& conn, const QString& goodsNo)
{
    // An empty number reads nothing, and a stopped goods row also reads as empty, so it cannot
    // fill a line.
    if (goodsNo.isEmpty())
        return {};
    return firstRecord(conn.exec(QStringLiteral("SELECT * FROM JBGoods WHERE GoodsNo = ? AND %1")
                                     .arg(QLatin1String(NotStopped)),
                                 {goodsNo}));
}

LineRules GoodsLineRules(const GoodsEntryContext& context, const QSqlRecord& goods,
                         const RecordSet& lines, int row)
{
    LineRules rules;
    // DiscountFlag 1 marks goods whose line refuses a discount.
    rules.goodsRefusesDiscount = goods.value(QStringLiteral("DiscountFlag")).toInt() == 1;
    rules.stocktake = context.isStocktake();
    // Only the purchase-order window sets a highest price, and it sets the already received
    // quantity only for a row in range whose InStoreQty is not null.
    if (context.windowName.compare(QLatin1String("frmBuyOrder"), Qt::CaseInsensitive) == 0) {
        rules.highestPrice = Decimal::fromVariant(goods.value(QStringLiteral("MaxBPrice")));
        const QString received = QStringLiteral("InStoreQty");
        if (lines.hasField(received) && row >= 0 && row < lines.rowCount() &&
            !lines.value(row, received).isNull())
            rules.receivedQuantity = Decimal::fromVariant(lines.value(row, received));
    }
    return rules;
}

int FillGoodsLine(Session& s, const GoodsEntryContext& context, RecordSet& lines, int row,
                  const QSqlRecord& goods, const QString& barCode, QList<LineMessage>* messages)
{
    // Empty goods clear the row's goods columns and return 0, leaving quantity and price as they
    // were.
    if (goods.isEmpty()) {
        lines.setValueIfPresent(row, GoodsNoColumn, QVariant());
        lines.setValueIfPresent(row, QStringLiteral("GoodsCode"), QVariant());
        for (const char* column : {"GoodsName", "Model", "BaseUnit"})
            lines.setValueIfPresent(row, QLatin1String(column), QString());
        return 0;
    }
    // Read before filling so that the row's serial number can be returned to the caller.
    const int serialNo =
        lines.hasField(SerialNoColumn) ? lines.value(row, SerialNoColumn).toInt() : 0;

    for (const char* column : {"GoodsNo", "GoodsCode", "GoodsName", "Model", "BaseUnit",
                               "SmallUnit", "BigUnit", "ProduceArea", "ProduceName"})
        lines.setValueIfPresent(row, QLatin1String(column), goods.value(QLatin1String(column)));
    for (const char* column : {"SmallUnitQty", "BigUnitQty"})
        lines.setValueIfPresent(row, QLatin1String(column),
                                number(goods.value(QLatin1String(column))));
    // A barcode passed in (from a scan) takes precedence over the goods' main barcode.
    lines.setValueIfPresent(row, QStringLiteral("BarCode"),
                            barCode.isEmpty() ? goods.value(QStringLiteral("BarCode"))
                                              : QVariant(barCode));
    lines.setValueIfPresent(row, QStringLiteral("CKPrice"),
                            number(goods.value(QStringLiteral("CostPrice"))));

    // A filled line starts in the base unit at rate 1, so MixUnit reads "1" followed by the unit
    // name; unit quantity and quantity are 1 and Discount is 100.
    const QString baseUnit = goods.value(QStringLiteral("BaseUnit")).toString();
    if (lines.hasField(QStringLiteral("Unit"))) {
        lines.setValue(row, QStringLiteral("Unit"), baseUnit);
        lines.setValueIfPresent(row, QStringLiteral("UnitRate"), Decimal(1).toVariant());
        lines.setValueIfPresent(row, QStringLiteral("MixUnit"),
                                QString(QStringLiteral("1") + baseUnit));
    }
    lines.setValueIfPresent(row, QStringLiteral("UnitQuantity"), Decimal(1).toVariant());
    lines.setValueIfPresent(row, QStringLiteral("Quantity"), Decimal(1).toVariant());
    lines.setValueIfPresent(row, QStringLiteral("Discount"), Decimal(100).toVariant());

    // The default price depends on the window's side, the partner and the cost coefficient, and
    // without one Price keeps its value; transfers set only Price, while other sides also set
    // OrigPrice and reset LastPrice to 0.
    const PriceSide side = PriceSideOf(context.windowName);
    if (const std::optional<Decimal> price =
            DefaultGoodsPrice(s, side, goods, context.partnerNo, context.costCoefficient)) {
        lines.setValueIfPresent(row, QStringLiteral("Price"), price->toVariant());
        if (side != PriceSide::Transfer) {
            lines.setValueIfPresent(row, QStringLiteral("OrigPrice"), price->toVariant());
            lines.setValueIfPresent(row, QStringLiteral("LastPrice"), Decimal(0).toVariant());
        }
    }
    // UnitPrice copies Price whether or not a default price was found.
    if (lines.hasField(QStringLiteral("Price")))
        lines.setValueIfPresent(row, QStringLiteral("UnitPrice"),
                                lines.value(row, QStringLiteral("Price")));

    // The warehouse is written only where the lines carry both its number and its name.
    if (lines.hasField(QStringLiteral("StoreNo")) && lines.hasField(QStringLiteral("StoreName"))) {
        lines.setValue(row, QStringLiteral("StoreNo"), nullWhenEmpty(context.storeNo));
        lines.setValue(row, QStringLiteral("StoreName"), context.storeName);
        if (context.storeCode)
            lines.setValueIfPresent(row, QStringLiteral("StoreCode"), *context.storeCode);
    }

    // The row is recalculated as if the quantity had been typed, using the goods' rules, before
    // afterFill gets the finished row.
    const LineOutcome outcome =
        RecalculateRow(lines, row, F::Quantity, GoodsLineRules(context, goods, lines, row));
    if (messages)
        appendNew(*messages, outcome.messages);
    if (context.afterFill)
        context.afterFill(lines, row, goods);
    return serialNo;
}

TypedGoodsEntry EnterTypedGoods(Session& s, const GoodsEntryContext& context, RecordSet& lines,
                                int row, const QString& text)
{
    TypedGoodsEntry entry;
    const GoodsHit hit = FindTypedGoods(s.conn, text);
    // When nothing is found the row stays untouched and filled stays false.
    if (!hit.found())
        return entry;
    entry.filled = true;
    entry.serialNo = FillGoodsLine(s, context, lines, row, hit.goods, hit.barCode, &entry.messages);
    return entry;
}

int BlankLineFor(const GoodsEntryContext& context, RecordSet& lines)
{
    // The first blank row is reused before any row is appended.
    for (int row = 0; row < lines.rowCount(); ++row)
        if (IsBlankLine(lines, row))
            return row;
    return appendLine(context, lines);
}

int LineOfGoods(const RecordSet& lines, const QString& goodsNo)
{
    // Goods match ignoring case, and the first matching line is returned, so barcode entry only
    // ever adds to the first line of repeated goods.
    if (goodsNo.isEmpty() || !lines.hasField(GoodsNoColumn))
        return -1;
    for (int row = 0; row < lines.rowCount(); ++row)
        if (lines.value(row, GoodsNoColumn).toString().compare(goodsNo, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

BarCodeEntry EnterBarCode(Session& s, const GoodsEntryContext& context, RecordSet& lines,
                          const QString& barCode, Decimal quantity)
{
    BarCodeEntry entry;
    const GoodsHit hit = FindScannedGoods(s.conn, barCode);
    if (!hit.found()) {
        entry.messages << hint(tr("The bar code can not be found!"));
        return entry;
    }
    entry.found = true;
    // The quantity arrives in the barcode's unit and is converted to base units. Goods already
    // listed add to their line; otherwise a blank or new row is filled and shown in the barcode's
    // unit.
    const Decimal added = baseQuantity(hit, quantity);
    const bool counted = countsReal(context, lines);
    int row = LineOfGoods(lines, hit.goodsNo());
    const bool newLine = row < 0;
    bool unitShown = false;
    if (newLine) {
        row = BlankLineFor(context, lines);
        FillGoodsLine(s, context, lines, row, hit.goods, hit.barCode, &entry.messages);
        const QString unit = barCodeUnit(hit);
        if (!unit.isEmpty() && lines.hasField(QStringLiteral("Unit"))) {
            lines.setValue(row, QStringLiteral("Unit"), unit);
            unitShown = true;
        }
    }
    entry.row = row;

    // On a stocktake the count is added to RealQuantity and the line is recounted, with no price
    // recalculation.
    if (counted) {
        const Decimal real = Decimal::fromVariant(lines.value(row, RealQuantityColumn));
        lines.setValue(row, RealQuantityColumn, (real + added).toVariant());
        RecountStocktakeLine(lines, row);
        return entry;
    }
    if (!lines.hasField(QStringLiteral("Quantity")))
        return entry;
    // The quantity of 1 that FillGoodsLine gave a new line is discarded, so a first scan of 3
    // gives 3, not 4, and a second scan of 2 on the same goods then gives 5.
    const Decimal before =
        newLine ? Decimal() : Decimal::fromVariant(lines.value(row, QStringLiteral("Quantity")));
    lines.setValue(row, QStringLiteral("Quantity"), (before + added).toVariant());
    const LineRules rules = GoodsLineRules(context, hit.goods, lines, row);
    appendNew(entry.messages, RecalculateRow(lines, row, F::Quantity, rules).messages);
    // The unit price of a line shown in the barcode's unit follows the base price.
    if (unitShown && lines.hasField(QStringLiteral("Price")))
        appendNew(entry.messages, RecalculateRow(lines, row, F::Price, rules).messages);
    return entry;
}

BarCodePanelEntry EnterPanelBarCode(Session& s, const GoodsEntryContext& context, RecordSet& lines,
                                    const QString& barCodeText, const QString& quantityText,
                                    bool editable)
{
    BarCodePanelEntry panel;
    const QString barCode = barCodeText.trimmed();
    const QString quantityTyped = quantityText.trimmed();
    // The checks run in order (barcode, quantity, editable state), and each failure returns with
    // just a hint; only a bad quantity moves the focus to the quantity box.
    if (barCode.isEmpty()) {
        panel.messages << hint(tr("Please input barcode"));
        return panel;
    }
    bool number = false;
    const Decimal quantity = Decimal::fromString(quantityTyped, &number);
    if (quantityTyped.isEmpty() || !number) {
        panel.messages << hint(tr("Please input num"));
        panel.focus = BarCodePanelEntry::Focus::Quantity;
        return panel;
    }
    if (!editable) {
        panel.messages << hint(
            tr("The bill is not in editor state ! The goods can not be imported!"));
        return panel;
    }
    // An overflow while adding is reported as an error and leaves the entry at its defaults (not
    // found); the barcode box is still cleared.
    try {
        static_cast<BarCodeEntry&>(panel) = EnterBarCode(s, context, lines, barCode, quantity);
    } catch (const std::overflow_error& e) {
        panel.messages << error(QString::fromStdString(e.what()));
    }
    // After a hit, the next row moves to a blank line, ready for the next scan.
    if (panel.found)
        panel.nextRow = BlankLineFor(context, lines);
    panel.clearBarCode = true;
    return panel;
}

CheckTextImport ImportCheckText(Session& s, const GoodsEntryContext& context, RecordSet& lines,
                                const QString& text, bool editable)
{
    CheckTextImport result;
    if (!editable) {
        result.messages << hint(tr("The bill is not in edit mode，can not input the goods"));
        return result;
    }
    // A stocktake import needs a warehouse before any line is entered.
    if (context.isStocktake() && context.storeNo.isEmpty()) {
        result.messages << hint(tr("Please choose the store!"));
        return result;
    }
    result.started = true;
    QString content = text;
    // A leading byte order mark is dropped so that the first barcode reads correctly.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    // Each line is "barcode,quantity"; lines with no comma or no quantity are skipped silently. An
    // unparsable quantity or any exception stops the import at that line with one error, and the
    // lines already entered stay.
    for (QString fileLine : content.split(u'\n')) {
        fileLine.remove(u'\r');
        const qsizetype comma = fileLine.indexOf(u',');
        if (comma < 0)
            continue;
        const QString barCode = fileLine.left(comma).trimmed();
        const QString quantityText = fileLine.mid(comma + 1).trimmed();
        if (quantityText.isEmpty())
            continue;
        bool ok = false;
        const Decimal quantity = Decimal::fromString(quantityText, &ok);
        try {
            if (!ok)
                throw std::invalid_argument(
                    tr("'%1' is not a valid quantity.").arg(quantityText).toStdString());
            const BarCodeEntry entry = EnterBarCode(s, context, lines, barCode, quantity);
            result.messages += entry.messages;
            if (entry.found)
                ++result.entered;
            else
                result.notFound << barCode;
        } catch (const std::exception& e) {
            result.error = importError(QString::fromStdString(e.what()));
            result.messages << error(result.error);
            break;
        }
    }
    return result;
}

LineOutcome ImportLineValues(const GoodsEntryContext& context, RecordSet& lines, int row,
                             const RecordSet& sheet, int sheetRow, const LineRules& rules)
{
    // Every column value of the row is saved first, so any refusal puts the whole row back as it
    // was before the sheet's values were applied.
    QVariantList before;
    for (const QString& field : lines.fields())
        before << lines.value(row, field);
    auto restore = [&] {
        for (int i = 0; i < lines.fields().size(); ++i)
            lines.setValue(row, lines.fields().at(i), before.at(i));
    };
    LineOutcome outcome;
    auto refuse = [&](const QString& text) {
        restore();
        outcome.refused = true;
        outcome.messages = {error(text)};
        return outcome;
    };

    struct Source {
        LineField field;
        const char* column;
    };
    const bool counted = countsReal(context, lines);
    // Stocktake takes only the check quantity. Otherwise the columns are applied in this order and
    // each one recalculates the row as if it had been typed, so when several price columns are
    // filled the last one applied stands.
    const QList<Source> sources =
        counted ? QList<Source>{{F::RealQuantity, "Check Quantity"}}
                : QList<Source>{{F::Quantity, "Quantity"},   {F::Price, "Price"},
                                {F::Price, "Selling Price"}, {F::Price, "Purchase Price"},
                                {F::Discount, "Discount"},   {F::TaxRate, "Tax Rate"}};
    for (const Source& source : sources) {
        const QString column = QLatin1String(source.column);
        const QString target = LineColumnName(source.field);
        // A column missing from either side, or an empty cell, is skipped and keeps the value
        // FillGoodsLine gave.
        if (!sheet.hasField(column) || !lines.hasField(target))
            continue;
        const QVariant cell = sheet.value(sheetRow, column);
        if (emptyCell(cell))
            continue;
        const std::optional<Decimal> value = cellNumber(cell);
        if (!value)
            return refuse(tr("%1 of the goods %2 is not a number: %3")
                              .arg(column, sheetText(sheet, sheetRow, QStringLiteral("Code")),
                                   cell.toString()));
        lines.setValue(row, target, value->toVariant());
        if (counted) {
            RecountStocktakeLine(lines, row);
            continue;
        }
        try {
            const LineOutcome step = RecalculateRow(lines, row, source.field, rules);
            // A refused step reports its first message, or empty text when it gives none.
            if (step.refused)
                return refuse(step.messages.isEmpty() ? QString() : step.messages.first().text);
            appendNew(outcome.messages, step.messages);
        } catch (const std::overflow_error& e) {
            return refuse(QString::fromStdString(e.what()));
        }
    }
    const QString memo = QStringLiteral("Memo");
    // Memo is copied as text whenever the sheet's cell is not null.
    if (sheet.hasField(memo) && lines.hasField(memo) && !sheet.value(sheetRow, memo).isNull())
        lines.setValue(row, memo, sheet.value(sheetRow, memo).toString());
    return outcome;
}

GoodsOutcome CreateImportedGoods(Session& s, const RecordSet& sheet, int sheetRow)
{
    // New goods take their code, name, base unit and model from the sheet, with all four flags set
    // to 0, so they are active and allow a discount.
    GoodsSave save;
    save.values = {
        {QStringLiteral("GoodsCode"), sheetText(sheet, sheetRow, QStringLiteral("Code"))},
        {QStringLiteral("GoodsName"), sheetText(sheet, sheetRow, QStringLiteral("Name"))},
        {QStringLiteral("BaseUnit"), sheetText(sheet, sheetRow, QStringLiteral("Basic Unit"))},
        {QStringLiteral("Model"), sheetText(sheet, sheetRow, QStringLiteral("Model"))},
        {QStringLiteral("StopFlag"), 0},
        {QStringLiteral("DiscountFlag"), 0},
        {QStringLiteral("CombineFlag"), 0},
        {QStringLiteral("StoreFlag"), 0}};
    return SaveGoods(s, save);
}

SheetImport ImportSheetRows(Session& s, const GoodsEntryContext& context, RecordSet& lines,
                            const RecordSet& sheet, const ImportQuestion& ask, bool editable)
{
    SheetImport result;
    if (!editable) {
        result.messages << hint(tr("The bill is not in editor state! You can't import!"));
        return result;
    }
    result.started = true;
    // The existing lines are cleared first, so the sheet replaces the document's lines rather than
    // adding to them.
    ClearDataSet(lines);
    for (int sheetRow = 0; sheetRow < sheet.rowCount(); ++sheetRow) {
        const QString code = sheetText(sheet, sheetRow, QStringLiteral("Code"));
        // Rows without a code, and a "Total" row, are not goods and are skipped.
        if (code.isEmpty() || code.compare(QLatin1String("Total"), Qt::CaseInsensitive) == 0)
            continue;
        // This lookup does not filter out stopped goods, so a stopped one is reported and skipped
        // below instead of being offered for creation.
        QSqlRecord goods = firstRecord(
            s.conn.exec(QStringLiteral("SELECT * FROM JBGoods WHERE GoodsCode = ?"), {code}));
        if (goods.isEmpty()) {
            // Without a question callback, or when the operator declines, unknown goods are
            // skipped; a failed creation is skipped along with its message.
            if (!ask || !ask(code + tr("doesn't exist,if it need to add automatically?"))) {
                result.skipped << code;
                continue;
            }
            const GoodsOutcome made = CreateImportedGoods(s, sheet, sheetRow);
            if (!made.ok) {
                appendNew(result.messages, {error(made.message)});
                result.skipped << code;
                continue;
            }
            result.created << code;
            goods = ReadGoods(s.conn, made.goodsNo);
        } else if (goods.value(QStringLiteral("StopFlag")).toInt() == 1) {
            result.messages << hint(
                tr("The goods %1 is stopped; its row is not imported.").arg(code));
            result.skipped << code;
            continue;
        }
        // Each sheet row gets a new line even when its goods are already listed, and the line is
        // removed again if its values are refused.
        const int row = appendLine(context, lines);
        FillGoodsLine(s, context, lines, row, goods, {}, &result.messages);
        const LineOutcome values = ImportLineValues(context, lines, row, sheet, sheetRow,
                                                    GoodsLineRules(context, goods, lines, row));
        appendNew(result.messages, values.messages);
        if (values.refused) {
            lines.removeRow(row);
            result.skipped << code;
            continue;
        }
        ++result.imported;
    }
    // The padding comes after the import, so the blank rows follow the imported ones.
    PadDataSetRows(lines, 30);
    return result;
}

int SearchGoodsLine(const RecordSet& lines, const QString& text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return -1;
    // Codes are searched in every row before names, so a code match wins over an earlier row that
    // matches by name; the comparison trims and ignores case.
    for (const char* column : {"GoodsCode", "GoodsName"}) {
        const QString field = QLatin1String(column);
        if (!lines.hasField(field))
            continue;
        for (int row = 0; row < lines.rowCount(); ++row)
            if (lines.value(row, field).toString().trimmed().compare(wanted, Qt::CaseInsensitive) ==
                0)
                return row;
    }
    return -1;
}
