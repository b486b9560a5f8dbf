#pragma once

#include "common/statementstore.h"
#include "ui/framework/rootbases.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// The statement editor, for system operators: the stored statements of one
// group, each with its text and its column rows. Edits stay with the window
// until "保 存" stores every changed statement (and the one shown) at once;
// column rows can be generated from the text as the memo is left.
class TfrmSQLMade : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSQLMade(QWidget* parent = nullptr);

    // The statement text changed since the memo was entered.
    bool blnChange = false;

    QComboBox* cmbType;
    QLineEdit* edtDataNo;
    QLineEdit* edtName;
    QComboBox* cmbDataType;
    QCheckBox* chkClientUse;
    QLineEdit* edtSearch;
    QTableWidget* dbgData;
    QPlainTextEdit* memDataSql;
    QTableWidget* dbgField;

    // Lists the chosen group's statements; "查询" only those the search text finds.
    void Requery();
    void Search();
    // "新  增": an empty statement of the chosen group, its number to be typed.
    void AddStatement();
    // "删  除": the statement and its column rows, at once.
    void DeleteCurrentStatement();
    // "删除行": the current column row, once confirmed.
    void DeleteFieldRow();
    bool Save();
    // Entering and leaving the memo: leaving a changed text offers to generate
    // the column rows from it.
    void DataSqlEnter();
    void DataSqlExit();

    // The number of the statement shown; empty for none (or a new one not numbered).
    QString shownStatement() const;

protected:
    void IniForm() override;
    void ApplyRights() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Draft {
        QString storedNo; // empty until stored
        StoredStatement statement;
        QList<FieldDef> fields;
        bool fieldsRead = false;
        bool changed = false;
    };

    void list(const QString& search);
    void showStatement(int row);
    void showFields();
    void appendFieldRow();
    void fieldEdited(QTableWidgetItem* item);
    void generateFields();
    // The statement shown, marked as changed; null when none is.
    Draft* editing();

    QList<Draft> m_drafts;
    QString m_search; // what the list was searched for
    int m_current = -1;
    bool m_showing = false; // filling the editors, not editing
};
