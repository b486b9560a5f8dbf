#pragma once

#include "base/decimal.h"

#include <QList>
#include <QString>
#include <optional>

class Connection;

// What the document forms and the goods pickers read about a goods.

enum class UnitType { Basic = 0, Small = 1, Packing = 2 };

// A unit a goods is counted in, with its rate to the basic unit and the
// selling price of one such unit.
struct GoodsUnit {
    QString name;
    UnitType type = UnitType::Basic;
    Decimal multiplier = 1; // basic units = quantity * multiplier / divisor
    Decimal divisor = 1;
    Decimal price;

    Decimal toBasic(Decimal quantity) const { return quantity * multiplier / divisor; }
};

// The units of a goods that are filled in: basic, small, packing (the unit picker).
QList<GoodsUnit> GoodsUnits(Connection& conn, const QString& goodsNo);

struct GoodsBrief {
    QString goodsNo;
    QString code;
    QString name;
    QString model;
    QString baseUnit;
};

// Code, name, model and basic unit of a goods, for a new document or component line.
std::optional<GoodsBrief> FindGoods(Connection& conn, const QString& goodsNo);

struct BarCodeHit {
    QString goodsNo;
    UnitType unitType = UnitType::Basic;
};

// The goods a scanned or typed barcode belongs to, main or extra barcode alike.
std::optional<BarCodeHit> FindGoodsByBarCode(Connection& conn, const QString& barCode);

struct ComponentLine {
    GoodsBrief goods;
    Decimal quantity;
    Decimal loseRate;
};

// The components of an assembled goods, in component-code order.
QList<ComponentLine> GoodsComponents(Connection& conn, const QString& goodsNo);
