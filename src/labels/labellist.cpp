/*
 * Keeps the in-memory label list and turns it into per-label rows. Goods are found by code, then
 * by barcode, and are appended with one label. LabelCount and LabelPrice parse a row's quantity
 * and prices and throw LabelRefusal on bad input. CheckLabelList runs them over every row, so
 * LabelRows and ExcelLabelRows refuse a list before building anything. Both expand each row Num
 * times and finish with a stable sort on BarCode.
 */
#include "labels/labellist.h"

#include "basedata/goodsqueries.h"
#include "labels/labelrefusal.h"
#include "sql/connection.h"

#include <QCoreApplication>
#include <algorithm>
#include <numeric>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Labels", text);
}

const QString CodeField = QStringLiteral("GoodsCode");
const QString BarCodeField = QStringLiteral("BarCode");
const QString CountField = QStringLiteral("Num");
const QStringList PriceFields{QStringLiteral("BRefPrice"), QStringLiteral("SRefPrice")};

QString rowName(const RecordSet& list, int row)
{
    return tr("Row %1 (%2)").arg(row + 1).arg(list.value(row, CodeField).toString());
}

std::optional<int> wholeLabelCount(const QVariant& value)
{
    bool ok = false;
    // Typed text is trimmed and parsed; other values go through Decimal::fromVariant. The count
    // must then have no fraction and lie from 1 to MaxLabelsPerRow: " 3 " gives 3, while "2.5",
    // "0" and "10000" are refused.
    const Decimal count = value.typeId() == QMetaType::QString
                              ? Decimal::fromString(value.toString().trimmed(), &ok)
                              : Decimal::fromVariant(value, &ok);
    if (!ok || count.rounded(0) != count || count < Decimal(1) || count > Decimal(MaxLabelsPerRow))
        return std::nullopt;
    return int(count.integerPart());
}

std::optional<Decimal> priceOf(const QVariant& value)
{
    bool ok = false;
    const Decimal price = value.typeId() == QMetaType::QString
                              ? Decimal::fromString(value.toString().trimmed(), &ok)
                              : Decimal::fromVariant(value, &ok);
    // Unparseable text is refused only when it is not blank. A blank or null value falls through
    // to a default Decimal, the 0 that blank stands for.
    if (!ok && !value.toString().trimmed().isEmpty())
        return std::nullopt;
    return ok ? price : Decimal();
}

// The rows in BarCode order, those of the same barcode in their own order.
RecordSet sortedByBarCode(const RecordSet& rows)
{
    const int column = rows.fieldIndex(BarCodeField);
    QList<int> order(rows.rowCount());
    // Sorts an index permutation rather than the rows, then copies the rows in that order.
    // Barcodes are compared without case, and stable_sort keeps equal ones in list order, so "abc"
    // and "ABC" stay as listed.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return QString::compare(rows.valueAt(a, column).toString(),
                                rows.valueAt(b, column).toString(), Qt::CaseInsensitive) < 0;
    });
    RecordSet sorted(rows.fields());
    for (int from : order) {
        const int to = sorted.appendRow();
        for (int c = 0; c < rows.fields().size(); ++c)
            sorted.setValueAt(to, c, rows.valueAt(from, c));
    }
    return sorted;
}

} // namespace

RecordSet NewLabelList()
{
    return RecordSet({CodeField, QStringLiteral("GoodsName"), QStringLiteral("Model"),
                      QStringLiteral("BaseUnit"), PriceFields[0], PriceFields[1], BarCodeField,
                      CountField, QStringLiteral("i")});
}

std::optional<QString> FindLabelGoods(Connection& conn, const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The goods code is tried first; the text is looked up as a barcode only when no goods has
    // that code.
    const QVariant byCode =
        conn.scalar(QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE GoodsCode = ?"), {text});
    if (!byCode.isNull())
        return byCode.toString();
    if (const std::optional<BarCodeHit> hit = FindGoodsByBarCode(conn, text))
        return hit->goodsNo;
    return std::nullopt;
}

int AppendLabelGoods(Connection& conn, RecordSet& list, const QString& goodsNo, int addition)
{
    SqlRows q = conn.exec(QStringLiteral("SELECT GoodsCode, GoodsName, Model, BaseUnit, BRefPrice,"
                                         " SRefPrice, BarCode FROM JBGoods WHERE GoodsNo = ?"),
                          {goodsNo});
    // No row means the goods no longer exists; -1 tells the caller nothing was appended.
    if (!q.next())
        return -1;
    const int row = list.appendRow();
    for (const QString& field : {CodeField, QStringLiteral("GoodsName"), QStringLiteral("Model"),
                                 QStringLiteral("BaseUnit"), BarCodeField})
        list.setValue(row, field, q.value(field).toString());
    for (const QString& field : PriceFields)
        list.setValue(row, field, Decimal::fromVariant(q.value(field)).toVariant());
    list.setValue(row, CountField, 1);
    list.setValue(row, QStringLiteral("i"), addition);
    return row;
}

void CheckLabelRow(const RecordSet& list, int row)
{
    // The results are discarded: these calls are made only for the LabelRefusal they throw.
    LabelCount(list, row);
    for (const QString& field : PriceFields)
        LabelPrice(list, row, field);
}

void CheckLabelList(const RecordSet& list)
{
    for (int row = 0; row < list.rowCount(); ++row)
        CheckLabelRow(list, row);
}

int LabelCount(const RecordSet& list, int row)
{
    const QVariant count = list.value(row, CountField);
    if (const std::optional<int> whole = wholeLabelCount(count))
        return *whole;
    throw LabelRefusal(LabelRefusal::Reason::LabelCount,
                       tr("%1: the quantity \"%2\" is not a whole number of labels from 1 to %3.")
                           .arg(rowName(list, row), count.toString())
                           .arg(MaxLabelsPerRow));
}

Decimal LabelPrice(const RecordSet& list, int row, const QString& field)
{
    const QVariant price = list.value(row, field);
    if (const std::optional<Decimal> number = priceOf(price))
        return *number;
    // The caption follows the field: BRefPrice is named the purchase price, and any other field
    // the sale price.
    const QString caption = field == PriceFields[0] ? tr("purchase price") : tr("sale price");
    throw LabelRefusal(LabelRefusal::Reason::Price,
                       tr("%1: the %2 \"%3\" is not a number.")
                           .arg(rowName(list, row), caption, price.toString()));
}

RecordSet LabelRows(const RecordSet& list)
{
    // Checks all rows before appending any label, so a refusal leaves no half-built result.
    CheckLabelList(list);
    RecordSet labels(list.fields());
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString barCode = list.value(row, BarCodeField).toString();
        for (int n = LabelCount(list, row); n > 0; --n) {
            const int label = labels.appendRow();
            CopyFieldValues(list, row, labels, label);
            for (const QString& field : PriceFields)
                labels.setValue(label, field, LabelPrice(list, row, field).toVariant());
            if (barCode.trimmed().isEmpty())
                labels.setValue(label, BarCodeField, list.value(row, CodeField).toString());
            labels.setValue(label, CountField, 1);
        }
    }
    return sortedByBarCode(labels);
}

RecordSet ExcelLabelRows(const RecordSet& list)
{
    // Emptiness is checked before the row check, which passes an empty list without throwing.
    if (list.rowCount() == 0)
        throw LabelRefusal(LabelRefusal::Reason::EmptyList,
                           tr("Data is empty, you can not export!"));
    CheckLabelList(list);
    RecordSet rows({BarCodeField, CodeField, QStringLiteral("Model"), QStringLiteral("BaseUnit"),
                    QStringLiteral("GoodsName"), PriceFields[0], PriceFields[1]});
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int n = LabelCount(list, row); n > 0; --n) {
            const int label = rows.appendRow();
            CopyFieldValues(list, row, rows, label);
            for (const QString& field : PriceFields)
                rows.setValue(label, field, LabelPrice(list, row, field).toVariant());
        }
    }
    return sortedByBarCode(rows);
}
