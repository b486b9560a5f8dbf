#pragma once

#include "base/decimal.h"
#include "common/filtercondition.h"
#include "reports/querywindow.h"
#include "ui/framework/rootbases.h"

#include <optional>

class BaseDataGrid;
class FooterRow;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolBar;
class QToolButton;
class ReportPanel;

// A query window: the rows of its stored statement under the condition of its
// parameter panel (or of the advanced condition dialog, or of a "Time"
// shortcut), with footer totals over all rows, the condition explained above
// the grid, export, and the drill-down its definition names. Everything
// particular to a window is its QueryWindowDef.
class TfrmRootReport : public TfrmRootMDI
{
    Q_OBJECT
public:
    explicit TfrmRootReport(const QueryWindowDef& def, QWidget* parent = nullptr);

    const QueryWindowDef& definition() const { return m_def; }
    // The current condition (without the fixed one) and its explanation.
    const SqlCondition& Querystr() const { return m_condition; }
    const QString& QueryExplain() const { return m_explain; }

    QToolBar* suitbHead;
    QToolButton* suiBtAdvance; // "Advanced Search" / "Quik Search"
    QToolButton* suiBtTime;
    QMenu* popTime;
    QMenu* popGrid;
    QAction* actRefresh;
    QAction* actHideCondition;
    QAction* actList;
    QAction* actBill;
    ReportPanel* pnlSimpleQuery;
    QPushButton* suiBtQuery;
    QWidget* pnlQueryExplain;
    QLabel* lblExplain;
    QTableView* dbgReport;
    FooterRow* footer;

    BaseDataGrid& grid() const { return *m_grid; }

    void IniForm() override;
    bool CanPrint() const override;
    // Every row of the current condition (the grid holds a page of them), the
    // running balance passed over them, and the condition as "查询条件".
    std::optional<ReportData> PrintData() override;
    ReportTemplate DefaultPrintTemplate() override;

    // "Search": the panel's condition (or named parameters), the window reopened.
    // A failure is shown and keeps the rows.
    void Search();
    // A "Time" shortcut.
    void ApplyPeriod(Period period);
    // "Advanced Search": the condition dialog's condition in place of the panel's.
    void AdvancedSearch();
    void QuickSearch();
    // Opens what the current row leads to (double-click, "List", "Bill").
    void OpenDetail();
    void ExportData();
    void Refresh();

    // Before it opens from a summary row: the summary's period and names for
    // the panel, and the condition its first search runs under instead of the
    // panel's (`pending`; a later search is the panel's own again).
    struct PanelEntry {
        QString column;
        int tag = 0; // 0: the first control on the column
        QString value;
    };
    void DrillFrom(const QList<PanelEntry>& entries, const std::optional<FilterText>& pending);

protected:
    // Where to export; empty = cancelled.
    virtual QString exportFileName();

private:
    void open();
    void showExplanation();
    void showFooter();
    void drillToList();
    void openDocument();

    QueryWindowDef m_def;
    BaseDataGrid* m_grid;
    SqlCondition m_condition;
    QString m_explain;
    QVariantMap m_parameters;
    QList<Decimal> m_totals; // the footer's, of the rows last opened
    std::optional<FilterText> m_pending;
    QList<PanelEntry> m_drilled;
    QList<FilterRow> m_advancedRows;
};

// Registers every query window of the catalogue.
void registerQueryWindows();
