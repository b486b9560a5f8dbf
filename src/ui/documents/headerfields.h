#pragma once

#include "common/lookup.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;
class RecordSet;

// A header picker (partner, warehouse, account, staff): the name edit with its
// "..." button. The key and the other columns of the picked record are written
// into the master row; see HeaderFields::addPicker.
struct HeaderPicker {
    int tag = 0;
    LookupKind kind = LookupKind::Supplier;
    QString codeField; // looked up with the typed text, e.g. "SupplierCode"
    QString keyField;  // master column of the key, e.g. "SupplierNo"
    QString nameField; // master column shown in the edit, e.g. "SupplierName"
    // Further master columns copied from the picked record, when both have them.
    QStringList copied;
    // Master column <- record column, when their names differ.
    QList<QPair<QString, QString>> renamed;
};

// The editors of a document's master row, each bound to one of its fields.
// `load` shows the row, `store` writes what was typed back (only the fields the
// row has), `setEditable` switches between browsing and editing.
class HeaderFields : public QObject
{
    Q_OBJECT
public:
    explicit HeaderFields(QObject* parent = nullptr);

    void addText(QLineEdit* edit, const QString& field);
    void addNumber(QLineEdit* edit, const QString& field);
    void addDate(QDateEdit* edit, const QString& field);
    // The box's item i stands for values[i]; no item for a value not listed.
    void addChoice(QComboBox* box, const QString& field, const QVariantList& values);
    // Replaces the items of a bound drop-down: item i stands for values[i].
    void setChoices(QComboBox* box, const QStringList& captions, const QVariantList& values);
    void addCheck(QCheckBox* box, const QString& field);
    // Shown, never typed into (numbers, auditor, ...).
    void addShown(QLineEdit* edit, const QString& field);
    QToolButton* addPicker(QLineEdit* edit, const HeaderPicker& picker);

    void load(const RecordSet& master);
    void store(RecordSet& master) const;
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // The master row the pickers write into (set by the window).
    void setMaster(RecordSet* master) { m_master = master; }
    // Runs the pick of the picker with this tag on the text of its edit.
    void pick(int tag);
    // Overrides the chooser of a picker kind without code lookup (departments).
    using DirectPick = std::function<std::optional<QVariantMap>(const QString& typed)>;
    void setDirectPick(int tag, DirectPick pick) { m_direct[tag] = std::move(pick); }

Q_SIGNALS:
    // A picker wrote the master row.
    void picked(int tag);

private:
    enum class Kind { Text, Number, Date, Choice, Check, Shown, Picker };
    struct Binding {
        Kind kind;
        QObject* editor;
        QString field;
        QVariantList values;
        int pickerIndex = -1;
    };
    void writePicked(const HeaderPicker& picker, const std::optional<QVariantMap>& record);

    QList<Binding> m_bindings;
    QList<HeaderPicker> m_pickers;
    QList<QLineEdit*> m_pickerEdits;
    QList<QToolButton*> m_pickerButtons;
    QHash<int, DirectPick> m_direct;
    RecordSet* m_master = nullptr;
    bool m_editable = false;
};
