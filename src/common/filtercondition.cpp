/*
 * Turns condition rows into one bracketed SQL condition with bound values plus a readable
 * explanation, and builds such rows from a parameter panel's controls. fragmentOf picks a builder
 * by the row's kind, and each builder validates the column and the value. BuildFilterText then
 * brackets each fragment, joins it by the row's andOr and appends its binds in placeholder order.
 */
#include "common/filtercondition.h"

#include "base/dates.h"
#include "base/decimal.h"
#include "base/refusal.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

// A fragment of the condition: its SQL, its bound values and its explanation.
struct Fragment {
    // One ? per entry of binds, in the same order.
    QString sql;
    QVariantList binds;
    QString explained;
};

// Only a plain name or a singly qualified one such as a.OrderDate passes, because the name is
// spliced into the SQL unbound; a.b.c is refused.
const QString& column(const FilterRow& row)
{
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!name.match(row.fieldsName).hasMatch())
        throw Refusal(Refused::FilterColumnInvalid, {row.fieldsName});
    return row.fieldsName;
}

// The value is bound as a Decimal and cast to NUMERIC in the SQL; text that does not parse is
// refused.
QVariant number(const QString& text)
{
    bool ok = false;
    const Decimal value = Decimal::fromString(text.trimmed(), &ok);
    if (!ok)
        throw Refusal(Refused::FilterNotANumber);
    return value.toVariant();
}

// A date as typed; null when nothing was typed.
QDate date(const QString& text)
{
    // Blank text means an open end of a range.
    if (text.trimmed().isEmpty())
        return {};
    const QDate day = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!day.isValid())
        throw Refusal(Refused::FilterDateInvalid);
    return day;
}

// Looks the comparison key up in a per-row table of SQL, operand and phrase; the LIKE forms append
// the escape clause, and an unknown key is refused.
Fragment textFragment(const FilterRow& row)
{
    const QString& f = column(row);
    const QString like = f + QStringLiteral(" LIKE ?") + QLatin1String(LikeEscape);
    struct Comparison {
        const char16_t* op;
        QString sql;
        QString operand;
        const char* explained;
    };
    const QString& v = row.cValue1;
    const QList<Comparison> comparisons{
        {u"等于", f + QStringLiteral(" = ?"), v, " egual to "},
        {u"不等于", f + QStringLiteral(" <> ?"), v, " not egual to "},
        {u"包含", like, likeContaining(v), " containing "},
        {u"不包含", f + QStringLiteral(" NOT LIKE ?") + QLatin1String(LikeEscape),
         likeContaining(v), " not containing "},
        {u"左包含", like, likeContaining(v).chopped(1), " left containing "},
        {u"右包含", like, likeStartingWith(v), " right containing "},
    };
    for (const Comparison& c : comparisons)
        if (row.op == QStringView(c.op))
            return {c.sql, {c.operand}, row.cFieldName + QLatin1String(c.explained) + row.cValue};
    throw Refusal(Refused::FilterOperatorMissing);
}

Fragment numberFragment(const FilterRow& row)
{
    struct Comparison {
        const char16_t* op;
        const char* sql;
        const char* explained;
    };
    static const Comparison comparisons[] = {
        {u"等于", " = ", " egual to "},
        {u"不等于", " <> ", " not egual to "},
        {u"大于", " > ", " greater than "},
        {u"小于", " < ", " less than "},
        {u"大于等于", " >= ", " greater than or egual "},
        {u"小于等于", " <= ", " less than or egual to "},
    };
    for (const Comparison& c : comparisons)
        if (row.op == QStringView(c.op))
            return {column(row) + QLatin1String(c.sql) + QStringLiteral("CAST(? AS NUMERIC)"),
                    {number(row.cValue1)},
                    row.cFieldName + QLatin1String(c.explained) + row.cValue};
    throw Refusal(Refused::FilterOperatorMissing);
}

// Whole days: from the first day's start up to, not including, the day after the last.
Fragment dateFragment(const FilterRow& row)
{
    const QString& f = column(row);
    // Any other key, such as the range key 属于 from PanelFilterRows, is handled as a range.
    const bool oneDay = row.op == u"等于";
    // One day may come as the end of a range given alone.
    const QDate first = date(oneDay && row.cValue1.trimmed().isEmpty() ? row.cValue2 : row.cValue1);
    const QDate last = oneDay ? first : date(row.cValue2);
    // At least one end must be a valid date.
    if (!first.isValid() && !last.isValid())
        throw Refusal(Refused::FilterDateInvalid);
    Fragment fragment;
    QStringList parts;
    // Example: D1 to D2 gives f >= ? AND f < ? binding D1 and the day after D2, so all of D2
    // counts; with only D2 given, just f < ? remains.
    if (first.isValid()) {
        parts << f + QStringLiteral(" >= ?");
        fragment.binds << first;
    }
    if (last.isValid()) {
        parts << f + QStringLiteral(" < ?");
        fragment.binds << last.addDays(1);
    }
    fragment.sql = parts.join(QStringLiteral(" AND "));
    fragment.explained = oneDay ? QStringLiteral(" be part of ") + row.cValue
                                : QStringLiteral("Time: ") + row.cValue;
    return fragment;
}

// NumberKey and any value outside the enumerators reach the number-key fragment after the switch.
Fragment fragmentOf(const FilterRow& row)
{
    switch (row.dataType) {
    case FilterKind::Text:
        return textFragment(row);
    case FilterKind::Number:
        return numberFragment(row);
    case FilterKind::Date:
        return dateFragment(row);
    case FilterKind::CategoryPath:
        return {column(row) + QStringLiteral(" LIKE ?") + QLatin1String(LikeEscape),
                {likeStartingWith(row.cValue1)},
                row.cFieldName + QStringLiteral(" be part of ") + row.cValue};
    case FilterKind::QuotedKey:
        return {column(row) + QStringLiteral(" = ?"),
                {row.cValue1},
                row.cFieldName + QStringLiteral(": ") + row.cValue};
    case FilterKind::NumberKey:
        break;
    }
    return {column(row) + QStringLiteral(" = CAST(? AS NUMERIC)"),
            {number(row.cValue1)},
            row.cFieldName + QStringLiteral(": ") + row.cValue};
}

} // namespace

// Brackets are per row only, so SQL precedence applies between rows: A OR B AND C reads as A OR (B
// AND C). The first row's andOr is ignored.
FilterText BuildFilterText(const QList<FilterRow>& rows)
{
    FilterText text;
    QString sql;
    for (const FilterRow& row : rows) {
        const Fragment fragment = fragmentOf(row);
        const bool first = sql.isEmpty();
        const bool orJoined = row.andOr == u"Or";
        if (!first)
            sql += orJoined ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        sql += u'(' + fragment.sql + u')';
        text.condition.binds += fragment.binds;
        // Example: rows X then Y with Or give ' [X...] Or [Y...] '.
        text.explanation += first ? QStringLiteral(" [")
                                  : (orJoined ? QStringLiteral("Or") : QStringLiteral("And")) +
                                        QStringLiteral(" [");
        text.explanation += fragment.explained + QStringLiteral("] ");
    }
    // No rows leave the condition empty.
    if (!sql.isEmpty())
        text.condition.sql = u'(' + sql + u')';
    return text;
}

// Rows keep andOr empty, so BuildFilterText ANDs them; tags 11-16 and 21-26 index the key tables,
// e.g. tag 13 takes the third number key, the one built as >.
QList<FilterRow> PanelFilterRows(const QList<PanelField>& fields)
{
    static const char16_t* const numberOps[] = {u"等于", u"不等于",   u"大于",
                                                u"小于", u"大于等于", u"小于等于"};
    static const char16_t* const textOps[] = {u"等于",   u"不等于", u"包含",
                                              u"不包含", u"左包含", u"右包含"};
    QList<FilterRow> rows;
    for (const PanelField& field : fields) {
        const QString value = field.value.trimmed();
        if (field.column.isEmpty() || value.isEmpty())
            continue;
        // The same trimmed value is both shown (cValue) and compared (cValue1).
        FilterRow row{field.column, field.caption, FilterKind::Text, {}, value, value, {}, {}};
        if (field.tag >= 11 && field.tag <= 16) {
            row.dataType = FilterKind::Number;
            row.op = QString::fromUtf16(numberOps[field.tag - 11]);
        } else if (field.tag >= 21 && field.tag <= 26) {
            row.op = QString::fromUtf16(textOps[field.tag - 21]);
        } else if (field.tag == 4) {
            row.dataType = FilterKind::CategoryPath;
            row.op = QStringLiteral("右包含");
        } else if (field.tag >= 31 && field.tag <= 33) {
            // Both days of a range go on one row of their column.
            auto range = std::find_if(rows.begin(), rows.end(), [&](const FilterRow& r) {
                return r.dataType == FilterKind::Date && r.fieldsName == field.column;
            });
            // The first date control of a column appends a range row with no dates; later ones
            // fill it, so the row keeps that first control's position.
            if (range == rows.end()) {
                rows << FilterRow{field.column,
                                  field.caption,
                                  FilterKind::Date,
                                  QStringLiteral("属于"),
                                  {},
                                  {},
                                  {},
                                  {}};
                // Points at the row just appended.
                range = rows.end() - 1;
            }
            if (field.tag == 31)
                range->cValue1 = value;
            else
                range->cValue2 = value;
            // A last day with no first day becomes a one-day row, so only that day matches rather
            // than everything up to it.
            if (field.tag == 33 && range->cValue1.isEmpty())
                range->op = QStringLiteral("等于");
            range->cValue = range->cValue1 + QStringLiteral(" To ") + range->cValue2;
            continue;
        } else {
            continue;
        }
        rows << row;
    }
    return rows;
}

// An empty side yields the other; otherwise the fixed binds precede the condition binds, matching
// placeholder order.
SqlCondition BothConditions(const SqlCondition& fixed, const SqlCondition& condition)
{
    if (condition.isEmpty())
        return fixed;
    if (fixed.isEmpty())
        return condition;
    return {u'(' + fixed.sql + QStringLiteral(") AND (") + condition.sql + u')',
            fixed.binds + condition.binds};
}

// Offsets 0 and -1 select this or the previous period; ThisYear, LastYear and any other value
// reach the year range after the switch.
DateRange PeriodRange(Period period, const QDate& today)
{
    switch (period) {
    case Period::Today:
        return {today, today};
    case Period::ThisWeek:
    case Period::LastWeek: {
        const int n = period == Period::ThisWeek ? 0 : -1;
        return {WeekStart(n, today), WeekEnd(n, today)};
    }
    case Period::ThisMonth:
    case Period::LastMonth: {
        const int n = period == Period::ThisMonth ? 0 : -1;
        return {MonthStart(n, today), MonthEnd(n, today)};
    }
    case Period::ThisYear:
    case Period::LastYear:
        break;
    }
    const int n = period == Period::ThisYear ? 0 : -1;
    return {YearStart(n, today), YearEnd(n, today)};
}

// LastYear and any value outside the enumerators get the last-year text.
QString PeriodExplanation(Period period)
{
    switch (period) {
    case Period::Today:
        return QStringLiteral("[Time: Today]");
    case Period::ThisWeek:
        return QStringLiteral("[Time: This week]");
    case Period::LastWeek:
        return QStringLiteral("[Time: Last week]");
    case Period::ThisMonth:
        return QStringLiteral("[Time: This month]");
    case Period::LastMonth:
        return QStringLiteral("[Time: Last month]");
    case Period::ThisYear:
        return QStringLiteral("[Time: Thie year]");
    case Period::LastYear:
        break;
    }
    return QStringLiteral("[Time: Last year]");
}
