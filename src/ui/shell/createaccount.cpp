/*
 * Creates an account book and edits its parameters in one dialog whose two pages sit in a
 * QStackedWidget. nextClick checks the typed names against the catalogue, creates the book while a
 * progress window runs, and then either accepts or switches to the parameter page for the new
 * account number. showParameters loads the stored parameters of an account into the widgets.
 * okClick enforces the rights rule for the open book, reads and validates the widgets, and saves
 * the parameters. Each catalogue call opens its own named Connection to m_address, and any
 * exception it throws is reported in an error box.
 */
#include "ui/shell/createaccount.h"
#include "book/session.h"

#include "common/rights.h"
#include "shell/accountcreation.h"
#include "sql/connection.h"
#include "ui/framework/buttons.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/progressform.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{

// named sets the object name and returns the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

TfrmCreateAccount::TfrmCreateAccount(const ServerAddress& address, QWidget* parent)
    : TfrmRoot(QStringLiteral("frmCreateAccount"), parent), m_address(address),
      m_pages(new QStackedWidget(this))
{
    setWindowTitle(tr("Account-book parameter "));
    // The insertion order fixes the page indices: the create page is 0 and the parameter page is
    // 1. IniForm and setActivePage compare and set these indices through tbsCreate and
    // tbsParameter.
    m_pages->addWidget(buildCreatePage());
    m_pages->addWidget(buildParameterPage());
    (new QVBoxLayout(this))->addWidget(m_pages);
}

QWidget* TfrmCreateAccount::buildCreatePage()
{
    auto* page = named(new QWidget, QStringLiteral("tbsCreate"));
    m_accountName = named(new QLineEdit(page), QStringLiteral("edtAccountName"));
    m_accountName->setMaxLength(100);
    m_dbName = named(new QLineEdit(page), QStringLiteral("edtDBName"));
    m_dbName->setMaxLength(63);
    m_emptyData = named(new QRadioButton(tr("Empty data"), page), QStringLiteral("rbEmptyData"));
    m_demoData = named(new QRadioButton(tr("Demo data"), page), QStringLiteral("rbDemoData"));
    // New books start from the empty template unless Demo data is chosen.
    m_emptyData->setChecked(true);
    auto* next = namedButton(page, QStringLiteral("btNext"), tr("Next"));
    auto* cancel = namedButton(page, QStringLiteral("btCreateCancel"), tr("Cancel"));
    connect(next, &QPushButton::clicked, this, &TfrmCreateAccount::nextClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* data = new QHBoxLayout;
    data->addWidget(m_emptyData);
    data->addWidget(m_demoData);
    data->addStretch();
    auto* form = new QFormLayout;
    form->addRow(tr("Account-book name"), m_accountName);
    form->addRow(tr("Database name"), m_dbName);
    form->addRow(data);
    form->addRow(buttonRow({next, cancel}));
    // The parameters page sets the dialog's size; keep these few rows at the top.
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget* TfrmCreateAccount::buildPriceRule(const QString& title, const QStringList& rules,
                                           QButtonGroup*& group, QLineEdit*& coefficient,
                                           const QString& name)
{
    auto* box = new QGroupBox(title);
    group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < rules.size(); ++i) {
        // Each radio's id in the group is its index, and its object name is the given name plus
        // that index, for example "PriceY0" to "PriceY3". showParameterValues and typedParameters
        // treat these ids as the stored price types.
        auto* rule = named(new QRadioButton(rules[i], box), name + QString::number(i));
        group->addButton(rule, i);
        layout->addWidget(rule);
    }
    coefficient = named(new QLineEdit(box), QStringLiteral("edtC") + name);
    layout->addWidget(coefficient);
    // The coefficient only matters for the last rule.
    QLineEdit* field = coefficient;
    const int lastRule = int(rules.size()) - 1;
    // idToggled fires for the button being unchecked as well as the one being checked. Reading
    // checkedId gives the final state either way. With four rules lastRule is 3, so the
    // coefficient is enabled only while the fourth rule is checked.
    connect(group, &QButtonGroup::idToggled, field,
            [group, field, lastRule] { field->setEnabled(group->checkedId() == lastRule); });
    return box;
}

QWidget* TfrmCreateAccount::buildParameterPage()
{
    auto* page = named(new QWidget, QStringLiteral("tbsParameter"));
    m_minusStorage =
        named(new QCheckBox(tr("Allow minus stock"), page), QStringLiteral("chkMinusStorage"));
    m_useOA = named(new QCheckBox(tr("Using OA Msg"), page), QStringLiteral("chkUseOA"));
    m_underCostSale = named(new QCheckBox(tr("Reveal cost price when billing purchase"), page),
                            QStringLiteral("chkUnderCostSale"));
    m_printPreview =
        named(new QCheckBox(tr("Previewing before print"), page), QStringLiteral("chkPrintPrivew"));
    m_birthAlarm = named(new QCheckBox(tr("客户生日提醒"), page), QStringLiteral("chkBirthAlarm"));
    m_alarmBeforeDay = named(new QSpinBox(page), QStringLiteral("spnAlarmBeforeDay"));
    m_alarmBeforeDay->setRange(0, 366);
    auto* birthday = new QHBoxLayout;
    birthday->addWidget(m_birthAlarm);
    birthday->addWidget(new QLabel(tr("生日前"), page));
    birthday->addWidget(m_alarmBeforeDay);
    birthday->addWidget(new QLabel(tr("天提醒"), page));
    birthday->addStretch();

    auto* sell =
        buildPriceRule(tr(" Rule of selling  price "),
                       {tr("standard selling  price"), tr("The latest selling  price to client"),
                        tr("According to the client's selling price levels"),
                        tr("Cost prices multiply coefficient A")},
                       m_sellPriceRule, m_cPriceY, QStringLiteral("PriceY"));
    auto* buy =
        buildPriceRule(tr("Rule purchase price"),
                       {tr("standard purchase price"), tr("The latest purchase  price to supplier"),
                        tr("According to the supplier's purchase  price levels"),
                        tr("Cost prices multiply coefficient A")},
                       m_buyPriceRule, m_cPriceX, QStringLiteral("PriceX"));
    auto* rules = new QHBoxLayout;
    rules->addWidget(sell);
    rules->addWidget(buy);

    m_storageCountType = named(new QComboBox(page), QStringLiteral("cmbStorageCountType"));
    m_storageCountType->addItems({tr("加权平均"), tr("先进先出"), tr("后进先出"), tr("最后进价")});
    m_getBillType = named(new QComboBox(page), QStringLiteral("cmbGetBillType"));
    m_getBillType->addItems({tr("date+Number"), tr("Number")});
    m_orderNoLength = named(new QSpinBox(page), QStringLiteral("spnOrderNoLength"));
    m_orderNoLength->setRange(1, 12);
    m_orderNoLengthLabel = new QLabel(tr("Length of Bill"), page);
    // The signal is connected after the items are added, so filling the combo triggers no update.
    connect(m_getBillType, &QComboBox::currentIndexChanged, this,
            &TfrmCreateAccount::updateBillLength);

    auto* ok = namedButton(page, QStringLiteral("btOK"), tr("OK"));
    auto* cancel = namedButton(page, QStringLiteral("btParameterCancel"), tr("Cancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmCreateAccount::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout(page);
    for (QCheckBox* option : {m_minusStorage, m_useOA, m_underCostSale, m_printPreview})
        form->addRow(option);
    form->addRow(birthday);
    form->addRow(rules);
    form->addRow(tr("成本核算方式"), m_storageCountType);
    form->addRow(tr("Bill Number Type"), m_getBillType);
    form->addRow(m_orderNoLengthLabel, m_orderNoLength);
    form->addRow(buttonRow({ok, cancel}));
    // This call applies the initial index, 0 ("date+Number"), by hand, which starts the length row
    // hidden.
    updateBillLength();
    return page;
}

void TfrmCreateAccount::setActivePage(int page)
{
    m_pages->setCurrentIndex(page);
    // Focus is set only while the dialog is visible.
    if (isVisible())
        IniForm();
}

int TfrmCreateAccount::activePage() const
{
    return m_pages->currentIndex();
}

void TfrmCreateAccount::IniForm()
{
    if (m_pages->currentIndex() == tbsCreate)
        m_accountName->setFocus();
    else
        m_minusStorage->setFocus();
}

void TfrmCreateAccount::updateBillLength()
{
    // Index 1 is the "Number" type; only then are the length label and spin box shown.
    const bool numberOnly = m_getBillType->currentIndex() == 1;
    m_orderNoLengthLabel->setVisible(numberOnly);
    m_orderNoLength->setVisible(numberOnly);
}

bool TfrmCreateAccount::showParameters(int accountNo)
{
    // m_accountNo is set before the load, so okClick saves to this account even when loading
    // fails.
    m_accountNo = accountNo;
    setActivePage(tbsParameter);
    try {
        Connection catalog(QStringLiteral("create-account-load"));
        // Each call opens a connection of its own, named for the call, rather than using the main
        // one.
        catalog.openOrThrow(m_address, QStringLiteral("MSDB"), 35);
        showParameterValues(AccountCreation::loadParameters(catalog, accountNo));
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        // On failure the parameter page stays active with whatever values the widgets already
        // held.
        return false;
    }
    return true;
}

void TfrmCreateAccount::showParameterValues(const AccountCreation::Parameters& p)
{
    m_minusStorage->setChecked(p.minusStorage);
    m_useOA->setChecked(p.useOA);
    m_underCostSale->setChecked(p.underCostSale);
    m_printPreview->setChecked(p.printPreview);
    m_birthAlarm->setChecked(p.birthAlarm);
    m_alarmBeforeDay->setValue(p.alarmBeforeDay);
    // A stored type with no matching id leaves the group's current choice unchanged.
    if (QAbstractButton* rule = m_sellPriceRule->button(p.sGetPriceType))
        rule->setChecked(true);
    m_cPriceY->setText(p.cPriceY.toString());
    if (QAbstractButton* rule = m_buyPriceRule->button(p.buyPriceType))
        rule->setChecked(true);
    m_cPriceX->setText(p.cPriceX.toString());
    m_orderNoLength->setValue(p.orderNoLength);
    // The costing type and bill type are stored as the combo indices themselves, in the order the
    // items were added.
    m_storageCountType->setCurrentIndex(p.storageCountType);
    m_getBillType->setCurrentIndex(p.getBillType);
}

bool TfrmCreateAccount::typedParameters(AccountCreation::Parameters& p)
{
    bool sellOk = false;
    bool buyOk = false;
    // Both coefficients are parsed whatever rule is chosen, so each field must hold a number even
    // while it is disabled.
    p.cPriceY = Decimal::fromString(m_cPriceY->text().trimmed(), &sellOk);
    p.cPriceX = Decimal::fromString(m_cPriceX->text().trimmed(), &buyOk);
    if (!sellOk || !buyOk) {
        ShowHintBox(tr("Please enter the coefficient A as a number!"));
        (sellOk ? m_cPriceX : m_cPriceY)->setFocus();
        return false;
    }
    p.minusStorage = m_minusStorage->isChecked();
    p.useOA = m_useOA->isChecked();
    p.underCostSale = m_underCostSale->isChecked();
    p.printPreview = m_printPreview->isChecked();
    p.birthAlarm = m_birthAlarm->isChecked();
    p.alarmBeforeDay = m_alarmBeforeDay->value();
    // If no rule in a group is checked, checkedId is -1, and validateParameters receives that
    // value.
    p.sGetPriceType = m_sellPriceRule->checkedId();
    p.buyPriceType = m_buyPriceRule->checkedId();
    p.orderNoLength = m_orderNoLength->value();
    p.storageCountType = m_storageCountType->currentIndex();
    p.getBillType = m_getBillType->currentIndex();
    return true;
}

void TfrmCreateAccount::okClick()
{
    // The open book's options (costing, numbering, stock rules) are the
    // administrators' to change; a book just created has no operator yet.
    const bool openBook =
        m_accountNo == mainSession().book.intAccountNo && !mainSession().user.strUserNo.isEmpty();
    // The rights check comes before the widgets are read, so a refused user sees no input errors.
    // A book with no user number is treated as new and skips the check.
    if (openBook && !IsSystemOperator(mainConnection(), mainSession().user.strUserNo)) {
        ShowHintBox(QStringLiteral("Only system administrator can use this function!"));
        return;
    }
    AccountCreation::Parameters p;
    if (!typedParameters(p))
        return;
    // An empty result means the parameters are acceptable; anything else is the message to show.
    const QString invalid = AccountCreation::validateParameters(p);
    if (!invalid.isEmpty()) {
        ShowHintBox(invalid);
        return;
    }
    try {
        Connection catalog(QStringLiteral("create-account-save"));
        catalog.openOrThrow(m_address, QStringLiteral("MSDB"), 35);
        AccountCreation::saveParameters(catalog, m_accountNo, p, mainSession().book);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    // The dialog is accepted only after the save succeeds; any failure keeps it open with the
    // typed values.
    accept();
}

void TfrmCreateAccount::nextClick()
{
    const QString accountName = m_accountName->text().trimmed();
    const QString dbName = m_dbName->text().trimmed();
    AccountCreation::CheckResult check;
    try {
        Connection catalog(QStringLiteral("create-account-check"));
        catalog.openOrThrow(m_address, QStringLiteral("MSDB"), 35);
        check = AccountCreation::CheckAccount(catalog, accountName, dbName);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    // A failed check uses a hint, with the check's caption when it has one. Focus and a full
    // selection then go to the field at fault: the account name for AccountName, the database name
    // for any other field.
    if (!check.ok) {
        if (check.caption.isEmpty())
            ShowHintBox(check.message);
        else
            Messages::show({Messages::Kind::Hint, check.caption, check.message});
        QLineEdit* field =
            check.field == AccountCreation::Field::AccountName ? m_accountName : m_dbName;
        field->setFocus();
        field->selectAll();
        return;
    }

    // The progress window is local to this call. The callback advances it by the reported steps
    // and processes pending events except user input, so the window repaints during creation while
    // clicks wait.
    TfrmProgressForm progress(this);
    progress.show();
    const AccountCreation::Created created = AccountCreation::CreateAccountBook(
        m_address, accountName, dbName,
        m_demoData->isChecked() ? AccountBook::BookTemplate::Demo
                                : AccountBook::BookTemplate::Empty,
        [&progress](int steps) {
            progress.advance(steps);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    progress.close();
    if (!created.ok) {
        ShowErrorBox(created.error);
        return;
    }
    // AccountName and DBName are set only after the book was created, and before the operator is
    // asked about parameters.
    AccountName = accountName;
    DBName = dbName;
    if (!AskYesNo(tr("Congratulations! Saving the account book has succeeded.\n\rDo you set the "
                     "Account-book parameters?"),
                  QStringLiteral("hint"))) {
        // Declining the parameters accepts the dialog at once, and the new book keeps whatever
        // parameters creation gave it.
        accept();
        return;
    }
    // The result of showParameters is ignored: on a load failure the error has been shown and the
    // parameter page stays open.
    showParameters(created.accountNo);
}

void registerCreateAccountWindow()
{
    WindowRegistry::add(QStringLiteral("TfrmCreateAccount"), [](QWidget* parent) {
        // Opened from the registry, the dialog goes straight to the open book's parameters, so the
        // create page is not shown from this entry. Because the account number then matches the
        // open book, okClick applies the operator check whenever a user is signed in.
        auto* window = new TfrmCreateAccount(mainConnection().address(), parent);
        window->showParameters(mainSession().book.intAccountNo);
        return window;
    });
}
