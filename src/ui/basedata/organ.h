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

private:
    void load();
    void okClick();
    QLineEdit* editOf(const QString& field) const;
};
