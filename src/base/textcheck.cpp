#include "base/textcheck.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace
{

bool isDigits(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    return digits.match(text).hasMatch();
}

bool isInteger(QString text)
{
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text.remove(0, 1);
    return isDigits(text);
}

} // namespace

bool IsNumberText(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() > 2 || !isInteger(parts[0].trimmed()))
        return false;
    return parts.size() == 1 || isDigits(parts[1].trimmed());
}

bool IsDateText(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const QString& format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
        if (QDate::fromString(trimmed, format).isValid())
            return true;
    }
    return false;
}

QString TableNameFromSql(const QString& sql)
{
    // FROM as a word of its own, so columns like FromDate don't count.
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+([^\\s,;()]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(sql);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}
