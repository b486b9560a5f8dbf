#pragma once

#include "ui/documents/lookuplinesbill.h"

class TradeExpenseRules;

// The purchase ("Purchase Expense Bill") and sales ("Sales Expense Bill")
// expense windows: expense items by code, what kind of expense it is, and
// whether it is paid (gathered) at once from an account.
class TfrmTradeExpense : public TfrmLookupLinesBill
{
    Q_OBJECT
public:
    struct View {
        QString title;
        HeaderRow partner;
        QStringList expenseTypes; // in the order of ExpenseType
        QString settledLabel;     // the check box
        QString accountLabel;
        QString searchList;
    };

    TfrmTradeExpense(const TradeExpenseRules& rules, const View& view, QWidget* parent);

protected:
    void afterOpen() override;
    void afterNewBill() override;
    void editingChanged(bool editing) override;

private:
    void enableAccount();
};

class TfrmJHExpense : public TfrmTradeExpense
{
    Q_OBJECT
public:
    explicit TfrmJHExpense(QWidget* parent = nullptr);
};

class TfrmXSExpense : public TfrmTradeExpense
{
    Q_OBJECT
public:
    explicit TfrmXSExpense(QWidget* parent = nullptr);
};
