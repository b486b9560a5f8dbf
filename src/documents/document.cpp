/*
 * Reads the number of a document's single master row, and tells blank line rows apart: null or
 * whitespace-only values.
 */
#include "documents/document.h"

QString Document::orderNo() const
{
    return isEmpty() ? QString() : master.value(0, QStringLiteral("OrderNo")).toString();
}

bool Document::isBlankLine(const RecordSet& lines, int row, const QString& key)
{
    const QVariant value = lines.value(row, key);
    return value.isNull() || value.toString().trimmed().isEmpty();
}
