/*
 * The "Default selection" dialog fills each of its three combo boxes from DefaultChoices and
 * selects the stored default. OK passes each current key to SetDefault in the order warehouse,
 * client, supplier. The dialog closes only when every call succeeds.
 */
#include "ui/basedata/selectset.h"

#include "sql/dberror.h"
#include "ui/framework/buttons.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QComboBox* newCombo(QWidget* parent, const QString& name)
{
    // The object name lets the combo be found by name on the dialog.
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

} // namespace

TfrmSelectSET::TfrmSelectSET(QWidget* parent)
    : TfrmRoot(QStringLiteral("frmSelectSET"), parent),
      cmbStore(newCombo(this, QStringLiteral("cmbStore"))),
      cmbClient(newCombo(this, QStringLiteral("cmbClient"))),
      cmbSupplier(newCombo(this, QStringLiteral("cmbSupplier")))
{
    setWindowTitle(tr("Default selection"));
    auto* form = new QFormLayout;
    form->addRow(tr("Warehouse"), cmbStore);
    form->addRow(tr("Client"), cmbClient);
    form->addRow(tr("Supplier"), cmbSupplier);

    QPushButton* ok = namedButton(this, QStringLiteral("btOK"), tr("OK"));
    QPushButton* cancel = namedButton(this, QStringLiteral("btClose"), tr("close"));
    connect(ok, &QPushButton::clicked, this, &TfrmSelectSET::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({ok, cancel}));
    fill(cmbStore, DefaultKind::Store);
    fill(cmbClient, DefaultKind::Client);
    fill(cmbSupplier, DefaultKind::Supplier);
}

// An empty first entry, then the names with their keys; the stored key is selected.
void TfrmSelectSET::fill(QComboBox* combo, DefaultKind kind)
{
    // The empty entry carries an empty key, so choosing it passes an empty key to SetDefault.
    combo->addItem(QString(), QString());
    try {
        for (const DefaultChoice& choice : DefaultChoices(mainConnection(), kind))
            combo->addItem(choice.name, choice.key);
    } catch (const DbError& e) {
        ShowErrorBox(e.message());
    }
    // findData gives -1 when the stored key is absent, so the choice falls back to the empty entry
    // at index 0.
    const int stored = combo->findData(StoredDefault(kind));
    combo->setCurrentIndex(stored > 0 ? stored : 0);
}

void TfrmSelectSET::okClick()
{
    const std::pair<QComboBox*, DefaultKind> lists[] = {{cmbStore, DefaultKind::Store},
                                                        {cmbClient, DefaultKind::Client},
                                                        {cmbSupplier, DefaultKind::Supplier}};
    // Saves in list order. A failure shows the error and leaves the dialog open; the lists before
    // it were already passed to SetDefault.
    for (const auto& [combo, kind] : lists) {
        // Skipped only when the combo has no current item.
        if (combo->currentIndex() < 0)
            continue;
        if (!SetDefault(mainSession(), kind, combo->currentData().toString())) {
            ShowErrorBox(tr("The default selection could not be saved in ConfigServer.ini."));
            return;
        }
    }
    accept();
}
