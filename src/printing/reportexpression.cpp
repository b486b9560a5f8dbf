/*
 * Parses the expressions of print templates into a tree, evaluates them against an ExpressionScope
 * and formats the resulting values for printing. Parser is a recursive-descent parser whose levels
 * bind & loosest, then + and -, then * and /, then unary minus, then literals, names, calls and
 * brackets. It throws ExpressionError on any text it cannot consume. evaluateNode walks the tree.
 * Aggregates rerun their argument once per row of the scope's aggregate range, through a RowScope
 * narrowed to that row. ExpressionCache keeps each parsed tree by its text, and expandText uses it
 * for the [expression] parts of literal text.
 */
#include "printing/reportexpression.h"

#include "base/amountcapital.h"

#include <QList>
#include <optional>

namespace
{

// A format is numeric when it is non-empty, contains a '0' and does not begin with 'y'. "#,##0.00"
// and "0.000" qualify; "yyyy-MM-dd" does not, and neither does an empty format.
bool isNumberFormat(const QString& format)
{
    return !format.isEmpty() && format.front() != u'y' && format.contains(u'0');
}

// "1234567.5" with "#,##0.00" -> "1,234,567.50".
QString formatNumber(Decimal n, const QString& format)
{
    // Decimal places are the characters after the '.'. For "#,##0.00" the point is at index 5 of 8
    // characters, so places = 8 - 5 - 1 = 2. With no '.', places is 0.
    const int point = int(format.indexOf(u'.'));
    const int places = point < 0 ? 0 : int(format.size()) - point - 1;
    QString text = n.toString(places);
    if (!format.contains(u','))
        return text;
    // The sign is removed before grouping so that only digits are counted; otherwise "-123456"
    // would become "-,123,456".
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    int end = int(text.indexOf(u'.'));
    if (end < 0)
        end = int(text.size());
    // Commas are inserted from the right, so earlier insert positions stay valid. For
    // "1234567.50", end = 7: a comma goes in at 4, giving "1234,567.50", then at 1, giving
    // "1,234,567.50". The i > 0 test stops a leading comma: for "123456" the loop inserts only at
    // 3.
    for (int i = end - 3; i > 0; i -= 3)
        text.insert(i, u',');
    return negative ? u'-' + text : text;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNamePart(QChar c)
{
    // Dots count as part of a name, so "Master.OrderNo" is read as one Name token and reaches the
    // scope whole.
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

} // namespace

// Invalid and null variants become Null. A QDate becomes the start of its day with dateOnly set,
// so format prints it without a time. Bool becomes 1 or 0. Other types are tried as a Decimal and
// fall back to their text.
ReportValue ReportValue::fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return {Kind::DateTime, {}, {}, v.toDate().startOfDay(), true};
    case QMetaType::QDateTime:
        return {Kind::DateTime, {}, {}, v.toDateTime(), false};
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return ofText(v.toString());
    case QMetaType::Bool:
        return ofNumber(v.toBool() ? 1 : 0);
    default:
        break;
    }
    bool ok = false;
    const Decimal n = Decimal::fromVariant(v, &ok);
    return ok ? ofNumber(n) : ofText(v.toString());
}

QString ReportValue::format(const QString& format) const
{
    switch (kind) {
    case Kind::Null:
        return {};
    case Kind::Number:
        return isNumberFormat(format) ? formatNumber(number, format) : number.toString();
    case Kind::DateTime:
        // A date with a numeric format, or with none, falls back to the default date or date-time
        // pattern.
        if (!format.isEmpty() && !isNumberFormat(format))
            return dateTime.toString(format);
        return dateTime.toString(dateOnly ? QStringLiteral("yyyy-MM-dd")
                                          : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Kind::Text:
        if (isNumberFormat(format)) {
            // Some drivers hand exact numbers over as their text.
            bool ok = false;
            const Decimal n = Decimal::fromString(text.trimmed(), &ok);
            if (ok)
                return formatNumber(n, format);
        }
        return text;
    }
    return {};
}

// args holds one operand for Negate, the left and right operands for Binary, and the arguments in
// order for Call.
struct ReportExpression::Node {
    enum class Type { Literal, Name, Negate, Binary, Call };
    Type type = Type::Literal;
    ReportValue literal;
    QString name; // Name: as written; Call: upper case
    QChar op;
    std::vector<std::unique_ptr<Node>> args;
};

namespace
{

using Node = ReportExpression::Node;

// m_text is a reference, so a Parser must not outlive the text it was built on; parse uses it
// within a single statement.
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    std::unique_ptr<Node> parseAll()
    {
        auto node = concat();
        skipSpace();
        // Leftover text after a complete expression is an error. For example, "a b" parses a and
        // then fails at "b".
        if (m_pos < m_text.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(m_text.mid(m_pos, 10)));
        return node;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw ExpressionError(
            QStringLiteral("In the expression \"%1\": %2.").arg(m_text, what).toStdString());
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Whitespace is skipped before every token test, so spaces are allowed between all tokens.
    bool take(QChar c)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    static std::unique_ptr<Node> binary(QChar op, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Binary;
        node->op = op;
        node->args.push_back(std::move(l));
        node->args.push_back(std::move(r));
        return node;
    }

    // Each level loops, so operators group left to right. "10-3-2" is (10-3)-2 = 5, and "A & B +
    // C" is A & (B + C).
    std::unique_ptr<Node> concat()
    {
        auto left = additive();
        while (take(u'&'))
            left = binary(u'&', std::move(left), additive());
        return left;
    }

    std::unique_ptr<Node> additive()
    {
        auto left = term();
        for (;;) {
            if (take(u'+'))
                left = binary(u'+', std::move(left), term());
            else if (take(u'-'))
                left = binary(u'-', std::move(left), term());
            else
                return left;
        }
    }

    std::unique_ptr<Node> term()
    {
        auto left = unary();
        for (;;) {
            if (take(u'*'))
                left = binary(u'*', std::move(left), unary());
            else if (take(u'/'))
                left = binary(u'/', std::move(left), unary());
            else
                return left;
        }
    }

    // Unary minus recurses, so "--5" nests two Negate nodes. Number literals carry no sign of
    // their own.
    std::unique_ptr<Node> unary()
    {
        if (take(u'-')) {
            auto node = std::make_unique<Node>();
            node->type = Node::Type::Negate;
            node->args.push_back(unary());
            return node;
        }
        return primary();
    }

    std::unique_ptr<Node> primary()
    {
        skipSpace();
        if (m_pos >= m_text.size())
            fail(QStringLiteral("it ends too early"));
        // A bracketed part restarts at the loosest level, so "(A & B) + C" groups the join first.
        if (take(u'(')) {
            auto inner = concat();
            if (!take(u')'))
                fail(QStringLiteral("a \")\" is missing"));
            return inner;
        }
        const QChar c = m_text[m_pos];
        auto node = std::make_unique<Node>();
        // Either quote opens a text literal, which ends at the next quote of the same kind. There
        // is no escape, so 'it''s' reads as two texts side by side and fails.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = m_text.indexOf(c, m_pos + 1);
            if (end < 0)
                fail(QStringLiteral("a text has no closing quote"));
            node->literal = ReportValue::ofText(m_text.mid(m_pos + 1, end - m_pos - 1));
            m_pos = int(end) + 1;
            return node;
        }
        // A run of digits and dots is taken greedily and handed to Decimal::fromString. If that
        // rejects the run, parsing fails.
        if (c.isDigit() || c == u'.') {
            int end = m_pos;
            while (end < m_text.size() && (m_text[end].isDigit() || m_text[end] == u'.'))
                ++end;
            bool ok = false;
            const Decimal n = Decimal::fromString(m_text.mid(m_pos, end - m_pos), &ok);
            if (!ok)
                fail(QStringLiteral("\"%1\" is not a number").arg(m_text.mid(m_pos, end - m_pos)));
            node->literal = ReportValue::ofNumber(n);
            m_pos = end;
            return node;
        }
        if (!isNameStart(c))
            fail(QStringLiteral("unexpected \"%1\"").arg(c));
        int end = m_pos;
        while (end < m_text.size() && isNamePart(m_text[end]))
            ++end;
        node->name = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        // A name followed by "(" is a call. Its name is upper-cased, so function names are matched
        // case-insensitively while plain names keep their case.
        if (!take(u'(')) {
            node->type = Node::Type::Name;
            return node;
        }
        node->type = Node::Type::Call;
        node->name = node->name.toUpper();
        // Empty brackets give a call with no arguments, which only COUNT accepts when it is
        // evaluated.
        if (!take(u')')) {
            do
                node->args.push_back(concat());
            while (take(u','));
            if (!take(u')'))
                fail(
                    QStringLiteral("a \")\" is missing after the arguments of %1").arg(node->name));
        }
        return node;
    }

    const QString& m_text;
    int m_pos = 0;
};

// The scope of one row inside an aggregate.
class RowScope : public ExpressionScope
{
public:
    // The aggregate range is just this row, so an aggregate nested inside another sees one row at
    // a time. Names are forwarded to the outer scope with the row they are asked for.
    RowScope(const ExpressionScope& outer, int row) : m_outer(outer), m_row(row) {}
    ReportValue name(const QString& name, int row) const override
    {
        return m_outer.name(name, row);
    }
    int aggregateFirst() const override { return m_row; }
    int aggregateEnd() const override { return m_row + 1; }
    int currentRow() const override { return m_row; }
    int pageNumber() const override { return m_outer.pageNumber(); }

private:
    const ExpressionScope& m_outer;
    int m_row;
};

// Text is parsed as a decimal after trimming. Null and DateTime give a default-constructed
// Decimal.
Decimal numberOf(const ReportValue& v)
{
    if (v.kind == ReportValue::Kind::Number)
        return v.number;
    if (v.kind == ReportValue::Kind::Text)
        return Decimal::fromString(v.text.trimmed());
    return {};
}

ReportValue evaluateNode(const Node& node, const ExpressionScope& scope);

// COUNT takes zero or one argument; SUM, AVG, MIN and MAX take exactly one. COUNT() counts every
// row in range, while COUNT(x) counts the rows where x is not Null. Null rows are left out of all
// results. For values 2, Null and 4: COUNT 2, SUM 6, AVG 3, MIN 2, MAX 4.
ReportValue aggregate(const Node& node, const ExpressionScope& scope)
{
    const QString& f = node.name;
    if (node.args.size() > 1 || (node.args.empty() && f != u"COUNT"))
        throw ExpressionError(
            QStringLiteral("%1 takes one expression over the rows.").arg(f).toStdString());
    Decimal sum;
    int count = 0;
    std::optional<Decimal> least, greatest;
    for (int row = scope.aggregateFirst(); row < scope.aggregateEnd(); ++row) {
        if (node.args.empty()) {
            ++count;
            continue;
        }
        const ReportValue v = evaluateNode(*node.args[0], RowScope(scope, row));
        if (v.kind == ReportValue::Kind::Null)
            continue;
        const Decimal n = numberOf(v);
        ++count;
        sum += n;
        least = least ? std::min(*least, n) : n;
        greatest = greatest ? std::max(*greatest, n) : n;
    }
    if (f == u"COUNT")
        return ReportValue::ofNumber(count);
    if (f == u"SUM")
        return ReportValue::ofNumber(sum);
    // With no non-null rows, AVG, MIN and MAX give Null, while SUM gives the default Decimal and
    // COUNT gives 0.
    if (count == 0)
        return {};
    if (f == u"AVG")
        return ReportValue::ofNumber(sum / count);
    // Only MIN and MAX reach this line, because call routes just the five aggregate names here.
    return ReportValue::ofNumber(f == u"MIN" ? *least : *greatest);
}

// Function names are checked here, at evaluation, not when parsing. An unknown function therefore
// throws only when its expression is evaluated.
ReportValue call(const Node& node, const ExpressionScope& scope)
{
    const QString& f = node.name;
    if (f == u"SUM" || f == u"COUNT" || f == u"AVG" || f == u"MIN" || f == u"MAX")
        return aggregate(node, scope);
    if (f == u"CHANGETOCH" || f == u"AMOUNTTOCAPITAL") {
        if (node.args.size() != 1)
            throw ExpressionError(QStringLiteral("%1 takes one amount.").arg(f).toStdString());
        return ReportValue::ofText(AmountToCapital(numberOf(evaluateNode(*node.args[0], scope))));
    }
    throw ExpressionError(QStringLiteral("There is no function %1.").arg(f).toStdString());
}

// Names the layout answers itself, whatever the data holds.
std::optional<ReportValue> builtIn(const QString& name, const ExpressionScope& scope)
{
    const QString upper = name.toUpper();
    if (upper == u"PAGE")
        return ReportValue::ofNumber(scope.pageNumber());
    if (upper == u"PAGES")
        return ReportValue::ofText(PageCountMark);
    if (upper == u"LINE")
        return ReportValue::ofNumber(scope.currentRow() + 1);
    if (upper == u"DATE")
        return ReportValue{
            ReportValue::Kind::DateTime, {}, {}, QDate::currentDate().startOfDay(), true};
    if (upper == u"TIME")
        return ReportValue::ofText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    return std::nullopt;
}

ReportValue evaluateNode(const Node& node, const ExpressionScope& scope)
{
    switch (node.type) {
    case Node::Type::Literal:
        return node.literal;
    case Node::Type::Name:
        if (std::optional<ReportValue> v = builtIn(node.name, scope))
            return *v;
        return scope.name(node.name, scope.currentRow());
    case Node::Type::Negate:
        return ReportValue::ofNumber(-numberOf(evaluateNode(*node.args[0], scope)));
    case Node::Type::Call:
        return call(node, scope);
    case Node::Type::Binary:
        break;
    }
    const ReportValue l = evaluateNode(*node.args[0], scope);
    const ReportValue r = evaluateNode(*node.args[1], scope);
    // & always joins texts. + joins when either side is Text and adds otherwise, so 'No. ' + 5
    // gives "No. 5" and 2 + 3 gives 5. Operands are printed with no format, so numbers appear
    // plain.
    const bool text = l.kind == ReportValue::Kind::Text || r.kind == ReportValue::Kind::Text;
    if (node.op == u'&' || (node.op == u'+' && text))
        return ReportValue::ofText(l.format({}) + r.format({}));
    const Decimal a = numberOf(l), b = numberOf(r);
    switch (node.op.unicode()) {
    case u'+':
        return ReportValue::ofNumber(a + b);
    case u'-':
        return ReportValue::ofNumber(a - b);
    case u'*':
        return ReportValue::ofNumber(a * b);
    default:
        // Division is the remaining operator. A zero divisor yields Null instead of throwing.
        return b.isZero() ? ReportValue{} : ReportValue::ofNumber(a / b);
    }
}

} // namespace

ReportExpression::ReportExpression() = default;
ReportExpression::~ReportExpression() = default;
ReportExpression::ReportExpression(ReportExpression&&) noexcept = default;
ReportExpression& ReportExpression::operator=(ReportExpression&&) noexcept = default;

// The default constructor is private, so every ReportExpression outside this file comes from a
// successful parse and has a root.
ReportExpression ReportExpression::parse(const QString& text)
{
    ReportExpression e;
    e.m_root = Parser(text).parseAll();
    return e;
}

ReportValue ReportExpression::evaluate(const ExpressionScope& scope) const
{
    return evaluateNode(*m_root, scope);
}

// The reference points into a shared_ptr held by the hash, so it stays valid as the hash grows. A
// parse that throws inserts nothing, so bad text is parsed again and throws again on each call.
const ReportExpression& ExpressionCache::get(const QString& text)
{
    auto it = m_parsed.constFind(text);
    if (it == m_parsed.constEnd())
        it = m_parsed.insert(text,
                             std::make_shared<ReportExpression>(ReportExpression::parse(text)));
    return **it;
}

// "[[" gives a literal "["; a "]" outside brackets is copied as it is. Each part ends at the first
// "]" after its "[", so brackets cannot nest. The same format applies to every part, as in "Order
// [Header.OrderNo] of [DATE]".
QString ExpressionCache::expandText(const QString& text, const QString& format,
                                    const ExpressionScope& scope)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != u'[') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            out += u'[';
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(u']', i + 1);
        if (close < 0)
            throw ExpressionError(
                QStringLiteral("In the text \"%1\": a \"]\" is missing.").arg(text).toStdString());
        out += evaluate(text.mid(i + 1, close - i - 1), scope).format(format);
        i = int(close);
    }
    return out;
}
