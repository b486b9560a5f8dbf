/*
 * Reads a module's condition fields and its range date columns from XTFCondition in SerialNo
 * order, and supplies the fixed operator and value lists the condition dialog offers. Each list
 * pairs the key the condition code compares with the caption shown for it, and ConditionOperators
 * also reports which operator starts out selected.
 */
#include "common/conditionfields.h"

#include "sql/connection.h"

namespace
{

ConditionOption option(const char16_t* key, const char* caption)
{
    // The key is read as UTF-16 text and the caption as Latin-1, so captions passed here must be
    // single-byte text.
    return {QString::fromUtf16(key), QLatin1String(caption)};
}

// Items whose key is their caption.
QList<ConditionOption> sameKeys(std::initializer_list<const char16_t*> captions)
{
    QList<ConditionOption> options;
    for (const char16_t* caption : captions)
        options << ConditionOption{QString::fromUtf16(caption), QString::fromUtf16(caption)};
    return options;
}

} // namespace

QList<ConditionField> ConditionFields(Connection& conn, const QString& moduleNo)
{
    SqlRows rows = conn.exec(QStringLiteral("SELECT CFieldName, FieldsName, DataType, TypeValue, "
                                            "DemandFlag FROM XTFCondition WHERE ModuleNo = ? "
                                            "ORDER BY SerialNo"),
                             {moduleNo});
    QList<ConditionField> fields;
    while (rows.next())
        fields << ConditionField{rows.value(0).toString(), rows.value(1).toString().trimmed(),
                                 FilterKind(rows.value(2).toInt()), rows.value(3).toInt(),
                                 rows.value(4).toInt() == 1};
    return fields;
}

QStringList ConditionDateColumns(Connection& conn, const QString& moduleNo)
{
    SqlRows rows =
        conn.exec(QStringLiteral("SELECT FieldsName FROM XTFCondition WHERE ModuleNo = ? "
                                 "AND DataType = 3 AND TypeValue = 2 ORDER BY SerialNo"),
                  {moduleNo});
    QStringList columns;
    while (rows.next())
        columns << rows.value(0).toString().trimmed();
    return columns;
}

QList<ConditionOption> ConditionOperators(FilterKind kind, int* preselected)
{
    int chosen = 0;
    QList<ConditionOption> operators;
    switch (kind) {
    case FilterKind::Text:
        operators = {option(u"等于", "egual to"),          option(u"包含", "containing"),
                     option(u"不等于", "not egual to"),    option(u"不包含", "not containing"),
                     option(u"左包含", "left containing"), option(u"右包含", "right containing")};
        // Text fields start on the second entry, the "containing" comparison; every other kind
        // starts on its first.
        chosen = 1;
        break;
    case FilterKind::Number:
        operators = {option(u"等于", "egual to"),
                     option(u"大于", "greater than"),
                     option(u"大于等于", "greater than or egual to"),
                     option(u"小于", "less than"),
                     option(u"小于等于", "less than or egual to"),
                     option(u"不等于", "not egual to")};
        break;
    case FilterKind::Date:
        operators = {option(u"属于", "be part of")};
        break;
    case FilterKind::CategoryPath:
    case FilterKind::QuotedKey:
    case FilterKind::NumberKey:
        operators = {option(u"等于", "egual to")};
        break;
    }
    if (preselected)
        *preselected = operators.isEmpty() ? -1 : chosen;
    return operators;
}

QList<ConditionOption> ConditionChoices(int typeValue)
{
    switch (typeValue) {
    case 31:
        return sameKeys({u"Purchase Order", u"Purchase Return Order"});
    case 32:
        return sameKeys({u"Sales Order", u"Sales Return Order"});
    case 33: {
        // All show English captions up to the fifth; from the third on, the keys
        // are the documents' own names.
        QList<ConditionOption> kinds{
            option(u"Purchase Order", "Purchase Order"), option(u"Purchase Bill", "Purchase Bill"),
            option(u"进货退货单", "Purchase Return Order"), option(u"付款单", "Payment Bill"),
            option(u"销售订单", "Sales Order")};
        return kinds + sameKeys({u"销售单", u"现款销售单", u"销售退货单", u"收款单", u"仓库盘点单",
                                 u"仓库调拨单", u"组装/拆卸单", u"其他出入库", u"费用单",
                                 u"其他收入单", u"银行存取款"});
    }
    case 34:
        // Here the keys differ from the captions: "1" and "0", or "1" and "2" below, are what the
        // condition compares.
        return {option(u"1", "Audited"), option(u"0", "Pending")};
    case 35:
        return {option(u"1", "Sales deliver"), option(u"2", "Sales return")};
    case 36:
        return {option(u"1", "Pruchase receiving"), option(u"2", "Pruchase return")};
    default:
        return {};
    }
}
