#pragma once

#include "common/recordedit.h"
#include "ui/framework/rootform.h"

#include <QVariantList>
#include <optional>
#include <utility>

class Connection;
class DbError;
class QCheckBox;
class QPushButton;

// The record edit dialog: one record of `strTableName` with its editors in
// `pnlBody`, each bound to a column (bindEditor). intEdit says what it does:
// 1 add, 2 edit, 3 view. Adding takes the key from newKey(); editing writes only
// the bound columns back. After a save `dataSaved` tells the owner to re-query.
class TfrmRootSet : public TfrmRoot
{
    Q_OBJECT
public:
    enum EditMode { Add = 1, Edit = 2, View = 3 };

    explicit TfrmRootSet(const QString& componentName, QWidget* parent = nullptr);

    QString strTableName;
    QString strTableKey;
    QString strBaseSQL; // SELECT of the table with a WHERE clause; the key condition is added
    QString strKeyValue;
    int intEdit = Add;
    QString strTypeNOValue;
    QString strTypeNameValue;

    QWidget* pnlBody;
    QWidget* pnlBottom;
    QCheckBox* suichkContinue;
    QPushButton* suibtSave;
    QPushButton* suibtCancel;

    void bindEditor(QWidget* editor, const QString& column);
    // Loads the record to edit or view, or starts an empty one to add.
    void IniForm() override;
    // Saves the record in one transaction; false (after a message) when nothing
    // was saved.
    virtual bool SaveData();
    // Starts a new record with a copy of the current values.
    void AddData();
    // Whether the editors differ from the record as loaded or last saved.
    bool isModified() const;

Q_SIGNALS:
    void dataSaved(const QString& keyValue);

protected:
    // The key of a new record, inside the saving transaction.
    virtual QString newKey(Connection& conn);
    // Writes the bound values (a new record when adding) and gives the record's
    // key; nothing (after a message) when it failed. Dialogs whose table has its
    // own save rules replace it.
    virtual std::optional<QString> writeRecord(const ColumnValues& values);
    virtual void reportSaveError(const DbError& error);
    bool FormKeyDown(QKeyEvent* event) override;
    bool FormCloseQuery() override;
    // Remembers the editors' values as unchanged (after defaults were filled in).
    void takeSnapshot();

private:
    void saveClicked();
    bool requireOrganisation();

    QList<std::pair<QWidget*, QString>> m_bindings;
    QVariantList m_snapshot;
};
