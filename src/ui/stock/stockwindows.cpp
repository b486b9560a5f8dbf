/*
 * Implements the stock-movement, kit and cost-adjustment windows on the shared order-bill base and
 * registers them together with the stocktaking windows. One TfrmStockMovement class serves
 * allocation, other in-and-out, abandon and opening bills, choosing title, search list, footer
 * fields and header rows from its MovementKind; the named window classes only fix that kind.
 * TfrmKitBill fills its lines from a picked kit's components for one kit, remembers them as a
 * base, and rebuilds them from that base when the kit quantity changes, keeping the header's total
 * and unit cost in step. TfrmCKAdjPrice keeps a line's new cost, difference and amount consistent
 * whichever price is edited.
 */
#include "ui/stock/stockwindows.h"
#include "ui/stock/stocktakingwindows.h"

#include "documents/documentlist.h"
#include "sql/connection.h"
#include "ui/documents/gridfooter.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/headerpickers.h"
#include "ui/documents/linesmodel.h"
#include "ui/documents/rootselectorder.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlRecord>
#include <QtGlobal>

namespace
{

// Distinct picker tags; KitTag is the one TfrmKitBill matches when HeaderFields::picked fires.
constexpr int OutStoreTag = 7;
constexpr int InStoreTag = 8;
constexpr int KitTag = 9;

// One rules object per movement kind, each built on first use; a kind not matched in the chain
// falls through to the abandon rules.
const StockMovementRules& rulesOf(MovementKind kind)
{
    static const StockMovementRules allocation(MovementKind::Allocation);
    static const StockMovementRules otherInOut(MovementKind::OtherInOut);
    static const StockMovementRules abandon(MovementKind::Abandon);
    static const StockMovementRules opening(MovementKind::Opening);
    return kind == MovementKind::Allocation   ? allocation
           : kind == MovementKind::OtherInOut ? otherInOut
           : kind == MovementKind::Opening    ? opening
                                              : abandon;
}

// Assembling gets its own rules and any other bill the teardown rules.
const KitBillRules& kitRules(KitBill bill)
{
    static const KitBillRules assembling(KitBill::Assembling);
    static const KitBillRules teardown(KitBill::Teardown);
    return bill == KitBill::Assembling ? assembling : teardown;
}

const CostAdjustmentRules& costAdjustmentRules()
{
    static const CostAdjustmentRules rules;
    return rules;
}

HeaderRow storeRow()
{
    return {.name = "suidbStoreName",
            .label = TfrmStockMovement::tr("Warehouse"),
            .kind = HeaderRow::Picker,
            .picker = StorePicker()};
}

// The business types of other in-and-out bills: filled by the window, those of
// the bill's direction while it is edited.
HeaderRow businessTypeRow()
{
    return {.name = "suidblkbInOutType",
            .label = TfrmStockMovement::tr("Business type"),
            .field = "InOutTypeNo",
            .kind = HeaderRow::Choice};
}

// Allocation has an out and an in warehouse, each picker writing its own number and name fields;
// other in-and-out has one warehouse, a direction stored in InOutFlag as 0 for in and 1 for out,
// and the business type; abandon and opening have only a warehouse. Staff and memo rows end every
// list.
QList<HeaderRow> headerRows(MovementKind kind)
{
    QList<HeaderRow> rows;
    switch (kind) {
    case MovementKind::Allocation:
        rows << HeaderRow{.name = "suidbOutStoreName",
                          .label = TfrmStockMovement::tr("Out-Warehouse"),
                          .kind = HeaderRow::Picker,
                          .picker = StorePickerAs(OutStoreTag, QStringLiteral("OutStoreNo"),
                                                  QStringLiteral("OutStoreName"))}
             << HeaderRow{.name = "suidbInStoreName",
                          .label = TfrmStockMovement::tr("In-Warehouse"),
                          .kind = HeaderRow::Picker,
                          .picker = StorePickerAs(InStoreTag, QStringLiteral("InStoreNo"),
                                                  QStringLiteral("InStoreName"))};
        break;
    case MovementKind::OtherInOut:
        rows << storeRow()
             << HeaderRow{.name = "suiCmbStoreType",
                          .label = TfrmStockMovement::tr("In-and-out type"),
                          .field = "InOutFlag",
                          .kind = HeaderRow::Choice,
                          .choices = {TfrmStockMovement::tr("In-Warehouse Type"),
                                      TfrmStockMovement::tr("Out-Warehouse Type")},
                          .values = {0, 1}}
             << businessTypeRow();
        break;
    case MovementKind::Abandon:
    case MovementKind::Opening:
        rows << storeRow();
        break;
    }
    rows << StaffAndMemoRows(TfrmStockMovement::tr("Seller"));
    return rows;
}

} // namespace

TfrmStockMovement::TfrmStockMovement(MovementKind kind, QWidget* parent)
    : TfrmRootOrderBill(rulesOf(kind).kind().moduleNo, rulesOf(kind), parent), m_kind(kind)
{
    // Every kind totals goods code, quantity and cost amount in its footer; allocation also totals
    // Amount.
    slstFieldNames = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"),
                      QStringLiteral("CKAmount")};
    switch (kind) {
    case MovementKind::Allocation:
        setWindowTitle(tr("Warehouse Allocation Bill"));
        slstFieldNames << QStringLiteral("Amount");
        setSearchList(QStringLiteral("TfrmSelectCKMove"));
        break;
    case MovementKind::OtherInOut:
        setWindowTitle(tr("Other In-and-Out Bill"));
        setSearchList(QStringLiteral("TfrmSelecCKOtherInOut"));
        break;
    case MovementKind::Abandon:
        setWindowTitle(tr("Abandon Bill"));
        setSearchList(QStringLiteral("TfrmSelectCKLose"));
        break;
    case MovementKind::Opening:
        setWindowTitle(tr("Input begining stock"));
        setSearchList(QStringLiteral("TfrmSelectCKInitStore"));
        break;
    }
    setHeaderRows(headerRows(kind));
    setCostColumns({QStringLiteral("CKPrice"), QStringLiteral("CKAmount")});
    // Only the other in-and-out bill has the direction combo, so only it reloads business types
    // when a direction is picked.
    if (kind == MovementKind::OtherInOut)
        connect(field<QComboBox>("suiCmbStoreType"), &QComboBox::activated, this,
                &TfrmStockMovement::refreshBusinessTypes);
}

void TfrmStockMovement::refreshBusinessTypes()
{
    // The other kinds have no business-type combo, so nothing is done for them.
    if (m_kind != MovementKind::OtherInOut)
        return;
    RecordSet& master = document().master;
    const bool editing = state() != BrowseState;
    // While editing, the header is stored first so typed values survive the reload at the end.
    if (editing)
        header()->store(master);
    QStringList names;
    QVariantList values;
    // The first parameter switches the filter: browsing passes 0, so "? = 0" holds and every type
    // is listed, letting a stored bill show its type whatever its direction; editing passes 1 and
    // lists only types whose InOutFlag equals the direction combo's index, 0 for in or 1 for out.
    SqlRows types = mainConnection().exec(
        QStringLiteral("SELECT STInOutTypeNo, Name FROM JBSTInOutType WHERE ? = 0 OR InOutFlag = "
                       "? ORDER BY STInOutTypeNo"),
        {editing ? 1 : 0, field<QComboBox>("suiCmbStoreType")->currentIndex()});
    while (types.next()) {
        values << types.value(0);
        names << types.value(1).toString();
    }
    header()->setChoices(field<QComboBox>("suidblkbInOutType"), names, values);
    header()->load(master);
}

void TfrmStockMovement::afterOpen()
{
    TfrmRootOrderBill::afterOpen();
    refreshBusinessTypes();
}

void TfrmStockMovement::editingChanged(bool editing)
{
    TfrmRootOrderBill::editingChanged(editing);
    // Editing starting or ending switches between the filtered and the full list of types.
    refreshBusinessTypes();
}

void TfrmStockMovement::afterNewBill()
{
    TfrmRootOrderBill::afterNewBill();
    // A new other in-and-out bill starts as an in-warehouse bill, InOutFlag 0.
    if (m_kind == MovementKind::OtherInOut)
        document().master.setValueIfPresent(0, QStringLiteral("InOutFlag"), 0);
}

TfrmCKMove::TfrmCKMove(QWidget* parent) : TfrmStockMovement(MovementKind::Allocation, parent) {}

TfrmCKOtherInOut::TfrmCKOtherInOut(QWidget* parent)
    : TfrmStockMovement(MovementKind::OtherInOut, parent)
{
}

TfrmCKLose::TfrmCKLose(QWidget* parent) : TfrmStockMovement(MovementKind::Abandon, parent) {}

TfrmInitStoreGoods::TfrmInitStoreGoods(QWidget* parent)
    : TfrmStockMovement(MovementKind::Opening, parent)
{
}

TfrmKitBill::TfrmKitBill(KitBill bill, QWidget* parent)
    : TfrmRootOrderBill(KitDocumentKind(bill).moduleNo, kitRules(bill), parent), m_bill(bill)
{
    const bool assembling = bill == KitBill::Assembling;
    setWindowTitle(assembling ? tr("Assembling   Bill") : tr("Teardown Bill"));
    slstFieldNames = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"),
                      QStringLiteral("CKAmount")};
    setSearchList(assembling ? QStringLiteral("TfrmSelectCKCombine")
                             : QStringLiteral("TfrmSelectCKDepart"));
    // The kit picker shows and matches the goods name, keeps GoodsNo as its key and copies code,
    // model and base unit into the master; the cost price is only shown.
    setHeaderRows(
        QList<HeaderRow>{
            storeRow(),
            {.name = "suidbGoodsName",
             .label = assembling ? tr("Assembling goods") : tr("Teardown Goods"),
             .kind = HeaderRow::Picker,
             .picker = HeaderPicker{.tag = KitTag,
                                    .kind = LookupKind::Goods,
                                    .codeField = QStringLiteral("GoodsName"),
                                    .keyField = QStringLiteral("GoodsNo"),
                                    .nameField = QStringLiteral("GoodsName"),
                                    .copied = {QStringLiteral("GoodsCode"), QStringLiteral("Model"),
                                               QStringLiteral("BaseUnit")}}},
            {.name = "suidbQuantity",
             .label = tr("Quantity"),
             .field = "Quantity",
             .kind = HeaderRow::Number},
            {.name = "suidbCKPrice",
             .label = tr("Cost price"),
             .field = "CKPrice",
             .kind = HeaderRow::Shown},
        } +
        StaffAndMemoRows(tr("Seller")));
    // Only kits: goods made of components.
    header()->setDirectPick(KitTag, [](const QString& typed) {
        // Typed text is matched against GoodsName with the extra condition CombineFlag = 1, so
        // typing the name of a goods that is not a kit finds nothing.
        return FindBaseByCode(mainConnection(), LookupKind::Goods, QStringLiteral("GoodsName"),
                              typed, {QStringLiteral("(COALESCE(CombineFlag, 0) = 1)"), {}});
    });
    // Every header pick arrives here; only the kit picker's tag rebuilds the lines.
    connect(header(), &HeaderFields::picked, this, [this](int tag) {
        if (tag == KitTag)
            KitPicked();
    });
    // A new quantity is applied when editing of the field finishes, not on each keystroke.
    connect(field("suidbQuantity"), &QLineEdit::editingFinished, this,
            &TfrmKitBill::KitQuantityChanged);
}

void TfrmKitBill::rememberBase()
{
    // ScaledKitLines later scales from these lines and this quantity, not from whatever the lines
    // hold at the time.
    m_baseLines = document().lines;
    m_baseQuantity = document().amount(QStringLiteral("Quantity"));
}

void TfrmKitBill::afterOpen()
{
    TfrmRootOrderBill::afterOpen();
    // An opened bill's stored lines become the base for any later change of its quantity.
    rememberBase();
}

// Total cost is the sum of the lines' CKAmount and unit cost that total over the kit quantity.
// Example: lines costing 12 and 8 for 4 kits give CKAmount 20 and CKPrice 5; with a zero quantity
// CKPrice keeps its previous value.
void TfrmKitBill::refreshTotals()
{
    linesModel()->linesReset();
    footer()->refresh();
    RecordSet& master = document().master;
    const Decimal kits = document().amount(QStringLiteral("Quantity"));
    Decimal cost;
    for (int row = 0; row < document().lines.rowCount(); ++row)
        cost += Decimal::fromVariant(document().lines.value(row, QStringLiteral("CKAmount")));
    master.setValueIfPresent(0, QStringLiteral("CKAmount"), cost.toVariant());
    if (!kits.isZero())
        master.setValueIfPresent(0, QStringLiteral("CKPrice"), (cost / kits).toVariant());
    header()->load(master);
}

void TfrmKitBill::KitPicked()
{
    RecordSet& master = document().master;
    header()->store(master); // what else was typed into the header stays
    // Without a warehouse the pick stops before any line changes.
    if (document().text(QStringLiteral("StoreNo")).isEmpty()) {
        ShowHintBox(tr("The Warehouse  can not be empty!"));
        return;
    }
    const QString kit = document().text(QStringLiteral("GoodsNo"));
    // A new pick always restarts at one kit and fetches the components for that one kit; an empty
    // kit number leaves no lines.
    master.setValueIfPresent(0, QStringLiteral("Quantity"), Decimal(1).toVariant());
    const RecordSet components =
        kit.isEmpty() ? RecordSet() : KitComponentLines(mainConnection(), kit, Decimal(1));
    RecordSet& lines = document().lines;
    lines.clear();
    for (int c = 0; c < components.rowCount(); ++c) {
        const int row = lines.appendRow();
        // Only columns the lines also have are copied; any other column of the component rows is
        // dropped.
        for (const QString& column : components.fields())
            lines.setValueIfPresent(row, column, components.value(c, column));
    }
    intSeria = lines.rowCount();
    // The base is reset to these one-kit lines before totals are computed, so a later quantity
    // scales from them.
    rememberBase();
    refreshTotals();
}

void TfrmKitBill::KitQuantityChanged()
{
    if (state() == BrowseState)
        return;
    header()->store(document().master);
    // The lines are rebuilt from the remembered base and its quantity for the newly entered kit
    // count.
    const Decimal kits = document().amount(QStringLiteral("Quantity"));
    try {
        document().lines =
            ScaledKitLines(m_baseLines, m_baseQuantity, kits,
                           m_bill == KitBill::Assembling ? Refused::AssemblingQuantityZero
                                                         : Refused::TeardownQuantityZero);
    } catch (const Refusal& refusal) {
        ShowHintBox(refusal.message());
        field("suidbQuantity")->setFocus();
        return;
    }
    refreshTotals();
}

TfrmCKCombine::TfrmCKCombine(QWidget* parent) : TfrmKitBill(KitBill::Assembling, parent) {}

TfrmCKDepart::TfrmCKDepart(QWidget* parent) : TfrmKitBill(KitBill::Teardown, parent) {}

TfrmCKAdjPrice::TfrmCKAdjPrice(QWidget* parent)
    : TfrmRootOrderBill(CostAdjustmentKind().moduleNo, costAdjustmentRules(), parent)
{
    setWindowTitle(tr("Cost-adjusting Bill"));
    slstFieldNames = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"),
                      QStringLiteral("Amount")};
    setSearchList(QStringLiteral("TfrmSelectCKAdjPrice"));
    // The header holds only staff and memo rows; goods and prices are on the lines.
    setHeaderRows(StaffAndMemoRows(tr("Seller")));
    connect(linesModel(), &DocumentLinesModel::cellEdited, this,
            [this](int row, const QString& field, const QVariant&) { lineEdited(row, field); });
}

void TfrmCKAdjPrice::lineEdited(int row, const QString& field)
{
    if (state() == BrowseState)
        return;
    RecordSet& lines = document().lines;
    // Reads a column of this row as a Decimal; lines is captured by reference, so a value set just
    // before is the one read.
    auto number = [&](const char* column) {
        return Decimal::fromVariant(lines.value(row, QLatin1String(column)));
    };
    // Example: old cost 10 and new cost 12 entered give Price, the difference, 2; entering Price 3
    // instead gives new cost 13. Either way Amount becomes quantity times Price rounded to two
    // places, so 5 on hand at 3 gives 15.00.
    if (field.compare(u"CkNPrice", Qt::CaseInsensitive) == 0) {
        lines.setValue(row, QStringLiteral("Price"),
                       (number("CkNPrice") - number("CKOPrice")).toVariant());
    } else if (field.compare(u"Price", Qt::CaseInsensitive) == 0) {
        lines.setValue(row, QStringLiteral("CkNPrice"),
                       (number("CKOPrice") + number("Price")).toVariant());
    } else {
        // Other fields leave the row and the footer untouched.
        return;
    }
    lines.setValue(row, QStringLiteral("Amount"),
                   (number("Quantity") * number("Price")).rounded(2).toVariant());
    linesModel()->rowsChanged(row, row);
    footer()->refresh();
}

void TfrmCKAdjPrice::afterFillGoods(RecordSet& lines, int row, const QSqlRecord& goods)
{
    const Decimal cost = Decimal::fromVariant(goods.value(QStringLiteral("CostPrice")));
    // The quantity is the goods's stock summed over all its CKCurrStore rows, whatever the
    // warehouse.
    const QVariant stock =
        mainConnection().scalar(QStringLiteral("SELECT SUM(Quantity) FROM CKCurrStore WHERE "
                                               "GoodsNo = ?"),
                                {goods.value(QStringLiteral("GoodsNo"))});
    // Old and new cost both start at the goods's CostPrice, so a new line's difference and amount
    // are zero until a price is edited.
    lines.setValue(row, QStringLiteral("CKOPrice"), cost.toVariant());
    lines.setValue(row, QStringLiteral("CkNPrice"), cost.toVariant());
    lines.setValue(row, QStringLiteral("Quantity"), Decimal::fromVariant(stock).toVariant());
    lines.setValue(row, QStringLiteral("Price"), Decimal().toVariant());
    lines.setValue(row, QStringLiteral("Amount"), Decimal().toVariant());
}

// Registers these windows and their list kinds, then the stocktaking ones, so one call sets up
// every stock window.
void registerStockWindows()
{
    WindowRegistry::add(QStringLiteral("TfrmCKAdjPrice"),
                        [](QWidget* parent) { return new TfrmCKAdjPrice(parent); });
    WindowRegistry::add(QStringLiteral("TfrmInitStoreGoods"),
                        [](QWidget* parent) { return new TfrmInitStoreGoods(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCKCombine"),
                        [](QWidget* parent) { return new TfrmCKCombine(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCKDepart"),
                        [](QWidget* parent) { return new TfrmCKDepart(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCKMove"),
                        [](QWidget* parent) { return new TfrmCKMove(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCKOtherInOut"),
                        [](QWidget* parent) { return new TfrmCKOtherInOut(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCKLose"),
                        [](QWidget* parent) { return new TfrmCKLose(parent); });
    static const QList<DocumentListKind> lists{
        {"TfrmSelectCKMove", QT_TRANSLATE_NOOP("DocumentLists", "Choose Warehouse Allocation Bill"),
         "SQLSelectCKMove", "SQLSelectCKMoveDetail"},
        {"TfrmSelecCKOtherInOut", QT_TRANSLATE_NOOP("DocumentLists", "Bill List"),
         "SQLSelectCKOther", "SQLSelectCKOtherDetail"},
        {"TfrmSelectCKLose", QT_TRANSLATE_NOOP("DocumentLists", "选择报损单"), "SelectSQLCKLose",
         "SelectSQLCKLoseDetail"},
        {"TfrmSelectCKAdjPrice", QT_TRANSLATE_NOOP("DocumentLists", "Bill List"),
         "SQLSelectCKAdjPrice", "SQLSelectCKAdjPriceDetail"},
        {"TfrmSelectCKInitStore", QT_TRANSLATE_NOOP("DocumentLists", "Bill List"),
         "SelectSQLInitStore", "SelectSQLInitStoreDetail"},
        {"TfrmSelectCKCombine", QT_TRANSLATE_NOOP("DocumentLists", "选择组装单"),
         "SQLSelectCKCombine", "SQLSelectCKCombineDetail"},
        {"TfrmSelectCKDepart", QT_TRANSLATE_NOOP("DocumentLists", "选择拆卸单"),
         "SelectSQLCKDepart", "SelectSQLCKDepartDetail"},
    };
    RegisterDocumentLists(lists);
    registerStocktakingWindows();
}
