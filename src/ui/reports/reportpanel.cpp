/*
 * Builds a query window's parameter panel from its PanelControl list and turns its inputs back
 * into one string per control. The constructor lays the controls out three to a grid row, each as
 * a label and an input cell, and records the input widget in m_inputs and an empty path in
 * m_categoryPaths under the same index; the other methods index those lists by control position,
 * so they must stay as long as m_controls. Pickers run through pick(), which fills the edit with
 * the shown text and, for categories only, keeps the key that values() reports instead of that
 * text.
 */
#include "ui/reports/reportpanel.h"

#include "ui/framework/rootbasegrid.h"
#include "ui/framework/valuepickers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{

// One format for writing and for parsing dates, so what values() gives for a month control parses
// back in setValues.
const QString dateFormat = QStringLiteral("yyyy-MM-dd");

// Tags 31 to 33 mark date edits; setPeriod gives tag 31 the first day and the other two the last
// day.
bool isDateTag(int tag)
{
    return tag >= 31 && tag <= 33;
}

// A category picker's edit is read-only and its value is the kept path code, never the shown text.
bool isCategory(Picker picker)
{
    return picker == Picker::GoodsType || picker == Picker::ClientType ||
           picker == Picker::SupplierType;
}

// The record pickers, each mapped to a lookup kind and three column names for PickRecord.
std::optional<RecordPick> recordPick(Picker picker)
{
    switch (picker) {
    case Picker::Supplier:
        return RecordPick{LookupKind::Supplier, "SupplierCode", "SupplierNo", "SupplierName"};
    case Picker::Client:
        return RecordPick{LookupKind::Client, "ClientCode", "ClientNo", "ClientName"};
    case Picker::Store:
        return RecordPick{LookupKind::Store, "StoreCode", "StoreNo", "StoreName"};
    case Picker::Account:
        return RecordPick{LookupKind::PaymentAccount, "AccSubjectCode", "AccSubjectNo",
                          "AccSubjectName"};
    case Picker::Seller:
        return RecordPick{LookupKind::Counterman, "EmployeeCode", "EmployeeNo", "EmployeeName"};
    case Picker::Employee:
        return RecordPick{LookupKind::Employee, "EmployeeCode", "EmployeeNo", "EmployeeName"};
    case Picker::Goods:
        return RecordPick{LookupKind::Goods, "GoodsCode", "GoodsNo", "GoodsName"};
    case Picker::Expense:
        return RecordPick{LookupKind::Expense, "ExpenseCode", "ExpenseNo", "ExpenseName"};
    case Picker::Shop:
        return RecordPick{LookupKind::Shop, "ShopCode", "ShopNo", "ShopName"};
    case Picker::Cashier:
        return RecordPick{LookupKind::Cashier, "CashierCode", "CashierNo", "CashierName"};
    // Category pickers, Department and None land here; pick() then opens a category window via
    // PickCategoryPath.
    default:
        return std::nullopt;
    }
}

// The category window of a category picker; the department window for the
// department picker, whose name is what the panel keeps.
QString categoryWindow(Picker picker)
{
    switch (picker) {
    case Picker::GoodsType:
        return QStringLiteral("TfrmGoodsType");
    case Picker::ClientType:
        return QStringLiteral("TfrmClientTpye");
    case Picker::SupplierType:
        return QStringLiteral("TfrmSupplierType");
    default:
        return QStringLiteral("TfrmDepartMent");
    }
}

// Double-clicking an edit runs its picker.
class DoubleClickPicks : public QObject
{
public:
    // Parenting the filter to the edit ties its lifetime to the edit it watches.
    DoubleClickPicks(QLineEdit* edit, std::function<void()> pick)
        : QObject(edit), m_pick(std::move(pick))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true swallows the double-click, so the edit does not also handle it itself.
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_pick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_pick;
};

} // namespace

ReportPanel::ReportPanel(const QList<PanelControl>& controls, QWidget* parent)
    : QWidget(parent), m_controls(controls)
{
    setObjectName(QStringLiteral("pnlSimpleQuery"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    // Each control takes two grid columns, label then cell; for example control 4 lands on row 1,
    // columns 2 and 3.
    const int perRow = 3;
    for (int i = 0; i < controls.size(); ++i) {
        const PanelControl& control = controls[i];
        // Pushed for every control, picker or not, so m_categoryPaths[i] exists for any i.
        m_categoryPaths << QString();
        QWidget* input = nullptr;
        QWidget* cell = nullptr;
        if (control.input == PanelInput::Check) {
            auto* box = new QCheckBox(control.caption, this);
            // A check box carries its own caption, which is why no label is added for it below.
            input = cell = box;
        } else if (control.input == PanelInput::Month) {
            // The month starts at today and shows only year and month, but values() still writes
            // the full yyyy-MM-dd date.
            auto* month = new QDateEdit(QDate::currentDate(), this);
            month->setDisplayFormat(QStringLiteral("yyyy-MM"));
            month->setCalendarPopup(true);
            input = cell = month;
        } else {
            auto* edit = new QLineEdit(this);
            input = cell = edit;
            // Date text is not checked while typing; values() turns text that does not parse into
            // an empty entry.
            if (isDateTag(control.tag)) {
                edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
                OnEnterKey(edit, [this] { Q_EMIT searchRequested(); });
            } else if (control.picker != Picker::None) {
                auto* button = new QToolButton(this);
                button->setText(QStringLiteral("......."));
                // Button, double-click and Enter all run the same pick(i); i is captured by value,
                // so each edit keeps its own index.
                connect(button, &QToolButton::clicked, this, [this, i] { pick(i); });
                new DoubleClickPicks(edit, [this, i] { pick(i); });
                OnEnterKey(edit, [this, i] { pick(i); });
                // A category is chosen, never typed: its path code goes with its name.
                edit->setReadOnly(isCategory(control.picker) ||
                                  control.picker == Picker::Department);
                // The cell wraps edit and button into one grid cell, while input stays the edit,
                // so m_inputs still holds the QLineEdit that edit(i) finds.
                cell = new QWidget(this);
                auto* row = new QHBoxLayout(cell);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(0);
                row->addWidget(edit);
                row->addWidget(button);
            } else {
                OnEnterKey(edit, [this] { Q_EMIT searchRequested(); });
            }
        }
        // Object names follow the control's index, for example edt0, edt1.
        input->setObjectName(QStringLiteral("edt%1").arg(i));
        input->setToolTip(control.column);
        m_inputs << input;
        const int row = i / perRow;
        const int column = (i % perRow) * 2;
        if (control.input != PanelInput::Check)
            grid->addWidget(new QLabel(control.caption, this), row, column);
        grid->addWidget(cell, row, column + 1);
    }
}

QStringList ReportPanel::values() const
{
    QStringList values;
    for (int i = 0; i < m_controls.size(); ++i) {
        const PanelControl& control = m_controls[i];
        // The widget kind decides the branch; check box and month are tested first because their
        // controls may still carry a picker or tag.
        if (auto* box = qobject_cast<QCheckBox*>(m_inputs[i])) {
            values << (box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (auto* month = qobject_cast<QDateEdit*>(m_inputs[i])) {
            values << month->date().toString(dateFormat);
        } else if (isCategory(control.picker)) {
            // Empty until a category is picked, whatever the read-only edit shows.
            values << m_categoryPaths[i];
        } else {
            const QString text = edit(i)->text().trimmed();
            // Only date-tag edits are checked: typed text such as "abc" gives an empty entry,
            // while other edits pass their trimmed text through.
            const bool notADate =
                isDateTag(control.tag) && !QDate::fromString(text, dateFormat).isValid();
            values << (notADate ? QString() : text);
        }
    }
    return values;
}

void ReportPanel::setValues(const QStringList& values)
{
    // Stops at the shorter list: extra values are ignored and controls without a value keep
    // theirs.
    for (int i = 0; i < m_controls.size() && i < values.size(); ++i) {
        if (auto* box = qobject_cast<QCheckBox*>(m_inputs[i]))
            box->setChecked(values[i] == u"1");
        else if (auto* month = qobject_cast<QDateEdit*>(m_inputs[i]))
            month->setDate(QDate::fromString(values[i], dateFormat));
        else if (!isCategory(m_controls[i].picker))
            edit(i)->setText(values[i]);
    }
}

int ReportPanel::indexOf(const QString& column, int tag) const
{
    for (int i = 0; i < m_controls.size(); ++i) {
        // Columns match case-insensitively, tag 0 matches any tag, and the first match wins.
        if (m_controls[i].column.compare(column, Qt::CaseInsensitive) == 0 &&
            (tag == 0 || m_controls[i].tag == tag))
            return i;
    }
    return -1;
}

void ReportPanel::setValue(const QString& column, const QString& value, int tag)
{
    const int i = indexOf(column, tag);
    // edit(i) is nullptr for check boxes and months, so setValue changes only plain, date and
    // record-picker edits.
    if (i >= 0 && edit(i) && !isCategory(m_controls[i].picker))
        edit(i)->setText(value);
}

QString ReportPanel::value(const QString& column, int tag) const
{
    const int i = indexOf(column, tag);
    // Builds the whole list and takes entry i, so a category gives its path and an unparsable date
    // gives an empty string.
    return i < 0 ? QString() : values().value(i);
}

void ReportPanel::clear()
{
    for (int i = 0; i < m_controls.size(); ++i) {
        // Paths are cleared too, so a cleared category reports empty; month controls are neither
        // box nor edit and keep their date.
        m_categoryPaths[i].clear();
        if (auto* box = qobject_cast<QCheckBox*>(m_inputs[i]))
            box->setChecked(false);
        else if (QLineEdit* line = edit(i))
            line->clear();
    }
}

void ReportPanel::setPeriod(const QDate& first, const QDate& last)
{
    for (int i = 0; i < m_controls.size(); ++i) {
        const int tag = m_controls[i].tag;
        // Only line edits with a date tag are filled; tag 31 takes first, tags 32 and 33 take
        // last.
        if (QLineEdit* line = edit(i); line && isDateTag(tag))
            line->setText((tag == 31 ? first : last).toString(dateFormat));
    }
}

QLineEdit* ReportPanel::edit(int control) const
{
    // QList::value gives nullptr for an index out of range, and qobject_cast gives nullptr for
    // nullptr or any widget that is not a QLineEdit.
    return qobject_cast<QLineEdit*>(m_inputs.value(control));
}

void ReportPanel::pick(int control)
{
    const Picker picker = m_controls[control].picker;
    const std::optional<RecordPick> record = recordPick(picker);
    // Record pickers go to PickRecord, every other picker to the category window chosen by
    // categoryWindow.
    const std::optional<PickedValue> picked =
        record ? PickRecord(*record) : PickCategoryPath(categoryWindow(picker), this);
    // A path is kept only for categories; an empty pick clears both path and text, and Department
    // keeps just the shown name.
    m_categoryPaths[control] = picked && isCategory(picker) ? picked->key : QString();
    edit(control)->setText(picked ? picked->shown : QString());
}
