/*
 * Drives a single bill: its master record is shown in header editors and its lines in an editable
 * grid, with a totals footer and audit stamps. OpenMaster loads the bill named by
 * strMTableIDValue, and showDocument lays out the grid, header, footer and stamps. SetsuiToolar
 * then enables actions from the state (browse, new, edit), the bill's audit and reversal flags and
 * the user's rights. New, edit, save and cancel move between states. Audit, unaudit, red flush,
 * delete, navigation and search reload through OpenMaster, often after changing strMTableIDValue.
 * Hooks such as afterOpen, afterNewBill, beforeSave and editingChanged run at fixed points in
 * these flows.
 */
#include "ui/documents/rootorder.h"
#include "base/refusal.h"
#include "book/session.h"
#include "ui/framework/costpricedelegate.h"

#include "common/modulesql.h"
#include "common/numbering.h"
#include "printing/defaulttemplates.h"
#include "printing/reportlayout.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/tableutils.h"
#include "ui/documents/gridfooter.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/linesmodel.h"
#include "ui/documents/rootselectorder.h"
#include "ui/framework/context.h"
#include "ui/framework/failures.h"
#include "ui/framework/frozencolumns.h"
#include "ui/framework/gridexport.h"
#include "ui/framework/gridsetup.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QAction>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// Builds a hidden, bordered status label; showStamps later shows it according to a master flag.
QLabel* stamp(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("QLabel { color: #c00000; border: 2px solid #c00000; "
                                        "padding: 2px 8px; font-weight: bold; }"));
    label->hide();
    return label;
}

// Null when no bill is loaded or the master lacks the field. flagSet therefore treats a missing
// flag column as unset, and only a value converting to 1 counts as set.
QVariant masterValue(const Document& doc, const QString& field)
{
    return !doc.isEmpty() && doc.master.hasField(field) ? doc.value(field) : QVariant();
}

bool flagSet(const Document& doc, const char* field)
{
    return masterValue(doc, QLatin1String(field)).toInt() == 1;
}

// The name of a default record for the master's name column.
void fillDefault(RecordSet& master, const QString& keyField, const QString& key,
                 const QString& table, const QString& nameField)
{
    // Does nothing when the default key is empty, the master has no key column, or the key already
    // holds a valid value. The name is then looked up in the given table by that key.
    if (key.isEmpty() || !master.hasField(keyField) || master.value(0, keyField).isValid())
        return;
    master.setValue(0, keyField, key);
    if (master.hasField(nameField))
        master.setValue(0, nameField,
                        LookupFieldValue(mainConnection(), nameField, table, keyField, key));
}

} // namespace

TfrmRootOrder::TfrmRootOrder(const QString& componentName, const DocumentRules& rules,
                             QWidget* parent)
    : TfrmRootMDI(componentName, parent), suitbHead(new QToolBar(this)),
      dbOrderNo(new QLineEdit(this)), dbOrderDate(new QDateEdit(this)),
      suidbOperator(new QLineEdit(this)), suidbCheckMan(new QLineEdit(this)),
      dbCheckDate(new QLineEdit(this)), imgCheck(stamp(tr("Audited"), "imgCheck", this)),
      imgRed(stamp(tr("Red bill"), "imgRed", this)),
      imgHasRed(stamp(tr("Invalided"), "imgHasRed", this)), dbgDetail(new QTableView(this)),
      suiOrderMenu(new QMenu(this)), suiDetailMenu(new QMenu(this)), m_rules(rules),
      m_linesModel(new DocumentLinesModel(this)), m_footer(nullptr),
      m_header(new HeaderFields(this)), m_headerGrid(new QGridLayout)
{
    // The bill number handed over through the shared context is taken here; IniForm clears the
    // context value afterwards.
    strMTableIDValue = ctx().strOpenOrderNo;
    setWindowTitle(kind().caption);
    dbOrderNo->setObjectName(QStringLiteral("dbOrderNo"));
    dbOrderDate->setObjectName(QStringLiteral("dbOrderDate"));
    suidbOperator->setObjectName(QStringLiteral("suidbOperator"));
    suidbCheckMan->setObjectName(QStringLiteral("suidbCheckMan"));
    dbCheckDate->setObjectName(QStringLiteral("dbCheckDate"));
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    // With AllEditTriggers, any click or key starts editing, but only in cells whose model flags
    // are editable, which SetsuiToolar controls.
    dbgDetail->setModel(m_linesModel);
    dbgDetail->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgDetail->setEditTriggers(QAbstractItemView::AllEditTriggers);
    new FrozenColumns(dbgDetail, 2);
    m_footer = new GridFooter(dbgDetail, m_linesModel, this);

    // Header editors are tied to master fields by name; load and store copy values between them
    // and the master record.
    m_header->addShown(dbOrderNo, QStringLiteral("OrderNo"));
    m_header->addDate(dbOrderDate, QStringLiteral("OrderDate"));
    m_header->addShown(suidbOperator, QStringLiteral("Operator"));
    m_header->addShown(suidbCheckMan, QStringLiteral("CheckMan"));
    m_header->addShown(dbCheckDate, QStringLiteral("CheckDate"));
    m_header->setMaster(&m_doc.master);

    buildToolbar();

    m_headerGrid->addWidget(new QLabel(tr("Bill No."), this), 0, 0);
    m_headerGrid->addWidget(dbOrderNo, 0, 1);
    m_headerGrid->addWidget(new QLabel(tr("Bill Date"), this), 0, 2);
    m_headerGrid->addWidget(dbOrderDate, 0, 3);
    m_headerGrid->addWidget(new QLabel(tr("Operator"), this), 0, 4);
    m_headerGrid->addWidget(suidbOperator, 0, 5);
    auto* stamps = new QHBoxLayout;
    stamps->addStretch();
    for (QLabel* label : {imgCheck, imgRed, imgHasRed})
        stamps->addWidget(label);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("Auditor"), this));
    bottom->addWidget(suidbCheckMan);
    bottom->addWidget(new QLabel(tr("Audit Date"), this));
    bottom->addWidget(dbCheckDate);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(suitbHead);
    layout->addLayout(m_headerGrid);
    layout->addLayout(stamps);
    layout->addWidget(dbgDetail, 1);
    layout->addWidget(m_footer);
    layout->addLayout(bottom);

    // The grid's context menu saves the current column layout or opens column setup; both are
    // keyed by the kind's detail SQL.
    QAction* saveInterface = suiDetailMenu->addAction(tr("Save interface"));
    dbgDetail->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgDetail, &QWidget::customContextMenuRequested, this,
            [this] { suiDetailMenu->popup(QCursor::pos()); });
    connect(saveInterface, &QAction::triggered, this,
            [this] { SaveGridColumns(dbgDetail, kind().detailSql); });
    connect(suiDetailMenu->addAction(tr("Set Columns")), &QAction::triggered, this,
            [this] { SetGridColumns(kind().detailSql); });
}

void TfrmRootOrder::buildToolbar()
{
    suitbHead->setObjectName(QStringLiteral("suitbHead"));
    // One table gives each action its text, shortcut and placement. Every action is added to the
    // window, where its shortcut works while any child has focus. Those marked go on the toolbar,
    // and all but print, export and exit go into the right-click menu.
    const struct {
        QAction* action;
        const char* text;
        QKeySequence key;
        bool onToolbar;
    } actions[] = {
        {bAdd, "Add", QKeySequence(Qt::CTRL | Qt::Key_A), true},
        {bEdit, "Modify", QKeySequence(Qt::CTRL | Qt::Key_E), true},
        {bDeleteLine, "Del row", QKeySequence(Qt::CTRL | Qt::Key_D), true},
        {bDeleteOrder, "Del Bill", QKeySequence(Qt::CTRL | Qt::Key_Delete), true},
        {bCancel, "Cancel", QKeySequence(Qt::CTRL | Qt::Key_B), true},
        {bSave, "Save", QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {bCheck, "Audit", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), true},
        {bUnCheck, "Anti-audit", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U), true},
        {bRed, "Invalid", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), false},
        {bCopy, "拷贝单", QKeySequence(), false},
        {bQuery, "Search", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
        {bPrint, "Print", QKeySequence(), true},
        {bExcel, "Export", QKeySequence(), true},
        {bFirOrder, "First bill", QKeySequence(Qt::CTRL | Qt::Key_Home), false},
        {bPreOrder, "Front", QKeySequence(Qt::CTRL | Qt::Key_PageUp), false},
        {bNextOrder, "Next", QKeySequence(Qt::CTRL | Qt::Key_PageDown), false},
        {bLastOrder, "Last bill", QKeySequence(Qt::CTRL | Qt::Key_End), false},
        {bQuit, "Exit", QKeySequence(), true},
    };
    for (const auto& a : actions) {
        a.action->setText(tr(a.text));
        a.action->setShortcut(a.key);
        a.action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a.action);
        if (a.onToolbar)
            suitbHead->addAction(a.action);
        if (a.action != bPrint && a.action != bExcel && a.action != bQuit)
            suiOrderMenu->addAction(a.action);
    }
    bPrint->setMenu(suiPrintMenu());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this] { suiOrderMenu->popup(QCursor::pos()); });

    connect(bAdd, &QAction::triggered, this, &TfrmRootOrder::NewBill);
    connect(bEdit, &QAction::triggered, this, &TfrmRootOrder::EditBill);
    connect(bDeleteLine, &QAction::triggered, this, &TfrmRootOrder::DeleteLine);
    connect(bDeleteOrder, &QAction::triggered, this, &TfrmRootOrder::DeleteBill);
    connect(bCancel, &QAction::triggered, this, &TfrmRootOrder::CancelBill);
    connect(bSave, &QAction::triggered, this, &TfrmRootOrder::SaveBill);
    connect(bCheck, &QAction::triggered, this, &TfrmRootOrder::AuditBill);
    connect(bUnCheck, &QAction::triggered, this, &TfrmRootOrder::UnAuditBill);
    connect(bRed, &QAction::triggered, this, &TfrmRootOrder::InvalidBill);
    connect(bCopy, &QAction::triggered, this, &TfrmRootOrder::CopyBill);
    connect(bExcel, &QAction::triggered, this, &TfrmRootOrder::ExportDetail);
    connect(bQuery, &QAction::triggered, this, &TfrmRootOrder::QueryBill);
    connect(bQuit, &QAction::triggered, this, &QDialog::reject);
    connect(bFirOrder, &QAction::triggered, this, [this] { Navigate(Neighbour::First); });
    connect(bPreOrder, &QAction::triggered, this, [this] { Navigate(Neighbour::Previous); });
    connect(bNextOrder, &QAction::triggered, this, [this] { Navigate(Neighbour::Next); });
    connect(bLastOrder, &QAction::triggered, this, [this] { Navigate(Neighbour::Last); });
}

// Printing needs at least one line that is not blank by the kind's line key; otherwise a hint is
// shown and false returned.
bool TfrmRootOrder::CanPrint() const
{
    for (int row = 0; row < m_doc.lines.rowCount(); ++row)
        if (!Document::isBlankLine(m_doc.lines, row, kind().lineKey))
            return true;
    ShowHintBox(tr("No data can be printed!"));
    return false;
}

std::optional<ReportData> TfrmRootOrder::PrintData()
{
    // Works on copies, so blank rows can be dropped and the header can carry what the editors show
    // without changing the bill. The shared pointers in owned keep both copies alive as long as
    // the ReportData, whose rows and sets hold raw pointers.
    auto lines = std::make_shared<RecordSet>(m_doc.lines);
    DeleteEmptyRows(*lines, kind().lineKey);
    auto header = std::make_shared<RecordSet>(m_doc.master);
    if (m_header)
        m_header->store(*header); // what the header shows, typed or not yet saved
    ReportData data;
    data.rows = lines.get();
    data.sets.insert(QStringLiteral("Header"), header.get());
    data.owned << lines << header;
    return data;
}

ReportTemplate TfrmRootOrder::DefaultPrintTemplate()
{
    // Fields after the first in slstFieldNames are the summed columns. The amount field is the
    // last of them whose name contains Amount: Quantity, Amount, TaxAmount gives TaxAmount. Header
    // rows add labelled fields, except check boxes, and a picker row prints its name field.
    const QStringList summed = slstFieldNames.mid(1);
    const QList<TemplateColumn> columns = PrintColumns(dbgDetail, summed);
    if (columns.isEmpty())
        return {};
    QList<TemplateHeaderField> fields{{tr("Bill No"), QStringLiteral("Header.OrderNo")},
                                      {tr("Date"), QStringLiteral("Header.OrderDate")}};
    if (m_headerRows)
        for (const HeaderRow& row : m_headerRows->rows()) {
            if (row.label.isEmpty() || row.kind == HeaderRow::Check)
                continue;
            const QString field = row.picker ? row.picker->nameField : row.field;
            fields << TemplateHeaderField{row.label, QStringLiteral("Header.") + field};
        }
    QString amount;
    for (const QString& field : summed)
        if (field.contains(QStringLiteral("Amount"), Qt::CaseInsensitive))
            amount = field;
    return DefaultDocumentTemplate(windowTitle(), fields, columns, amount);
}

void TfrmRootOrder::IniForm()
{
    // The constructor has already taken the number, so the shared value is cleared here.
    ctx().strOpenOrderNo.clear();
    hideStamps();
    m_footer->setFooterFields(slstFieldNames);
    OpenMaster();
    FillPrintMenu(); // after the lines' columns are laid out: they shape the delivered template
}

Document TfrmRootOrder::loadDocument(const QString& orderNo)
{
    // An empty number uses a condition that matches no rows. This yields record sets with columns
    // but no rows, which NewBill fills with one fresh master row. If either module statement is
    // empty, the document comes back unfilled.
    const SqlCondition condition = orderNo.isEmpty()
                                       ? SqlCondition{QStringLiteral("(1=2)"), {}}
                                       : SqlCondition{QStringLiteral("(a.OrderNo = ?)"), {orderNo}};
    Document doc;
    const ModuleStatement master = GetModuleSql(mainConnection(), kind().masterSql, condition);
    const ModuleStatement lines = GetModuleSql(mainConnection(), kind().detailSql, condition);
    if (master.isEmpty() || lines.isEmpty())
        return doc;
    SqlRows m = mainConnection().exec(master.sql, master.binds);
    doc.master = RecordSet::fromQuery(m);
    SqlRows l = mainConnection().exec(lines.sql, lines.binds);
    doc.lines = RecordSet::fromQuery(l);
    return doc;
}

void TfrmRootOrder::OpenMaster()
{
    // Browse state is set before loading, and a failed load shows an empty bill. intEdit 0 means
    // neither new (1) nor edited (2).
    SetsuiToolar(BrowseState);
    try {
        m_doc = loadDocument(strMTableIDValue);
    } catch (const std::exception&) {
        ShowErrorBox(tr("The SQL sentence of the DD has solecism"));
        m_doc = Document{};
    }
    intEdit = 0;
    showDocument();
}

void TfrmRootOrder::setCostColumns(const QStringList& fields)
{
    // One delegate is made and shared by every listed column; showLineGrid installs it.
    m_costColumns = fields;
    if (!m_costDelegate)
        m_costDelegate = new CostPriceDelegate(this);
}

void TfrmRootOrder::showLineGrid()
{
    // Rebinding resets the model before initDbGrid lays out the columns. The cost delegate is then
    // attached by column index, skipping fields the lines lack.
    m_linesModel->setLines(&m_doc.lines);
    initDbGrid(dbgDetail, kind().detailSql);
    for (const QString& field : m_costColumns) {
        const int column = m_linesModel->columnOfField(field);
        if (column >= 0)
            dbgDetail->setItemDelegateForColumn(column, m_costDelegate);
    }
}

void TfrmRootOrder::showDocument()
{
    // afterOpen runs after grid, header and footer are filled; toolbar state and stamps come last
    // because they read the loaded flags.
    showLineGrid();
    m_header->load(m_doc.master);
    m_footer->setFooterFields(slstFieldNames);
    afterOpen();
    SetsuiToolar(m_state);
    showStamps();
}

void TfrmRootOrder::RefreshBill()
{
    OpenMaster();
}

void TfrmRootOrder::showStamps()
{
    imgCheck->setVisible(flagSet(m_doc, "CheckFlag"));
    imgRed->setVisible(flagSet(m_doc, "RedFlag"));
    imgHasRed->setVisible(flagSet(m_doc, "HasRed"));
}

void TfrmRootOrder::hideStamps()
{
    for (QLabel* label : {imgCheck, imgRed, imgHasRed})
        label->hide();
}

void TfrmRootOrder::SetsuiToolar(int state)
{
    m_state = state;
    // Editing enables save, cancel and line delete and disables browsing. Edit, delete and audit
    // need a shown, unaudited bill. Unaudit and invalid need an audited one that is not reversed:
    // with CheckFlag 1 and RedFlag 1, neither is enabled.
    const bool editing = state != BrowseState;
    const bool shown = !m_doc.isEmpty() && !editing;
    const bool audited = flagSet(m_doc, "CheckFlag");
    const bool reversed = flagSet(m_doc, "RedFlag") || flagSet(m_doc, "HasRed");
    for (QAction* a : {bCancel, bSave, bDeleteLine})
        a->setEnabled(editing);
    bAdd->setEnabled(!editing);
    bQuery->setEnabled(!editing && !m_searchList.isEmpty());
    for (QAction* a : {bFirOrder, bPreOrder, bNextOrder, bLastOrder})
        a->setEnabled(!editing);
    bEdit->setEnabled(shown && !audited);
    bDeleteOrder->setEnabled(shown && !audited);
    bCheck->setEnabled(shown && !audited);
    bUnCheck->setEnabled(shown && audited && !reversed);
    bRed->setEnabled(shown && audited && !reversed);
    bRed->setVisible(m_rules.redFlushes());
    bCopy->setEnabled(!m_doc.isEmpty());
    bPrint->setEnabled(shown && !suiPrintMenu()->isEmpty());
    bExcel->setEnabled(!editing);
    bQuit->setEnabled(true);
    // Whatever the state allows, an action bound to a right needs it.
    for (QAction* a : {bAdd, bEdit, bDeleteOrder, bPrint, bExcel, bCheck, bRed, bUnCheck})
        if (!isPermitted(a))
            a->setEnabled(false);
    m_header->setEditable(editing);
    m_linesModel->setEditable(editing);
}

void TfrmRootOrder::NewBill()
{
    // Nothing in the window changes unless loading, column discovery and numbering all succeed;
    // m_doc is replaced only afterwards.
    Document fresh;
    try {
        fresh = loadDocument(QString());
    } catch (const std::exception&) {
        ShowErrorBox(tr("The SQL sentence of the DD has solecism"));
        return;
    }
    if (fresh.master.fields().isEmpty())
        return;
    QString provisional;
    try {
        provisional = NewOrderNo(mainSession(), kind().billName, false);
    } catch (const Refusal& refusal) {
        ShowErrorBox(refusal.message());
        return;
    } catch (const DbError&) {
        ShowErrorBox(tr("Fetch bill number failed! Please make sure whether the network "
                        "connection is normal."));
        return;
    }
    fresh.master.appendRow();
    RecordSet& master = fresh.master;
    master.setValueIfPresent(0, QStringLiteral("OrderNo"), provisional);
    // The date comes from the server clock, not the workstation's.
    master.setValueIfPresent(0, QStringLiteral("OrderDate"), mainConnection().serverTime().date());
    master.setValueIfPresent(0, QStringLiteral("Operator"), mainSession().user.strUserName);
    master.setValueIfPresent(0, QStringLiteral("SettleTypeFlag"), 0);
    fillDefault(master, QStringLiteral("StoreNo"), mainSession().book.strDefStoreNo,
                QStringLiteral("JBStore"), QStringLiteral("StoreName"));
    fillDefault(master, QStringLiteral("ClientNo"), mainSession().book.strDefClientNo,
                QStringLiteral("JBClient"), QStringLiteral("ClientName"));
    fillDefault(master, QStringLiteral("SupplierNo"), mainSession().book.strDefSupplierNo,
                QStringLiteral("JBSupplier"), QStringLiteral("SupplierName"));
    m_doc = fresh;
    hideStamps();
    intEdit = 1;
    m_state = NewState;
    // afterNewBill runs before grid and header are shown, so its changes appear.
    // editingChanged(true) runs after the state makes the model editable.
    afterNewBill();
    showLineGrid();
    m_header->load(m_doc.master);
    m_footer->refresh();
    SetsuiToolar(NewState);
    editingChanged(true);
}

void TfrmRootOrder::EditBill()
{
    // Audited bills cannot be edited; intEdit 2 makes SaveBill save in edit mode.
    if (m_doc.isEmpty() || flagSet(m_doc, "CheckFlag"))
        return;
    intEdit = 2;
    hideStamps();
    m_state = EditState;
    editingChanged(true);
    SetsuiToolar(EditState);
}

bool TfrmRootOrder::report(const DocumentOutcome& outcome, bool errorBox)
{
    // The error is shown only when asked; the return value is whether the outcome succeeded.
    if (!outcome.ok && errorBox)
        ShowErrorBox(outcome.error);
    return outcome.ok;
}

bool TfrmRootOrder::SaveBill()
{
    if (m_state == BrowseState || m_doc.isEmpty())
        return false;
    dbgDetail->setFocus(); // an open cell editor hands its text over first
    beforeSave();
    // Header edits go into the master first, then a copy is saved, so a failed save leaves m_doc
    // as it was for another try. On success the saved number becomes current and the bill is
    // reloaded.
    m_header->store(m_doc.master);
    Document toSave = m_doc;
    const DocumentOutcome outcome =
        SaveDocument(mainSession(), m_rules, toSave, intEdit == 1 ? SaveMode::New : SaveMode::Edit);
    if (!report(outcome))
        return false;
    strMTableIDValue = outcome.orderNo;
    editingChanged(false);
    OpenMaster();
    return true;
}

void TfrmRootOrder::CancelBill()
{
    // Reloads strMTableIDValue. NewBill never changes it, so cancelling a new bill returns to the
    // bill shown before.
    hideStamps();
    editingChanged(false);
    OpenMaster();
}

void TfrmRootOrder::DeleteBill()
{
    if (m_doc.isEmpty())
        return;
    if (!AskYesNo(tr("The bill deleted cannot be restored, Are you sure to delete the bill of "
                     "document?"),
                  tr("Hint")))
        return;
    // The result is reported, and the current number is reloaded whether or not the delete
    // succeeded.
    report(DeleteDocument(mainSession(), kind(), m_doc.orderNo()));
    RefreshBill();
}

bool TfrmRootOrder::AuditBill()
{
    if (m_doc.isEmpty()) {
        ShowErrorBox(tr("The empty bill can not be audited!"));
        return false;
    }
    // An empty result returns false with no reload or message; otherwise the bill is reloaded
    // before the outcome is reported.
    const std::optional<DocumentOutcome> outcome = audit();
    if (!outcome)
        return false;
    RefreshBill();
    return report(*outcome);
}

std::optional<DocumentOutcome> TfrmRootOrder::audit()
{
    return AuditDocument(mainSession(), m_rules, m_doc.orderNo());
}

bool TfrmRootOrder::UnAuditBill()
{
    if (m_doc.isEmpty())
        return false;
    const DocumentOutcome outcome = UnAuditDocument(mainSession(), m_rules, m_doc.orderNo());
    RefreshBill();
    return report(outcome);
}

bool TfrmRootOrder::InvalidBill()
{
    if (m_doc.isEmpty())
        return false;
    if (!AskYesNo(tr("Invailding the bill and create a new bill,are you sure to invaild it?"),
                  tr("Hint")))
        return false;
    // On success the returned number replaces strMTableIDValue, so the reload shows that bill. On
    // failure the same bill is reloaded and the error shown.
    const DocumentOutcome outcome = RedFlushDocument(mainSession(), m_rules, m_doc.orderNo());
    if (outcome.ok)
        strMTableIDValue = outcome.orderNo; // the red copy
    RefreshBill();
    return report(outcome);
}

void TfrmRootOrder::CopyBill()
{
    if (m_doc.isEmpty())
        return;
    // The source is copied first because NewBill replaces m_doc. If NewBill stops short of new
    // state, as when numbering fails, nothing is copied.
    const Document source = m_doc;
    NewBill();
    if (m_state != NewState)
        return;
    static const QStringList own{QStringLiteral("OrderNo"), QStringLiteral("OrderDate"),
                                 QStringLiteral("Operator")};
    // Master fields are copied except number, date, operator, state columns and the kind's posted
    // columns. Lines are copied whole, with their OrderNo cleared.
    for (const QString& field : source.master.fields())
        if (!own.contains(field, Qt::CaseInsensitive) &&
            !DocumentStateColumns().contains(field, Qt::CaseInsensitive) &&
            !kind().postedColumns.contains(field, Qt::CaseInsensitive))
            m_doc.master.setValueIfPresent(0, field, source.master.value(0, field));
    m_doc.lines = source.lines;
    for (int row = 0; row < m_doc.lines.rowCount(); ++row)
        m_doc.lines.setValueIfPresent(row, QStringLiteral("OrderNo"), QVariant());
    showLineGrid();
    m_header->load(m_doc.master);
    afterOpen();
    SetsuiToolar(NewState);
}

void TfrmRootOrder::DeleteLine()
{
    const int row = dbgDetail->currentIndex().row();
    // Removes the current row only while editing and only when it lies within the lines; the model
    // is then reset.
    if (m_state == BrowseState || row < 0 || row >= m_doc.lines.rowCount())
        return;
    m_doc.lines.removeRow(row);
    m_linesModel->linesReset();
}

void TfrmRootOrder::Navigate(Neighbour which)
{
    QString number;
    try {
        // An empty number is passed when no bill is shown.
        number = NeighbourOrderNo(mainConnection(), kind().masterTable,
                                  m_doc.isEmpty() ? QString() : m_doc.orderNo(), which);
    } catch (const DbError& e) {
        ShowErrorBox(e.message());
        return;
    }
    // When there is no neighbour, Previous or Next is disabled. After a move, OpenMaster's
    // SetsuiToolar has re-enabled all four, so First disables Previous and Last disables Next.
    if (number.isEmpty()) {
        if (which == Neighbour::Previous)
            bPreOrder->setEnabled(false);
        if (which == Neighbour::Next)
            bNextOrder->setEnabled(false);
        return;
    }
    strMTableIDValue = number;
    OpenMaster();
    bPreOrder->setEnabled(which != Neighbour::First);
    bNextOrder->setEnabled(which != Neighbour::Last);
}

void TfrmRootOrder::setHeaderRows(const QList<HeaderRow>& rows)
{
    // Extra header rows are appended below the rows already in the grid, and a row's draw action
    // calls DrawFromDocument.
    m_headerRows = std::make_unique<HeaderEditors>(
        rows, m_header, m_headerGrid, m_headerGrid->rowCount(), this,
        [this](const HeaderRow& row) { DrawFromDocument(row); });
}

QWidget* TfrmRootOrder::headerEditor(const char* name) const
{
    // Null until setHeaderRows has been called.
    return m_headerRows ? m_headerRows->editor(name) : nullptr;
}

QLabel* TfrmRootOrder::headerLabel(const char* name) const
{
    return m_headerRows ? m_headerRows->label(name) : nullptr;
}

QWidget* TfrmRootOrder::headerCell(const char* name) const
{
    return m_headerRows ? m_headerRows->cell(name) : nullptr;
}

void TfrmRootOrder::setSearchList(const QString& listClass, const SqlCondition& condition)
{
    m_searchList = listClass;
    m_searchCondition = condition;
}

void TfrmRootOrder::QueryBill()
{
    // Searching works only in browse state with a list class set; an empty choice keeps the
    // current bill.
    if (m_searchList.isEmpty() || m_state != BrowseState)
        return;
    const QString number = ChooseDocument(this, m_searchList, {m_searchCondition});
    if (number.isEmpty())
        return;
    strMTableIDValue = number;
    OpenMaster();
}

void TfrmRootOrder::DrawFromDocument(const HeaderRow& row)
{
    const DrawSource& source = row.draw;
    // Drawing is allowed only for a new bill. Header edits are stored first, so choose sees them
    // and picks the list and condition. A false Attempt stops the flow; otherwise the header and
    // lines are redisplayed and editing is entered again.
    if (m_state != NewState) {
        ShowHintBox(RefusalText(source.notEditing));
        return;
    }
    m_header->store(m_doc.master);
    DrawChoice choice;
    if (!Attempt([&] { choice = source.choose(m_doc); }))
        return;
    const QString sourceNo = ChooseDocument(this, choice.listClass, {choice.condition, true});
    if (sourceNo.isEmpty())
        return;
    if (!Attempt([&] { source.draw(mainSession(), m_doc, sourceNo); }))
        return;
    m_header->load(m_doc.master);
    linesReplaced();
    editingChanged(true);
}

QString TfrmRootOrder::exportFileName()
{
    return AskExportFileName(this);
}

void TfrmRootOrder::ExportDetail()
{
    ExportGridToChosenFile(dbgDetail, exportFileName());
}

bool TfrmRootOrder::FormCloseQuery()
{
    // An enabled Save means the window is editing, so closing asks first; in browse state it
    // closes at once.
    if (!bSave->isEnabled())
        return true;
    return AskYesNo(tr("The data haven't been saved .,are you sure to exit?"), tr("hint"));
}
