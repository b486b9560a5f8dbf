#pragma once

#include <QString>
#include <QVariant>

// Cost prices are shown only to operators with a right on the module
// "CostPriceView" (system users always); others see "******".
inline const char* CostPriceViewModule = "CostPriceView";

bool CanViewCostPrice();
// The value as a window shows it: up to three decimals ("0.###"), or "******"
// when `visible` is false.
QString MaskCostPrice(const QVariant& value, bool visible);
