/*
 * Runs one query window from its QueryWindowDef: a toolbar, the parameter panel, a line explaining
 * the condition, the result grid and an optional totals footer. Every way of searching — the
 * panel, the period menu, advanced search and a drill-down from another window — sets m_condition,
 * m_explain and, for the panel, m_parameters, then calls open(), which builds the statement, loads
 * the first page of rows and the totals into the grid and redraws the explanation and footer.
 * DrillFrom only stores its entries and condition; IniForm consumes them, so DrillFrom has to come
 * before IniForm to take effect. registerQueryWindows adds one registry entry per definition.
 */
#include "ui/reports/rootreport.h"

#include "base/refusal.h"
#include "common/baselist.h"
#include "common/conditionfields.h"
#include "common/modulesql.h"
#include "printing/defaulttemplates.h"
#include "printing/reportlayout.h"
#include "reports/reportquery.h"
#include "sql/connection.h"
#include "ui/framework/buttons.h"
#include "ui/framework/context.h"
#include "ui/framework/failures.h"
#include "ui/framework/footerrow.h"
#include "ui/framework/gridexport.h"
#include "ui/framework/gridsetup.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/reports/reportpanel.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Periods and panel defaults follow the server's clock, not the local one.
QDate serverToday()
{
    return mainConnection().serverTime().date();
}

// The list order is the menu order; captions go through tr when the menu is built.
const QList<std::pair<Period, const char*>>& periods()
{
    static const QList<std::pair<Period, const char*>> list{
        {Period::Today, "Today"},          {Period::ThisWeek, "This week"},
        {Period::LastWeek, "Last week"},   {Period::ThisMonth, "This month"},
        {Period::LastMonth, "Last month"}, {Period::ThisYear, "This year"},
        {Period::LastYear, "Last year"}};
    return list;
}

} // namespace

// The object name drops the class name's first four characters, for example "TfrmSales" gives
// "frmSales"; m_grid wraps dbgReport, which works only because dbgReport is built first by
// declaration order.
TfrmRootReport::TfrmRootReport(const QueryWindowDef& def, QWidget* parent)
    : TfrmRootMDI(QStringLiteral("frm") + def.className.mid(4), parent),
      suitbHead(new QToolBar(this)), suiBtAdvance(new QToolButton(this)),
      suiBtTime(new QToolButton(this)), popTime(new QMenu(this)), popGrid(new QMenu(this)),
      actRefresh(new QAction(tr("Refresh"), this)),
      actHideCondition(new QAction(tr("Hide Condition"), this)),
      actList(new QAction(tr("List"), this)), actBill(new QAction(tr("Bill"), this)),
      pnlSimpleQuery(new ReportPanel(def.panel, this)),
      suiBtQuery(namedButton(this, QStringLiteral("suiBtQuery"), tr("Search"))),
      pnlQueryExplain(new QWidget(this)), lblExplain(new QLabel(pnlQueryExplain)),
      dbgReport(new QTableView(this)), footer(new FooterRow(dbgReport, this)), m_def(def),
      m_grid(new BaseDataGrid(dbgReport))
{
    // strMDataSQL is the key under which the grid's columns are initialised, saved and set.
    strMDataSQL = def.statement;
    setWindowTitle(def.caption);
    suitbHead->setObjectName(QStringLiteral("suitbHead"));
    dbgReport->setObjectName(QStringLiteral("dbgReport"));
    lblExplain->setObjectName(QStringLiteral("lblExplain"));
    pnlQueryExplain->setObjectName(QStringLiteral("pnlQueryExplain"));
    footer->setObjectName(QStringLiteral("footer"));
    suiBtAdvance->setObjectName(QStringLiteral("suiBtAdvance"));
    suiBtTime->setObjectName(QStringLiteral("suiBtTime"));

    // The advanced-search button does again what its caption names.
    auto* searchModes = new QMenu(this);
    // Each mode first sets the button caption; the click handler below compares that caption, so
    // both must use the same tr text.
    const auto quik = [this] {
        suiBtAdvance->setText(tr("Quik Search"));
        QuickSearch();
    };
    const auto advanced = [this] {
        suiBtAdvance->setText(tr("Advanced Search"));
        AdvancedSearch();
    };
    connect(searchModes->addAction(tr("Quik Search")), &QAction::triggered, this, quik);
    connect(searchModes->addAction(tr("Advanced Search")), &QAction::triggered, this, advanced);
    suiBtAdvance->setText(tr("Advanced Search"));
    suiBtAdvance->setMenu(searchModes);
    suiBtAdvance->setPopupMode(QToolButton::MenuButtonPopup);
    connect(suiBtAdvance, &QToolButton::clicked, this, [this] {
        suiBtAdvance->text() == tr("Quik Search") ? QuickSearch() : AdvancedSearch();
    });

    for (const auto& [period, caption] : periods()) {
        QAction* action = popTime->addAction(tr(caption));
        // The period is captured by value, so each action applies its own period.
        connect(action, &QAction::triggered, this, [this, p = period] { ApplyPeriod(p); });
    }
    suiBtTime->setText(tr("Time"));
    suiBtTime->setMenu(popTime);
    suiBtTime->setPopupMode(QToolButton::InstantPopup);

    bExcel->setText(tr("Export"));
    bQuit->setText(tr("exit"));
    bPrint->setMenu(suiPrintMenu());
    suitbHead->addWidget(suiBtAdvance);
    suitbHead->addWidget(suiBtTime);
    suitbHead->addAction(actRefresh);
    suitbHead->addAction(actHideCondition);
    suitbHead->addAction(bPrint);
    suitbHead->addAction(bExcel);
    suitbHead->addAction(actList);
    suitbHead->addAction(actBill);
    suitbHead->addAction(bQuit);
    // List shows only for summaries and Bill only for lists; both lead to OpenDetail, which acts
    // by the drill kind.
    actList->setVisible(def.type == QueryType::Summary);
    actBill->setVisible(def.type == QueryType::List);

    auto* explainRow = new QHBoxLayout(pnlQueryExplain);
    explainRow->setContentsMargins(4, 0, 4, 0);
    explainRow->addWidget(new QLabel(tr("Condition of query:"), pnlQueryExplain));
    explainRow->addWidget(lblExplain, 1);

    auto* panelRow = new QHBoxLayout;
    panelRow->addWidget(pnlSimpleQuery, 1);
    panelRow->addWidget(suiBtQuery, 0, Qt::AlignBottom);
    // Without panel controls neither the panel nor its Search button shows.
    pnlSimpleQuery->setVisible(!def.panel.isEmpty());
    suiBtQuery->setVisible(!def.panel.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(suitbHead);
    layout->addLayout(panelRow);
    layout->addWidget(pnlQueryExplain);
    layout->addWidget(dbgReport, 1);
    layout->addWidget(footer);
    // The footer's first entry names the caption column and the rest the summed columns, as
    // showFooter reads them.
    footer->setVisible(!def.footer.isEmpty());

    QAction* saveInterface = popGrid->addAction(tr("Save interface"));
    dbgReport->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgReport, &QWidget::customContextMenuRequested, this,
            [this] { popGrid->popup(QCursor::pos()); });
    connect(saveInterface, &QAction::triggered, this,
            [this] { SaveGridColumns(dbgReport, strMDataSQL); });
    // After the columns change the grid is set up again and the footer redrawn, since field
    // positions may have moved.
    connect(popGrid->addAction(tr("Set Columns")), &QAction::triggered, this, [this] {
        SetGridColumns(strMDataSQL);
        initDbGrid(dbgReport, strMDataSQL);
        showFooter();
    });

    connect(suiBtQuery, &QPushButton::clicked, this, &TfrmRootReport::Search);
    connect(pnlSimpleQuery, &ReportPanel::searchRequested, this, &TfrmRootReport::Search);
    connect(actRefresh, &QAction::triggered, this, &TfrmRootReport::Refresh);
    connect(actHideCondition, &QAction::triggered, this, [this] {
        // The action's caption always names the next toggle.
        const bool hide = pnlQueryExplain->isVisible();
        pnlQueryExplain->setVisible(!hide);
        actHideCondition->setText(hide ? tr("Show Condition") : tr("Hide Condition"));
    });
    connect(actList, &QAction::triggered, this, &TfrmRootReport::OpenDetail);
    connect(actBill, &QAction::triggered, this, &TfrmRootReport::OpenDetail);
    connect(dbgReport, &QTableView::doubleClicked, this, &TfrmRootReport::OpenDetail);
    connect(bExcel, &QAction::triggered, this, &TfrmRootReport::ExportData);
    connect(bPrint, &QAction::triggered, this, [this] {
        // The print menu pops up only when the grid has rows.
        if (!CanPrint()) {
            ShowHintBox(tr("No data can be printed!"));
            return;
        }
        suiPrintMenu()->popup(QCursor::pos());
    });
    connect(bQuit, &QAction::triggered, this, &QDialog::reject);
}

void TfrmRootReport::IniForm()
{
    bool found = false;
    // When the module statement cannot be read or is empty the window stays empty, without panel
    // defaults or a filled print menu.
    if (!Attempt([this, &found] {
            found = !GetModuleSql(mainConnection(), m_def.statement).isEmpty();
        }) ||
        !found)
        return;
    const QDate today = serverToday();
    // Defaults come first so drilled entries can override them.
    pnlSimpleQuery->setValues(DefaultPanelValues(m_def, today));
    for (const PanelEntry& entry : m_drilled)
        pnlSimpleQuery->setValue(entry.column, entry.value, entry.tag);
    // A drill-down searches at once; Search consumes m_pending, and clearing m_drilled keeps a
    // later IniForm from repeating it.
    if (m_pending || !m_drilled.isEmpty()) {
        m_drilled.clear();
        Search();
    } else if (m_def.parameters.isEmpty()) {
        const FilterText start = DefaultCondition(m_def, today);
        m_condition = start.condition;
        m_explain = start.explanation;
        open();
    } else if (m_def.datesOptional || !m_def.dateColumn.isEmpty()) {
        Search();
    }
    // A window whose statement needs dates it does not start with waits for them.
    FillPrintMenu();
}

bool TfrmRootReport::CanPrint() const
{
    return m_grid->rowCount() > 0;
}

std::optional<ReportData> TfrmRootReport::PrintData()
{
    // Print data is read afresh in full rather than from the grid's page, with the same running
    // balance open() applies; the shared pointer in owned keeps the rows alive for as long as the
    // ReportData holding the raw pointer.
    auto rows = std::make_shared<RecordSet>();
    if (!Attempt([&] {
            *rows = OpenStatement(mainConnection(), ReportStatement(mainConnection(), m_def,
                                                                    m_condition, m_parameters));
            if (m_def.balance != RunningBalance::None)
                ApplyRunningBalance(*rows, m_def.balance);
        }))
        return std::nullopt;
    ReportData data;
    data.rows = rows.get();
    data.owned << rows;
    // The default template prints this variable as [查询条件], so both names must match.
    data.variables.insert(QStringLiteral("查询条件"), m_explain);
    return data;
}

ReportTemplate TfrmRootReport::DefaultPrintTemplate()
{
    // No grid columns gives an empty template.
    const QList<TemplateColumn> columns = PrintColumns(dbgReport, m_def.footer.mid(1));
    return columns.isEmpty()
               ? ReportTemplate()
               : DefaultListTemplate(windowTitle(), columns, QStringLiteral("[查询条件]"));
}

void TfrmRootReport::open()
{
    ModuleStatement statement;
    ReportRows read;
    if (!Attempt([&] {
            statement = ReportStatement(mainConnection(), m_def, m_condition, m_parameters);
            // Only the first PageRows rows are read here, together with the totals; pass applies
            // the running balance to each page the grid loads.
            read = OpenReportRows(mainConnection(), m_def, statement, BaseDataGrid::PageRows);
        }))
        return;
    const RunningBalance balance = m_def.balance;
    BaseDataGrid::RowPass pass;
    if (balance != RunningBalance::None)
        pass = [balance](RecordSet& rows) { ApplyRunningBalance(rows, balance); };
    // Totals, explanation and footer are updated even when the grid fails to open.
    if (m_grid->open(statement, std::move(read.page), pass)) {
        initDbGrid(dbgReport, strMDataSQL);
        if (!HasPrintTemplates())
            FillPrintMenu();
    }
    m_totals = read.totals;
    showExplanation();
    showFooter();
}

void TfrmRootReport::showExplanation()
{
    lblExplain->setText(m_explain);
}

void TfrmRootReport::showFooter()
{
    if (m_def.footer.isEmpty())
        return;
    const RecordSet& rows = m_grid->rows();
    const QStringList summed = m_def.footer.mid(1);
    QMap<int, QString> texts;
    // Totals pair with summed columns by position: with footer {"Name","Qty","Amount"} and totals
    // {5,9}, Qty shows 5 and Amount 9; extras on either side are dropped.
    for (qsizetype i = 0; i < summed.size() && i < m_totals.size(); ++i)
        texts.insert(rows.fieldIndex(summed[i]), m_totals[i].toString());
    footer->showTexts(int(rows.fields().size()), rows.fieldIndex(m_def.footer.first()), texts);
}

void TfrmRootReport::Refresh()
{
    open();
}

void TfrmRootReport::Search()
{
    const QStringList values = pnlSimpleQuery->values();
    const QDate today = serverToday();
    FilterText panel;
    QVariantMap parameters;
    // A failure while building the panel condition returns early and keeps the previous condition
    // and parameters.
    if (!Attempt([&] {
            panel = PanelCondition(m_def, values, today);
            if (!m_def.parameters.isEmpty())
                parameters = PanelParameters(m_def, values);
        }))
        return;
    m_parameters = parameters;
    // A pending drill-down condition replaces the panel's condition only on this first search.
    if (m_pending) {
        // A drill-down's condition, once.
        m_condition = m_pending->condition;
        m_explain = m_pending->explanation;
        m_pending.reset();
    } else {
        m_condition = panel.condition;
        // When the panel yields neither condition nor explanation, the previous explanation stays
        // on screen.
        if (!panel.condition.isEmpty() || !panel.explanation.trimmed().isEmpty())
            m_explain = panel.explanation;
    }
    open();
}

void TfrmRootReport::ApplyPeriod(Period period)
{
    const DateRange range = PeriodRange(period, serverToday());
    // With the panel shown, or a statement that needs parameters, the period goes into the panel's
    // date edits and the search runs through the panel.
    if (!pnlSimpleQuery->isHidden() || !m_def.parameters.isEmpty()) {
        pnlSimpleQuery->setPeriod(range.first, range.last);
        Search();
        return;
    }
    // The date fields of the window's advanced conditions; else its own date column.
    QStringList columns;
    if (!Attempt([&] { columns = ConditionDateColumns(mainConnection(), strModuleNo); }))
        return;
    if (columns.isEmpty() && !m_def.dateColumn.isEmpty())
        columns << m_def.dateColumn;
    // No date column to filter on leaves the grid as it is.
    if (columns.isEmpty())
        return;
    if (!Attempt([&] { m_condition = PeriodCondition(columns, range); }))
        return;
    m_explain = PeriodExplanation(period);
    open();
}

void TfrmRootReport::QuickSearch()
{
    // Quick search only shows the panel again; nothing is searched until Search is run.
    pnlSimpleQuery->setVisible(!m_def.panel.isEmpty());
    suiBtQuery->setVisible(!m_def.panel.isEmpty());
}

void TfrmRootReport::AdvancedSearch()
{
    pnlSimpleQuery->hide();
    suiBtQuery->hide();
    // The panel is hidden and cleared even when the filter dialog is then cancelled; a cancel or
    // an empty condition keeps the previous grid.
    pnlSimpleQuery->clear();
    FilterText chosen;
    if (!AskFilterCondition(m_advancedRows, chosen) || chosen.condition.isEmpty())
        return;
    m_condition = chosen.condition;
    m_explain = chosen.explanation;
    open();
}

void TfrmRootReport::DrillFrom(const QList<PanelEntry>& entries,
                               const std::optional<FilterText>& pending)
{
    m_drilled = entries;
    m_pending = pending;
}

void TfrmRootReport::OpenDetail()
{
    // Nothing happens without a current row.
    if (m_grid->currentRecord() < 0)
        return;
    switch (m_def.drill.kind) {
    case DrillKind::RestrictByKey:
    case DrillKind::PanelValues:
        drillToList();
        break;
    case DrillKind::Document:
    case DrillKind::DocumentByColumn:
        openDocument();
        break;
    case DrillKind::None:
        break;
    }
}

void TfrmRootReport::drillToList()
{
    const Drill& drill = m_def.drill;
    const int record = m_grid->currentRecord();
    // The summary's period and names go along.
    QList<PanelEntry> entries;
    const QStringList values = pnlSimpleQuery->values();
    for (int i = 0; i < m_def.panel.size(); ++i) {
        const PanelControl& control = m_def.panel[i];
        const bool dated = control.tag >= 31 && control.tag <= 33;
        // Dated controls carry their tag and picker controls tag 0; a category's entry is its
        // path, which the target's setValue skips.
        if (dated || control.picker != Picker::None)
            entries << PanelEntry{control.column, dated ? control.tag : 0, values.value(i)};
    }
    std::optional<FilterText> pending;
    // RestrictByKey narrows the current condition by the first drill column's value and hands it
    // on as a one-time pending condition; the other kind passes each drill column's value as a
    // panel entry matched by column name.
    if (drill.kind == DrillKind::RestrictByKey) {
        const QString column = drill.columns.value(0);
        pending =
            FilterText{DrillCondition(m_condition, column, m_grid->rows().value(record, column),
                                      drill.nullMatchesEmpty),
                       m_explain};
    } else {
        for (const QString& column : drill.columns)
            entries << PanelEntry{column, 0, m_grid->rows().value(record, column).toString()};
    }
    WindowRegistry::show(drill.target, true, [&](QWidget* window) {
        // Only a target that is a TfrmRootReport receives the drill-down.
        if (auto* list = qobject_cast<TfrmRootReport*>(window))
            list->DrillFrom(entries, pending);
    });
}

void TfrmRootReport::openDocument()
{
    const int record = m_grid->currentRecord();
    const QString window = DocumentWindowOf(m_def.drill, m_grid->rows(), record);
    if (window.isEmpty())
        return;
    // The document number travels through the shared context; it is cleared when the window cannot
    // be shown, so no later window picks up a stale number.
    ctx().strOpenOrderNo = m_grid->rows().value(record, m_def.drill.numberColumn).toString();
    if (!WindowRegistry::show(window, true))
        ctx().strOpenOrderNo.clear();
}

QString TfrmRootReport::exportFileName()
{
    return AskExportFileName(this);
}

void TfrmRootReport::ExportData()
{
    // Nothing is asked or written when the grid is empty.
    if (m_grid->rowCount() == 0) {
        ShowHintBox(tr("No data can be export"));
        return;
    }
    ExportGridToChosenFile(dbgReport, exportFileName());
}

void registerQueryWindows()
{
    // Each factory captures its definition by reference, so the definitions QueryWindows returns
    // must outlive the registry entries.
    for (const QueryWindowDef& def : QueryWindows())
        WindowRegistry::add(def.className,
                            [&def](QWidget* parent) { return new TfrmRootReport(def, parent); });
}
