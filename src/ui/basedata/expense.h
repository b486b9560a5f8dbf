#pragma once

#include "ui/basedata/partneredit.h"
#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootselect.h"

// "Expense/Income edit": an expense or income item in its category.
class TfrmExepenseEdit : public TfrmPartnerEdit
{
    Q_OBJECT
public:
    explicit TfrmExepenseEdit(QWidget* parent = nullptr);
};

// "Expense/Income": the items by expense and income category.
class TfrmExpenseInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmExpenseInfo(QWidget* parent = nullptr);
};

// "Choose Expense/Income". The top-level categories separate income from
// expense items: it opens on the top-level category intTopCategory (0 the
// first, for the other-income document; by default the second, for the
// documents that book expenses).
class TfrmSelectExpense : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectExpense(QWidget* parent = nullptr);

    int intTopCategory = 1;

    void IniForm() override;
};
