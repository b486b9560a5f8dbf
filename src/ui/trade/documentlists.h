#pragma once

#include "ui/documents/rootselectorder.h"

// The document lists of purchasing and sales: each kind names its caption and
// its two stored statements (master list and line list).

// "Order List": purchase orders.
class TfrmSelectBOrder : public TfrmRootSelectOrder
{
    Q_OBJECT
public:
    explicit TfrmSelectBOrder(QWidget* parent = nullptr);
};

// "Select Purchase Bill": purchase receipts.
class TfrmSelectCKJHOrder : public TfrmRootSelectOrder
{
    Q_OBJECT
public:
    explicit TfrmSelectCKJHOrder(QWidget* parent = nullptr);
};

// "Order List": purchase return orders.
class TfrmSelectReBOrder : public TfrmRootSelectOrder
{
    Q_OBJECT
public:
    explicit TfrmSelectReBOrder(QWidget* parent = nullptr);
};

// "Bill List": purchase expenses.
class TfrmSelectJHExpense : public TfrmRootSelectOrder
{
    Q_OBJECT
public:
    explicit TfrmSelectJHExpense(QWidget* parent = nullptr);
};

// "Bill List": payments to suppliers.
class TfrmSelectJHPay : public TfrmRootSelectOrder
{
    Q_OBJECT
public:
    explicit TfrmSelectJHPay(QWidget* parent = nullptr);
};

// "Bill List": sales orders.
class TfrmSelectSOrder : public TfrmRootSelectOrder
{
    Q_OBJECT
public:
    explicit TfrmSelectSOrder(QWidget* parent = nullptr);
};

// "Bill List": sales return orders.
class TfrmSelectReSOrder : public TfrmRootSelectOrder
{
    Q_OBJECT
public:
    explicit TfrmSelectReSOrder(QWidget* parent = nullptr);
};

// Sales deliveries.
class TfrmSelectCKXSOrder : public TfrmRootSelectOrder
{
    Q_OBJECT
public:
    explicit TfrmSelectCKXSOrder(QWidget* parent = nullptr);
};

// "Bill List": sales expenses.
class TfrmSelectXSExpense : public TfrmRootSelectOrder
{
    Q_OBJECT
public:
    explicit TfrmSelectXSExpense(QWidget* parent = nullptr);
};

// "Bill List": receipts from clients.
class TfrmSelectXSPay : public TfrmRootSelectOrder
{
    Q_OBJECT
public:
    explicit TfrmSelectXSPay(QWidget* parent = nullptr);
};

// Shows the list `List` modally over `parent` for `request`; the chosen number,
// empty when none was chosen.
template <typename List>
QString SelectDocument(QWidget* parent, const DocumentListRequest& request = {})
{
    List list(parent);
    return list.choose(request);
}

// Registers the list windows by class name.
void registerDocumentLists();
