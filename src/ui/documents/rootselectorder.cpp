/*
 * Shows a modal list of documents of one DocumentListKind: a filter bar with date range, number
 * and state over a master grid of documents and a detail grid of the current document's lines.
 * choose stores the caller's condition and audited-only flag, then runs the dialog; IniForm loads
 * both module statements, shows the initial filter and opens the master. SearchData rebuilds the
 * condition from the filter bar, openMaster fills the master grid, and loadDetail follows its
 * current row. ChooseData leaves the chosen numbers in strOrderNo and strOrderNos.
 * RegisterDocumentLists makes each kind creatable by class name, and ChooseDocument creates one
 * and returns the number chosen.
 */
#include "ui/documents/rootselectorder.h"
#include "base/refusal.h"

#include "book/systemdata.h"
#include "common/baselist.h"
#include "common/modulesql.h"
#include "documents/document.h"
#include "sql/connection.h"
#include "ui/framework/buttons.h"
#include "ui/framework/gridexport.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Used both for the date boxes' display and for strBeginDate and strEndDate.
const char* const DateFormat = "yyyy-MM-dd";

QDateEdit* dateBox(QWidget* parent, const char* name)
{
    auto* box = new QDateEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QLatin1String(DateFormat));
    return box;
}

// The custom context menu policy lets the constructor pop up its own grid menus.
QTableView* gridView(QWidget* parent, const char* name)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

} // namespace

TfrmRootSelectOrder::TfrmRootSelectOrder(const DocumentListKind& kind, QWidget* parent)
    : TfrmRootSui(componentNameOf(QLatin1String(kind.className)), parent),
      dbtBeginDate(dateBox(this, "dbtBeginDate")), dbtEndDate(dateBox(this, "dbtEndDate")),
      edtOrderNo(new QLineEdit(this)), suicmbStatus(new QComboBox(this)),
      btQuery(namedButton(this, QStringLiteral("btQuery"), tr("Search"))),
      dbgMain(gridView(this, "dbgMain")), dbgDetail(gridView(this, "dbgDetail")),
      btSelect(namedButton(this, QStringLiteral("btSelect"), tr("Select"))),
      btAdvance(namedButton(this, QStringLiteral("btAdvance"), tr("Advanced search"))),
      btExport(namedButton(this, QStringLiteral("btExport"), tr("Export"))),
      btExit(namedButton(this, QStringLiteral("btExit"), tr("Exit"))), pmMain(new QMenu(this)),
      pmDetail(new QMenu(this)), m_master(new BaseDataGrid(dbgMain)),
      m_detail(new BaseDataGrid(dbgDetail))
{
    // The caption is translated in the "DocumentLists" context, and the kind's two statement names
    // feed every later load.
    setWindowTitle(QCoreApplication::translate("DocumentLists", kind.caption));
    strMDataSQL = QLatin1String(kind.masterSql);
    strDDataSQL = QLatin1String(kind.detailSql);
    edtOrderNo->setObjectName(QStringLiteral("edtOrderNo"));
    suicmbStatus->setObjectName(QStringLiteral("suicmbStatus"));
    // In the order of DocumentState.
    suicmbStatus->addItems({tr("Pending bill"), tr("Audited bill"), tr("All bill")});
    btAdvance->hide();
    resize(800, 560);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Date"), this));
    top->addWidget(dbtBeginDate);
    top->addWidget(new QLabel(tr("To"), this));
    top->addWidget(dbtEndDate);
    top->addWidget(new QLabel(tr("Bill No."), this));
    top->addWidget(edtOrderNo, 1);
    top->addWidget(new QLabel(tr("State"), this));
    top->addWidget(suicmbStatus);
    top->addWidget(btQuery);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(dbgMain);
    splitter->addWidget(dbgDetail);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttonRow({btSelect, btAdvance, btExport, btExit}));

    // "Save interface" and "Set Columns" work on each grid's own statement.
    const QList<std::tuple<QMenu*, QTableView*, bool>> menus{{pmMain, dbgMain, true},
                                                             {pmDetail, dbgDetail, false}};
    for (const auto& [menu, grid, master] : menus) {
        QAction* save = menu->addAction(tr("Save interface"));
        save->setObjectName(master ? QStringLiteral("pmMainSaveInterface")
                                   : QStringLiteral("pmDetailSaveInterface"));
        connect(grid, &QWidget::customContextMenuRequested, menu,
                [menu] { menu->popup(QCursor::pos()); });
        connect(save, &QAction::triggered, this, [this, grid, master] {
            SaveGridColumns(grid, master ? strMDataSQL : strDDataSQL);
        });
        connect(menu->addAction(tr("Set Columns")), &QAction::triggered, this,
                [this, master] { SetGridColumns(master ? strMDataSQL : strDDataSQL); });
    }

    connect(btQuery, &QPushButton::clicked, this, &TfrmRootSelectOrder::SearchData);
    connect(btSelect, &QPushButton::clicked, this, &TfrmRootSelectOrder::ChooseData);
    connect(btExport, &QPushButton::clicked, this, &TfrmRootSelectOrder::ExportData);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgMain, &QTableView::doubleClicked, this, &TfrmRootSelectOrder::ChooseData);
    // A row change loads its lines, except while openMaster fills the grid, which loads them once
    // after.
    connect(dbgMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_openingMaster)
            loadDetail();
    });
    // Enter in a filter field searches; Enter in the master grid chooses.
    for (QWidget* input : std::initializer_list<QWidget*>{dbtBeginDate, dbtEndDate, edtOrderNo})
        OnEnterKey(input, [this] { SearchData(); });
    OnEnterKey(dbgMain, [this] { ChooseData(); });
}

void TfrmRootSelectOrder::ApplyRights()
{
    // Cleared for every document list.
    OpNoViewRight = false;
}

// Returns whatever number ChooseData left in strOrderNo when the modal run ends.
QString TfrmRootSelectOrder::choose(const DocumentListRequest& request)
{
    strWhere = request.condition;
    auditedOnly = request.auditedOnly;
    strwhereExplain.clear();
    exec();
    return strOrderNo;
}

DocumentListRequest TfrmRootSelectOrder::request() const
{
    return {strWhere, auditedOnly};
}

// Selection is by whole rows so ChooseData can collect every selected document.
void TfrmRootSelectOrder::setMultiSelect(bool multi)
{
    dbgMain->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
    dbgMain->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TfrmRootSelectOrder::IniForm()
{
    // A previous choice is cleared first; an empty master statement leaves both grids unopened.
    strOrderNo.clear();
    strOrderNos.clear();
    strMSQL = GetModuleSql(mainConnection(), strMDataSQL);
    if (strMSQL.isEmpty())
        return;
    strDSQL = GetModuleSql(mainConnection(), strDDataSQL);
    DocumentListFilter filter;
    try {
        // The first filter comes from the request and the server's date; a failure is shown and
        // nothing opens.
        filter = initialDocumentFilter(request(), mainConnection().serverTime().date());
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    showFilter(filter);
    // The state combo is locked when only audited documents are offered.
    suicmbStatus->setEnabled(!auditedOnly);
    openMaster(documentListCondition(request(), filter));
    dbgMain->setFocus();
}

void TfrmRootSelectOrder::showFilter(const DocumentListFilter& filter)
{
    dbtBeginDate->setDate(filter.beginDate);
    dbtEndDate->setDate(filter.endDate);
    edtOrderNo->setText(filter.orderNo);
    suicmbStatus->setCurrentIndex(int(filter.state));
}

void TfrmRootSelectOrder::SearchData()
{
    DocumentListFilter filter;
    filter.state = DocumentState(suicmbStatus->currentIndex());
    filter.beginDate = dbtBeginDate->date();
    filter.endDate = dbtEndDate->date();
    filter.orderNo = edtOrderNo->text();
    SqlCondition condition;
    try {
        // A refused filter is shown as a hint and the grids keep their rows.
        condition = documentListCondition(request(), filter);
    } catch (const Refusal& refusal) {
        ShowHintBox(refusal.message());
        return;
    }
    openMaster(condition);
}

void TfrmRootSelectOrder::openMaster(const SqlCondition& condition)
{
    // The shown dates are kept as text in DateFormat.
    strBeginDate = dbtBeginDate->date().toString(QLatin1String(DateFormat));
    strEndDate = dbtEndDate->date().toString(QLatin1String(DateFormat));
    RecordSet rows;
    try {
        rows = OpenBaseList(mainConnection(), strMDataSQL, condition);
    } catch (const std::exception&) {
        ShowErrorBox(tr("The SQL sentence of the DD has solecism!"));
        return;
    }
    // The flag stops the row-change handler from loading lines mid-fill; loadDetail runs once
    // after the first row is selected. The grid is set up only when setRows returns true.
    m_openingMaster = true;
    if (m_master->setRows(rows))
        initDbGrid(dbgMain, strMDataSQL);
    m_master->selectRow(0);
    m_openingMaster = false;
    loadDetail();
}

void TfrmRootSelectOrder::loadDetail()
{
    // An empty master clears the lines grid.
    if (m_master->rowCount() == 0) {
        m_detail->setRows(RecordSet());
        return;
    }
    RecordSet lines;
    try {
        lines = OpenBaseList(
            mainConnection(), strDDataSQL,
            documentLinesCondition(m_master->currentValue(QStringLiteral("OrderNo")).toString()));
    } catch (const std::exception&) {
        ShowErrorBox(tr("The SQL sentence of the DD has solecism!"));
        return;
    }
    if (m_detail->setRows(lines))
        initDbGrid(dbgDetail, strDDataSQL);
}

void TfrmRootSelectOrder::ChooseData()
{
    strOrderNo = m_master->currentValue(QStringLiteral("OrderNo")).toString();
    strOrderNos.clear();
    // Selected records are sorted so the numbers come in grid order: selected rows 4 and 1 give
    // row 1's number, then row 4's. With no selection the list holds just the current number, if
    // there is one.
    QList<int> records = m_master->selectedRecords();
    std::sort(records.begin(), records.end());
    for (int record : records)
        strOrderNos << m_master->rows().value(record, QStringLiteral("OrderNo")).toString();
    if (strOrderNos.isEmpty() && !strOrderNo.isEmpty())
        strOrderNos << strOrderNo;
    accept();
}

QString TfrmRootSelectOrder::exportFileName()
{
    return AskExportFileName(this);
}

void TfrmRootSelectOrder::ExportData()
{
    // Export refuses an empty master.
    if (m_master->rowCount() == 0) {
        ShowHintBox(tr("No data can be export"));
        return;
    }
    ExportGridToChosenFile(dbgMain, exportFileName());
}

void RegisterDocumentLists(const QList<DocumentListKind>& kinds)
{
    // Each factory keeps its own copy of the kind.
    for (const DocumentListKind& kind : kinds)
        WindowRegistry::add(QLatin1String(kind.className), [kind](QWidget* parent) {
            return new TfrmRootSelectOrder(kind, parent);
        });
}

QString ChooseDocument(QWidget* parent, const QString& listClass,
                       const DocumentListRequest& request)
{
    // The window is deleted on return; a class that is not a document list gives an empty number.
    std::unique_ptr<QWidget> window(WindowRegistry::create(listClass, parent));
    auto* list = qobject_cast<TfrmRootSelectOrder*>(window.get());
    return list ? list->choose(request) : QString();
}
