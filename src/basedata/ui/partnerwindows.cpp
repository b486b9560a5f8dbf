/*
 * Registers the partner and base-data window classes with WindowRegistry under their class names,
 * so a window can be created from a string. registerWindow ties each name to a lambda that
 * constructs the given type with the parent supplied when the registry creates it. Call
 * registerPartnerWindows before these names are looked up.
 */
#include "basedata/ui/partnerwindows.h"

#include "app/ui/windowregistry.h"
#include "basedata/ui/accountobj.h"
#include "basedata/ui/client.h"
#include "basedata/ui/clientlevel.h"
#include "basedata/ui/employee.h"
#include "basedata/ui/expense.h"
#include "basedata/ui/inouttype.h"
#include "basedata/ui/organ.h"
#include "basedata/ui/partnertypes.h"
#include "basedata/ui/repay.h"
#include "basedata/ui/selectset.h"
#include "basedata/ui/store.h"
#include "basedata/ui/supplier.h"

namespace
{

// The key string is given separately and is not derived from Window. A mistyped name registers the
// factory under that mistyped key.
template <typename Window> void registerWindow(const char* className)
{
    WindowRegistry::add(QLatin1String(className),
                        [](QWidget* parent) { return new Window(parent); });
}

} // namespace

// Each key repeats the class name exactly, unusual spellings such as TfrmClientTpye and
// TfrmInOutTypeInFo included. Lookups must use the same spelling.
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
