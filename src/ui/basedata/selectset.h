#pragma once

#include "basedata/defaultselection.h"
#include "ui/framework/rootform.h"

class QComboBox;

// "Default selection": the warehouse, client and supplier new documents start with.
class TfrmSelectSET : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmSelectSET(QWidget* parent = nullptr);

    QComboBox* cmbStore;
    QComboBox* cmbClient;
    QComboBox* cmbSupplier;

private:
    void fill(QComboBox* combo, DefaultKind kind);
    void okClick();
};
