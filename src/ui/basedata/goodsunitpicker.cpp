/*
 * A dialog that lists the units of one goods with a price for each. LoadUnits fills the table from
 * GoodsUnits. ChooseUnit, reached by double-click or Enter, records the unit name of the current
 * row and accepts the dialog. The caller reads blnSelect and strSelectValue after it closes.
 */
#include "ui/basedata/goodsunitpicker.h"

#include "basedata/goodsqueries.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/rootbasegrid.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmSelectUnit::TfrmSelectUnit(QWidget* parent)
    : TfrmRootDialog(QStringLiteral("frmSelectUnit"), parent), dbgUnit(new QTableWidget(0, 2, this))
{
    setWindowTitle(tr("Choose Unit"));
    dbgUnit->setObjectName(QStringLiteral("dbgUnit"));
    dbgUnit->setHorizontalHeaderLabels({tr("Unit"), tr("Price")});
    dbgUnit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgUnit->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgUnit->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgUnit->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgUnit);
    connect(dbgUnit, &QTableWidget::cellDoubleClicked, this, &TfrmSelectUnit::ChooseUnit);
    OnEnterKey(dbgUnit, [this] { ChooseUnit(); });
}

bool TfrmSelectUnit::LoadUnits(const QString& goodsNo)
{
    // The read happens before the table is touched, so a failure leaves the earlier list as it
    // was.
    QList<GoodsUnit> units;
    try {
        units = GoodsUnits(mainConnection(), goodsNo);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    dbgUnit->setRowCount(0);
    for (const GoodsUnit& unit : units) {
        const int row = dbgUnit->rowCount();
        dbgUnit->insertRow(row);
        dbgUnit->setItem(row, 0, new QTableWidgetItem(unit.name));
        dbgUnit->setItem(row, 1, new QTableWidgetItem(unit.price.toString(3)));
    }
    // The first row is made current, so Enter right away picks it.
    if (dbgUnit->rowCount() > 0)
        dbgUnit->setCurrentCell(0, 0);
    return true;
}

void TfrmSelectUnit::ChooseUnit()
{
    const int row = dbgUnit->currentRow();
    // With no current row the dialog stays open and nothing is chosen.
    if (row < 0)
        return;
    blnSelect = true;
    // The name shown in column 0 is the value returned, not an index or key.
    strSelectValue = dbgUnit->item(row, 0)->text();
    accept();
}
