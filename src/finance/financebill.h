#pragma once

#include "documents/lifecycle.h"

// The finance documents: the other-expense bill (CWExpense) pays expense items
// out of its account, the other-income bill (CWInCome) books income items into
// its account, and the saving-and-drawing bill (CWBank) moves each line's amount
// from one account into another.
enum class FinanceKind { Expense, Income, Bank };

const DocumentKind& FinanceDocumentKind(FinanceKind kind);

class FinanceRules : public DocumentRules
{
public:
    explicit FinanceRules(FinanceKind kind);

    // A saving-and-drawing line missing either account is not kept.
    void prepare(Document& doc) const override;
    // The same account on both sides of a saving-and-drawing line is refused.
    Refused::Code checkDocument(const Document& doc) const override;
    void audit(Session& s, const Document& doc) const override;
    void unAudit(Session& s, const Document& doc) const override;
    // The red copy, amounts negated, posted as an audit.
    QString redFlush(Session& s, const Document& doc) const override;

private:
    // The accounts' balances: the audit's way (`forward`) or back.
    void post(Connection& conn, const Document& doc, bool forward) const;

    FinanceKind m_kind;
};
