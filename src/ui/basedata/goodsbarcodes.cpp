/*
 * Lists the extra barcodes of one goods in a two-column table and adds new ones. Load clears the
 * table and reads every row of the goods whose MainFlag is not set. AddBarCode passes the typed
 * code and the unit combo's index to AddGoodsBarCode. On success it reloads from the database, so
 * the table shows what was stored. The combo's index is both the UnitType that is stored and the
 * way Load turns a stored UnitType back into text.
 */
#include "ui/basedata/goodsbarcodes.h"

#include "basedata/goods.h"
#include "sql/connection.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

GoodsBarCodesPanel::GoodsBarCodesPanel(QWidget* parent)
    : QWidget(parent), lstBarCodes(new QTableWidget(0, 2, this)),
      edtNewBarCode(new QLineEdit(this)), cmbUnitType(new QComboBox(this)),
      btAddBarCode(new QPushButton(tr("Add bar code"), this))
{
    lstBarCodes->setObjectName(QStringLiteral("lstBarCodes"));
    edtNewBarCode->setObjectName(QStringLiteral("edtNewBarCode"));
    btAddBarCode->setObjectName(QStringLiteral("btAddBarCode"));
    lstBarCodes->setHorizontalHeaderLabels({tr("Bar Code"), tr("Unit")});
    lstBarCodes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstBarCodes->horizontalHeader()->setStretchLastSection(true);
    // The item order is the stored UnitType: index 0, 1 and 2 are what AddBarCode stores and what
    // Load shows through itemText. A stored value outside 0..2 gives an empty unit cell.
    cmbUnitType->addItems({tr("Basic Unit"), tr("Small Unit"), tr("Packing Unit")});
    auto* row = new QHBoxLayout;
    row->addWidget(edtNewBarCode, 1);
    row->addWidget(cmbUnitType);
    row->addWidget(btAddBarCode);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lstBarCodes);
    layout->addLayout(row);
    connect(btAddBarCode, &QPushButton::clicked, this, &GoodsBarCodesPanel::AddBarCode);
}

void GoodsBarCodesPanel::Load(const QString& goodsNo, bool editable)
{
    // The key is kept for AddBarCode and for the reload after it. An empty key stands for a goods
    // not yet stored.
    m_goodsNo = goodsNo;
    lstBarCodes->setRowCount(0);
    edtNewBarCode->clear();
    // Adding needs both an editable dialog and a key, because the barcode row is written at once
    // under that key.
    const bool canAdd = editable && !goodsNo.isEmpty();
    edtNewBarCode->setEnabled(canAdd);
    btAddBarCode->setEnabled(canAdd);
    // With no key nothing is read and the table stays empty.
    if (goodsNo.isEmpty())
        return;
    try {
        SqlRows q = mainConnection().exec(
            QStringLiteral("SELECT BarCode, UnitType FROM JBGoodsBarCode WHERE GoodsNo = ?"
                           " AND COALESCE(MainFlag, 0) = 0 ORDER BY BarCode"),
            {goodsNo});
        while (q.next()) {
            const int r = lstBarCodes->rowCount();
            lstBarCodes->insertRow(r);
            lstBarCodes->setItem(r, 0, new QTableWidgetItem(q.value(0).toString()));
            lstBarCodes->setItem(r, 1,
                                 new QTableWidgetItem(cmbUnitType->itemText(q.value(1).toInt())));
        }
    } catch (const std::exception& e) {
        // A failed read leaves in the table the rows read before the failure.
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
}

bool GoodsBarCodesPanel::AddBarCode()
{
    GoodsOutcome outcome;
    try {
        outcome = AddGoodsBarCode(mainSession(), m_goodsNo, edtNewBarCode->text(),
                                  cmbUnitType->currentIndex());
    } catch (const std::exception& e) {
        // A thrown error's text becomes the outcome message, so it is shown through the same hint
        // as a refusal.
        outcome.message = QString::fromUtf8(e.what());
    }
    if (!outcome.ok) {
        ShowHintBox(outcome.message);
        // On refusal the typed code stays in the field, and focus goes back to it for correction.
        edtNewBarCode->setFocus();
        return false;
    }
    // Reloading also clears the input field. The panel is reloaded as editable because the button
    // is enabled only when it is.
    Load(m_goodsNo, true);
    return true;
}
