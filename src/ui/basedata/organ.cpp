/*
 * Implements the "Company Info" dialog, which shows ten fixed-length line edits in a form with OK
 * and Cancel buttons. The constructor builds the widgets and then calls load, which fills the
 * edits from LoadOrgan. load locks the organisation code when BaseDataInUse reports data, or when
 * the read fails. OK gathers the edits into an OrganInfo, opens a second connection to MSDB at the
 * main connection's address, and passes both to SaveOrgan. On success the dialog is accepted. A
 * failure tied to a field shows a hint and focuses that field; any other failure shows an error
 * box.
 */
#include "ui/basedata/organ.h"

#include "basedata/organ.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "ui/framework/buttons.h"
#include "ui/framework/designmenu.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{

// Creates a line edit owned by parent with the given object name and length cap.
QLineEdit* newEdit(QWidget* parent, const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

TfrmOrgan::TfrmOrgan(QWidget* parent)
    : TfrmRoot(QStringLiteral("frmOrgan"), parent),
      edtOrganNo(newEdit(this, QStringLiteral("edtOrganNo"), 20)),
      edtOrganCode(newEdit(this, QStringLiteral("edtOrganCode"), 4)),
      edtOrganName(newEdit(this, QStringLiteral("edtOrganName"), 100)),
      edtTelephone(newEdit(this, QStringLiteral("edtTelephone"), 50)),
      edtFax(newEdit(this, QStringLiteral("edtFax"), 50)),
      edtLegMan(newEdit(this, QStringLiteral("edtLegMan"), 50)),
      edtAddress(newEdit(this, QStringLiteral("edtAddress"), 200)),
      edtEmail(newEdit(this, QStringLiteral("edtEmail"), 50)),
      edtUrl(newEdit(this, QStringLiteral("edtUrl"), 200)),
      edtMemo(newEdit(this, QStringLiteral("edtMemo"), 200))
{
    setWindowTitle(tr("Company Info"));
    // Only digits can be typed into the organisation code.
    edtOrganCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));

    auto* form = new QFormLayout;
    form->addRow(tr("Code"), edtOrganNo);
    form->addRow(tr("Organ ID"), edtOrganCode);
    form->addRow(tr("Name"), edtOrganName);
    form->addRow(tr("Telephone"), edtTelephone);
    form->addRow(tr("Fax"), edtFax);
    form->addRow(tr("Legal "), edtLegMan);
    form->addRow(tr("Address"), edtAddress);
    form->addRow(tr("Email"), edtEmail);
    form->addRow(tr("URL"), edtUrl);
    form->addRow(tr("Memo"), edtMemo);

    QPushButton* ok = namedButton(this, QStringLiteral("btOK"), tr("OK"));
    QPushButton* cancel = namedButton(this, QStringLiteral("btCancel"), tr("Cancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmOrgan::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({ok, cancel}));
    // load runs last, so every edit already exists and has its validator before any text is filled
    // in.
    load();
}

void TfrmOrgan::load()
{
    try {
        Connection& book = mainConnection();
        // When there is no stored organisation the edits stay empty, but the code's read-only
        // state is still decided on the next line.
        if (const std::optional<OrganInfo> organ = LoadOrgan(book)) {
            edtOrganNo->setText(organ->organNo);
            edtOrganCode->setText(organ->organCode);
            edtOrganName->setText(organ->organName);
            edtTelephone->setText(organ->telephone);
            edtFax->setText(organ->fax);
            edtLegMan->setText(organ->legMan);
            edtAddress->setText(organ->address);
            edtEmail->setText(organ->email);
            edtUrl->setText(organ->url);
            edtMemo->setText(organ->memo);
        }
        edtOrganCode->setReadOnly(BaseDataInUse(book));
    } catch (const DbError& e) {
        // When the database cannot be read it is unknown whether base data exists, so the code is
        // locked rather than left editable.
        edtOrganCode->setReadOnly(true);
        ShowErrorBox(e.message());
    }
}

// Maps the field name reported by SaveOrgan to its edit. Any name other than OrganNo or OrganName
// falls back to the organisation code edit.
QLineEdit* TfrmOrgan::editOf(const QString& field) const
{
    if (field == QStringLiteral("OrganNo"))
        return edtOrganNo;
    if (field == QStringLiteral("OrganName"))
        return edtOrganName;
    return edtOrganCode;
}

void TfrmOrgan::okClick()
{
    const OrganInfo organ{edtOrganNo->text(),   edtOrganCode->text(), edtOrganName->text(),
                          edtTelephone->text(), edtFax->text(),       edtLegMan->text(),
                          edtAddress->text(),   edtEmail->text(),     edtUrl->text(),
                          edtMemo->text()};
    // The catalog connection is a separate named connection at the same address as the main one;
    // it is needed only for this save.
    Connection catalog(QStringLiteral("organ-catalog"));
    QString error;
    if (!catalog.open(mainConnection().address(), QStringLiteral("MSDB"), 53, &error)) {
        // The connection's error text is appended to the general failure message.
        ShowErrorBox(tr("Saving has failed") + QStringLiteral(": ") + error);
        return;
    }
    const OrganSaveResult result = SaveOrgan(mainSession(), catalog, organ);
    if (result.ok) {
        accept();
        return;
    }
    // An empty field means no single edit is to blame, so the save failure is reported as an error
    // and nothing is focused.
    if (result.field.isEmpty()) {
        ShowErrorBox(result.message);
        return;
    }
    // A hint that names a field moves the focus to the matching edit, so the value can be
    // corrected at once.
    Messages::show({Messages::Kind::Hint, QString(), result.message});
    editOf(result.field)->setFocus();
}

bool TfrmOrgan::FormKeyDown(QKeyEvent* event)
{
    // When toggleOnF2 handles the key, the base handler is skipped.
    return DesignMenu::toggleOnF2(event) || TfrmRoot::FormKeyDown(event);
}
