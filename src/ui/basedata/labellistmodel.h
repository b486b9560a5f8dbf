#pragma once

#include <QAbstractTableModel>

class RecordSet;

// The label list in the grid of the barcode window, in the window's columns:
// goods code, name, barcode, base unit, model, quantity and the two prices.
// Code, name, quantity and prices are typed in place (barcode, unit and model
// stay the goods'); a quantity or price that can't be used is refused as it is
// typed, with the reason shown, and the cell keeps its value.
class LabelListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    LabelListModel(RecordSet& list, QObject* parent);

    // The grid column of a list field; -1 when the grid does not show it.
    static int columnOf(const QString& field);
    // Shows the list again after rows were added or removed.
    void listChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    RecordSet& m_list;
};
