/*
 * Drives the PDA print window TfrmPDAPrint2 through its widgets against a book created once and
 * logged into as admin, with the server settings file written empty before each test. On show the
 * window reads those settings and either asks for them through a message or starts listening. Save
 * checks the typed address, port and allowed peers before it listens and writes the file. Modify
 * opens a modal report designer over the selected kind's first document, and what the designer
 * saves becomes the template that kind prints with. A MessageRecorder captures the messages raised
 * while it lives, so each test opens one before the step it checks.
 */
#include "base/paths.h"
#include "mobile/pdadocument.h"
#include "mobile/pdakinds.h"
#include "mobile/pdaserversettings.h"
#include "mobile/pdatemplate.h"
#include "printing/reportlayout.h"
#include "sql/connection.h"
#include "support/queryfixture.h"
#include "support/testenv.h"
#include "support/tradefixture.h"
#include "support/ui/messagerecorder.h"
#include "support/ui/windowtesting.h"
#include "trade/salesdelivery.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/mobile/defaultpdaprinter.h"
#include "ui/mobile/pdaprintwindow.h"
#include "ui/printing/designmodel.h"
#include "ui/printing/reportdesigner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

namespace
{

// Asks the system for an unused local port by listening on port 0 and reading back the port it was
// given; the probe closes when it goes out of scope, so a window can then listen on the returned
// number.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// The PDA print window: its settings, what "Save" refuses and keeps, and what
// "Modify" hands the report designer.
class TestPdaPrintWindow : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    // Passing mainSession makes the window code, which works through mainSession and
    // mainConnection, use this fresh book.
    void initTestCase() { env.loginAsAdmin(env.createBook(), &mainSession()); }

    // Each test starts with empty server settings, so a window shown in it asks for the address
    // and port, and saveRefusals can check that a refused Save wrote nothing.
    void init() { QVERIFY(WritePdaServerSettings(Paths::configFile(), {})); }

    // The menu opens it by its class; it asks for the settings nobody saved yet.
    void openingWithoutSettingsAsksForThem()
    {
        // Registration has to come before create, which looks the window up by its class name
        // string.
        registerMobileWindows();
        std::unique_ptr<QWidget> created(WindowRegistry::create("TfrmPDAPrint2", nullptr));
        // The cast fails for any other class, so this proves the registry built the PDA window
        // itself and not just some widget.
        QVERIFY(qobject_cast<TfrmPDAPrint2*>(created.get()));
        QCOMPARE(created->objectName(), QStringLiteral("frmPDAPrint2"));
        // The recorder has to exist before show, since the request for settings is raised while
        // the window opens.
        MessageRecorder rec;
        TfrmPDAPrint2 window;
        window.show();
        QCOMPARE(rec.texts(), QStringList{"Please set the server IP and Port！"});
        QVERIFY(!window.isListening());
        // Three print kinds are offered; index 0 is the Sales Bill kind used by
        // modifyOpensTheTemplate.
        QCOMPARE(window.cmbPrintModel->count(), 3);
        QCOMPARE(window.cmbPrintModel->itemText(1), QStringLiteral("Warehouse allocation bill"));
    }

    // Each refusal names what to fix, keeps the focus where it is needed, leaves
    // the server stopped and the settings file as it was.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("peers");
        QTest::addColumn<QString>("hint");
        // focus names the field that must hold the focus after the refusal; an empty focus skips
        // that check.
        QTest::addColumn<QString>("focus");
        // A single blank counts as no address at all.
        QTest::newRow("no address") << " "
                                    << "2010"
                                    << ""
                                    << "Please input IP"
                                    << "ip";
        QTest::newRow("no port") << "127.0.0.1"
                                 << ""
                                 << ""
                                 << "Please input Port"
                                 << "port";
        // 201 is a well formed number but lies below 1024, so it is refused.
        QTest::newRow("system port") << "127.0.0.1"
                                     << "201"
                                     << ""
                                     << "Error：The port must be a number from 1024 to 65535 "
                                        "(the ports below 1024 are the system's)."
                                     << "";
        // A free port keeps the port check from refusing first, so the refusal comes from the peer
        // entry, which has only three parts.
        QTest::newRow("bad allow list")
            << "127.0.0.1" << QString::number(freePort()) << "192.168.1"
            << "Error：\"192.168.1\" in the allowed peers is neither an address nor a subnet "
               "such as 192.168.1.0/24."
            << "";
    }
    void saveRefusals()
    {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, peers);
        QFETCH(QString, hint);
        QFETCH(QString, focus);
        TfrmPDAPrint2 window;
        {
            // This recorder swallows the request for settings raised by show and is destroyed
            // before rec starts, so rec holds only what Save says.
            MessageRecorder opening;
            window.show();
        }
        MessageRecorder rec;
        window.edtIP->setText(ip);
        window.edtPort->setText(port);
        window.edtAllowedPeers->setText(peers);
        window.btSave->click();
        QCOMPARE(rec.texts(), QStringList{hint});
        QVERIFY(!window.isListening());
        if (focus == QLatin1String("ip"))
            QCOMPARE(window.focusWidget(), window.edtIP);
        else if (focus == QLatin1String("port"))
            QCOMPARE(window.focusWidget(), window.edtPort);
        // init left the settings unset; still unset means the refused Save wrote nothing.
        QVERIFY(!ReadPdaServerSettings(Paths::configFile()).isSet());
    }

    // A good "Save" listens and keeps the settings; the next opening listens on
    // them without asking.
    void saveListensAndKeepsTheSettings()
    {
        const QString port = QString::number(freePort());
        {
            // The inner scope destroys this window, and its listener with it, before the reopened
            // window has to listen on the same port.
            TfrmPDAPrint2 window;
            MessageRecorder rec;
            window.show();
            // Drops the request for settings raised by show, so the empty list below covers only
            // Save.
            rec.clear();
            window.edtIP->setText(QStringLiteral("127.0.0.1"));
            window.edtPort->setText(port);
            // Mixes a single address and a subnet, separated by a comma and a blank; the same text
            // comes back unchanged from the file and from the reopened window.
            window.edtAllowedPeers->setText(QStringLiteral("127.0.0.1, 192.168.1.0/24"));
            window.btSave->click();
            QCOMPARE(rec.texts(), QStringList());
            QVERIFY(window.isListening());
        }
        const PdaServerSettings saved = ReadPdaServerSettings(Paths::configFile());
        QCOMPARE(saved.ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(saved.port, port);
        QCOMPARE(saved.allowedPeers, QStringLiteral("127.0.0.1, 192.168.1.0/24"));

        MessageRecorder rec;
        // Shown with saved settings, the window listens at once and fills its fields from the file
        // without raising any message.
        TfrmPDAPrint2 reopened;
        reopened.show();
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(reopened.isListening());
        QCOMPARE(reopened.edtPort->text(), port);
        QCOMPARE(reopened.edtAllowedPeers->text(), QStringLiteral("127.0.0.1, 192.168.1.0/24"));
    }

    // "Modify" designs over the document with the smallest number (none yet is
    // said) and saves into the kind's template file.
    void modifyOpensTheTemplate()
    {
        TfrmPDAPrint2 window;
        {
            MessageRecorder opening;
            window.show();
        }
        // Index 0 is the Sales Bill kind, whose template the designer receives below.
        window.cmbPrintModel->setCurrentIndex(0);
        MessageRecorder rec;
        // No bill exists yet, so Modify refuses before any designer opens.
        window.btModify->click();
        QCOMPARE(rec.texts(),
                 QStringList{"There is no Sales Bill yet to design the template over."});

        Connection& c = mainConnection();
        TradeFixture::addTradeBasics(c);
        TradeFixture::addClient(c);
        // Two delivery bills are saved; first keeps the number of the earlier one, which is the
        // document read back at the end.
        const QString first = QueryFixture::Saved(
            mainSession(), SalesDeliveryRules(),
            QueryFixture::GoodsBill(true, TradeFixture::Client, 1, {2026, 12, 10},
                                    {{TradeFixture::Pen, 1, "2"}}));
        QueryFixture::Saved(mainSession(), SalesDeliveryRules(),
                            QueryFixture::GoodsBill(true, TradeFixture::Client, 1, {2026, 12, 11},
                                                    {{TradeFixture::Pen, 1, "2"}}));
        // Looked up before the designer runs so the callback can check that the file does not
        // exist yet.
        const QString file = PdaTemplatePath(*FindPdaPrintKind(u'1'));
        // "Modify" designs the kind's template over its first document; "Save"
        // writes the template's file.
        rec.clear();
        // The callback has to be set up before the click that opens the designer modally; it
        // checks the designer's parent and template, then saves.
        whenModal<TfrmReportDesigner>([&](TfrmReportDesigner* designer) {
            QCOMPARE(designer->parentWidget(), static_cast<QWidget*>(&window));
            QCOMPARE(designer->model().tpl().title, QStringLiteral("Sales Bill"));
            QVERIFY(!QFile::exists(file));
            QVERIFY(designer->Save());
        });
        window.btModify->click();
        QCOMPARE(rec.texts(), QStringList());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Parsing the bytes proves the file holds a whole template, not just that something was
        // written.
        const ReportTemplate saved = ReportTemplate::fromBytes(written.readAll());
        QCOMPARE(saved.title, QStringLiteral("Sales Bill"));
        // The saved file is what the kind prints with from now on.
        const PdaPrintKind& kind = *FindPdaPrintKind(u'1');
        const PdaDocument doc = ReadPdaDocument(mainConnection(), kind, first);
        // PdaTemplate now returns the template from the file, so what was designed is what the
        // kind prints with.
        QVERIFY(PdaTemplate(mainConnection(), kind, doc) == saved);
        // One page here shows the saved template lays out the first bill; the third argument is
        // passed through as given.
        QCOMPARE(LayOutPdaDocument(saved, doc, QStringLiteral("Tester")).pages.size(), 1);
    }

    // Without a printer the program's printer fails instead of reporting a print.
    void missingPrinterIsAnError()
    {
        // With a default printer installed the failing path can not be reached, so the test is
        // skipped.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this computer has a default printer");
        DefaultPdaPrinter printer;
        LaidOutReport report;
        // One empty page is enough to reach the printer; print must throw rather than return.
        report.pages << LaidOutPage{};
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, printer.print(report));
    }
};

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TestPdaPrintWindow)
#include "tst_pdaprintwindow.moc"
