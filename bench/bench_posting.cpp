// Times posting purchase receipts, then sales deliveries, through the document
// services against the floor of the same rows written by the plainest SQL, in one run.
//
//   bench_posting [--receipts K] [--lines L] [--goods N] [--stores M] [--suppliers S]
//                 [--clients C] [--round R] [--seed N]
//                 [--engine sqlite|postgres | --server HOST[:PORT]]
//
// Two identical books are generated. In the first, each receipt is saved and
// audited as the receipt window does it (SaveDocument + AuditDocument with
// PurchaseReceiptRules, logged in as the administrator). In the second, the same
// rows are written with statements prepared once, in the same two transactions:
// master, lines and log line; then the audit mark, each goods' cost and last
// buying price, the stock, the supplier's payable and the log line. Then K sales
// deliveries of the same goods go out the same way (SalesDeliveryRules; the
// floor records each line's cost of goods sold, the stock, the client's
// receivable). The two run in alternating rounds of R documents, so both meet the
// same noise of the machine; the ratio of the two times is the figure to watch.
// At the end both books must agree on documents, lines, stock, costs, payables,
// receivables and log lines.
#include "base/decimal.h"
#include "book/accountbook.h"
#include "book/session.h"
#include "sql/connection.h"
#include "sql/dialect.h"
#include "sql/transaction.h"
#include "support/benchenv.h"
#include "support/bookgenerator.h"
#include "support/receiptplan.h"
#include "trade/purchasereceipt.h"
#include "trade/salesdelivery.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <functional>

namespace
{

const QString Unit = QStringLiteral("pcs");

// K receipts of L different goods each, priced at the goods' buying price, some taxed.
QList<PlannedReceipt> plan(const GeneratedData& data, int receipts, int lines, quint32 seed)
{
    ReceiptPlanner planner(data, lines, seed);
    QList<PlannedReceipt> out;
    out.reserve(receipts);
    for (int k = 0; k < receipts; ++k)
        out << planner.next();
    return out;
}

// What a bill's line holds before its cost: number, goods, quantity, price and amounts.
QVariantList lineValues(const QString& orderNo, int serial, const PlannedLine& l)
{
    return {orderNo,
            serial,
            l.goodsNo,
            l.quantity.toVariant(),
            l.price.toVariant(),
            l.baseAmount.toVariant(),
            l.taxRate.toVariant(),
            l.taxAmount.toVariant(),
            l.amount.toVariant()};
}

// The statements both floors run: the log line, a goods' cost read under its
// row lock, and a movement of stock.
struct CommonFloorStatements {
    explicit CommonFloorStatements(Connection& conn)
        : log(conn, QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, "
                                   "ActionContent) VALUES (?, ?, 'bench', ?)")),
          cost(conn, QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?") +
                         conn.dialect().forNoKeyUpdate()),
          stock(conn, QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) "
                                     "VALUES (?, ?, ?) ON CONFLICT (StoreNo, GoodsNo) DO UPDATE "
                                     "SET Quantity = COALESCE(CKCurrStore.Quantity, 0) + "
                                     "excluded.Quantity"))
    {
    }

    // Saving: the master, its lines (the values of each from `lineValues`) and the
    // log line, in one transaction.
    void save(Connection& conn, BoundStatement& master, const QVariantList& masterValues,
              BoundStatement& line, const QList<PlannedLine>& lines,
              const std::function<QVariantList(int, const PlannedLine&)>& lineValues,
              const QString& orderNo)
    {
        Transaction t(conn);
        master.run(masterValues);
        int serial = 0;
        for (const PlannedLine& l : lines)
            line.run(lineValues(++serial, l));
        log.run({QLatin1String(AccountBook::AdminUserName), QDateTime::currentDateTime(),
                 QString(QStringLiteral("Add ") + orderNo)});
        t.commit();
    }

    // The goods' cost, its row locked until the transaction ends.
    Decimal lockedCost(const QString& goodsNo)
    {
        QSqlQuery& q = cost.run({goodsNo});
        q.next();
        const Decimal price = Decimal::fromVariant(q.value(0));
        q.finish();
        return price;
    }

    BoundStatement log;
    BoundStatement cost;
    BoundStatement stock;
};

// The same rows as the services leave, by the plainest SQL with statements
// prepared once, in as many transactions: saving writes the master, its lines and
// the log line; auditing marks the master, values each goods at the moving
// average (its row locked, over the stock of all warehouses, before the stock
// moves), moves the stock, raises the supplier's payable and writes its log line.
class FloorWriter
{
public:
    FloorWriter(Connection& conn, CommonFloorStatements& common)
        : m_conn(conn), m_common(common),
          m_master(conn, QStringLiteral("INSERT INTO CKJHCheck (OrderNo, OrderDate, SupplierNo, "
                                        "StoreNo, InOutTypeNo, CollateType, Operator, Amount, "
                                        "CKAmount, RecordCount, CheckFlag) "
                                        "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 0)")),
          m_line(conn, QStringLiteral("INSERT INTO CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, "
                                      "Quantity, Price, BuyAmount, TaxRate, TaxAmount, Amount, "
                                      "CKPrice, CKAmount, Unit) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          m_audit(conn, QStringLiteral("UPDATE CKJHCheck SET CheckFlag = 1, CheckMan = ?, "
                                       "CheckDate = ? WHERE OrderNo = ?")),
          m_stockOnHand(conn, QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM CKCurrStore "
                                             "WHERE GoodsNo = ?")),
          m_goods(conn, QStringLiteral("UPDATE JBGoods SET CostPrice = ?, LastBuyPrice = ?, "
                                       "LastBuyDate = ? WHERE GoodsNo = ?")),
          m_payable(conn, QStringLiteral("UPDATE JBSupplier SET NeedPay = COALESCE(NeedPay, 0) + ? "
                                         "WHERE SupplierNo = ?"))
    {
    }

    void write(const PlannedReceipt& r, const QString& orderNo, const QDate& date)
    {
        const QString user = QLatin1String(AccountBook::AdminUserName);
        m_common.save(
            m_conn, m_master,
            {orderNo, date, r.partnerNo, r.storeNo, PurchaseReceiving, user, r.amount.toVariant(),
             r.ckAmount.toVariant(), int(r.lines.size())},
            m_line, r.lines,
            [&](int serial, const PlannedLine& l) {
                return lineValues(orderNo, serial, l)
                       << QVariantList{l.price.toVariant(), l.baseAmount.toVariant(), Unit};
            },
            orderNo);
        Transaction audit(m_conn);
        const QDateTime now = QDateTime::currentDateTime();
        m_audit.run({user, now, orderNo});
        QList<PlannedLine> byGoods = r.lines; // rows are locked in goods order
        std::sort(byGoods.begin(), byGoods.end(),
                  [](const PlannedLine& a, const PlannedLine& b) { return a.goodsNo < b.goodsNo; });
        for (const PlannedLine& l : byGoods) {
            const Decimal before = m_common.lockedCost(l.goodsNo);
            QSqlQuery& held = m_stockOnHand.run({l.goodsNo});
            held.next();
            const Decimal onHand = Decimal::fromVariant(held.value(0));
            held.finish();
            const Decimal value = l.quantity * l.price;
            const Decimal after = onHand <= Decimal()
                                      ? value / l.quantity
                                      : (onHand * before + value) / (onHand + l.quantity);
            m_goods.run({after.toVariant(), l.price.toVariant(), date, l.goodsNo});
            m_common.stock.run({r.storeNo, l.goodsNo, l.quantity.toVariant()});
        }
        m_payable.run({r.amount.toVariant(), r.partnerNo});
        m_common.log.run({user, now, QString(QStringLiteral("Audit ") + orderNo)});
        audit.commit();
    }

private:
    Connection& m_conn;
    CommonFloorStatements& m_common;
    BoundStatement m_master;
    BoundStatement m_line;
    BoundStatement m_audit;
    BoundStatement m_stockOnHand;
    BoundStatement m_goods;
    BoundStatement m_payable;
};

// The sales deliveries' rows as the services leave them, as FloorWriter writes the
// receipts': saving writes the master, its lines and the log line; auditing marks
// the master, takes each goods' cost under its row lock, moves the stock out,
// records each line's cost of goods sold and their sum, raises the client's
// receivable and writes its log line.
class DeliveryFloorWriter
{
public:
    DeliveryFloorWriter(Connection& conn, CommonFloorStatements& common)
        : m_conn(conn), m_common(common),
          m_master(conn, QStringLiteral("INSERT INTO CKXSCheck (OrderNo, OrderDate, ClientNo, "
                                        "StoreNo, InOutTypeNo, CollateType, Operator, Amount, "
                                        "CKAmount, RecordCount, CheckFlag) "
                                        "VALUES (?, ?, ?, ?, ?, 0, ?, ?, 0, ?, 0)")),
          m_line(conn, QStringLiteral("INSERT INTO CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, "
                                      "Quantity, Price, SaleAmount, TaxRate, TaxAmount, Amount, "
                                      "Unit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          m_audit(conn, QStringLiteral("UPDATE CKXSCheck SET CheckFlag = 1, CheckMan = ?, "
                                       "CheckDate = ? WHERE OrderNo = ?")),
          m_lineCost(conn, QStringLiteral("UPDATE CKXSCheckDetail SET CKPrice = ?, CKAmount = ? "
                                          "WHERE OrderNo = ? AND SerialNo = ?")),
          m_costOfSales(conn,
                        QStringLiteral("UPDATE CKXSCheck SET CKAmount = ? WHERE OrderNo = ?")),
          m_receivable(conn, QStringLiteral("UPDATE JBClient SET NeedRecive = COALESCE(NeedRecive, "
                                            "0) + ? WHERE ClientNo = ?"))
    {
    }

    void write(const PlannedReceipt& d, const QString& orderNo, const QDate& date)
    {
        const QString user = QLatin1String(AccountBook::AdminUserName);
        m_common.save(
            m_conn, m_master,
            {orderNo, date, d.partnerNo, d.storeNo, SalesDeliver, user, d.amount.toVariant(),
             int(d.lines.size())},
            m_line, d.lines,
            [&](int serial, const PlannedLine& l) {
                return lineValues(orderNo, serial, l) << QVariantList{Unit};
            },
            orderNo);
        Transaction audit(m_conn);
        const QDateTime now = QDateTime::currentDateTime();
        m_audit.run({user, now, orderNo});
        QList<std::pair<int, PlannedLine>> byGoods; // rows are locked in goods order
        for (int i = 0; i < d.lines.size(); ++i)
            byGoods.append({i + 1, d.lines[i]});
        std::sort(byGoods.begin(), byGoods.end(),
                  [](const auto& a, const auto& b) { return a.second.goodsNo < b.second.goodsNo; });
        Decimal costOfSales;
        for (const auto& [serial, l] : byGoods) {
            const Decimal price = m_common.lockedCost(l.goodsNo);
            m_common.stock.run({d.storeNo, l.goodsNo, (-l.quantity).toVariant()});
            const Decimal amount = (price * l.quantity).rounded(2);
            m_lineCost.run({price.toVariant(), amount.toVariant(), orderNo, serial});
            costOfSales += amount;
        }
        m_costOfSales.run({costOfSales.toVariant(), orderNo});
        m_receivable.run({d.amount.toVariant(), d.partnerNo});
        m_common.log.run({user, now, QString(QStringLiteral("Audit ") + orderNo)});
        audit.commit();
    }

private:
    Connection& m_conn;
    CommonFloorStatements& m_common;
    BoundStatement m_master;
    BoundStatement m_line;
    BoundStatement m_audit;
    BoundStatement m_lineCost;
    BoundStatement m_costOfSales;
    BoundStatement m_receivable;
};

// What both books must agree on after the run.
QStringList summary(Connection& conn)
{
    QStringList out;
    SqlRows q = conn.exec(QStringLiteral("SELECT COUNT(*), SUM(Amount), SUM(CKAmount), "
                                         "SUM(RecordCount) FROM CKJHCheck WHERE CheckFlag = 1"));
    q.next();
    out << QStringLiteral("audited %1, amount %2, cost %3, lines %4")
               .arg(q.value(0).toLongLong())
               .arg(Decimal::fromVariant(q.value(1)).toString(),
                    Decimal::fromVariant(q.value(2)).toString())
               .arg(q.value(3).toLongLong());
    SqlRows goods = conn.exec(
        QStringLiteral("SELECT GoodsNo, CostPrice, LastBuyPrice FROM JBGoods WHERE LastBuyDate "
                       "IS NOT NULL ORDER BY GoodsNo"));
    while (goods.next())
        out << QStringLiteral("goods %1 cost %2 last bought at %3")
                   .arg(goods.value(0).toString(), Decimal::fromVariant(goods.value(1)).toString(),
                        Decimal::fromVariant(goods.value(2)).toString());
    out << QStringLiteral("payable %1")
               .arg(Decimal::fromVariant(
                        conn.scalar(QStringLiteral("SELECT SUM(NeedPay) FROM JBSupplier")))
                        .toString());
    SqlRows sales = conn.exec(QStringLiteral("SELECT COUNT(*), SUM(Amount), SUM(CKAmount) FROM "
                                             "CKXSCheck WHERE CheckFlag = 1"));
    sales.next();
    out << QStringLiteral("delivered %1, amount %2, cost of sales %3")
               .arg(sales.value(0).toLongLong())
               .arg(Decimal::fromVariant(sales.value(1)).toString(),
                    Decimal::fromVariant(sales.value(2)).toString());
    out << QStringLiteral("delivered lines cost %1, receivable %2")
               .arg(Decimal::fromVariant(
                        conn.scalar(QStringLiteral("SELECT SUM(CKAmount) FROM CKXSCheckDetail")))
                        .toString(),
                    Decimal::fromVariant(
                        conn.scalar(QStringLiteral("SELECT SUM(NeedRecive) FROM JBClient")))
                        .toString());
    out << QStringLiteral("log lines %1")
               .arg(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog")).toLongLong());
    out << QStringLiteral("stored lines %1")
               .arg(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CKJHCheckDetail"))
                        .toLongLong());
    SqlRows stock = conn.exec(QStringLiteral(
        "SELECT StoreNo, GoodsNo, Quantity FROM CKCurrStore ORDER BY StoreNo, GoodsNo"));
    while (stock.next())
        out << stock.value(0).toString() + u' ' + stock.value(1).toString() + u' ' +
                   Decimal::fromVariant(stock.value(2)).toString();
    return out;
}

// A warning that comes once per receipt would bury the figures: warnings are
// counted and shown after them.
QHash<QString, int> warningsSeen;
QtMessageHandler defaultHandler = nullptr;

void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg)
        ++warningsSeen[text];
    else
        defaultHandler(type, context, text);
}

QString countedWarnings()
{
    QString out;
    for (auto it = warningsSeen.cbegin(); it != warningsSeen.cend(); ++it)
        out += QStringLiteral("  warning (%1 times): %2\n").arg(it.value()).arg(it.key());
    return out;
}

// One kind of bill saved and audited through the services and written by its
// floor, in alternating rounds; the times and statements of the service side.
struct Phase {
    qint64 serviceNs = 0;
    qint64 floorNs = 0;
    qint64 serviceStatements = 0;
};

Phase runPhase(const QList<PlannedReceipt>& planned, TradeSide side, Session& service,
               const DocumentRules& rules, int round, const QDate& date,
               const std::function<void(const PlannedReceipt&, const QString&)>& floorWrite)
{
    Phase phase;
    QElapsedTimer timer;
    auto runService = [&](int from, int to) {
        QList<Document> docs;
        for (int k = from; k < to; ++k)
            docs << billDocument(planned[k], date, side);
        const qint64 statementsBefore = service.conn.statementsRun();
        timer.restart();
        for (Document& doc : docs) {
            const DocumentOutcome saved = SaveDocument(service, rules, doc, SaveMode::New);
            if (!saved.ok)
                throw std::runtime_error("saving failed: " + saved.error.toStdString());
            const DocumentOutcome audited = AuditDocument(service, rules, saved.orderNo);
            if (!audited.ok)
                throw std::runtime_error("auditing failed: " + audited.error.toStdString());
        }
        phase.serviceNs += timer.nsecsElapsed();
        phase.serviceStatements += service.conn.statementsRun() - statementsBefore;
    };
    auto runFloor = [&](int from, int to) {
        const QString prefix =
            rules.kind().billName.left(4) + date.toString(QStringLiteral("yyyyMMdd"));
        timer.restart();
        for (int k = from; k < to; ++k)
            floorWrite(planned[k], prefix + u'-' + QString::number(k + 1).rightJustified(4, u'0'));
        phase.floorNs += timer.nsecsElapsed();
    };
    const int count = int(planned.size());
    for (int from = 0, turn = 0; from < count; from += round, ++turn) {
        const int to = qMin(count, from + round);
        if (turn % 2 == 0) {
            runService(from, to);
            runFloor(from, to);
        } else {
            runFloor(from, to);
            runService(from, to);
        }
    }
    return phase;
}

QString ratioOf(const Phase& p)
{
    return p.floorNs > 0 ? QString::number(double(p.serviceNs) / double(p.floorNs), 'f', 1)
                         : QStringLiteral("-");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    defaultHandler = qInstallMessageHandler(countWarnings);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Posts purchase receipts and sales deliveries through the services and times them "
        "against a floor."));
    parser.addHelpOption();
    addServerOptions(parser);
    addValueOption(parser, "receipts", "Receipts to post (K).", "K", "500");
    addValueOption(parser, "lines", "Lines per receipt (L), each a different goods.", "L", "10");
    addValueOption(parser, "goods", "Goods in the generated book.", "N", "2000");
    addValueOption(parser, "stores", "Warehouses in the generated book.", "M", "5");
    addValueOption(parser, "suppliers", "Suppliers in the generated book.", "S", "50");
    addValueOption(parser, "clients", "Clients in the generated book.", "C", "50");
    addValueOption(parser, "round", "Receipts per round; service and floor take turns.", "R", "50");
    addValueOption(parser, "seed", "Seed of the generated data and receipts.", "N", "1");
    parser.process(app);

    QTextStream out(stdout);
    try {
        const int receipts = numberOption(parser, QStringLiteral("receipts"), 1);
        const int lines = numberOption(parser, QStringLiteral("lines"), 1);
        const int round = numberOption(parser, QStringLiteral("round"), 1);
        const quint32 seed = quint32(numberOption(parser, QStringLiteral("seed"), 0));
        GeneratorSizes sizes;
        sizes.goods = numberOption(parser, QStringLiteral("goods"), lines);
        sizes.stores = numberOption(parser, QStringLiteral("stores"), 1);
        sizes.suppliers = numberOption(parser, QStringLiteral("suppliers"), 1);
        sizes.clients = numberOption(parser, QStringLiteral("clients"), 1);
        ServerAddress address;
        address.server = QStringLiteral(".");
        address = serverFromOptions(parser).value_or(address);

        BenchEnv env(address);
        TwinBooks books(env, QStringLiteral("benchpost"));
        Connection& serviceConnection = books.serviceConnection;
        Session& service = books.service;
        Connection& floorConnection = books.floorConnection;
        Session& floor = books.floor;

        QElapsedTimer timer;
        timer.start();
        const GeneratedData data = GenerateBookData(service, sizes, seed);
        const qint64 generateNs = timer.nsecsElapsed();
        if (GenerateBookData(floor, sizes, seed).goods.size() != data.goods.size())
            throw std::runtime_error("the two books were generated differently");

        const QDate date = QDate::currentDate();
        const PurchaseReceiptRules receiptRules;
        CommonFloorStatements common(floorConnection);
        FloorWriter receiptWriter(floorConnection, common);
        const QList<PlannedReceipt> bought = plan(data, receipts, lines, seed);
        const Phase buying = runPhase(
            bought, TradeSide::Purchase, service, receiptRules, round, date,
            [&](const PlannedReceipt& r, const QString& no) { receiptWriter.write(r, no, date); });
        // Then half of every receipt's goods are sold again, to the clients in turn.
        QHash<QString, Decimal> sellPrices;
        for (const GeneratedGoods& g : data.goods)
            sellPrices.insert(g.goodsNo, g.sellPrice);
        QList<PlannedReceipt> sales;
        for (const PlannedReceipt& r : bought)
            sales << HalfSoldAgain(r, sellPrices, data.clients[sales.size() % data.clients.size()]);
        const SalesDeliveryRules deliveryRules;
        DeliveryFloorWriter deliveryWriter(floorConnection, common);
        const Phase selling = runPhase(
            sales, TradeSide::Sales, service, deliveryRules, round, date,
            [&](const PlannedReceipt& d, const QString& no) { deliveryWriter.write(d, no, date); });

        if (summary(serviceConnection) != summary(floorConnection))
            throw std::runtime_error("the service and the floor left different rows");

        // What a commit waits for: the server's flush setting, or the embedded engine's.
        const QString durability =
            address.engine() == Engine::Postgres
                ? QStringLiteral("fsync ") +
                      serviceConnection.scalar(QStringLiteral("SHOW fsync")).toString()
                : QStringLiteral("synchronous ") +
                      serviceConnection.scalar(QStringLiteral("PRAGMA synchronous")).toString();
        out << "posting benchmark, engine " << engineName(address.engine()) << " (" << durability
            << "): K=" << receipts << " purchase receipts, then K sales deliveries, of L=" << lines
            << " lines; books of " << data.goods.size() << " goods, " << data.stores.size()
            << " stores, " << data.suppliers.size() << " suppliers, " << data.clients.size()
            << " clients (generated in " << seconds(generateNs) << ")\n";
        for (const auto& [name, phase] :
             {std::pair{"receipts", buying}, std::pair{"deliveries", selling}})
            out << "  " << name << ": service (SaveDocument + AuditDocument) "
                << seconds(phase.serviceNs) << ", " << perSecond(receipts, phase.serviceNs)
                << " docs/s, "
                << QString::number(double(phase.serviceStatements) / receipts, 'f', 1)
                << " statements each; floor (prepared SQL, same rows, 2 transactions/doc) "
                << seconds(phase.floorNs) << ", " << perSecond(receipts, phase.floorNs)
                << " docs/s; ratio service/floor " << ratioOf(phase) << "\n";
        out << "  check: both books hold the same bills, lines, stock, costs, payables, "
               "receivables and log lines\n"
            << countedWarnings() << Qt::flush;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << countedWarnings() << "bench_posting: " << e.what() << Qt::endl;
        return 1;
    }
}
