/*
 * Binds a document window's header editors to the fields of row 0 of a master record set. Each add
 * call appends a Binding of kind, editor and field. load copies the row into the editors, store
 * writes them back through setValueIfPresent, and setEditable switches them between read-only and
 * writable. Pickers also fill three parallel lists (descriptions, edits, buttons) that share one
 * index. pick looks the typed text up, and writePicked copies the found record into the row set by
 * setMaster. The edit then shows the stored name and picked is emitted; until setMaster is called
 * with a non-empty row, picks do nothing.
 */
#include "ui/documents/headerfields.h"

#include "base/decimal.h"
#include "sql/recordset.h"
#include "ui/framework/tdmfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace
{

// A master with no rows or without the field yields a null QVariant, so load clears the editor
// instead of reading past the end.
QVariant valueOf(const RecordSet& rows, const QString& field)
{
    return rows.rowCount() > 0 && rows.hasField(field) ? rows.value(0, field) : QVariant();
}

QVariant nullIfEmpty(const QString& text)
{
    // Whitespace-only text becomes null; other text is stored trimmed, e.g. "  A1 " becomes "A1".
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
}

// Enter in an empty picker edit opens the pick.
class EnterFilter : public QObject
{
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter)
        : QObject(parent), m_onEnter(std::move(onEnter))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* edit = qobject_cast<QLineEdit*>(watched);
            // Only Enter or Return in a writable, empty edit is taken. Returning true keeps that
            // key from reaching the edit; every other key goes on to the base filter.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && edit && !edit->isReadOnly() &&
                edit->text().trimmed().isEmpty()) {
                m_onEnter();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEnter;
};

} // namespace

HeaderFields::HeaderFields(QObject* parent) : QObject(parent) {}

void HeaderFields::addText(QLineEdit* edit, const QString& field)
{
    m_bindings << Binding{Kind::Text, edit, field, {}};
}

void HeaderFields::addNumber(QLineEdit* edit, const QString& field)
{
    edit->setAlignment(Qt::AlignRight);
    m_bindings << Binding{Kind::Number, edit, field, {}};
}

void HeaderFields::addDate(QDateEdit* edit, const QString& field)
{
    // Uses the same yyyy-MM-dd form that load uses for date-time values shown in text editors.
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    m_bindings << Binding{Kind::Date, edit, field, {}};
}

void HeaderFields::addChoice(QComboBox* box, const QString& field, const QVariantList& values)
{
    m_bindings << Binding{Kind::Choice, box, field, values};
}

void HeaderFields::setChoices(QComboBox* box, const QStringList& captions,
                              const QVariantList& values)
{
    // Every binding of this box gets the new values, so store maps the new items correctly. The
    // captions are expected to line up one-to-one with the values.
    for (Binding& b : m_bindings)
        if (b.editor == box)
            b.values = values;
    // Blocks the box's signals while its items are replaced.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(captions);
}

void HeaderFields::addCheck(QCheckBox* box, const QString& field)
{
    m_bindings << Binding{Kind::Check, box, field, {}};
}

void HeaderFields::addShown(QLineEdit* edit, const QString& field)
{
    edit->setReadOnly(true);
    m_bindings << Binding{Kind::Shown, edit, field, {}};
}

QToolButton* HeaderFields::addPicker(QLineEdit* edit, const HeaderPicker& picker)
{
    // The button is only parented here; AddPickerBox or the caller places it. The Binding keeps
    // nameField, so load shows the picked name, and the index points into the three parallel
    // lists.
    auto* button = new QToolButton(edit->parentWidget());
    button->setText(QStringLiteral("..."));
    button->setObjectName(edit->objectName() + QStringLiteral("Button"));
    button->setFocusPolicy(Qt::NoFocus);
    const int index = int(m_pickers.size());
    m_pickers << picker;
    m_pickerEdits << edit;
    m_pickerButtons << button;
    m_bindings << Binding{Kind::Picker, edit, picker.nameField, {}, index};
    connect(button, &QToolButton::clicked, this, [this, tag = picker.tag] { pick(tag); });
    // The filter is parented to the edit and lives as long as it. Both the button and Enter call
    // pick by tag, not by index.
    edit->installEventFilter(new EnterFilter(edit, [this, tag = picker.tag] { pick(tag); }));
    // A typed name picks again: with a key set always, without one when not empty.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, index] {
        if (!m_editable || !m_master || m_master->rowCount() == 0 || edit->isReadOnly())
            return;
        const HeaderPicker& p = m_pickers[index];
        const QString shown = valueOf(*m_master, p.nameField).toString();
        const bool hasKey = !valueOf(*m_master, p.keyField).toString().isEmpty();
        // Example: the row holds a key and the name "X", and the user clears the edit. The text ""
        // differs from "X" and a key is set, so pick runs with "". With no key, an empty edit is
        // left alone.
        if (edit->text() == shown || (!hasKey && edit->text().trimmed().isEmpty()))
            return;
        pick(p.tag);
    });
    return button;
}

void HeaderFields::load(const RecordSet& master)
{
    for (const Binding& b : m_bindings) {
        const QVariant value = valueOf(master, b.field);
        switch (b.kind) {
        case Kind::Text:
        case Kind::Shown:
        case Kind::Picker:
            // Text, shown and picker edits show date-time values as yyyy-MM-dd and everything else
            // as its string form.
            static_cast<QLineEdit*>(b.editor)->setText(
                value.typeId() == QMetaType::QDateTime
                    ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd"))
                    : value.toString());
            break;
        case Kind::Number:
            static_cast<QLineEdit*>(b.editor)->setText(
                value.isNull() ? QString() : Decimal::fromVariant(value).toString());
            break;
        case Kind::Date:
            // A null date shows today, and store will then write today back.
            static_cast<QDateEdit*>(b.editor)->setDate(value.isNull() ? QDate::currentDate()
                                                                      : value.toDate());
            break;
        case Kind::Choice: {
            auto* box = static_cast<QComboBox*>(b.editor);
            qsizetype found = -1;
            // Values are compared as strings and the last match wins. A null or unlisted value
            // leaves index -1, so no item is selected.
            for (qsizetype i = 0; i < b.values.size() && !value.isNull(); ++i)
                if (b.values[i].toString() == value.toString())
                    found = i;
            box->setCurrentIndex(int(found));
            break;
        }
        case Kind::Check:
            // Only the value 1 ticks the box; 2, -1 or null leave it clear.
            static_cast<QCheckBox*>(b.editor)->setChecked(value.toInt() == 1);
            break;
        }
    }
}

void HeaderFields::store(RecordSet& master) const
{
    // Every write goes to row 0, and setValueIfPresent skips fields the row lacks.
    for (const Binding& b : m_bindings) {
        switch (b.kind) {
        case Kind::Text:
            master.setValueIfPresent(0, b.field,
                                     nullIfEmpty(static_cast<QLineEdit*>(b.editor)->text()));
            break;
        case Kind::Number: {
            const QString text = static_cast<QLineEdit*>(b.editor)->text().trimmed();
            master.setValueIfPresent(
                0, b.field, text.isEmpty() ? QVariant() : Decimal::fromString(text).toVariant());
            break;
        }
        case Kind::Date:
            // A date is always written, never null, even if load fell back to today.
            master.setValueIfPresent(0, b.field, static_cast<QDateEdit*>(b.editor)->date());
            break;
        case Kind::Choice: {
            const int i = static_cast<QComboBox*>(b.editor)->currentIndex();
            // No selection stores null. values.value(i) also gives null when the box has more
            // items than values.
            master.setValueIfPresent(0, b.field, i < 0 ? QVariant() : b.values.value(i));
            break;
        }
        case Kind::Check:
            master.setValueIfPresent(0, b.field,
                                     static_cast<QCheckBox*>(b.editor)->isChecked() ? 1 : 0);
            break;
        case Kind::Shown:
        case Kind::Picker:
            break; // written by the window and the pickers themselves
        }
    }
}

void HeaderFields::setEditable(bool editable)
{
    // m_editable is read by each picker's editingFinished handler, so typed names only pick while
    // editing.
    m_editable = editable;
    for (const Binding& b : m_bindings) {
        switch (b.kind) {
        case Kind::Text:
        case Kind::Number:
        case Kind::Picker:
            static_cast<QLineEdit*>(b.editor)->setReadOnly(!editable);
            break;
        case Kind::Date:
            static_cast<QDateEdit*>(b.editor)->setReadOnly(!editable);
            break;
        case Kind::Choice:
        case Kind::Check:
            static_cast<QWidget*>(b.editor)->setEnabled(editable);
            break;
        // Shown editors stay read-only in both modes.
        case Kind::Shown:
            break;
        }
    }
    for (QToolButton* button : m_pickerButtons)
        button->setEnabled(editable);
}

void HeaderFields::pick(int tag)
{
    // The first picker with this tag wins; an unknown tag does nothing.
    for (qsizetype i = 0; i < m_pickers.size(); ++i) {
        if (m_pickers[i].tag != tag)
            continue;
        QLineEdit* edit = m_pickerEdits[i];
        // Without a master, with an empty master or in read-only mode, the pick is dropped
        // silently.
        if (!m_master || m_master->rowCount() == 0 || edit->isReadOnly())
            return;
        const QString typed = edit->text().trimmed();
        std::optional<QVariantMap> record;
        // A direct chooser set for the tag replaces the code lookup.
        if (m_direct.contains(tag))
            record = m_direct[tag](typed);
        else
            record =
                FindBaseByCode(mainConnection(), m_pickers[i].kind, m_pickers[i].codeField, typed);
        writePicked(m_pickers[i], record);
        // The edit is reset from the master's name column. A typed code is replaced by the stored
        // name, and a failed lookup leaves it empty; picked is emitted in both cases.
        edit->setText(valueOf(*m_master, m_pickers[i].nameField).toString());
        Q_EMIT picked(tag);
        return;
    }
}

void HeaderFields::writePicked(const HeaderPicker& picker, const std::optional<QVariantMap>& record)
{
    RecordSet& master = *m_master;
    // Matches columns case-insensitively. It dereferences `record`, so it is only called after the
    // empty check below.
    auto recordValue = [&](const QString& column) {
        for (auto it = record->cbegin(); it != record->cend(); ++it)
            if (it.key().compare(column, Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    // Nothing found clears the key to null and the name to an empty string; copied and renamed
    // columns keep their old values.
    if (!record) {
        master.setValueIfPresent(0, picker.keyField, QVariant());
        master.setValueIfPresent(0, picker.nameField, QString());
        return;
    }
    master.setValueIfPresent(0, picker.keyField, recordValue(picker.keyField));
    master.setValueIfPresent(0, picker.nameField, recordValue(picker.nameField));
    for (const QString& column : picker.copied)
        master.setValueIfPresent(0, column, recordValue(column));
    // Renamed columns come last, so they overwrite the key and name written above. For example,
    // AccountPicker's RePayType first gets null, because a record found by AccSubjectCode has no
    // RePayType, and then AccSubjectNo.
    for (const auto& [target, source] : picker.renamed)
        master.setValueIfPresent(0, target, recordValue(source));
}
