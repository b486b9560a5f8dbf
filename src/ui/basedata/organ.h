#pragma once

#include "ui/framework/rootform.h"

class QLineEdit;

// "Company Info": the company's details and its organisation code, which is
// fixed once the account book holds base data or documents.
class TfrmOrgan : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmOrgan(QWidget* parent = nullptr);

    QLineEdit* edtOrganNo;
    QLineEdit* edtOrganCode;
    QLineEdit* edtOrganName;
    QLineEdit* edtTelephone;
    QLineEdit* edtFax;
    QLineEdit* edtLegMan;
    QLineEdit* edtAddress;
    QLineEdit* edtEmail;
    QLineEdit* edtUrl;
    QLineEdit* edtMemo;

protected:
    // F2 shows or hides the main window's design menu.
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void load();
    void okClick();
    QLineEdit* editOf(const QString& field) const;
};
