#pragma once

#include <QString>

class Decimal;

// An amount of money written in Chinese capital numerals, as on cheques and
// invoices: 1010.5 -> 壹仟零壹拾元伍角, 0 -> 零元整, -0.05 -> 负伍分. The amount is
// rounded half away from zero to the cent first.
QString AmountToCapital(const Decimal& amount);
