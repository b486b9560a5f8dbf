#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

class RecordSet;

// The lines of a document as the entry grid shows them: one model column per
// field of the lines' record set, edited in place. Numbers show and are typed as
// exact decimals; what the operator types is written into the record set and
// reported through cellEdited, where the window applies its line rules.
class DocumentLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DocumentLinesModel(QObject* parent = nullptr);

    // Shows `lines` (not owned); the columns follow its fields.
    void setLines(RecordSet* lines);
    RecordSet* lines() const { return m_lines; }
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Columns that are never typed into.
    void setReadOnlyFields(const QStringList& fields) { m_readOnly = fields; }
    // The record set's rows were changed behind the model's back.
    void rowsChanged(int first, int last);
    void linesReset();
    int columnOfField(const QString& field) const;
    QString fieldOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role) override;

    // Whether the field holds numbers (then typed text must be a number).
    static bool isNumericField(const QString& field);

Q_SIGNALS:
    void cellEdited(int row, const QString& field, const QVariant& previous);

private:
    RecordSet* m_lines = nullptr;
    bool m_editable = false;
    QStringList m_readOnly;
    QHash<int, QHash<int, QVariant>> m_header;
};
