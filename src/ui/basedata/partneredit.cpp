/*
 * Provides a generic dialog for editing master records. Subclasses call the add methods in their
 * constructor to place labelled editors in a grid, two per row. Each editor is bound to a column
 * and registered under the lower-cased column name. A picker pairs a hidden key edit and a
 * read-only name edit with a button that runs a pick function. IniForm locks pickers to picking,
 * and when adding it also fills in the category, resets the choices and applies the subclass
 * defaults before taking a snapshot. writeRecord turns the bound values into what is saved and
 * passes them to saveValues, which by default calls SaveMasterRecord. Free helpers fill keyed
 * combos and pick categories or employees.
 */
#include "ui/basedata/partneredit.h"

#include "common/lookup.h"
#include "sql/connection.h"
#include "ui/framework/editorbinding.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/roottypebase.h"
#include "ui/framework/tdmfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <memory>

namespace
{

// The number of label-and-editor pairs on one grid row; each pair takes two grid columns.
constexpr int FieldsPerRow = 2;

// Only string values count as blank. A null QVariant of another type is not blank and is not
// turned into null or 0.
bool isBlankText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

} // namespace

TfrmPartnerEdit::TfrmPartnerEdit(const QString& componentName, const QString& caption,
                                 const MasterTable& table, QWidget* parent)
    : TfrmRootSet(componentName, parent), m_table(table), m_grid(new QGridLayout(pnlBody))
{
    setWindowTitle(caption);
}

// The cell counter decides the position. For example, m_cells = 3 puts the label at row 1, column
// 2 and the field at row 1, column 3.
void TfrmPartnerEdit::placeRow(const QString& label, QWidget* field)
{
    const int row = m_cells / FieldsPerRow;
    const int column = (m_cells % FieldsPerRow) * 2;
    m_grid->addWidget(new QLabel(label, pnlBody), row, column);
    m_grid->addWidget(field, row, column + 1);
    ++m_cells;
}

// The editor is stored under the lower-cased column name, which makes editorOf lookups ignore
// case.
void TfrmPartnerEdit::addEditor(const QString& label, QWidget* editor, const QString& column)
{
    editor->setObjectName(QStringLiteral("edt") + column);
    placeRow(label, editor);
    bindEditor(editor, column);
    m_editors.insert(column.toLower(), editor);
}

QLineEdit* TfrmPartnerEdit::addText(const QString& label, const QString& column, int maxLength)
{
    auto* edit = new QLineEdit(pnlBody);
    edit->setMaxLength(maxLength);
    addEditor(label, edit, column);
    return edit;
}

QLineEdit* TfrmPartnerEdit::addNumber(const QString& label, const QString& column)
{
    // The validator allows an optional minus sign, up to 14 digits and an optional point with up
    // to 4 decimals. The column is recorded so that a blank value is saved as 0.
    QLineEdit* edit = addText(label, column, 20);
    m_numbers << column;
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,14}(\\.[0-9]{0,4})?")), edit));
    return edit;
}

QLineEdit* TfrmPartnerEdit::addDate(const QString& label, const QString& column)
{
    // Ten characters is exactly the yyyy-MM-dd form. The column is recorded so writeRecord parses
    // it as an ISO date.
    QLineEdit* edit = addText(label, column, 10);
    edit->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    m_dates << column;
    return edit;
}

QCheckBox* TfrmPartnerEdit::addFlag(const QString& label, const QString& column)
{
    auto* box = new QCheckBox(label, pnlBody);
    addEditor(QString(), box, column); // the box carries its own caption
    return box;
}

QComboBox* TfrmPartnerEdit::addChoice(const QString& label, const QString& column,
                                      const QStringList& items)
{
    // Each item carries its index as data, whereas addTextChoice adds items with text only.
    auto* combo = new QComboBox(pnlBody);
    for (int i = 0; i < items.size(); ++i)
        combo->addItem(items[i], i);
    addEditor(label, combo, column);
    // Each registered combo is reset to its first item by IniForm when adding.
    m_choices << combo;
    return combo;
}

QComboBox* TfrmPartnerEdit::addTextChoice(const QString& label, const QString& column,
                                          const QStringList& items)
{
    auto* combo = new QComboBox(pnlBody);
    combo->addItems(items);
    addEditor(label, combo, column);
    m_choices << combo;
    return combo;
}

void TfrmPartnerEdit::addContactFields(const QString& phoneColumn)
{
    addText(tr("Tel"), phoneColumn, 50);
    addText(tr("Fax"), QStringLiteral("Fax"), 50);
    addText(tr("Contactor"), QStringLiteral("LinkMan"), 50);
    addText(tr("MobilePhone"), QStringLiteral("MobilePhone"), 50);
    addText(tr("Postalcode"), QStringLiteral("PostNo"), 20);
    addText(tr("Email"), QStringLiteral("Email"), 50);
    addText(tr("Address"), QStringLiteral("Address"), 200);
    addText(tr("Address 2"), QStringLiteral("SendAddress"), 200);
    addText(tr("URL"), QStringLiteral("Url"), 200);
}

void TfrmPartnerEdit::addTradeTerms(const QString& priceCaption)
{
    QStringList levels{tr("None")};
    // Each level fills %1 of priceCaption. For example, "Price %1" gives "Price 1" through "Price
    // 4", after "None" at index 0.
    for (int level = 1; level <= 4; ++level)
        levels << priceCaption.arg(level);
    addChoice(tr("Price Level"), QStringLiteral("PriceLevel"), levels);
    addChoice(tr("Reckoning Type "), QStringLiteral("AccounType"),
              {tr("Receipt"), tr("Statement")});
}

RecordPicker& TfrmPartnerEdit::addPicker(const QString& label, const QString& keyColumn,
                                         const QString& nameColumn,
                                         std::function<std::optional<PickedRecord>()> pick)
{
    auto* box = new QWidget(pnlBody);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    RecordPicker picker{new QLineEdit(box), new QLineEdit(box),
                        new QPushButton(QStringLiteral("......."), box), std::move(pick)};
    picker.key->hide();
    picker.key->setObjectName(QStringLiteral("edt") + keyColumn);
    picker.name->setObjectName(QStringLiteral("edt") + nameColumn);
    picker.button->setObjectName(QStringLiteral("bt") + keyColumn);
    row->addWidget(picker.key);
    row->addWidget(picker.name, 1);
    row->addWidget(picker.button);
    placeRow(label, box);
    bindEditor(picker.key, keyColumn);
    bindEditor(picker.name, nameColumn);
    // The key column maps to the visible name edit, so a failed save reported on the key focuses a
    // widget that can be seen.
    m_editors.insert(keyColumn.toLower(), picker.name);
    // The name column is only shown; writeRecord leaves it out of what is saved.
    m_shownOnly << nameColumn;
    m_pickers.append(picker);
    // The slots capture the picker's index rather than a reference, because a later append can
    // move the list's elements. For the same reason the returned reference is valid only until the
    // next addPicker.
    const qsizetype index = m_pickers.size() - 1;
    connect(picker.button, &QPushButton::clicked, this,
            [this, index] { runPicker(m_pickers[index]); });
    OnEnterKey(picker.name, [this, index] { runPicker(m_pickers[index]); });
    return m_pickers.last();
}

QWidget* TfrmPartnerEdit::editorOf(const QString& column) const
{
    return m_editors.value(column.toLower());
}

const RecordPicker* TfrmPartnerEdit::pickerOf(const QString& keyColumn) const
{
    // A picker is matched through its key edit's object name, "edt" plus the key column, ignoring
    // case.
    for (const RecordPicker& picker : m_pickers)
        if (picker.key->objectName().compare(QStringLiteral("edt") + keyColumn,
                                             Qt::CaseInsensitive) == 0)
            return &picker;
    return nullptr;
}

void TfrmPartnerEdit::runPicker(RecordPicker& picker)
{
    // In View mode the picker button and the Enter key do nothing.
    if (intEdit == View)
        return;
    if (const std::optional<PickedRecord> chosen = picker.pick()) {
        picker.key->setText(chosen->key);
        picker.name->setText(chosen->name);
    }
}

void TfrmPartnerEdit::IniForm()
{
    TfrmRootSet::IniForm();
    for (const RecordPicker& picker : m_pickers) {
        picker.name->setReadOnly(true);
        picker.button->setEnabled(intEdit != View);
    }
    // The rest of the set-up applies only to a new record.
    if (intEdit != Add)
        return;
    // The category picker starts filled from strTypeNOValue and strTypeNameValue.
    if (const RecordPicker* category = pickerOf(m_categoryColumn)) {
        category->key->setText(strTypeNOValue);
        category->name->setText(strTypeNameValue);
    }
    for (QComboBox* choice : m_choices)
        choice->setCurrentIndex(0);
    fillNewDefaults();
    // The snapshot is taken last, so it already includes the category, the choice resets and the
    // subclass defaults.
    takeSnapshot();
}

std::optional<QString> TfrmPartnerEdit::writeRecord(const ColumnValues& values)
{
    ColumnValues saved;
    for (const auto& [column, value] : values) {
        if (m_shownOnly.contains(column))
            continue;
        if (isBlankText(value)) {
            // Blank text is null; a blank number is 0.
            saved.append({column, m_numbers.contains(column) ? QVariant(0) : QVariant()});
        } else if (m_dates.contains(column)) {
            // The trimmed text must parse as an ISO date. Otherwise a hint is shown, the date
            // editor gets the focus and nothing is saved.
            const QDate date = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
            if (!date.isValid()) {
                ShowHintBox(tr("Please enter the date as year-month-day, e.g. 2024-03-31."));
                editorOf(column)->setFocus();
                return std::nullopt;
            }
            saved.append({column, date});
        } else {
            saved.append({column, value});
        }
    }
    // When adding, the key passed on is empty.
    const SaveResult result = saveValues(intEdit == Add ? QString() : strKeyValue, saved);
    if (!result.ok) {
        // A check that failed is a hint; a refused save is an error.
        const bool checkFailed =
            !result.field.isEmpty() && result.message != m_table.duplicateMessage;
        checkFailed ? ShowHintBox(result.message) : ShowErrorBox(result.message);
        if (QWidget* editor = editorOf(result.field))
            editor->setFocus();
        return std::nullopt;
    }
    return result.key;
}

SaveResult TfrmPartnerEdit::saveValues(const QString& keyValue, const ColumnValues& values)
{
    return SaveMasterRecord(mainSession(), m_table, keyValue, values);
}

// The mode is read before the base save runs, so the choice to clear for the next entry uses the
// mode the save began in.
bool TfrmPartnerEdit::SaveData()
{
    const bool adding = intEdit == Add;
    if (!TfrmRootSet::SaveData())
        return false;
    ShowHintBox(tr("Saving the data has succeeded!"));
    if (adding && suichkContinue->isChecked())
        clearForNextRecord();
    return true;
}

// Only the pickers and the code editor are cleared; every other field keeps its value for the next
// entry.
void TfrmPartnerEdit::clearForNextRecord()
{
    for (const RecordPicker& picker : m_pickers) {
        picker.key->clear();
        picker.name->clear();
    }
    if (QWidget* code = editorOf(m_table.codeField)) {
        setEditorValue(code, QVariant());
        code->setFocus();
    }
}

// The first item is blank with empty data. Each row adds column 1 as the text and column 0 as the
// data. If the query fails, the error is shown and the combo keeps the items added so far.
void FillKeyedChoice(QComboBox* combo, const QString& sql)
{
    combo->clear();
    combo->addItem(QString(), QString());
    try {
        SqlRows rows = mainConnection().exec(sql);
        while (rows.next())
            combo->addItem(rows.value(1).toString(), rows.value(0).toString());
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
}

// Takes ownership of the window and deletes it when it returns. An empty strReturnTypeNo after
// exec means nothing was picked.
std::optional<PickedRecord> PickCategory(TfrmTypeBase* categoryWindow)
{
    const std::unique_ptr<TfrmTypeBase> window(categoryWindow);
    window->setPickMode(true);
    window->exec();
    if (window->strReturnTypeNo.isEmpty())
        return std::nullopt;
    return PickedRecord{window->strReturnTypeNo, window->strReturnTypeName};
}

// Opens the lookup with an empty code and reads the chosen row's lower-case employeeno and
// employeename keys. It returns nothing when no row comes back.
std::optional<PickedRecord> PickEmployee(bool sellersOnly)
{
    const std::optional<QVariantMap> row = FindBaseByCode(
        mainConnection(), sellersOnly ? LookupKind::Counterman : LookupKind::Employee,
        QStringLiteral("EmployeeCode"), QString());
    if (!row)
        return std::nullopt;
    return PickedRecord{row->value(QStringLiteral("employeeno")).toString(),
                        row->value(QStringLiteral("employeename")).toString()};
}
