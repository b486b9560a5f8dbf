/*
 * The settlement-account windows: an edit dialog for payment accounts, the same dialog under
 * another component name and caption for payment methods, two list windows and an account lookup.
 * Both lists read JBAccountDetail through different statements, and each is paired with its own
 * edit dialog.
 */
#include "ui/basedata/repay.h"
#include "ui/basedata/analysismenu.h"
#include "ui/basedata/masterwindows.h"

#include <QComboBox>

TfrmRePayEdit::TfrmRePayEdit(QWidget* parent)
    : TfrmRePayEdit(QStringLiteral("frmRePayEdit"), tr("Payment Account Edit"), parent)
{
}

// Both public constructors end here. Editors are added in display order, with maximum lengths of
// 30 for the code, 20 for the bank number and the default 100 for the name. cmbType is bound to
// TypeNo but gets its entries only in IniForm.
TfrmRePayEdit::TfrmRePayEdit(const QString& componentName, const QString& caption, QWidget* parent)
    : TfrmPartnerEdit(componentName, caption, SettlementAccountTable(), parent),
      cmbType(new QComboBox(this))
{
    addText(tr("Code"), QStringLiteral("AccSubjectCode"), 30);
    addText(tr("Name"), QStringLiteral("AccSubjectName"));
    addText(tr("Bank No"), QStringLiteral("BankNo"), 20);
    addEditor(tr("Type"), cmbType, QStringLiteral("TypeNo"));
    addNumber(tr("Begining Amount"), QStringLiteral("BeginAmount"));
}

void TfrmRePayEdit::IniForm()
{
    // The children of the monetary-funds account.
    FillKeyedChoice(cmbType, QStringLiteral("SELECT TypeNo, TypeName FROM JBAccountObj WHERE "
                                            "ParentNo IN (SELECT TypeNo FROM JBAccountObj WHERE "
                                            "TypeName = '货币资金') ORDER BY TypeCode"));
    // The type list is filled before the base IniForm, so its entries exist when a new record
    // takes the first entry of each choice. FillKeyedChoice puts an empty entry first.
    TfrmPartnerEdit::IniForm();
}

TfrmRePayTypeInfo::TfrmRePayTypeInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmRePayTypeInfo"), parent)
{
    // The list runs SQLRePayTypeInfo over JBAccountDetail and edits with a TfrmRePayEdit. The
    // analysis menu holds the payment, gathering and cash-and-bank reports.
    SetUpMasterList(*this,
                    {tr("Payment Account"),
                     QStringLiteral("SQLRePayTypeInfo"),
                     QStringLiteral("JBAccountDetail"),
                     {},
                     {}},
                    new TfrmRePayEdit);
    SetUpAnalysisMenu(
        *this, {QStringLiteral("Payment bill sumammary"), QStringLiteral("Payment bill list"),
                QStringLiteral("-"), QStringLiteral("Gathering bill summary"),
                QStringLiteral("Gathering bill list"), QStringLiteral("-"),
                QStringLiteral("Cash && Bank summary"), QStringLiteral("Cash && Bank list")});
}

TfrmBalanceTypeEdit::TfrmBalanceTypeEdit(QWidget* parent)
    : TfrmRePayEdit(QStringLiteral("frmBalanceTypeEdit"), tr("结算方式编辑"), parent)
{
}

TfrmBalanceType::TfrmBalanceType(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmBalanceType"), parent)
{
    // Same table as the payment account list, read through SQLBalanceType and edited with
    // TfrmBalanceTypeEdit.
    SetUpMasterList(*this,
                    {tr("Payment method"),
                     QStringLiteral("SQLBalanceType"),
                     QStringLiteral("JBAccountDetail"),
                     {},
                     {}},
                    new TfrmBalanceTypeEdit);
}

TfrmSelectRePay::TfrmSelectRePay(QWidget* parent)
    : TfrmSelect(QStringLiteral("frmSelectRePay"), parent)
{
    // Looks accounts up by AccSubjectCode and AccSubjectName in JBAccountDetail, through
    // SQLSelectRePay.
    SetUpMasterSelect(*this,
                      {tr("Choose payment account"), QStringLiteral("SQLSelectRePay"),
                       QStringLiteral("JBAccountDetail"), QStringLiteral("AccSubjectCode"),
                       QStringLiteral("AccSubjectName")},
                      QStringLiteral("frmRePayTypeInfo"));
}
