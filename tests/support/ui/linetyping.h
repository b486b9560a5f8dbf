#pragma once

#include "ui/documents/linesmodel.h"
#include "ui/documents/rootorder.h"

#include <QtTest>

// Types `text` into a cell of a document window's line grid, as the operator would.
inline void type(TfrmRootOrder& w, int row, const char* field, const QString& text)
{
    DocumentLinesModel* model = w.linesModel();
    QVERIFY(model->setData(model->index(row, model->columnOfField(QLatin1String(field))), text,
                           Qt::EditRole));
}
