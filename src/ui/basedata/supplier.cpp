/*
 * Builds the three supplier windows: the edit form, the master list and the chooser. The edit form
 * adds its fields in display order, each tied to a supplier column. The list and the chooser are
 * both set up from the same table, code and name strings, so they show the same records. Both also
 * get the same supplier-type table and open a new edit form for adding or changing a supplier.
 */
#include "ui/basedata/supplier.h"
#include "ui/basedata/analysismenu.h"
#include "ui/basedata/masterwindows.h"

#include "ui/basedata/partnertypes.h"

TfrmSupplierEdit::TfrmSupplierEdit(QWidget* parent)
    : TfrmPartnerEdit(QStringLiteral("frmSupplierEdit"), tr("Supplier Edit"), SupplierTable(),
                      parent)
{
    addText(tr("Code"), QStringLiteral("SupplierCode"), 20);
    addText(tr("Name"), QStringLiteral("SupplierName"));
    // Each run of the lambda creates a new supplier-type window parented to this form. The picker
    // shows SupplierTypeName but stores SupplierTypeNo.
    addPicker(tr("Supplier Type "), QStringLiteral("SupplierTypeNo"),
              QStringLiteral("SupplierTypeName"),
              [this] { return PickCategory(new TfrmSupplierType(this)); });
    // The seller picker shows EmployeeName and keeps EmployeeNo. Its lambda captures nothing from
    // this form.
    addPicker(tr("Seller"), QStringLiteral("EmployeeNo"), QStringLiteral("EmployeeName"),
              [] { return PickEmployee(true); });
    // Names the same key column as the supplier-type picker added above.
    setCategoryPicker(QStringLiteral("SupplierTypeNo"));
    addContactFields(QStringLiteral("TelePhone"));
    addNumber(tr("Credit Days"), QStringLiteral("PDayMax"));
    addNumber(tr("Credit Amount"), QStringLiteral("PAmountMax"));
    // The %1 placeholder is left unfilled here; the caption reaches addTradeTerms as a template.
    addTradeTerms(tr("Purchase price %1"));
    addText(tr("Bank"), QStringLiteral("BankNo"), 50);
    addText(tr("Bank ID"), QStringLiteral("BankAccount"), 50);
    addNumber(tr("Initial Payable"), QStringLiteral("PreAmount"));
    addFlag(tr("Not used"), QStringLiteral("StopFlag"));
    addText(tr("Memo"), QStringLiteral("Memo"), 200);
}

TfrmSupplierInfo::TfrmSupplierInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmSupplierInfo"), parent)
{
    // The list gets its caption, SQL name, table and code/name columns, plus an edit form created
    // without a parent.
    SetUpMasterList(*this,
                    {tr("Supplier"), QStringLiteral("SQLSupplier"), QStringLiteral("JBSupplier"),
                     QStringLiteral("SupplierCode"), QStringLiteral("SupplierName")},
                    new TfrmSupplierEdit);
    setTypeTable(SupplierTypeTable(), tr("Supplier Type "), false);
    // The entries are plain strings, not passed through tr(). The "-" entries sit between the
    // order, bill, supplier purchase and payable groups.
    SetUpAnalysisMenu(
        *this, {QStringLiteral("Purchase order summary"), QStringLiteral("Purchase order list"),
                QStringLiteral("Purchase return order summary"),
                QStringLiteral("Purchase return order list"), QStringLiteral("-"),
                QStringLiteral("Purchase bill  summary"), QStringLiteral("Purchase bill  list"),
                QStringLiteral("-"), QStringLiteral("Supplier purchase summary"),
                QStringLiteral("Supplier purchase list"), QStringLiteral("-"),
                QStringLiteral("Payable  summary"), QStringLiteral("Payable  list"),
                QStringLiteral("Purchase un-payment Bill ")});
}

TfrmSelectSupplier::TfrmSelectSupplier(QWidget* parent)
    : TfrmSelect(QStringLiteral("frmSelectSupplier"), parent)
{
    // Reuses the list's table, code and name columns. It refers to the list window by its
    // component name "frmSupplierInfo".
    SetUpMasterSelect(*this,
                      {tr("Choose supplier"), QStringLiteral("SQLSelectSupplier"),
                       QStringLiteral("JBSupplier"), QStringLiteral("SupplierCode"),
                       QStringLiteral("SupplierName")},
                      QStringLiteral("frmSupplierInfo"));
    // Adding or editing from the chooser uses the list's SQL name, not "SQLSelectSupplier" given
    // above.
    AddEditSQL = QStringLiteral("SQLSupplier");
    setTypeTable(SupplierTypeTable(), tr("Supplier Type "), false);
    setRootSetForm(new TfrmSupplierEdit);
}
