/*
 * Saves the selling prices typed into a grid for many goods at once. SaveGoodsPrices first checks
 * the operator's edit right. Then typedOver turns each goods' edits into only the prices that
 * differ from what was read, and collects the values that are not numbers or are negative. The
 * goods left with something to write are sorted by key. Inside one transaction stillAsRead locks
 * each row and compares it with the read values. Only when no goods failed do writePrices and the
 * single user log line run.
 */
#include "basedata/goodsprices.h"

#include "base/decimal.h"
#include "book/session.h"
#include "common/recordedit.h"
#include "common/rights.h"
#include "common/userlog.h"
#include "sql/connection.h"
#include "sql/dialect.h"
#include "sql/transaction.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace
{

// The window whose bEdit right SaveGoodsPrices requires before it does anything else.
const QString PriceWindow = QStringLiteral("frmSetGoodsPrice");

struct PriceColumn {
    const char* name;
    const char* caption;
};

// The selling prices, named as the goods dialog names them.
const QList<PriceColumn>& priceColumns()
{
    // Built once on first use. This order is also the column order of GoodsSellingPriceColumns and
    // of the locking SELECT. Captions are only marked for translation here; tr translates them
    // where they are used.
    static const QList<PriceColumn> columns{
        {"SRefPrice", QT_TRANSLATE_NOOP("GoodsPrices", "Standard selling price")},
        {"MinSPrice", QT_TRANSLATE_NOOP("GoodsPrices", "Minmum selling price")},
        {"SPriceLevel1", QT_TRANSLATE_NOOP("GoodsPrices", "Selling price 1")},
        {"SPriceLevel2", QT_TRANSLATE_NOOP("GoodsPrices", "Selling price 2")},
        {"SPriceLevel3", QT_TRANSLATE_NOOP("GoodsPrices", "Selling price 3")},
        {"SPriceLevel4", QT_TRANSLATE_NOOP("GoodsPrices", "Selling price 4")},
        {"MemberPrice", QT_TRANSLATE_NOOP("GoodsPrices", "Member Price")},
        {"SUSRefPrice", QT_TRANSLATE_NOOP("GoodsPrices", "Small unit selling price")},
        {"SUMemberPrice", QT_TRANSLATE_NOOP("GoodsPrices", "Small unit member price")},
        {"BUSRefPrice", QT_TRANSLATE_NOOP("GoodsPrices", "Packing unit selling price")},
        {"BMemberPrice", QT_TRANSLATE_NOOP("GoodsPrices", "Packing unit member price")}};
    return columns;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("GoodsPrices", text);
}

// Matching ignores case, so "srefprice" finds SRefPrice, and the canonical name is what goes into
// SQL. Any other column throws; since typedOver runs before the transaction opens, nothing has
// been written by then.
const PriceColumn& priceColumn(const QString& column)
{
    for (const PriceColumn& c : priceColumns())
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c;
    throw std::invalid_argument(
        QString(column + QStringLiteral(" is not a selling price")).toStdString());
}

// A price as a value: nothing for an empty one.
using Price = std::optional<Decimal>;

// Only a null or a truly empty string counts as an empty price; any other text is handed to
// Decimal::fromVariant.
bool isBlank(const QVariant& value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

Price storedPrice(const QVariant& value)
{
    return isBlank(value) ? Price() : Price(Decimal::fromVariant(value));
}

// Used in the "changed meanwhile" message to show the value another user stored.
QString priceText(const Price& price)
{
    return price ? price->toString() : tr("empty");
}

// One price to write, with the value it replaces as it was read.
struct PriceWrite {
    QString column;
    QString caption;
    // What the grid read. Compared with the locked row to detect a concurrent change.
    Price read;
    // Empty means the column is cleared to null.
    Price typed;
};

struct GoodsWrite {
    // Points into the caller's list, so it is valid only during SaveGoodsPrices.
    const GoodsPriceChange* change;
    QList<PriceWrite> prices;
};

GoodsPriceFailure failureOf(const GoodsPriceChange& change, Refused::Code code,
                            const QStringList& details = {})
{
    // A goods with code "01234" refused as PriceNegative gets the args {"01234", caption}; a goods
    // without a code is named by its key instead.
    const QString label = change.goodsCode.isEmpty() ? change.goodsNo : change.goodsCode;
    return {change.goodsNo, code, QStringList{label} + details};
}

// The prices of a goods typed to something else than was read; a typed value
// that is no price is a failure instead.
QList<PriceWrite> typedOver(const GoodsPriceChange& change, QList<GoodsPriceFailure>& failures)
{
    QList<PriceWrite> writes;
    for (const GoodsPriceEdit& edit : change.prices) {
        const PriceColumn& column = priceColumn(edit.column);
        PriceWrite write{QLatin1String(column.name), tr(column.caption), storedPrice(edit.read),
                         Price()};
        // Blank or all-space text clears the price rather than failing.
        const QString typedText = edit.typed.toString().trimmed();
        if (!typedText.isEmpty()) {
            bool ok = false;
            write.typed = Decimal::fromVariant(edit.typed, &ok);
            if (!ok) {
                // The bad column is skipped, but the goods' other columns still produce writes.
                // This does no harm, because any failure stops the whole save.
                failures << failureOf(change, Refused::PriceNotNumber, {write.caption, typedText});
                continue;
            }
            if (write.typed->isNegative()) {
                failures << failureOf(change, Refused::PriceNegative, {write.caption});
                continue;
            }
        }
        // A price typed back to its read value, or cleared while already empty, is dropped. A
        // goods with no remaining writes is then left out entirely.
        if (write.typed != write.read)
            writes << write;
    }
    return writes;
}

QString lockedPricesSql(Connection& conn)
{
    // Selects every selling price, although only the typed-over ones are compared. The dialect's
    // no-key-update suffix holds the row lock until the transaction ends.
    return QStringLiteral("SELECT %1 FROM JBGoods WHERE GoodsNo = ?")
               .arg(GoodsSellingPriceColumns().join(QStringLiteral(", "))) +
           conn.dialect().forNoKeyUpdate();
}

// Locks the goods row and compares the prices about to be replaced with what was
// read; false when it is gone or one of them changed.
bool stillAsRead(Connection& conn, const GoodsWrite& goods, QList<GoodsPriceFailure>& failures)
{
    SqlRows row = conn.exec(lockedPricesSql(conn), {goods.change->goodsNo});
    // A deleted goods gives one GoodsGone failure, and none of its prices are compared.
    if (!row.next()) {
        failures << failureOf(*goods.change, Refused::GoodsGone);
        return false;
    }
    const QSqlRecord now = row.record();
    bool unchanged = true;
    // Each changed price is reported separately, so one goods can add several failures.
    for (const PriceWrite& price : goods.prices) {
        const Price current = storedPrice(now.value(price.column));
        if (current == price.read)
            continue;
        failures << failureOf(*goods.change, Refused::PriceChangedMeanwhile,
                              {price.caption, priceText(current)});
        unchanged = false;
    }
    return unchanged;
}

void writePrices(Connection& conn, const GoodsWrite& goods)
{
    ColumnValues values;
    for (const PriceWrite& price : goods.prices)
        values.append({price.column, price.typed ? price.typed->toVariant() : QVariant()});
    UpdateRecord(conn, {QStringLiteral("JBGoods"), QStringLiteral("GoodsNo")},
                 goods.change->goodsNo, values);
}

} // namespace

const QStringList& GoodsSellingPriceColumns()
{
    static const QStringList names = [] {
        QStringList out;
        for (const PriceColumn& c : priceColumns())
            out << QLatin1String(c.name);
        return out;
    }();
    return names;
}

QString GoodsPriceFailure::message() const
{
    return Refusal(refusal, args).message();
}

QString GoodsPriceOutcome::message() const
{
    QStringList lines;
    for (const GoodsPriceFailure& f : failures)
        lines << f.message();
    return lines.join(u'\n');
}

GoodsPriceOutcome SaveGoodsPrices(Session& s, const QList<GoodsPriceChange>& changes)
{
    RequireOperatorRight(s, PriceWindow, QStringLiteral("bEdit"));
    QList<GoodsPriceFailure> typingFailures;
    QList<GoodsWrite> goods;
    for (const GoodsPriceChange& change : changes) {
        // typedOver runs for every change, so all typing failures are reported together.
        GoodsWrite write{&change, typedOver(change, typingFailures)};
        if (!write.prices.isEmpty())
            goods << write;
    }
    GoodsPriceOutcome out;
    // Nothing to write and nothing wrong: success with goodsWritten 0, without opening a
    // transaction.
    if (goods.isEmpty() && typingFailures.isEmpty()) {
        out.ok = true;
        return out;
    }
    // Goods rows are locked in key order, as every posting locks them.
    std::sort(goods.begin(), goods.end(), [](const GoodsWrite& a, const GoodsWrite& b) {
        return a.change->goodsNo < b.change->goodsNo;
    });
    Connection& conn = s.conn;
    inTransaction(conn, [&] {
        // Typing failures are copied in and every goods is still lock-checked, so one answer lists
        // every problem. With three goods where one price moved meanwhile, ok is false and
        // goodsWritten is 0.
        out.failures = typingFailures;
        for (const GoodsWrite& g : goods)
            stillAsRead(conn, g, out.failures);
        if (!out.failures.isEmpty())
            return; // nothing written: only the row locks end with the transaction
        for (const GoodsWrite& g : goods)
            writePrices(conn, g);
        // The log line counts goods, not prices.
        LogWithinAction(s, QStringLiteral("Set Goods Price: %1 goods").arg(goods.size()));
    });
    out.ok = out.failures.isEmpty();
    out.goodsWritten = out.ok ? int(goods.size()) : 0;
    return out;
}
