#pragma once

#include "documents/lifecycle.h"

#include <QMap>

// Stocktaking of one warehouse, two ways. The count bill (CKCheck) lists goods
// with their book quantity (AccountQuantity) and the counted one (RealQuantity);
// its audit adds each signed difference (Quantity) to the stock. The whole-store
// check (CKWholeCheck) lists every goods the warehouse held at "Begin Check";
// counting teams enter what they counted on input bills (CKSaveCheck) against
// it, and the check's audit totals the audited input bills and posts the
// differences. None of them has a red copy.
enum class CountBill { Check, WholeCheck, Input };

const DocumentKind& CountDocumentKind(CountBill bill);

// A partial count leaves the goods nobody counted as they are; a complete count
// brings them to zero.
enum class CountMethod { Partial, Complete };

class CountCheckRules : public DocumentRules
{
public:
    explicit CountCheckRules(CountMethod method = CountMethod::Partial);

    // Each line's difference and its value from the counted quantity.
    void prepare(Document& doc) const override;
    Refused::Code checkDocument(const Document& doc) const override;
    void beforeStore(Session& s, Document& doc) const override;
    void audit(Session& s, const Document& doc) const override;
    // Takes the differences back out and drops the lines a complete count added.
    void unAudit(Session& s, const Document& doc) const override;
    bool redFlushes() const override { return false; }

private:
    CountMethod m_method;
};

// The goods counted on the audited input bills of a whole-store check, and how
// they compare with the check's lines.
struct CountedGoods {
    QString goodsNo;
    QString goodsCode;
    QString goodsName;
};
struct CountCollection {
    QMap<QString, Decimal> counted;  // per goods, the total of the audited input bills
    QList<CountedGoods> missed;      // on the check, counted by nobody: counted 0
    QList<CountedGoods> overCounted; // counted, not on the check: added as lines
};

// Totals the audited input bills of the check `orderNo` and compares them with
// its lines. Refuses when no input bill is audited yet (NoCountsEntered) or one
// is still not audited (CountsNotAudited).
CountCollection CollectCounts(Connection& conn, const QString& orderNo, const RecordSet& lines);
// Puts the collected counts on the lines of the check of `storeNo`: each line's
// RealQuantity (0 where nobody counted) and a new line for each goods counted
// but not listed, with its current stock as the book quantity and its cost price
// (the goods columns the lines have are filled from the goods).
void ApplyCounts(Connection& conn, const QString& storeNo, const CountCollection& counts,
                 RecordSet& lines);
// The lines of a new whole-store check: every goods of the warehouse with its
// stock as the book quantity and its cost price, read in one query.
RecordSet BeginCheckLines(Connection& conn, const QString& storeNo);

class WholeCheckRules : public DocumentRules
{
public:
    // `confirmed`: the counts the operator saw and accepted; the audit refuses
    // (CountsChangedMeanwhile) when the input bills now give other ones.
    explicit WholeCheckRules(std::optional<QMap<QString, Decimal>> confirmed = std::nullopt);

    Refused::Code checkDocument(const Document& doc) const override;
    void beforeStore(Session& s, Document& doc) const override;
    // Collects the counts inside the audit's transaction, stores them on the lines
    // and posts the differences.
    void audit(Session& s, const Document& doc) const override;
    void unAudit(Session& s, const Document& doc) const override;
    bool redFlushes() const override { return false; }

private:
    std::optional<QMap<QString, Decimal>> m_confirmed;
};

// Input bills: saved, audited, un-audited and deleted only while their check is
// not audited (its row locked meanwhile, so the check's audit and these queue).
class InputCheckRules : public DocumentRules
{
public:
    InputCheckRules();

    Refused::Code checkDocument(const Document& doc) const override;
    void beforeStore(Session& s, Document& doc) const override;
    void audit(Session& s, const Document& doc) const override;
    void unAudit(Session& s, const Document& doc) const override;
    bool redFlushes() const override { return false; }
};
