/*
 * Builds the small template dialogs: a shared name dialog, two captioned subclasses of it, and a
 * list of a module's stored templates from which one is chosen by its number. The name dialog
 * stores its result in m_name only when OK passes its check, so after Cancel name() stays empty.
 * The template list is read once, in the constructor, inside Attempt; templates is assigned only
 * when ListTemplates returns, so a failed read leaves the grid without rows.
 */
#include "ui/printing/templatedialogs.h"

#include "base/refusal.h"
#include "printing/templatestore.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TemplateNameDialog::TemplateNameDialog(const QString& caption, const QString& label,
                                       QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    edtName = new QLineEdit;
    // Typing is limited to TemplateNameLength characters, so accept never sees a longer name.
    edtName->setMaxLength(TemplateNameLength);
    auto* form = new QFormLayout;
    form->addRow(label, edtName);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // QDialog::accept is virtual, so this connection reaches TemplateNameDialog::accept and its
    // empty-name check rather than closing straight away.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TemplateNameDialog::accept()
{
    // Trimming comes before the check, so a name made only of spaces counts as empty and is
    // refused.
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        ShowHintBox(RefusalText(Refused::NameEmpty));
        // Returning without QDialog::accept keeps the dialog open and leaves m_name as it was.
        return;
    }
    m_name = name;
    QDialog::accept();
}

TfrmRepNameInPut::TfrmRepNameInPut(QWidget* parent)
    : TemplateNameDialog(tr("Input"), tr("Name"), parent)
{
    setObjectName(QStringLiteral("frmRepNameInPut"));
}

TfrmUpdateRptName::TfrmUpdateRptName(QWidget* parent)
    : TemplateNameDialog(tr("Rename"), tr("New Name："), parent)
{
    setObjectName(QStringLiteral("frmUpdateRptName"));
}

TfrmReptModel::TfrmReptModel(const QString& strModuleModel, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReptModel"));
    setWindowTitle(tr("选择模板"));
    grdModel = new QTableWidget(0, 2);
    grdModel->setHorizontalHeaderLabels({tr("报表名称"), tr("是否系统默认")});
    grdModel->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdModel->setSelectionMode(QAbstractItemView::SingleSelection);
    grdModel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdModel->verticalHeader()->hide();
    grdModel->horizontalHeader()->setStretchLastSection(true);
    QList<StoredTemplate> templates;
    Attempt([&] { templates = ListTemplates(mainConnection(), strModuleModel); });
    for (const StoredTemplate& t : templates) {
        const int row = grdModel->rowCount();
        grdModel->insertRow(row);
        auto* name = new QTableWidgetItem(t.reportName);
        // The template's number rides in the name cell's UserRole; accept reads it back from
        // column 0 of the current row.
        name->setData(Qt::UserRole, t.reportNo);
        grdModel->setItem(row, 0, name);
        grdModel->setItem(row, 1, new QTableWidgetItem(t.isDefault ? tr("是") : tr("否")));
    }
    // Choosing the first row up front lets OK give a number even when the user clicks nothing.
    if (grdModel->rowCount() > 0)
        grdModel->selectRow(0);
    // A double-click accepts just as OK does; the press before it has already made that row
    // current.
    connect(grdModel, &QTableWidget::cellDoubleClicked, this, &TfrmReptModel::accept);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("确  定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("取  消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdModel);
    layout->addWidget(buttons);
    resize(420, 320);
}

void TfrmReptModel::accept()
{
    // With no rows currentRow is -1 and item returns nullptr, so strReptNo ends up empty.
    const QTableWidgetItem* chosen = grdModel->item(grdModel->currentRow(), 0);
    strReptNo = chosen ? chosen->data(Qt::UserRole).toString() : QString();
    QDialog::accept();
}
