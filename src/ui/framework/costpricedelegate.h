#pragma once

#include <QStyledItemDelegate>

// Shows cost prices as MaskCostPrice does: to three decimals for operators who
// may see them, "******" for the others; an empty cell stays empty.
class CostPriceDelegate : public QStyledItemDelegate
{
public:
    explicit CostPriceDelegate(QObject* parent);
    QString displayText(const QVariant& value, const QLocale& locale) const override;

private:
    bool m_visible;
};
