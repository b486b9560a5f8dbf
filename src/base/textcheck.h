#pragma once

#include <QString>

// An integer ("-12") or two integers joined by one point ("12.50"); blanks around
// each part are allowed, a sign only in front.
bool IsNumberText(const QString& text);
// A calendar date written YYYY-MM-DD (also with one-digit month and day, or "/").
bool IsDateText(const QString& text);
// The first table named after FROM in a statement, lower-cased; empty when there
// is none ("select * from JBGoods a where ..." -> "jbgoods").
QString TableNameFromSql(const QString& sql);
