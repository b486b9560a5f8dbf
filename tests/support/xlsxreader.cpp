/*
 * Reads values back from an .xlsx file. zipEntry walks the zip central directory to find one entry
 * and returns its bytes, either stored or inflated. cell searches the first worksheet's XML for a
 * cell that holds a plain value.
 */
#include "support/xlsxreader.h"

#include <QFile>
#include <QRegularExpression>
#include <zlib.h>

namespace
{

// An unsigned little-endian value of 2 or 4 bytes: bytes 01 02 give 0x0201.
quint32 le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

} // namespace

QByteArray zipEntry(const QString& file, const QString& name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = f.readAll();
    // Searched from the end, since the zip end record comes last; a file without it gives an empty
    // result.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    qsizetype at = le(zip, end + 16, 4);
    for (quint32 n = le(zip, end + 10, 2); n > 0; --n) {
        const quint32 method = le(zip, at + 10, 2), packed = le(zip, at + 20, 4),
                      size = le(zip, at + 24, 4), nameLen = le(zip, at + 28, 2);
        const qsizetype next = at + 46 + nameLen + le(zip, at + 30, 2) + le(zip, at + 32, 2);
        if (QString::fromUtf8(zip.mid(at + 46, nameLen)) == name) {
            const quint32 local = le(zip, at + 42, 4);
            // The data follows the local header, whose own name and extra lengths may differ from
            // those in the central directory.
            const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
            if (method == 0)
                return zip.mid(data, size);
            QByteArray out(size, '\0');
            z_stream s{};
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
            s.avail_in = packed;
            s.next_out = reinterpret_cast<Bytef*>(out.data());
            s.avail_out = size;
            // A negative window size makes zlib read raw deflate data, the form zip entries use.
            inflateInit2(&s, -MAX_WBITS);
            const int rc = inflate(&s, Z_FINISH);
            inflateEnd(&s);
            return rc == Z_STREAM_END ? out : QByteArray();
        }
        at = next;
    }
    return {};
}

QPair<QString, bool> cell(const QString& file, const QString& ref)
{
    const QString sheet =
        QString::fromUtf8(zipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    const QRegularExpression re(QStringLiteral("<c r=\"%1\"([^>]*)><v>([^<]*)</v></c>").arg(ref));
    const QRegularExpressionMatch m = re.match(sheet);
    if (!m.hasMatch())
        return {};
    // A cell marked t="s" holds an index into the shared strings, not the text; a cell written any
    // other way does not match and gives an empty pair.
    return {m.captured(2), m.captured(1).contains(QStringLiteral("t=\"s\""))};
}
