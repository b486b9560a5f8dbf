/*
 * Chart-of-accounts window over table JBAccountObj, built on the generic type-tree editor. The
 * three edit actions check the current tree item first. Adding needs an item that carries node
 * data. Modifying and deleting are refused for an account whose row has SysFlag 1. Otherwise each
 * action falls through to TfrmTypeBase.
 */
#include "ui/basedata/accountobj.h"

#include "ui/framework/messages.h"
#include "sql/connection.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/roottypeedit.h"
#include "ui/framework/roottypetree.h"

#include <QTreeWidget>

TfrmAccountObj::TfrmAccountObj(QWidget* parent)
    : TfrmTypeBase(QStringLiteral("frmAccountObj"), parent)
{
    table.table = QStringLiteral("JBAccountObj");
    table.keyField = QStringLiteral("TypeNo");
    table.codeField = QStringLiteral("TypeCode");
    table.nameField = QStringLiteral("TypeName");
    // JBAccountDetail.TypeNo is listed as a column that refers to an account's TypeNo.
    table.usedBy = {{QStringLiteral("JBAccountDetail"), QStringLiteral("TypeNo")}};
    strRootCaption = tr("会计科目");
    setWindowTitle(tr("会计科目"));
    TypeEdit()->setWindowTitle(tr("会计科目编辑"));
}

bool TfrmAccountObj::currentIsSystemAccount() const
{
    // An item without node data gives false. Otherwise the item's SonID is looked up in
    // JBAccountObj and checked for SysFlag 1.
    const std::optional<TNodeData> node = TypeNodeData(suitreeBase->currentItem());
    return node && mainConnection().hasRows(QStringLiteral("SELECT 1 FROM JBAccountObj WHERE "
                                                           "TypeNo = ? AND SysFlag = 1"),
                                            {node->SonID});
}

void TfrmAccountObj::AddType()
{
    // An item without node data, such as one with no TNodeData attached, cannot get new accounts
    // under it.
    if (!TypeNodeData(suitreeBase->currentItem())) {
        ShowHintBox(tr("系统默认，不能在此增加科目"));
        return;
    }
    TfrmTypeBase::AddType();
}

void TfrmAccountObj::ModifyType()
{
    if (currentIsSystemAccount()) {
        ShowHintBox(tr("该科目系统默认,不能修改!"));
        return;
    }
    TfrmTypeBase::ModifyType();
}

void TfrmAccountObj::DeleteType()
{
    if (currentIsSystemAccount()) {
        ShowHintBox(tr("该科目系统默认,不能删除!"));
        return;
    }
    TfrmTypeBase::DeleteType();
}
