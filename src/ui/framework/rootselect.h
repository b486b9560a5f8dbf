#pragma once

#include "sql/sqlcondition.h"
#include "ui/framework/rootbases.h"
#include "ui/framework/roottypetree.h"

#include <QStringList>
#include <functional>

class BaseDataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmRootSet;

// The modal selection dialog of a master table: the rows of the stored statement
// strMDataSQL under strWhereSelect, searched by a keyword in the code or the
// name, with an optional category tree and Add / Modify through the edit dialog
// under the rights of the list window strRightModuleNo. Double-click, Enter in
// the grid or "Select" chooses the current row (all marked rows with
// blnMultiSelect) and closes; afterwards blnSelect tells whether a row was chosen.
class TfrmSelect : public TfrmRootDialog, public TypeTreeFields
{
    Q_OBJECT
public:
    explicit TfrmSelect(const QString& componentName, QWidget* parent = nullptr);

    // Settings.
    QString strTableKey; // default: the statement's key column
    QString strCodeFieldName;
    QString strNameFieldName;
    QString strRightModuleNo;
    QString AddEditSQL; // statement that the edit dialog reads; default strMDataSQL
    bool blnMultiSelect = false;
    // Inputs.
    QString strCodeFieldValue;
    QString strNameFieldValue;
    SqlCondition strWhereSelect = SqlCondition::all();
    // Outputs.
    bool blnSelect = false;
    QString returnKeyValue;
    QString returnCodeValue;
    QString returnNameValue;
    QStringList returnKeyValues; // every chosen key, in grid order

    TfrmRootSet* RootSetForm() const { return frmSRootSet; }
    void setRootSetForm(TfrmRootSet* form);

    QLineEdit* suiCodeWhere;
    QComboBox* suicmbSelectType; // 0 "Code Filter", 1 "Name Filter"
    QPushButton* siobtQuery;
    QTreeWidget* suiTreeSelect;
    QTableView* dbgSelect;
    QPushButton* siobtSelect;
    QPushButton* siobtEdit;
    QPushButton* siobtAdd;
    QPushButton* siobtExit;

    BaseDataGrid& grid() const { return *m_grid; }

    void IniForm() override;
    void SearchData();
    void ChooseData();
    void AddData();
    void ModifyData();

Q_SIGNALS:
    // One per chosen row; `last` on the final one.
    void recordChosen(const QString& key, bool last);

private:
    void openList(const SqlCondition& filter);
    void typeClicked(QTreeWidgetItem* item);
    bool mayUse(const char* right);
    void openEditDialog(int mode, const QString& key);

    TfrmRootSet* frmSRootSet = nullptr;
    BaseDataGrid* m_grid;
    SqlCondition m_filter = SqlCondition::all();
};

// Makes FindBaseByCode offer the selection dialog of the looked-up kind: `create`
// makes a window of the kind's dialog class (the window registry's create);
// a class that is not a TfrmSelect finds nothing.
void installSelectionDialogHook(std::function<QWidget*(const QString&, QWidget*)> create);
