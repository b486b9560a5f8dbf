#pragma once

#include "documents/lifecycle.h"
#include "ui/documents/headerrows.h"
#include "ui/framework/rootbases.h"

#include <QLineEdit>
#include <memory>

class DocumentLinesModel;
class CostPriceDelegate;
class GridFooter;
class HeaderFields;
class QDateEdit;
class QGridLayout;
class QLabel;
class QMenu;
class QTableView;
class QToolBar;

// The window of one kind of document: its master row in the header, its lines
// in the grid, and the life cycle — new, modify, save, cancel, delete, audit,
// un-audit, red flush, copy, browsing by number, export — with the log lines of
// every step. The rules of the kind (checks and posting) come from its
// DocumentRules; everything that writes goes through the document services, so
// the window only shows their results.
class TfrmRootOrder : public TfrmRootMDI
{
    Q_OBJECT
public:
    // Toolbar states.
    enum State { NewState = 1, EditState = 2, BrowseState = 3 };

    TfrmRootOrder(const QString& componentName, const DocumentRules& rules,
                  QWidget* parent = nullptr);

    QString strMTableIDValue;   // the number of the document shown; empty: none
    int intEdit = 0;            // 1 entering a new document, 2 modifying one
    QStringList slstFieldNames; // footer columns, the first one reading "Total"

    QToolBar* suitbHead;
    QLineEdit* dbOrderNo;
    QDateEdit* dbOrderDate;
    QLineEdit* suidbOperator;
    QLineEdit* suidbCheckMan;
    QLineEdit* dbCheckDate;
    QLabel* imgCheck;
    QLabel* imgRed;
    QLabel* imgHasRed;
    QTableView* dbgDetail;
    QMenu* suiOrderMenu;
    QMenu* suiDetailMenu;

    const DocumentRules& rules() const { return m_rules; }
    const DocumentKind& kind() const { return m_rules.kind(); }
    Document& document() { return m_doc; }
    DocumentLinesModel* linesModel() const { return m_linesModel; }
    GridFooter* footer() const { return m_footer; }
    HeaderFields* header() const { return m_header; }
    // Where a document window lays out its own header fields.
    QGridLayout* headerGrid() const { return m_headerGrid; }
    int state() const { return m_state; }

    void IniForm() override;
    bool CanPrint() const override;
    // The filled lines (blank entry rows left out; the grid keeps them) and the
    // master row as "Header".
    std::optional<ReportData> PrintData() override;
    ReportTemplate DefaultPrintTemplate() override;
    // Opens the master (and its lines) on strMTableIDValue; none when empty.
    void OpenMaster();
    void RefreshBill();
    void NewBill();
    void EditBill();
    bool SaveBill();
    void CancelBill();
    void DeleteBill();
    bool AuditBill();
    bool UnAuditBill();
    bool InvalidBill();
    void CopyBill();
    void DeleteLine();
    void Navigate(Neighbour which);
    void ExportDetail();
    void SetsuiToolar(int state);
    // The fields of the kind's header, after the number, date and operator.
    void setHeaderRows(const QList<HeaderRow>& rows);
    QWidget* headerEditor(const char* name) const;
    QLabel* headerLabel(const char* name) const;
    // The editor as laid out, with its "..." button where it has one.
    QWidget* headerCell(const char* name) const;
    // A header editor by its component name and type (a line edit unless said).
    template <typename Editor = QLineEdit> Editor* field(const char* name) const
    {
        return qobject_cast<Editor*>(headerEditor(name));
    }
    // "Search": the window class of the kind's document list and the documents it
    // offers. Search stays off without one.
    void setSearchList(const QString& listClass,
                       const SqlCondition& condition = SqlCondition::all());
    // Line columns of cost prices and values: masked for operators who may not
    // see cost prices.
    void setCostColumns(const QStringList& fields);
    void QueryBill();
    // Replaces the lines with those of the document the operator chooses for the
    // row's source (a new document only).
    void DrawFromDocument(const HeaderRow& row);

protected:
    // Hooks of the entry form and of the documents.
    virtual void afterOpen() {}
    // A new master row exists; fill its defaults.
    virtual void afterNewBill() {}
    // Editing starts (new or modify) or ends.
    virtual void editingChanged(bool) {}
    // Before the master is read back from the header edits for saving.
    virtual void beforeSave() {}
    // The lines were replaced as a whole (drawn from another document).
    virtual void linesReplaced() {}
    // Audits the document shown, or nothing when the operator abandons it on the way.
    virtual std::optional<DocumentOutcome> audit();
    virtual QString exportFileName();
    bool FormCloseQuery() override;

    void showStamps();
    void hideStamps();
    // Reads the document `orderNo` through the window's stored statements
    // (empty: an empty master with the statement's columns).
    Document loadDocument(const QString& orderNo);

private:
    void buildToolbar();
    void showDocument();
    // The lines in the grid, set up as the dictionary says, cost columns masked.
    void showLineGrid();
    // Shows a failed step; true when it succeeded.
    bool report(const DocumentOutcome& outcome, bool errorBox = true);

    const DocumentRules& m_rules;
    Document m_doc;
    DocumentLinesModel* m_linesModel;
    GridFooter* m_footer;
    HeaderFields* m_header;
    QGridLayout* m_headerGrid;
    int m_state = BrowseState;
    std::unique_ptr<HeaderEditors> m_headerRows;
    QString m_searchList;
    QStringList m_costColumns;
    CostPriceDelegate* m_costDelegate = nullptr;
    SqlCondition m_searchCondition = SqlCondition::all();
};
