#pragma once

#include "sql/engine.h"
#include "ui/framework/rootform.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace AccountCreation
{
struct Parameters;
}

// Creating an account book (page 0) and the parameters of a book (page 1).
// Books are made from the schema in code, so there is no template file to pick
// and no attach mode.
class TfrmCreateAccount : public TfrmRoot
{
    Q_OBJECT
public:
    enum Page { tbsCreate = 0, tbsParameter = 1 };

    explicit TfrmCreateAccount(const ServerAddress& address, QWidget* parent = nullptr);

    void setActivePage(int page);
    int activePage() const;
    // Loads the catalogue row of the book and switches to the parameters page;
    // false (after a message) when the row cannot be read.
    bool showParameters(int accountNo);
    int parameterAccountNo() const { return m_accountNo; }

    // The book made by this dialog; empty when nothing was created.
    QString AccountName;
    QString DBName;

    void IniForm() override;

private:
    QWidget* buildCreatePage();
    QWidget* buildParameterPage();
    QWidget* buildPriceRule(const QString& title, const QStringList& rules, QButtonGroup*& group,
                            QLineEdit*& coefficient, const QString& name);
    void showParameterValues(const AccountCreation::Parameters& p);
    bool typedParameters(AccountCreation::Parameters& p);

    void nextClick();
    void okClick();
    void updateBillLength();

    ServerAddress m_address;
    int m_accountNo = 0;
    QStackedWidget* m_pages;

    QLineEdit* m_accountName;
    QLineEdit* m_dbName;
    QRadioButton* m_emptyData;
    QRadioButton* m_demoData;

    QCheckBox* m_minusStorage;
    QCheckBox* m_useOA;
    QCheckBox* m_underCostSale;
    QCheckBox* m_printPreview;
    QCheckBox* m_birthAlarm;
    QSpinBox* m_alarmBeforeDay;
    QButtonGroup* m_sellPriceRule;
    QLineEdit* m_cPriceY;
    QButtonGroup* m_buyPriceRule;
    QLineEdit* m_cPriceX;
    QComboBox* m_storageCountType;
    QComboBox* m_getBillType;
    QLabel* m_orderNoLengthLabel;
    QSpinBox* m_orderNoLength;
};

// Makes the main menu's "Account-book Parameters" open this dialog on the
// parameters of the open book.
void registerCreateAccountWindow();
