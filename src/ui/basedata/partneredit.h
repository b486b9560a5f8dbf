#pragma once

#include "basedata/partners.h"
#include "ui/framework/rootset.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class TfrmTypeBase;

// A record chosen in a picker: its key and the name shown for it.
struct PickedRecord {
    QString key;
    QString name;
};

// A reference to another record: the hidden key box bound to the column, the
// read-only name box and the "......." button (also Enter in the name box).
struct RecordPicker {
    QLineEdit* key;
    QLineEdit* name;
    QPushButton* button;
    std::function<std::optional<PickedRecord>()> pick;
};

// The edit dialog of a partner or organisation table: its editors are laid out
// in two columns and saved through SaveMasterRecord, which checks the required
// fields, keeps running balances to the difference of the opening amount and
// takes key and code in its transaction. A failed check shows its message and
// puts the focus on the field; a success is hinted. "Go on adding" starts the
// next record with an empty code and empty references.
class TfrmPartnerEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    TfrmPartnerEdit(const QString& componentName, const QString& caption, const MasterTable& table,
                    QWidget* parent = nullptr);

    void IniForm() override;
    bool SaveData() override;

    // The editor bound to the column, if any.
    QWidget* editorOf(const QString& column) const;
    const RecordPicker* pickerOf(const QString& keyColumn) const;

protected:
    QLineEdit* addText(const QString& label, const QString& column, int maxLength = 100);
    // Digits with an optional sign and up to four decimals; blank is 0.
    QLineEdit* addNumber(const QString& label, const QString& column);
    // A date typed as yyyy-MM-dd; blank is null (a date picker would turn a
    // missing date into today's).
    QLineEdit* addDate(const QString& label, const QString& column);
    QCheckBox* addFlag(const QString& label, const QString& column);
    // Items carry their index as the stored value.
    QComboBox* addChoice(const QString& label, const QString& column, const QStringList& items);
    // Items carry their own text as the stored value.
    QComboBox* addTextChoice(const QString& label, const QString& column, const QStringList& items);
    void addEditor(const QString& label, QWidget* editor, const QString& column);
    // `nameColumn` comes from the list statement and is shown, never saved.
    RecordPicker& addPicker(const QString& label, const QString& keyColumn,
                            const QString& nameColumn,
                            std::function<std::optional<PickedRecord>()> pick);
    // Tel, Fax, Contactor, mobile, post code, Email, the two addresses and URL.
    void addContactFields(const QString& phoneColumn);
    // Price level ("none" and the four prices captioned `priceCaption` with %1)
    // and the reckoning type.
    void addTradeTerms(const QString& priceCaption);
    // A new record starts in the category chosen in the list's tree.
    void setCategoryPicker(const QString& keyColumn) { m_categoryColumn = keyColumn; }
    // Values of a new record besides the category and the first entry of each
    // choice.
    virtual void fillNewDefaults() {}

    std::optional<QString> writeRecord(const ColumnValues& values) override;
    // Saves the values of a new (empty key) or existing record.
    virtual SaveResult saveValues(const QString& keyValue, const ColumnValues& values);

private:
    void placeRow(const QString& label, QWidget* field);
    void runPicker(RecordPicker& picker);
    void clearForNextRecord();

    const MasterTable& m_table;
    QGridLayout* m_grid;
    int m_cells = 0;
    QHash<QString, QWidget*> m_editors;
    QList<RecordPicker> m_pickers;
    QList<QComboBox*> m_choices;
    QStringList m_shownOnly;
    QStringList m_numbers;
    QStringList m_dates;
    QString m_categoryColumn;
};

// Fills the combo box with an empty entry and the rows of `sql` (key, name).
void FillKeyedChoice(QComboBox* combo, const QString& sql);
// Asks for a category in the category window given (shown as a picker, then
// freed).
std::optional<PickedRecord> PickCategory(TfrmTypeBase* categoryWindow);
// Asks for an employee through the employee lookup; `sellersOnly` restricts it
// to employees who may be chosen as sellers.
std::optional<PickedRecord> PickEmployee(bool sellersOnly);
