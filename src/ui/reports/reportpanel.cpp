#include "ui/reports/reportpanel.h"

#include "common/lookup.h"
#include "ui/basedata/goodswindows.h"
#include "ui/basedata/partnertypes.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <memory>

namespace
{

const QString dateFormat = QStringLiteral("yyyy-MM-dd");

bool isDateTag(int tag)
{
    return tag >= 31 && tag <= 33;
}

bool isCategory(Picker picker)
{
    return picker == Picker::GoodsType || picker == Picker::ClientType ||
           picker == Picker::SupplierType;
}

struct RecordLookup {
    LookupKind kind;
    const char* codeField;
    const char* shownField;
};

std::optional<RecordLookup> recordLookup(Picker picker)
{
    switch (picker) {
    case Picker::Supplier:
        return RecordLookup{LookupKind::Supplier, "SupplierCode", "SupplierName"};
    case Picker::Client:
        return RecordLookup{LookupKind::Client, "ClientCode", "ClientName"};
    case Picker::Store:
        return RecordLookup{LookupKind::Store, "StoreCode", "StoreName"};
    case Picker::Account:
        return RecordLookup{LookupKind::PaymentAccount, "AccSubjectCode", "AccSubjectName"};
    case Picker::Seller:
        return RecordLookup{LookupKind::Counterman, "EmployeeCode", "EmployeeName"};
    case Picker::Employee:
        return RecordLookup{LookupKind::Employee, "EmployeeCode", "EmployeeName"};
    case Picker::Goods:
        return RecordLookup{LookupKind::Goods, "GoodsCode", "GoodsName"};
    case Picker::Expense:
        return RecordLookup{LookupKind::Expense, "ExpenseCode", "ExpenseName"};
    case Picker::Shop:
        return RecordLookup{LookupKind::Shop, "ShopCode", "ShopName"};
    case Picker::Cashier:
        return RecordLookup{LookupKind::Cashier, "CashierCode", "CashierName"};
    default:
        return std::nullopt;
    }
}

QString valueOf(const QVariantMap& row, const QString& field)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    return {};
}

TfrmTypeBase* categoryWindow(Picker picker, QWidget* parent)
{
    switch (picker) {
    case Picker::GoodsType:
        return new TfrmGoodsType(parent);
    case Picker::ClientType:
        return new TfrmClientTpye(parent);
    case Picker::SupplierType:
        return new TfrmSupplierType(parent);
    default:
        return new TfrmDepartMent(parent);
    }
}

// Double-clicking an edit runs its picker.
class DoubleClickPicks : public QObject
{
public:
    DoubleClickPicks(QLineEdit* edit, std::function<void()> pick)
        : QObject(edit), m_pick(std::move(pick))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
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
    const int perRow = 3;
    for (int i = 0; i < controls.size(); ++i) {
        const PanelControl& control = controls[i];
        m_categoryPaths << QString();
        QWidget* input = nullptr;
        QWidget* cell = nullptr;
        if (control.input == PanelInput::Check) {
            auto* box = new QCheckBox(control.caption, this);
            input = cell = box;
        } else if (control.input == PanelInput::Month) {
            auto* month = new QDateEdit(QDate::currentDate(), this);
            month->setDisplayFormat(QStringLiteral("yyyy-MM"));
            month->setCalendarPopup(true);
            input = cell = month;
        } else {
            auto* edit = new QLineEdit(this);
            input = cell = edit;
            if (isDateTag(control.tag)) {
                edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
                OnEnterKey(edit, [this] { Q_EMIT searchRequested(); });
            } else if (control.picker != Picker::None) {
                auto* button = new QToolButton(this);
                button->setText(QStringLiteral("......."));
                connect(button, &QToolButton::clicked, this, [this, i] { pick(i); });
                new DoubleClickPicks(edit, [this, i] { pick(i); });
                OnEnterKey(edit, [this, i] { pick(i); });
                // A category is chosen, never typed: its path code goes with its name.
                edit->setReadOnly(isCategory(control.picker) ||
                                  control.picker == Picker::Department);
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
        if (auto* box = qobject_cast<QCheckBox*>(m_inputs[i])) {
            values << (box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (auto* month = qobject_cast<QDateEdit*>(m_inputs[i])) {
            values << month->date().toString(dateFormat);
        } else if (isCategory(control.picker)) {
            values << m_categoryPaths[i];
        } else {
            const QString text = edit(i)->text().trimmed();
            const bool notADate =
                isDateTag(control.tag) && !QDate::fromString(text, dateFormat).isValid();
            values << (notADate ? QString() : text);
        }
    }
    return values;
}

void ReportPanel::setValues(const QStringList& values)
{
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
        if (m_controls[i].column.compare(column, Qt::CaseInsensitive) == 0 &&
            (tag == 0 || m_controls[i].tag == tag))
            return i;
    }
    return -1;
}

void ReportPanel::setValue(const QString& column, const QString& value, int tag)
{
    const int i = indexOf(column, tag);
    if (i >= 0 && edit(i) && !isCategory(m_controls[i].picker))
        edit(i)->setText(value);
}

QString ReportPanel::value(const QString& column, int tag) const
{
    const int i = indexOf(column, tag);
    return i < 0 ? QString() : values().value(i);
}

void ReportPanel::clear()
{
    for (int i = 0; i < m_controls.size(); ++i) {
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
        if (QLineEdit* line = edit(i); line && isDateTag(tag))
            line->setText((tag == 31 ? first : last).toString(dateFormat));
    }
}

QLineEdit* ReportPanel::edit(int control) const
{
    return qobject_cast<QLineEdit*>(m_inputs.value(control));
}

void ReportPanel::pick(int control)
{
    const Picker picker = m_controls[control].picker;
    QLineEdit* line = edit(control);
    if (const std::optional<RecordLookup> lookup = recordLookup(picker)) {
        const std::optional<QVariantMap> row = FindBaseByCode(
            mainConnection(), lookup->kind, QLatin1String(lookup->codeField), QString());
        line->setText(row ? valueOf(*row, QLatin1String(lookup->shownField)) : QString());
        return;
    }
    const std::unique_ptr<TfrmTypeBase> window(categoryWindow(picker, this));
    window->setPickMode(true);
    window->exec();
    const bool picked = !window->strReturnTypeNo.isEmpty();
    m_categoryPaths[control] = picked ? window->strReturnAutoCode : QString();
    line->setText(picked ? window->strReturnTypeName : QString());
}
