#pragma once

#include "base/decimal.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

// The expressions of print templates: column and variable names ("GoodsName",
// "Master.OrderNo", "操作员"), numbers, 'texts', + - * / and & (joins texts),
// brackets, and the functions SUM, COUNT, AVG, MIN, MAX over the rows in scope,
// ChangeToCh (the amount in Chinese capital numerals), PAGE, PAGES, LINE, DATE
// and TIME. Numbers are exact decimals.

struct ReportValue {
    enum class Kind { Null, Number, Text, DateTime };
    Kind kind = Kind::Null;
    Decimal number;
    QString text;
    QDateTime dateTime;
    bool dateOnly = false;

    static ReportValue fromVariant(const QVariant& v);
    static ReportValue ofNumber(Decimal n) { return {Kind::Number, n, {}, {}, false}; }
    static ReportValue ofText(const QString& t) { return {Kind::Text, {}, t, {}, false}; }
    // The value as it is printed: numbers and dates by the format ("0.00",
    // "#,##0.00", "yyyy-MM-dd" ...), plain when there is none.
    QString format(const QString& format) const;
};

class ExpressionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What an expression reads: names, and the rows an aggregate runs over.
class ExpressionScope
{
public:
    virtual ~ExpressionScope() = default;
    // The value of a name on a row (-1: outside the rows); throws ExpressionError
    // when nothing has that name.
    virtual ReportValue name(const QString& name, int row) const = 0;
    // The rows of the current row's scope for aggregates, in order.
    virtual int aggregateFirst() const = 0;
    virtual int aggregateEnd() const = 0;
    virtual int currentRow() const = 0;
    virtual int pageNumber() const = 0;
};

class ReportExpression
{
public:
    struct Node;
    // Throws ExpressionError with the place of the fault.
    static ReportExpression parse(const QString& text);
    ReportValue evaluate(const ExpressionScope& scope) const;
    ~ReportExpression();
    ReportExpression(ReportExpression&&) noexcept;
    ReportExpression& operator=(ReportExpression&&) noexcept;

private:
    ReportExpression();
    std::unique_ptr<Node> m_root;
};

// Parsed expressions by their text, each parsed once.
class ExpressionCache
{
public:
    const ReportExpression& get(const QString& text);
    ReportValue evaluate(const QString& text, const ExpressionScope& scope)
    {
        return get(text).evaluate(scope);
    }
    // Literal text with [expression] parts, each printed by the format; "[[" is
    // a literal bracket.
    QString expandText(const QString& text, const QString& format, const ExpressionScope& scope);

private:
    QHash<QString, std::shared_ptr<ReportExpression>> m_parsed;
};

// What PAGES prints until the last page is known; the layout replaces it.
inline const QString PageCountMark = QStringLiteral("\x01PAGES\x01");
