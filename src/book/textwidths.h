#pragma once

#include <QString>

class QVariant;

// The declared widths of the account book's text columns (book/schema), looked up
// by table and column name in any case. Services check what they write against
// them, so that both engines refuse an overlong text alike and with a message
// naming the field, where SQLite would store it and PostgreSQL fail on it.

// Throws DbError (Kind::InvalidValue) naming the column and its width when
// `value` is a text of more characters than the column's declared width. Columns
// without a width, and tables that are not the book's, take any text.
void CheckTextWidth(const QString& table, const QString& column, const QVariant& value);
