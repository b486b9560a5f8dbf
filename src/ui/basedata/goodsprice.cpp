/*
 * Shows the goods list as a price grid instead of a record list. All list tools except closing are
 * hidden, Save is added, and double-click no longer opens a dialog. When the operator may edit,
 * IniForm makes the grid typable. SavePrices turns each typed row into a GoodsPriceChange and
 * hands the batch to SaveGoodsPrices. Searching again or closing first asks before typed prices
 * are dropped.
 */
#include "ui/basedata/goodsprice.h"

#include "basedata/goodsprices.h"
#include "ui/basedata/masterwindows.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QToolBar>

TfrmSetGoodsPrice::TfrmSetGoodsPrice(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmSetGoodsPrice"), parent)
{
    SetUpMasterList(*this,
                    {tr("Set Goods Price"), QStringLiteral("SqlSetGoodsPrice"),
                     QStringLiteral("JBGoods"), QStringLiteral("GoodsCode"),
                     QStringLiteral("GoodsName")},
                    nullptr);
    lblCode->setText(tr("Goods Code"));
    lblName->setText(tr("Goods Name"));
    // Of the list's tools only closing stays, with saving; a row opens no dialog.
    for (QAction* tool : suitbHead->actions())
        tool->setVisible(tool == bQuit);
    suitbHead->insertAction(bQuit, bSave);
    suitbHead->widgetForAction(bSave)->setObjectName(QStringLiteral("suitbSave"));
    // Passing nullptr removes every connection from double-click to this window, so a row opens no
    // editor.
    disconnect(dbgBaseInfo, &QTableView::doubleClicked, this, nullptr);
    connect(bSave, &QAction::triggered, this, &TfrmSetGoodsPrice::SavePrices);
}

void TfrmSetGoodsPrice::IniForm()
{
    TfrmRootBaseInfo::IniForm();
    // Prices are typed only by an operator who may modify them.
    const bool mayEdit = isPermitted(bEdit);
    // Without edit permission Save stays disabled and the grid is left read-only.
    bSave->setEnabled(mayEdit);
    if (mayEdit)
        grid().setEditable(strBTableKey);
}

void TfrmSetGoodsPrice::SavePrices()
{
    // The cell still being typed in is committed first, so its value is counted.
    grid().commitTyping();
    const RecordSet& rows = grid().rows();
    const int codeColumn = rows.fieldIndex(QStringLiteral("GoodsCode"));
    QList<GoodsPriceChange> changes;
    for (const TypedRecord& record : grid().typedRecords()) {
        // Each change carries the key and the goods code, so a failure can name the goods. For
        // each typed field it carries the field name, the value read and the value typed.
        GoodsPriceChange change{record.key, record.read.value(codeColumn).toString(), {}};
        for (auto typed = record.typed.cbegin(); typed != record.typed.cend(); ++typed)
            change.prices << GoodsPriceEdit{rows.fields().value(typed.key()),
                                            record.read.value(typed.key()), typed.value()};
        changes << change;
    }
    GoodsPriceOutcome outcome;
    if (!Attempt([&] { outcome = SaveGoodsPrices(mainSession(), changes); }))
        return;
    if (!outcome.ok) {
        ShowHintBox(tr("Saving the data has failed:") + u'\n' + outcome.message());
        return;
    }
    ShowHintBox(tr("Saving the data has succeeded!"));
    // Requery reloads the grid, so it shows the stored prices and nothing typed remains.
    Requery();
}

bool TfrmSetGoodsPrice::mayDropTyped()
{
    grid().commitTyping();
    // With nothing typed, searching or closing goes ahead without asking.
    return !grid().hasTyped() ||
           AskYesNo(tr("The prices typed have not been saved. Discard them?"), tr("Hint"), true);
}

void TfrmSetGoodsPrice::QuickSearch()
{
    if (mayDropTyped())
        TfrmRootBaseInfo::QuickSearch();
}

bool TfrmSetGoodsPrice::FormCloseQuery()
{
    return mayDropTyped();
}
