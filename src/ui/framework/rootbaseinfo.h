#pragma once

#include "sql/sqlcondition.h"
#include "ui/framework/rootbases.h"
#include "ui/framework/roottypetree.h"

class BaseDataGrid;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmRootSet;

// The list window of one master table: the rows of the stored statement
// strMDataSQL in a grid laid out by its column dictionary, an optional category
// tree on the left, a quick search over code and name, and the toolbar Add,
// Modify, Delete, Export, Search, Print and Exit under the operator's rights. The
// edit dialog (RootSetForm) is opened modally to add, modify or view; the list is
// re-queried when it saved, keeping the current record.
//
// A concrete window sets strMDataSQL, strMTableName, strModuleCName, optionally
// strWhere, the code and name columns and the category fields, and gives its
// edit dialog with setRootSetForm.
class TfrmRootBaseInfo : public TfrmRootMDI, public TypeTreeFields
{
    Q_OBJECT
public:
    explicit TfrmRootBaseInfo(const QString& componentName, QWidget* parent = nullptr);

    SqlCondition strWhere = SqlCondition::all(); // base condition of the list
    QString strBSQL;                             // the stored statement with its "%s" slot
    QString strBTableKey;                        // key column, from the column dictionary
    QString strCodeFieldName;                    // quick search; default: key stem + "Code"
    QString strNameFieldName;                    // quick search; default: key stem + "Name"
    QString strBTypeNoValue;                     // the category chosen in the tree
    QString strBTypeNameValue;

    TfrmRootSet* RootSetForm() const { return frmSRootSet; }
    // The edit dialog; the window owns it and re-queries when it saved.
    void setRootSetForm(TfrmRootSet* form);

    QToolBar* suitbHead;
    QTreeWidget* suitreeType;
    QTableView* dbgBaseInfo;
    QWidget* pnlQuickSearch;
    QLabel* lblCode;
    QLineEdit* suiedtCode;
    QLabel* lblName;
    QLineEdit* suiedtName;
    QPushButton* btSearch;
    QPushButton* btBB;  // shows and hides the quick search
    QToolButton* bbtAA; // "Analysis", hidden until a window fills suipopReport
    QMenu* suipopReport;
    QMenu* popGrid;

    BaseDataGrid& grid() const { return *m_grid; }

    void IniForm() override;
    bool CanPrint() const override;
    std::optional<ReportData> PrintData() override;
    ReportTemplate DefaultPrintTemplate() override;
    // Runs the list again with its current condition, keeping the current record.
    void Requery();

    void AddData();
    void ModifyData();
    void ViewData();
    void DeleteData();
    void ExportData();
    virtual void QuickSearch();

protected:
    // Where to export; empty = cancelled.
    virtual QString exportFileName();

private:
    void openList();
    void openEditDialog(int mode, const QString& key);
    void typeClicked(QTreeWidgetItem* item);
    void printClicked();
    void saveLayout();
    QString currentKey() const;
    void reselect(const QString& key);

    TfrmRootSet* frmSRootSet = nullptr;
    BaseDataGrid* m_grid;
    SqlCondition m_typeCondition = SqlCondition::all();
    SqlCondition m_searchCondition = SqlCondition::all();
};
