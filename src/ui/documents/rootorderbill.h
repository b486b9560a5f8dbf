#pragma once

#include "documents/linemath.h"
#include "ui/documents/rootorder.h"

#include <optional>

struct GoodsEntryContext;

class QLineEdit;
class QSqlRecord;
class QPushButton;
class QWidget;

// The entry form of goods, expense and money documents: the editable line grid
// with the line arithmetic, units, default prices and the whole-bill discount,
// goods entry by code, barcode, chooser and import, and "Search Goods".
class TfrmRootOrderBill : public TfrmRootOrder
{
    Q_OBJECT
public:
    TfrmRootOrderBill(const QString& componentName, const DocumentRules& rules,
                      QWidget* parent = nullptr);

    int intSeria = 0;        // the highest line number used
    Decimal fltNAllDiscount; // the whole-bill discount last accepted
    bool blnSelectUnitAuto = false;

    QWidget* pnlBarcodeInput;
    QLineEdit* suiEdtBarcode;
    QLineEdit* suiEdtBarcodeQty;
    QAction* NAllDiscount;
    QAction* NQGoods;
    QAction* Importcheck1;
    QAction* BarCode1;
    QAction* btAA;

    // The line rules of a row: what the goods and the window tell the arithmetic.
    virtual LineRules lineRulesOf(int row) const;
    // The operator typed into a cell of the line grid.
    void LineEdited(int row, const QString& field, const QVariant& previous);
    // A double click on a goods or unit cell empties it and opens its chooser.
    void PickInCell(const QModelIndex& index);
    // The whole-bill discount over the lines (asks for the percentage).
    void AllDiscount();
    // Moves to the first line of the goods code or name asked for.
    void SearchGoods();
    // Enter in the barcode edit.
    void BarcodeEntered();
    // "Import": the lines from a spreadsheet, replacing those entered.
    void ImportSheet();
    // "Import check": barcodes and quantities from a text file.
    void ImportCheckFile();

protected:
    void afterOpen() override;
    void afterNewBill() override;
    void editingChanged(bool editing) override;
    void linesReplaced() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // What goods entry needs of the window: its name, partner and warehouse.
    GoodsEntryContext entryContext();
    // The window's price side for default prices and unit prices.
    bool isPurchaseWindow() const;
    bool isSalesWindow() const;
    // Questions a test can answer without a dialog.
    virtual std::optional<QString> askText(const QString& caption, const QString& prompt);
    virtual QString openFileName(const QString& filter);
    // Fills a row from the goods chosen in the goods chooser, starting at `row`.
    void fillFromChooser(int row, const QString& typed);
    // The goods and barcode of a typed text were found: fills the row.
    void refreshRow(int row);
    // A goods was put on the row (typed, chosen, scanned or imported), after the
    // base filled its columns.
    virtual void afterFillGoods(RecordSet&, int, const QSqlRecord&) {}

private:
    void padLines();
    void unitEdited(int row);
    void goodsTyped(int row, const QString& text);
};
