/*
 * Client-level editor with only a level code and name, and the list over JBClientLevel that opens
 * it.
 */
#include "ui/basedata/clientlevel.h"
#include "ui/basedata/masterwindows.h"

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
    // LevelCode and LevelName serve as the list's code and name columns.
    SetUpMasterList(*this,
                    {tr("Client Level"), QStringLiteral("SQLClientLevel"),
                     QStringLiteral("JBClientLevel"), QStringLiteral("LevelCode"),
                     QStringLiteral("LevelName")},
                    new TfrmClientLevelEdit);
}
