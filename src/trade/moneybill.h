#pragma once

#include "documents/lifecycle.h"
#include "trade/tradeparty.h"

// The payment to a supplier (JHPay) and the receipt from a client (XSReceive).
// By its pay type it settles open documents line by line or moves money between
// the partner's open balance, the partner's advance and a settlement account.
enum PayType {
    PayOnAccount = 1,          // settles documents, from the account
    PayInAdvance = 2,          // the partner's advance, from the account
    AdvanceOffsetsAccount = 3, // settles documents out of the advance
    AccountToAdvance = 4,      // the open balance becomes advance
    PayDirectly = 5,           // lowers the open balance, from the account
};

// What a money document of one side says and refuses.
struct MoneyTerms {
    const TradeParty* party;
    DocumentKind kind;
    const char* context; // translation context of the memo
    Refused::Code partnerEmpty;
    Refused::Code payTypeMissing;
    Refused::Code accountMissing;
    Refused::Code amountMissing;
    Refused::Code notLines; // the amount is not the sum of the lines
    Refused::Code fromBillUnAudit;
};

class TradeMoneyRules : public DocumentRules
{
public:
    explicit TradeMoneyRules(const MoneyTerms& terms);

    // Pay types 1 and 3 keep their settling lines (each line's Amount its
    // NowCollated plus Adjust, TAdjustAmount their adjustments); the others keep
    // none. Types 3 and 4 use no account.
    void prepare(Document& doc) const override;
    Refused::Code checkDocument(const Document& doc) const override;
    // Settles the lines' documents and moves the balances of the pay type.
    void audit(Session& s, const Document& doc) const override;
    // The mirror of the audit. Refused for a document that a bill paid at once,
    // an order's advance or an expense generated while that source still refers
    // to it: the source takes it back.
    void unAudit(Session& s, const Document& doc) const override;
    // The red copy, amounts and lines negated, posted as an audit.
    QString redFlush(Session& s, const Document& doc) const override;

private:
    void post(Session& s, const Document& doc, const RecordSet& lines, bool forward) const;
    // The stored lines with the kind of document each settles (TableType).
    RecordSet settlingLines(Connection& conn, const QString& orderNo) const;

    const MoneyTerms& m_terms;
};

// "Auto allot": spreads `amount` over the lines in their order. A line naming a
// document takes what is still open on it (NeedPayAmount less RealPayAmount), or
// what is left of the amount when that is less; once the amount is spent the
// later lines take 0. Each line's Amount becomes its NowCollated plus Adjust.
void AutoAllot(RecordSet& lines, Decimal amount);

const MoneyTerms& PaymentTerms();
const MoneyTerms& ReceiptTerms();

class PaymentRules : public TradeMoneyRules
{
public:
    PaymentRules() : TradeMoneyRules(PaymentTerms()) {}
};

class ReceiptRules : public TradeMoneyRules
{
public:
    ReceiptRules() : TradeMoneyRules(ReceiptTerms()) {}
};
