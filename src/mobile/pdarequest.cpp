/*
 * Turns one request line from a terminal into a print kind and a document number, and makes
 * received bytes fit for the log; the refusal messages quote the line through LoggableText.
 */
#include "mobile/pdarequest.h"

#include "mobile/pdakinds.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("PdaPrint", text);
}

bool isNumberCharacter(QChar c)
{
    return c.isLetterOrNumber() || QStringView(u"-_./").contains(c);
}

} // namespace

std::optional<PdaRequest> ParsePdaRequest(const QByteArray& line, QString& fault)
{
    fault.clear();
    if (line.isEmpty())
        return std::nullopt;
    // Stateless, so hasError reflects this line alone.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(line);
    const auto refuse = [&](const char* why) {
        fault = tr(why).arg(LoggableText(line));
        return std::nullopt;
    };
    if (decoder.hasError())
        return refuse("Not printed: the request \"%1\" is not UTF-8 text.");
    PdaRequest request;
    // A non-empty line that decoded without error holds at least one character, so front() has
    // one. For example, "2SO-001" gives the kind for '2' and the number "SO-001".
    request.kind = FindPdaPrintKind(text.front());
    if (!request.kind)
        return refuse("Not printed: the request \"%1\" names no print kind (1, 2 or 3).");
    request.orderNo = text.mid(1);
    // Refused examples: "1" alone, a 31-character number, or "1AB 12" with its space.
    if (request.orderNo.isEmpty() || request.orderNo.size() > MaxPdaOrderNoLength ||
        !std::all_of(request.orderNo.begin(), request.orderNo.end(), isNumberCharacter))
        return refuse("Not printed: the request \"%1\" holds no valid document number.");
    return request;
}

QString LoggableText(const QByteArray& bytes)
{
    // Only the first 160 bytes are decoded, which bounds the work for a long line before it is cut
    // to 40 characters; a 50-character line is logged as its first 40 plus "...".
    QString text = QString::fromUtf8(bytes.left(160));
    for (QChar& c : text)
        if (!c.isPrint())
            c = u'?';
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}
