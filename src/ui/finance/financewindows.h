#pragma once

#include "finance/financebill.h"
#include "ui/documents/lookuplinesbill.h"

// The finance document windows: an account paying expense items, receiving
// income items, or lines moving money from one account into another.
class TfrmFinanceBill : public TfrmLookupLinesBill
{
    Q_OBJECT
public:
    TfrmFinanceBill(FinanceKind kind, QWidget* parent);
};

// "Other-Expense Bill".
class TfrmCWExpense : public TfrmFinanceBill
{
    Q_OBJECT
public:
    explicit TfrmCWExpense(QWidget* parent = nullptr);
};

// "Other-Income Bill".
class TfrmCWIncome : public TfrmFinanceBill
{
    Q_OBJECT
public:
    explicit TfrmCWIncome(QWidget* parent = nullptr);
};

// "Saving && Drawing".
class TfrmCWBank : public TfrmFinanceBill
{
    Q_OBJECT
public:
    explicit TfrmCWBank(QWidget* parent = nullptr);
};

// Lets the menu open the finance documents and their lists.
void registerFinanceWindows();
