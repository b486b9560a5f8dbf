/*
 * Checks the cost-price module right for a session and formats a cost price for display, masked
 * when not visible.
 */
#include "common/costprice.h"

#include "base/decimal.h"
#include "common/rights.h"

bool CanViewCostPrice(Session& s)
{
    return HasModuleRight(s, QLatin1String(CostPriceViewModule));
}

QString MaskCostPrice(const QVariant& value, bool visible)
{
    if (!visible)
        return QStringLiteral("******");
    if (value.isNull())
        return {};
    return Decimal::fromVariant(value).rounded(3).toString();
}
