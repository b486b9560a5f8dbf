#pragma once

#include <QWidget>

class Connection;
class QLabel;
class TfrmRootOrder;
struct Document;

// The client's terms beside a sales document: "Client Debt:" (the open balance),
// "Credit Days:" and "Credit Amount:", each to two places. Shown only; nothing
// compares a document with them.
class ClientCreditPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ClientCreditPanel(QWidget* parent = nullptr);

    QLabel* lblNeedRecive;
    QLabel* lblMaxDay;
    QLabel* lblMaxAmount;

    // A panel under the window's header that follows its client picks.
    static ClientCreditPanel* addTo(TfrmRootOrder* window);

    // Shows the terms of `clientNo`; zeros without a client (or for one gone).
    void refresh(Connection& conn, const QString& clientNo);
    // The terms of the document's client.
    void refreshFor(const Document& doc);
};
