#pragma once

#include "ui/framework/roottypebase.h"

// "会计科目": the chart of accounts. The system's accounts (SysFlag 1) are
// neither changed nor deleted, and no account is added at the top level.
class TfrmAccountObj : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmAccountObj(QWidget* parent = nullptr);

    void AddType() override;
    void ModifyType() override;
    void DeleteType() override;

private:
    bool currentIsSystemAccount() const;
};
