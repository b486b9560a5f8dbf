/*
 * Implements the stocktaking windows on the shared order-bill bases and registers them with their
 * search lists. TfrmCKCheck fills a new line's book quantity from the chosen warehouse, recounts a
 * line when its count is edited, and merges a goods entered twice through TfrmCKCheckOptions; its
 * audit first asks TfrmCheckMethod for the count method. TfrmCKAllCheck takes its lines only from
 * its two keys: Begin Check copies the warehouse's goods in, and collect() totals the counts onto
 * them. Its audit shows those counts through TfrmAllCheckMsg before auditing with the counted
 * goods. TfrmCKInputCheck ties a bill to a whole-store check not audited yet and copies that
 * check's store into its header.
 */
#include "ui/stock/stocktakingwindows.h"

#include "common/goodsstock.h"
#include "documents/goodsentry.h"
#include "sql/connection.h"
#include "ui/documents/gridfooter.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/headerpickers.h"
#include "ui/documents/linesmodel.h"
#include "ui/documents/rootselectorder.h"
#include "ui/framework/buttons.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

const QString GoodsNoField = QStringLiteral("GoodsNo");
const QString RealQuantityField = QStringLiteral("RealQuantity");

// Each rules object is a function-local static, built on the first call and the same object for
// every window afterwards.
const CountCheckRules& countRules()
{
    static const CountCheckRules rules;
    return rules;
}

const WholeCheckRules& wholeCheckRules()
{
    static const WholeCheckRules rules;
    return rules;
}

const InputCheckRules& inputRules()
{
    static const InputCheckRules rules;
    return rules;
}

// The counted warehouse is chosen through a store picker, shared by TfrmCKCheck and
// TfrmCKAllCheck.
HeaderRow countedStoreRow()
{
    return {.name = "suidbStoreName",
            .label = TfrmCKCheck::tr("Check-Warehouse"),
            .kind = HeaderRow::Picker,
            .picker = StorePicker()};
}

HeaderRow timeRow(const char* name, const QString& label, const char* field, HeaderRow::Kind kind)
{
    return {.name = name, .label = label, .field = QLatin1String(field), .kind = kind};
}

// The stocktaking lists show numbers and stores; their footers sum the counts.
const QStringList CountFooter{QStringLiteral("GoodsCode"), QStringLiteral("Quantity"),
                              QStringLiteral("AccountQuantity"), RealQuantityField,
                              QStringLiteral("CKAmount")};

// An empty document counts as not audited; otherwise only a CheckFlag of 1 marks it audited, and
// any other value, null included, does not.
bool isAudited(const Document& doc)
{
    return !doc.isEmpty() && doc.value(QStringLiteral("CheckFlag")).toInt() == 1;
}

const QStringList CostColumns{QStringLiteral("CKPrice"), QStringLiteral("CKAmount")};

} // namespace

TfrmCKCheck::TfrmCKCheck(QWidget* parent)
    : TfrmRootOrderBill(countRules().kind().moduleNo, countRules(), parent)
{
    setWindowTitle(tr("Cehck Bill(first method)"));
    slstFieldNames = CountFooter;
    setSearchList(QStringLiteral("TfrmSelectCKCheck"));
    setCostColumns(CostColumns);
    setHeaderRows(
        QList<HeaderRow>{
            countedStoreRow(),
            timeRow("suidbBeginTime", tr("Beginning Date"), "BeginTime", HeaderRow::Shown),
            timeRow("suidbEndTime", tr("Ending Date"), "EndTime", HeaderRow::Text)} +
        StaffAndMemoRows(tr("Seller")));
    // Every cell edit comes through here; countEdited drops the fields other than the counted
    // quantities.
    connect(linesModel(), &DocumentLinesModel::cellEdited, this,
            [this](int row, const QString& field, const QVariant&) { countEdited(row, field); });
}

void TfrmCKCheck::afterFillGoods(RecordSet& lines, int row, const QSqlRecord& goods)
{
    const QString store = document().text(QStringLiteral("StoreNo"));
    // Without a store the hint is shown and AccountQuantity and RealQuantity are left unset by
    // this method.
    if (store.isEmpty()) {
        ShowHintBox(tr("Please choose the warehouse!"));
        return;
    }
    // The book quantity is the warehouse's current stock of this goods, read when the goods is
    // entered; the counted quantity starts at zero and the line is then recounted.
    lines.setValue(
        row, QStringLiteral("AccountQuantity"),
        GetStoreQty(mainConnection(), store, goods.value(GoodsNoField).toString()).toVariant());
    lines.setValue(row, RealQuantityField, Decimal().toVariant());
    RecountStocktakeLine(lines, row);
}

void TfrmCKCheck::countEdited(int row, const QString& field)
{
    // Browsing or a line with no goods number is left alone, so blank rows never trigger a recount
    // or a merge.
    if (state() == BrowseState || Document::isBlankLine(document().lines, row, GoodsNoField))
        return;
    // The base has turned a unit quantity into the counted quantity already.
    if (field.compare(RealQuantityField, Qt::CaseInsensitive) != 0 &&
        field.compare(u"UnitQuantity", Qt::CaseInsensitive) != 0)
        return;
    // The line is recounted and redrawn before mergeRecount, which may open a modal dialog and
    // remove rows; the footer is refreshed last so its totals match the rows that remain.
    RecountStocktakeLine(document().lines, row);
    linesModel()->rowsChanged(row, row);
    mergeRecount(row);
    footer()->refresh();
}

void TfrmCKCheck::mergeRecount(int row)
{
    RecordSet& lines = document().lines;
    const QString goodsNo = lines.value(row, GoodsNoField).toString();
    int earlier = -1;
    // Takes the first other line with the same goods number and stops there, so with three lines
    // of one goods only one earlier line is merged per edit.
    for (int other = 0; other < lines.rowCount() && earlier < 0; ++other)
        if (other != row && lines.value(other, GoodsNoField).toString() == goodsNo)
            earlier = other;
    if (earlier < 0)
        return;
    TfrmCKCheckOptions options(this);
    options.exec();
    switch (options.choice()) {
    case RecountChoice::AddUp:
        lines.setValue(row, RealQuantityField,
                       (Decimal::fromVariant(lines.value(row, RealQuantityField)) +
                        Decimal::fromVariant(lines.value(earlier, RealQuantityField)))
                           .toVariant());
        RecountStocktakeLine(lines, row);
        // Removing a row shifts the indexes after it, so row is not used once any row has been
        // removed.
        lines.removeRow(earlier);
        break;
    case RecountChoice::Replace:
        lines.removeRow(earlier);
        break;
    case RecountChoice::Cancel:
        lines.removeRow(row);
        break;
    }
    // A full reset rather than a row change, because a row was removed.
    linesModel()->linesReset();
}

std::optional<DocumentOutcome> TfrmCKCheck::audit()
{
    if (isAudited(document())) // no question for what is refused anyway
        return TfrmRootOrderBill::audit();
    TfrmCheckMethod question(this);
    question.exec();
    // Cancel, closing or OK with no radio checked all give nullopt, and the audit ends with no
    // outcome.
    const std::optional<CountMethod> method = question.chosen();
    if (!method)
        return std::nullopt;
    // The audit runs with rules built for the chosen method instead of the window's shared rules,
    // through the main session and by order number.
    const CountCheckRules rules(*method);
    return AuditDocument(mainSession(), rules, document().orderNo());
}

TfrmCKAllCheck::TfrmCKAllCheck(QWidget* parent)
    : TfrmRootOrder(wholeCheckRules().kind().moduleNo, wholeCheckRules(), parent),
      suibtCreateGoods(namedButton(this, QStringLiteral("suibtCreateGoods"), tr("Begin Check"))),
      suibtDistrCheck(namedButton(this, QStringLiteral("suibtDistrCheck"), tr("Total Quantity")))
{
    setWindowTitle(tr("Check Bill(second method)"));
    slstFieldNames = CountFooter;
    setSearchList(QStringLiteral("TfrmSelectCKAllCheck"));
    setCostColumns(CostColumns);
    setHeaderRows(
        QList<HeaderRow>{
            countedStoreRow(),
            timeRow("suidbBeginTime", tr("Beginning Date"), "BeginTime", HeaderRow::Shown),
            timeRow("suidbEndTime", tr("Ending Date"), "EndTime", HeaderRow::Shown)} +
        StaffAndMemoRows(tr("Seller")));
    auto* keys = new QGroupBox(tr("Function Key"), this);
    auto* keyLayout = new QVBoxLayout(keys);
    keyLayout->addWidget(suibtCreateGoods);
    keyLayout->addWidget(suibtDistrCheck);
    // The key box goes into a new column to the right of the header fields, spanning three rows.
    headerGrid()->addWidget(keys, 0, headerGrid()->columnCount(), 3, 1);
    connect(suibtCreateGoods, &QPushButton::clicked, this, &TfrmCKAllCheck::BeginCheck);
    connect(suibtDistrCheck, &QPushButton::clicked, this, &TfrmCKAllCheck::TotalQuantity);
}

void TfrmCKAllCheck::updateFunctionKeys()
{
    // Begin Check is for a new bill only; Total Quantity for any loaded bill not audited yet.
    suibtCreateGoods->setEnabled(state() == NewState);
    suibtDistrCheck->setEnabled(!document().isEmpty() && !isAudited(document()));
    // Lines come from the two keys only.
    linesModel()->setReadOnlyFields(document().lines.fields());
}

// The bill being opened, a new bill, and editing starting or ending each recompute the key states.
void TfrmCKAllCheck::afterOpen()
{
    updateFunctionKeys();
}

void TfrmCKAllCheck::afterNewBill()
{
    updateFunctionKeys();
}

void TfrmCKAllCheck::editingChanged(bool)
{
    updateFunctionKeys();
}

void TfrmCKAllCheck::BeginCheck()
{
    // Only a new bill can be started, whichever way this is called.
    if (state() != NewState)
        return;
    // The header is stored first so a store just picked is seen in StoreNo.
    header()->store(document().master);
    const QString store = document().text(QStringLiteral("StoreNo"));
    if (store.isEmpty()) {
        ShowHintBox(tr("Check-Warehouse can not be empty!"));
        return;
    }
    // Every earlier line is discarded: the lines are cleared and each row returned for the store
    // is copied in through CopyFieldValues.
    const RecordSet held = BeginCheckLines(mainConnection(), store);
    RecordSet& lines = document().lines;
    lines.clear();
    for (int from = 0; from < held.rowCount(); ++from)
        CopyFieldValues(held, from, lines, lines.appendRow());
    linesModel()->linesReset();
    footer()->refresh();
}

std::optional<CountCollection> TfrmCKAllCheck::collect()
{
    try {
        // A Refusal thrown by RefreshBill, CollectCounts or ApplyCounts is shown as a hint and
        // gives nullopt; the grid and footer are only reset after all three succeed.
        RefreshBill();
        CountCollection counts =
            CollectCounts(mainConnection(), document().orderNo(), document().lines);
        ApplyCounts(mainConnection(), document().text(QStringLiteral("StoreNo")), counts,
                    document().lines);
        linesModel()->linesReset();
        footer()->refresh();
        return counts;
    } catch (const Refusal& refusal) {
        ShowHintBox(refusal.message());
    }
    return std::nullopt;
}

bool TfrmCKAllCheck::TotalQuantity()
{
    // A bill without an order number is refused like an empty one.
    if (document().isEmpty() || document().orderNo().isEmpty()) {
        ShowHintBox(tr("The empty bill can not be totaled!"));
        return false;
    }
    const std::optional<CountCollection> counts = collect();
    if (!counts)
        return false;
    // Shown for information only: without auditing the message has one button and its answer is
    // not used.
    showCountCheck(*counts, false);
    return true;
}

bool TfrmCKAllCheck::showCountCheck(const CountCollection& counts, bool auditing)
{
    // When nothing was missed or over-counted, this counts as confirmed with no dialog, both when
    // totalling and when auditing.
    if (counts.missed.isEmpty() && counts.overCounted.isEmpty())
        return true;
    TfrmAllCheckMsg message(document().text(QStringLiteral("StoreName")), counts, auditing, this);
    return message.exec() == QDialog::Accepted;
}

std::optional<DocumentOutcome> TfrmCKAllCheck::audit()
{
    // What is on screen is stored first.
    if (state() != BrowseState && !SaveBill())
        return std::nullopt;
    // Checked after the save, so the flag read is that of the stored bill.
    if (isAudited(document()))
        return TfrmRootOrder::audit(); // refused as audited already
    const std::optional<CountCollection> counts = collect();
    if (!counts)
        return std::nullopt;
    // Declining is reported as a refused outcome with CountAuditDeclined, not as nullopt, so the
    // caller receives its refusal text.
    if (!showCountCheck(*counts, true))
        return DocumentOutcome{false, document().orderNo(),
                               RefusalText(Refused::CountAuditDeclined),
                               Refused::CountAuditDeclined};
    // The audit rules carry the counted goods confirmed above, not the window's shared rules.
    const WholeCheckRules confirmed(counts->counted);
    return AuditDocument(mainSession(), confirmed, document().orderNo());
}

TfrmCKInputCheck::TfrmCKInputCheck(QWidget* parent)
    : TfrmRootOrderBill(inputRules().kind().moduleNo, inputRules(), parent)
{
    setWindowTitle(tr("Input Quantity Bill( sencond method)"));
    slstFieldNames = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity")};
    setSearchList(QStringLiteral("TfrmSelectInputCheck"));
    setHeaderRows(QList<HeaderRow>{{.name = "suidbCheckOrderNo",
                                    .label = tr("Check Bill No."),
                                    .field = "WholeOrderNo",
                                    .kind = HeaderRow::Choice},
                                   {.name = "suidbStoreName",
                                    .label = tr("Warehouse"),
                                    .field = "StoreName",
                                    .kind = HeaderRow::Shown}} +
                  StaffAndMemoRows(tr("Seller")));
    // Choosing another check copies its store into the header through checkChosen.
    connect(field<QComboBox>("suidbCheckOrderNo"), &QComboBox::currentIndexChanged, this,
            &TfrmCKInputCheck::checkChosen);
}

void TfrmCKInputCheck::refreshChecks()
{
    // The bill's own check stays in the list even if audited since, so an opened bill can still
    // show its choice.
    const QString own = document().text(QStringLiteral("WholeOrderNo"));
    QStringList captions;
    QVariantList values;
    // Lists checks whose CheckFlag is 0 or null, plus the bill's own, by order number; each
    // caption joins the order number and the store name with two blanks, e.g. "C01  Main".
    SqlRows open = mainConnection().exec(
        QStringLiteral("SELECT a.OrderNo, b.StoreName FROM CKWholeCheck a LEFT JOIN JBStore b ON "
                       "b.StoreNo = a.StoreNo WHERE COALESCE(a.CheckFlag, 0) = 0 OR a.OrderNo = ? "
                       "ORDER BY a.OrderNo"),
        {own});
    while (open.next()) {
        values << open.value(0);
        captions << open.value(0).toString() + QStringLiteral("  ") + open.value(1).toString();
    }
    header()->setChoices(field<QComboBox>("suidbCheckOrderNo"), captions, values);
    header()->load(document().master);
}

void TfrmCKInputCheck::afterOpen()
{
    TfrmRootOrderBill::afterOpen();
    refreshChecks();
}

void TfrmCKInputCheck::editingChanged(bool editing)
{
    TfrmRootOrderBill::editingChanged(editing);
    if (editing) {
        // The header is stored first so that refreshChecks reads the check chosen on screen.
        header()->store(document().master);
        refreshChecks();
    }
}

void TfrmCKInputCheck::checkChosen()
{
    // Ignored while browsing, so only a choice made while editing rewrites the store.
    if (state() == BrowseState)
        return;
    RecordSet& master = document().master;
    header()->store(master);
    SqlRows check = mainConnection().exec(
        QStringLiteral("SELECT a.StoreNo, b.StoreName FROM CKWholeCheck a LEFT JOIN JBStore b ON "
                       "b.StoreNo = a.StoreNo WHERE a.OrderNo = ?"),
        {document().text(QStringLiteral("WholeOrderNo"))});
    // An unknown or empty check number clears StoreNo and StoreName instead of keeping the
    // previous store.
    const bool found = check.next();
    master.setValueIfPresent(0, QStringLiteral("StoreNo"), found ? check.value(0) : QVariant());
    master.setValueIfPresent(0, QStringLiteral("StoreName"), found ? check.value(1) : QVariant());
    header()->load(master);
}

// Registers each window by class name with a factory, then the three list kinds whose first name
// is the one passed to setSearchList.
void registerStocktakingWindows()
{
    WindowRegistry::add(QStringLiteral("TfrmCKCheck"),
                        [](QWidget* parent) { return new TfrmCKCheck(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCKAllCheck"),
                        [](QWidget* parent) { return new TfrmCKAllCheck(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCKInputCheck"),
                        [](QWidget* parent) { return new TfrmCKInputCheck(parent); });
    static const QList<DocumentListKind> lists{
        {"TfrmSelectCKCheck", QT_TRANSLATE_NOOP("DocumentLists", "选择盘点单(方法1)"),
         "SQLSelectCKCheck", "SQLSelectCKCheckDetail"},
        {"TfrmSelectCKAllCheck",
         QT_TRANSLATE_NOOP("DocumentLists", "Check Bill(second method) list"),
         "SQLSelectCKWholeCheck", "SQLSelectCKWholeCheckDetail"},
        {"TfrmSelectInputCheck", QT_TRANSLATE_NOOP("DocumentLists", "选择盘点录入单（方法2）"),
         "SQLSelectCKSaveCheck", "SQLSelectCKSaveCheckDetail"},
    };
    RegisterDocumentLists(lists);
}
