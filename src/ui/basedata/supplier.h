#pragma once

#include "ui/basedata/partneredit.h"
#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootselect.h"

// "Supplier Edit": a supplier with its category, seller, credit terms and
// initial payable.
class TfrmSupplierEdit : public TfrmPartnerEdit
{
    Q_OBJECT
public:
    explicit TfrmSupplierEdit(QWidget* parent = nullptr);
};

// "Supplier": the suppliers by supplier type.
class TfrmSupplierInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmSupplierInfo(QWidget* parent = nullptr);
};

// "Choose supplier".
class TfrmSelectSupplier : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectSupplier(QWidget* parent = nullptr);
};
