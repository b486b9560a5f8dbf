#pragma once

#include "ui/documents/rootorderbill.h"

class ClientCreditPanel;
class SettlementGroup;
class TradeOrderRules;

// An order or return order window of either trade side: the header rows of the
// side, the settlement group of the order's options and, for a client's order,
// the client's credit terms.
class TfrmTradeOrder : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    struct View {
        QString title;
        QList<HeaderRow> rows;
        QStringList footer;
        QString searchList;
        QStringList settleCaptions; // by stock, by advance, by stock and money
        const char* advanceRow;     // the header rows of the advance and the account
        const char* accountRow;
        bool creditPanel = false;
    };

    TfrmTradeOrder(const TradeOrderRules& rules, const View& view, QWidget* parent);

    SettlementGroup* grbSelectType;
    ClientCreditPanel* creditPanel = nullptr;

protected:
    void afterOpen() override;
    void afterNewBill() override;
    void editingChanged(bool editing) override;
    void linesReplaced() override;

private:
    void refreshCredit();
};

// "Purchase Order": goods ordered from a supplier, settled at audit by its
// settlement option.
class TfrmBuyOrder : public TfrmTradeOrder
{
    Q_OBJECT
public:
    explicit TfrmBuyOrder(QWidget* parent = nullptr);
};

// "Purchase Return Order": goods going back to the supplier, drawn from a
// purchase order or entered freely, settled at audit the other way round.
class TfrmBuyReturnOrder : public TfrmTradeOrder
{
    Q_OBJECT
public:
    explicit TfrmBuyReturnOrder(QWidget* parent = nullptr);
};

// "Sales Order": goods ordered by a client, settled at audit by its option.
class TfrmSaleOrder : public TfrmTradeOrder
{
    Q_OBJECT
public:
    explicit TfrmSaleOrder(QWidget* parent = nullptr);
};

// "Sales Return Order": goods a client brings back, drawn from a sales order or
// entered freely.
class TfrmSaleReturnOrder : public TfrmTradeOrder
{
    Q_OBJECT
public:
    explicit TfrmSaleReturnOrder(QWidget* parent = nullptr);
};
