/*
 * Tests PdaPrintService, the TCP print service for handheld terminals, against a book holding one
 * audited document of each print kind. Server starts a service on a loopback port with a
 * RecordingPrinter and collects its logLine output. send connects a client socket and writes a
 * request: a one-character kind, a document number and CRLF. Tests poll the log for lines such as
 * "Printed:" and then compare what the printer kept. Further tests cover the allow-list parser,
 * listen's checks on its arguments, a port already in use and the settings file.
 */
#include "base/inifile.h"
#include "base/paths.h"
#include "mobile/pdakinds.h"
#include "mobile/pdaprinter.h"
#include "mobile/pdaprintservice.h"
#include "mobile/pdaserversettings.h"
#include "mobile/peerallowlist.h"
#include "printing/reportlayout.h"
#include "sql/connection.h"
#include "stock/stockmovements.h"
#include "stock/stocktaking.h"
#include "support/queryfixture.h"
#include "support/testenv.h"
#include "support/tradefixture.h"
#include "trade/salesdelivery.h"

#include <QDir>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace
{

using namespace QueryFixture;
using namespace TradeFixture;

const QString Second = QStringLiteral("1111000002"); // the allocation's in-warehouse

// Keeps what the service printed; called on its print thread.
class RecordingPrinter : public PdaPrinter
{
public:
    // The service calls this on its print thread while the test thread reads printed(), so both
    // lock the same mutex.
    void print(const LaidOutReport& report) override
    {
        QMutexLocker lock(&m_mutex);
        m_printed << report;
    }
    // Returns a copy taken while holding the lock.
    QList<LaidOutReport> printed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_printed;
    }

private:
    // mutable so that the const printed() can lock it.
    mutable QMutex m_mutex;
    QList<LaidOutReport> m_printed;
};

// Every text placed on the report's pages, a line each.
QString textOf(const LaidOutReport& report)
{
    QStringList texts;
    // Walks the pages in order and the objects in page order, so the text keeps the order of the
    // layout.
    for (const LaidOutPage& page : report.pages)
        for (const PlacedObject& o : page.objects)
            texts << o.text;
    return texts.join(u'\n');
}

// Listening on port 0 makes the system assign a free port. The probe closes at the end of scope,
// so the port is free again for the service.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A service on a free loopback port that records its printing and its log.
struct Server {
    // Shared with the service, which receives it at construction, while the test keeps reading it.
    std::shared_ptr<RecordingPrinter> printer = std::make_shared<RecordingPrinter>();
    // Declared after printer, so printer already exists when the initialiser list passes it to
    // service.
    PdaPrintService service;
    QStringList log;
    quint16 port = freePort();

    Server(const PdaServiceOptions& options, const QString& allowedPeers = {})
        : service(options, printer)
    {
        // Connected before listen so the listening line is captured; refusedRequests counts that
        // line.
        QObject::connect(&service, &PdaPrintService::logLine,
                         [this](const QString& line) { log << line; });
        const QString failure =
            service.listen({QStringLiteral("127.0.0.1"), QString::number(port), allowedPeers});
        // A failed listen stops the whole run, since no test here can go on without the service.
        if (!failure.isEmpty())
            qFatal("the service does not listen: %s", qPrintable(failure));
    }
    bool logged(const QString& fragment) const
    {
        return std::any_of(log.begin(), log.end(),
                           [&](const QString& line) { return line.contains(fragment); });
    }
};

// A terminal that connected and sent `bytes`; it stays connected while it lives.
std::unique_ptr<QTcpSocket> send(quint16 port, const QByteArray& bytes)
{
    // Waits up to five seconds to connect and five to write. The socket is returned, so the caller
    // decides when the terminal hangs up.
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(5000))
        qFatal("no connection to the service");
    socket->write(bytes);
    socket->waitForBytesWritten(5000);
    return socket;
}

} // namespace

// The print server of the handheld terminals on loopback, over a book with one
// audited document of each kind: what it prints, what it refuses, and many
// terminals at once.
class TestPdaPrintService : public QObject
{
    Q_OBJECT
    TestEnv env;
    QString book;
    QString salesNo, moveNo, checkNo;

    // Options for a service on the test book. idleMilliseconds bounds how long a connection may
    // stay, and silentConnectionIsClosed shortens it.
    PdaServiceOptions options(int idleMilliseconds = 5000)
    {
        PdaServiceOptions o;
        o.server = env.address();
        o.database = book;
        o.operatorName = QStringLiteral("Zhang San");
        o.idleMilliseconds = idleMilliseconds;
        return o;
    }

    // A count of pens: 100 on the books, 95 counted.
    static Document countBill()
    {
        Document doc;
        doc.master = RecordSet({"OrderNo", "OrderDate", "StoreNo", "BeginTime", "Amount"});
        doc.master.appendRow();
        doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
        doc.master.setValue(0, "OrderDate", QDate(2026, 12, 10));
        doc.master.setValue(0, "StoreNo", Store);
        doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "AccountQuantity", "RealQuantity",
                               "Quantity", "CKPrice", "CKAmount"});
        doc.lines.appendRow();
        doc.lines.setValue(0, "GoodsNo", Pen);
        doc.lines.setValue(0, "AccountQuantity", 100);
        doc.lines.setValue(0, "RealQuantity", 95);
        doc.lines.setValue(0, "CKPrice", 2);
        return doc;
    }

    Document salesBill() const
    {
        return GoodsBill(true, Client, 1, {2026, 12, 10}, {{Pen, 2, "3.50"}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        book = env.createBook();
        env.loginAsAdmin(book);
        Connection& c = env.book();
        addTradeBasics(c);
        addClient(c);
        c.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, "
                              "'W2', 'Second')"),
               {Second});
        // Negative stock is allowed for the audits that follow.
        env.session().book.blnMinusStorage = true;
        Session& s = env.session();
        // The three document numbers are kept for the tests, which request them as kinds 1, 2 and
        // 3.
        salesNo = Audited(s, SalesDeliveryRules(), salesBill());
        moveNo = Audited(
            s, StockMovementRules(MovementKind::Allocation),
            StockMovement(MovementKind::Allocation, {2026, 12, 10}, {{Ink, 1, "2"}}, 0, Second));
        checkNo = Audited(s, CountCheckRules(), countBill());
    }

    // Removes the kind-1 template file after each test, so a file written by
    // templateFileAndSecondLines does not change later prints.
    void cleanup() { QFile::remove(PdaTemplatePath(*FindPdaPrintKind(u'1'))); }

    // Each kind printed once, with the delivered template over its statements:
    // the kind's title, the number, the operator and the goods of its lines.
    void goodRequestPrintsOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("orderNo");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("goods");
        QTest::newRow("sales bill") << "1" << salesNo << "Sales Bill"
                                    << "Goods 1";
        QTest::newRow("allocation") << "2" << moveNo << "Warehouse allocation bill"
                                    << "Goods 2";
        QTest::newRow("stocktaking") << "3" << checkNo << "Stock-taking"
                                     << "Goods 1";
    }
    void goodRequestPrintsOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, orderNo);
        QFETCH(QString, title);
        QFETCH(QString, goods);
        Server server(options());
        // The terminal stays connected until the end of the test.
        auto terminal = send(server.port, (kind + orderNo + QStringLiteral("\r\n")).toUtf8());
        // Printing runs apart from the request, so the log line is polled before the printer is
        // read.
        QTRY_VERIFY(server.logged(QStringLiteral("Printed:") + orderNo));
        const QList<LaidOutReport> printed = server.printer->printed();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].title, title);
        const QString text = textOf(printed[0]);
        QVERIFY2(text.contains(orderNo), qPrintable(text));
        QVERIFY2(text.contains(goods), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Operator: Zhang San")));
        QVERIFY(!server.logged(QStringLiteral("Not printed")));
    }

    // A template file in the PDAPrint folder replaces the delivered one, and a
    // book's colour-and-size lines reach it sorted by colour and size; a file that
    // is no template is reported and prints nothing.
    void templateFileAndSecondLines()
    {
        Connection& c = env.book();
        // The XTSqlData row under this DataNo supplies the second lines, two colours per sales
        // line. The query orders Red before Blue, and the printed Blue shows that the service
        // sorts them itself.
        c.exec(QStringLiteral(
                   "INSERT INTO XTSqlData (DataNo, Name, DataSql) VALUES (?, 'colours', ?)"),
               {QStringLiteral("SQLCKXSCheckeDetailCS"),
                QStringLiteral("SELECT a.OrderNo, a.SerialNo, c.ColorName, 'M' AS SizeName FROM "
                               "CKXSCheckDetail a CROSS JOIN (SELECT 'Red' AS ColorName UNION "
                               "ALL SELECT 'Blue') c WHERE %s ORDER BY c.ColorName DESC")});
        // Path of the kind-1 template file; its refusal message names CKXSCheck.orp.
        const QString file = PdaTemplatePath(*FindPdaPrintKind(u'1'));
        QDir().mkpath(QFileInfo(file).absolutePath());
        auto writeFile = [&](const QByteArray& bytes) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
        };
        Server server(options());

        // Bytes that are not a template make the service log a refusal naming the file and print
        // nothing.
        writeFile("not a template");
        auto first = send(server.port, ("1" + salesNo + "\r\n").toUtf8());
        QTRY_VERIFY(server.logged(QStringLiteral("Not printed: ") + salesNo));
        QVERIFY2(server.logged(QStringLiteral("CKXSCheck.orp is not usable")),
                 qPrintable(server.log.join(u'\n')));
        QCOMPARE(server.printer->printed().size(), 0);

        ReportTemplate tpl;
        ReportBand title;
        title.kind = BandKind::Title;
        ReportObject line;
        line.rect = QRectF(0, 0, 190, 6);
        // One text object on the title band, with fields from the master, from the second lines
        // and the operator field. The expected text shows each one filled, the operator with the
        // configured operator name.
        line.text = QStringLiteral("Bill [Master.OrderNo] in [Detail2.ColorName] "
                                   "[Detail2.SizeName] for [操作员]");
        title.objects << line;
        tpl.bands << title;
        writeFile(tpl.toBytes());
        auto second = send(server.port, ("1" + salesNo + "\r\n").toUtf8());
        QTRY_VERIFY(server.logged(QStringLiteral("Printed:") + salesNo));
        QCOMPARE(server.printer->printed().size(), 1);
        QCOMPARE(textOf(server.printer->printed()[0]),
                 QStringLiteral("Bill %1 in Blue M for Zhang San").arg(salesNo));
        // Removed so later tests print without second lines.
        c.exec(QStringLiteral("DELETE FROM XTSqlData WHERE DataNo = 'SQLCKXSCheckeDetailCS'"));
    }

    // Requests that must print nothing. Each is followed by a good request from
    // another terminal, which still prints: alone.
    void refusedRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("hangUp"); // the terminal closes after sending
        QTest::addColumn<QString>("logged");
        const QByteArray sales = salesNo.toUtf8();
        QTest::newRow("quote in the number")
            << QByteArray("1X' OR 1=1\r\n") << false << "holds no valid document number";
        QTest::newRow("wildcard number")
            << QByteArray("1XS%\r\n") << false << "holds no valid document number";
        QTest::newRow("number longer than the column")
            << QByteArray("1" + QByteArray(31, 'A') + "\r\n") << false
            << "holds no valid document number";
        QTest::newRow("kind alone")
            << QByteArray("1\r\n") << false << "holds no valid document number";
        QTest::newRow("unknown kind")
            << QByteArray("9" + sales + "\r\n") << false << "names no print kind";
        QTest::newRow("not UTF-8") << QByteArray("1XS\xff\xfe\r\n") << false << "is not UTF-8";
        // "1" plus seventy digits makes 71 bytes before CRLF, over the 64-byte limit.
        QTest::newRow("over-long line")
            << QByteArray("1" + QByteArray(70, '9') + "\r\n") << false << "longer than 64 bytes";
        // Five thousand bytes with no line end are refused on length, without waiting for an end.
        QTest::newRow("endless line without an end")
            << QByteArray(5000, 'A') << false << "longer than 64 bytes";
        QTest::newRow("no such document")
            << QByteArray("1XS19990101-0001\r\n") << false << "There is no Sales Bill";
        // The number is sent without CRLF, and hangUp then closes the socket in the middle of the
        // request.
        QTest::newRow("line cut off by hanging up")
            << QByteArray("1" + sales) << true << "ended inside the request";
        // Blank lines produce no log line, which the empty expectation marks.
        QTest::newRow("empty lines are ignored") << QByteArray("\r\n\n") << false << "";
    }
    void refusedRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, hangUp);
        QFETCH(QString, logged);
        Server server(options());
        auto refused = send(server.port, request);
        if (hangUp)
            refused->disconnectFromHost();
        // With an empty expectation there is nothing to wait for.
        if (!logged.isEmpty())
            QTRY_VERIFY2(server.logged(logged), qPrintable(server.log.join(u'\n')));
        // A good request from a second terminal shows the service still prints after the refusal.
        auto good = send(server.port, ("1" + salesNo + "\r\n").toUtf8());
        QTRY_VERIFY(server.logged(QStringLiteral("Printed:") + salesNo));
        QCOMPARE(server.printer->printed().size(), 1);
        QCOMPARE(server.log.size(), logged.isEmpty() ? 2 : 3); // listening, refusal, printed
    }

    // A peer outside the allow list is closed unread, even on a loopback service;
    // admitted, the same terminal prints.
    void peerOutsideAllowList()
    {
        // This list holds no loopback address, so even a local peer is refused.
        Server server(options(), QStringLiteral("10.0.0.0/8, 192.168.1.7"));
        auto terminal = send(server.port, ("1" + salesNo + "\r\n").toUtf8());
        QTRY_COMPARE(terminal->state(), QAbstractSocket::UnconnectedState);
        QVERIFY2(server.logged(QStringLiteral("127.0.0.1: the address is not among the allowed")),
                 qPrintable(server.log.join(u'\n')));
        QCOMPARE(server.printer->printed().size(), 0);

        QVERIFY(server.service
                    .listen({QStringLiteral("127.0.0.1"), QString::number(server.port),
                             QStringLiteral("10.0.0.0/8, 127.0.0.1")})
                    .isEmpty());
        auto admitted = send(server.port, ("1" + salesNo + "\r\n").toUtf8());
        QTRY_VERIFY(server.logged(QStringLiteral("Printed:") + salesNo));
        QCOMPARE(server.printer->printed().size(), 1);
    }

    // A terminal that connects and says nothing is closed; one that sent its
    // request may stay until then without a complaint.
    void silentConnectionIsClosed()
    {
        // One second of idle time is allowed.
        Server server(options(1000));
        // Sends no bytes, so this connection stays silent.
        auto silent = send(server.port, {});
        auto served = send(server.port, ("1" + salesNo + "\r\n").toUtf8());
        QTRY_COMPARE(silent->state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(served->state(), QAbstractSocket::UnconnectedState);
        QTRY_VERIFY(server.logged(QStringLiteral("Printed:") + salesNo));
        // Exactly one idle complaint: the served terminal is closed as well, but it is not logged
        // as silent.
        QCOMPARE(server.log.filter(QStringLiteral("sent no request in time")).size(), 1);
    }

    // Twenty terminals at once, each asking for a bill of its own: every bill is
    // printed exactly once.
    void parallelTerminals()
    {
        QStringList numbers;
        // Twenty separately saved bills, so that each terminal asks for a number of its own.
        for (int i = 0; i < 20; ++i)
            numbers << Saved(env.session(), SalesDeliveryRules(), salesBill());
        Server server(options());
        std::vector<std::unique_ptr<QTcpSocket>> terminals;
        // Every socket starts connecting before any request is written, so the requests overlap at
        // the service.
        for (int i = 0; i < 20; ++i) {
            terminals.push_back(std::make_unique<QTcpSocket>());
            terminals.back()->connectToHost(QHostAddress::LocalHost, server.port);
        }
        for (int i = 0; i < 20; ++i) {
            QVERIFY(terminals[i]->waitForConnected(5000));
            terminals[i]->write(("1" + numbers[i] + "\r\n").toUtf8());
        }
        // Allows up to twenty seconds for all twenty prints.
        QTRY_COMPARE_WITH_TIMEOUT(server.log.filter(QStringLiteral("Printed:")).size(), 20, 20000);
        const QList<LaidOutReport> printed = server.printer->printed();
        QCOMPARE(printed.size(), 20);
        // Each number appears in exactly one report, so no bill was printed twice or mixed into
        // another's report.
        for (const QString& no : numbers)
            QCOMPARE(
                int(std::count_if(printed.begin(), printed.end(),
                                  [&](const LaidOutReport& r) { return textOf(r).contains(no); })),
                1);
    }

    void allowList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("admitted");
        QTest::addColumn<QStringList>("refused");
        // An empty text admits only loopback addresses.
        QTest::newRow("unset: loopback only")
            << "" << QStringList{"127.0.0.1", "::1"} << QStringList{"192.168.1.5", "10.0.0.1"};
        // An IPv4-mapped IPv6 peer matches an IPv4 subnet. Once a list is given, loopback is no
        // longer admitted unless it is listed.
        QTest::newRow("subnet") << "192.168.1.0/24"
                                << QStringList{"192.168.1.5", "::ffff:192.168.1.5"}
                                << QStringList{"192.168.2.5", "127.0.0.1"};
        // Spaces around entries and a trailing comma are accepted.
        QTest::newRow("addresses and an IPv6 subnet")
            << " 10.1.2.3 , fd00::/8," << QStringList{"10.1.2.3", "fd00::1"}
            << QStringList{"10.1.2.4", "fe80::1"};
    }
    void allowList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, admitted);
        QFETCH(QStringList, refused);
        const PeerAllowList list = PeerAllowList::parse(text);
        for (const QString& peer : admitted)
            QVERIFY2(list.allows(QHostAddress(peer)), qPrintable(peer));
        for (const QString& peer : refused)
            QVERIFY2(!list.allows(QHostAddress(peer)), qPrintable(peer));
    }

    // What listen refuses, leaving the service stopped.
    void listenRefusals_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("peers");
        QTest::addColumn<QString>("message");
        const QString ip = QStringLiteral("127.0.0.1");
        const QString free = QString::number(freePort());
        // Ports must run from 1024 to 65535; a port below, above or not numeric gets the same
        // message.
        QTest::newRow("system port") << ip << "201"
                                     << ""
                                     << "from 1024 to 65535";
        QTest::newRow("port beyond range") << ip << "70000"
                                           << ""
                                           << "from 1024 to 65535";
        QTest::newRow("port not a number") << ip << "20a"
                                           << ""
                                           << "from 1024 to 65535";
        // The listening address must be a literal IP, not a host name.
        QTest::newRow("host name") << "localhost" << free << ""
                                   << "\"localhost\" is not an IP";
        QTest::newRow("short address in the allow list") << ip << free << "10"
                                                         << "\"10\" in the allowed peers";
        QTest::newRow("prefix too long") << ip << free << "10.0.0.0/33"
                                         << "\"10.0.0.0/33\" in the allowed peers";
        QTest::newRow("host name in the allow list") << ip << free << "printer.example.com"
                                                     << "\"printer.example.com\" in the allowed";
    }
    void listenRefusals()
    {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, peers);
        QFETCH(QString, message);
        // The service listens nowhere else, so isListening being false shows that the refused
        // listen left it stopped.
        PdaPrintService service(options(), std::make_shared<RecordingPrinter>());
        const QString failure = service.listen({ip, port, peers});
        QVERIFY2(failure.contains(message), qPrintable(failure));
        QVERIFY(!service.isListening());
    }

    // A port another service holds is refused with the system's reason, and the
    // service that held it keeps it.
    void portInUse()
    {
        Server first(options());
        PdaPrintService second(options(), std::make_shared<RecordingPrinter>());
        // A non-empty result is listen's failure text.
        QVERIFY(!second.listen({QStringLiteral("127.0.0.1"), QString::number(first.port), {}})
                     .isEmpty());
        QVERIFY(!second.isListening());
        QVERIFY(first.service.isListening());
    }

    // The settings as the window saves them, and an allow list written by hand
    // without quotes (which the ini reader takes for a list).
    void settingsFile()
    {
        const QString ini = Paths::configFile();
        // Written as the window saves it, then read back unchanged, allow list included.
        QVERIFY(WritePdaServerSettings(ini, {QStringLiteral("192.168.1.2"), QStringLiteral("2010"),
                                             QStringLiteral("192.168.1.0/24, 10.0.0.9")}));
        const PdaServerSettings read = ReadPdaServerSettings(ini);
        QCOMPARE(read.ip, QStringLiteral("192.168.1.2"));
        QCOMPARE(read.port, QStringLiteral("2010"));
        QCOMPARE(read.allowedPeers, QStringLiteral("192.168.1.0/24, 10.0.0.9"));

        QFile file(ini);
        QVERIFY(file.open(QIODevice::Append));
        // A hand-written section with an unquoted, comma-separated value.
        file.write("\n[Other]\nAllowedPeers=10.0.0.1, 10.0.0.2\n");
        file.close();
        const QString handWritten =
            ReadIniString(ini, QStringLiteral("Other"), QStringLiteral("AllowedPeers"));
        // The value read back still parses into a list that admits the second address.
        QVERIFY(PeerAllowList::parse(handWritten).allows(QHostAddress(QStringLiteral("10.0.0.2"))));
    }
};

QTEST_MAIN(TestPdaPrintService)
#include "tst_pdaprintservice.moc"
