#pragma once

#include "ui/framework/rootform.h"
#include "users/rightsedit.h"

#include <QSet>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "Authorization": the rights of one operator, module group by module group.
// It opens in browse mode; in authorize mode the rights of the current module
// can be chosen, and modules checked in this session receive the same rights
// when saved. Modules that were not touched keep their stored rights.
class TfrmUserRightEdit : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmUserRightEdit(QWidget* parent = nullptr);

    QString strOPN0;
    QString strOPCode;
    QString strOPName;
    int intViewFlag = 1; // 1 browse, 2 authorize
    bool blnChange = false;

    QLabel* lblUser;
    QLabel* lblStatus;
    QTreeWidget* tvGroup;
    QTableWidget* dbgModule;
    QTableWidget* dbgRight;
    QLineEdit* edtModuleName;
    QPushButton* btSearch;
    QPushButton* btAuthorize;
    QPushButton* btChooseAll;
    QPushButton* btClearAll;
    QPushButton* btSave;
    QPushButton* btCancel;

    void IniForm() override;
    void GroupChosen(QTreeWidgetItem* item);
    void SwitchMode();
    void SetAllModules(bool checked);
    // False (after a message) when nothing was saved.
    bool SaveRights();
    void SearchModule();
    void CancelClicked();

private:
    void addGroups(QTreeWidgetItem* parent, const QList<ModuleGroupNode>& groups);
    void askToSavePending();
    void showModule(int row);
    void fillRights();
    void moduleItemChanged(int row, int column);
    void rightItemChanged(int row, int column);
    bool moduleChecked(int row) const;
    void applyMode();

    QList<GroupRight> m_offered;
    QList<ModuleSelection> m_modules;
    int m_currentModule = -1; // row in m_modules whose rights are shown
    QList<RightChoice> m_rights;
    QSet<int> m_marked; // module ids checked in this session
    bool m_filling = false;
};
