#pragma once

#include "ui/documents/rootorderbill.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// "Purchase Bill": goods received from a supplier into a warehouse, or returned
// to the supplier, optionally paid at once from a settlement account.
class TfrmCKJHOrder : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    explicit TfrmCKJHOrder(QWidget* parent = nullptr);

    QLineEdit* suidbSupplierName;
    QLineEdit* suidbStoreName;
    QComboBox* suiCmbInStoreType;
    QLineEdit* suidbBillOrderNo;
    QToolButton* btSelectOrder; // draws the lines from an order
    QLineEdit* suidbDepartmentName;
    QLineEdit* suidbEmployeeName;
    QCheckBox* chkCollateMoney;
    QLineEdit* suidbPatchAmount;
    QLineEdit* suidbPayAmount;
    QLineEdit* suidbRePayName;
    QLineEdit* suidbMemo;

    // Chooses an audited, open order of the supplier (and warehouse) and draws
    // its open lines into a new bill.
    void ChooseOrder();
    // Ticking or clearing "Paid" (needs the right "bCollate").
    void CollateMoneyClicked(bool checked);

protected:
    void afterNewBill() override;
    void editingChanged(bool editing) override;
    void beforeSave() override;

private:
    void enablePayment(bool paid);
};

// Lets the menu open the purchase documents.
void registerTradeWindows();
