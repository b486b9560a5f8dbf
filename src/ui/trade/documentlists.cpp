/*
 * Holds a fixed table of the purchasing and sales document list windows. Each entry ties a window
 * class name to its caption, marked for translation in the DocumentLists context, and to the names
 * of two queries. TradeDocumentList finds an entry by class name with a linear scan over that
 * table.
 */
#include "ui/trade/documentlists.h"

#include <QtGlobal>
#include <stdexcept>

const QList<DocumentListKind>& TradeDocumentLists()
{
    // The list is built once on first use and lives for the rest of the program, so references
    // returned from it stay valid. Several entries share a caption and differ only in class and
    // query names.
    static const QList<DocumentListKind> lists{
        {"TfrmSelectBOrder", QT_TRANSLATE_NOOP("DocumentLists", "Order List"), "SQLSelectBOrder",
         "SQLSelectBOrderDetail"},
        {"TfrmSelectCKJHOrder", QT_TRANSLATE_NOOP("DocumentLists", "Select Purchase Bill"),
         "SQLSelectCKJH", "SQLSelectCKJHDetail"},
        {"TfrmSelectReBOrder", QT_TRANSLATE_NOOP("DocumentLists", "Order List"),
         "SQLSelectBReOrder", "SQLSelectBReOrderDetail"},
        {"TfrmSelectJHExpense", QT_TRANSLATE_NOOP("DocumentLists", "Bill List"),
         "SQLSelectJHExpense", "SQLSelectJHExpenseDetail"},
        {"TfrmSelectJHPay", QT_TRANSLATE_NOOP("DocumentLists", "Bill List"), "SQLSelectJHPay",
         "SQLSelectJHPayDetail"},
        {"TfrmSelectSOrder", QT_TRANSLATE_NOOP("DocumentLists", "Bill List"), "SQLSelectSOrder",
         "SQLSelectSOrderDetail"},
        {"TfrmSelectReSOrder", QT_TRANSLATE_NOOP("DocumentLists", "Bill List"), "SQLSelectSReOrder",
         "SQLSelectSReOrderDetail"},
        {"TfrmSelectCKXSOrder", QT_TRANSLATE_NOOP("DocumentLists", "选择销售出库单"),
         "SQLSelectCKXS", "SQLSelectCKXSDetail"},
        {"TfrmSelectXSExpense", QT_TRANSLATE_NOOP("DocumentLists", "Bill List"),
         "SQLSelectXSExpense", "SQLSelectXSExpenseDetail"},
        {"TfrmSelectXSPay", QT_TRANSLATE_NOOP("DocumentLists", "Bill List"), "SQLSelectXSPay",
         "SQLSelectXSPayDetail"},
        {"TfrmSelectPayDetail", QT_TRANSLATE_NOOP("DocumentLists", "UnPaid Bill"),
         "SQLSelectPayDetail", "SQLSelectPayDetailPaid"},
        {"TfrmSelectReciveDetail", QT_TRANSLATE_NOOP("DocumentLists", "Un-Gathering Bill"),
         "SQLSelectReciveDetail", "SQLSelectReciveDetailPaid"},
    };
    return lists;
}

const DocumentListKind& TradeDocumentList(const QString& className)
{
    for (const DocumentListKind& kind : TradeDocumentLists())
        if (className == QLatin1String(kind.className))
            return kind;
    // The comparison is exact and case-sensitive. An unknown class name throws rather than falling
    // back to some other list.
    throw std::invalid_argument("no document list " + className.toStdString());
}
