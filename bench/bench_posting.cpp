// Times posting purchase receipts through the document services against the
// floor of the same rows written by the plainest SQL, in one run.
//
//   bench_posting [--receipts K] [--lines L] [--goods N] [--stores M] [--suppliers S]
//                 [--round R] [--seed N] [--engine sqlite|postgres | --server HOST[:PORT]]
//
// Two identical books are generated. In the first, each receipt is saved and
// audited as the receipt window does it (SaveDocument + AuditDocument with
// PurchaseReceiptRules, logged in as the administrator). In the second, the same
// rows are written with statements prepared once, in the same two transactions:
// master, lines and log line; then the audit mark, each goods' cost and last
// buying price, the stock, the supplier's payable and the log line.
// The two run in alternating rounds of R receipts, so both meet the same noise
// of the machine; the ratio of the two times is the figure to watch. At the end
// both books must agree on receipts, lines, stock, costs, payables and log lines.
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

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QTextStream>
#include <algorithm>
#include <exception>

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

// The same rows as the services leave, by the plainest SQL with statements
// prepared once, in as many transactions: saving writes the master, its lines and
// the log line; auditing marks the master, values each goods at the moving
// average (its row locked, over the stock of all warehouses, before the stock
// moves), moves the stock, raises the supplier's payable and writes its log line.
class FloorWriter
{
public:
    explicit FloorWriter(Connection& conn)
        : m_conn(conn),
          m_master(conn, QStringLiteral("INSERT INTO CKJHCheck (OrderNo, OrderDate, SupplierNo, "
                                        "StoreNo, InOutTypeNo, CollateType, Operator, Amount, "
                                        "CKAmount, RecordCount, CheckFlag) "
                                        "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 0)")),
          m_line(conn, QStringLiteral("INSERT INTO CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, "
                                      "Quantity, Price, BuyAmount, TaxRate, TaxAmount, Amount, "
                                      "CKPrice, CKAmount, Unit) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          m_log(conn, QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, "
                                     "ActionContent) VALUES (?, ?, 'bench', ?)")),
          m_audit(conn, QStringLiteral("UPDATE CKJHCheck SET CheckFlag = 1, CheckMan = ?, "
                                       "CheckDate = ? WHERE OrderNo = ?")),
          m_cost(conn, QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?") +
                           conn.dialect().forNoKeyUpdate()),
          m_stockOnHand(conn, QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM CKCurrStore "
                                             "WHERE GoodsNo = ?")),
          m_goods(conn, QStringLiteral("UPDATE JBGoods SET CostPrice = ?, LastBuyPrice = ?, "
                                       "LastBuyDate = ? WHERE GoodsNo = ?")),
          m_stock(conn, QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) "
                                       "VALUES (?, ?, ?) ON CONFLICT (StoreNo, GoodsNo) DO UPDATE "
                                       "SET Quantity = COALESCE(CKCurrStore.Quantity, 0) + "
                                       "excluded.Quantity")),
          m_payable(conn, QStringLiteral("UPDATE JBSupplier SET NeedPay = COALESCE(NeedPay, 0) + ? "
                                         "WHERE SupplierNo = ?"))
    {
    }

    void write(const PlannedReceipt& r, const QString& orderNo, const QDate& date)
    {
        const QString user = QLatin1String(AccountBook::AdminUserName);
        {
            Transaction save(m_conn);
            m_master.run({orderNo, date, r.supplierNo, r.storeNo, PurchaseReceiving, user,
                          r.amount.toVariant(), r.ckAmount.toVariant(), int(r.lines.size())});
            int serial = 0;
            for (const PlannedLine& l : r.lines)
                m_line.run({orderNo, ++serial, l.goodsNo, l.quantity.toVariant(),
                            l.price.toVariant(), l.buyAmount.toVariant(), l.taxRate.toVariant(),
                            l.taxAmount.toVariant(), l.amount.toVariant(), l.price.toVariant(),
                            l.buyAmount.toVariant(), Unit});
            m_log.run(
                {user, QDateTime::currentDateTime(), QString(QStringLiteral("Add ") + orderNo)});
            save.commit();
        }
        Transaction audit(m_conn);
        const QDateTime now = QDateTime::currentDateTime();
        m_audit.run({user, now, orderNo});
        QList<PlannedLine> byGoods = r.lines; // rows are locked in goods order
        std::sort(byGoods.begin(), byGoods.end(),
                  [](const PlannedLine& a, const PlannedLine& b) { return a.goodsNo < b.goodsNo; });
        for (const PlannedLine& l : byGoods) {
            QSqlQuery& cost = m_cost.run({l.goodsNo});
            cost.next();
            const Decimal before = Decimal::fromVariant(cost.value(0));
            cost.finish();
            QSqlQuery& held = m_stockOnHand.run({l.goodsNo});
            held.next();
            const Decimal onHand = Decimal::fromVariant(held.value(0));
            held.finish();
            const Decimal value = l.quantity * l.price;
            const Decimal after = onHand <= Decimal()
                                      ? value / l.quantity
                                      : (onHand * before + value) / (onHand + l.quantity);
            m_goods.run({after.toVariant(), l.price.toVariant(), date, l.goodsNo});
            m_stock.run({r.storeNo, l.goodsNo, l.quantity.toVariant()});
        }
        m_payable.run({r.amount.toVariant(), r.supplierNo});
        m_log.run({user, now, QString(QStringLiteral("Audit ") + orderNo)});
        audit.commit();
    }

private:
    Connection& m_conn;
    BoundStatement m_master;
    BoundStatement m_line;
    BoundStatement m_log;
    BoundStatement m_audit;
    BoundStatement m_cost;
    BoundStatement m_stockOnHand;
    BoundStatement m_goods;
    BoundStatement m_stock;
    BoundStatement m_payable;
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    defaultHandler = qInstallMessageHandler(countWarnings);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Posts purchase receipts through the services and times them against a floor."));
    parser.addHelpOption();
    addServerOptions(parser);
    addValueOption(parser, "receipts", "Receipts to post (K).", "K", "500");
    addValueOption(parser, "lines", "Lines per receipt (L), each a different goods.", "L", "10");
    addValueOption(parser, "goods", "Goods in the generated book.", "N", "2000");
    addValueOption(parser, "stores", "Warehouses in the generated book.", "M", "5");
    addValueOption(parser, "suppliers", "Suppliers in the generated book.", "S", "50");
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
        ServerAddress address;
        address.server = QStringLiteral(".");
        address = serverFromOptions(parser).value_or(address);

        BenchEnv env(address);
        const QString serviceBook = env.createBook(QStringLiteral("benchpost_service"));
        const QString floorBook = env.createBook(QStringLiteral("benchpost_floor"));
        Connection serviceConnection(QStringLiteral("bench-service"));
        Session service(serviceConnection);
        loginAsAdministrator(service, address, serviceBook);
        Connection floorConnection(QStringLiteral("bench-floor"));
        Session floor(floorConnection);
        loginAsAdministrator(floor, address, floorBook);

        QElapsedTimer timer;
        timer.start();
        const GeneratedData data = GenerateBookData(service, sizes, seed);
        const qint64 generateNs = timer.nsecsElapsed();
        if (GenerateBookData(floor, sizes, seed).goods.size() != data.goods.size())
            throw std::runtime_error("the two books were generated differently");

        const QList<PlannedReceipt> planned = plan(data, receipts, lines, seed);
        const QDate date = QDate::currentDate();
        const PurchaseReceiptRules rules;
        FloorWriter writer(floorConnection);
        qint64 serviceNs = 0;
        qint64 floorNs = 0;
        qint64 serviceStatements = 0;
        auto runService = [&](int from, int to) {
            QList<Document> docs;
            for (int k = from; k < to; ++k)
                docs << receiptDocument(planned[k], date);
            const qint64 statementsBefore = serviceConnection.statementsRun();
            timer.restart();
            for (Document& doc : docs) {
                const DocumentOutcome saved = SaveDocument(service, rules, doc, SaveMode::New);
                if (!saved.ok)
                    throw std::runtime_error("saving failed: " + saved.error.toStdString());
                const DocumentOutcome audited = AuditDocument(service, rules, saved.orderNo);
                if (!audited.ok)
                    throw std::runtime_error("auditing failed: " + audited.error.toStdString());
            }
            serviceNs += timer.nsecsElapsed();
            serviceStatements += serviceConnection.statementsRun() - statementsBefore;
        };
        auto runFloor = [&](int from, int to) {
            const QString prefix = QStringLiteral("JH") + date.toString(QStringLiteral("yyyyMMdd"));
            timer.restart();
            for (int k = from; k < to; ++k)
                writer.write(planned[k],
                             prefix + u'-' + QString::number(k + 1).rightJustified(4, u'0'), date);
            floorNs += timer.nsecsElapsed();
        };
        for (int from = 0, turn = 0; from < receipts; from += round, ++turn) {
            const int to = qMin(receipts, from + round);
            if (turn % 2 == 0) {
                runService(from, to);
                runFloor(from, to);
            } else {
                runFloor(from, to);
                runService(from, to);
            }
        }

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
            << "): K=" << receipts << " purchase receipts of L=" << lines << " lines; books of "
            << data.goods.size() << " goods, " << data.stores.size() << " stores, "
            << data.suppliers.size() << " suppliers (generated in " << seconds(generateNs) << ")\n"
            << "  service (SaveDocument + AuditDocument): " << seconds(serviceNs) << ", "
            << perSecond(receipts, serviceNs) << " docs/s, "
            << QString::number(double(serviceStatements) / receipts, 'f', 1)
            << " statements per receipt\n"
            << "  floor (prepared SQL, same rows, 2 transactions/doc): " << seconds(floorNs) << ", "
            << perSecond(receipts, floorNs) << " docs/s\n"
            << "  ratio service/floor: "
            << (floorNs > 0 ? QString::number(double(serviceNs) / double(floorNs), 'f', 1)
                            : QStringLiteral("-"))
            << "\n  check: both books hold the same receipts, lines, stock, costs, payables and "
               "log lines\n"
            << countedWarnings() << Qt::flush;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << countedWarnings() << "bench_posting: " << e.what() << Qt::endl;
        return 1;
    }
}
