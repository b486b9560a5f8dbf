#include "ui/trade/documentlists.h"

#include "ui/framework/windowregistry.h"

namespace
{

void name(TfrmRootSelectOrder* list, const QString& caption, const char* master, const char* detail)
{
    list->setWindowTitle(caption);
    list->strMDataSQL = QLatin1String(master);
    list->strDDataSQL = QLatin1String(detail);
}

template <typename List> void add(const char* className)
{
    WindowRegistry::add(QLatin1String(className), [](QWidget* parent) { return new List(parent); });
}

} // namespace

TfrmSelectBOrder::TfrmSelectBOrder(QWidget* parent)
    : TfrmRootSelectOrder(QStringLiteral("frmSelectBOrder"), parent)
{
    name(this, tr("Order List"), "SQLSelectBOrder", "SQLSelectBOrderDetail");
}

TfrmSelectCKJHOrder::TfrmSelectCKJHOrder(QWidget* parent)
    : TfrmRootSelectOrder(QStringLiteral("frmSelectCKJHOrder"), parent)
{
    name(this, tr("Select Purchase Bill"), "SQLSelectCKJH", "SQLSelectCKJHDetail");
}

TfrmSelectReBOrder::TfrmSelectReBOrder(QWidget* parent)
    : TfrmRootSelectOrder(QStringLiteral("frmSelectReBOrder"), parent)
{
    name(this, tr("Order List"), "SQLSelectBReOrder", "SQLSelectBReOrderDetail");
}

TfrmSelectJHExpense::TfrmSelectJHExpense(QWidget* parent)
    : TfrmRootSelectOrder(QStringLiteral("frmSelectJHExpense"), parent)
{
    name(this, tr("Bill List"), "SQLSelectJHExpense", "SQLSelectJHExpenseDetail");
}

TfrmSelectJHPay::TfrmSelectJHPay(QWidget* parent)
    : TfrmRootSelectOrder(QStringLiteral("frmSelectJHPay"), parent)
{
    name(this, tr("Bill List"), "SQLSelectJHPay", "SQLSelectJHPayDetail");
}

TfrmSelectSOrder::TfrmSelectSOrder(QWidget* parent)
    : TfrmRootSelectOrder(QStringLiteral("frmSelectSOrder"), parent)
{
    name(this, tr("Bill List"), "SQLSelectSOrder", "SQLSelectSOrderDetail");
}

TfrmSelectReSOrder::TfrmSelectReSOrder(QWidget* parent)
    : TfrmRootSelectOrder(QStringLiteral("frmSelectReSOrder"), parent)
{
    name(this, tr("Bill List"), "SQLSelectSReOrder", "SQLSelectSReOrderDetail");
}

TfrmSelectCKXSOrder::TfrmSelectCKXSOrder(QWidget* parent)
    : TfrmRootSelectOrder(QStringLiteral("frmSelectCKXSOrder"), parent)
{
    name(this, tr("选择销售出库单"), "SQLSelectCKXS", "SQLSelectCKXSDetail");
}

TfrmSelectXSExpense::TfrmSelectXSExpense(QWidget* parent)
    : TfrmRootSelectOrder(QStringLiteral("frmSelectXSExpense"), parent)
{
    name(this, tr("Bill List"), "SQLSelectXSExpense", "SQLSelectXSExpenseDetail");
}

TfrmSelectXSPay::TfrmSelectXSPay(QWidget* parent)
    : TfrmRootSelectOrder(QStringLiteral("frmSelectXSPay"), parent)
{
    name(this, tr("Bill List"), "SQLSelectXSPay", "SQLSelectXSPayDetail");
}

void registerDocumentLists()
{
    add<TfrmSelectBOrder>("TfrmSelectBOrder");
    add<TfrmSelectCKJHOrder>("TfrmSelectCKJHOrder");
    add<TfrmSelectReBOrder>("TfrmSelectReBOrder");
    add<TfrmSelectJHExpense>("TfrmSelectJHExpense");
    add<TfrmSelectJHPay>("TfrmSelectJHPay");
    add<TfrmSelectSOrder>("TfrmSelectSOrder");
    add<TfrmSelectReSOrder>("TfrmSelectReSOrder");
    add<TfrmSelectCKXSOrder>("TfrmSelectCKXSOrder");
    add<TfrmSelectXSExpense>("TfrmSelectXSExpense");
    add<TfrmSelectXSPay>("TfrmSelectXSPay");
}
