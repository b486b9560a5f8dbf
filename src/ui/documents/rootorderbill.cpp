/*
 * Holds the editable line grid of goods documents on top of the base document window. The base
 * window's hooks (open, new, editing, lines replaced) reset the running line number intSeria and
 * pad the grid with blank entry rows while editing. Cell edits from the lines model reach
 * LineEdited, which sends goods code and name cells to typed lookup or the goods chooser, unit
 * cells to the unit chooser, and other mapped fields to the line arithmetic with the rules from
 * lineRulesOf. Discount, search, barcode panel and both imports write straight into
 * document().lines and then reset and re-pad the model. Each entry path gets its partner, store
 * and line-append callback from entryContext.
 */
#include "ui/documents/rootorderbill.h"
#include "book/session.h"

#include "documents/defaultprice.h"
#include "documents/goodsentry.h"
#include "documents/linerow.h"
#include "exchange/sheetreader.h"
#include "ui/basedata/goodsunitpicker.h"
#include "ui/basedata/goodswindows.h"
#include "ui/documents/linesmodel.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// Row count handed to PadDataSetRows by padLines while editing.
constexpr int PaddedRows = 30;

// Cells whose edits are goods lookups rather than arithmetic; matched case-insensitively against
// the edited field name.
const QStringList GoodsTypedFields{QStringLiteral("GoodsCode"), QStringLiteral("GoodsName")};

// Shows one box per message, in order: error boxes for Error messages, hint boxes for every other
// kind.
void showMessages(const QList<LineMessage>& messages)
{
    for (const LineMessage& m : messages) {
        if (m.kind == LineMessage::Error)
            ShowErrorBox(m.text);
        else
            ShowHintBox(m.text);
    }
}

// Gives an empty string when no document is loaded or the master lacks the column, so callers can
// read optional master columns of any document kind without checking first.
QString masterText(const Document& doc, const char* field)
{
    return !doc.isEmpty() && doc.master.hasField(QLatin1String(field))
               ? doc.value(QLatin1String(field)).toString()
               : QString();
}

} // namespace

TfrmRootOrderBill::TfrmRootOrderBill(const QString& componentName, const DocumentRules& rules,
                                     QWidget* parent)
    : TfrmRootOrder(componentName, rules, parent), pnlBarcodeInput(new QWidget(this)),
      suiEdtBarcode(new QLineEdit(pnlBarcodeInput)),
      suiEdtBarcodeQty(new QLineEdit(QStringLiteral("1"), pnlBarcodeInput)),
      NAllDiscount(new QAction(tr("Discount"), this)),
      NQGoods(new QAction(tr("Search Goods"), this)),
      Importcheck1(new QAction(tr("Import check"), this)),
      BarCode1(new QAction(tr("Bar Code"), this)), btAA(new QAction(tr("Import"), this))
{
    pnlBarcodeInput->setObjectName(QStringLiteral("pnlBarcodeInput"));
    suiEdtBarcode->setObjectName(QStringLiteral("suiEdtBarcode"));
    suiEdtBarcodeQty->setObjectName(QStringLiteral("suiEdtBarcodeQty"));
    auto* barcodeRow = new QHBoxLayout(pnlBarcodeInput);
    barcodeRow->setContentsMargins(0, 0, 0, 0);
    barcodeRow->addWidget(new QLabel(tr("Qty:"), pnlBarcodeInput));
    barcodeRow->addWidget(suiEdtBarcodeQty);
    barcodeRow->addWidget(new QLabel(tr("Barcode:"), pnlBarcodeInput));
    barcodeRow->addWidget(suiEdtBarcode, 1);
    pnlBarcodeInput->hide();
    // The base window's layout is taken to be a QVBoxLayout holding dbgDetail; inserting at the
    // grid's index puts the hidden barcode panel just above the grid.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(layout->indexOf(dbgDetail), pnlBarcodeInput);

    // The shortcut fires only while focus is inside this window; adding the action to the window
    // itself makes Ctrl+F work while the detail menu is closed.
    NQGoods->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    NQGoods->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(NQGoods);
    suiDetailMenu->addAction(NAllDiscount);
    suiDetailMenu->addAction(NQGoods);
    suiOrderMenu->addAction(Importcheck1);
    suiOrderMenu->addAction(BarCode1);
    suitbHead->insertAction(bQuit, btAA);

    // Every cell the operator edits in the grid is handled by LineEdited, which gets the row, the
    // field and the value before the edit.
    connect(linesModel(), &DocumentLinesModel::cellEdited, this, &TfrmRootOrderBill::LineEdited);
    connect(NAllDiscount, &QAction::triggered, this, &TfrmRootOrderBill::AllDiscount);
    connect(NQGoods, &QAction::triggered, this, &TfrmRootOrderBill::SearchGoods);
    connect(Importcheck1, &QAction::triggered, this, &TfrmRootOrderBill::ImportCheckFile);
    connect(btAA, &QAction::triggered, this, &TfrmRootOrderBill::ImportSheet);
    // "Bar Code" toggles the panel and puts the cursor in the barcode edit when it appears.
    connect(BarCode1, &QAction::triggered, this, [this] {
        pnlBarcodeInput->setVisible(!pnlBarcodeInput->isVisible());
        if (pnlBarcodeInput->isVisible())
            suiEdtBarcode->setFocus();
    });
    connect(suiEdtBarcode, &QLineEdit::returnPressed, this, &TfrmRootOrderBill::BarcodeEntered);
    // Enter in the grid is handled by eventFilter below.
    dbgDetail->installEventFilter(this);
    connect(dbgDetail, &QTableView::doubleClicked, this, &TfrmRootOrderBill::PickInCell);
}

// The price side comes from the module number; a window can be neither purchase nor sales, in
// which case unitEdited uses zero unit prices.
bool TfrmRootOrderBill::isPurchaseWindow() const
{
    return PriceSideOf(strModuleNo) == PriceSide::Purchase;
}

bool TfrmRootOrderBill::isSalesWindow() const
{
    return PriceSideOf(strModuleNo) == PriceSide::Sales;
}

GoodsEntryContext TfrmRootOrderBill::entryContext()
{
    const Document& doc = document();
    GoodsEntryContext context;
    context.windowName = strModuleNo;
    // The partner is the supplier, or the client when there is no supplier column or it is empty.
    context.partnerNo = masterText(doc, "SupplierNo");
    if (context.partnerNo.isEmpty())
        context.partnerNo = masterText(doc, "ClientNo");
    context.storeNo = masterText(doc, "StoreNo");
    // StoreCode is set only when the master has that column; otherwise it keeps its default.
    if (!doc.isEmpty() && doc.master.hasField(QStringLiteral("StoreCode")))
        context.storeCode = masterText(doc, "StoreCode");
    context.storeName = masterText(doc, "StoreName");
    // Appends a line and, when the lines carry SerialNo, stamps it with the next number; entry
    // code uses the returned row index to fill the new line.
    context.appendLine = [this](RecordSet& lines) {
        const int row = lines.appendRow();
        if (lines.hasField(QStringLiteral("SerialNo")))
            lines.setValue(row, QStringLiteral("SerialNo"), ++intSeria);
        return row;
    };
    // Lets derived windows adjust a line after the base filled its goods columns.
    context.afterFill = [this](RecordSet& lines, int row, const QSqlRecord& goods) {
        afterFillGoods(lines, row, goods);
    };
    return context;
}

LineRules TfrmRootOrderBill::lineRulesOf(int row) const
{
    // entryContext and document() are non-const, hence the cast; the goods record is read afresh
    // from the row's GoodsNo on each call.
    auto* self = const_cast<TfrmRootOrderBill*>(this);
    RecordSet& lines = self->document().lines;
    const QString goodsNo = lines.value(row, QStringLiteral("GoodsNo")).toString();
    return GoodsLineRules(self->entryContext(), ReadGoods(mainConnection(), goodsNo), lines, row);
}

// Pads only while editing and only once the lines have columns (an empty master has none); the
// model is reset only when padding actually added rows.
void TfrmRootOrderBill::padLines()
{
    RecordSet& lines = document().lines;
    if (state() == BrowseState || lines.fields().isEmpty())
        return;
    const int before = lines.rowCount();
    PadDataSetRows(lines, PaddedRows);
    if (lines.rowCount() != before)
        linesModel()->linesReset();
}

void TfrmRootOrderBill::afterOpen()
{
    intSeria = MaxIntInDataSet(document().lines, QStringLiteral("SerialNo"));
    fltNAllDiscount = Decimal();
    // The discount and goods search actions are shown only when the lines have the columns they
    // work on.
    NAllDiscount->setVisible(document().lines.hasField(QStringLiteral("Discount")));
    NQGoods->setVisible(document().lines.hasField(QStringLiteral("GoodsCode")));
    padLines();
}

void TfrmRootOrderBill::afterNewBill()
{
    // A new document starts numbering so its first line gets 1.
    intSeria = 0;
}

void TfrmRootOrderBill::linesReplaced()
{
    intSeria = document().lines.rowCount();
    linesModel()->linesReset();
}

void TfrmRootOrderBill::editingChanged(bool editing)
{
    // Padding happens only when editing starts; the blank rows stay when editing ends.
    if (editing)
        padLines();
}

void TfrmRootOrderBill::LineEdited(int row, const QString& field, const QVariant& previous)
{
    // Edits in browse mode are ignored.
    if (state() == BrowseState)
        return;
    RecordSet& lines = document().lines;
    // A line gets its number on its first non-goods edit; goods cells are numbered by goodsTyped
    // and fillFromChooser only once a goods is actually put on the line.
    if (lines.hasField(QStringLiteral("SerialNo")) &&
        lines.value(row, QStringLiteral("SerialNo")).toInt() <= 0 &&
        !GoodsTypedFields.contains(field, Qt::CaseInsensitive))
        lines.setValue(row, QStringLiteral("SerialNo"), ++intSeria);
    if (GoodsTypedFields.contains(field, Qt::CaseInsensitive)) {
        goodsTyped(row, lines.value(row, field).toString().trimmed());
        return;
    }
    if (field.compare(u"Unit", Qt::CaseInsensitive) == 0) {
        unitEdited(row);
        return;
    }
    // Fields with no LineField mapping, and blank lines, take no arithmetic.
    const std::optional<LineField> changed = LineFieldOfColumn(field);
    if (!changed || IsBlankLine(lines, row))
        return;
    LineOutcome outcome;
    // An overflow in the arithmetic becomes a refused edit with an error message instead of
    // escaping.
    try {
        outcome = RecalculateRow(lines, row, *changed, lineRulesOf(row));
    } catch (const std::overflow_error&) {
        outcome = LineOutcome{true, {{LineMessage::Error, tr("The number is too large.")}}};
    }
    // A refused edit puts back the value before the edit; the row is repainted either way.
    if (outcome.refused)
        lines.setValue(row, field, previous);
    refreshRow(row);
    showMessages(outcome.messages);
}

void TfrmRootOrderBill::PickInCell(const QModelIndex& index)
{
    // Only editable cells in edit mode react to a double click.
    if (state() == BrowseState || !(linesModel()->flags(index) & Qt::ItemIsEditable))
        return;
    const QString field = linesModel()->fieldOfColumn(index.column());
    RecordSet& lines = document().lines;
    if (GoodsTypedFields.contains(field, Qt::CaseInsensitive)) {
        // Clearing the goods cell first makes the chooser open unfiltered; clearing the unit makes
        // unitEdited open the unit chooser.
        lines.setValue(index.row(), field, QString());
        fillFromChooser(index.row(), QString());
    } else if (field.compare(u"Unit", Qt::CaseInsensitive) == 0) {
        lines.setValue(index.row(), field, QString());
        unitEdited(index.row());
    }
}

void TfrmRootOrderBill::refreshRow(int row)
{
    linesModel()->rowsChanged(row, row);
}

void TfrmRootOrderBill::goodsTyped(int row, const QString& text)
{
    RecordSet& lines = document().lines;
    // Non-empty text is first tried as a direct goods entry; empty text, or text that fills
    // nothing, opens the chooser with the text as its filter.
    if (!text.isEmpty()) {
        const TypedGoodsEntry entry =
            EnterTypedGoods(mainSession(), entryContext(), lines, row, text);
        if (entry.filled) {
            if (lines.value(row, QStringLiteral("SerialNo")).toInt() <= 0)
                lines.setValue(row, QStringLiteral("SerialNo"), ++intSeria);
            refreshRow(row);
            showMessages(entry.messages);
            return;
        }
    }
    fillFromChooser(row, text);
}

void TfrmRootOrderBill::fillFromChooser(int row, const QString& typed)
{
    TfrmSelectGoods chooser(this);
    chooser.strCodeFieldValue = typed;
    chooser.strNameFieldValue = typed;
    // The chooser offers only goods whose StopFlag is zero or null.
    chooser.strWhereSelect = SqlCondition{QStringLiteral("(COALESCE(StopFlag, 0) = 0)"), {}};
    chooser.exec();
    RecordSet& lines = document().lines;
    // Cancelling fills the row from an empty record, so the typed text does not stay as a goods.
    if (!chooser.blnSelect) {
        // Nothing chosen: the typed text does not stay as a goods.
        FillGoodsLine(mainSession(), entryContext(), lines, row, QSqlRecord());
        refreshRow(row);
        return;
    }
    // Several goods fill consecutive rows from this one on, never over a filled line.
    int target = row;
    QList<LineMessage> messages;
    const QStringList chosen = chooser.returnKeyValues;
    // The first chosen goods goes on `row`; each following one goes on the next blank line below
    // the previous target, appending a line past the end. Example: three goods chosen on row 2 of
    // five rows where row 3 is filled and row 4 blank go to rows 2, 4 and a new row 5.
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        if (i > 0) {
            target = target + 1;
            while (target < lines.rowCount() && !IsBlankLine(lines, target))
                ++target;
            if (target >= lines.rowCount())
                target = entryContext().appendLine(lines);
        }
        if (lines.value(target, QStringLiteral("SerialNo")).toInt() <= 0)
            lines.setValue(target, QStringLiteral("SerialNo"), ++intSeria);
        FillGoodsLine(mainSession(), entryContext(), lines, target,
                      ReadGoods(mainConnection(), chosen[i]), QString(), &messages);
    }
    linesModel()->linesReset();
    padLines();
    // The cursor lands on the row after the last one filled, clamped to the last row.
    dbgDetail->setCurrentIndex(linesModel()->index(std::min(target + 1, lines.rowCount() - 1), 0));
    showMessages(messages);
}

void TfrmRootOrderBill::unitEdited(int row)
{
    RecordSet& lines = document().lines;
    const QString goodsNo = lines.value(row, QStringLiteral("GoodsNo")).toString();
    const QSqlRecord goods = ReadGoods(mainConnection(), goodsNo);
    // Nothing happens when the row's GoodsNo names no goods.
    if (goods.isEmpty())
        return;
    // An empty unit opens the unit chooser for this goods; the chooser is shown only when its
    // units load, and the unit is written only when one was selected.
    if (lines.value(row, QStringLiteral("Unit")).toString().trimmed().isEmpty()) {
        TfrmSelectUnit chooser(this);
        if (chooser.LoadUnits(goodsNo))
            chooser.exec();
        if (chooser.blnSelect)
            lines.setValue(row, QStringLiteral("Unit"), chooser.strSelectValue);
    }
    // Purchase windows take the purchase reference prices of the small and big units, sales
    // windows the sales ones, any other window zero.
    auto price = [&](const char* purchase, const char* sales) {
        if (isPurchaseWindow())
            return Decimal::fromVariant(goods.value(QLatin1String(purchase)));
        if (isSalesWindow())
            return Decimal::fromVariant(goods.value(QLatin1String(sales)));
        return Decimal();
    };
    const GoodsUnits units{goods.value(QStringLiteral("BaseUnit")).toString(),
                           goods.value(QStringLiteral("SmallUnit")).toString(),
                           goods.value(QStringLiteral("BigUnit")).toString(),
                           Decimal::fromVariant(goods.value(QStringLiteral("SmallUnitQty"))),
                           Decimal::fromVariant(goods.value(QStringLiteral("BigUnitQty"))),
                           price("SUBRefPRice", "SUSRefPrice"),
                           price("BUBRefPRice", "BUSRefPrice")};
    // The line is read into values, changed by ApplyUnitChoice and written back as a whole.
    LineValues line = ReadLine(lines, row);
    const LineOutcome outcome = ApplyUnitChoice(line, units, lineRulesOf(row));
    WriteLine(lines, row, line);
    refreshRow(row);
    showMessages(outcome.messages);
}

std::optional<QString> TfrmRootOrderBill::askText(const QString& caption, const QString& prompt)
{
    // A cancelled dialog gives no value, which callers keep apart from an empty answer.
    bool ok = false;
    const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, {}, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

QString TfrmRootOrderBill::openFileName(const QString& filter)
{
    return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
}

void TfrmRootOrderBill::AllDiscount()
{
    RecordSet& lines = document().lines;
    // The discount needs edit mode and both goods columns.
    if (state() == BrowseState || !lines.hasField(QStringLiteral("GoodsCode")) ||
        !lines.hasField(QStringLiteral("GoodsName")))
        return;
    const std::optional<QString> answer =
        askText(QStringLiteral("整单打折"), QStringLiteral("请输入折扣(%)"));
    if (!answer)
        return;
    // An empty answer reapplies the last accepted discount; a non-numeric one resets it to zero
    // and applies nothing.
    if (!answer->trimmed().isEmpty()) {
        bool ok = false;
        const Decimal typed = Decimal::fromString(answer->trimmed(), &ok);
        if (!ok) {
            ShowHintBox(QStringLiteral("请输入数值！"));
            fltNAllDiscount = Decimal();
            return;
        }
        fltNAllDiscount = typed;
    }
    // Applied over every line, each with its own row's rules; all rows are repainted afterwards.
    const LineOutcome outcome = ApplyWholeDocumentDiscount(
        lines, fltNAllDiscount, [this](const RecordSet&, int row) { return lineRulesOf(row); });
    linesModel()->rowsChanged(0, lines.rowCount() - 1);
    showMessages(outcome.messages);
}

void TfrmRootOrderBill::SearchGoods()
{
    // Searching works in browse mode as well.
    const RecordSet& lines = document().lines;
    if (!lines.hasField(QStringLiteral("GoodsCode")) ||
        !lines.hasField(QStringLiteral("GoodsName")))
        return;
    const std::optional<QString> answer =
        askText(tr("Search Goods"), tr("Please input goods code or name"));
    if (!answer || answer->trimmed().isEmpty())
        return;
    // A match moves the cursor to that line's GoodsCode cell; a negative row (no match) leaves the
    // cursor where it is.
    const int row = SearchGoodsLine(lines, answer->trimmed());
    if (row >= 0)
        dbgDetail->setCurrentIndex(
            linesModel()->index(row, linesModel()->columnOfField(QStringLiteral("GoodsCode"))));
}

void TfrmRootOrderBill::BarcodeEntered()
{
    // The lines are changed only when editing, as the last argument says; EnterPanelBarCode
    // decides the row to show, whether the barcode edit clears and which edit takes focus next.
    const BarCodePanelEntry entry =
        EnterPanelBarCode(mainSession(), entryContext(), document().lines, suiEdtBarcode->text(),
                          suiEdtBarcodeQty->text(), state() != BrowseState);
    linesModel()->linesReset();
    padLines();
    if (entry.row >= 0)
        dbgDetail->setCurrentIndex(linesModel()->index(entry.row, 0));
    if (entry.clearBarCode)
        suiEdtBarcode->clear();
    showMessages(entry.messages);
    (entry.focus == BarCodePanelEntry::Focus::Quantity ? suiEdtBarcodeQty : suiEdtBarcode)
        ->setFocus();
}

void TfrmRootOrderBill::ImportSheet()
{
    if (state() == BrowseState) {
        ShowHintBox(tr("The bill is not in editor state! You can't import!"));
        return;
    }
    // An empty name means the file dialog was cancelled.
    const QString name = openFileName(tr("Spreadsheets (*.xlsx *.xls *.csv);;All files (*)"));
    if (name.isEmpty())
        return;
    QString error;
    // A read failure comes back as error text rather than an exception.
    const RecordSet sheet = ReadSheet(name, &error);
    if (!error.isEmpty()) {
        ShowErrorBox(error);
        return;
    }
    // Questions raised during the import are put to the operator as yes/no boxes.
    const SheetImport result = ImportSheetRows(
        mainSession(), entryContext(), document().lines, sheet,
        [](const QString& question) { return AskYesNo(question, tr("Hint")); }, true);
    linesModel()->linesReset();
    padLines();
    showMessages(result.messages);
}

void TfrmRootOrderBill::ImportCheckFile()
{
    if (state() == BrowseState) {
        ShowNoticeBox(tr("The bill is not in edit mode，can not input the goods"));
        return;
    }
    const QString name = openFileName(tr("Check file(*.Txt)"));
    if (name.isEmpty())
        return;
    // The whole check file is read at once and decoded as UTF-8 before import.
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ShowErrorBox(tr("Import data failed!Reason:：") + file.errorString());
        return;
    }
    const CheckTextImport result =
        ImportCheckText(mainSession(), entryContext(), document().lines,
                        QString::fromUtf8(file.readAll()), state() != BrowseState);
    linesModel()->linesReset();
    padLines();
    showMessages(result.messages);
}

// Enter is always consumed in the grid so the view does not act on it itself.
bool TfrmRootOrderBill::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the line grid moves on to the next shown cell, then to the next line.
    if (watched == dbgDetail && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex at = dbgDetail->currentIndex();
            // Moves right, skipping hidden columns; past the last shown column goes to column 0 of
            // the next line, and on the last line the cursor stays. Example: Enter in the last
            // shown column of row 2 moves to row 3, column 0.
            QModelIndex next = at.sibling(at.row(), at.column() + 1);
            while (next.isValid() && dbgDetail->isColumnHidden(next.column()))
                next = next.sibling(next.row(), next.column() + 1);
            if (!next.isValid() && at.row() + 1 < linesModel()->rowCount())
                next = linesModel()->index(at.row() + 1, 0);
            if (next.isValid())
                dbgDetail->setCurrentIndex(next);
            return true;
        }
    }
    return TfrmRootOrder::eventFilter(watched, event);
}
