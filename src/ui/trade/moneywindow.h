#pragma once

#include "ui/documents/rootorder.h"

class QPushButton;
class TradeMoneyRules;

// The payment ("Payment Bill") and receipt ("Gathering Bill") windows: by the pay
// type the lines settle open documents of the partner, imported from the list
// of its open bills and allotted from the amount, or the bill moves money
// between the partner's balances and an account.
class TfrmTradeMoney : public TfrmRootOrder
{
    Q_OBJECT
public:
    struct View {
        QString title;
        HeaderRow partner;
        QStringList payTypes; // the five pay types, in their order
        QString amountLabel;
        QString searchList;
        QString settleList; // the window class of the open documents' list
        Refused::Code partnerMissing;
        QString notEditingText;
        QString amountMissingText;
    };

    TfrmTradeMoney(const TradeMoneyRules& rules, const View& view, QWidget* parent);

    QPushButton* spbtAutoPay;
    QAction* btBB;

    // "Auto allot": the amount spread over the lines in their order.
    void AutoPay();
    // "Import": the partner's open documents chosen in their list become lines.
    void ImportBills();

protected:
    void afterOpen() override;
    void afterNewBill() override;
    void editingChanged(bool editing) override;

private:
    int payType() const;
    void payTypeChanged();
    void lineEdited(int row, const QString& field);
    bool keepsLines() const;

    View m_view;
};

// "Payment Bill": money paid to a supplier.
class TfrmJHPay : public TfrmTradeMoney
{
    Q_OBJECT
public:
    explicit TfrmJHPay(QWidget* parent = nullptr);
};

// "Gathering Bill": money received from a client.
class TfrmXSPay : public TfrmTradeMoney
{
    Q_OBJECT
public:
    explicit TfrmXSPay(QWidget* parent = nullptr);
};
