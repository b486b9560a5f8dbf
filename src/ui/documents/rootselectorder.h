#pragma once

#include "sql/sqlcondition.h"
#include "documents/documentlist.h"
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
class TfrmRootSelectOrder : public TfrmRootSui
{
    Q_OBJECT
public:
    explicit TfrmRootSelectOrder(const QString& componentName, QWidget* parent = nullptr);

    // Inputs, set before showing (choose() sets them).
    SqlCondition strWhere = SqlCondition::all(); // fixed condition on the master
    bool auditedOnly = false;                    // the state box fixed to "Audited bill"
    QString strwhereExplain;
    // Output.
    QString strOrderNo;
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
