#pragma once

#include "documents/ui/rootorderbill.h"

class QDateEdit;
class QLineEdit;
class SettlementGroup;

// "Purchase Order": goods ordered from a supplier, settled at audit by its
// settlement option.
class TfrmBuyOrder : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    explicit TfrmBuyOrder(QWidget* parent = nullptr);

    QLineEdit* suidbSupplierName;
    QLineEdit* suidbStoreName;
    QDateEdit* dbDeliveryDate;
    QLineEdit* suidbDepartmentName;
    QLineEdit* suidbEmployeeName;
    SettlementGroup* grbSelectType;
    QLineEdit* suidbPreAmount;
    QLineEdit* suidbRePayName;
    QLineEdit* suidbMemo;

protected:
    void afterOpen() override;
    void afterNewBill() override;
    void editingChanged(bool editing) override;
};
