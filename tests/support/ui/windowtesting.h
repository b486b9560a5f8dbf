#pragma once

// Helpers of the window tests: driving modal dialogs and reading grids.

#include "ui/basedata/partneredit.h"
#include "ui/framework/rootbasegrid.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <functional>

// Runs `drive` on the modal dialog of type T once it is shown, then closes it
// if `drive` left it open, discarding unsaved input.
template <typename T> void whenModal(std::function<void(T*)> drive)
{
    QTimer::singleShot(0, [drive] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        drive(dialog);
        if (dialog->isVisible()) {
            MessageRecorder discard;
            discard.answers << true;
            dialog->reject();
        }
    });
}

inline QStringList columnValues(const BaseDataGrid& grid, const QString& column)
{
    QStringList values;
    for (int r = 0; r < grid.rowCount(); ++r)
        values << grid.rows().value(r, column).toString();
    return values;
}

// The text box of the dialog bound to the column.
inline QLineEdit* textBox(TfrmPartnerEdit* dlg, const char* column)
{
    auto* edit = qobject_cast<QLineEdit*>(dlg->editorOf(QLatin1String(column)));
    if (!edit)
        qFatal("no text box for %s", column);
    return edit;
}
