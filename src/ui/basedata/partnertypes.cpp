/*
 * Defines the category tables for client types, supplier types, departments and expense types, and
 * the four category windows over them. Each table names its key, code and name columns and, in
 * usedBy, the table and column that refer to its key. Each window constructor hands TfrmTypeBase
 * its component name and then calls setUp. setUp copies the table in, sets the list and edit
 * captions and sets the load-by-parent flag.
 */
#include "ui/basedata/partnertypes.h"

#include "ui/framework/designmenu.h"
#include "ui/framework/roottypeedit.h"

namespace
{

// Called from each window's constructor body once the base is built, since it reaches the edit
// window through TypeEdit(). byParent is true for departments and expense/income types and false
// for client and supplier types.
void setUp(TfrmTypeBase& window, const CategoryTable& table, const QString& caption,
           const QString& editCaption, bool byParent)
{
    window.table = table;
    window.strRootCaption = caption;
    window.blnLoadByParent = byParent;
    window.setWindowTitle(caption);
    window.TypeEdit()->setWindowTitle(editCaption);
}

} // namespace

// Uses the same column names as ExpenseTypeTable (TypeNo, TypeCode, TypeName). The two differ only
// in their own table and in the table that uses the key.
CategoryTable ClientTypeTable()
{
    return {.table = QStringLiteral("JBClientType"),
            .keyField = QStringLiteral("TypeNo"),
            .codeField = QStringLiteral("TypeCode"),
            .nameField = QStringLiteral("TypeName"),
            .usedBy = {{QStringLiteral("JBClient"), QStringLiteral("TypeNo")}}};
}

CategoryTable SupplierTypeTable()
{
    return {.table = QStringLiteral("JBSupplierType"),
            .keyField = QStringLiteral("SupplierTypeNo"),
            .codeField = QStringLiteral("SupplierTypeCode"),
            .nameField = QStringLiteral("SupplierTypeName"),
            .usedBy = {{QStringLiteral("JBSupplier"), QStringLiteral("SupplierTypeNo")}}};
}

CategoryTable DepartmentTable()
{
    return {.table = QStringLiteral("JBDepartMent"),
            .keyField = QStringLiteral("DepartmentNo"),
            .codeField = QStringLiteral("DepartmentCode"),
            .nameField = QStringLiteral("DepartmentName"),
            .usedBy = {{QStringLiteral("JBEmployee"), QStringLiteral("DepartmentNo")}}};
}

CategoryTable ExpenseTypeTable()
{
    return {.table = QStringLiteral("JBExpenseType"),
            .keyField = QStringLiteral("TypeNo"),
            .codeField = QStringLiteral("TypeCode"),
            .nameField = QStringLiteral("TypeName"),
            .usedBy = {{QStringLiteral("JBExpense"), QStringLiteral("TypeNo")}}};
}

TfrmClientTpye::TfrmClientTpye(QWidget* parent)
    : TfrmTypeBase(QStringLiteral("frmClientTpye"), parent)
{
    setUp(*this, ClientTypeTable(), tr("Client Type"), tr("Client Type Edit"), false);
}

TfrmSupplierType::TfrmSupplierType(QWidget* parent)
    : TfrmTypeBase(QStringLiteral("frmSupplierType"), parent)
{
    setUp(*this, SupplierTypeTable(), tr("Supplier Type "), tr("Supplier Type Edit"), false);
}

TfrmDepartMent::TfrmDepartMent(QWidget* parent)
    : TfrmTypeBase(QStringLiteral("frmDepartMent"), parent)
{
    setUp(*this, DepartmentTable(), tr("Department"), tr("Department Edit"), true);
}

// F2 goes to the design menu first. The base class sees the key only when toggleOnF2 returns
// false, because || stops at the first true.
bool TfrmDepartMent::FormKeyDown(QKeyEvent* event)
{
    return DesignMenu::toggleOnF2(event) || TfrmTypeBase::FormKeyDown(event);
}

TfrmExpenseType::TfrmExpenseType(QWidget* parent)
    : TfrmTypeBase(QStringLiteral("frmExpenseType"), parent)
{
    setUp(*this, ExpenseTypeTable(), tr("Expense/Income Type"), tr("Expense/Income Type Edit"),
          true);
}
