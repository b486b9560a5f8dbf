#pragma once

#include "documents/lifecycle.h"

// The cost-adjusting bill (CKAdjustPc): each line replaces a goods' moving cost
// (CKOPrice before, CkNPrice after) in JBGoods and in every store's stock row,
// and re-costs that goods' delivery lines dated from the bill's date on. Only the
// adjusted goods are touched; the audit keeps the cost each line had and the
// costs of the delivery lines it changed, and the un-audit puts them back exactly
// (refused once a goods' cost has moved since). It has no red copy.
const DocumentKind& CostAdjustmentKind();

class CostAdjustmentRules : public DocumentRules
{
public:
    CostAdjustmentRules();

    Refused::Code checkDocument(const Document& doc) const override;
    void audit(Session& s, const Document& doc) const override;
    void unAudit(Session& s, const Document& doc) const override;
    bool redFlushes() const override { return false; }
};
