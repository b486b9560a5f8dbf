/*
 * Reads .xls files by running a separate reader program and parsing the binary records it writes
 * to standard output. readXls starts the process under memory, CPU and core-dump limits and feeds
 * its output to XlsStreamParser as it arrives, within a wall-clock deadline. The parser holds
 * incomplete bytes between reads, turns cell records into SheetRows calls, ends a row whenever the
 * row number changes and keeps the closing record. Once the process exits, checkClosing turns the
 * closing status into a failure, naming a password when the file holds an encrypted package.
 */
#include "exchange/sheetreading.h"
#include "exchange/xlsstream.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstring>
#include <optional>
#include <sys/resource.h>

namespace sheet
{

namespace
{

// Longer than any cell text (32,767 characters, three bytes each at most): a
// longer one is the reader writing nonsense.
constexpr std::uint32_t MaxTextBytes = 1 << 20;

// Options come first, then the program beside the running executable, then $ORVEK_XLS_READER. When
// none applies, the path beside the executable is still returned, and starting it fails with
// noXlsReader.
QString readerProgram(const SheetOptions& options)
{
    if (!options.xlsReader.isEmpty())
        return options.xlsReader;
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/orvek-xls-reader");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return qEnvironmentVariable("ORVEK_XLS_READER", beside);
}

QVariant cellValue(XlsStream::CellType type, const QByteArray& text, std::int64_t integer,
                   double number)
{
    switch (type) {
    case XlsStream::Integer:
        return qlonglong(integer);
    case XlsStream::Double:
        // 17 significant digits give back the same double, so numberValue sees the exact value:
        // 1e16 arrives as "10000000000000000" and is kept as digits, while 0.1 stays a double.
        return numberValue(QString::number(number, 'g', 17));
    case XlsStream::Text:
        // Empty text becomes a null value, which SheetRows treats as an empty cell.
        return text.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(text));
    case XlsStream::Date:
        return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    case XlsStream::DateTime:
        return QDateTime::fromString(QString::fromLatin1(text),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case XlsStream::Time:
        return QTime::fromString(QString::fromLatin1(text), QStringLiteral("HH:mm:ss"));
    }
    // Reached only for a type value outside the enumeration.
    return {};
}

// Read field by field in this order, in the native byte order.
struct Closing {
    std::int32_t status;
    std::int32_t detail;
    std::uint32_t row;
};

// Takes the reader's records as they arrive, its cells into the rows.
class XlsStreamParser
{
public:
    XlsStreamParser(SheetRows& rows, const Failures& fail) : m_rows(rows), m_fail(fail) {}

    void feed(const QByteArray& bytes)
    {
        // Bytes of a record that is not complete yet stay buffered until the next read.
        m_buffer += bytes;
        qsizetype used = 0;
        while (used < m_buffer.size()) {
            if (m_closing)
                throw garbled(); // nothing follows the closing record
            // Each attempt starts at the record's first byte; when the record is incomplete, used
            // does not move, so the whole record is parsed again once more bytes arrive.
            m_at = used;
            if (!takeRecord())
                break; // the rest of it is still to come
            used = m_at;
        }
        // Only complete records that were taken are removed from the buffer.
        m_buffer.remove(0, used);
    }

    // The closing record; throws when the output stopped short of it.
    Closing closing() const
    {
        // Output that ends without a closing record, or with bytes after it, counts as garbled.
        if (!m_closing || !m_buffer.isEmpty())
            throw garbled();
        return *m_closing;
    }

    SheetFailure garbled() const
    {
        return m_fail.damaged(tr("the reader of .xls files wrote output that makes no sense"));
    }

private:
    // False when the record is not complete yet.
    bool takeRecord()
    {
        char tag = 0;
        if (!take(tag))
            return false;
        if (tag == XlsStream::CloseTag) {
            Closing c;
            if (!take(c.status) || !take(c.detail) || !take(c.row))
                return false;
            m_closing = c;
            // The closing record ends the last row.
            m_rows.endRow();
            return true;
        }
        if (tag != XlsStream::CellTag)
            throw garbled();
        std::uint32_t row = 0;
        std::uint16_t col = 0;
        std::uint8_t type = 0;
        if (!take(row) || !take(col) || !take(type))
            return false;
        std::int64_t integer = 0;
        double number = 0;
        QByteArray text;
        if (type == XlsStream::Integer) {
            if (!take(integer))
                return false;
        } else if (type == XlsStream::Double) {
            if (!take(number))
                return false;
        } else if (type >= XlsStream::Text && type <= XlsStream::Time) {
            std::uint32_t length = 0;
            if (!take(length))
                return false;
            if (length > MaxTextBytes)
                throw garbled();
            // Text bytes are copied only once all of them have arrived.
            if (m_buffer.size() - m_at < qsizetype(length))
                return false;
            text = m_buffer.mid(m_at, length);
            m_at += length;
        } else {
            throw garbled();
        }
        // A row number change ends the previous row; rows with no cell records produce no calls at
        // all.
        if (m_row && *m_row != row)
            m_rows.endRow();
        m_row = row;
        m_rows.set(col, cellValue(XlsStream::CellType(type), text, integer, number));
        return true;
    }

    template <typename T> bool take(T& value)
    {
        // memcpy reads unaligned fields without alignment faults.
        if (m_buffer.size() - m_at < qsizetype(sizeof value))
            return false;
        std::memcpy(&value, m_buffer.constData() + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }

    SheetRows& m_rows;
    const Failures& m_fail;
    QByteArray m_buffer; // what has not been taken yet
    qsizetype m_at = 0;
    std::optional<std::uint32_t> m_row;
    std::optional<Closing> m_closing;
};

// The reader, stopped when reading ends before it does.
class ReaderProcess : public QProcess
{
public:
    ~ReaderProcess() override
    {
        // Runs when readXls throws while the reader still runs, so no reader process outlives the
        // call.
        if (state() != NotRunning) {
            kill();
            waitForFinished();
        }
    }
};

// A workbook saved with a password to open is an encrypted package in the
// compound file, without any workbook stream.
bool isEncryptedPackage(const QString& path)
{
    QFile file(path);
    // Reads the whole file; readSheet has already refused files above MaxSheetBytes.
    return file.open(QIODevice::ReadOnly) &&
           file.readAll().contains(
               QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));
}

void checkClosing(const Closing& closing, const QString& path, const SheetOptions& options,
                  const Failures& fail)
{
    using namespace XlsStream;
    const auto openFailure = [&](const SheetFailure& failure) {
        // A failure while opening is reported as a password failure when the file holds an
        // encrypted package.
        return isEncryptedPackage(path) ? fail.password() : failure;
    };
    switch (closing.status) {
    case Done:
        return;
    case CannotOpen:
        throw openFailure(fail.cannotOpen(tr("read error")));
    case OutOfMemory:
        throw openFailure(fail.damaged(tr("reading it needs more than %1 MB of memory")
                                           .arg(options.xlsMemoryBytes / (1024 * 1024))));
    case NoWorkbook:
        throw openFailure(fail.notSheet());
    case Damaged:
        throw openFailure(fail.damaged(tr("error %1").arg(closing.detail)));
    case Obfuscated:
        throw fail.password();
    case NoWorksheet:
        throw fail.noWorksheet();
    case SheetUnreadable:
        throw fail.damaged(tr("the first worksheet cannot be read"));
    case CellUnreadable:
        // The reported row is zero-based, so one is added.
        throw fail.damaged(tr("error %1 in row %2").arg(closing.detail).arg(closing.row + 1));
    default:
        throw fail.damaged(tr("the reader of .xls files wrote output that makes no sense"));
    }
}

} // namespace

void readXls(const QString& path, const SheetOptions& options, SheetRows& rows,
             const Failures& fail)
{
    ReaderProcess reader;
    reader.setProgram(readerProgram(options));
    reader.setArguments({path});
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    // CPU seconds round up past the timeout: 120000 ms gives 121 seconds. The wall-clock deadline
    // below also covers a reader that waits without using CPU.
    const rlim_t memory = rlim_t(options.xlsMemoryBytes);
    const rlim_t seconds = rlim_t(options.xlsTimeoutMs / 1000 + 1);
    reader.setChildProcessModifier([memory, seconds] {
        // In the child before it runs the reader: only calls safe there.
        const rlimit memoryLimit{memory, memory};
        const rlimit cpuLimit{seconds, seconds};
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_AS, &memoryLimit);
        setrlimit(RLIMIT_CPU, &cpuLimit);
        setrlimit(RLIMIT_CORE, &noCore);
    });
    reader.start(QIODevice::ReadOnly);
    // Fails when the program is missing or can't be run.
    if (!reader.waitForStarted())
        throw fail.noXlsReader(reader.program(), reader.errorString());

    XlsStreamParser stream(rows, fail);
    const QDeadlineTimer deadline(options.xlsTimeoutMs);
    while (reader.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            throw fail.damaged(
                tr("reading it takes longer than %1 seconds").arg(options.xlsTimeoutMs / 1000.0));
        // Waits until output arrives or the deadline passes; feeding an empty read changes
        // nothing.
        reader.waitForReadyRead(int(deadline.remainingTime()));
        stream.feed(reader.readAllStandardOutput());
    }
    // Output written just before the process exited is still parsed.
    stream.feed(reader.readAllStandardOutput());
    // A crash is reported before the closing record is checked, because a crashed reader seldom
    // writes one.
    if (reader.exitStatus() == QProcess::CrashExit)
        throw fail.damaged(tr("the reader of .xls files crashed on it"));
    checkClosing(stream.closing(), path, options, fail);
    // A nonzero exit code after a Done closing counts as garbled output.
    if (reader.exitCode() != 0)
        throw stream.garbled();
}

} // namespace sheet
