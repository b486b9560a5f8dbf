/*
 * Provides the operator windows and registers some of them by class name. TfrmUserEdit edits one
 * operator and passes the save to SaveOperator. TfrmUserInfo lists operators, sends deletion
 * through DeleteOperator instead of the generic delete, and opens TfrmUserRightEdit for the
 * current row. TfrmChangePasswoed passes the logged-in operator's password change to
 * ChangeOwnPassword.
 */
#include "ui/users/userwindows.h"
#include "base/refusal.h"
#include "book/session.h"
#include "ui/framework/failures.h"
#include "ui/framework/setcolumns.h"

#include "common/baselist.h"
#include "ui/basedata/masterwindows.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/users/sqlmade.h"
#include "ui/users/systemlogwindow.h"
#include "ui/users/userrightedit.h"
#include "users/operators.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// Masked input limited to 50 characters, shared by all password fields.
QLineEdit* passwordBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(50);
    return box;
}

} // namespace

// Each name maps to a factory that makes the window with the given parent; lookups must use these
// names exactly as spelled.
void registerUserWindows()
{
    WindowRegistry::add(QStringLiteral("TfrmUserInfo"),
                        [](QWidget* parent) { return new TfrmUserInfo(parent); });
    WindowRegistry::add(QStringLiteral("TfrmChangePasswoed"),
                        [](QWidget* parent) { return new TfrmChangePasswoed(parent); });
    WindowRegistry::add(QStringLiteral("TfrmSystemLog"),
                        [](QWidget* parent) { return new TfrmSystemLog(parent); });
    WindowRegistry::add(QStringLiteral("TfrmSetColumns"),
                        [](QWidget* parent) { return new TfrmSetColumns(parent); });
    WindowRegistry::add(QStringLiteral("TfrmSQLMade"),
                        [](QWidget* parent) { return new TfrmSQLMade(parent); });
}

TfrmUserEdit::TfrmUserEdit(QWidget* parent)
    : TfrmRootSet(QStringLiteral("frmUserEdit"), parent), edtCode(new QLineEdit(pnlBody)),
      edtName(new QLineEdit(pnlBody)), edtPassword(passwordBox(pnlBody)),
      edtConfirm(passwordBox(pnlBody)), chkStop(new QCheckBox(tr("Not used"), pnlBody))
{
    setWindowTitle(tr("Operator Edit"));
    edtCode->setMaxLength(20);
    edtName->setMaxLength(50);
    auto* form = new QFormLayout(pnlBody);
    form->addRow(tr("Code"), edtCode);
    form->addRow(tr("Name"), edtName);
    form->addRow(tr("Password"), edtPassword);
    form->addRow(tr("Confirm Password"), edtConfirm);
    form->addRow(QString(), chkStop);
    // The password fields are left unbound, so a loaded record never fills them.
    bindEditor(edtCode, QStringLiteral("UserCode"));
    bindEditor(edtName, QStringLiteral("UserName"));
    bindEditor(chkStop, QStringLiteral("StopFlag"));
}

// The password fields are cleared each time the form is set up, and they become read-only in View
// mode like the bound editors.
void TfrmUserEdit::IniForm()
{
    TfrmRootSet::IniForm();
    edtPassword->clear();
    edtConfirm->clear();
    edtPassword->setReadOnly(intEdit == View);
    edtConfirm->setReadOnly(intEdit == View);
    edtCode->setFocus();
}

bool TfrmUserEdit::SaveData()
{
    if (!TfrmRootSet::SaveData())
        return false;
    // Clearing after a successful save means saving the same record again without typing keeps the
    // stored password.
    edtPassword->clear();
    edtConfirm->clear();
    ShowHintBox(tr("Saving the data has succeeded!"));
    edtCode->setFocus();
    return true;
}

// Ignores the base class's column values and builds the input from the widgets. In Add mode the
// operator number is empty, which makes SaveOperator insert. On a refusal or error it returns no
// value after showing the message.
std::optional<QString> TfrmUserEdit::writeRecord(const ColumnValues&)
{
    const OperatorInput input{intEdit == Add ? QString() : strKeyValue,
                              edtCode->text(),
                              edtName->text(),
                              edtPassword->text(),
                              edtConfirm->text(),
                              chkStop->isChecked()};
    try {
        return SaveOperator(mainSession(), input);
    } catch (const Refusal& refusal) {
        ShowFailure(refusal);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    edtCode->setFocus();
    return std::nullopt;
}

// Sets up the operator list with its edit form and adds an Authorization action.
TfrmUserInfo::TfrmUserInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmUserInfo"), parent)
{
    SetUpMasterList(*this,
                    {tr("Operator and Authorization"), QStringLiteral("SQLUser"),
                     QStringLiteral("JBUser"), QStringLiteral("UserCode"),
                     QStringLiteral("UserName")},
                    new TfrmUserEdit);
    // Operators go with their rights, by the operator rules.
    disconnect(bDeleteOrder, &QAction::triggered, this, &TfrmRootBaseInfo::DeleteData);
    connect(bDeleteOrder, &QAction::triggered, this, &TfrmUserInfo::DeleteOperatorData);
    actAuthorization = suitbHead->addAction(tr("Authorization"));
    connect(actAuthorization, &QAction::triggered, this, &TfrmUserInfo::AuthorizeOperator);
}

// An empty key means there is no current row. The editor runs modally on the stack and is
// destroyed when exec returns.
void TfrmUserInfo::AuthorizeOperator()
{
    const QString userNo = grid().currentValue(strBTableKey).toString();
    if (userNo.isEmpty())
        return;
    TfrmUserRightEdit editor(this);
    editor.strOPN0 = userNo;
    editor.strOPCode = grid().currentValue(QStringLiteral("UserCode")).toString();
    editor.strOPName = grid().currentValue(QStringLiteral("UserName")).toString();
    editor.exec();
}

void TfrmUserInfo::DeleteOperatorData()
{
    const QString userNo = grid().currentValue(strBTableKey).toString();
    if (userNo.isEmpty())
        return;
    // This flag check on the grid row saves a round trip; DeleteOperator checks the stored flag
    // again.
    if (grid().currentValue(QStringLiteral("SystemFlag")).toInt() == 1) {
        ShowErrorBox(tr("System administrator's data can not be deleted!"));
        return;
    }
    if (!AskYesNo(tr("Are you sure to delete the data? "), tr("Hint")))
        return;
    try {
        DeleteOperator(mainSession(), userNo, support().moduleCaption());
    } catch (const Refusal& refusal) {
        ShowFailure(refusal);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    // Requery runs after failures as well, so the list shows the current database state either
    // way.
    Requery();
}

TfrmChangePasswoed::TfrmChangePasswoed(QWidget* parent)
    : TfrmRoot(QStringLiteral("frmChangePasswoed"), parent), lblUserName(new QLabel(this)),
      edtOldPassword(passwordBox(this)), edtNewPassword(passwordBox(this)),
      edtConfirm(passwordBox(this))
{
    setWindowTitle(tr("Change password"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout;
    form->addRow(tr("User"), lblUserName);
    form->addRow(tr("Old password"), edtOldPassword);
    form->addRow(tr("New password"), edtNewPassword);
    form->addRow(tr("Confirm password"), edtConfirm);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The user name is taken from the session once, when the dialog is built.
    lblUserName->setText(mainSession().user.strUserName);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmChangePasswoed::OkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// A refusal or error leaves the dialog open with the fields as typed; it is accepted only after a
// successful change.
void TfrmChangePasswoed::OkClicked()
{
    try {
        ChangeOwnPassword(mainSession(), edtOldPassword->text(), edtNewPassword->text(),
                          edtConfirm->text());
    } catch (const Refusal& refusal) {
        ShowFailure(refusal);
        return;
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    ShowHintBox(tr("Change passowrd succeed!"));
    accept();
}
