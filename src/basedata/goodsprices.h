#pragma once

#include "base/refusal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct Session;

// The selling prices of many goods changed at once (the "Set Goods Price" grid).

// The JBGoods columns that hold selling prices, the only ones written here.
const QStringList& GoodsSellingPriceColumns();

// One price typed over: the column, the value it had when it was read (null:
// empty) and what was typed (a number or its text; empty text or null clears
// the price).
struct GoodsPriceEdit {
    QString column;
    QVariant read;
    QVariant typed;
};

struct GoodsPriceChange {
    QString goodsNo;
    QString goodsCode; // names the goods in a failure; the key when empty
    QList<GoodsPriceEdit> prices;
};

// Why one goods' prices could not be written.
struct GoodsPriceFailure {
    QString goodsNo;
    Refused::Code refusal = Refused::None;
    QStringList args; // the goods' code first
    QString message() const;
};

struct GoodsPriceOutcome {
    bool ok = false;
    int goodsWritten = 0;
    QList<GoodsPriceFailure> failures;
    // One line per failure.
    QString message() const;
};

// Writes the prices that differ from what was read, goods by goods in key
// order, all in one transaction with the user log line, and DownLogNo raised as
// every edit of a goods raises it. Columns not typed over and goods without a
// change are left as they are, whoever changed them meanwhile. Every goods is
// checked first: when any has a price that is not a number or is negative, was
// deleted, or has a typed-over price that another user changed since it was
// read, nothing is written and each such goods is a failure. Refused::NotAuthorized
// without the edit right of the price window; std::invalid_argument for a column
// that is not a selling price; DbError for the database's own failures.
GoodsPriceOutcome SaveGoodsPrices(Session& s, const QList<GoodsPriceChange>& changes);
