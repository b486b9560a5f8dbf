/*
 * Runs the category edit dialog. IniForm fills the code and name from category KeyNo, or blanks
 * them for a new category. Save, or Enter in the name field, calls SaveData, which adds under
 * intPIDValue or changes category KeyNo, and the dialog closes on success. The caller then reads
 * strName and savedNode.
 */
#include "ui/framework/roottypeedit.h"
#include "base/refusal.h"

#include "common/baselist.h"
#include "ui/framework/buttons.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTypeEdit::TfrmTypeEdit(const QString& componentName, QWidget* parent)
    : TfrmRootDialog(componentName, parent), suidbCode(new QLineEdit(this)),
      suidnName(new QLineEdit(this)),
      suibtSave(namedButton(this, QStringLiteral("suibtSave"), tr("Save"))),
      suibtExit(namedButton(this, QStringLiteral("suibtExit"), tr("Exit")))
{
    suidbCode->setObjectName(QStringLiteral("suidbCode"));
    suidnName->setObjectName(QStringLiteral("suidnName"));
    auto* form = new QFormLayout;
    form->addRow(tr("Code"), suidbCode);
    form->addRow(tr("Name"), suidnName);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({suibtSave, suibtExit}));
    // The dialog is accepted only after a successful save, so a refused or failed save leaves it
    // open for correction.
    connect(suibtSave, &QPushButton::clicked, this, [this] {
        if (SaveData())
            accept();
    });
    connect(suibtExit, &QPushButton::clicked, this, &QDialog::reject);
    OnEnterKey(suidnName, [this] { suibtSave->click(); });
}

void TfrmTypeEdit::IniForm()
{
    // The outputs are cleared first, so a dialog closed without saving leaves strName empty, which
    // callers take as "nothing saved".
    strName.clear();
    savedNode = {};
    const TNodeData row =
        KeyNo.isEmpty() ? TNodeData{} : ReadCategory(mainConnection(), table, KeyNo);
    suidbCode->setText(row.code);
    suidnName->setText(row.Soncaption);
    suidbCode->setFocus();
}

bool TfrmTypeEdit::SaveData()
{
    try {
        savedNode = KeyNo.isEmpty() ? AddCategory(mainSession(), table, intPIDValue,
                                                  suidbCode->text(), suidnName->text())
                                    : RenameCategory(mainSession(), table, KeyNo, suidbCode->text(),
                                                     suidnName->text());
    } catch (const Refusal& refusal) {
        ShowHintBox(refusal.message());
        (suidnName->text().trimmed().isEmpty() ? suidnName : suidbCode)->setFocus();
        return false;
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    // strName is taken from the row as saved, not from the editor text.
    strName = savedNode.Soncaption;
    return true;
}
