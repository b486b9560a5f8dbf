#pragma once

#include "ui/basedata/partneredit.h"
#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootselect.h"

class QComboBox;

// "Payment Account Edit": a cash or bank account; its type is one of the
// monetary-fund accounts of the chart of accounts, and a changed beginning
// amount moves the balance by the difference.
class TfrmRePayEdit : public TfrmPartnerEdit
{
    Q_OBJECT
public:
    explicit TfrmRePayEdit(QWidget* parent = nullptr);

    QComboBox* cmbType;

protected:
    // The same account edited under another window's name and caption.
    TfrmRePayEdit(const QString& componentName, const QString& caption, QWidget* parent);

public:
    void IniForm() override;
};

// "Payment Account": the settlement accounts.
class TfrmRePayTypeInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmRePayTypeInfo(QWidget* parent = nullptr);
};

// "结算方式编辑": a payment method, which is a settlement account.
class TfrmBalanceTypeEdit : public TfrmRePayEdit
{
    Q_OBJECT
public:
    explicit TfrmBalanceTypeEdit(QWidget* parent = nullptr);
};

// "Payment method": the settlement accounts listed as payment methods.
class TfrmBalanceType : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmBalanceType(QWidget* parent = nullptr);
};

// "Choose payment account".
class TfrmSelectRePay : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectRePay(QWidget* parent = nullptr);
};
