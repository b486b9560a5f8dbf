/*
 * Runs poppler's pdftotext with -bbox, splits its output at each closing page tag, and reads each
 * page's size and its words with their boxes into PdfPage values. The PdfPage methods then give a
 * test the text in reading order, the words inside a band of heights, or a word found by its text.
 */
#include "support/pdftext.h"

#include <QProcess>
#include <QRegularExpression>

QString PdfPage::text() const
{
    // Writers emit words in any order: sort them by line, then from the left.
    QList<PdfWord> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PdfWord& a, const PdfWord& b) {
        // Dividing the centre height by 3 and rounding groups words into lines about 3 points
        // tall: centres 99.0 and 100.4 both give 33 and share a line, while 101.0 gives 34 and
        // starts the next. The stable sort keeps the reader's order for words with the same left
        // edge on one line.
        const int lineA = qRound(a.box.center().y() / 3), lineB = qRound(b.box.center().y() / 3);
        return lineA != lineB ? lineA < lineB : a.box.left() < b.box.left();
    });
    QStringList out;
    for (const PdfWord& w : sorted)
        out << w.text;
    return out.join(u' ');
}

QList<PdfWord> PdfPage::wordsBetween(double top, double bottom) const
{
    QList<PdfWord> out;
    for (const PdfWord& w : words)
        if (w.box.top() >= top && w.box.bottom() <= bottom)
            out << w;
    return out;
}

PdfWord PdfPage::find(const QString& text) const
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return w;
    // An absent word comes back default-constructed, with empty text and a null box.
    return {};
}

QList<PdfPage> ReadPdfWords(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // The wait lasts at most 60 seconds; a timeout, a crash or a nonzero exit code throws with the
    // reader's error output.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0)
        throw std::runtime_error("pdftotext failed: " +
                                 reader.readAllStandardError().toStdString());
    const QString html = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression page(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfPage> pages;
    // Splitting at the closing tag leaves a trailing part with no page tag, which the match check
    // below skips.
    const QStringList parts = html.split(QStringLiteral("</page>"));
    for (const QString& part : parts) {
        const QRegularExpressionMatch p = page.match(part);
        if (!p.hasMatch())
            continue;
        PdfPage out;
        out.size = QSizeF(p.captured(1).toDouble(), p.captured(2).toDouble());
        for (auto it = word.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            const QPointF from(w.captured(1).toDouble(), w.captured(2).toDouble());
            const QPointF to(w.captured(3).toDouble(), w.captured(4).toDouble());
            // The reader escapes &, < and > as HTML entities.
            QString text = w.captured(5);
            // &amp; is replaced last, so an escaped "&amp;lt;" becomes the text "&lt;" rather than
            // "<".
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            out.words << PdfWord{text, QRectF(from, to)};
        }
        pages << out;
    }
    return pages;
}
