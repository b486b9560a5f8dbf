#pragma once

#include "book/session.h"

#include "book/catalog.h"
#include "sql/connection.h"
#include "ui/framework/context.h"
#include "ui/framework/rootform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableWidget;

// The account dialog: server settings, the list of account books, the operator
// login. Everything happens on a connection of its own; only a successful login
// switches the program's shared connection and context over, so cancelling at
// any point leaves the program exactly where it was.
class TfrmUseAccount : public TfrmRoot
{
    Q_OBJECT
public:
    enum Page { tbsConnect = 0, tbsSelectAccount = 1, tbsLogin = 2 };

    explicit TfrmUseAccount(QWidget* parent = nullptr);

    // The page to start on; page 2 logs another operator into the open book.
    void setActivePage(int page);
    int activePage() const;

    int Loginflag = 0;
    int SelectAccountFlag = 0;

    // Prepares the active page: the account list, or the operator names.
    void IniForm() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    QWidget* buildConnectPage();
    QWidget* buildAccountPage();
    QWidget* buildLoginPage();
    ServerAddress typedAddress(bool trimmed) const;

    void loadAccountList();
    std::optional<Catalog::Account> selectedAccount() const;

    void tryConnectClick();
    void connectNextClick();
    void accountNextClick();
    void createAccountClick();
    void deleteAccountClick();
    void setHidingState(bool hide);
    void loginEnterClick();

    // Asks for an administrator of `account`'s book; logs `text` there on success.
    bool administratorOf(const Catalog::Account& account, const QString& logText);

    QStackedWidget* m_pages;
    QLineEdit* m_server;
    QLineEdit* m_adm;
    QLineEdit* m_admPassword;
    QTableWidget* m_accounts;
    QComboBox* m_userNames;
    QLineEdit* m_password;
    QLabel* m_bookLabel;

    ServerAddress m_address;
    QList<Catalog::Account> m_accountList;
    Connection m_candidate{QStringLiteral("account-dialog")};
    BookSettings m_pending; // of the book being logged into
};
