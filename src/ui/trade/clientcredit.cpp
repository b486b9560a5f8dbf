/*
 * Builds a row of caption-and-value labels for a client's debt, credit days and credit amount, and
 * fills them from GetClientCredit for one client number. addTo places a panel across a new bottom
 * row of an order window's header grid. The panel refreshes whenever the header reports a pick
 * with tag 2, reading ClientNo from the window's document.
 */
#include "ui/trade/clientcredit.h"

#include "base/refusal.h"
#include "documents/posting.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/rootorder.h"
#include "ui/framework/tdmfm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

ClientCreditPanel::ClientCreditPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlClientCredit"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each call adds a caption label and then an empty value label at least 80 wide. The value
    // label gets an object name so it can be found by name, and it is returned for the caller to
    // keep.
    auto add = [&](const QString& caption, const char* name) {
        layout->addWidget(new QLabel(caption, this));
        auto* value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setMinimumWidth(80);
        layout->addWidget(value);
        return value;
    };
    lblNeedRecive = add(tr("Client Debt:"), "lblNeedRecive");
    lblMaxDay = add(tr("Credit Days:"), "lblMaxDay");
    lblMaxAmount = add(tr("Credit Amount:"), "lblMaxAmount");
    layout->addStretch();
}

void ClientCreditPanel::refresh(Connection& conn, const QString& clientNo)
{
    // Without a client number, or when the lookup throws a Refusal, the value stays
    // default-constructed and is still rounded to two places and shown.
    auto show = [&](QLabel* label, ClientCredit kind) {
        Decimal value;
        if (!clientNo.isEmpty()) {
            try {
                value = GetClientCredit(conn, clientNo, kind);
            } catch (const Refusal&) {
                // a client deleted meanwhile has no terms to show
            }
        }
        label->setText(value.rounded(2).toString(2));
    };
    show(lblNeedRecive, ClientCredit::OpenBalance);
    show(lblMaxDay, ClientCredit::CreditDays);
    show(lblMaxAmount, ClientCredit::CreditAmount);
}

ClientCreditPanel* ClientCreditPanel::addTo(TfrmRootOrder* window)
{
    constexpr int ClientPickerTag = 2;
    auto* panel = new ClientCreditPanel(window);
    QGridLayout* grid = window->headerGrid();
    // rowCount() is the first row not yet used, and a column span of -1 stretches the panel to the
    // grid's last column.
    grid->addWidget(panel, grid->rowCount(), 0, 1, -1);
    connect(window->header(), &HeaderFields::picked, panel, [panel, window](int tag) {
        if (tag == ClientPickerTag)
            panel->refreshFor(window->document());
    });
    return panel;
}

void ClientCreditPanel::refreshFor(const Document& doc)
{
    // An empty document gives an empty client number, which refresh turns into default values. A
    // stored number is trimmed before the lookup.
    refresh(mainConnection(),
            doc.isEmpty() ? QString() : doc.value(QStringLiteral("ClientNo")).toString().trimmed());
}
