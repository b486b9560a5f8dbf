/*
 * Builds the goods windows and registers them. These are the goods list with its category tree and
 * analysis menu, the goods category editor, and single- and multi-choice goods pickers.
 * goodsTypeTable describes the JBGoodsType category table once, and setGoodsFields copies that
 * description into the list and both pickers; the type editor takes it directly.
 * registerGoodsWindows maps class names to factories, so windows can be opened by name.
 */
#include "ui/basedata/goodswindows.h"
#include "book/session.h"
#include "ui/basedata/analysismenu.h"
#include "ui/framework/failures.h"

#include "basedata/goods.h"
#include "common/userlog.h"
#include "sql/connection.h"
#include "ui/basedata/brandwindows.h"
#include "ui/basedata/goodsedit.h"
#include "ui/basedata/goodsprice.h"
#include "ui/framework/context.h"
#include "ui/framework/costpricedelegate.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/roottypeedit.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

// The list and the pickers use this to build their category trees from the same table the type
// editor changes.
void setGoodsFields(TypeTreeFields& fields)
{
    const CategoryTable t = goodsTypeTable();
    fields.strTypeTableName = t.table;
    fields.strBTypeNo = t.keyField;
    fields.strBTypeCode = t.codeField;
    fields.strBTypeName = t.nameField;
}

} // namespace

CategoryTable goodsTypeTable()
{
    return {.table = QStringLiteral("JBGoodsType"),
            .keyField = QStringLiteral("GoodsTypeNo"),
            .codeField = QStringLiteral("GoodsTypeCode"),
            .nameField = QStringLiteral("GoodsTypeName"),
            .usedBy = {{QStringLiteral("JBGoods"), QStringLiteral("GoodsTypeNo")}}};
}

TfrmGoodsInfo::TfrmGoodsInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmGoodsInfo"), parent)
{
    setWindowTitle(tr("Goods"));
    strMDataSQL = QStringLiteral("SQLGoods");
    strMTableName = QStringLiteral("JBGoods");
    strModuleCName = tr("Goods");
    strCodeFieldName = QStringLiteral("GoodsCode");
    strNameFieldName = QStringLiteral("GoodsName");
    setGoodsFields(*this);
    strTypeRootCaption = tr("Goods Type");
    suitreeType->setObjectName(QStringLiteral("suitreeGoodsType"));
    // Adding and editing in the list open the goods edit dialog.
    setRootSetForm(new TfrmGoodsEdit);

    // The goods' own delete takes the components, barcodes and empty stock rows along.
    disconnect(bDeleteOrder, &QAction::triggered, this, &TfrmRootBaseInfo::DeleteData);
    // The generic delete is disconnected and DeleteGoodsData takes its place.
    connect(bDeleteOrder, &QAction::triggered, this, &TfrmGoodsInfo::DeleteGoodsData);

    SetUpAnalysisMenu(
        *this, {QStringLiteral("Goods purchase summary"), QStringLiteral("Goods Purchase list"),
                QStringLiteral("-"), QStringLiteral("Goods sales summary"),
                QStringLiteral("Goods sales list"),
                QStringLiteral("Goods sales gross profit summary"), QStringLiteral("-"),
                QStringLiteral("Purchase price analysis"), QStringLiteral("Salse price analysis"),
                QStringLiteral("-"), QStringLiteral("Unsalable goods summary"),
                QStringLiteral("New goods Purchase-Sale-Store integrative bill")});
}

void TfrmGoodsInfo::IniForm()
{
    TfrmRootBaseInfo::IniForm();
    const int costColumn = grid().rows().fieldIndex(QStringLiteral("CostPrice"));
    // The delegate is only used when the list's dataset has a CostPrice column, and dbgBaseInfo
    // owns it.
    if (costColumn >= 0)
        dbgBaseInfo->setItemDelegateForColumn(costColumn, new CostPriceDelegate(dbgBaseInfo));
}

void TfrmGoodsInfo::DeleteGoodsData()
{
    const QString key = grid().currentValue(strBTableKey).toString();
    // With no current row the key is empty and nothing happens.
    if (key.isEmpty())
        return;
    // Rows with SysFlag 1 are refused before the operator is asked.
    if (grid().currentValue(QStringLiteral("SysFlag")).toInt() == 1) {
        ShowErrorBox(tr("System administrator's data can not be deleted!"));
        return;
    }
    if (!AskYesNo(tr("Are you sure to delete the data? "), tr("Hint")))
        return;
    // A thrown error's text goes into the outcome message and is shown like a refusal. Only a
    // successful delete is logged.
    GoodsOutcome outcome;
    try {
        outcome = DeleteGoods(mainSession(), key);
    } catch (const std::exception& e) {
        outcome.message = QString::fromUtf8(e.what());
    }
    if (outcome.ok)
        LogOperatorAction(QStringLiteral("Delete ") + support().moduleCaption());
    else
        ShowHintBox(outcome.message);
    // The list is requeried whether or not the delete succeeded.
    Requery();
}

TfrmGoodsType::TfrmGoodsType(QWidget* parent) : TfrmTypeBase(QStringLiteral("frmGoodsType"), parent)
{
    setWindowTitle(tr("Goods Type"));
    table = goodsTypeTable();
    strRootCaption = tr("Goods Type");
    TypeEdit()->setObjectName(QStringLiteral("frmGoodsTypEdit"));
    TypeEdit()->setWindowTitle(tr("Goods Type Edit"));
}

// Delegates with its own component name. TfrmSelectGoods reuses the other constructor under its
// name.
TfrmSelectGoodsOne::TfrmSelectGoodsOne(QWidget* parent)
    : TfrmSelectGoodsOne(QStringLiteral("frmSelectGoodsOne"), parent)
{
}

TfrmSelectGoodsOne::TfrmSelectGoodsOne(const QString& componentName, QWidget* parent)
    : TfrmSelect(componentName, parent)
{
    setWindowTitle(tr("Choose Goods"));
    strMDataSQL = QStringLiteral("SQLSelectGoods");
    AddEditSQL = QStringLiteral("SQLGoods");
    strMTableName = QStringLiteral("JBGoods");
    strTableKey = QStringLiteral("GoodsNo");
    strCodeFieldName = QStringLiteral("GoodsCode");
    strNameFieldName = QStringLiteral("GoodsName");
    strRightModuleNo = QStringLiteral("frmGoodsInfo");
    setGoodsFields(*this);
    strTypeRootCaption = tr("Goods Type");
    // Adding a goods from the picker opens the same edit dialog as the list.
    setRootSetForm(new TfrmGoodsEdit);
}

TfrmSelectGoods::TfrmSelectGoods(QWidget* parent)
    : TfrmSelectGoodsOne(QStringLiteral("frmSelectGoods"), parent)
{
    // Several goods can be chosen at once. The goods edit dialog's component picker relies on
    // this.
    blnMultiSelect = true;
}

void registerGoodsWindows()
{
    WindowRegistry::add(QStringLiteral("TfrmGoodsInfo"),
                        [](QWidget* parent) { return new TfrmGoodsInfo(parent); });
    WindowRegistry::add(QStringLiteral("TfrmGoodsType"),
                        [](QWidget* parent) { return new TfrmGoodsType(parent); });
    // The brand list is registered here as well.
    WindowRegistry::add(QStringLiteral("TfrmBrandInfo"),
                        [](QWidget* parent) { return new TfrmBrandInfo(parent); });
    WindowRegistry::add(QStringLiteral("TfrmSetGoodsPrice"),
                        [](QWidget* parent) { return new TfrmSetGoodsPrice(parent); });
    WindowRegistry::add(QStringLiteral("TfrmSelectGoodsOne"),
                        [](QWidget* parent) { return new TfrmSelectGoodsOne(parent); });
    WindowRegistry::add(QStringLiteral("TfrmSelectGoods"),
                        [](QWidget* parent) { return new TfrmSelectGoods(parent); });
}
