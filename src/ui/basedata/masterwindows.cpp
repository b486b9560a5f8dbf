/*
 * Copies a MasterWindowSettings into the public fields of a master list window or a selection
 * window. The list also takes the caption as its module name and receives the edit dialog. The
 * selection window takes the rights module number instead.
 */
#include "ui/basedata/masterwindows.h"

#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootselect.h"

void SetUpMasterList(TfrmRootBaseInfo& list, const MasterWindowSettings& settings,
                     TfrmRootSet* editDialog)
{
    list.setWindowTitle(settings.caption);
    list.strModuleCName = settings.caption;
    list.strMDataSQL = settings.dataSql;
    list.strMTableName = settings.table;
    list.strCodeFieldName = settings.codeField;
    list.strNameFieldName = settings.nameField;
    list.setRootSetForm(editDialog);
}

void SetUpMasterSelect(TfrmSelect& select, const MasterWindowSettings& settings,
                       const QString& rightModuleNo)
{
    select.setWindowTitle(settings.caption);
    select.strMDataSQL = settings.dataSql;
    select.strMTableName = settings.table;
    select.strCodeFieldName = settings.codeField;
    select.strNameFieldName = settings.nameField;
    select.strRightModuleNo = rightModuleNo;
}
