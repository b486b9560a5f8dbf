#pragma once

#include <QDialog>

class QProgressBar;
class QTimer;

// A small progress window: the bar advances by 1 every intTimerIntervel ms up to
// intProgressMax, and by any amount through advance(). Set both before showing.
class TfrmProgressForm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmProgressForm(QWidget* parent = nullptr);

    int intProgressMax = 100;
    int intTimerIntervel = 100; // milliseconds

    int position() const;

public Q_SLOTS:
    void advance(int steps);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QProgressBar* suiProgressBar1;
    QTimer* Timer1;
};
