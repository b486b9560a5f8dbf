#pragma once

#include "ui/basedata/partneredit.h"
#include "ui/framework/rootbaseinfo.h"

// "Client Level edit".
class TfrmClientLevelEdit : public TfrmPartnerEdit
{
    Q_OBJECT
public:
    explicit TfrmClientLevelEdit(QWidget* parent = nullptr);
};

// "Client Level": the levels a client can be given.
class TfrmClientLevelInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmClientLevelInfo(QWidget* parent = nullptr);
};
