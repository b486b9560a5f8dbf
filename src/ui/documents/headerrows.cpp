/*
 * Turns a list of HeaderRow into a document header. For each row it creates an editor suited to
 * its kind, registers it with HeaderFields and records the editor, its cell and its label by
 * component name. Rows fill the grid three to a line, each taking a label column and a cell
 * column. StaffAndMemoRows supplies the department, salesman and memo rows that many headers end
 * with.
 */
#include "ui/documents/headerrows.h"

#include "ui/documents/headerpickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{

// The editor with its button side by side, as one cell.
QWidget* withButton(QWidget* editor, QToolButton* button, QWidget* parent)
{
    // Zero margins and spacing keep the button flush against the editor.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(editor);
    row->addWidget(button);
    return box;
}

QLineEdit* lineEdit(const HeaderRow& row, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // The component name is also the key that editor(), label() and cell() look up.
    edit->setObjectName(QLatin1String(row.name));
    return edit;
}

} // namespace

// m_rows is copied first and the loop runs over the copy. Each draw-from index is therefore taken
// from addresses inside m_rows, which the button lambdas read later.
HeaderEditors::HeaderEditors(const QList<HeaderRow>& rows, HeaderFields* fields, QGridLayout* grid,
                             int firstRow, QWidget* parent,
                             const std::function<void(const HeaderRow&)>& drawFrom)
    : m_rows(rows)
{
    int cellIndex = 0;
    for (const HeaderRow& row : m_rows) {
        QWidget* editor = nullptr;
        QWidget* cell = nullptr;
        switch (row.kind) {
        case HeaderRow::Text: {
            QLineEdit* edit = lineEdit(row, parent);
            fields->addText(edit, row.field);
            editor = edit;
            break;
        }
        case HeaderRow::Number: {
            QLineEdit* edit = lineEdit(row, parent);
            fields->addNumber(edit, row.field);
            editor = edit;
            break;
        }
        case HeaderRow::Shown: {
            QLineEdit* edit = lineEdit(row, parent);
            fields->addShown(edit, row.field);
            editor = edit;
            break;
        }
        case HeaderRow::Date: {
            auto* date = new QDateEdit(parent);
            date->setObjectName(QLatin1String(row.name));
            fields->addDate(date, row.field);
            editor = date;
            break;
        }
        case HeaderRow::Check: {
            // A check box carries its caption itself; the separate label is skipped for it below.
            auto* box = new QCheckBox(row.label, parent);
            box->setObjectName(QLatin1String(row.name));
            fields->addCheck(box, row.field);
            editor = box;
            break;
        }
        case HeaderRow::Choice: {
            auto* box = new QComboBox(parent);
            box->setObjectName(QLatin1String(row.name));
            box->addItems(row.choices);
            fields->addChoice(box, row.field, row.values);
            editor = box;
            break;
        }
        case HeaderRow::Picker: {
            QLineEdit* edit = lineEdit(row, parent);
            // Picker rows must carry a picker, since it is dereferenced here. The edit is bound to
            // picker.nameField, and row.field is not used.
            cell = AddPickerBox(fields, edit, *row.picker, parent);
            editor = edit;
            break;
        }
        case HeaderRow::DrawFrom: {
            QLineEdit* edit = lineEdit(row, parent);
            fields->addShown(edit, row.field);
            auto* button = new QToolButton(parent);
            // Every draw-from button gets the same object name.
            button->setObjectName(QStringLiteral("btSelectOrder"));
            button->setText(QStringLiteral("..."));
            const qsizetype index = &row - m_rows.constData();
            // The lambda captures this object, which must stay at its address while the buttons
            // exist. The parent as context drops the connection when the parent is destroyed.
            QObject::connect(button, &QToolButton::clicked, parent,
                             [this, index, drawFrom] { drawFrom(m_rows[index]); });
            cell = withButton(edit, button, parent);
            editor = edit;
            break;
        }
        }
        if (!cell)
            cell = editor;
        const QString name = QLatin1String(row.name);
        // A repeated name overwrites the earlier entry, so lookups return the later row's widgets.
        m_editors.insert(name, editor);
        m_cells.insert(name, cell);
        const int line = firstRow + cellIndex / 3;
        const int column = (cellIndex % 3) * 2;
        if (!row.label.isEmpty() && row.kind != HeaderRow::Check) {
            auto* label = new QLabel(row.label, parent);
            m_labels.insert(name, label);
            grid->addWidget(label, line, column);
        }
        grid->addWidget(cell, line, column + 1);
        ++cellIndex;
    }
}

QWidget* HeaderEditors::editor(const char* name) const
{
    // An unknown name returns nullptr.
    return m_editors.value(QLatin1String(name));
}

QLabel* HeaderEditors::label(const char* name) const
{
    return m_labels.value(QLatin1String(name));
}

QWidget* HeaderEditors::cell(const char* name) const
{
    return m_cells.value(QLatin1String(name));
}

QList<HeaderRow> StaffAndMemoRows(const QString& salesman)
{
    // The department and salesman rows have no field; their edits are bound through their pickers'
    // name columns. The memo row uses the default Text kind.
    return {{.name = "suidbDepartmentName",
             .label = QCoreApplication::translate("HeaderRows", "Department"),
             .kind = HeaderRow::Picker,
             .picker = DepartmentPicker()},
            {.name = "suidbEmployeeName",
             .label = salesman,
             .kind = HeaderRow::Picker,
             .picker = SalesmanPicker()},
            {.name = "suidbMemo",
             .label = QCoreApplication::translate("HeaderRows", "Memo"),
             .field = "Memo"}};
}
