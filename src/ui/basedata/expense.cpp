/*
 * Expense/income windows: the editor, the list and the chooser. The editor takes a code, a name, a
 * type picked from TfrmExpenseType and a memo. The list and the chooser show the expense-type
 * tree. The list gets an analysis menu in five groups. The chooser's IniForm then selects a
 * starting category.
 */
#include "ui/basedata/expense.h"
#include "ui/basedata/analysismenu.h"
#include "ui/basedata/masterwindows.h"

#include "ui/basedata/partnertypes.h"

#include <QTreeWidget>

TfrmExepenseEdit::TfrmExepenseEdit(QWidget* parent)
    : TfrmPartnerEdit(QStringLiteral("frmExepenseEdit"), tr("Expense/Income edit"), ExpenseTable(),
                      parent)
{
    addText(tr("Code"), QStringLiteral("ExpenseCode"), 20);
    addText(tr("Name"), QStringLiteral("ExpenseName"));
    addPicker(tr("Type"), QStringLiteral("TypeNo"), QStringLiteral("TypeName"),
              [this] { return PickCategory(new TfrmExpenseType(this)); });
    // TypeNo is marked as the category field of the record.
    setCategoryPicker(QStringLiteral("TypeNo"));
    addText(tr("Memo"), QStringLiteral("Memo"), 200);
}

TfrmExpenseInfo::TfrmExpenseInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmExpenseInfo"), parent)
{
    SetUpMasterList(
        *this,
        {tr("Expense/Income"), QStringLiteral("SQLExpense"), QStringLiteral("JBExpense"), {}, {}},
        new TfrmExepenseEdit);
    setTypeTable(ExpenseTypeTable(), tr("Expense/Income Type"), true);
    SetUpAnalysisMenu(*this, {QStringLiteral("Purchase expense bill summary"),
                              QStringLiteral("Purchase expense bill list"), QStringLiteral("-"),
                              QStringLiteral("Sales expense bill summary"),
                              QStringLiteral("Sales expense bill list"), QStringLiteral("-"),
                              QStringLiteral("Other-Expense Bill  summary"),
                              QStringLiteral("Other-Expense Bill  list"), QStringLiteral("-"),
                              QStringLiteral("Expense summary"), QStringLiteral("Expense list"),
                              QStringLiteral("-"), QStringLiteral("Other-income summary"),
                              QStringLiteral("Other-income list")});
}

TfrmSelectExpense::TfrmSelectExpense(QWidget* parent)
    : TfrmSelect(QStringLiteral("frmSelectExpense"), parent)
{
    SetUpMasterSelect(*this,
                      {tr("Choose Expense/Income"), QStringLiteral("SQLSelectExpense"),
                       QStringLiteral("JBExpense"), QStringLiteral("ExpenseCode"),
                       QStringLiteral("ExpenseName")},
                      QStringLiteral("frmExpenseInfo"));
    setTypeTable(ExpenseTypeTable(), tr("Expense/Income Type"), true);
}

// The base builds the tree first. Then the child of the first top-level item at index
// intTopCategory is made current. Emitting itemClicked runs the same handlers as a mouse click on
// that category. For example, with three children, 1 selects the second child, while -1 or 3
// leaves the tree untouched.
void TfrmSelectExpense::IniForm()
{
    TfrmSelect::IniForm();
    QTreeWidgetItem* root = suiTreeSelect->topLevelItem(0);
    if (!root || intTopCategory < 0 || intTopCategory >= root->childCount())
        return;
    QTreeWidgetItem* category = root->child(intTopCategory);
    suiTreeSelect->setCurrentItem(category);
    Q_EMIT suiTreeSelect->itemClicked(category, 0);
}
