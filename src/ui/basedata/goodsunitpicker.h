#pragma once

#include "ui/framework/rootbases.h"

class QTableWidget;

// Chooses one of the units a goods is counted in (basic, small, packing), shown
// with the selling price of one such unit. Double-click or Enter on a row sets
// blnSelect and strSelectValue (the unit name) and closes.
class TfrmSelectUnit : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectUnit(QWidget* parent = nullptr);

    bool blnSelect = false;
    QString strSelectValue;
    QTableWidget* dbgUnit;

    // Lists the filled-in units of the goods; false (after a message) on a read failure.
    bool LoadUnits(const QString& goodsNo);
    void ChooseUnit();
};
