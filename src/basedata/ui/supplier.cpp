/*
 * Builds the supplier screens over JBSupplier. There is an edit form, a list window that groups
 * suppliers under a supplier-type tree and opens that form, and a choice dialog with the same
 * tree. The dialog is also given its own edit form and the list window's SQL name. The form's type
 * and seller fields are pickers that open another window and take back a key and a name.
 */
#include "basedata/ui/supplier.h"

#include "basedata/ui/partnertypes.h"

TfrmSupplierEdit::TfrmSupplierEdit(QWidget* parent)
    : TfrmPartnerEdit(QStringLiteral("frmSupplierEdit"), tr("Supplier Edit"), SupplierTable(),
                      parent)
{
    addText(tr("Code"), QStringLiteral("SupplierCode"), 20);
    addText(tr("Name"), QStringLiteral("SupplierName"));
    // The type picker opens a TfrmSupplierType parented to this form. SupplierTypeNo is the stored
    // key and SupplierTypeName the shown text.
    addPicker(tr("Supplier Type "), QStringLiteral("SupplierTypeNo"),
              QStringLiteral("SupplierTypeName"),
              [this] { return PickCategory(new TfrmSupplierType(this)); });
    // The seller picker calls PickEmployee(true), where the warehouse keeper picker passes false.
    addPicker(tr("Seller"), QStringLiteral("EmployeeNo"), QStringLiteral("EmployeeName"),
              [] { return PickEmployee(true); });
    // Names the SupplierTypeNo picker added above by its key field.
    setCategoryPicker(QStringLiteral("SupplierTypeNo"));
    addContactFields(QStringLiteral("TelePhone"));
    addNumber(tr("Credit Days"), QStringLiteral("PDayMax"));
    addNumber(tr("Credit Amount"), QStringLiteral("PAmountMax"));
    // The %1 in the label is left for addTradeTerms to fill.
    addTradeTerms(tr("Purchase price %1"));
    addText(tr("Bank"), QStringLiteral("BankNo"), 50);
    addText(tr("Bank ID"), QStringLiteral("BankAccount"), 50);
    // The opening payable is entered as a plain number field beside the credit limits.
    addNumber(tr("Initial Payable"), QStringLiteral("PreAmount"));
    addFlag(tr("Not used"), QStringLiteral("StopFlag"));
    addText(tr("Memo"), QStringLiteral("Memo"), 200);
}

TfrmSupplierInfo::TfrmSupplierInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmSupplierInfo"), parent)
{
    setWindowTitle(tr("Supplier"));
    strMDataSQL = QStringLiteral("SQLSupplier");
    strMTableName = QStringLiteral("JBSupplier");
    strModuleCName = tr("Supplier");
    strCodeFieldName = QStringLiteral("SupplierCode");
    strNameFieldName = QStringLiteral("SupplierName");
    // The last argument is false here, while the expense windows pass true.
    SetTypeTree(*this, SupplierTypeTable(), tr("Supplier Type "), false);
    setRootSetForm(new TfrmSupplierEdit);
}

TfrmSelectSupplier::TfrmSelectSupplier(QWidget* parent)
    : TfrmSelect(QStringLiteral("frmSelectSupplier"), parent)
{
    setWindowTitle(tr("Choose supplier"));
    strMDataSQL = QStringLiteral("SQLSelectSupplier");
    // AddEditSQL names the list window's strMDataSQL, beside the dialog's own SQLSelectSupplier.
    AddEditSQL = QStringLiteral("SQLSupplier");
    strMTableName = QStringLiteral("JBSupplier");
    strCodeFieldName = QStringLiteral("SupplierCode");
    strNameFieldName = QStringLiteral("SupplierName");
    strRightModuleNo = QStringLiteral("frmSupplierInfo");
    SetTypeTree(*this, SupplierTypeTable(), tr("Supplier Type "), false);
    // The dialog gets its own TfrmSupplierEdit, separate from the one in TfrmSupplierInfo.
    setRootSetForm(new TfrmSupplierEdit);
}
