/*
 * Builds the warehouse screens over JBStore. The edit form has text, number, flag and an employee
 * picker for the keeper. The list window opens that form, and the choice dialog is keyed by the
 * store code and name columns.
 */
#include "basedata/ui/store.h"

TfrmStoreEdit::TfrmStoreEdit(QWidget* parent)
    : TfrmPartnerEdit(QStringLiteral("frmStoreEdit"), tr("Warehouse Edit"), StoreTable(), parent)
{
    addText(tr("Code"), QStringLiteral("StoreCode"), 20);
    addText(tr("Name"), QStringLiteral("StoreName"));
    addText(tr("Location"), QStringLiteral("Place"));
    // Acreage is entered through the LAndHeight column.
    addNumber(tr("Acreage"), QStringLiteral("LAndHeight"));
    // The keeper picker calls PickEmployee(false), where the supplier's seller picker passes true.
    addPicker(tr("Warehouse Keeper "), QStringLiteral("EmployeeNo"), QStringLiteral("EmployeeName"),
              [] { return PickEmployee(false); });
    addFlag(tr("Not used"), QStringLiteral("StopFlag"));
    addText(tr("Memo"), QStringLiteral("Memo"), 200);
}

TfrmStoreInfo::TfrmStoreInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmStoreInfo"), parent)
{
    setWindowTitle(tr("Warehouse"));
    strMDataSQL = QStringLiteral("SQLStore");
    strMTableName = QStringLiteral("JBStore");
    strModuleCName = tr("Warehouse");
    // The list window owns a fresh edit form with no parent.
    setRootSetForm(new TfrmStoreEdit);
}

// Unlike the supplier dialog, this one sets no type tree, no AddEditSQL and no edit form.
TfrmSelectStore::TfrmSelectStore(QWidget* parent)
    : TfrmSelect(QStringLiteral("frmSelectStore"), parent)
{
    setWindowTitle(tr("Choose warehouse"));
    strMDataSQL = QStringLiteral("SQLSelectStore");
    strMTableName = QStringLiteral("JBStore");
    strCodeFieldName = QStringLiteral("StoreCode");
    strNameFieldName = QStringLiteral("StoreName");
    strRightModuleNo = QStringLiteral("frmStoreInfo");
}
