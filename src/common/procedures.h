#pragma once

#include "base/decimal.h"
#include "sql/sqlcondition.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class Connection;
struct Session;

// The account book's server procedures. Each runs on the caller's connection
// inside the caller's transaction (or in its own when there is none) and is the
// only place that moves what it names.

// Result of a stock movement: `shortage` (the procedures' ReturnMsg = 1) when the
// movement would take stock below zero where that is not allowed, with the goods
// concerned and the quantity that was available.
struct StockMovementResult {
    bool shortage = false;
    Decimal availableQty;
    QString goodsName;
    // The goods' cost prices before the movement, read under their row locks when
    // the posting recosts or was asked to read them.
    QHash<QString, Decimal> costs;
};

// Right types that a module group offers (XTGroupRight joined to XTSysRight).
struct GroupRight {
    QString rightTypeNo;
    QString rightTypeName;
    QString asRightName;
    bool viewingRight = false; // SysFlag
};

// A module of a group as the rights editor lists it.
struct ModuleSelection {
    int moduleId = 0;
    QString moduleNo;
    QString moduleName;
    bool selected = false; // the operator holds at least one right on it
};

// A client offered for sharing.
struct ShareClient {
    bool selected = false; // SelectFlag, starts unset
    QString clientNo;
    QString clientCode;
    QString clientName;
    QString operatorRight;
};

// Logs the use of a window: an XTUserLog row with the operator, the server time,
// the computer, the window's caption and its module number.
void P_InsertUserLog(Connection& conn, const QString& caption, const QString& moduleNo,
                     const QString& userNo, const QString& computer);

// The main modules whose AutoCode starts with the group's AutoCode, by module
// number, each marked when the operator holds a right on it.
QList<ModuleSelection> P_IniModuleName(Connection& conn, const QString& groupAutoCode,
                                       const QString& operatorNo);

// The right types offered by the group whose code is the first four characters of
// its AutoCode, by right type number.
QList<GroupRight> P_GroupRight(Connection& conn, const QString& groupCode);

// The clients meeting `condition` (on JBClient), by client code, none selected.
QList<ShareClient> P_MoveShareClient(Connection& conn, const SqlCondition& condition);

// ---------------------------------------------------------------------------
// Declared with their contracts; the bodies arrive with the stock posting,
// payables, production and backup code whose tables they work on.

// Stock and cost. Quantities move per warehouse in CKCurrStore; the cost price
// of a goods (JBGoods.CostPrice) is one moving average over all warehouses.
// Movements run under row locks taken in goods order, so concurrent audits of
// documents sharing goods queue up instead of deadlocking.

// One line of a stock movement: the goods, its signed quantity (+ into the
// warehouse) and the price it is valued at when the movement changes the cost.
struct StockLine {
    QString goodsNo;
    Decimal quantity;
    Decimal price;
};

// Posts lines into (positive quantities) or out of a warehouse with a fixed
// number of statements, however many lines (one more per 100 goods): the goods
// rows locked and their cost and stock read, the costs that change written, the
// stock of every goods moved by its net quantity. With `changeCostPrice` the lines
// of each goods are valued one after another in their order, as separate
// movements would be (see P_UpdateCostPrice). With `forbidNegative` a goods that
// the lines leave below zero in the warehouse applies nothing and the result names
// the first such goods. With `readCosts` (implied by `changeCostPrice`) the goods
// rows are locked and their cost prices before the movement returned.
StockMovementResult P_PostStockLines(Session& s, const QString& storeNo,
                                     const QList<StockLine>& lines, bool forbidNegative,
                                     bool changeCostPrice, bool readCosts = false);

// Writes a decimal per goods into `column` of JBGoods (a plain identifier), one
// statement per 100 goods; `fixed` ("LastBuyDate = ?") is set on the same rows,
// its values bound from `fixedValues`. The caller holds the goods rows' locks.
void WriteGoodsDecimals(Connection& conn, const QString& column,
                        const QMap<QString, Decimal>& values, const QString& fixed = {},
                        const QVariantList& fixedValues = {});

// Moves the stock of document `orderNo` of `tableName` (a stock document whose
// lines are in tableName + "Detail" and whose warehouse is the header's StoreNo):
// into the warehouse (`inOutFlag` 0) or out of it (1), each line's Quantity taken
// with its sign, through P_PostStockLines. With `changeCostPrice` an inflow values
// the goods at the lines' Price, the price paid before tax (an outflow takes that
// value back out). The document's audit state is the
// caller's (a guarded update before the posting).
StockMovementResult P_UpdateCKStock(Session& s, const QString& orderNo, const QString& tableName,
                                    int inOutFlag, bool forbidNegative, bool changeCostPrice);

// One movement of `quantity` of a goods in a warehouse (in: `inOutFlag` 0, out:
// 1); same shortage signal, and nothing moved on a shortage.
StockMovementResult P_InOutCurrStock(Connection& conn, const QString& goodsNo,
                                     const QString& storeNo, Decimal quantity, bool forbidNegative,
                                     int inOutFlag);

// Recomputes the goods' cost price for `buyQty` (signed) moving in (`inOutFlag`
// 0) or out (1) at `buyPrice`, before the stock itself moves:
//   stock Q and cost C before, movement q (signed, + in) valued at p:
//   q > 0: C' = p when Q <= 0, else (Q*C + q*p) / (Q + q);
//   q < 0: C' = (Q*C + q*p) / (Q + q) while Q + q > 0 and the result is not
//          negative; otherwise C stays (nothing left to value).
// With the costing method "last purchase price" (StorageCountType 3) an inflow
// sets C' = p and an outflow keeps C: the session's book says which.
// A goods that does not exist is refused (Refused::GoodsGone).
void P_UpdateCostPrice(Session& s, const QString& goodsNo, Decimal buyQty, Decimal buyPrice,
                       int inOutFlag);

// Adds (`addFlag`) or subtracts `quantity` (signed) to the fulfilled quantity of
// an order line, then sets the order's FinishFlag when every one of its lines is
// fulfilled (|fulfilled| >= |Quantity|; return orders count their quantities
// with either sign) and clears it otherwise. `jxFlag` names the order:
//   0 purchase order         JHOrder / JHOrderDetail.InStoreQty (received)
//   1 purchase return order  JHReOrder / JHReOrderDetail.InStoreQty (sent back)
//   2 sales order            XSOrder / XSOrderDetail.OutStoreQty (delivered)
//   3 sales return order     XSReOrder / XSReOrderDetail.OutStoreQty (taken back)
// Another code throws std::invalid_argument; a missing order line throws DbError
// (StateChanged). The order row is locked first, so documents fulfilling lines
// of the same order at once each see the others' quantities.
void P_UpdateJXOrderFinishi(Connection& conn, const QString& orderNo, int serialNo,
                            Decimal quantity, bool addFlag, int jxFlag);
// Adds (or takes back) `quantity` to the fulfilled quantity of a production-order line.
void P_UpdateManuFinishi(Connection& conn, const QString& orderNo, int serialNo, Decimal quantity,
                         bool addFlag);

// Adds to the count bill `orderNo` (CKCheck) a line for every goods the warehouse
// holds that the bill has no line for: counted 0, its book quantity its stock,
// valued at its cost price, marked AddedByCount. Those goods rows are locked, in
// goods order, before their stock is read, so the posting that follows brings
// each of them to exactly zero.
void P_CreateNoCheckGoods(Connection& conn, const QString& orderNo, const QString& storeNo);

// Period quantities of a goods for the production projection.
struct PeriodQuantities {
    Decimal orderNeedQty;  // sales-order demand
    Decimal otherNeedQty;  // other demand
    Decimal planReciveQty; // planned receipts
    Decimal scQty;         // proposed production
};
PeriodQuantities P_GetTSStoreQty(Connection& conn, const QString& goodsNo, const QDate& beginDate,
                                 const QDate& endDate, bool isZhengHe);

// A goods and its quantity as the planning lists show them.
struct PlannedGoods {
    QString goodsNo;
    QString goodsCode;
    QString goodsName;
    QString model;
    QString baseUnit;
    Decimal quantity;
};

// Open, unplanned sales-order lines delivered in [beginDate, endDate], filtered
// by order number and goods code when given.
struct PlanCandidate {
    QDate orderDate;
    QDate deliveryDate;
    QString orderNo;
    int serialNo = 0;
    PlannedGoods goods; // quantity ordered
    Decimal produceQty; // PQuantity
    QDate finishDate;
};
QList<PlanCandidate> P_AutoCreatePlan(Connection& conn, const QDate& beginDate,
                                      const QDate& endDate, const QString& orderNo,
                                      const QString& goodsCode);

// The goods' future supply (inOutFlag 0) and demand (1) in date order, leaving
// out the orders listed in SCMrpOrder_Temp.
struct GoodsMovement {
    QDate workDate;
    QString orderName;
    QString orderNo;
    int inOutFlag = 0;
    Decimal quantity;
};
QList<GoodsMovement> P_MrpCalSCPlan(Connection& conn, const QString& goodsNo);

// The production plans to run MRP for.
struct MrpPlan {
    QDate planDate;
    QDate finishDate;
    QString orderNo;
    PlannedGoods goods;
};
QList<MrpPlan> P_MrpPlanORder(Connection& conn);

// The expanded bill of materials of the goods matching the code and name filters,
// one row per component and level, for printing.
struct BomLine {
    int level = 0;
    QString parentGoodsNo;
    QString goodsNo;
    QString goodsCode;
    QString goodsName;
    Decimal quantity;
};
QList<BomLine> Expand(Connection& conn, const QString& goodsCodeFilter,
                      const QString& goodsNameFilter);

// Takings totals of [beginDate, endDate]: retail (Q...) and back-office (H...).
struct TakingsTotals {
    Decimal shopQty, qSaleQty, qSaleAmount, qSaleOutQty, qCashAmount, qCardAmount, qBankCardAmount,
        qOtherAmount;
    Decimal hSaleQty, hSaleOutQty, hSaleAmount, hCashAmount, hBankCardAmount;
};
TakingsTotals Operations(Connection& conn, const QDate& beginDate, const QDate& endDate);

// Stores an automatic-backup job of `databaseName` to `pathFile`.
void P_BackUp(Connection& conn, const QString& databaseName, const QString& pathFile,
              const QDateTime& backTime, int backType, int backNum, bool used);

// Fills a derived account book with the documents of [begin, end], amounts scaled
// by `discount` percent.
void CreateNewAccount(Connection& conn, const QDateTime& begin, const QDateTime& end,
                      Decimal discount);
