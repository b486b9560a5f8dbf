#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The extra barcodes of a stored goods (JBGoodsBarCode rows besides the main
// barcode), each for a unit. A barcode added here is stored at once through
// AddGoodsBarCode, under the same uniqueness rule as the main barcode.
class GoodsBarCodesPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsBarCodesPanel(QWidget* parent = nullptr);

    QTableWidget* lstBarCodes;
    QLineEdit* edtNewBarCode;
    QComboBox* cmbUnitType; // 0 basic, 1 small, 2 packing
    QPushButton* btAddBarCode;

    // Shows the goods' extra barcodes; adding is possible only for a stored,
    // editable goods (an empty key shows none).
    void Load(const QString& goodsNo, bool editable);
    bool AddBarCode();

private:
    QString m_goodsNo;
};
