#pragma once

#include "documents/ui/rootorderbill.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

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
    QLineEdit* suidbDepartmentName;
    QLineEdit* suidbEmployeeName;
    QCheckBox* chkCollateMoney;
    QLineEdit* suidbPatchAmount;
    QLineEdit* suidbPayAmount;
    QLineEdit* suidbRePayName;
    QLineEdit* suidbMemo;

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
