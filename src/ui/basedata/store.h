#pragma once

#include "ui/basedata/partneredit.h"
#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootselect.h"

// "Warehouse Edit": a store with its location, size and keeper.
class TfrmStoreEdit : public TfrmPartnerEdit
{
    Q_OBJECT
public:
    explicit TfrmStoreEdit(QWidget* parent = nullptr);
};

// "Warehouse": the stores.
class TfrmStoreInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmStoreInfo(QWidget* parent = nullptr);
};

// "Choose warehouse".
class TfrmSelectStore : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectStore(QWidget* parent = nullptr);
};
