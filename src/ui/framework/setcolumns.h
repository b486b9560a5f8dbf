#pragma once

#include "common/columnsettings.h"
#include "ui/framework/rootbases.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "Set Columns": the captions, widths and visibility operators give the columns
// of a module's grids, next to the designed ones. Opened for one module
// (strIniDataNo), it closes after saving it, with blnSave set.
class TfrmSetColumns : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSetColumns(QWidget* parent = nullptr);

    QString strIniDataNo;
    int blnSave = 0;
    bool blnChange = false;

    QTreeWidget* suiTreeModule;
    QTableWidget* dbgColumns;
    QLineEdit* edtModuleName;
    QLineEdit* edtModuleNo;

    void Search();
    // Shows the module of the tree item (asking first to save unsaved changes).
    void OpenModule(QTreeWidgetItem* item);
    bool Save();
    void RestoreDefault();
    QString shownModule() const { return m_dataNo; }

protected:
    void IniForm() override;

private:
    void loadColumns();

    QString m_dataNo;
    QList<ColumnSetting> m_settings;
};
