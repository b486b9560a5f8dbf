#pragma once

#include "ui/basedata/partneredit.h"
#include "ui/framework/rootbaseinfo.h"

// "Other in-and-out warehouse types edit": a kind of other stock-in or
// stock-out; new kinds are numbered after the greatest one, and the dialog
// stays open for the next entry.
class TfrmInOutTypeEdit : public TfrmPartnerEdit
{
    Q_OBJECT
public:
    explicit TfrmInOutTypeEdit(QWidget* parent = nullptr);

protected:
    void fillNewDefaults() override;
    SaveResult saveValues(const QString& keyValue, const ColumnValues& values) override;
};

// "Other in-and-out warehouse types".
class TfrmInOutTypeInFo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmInOutTypeInFo(QWidget* parent = nullptr);
};
