#pragma once

#include "stock/stockmovements.h"
#include "ui/documents/rootorderbill.h"

// The stock movement windows: goods lines entered as on the trade documents,
// moved between warehouses, into or out of one, or written off.
class TfrmStockMovement : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmStockMovement(MovementKind kind, QWidget* parent);

protected:
    void afterNewBill() override;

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

// Lets the menu open the stock documents and their lists.
void registerStockWindows();
