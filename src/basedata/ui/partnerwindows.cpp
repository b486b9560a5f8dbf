#include "basedata/ui/partnerwindows.h"

#include "app/ui/windowregistry.h"
#include "basedata/ui/client.h"
#include "basedata/ui/organ.h"
#include "basedata/ui/partnertypes.h"
#include "basedata/ui/selectset.h"

namespace
{

template <typename Window> void registerWindow(const char* className)
{
    WindowRegistry::add(QLatin1String(className),
                        [](QWidget* parent) { return new Window(parent); });
}

} // namespace

void registerPartnerWindows()
{
    registerWindow<TfrmOrgan>("TfrmOrgan");
    registerWindow<TfrmSelectSET>("TfrmSelectSET");
    registerWindow<TfrmClientInfo>("TfrmClientInfo");
    registerWindow<TfrmSelectClient>("TfrmSelectClient");
    registerWindow<TfrmClientTpye>("TfrmClientTpye");
    registerWindow<TfrmSupplierType>("TfrmSupplierType");
    registerWindow<TfrmDepartMent>("TfrmDepartMent");
    registerWindow<TfrmExpenseType>("TfrmExpenseType");
}
