// Times taking committed document numbers against the floor of the simplest
// counter update on the same engine, so the ratio means something on a busy
// machine. Engine: ORVEK_BENCH_ENGINE=sqlite (default) or postgres with the
// ORVEK_TEST_PG_* variables (run it under scripts/with-postgres.sh).
#include "base/paths.h"
#include "book/accountbook.h"
#include "book/catalog.h"
#include "book/session.h"
#include "common/numbering.h"
#include "shell/menutree.h"
#include "sql/connection.h"
#include "sql/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace
{

// Both loops take this many steps, so their times compare directly.
constexpr int Numbers = 2000;

double perSecond(qint64 elapsedMs)
{
    // Rate per second from milliseconds: 2000 numbers in 500 ms gives 4000 per second; a run under
    // one millisecond gives 0 rather than dividing by zero.
    return elapsedMs > 0 ? Numbers * 1000.0 / double(elapsedMs) : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A temporary ORVEK_HOME keeps the catalog and an embedded book out of the user's real home;
    // the directory is removed when home goes out of scope.
    QTemporaryDir home;
    qputenv("ORVEK_HOME", home.path().toLocal8Bit());
    ServerAddress address;
    address.server = QStringLiteral(".");
    // For postgres the server becomes HOST:PORT from the test variables, and address.engine()
    // follows from that address.
    if (qgetenv("ORVEK_BENCH_ENGINE") == "postgres") {
        address.server = qEnvironmentVariable("ORVEK_TEST_PG_HOST") + u':' +
                         qEnvironmentVariable("ORVEK_TEST_PG_PORT");
        address.login = qEnvironmentVariable("ORVEK_TEST_PG_USER");
    }
    const QString book = QStringLiteral("benchnumbering");
    Catalog::ensure(address);
    // A book left by an earlier run is dropped, so every run starts from a freshly created, empty
    // book.
    if (AccountBook::exists(address, book))
        AccountBook::drop(address, book);
    AccountBook::create(address, book, ProgramModules(), {});
    Connection conn(QStringLiteral("bench"));
    if (!conn.open(address, book))
        return 1;
    Session session(conn);
    // Fixed numbering options on the session, so the run does not depend on any registered
    // account's settings.
    session.book.intGetBillType = 1;
    session.book.intOrderNoLength = 6;
    session.book.strOrgDptNo = QStringLiteral("1111");

    QElapsedTimer timer;
    timer.start();
    // The floor: one transaction per step, each a single counter UPDATE on one JBBill row.
    for (int i = 0; i < Numbers; ++i)
        inTransaction(conn, [&] {
            conn.exec(QStringLiteral("UPDATE JBBill SET OrderNo = COALESCE(OrderNo, 0) + 1 "
                                     "WHERE BillName = 'XSOrder'"));
        });
    // restart() returns the floor's elapsed time and starts timing the numbering loop.
    const qint64 floorMs = timer.restart();
    for (int i = 0; i < Numbers; ++i)
        inTransaction(conn, [&] { NewOrderNo(session, QStringLiteral("CKXSCheck"), true); });
    const qint64 numberingMs = timer.elapsed();

    QTextStream(stdout) << "engine " << (address.engine() == Engine::Sqlite ? "sqlite" : "postgres")
                        << ": NewOrderNo " << perSecond(numberingMs) << " numbers/s, floor "
                        << perSecond(floorMs) << " updates/s, ratio "
                        << (numberingMs > 0 ? double(floorMs) / double(numberingMs) : 0.0)
                        << Qt::endl;
    // The connection is closed first because postgres refuses to drop a database that still has
    // open connections.
    conn.close();
    AccountBook::drop(address, book);
    return 0;
}
