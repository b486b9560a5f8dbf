#pragma once

#include "documents/drawing.h"
#include "ui/documents/headerfields.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class QGridLayout;
class QLabel;
class QWidget;

// One field of a document window's header: its caption, the master column it
// shows and how it is edited. A document window is a list of these rows; the
// base builds the editors, names them, binds them to the master row and lays
// them out, three to a line.
struct HeaderRow {
    enum Kind {
        Text,     // typed text
        Number,   // a typed amount
        Date,     // a date picker
        Shown,    // shown, never typed into
        Check,    // a check box: 1 or 0
        Choice,   // a drop-down: item i stands for values[i]
        Picker,   // a record chosen by code or in its chooser (partner, warehouse, ...)
        DrawFrom, // the number of a document the lines are drawn from, with its "..." button
    };

    const char* name = ""; // the editor's component name, e.g. "suidbSupplierName"
    QString label;         // the caption beside it; none when empty
    QString field;         // the master column
    Kind kind = Text;
    std::optional<HeaderPicker> picker = {}; // Picker
    QStringList choices = {};                // Choice: the captions...
    QVariantList values = {};                // ...and the values they stand for
    DrawSource draw = {};                    // DrawFrom
    // The operator's right on the window that the editor needs (a check box the
    // operator may not tick stays cleared).
    const char* right = nullptr;
};

// The rows most documents end with: the department, the salesman (captioned
// `salesman`) and the memo.
QList<HeaderRow> StaffAndMemoRows(const QString& salesman);

// The editors made for the rows, by component name.
class HeaderEditors
{
public:
    // Builds the rows' editors into `parent`, binds them to `fields` and lays them
    // out in `grid` from `firstRow` on. `drawFrom` runs when a draw-from button
    // is pressed.
    HeaderEditors(const QList<HeaderRow>& rows, HeaderFields* fields, QGridLayout* grid,
                  int firstRow, QWidget* parent,
                  const std::function<void(const HeaderRow&)>& drawFrom);

    QWidget* editor(const char* name) const;
    QLabel* label(const char* name) const;
    // The editor with its button (pickers, draw-from), as laid out.
    QWidget* cell(const char* name) const;
    const QList<HeaderRow>& rows() const { return m_rows; }

private:
    QList<HeaderRow> m_rows;
    QHash<QString, QWidget*> m_editors;
    QHash<QString, QWidget*> m_cells;
    QHash<QString, QLabel*> m_labels;
};
