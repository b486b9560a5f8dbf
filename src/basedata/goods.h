#pragma once

#include "base/decimal.h"
#include "base/refusal.h"
#include "common/recordedit.h"

#include <QList>
#include <QString>
#include <optional>

class Connection;
struct Session;

// Saving and deleting goods (JBGoods with its barcodes and components), and the
// reads the goods and unit pickers need. Failures come back as a message for
// the user and the column to focus; nothing is shown from here.

// One component line of an assembled goods: `quantity` of `goodsNo`, in its
// basic unit, per assembled goods.
struct GoodsComponent {
    QString goodsNo;
    Decimal quantity;
    Decimal loseRate; // wastage, percent
};

struct GoodsSave {
    QString goodsNo; // empty: a new goods
    // The JBGoods columns the edit dialog owns (not the key, CostPrice,
    // LastBuyPrice, LastBuyDate, FinishSaleQty, DownLogNo or SysFlag, which other
    // processes maintain). Columns left out keep their stored value.
    ColumnValues values;
    // The component lines to store when the goods is assembled (CombineFlag 1);
    // nothing keeps the stored lines. A goods that is not assembled has none.
    std::optional<QList<GoodsComponent>> components;
};

struct GoodsOutcome {
    bool ok = false;
    QString goodsNo;                       // the key, made for a new goods
    QString goodsCode;                     // as saved, filled in when it was left empty
    QString message;                       // why it failed
    Refused::Code refusal = Refused::None; // the refusal, where the message is one
    QString field;                         // column to focus on failure, empty when none fits
};

// Validates and writes the goods, its main barcode and its components in one
// transaction (a savepoint of the caller's, if any). A new goods gets the next
// key of width 6 and, with an empty code, the next 5-digit code.
GoodsOutcome SaveGoods(Session& s, const GoodsSave& goods);

// Adds an extra barcode of a goods for a unit (0 basic, 1 small, 2 packing).
GoodsOutcome AddGoodsBarCode(Session& s, const QString& goodsNo, const QString& barCode,
                             int unitType = 0);

// Deletes a goods with its components, barcodes and empty stock rows; refused
// for system rows and while anything else still refers to the goods, with the
// reason in the message.
GoodsOutcome DeleteGoods(Session& s, const QString& goodsNo);

// Barcodes are compared without surrounding blanks and without regard to case.
QString NormalizedBarCode(const QString& barCode);
