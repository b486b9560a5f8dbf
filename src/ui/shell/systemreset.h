#pragma once

#include "ui/framework/rootform.h"

class QCheckBox;
class QProgressBar;

// "Account-book clearing": empties the open book, keeping base data and
// operators when asked to.
class TfrmSysTemReset : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmSysTemReset(QWidget* parent = nullptr);

    QCheckBox* chkKeepBase;
    QCheckBox* chkKeepUser;

private:
    void okClick();

    QProgressBar* m_progress;
};

// Makes the menu's "Account-book clearing" open the dialog.
void registerSystemResetWindow();
