/*
 * A dialog that chooses the electronic scale format for the scale export. Each ScaleTypes entry
 * becomes a combo item whose data is its ScaleFormat as an int. chosenFormat turns the current
 * item's data back into a ScaleFormat.
 */
#include "ui/basedata/scaletypedialog.h"

#include "ui/framework/buttons.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace
{

// The scales as the list offers them, with the records each one reads.
const std::pair<const char*, ScaleFormat> ScaleTypes[] = {
    {QT_TRANSLATE_NOOP("TfrmOutChengType", "托利多"), ScaleFormat::CommaPlainPrice},
    {QT_TRANSLATE_NOOP("TfrmOutChengType", "顶尖"), ScaleFormat::CommaNumberedSevenDigitPrice},
    {QT_TRANSLATE_NOOP("TfrmOutChengType", "DIGI SM-80"), ScaleFormat::FixedWidthSevenDigitPrice},
    {QT_TRANSLATE_NOOP("TfrmOutChengType", "太航"), ScaleFormat::CommaPlainPriceWithBarcode},
    {QT_TRANSLATE_NOOP("TfrmOutChengType", "石田"), ScaleFormat::CommaHundredthsPrice},
    {QT_TRANSLATE_NOOP("TfrmOutChengType", "大华"), ScaleFormat::Unformatted},
};

} // namespace

TfrmOutChengType::TfrmOutChengType(QWidget* parent)
    : TfrmRootDialog(QStringLiteral("frmOutChengType"), parent), cmbType(new QComboBox(this))
{
    setWindowTitle(tr("选择导出类型"));
    cmbType->setObjectName(QStringLiteral("cmbType"));
    // The captions are marked with QT_TRANSLATE_NOOP under this class's context, so tr() here
    // finds their translations. Items appear in ScaleTypes order, and the first one is current
    // when the dialog opens.
    for (const auto& [caption, format] : ScaleTypes)
        cmbType->addItem(tr(caption), QVariant::fromValue(int(format)));
    QPushButton* ok = namedButton(this, QStringLiteral("btOK"), tr("确定"));
    QPushButton* cancel = namedButton(this, QStringLiteral("btCancel"), tr("取消"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmbType);
    layout->addLayout(buttonRow({ok, cancel}));
}

ScaleFormat TfrmOutChengType::chosenFormat() const
{
    // Reads whatever item is current, however the dialog was closed.
    return ScaleFormat(cmbType->currentData().toInt());
}
