// Times the audit of a cost-adjusting bill in a book of many sales deliveries
// through the document services against the floor of the same rows written by
// prepared SQL, and how long a purchase receipt audited meanwhile on another
// connection waits for it.
//
//   bench_costadjustment [--lines D] [--goods N] [--adjusted G] [--rounds R] [--seed N]
//                        [--engine sqlite|postgres | --server HOST[:PORT]]
//
// One book gets N goods in 5 warehouses and D audited delivery lines (default
// 1 000 000 lines over 10 000 goods, 10 to a delivery, 100 deliveries a day back
// from today), made as bench_generate makes its receipts. A cost-adjusting bill
// of G goods spread over the goods (default 10), dated on the middle day, raises
// each goods' cost by 1: it re-costs their delivery lines from that day on. In
// each of R rounds (default 3) the bill is audited through AuditDocument and
// un-audited again; then a second bill of the same lines is audited by
// statements prepared once (the audit mark, each goods row locked, its cost, its
// stock rows and its delivery lines written by key with their old costs kept,
// the deliveries' totals, the log line) in one transaction, and un-audited
// through the services, which puts back what the floor wrote. Both audits must
// leave the same costs, stock values and delivery costs, and every un-audit the
// book as it was. Last, R further bills are audited while another connection
// audits a purchase receipt of the first adjusted goods, started halfway through
// the adjustment; its time is printed against the same audit alone.
#include "base/decimal.h"
#include "book/accountbook.h"
#include "book/session.h"
#include "sql/connection.h"
#include "sql/dialect.h"
#include "sql/transaction.h"
#include "stock/costadjustment.h"
#include "support/benchenv.h"
#include "support/bookgenerator.h"
#include "support/receiptplan.h"
#include "trade/purchasereceipt.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <latch>
#include <thread>

namespace
{

constexpr int LinesPerDelivery = 10;
constexpr int DeliveriesPerDay = 100; // as the generator dates them

// The new cost of each adjusted goods, in goods order.
using NewCosts = QMap<QString, Decimal>;

QString user()
{
    return QLatin1String(AccountBook::AdminUserName);
}

// A cost-adjusting bill as the entry window hands it over: each goods from its
// cost now to the new one.
Document adjustment(Connection& conn, const NewCosts& costs, const QDate& date)
{
    Document doc;
    doc.master = RecordSet({"OrderNo", "OrderDate", "Operator", "Amount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", date);
    doc.master.setValue(0, "Operator", user());
    doc.lines = RecordSet(
        {"OrderNo", "SerialNo", "GoodsNo", "Quantity", "CKOPrice", "CkNPrice", "Price", "Amount"});
    for (auto it = costs.cbegin(); it != costs.cend(); ++it) {
        const Decimal now = Decimal::fromVariant(conn.scalar(
            QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?"), {it.key()}));
        const Decimal stock = Decimal::fromVariant(conn.scalar(
            QStringLiteral("SELECT SUM(Quantity) FROM CKCurrStore WHERE GoodsNo = ?"), {it.key()}));
        const int row = doc.lines.appendRow();
        doc.lines.setValue(row, "SerialNo", row + 1);
        doc.lines.setValue(row, "GoodsNo", it.key());
        doc.lines.setValue(row, "Quantity", stock.toVariant());
        doc.lines.setValue(row, "CKOPrice", now.toVariant());
        doc.lines.setValue(row, "CkNPrice", it.value().toVariant());
        doc.lines.setValue(row, "Price", (it.value() - now).toVariant());
        doc.lines.setValue(row, "Amount", (stock * (it.value() - now)).rounded(2).toVariant());
    }
    return doc;
}

QString savedAdjustment(Session& s, const NewCosts& costs, const QDate& date)
{
    Document doc = adjustment(s.conn, costs, date);
    const DocumentOutcome saved = SaveDocument(s, CostAdjustmentRules(), doc, SaveMode::New);
    if (!saved.ok)
        throw std::runtime_error("saving the adjustment failed: " + saved.error.toStdString());
    return saved.orderNo;
}

void required(const DocumentOutcome& outcome, const char* step)
{
    if (!outcome.ok)
        throw std::runtime_error(std::string(step) + " failed: " + outcome.error.toStdString());
}

// The audit's rows by the plainest SQL, with statements prepared once.
class FloorAdjustment
{
public:
    explicit FloorAdjustment(Connection& conn)
        : m_conn(conn),
          m_mark(conn, QStringLiteral("UPDATE CKAdjustPc SET CheckFlag = 1, CheckMan = ?, "
                                      "CheckDate = ? WHERE OrderNo = ? AND COALESCE(CheckFlag, 0) "
                                      "= 0")),
          m_lock(conn, QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?") +
                           conn.dialect().forNoKeyUpdate()),
          m_oldCost(conn, QStringLiteral("UPDATE CKAdjustPcDetail SET CKOPrice = ? WHERE OrderNo "
                                         "= ? AND GoodsNo = ?")),
          m_stores(conn,
                   QStringLiteral("SELECT StoreNo, Quantity FROM CKCurrStore WHERE GoodsNo = ?")),
          m_stock(conn, QStringLiteral("UPDATE CKCurrStore SET CostPrice = ?, Amount = ? WHERE "
                                       "StoreNo = ? AND GoodsNo = ?")),
          m_cost(conn, QStringLiteral("UPDATE JBGoods SET CostPrice = ? WHERE GoodsNo = ?")),
          m_lines(conn, QStringLiteral("SELECT d.OrderNo, d.SerialNo, d.Quantity, d.CKPrice, "
                                       "d.CKAmount, m.CKAmount FROM CKXSCheckDetail d JOIN "
                                       "CKXSCheck m ON m.OrderNo = d.OrderNo WHERE d.GoodsNo = ? "
                                       "AND m.OrderDate >= ?")),
          m_kept(conn, QStringLiteral("INSERT INTO CKAdjustPcLine (OrderNo, LineOrderNo, "
                                      "LineSerialNo, OldCKPrice, OldCKAmount) VALUES (?, ?, ?, ?, "
                                      "?)")),
          m_line(conn, QStringLiteral("UPDATE CKXSCheckDetail SET CKPrice = ?, CKAmount = ? WHERE "
                                      "OrderNo = ? AND SerialNo = ?")),
          m_total(conn, QStringLiteral("UPDATE CKXSCheck SET CKAmount = ? WHERE OrderNo = ?")),
          m_log(conn, QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, "
                                     "ActionContent) VALUES (?, ?, 'bench', ?)"))
    {
    }

    void audit(const QString& orderNo, const QDate& from, const NewCosts& costs)
    {
        Transaction t(m_conn);
        const QDateTime now = QDateTime::currentDateTime();
        m_mark.run({user(), now.date(), orderNo});
        QMap<QString, Decimal> totals; // the deliveries' new cost totals
        for (auto it = costs.cbegin(); it != costs.cend(); ++it) {
            const QString& goods = it.key();
            const Decimal cost = it.value();
            QSqlQuery& locked = m_lock.run({goods});
            locked.next();
            m_oldCost.run({Decimal::fromVariant(locked.value(0)).toVariant(), orderNo, goods});
            locked.finish();
            for (const QVariantList& store : rows(m_stores.run({goods}), 2))
                m_stock.run({cost.toVariant(), (Decimal::fromVariant(store[1]) * cost).toVariant(),
                             store[0], goods});
            m_cost.run({cost.toVariant(), goods});
            for (const QVariantList& line : rows(m_lines.run({goods, from}), 6)) {
                const Decimal oldAmount = Decimal::fromVariant(line[4]);
                const Decimal newAmount = (Decimal::fromVariant(line[2]) * cost).rounded(2);
                m_kept.run({orderNo, line[0], line[1], line[3], line[4]});
                m_line.run({cost.toVariant(), newAmount.toVariant(), line[0], line[1]});
                const QString delivery = line[0].toString();
                if (!totals.contains(delivery))
                    totals.insert(delivery, Decimal::fromVariant(line[5]));
                totals[delivery] += newAmount - oldAmount;
            }
        }
        for (auto it = totals.cbegin(); it != totals.cend(); ++it)
            m_total.run({it.value().toVariant(), it.key()});
        m_log.run({user(), now, QString(QStringLiteral("Audit ") + orderNo)});
        t.commit();
    }

private:
    // The rows a query returned, read whole before the next statement runs.
    static QList<QVariantList> rows(QSqlQuery& q, int columns)
    {
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << q.value(c);
            out << row;
        }
        q.finish();
        return out;
    }

    Connection& m_conn;
    BoundStatement m_mark;
    BoundStatement m_lock;
    BoundStatement m_oldCost;
    BoundStatement m_stores;
    BoundStatement m_stock;
    BoundStatement m_cost;
    BoundStatement m_lines;
    BoundStatement m_kept;
    BoundStatement m_line;
    BoundStatement m_total;
    BoundStatement m_log;
};

// Everything an adjustment of the goods changes, as text to compare: their costs,
// their stock rows, their delivery lines, those deliveries' totals and the kept
// old costs (without the adjusting bill's number).
QStringList adjustedValues(Connection& conn, const NewCosts& costs)
{
    const QVariantList goods(costs.keyBegin(), costs.keyEnd());
    const QString in = QStringList(goods.size(), QStringLiteral("?")).join(u", ");
    const QString deliveries =
        QStringLiteral("(SELECT OrderNo FROM CKXSCheckDetail WHERE GoodsNo IN (%1))").arg(in);
    // Each query's key columns come first, then its numbers.
    const QList<std::pair<QString, int>> queries{
        {QStringLiteral("SELECT GoodsNo, CostPrice FROM JBGoods WHERE GoodsNo IN (%1)").arg(in), 1},
        {QStringLiteral("SELECT StoreNo, GoodsNo, CostPrice, Amount FROM CKCurrStore WHERE GoodsNo "
                        "IN (%1)")
             .arg(in),
         2},
        {QStringLiteral("SELECT OrderNo, SerialNo, CKPrice, CKAmount FROM CKXSCheckDetail WHERE "
                        "GoodsNo IN (%1)")
             .arg(in),
         2},
        {QStringLiteral("SELECT OrderNo, CKAmount FROM CKXSCheck WHERE OrderNo IN ") + deliveries,
         1},
        {QStringLiteral("SELECT LineOrderNo, LineSerialNo, OldCKPrice, OldCKAmount FROM "
                        "CKAdjustPcLine WHERE LineOrderNo IN ") +
             deliveries,
         2}};
    QStringList out;
    for (const auto& [sql, keys] : queries) {
        SqlRows q = conn.exec(sql, goods);
        const int columns = q.record().count();
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << (c < keys ? q.value(c).toString()
                                 : Decimal::fromVariant(q.value(c)).toString());
            out << row.join(u' ');
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

void requireSame(const QStringList& expected, const QStringList& found, const char* what)
{
    if (expected != found)
        throw std::runtime_error(std::string(what) + ": the books differ");
}

// A purchase receipt of one adjusted goods, saved and audited on a connection of
// its own: it logs in, saves, says it is ready, waits for the start and `delay`
// more, then audits and keeps the audit's time.
void auditReceiptMeanwhile(const ServerAddress& address, const QString& book,
                           const PlannedReceipt& receipt, std::chrono::milliseconds delay,
                           std::latch& ready, std::latch& start, qint64& elapsedNs, QString& error)
{
    bool counted = false;
    try {
        Connection conn(QStringLiteral("bench-receipt"));
        Session session(conn);
        loginAsAdministrator(session, address, book);
        const PurchaseReceiptRules rules;
        Document doc = billDocument(receipt, QDate::currentDate());
        const DocumentOutcome saved = SaveDocument(session, rules, doc, SaveMode::New);
        required(saved, "saving the receipt");
        ready.count_down();
        counted = true;
        start.wait();
        std::this_thread::sleep_for(delay);
        QElapsedTimer timer;
        timer.start();
        required(AuditDocument(session, rules, saved.orderNo), "auditing the receipt");
        elapsedNs = timer.nsecsElapsed();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!counted)
        ready.count_down();
}

struct Meanwhile {
    qint64 receiptNs = 0;
    qint64 adjustmentNs = 0;
};

// Where the other connection logs in, and the goods and partners it buys from.
struct OtherClient {
    ServerAddress address;
    QString book;
    const GeneratedData& data;
};

// The receipt audited `delay` after the start, while `adjustmentNo` (if any) is
// audited on this session.
Meanwhile receiptDuring(Session& s, const OtherClient& other, const PlannedReceipt& receipt,
                        std::chrono::milliseconds delay, const QString& adjustmentNo)
{
    std::latch ready(1);
    std::latch start(1);
    Meanwhile out;
    QString error;
    std::thread client(auditReceiptMeanwhile, std::cref(other.address), std::cref(other.book),
                       std::cref(receipt), delay, std::ref(ready), std::ref(start),
                       std::ref(out.receiptNs), std::ref(error));
    ready.wait();
    QElapsedTimer timer;
    timer.start();
    start.count_down();
    if (!adjustmentNo.isEmpty())
        required(AuditDocument(s, CostAdjustmentRules(), adjustmentNo), "auditing the adjustment");
    out.adjustmentNs = timer.nsecsElapsed();
    client.join();
    if (!error.isEmpty())
        throw std::runtime_error("the other connection failed: " + error.toStdString());
    return out;
}

struct Rounds {
    QList<qint64> service;
    QList<qint64> floor;
    qint64 statements = 0; // the service's, over all rounds
};

// R rounds of the bill audited and un-audited through the services, then a bill
// of the same lines audited by the floor and un-audited through the services;
// each audit must leave what the other left, each un-audit the book as it was.
Rounds serviceAgainstFloor(Session& s, const NewCosts& costs, const QDate& from, int rounds)
{
    Connection& conn = s.conn;
    const CostAdjustmentRules rules;
    const QString serviceBill = savedAdjustment(s, costs, from);
    const QString floorBill = savedAdjustment(s, costs, from);
    const QStringList before = adjustedValues(conn, costs);
    FloorAdjustment floor(conn);
    Rounds out;
    QElapsedTimer timer;
    for (int r = 0; r < rounds; ++r) {
        const qint64 run = conn.statementsRun();
        timer.start();
        required(AuditDocument(s, rules, serviceBill), "auditing the adjustment");
        out.service << timer.nsecsElapsed();
        out.statements += conn.statementsRun() - run;
        const QStringList byService = adjustedValues(conn, costs);
        required(UnAuditDocument(s, rules, serviceBill), "un-auditing the adjustment");
        requireSame(before, adjustedValues(conn, costs), "after the service's un-audit");

        timer.start();
        floor.audit(floorBill, from, costs);
        out.floor << timer.nsecsElapsed();
        requireSame(byService, adjustedValues(conn, costs), "the floor against the service");
        required(UnAuditDocument(s, rules, floorBill), "un-auditing the floor's adjustment");
        requireSame(before, adjustedValues(conn, costs), "after the floor's un-audit");
    }
    return out;
}

struct Waits {
    QList<qint64> alone;      // the receipt's audit with nothing else running
    QList<qint64> receipt;    // the same while an adjustment runs
    QList<qint64> adjustment; // those adjustments
};

// A receipt of the first adjusted goods audited on another connection `delay`
// after the start, alone and while a further adjustment of the goods is audited.
Waits receiptWaits(Session& s, const OtherClient& other, NewCosts costs, const QDate& from,
                   std::chrono::milliseconds delay, int rounds)
{
    PlannedReceipt receipt;
    receipt.partnerNo = other.data.suppliers.first();
    receipt.storeNo = other.data.stores.first();
    PlannedLine line;
    line.goodsNo = costs.firstKey();
    line.quantity = Decimal(5);
    line.price = line.cost = costs.first();
    line.baseAmount = line.amount = line.quantity * line.price;
    receipt.lines << line;
    receipt.amount = receipt.ckAmount = line.amount;
    Waits out;
    for (int r = 0; r < rounds; ++r) {
        out.alone << receiptDuring(s, other, receipt, delay, {}).receiptNs;
        for (auto it = costs.begin(); it != costs.end(); ++it)
            it.value() += Decimal(1);
        const Meanwhile m =
            receiptDuring(s, other, receipt, delay, savedAdjustment(s, costs, from));
        out.receipt << m.receiptNs;
        out.adjustment << m.adjustmentNs;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Audits a cost-adjusting bill in a book of many deliveries through the "
                       "services and times it against a floor."));
    parser.addHelpOption();
    addServerOptions(parser);
    addValueOption(parser, "lines", "Delivery lines in the generated book (D).", "D", "1000000");
    addValueOption(parser, "goods", "Goods in the generated book (N).", "N", "10000");
    addValueOption(parser, "adjusted", "Goods on the cost-adjusting bill (G).", "G", "10");
    addValueOption(parser, "rounds", "Audits of each kind (R).", "R", "3");
    addValueOption(parser, "seed", "Seed of the generated data.", "N", "1");
    parser.process(app);

    QTextStream out(stdout);
    try {
        const int lines = numberOption(parser, QStringLiteral("lines"), LinesPerDelivery);
        const int adjusted = numberOption(parser, QStringLiteral("adjusted"), 1);
        const int rounds = numberOption(parser, QStringLiteral("rounds"), 1);
        const quint32 seed = quint32(numberOption(parser, QStringLiteral("seed"), 0));
        GeneratorSizes sizes;
        sizes.goods = std::max(numberOption(parser, QStringLiteral("goods"), 1),
                               std::max(adjusted, LinesPerDelivery));
        sizes.stores = 5;
        sizes.suppliers = 1;
        sizes.clients = 50;
        const ServerAddress address = serverOrEmbedded(parser);

        BenchEnv env(address);
        const QString book = env.createBook(QStringLiteral("benchadjust"));
        Connection conn(QStringLiteral("bench-service"));
        Session s(conn);
        loginAsAdministrator(s, address, book);
        QElapsedTimer timer;
        timer.start();
        const GeneratedData data = GenerateBookData(s, sizes, seed);
        ReceiptSizes deliveries;
        deliveries.receipts = lines / LinesPerDelivery;
        deliveries.lines = LinesPerDelivery;
        const qint64 written = GenerateAuditedDeliveries(s, data, deliveries, seed);
        const qint64 generatedNs = timer.nsecsElapsed();

        NewCosts costs;
        for (int g = 0; g < adjusted; ++g) {
            const GeneratedGoods& goods = data.goods[qint64(g) * sizes.goods / adjusted];
            costs.insert(goods.goodsNo, goods.buyPrice + Decimal(1));
        }
        const int days = (deliveries.receipts + DeliveriesPerDay - 1) / DeliveriesPerDay;
        const QDate from = QDate::currentDate().addDays(-days / 2);
        const qint64 recosted =
            conn.scalar(
                    QStringLiteral("SELECT COUNT(*) FROM CKXSCheckDetail d JOIN CKXSCheck m ON "
                                   "m.OrderNo = d.OrderNo WHERE m.OrderDate >= ? AND d.GoodsNo IN "
                                   "(%1)")
                        .arg(QStringList(costs.size(), QStringLiteral("?")).join(u", ")),
                    QVariantList{from} + QVariantList(costs.keyBegin(), costs.keyEnd()))
                .toLongLong();

        const Rounds timed = serviceAgainstFloor(s, costs, from, rounds);
        const auto halfway = std::chrono::milliseconds(median(timed.service) / 2000000);
        const Waits waits = receiptWaits(s, {address, book, data}, costs, from, halfway, rounds);
        const qint64 service = median(timed.service);
        const qint64 floorNs = median(timed.floor);
        out << "cost-adjustment benchmark, engine " << engineName(address.engine()) << ": "
            << written << " delivery lines over " << sizes.goods << " goods in " << sizes.stores
            << " warehouses (generated in " << seconds(generatedNs) << "); a bill of " << adjusted
            << " goods re-costs " << recosted << " delivery lines, median of " << rounds
            << " audits\n"
            << "  service (AuditDocument): " << milliseconds(service, 1) << ", "
            << QString::number(double(timed.statements) / rounds, 'f', 1) << " statements\n"
            << "  floor (prepared SQL, rows by key, 1 transaction): " << milliseconds(floorNs, 1)
            << "\n"
            << "  ratio service/floor: "
            << (floorNs > 0 ? QString::number(double(service) / double(floorNs), 'f', 2)
                            : QStringLiteral("-"))
            << "\n  a purchase receipt of an adjusted goods audited on another connection, "
               "started "
            << milliseconds(halfway.count() * 1000000, 1) << " into an adjustment of "
            << milliseconds(median(waits.adjustment), 1) << ": "
            << milliseconds(median(waits.receipt), 1)
            << " (alone: " << milliseconds(median(waits.alone), 1) << ")\n"
            << "  check: the floor left what the service left, every un-audit the book as it "
               "was\n"
            << Qt::flush;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench_costadjustment: " << e.what() << Qt::endl;
        return 1;
    }
}
