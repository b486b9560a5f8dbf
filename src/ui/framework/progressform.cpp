/*
 * A dialog whose bar fills while it is shown. A timer adds 1 every intTimerIntervel ms, advance
 * adds any amount, and the timer stops at intProgressMax or when the dialog hides.
 */
#include "ui/framework/progressform.h"

#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmProgressForm::TfrmProgressForm(QWidget* parent)
    : QDialog(parent), suiProgressBar1(new QProgressBar(this)), Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmProgressForm"));
    suiProgressBar1->setObjectName(QStringLiteral("suiProgressBar1"));
    suiProgressBar1->setRange(0, intProgressMax);
    suiProgressBar1->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(suiProgressBar1);
    connect(Timer1, &QTimer::timeout, this, [this] { advance(1); });
}

int TfrmProgressForm::position() const
{
    return suiProgressBar1->value();
}

void TfrmProgressForm::advance(int steps)
{
    // Clamped at the top: with max 100 and value 98, advance(5) gives 100 and stops the timer.
    suiProgressBar1->setValue(qMin(intProgressMax, suiProgressBar1->value() + steps));
    if (suiProgressBar1->value() >= intProgressMax)
        Timer1->stop();
}

void TfrmProgressForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The range is taken again here, so a max set after construction counts; the value is not
    // reset.
    suiProgressBar1->setRange(0, intProgressMax);
    Timer1->start(intTimerIntervel);
}

void TfrmProgressForm::hideEvent(QHideEvent* event)
{
    Timer1->stop();
    QDialog::hideEvent(event);
}
