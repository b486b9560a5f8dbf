#include "ui/basedata/partnertypes.h"

#include "ui/framework/roottypeedit.h"

namespace
{

CategoryTable categoryTable(const char* table, const char* key, const char* code, const char* name,
                            QList<std::pair<QString, QString>> usedBy)
{
    CategoryTable t;
    t.table = QLatin1String(table);
    t.keyField = QLatin1String(key);
    t.codeField = QLatin1String(code);
    t.nameField = QLatin1String(name);
    t.usedBy = std::move(usedBy);
    return t;
}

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

CategoryTable ClientTypeTable()
{
    return categoryTable("JBClientType", "TypeNo", "TypeCode", "TypeName",
                         {{QStringLiteral("JBClient"), QStringLiteral("TypeNo")}});
}

CategoryTable SupplierTypeTable()
{
    return categoryTable("JBSupplierType", "SupplierTypeNo", "SupplierTypeCode", "SupplierTypeName",
                         {{QStringLiteral("JBSupplier"), QStringLiteral("SupplierTypeNo")}});
}

CategoryTable DepartmentTable()
{
    return categoryTable("JBDepartMent", "DepartmentNo", "DepartmentCode", "DepartmentName",
                         {{QStringLiteral("JBEmployee"), QStringLiteral("DepartmentNo")}});
}

CategoryTable ExpenseTypeTable()
{
    return categoryTable("JBExpenseType", "TypeNo", "TypeCode", "TypeName",
                         {{QStringLiteral("JBExpense"), QStringLiteral("TypeNo")}});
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

TfrmExpenseType::TfrmExpenseType(QWidget* parent)
    : TfrmTypeBase(QStringLiteral("frmExpenseType"), parent)
{
    setUp(*this, ExpenseTypeTable(), tr("Expense/Income Type"), tr("Expense/Income Type Edit"),
          true);
}
