#pragma once

#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootform.h"
#include "ui/framework/rootset.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// Registers the operator windows under their menu class names.
void registerUserWindows();

// "Operator Edit": code, name, password with its confirmation and "Not used".
// The password fields are never filled from the record; left empty while
// editing they keep the stored password.
class TfrmUserEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmUserEdit(QWidget* parent = nullptr);

    QLineEdit* edtCode;
    QLineEdit* edtName;
    QLineEdit* edtPassword;
    QLineEdit* edtConfirm;
    QCheckBox* chkStop;

    void IniForm() override;
    bool SaveData() override;

protected:
    std::optional<QString> writeRecord(const ColumnValues& values) override;
};

// "Operator and Authorization": the operators, deleted through the operator
// rules (rights rows go with them; system operators stay).
class TfrmUserInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmUserInfo(QWidget* parent = nullptr);

    QAction* actAuthorization;

    void DeleteOperatorData();
    // Opens the rights editor for the current operator.
    void AuthorizeOperator();
};

// The logged-in operator's password change.
class TfrmChangePasswoed : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmChangePasswoed(QWidget* parent = nullptr);

    QLabel* lblUserName;
    QLineEdit* edtOldPassword;
    QLineEdit* edtNewPassword;
    QLineEdit* edtConfirm;

    void OkClicked();
};
