#pragma once

#include "ui/framework/rootform.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

// "Auto BackUp": the open book's backup schedule. Anyone may look at it; only a
// system operator may change it.
class TfrmAutoBackUp : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmAutoBackUp(QWidget* parent = nullptr);

    QTimeEdit* dtpBackTime;
    QLineEdit* edtPath;
    QPushButton* btnBrowse;
    QRadioButton* rbEveryDay;
    QRadioButton* rbEveryWeek;
    QGroupBox* grpWeekDay;
    QComboBox* cbWeekDay;
    QCheckBox* chkStop;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void load();
    void browse();
    void typeChanged();
    // The typed path as it is stored, or empty after telling the operator why not.
    QString checkedPath();
    void okClick();
};

// Makes the menu's "Auto BackUp" open the dialog.
void registerAutoBackupWindow();
