/*
 * Runs the category window. IniForm reads the category table into the tree, and each button only
 * triggers its QAction, whose handler works on the tree through the shared TfrmTypeEdit dialog or
 * the category functions. Add and Modify give that dialog the table and the target node, run it
 * modally, and then mirror the saved row into the tree without re-reading the table. Delete
 * removes a node only after the database delete succeeded. In pick mode, double-click or Enter
 * returns the chosen category instead of opening it for change.
 */
#include "ui/framework/roottypebase.h"
#include "base/refusal.h"
#include "book/session.h"

#include "common/baselist.h"
#include "exchange/excelexport.h"
#include "sql/connection.h"
#include "sql/tableutils.h"
#include "ui/framework/buttons.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/roottypeedit.h"
#include "ui/framework/roottypetree.h"
#include "ui/framework/tdmfm.h"

#include <QAction>
#include <QFileDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The button does what the action does and is enabled with it (rights included).
void driveButton(QPushButton* button, QAction* action)
{
    // A click triggers the action, and the action's changed signal copies its enabled state onto
    // the button, so rights that disable the action also disable the button.
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
}

} // namespace

TfrmTypeBase::TfrmTypeBase(const QString& componentName, QWidget* parent)
    : TfrmRootMDI(componentName, parent), suitreeBase(new QTreeWidget(this)),
      suibtAdd(namedButton(this, QStringLiteral("suibtAdd"), tr("Add"))),
      suibtEdit(namedButton(this, QStringLiteral("suibtEdit"), tr("Modify"))),
      suibtDelete(namedButton(this, QStringLiteral("suibtDelete"), tr("Delete"))),
      suibtExport(namedButton(this, QStringLiteral("suibtExport"), tr("Export"))),
      suibtExit(namedButton(this, QStringLiteral("suibtExit"), tr("Exit"))),
      frmTypeEdit(new TfrmTypeEdit(QStringLiteral("frmTypeEdit"), this))
{
    // Clears the context's picked category, so values found there afterwards come from a pick in
    // this window.
    ctx().strPickedDeptNo.clear();
    ctx().strPickedDeptName.clear();
    suitreeBase->setObjectName(QStringLiteral("suitreeBase"));
    suitreeBase->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(suitreeBase, 1);
    layout->addLayout(buttonRow({suibtAdd, suibtEdit, suibtDelete, suibtExport, suibtExit}));

    driveButton(suibtAdd, bAdd);
    driveButton(suibtEdit, bEdit);
    driveButton(suibtDelete, bDeleteOrder);
    driveButton(suibtExport, bExcel);
    driveButton(suibtExit, bQuit);
    connect(bAdd, &QAction::triggered, this, &TfrmTypeBase::AddType);
    connect(bEdit, &QAction::triggered, this, &TfrmTypeBase::ModifyType);
    connect(bDeleteOrder, &QAction::triggered, this, &TfrmTypeBase::DeleteType);
    connect(bExcel, &QAction::triggered, this, &TfrmTypeBase::ExportTypes);
    connect(bQuit, &QAction::triggered, this, &QDialog::reject);
    // In pick mode a double-click picks the clicked node; otherwise it opens the current category
    // for change.
    connect(suitreeBase, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { m_pick ? PickType(item) : ModifyType(); });
    OnEnterKey(suitreeBase,
               [this] { m_pick ? PickType(suitreeBase->currentItem()) : ModifyType(); });
}

void TfrmTypeBase::setPickMode(bool pick)
{
    m_pick = pick;
    // A picker is not deleted on close, so its caller can still read the strReturn fields after
    // exec returns; a normal window frees itself.
    setAttribute(Qt::WA_DeleteOnClose, !pick);
}

void TfrmTypeBase::IniForm()
{
    // Earlier results are cleared, so a picker closed without a pick returns empty strings.
    strReturnTypeNo.clear();
    strReturnAutoCode.clear();
    strReturnTypeName.clear();
    // The rights module comes from the window's support and is stored in `table`, which the edit
    // dialog receives as well.
    table.rightsModule = support().rightsModuleNo();
    TypeTreeFields fields;
    fields.setTypeTable(table, strRootCaption, blnLoadByParent);
    LoadTypeTree(suitreeBase, fields);
    suitreeBase->setFocus();
}

void TfrmTypeBase::AddType()
{
    QTreeWidgetItem* item = suitreeBase->currentItem();
    // The organisation check comes before the selection check, so the hint appears even when no
    // node is selected.
    if (mainSession().book.strOrgDptNo.isEmpty()) {
        ShowHintBox(RefusalText(Refused::NoOrganisation));
        return;
    }
    if (!item)
        return;
    const std::optional<TNodeData> parent = TypeNodeData(item);
    frmTypeEdit->table = table;
    // The root carries no data, so adding with the root selected creates a top-level category with
    // parent "0".
    frmTypeEdit->intPIDValue = parent ? parent->SonID : QStringLiteral("0");
    // An empty KeyNo puts the edit dialog into add mode.
    frmTypeEdit->KeyNo.clear();
    frmTypeEdit->exec();
    // The edit dialog clears strName and fills it only on a successful save, so an empty name
    // means nothing was added.
    if (frmTypeEdit->strName.isEmpty())
        return;
    // The new node is built from the row the dialog saved; expanding its parent and selecting it
    // keeps the new category in view.
    QTreeWidgetItem* added = AddTypeNode(item, frmTypeEdit->savedNode);
    item->setExpanded(true);
    suitreeBase->setCurrentItem(added);
}

void TfrmTypeBase::ModifyType()
{
    QTreeWidgetItem* item = suitreeBase->currentItem();
    const std::optional<TNodeData> node = TypeNodeData(item);
    // With the root or nothing selected there is no category to change.
    if (!node)
        return;
    frmTypeEdit->table = table;
    frmTypeEdit->KeyNo = node->SonID;
    frmTypeEdit->exec();
    // Only the caption is updated in place; the rest of the tree is not re-read.
    if (!frmTypeEdit->strName.isEmpty())
        item->setText(0, frmTypeEdit->strName);
}

void TfrmTypeBase::DeleteType()
{
    QTreeWidgetItem* item = suitreeBase->currentItem();
    const std::optional<TNodeData> node = TypeNodeData(item);
    if (!node)
        return;
    // A category with children is refused straight from the tree, before any question or database
    // work.
    if (item->childCount() > 0) {
        ShowHintBox(tr("The crunode comprises subordinate crunode ,it can not be deleted!"));
        return;
    }
    if (!AskYesNo(tr("Are you sure to delete this category?"), tr("Hint")))
        return;
    try {
        DeleteCategory(mainSession(), table, node->SonID);
    } catch (const Refusal& refusal) {
        ShowHintBox(refusal.message());
        return;
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    // Freeing the item also removes it from its parent in the tree.
    delete item;
}

QString TfrmTypeBase::exportFileName()
{
    // Returns an empty name when the user cancels. It is virtual, so a window can choose the file
    // another way.
    return QFileDialog::getSaveFileName(this, tr("导出文件"), QString(),
                                        tr("Excel Files (*.xlsx)"));
}

void TfrmTypeBase::ExportTypes()
{
    const QString file = exportFileName();
    if (file.isEmpty())
        return;
    try {
        // The table name goes through checkedIdentifier because it is placed into the SQL text;
        // the rows come ordered by AutoCode.
        SqlRows q = mainConnection().exec(QStringLiteral("SELECT * FROM %1 ORDER BY AutoCode")
                                              .arg(checkedIdentifier(table.table)));
        QString error;
        // A failed export that reports no error text shows nothing.
        if (!ExportQueryToExcel(file, q.query(), true, &error) && !error.isEmpty())
            ShowErrorBox(error);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
}

void TfrmTypeBase::PickType(QTreeWidgetItem* item)
{
    const std::optional<TNodeData> node = TypeNodeData(item);
    // Only a picker returns a result, and the root cannot be picked because it has no data.
    if (!m_pick || !node)
        return;
    strReturnTypeNo = node->SonID;
    strReturnAutoCode = node->AutoValue;
    strReturnTypeName = node->Soncaption;
    // The pick is also written to the shared context, for windows that read it from there instead
    // of from this window.
    ctx().strPickedDeptNo = strReturnTypeNo;
    ctx().strPickedDeptName = strReturnTypeName;
    accept();
}
