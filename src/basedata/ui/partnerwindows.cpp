#include "basedata/ui/partnerwindows.h"

#include "app/ui/windowregistry.h"
#include "basedata/ui/organ.h"
#include "basedata/ui/selectset.h"

void registerPartnerWindows()
{
    WindowRegistry::add(QStringLiteral("TfrmOrgan"),
                        [](QWidget* parent) { return new TfrmOrgan(parent); });
    WindowRegistry::add(QStringLiteral("TfrmSelectSET"),
                        [](QWidget* parent) { return new TfrmSelectSET(parent); });
}
