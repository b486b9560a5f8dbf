#pragma once

#include <QDialog>

// "About": the product name and the versions of the program and of the
// account-book layout it works with.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
};
