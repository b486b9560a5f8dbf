// Times several clients posting purchase receipts at once against one client
// alone, on one book, in one run.
//
//   bench_clients [--clients C] [--receipts N] [--lines L] [--goods G] [--stores M]
//                 [--suppliers S] [--rounds R] [--seed N]
//                 [--engine sqlite|postgres | --server HOST[:PORT]]
//
// A book of G goods is generated (few, so that the clients' receipts meet on the
// same goods rows often). Each client is a thread with its own connection and
// administrator's login that saves and audits its receipts as the receipt window
// does (SaveDocument + AuditDocument with PurchaseReceiptRules). One client posts
// N receipts alone, and C clients post N receipts each at once; the ratio of their
// throughputs is the figure to watch. The two take turns in R rounds, each with
// its share of the receipts, so both meet the same noise of the machine. Any failure a caller sees
// (a conflict between clients included, which the services must retry themselves) fails the run,
// and so does a book whose stock or payables disagree with the audited receipts.
#include "base/decimal.h"
#include "book/session.h"
#include "sql/connection.h"
#include "sql/transaction.h"
#include "support/benchenv.h"
#include "support/bookgenerator.h"
#include "support/receiptplan.h"
#include "trade/purchasereceipt.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <exception>
#include <latch>
#include <thread>
#include <vector>

namespace
{

struct Workload {
    ServerAddress address;
    QString book;
    const GeneratedData* data = nullptr;
    int lines = 0;
};

struct ClientResult {
    int posted = 0;
    int failures = 0;
    QStringList errors; // the first few, as the caller saw them
};

struct PhaseResult {
    qint64 elapsedNs = 0;
    int posted = 0;
    int failures = 0;
    int retries = 0; // conflicts the services rolled back and ran again
    QStringList errors;

    PhaseResult& operator+=(const PhaseResult& other)
    {
        elapsedNs += other.elapsedNs;
        posted += other.posted;
        failures += other.failures;
        retries += other.retries;
        errors += other.errors;
        return *this;
    }
};

void fail(ClientResult& result, const QString& error)
{
    ++result.failures;
    if (result.errors.size() < 5)
        result.errors << error;
}

// One client: logs in on its own connection and draws its receipts, says it is
// ready, waits for the start, then posts them one after the other.
void runClient(const Workload& work, int receipts, quint32 seed, std::latch& ready,
               std::latch& start, ClientResult& result)
{
    bool counted = false;
    try {
        Connection conn(QStringLiteral("bench-client-%1").arg(seed));
        Session session(conn);
        loginAsAdministrator(session, work.address, work.book);
        ReceiptPlanner planner(*work.data, work.lines, seed);
        QList<Document> docs;
        for (int k = 0; k < receipts; ++k)
            docs << billDocument(planner.next(), QDate::currentDate());
        const PurchaseReceiptRules rules;
        ready.count_down();
        counted = true;
        start.wait();
        for (Document& doc : docs) {
            try {
                const DocumentOutcome saved = SaveDocument(session, rules, doc, SaveMode::New);
                if (!saved.ok) {
                    fail(result, QStringLiteral("saving: ") + saved.error);
                    continue;
                }
                const DocumentOutcome audited = AuditDocument(session, rules, saved.orderNo);
                if (audited.ok)
                    ++result.posted;
                else
                    fail(result,
                         QStringLiteral("auditing %1: %2").arg(saved.orderNo, audited.error));
            } catch (const std::exception& e) {
                fail(result, QString::fromUtf8(e.what()));
            }
        }
    } catch (const std::exception& e) {
        fail(result, QString::fromUtf8(e.what()));
    }
    if (!counted)
        ready.count_down();
}

// `clients` clients post `receipts` receipts each at once; the time runs from the
// start signal, when every client has logged in, until the last one is done.
PhaseResult runPhase(const Workload& work, int clients, int receipts, quint32 firstSeed)
{
    std::vector<ClientResult> results(clients);
    std::latch ready(clients);
    std::latch start(1);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back(runClient, std::cref(work), receipts, firstSeed + quint32(c),
                             std::ref(ready), std::ref(start), std::ref(results[c]));
    ready.wait();
    const int retriesBefore = retriedConflicts();
    QElapsedTimer timer;
    timer.start();
    start.count_down();
    for (std::thread& t : threads)
        t.join();
    PhaseResult phase;
    phase.elapsedNs = timer.nsecsElapsed();
    phase.retries = retriedConflicts() - retriesBefore;
    for (const ClientResult& r : results) {
        phase.posted += r.posted;
        phase.failures += r.failures;
        phase.errors += r.errors;
    }
    return phase;
}

// Decimal values by key: the first `keyColumns` columns joined, and the next one as the value.
QHash<QString, Decimal> valuesByKey(Connection& conn, const QString& sql, int keyColumns)
{
    QHash<QString, Decimal> out;
    auto q = conn.exec(sql);
    const int valueColumn = keyColumns;
    while (q.next()) {
        QStringList key;
        for (int c = 0; c < valueColumn; ++c)
            key << q.value(c).toString();
        out.insert(key.join(u' '), Decimal::fromVariant(q.value(valueColumn)));
    }
    return out;
}

// Keys whose values differ (a missing key counts as zero), the first few.
QStringList differences(const QString& what, const QHash<QString, Decimal>& expected,
                        const QHash<QString, Decimal>& actual)
{
    QSet<QString> keys(expected.keyBegin(), expected.keyEnd());
    keys.unite(QSet<QString>(actual.keyBegin(), actual.keyEnd()));
    QStringList out;
    for (const QString& key : keys) {
        const Decimal want = expected.value(key);
        const Decimal have = actual.value(key);
        if (want != have && out.size() < 5)
            out << QStringLiteral("%1 %2: %3 expected, %4 found")
                       .arg(what, key, want.toString(), have.toString());
    }
    return out;
}

// The book agrees with its audited receipts: every receipt was audited, the stock
// of each warehouse and goods is the sum of its receipt lines, and each supplier's
// payable the sum of its receipts.
QStringList bookDisagreements(Connection& conn, int postedReceipts)
{
    QStringList out;
    const qint64 audited =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CKJHCheck WHERE CheckFlag = 1"))
            .toLongLong();
    const qint64 stored =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CKJHCheck")).toLongLong();
    if (audited != postedReceipts || stored != postedReceipts)
        out << QStringLiteral("%1 receipts posted, %2 stored, %3 of them audited")
                   .arg(postedReceipts)
                   .arg(stored)
                   .arg(audited);
    out += differences(
        QStringLiteral("stock of"),
        valuesByKey(conn,
                    QStringLiteral("SELECT m.StoreNo, d.GoodsNo, SUM(d.Quantity) FROM "
                                   "CKJHCheckDetail d JOIN CKJHCheck m ON m.OrderNo = "
                                   "d.OrderNo WHERE m.CheckFlag = 1 GROUP BY m.StoreNo, "
                                   "d.GoodsNo"),
                    2),
        valuesByKey(conn, QStringLiteral("SELECT StoreNo, GoodsNo, Quantity FROM CKCurrStore"), 2));
    out += differences(
        QStringLiteral("payable to"),
        valuesByKey(conn,
                    QStringLiteral("SELECT SupplierNo, SUM(Amount) FROM CKJHCheck WHERE "
                                   "CheckFlag = 1 GROUP BY SupplierNo"),
                    1),
        valuesByKey(conn, QStringLiteral("SELECT SupplierNo, COALESCE(NeedPay, 0) FROM JBSupplier"),
                    1));
    return out;
}

QString describe(const PhaseResult& phase)
{
    return QStringLiteral("%1 receipts in %2, %3 docs/s (%4 conflicts retried)")
        .arg(phase.posted)
        .arg(seconds(phase.elapsedNs), perSecond(phase.posted, phase.elapsedNs))
        .arg(phase.retries);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Posts purchase receipts from several clients at once against one."));
    parser.addHelpOption();
    addServerOptions(parser);
    addValueOption(parser, "clients", "Clients posting at once (C).", "C", "4");
    addValueOption(parser, "receipts", "Receipts each client posts (N).", "N", "200");
    addValueOption(parser, "lines", "Lines per receipt (L), each a different goods.", "L", "10");
    addValueOption(parser, "goods", "Goods in the book, which all receipts share.", "G", "200");
    addValueOption(parser, "stores", "Warehouses in the book.", "M", "5");
    addValueOption(parser, "suppliers", "Suppliers in the book.", "S", "50");
    addValueOption(parser, "rounds", "Rounds in which one and C clients take turns.", "R", "4");
    addValueOption(parser, "seed", "Seed of the generated data and receipts.", "N", "1");
    parser.process(app);

    QTextStream out(stdout);
    try {
        const int clients = numberOption(parser, QStringLiteral("clients"), 1);
        const int receipts = numberOption(parser, QStringLiteral("receipts"), 1);
        const int rounds = std::min(receipts, numberOption(parser, QStringLiteral("rounds"), 1));
        const quint32 seed = quint32(numberOption(parser, QStringLiteral("seed"), 0));
        Workload work;
        work.lines = numberOption(parser, QStringLiteral("lines"), 1);
        GeneratorSizes sizes;
        sizes.goods = numberOption(parser, QStringLiteral("goods"), work.lines);
        sizes.stores = numberOption(parser, QStringLiteral("stores"), 1);
        sizes.suppliers = numberOption(parser, QStringLiteral("suppliers"), 1);
        work.address = serverOrEmbedded(parser);

        BenchEnv env(work.address);
        work.book = env.createBook(QStringLiteral("benchclients"));
        Connection conn(QStringLiteral("bench-setup"));
        Session setup(conn);
        loginAsAdministrator(setup, work.address, work.book);
        const GeneratedData data = GenerateBookData(setup, sizes, seed);
        work.data = &data;

        PhaseResult alone;
        PhaseResult together;
        for (int round = 0; round < rounds; ++round) {
            const int share = receipts * (round + 1) / rounds - receipts * round / rounds;
            const quint32 roundSeed = seed + quint32(round * (clients + 1));
            if (round % 2 == 0)
                alone += runPhase(work, 1, share, roundSeed);
            together += runPhase(work, clients, share, roundSeed + 1);
            if (round % 2 == 1)
                alone += runPhase(work, 1, share, roundSeed);
        }
        const QStringList disagreements = bookDisagreements(conn, alone.posted + together.posted);

        const double aloneRate = double(alone.posted) / double(alone.elapsedNs);
        const double togetherRate = double(together.posted) / double(together.elapsedNs);
        out << "clients benchmark, engine " << engineName(work.address.engine()) << ": " << clients
            << " clients against 1 in " << rounds << " rounds, N=" << receipts
            << " purchase receipts each of L=" << work.lines << " lines over " << data.goods.size()
            << " goods, " << data.stores.size() << " stores, " << data.suppliers.size()
            << " suppliers\n"
            << "  1 client alone: " << describe(alone) << "\n"
            << "  " << clients << " clients at once: " << describe(together) << "\n"
            << "  ratio " << clients << " clients/1 client: "
            << QString::number(aloneRate > 0 ? togetherRate / aloneRate : 0, 'f', 2) << "\n";
        for (const QString& error : alone.errors + together.errors)
            out << "  error seen by a caller: " << error << "\n";
        for (const QString& disagreement : disagreements)
            out << "  book disagrees: " << disagreement << "\n";
        const int failures = alone.failures + together.failures;
        if (failures > 0 || !disagreements.isEmpty()) {
            out << "  FAILED: " << failures << " errors reached a caller" << Qt::endl;
            return 1;
        }
        out << "  check: no caller saw an error; stock and payables agree with the audited "
               "receipts"
            << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench_clients: " << e.what() << Qt::endl;
        return 1;
    }
}
