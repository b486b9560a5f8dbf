/*
 * The warehouse windows: the edit dialog over StoreTable, the warehouse list with its analysis
 * reports, and the warehouse lookup opened by code.
 */
#include "ui/basedata/store.h"
#include "ui/basedata/analysismenu.h"
#include "ui/basedata/masterwindows.h"

TfrmStoreEdit::TfrmStoreEdit(QWidget* parent)
    : TfrmPartnerEdit(QStringLiteral("frmStoreEdit"), tr("Warehouse Edit"), StoreTable(), parent)
{
    // Editors appear in this order. The keeper is a picker bound to EmployeeNo that shows
    // EmployeeName and asks among all employees, not only sellers, because PickEmployee gets
    // false.
    addText(tr("Code"), QStringLiteral("StoreCode"), 20);
    addText(tr("Name"), QStringLiteral("StoreName"));
    addText(tr("Location"), QStringLiteral("Place"));
    addNumber(tr("Acreage"), QStringLiteral("LAndHeight"));
    addPicker(tr("Warehouse Keeper "), QStringLiteral("EmployeeNo"), QStringLiteral("EmployeeName"),
              [] { return PickEmployee(false); });
    addFlag(tr("Not used"), QStringLiteral("StopFlag"));
    addText(tr("Memo"), QStringLiteral("Memo"), 200);
}

TfrmStoreInfo::TfrmStoreInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmStoreInfo"), parent)
{
    // The list reads JBStore through SQLStore and edits with a TfrmStoreEdit. Its menu holds the
    // warehouse purchase, sales and in-and-out reports and the stock alarms.
    SetUpMasterList(
        *this, {tr("Warehouse"), QStringLiteral("SQLStore"), QStringLiteral("JBStore"), {}, {}},
        new TfrmStoreEdit);
    SetUpAnalysisMenu(*this,
                      {QStringLiteral("Warehouse purchase summary "),
                       QStringLiteral("Warehouse sales summary "), QStringLiteral("-"),
                       QStringLiteral("Warehouse in-and-out summary"),
                       QStringLiteral("Warehouse in-and-out list"), QStringLiteral("-"),
                       QStringLiteral("Stock lack alarm"), QStringLiteral("Over stock alarm")});
}

TfrmSelectStore::TfrmSelectStore(QWidget* parent)
    : TfrmSelect(QStringLiteral("frmSelectStore"), parent)
{
    // Looks warehouses up by StoreCode and StoreName in JBStore, through SQLSelectStore.
    SetUpMasterSelect(*this,
                      {tr("Choose warehouse"), QStringLiteral("SQLSelectStore"),
                       QStringLiteral("JBStore"), QStringLiteral("StoreCode"),
                       QStringLiteral("StoreName")},
                      QStringLiteral("frmStoreInfo"));
}
