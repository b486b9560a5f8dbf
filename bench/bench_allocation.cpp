// Times the audit of warehouse allocation bills of many lines through the
// document services against the floor of the same rows written by prepared SQL.
//
//   bench_allocation [--lines L] [--bills K] [--goods N] [--seed N]
//                    [--engine sqlite|postgres | --server HOST[:PORT]]
//
// Two identical books get N goods with stock in the first of two warehouses. K
// allocation bills of L lines each (default 10 × 1000), alternately from the first
// warehouse to the second and back (the same goods), are saved through the services in both books
// alike; then each is audited: in the first book by AuditDocument (the goods rows
// locked in goods order, the stock of both warehouses moved), in the second by
// statements prepared once (the audit mark, each goods row locked, the two stock
// rows upserted, the log line) in one transaction. Service and floor take turns
// bill by bill; at the end both books must hold the same stock.
#include "base/decimal.h"
#include "book/accountbook.h"
#include "book/session.h"
#include "sql/connection.h"
#include "sql/dialect.h"
#include "sql/transaction.h"
#include "stock/stockmovements.h"
#include "support/benchenv.h"
#include "support/bookgenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <random>

namespace
{

// The allocation of `lines` goods from `from` to `to`, as the entry window hands it over.
Document allocation(const GeneratedData& data, int lines, const QString& from, const QString& to,
                    std::mt19937& random)
{
    Document doc;
    doc.master = RecordSet(
        {"OrderNo", "OrderDate", "OutStoreNo", "InStoreNo", "Operator", "CKAmount", "Amount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", QDate::currentDate());
    doc.master.setValue(0, "OutStoreNo", from);
    doc.master.setValue(0, "InStoreNo", to);
    doc.master.setValue(0, "Operator", QLatin1String(AccountBook::AdminUserName));
    doc.lines = RecordSet(
        {"OrderNo", "SerialNo", "GoodsNo", "Quantity", "CKPrice", "CKAmount", "Price", "Amount"});
    std::uniform_int_distribution<int> quantity(1, 5);
    for (int i = 0; i < lines; ++i) {
        const GeneratedGoods& goods = data.goods[i];
        const int row = doc.lines.appendRow();
        const Decimal qty(quantity(random));
        doc.lines.setValue(row, "SerialNo", row + 1);
        doc.lines.setValue(row, "GoodsNo", goods.goodsNo);
        doc.lines.setValue(row, "Quantity", qty.toVariant());
        doc.lines.setValue(row, "CKPrice", goods.buyPrice.toVariant());
        doc.lines.setValue(row, "CKAmount", (qty * goods.buyPrice).rounded(2).toVariant());
    }
    return doc;
}

// The audit's rows by the plainest SQL, with statements prepared once.
class FloorAudit
{
public:
    explicit FloorAudit(Connection& conn)
        : m_conn(conn),
          m_mark(conn, QStringLiteral("UPDATE CKMove SET CheckFlag = 1, CheckMan = ?, "
                                      "CheckDate = ? WHERE OrderNo = ?")),
          m_lock(conn, QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?") +
                           conn.dialect().forNoKeyUpdate()),
          m_stock(conn, QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) "
                                       "VALUES (?, ?, ?) ON CONFLICT (StoreNo, GoodsNo) DO UPDATE "
                                       "SET Quantity = COALESCE(CKCurrStore.Quantity, 0) + "
                                       "excluded.Quantity")),
          m_log(conn, QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, "
                                     "ActionContent) VALUES (?, ?, 'bench', ?)"))
    {
    }

    void audit(const Document& doc, const QString& orderNo)
    {
        const QString user = QLatin1String(AccountBook::AdminUserName);
        Transaction t(m_conn);
        const QDateTime now = QDateTime::currentDateTime();
        m_mark.run({user, now, orderNo});
        QList<std::pair<QString, Decimal>> lines;
        for (int row = 0; row < doc.lines.rowCount(); ++row)
            lines.append({doc.lines.value(row, QStringLiteral("GoodsNo")).toString(),
                          Decimal::fromVariant(doc.lines.value(row, QStringLiteral("Quantity")))});
        std::sort(lines.begin(), lines.end());
        const QString from = doc.text(QStringLiteral("OutStoreNo"));
        const QString to = doc.text(QStringLiteral("InStoreNo"));
        for (const auto& [goods, qty] : lines) {
            m_lock.run({goods}).finish();
            m_stock.run({from, goods, (-qty).toVariant()});
            m_stock.run({to, goods, qty.toVariant()});
        }
        m_log.run({user, now, QString(QStringLiteral("Audit ") + orderNo)});
        t.commit();
    }

private:
    Connection& m_conn;
    BoundStatement m_mark;
    BoundStatement m_lock;
    BoundStatement m_stock;
    BoundStatement m_log;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Audits allocation bills of many lines through the services and times them against a "
        "floor."));
    parser.addHelpOption();
    addServerOptions(parser);
    addValueOption(parser, "lines", "Lines per allocation bill (L).", "L", "1000");
    addValueOption(parser, "bills", "Allocation bills (K), alternately there and back.", "K", "10");
    addValueOption(parser, "goods", "Goods in the generated book (at least L).", "N", "2000");
    addValueOption(parser, "seed", "Seed of the generated data.", "N", "1");
    parser.process(app);

    QTextStream out(stdout);
    try {
        const int lines = numberOption(parser, QStringLiteral("lines"), 1);
        const int bills = numberOption(parser, QStringLiteral("bills"), 1);
        const quint32 seed = quint32(numberOption(parser, QStringLiteral("seed"), 0));
        GeneratorSizes sizes;
        sizes.goods = std::max(lines, numberOption(parser, QStringLiteral("goods"), 1));
        sizes.stores = 2;
        sizes.suppliers = 1;
        ServerAddress address;
        address.server = QStringLiteral(".");
        address = serverFromOptions(parser).value_or(address);

        BenchEnv env(address);
        TwinBooks books(env, QStringLiteral("benchmove"));
        Connection& serviceConnection = books.serviceConnection;
        Session& service = books.service;
        Connection& floorConnection = books.floorConnection;
        Session& floor = books.floor;
        const GeneratedData data = GenerateBookData(service, sizes, seed);
        GenerateBookData(floor, sizes, seed);
        FillStock(serviceConnection, data);
        FillStock(floorConnection, data);

        const StockMovementRules rules(MovementKind::Allocation);
        FloorAudit floorAudit(floorConnection);
        std::mt19937 random(seed);
        qint64 serviceNs = 0;
        qint64 floorNs = 0;
        qint64 statements = 0;
        QElapsedTimer timer;
        Document planned;
        for (int k = 0; k < bills; ++k) {
            // Every second bill takes the goods of the one before back.
            if (k % 2 == 0) {
                planned = allocation(data, lines, data.stores[0], data.stores[1], random);
            } else {
                planned.master.setValue(0, "OutStoreNo", data.stores[1]);
                planned.master.setValue(0, "InStoreNo", data.stores[0]);
            }
            Document serviceDoc = planned;
            Document floorDoc = planned;
            const DocumentOutcome saved = SaveDocument(service, rules, serviceDoc, SaveMode::New);
            const DocumentOutcome floorSaved = SaveDocument(floor, rules, floorDoc, SaveMode::New);
            if (!saved.ok || !floorSaved.ok)
                throw std::runtime_error("saving failed: " +
                                         (saved.ok ? floorSaved : saved).error.toStdString());
            const qint64 before = serviceConnection.statementsRun();
            timer.restart();
            const DocumentOutcome audited = AuditDocument(service, rules, saved.orderNo);
            serviceNs += timer.nsecsElapsed();
            statements += serviceConnection.statementsRun() - before;
            if (!audited.ok)
                throw std::runtime_error("auditing failed: " + audited.error.toStdString());
            timer.restart();
            floorAudit.audit(planned, floorSaved.orderNo);
            floorNs += timer.nsecsElapsed();
        }
        if (StockRows(serviceConnection) != StockRows(floorConnection))
            throw std::runtime_error("the service and the floor left different stock");

        out << "allocation benchmark, engine " << engineName(address.engine()) << ": K=" << bills
            << " allocation bills of L=" << lines << " lines between 2 warehouses\n"
            << "  service (AuditDocument): " << seconds(serviceNs) << ", "
            << QString::number(double(serviceNs) / 1e6 / bills, 'f', 1) << " ms per bill, "
            << QString::number(double(statements) / bills, 'f', 1) << " statements per bill\n"
            << "  floor (prepared SQL, same rows, 1 transaction/bill): " << seconds(floorNs) << ", "
            << QString::number(double(floorNs) / 1e6 / bills, 'f', 1) << " ms per bill\n"
            << "  ratio service/floor: "
            << (floorNs > 0 ? QString::number(double(serviceNs) / double(floorNs), 'f', 1)
                            : QStringLiteral("-"))
            << "\n  check: both books hold the same stock\n"
            << Qt::flush;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench_allocation: " << e.what() << Qt::endl;
        return 1;
    }
}
