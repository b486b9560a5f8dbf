// Times a whole-store stocktaking through the document services against the floor
// of the same rows written by prepared SQL.
//
//   bench_stocktaking [--goods N] [--teams T] [--seed N]
//                     [--engine sqlite|postgres | --server HOST[:PORT]]
//
// Two identical books get N goods (default 50 000), each with stock 1000 in the
// first warehouse. Timed in each book: "Begin Check" (the warehouse's goods with
// their stock as the book quantities) and saving the check, then, once T teams
// (default 5) have entered and audited their counts of every goods (995 to 1005,
// not timed), the check's audit: the counts totalled, stored on the check's lines
// and the differences posted. The service does it by BeginCheckLines, SaveDocument
// and AuditDocument; the floor by statements prepared once, one per row, in one
// transaction per step. Both books must end with the same stock.
#include "base/decimal.h"
#include "book/accountbook.h"
#include "book/session.h"
#include "sql/connection.h"
#include "sql/dialect.h"
#include "sql/transaction.h"
#include "stock/stocktaking.h"
#include "support/benchenv.h"
#include "support/bookgenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTextStream>
#include <random>

namespace
{

const QString Admin = QLatin1String(AccountBook::AdminUserName);

Document header(const QString& store, const QStringList& columns)
{
    Document doc;
    doc.master = RecordSet(QStringList{"OrderNo", "OrderDate", "StoreNo", "Operator"} + columns);
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", QDate::currentDate());
    doc.master.setValue(0, "StoreNo", store);
    doc.master.setValue(0, "Operator", Admin);
    return doc;
}

// What each team counted: the goods split among the teams, each goods once.
QList<QMap<QString, Decimal>> drawCounts(const GeneratedData& data, int teams, quint32 seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> counted(995, 1005);
    QList<QMap<QString, Decimal>> counts(teams);
    for (qsizetype i = 0; i < data.goods.size(); ++i)
        counts[int(i % teams)].insert(data.goods[i].goodsNo, Decimal(counted(random)));
    return counts;
}

// The teams' input bills against the check, saved and audited through the services.
void enterCounts(Session& s, const QString& checkNo, const QString& store,
                 const QList<QMap<QString, Decimal>>& counts)
{
    const InputCheckRules rules;
    for (const QMap<QString, Decimal>& team : counts) {
        Document doc = header(store, {"WholeOrderNo"});
        doc.master.setValue(0, "WholeOrderNo", checkNo);
        doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity"});
        for (auto it = team.cbegin(); it != team.cend(); ++it) {
            const int row = doc.lines.appendRow();
            doc.lines.setValue(row, "SerialNo", row + 1);
            doc.lines.setValue(row, "GoodsNo", it.key());
            doc.lines.setValue(row, "Quantity", it->toVariant());
        }
        const DocumentOutcome saved = SaveDocument(s, rules, doc, SaveMode::New);
        const DocumentOutcome audited = saved.ok ? AuditDocument(s, rules, saved.orderNo) : saved;
        if (!audited.ok)
            throw std::runtime_error("entering counts failed: " + audited.error.toStdString());
    }
}

// The floor: the check's rows by the plainest SQL, statements prepared once.
class FloorCheck
{
public:
    explicit FloorCheck(Connection& conn) : m_conn(conn) {}

    // "Begin Check" and the saving of the check: its header and a line per goods.
    QString begin(const QString& store)
    {
        const QString checkNo = QStringLiteral("FLOOR-CHECK");
        Transaction t(m_conn);
        BoundStatement head(m_conn, QStringLiteral("INSERT INTO CKWholeCheck (OrderNo, OrderDate, "
                                                   "StoreNo, Operator, BeginTime) VALUES (?, ?, "
                                                   "?, ?, ?)"));
        head.run({checkNo, QDate::currentDate(), store, Admin,
                  QDateTime::currentDateTime().toString(Qt::ISODate)});
        BoundStatement line(m_conn, QStringLiteral("INSERT INTO CKWholeCheckDetail (OrderNo, "
                                                   "SerialNo, GoodsNo, AccountQuantity, "
                                                   "Quantity, CKPrice) VALUES (?, ?, ?, ?, 0, ?)"));
        SqlRows held = m_conn.exec(
            QStringLiteral("SELECT a.GoodsNo, a.Quantity, b.CostPrice FROM CKCurrStore a JOIN "
                           "JBGoods b ON b.GoodsNo = a.GoodsNo WHERE a.StoreNo = ?"),
            {store});
        int serial = 0;
        while (held.next())
            line.run({checkNo, ++serial, held.value(0), held.value(1), held.value(2)});
        t.commit();
        return checkNo;
    }

    // The audit: the counts totalled, each line's count and difference stored, each
    // difference posted under its goods' row lock, the check marked audited.
    void audit(const QString& checkNo, const QString& store)
    {
        Transaction t(m_conn);
        QMap<QString, Decimal> counted;
        SqlRows rows = m_conn.exec(
            QStringLiteral("SELECT a.GoodsNo, a.Quantity FROM CKSaveCheckDetail a JOIN "
                           "CKSaveCheck b ON b.OrderNo = a.OrderNo WHERE b.WholeOrderNo = ?"),
            {checkNo});
        while (rows.next())
            counted[rows.value(0).toString()] += Decimal::fromVariant(rows.value(1));
        rows.finish();
        QList<std::tuple<int, QString, Decimal, Decimal>> lines;
        SqlRows check = m_conn.exec(QStringLiteral("SELECT SerialNo, GoodsNo, AccountQuantity, "
                                                   "CKPrice FROM CKWholeCheckDetail WHERE "
                                                   "OrderNo = ? ORDER BY GoodsNo"),
                                    {checkNo});
        while (check.next())
            lines.append({check.value(0).toInt(), check.value(1).toString(),
                          Decimal::fromVariant(check.value(2)),
                          Decimal::fromVariant(check.value(3))});
        check.finish();
        BoundStatement count(m_conn, QStringLiteral("UPDATE CKWholeCheckDetail SET RealQuantity "
                                                    "= ?, Quantity = ?, CKAmount = ? WHERE "
                                                    "OrderNo = ? AND SerialNo = ?"));
        BoundStatement lock(m_conn, QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo "
                                                   "= ?") +
                                        m_conn.dialect().forNoKeyUpdate());
        BoundStatement move(m_conn, QStringLiteral("UPDATE CKCurrStore SET Quantity = Quantity + "
                                                   "? WHERE StoreNo = ? AND GoodsNo = ?"));
        for (const auto& [serial, goods, book, cost] : lines) {
            const Decimal real = counted.value(goods);
            const Decimal difference = real - book;
            count.run({real.toVariant(), difference.toVariant(),
                       (difference * cost).rounded(2).toVariant(), checkNo, serial});
            lock.run({goods}).finish();
            move.run({difference.toVariant(), store, goods});
        }
        BoundStatement mark(m_conn, QStringLiteral("UPDATE CKWholeCheck SET CheckFlag = 1, "
                                                   "CheckMan = ?, CheckDate = ?, EndTime = ? "
                                                   "WHERE OrderNo = ?"));
        mark.run({Admin, QDateTime::currentDateTime(),
                  QDateTime::currentDateTime().toString(Qt::ISODate), checkNo});
        t.commit();
    }

private:
    Connection& m_conn;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times a whole-store stocktaking through the services against a floor."));
    parser.addHelpOption();
    addServerOptions(parser);
    addValueOption(parser, "goods", "Goods held in the counted warehouse (N).", "N", "50000");
    addValueOption(parser, "teams", "Input bills the counts are entered on (T).", "T", "5");
    addValueOption(parser, "seed", "Seed of the generated data.", "N", "1");
    parser.process(app);

    QTextStream out(stdout);
    try {
        const int teams = numberOption(parser, QStringLiteral("teams"), 1);
        const quint32 seed = quint32(numberOption(parser, QStringLiteral("seed"), 0));
        GeneratorSizes sizes;
        sizes.goods = numberOption(parser, QStringLiteral("goods"), 1);
        sizes.stores = 1;
        sizes.suppliers = 1;
        ServerAddress address;
        address.server = QStringLiteral(".");
        address = serverFromOptions(parser).value_or(address);

        BenchEnv env(address);
        TwinBooks books(env, QStringLiteral("benchcheck"));
        const GeneratedData data = GenerateBookData(books.service, sizes, seed);
        GenerateBookData(books.floor, sizes, seed);
        FillStock(books.serviceConnection, data);
        FillStock(books.floorConnection, data);
        const QString store = data.stores[0];
        const QList<QMap<QString, Decimal>> counts = drawCounts(data, teams, seed);
        QElapsedTimer timer;

        // "Begin Check" and saving the check.
        timer.start();
        Document check = header(store, {"BeginTime", "EndTime"});
        check.lines = BeginCheckLines(books.serviceConnection, store);
        const WholeCheckRules rules;
        const DocumentOutcome saved = SaveDocument(books.service, rules, check, SaveMode::New);
        const qint64 serviceBeginNs = timer.nsecsElapsed();
        if (!saved.ok)
            throw std::runtime_error("saving the check failed: " + saved.error.toStdString());
        FloorCheck floor(books.floorConnection);
        timer.restart();
        const QString floorNo = floor.begin(store);
        const qint64 floorBeginNs = timer.nsecsElapsed();

        enterCounts(books.service, saved.orderNo, store, counts);
        enterCounts(books.floor, floorNo, store, counts);

        timer.restart();
        const DocumentOutcome audited = AuditDocument(books.service, rules, saved.orderNo);
        const qint64 serviceAuditNs = timer.nsecsElapsed();
        if (!audited.ok)
            throw std::runtime_error("auditing the check failed: " + audited.error.toStdString());
        timer.restart();
        floor.audit(floorNo, store);
        const qint64 floorAuditNs = timer.nsecsElapsed();
        if (StockRows(books.serviceConnection) != StockRows(books.floorConnection))
            throw std::runtime_error("the service and the floor left different stock");

        auto ratio = [](qint64 service, qint64 floorNs) {
            return floorNs > 0 ? QString::number(double(service) / double(floorNs), 'f', 1)
                               : QStringLiteral("-");
        };
        out << "stocktaking benchmark, engine " << engineName(address.engine())
            << ": N=" << sizes.goods << " goods counted by T=" << teams << " teams\n"
            << "  Begin Check + save: service " << seconds(serviceBeginNs) << ", floor "
            << seconds(floorBeginNs) << ", ratio " << ratio(serviceBeginNs, floorBeginNs) << "\n"
            << "  audit of the complete count: service " << seconds(serviceAuditNs) << ", floor "
            << seconds(floorAuditNs) << ", ratio " << ratio(serviceAuditNs, floorAuditNs) << "\n"
            << "  check: both books hold the same stock\n"
            << Qt::flush;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench_stocktaking: " << e.what() << Qt::endl;
        return 1;
    }
}
