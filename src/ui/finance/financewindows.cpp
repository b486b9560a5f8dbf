/*
 * Builds the three finance document windows from one constructor, which chooses per kind the
 * title, the list searched, the line lookups and the header rows. rulesOf() hands out one static
 * FinanceRules per kind, so every window of a kind shares it for the life of the program. Bank
 * lines look up two accounts, out and in, while expense and income lines use the expense item
 * lookups and name ExpenseName and Amount in slstFieldNames. registerFinanceWindows() registers
 * the window classes and their document lists by class name.
 */
#include "ui/finance/financewindows.h"

#include "documents/documentlist.h"
#include "ui/documents/headerpickers.h"
#include "ui/documents/rootselectorder.h"
#include "ui/framework/windowregistry.h"

#include <QtGlobal>

namespace
{

const FinanceRules& rulesOf(FinanceKind kind)
{
    // Function-local statics are built once, on first use, so the returned reference stays valid
    // after the call.
    static const FinanceRules expense(FinanceKind::Expense);
    static const FinanceRules income(FinanceKind::Income);
    static const FinanceRules bank(FinanceKind::Bank);
    // Any kind other than Expense or Income gets the bank rules.
    return kind == FinanceKind::Expense ? expense : kind == FinanceKind::Income ? income : bank;
}

// A line's account by its code: its key and name into the line's columns.
LineLookup accountLookup(const QString& key, const QString& name)
{
    // A code typed into the line's column is looked up by AccSubjectCode. The result's
    // AccSubjectNo goes into the `key` column and its AccSubjectName into the `name` column; for
    // example, key "OutRePayType" receives AccSubjectNo.
    return {LookupKind::PaymentAccount,
            QStringLiteral("AccSubjectCode"),
            {{key, QStringLiteral("AccSubjectNo")}, {name, QStringLiteral("AccSubjectName")}}};
}

QList<HeaderRow> headerRows(FinanceKind kind)
{
    QList<HeaderRow> rows;
    // Only expense and income documents get the header account picker, labelled for paying or
    // gathering; bank documents carry their accounts on the lines.
    if (kind != FinanceKind::Bank)
        rows << HeaderRow{.name = "suidbRePayName",
                          .label = kind == FinanceKind::Expense
                                       ? TfrmFinanceBill::tr("Payment account")
                                       : TfrmFinanceBill::tr("Gathering account"),
                          .kind = HeaderRow::Picker,
                          .picker = AccountPicker()};
    rows << StaffAndMemoRows(TfrmFinanceBill::tr("Salesman"));
    return rows;
}

} // namespace

TfrmFinanceBill::TfrmFinanceBill(FinanceKind kind, QWidget* parent)
    : TfrmLookupLinesBill(rulesOf(kind).kind().moduleNo, rulesOf(kind), parent)
{
    switch (kind) {
    case FinanceKind::Expense:
        setWindowTitle(tr("Other-Expense Bill"));
        setSearchList(QStringLiteral("TfrmSelectCWExpense"));
        break;
    case FinanceKind::Income:
        setWindowTitle(tr("Other-Income Bill"));
        setSearchList(QStringLiteral("TfrmSelectCWInCome"));
        break;
    case FinanceKind::Bank:
        setWindowTitle(tr("Saving && Drawing"));
        setSearchList(QStringLiteral("TfrmSelectCWBank"));
        break;
    }
    // Each of the two bank account name columns gets its own lookup, writing the key into the
    // matching RePayType column.
    if (kind == FinanceKind::Bank) {
        setLineLookups(
            {{QStringLiteral("OutRePayName"),
              accountLookup(QStringLiteral("OutRePayType"), QStringLiteral("OutRePayName"))},
             {QStringLiteral("InRePayName"),
              accountLookup(QStringLiteral("InRePayType"), QStringLiteral("InRePayName"))}});
    } else {
        slstFieldNames = {QStringLiteral("ExpenseName"), QStringLiteral("Amount")};
        setLineLookups(ExpenseItemLookups());
    }
    setHeaderRows(headerRows(kind));
}

TfrmCWExpense::TfrmCWExpense(QWidget* parent) : TfrmFinanceBill(FinanceKind::Expense, parent) {}

TfrmCWIncome::TfrmCWIncome(QWidget* parent) : TfrmFinanceBill(FinanceKind::Income, parent) {}

TfrmCWBank::TfrmCWBank(QWidget* parent) : TfrmFinanceBill(FinanceKind::Bank, parent) {}

void registerFinanceWindows()
{
    WindowRegistry::add(QStringLiteral("TfrmCWExpense"),
                        [](QWidget* parent) { return new TfrmCWExpense(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCWIncome"),
                        [](QWidget* parent) { return new TfrmCWIncome(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCWBank"),
                        [](QWidget* parent) { return new TfrmCWBank(parent); });
    // Static so the list outlives this call. The captions are only marked for translation in the
    // "DocumentLists" context, and the class names match those given to setSearchList() in the
    // constructor.
    static const QList<DocumentListKind> lists{
        {"TfrmSelectCWExpense", QT_TRANSLATE_NOOP("DocumentLists", "选择其他费用单"),
         "SQLSelectCWExpense", "SQLSelectCWExpenseDetail"},
        {"TfrmSelectCWInCome", QT_TRANSLATE_NOOP("DocumentLists", "Other-Income Bill List"),
         "SelectSQLCWIncome", "SelectSQLCWIncomeDetail"},
        {"TfrmSelectCWBank", QT_TRANSLATE_NOOP("DocumentLists", "选择银行存取款单"),
         "SQLSelectCWBank", "SQLSelectCWBankDetail"},
    };
    RegisterDocumentLists(lists);
}
