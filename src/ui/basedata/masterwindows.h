#pragma once

#include <QString>

class TfrmRootBaseInfo;
class TfrmRootSet;
class TfrmSelect;

// What the list or selection window of a master table shows: its caption, the
// stored statement, the table and the code and name columns of the searches
// (empty: the key's stem + "Code" / "Name").
struct MasterWindowSettings {
    QString caption;
    QString dataSql;
    QString table;
    QString codeField;
    QString nameField;
};

void SetUpMasterList(TfrmRootBaseInfo& list, const MasterWindowSettings& settings,
                     TfrmRootSet* editDialog);
// `rightModuleNo` is the list window whose rights govern Add and Modify.
void SetUpMasterSelect(TfrmSelect& select, const MasterWindowSettings& settings,
                       const QString& rightModuleNo);
