#pragma once

#include "ui/documents/rootorderbill.h"

// "Purchase Bill": goods received from a supplier into a warehouse, or returned
// to the supplier, optionally paid at once from a settlement account.
class TfrmCKJHOrder : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    explicit TfrmCKJHOrder(QWidget* parent = nullptr);

    // Ticking or clearing "Paid" (needs the right "bCollate").
    void CollateMoneyClicked(bool checked);

protected:
    void afterNewBill() override;
    void editingChanged(bool editing) override;
    void beforeSave() override;

private:
    void enablePayment(bool paid);
};

// Lets the menu open the purchase documents and their lists.
void registerTradeWindows();
