#include "common/numbering.h"

#include "base/refusal.h"
#include "book/session.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/dialect.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"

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

struct NextNumber {
    QString text;
    qint64 serial = 0;
    QDate date; // dated scheme only
};

std::optional<BillCounter> readCounter(Connection& conn, const QString& billName, bool lock)
{
    QString sql =
        QStringLiteral("SELECT PreNo, OrderNo, BillLine, BillDate FROM JBBill WHERE BillName = ?");
    if (lock)
        sql += conn.dialect().forUpdate();
    SqlRows q = conn.exec(sql, {billName});
    if (!q.next())
        return std::nullopt;
    return BillCounter{q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                       toDate(q.value(3))};
}

bool datedScheme(const BookSettings& book)
{
    return book.intGetBillType == 0;
}

// OrgDptNo + PreNo + serial padded to the configured length; a serial that
// outgrows the length keeps all its digits.
NextNumber sequentialNumber(const BookSettings& book, const BillCounter& counter)
{
    const int length = qBound(1, book.intOrderNoLength, 12);
    const qint64 serial = counter.orderNo + 1;
    return {book.strOrgDptNo + counter.preNo + padded(serial, length), serial, {}};
}

// PreNo + YYYYMMDD + "-" + serial of at least 4 digits. The serial restarts on a
// new day; a counter dated after today keeps counting on its own date.
NextNumber datedNumber(const BillCounter& counter, const QDate& today)
{
    const bool newDay = !counter.billDate.isValid() || counter.billDate < today;
    const QDate date = newDay ? today : counter.billDate;
    const qint64 serial = newDay ? 1 : counter.billLine + 1;
    const QString text =
        counter.preNo + date.toString(QStringLiteral("yyyyMMdd")) + u'-' + padded(serial, 4);
    return {text, serial, date};
}

NextNumber nextNumber(Session& s, const BillCounter& counter)
{
    return datedScheme(s.book) ? datedNumber(counter, s.conn.serverTime().date())
                               : sequentialNumber(s.book, counter);
}

// Stores the issued serial. The row is locked, so the guard on the old value
// only fails when the lock did not hold; that is reported, never passed over.
void storeNumber(Session& s, const QString& billName, const BillCounter& counter,
                 const NextNumber& next)
{
    Connection& conn = s.conn;
    const int changed =
        datedScheme(s.book)
            ? conn.execAffected(QStringLiteral("UPDATE JBBill SET BillLine = ?, BillDate = ? "
                                               "WHERE BillName = ? AND COALESCE(BillLine, 0) = ?"),
                                {next.serial, next.date, billName, counter.billLine})
            : conn.execAffected(QStringLiteral("UPDATE JBBill SET OrderNo = ? "
                                               "WHERE BillName = ? AND COALESCE(OrderNo, 0) = ?"),
                                {next.serial, billName, counter.orderNo});
    if (changed != 1)
        throw DbError(DbError::Kind::StateChanged,
                      tr("The number counter of %1 was changed by someone else.").arg(billName));
}

BillCounter counterOf(Connection& conn, const QString& billName, bool lock)
{
    std::optional<BillCounter> counter = readCounter(conn, billName, lock);
    if (!counter)
        throw Refusal(Refused::BillTypeMissing);
    return *counter;
}

QString previewNumber(Session& s, const QString& billName)
{
    return nextNumber(s, counterOf(s.conn, billName, false)).text;
}

QString takeNumber(Session& s, const QString& billName)
{
    Transaction t(s.conn);
    const BillCounter counter = counterOf(s.conn, billName, true);
    const NextNumber next = nextNumber(s, counter);
    storeNumber(s, billName, counter, next);
    t.commit();
    return next.text;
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
