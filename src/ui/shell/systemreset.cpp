/*
 * Empties the account book that is open in the program. okClick first requires the session user to
 * be a system operator, then asks for confirmation. It then opens a separate "MSDB" catalogue
 * connection on the main connection's server and passes the session, that catalogue and the two
 * keep options to Clearing::ClearAccountBook. Progress comes back through a callback that drives
 * the progress bar. registerSystemResetWindow adds a factory that builds a fresh dialog for the
 * window registry.
 */
#include "ui/shell/systemreset.h"
#include "book/session.h"

#include "common/rights.h"
#include "shell/clearing.h"
#include "sql/connection.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSysTemReset::TfrmSysTemReset(QWidget* parent)
    : TfrmRoot(QStringLiteral("frmSysTemReset"), parent),
      chkKeepBase(new QCheckBox(tr("Save basic data"), this)),
      chkKeepUser(new QCheckBox(tr("Save operator data"), this)), m_progress(new QProgressBar(this))
{
    setWindowTitle(tr("Account-book clearing"));
    chkKeepBase->setObjectName(QStringLiteral("chkKeepBase"));
    chkKeepUser->setObjectName(QStringLiteral("chkKeepUser"));
    // Both keep options start checked, so pressing OK without changes keeps base data and
    // operators.
    chkKeepBase->setChecked(true);
    chkKeepUser->setChecked(true);
    // The range 0 to 100 matches the percent values that the clearing callback reports.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto* warning = new QLabel(tr("(1)Clearing deletes every document, the stock and the office "
                                  "messages of this account book.\n(2)Back the account book up "
                                  "first.\n(3)Make sure that no one use this Account-book "),
                               this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmSysTemReset::okClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(chkKeepBase);
    layout->addWidget(chkKeepUser);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);
}

void TfrmSysTemReset::okClick()
{
    // The rights check runs against the main connection and the logged-in user, that is, the book
    // being cleared.
    if (!IsSystemOperator(mainConnection(), mainSession().user.strUserNo)) {
        ShowHintBox(QStringLiteral("Only the system administrator can use the function!"));
        return;
    }
    if (!AskYesNo(QStringLiteral("Account book-canceling will delete all the data of the account "
                                 "book. Are you sure to clear the account book?")))
        return;
    // The catalogue gets its own named connection, so the main connection stays dedicated to the
    // book being cleared.
    Connection catalog(QStringLiteral("clearing-catalog"));
    QString error;
    // On failure, open fills error, and nothing has been cleared yet.
    if (!catalog.open(mainConnection().address(), QStringLiteral("MSDB"), 53, &error)) {
        ShowErrorBox(error);
        return;
    }
    const Clearing::Result result = Clearing::ClearAccountBook(
        mainSession(), catalog, {chkKeepBase->isChecked(), chkKeepUser->isChecked()},
        [this](int percent) {
            m_progress->setValue(percent);
            // Repaints the bar while the clearing runs but leaves out user input, so buttons
            // cannot be pressed in the middle of it.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    if (!result.ok) {
        // A failed clearing resets the bar and keeps the dialog open.
        m_progress->setValue(0);
        ShowErrorBox(result.message);
        return;
    }
    // The success text comes from Clearing; the dialog closes only on success.
    ShowHintBox(result.message);
    accept();
}

void registerSystemResetWindow()
{
    // Each lookup of this name builds a new dialog with the given parent.
    WindowRegistry::add(QStringLiteral("TfrmSysTemReset"),
                        [](QWidget* parent) { return new TfrmSysTemReset(parent); });
}
