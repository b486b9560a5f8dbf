/*
 * Builds the PDA Print window and registers it by class name. IniForm makes the print service
 * once, on the main connection's address and database and the logged-in operator, and starts it
 * with the settings read from the config file; SaveClick starts it on the typed settings and only
 * then writes them. ModifyClick opens the report designer for the chosen kind over a sample order.
 * The service's log lines go to the read-only log box.
 */
#include "ui/mobile/pdaprintwindow.h"

#include "base/paths.h"
#include "book/session.h"
#include "mobile/pdadocument.h"
#include "mobile/pdakinds.h"
#include "mobile/pdaprintservice.h"
#include "mobile/pdaserversettings.h"
#include "mobile/pdatemplate.h"
#include "printing/templatestore.h"
#include "sql/connection.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/mobile/defaultpdaprinter.h"
#include "ui/printing/reportdesigner.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{

// Where the server listens before any address and port were saved.
const char* const DefaultPort = "2010";

} // namespace

void registerMobileWindows()
{
    // Until this runs, WindowRegistry::create and show return nullptr for this class.
    WindowRegistry::add(QStringLiteral("TfrmPDAPrint2"),
                        [](QWidget* parent) { return new TfrmPDAPrint2(parent); });
}

TfrmPDAPrint2::TfrmPDAPrint2(QWidget* parent)
    : TfrmRoot(QStringLiteral("frmPDAPrint2"), parent), edtIP(new QLineEdit(this)),
      edtPort(new QLineEdit(QLatin1String(DefaultPort), this)),
      edtAllowedPeers(new QLineEdit(this)), btSave(new QPushButton(tr("Save"), this)),
      cmbPrintModel(new QComboBox(this)), btModify(new QPushButton(tr("Modify"), this)),
      memLog(new QPlainTextEdit(this))
{
    setWindowTitle(tr("PDA Print"));
    edtIP->setMaxLength(45);
    edtPort->setMaxLength(5);
    // Five characters and the digits-only validator keep the port numeric; an empty port passes
    // here and is refused by SaveClick.
    edtPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtPort));
    edtAllowedPeers->setPlaceholderText(
        tr("192.168.1.0/24, 192.168.2.15 (empty: this computer only)"));
    // The combo's rows follow PdaPrintKinds() in order, so ModifyClick maps the current index
    // straight back to a kind.
    for (const PdaPrintKind& kind : PdaPrintKinds())
        cmbPrintModel->addItem(PdaKindCaption(kind));
    memLog->setReadOnly(true);
    // Only the last 5000 lines are kept; older ones drop off the top.
    memLog->setMaximumBlockCount(5000);

    auto* server = new QFormLayout;
    server->addRow(tr("Server IP"), edtIP);
    server->addRow(tr("Port"), edtPort);
    server->addRow(tr("Allowed peers"), edtAllowedPeers);
    auto* save = new QHBoxLayout;
    save->addStretch();
    save->addWidget(btSave);
    server->addRow(save);
    auto* model = new QHBoxLayout;
    model->addWidget(cmbPrintModel, 1);
    model->addWidget(btModify);
    server->addRow(tr("Pirnt model"), model);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(server);
    layout->addWidget(memLog, 1);

    connect(btSave, &QPushButton::clicked, this, &TfrmPDAPrint2::SaveClick);
    connect(btModify, &QPushButton::clicked, this, &TfrmPDAPrint2::ModifyClick);
}

TfrmPDAPrint2::~TfrmPDAPrint2() = default;

void TfrmPDAPrint2::IniForm()
{
    // The service is made on the first opening only, so reopening the form keeps the same service
    // and whatever it listens on.
    if (!m_service) {
        const Connection& conn = mainConnection();
        PdaServiceOptions options;
        options.server = conn.address();
        options.database = conn.databaseName();
        options.operatorName = mainSession().user.strUserName;
        m_service = new PdaPrintService(options, std::make_shared<DefaultPdaPrinter>(), this);
        connect(m_service, &PdaPrintService::logLine, this, &TfrmPDAPrint2::appendLog);
    }
    // While the service listens, nothing is reread or restarted.
    if (m_service->isListening())
        return;
    const PdaServerSettings settings = ReadPdaServerSettings(Paths::configFile());
    // Allowed peers are shown even when no address is set, so the operator sees them while filling
    // in the rest.
    edtAllowedPeers->setText(settings.allowedPeers);
    // Without saved settings nothing listens until SaveClick.
    if (!settings.isSet()) {
        ShowHintBox(tr("Please set the server IP and Port！"));
        return;
    }
    edtIP->setText(settings.ip);
    edtPort->setText(settings.port);
    const QString failure = m_service->listen(settings);
    if (!failure.isEmpty()) {
        // A failure goes to the log as well as to a hint box.
        appendLog(tr("Error：") + failure);
        ShowHintBox(tr("Error：") + failure);
    }
}

void TfrmPDAPrint2::SaveClick()
{
    // Fields are trimmed, so blanks alone count as empty and are refused below.
    const PdaServerSettings settings{edtIP->text().trimmed(), edtPort->text().trimmed(),
                                     edtAllowedPeers->text().trimmed()};
    if (settings.ip.isEmpty()) {
        ShowHintBox(tr("Please input IP"));
        edtIP->setFocus();
        return;
    }
    if (settings.port.isEmpty()) {
        ShowHintBox(tr("Please input Port"));
        edtPort->setFocus();
        return;
    }
    // The settings are written only after the service listens on them, so an address that failed
    // here is not written.
    const QString failure = m_service->listen(settings);
    if (!failure.isEmpty()) {
        ShowHintBox(tr("Error：") + failure);
        return;
    }
    if (!WritePdaServerSettings(Paths::configFile(), settings))
        ShowErrorBox(tr("The server listens, but its settings could not be written to %1.")
                         .arg(Paths::configFile()));
}

void TfrmPDAPrint2::ModifyClick()
{
    // A combo with no current row (-1) falls back to the first kind.
    const PdaPrintKind& kind = PdaPrintKinds().at(std::max(0, cmbPrintModel->currentIndex()));
    Attempt([&] {
        Connection& conn = mainConnection();
        // The design works over a real document: the smallest order number of the kind gives the
        // sample, and without one there is nothing to design over.
        const QString orderNo = SmallestPdaOrderNo(conn, kind);
        if (orderNo.isEmpty()) {
            ShowHintBox(
                tr("There is no %1 yet to design the template over.").arg(PdaKindCaption(kind)));
            return;
        }
        const QString file = PdaTemplatePath(kind);
        const PdaDocument sample = ReadPdaDocument(conn, kind, orderNo);
        // Saving in the designer writes the template to the kind's template file, whose path the
        // lambda holds by value.
        TfrmReportDesigner designer(
            PdaKindCaption(kind), PdaTemplate(conn, kind, sample),
            PdaReportData(sample, mainSession().user.strUserName),
            [file](const ReportTemplate& tpl) { WriteTemplateFile(file, tpl); }, this);
        designer.exec();
    });
}

bool TfrmPDAPrint2::isListening() const
{
    // False before the first IniForm, when no service exists yet.
    return m_service && m_service->isListening();
}

void TfrmPDAPrint2::appendLog(const QString& line)
{
    memLog->appendPlainText(line);
}
