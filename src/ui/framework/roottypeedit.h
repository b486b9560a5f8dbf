#pragma once

#include "common/categorytree.h"
#include "ui/framework/rootbases.h"

class QLineEdit;
class QPushButton;

// Adds a category under intPIDValue, or changes the code and name of the
// category KeyNo. An empty code becomes the next 3-digit code. After a save
// strName holds the saved name and savedNode the row; the dialog closes.
class TfrmTypeEdit : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmTypeEdit(const QString& componentName = QStringLiteral("frmTypeEdit"),
                          QWidget* parent = nullptr);

    CategoryTable table;
    QString intPIDValue = QStringLiteral("0"); // parent of a new category
    QString KeyNo;                             // the category to change; empty = add
    QString strName;                           // output
    TNodeData savedNode;                       // output

    QLineEdit* suidbCode;
    QLineEdit* suidnName;
    QPushButton* suibtSave;
    QPushButton* suibtExit;

    void IniForm() override;
    bool SaveData();
};
