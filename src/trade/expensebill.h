#pragma once

#include "documents/lifecycle.h"
#include "trade/tradeparty.h"

// The trade expenses: the purchase expense (JHExpense) and the sales expense
// (XSExpense). An expense one side paid on the other's behalf changes the
// partner's open balance, or, paid at once, generates the payment (receipt of
// money) that settles it; a self-operation fee posts nothing.
enum ExpenseType {
    PartnerPaidForUs = 1, // "supplier (client) pay on behalf of us"
    WePaidForPartner = 2, // "we pay on behalf of supplier (client)"
    SelfOperationFee = 3,
};

struct ExpenseTerms {
    const TradeParty* party;
    DocumentKind kind;
    const char* context;
    Refused::Code partnerEmpty;
    Refused::Code typeMissing;
    Refused::Code accountMissing;
    Refused::Code settled; // settled by other documents: no un-audit
    const char* redMemo;
    const char* settledMemo;    // the money document of an expense paid at once, %1 the expense
    const char* redSettledMemo; // ... taken back by its red copy
};

class TradeExpenseRules : public DocumentRules
{
public:
    explicit TradeExpenseRules(const ExpenseTerms& terms);

    Refused::Code checkDocument(const Document& doc) const override;
    void audit(Session& s, const Document& doc) const override;
    // Refused while others settled the expense, or while the money document it
    // generated was red-flushed or un-audited on its own.
    void unAudit(Session& s, const Document& doc) const override;
    QString redFlush(Session& s, const Document& doc) const override;

private:
    // Whether the partner owes more by the expense: a supplier that paid for us
    // is owed, a client we paid for owes us.
    bool partnerOwedMore(const Document& doc) const;
    // The expense's effect with its own (signed) Amount: the partner's balance,
    // or, paid at once, a generated money document, the expense settled and the
    // account moved. Returns the money document's number.
    QString post(Session& s, const Document& doc, const QString& memo, bool red) const;

    const ExpenseTerms& m_terms;
};

const ExpenseTerms& PurchaseExpenseTerms();
const ExpenseTerms& SalesExpenseTerms();

class PurchaseExpenseRules : public TradeExpenseRules
{
public:
    PurchaseExpenseRules() : TradeExpenseRules(PurchaseExpenseTerms()) {}
};

class SalesExpenseRules : public TradeExpenseRules
{
public:
    SalesExpenseRules() : TradeExpenseRules(SalesExpenseTerms()) {}
};
