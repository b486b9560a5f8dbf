#pragma once

#include "documents/lifecycle.h"

// The assembling bill (CKCombine) builds Quantity kits (the header's GoodsNo) out
// of its component lines in its store: the kits come in at CKPrice each, which
// moves the kit's cost, the components leave. The teardown bill (CKDepart) takes
// kits apart: the kits leave, the components come in, no cost moves.
enum class KitBill { Assembling, Teardown };

const DocumentKind& KitDocumentKind(KitBill bill);

class KitBillRules : public DocumentRules
{
public:
    explicit KitBillRules(KitBill bill);

    Refused::Code checkDocument(const Document& doc) const override;
    void audit(Session& s, const Document& doc) const override;
    void unAudit(Session& s, const Document& doc) const override;
    QString redFlush(Session& s, const Document& doc) const override;

private:
    void post(Session& s, const Document& doc, bool forward) const;

    KitBill m_bill;
};

// The component lines of `quantity` kits of goods `kitNo` as its definition
// (JBGoodsCombine) gives them, each at the component's cost price, in component
// order, numbered from 1: OrderNo (empty), SerialNo, GoodsNo, GoodsCode,
// GoodsName, BarCode, Model, BaseUnit, Quantity, CKPrice, CKAmount.
RecordSet KitComponentLines(Connection& conn, const QString& kitNo, Decimal quantity);

// The lines for `quantity` kits, scaled from `base` lines entered for `baseQuantity`
// kits: scaling always starts from the same base, so 3 → 7 → 3 gives the base
// lines back. A quantity of 0 is refused (`zeroRefusal`).
RecordSet ScaledKitLines(const RecordSet& base, Decimal baseQuantity, Decimal quantity,
                         Refused::Code zeroRefusal);
