#pragma once

#include "documents/documentlist.h"
#include "sql/sqlcondition.h"
#include "ui/framework/rootbases.h"

class BaseDataGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

// The modal list of the documents of one kind: the master grid shows the
// documents of a range of days in an audit state, filtered by a fragment of the
// bill number and the caller's fixed condition; the line grid below follows the
// current document. "Select", a double click or Enter on the master grid chooses
// the current document and closes; afterwards strOrderNo holds its number, empty
// when the operator closed the window without one.
//
// A kind names its two stored statements in strMDataSQL and strDDataSQL. Both
// read their table under the alias `a` and take their condition in the "%s"
// slot; the master returns OrderNo and OrderDate. The list is open to every
// operator: the document window that opens it has checked the rights.

// One kind of document list: its window class, caption and stored statements.
struct DocumentListKind {
    const char* className; // e.g. "TfrmSelectBOrder"; the component name follows from it
    const char* caption;   // translated in the "DocumentLists" context
    const char* masterSql; // the documents
    const char* detailSql; // the lines of the current document
};

class TfrmRootSelectOrder : public TfrmRootSui
{
    Q_OBJECT
public:
    explicit TfrmRootSelectOrder(const DocumentListKind& kind, QWidget* parent = nullptr);

    // Inputs, set before showing (choose() sets them).
    SqlCondition strWhere = SqlCondition::all(); // fixed condition on the master
    bool auditedOnly = false;                    // the state box fixed to "Audited bill"
    QString strwhereExplain;
    // Output.
    QString strOrderNo;
    // With several rows selectable (setMultiSelect), every chosen number in the
    // order of the rows; else the one chosen.
    QStringList strOrderNos;
    // What the window read and shows.
    QString strMSQL;
    QString strDSQL;
    QString strBeginDate;
    QString strEndDate;

    QDateEdit* dbtBeginDate;
    QDateEdit* dbtEndDate;
    QLineEdit* edtOrderNo;
    QComboBox* suicmbStatus; // "Pending bill", "Audited bill", "All bill"
    QPushButton* btQuery;
    QTableView* dbgMain;
    QTableView* dbgDetail;
    QPushButton* btSelect;
    QPushButton* btAdvance; // hidden until the condition window exists
    QPushButton* btExport;
    QPushButton* btExit;
    QMenu* pmMain;
    QMenu* pmDetail;

    BaseDataGrid& masterGrid() const { return *m_master; }
    BaseDataGrid& detailGrid() const { return *m_detail; }

    // Shows the list modally for `request` and returns the chosen number (empty
    // when none was chosen).
    QString choose(const DocumentListRequest& request);

    // Lets the operator choose several documents at once.
    void setMultiSelect(bool multi);

    void IniForm() override;
    void SearchData();
    void ChooseData();
    void ExportData();

protected:
    // The list tests no operator rights.
    void ApplyRights() override;
    virtual QString exportFileName();

private:
    DocumentListRequest request() const;
    void showFilter(const DocumentListFilter& filter);
    void openMaster(const SqlCondition& condition);
    void loadDetail();

    BaseDataGrid* m_master;
    BaseDataGrid* m_detail;
    bool m_openingMaster = false;
};

// Registers the window class of each list, so that documents name their lists
// by class.
void RegisterDocumentLists(const QList<DocumentListKind>& kinds);
// Shows the registered list `listClass` modally over `parent` for `request`;
// the chosen number, empty when none was chosen or there is no such list.
QString ChooseDocument(QWidget* parent, const QString& listClass,
                       const DocumentListRequest& request = {});
