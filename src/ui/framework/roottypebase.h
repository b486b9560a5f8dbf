#pragma once

#include "common/categorytree.h"
#include "ui/framework/rootbases.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmTypeEdit;

// The category window: the tree of one category table with Add, Modify, Delete,
// Export and Exit under the operator's rights. As a picker (setPickMode, shown
// modally by another window) double-click or Enter on a category returns it in
// strReturnTypeNo / strReturnAutoCode / strReturnTypeName and in the context's
// strPickedDeptNo / strPickedDeptName, and closes.
class TfrmTypeBase : public TfrmRootMDI
{
    Q_OBJECT
public:
    explicit TfrmTypeBase(const QString& componentName, QWidget* parent = nullptr);

    CategoryTable table;
    QString strRootCaption; // the root node, standing for all
    bool blnLoadByParent = false;

    QString strReturnTypeNo;
    QString strReturnAutoCode;
    QString strReturnTypeName;

    QTreeWidget* suitreeBase;
    QPushButton* suibtAdd;
    QPushButton* suibtEdit;
    QPushButton* suibtDelete;
    QPushButton* suibtExport;
    QPushButton* suibtExit;
    TfrmTypeEdit* TypeEdit() const { return frmTypeEdit; }

    // A picker is shown modally and not freed on closing.
    void setPickMode(bool pick);
    bool isPickMode() const { return m_pick; }

    void IniForm() override;
    // Windows over tables with rows of their own rules refine these.
    virtual void AddType();
    virtual void ModifyType();
    virtual void DeleteType();
    void ExportTypes();
    void PickType(QTreeWidgetItem* item);

protected:
    virtual QString exportFileName();

private:
    TfrmTypeEdit* frmTypeEdit;
    bool m_pick = false;
};
