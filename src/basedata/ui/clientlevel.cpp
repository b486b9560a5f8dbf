/*
 * Builds the client level edit form with code and name fields, and the client level list window
 * that uses it.
 */
#include "basedata/ui/clientlevel.h"

TfrmClientLevelEdit::TfrmClientLevelEdit(QWidget* parent)
    : TfrmPartnerEdit(QStringLiteral("frmClientLevelEdit"), tr("Client Level edit"),
                      ClientLevelTable(), parent)
{
    addText(tr("Level Code"), QStringLiteral("LevelCode"), 20);
    addText(tr("Level Name"), QStringLiteral("LevelName"), 50);
}

TfrmClientLevelInfo::TfrmClientLevelInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmClientLevelInfo"), parent)
{
    setWindowTitle(tr("Client Level"));
    strMDataSQL = QStringLiteral("SQLClientLevel");
    strMTableName = QStringLiteral("JBClientLevel");
    strModuleCName = tr("Client Level");
    strCodeFieldName = QStringLiteral("LevelCode");
    strNameFieldName = QStringLiteral("LevelName");
    // The list window gets the form above; its code and name columns match the form's fields.
    setRootSetForm(new TfrmClientLevelEdit);
}
