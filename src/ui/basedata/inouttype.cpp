/*
 * Defines the edit dialog and the list window for the kinds of other stock-in and stock-out. The
 * dialog uses the generic partner edit form with a name field and a two-item kind choice. A new
 * entry opens with no kind selected. Saving goes to SaveInOutType instead of the generic master
 * save. The list window is set up through SetUpMasterList, which hands it this dialog as its edit
 * form.
 */
#include "ui/basedata/inouttype.h"
#include "ui/basedata/masterwindows.h"

#include "ui/framework/tdmfm.h"

#include <QCheckBox>
#include <QComboBox>

namespace
{

// Returns the value of the first entry whose name matches the column exactly, or a null QVariant
// when the column is not in the list.
QVariant valueOf(const ColumnValues& values, const QString& column)
{
    for (const auto& [name, value] : values)
        if (name == column)
            return value;
    return {};
}

} // namespace

TfrmInOutTypeEdit::TfrmInOutTypeEdit(QWidget* parent)
    : TfrmPartnerEdit(QStringLiteral("frmInOutTypeEdit"),
                      tr("Other in-and-out warehouse types edit"), InOutTypeTable(), parent)
{
    addText(tr("Name"), QStringLiteral("Name"), 50);
    addChoice(tr("Type"), QStringLiteral("InOutFlag"),
              {tr("In-Warehouse Type"), tr("Out-Warehouse Type")});
    suichkContinue->setChecked(true);
}

// IniForm calls this only when adding, right after it resets every choice to its first item, so
// the -1 here overrides that reset.
void TfrmInOutTypeEdit::fillNewDefaults()
{
    // The kind has to be chosen.
    qobject_cast<QComboBox*>(editorOf(QStringLiteral("InOutFlag")))->setCurrentIndex(-1);
}

SaveResult TfrmInOutTypeEdit::saveValues(const QString& keyValue, const ColumnValues& values)
{
    // A null kind is passed on as -1. The key is empty when adding, so keyValue.toInt() gives 0 in
    // that case.
    const QVariant flag = valueOf(values, QStringLiteral("InOutFlag"));
    return SaveInOutType(mainSession(), keyValue.toInt(),
                         valueOf(values, QStringLiteral("Name")).toString(),
                         flag.isNull() ? -1 : flag.toInt());
}

TfrmInOutTypeInFo::TfrmInOutTypeInFo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmInOutTypeInFo"), parent)
{
    // The list reads the SQLSTInOutType statement over JBSTInOutType and searches on Name for both
    // the code and the name.
    SetUpMasterList(*this,
                    {tr("Other in-and-out warehouse types"), QStringLiteral("SQLSTInOutType"),
                     QStringLiteral("JBSTInOutType"), QStringLiteral("Name"),
                     QStringLiteral("Name")},
                    new TfrmInOutTypeEdit);
}
