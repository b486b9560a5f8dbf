#include "exchange/sheetreading.h"

#include <QFile>
#include <QStringDecoder>

namespace sheet
{

namespace
{

// The text is read and decoded this much at a time, so that what is held is
// the rows kept rather than the file.
constexpr qint64 ChunkBytes = 1 << 20;

QByteArray readChunk(QFile& file, const Failures& fail)
{
    const QByteArray chunk = file.read(ChunkBytes);
    if (chunk.isEmpty() && !file.atEnd())
        throw fail.cannotOpen(file.errorString());
    return chunk;
}

bool isUtf8(QFile& file, const Failures& fail)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text; // decoded only to learn whether it can be
    file.seek(0);
    while (!file.atEnd() && !utf8.hasError())
        text = utf8.decode(readChunk(file, fail));
    text = utf8.decode(QByteArrayView("\n")); // a character cut off at the end shows here
    return !utf8.hasError();
}

// The decoder of the text and where the text starts: UTF-8 or UTF-16 after their
// byte order mark, UTF-8 when the whole file is valid UTF-8, else GB18030 (the
// Chinese code page spreadsheet programs save CSV in).
QStringDecoder textDecoder(QFile& file, qint64* start, const Failures& fail)
{
    const QByteArray head = file.peek(3);
    *start = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        *start = 3;
        return QStringDecoder(QStringConverter::Utf8);
    }
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        *start = 2;
        return QStringDecoder(head.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
    }
    if (isUtf8(file, fail))
        return QStringDecoder(QStringConverter::Utf8);
    QStringDecoder gb18030("GB18030");
    return gb18030.isValid() ? std::move(gb18030) : QStringDecoder(QStringConverter::Latin1);
}

// The comma, semicolon or tab that occurs most often in the first line, outside quotes.
QChar guessSeparator(QStringView text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    bool seenContent = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'\n' || c == u'\r') {
            if (seenContent)
                break;
            continue;
        }
        seenContent = true;
        comma += c == u',';
        semicolon += c == u';';
        tab += c == u'\t';
    }
    if (semicolon > comma && semicolon >= tab)
        return u';';
    return tab > comma ? QChar(u'\t') : QChar(u',');
}

// Splits text fed piece by piece into fields and rows: quoted fields may hold
// separators, doubled quotes and line breaks.
class CsvParser
{
public:
    CsvParser(QChar separator, SheetRows& rows) : m_separator(separator), m_rows(rows) {}

    void feed(QStringView text)
    {
        for (const QChar c : text) {
            if (m_afterCarriageReturn) {
                m_afterCarriageReturn = false;
                if (c == u'\n')
                    continue;
            }
            switch (m_state) {
            case State::Quoted:
                if (c == u'"')
                    m_state = State::QuoteInQuoted;
                else
                    m_field += c;
                continue;
            case State::QuoteInQuoted: // a doubled quote, or the closing one
                if (c == u'"') {
                    m_field += c;
                    m_state = State::Quoted;
                    continue;
                }
                break;
            case State::FieldStart:
                if (c == u'"') {
                    m_state = State::Quoted;
                    continue;
                }
                break;
            case State::Plain:
                break;
            }
            if (c == m_separator) {
                endField();
            } else if (c == u'\r' || c == u'\n') {
                m_afterCarriageReturn = c == u'\r';
                endField();
                endRow();
            } else {
                m_field += c;
                m_state = State::Plain;
            }
        }
    }

    void finish()
    {
        if (!m_field.isEmpty() || m_column > 0)
            endField();
        endRow();
    }

private:
    void endField()
    {
        if (!m_field.isEmpty())
            m_rows.set(m_column, m_field);
        m_field.clear();
        ++m_column;
        m_state = State::FieldStart;
    }
    void endRow()
    {
        m_rows.endRow();
        m_column = 0;
    }

    enum class State { FieldStart, Plain, Quoted, QuoteInQuoted };
    const QChar m_separator;
    SheetRows& m_rows;
    State m_state = State::FieldStart;
    bool m_afterCarriageReturn = false;
    QString m_field;
    int m_column = 0;
};

} // namespace

void readCsv(QFile& file, SheetRows& rows, const Failures& fail)
{
    qint64 start = 0;
    QStringDecoder decoder = textDecoder(file, &start, fail);
    file.seek(start);
    // The separator is guessed from the first piece, which holds the first line
    // of any sheet a person could read.
    const QString first = decoder.decode(readChunk(file, fail));
    CsvParser parser(guessSeparator(first), rows);
    parser.feed(first);
    while (!file.atEnd())
        parser.feed(QString(decoder.decode(readChunk(file, fail))));
    parser.finish();
}

} // namespace sheet
