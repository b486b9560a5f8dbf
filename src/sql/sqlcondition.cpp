/*
 * Turns a search text into a LIKE operand in which the wildcards and the escape character match
 * literally.
 */
#include "sql/sqlcondition.h"

#include <QCoreApplication>
#include <stdexcept>

QString likeContaining(const QString& text)
{
    if (text.size() > MaxSearchTextLength)
        throw std::invalid_argument(
            QCoreApplication::translate("SqlCondition",
                                        "The search text is too long (at most %1 characters).")
                .arg(MaxSearchTextLength)
                .toStdString());
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

QString likeStartingWith(const QString& prefix)
{
    // Drops the leading "%": "a_b" becomes "%a\_b%" and then "a\_b%". The length limit applies
    // through likeContaining.
    return likeContaining(prefix).mid(1);
}
