#pragma once

#include "base/decimal.h"
#include "documents/linemath.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection;
struct Session;
class RecordSet;
struct GoodsOutcome;

// Entering goods into the lines of a document: typed codes, names and barcodes,
// the barcode panel, the import of a check file and of spreadsheet rows, and
// finding a line again. The lines are the RecordSet the document window edits;
// a blank line has an empty GoodsNo. Nothing is shown from here: the messages
// to show come back with each result.

// The document window the goods are entered in, as far as goods entry needs it.
struct GoodsEntryContext {
    QString windowName; // module of the window: "frmBuyOrder", "frmCKCheck", ...
    QString partnerNo;  // header supplier or client (last price, price level)

    // The header warehouse, copied into lines that carry their own warehouse.
    QString storeNo;
    std::optional<QString> storeCode; // none when the header has no StoreCode
    QString storeName;

    // The account book's cost-price coefficient for the window, when the window
    // has read it once (CostPriceCoefficient); read at each use otherwise.
    std::optional<Decimal> costCoefficient;

    // Runs at the end of every fill; the stocktake and price-adjustment windows
    // set line values of their own here.
    std::function<void(RecordSet& lines, int row, const QSqlRecord& goods)> afterFill;
    // Appends a line and returns its row. By default the new line gets the next
    // SerialNo when the lines are numbered.
    std::function<int(RecordSet& lines)> appendLine;

    // The stocktake window ("frmCKCheck"): scanned and imported quantities count
    // into RealQuantity.
    bool isStocktake() const;
};

// A goods found by a code, name or barcode.
struct GoodsHit {
    QSqlRecord goods; // the JBGoods row with all its columns; empty when nothing was found
    QString barCode;  // the barcode for the line
    // The unit an extra barcode stands for: 0 base, 1 small, 2 packing unit.
    int unitType = 0;

    bool found() const { return !goods.isEmpty(); }
    QString goodsNo() const;
};

// Text typed into the code or name column of the grid: the goods whose name,
// code or main barcode equals it (the one with the lowest code when several
// do), else the goods of an extra barcode equal to it. Stopped goods are never
// found; the comparison ignores case.
GoodsHit FindTypedGoods(Connection& conn, const QString& text);

// A scanned barcode: the goods with that main barcode, else with that code, else
// with that extra barcode (with the barcode's unit). Stopped goods are never found.
GoodsHit FindScannedGoods(Connection& conn, const QString& barCode);

// The goods of the number, not stopped; empty when there is none (the chooser's
// goods message).
QSqlRecord ReadGoods(Connection& conn, const QString& goodsNo);

// The rules of the line arithmetic for a line of the goods in the window: the
// goods' discount flag, the purchase order's highest price and received
// quantity, the stocktake.
LineRules GoodsLineRules(const GoodsEntryContext& context, const QSqlRecord& goods,
                         const RecordSet& lines, int row);

// Fills the row with the goods: its columns that the lines have, the barcode
// (or the goods' own when `barCode` is empty), cost price, base unit, quantity 1,
// no discount, the window's default price and the header warehouse, and
// recalculates the line's amounts. Returns the line's SerialNo (0 when the
// lines are not numbered). An empty goods record clears the goods columns of
// the row and returns 0. Hints of the line arithmetic are added to `messages`.
int FillGoodsLine(Session& s, const GoodsEntryContext& context, RecordSet& lines, int row,
                  const QSqlRecord& goods, const QString& barCode = {},
                  QList<LineMessage>* messages = nullptr);

// Text typed into the code or name column of the row.
struct TypedGoodsEntry {
    bool filled = false; // false: open the goods chooser with the text as filter
    int serialNo = 0;
    QList<LineMessage> messages;
};
TypedGoodsEntry EnterTypedGoods(Session& s, const GoodsEntryContext& context, RecordSet& lines,
                                int row, const QString& text);

// The first blank line; a line is appended when there is none.
int BlankLineFor(const GoodsEntryContext& context, RecordSet& lines);

// A stocktake line: Quantity is the difference between the counted (RealQuantity)
// and the book quantity (AccountQuantity), the cost amount (CKAmount) follows it
// to the cent, and the unit quantity shows the counted quantity in the line's unit.
void RecountStocktakeLine(RecordSet& lines, int row);

// The line of the goods (first row with its GoodsNo), -1 when it has none.
int LineOfGoods(const RecordSet& lines, const QString& goodsNo);

struct BarCodeEntry {
    bool found = false;
    int row = -1;                // the line entered or increased
    QList<LineMessage> messages; // "The bar code can not be found!", or hints of the arithmetic
};

// Enters `quantity` of the goods of the barcode. Quantities are in the barcode's
// unit: an extra barcode of the small or packing unit is converted to base units.
// A goods that has a line already adds to it; otherwise the first blank line
// (appended when none) is filled, showing the barcode's unit. The line's amounts
// are recalculated. In the stocktake window the quantity counts into
// RealQuantity, and Quantity is RealQuantity − AccountQuantity.
BarCodeEntry EnterBarCode(Session& s, const GoodsEntryContext& context, RecordSet& lines,
                          const QString& barCode, Decimal quantity);

// Enter in the barcode panel, with the texts of its two edits.
struct BarCodePanelEntry : BarCodeEntry {
    enum class Focus { BarCode, Quantity };
    Focus focus = Focus::BarCode; // the edit to focus afterwards
    bool clearBarCode = false;    // the barcode was processed: empty its edit
    int nextRow = -1;             // after an entry: the blank line to move to (appended when none)
};
BarCodePanelEntry EnterPanelBarCode(Session& s, const GoodsEntryContext& context, RecordSet& lines,
                                    const QString& barCodeText, const QString& quantityText,
                                    bool editable);

// Import of a check file: one "barcode,quantity" per line.
struct CheckTextImport {
    bool started = false; // false: refused before reading (state, missing warehouse)
    int entered = 0;      // lines of the file entered
    QStringList notFound; // barcodes that found no goods
    QString error;        // "Import data failed!Reason:：" + reason when the import stopped
    // Every box to show, in order (the error last).
    QList<LineMessage> messages;
};
CheckTextImport ImportCheckText(Session& s, const GoodsEntryContext& context, RecordSet& lines,
                                const QString& text, bool editable);

// Import of spreadsheet rows: `sheet` has the sheet's header cells as fields
// (Code, Name, Quantity, Price, "Selling Price", "Purchase Price", Discount,
// "Tax Rate", Memo, "Basic Unit", Model, "Check Quantity").
struct SheetImport {
    bool started = false; // false: the window is not in new or edit state
    int imported = 0;
    QStringList created; // codes of goods created for the import
    QStringList skipped; // codes left out: declined, not created, or stopped goods
    QList<LineMessage> messages;
};
// Asks a Yes/No question; true for Yes.
using ImportQuestion = std::function<bool(const QString& question)>;
SheetImport ImportSheetRows(Session& s, const GoodsEntryContext& context, RecordSet& lines,
                            const RecordSet& sheet, const ImportQuestion& ask, bool editable);

// Writes the values of a sheet row into a filled line, each write recalculated:
// Quantity, then Price from "Price", "Selling Price" and "Purchase Price" (a
// later one overrides), Discount, TaxRate and Memo; in the stocktake window
// RealQuantity from "Check Quantity" and Memo. Empty cells are left out. A cell
// that is not a number refuses with the reason and leaves the line as it was.
LineOutcome ImportLineValues(const GoodsEntryContext& context, RecordSet& lines, int row,
                             const RecordSet& sheet, int sheetRow, const LineRules& rules);

// Creates the goods of a sheet row that no goods has the code of: code, name,
// "Basic Unit" and Model, through the goods services.
GoodsOutcome CreateImportedGoods(Session& s, const RecordSet& sheet, int sheetRow);

// The first line whose GoodsCode equals the text, else whose GoodsName does
// (ignoring case); -1 when none does or the text is empty.
int SearchGoodsLine(const RecordSet& lines, const QString& text);
