/*
 * Builds the SQL conditions of document lists from their parts. Each part carries its text and its
 * bind values. Each combination is wrapped in parentheses and joined with AND by one helper, so
 * placeholders and binds stay in the same order.
 */
#include "documents/documentlist.h"

#include "documents/document.h"

#include <stdexcept>

namespace
{

// The left binds come before the right ones, matching the placeholders in the text. An empty left
// part is replaced by the always-true condition.
SqlCondition both(const SqlCondition& left, const SqlCondition& right)
{
    return {QStringLiteral("(%1 AND %2)")
                .arg(left.isEmpty() ? SqlCondition::all().sql : left.sql, right.sql),
            left.binds + right.binds};
}

} // namespace

DocumentListFilter initialDocumentFilter(const DocumentListRequest& request, const QDate& today)
{
    DocumentListFilter filter;
    filter.state = request.auditedOnly ? DocumentState::Audited : DocumentState::Pending;
    // With DocumentListDays at 15 the range covers 16 days, today included.
    filter.beginDate = today.addDays(-DocumentListDays);
    filter.endDate = today;
    return filter;
}

SqlCondition documentStateCondition(DocumentState state)
{
    switch (state) {
    case DocumentState::Pending:
        return {QStringLiteral("(COALESCE(a.CheckFlag, 0) = 0)"), {}};
    case DocumentState::Audited:
        return {QStringLiteral("(COALESCE(a.CheckFlag, 0) = 1)"), {}};
    case DocumentState::All:
        break;
    }
    return SqlCondition::all();
}

SqlCondition documentListCondition(const DocumentListRequest& request,
                                   const DocumentListFilter& filter)
{
    // Both bounds are needed because each is bound as a value below.
    if (!filter.beginDate.isValid() || !filter.endDate.isValid())
        throw Refusal(Refused::QueryDateMissing);
    // auditedOnly overrides whatever state the operator picked.
    const DocumentState state = request.auditedOnly ? DocumentState::Audited : filter.state;
    SqlCondition condition = both(request.condition, documentStateCondition(state));
    // Whole days: from the first day's start up to the start of the day after the last.
    condition = both(condition, {QStringLiteral("(a.OrderDate >= ? AND a.OrderDate < ?)"),
                                 {filter.beginDate, filter.endDate.addDays(1)}});
    const QString fragment = filter.orderNo.trimmed();
    if (fragment.isEmpty())
        return condition;
    QString pattern;
    try {
        // likeContaining throws invalid_argument for a fragment that is too long. That is turned
        // into a refusal carrying MaxSearchTextLength.
        pattern = likeContaining(fragment);
    } catch (const std::invalid_argument&) {
        throw Refusal(Refused::SearchTextTooLong, {QString::number(MaxSearchTextLength)});
    }
    // LikeEscape is appended right after the placeholder so the database reads the pattern's
    // escapes.
    return both(condition,
                {QStringLiteral("(a.OrderNo LIKE ?%1)").arg(QLatin1String(LikeEscape)), {pattern}});
}

SqlCondition documentLinesCondition(const QString& orderNo)
{
    // An empty number yields a condition no row meets, so an unsaved document shows no lines
    // rather than every line.
    if (orderNo.isEmpty())
        return {QStringLiteral("(1=2)"), {}};
    return {QStringLiteral("(a.OrderNo = ?)"), {orderNo}};
}

SqlCondition notStoppedDocuments()
{
    return {QStringLiteral("(COALESCE(a.StopFlag, 0) = 0)"), {}};
}
