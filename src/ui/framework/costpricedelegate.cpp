/*
 * Displays cost price cells masked or shown according to the session operator's right.
 */
#include "ui/framework/costpricedelegate.h"

#include "common/costprice.h"
#include "ui/framework/tdmfm.h"

CostPriceDelegate::CostPriceDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_visible(CanViewCostPrice(mainSession()))
{
}

QString CostPriceDelegate::displayText(const QVariant& value, const QLocale&) const
{
    // An empty or null cell stays blank rather than being masked.
    if (value.toString().isEmpty())
        return {};
    return MaskCostPrice(value, m_visible);
}
