#include "ui/stock/stockwindows.h"

#include "documents/documentlist.h"
#include "sql/connection.h"
#include "ui/documents/headerpickers.h"
#include "ui/documents/rootselectorder.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QtGlobal>

namespace
{

constexpr int OutStoreTag = 7;
constexpr int InStoreTag = 8;

const StockMovementRules& rulesOf(MovementKind kind)
{
    static const StockMovementRules allocation(MovementKind::Allocation);
    static const StockMovementRules otherInOut(MovementKind::OtherInOut);
    static const StockMovementRules abandon(MovementKind::Abandon);
    return kind == MovementKind::Allocation   ? allocation
           : kind == MovementKind::OtherInOut ? otherInOut
                                              : abandon;
}

HeaderRow storeRow()
{
    return {.name = "suidbStoreName",
            .label = TfrmStockMovement::tr("Warehouse"),
            .kind = HeaderRow::Picker,
            .picker = StorePicker()};
}

// The business types of other in-and-out bills, as the book holds them.
HeaderRow businessTypeRow()
{
    HeaderRow row{.name = "suidblkbInOutType",
                  .label = TfrmStockMovement::tr("Business type"),
                  .field = "InOutTypeNo",
                  .kind = HeaderRow::Choice};
    SqlRows types = mainConnection().exec(
        QStringLiteral("SELECT STInOutTypeNo, Name FROM JBSTInOutType ORDER BY STInOutTypeNo"));
    while (types.next()) {
        row.values << types.value(0);
        row.choices << types.value(1).toString();
    }
    return row;
}

QList<HeaderRow> headerRows(MovementKind kind)
{
    QList<HeaderRow> rows;
    switch (kind) {
    case MovementKind::Allocation:
        rows << HeaderRow{.name = "suidbOutStoreName",
                          .label = TfrmStockMovement::tr("Out-Warehouse"),
                          .kind = HeaderRow::Picker,
                          .picker = StorePickerAs(OutStoreTag, QStringLiteral("OutStoreNo"),
                                                  QStringLiteral("OutStoreName"))}
             << HeaderRow{.name = "suidbInStoreName",
                          .label = TfrmStockMovement::tr("In-Warehouse"),
                          .kind = HeaderRow::Picker,
                          .picker = StorePickerAs(InStoreTag, QStringLiteral("InStoreNo"),
                                                  QStringLiteral("InStoreName"))};
        break;
    case MovementKind::OtherInOut:
        rows << storeRow()
             << HeaderRow{.name = "suiCmbStoreType",
                          .label = TfrmStockMovement::tr("In-and-out type"),
                          .field = "InOutFlag",
                          .kind = HeaderRow::Choice,
                          .choices = {TfrmStockMovement::tr("In-Warehouse Type"),
                                      TfrmStockMovement::tr("Out-Warehouse Type")},
                          .values = {0, 1}}
             << businessTypeRow();
        break;
    case MovementKind::Abandon:
        rows << storeRow();
        break;
    }
    rows << StaffAndMemoRows(TfrmStockMovement::tr("Seller"));
    return rows;
}

} // namespace

TfrmStockMovement::TfrmStockMovement(MovementKind kind, QWidget* parent)
    : TfrmRootOrderBill(rulesOf(kind).kind().moduleNo, rulesOf(kind), parent), m_kind(kind)
{
    slstFieldNames = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"),
                      QStringLiteral("CKAmount")};
    switch (kind) {
    case MovementKind::Allocation:
        setWindowTitle(tr("Warehouse Allocation Bill"));
        slstFieldNames << QStringLiteral("Amount");
        setSearchList(QStringLiteral("TfrmSelectCKMove"));
        break;
    case MovementKind::OtherInOut:
        setWindowTitle(tr("Other In-and-Out Bill"));
        setSearchList(QStringLiteral("TfrmSelecCKOtherInOut"));
        break;
    case MovementKind::Abandon:
        setWindowTitle(tr("Abandon Bill"));
        setSearchList(QStringLiteral("TfrmSelectCKLose"));
        break;
    }
    setHeaderRows(headerRows(kind));
}

void TfrmStockMovement::afterNewBill()
{
    TfrmRootOrderBill::afterNewBill();
    if (m_kind == MovementKind::OtherInOut)
        document().master.setValueIfPresent(0, QStringLiteral("InOutFlag"), 0);
}

TfrmCKMove::TfrmCKMove(QWidget* parent) : TfrmStockMovement(MovementKind::Allocation, parent) {}

TfrmCKOtherInOut::TfrmCKOtherInOut(QWidget* parent)
    : TfrmStockMovement(MovementKind::OtherInOut, parent)
{
}

TfrmCKLose::TfrmCKLose(QWidget* parent) : TfrmStockMovement(MovementKind::Abandon, parent) {}

void registerStockWindows()
{
    WindowRegistry::add(QStringLiteral("TfrmCKMove"),
                        [](QWidget* parent) { return new TfrmCKMove(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCKOtherInOut"),
                        [](QWidget* parent) { return new TfrmCKOtherInOut(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCKLose"),
                        [](QWidget* parent) { return new TfrmCKLose(parent); });
    static const QList<DocumentListKind> lists{
        {"TfrmSelectCKMove", QT_TRANSLATE_NOOP("DocumentLists", "Choose Warehouse Allocation Bill"),
         "SQLSelectCKMove", "SQLSelectCKMoveDetail"},
        {"TfrmSelecCKOtherInOut", QT_TRANSLATE_NOOP("DocumentLists", "Bill List"),
         "SQLSelectCKOther", "SQLSelectCKOtherDetail"},
        {"TfrmSelectCKLose", QT_TRANSLATE_NOOP("DocumentLists", "选择报损单"), "SelectSQLCKLose",
         "SelectSQLCKLoseDetail"},
    };
    RegisterDocumentLists(lists);
}
