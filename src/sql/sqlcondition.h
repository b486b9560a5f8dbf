#pragma once

#include <QString>
#include <QVariantList>

// A WHERE condition kept apart from its values: `sql` is a parenthesised SQL text
// with one "?" per entry of `binds`. Stored statements take it in their "%s" slot,
// so a value never becomes part of the SQL text.
struct SqlCondition {
    QString sql;
    QVariantList binds;

    // The condition that every row meets.
    static SqlCondition all() { return {QStringLiteral("(1=1)"), {}}; }
    bool isEmpty() const { return sql.trimmed().isEmpty(); }
};

// The operand of LIKE that matches texts containing `text` literally: the
// wildcards and the escape character in it are escaped. Use it with
// `LIKE ? ESCAPE '\'` (see LikeEscape).
inline QString likeContaining(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'%', QStringLiteral("\\%"));
    text.replace(u'_', QStringLiteral("\\_"));
    return u'%' + text + u'%';
}

// Same escaping for texts starting with `prefix`.
inline QString likeStartingWith(const QString& prefix)
{
    return likeContaining(prefix).mid(1);
}

// The ESCAPE clause that goes with likeContaining / likeStartingWith.
inline constexpr const char* LikeEscape = " ESCAPE '\\'";
