#pragma once

#include "labels/scalefiles.h"
#include "ui/framework/rootbases.h"

class QComboBox;

// "选择导出类型": the electronic scale a file is written for. Either button
// closes the dialog; the type shown then is the one used.
class TfrmOutChengType : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmOutChengType(QWidget* parent = nullptr);

    QComboBox* cmbType;

    ScaleFormat chosenFormat() const;
};
