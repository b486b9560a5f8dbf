#pragma once

#include <QString>
#include <QVariant>

// Cost prices are shown only to operators with a right on the module
// "CostPriceView" (system users always); others see "******".
inline const char* CostPriceViewModule = "CostPriceView";

struct Session;

// Whether the session's operator may see cost prices.
bool CanViewCostPrice(Session& s);
// The value as a window shows it: up to three decimals ("0.###"), or "******"
// when `visible` is false.
QString MaskCostPrice(const QVariant& value, bool visible);
