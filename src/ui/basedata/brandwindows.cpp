/*
 * Brand editor and brand list. TfrmBrandEdit binds a code, a name, eight text columns and a "Not
 * used" flag to the record. Its SaveData trims and requires the code and name before the base save
 * runs, and reportSaveError turns a duplicate-key failure into a message about the code.
 * TfrmBrandInfo points the generic list at table JBBrand and hands it this editor.
 */
#include "ui/basedata/brandwindows.h"

#include "ui/framework/messages.h"
#include "sql/dberror.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmBrandEdit::TfrmBrandEdit(QWidget* parent)
    : TfrmRootSet(QStringLiteral("frmBrandEdit"), parent), edtCode(new QLineEdit),
      edtName(new QLineEdit)
{
    setWindowTitle(tr("品牌资料编辑"));
    auto* form = new QFormLayout(pnlBody);
    // Each pair is a caption and its column. The editor's object name is "edt" plus the column
    // name; for example, "ProduceArea" gives edtProduceArea.
    const QList<std::pair<QString, const char*>> lines{{tr("Producing area"), "ProduceArea"},
                                                       {tr("Manufacturer"), "ProducerName"},
                                                       {tr("Legal representative"), "LegName"},
                                                       {tr("Email"), "Email"},
                                                       {tr("Telephone"), "Telephone"},
                                                       {tr("Fax"), "Fax"},
                                                       {tr("Url"), "Url"},
                                                       {tr("Memo"), "Memo"}};
    edtCode->setObjectName(QStringLiteral("edtBrandCode"));
    edtName->setObjectName(QStringLiteral("edtBrandName"));
    form->addRow(tr("Code"), edtCode);
    form->addRow(tr("Name"), edtName);
    bindEditor(edtCode, QStringLiteral("BrandCode"));
    bindEditor(edtName, QStringLiteral("BrandName"));
    for (const auto& [caption, column] : lines) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(column));
        form->addRow(caption, edit);
        bindEditor(edit, QLatin1String(column));
    }
    auto* stop = new QCheckBox(tr("Not used"));
    form->addRow(stop);
    bindEditor(stop, QStringLiteral("StopFlag"));
}

bool TfrmBrandEdit::SaveData()
{
    // View mode never saves and reports false.
    if (intEdit == View)
        return false;
    // The code and name are trimmed inside the editors themselves, so the bound values that get
    // saved carry no surrounding blanks. A code of only blanks therefore counts as empty.
    edtCode->setText(edtCode->text().trimmed());
    edtName->setText(edtName->text().trimmed());
    if (edtCode->text().isEmpty()) {
        ShowHintBox(tr("The code of brand can not be empty!"));
        edtCode->setFocus();
        return false;
    }
    if (edtName->text().isEmpty()) {
        ShowHintBox(tr("The name of brand can not be empty!"));
        edtName->setFocus();
        return false;
    }
    // The success hint appears only after the base save reports success. Its failures surface
    // through reportSaveError.
    if (!TfrmRootSet::SaveData())
        return false;
    ShowHintBox(tr("Saving the data has succeeded!"));
    return true;
}

void TfrmBrandEdit::reportSaveError(const DbError& error)
{
    // Only a unique-key violation is handled here; every other database error goes to the base.
    if (error.kind() != DbError::Kind::UniqueViolation) {
        TfrmRootSet::reportSaveError(error);
        return;
    }
    ShowErrorBox(tr("saving data has failed. The same code exists!"));
    // Focus moves to the code, since a duplicate code is what caused the failure.
    edtCode->setFocus();
}

TfrmBrandInfo::TfrmBrandInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmBrandInfo"), parent)
{
    setWindowTitle(tr("Brand"));
    strMDataSQL = QStringLiteral("SQLBrand");
    strMTableName = QStringLiteral("JBBrand");
    strModuleCName = tr("Brand");
    setRootSetForm(new TfrmBrandEdit);
}
