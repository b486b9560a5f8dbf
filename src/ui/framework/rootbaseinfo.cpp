/*
 * The list window of one master table: the constructor builds the toolbar, quick-search panel,
 * hidden category tree and grid and wires every action, and IniForm, run after a concrete window
 * has filled its fields, reads the statement and key column and derives the quick-search columns
 * before the first query. Every re-query goes through openList, which joins the base condition,
 * the chosen category and the quick search into one condition. Adding, modifying and viewing all
 * go through openEditDialog. After a save, Requery or a delete, the record is found again by its
 * key, or the last row becomes current.
 */
#include "ui/framework/rootbaseinfo.h"

#include "base/refusal.h"
#include "book/session.h"
#include "printing/defaulttemplates.h"
#include "printing/reportlayout.h"
#include "ui/framework/failures.h"

#include "common/baselist.h"
#include "common/modulesql.h"
#include "sql/dberror.h"
#include "ui/framework/buttons.h"
#include "ui/framework/context.h"
#include "ui/framework/gridexport.h"
#include "ui/framework/gridsetup.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/rootset.h"
#include "ui/framework/tdmfm.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Members are built in header order, so pnlQuickSearch exists before the labels, edits and
// btSearch parented to it, and dbgBaseInfo exists before m_grid wraps it.
TfrmRootBaseInfo::TfrmRootBaseInfo(const QString& componentName, QWidget* parent)
    : TfrmRootMDI(componentName, parent), suitbHead(new QToolBar(this)),
      suitreeType(new QTreeWidget(this)), dbgBaseInfo(new QTableView(this)),
      pnlQuickSearch(new QWidget(this)), lblCode(new QLabel(tr("Code"), pnlQuickSearch)),
      suiedtCode(new QLineEdit(pnlQuickSearch)), lblName(new QLabel(tr("Name"), pnlQuickSearch)),
      suiedtName(new QLineEdit(pnlQuickSearch)),
      btSearch(namedButton(pnlQuickSearch, QStringLiteral("btSearch"), tr("Search"))),
      btBB(namedButton(this, QStringLiteral("btBB"), tr("Quickly Search"))),
      bbtAA(new QToolButton(this)), suipopReport(new QMenu(this)), popGrid(new QMenu(this)),
      m_grid(new BaseDataGrid(dbgBaseInfo))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    suitbHead->setObjectName(QStringLiteral("suitbHead"));
    suitreeType->setObjectName(QStringLiteral("suitreeType"));
    dbgBaseInfo->setObjectName(QStringLiteral("dbgBaseInfo"));
    pnlQuickSearch->setObjectName(QStringLiteral("pnlQuickSearch"));
    suiedtCode->setObjectName(QStringLiteral("suiedtCode"));
    suiedtName->setObjectName(QStringLiteral("suiedtName"));
    bbtAA->setObjectName(QStringLiteral("bbtAA"));
    suipopReport->setObjectName(QStringLiteral("suipopReport"));

    bAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    bEdit->setText(tr("Modify"));
    bEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    bDeleteOrder->setShortcut(QKeySequence(Qt::Key_Delete));
    bExcel->setText(tr("Export"));
    bQuery->setText(tr("Search"));
    bQuery->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    bPrint->setMenu(suiPrintMenu());
    // widgetForAction gives the button the toolbar made for each action, and the name goes on that
    // button, not on the action.
    const QList<std::pair<QAction*, const char*>> tools{
        {bAdd, "suitbAdd"},     {bEdit, "suitbEdit"},   {bDeleteOrder, "suitbDeleteOrder"},
        {bExcel, "suitbExcel"}, {bQuery, "suitbQuery"}, {bPrint, "suitbPrint"},
        {bQuit, "suitbQuit"}};
    for (const auto& [action, name] : tools) {
        suitbHead->addAction(action);
        suitbHead->widgetForAction(action)->setObjectName(QLatin1String(name));
    }
    bbtAA->setText(tr("Analysis"));
    bbtAA->setMenu(suipopReport);
    bbtAA->setPopupMode(QToolButton::InstantPopup);
    // suipopReport starts empty, so the Analysis button stays hidden until a window fills its menu
    // and shows it.
    bbtAA->hide();
    suitbHead->addWidget(bbtAA);
    suitbHead->addWidget(btBB);

    auto* quick = new QHBoxLayout(pnlQuickSearch);
    quick->setContentsMargins(0, 0, 0, 0);
    quick->addWidget(lblCode);
    quick->addWidget(suiedtCode);
    quick->addWidget(lblName);
    quick->addWidget(suiedtName);
    quick->addWidget(btSearch);
    quick->addStretch();

    // The tree stays hidden unless IniForm finds a category tree; the stretch factor gives any
    // extra width to the grid.
    suitreeType->setHeaderHidden(true);
    suitreeType->hide();
    auto* splitter = new QSplitter(this);
    splitter->addWidget(suitreeType);
    splitter->addWidget(dbgBaseInfo);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(suitbHead);
    layout->addWidget(pnlQuickSearch);
    layout->addWidget(splitter, 1);

    QAction* saveInterface = popGrid->addAction(tr("Save interface"));
    saveInterface->setObjectName(QStringLiteral("pmSaveInterface"));
    dbgBaseInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgBaseInfo, &QWidget::customContextMenuRequested, this,
            [this] { popGrid->popup(QCursor::pos()); });
    connect(saveInterface, &QAction::triggered, this, &TfrmRootBaseInfo::saveLayout);
    // strMDataSQL is read when the menu item is clicked, so a value set by the concrete window
    // after construction is used.
    connect(popGrid->addAction(tr("Set Columns")), &QAction::triggered, this,
            [this] { SetGridColumns(strMDataSQL); });

    connect(bAdd, &QAction::triggered, this, &TfrmRootBaseInfo::AddData);
    connect(bEdit, &QAction::triggered, this, &TfrmRootBaseInfo::ModifyData);
    connect(bDeleteOrder, &QAction::triggered, this, &TfrmRootBaseInfo::DeleteData);
    connect(bExcel, &QAction::triggered, this, &TfrmRootBaseInfo::ExportData);
    connect(bPrint, &QAction::triggered, this, &TfrmRootBaseInfo::printClicked);
    connect(bQuit, &QAction::triggered, this, &QDialog::reject);
    connect(bQuery, &QAction::triggered, this, [this] {
        pnlQuickSearch->show();
        suiedtCode->setFocus();
    });
    connect(btBB, &QPushButton::clicked, this,
            [this] { pnlQuickSearch->setVisible(!pnlQuickSearch->isVisible()); });
    connect(btSearch, &QPushButton::clicked, this, &TfrmRootBaseInfo::QuickSearch);
    connect(dbgBaseInfo, &QTableView::doubleClicked, this, &TfrmRootBaseInfo::ViewData);
    connect(suitreeType, &QTreeWidget::itemClicked, this, &TfrmRootBaseInfo::typeClicked);
    OnEnterKey(suiedtCode, [this] { QuickSearch(); });
    OnEnterKey(suiedtName, [this] { QuickSearch(); });
    // Enter on the grid edits when Modify is enabled and otherwise only views.
    OnEnterKey(dbgBaseInfo, [this] { bEdit->isEnabled() ? ModifyData() : ViewData(); });
}

void TfrmRootBaseInfo::setRootSetForm(TfrmRootSet* form)
{
    frmSRootSet = form;
    if (!form)
        return;
    // The dialog flag is kept so the form still opens as its own window while this window owns it.
    form->setParent(this, form->windowFlags() | Qt::Dialog);
    // After a save the saved key is selected again; when it is not in the list, the last row
    // becomes current.
    connect(form, &TfrmRootSet::dataSaved, this, [this](const QString& key) {
        openList();
        reselect(key);
    });
}

void TfrmRootBaseInfo::IniForm()
{
    // When Attempt reports a failure, strBSQL may stay empty, and then openList shows nothing.
    if (!Attempt([this] {
            strBSQL = GetModuleSql(mainConnection(), strMDataSQL);
            strBTableKey = GetModuleKeyField(mainConnection(), strMDataSQL);
        }))
        return;
    // For a key "GoodsNo" the stem is "Goods", giving "GoodsCode" and "GoodsName"; a key without
    // the "No" suffix, such as "ID", gives "IDCode".
    QString stem = strBTableKey;
    if (stem.endsWith(QStringLiteral("No")))
        stem.chop(2);
    if (strCodeFieldName.isEmpty())
        strCodeFieldName = stem + QStringLiteral("Code");
    if (strNameFieldName.isEmpty())
        strNameFieldName = stem + QStringLiteral("Name");
    if (hasTypeTree()) {
        suitreeType->show();
        LoadTypeTree(suitreeType, *this);
    }
    openList();
    m_grid->selectRow(0);
    FillPrintMenu();
}

void TfrmRootBaseInfo::openList()
{
    if (strBSQL.isEmpty())
        return;
    // The three conditions are joined with AND; each defaults to SqlCondition::all().
    const SqlCondition condition =
        andCondition(andCondition(strWhere, m_typeCondition), m_searchCondition);
    // The dictionary layout is applied only when the columns changed, so a re-query keeps widths
    // and order the user set.
    if (m_grid->open(strMDataSQL, condition))
        initDbGrid(dbgBaseInfo, strMDataSQL);
}

void TfrmRootBaseInfo::Requery()
{
    // The key is read before openList replaces the rows it comes from.
    const QString key = currentKey();
    openList();
    reselect(key);
}

QString TfrmRootBaseInfo::currentKey() const
{
    return m_grid->currentValue(strBTableKey).toString();
}

void TfrmRootBaseInfo::reselect(const QString& key)
{
    // With no rows, rowCount() - 1 is -1, which is passed to selectRow as it is.
    if (!m_grid->selectValue(strBTableKey, key))
        m_grid->selectRow(m_grid->rowCount() - 1);
}

bool TfrmRootBaseInfo::CanPrint() const
{
    return m_grid->rowCount() > 0;
}

std::optional<ReportData> TfrmRootBaseInfo::PrintData()
{
    ReportData data;
    // The report points at the grid's own rows, so it is valid only until the grid opens or sets
    // rows again.
    data.rows = &m_grid->rows();
    return data;
}

ReportTemplate TfrmRootBaseInfo::DefaultPrintTemplate()
{
    const QList<TemplateColumn> columns = PrintColumns(dbgBaseInfo);
    // With no printable columns an empty template is returned.
    return columns.isEmpty() ? ReportTemplate() : DefaultListTemplate(windowTitle(), columns);
}

void TfrmRootBaseInfo::openEditDialog(int mode, const QString& key)
{
    // The fields follow EditRequest's order; the category chosen in the tree becomes the default
    // category of a new record.
    const EditRequest request{strMDataSQL, strMTableName,   strBTableKey,     key,
                              mode,        strBTypeNoValue, strBTypeNameValue};
    // An empty key means adding, so no row is selected afterwards.
    if (RunEditDialog(frmSRootSet, request) && !key.isEmpty())
        m_grid->selectValue(strBTableKey, key);
}

void TfrmRootBaseInfo::AddData()
{
    // Adding is refused while the session has no organisation department.
    if (mainSession().book.strOrgDptNo.isEmpty()) {
        ShowHintBox(RefusalText(Refused::NoOrganisation));
        return;
    }
    openEditDialog(TfrmRootSet::Add, QString());
}

void TfrmRootBaseInfo::ModifyData()
{
    const QString key = currentKey();
    if (!key.isEmpty())
        openEditDialog(TfrmRootSet::Edit, key);
}

void TfrmRootBaseInfo::ViewData()
{
    const QString key = currentKey();
    if (!key.isEmpty())
        openEditDialog(TfrmRootSet::View, key);
}

void TfrmRootBaseInfo::DeleteData()
{
    // The record index is kept with the key for the system-record check.
    const int record = m_grid->currentRecord();
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    if (IsSystemRecord(m_grid->rows(), record)) {
        ShowErrorBox(tr("System administrator's data can not be deleted!"));
        return;
    }
    if (!AskYesNo(tr("Are you sure to delete the data? "), tr("Hint")))
        return;
    // A failed delete is reported, and the list is still read again.
    try {
        DeleteBaseRecord(mainSession(),
                         {strMTableName, strBTableKey, key, support().rightsModuleNo()},
                         support().moduleCaption());
    } catch (const std::exception& e) {
        ShowFailure(e);
    }
    // After a delete the key is usually gone, so reselect moves to the last row.
    openList();
    reselect(key);
}

QString TfrmRootBaseInfo::exportFileName()
{
    return AskExportFileName(this);
}

void TfrmRootBaseInfo::ExportData()
{
    if (m_grid->rowCount() == 0) {
        ShowHintBox(tr("No data can be export"));
        return;
    }
    // An empty file name from exportFileName means the user cancelled.
    ExportGridToChosenFile(dbgBaseInfo, exportFileName());
}

void TfrmRootBaseInfo::printClicked()
{
    if (!CanPrint()) {
        ShowHintBox(tr("No data can be print!"));
        return;
    }
    suiPrintMenu()->popup(QCursor::pos());
}

void TfrmRootBaseInfo::QuickSearch()
{
    // On invalid input the message is shown and both the previous search condition and the list
    // stay as they were.
    try {
        m_searchCondition = quickSearchCondition(strCodeFieldName, suiedtCode->text(),
                                                 strNameFieldName, suiedtName->text());
    } catch (const std::invalid_argument& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    openList();
    m_grid->selectRow(0);
}

void TfrmRootBaseInfo::typeClicked(QTreeWidgetItem* item)
{
    const std::optional<TNodeData> node = TypeNodeData(item);
    // An item without node data clears the category, so the list shows every category again.
    strBTypeNoValue = node ? node->SonID : QString();
    strBTypeNameValue = node ? node->Soncaption : QString();
    m_typeCondition = node ? categoryCondition(node->AutoValue) : SqlCondition::all();
    openList();
    m_grid->selectRow(0);
}

void TfrmRootBaseInfo::saveLayout()
{
    // The layout is saved under strMDataSQL, the same key initDbGrid and Set Columns use.
    SaveGridColumns(dbgBaseInfo, strMDataSQL);
}
