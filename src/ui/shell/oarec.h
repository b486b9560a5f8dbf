#pragma once

#include <QWidget>

struct OfficeMessage;

// The pop-up of an arrived office message: a small frameless window at the
// bottom right of the screen, above the pop-ups already open, until closed.
class TfrmOARec : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmOARec(const OfficeMessage& message, QWidget* parent = nullptr);

    // Places the pop-up at the bottom right of the screen, `stackIndex` pop-up
    // heights above the bottom edge.
    void placeOnScreen(int stackIndex);
};
