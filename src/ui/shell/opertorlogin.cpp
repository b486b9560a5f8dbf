/*
 * Modal check of an administrator's name and password against whatever book connection it is
 * handed. A successful OK sets Loginflag to 1 and accepts, and any failure leaves the dialog open
 * for another try. Callers read Loginflag and loggedInName after exec returns.
 */
#include "ui/shell/opertorlogin.h"

#include "shell/login.h"
#include "ui/framework/messages.h"
#include "sql/dberror.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmOpertorLogin::TfrmOpertorLogin(Connection& book, QWidget* parent)
    : QDialog(parent), m_book(book), m_names(new QComboBox(this)), m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmOpertorLogin"));
    setWindowTitle(QStringLiteral("用户登陆"));
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_names->setObjectName(QStringLiteral("cmbName"));
    try {
        // When reading the names fails, a message is shown and the dialog still opens, with an
        // empty name list.
        m_names->addItems(Login::administratorNames(book));
    } catch (const DbError& e) {
        ShowErrorBox(e.message());
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("btOK"));
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmOpertorLogin::okClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(tr("User Name"), m_names);
    form->addRow(tr("Password"), m_password);
    form->addRow(buttons);
}

QString TfrmOpertorLogin::loggedInName() const
{
    // Returns an empty string unless a login succeeded, so a cancelled dialog never yields a name.
    return Loginflag == 1 ? m_names->currentText() : QString();
}

void TfrmOpertorLogin::okClick()
{
    Login::Result result;
    try {
        result = Login::checkAdministrator(m_book, m_names->currentText(), m_password->text());
    } catch (const DbError& e) {
        ShowErrorBox(e.message());
        return;
    }
    if (!result.ok) {
        // This one error text is shown as a hint box; every other failure is shown as an error
        // box.
        if (result.error == u"Olny administrator can do it!")
            ShowHintBox(result.error);
        else
            ShowErrorBox(result.error);
        return;
    }
    // The flag is set before accept so that it is already 1 when the caller's exec returns.
    Loginflag = 1;
    accept();
}
