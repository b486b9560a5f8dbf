#pragma once

#include "ui/basedata/partneredit.h"
#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootselect.h"

class QComboBox;

// "Client Edit": a client with its category, seller, level, credit terms and
// initial receivable; a new client is shared with the operator who adds it.
class TfrmClientEdit : public TfrmPartnerEdit
{
    Q_OBJECT
public:
    explicit TfrmClientEdit(QWidget* parent = nullptr);

    QComboBox* cmbClientLevel;

    void IniForm() override;
};

// "Client": the clients the operator may see, by client type.
class TfrmClientInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmClientInfo(QWidget* parent = nullptr);
};

// "Choose client": the clients the operator may see.
class TfrmSelectClient : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectClient(QWidget* parent = nullptr);
};
