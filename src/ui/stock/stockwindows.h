#pragma once

#include "stock/costadjustment.h"
#include "stock/kitbills.h"
#include "stock/stockmovements.h"
#include "ui/documents/rootorderbill.h"

// The stock movement windows: goods lines entered as on the trade documents,
// moved between warehouses, into or out of one, or written off.
class TfrmStockMovement : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmStockMovement(MovementKind kind, QWidget* parent);

    // Other in-and-out bills: the business types to choose from, those of the
    // chosen direction while the bill is edited.
    void refreshBusinessTypes();

protected:
    void afterOpen() override;
    void afterNewBill() override;
    void editingChanged(bool editing) override;

private:
    MovementKind m_kind;
};

// "Warehouse Allocation Bill".
class TfrmCKMove : public TfrmStockMovement
{
    Q_OBJECT
public:
    explicit TfrmCKMove(QWidget* parent = nullptr);
};

// "Other In-and-Out Bill".
class TfrmCKOtherInOut : public TfrmStockMovement
{
    Q_OBJECT
public:
    explicit TfrmCKOtherInOut(QWidget* parent = nullptr);
};

// "Abandon Bill".
class TfrmCKLose : public TfrmStockMovement
{
    Q_OBJECT
public:
    explicit TfrmCKLose(QWidget* parent = nullptr);
};

// "Input begining stock".
class TfrmInitStoreGoods : public TfrmStockMovement
{
    Q_OBJECT
public:
    explicit TfrmInitStoreGoods(QWidget* parent = nullptr);
};

// The assembling and teardown windows: the kit goods and how many in the
// header, chosen by name among the kits; its components fill the lines and
// follow the number of kits.
class TfrmKitBill : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmKitBill(KitBill bill, QWidget* parent);

    // The kit typed into the header was picked: its components become the lines.
    void KitPicked();
    // The number of kits changed: the component lines follow it.
    void KitQuantityChanged();

protected:
    void afterOpen() override;

private:
    void rememberBase();
    void refreshTotals();

    KitBill m_bill;
    RecordSet m_baseLines;
    Decimal m_baseQuantity;
};

// "Assembling   Bill".
class TfrmCKCombine : public TfrmKitBill
{
    Q_OBJECT
public:
    explicit TfrmCKCombine(QWidget* parent = nullptr);
};

// "Teardown Bill".
class TfrmCKDepart : public TfrmKitBill
{
    Q_OBJECT
public:
    explicit TfrmCKDepart(QWidget* parent = nullptr);
};

// "Cost-adjusting Bill": a goods entered shows its cost and stock; the new cost
// or the change of cost typed gives the other and the change of value.
class TfrmCKAdjPrice : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    explicit TfrmCKAdjPrice(QWidget* parent = nullptr);

protected:
    // Shows the goods' cost now, unchanged so far, and its stock.
    void afterFillGoods(RecordSet& lines, int row, const QSqlRecord& goods) override;

private:
    void lineEdited(int row, const QString& field);
};

// Lets the menu open the stock documents and their lists.
void registerStockWindows();
