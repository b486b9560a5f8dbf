#pragma once

#include "ui/documents/rootorderbill.h"

class SettlementGroup;

// "Purchase Order": goods ordered from a supplier, settled at audit by its
// settlement option.
class TfrmBuyOrder : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    explicit TfrmBuyOrder(QWidget* parent = nullptr);

    SettlementGroup* grbSelectType;

protected:
    // The purchase return order shares the window.
    TfrmBuyOrder(bool isReturn, QWidget* parent);
    void afterOpen() override;
    void afterNewBill() override;
    void editingChanged(bool editing) override;
};

// "Purchase Return Order": goods going back to the supplier, drawn from a
// purchase order or entered freely, settled at audit the other way round.
class TfrmBuyReturnOrder : public TfrmBuyOrder
{
    Q_OBJECT
public:
    explicit TfrmBuyReturnOrder(QWidget* parent = nullptr);
};
