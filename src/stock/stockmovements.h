#pragma once

#include "documents/lifecycle.h"

// The stock movement documents: the warehouse allocation bill (CKMove) moves its
// lines out of OutStoreNo into InStoreNo, the other in-and-out bill
// (CKOtherInOut) into (InOutFlag 0) or out of (1) its store for a business type,
// and the abandon bill (CKLose) writes its lines off the store, counting them in
// the store's LoseQty; none of these changes a cost price. The opening-stock bill
// (CKInitStore) brings its lines into its store at their unit cost (CKPrice),
// which moves the goods' cost; its un-audit and red copy take that cost back out.
enum class MovementKind { Allocation, OtherInOut, Abandon, Opening };

const DocumentKind& MovementDocumentKind(MovementKind kind);

class StockMovementRules : public DocumentRules
{
public:
    explicit StockMovementRules(MovementKind kind);

    Refused::Code checkDocument(const Document& doc) const override;
    // An other in-and-out bill's business type must be one of its direction.
    void beforeStore(Session& s, Document& doc) const override;
    void audit(Session& s, const Document& doc) const override;
    void unAudit(Session& s, const Document& doc) const override;
    // The red copy, quantities and values negated, posted as an audit.
    QString redFlush(Session& s, const Document& doc) const override;

private:
    // The lines' movement the audit's way (`forward`) or back.
    void post(Session& s, const Document& doc, const RecordSet& lines, bool forward) const;

    MovementKind m_kind;
};
