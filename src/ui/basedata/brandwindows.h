#pragma once

#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootset.h"

class QLineEdit;

// A brand: code and name (both required), producer, contacts and "Not used".
class TfrmBrandEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmBrandEdit(QWidget* parent = nullptr);

    QLineEdit* edtCode;
    QLineEdit* edtName;

    bool SaveData() override;

protected:
    void reportSaveError(const DbError& error) override;
};

// The brand list (JBBrand).
class TfrmBrandInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmBrandInfo(QWidget* parent = nullptr);
};
