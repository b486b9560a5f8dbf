/*
 * Builds the three small stocktaking dialogs and reads their answers back once exec() returns.
 * Each dialog is a TfrmRootDialog laid out top to bottom. Two helpers add a pair of exclusive
 * radio buttons in a titled group and an OK/Cancel row wired to accept and reject. chosen() and
 * choice() test result() before looking at the radios, so a rejected or closed dialog yields no
 * method, or Cancel, whatever is checked. TfrmAllCheckMsg only lists goods as read-only text and,
 * when auditing, lets the operator decline.
 */
#include "ui/stock/stocktakingdialogs.h"

#include "ui/framework/buttons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// The "OK" and "Cancel" row at the foot of a dialog.
void addOkCancel(QDialog* dialog, QVBoxLayout* layout, const QString& ok, const QString& cancel)
{
    QPushButton* okButton = namedButton(dialog, QStringLiteral("btOK"), ok);
    QPushButton* cancelButton = namedButton(dialog, QStringLiteral("btCancel"), cancel);
    // OK accepts and Cancel rejects, so result() afterwards tells the readers in this file which
    // button closed the dialog; closing the window also rejects.
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addLayout(buttonRow({okButton, cancelButton}));
}

// Two exclusive choices in a titled group.
QGroupBox* choiceGroup(QWidget* parent, const QString& title, QRadioButton* first,
                       QRadioButton* second)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    // A QButtonGroup is exclusive by default, so checking one radio unchecks the other; it is
    // parented to the group box.
    auto* exclusive = new QButtonGroup(group);
    for (QRadioButton* button : {first, second}) {
        exclusive->addButton(button);
        layout->addWidget(button);
    }
    return group;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

// Neither radio starts checked, so pressing OK without a choice leaves chosen() returning none.
TfrmCheckMethod::TfrmCheckMethod(QWidget* parent)
    : TfrmRootDialog(QStringLiteral("frmCheckMethod"), parent),
      rbPartial(radio(this, "rbPartial",
                      tr("Partial stock count (inventory not counted will remain the same)"))),
      rbComplete(radio(this, "rbComplete",
                       tr("Complete stock count (inventory not counted will be reset)")))
{
    setWindowTitle(tr("How To Count The Stock"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        choiceGroup(this, tr("Choose A way to count your stock"), rbPartial, rbComplete));
    addOkCancel(this, layout, tr("OK"), tr("Cancel"));
}

std::optional<CountMethod> TfrmCheckMethod::chosen() const
{
    // Cancel or closing the window returns here, before the radios are looked at.
    if (result() != QDialog::Accepted)
        return std::nullopt;
    if (rbPartial->isChecked())
        return CountMethod::Partial;
    if (rbComplete->isChecked())
        return CountMethod::Complete;
    return std::nullopt;
}

TfrmCKCheckOptions::TfrmCKCheckOptions(QWidget* parent)
    : TfrmRootDialog(QStringLiteral("frmCKCheckOptions"), parent),
      rbAddUp(radio(this, "rbAddUp", tr("累加原来的盘点数量"))),
      rbReplace(radio(this, "rbReplace", tr("覆盖原来的盘点数量")))
{
    setWindowTitle(tr("选择操作方式"));
    // AddUp starts checked and the exclusive group keeps one radio checked, so after OK choice()
    // gives AddUp or Replace, never Cancel.
    rbAddUp->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        choiceGroup(this, tr("该商品已存在盘点记录，请选择操作方式："), rbAddUp, rbReplace));
    addOkCancel(this, layout, tr("确定"), tr("取消"));
}

RecountChoice TfrmCKCheckOptions::choice() const
{
    if (result() != QDialog::Accepted)
        return RecountChoice::Cancel;
    return rbAddUp->isChecked() ? RecountChoice::AddUp : RecountChoice::Replace;
}

// Both lists are filled once, here, from the counts passed in.
TfrmAllCheckMsg::TfrmAllCheckMsg(const QString& storeName, const CountCollection& counts,
                                 bool auditing, QWidget* parent)
    : TfrmRootDialog(QStringLiteral("frmAllCheckMsg"), parent),
      memMissed(new QPlainTextEdit(listText(counts.missed), this)),
      memOverCounted(new QPlainTextEdit(listText(counts.overCounted), this))
{
    setWindowTitle(tr("盘点单检查信息框"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("仓库：") + storeName, this));
    layout->addWidget(new QLabel(tr("以下商品可能漏盘："), this));
    layout->addWidget(memMissed);
    layout->addWidget(new QLabel(tr("以下商品可能多盘："), this));
    layout->addWidget(memOverCounted);
    for (QPlainTextEdit* list : {memMissed, memOverCounted})
        list->setReadOnly(true);
    // Auditing adds the confirmation prompt and a Cancel button, so exec() can return Rejected;
    // otherwise the only button accepts.
    if (auditing) {
        layout->addWidget(new QLabel(tr("请确认商品是否漏盘、多盘。"), this));
        layout->addWidget(new QLabel(tr("若确认本次盘点无误请点击‘确定’，否则单击‘取消’"), this));
        addOkCancel(this, layout, tr("确 定"), tr("取 消 "));
    } else {
        QPushButton* close = namedButton(this, QStringLiteral("btOK"), tr("确 定"));
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        layout->addLayout(buttonRow({close}));
    }
}

QString TfrmAllCheckMsg::listText(const QList<CountedGoods>& goods)
{
    QString text;
    // Example: code "A12" and name "Nut" give five blanks, "A12" padded with three blanks to six,
    // "Nut" and a newline; a code longer than six is kept whole, since leftJustified does not
    // truncate by default.
    for (const CountedGoods& item : goods)
        text += QStringLiteral("     ") + item.goodsCode.leftJustified(6) + item.goodsName +
                QLatin1Char('\n');
    return text;
}
