/*
 * Turns a QueryWindowDef and its panel entries into a runnable statement and its rows. A window
 * starts from DefaultCondition and DefaultPanelValues. When the user filters, PanelCondition
 * yields a condition for the "%s" slot, or PanelParameters yields named values. ReportStatement
 * chooses between the two by whether def.parameters is empty, and binds named values through
 * BindNamedParameters. OpenReportRows then reads the first page and the footer totals,
 * ApplyRunningBalance rewrites ledger balances over that page, and DrillCondition and
 * DocumentWindowOf decide what a double-click opens. Dates pass between panel and code as
 * yyyy-MM-dd text.
 */
#include "reports/reportquery.h"

#include "base/decimal.h"
#include "base/refusal.h"
#include "common/columnsums.h"
#include "sql/tableutils.h"

#include <QRegularExpression>

#include <stdexcept>

namespace
{

// The single text form of dates in panel entries, filter rows and parsing; an entry in any other
// form fails QDate::fromString and counts as missing.
const QString dateFormat = QStringLiteral("yyyy-MM-dd");

// Returns the index of the first panel control satisfying `is`, or -1 when none does; callers pass
// -1 straight to entry(), which turns it into an empty string.
int controlIndex(const QueryWindowDef& def, const std::function<bool(const PanelControl&)>& is)
{
    for (int i = 0; i < def.panel.size(); ++i) {
        if (is(def.panel[i]))
            return i;
    }
    return -1;
}

// With first set, picks the first control tagged 31; otherwise picks the first tagged 32 or 33, so
// a panel holding both takes whichever comes earlier.
int dateControl(const QueryWindowDef& def, bool first)
{
    return controlIndex(def, [first](const PanelControl& c) {
        return first ? c.tag == 31 : (c.tag == 32 || c.tag == 33);
    });
}

// Returns an empty string for -1 or for an index past the end of values, so a values list shorter
// than the panel reads as blank controls.
QString entry(const QStringList& values, int index)
{
    return index < 0 ? QString() : values.value(index).trimmed();
}

// A days-since control: the rows dated on or before the day `days` days ago.
FilterRow daysSinceRow(const PanelControl& control, const QString& days, const QDate& today)
{
    // A non-numeric or negative entry is refused, not ignored.
    bool ok = false;
    const int n = days.toInt(&ok);
    if (!ok || n < 0)
        throw Refusal(Refused::FilterNotANumber);
    // With "15", the day is fifteen days before today; it fills the slot PeriodCondition uses for
    // a range's last day, the first-day slot stays empty, and the raw entry rides along as the
    // row's shown value.
    const QString day = today.addDays(-n).toString(dateFormat);
    return FilterRow{control.column,
                     control.caption,
                     FilterKind::Date,
                     QStringLiteral("属于"),
                     days,
                     {},
                     day,
                     {}};
}

} // namespace

FilterText DefaultCondition(const QueryWindowDef& def, const QDate& today)
{
    // Named-parameter windows take their dates from the panel, and an empty dateColumn opens the
    // window unfiltered; both cases return an empty FilterText.
    if (def.dateColumn.isEmpty() || !def.parameters.isEmpty())
        return {};
    return {PeriodCondition({def.dateColumn}, PeriodRange(Period::ThisMonth, today)),
            def.explanation};
}

SqlCondition PeriodCondition(const QStringList& columns, const DateRange& range)
{
    QList<FilterRow> rows;
    // Adds one date row per column, all with the same range, so with two columns both must fall
    // inside it; only the condition of BuildFilterText's result is kept.
    for (const QString& column : columns)
        rows << FilterRow{column,
                          {},
                          FilterKind::Date,
                          QStringLiteral("属于"),
                          {},
                          range.first.toString(dateFormat),
                          range.last.toString(dateFormat),
                          {}};
    return BuildFilterText(rows).condition;
}

QStringList DefaultPanelValues(const QueryWindowDef& def, const QDate& today)
{
    QStringList values;
    // One empty entry per control keeps values index-aligned with def.panel, which PanelCondition
    // and PanelParameters rely on.
    for (int i = 0; i < def.panel.size(); ++i)
        values << QString();
    // Without a date column the date controls start blank, so a named-parameter window whose dates
    // are required is refused until the user fills them.
    if (def.dateColumn.isEmpty())
        return values;
    const DateRange month = PeriodRange(Period::ThisMonth, today);
    const int first = dateControl(def, true);
    const int last = dateControl(def, false);
    // A missing date control (-1) is skipped. For example, a panel of BeginDate, EndDate and a
    // client control gets the month's first day at index 0 and its last day at index 1.
    if (first >= 0)
        values[first] = month.first.toString(dateFormat);
    if (last >= 0)
        values[last] = month.last.toString(dateFormat);
    return values;
}

FilterText PanelCondition(const QueryWindowDef& def, const QStringList& values, const QDate& today)
{
    QList<PanelField> fields;
    QList<FilterRow> daysRows;
    for (int i = 0; i < def.panel.size(); ++i) {
        const PanelControl& control = def.panel[i];
        const QString value = entry(values, i);
        // Days-since controls bypass PanelFilterRows and become date rows of their own, appended
        // after the panel rows; a blank entry adds no condition.
        if (control.input == PanelInput::DaysSince) {
            if (!value.isEmpty())
                daysRows << daysSinceRow(control, value, today);
            continue;
        }
        // Check and Month controls only feed named parameters, so they never reach the condition.
        if (control.input != PanelInput::Edit)
            continue;
        // Controls with a category picker are handed over with tag 4 in place of whatever tag they
        // declare.
        const bool category = control.picker == Picker::GoodsType ||
                              control.picker == Picker::ClientType ||
                              control.picker == Picker::SupplierType;
        fields << PanelField{control.column, control.caption, category ? 4 : control.tag, value};
    }
    return BuildFilterText(PanelFilterRows(fields) + daysRows);
}

QVariantMap PanelParameters(const QueryWindowDef& def, const QStringList& values)
{
    QVariantMap parameters;
    // Every declared name gets an entry, null when nothing was found, so BindNamedParameters finds
    // each name and throws only when the window's list and the statement disagree.
    for (const QString& name : def.parameters) {
        QVariant value;
        // BeginDate and EndDate come from the first date controls whatever those controls' columns
        // are called; an unparsable entry stays null.
        if (name.compare(u"BeginDate", Qt::CaseInsensitive) == 0 ||
            name.compare(u"EndDate", Qt::CaseInsensitive) == 0) {
            const bool first = name.compare(u"BeginDate", Qt::CaseInsensitive) == 0;
            const QDate day = QDate::fromString(entry(values, dateControl(def, first)), dateFormat);
            if (day.isValid())
                value = day;
        } else if (name.compare(u"MonthDate", Qt::CaseInsensitive) == 0) {
            // MonthDate is moved to day 1 of the chosen month, so any day within that month gives
            // the same parameter.
            const int month = controlIndex(
                def, [](const PanelControl& c) { return c.input == PanelInput::Month; });
            const QDate day = QDate::fromString(entry(values, month), dateFormat);
            if (day.isValid())
                value = QDate(day.year(), day.month(), 1);
        } else {
            // Any other name matches a control's column case-insensitively and the first match
            // wins; with no match or blank text the value stays null.
            const int control = controlIndex(def, [&name](const PanelControl& c) {
                return c.column.compare(name, Qt::CaseInsensitive) == 0;
            });
            const QString text = entry(values, control);
            if (!text.isEmpty())
                value = text;
        }
        // Any name ending in Date is required, including a plain text control on such a column,
        // unless datesOptional is set; the refusal carries the window's own missingDatesMessage.
        const bool isDate = name.endsWith(u"Date", Qt::CaseInsensitive);
        if (isDate && value.isNull() && !def.datesOptional)
            throw Refusal(Refused::ReportDateMissing, {def.missingDatesMessage});
        parameters.insert(name, value);
    }
    return parameters;
}

ModuleStatement ReportStatement(Connection& conn, const QueryWindowDef& def,
                                const SqlCondition& condition, const QVariantMap& parameters)
{
    // Named-parameter windows ignore both `condition` and fixedColumn.
    if (!def.parameters.isEmpty())
        return BindNamedParameters(GetModuleSql(conn, def.statement), parameters);
    SqlCondition fixed;
    // The fixed column is checked as an identifier and its value is bound rather than written into
    // the text; an empty fixedColumn leaves `fixed` empty.
    if (!def.fixedColumn.isEmpty())
        fixed = {u'(' + checkedIdentifier(def.fixedColumn) + QStringLiteral(" = ?)"),
                 {def.fixedValue}};
    // An empty user condition is replaced by SqlCondition::all() before BothConditions joins it
    // with the fixed part.
    return GetModuleSql(
        conn, def.statement,
        BothConditions(fixed, condition.isEmpty() ? SqlCondition::all() : condition));
}

ReportRows OpenReportRows(Connection& conn, const QueryWindowDef& def,
                          const ModuleStatement& statement, int pageRows)
{
    // footer[0] is the label column showing "Total", so only the rest are summed; an empty or
    // one-column footer sums nothing.
    const QStringList summed = def.footer.mid(1);
    // A statement that groups or unites reads every row before its first
    // anyway: its totals come beside its page, from the same run. Another stops
    // after its page; the totals are then the page's own when it holds every row.
    static const QRegularExpression grouping(QStringLiteral("\\b(GROUP\\s+BY|UNION)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Word boundaries keep a name such as UNIONS from matching, but GROUP BY or UNION anywhere in
    // the text, subqueries included, takes this path.
    if (statement.sql.contains(grouping)) {
        PageWithTotals read = OpenPageWithTotals(conn, statement, summed, pageRows);
        return {std::move(read.page), read.totals};
    }
    // A complete page already holds every row, so its own sums are the totals; otherwise
    // ColumnSums asks the engine for them over the whole statement.
    ReportRows out{OpenStatementPage(conn, statement, pageRows), {}};
    out.totals =
        out.page.complete ? RowSums(out.page.rows, summed) : ColumnSums(conn, statement, summed);
    return out;
}

ModuleStatement BindNamedParameters(const QString& sql, const QVariantMap& values)
{
    QMap<QString, QVariant> byName;
    // Keys are lower-cased so that lookups ignore case; two keys differing only in case collapse
    // into whichever the map visits later.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        byName.insert(it.key().toLower(), it.value());
    ModuleStatement out;
    const auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    // A single left-to-right pass; every branch that consumes several characters sets i to the
    // last one consumed, because the loop's ++i follows.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Quoted text and names, and comments, are copied as they stand.
        if (c == u'\'' || c == u'"') {
            // An unclosed quote copies the rest of the text unchanged; a doubled quote inside
            // quoted text ends one span and starts the next, which copies the same characters.
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out.sql += sql.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u'-' && sql.mid(i, 2) == u"--") {
            // A line comment stops before its newline, which the next pass copies as an ordinary
            // character.
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out.sql += sql.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        // A colon starts a name only before a letter and not after another colon, so "::int" casts
        // and ":1" stay literal.
        const bool placeholder = c == u':' && i + 1 < sql.size() && sql[i + 1].isLetter() &&
                                 (i == 0 || sql[i - 1] != u':');
        if (!placeholder) {
            out.sql += c;
            continue;
        }
        qsizetype end = i + 1;
        // The name runs over letters, digits and underscores; for example ":BeginDate)" yields
        // BeginDate and leaves ")" for the next pass.
        while (end < sql.size() && isNameChar(sql[end]))
            ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        const auto found = byName.constFind(name.toLower());
        if (found == byName.cend())
            throw std::runtime_error("the statement's parameter :" + name.toStdString() +
                                     " is not given by its window");
        // Each occurrence writes its own ? and bind, so a name used twice is bound twice, in text
        // order.
        out.sql += u'?';
        out.binds << *found;
        i = end - 1;
    }
    return out;
}

void ApplyRunningBalance(RecordSet& rows, RunningBalance balance)
{
    // Empty recordsets and windows without a balance are left untouched, so the column checks
    // below apply only to ledger rows.
    if (balance == RunningBalance::None || rows.rowCount() == 0)
        return;
    struct Ledger {
        const char* key;
        const char* opening;
        const char* result;
        QStringList plus;
        QStringList minus;
    };
    // Per ledger, this gives the column grouping the rows, the Type text of an opening row, the
    // balance column rewritten, and the amounts added and subtracted.
    const Ledger ledger = [balance]() -> Ledger {
        switch (balance) {
        case RunningBalance::Payable:
            return {"SupplierNo",
                    "Beginning payable",
                    "EnAmount",
                    {QStringLiteral("HKAmount"), QStringLiteral("FYAmount")},
                    {QStringLiteral("FKAmount"), QStringLiteral("YFAmount"),
                     QStringLiteral("AdjustAmount")}};
        case RunningBalance::Receivable:
            return {"ClientNo",
                    "Beginning receivable",
                    "EnAmount",
                    {QStringLiteral("HKAmount"), QStringLiteral("FYAmount")},
                    {QStringLiteral("SKAmount"), QStringLiteral("YSAmount"),
                     QStringLiteral("AdjustAmount")}};
        // Reached only for Account, since None has already returned.
        default:
            return {"AccSubjectNo",
                    "Beginning Amount",
                    "EndAmount",
                    {QStringLiteral("NowInAmount")},
                    {QStringLiteral("NowOutAmount")}};
        }
    }();
    const int key = rows.fieldIndex(QLatin1String(ledger.key));
    const int type = rows.fieldIndex(QStringLiteral("Type"));
    const int result = rows.fieldIndex(QLatin1String(ledger.result));
    // A missing column means the statement does not fit its window, and is thrown as an exception
    // rather than a refusal.
    if (key < 0 || type < 0 || result < 0)
        throw std::runtime_error(std::string("a ledger statement must return ") + ledger.key +
                                 ", Type and " + ledger.result);
    const auto sumOf = [&rows](int row, const QStringList& fields) {
        Decimal sum;
        for (const QString& field : fields)
            sum += Decimal::fromVariant(rows.value(row, field));
        return sum;
    };
    // Starting lastKey at row 0's key makes row 0 continue from zero unless it is an opening row.
    QVariant lastKey = rows.valueAt(0, key);
    Decimal running;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QVariant rowKey = rows.valueAt(row, key);
        const bool opening = rows.valueAt(row, type).toString() == QLatin1String(ledger.opening);
        // A new key or an opening row restarts from that row's stored balance, which is left as
        // read. For example, an opening 100 followed by HKAmount 30 and SKAmount 50 on a
        // receivable row writes 80 there, with two decimals.
        if (rowKey != lastKey || opening) {
            running = Decimal::fromVariant(rows.valueAt(row, result));
        } else {
            running = running + sumOf(row, ledger.plus) - sumOf(row, ledger.minus);
            rows.setValueAt(row, result, running.toString(2));
        }
        lastKey = rowKey;
    }
}

SqlCondition DrillCondition(const SqlCondition& summaryCondition, const QString& column,
                            const QVariant& key, bool nullMatchesEmpty)
{
    // The column name is checked before it is formatted into the text; the key itself is always
    // bound as text.
    const QString& name = checkedIdentifier(column);
    const QString text = key.isNull() ? QString() : key.toString();
    SqlCondition keyCondition;
    // With nullMatchesEmpty, a null or empty key matches null or empty columns; without it, a null
    // key is bound as an empty string.
    if (text.isEmpty() && nullMatchesEmpty)
        keyCondition = {QStringLiteral("(%1 IS NULL OR %1 = '')").arg(name), {}};
    else
        keyCondition = {QStringLiteral("(%1 = ?)").arg(name), {text}};
    return BothConditions(summaryCondition, keyCondition);
}

QString DocumentWindowOf(const Drill& drill, const RecordSet& rows, int row)
{
    // A row without a document number opens nothing, whatever the drill kind.
    const QString number = rows.value(row, drill.numberColumn).toString();
    if (number.isEmpty())
        return {};
    QString window;
    switch (drill.kind) {
    case DrillKind::Document:
        window = drill.target;
        break;
    case DrillKind::DocumentByColumn: {
        const QString value = rows.value(row, drill.columns.value(0)).toString();
        // Every pair is scanned, so a value listed twice takes the last pair's window; an unknown
        // value leaves window empty, and an empty window is returned.
        for (const auto& [name, target] : drill.windows) {
            if (name == value)
                window = target;
        }
        break;
    }
    // Other drill kinds open no document.
    default:
        return {};
    }
    // A target written "A/B" splits at its first slash: a number containing "PD" opens A, and any
    // other number opens B.
    const qsizetype slash = window.indexOf(u'/');
    if (slash >= 0)
        window = number.contains(u"PD") ? window.left(slash) : window.mid(slash + 1);
    return window;
}
