/*
 * Registers the partner, staff, store, account and default-selection windows with WindowRegistry,
 * each under its class name, so each can be created from that name. None of these names is in the
 * registry until registerPartnerWindows has run.
 */
#include "ui/basedata/partnerwindows.h"

#include "ui/framework/windowregistry.h"
#include "ui/basedata/accountobj.h"
#include "ui/basedata/client.h"
#include "ui/basedata/clientlevel.h"
#include "ui/basedata/employee.h"
#include "ui/basedata/expense.h"
#include "ui/basedata/inouttype.h"
#include "ui/basedata/organ.h"
#include "ui/basedata/partnertypes.h"
#include "ui/basedata/repay.h"
#include "ui/basedata/selectset.h"
#include "ui/basedata/store.h"
#include "ui/basedata/supplier.h"

namespace
{

// Maps the name to a factory lambda that creates a new Window with the parent the registry passes.
// Window therefore needs a constructor taking a QWidget*.
template <typename Window> void registerWindow(const char* className)
{
    WindowRegistry::add(QLatin1String(className),
                        [](QWidget* parent) { return new Window(parent); });
}

} // namespace

// Each string equals its class's C++ name. A new window is added with one line here whose name is
// spelled exactly as its class.
void registerPartnerWindows()
{
    registerWindow<TfrmOrgan>("TfrmOrgan");
    registerWindow<TfrmSelectSET>("TfrmSelectSET");
    registerWindow<TfrmClientInfo>("TfrmClientInfo");
    registerWindow<TfrmSelectClient>("TfrmSelectClient");
    registerWindow<TfrmSupplierInfo>("TfrmSupplierInfo");
    registerWindow<TfrmSelectSupplier>("TfrmSelectSupplier");
    registerWindow<TfrmStoreInfo>("TfrmStoreInfo");
    registerWindow<TfrmSelectStore>("TfrmSelectStore");
    registerWindow<TfrmEmployeeInfo>("TfrmEmployeeInfo");
    registerWindow<TfrmSelectEmployee>("TfrmSelectEmployee");
    registerWindow<TfrmExpenseInfo>("TfrmExpenseInfo");
    registerWindow<TfrmSelectExpense>("TfrmSelectExpense");
    registerWindow<TfrmRePayTypeInfo>("TfrmRePayTypeInfo");
    registerWindow<TfrmBalanceType>("TfrmBalanceType");
    registerWindow<TfrmSelectRePay>("TfrmSelectRePay");
    registerWindow<TfrmClientLevelInfo>("TfrmClientLevelInfo");
    registerWindow<TfrmInOutTypeInFo>("TfrmInOutTypeInFo");
    registerWindow<TfrmAccountObj>("TfrmAccountObj");
    registerWindow<TfrmClientTpye>("TfrmClientTpye");
    registerWindow<TfrmSupplierType>("TfrmSupplierType");
    registerWindow<TfrmDepartMent>("TfrmDepartMent");
    registerWindow<TfrmExpenseType>("TfrmExpenseType");
}
