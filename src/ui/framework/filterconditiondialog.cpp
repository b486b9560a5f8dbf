/*
 * Lets the operator build the filter rows of a query. The operator chooses a field, a comparison
 * and a joint mark, enters a value in the editor the field's kind calls for, and adds the row to
 * dtsQuery, which the grid mirrors through showRows(). The editors are plain text, read-only text
 * with a picker button, a list, or a date pair. showEditor() keeps exactly one visible and stores
 * in m_picker the function that picks a value for it. OK checks that every demanded field has a
 * row, turns the rows into strFilterString and strFilterExplain with BuildFilterText(), sets
 * blnIsOK and accepts; Cancel clears blnIsOK.
 */
#include "ui/framework/filterconditiondialog.h"

#include "base/textcheck.h"
#include "common/lookup.h"
#include "ui/framework/buttons.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/valuepickers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// Column indices of grdCondition; ColumnCount also sizes the table.
enum Column { Caption, Comparison, Value, Joint, ColumnCount };

// The record lookups of the pick kinds 10 to 19: the kind, the column a code is
// typed in, the key column and the column shown.
struct RecordLookup {
    int typeValue;
    RecordPick pick;
};
const RecordLookup RecordLookups[] = {
    {10, {LookupKind::Goods, "GoodsCode", "GoodsNo", "GoodsName"}},
    {11, {LookupKind::Client, "ClientCode", "ClientNo", "ClientName"}},
    {12, {LookupKind::Supplier, "SupplierCode", "SupplierNo", "SupplierName"}},
    {13, {LookupKind::Store, "StoreCode", "StoreNo", "StoreName"}},
    {14, {LookupKind::Counterman, "EmployeeCode", "EmployeeNo", "EmployeeName"}},
    {15, {LookupKind::Employee, "EmployeeCode", "EmployeeNo", "EmployeeName"}},
    {16, {LookupKind::Expense, "ExpenseCode", "ExpenseNo", "ExpenseCode"}},
    {17, {LookupKind::PaymentAccount, "AccSubjectCode", "AccSubjectNo", "AccSubjectName"}},
    {18, {LookupKind::Shop, "ShopCode", "ShopNo", "ShopName"}},
    {19, {LookupKind::Cashier, "CashierCode", "CashierNo", "CashierName"}},
};

// The category windows of the pick kinds 20 to 26; they give the category's
// path code, which a field of DataType 4 matches as a prefix.
const char* categoryWindow(int typeValue)
{
    switch (typeValue) {
    case 20:
        return "TfrmSupplierType";
    case 21:
        return "TfrmGoodsType";
    case 22:
        return "TfrmClientTpye";
    case 25:
        return "TfrmExpenseType";
    case 26:
        return "TfrmDepartMent";
    default:
        return nullptr;
    }
}

QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Grid cells are read-only, so rows change only through Add, Delete, Clear and a double click.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TfrmFilterCondition::TfrmFilterCondition(const QList<ConditionField>& fields,
                                         QList<FilterRow>& rows, QWidget* parent)
    : TfrmRootDialog(QStringLiteral("frmFilterCondition"), parent), dtsFields(fields),
      dtsQuery(rows), cmbFieldName(new QComboBox(this)), cmbOperator(new QComboBox(this)),
      cmbAndOr(new QComboBox(this)), edtValue(new QLineEdit(this)),
      btSelectType(namedButton(this, QStringLiteral("btSelectType"), QStringLiteral("......."))),
      cmbValue(new QComboBox(this)), pnlValue(new QWidget(this)),
      dteStart(dateEdit(pnlValue, "dteStart")), dteEnd(dateEdit(pnlValue, "dteEnd")),
      grdCondition(new QTableWidget(0, ColumnCount, this)),
      btAdd(namedButton(this, QStringLiteral("btAdd"), tr("Add"))),
      btDelete(namedButton(this, QStringLiteral("btDelete"), tr("Delete"))),
      btClear(namedButton(this, QStringLiteral("btClear"), tr("Clear"))),
      btOK(namedButton(this, QStringLiteral("btOK"), tr("OK"))),
      btCancel(namedButton(this, QStringLiteral("btCancel"), tr("Cancel")))
{
    setWindowTitle(tr("The condition of query setting"));
    cmbFieldName->setObjectName(QStringLiteral("cmbFieldName"));
    cmbOperator->setObjectName(QStringLiteral("cmbOperator"));
    cmbAndOr->setObjectName(QStringLiteral("cmbAndOr"));
    edtValue->setObjectName(QStringLiteral("edtValue"));
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    pnlValue->setObjectName(QStringLiteral("pnlValue"));
    grdCondition->setObjectName(QStringLiteral("grdCondition"));
    btSelectType->setFixedWidth(40);

    for (const ConditionField& field : dtsFields)
        cmbFieldName->addItem(field.caption, field.fieldsName);
    // No field is chosen at the start, so the operator list stays empty and Add refuses until a
    // field is picked. The signal is connected later, so this does not call FieldChanged().
    cmbFieldName->setCurrentIndex(-1);
    cmbAndOr->addItem(tr("And"), QStringLiteral("And"));
    cmbAndOr->addItem(tr("Or"), QStringLiteral("Or"));
    cmbAndOr->setCurrentIndex(0);

    auto* dates = new QHBoxLayout(pnlValue);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->addWidget(new QLabel(tr("Beginning Date"), pnlValue));
    dates->addWidget(dteStart);
    dates->addWidget(new QLabel(tr("Ending Date"), pnlValue));
    dates->addWidget(dteEnd);
    auto* value = new QHBoxLayout;
    value->addWidget(edtValue, 1);
    value->addWidget(btSelectType);
    value->addWidget(cmbValue, 1);
    value->addWidget(pnlValue, 1);
    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(tr("Condition name"), this), 0, 0);
    entry->addWidget(cmbFieldName, 0, 1);
    entry->addWidget(new QLabel(tr("Comparison code"), this), 0, 2);
    entry->addWidget(cmbOperator, 0, 3);
    entry->addWidget(new QLabel(tr("Joint mark"), this), 0, 4);
    entry->addWidget(cmbAndOr, 0, 5);
    entry->addWidget(new QLabel(tr("Condition data"), this), 1, 0);
    entry->addLayout(value, 1, 1, 1, 4);
    entry->addWidget(btAdd, 1, 5);

    grdCondition->setHorizontalHeaderLabels(
        {tr("Condition name"), tr("Comparison code"), tr("Condition data"), tr("Joint mark")});
    grdCondition->horizontalHeader()->setStretchLastSection(true);
    grdCondition->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCondition->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCondition->setColumnWidth(Caption, 140);
    grdCondition->setColumnWidth(Comparison, 140);
    grdCondition->setColumnWidth(Value, 220);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(grdCondition, 1);
    layout->addLayout(buttonRow({btDelete, btClear, btOK, btCancel}));
    resize(720, 420);

    // The plain editor and the rows passed in are shown before the signals are connected.
    showEditor(Editor::Plain);
    showRows();

    connect(cmbFieldName, &QComboBox::currentIndexChanged, this,
            &TfrmFilterCondition::FieldChanged);
    connect(btSelectType, &QPushButton::clicked, this, &TfrmFilterCondition::SelectValue);
    connect(btAdd, &QPushButton::clicked, this, &TfrmFilterCondition::AddCondition);
    // With no current row, currentRow() is -1, which DeleteCondition() ignores.
    connect(btDelete, &QPushButton::clicked, this,
            [this] { DeleteCondition(grdCondition->currentRow()); });
    connect(grdCondition, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { DeleteCondition(row); });
    connect(btClear, &QPushButton::clicked, this, &TfrmFilterCondition::ClearConditions);
    connect(btOK, &QPushButton::clicked, this, &TfrmFilterCondition::Confirm);
    connect(btCancel, &QPushButton::clicked, this, [this] {
        blnIsOK = false;
        reject();
    });
}

void TfrmFilterCondition::showEditor(Editor editor, Picker picker)
{
    // Every call replaces the picker; kinds other than Pick are given an empty one.
    m_editor = editor;
    m_picker = std::move(picker);
    // Pick shows the value as read-only text with the selection button beside it, so only a picked
    // value can be entered.
    edtValue->setVisible(editor == Editor::Plain || editor == Editor::Pick);
    edtValue->setReadOnly(editor == Editor::Pick);
    btSelectType->setVisible(editor == Editor::Pick);
    cmbValue->setVisible(editor == Editor::List);
    pnlValue->setVisible(editor == Editor::Dates);
}

TfrmFilterCondition::Picker TfrmFilterCondition::pickerFor(int typeValue)
{
    for (const RecordLookup& lookup : RecordLookups) {
        if (lookup.typeValue != typeValue)
            continue;
        // The lookup is captured by value, so the picker does not refer back into the table.
        return [pick = lookup.pick] { return PickRecord(pick); };
    }
    if (const char* className = categoryWindow(typeValue)) {
        // The dialog is captured as the category window's parent, so the picker is used only while
        // the dialog lives.
        return [this, className] { return PickCategoryPath(QLatin1String(className), this); };
    }
    // 23 and 24 name no selection of their own: nothing can be picked for them.
    return {};
}

void TfrmFilterCondition::FieldChanged(int index)
{
    // A key picked for another field never stands for this one.
    strRealValue.clear();
    // Only a picked value is cleared here; text typed into the plain editor survives a change to
    // another plain field.
    if (m_editor == Editor::Pick)
        edtValue->clear();
    cmbOperator->clear();
    if (index < 0 || index >= dtsFields.size())
        return;
    const ConditionField& field = dtsFields[index];
    // ConditionOperators() may choose an operator to preselect. If it stays -1, no operator is
    // chosen and Add refuses.
    int preselected = -1;
    for (const ConditionOption& op : ConditionOperators(field.dataType, &preselected))
        cmbOperator->addItem(op.caption, op.key);
    cmbOperator->setCurrentIndex(preselected);

    // Kind 1 is plain text, 2 a date range, 10 to 26 a picked value, and 31 to 36 a fixed list.
    const int kind = field.typeValue;
    if (kind == 1) {
        showEditor(Editor::Plain);
    } else if (kind == 2) {
        const QDate today = QDate::currentDate();
        // A date field starts at the range from fifteen days ago to today.
        dteStart->setDate(today.addDays(-15));
        dteEnd->setDate(today);
        showEditor(Editor::Dates);
    } else if (kind >= 10 && kind <= 26) {
        edtValue->clear();
        showEditor(Editor::Pick, pickerFor(kind));
    } else if (kind >= 31 && kind <= 36) {
        cmbValue->clear();
        for (const ConditionOption& choice : ConditionChoices(kind))
            cmbValue->addItem(choice.caption, choice.key);
        cmbValue->setCurrentIndex(-1);
        showEditor(Editor::List);
    } else if (m_editor == Editor::Pick) {
        // Another kind keeps the editor it finds, but not the previous field's selection.
        m_picker = {};
    }
}

void TfrmFilterCondition::SelectValue()
{
    // Without a picker the button does nothing.
    if (m_editor != Editor::Pick || !m_picker)
        return;
    std::optional<PickedValue> picked;
    // A failure is shown by Attempt() and treated as nothing picked.
    if (!Attempt([&] { picked = m_picker(); }))
        picked.reset();
    // When nothing is picked, both the key and the shown text are emptied, so Add then refuses the
    // empty value.
    strRealValue = picked ? picked->key : QString();
    edtValue->setText(picked ? picked->shown : QString());
}

bool TfrmFilterCondition::AddCondition()
{
    // Shows the hint, moves focus to the offending control and returns false, so each check can
    // end Add with a single return.
    const auto refuse = [](const QString& text, QWidget* focus,
                           const QString& caption = QStringLiteral("Hint")) {
        Messages::show({Messages::Kind::Hint, caption, text});
        focus->setFocus();
        return false;
    };
    const int index = cmbFieldName->currentIndex();
    if (index < 0 || index >= dtsFields.size())
        return refuse(tr("Please choose the Condition name! "), cmbFieldName);
    const ConditionField& field = dtsFields[index];
    if (cmbOperator->currentIndex() < 0)
        return refuse(tr("Please choose the Comparison code! "), cmbOperator);

    FilterRow row;
    row.fieldsName = field.fieldsName;
    row.cFieldName = field.caption;
    row.dataType = field.dataType;
    row.typeValue = field.typeValue;
    row.op = cmbOperator->currentData().toString();
    row.operatorCaption = cmbOperator->currentText();
    row.andOr = cmbAndOr->currentData().toString();
    // cValue is what the grid and the explanation show, and cValue1 (with cValue2 for dates) is
    // the value compared.
    switch (m_editor) {
    case Editor::Plain:
    case Editor::Pick: {
        const QString text = edtValue->text();
        if (text.trimmed().isEmpty())
            return refuse(tr("The  Condition data can not be empty!"), edtValue);
        if (cmbAndOr->currentIndex() < 0)
            return refuse(tr("Please choose the Joint mark! "), cmbAndOr);
        // The number check applies to the shown text, including a picked one.
        if (field.dataType == FilterKind::Number && !IsNumberText(text))
            return refuse(tr("You did not input figure! Please input figure! "), edtValue);
        row.cValue = text;
        // For a picked value the shown text stays in cValue while the key picked with it goes into
        // cValue1; for example, a client of kind 11 keeps its key apart from its shown text.
        row.cValue1 = m_editor == Editor::Pick ? strRealValue : text;
        break;
    }
    case Editor::List:
        if (cmbValue->currentIndex() < 0 || cmbValue->currentText().trimmed().isEmpty())
            return refuse(tr("The  Condition data can not be empty!! "), cmbValue);
        row.cValue = cmbValue->currentText();
        row.cValue1 = cmbValue->currentData().toString();
        break;
    case Editor::Dates: {
        // Both dates go out as ISO text, and cValue reads "first To last". The begin date is not
        // checked against the end date.
        const QString first = dteStart->date().toString(Qt::ISODate);
        const QString last = dteEnd->date().toString(Qt::ISODate);
        if (!IsDateText(first) || !IsDateText(last))
            return refuse(tr("Plese input beginning-ending Date"), dteStart,
                          QStringLiteral("Hint!"));
        row.cValue = first + QStringLiteral(" To ") + last;
        row.cValue1 = first;
        row.cValue2 = last;
        break;
    }
    }
    dtsQuery << row;
    showRows();
    // Selects the row just added, which is always the last one.
    grdCondition->setCurrentCell(int(dtsQuery.size()) - 1, Caption);
    return true;
}

void TfrmFilterCondition::DeleteCondition(int row)
{
    // An index out of range, including -1, is ignored.
    if (row < 0 || row >= dtsQuery.size())
        return;
    dtsQuery.removeAt(row);
    showRows();
}

void TfrmFilterCondition::ClearConditions()
{
    dtsQuery.clear();
    showRows();
}

void TfrmFilterCondition::showRows()
{
    // The whole grid is rebuilt from dtsQuery; each setItem() replaces the old cell item, which
    // the table deletes.
    grdCondition->setRowCount(int(dtsQuery.size()));
    for (int r = 0; r < dtsQuery.size(); ++r) {
        const FilterRow& row = dtsQuery[r];
        grdCondition->setItem(r, Caption, cell(row.cFieldName));
        grdCondition->setItem(r, Comparison, cell(row.operatorCaption));
        grdCondition->setItem(r, Value, cell(row.cValue));
        // The joint column shows the stored "And" or "Or" key in bold, not the translated caption.
        QTableWidgetItem* joint = cell(row.andOr);
        QFont bold = joint->font();
        bold.setBold(true);
        joint->setFont(bold);
        grdCondition->setItem(r, Joint, joint);
    }
}

void TfrmFilterCondition::Confirm()
{
    // Each field marked `demand` needs at least one row with its column name, compared without
    // regard to case. The hint names the column, not the caption, and the dialog stays open.
    for (const ConditionField& field : dtsFields) {
        if (!field.demand)
            continue;
        const bool present =
            std::any_of(dtsQuery.cbegin(), dtsQuery.cend(), [&](const FilterRow& r) {
                return r.fieldsName.compare(field.fieldsName, Qt::CaseInsensitive) == 0;
            });
        if (!present) {
            ShowHintBox(tr("Query condition [%1] must be an adding condition! %2 please add it "
                           "into query condition!")
                            .arg(field.fieldsName, QStringLiteral("\n")));
            return;
        }
    }
    FilterText text;
    // When building the text fails, the failure is shown and the dialog stays open with blnIsOK
    // unchanged.
    if (!Attempt([&] { text = BuildFilterText(dtsQuery); }))
        return;
    strFilterString = text.condition;
    strFilterExplain = text.explanation;
    // The only place that sets blnIsOK to true; it happens just before the dialog accepts.
    blnIsOK = true;
    accept();
}
