/*
 * Three-page account dialog: server settings (tbsConnect), the account list (tbsSelectAccount) and
 * the operator login (tbsLogin). Choosing a book opens m_candidate on its database and builds
 * m_pending from the session's book plus the chosen catalogue row. Enter checks the operator and
 * runs the version upgrade. Only after both succeed does it swap m_candidate into the main
 * connection and write the session's book and user, so a failed login leaves the open book
 * untouched. Loginflag and SelectAccountFlag are reset on every show and tell the caller whether a
 * login finished and whether the book changed. Deleting and hiding books need an administrator
 * login on the chosen book and write a log row there.
 */
#include "ui/shell/useaccount.h"
#include "book/session.h"
#include "ui/framework/failures.h"

#include "book/accountbook.h"
#include "common/organisation.h"
#include "common/rights.h"
#include "common/userlog.h"
#include "shell/defaultbook.h"
#include "shell/login.h"
#include "shell/serverconfig.h"
#include "sql/dberror.h"
#include "ui/framework/buttons.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/shell/createaccount.h"
#include "ui/shell/opertorlogin.h"
#include "ui/shell/upgrade.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Log rows on a book the program has not opened (the administrator keys).
void logOn(Connection& book, const QString& user, const QString& text)
{
    // The row uses that book's server time and this computer's host name. A DbError from exec is
    // not caught here; the caller handles it.
    book.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, ActionContent) "
                             "VALUES (?, ?, ?, ?)"),
              {user, book.serverTime(), QSysInfo::machineHostName(), text});
}

} // namespace

TfrmUseAccount::TfrmUseAccount(QWidget* parent)
    : TfrmRoot(QStringLiteral("frmUseAccount"), parent), m_pages(new QStackedWidget(this))
{
    setWindowTitle(QStringLiteral("Orvek Management System"));
    m_pages->addWidget(buildConnectPage());
    m_pages->addWidget(buildAccountPage());
    m_pages->addWidget(buildLoginPage());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    // The constructor sets the page index directly rather than through setActivePage, so IniForm
    // does not run here and the list is not loaded yet.
    m_address = ServerConfig::load();
    m_pages->setCurrentIndex(tbsSelectAccount);
}

QWidget* TfrmUseAccount::buildConnectPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbsConnect"));
    // "." is the default server; the info label explains what it means.
    m_server = new QLineEdit(QStringLiteral("."), page);
    m_server->setObjectName(QStringLiteral("edtServer"));
    m_adm = new QLineEdit(QStringLiteral("postgres"), page);
    m_adm->setObjectName(QStringLiteral("edtAdm"));
    m_admPassword = new QLineEdit(page);
    m_admPassword->setObjectName(QStringLiteral("edtAdmPassword"));
    m_admPassword->setEchoMode(QLineEdit::Password);
    auto* info = new QLabel(
        tr("Server Name: \".\" keeps the account books on this computer. To share them between "
           "several computers, enter the PostgreSQL server as host or host:port, and a login "
           "that may create databases."),
        page);
    info->setWordWrap(true);
    auto* tryConnect = namedButton(page, QStringLiteral("btTryConnect"), tr("Try Connect"));
    auto* next = namedButton(page, QStringLiteral("btConnectNext"), tr("Next"));
    auto* cancel = namedButton(page, QStringLiteral("btConnectCancel"), tr("Cancel"));
    connect(tryConnect, &QPushButton::clicked, this, &TfrmUseAccount::tryConnectClick);
    connect(next, &QPushButton::clicked, this, &TfrmUseAccount::connectNextClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout(page);
    form->addRow(info);
    form->addRow(tr("Server Name"), m_server);
    form->addRow(tr("Administrator Name"), m_adm);
    form->addRow(tr("Administrator Password"), m_admPassword);
    form->addRow(buttonRow({tryConnect, next, cancel}));
    return page;
}

QWidget* TfrmUseAccount::buildAccountPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbsSelectAccount"));
    m_accounts = new QTableWidget(0, 3, page);
    m_accounts->setObjectName(QStringLiteral("dbgAccount"));
    m_accounts->setHorizontalHeaderLabels(
        {tr("No."), tr("Name of Account"), tr("Name of Database")});
    m_accounts->setColumnWidth(0, 40);
    m_accounts->setColumnWidth(1, 130);
    m_accounts->setColumnWidth(2, 120);
    m_accounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_accounts->setSelectionMode(QAbstractItemView::SingleSelection);
    m_accounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_accounts->verticalHeader()->hide();
    m_accounts->horizontalHeader()->setStretchLastSection(true);
    // A double-click on any cell acts like Next; the row and column of the signal are not used.
    connect(m_accounts, &QTableWidget::cellDoubleClicked, this, &TfrmUseAccount::accountNextClick);

    auto* create = namedButton(page, QStringLiteral("btCreateAccount"), tr("Create Account"));
    connect(create, &QPushButton::clicked, this, &TfrmUseAccount::createAccountClick);
    auto* remove = namedButton(page, QStringLiteral("btDeleteAccount"), tr("Delete Account"));
    auto* previous = namedButton(page, QStringLiteral("btAccountPrevious"), tr("Previous"));
    auto* next = namedButton(page, QStringLiteral("btAccountNext"), tr("Next"));
    auto* cancel = namedButton(page, QStringLiteral("btAccountCancel"), tr("Cancel"));
    connect(remove, &QPushButton::clicked, this, &TfrmUseAccount::deleteAccountClick);
    // Going back through setActivePage refills the server fields from m_address while the dialog
    // is visible.
    connect(previous, &QPushButton::clicked, this, [this] { setActivePage(tbsConnect); });
    connect(next, &QPushButton::clicked, this, &TfrmUseAccount::accountNextClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_accounts);
    layout->addLayout(buttonRow({create, remove, previous, next, cancel}));
    return page;
}

QWidget* TfrmUseAccount::buildLoginPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbsLogin"));
    m_bookLabel = new QLabel(page);
    m_userNames = new QComboBox(page);
    m_userNames->setObjectName(QStringLiteral("cmbUserName"));
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    // Pressing Return in the password field logs in, just like the Enter button.
    connect(m_password, &QLineEdit::returnPressed, this, &TfrmUseAccount::loginEnterClick);
    auto* previous = namedButton(page, QStringLiteral("btLoginPrevious"), tr("Previous"));
    auto* enter = namedButton(page, QStringLiteral("btLoginEnter"), tr("Enter"));
    auto* cancel = namedButton(page, QStringLiteral("btLoginCancel"), tr("Cancel"));
    connect(previous, &QPushButton::clicked, this, [this] { setActivePage(tbsSelectAccount); });
    connect(enter, &QPushButton::clicked, this, &TfrmUseAccount::loginEnterClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout(page);
    form->addRow(m_bookLabel);
    form->addRow(tr("User Name"), m_userNames);
    form->addRow(tr("Password"), m_password);
    form->addRow(buttonRow({previous, enter, cancel}));
    return page;
}

void TfrmUseAccount::setActivePage(int page)
{
    m_pages->setCurrentIndex(page);
    // IniForm runs only while the dialog is shown; before exec, only the page index changes.
    if (isVisible())
        IniForm();
}

int TfrmUseAccount::activePage() const
{
    return m_pages->currentIndex();
}

void TfrmUseAccount::showEvent(QShowEvent* event)
{
    // Both flags are cleared on each show, so a dialog that is shown again starts as "not logged
    // in".
    Loginflag = 0;
    SelectAccountFlag = 0;
    TfrmRoot::showEvent(event);
}

void TfrmUseAccount::IniForm()
{
    switch (m_pages->currentIndex()) {
    case tbsConnect:
        // An empty stored server shows as "."; an empty stored login keeps whatever the field
        // already holds.
        m_server->setText(m_address.server.isEmpty() ? QStringLiteral(".") : m_address.server);
        if (!m_address.login.isEmpty())
            m_adm->setText(m_address.login);
        m_server->setFocus();
        break;
    case tbsSelectAccount:
        loadAccountList();
        break;
    case tbsLogin:
        // Entered directly ("Change Operator"): log into the book that is open.
        if (!m_candidate.isOpen()) {
            m_pending = mainSession().book;
            QString error;
            if (!m_candidate.open(mainConnection().address(), mainConnection().databaseName(), 53,
                                  &error)) {
                ShowErrorBox(error);
                // If the open fails, the page keeps its previous label and names.
                return;
            }
        }
        m_bookLabel->setText(tr("Account-book: ") + m_pending.strAccountName);
        m_userNames->clear();
        try {
            // When reading the operator names fails, a message is shown and the name list stays
            // empty, so login cannot find a user.
            m_userNames->addItems(Login::operatorNames(m_candidate));
        } catch (const DbError& e) {
            ShowErrorBox(e.message());
        }
        m_password->clear();
        m_password->setFocus();
        break;
    }
}

ServerAddress TfrmUseAccount::typedAddress(bool trimmed) const
{
    ServerAddress a;
    // The password is never trimmed; only the server and login depend on the flag.
    a.server = trimmed ? m_server->text().trimmed() : m_server->text();
    a.login = trimmed ? m_adm->text().trimmed() : m_adm->text();
    a.password = m_admPassword->text(); // blanks may belong to a password
    return a;
}

void TfrmUseAccount::tryConnectClick()
{
    // The server alone is tried: its catalogue may not exist yet.
    const ServerAddress address = typedAddress(true);
    Connection test(QStringLiteral("account-test"));
    // A PostgreSQL address is tested on its "postgres" database, and any other engine on "MSDB".
    const QString database =
        address.engine() == Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("MSDB");
    // Only a test connection; nothing is saved and m_address does not change.
    if (test.open(address, database, 35))
        ShowHintBox(QStringLiteral("Connect success, You can carry out next step!"));
    else
        ShowErrorBox(QStringLiteral(
            "Cannot connect with the appointed server ! Please ensure that the info is right."));
}

void TfrmUseAccount::connectNextClick()
{
    const ServerAddress address = typedAddress(false);
    try {
        // Any std::exception stops here, before the address is saved or used.
        Catalog::ensure(address);
    } catch (const std::exception&) {
        ShowErrorBox(QStringLiteral(
            "Cannot connect with the appointed server ! Please ensure that the info is right."));
        return;
    }
    QString error;
    // The address is saved only after the catalogue step succeeded. m_address changes only after a
    // successful save, so a failed save keeps the previous address.
    if (!ServerConfig::save(address, &error)) {
        ShowErrorBox(error);
        return;
    }
    m_address = address;
    // The default book is made on the newly saved server before its list is shown.
    DefaultBook::CreateDemoAccount(m_address);
    setActivePage(tbsSelectAccount);
}

void TfrmUseAccount::loadAccountList()
{
    // Everything is cleared first, so after a failure both the table and the list are empty and
    // selectedAccount yields nothing.
    m_accountList.clear();
    m_accounts->setRowCount(0);
    // Start-up and the server page have made sure the catalogue exists.
    try {
        Connection catalog(QStringLiteral("account-list"));
        catalog.openOrThrow(m_address, QStringLiteral("MSDB"), 53);
        m_accountList = Catalog::visibleAccounts(catalog);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    // Rows follow m_accountList order, so a table row index is also the index into the list that
    // selectedAccount uses.
    m_accounts->setRowCount(int(m_accountList.size()));
    for (int i = 0; i < m_accountList.size(); ++i) {
        const Catalog::Account& a = m_accountList[i];
        m_accounts->setItem(i, 0, new QTableWidgetItem(QString::number(a.accountNo)));
        m_accounts->setItem(i, 1, new QTableWidgetItem(a.accountName));
        m_accounts->setItem(i, 2, new QTableWidgetItem(a.dbName));
    }
    if (!m_accountList.isEmpty()) {
        m_accounts->setCurrentCell(0, 1);
        m_accounts->setFocus();
    }
}

std::optional<Catalog::Account> TfrmUseAccount::selectedAccount() const
{
    const int row = m_accounts->currentRow();
    // currentRow is -1 when no row is selected; either out-of-range case means no account.
    if (row < 0 || row >= m_accountList.size())
        return std::nullopt;
    return m_accountList[row];
}

void TfrmUseAccount::accountNextClick()
{
    const auto account = selectedAccount();
    if (!account)
        return;
    QString error;
    // On failure only a message is shown; m_pending and the page stay as they were.
    if (!m_candidate.open(m_address, account->dbName, 53, &error)) {
        ShowErrorBox(error);
        return;
    }
    // m_pending starts as a copy of the session's book, and GetAccountSet then fills it from the
    // chosen catalogue row. The session itself is not changed until login succeeds.
    m_pending = mainSession().book;
    Login::GetAccountSet(*account, m_pending);
    m_pages->setCurrentIndex(tbsLogin);
    // IniForm is called directly so the login page is filled no matter what state setActivePage
    // checks.
    IniForm();
}

void TfrmUseAccount::loginEnterClick()
{
    // Enter does nothing when no book connection is open, for example after a failed open in
    // IniForm.
    if (!m_candidate.isOpen())
        return;
    Login::Result result;
    try {
        result = Login::CheckOPerator(m_candidate, m_userNames->currentText(), m_password->text());
    } catch (const DbError& e) {
        ShowErrorBox(e.message());
        return;
    }
    if (!result.ok) {
        ShowErrorBox(result.error);
        return;
    }
    // A book of another version is upgraded or refused before the program uses it.
    try {
        // The administrator check runs on the book being logged into, not on the book that is
        // open.
        const bool administrator = IsSystemOperator(m_candidate, result.op.strUserNo);
        // Failed has already shown its message, so this path just stops the login.
        if (Upgrade::UpdateOldAccount(m_candidate, administrator) == Upgrade::Failed)
            return;
    } catch (const DbError& e) {
        ShowErrorBox(e.message());
        return;
    }
    Session& session = mainSession();
    const bool bookChanged =
        m_pending.strDBName != session.book.strDBName || !mainConnection().isOpen();
    // After the swap, the main connection holds the candidate's open link and m_candidate holds
    // the old one, which is then closed. A later direct entry to the login page reopens it.
    mainConnection().swap(m_candidate);
    m_candidate.close();
    session.book = m_pending;
    session.user = result.op;
    SelectAccountFlag = bookChanged ? 1 : 0;
    Loginflag = 1;
    // Without an organisation code, the catalogue is opened to set one. A DbError is shown, but
    // the login still completes.
    if (mainSession().book.strOrgDptNo.isEmpty()) {
        try {
            Connection catalog(QStringLiteral("account-organ"));
            if (catalog.open(m_address, QStringLiteral("MSDB")))
                EnsureOrganCode(session, catalog);
        } catch (const DbError& e) {
            ShowErrorBox(e.message());
        }
    }
    // The log-on row is written only when an organisation code is known.
    if (!mainSession().book.strOrgDptNo.isEmpty())
        LogOperatorAction(QStringLiteral("Log on system"));
    accept();
}

bool TfrmUseAccount::administratorOf(const Catalog::Account& account, const QString& logText)
{
    // A separate connection is used because the chosen book need not be the open one.
    Connection book(QStringLiteral("account-admin"));
    QString error;
    if (!book.open(m_address, account.dbName, 53, &error)) {
        ShowErrorBox(error);
        return false;
    }
    TfrmOpertorLogin login(book, this);
    login.exec();
    // Cancelling the administrator login refuses the action and writes nothing.
    if (login.Loginflag != 1)
        return false;
    try {
        // If the log row cannot be written, the action is refused, so every allowed action leaves
        // a row on that book.
        logOn(book, login.loggedInName(), logText);
    } catch (const DbError& e) {
        ShowErrorBox(e.message());
        return false;
    }
    return true;
}

void TfrmUseAccount::createAccountClick()
{
    TfrmCreateAccount dialog(m_address, this);
    dialog.setActivePage(TfrmCreateAccount::tbsCreate);
    // The list is reloaded whether or not a book was created.
    dialog.exec();
    loadAccountList();
}

void TfrmUseAccount::deleteAccountClick()
{
    const auto account = selectedAccount();
    if (!account)
        return;
    // The user confirms before being asked for an administrator login.
    if (!AskYesNo(QStringLiteral("Alarm: Are you sure to delete the Account-book?")))
        return;
    if (!administratorOf(*account, QStringLiteral("Delete account book ") + account->accountName))
        return;
    try {
        // The database is dropped first and its catalogue row deleted after. If the drop throws,
        // the row stays; any std::exception in either step shows the same message.
        AccountBook::drop(m_address, account->dbName);
        Connection catalog(QStringLiteral("account-delete"));
        catalog.openOrThrow(m_address, QStringLiteral("MSDB"), 53);
        Catalog::deleteAccountRow(catalog, account->accountNo);
    } catch (const std::exception&) {
        ShowErrorBox(QStringLiteral("Deleting the account book has failed. The reason: Maybe "
                                    "there is someone using the account book."));
    }
    // The list is reloaded after success and after failure alike.
    loadAccountList();
}

void TfrmUseAccount::setHidingState(bool hide)
{
    const auto account = selectedAccount();
    if (!account)
        return;
    const QString question =
        hide ? QStringLiteral("Are you sure to set the〖") + account->accountName +
                   QStringLiteral("〗s hiding state ?")
             : QStringLiteral("Are you sure to set the account book as seeable state?");
    if (!AskYesNo(question))
        return;
    const QString logText = hide ? QStringLiteral("Hide account book ") + account->accountName
                                 : QStringLiteral("Show all account books");
    if (!administratorOf(*account, logText))
        return;
    try {
        Connection catalog(QStringLiteral("account-hide"));
        catalog.openOrThrow(m_address, QStringLiteral("MSDB"), 53);
        // The hiding flag is changed in the catalogue, not in the book itself.
        if (hide)
            Catalog::setHidden(catalog, account->accountNo, true);
        else
            Catalog::unhideAll(catalog);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    loadAccountList();
}

bool TfrmUseAccount::FormKeyDown(QKeyEvent* event)
{
    const bool onList = m_pages->currentIndex() == tbsSelectAccount;
    const auto all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    // All of Ctrl, Shift and Alt must be held, and other modifiers are ignored by the mask. With
    // them, Y hides the selected book and X shows all books.
    if (onList && (event->modifiers() & all) == all &&
        (event->key() == Qt::Key_Y || event->key() == Qt::Key_X)) {
        setHidingState(event->key() == Qt::Key_Y);
        return true;
    }
    // Enter counts only while the table has focus, so Enter in other widgets keeps its default
    // handling.
    if (onList && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        m_accounts->hasFocus()) {
        accountNextClick();
        return true;
    }
    // True means the key was handled here; everything else goes to TfrmRoot.
    return TfrmRoot::FormKeyDown(event);
}
