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

// The longest text a search looks for. A longer one is refused: no column worth
// searching holds more, and SQLite refuses LIKE patterns of 50,000 bytes.
inline constexpr int MaxSearchTextLength = 1000;

// The operand of LIKE that matches texts containing `text` literally: the
// wildcards and the escape character in it are escaped. Use it with
// `LIKE ? ESCAPE '\'` (see LikeEscape). Throws std::invalid_argument with a
// message for the user when `text` is longer than MaxSearchTextLength.
QString likeContaining(const QString& text);

// Same escaping for texts starting with `prefix`.
QString likeStartingWith(const QString& prefix);

// The ESCAPE clause that goes with likeContaining / likeStartingWith.
inline constexpr const char* LikeEscape = " ESCAPE '\\'";
