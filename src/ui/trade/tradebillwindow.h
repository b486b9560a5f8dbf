#pragma once

#include "ui/documents/rootorderbill.h"

class ClientCreditPanel;
class TradeBillRules;

// A goods bill window of either trade side: goods moving the trade's way or
// back (its type box), drawn from an order or entered, settled at once when
// ticked (needs the right "bCollate").
class TfrmTradeBill : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    struct View {
        QString title;
        QList<HeaderRow> rows; // with "suiCmbInStoreType", "chkCollateMoney",
                               // "suidbPatchAmount" and "suidbRePayName"
        QStringList footer;
        QString searchList;
        bool creditPanel = false;
    };

    TfrmTradeBill(const TradeBillRules& rules, const View& view, QWidget* parent);

    ClientCreditPanel* creditPanel = nullptr;

    // Ticking or clearing the settled-at-once box.
    void CollateMoneyClicked(bool checked);

protected:
    void afterOpen() override;
    void afterNewBill() override;
    void editingChanged(bool editing) override;
    void beforeSave() override;
    void linesReplaced() override;

private:
    void enablePayment(bool paid);
    void refreshCredit();
};

// "Purchase Bill": goods received from a supplier into a warehouse, or returned
// to the supplier, optionally paid at once from a settlement account.
class TfrmCKJHOrder : public TfrmTradeBill
{
    Q_OBJECT
public:
    explicit TfrmCKJHOrder(QWidget* parent = nullptr);
};

// "Sales Bill": goods delivered to a client out of a warehouse, or brought
// back, optionally received at once into a gathering account.
class TfrmCKXSOrder : public TfrmTradeBill
{
    Q_OBJECT
public:
    explicit TfrmCKXSOrder(QWidget* parent = nullptr);
};

// Lets the menu open the trade documents and their lists.
void registerTradeWindows();
