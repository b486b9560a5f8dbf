/*
 * Sets up the expense and income master-data screens. TfrmExepenseEdit is an edit form built from
 * labelled text and picker fields. TfrmExpenseInfo is the list window over JBExpense, grouped by
 * an expense-type tree, and it opens that edit form. TfrmSelectExpense is a choice dialog over the
 * same table and tree.
 */
#include "basedata/ui/expense.h"

#include "basedata/ui/partnertypes.h"

TfrmExepenseEdit::TfrmExepenseEdit(QWidget* parent)
    : TfrmPartnerEdit(QStringLiteral("frmExepenseEdit"), tr("Expense/Income edit"), ExpenseTable(),
                      parent)
{
    addText(tr("Code"), QStringLiteral("ExpenseCode"), 20);
    addText(tr("Name"), QStringLiteral("ExpenseName"));
    // The type picker opens a TfrmExpenseType parented to this form and returns what PickCategory
    // yields. TypeNo is the stored key and TypeName the text shown.
    addPicker(tr("Type"), QStringLiteral("TypeNo"), QStringLiteral("TypeName"),
              [this] { return PickCategory(new TfrmExpenseType(this)); });
    // Names the TypeNo picker added just above by its key field.
    setCategoryPicker(QStringLiteral("TypeNo"));
    addText(tr("Memo"), QStringLiteral("Memo"), 200);
}

TfrmExpenseInfo::TfrmExpenseInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmExpenseInfo"), parent)
{
    setWindowTitle(tr("Expense/Income"));
    strMDataSQL = QStringLiteral("SQLExpense");
    strMTableName = QStringLiteral("JBExpense");
    strModuleCName = tr("Expense/Income");
    // The final true is passed here and by the select dialog below, where the supplier windows
    // pass false.
    SetTypeTree(*this, ExpenseTypeTable(), tr("Expense/Income Type"), true);
    // The list window gets its own edit form, created with no parent.
    setRootSetForm(new TfrmExepenseEdit);
}

TfrmSelectExpense::TfrmSelectExpense(QWidget* parent)
    : TfrmSelect(QStringLiteral("frmSelectExpense"), parent)
{
    setWindowTitle(tr("Choose Expense/Income"));
    strMDataSQL = QStringLiteral("SQLSelectExpense");
    strMTableName = QStringLiteral("JBExpense");
    strCodeFieldName = QStringLiteral("ExpenseCode");
    strNameFieldName = QStringLiteral("ExpenseName");
    strRightModuleNo = QStringLiteral("frmExpenseInfo");
    // Uses the same type table, title and flag as TfrmExpenseInfo, so both group the list the same
    // way.
    SetTypeTree(*this, ExpenseTypeTable(), tr("Expense/Income Type"), true);
}
