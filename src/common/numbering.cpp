#include "common/numbering.h"

#include "base/refusal.h"
#include "book/session.h"
#include "sql/connection.h"
#include "sql/tableutils.h"

#include <QCoreApplication>
#include <optional>
#include <stdexcept>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Numbering", text);
}

QString padded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// The digit string plus one, same length; nothing when it is all nines.
std::optional<QString> incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return std::nullopt;
}

// Keys made as greatest + 1 must not be read by two clients at once. On the
// server an advisory lock per table, held until the caller's transaction ends,
// queues them; on SQLite every write transaction starts with BEGIN IMMEDIATE,
// which already admits one writer at a time.
void lockKeySeries(Connection& conn, const QString& table)
{
    if (conn.engine() == Engine::Postgres)
        conn.exec(QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_xact_lock(hashtext(?))) l"),
                  {table.toLower()});
}

// Greatest value of `field` that has `length` characters, starts with `prefix`
// and has only digits after it; null when there is none. Among texts of one
// length and prefix the greatest digit suffix is also the greatest text.
QVariant greatestDigitKey(Connection& conn, const QString& table, const QString& field,
                          const QString& prefix, int length)
{
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE LENGTH(%1) = ? "
                                 "AND TRIM(SUBSTR(%1, ?), '0123456789') = ''");
    QVariantList binds{length, prefix.size() + 1};
    if (!prefix.isEmpty()) {
        sql += QStringLiteral(" AND SUBSTR(%1, 1, ?) = ?");
        binds << prefix.size() << prefix;
    }
    return conn.scalar(sql.arg(field, table), binds);
}

QString nextInSeries(Connection& conn, const QString& table, const QString& field,
                     const QString& prefix, int width)
{
    checkedIdentifier(table);
    checkedIdentifier(field);
    if (width < 1)
        throw std::invalid_argument("a key needs at least one digit");
    lockKeySeries(conn, table);
    const QVariant greatest = greatestDigitKey(conn, table, field, prefix, prefix.size() + width);
    if (greatest.isNull())
        return prefix + padded(1, width);
    const std::optional<QString> next = incremented(greatest.toString().mid(prefix.size()));
    if (!next)
        throw std::overflow_error(
            tr("The numbers of %1 are used up.").arg(prefix + QString(width, u'9')).toStdString());
    return prefix + *next;
}

struct BillCounter {
    QString preNo;
    qint64 orderNo = 0;
    qint64 billLine = 0;
    QDate billDate;
};

bool datedScheme(const BookSettings& book)
{
    return book.intGetBillType == 0;
}

// OrgDptNo + PreNo + serial padded to the configured length; a serial that
// outgrows the length keeps all its digits.
QString sequentialNumber(const BookSettings& book, const QString& preNo, qint64 serial)
{
    const int length = qBound(1, book.intOrderNoLength, 12);
    return book.strOrgDptNo + preNo + padded(serial, length);
}

// PreNo + YYYYMMDD + "-" + serial of at least 4 digits.
QString datedNumber(const QString& preNo, const QDate& date, qint64 serial)
{
    return preNo + date.toString(QStringLiteral("yyyyMMdd")) + u'-' + padded(serial, 4);
}

// The number a counter gives next. The dated serial restarts on a new day; a
// counter dated after today keeps counting on its own date.
QString numberAfter(Session& s, const BillCounter& counter)
{
    if (!datedScheme(s.book))
        return sequentialNumber(s.book, counter.preNo, counter.orderNo + 1);
    const QDate today = s.conn.serverTime().date();
    const bool newDay = !counter.billDate.isValid() || counter.billDate < today;
    return datedNumber(counter.preNo, newDay ? today : counter.billDate,
                       newDay ? 1 : counter.billLine + 1);
}

QString previewNumber(Session& s, const QString& billName)
{
    SqlRows q = s.conn.exec(
        QStringLiteral("SELECT PreNo, OrderNo, BillLine, BillDate FROM JBBill WHERE BillName = ?"),
        {billName});
    if (!q.next())
        throw Refusal(Refused::BillTypeMissing);
    return numberAfter(s, {q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                           toDate(q.value(3))});
}

// Counts the counter on in one statement, by the same rules as numberAfter. The
// row stays locked until the caller's transaction ends, so saves of one bill type
// queue here: one round trip keeps that short.
QString takeNumber(Session& s, const QString& billName)
{
    Connection& conn = s.conn;
    if (!datedScheme(s.book)) {
        SqlRows q = conn.exec(QStringLiteral("UPDATE JBBill SET OrderNo = COALESCE(OrderNo, 0) + 1 "
                                             "WHERE BillName = ? RETURNING PreNo, OrderNo"),
                              {billName});
        if (!q.next())
            throw Refusal(Refused::BillTypeMissing);
        return sequentialNumber(s.book, q.value(0).toString(), q.value(1).toLongLong());
    }
    const QDate today = conn.serverTime().date();
    SqlRows q =
        conn.exec(QStringLiteral("UPDATE JBBill SET "
                                 "BillLine = CASE WHEN BillDate IS NULL OR BillDate < ? THEN 1 "
                                 "ELSE COALESCE(BillLine, 0) + 1 END, "
                                 "BillDate = CASE WHEN BillDate IS NULL OR BillDate < ? THEN ? "
                                 "ELSE BillDate END "
                                 "WHERE BillName = ? RETURNING PreNo, BillLine, BillDate"),
                  {today, today, today, billName});
    if (!q.next())
        throw Refusal(Refused::BillTypeMissing);
    return datedNumber(q.value(0).toString(), toDate(q.value(2)), q.value(1).toLongLong());
}

} // namespace

QString NewOrderNo(Session& s, const QString& billName, bool commit)
{
    return commit ? takeNumber(s, billName) : previewNumber(s, billName);
}

QString NewTableSerialNo(Session& s, const QString& table, const QString& field, int width)
{
    if (width >= 7)
        throw Refusal(Refused::KeyWidthTooLarge);
    return nextInSeries(s.conn, table, field, s.book.strOrgDptNo, width);
}

QString NextNumericCode(Connection& conn, const QString& field, const QString& table, int width)
{
    return nextInSeries(conn, table, field, QString(), width);
}

qint64 MaxIntInTable(Connection& conn, const QString& table, const QString& field)
{
    checkedIdentifier(table);
    checkedIdentifier(field);
    return conn.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(field, table)).toLongLong();
}
