#pragma once

#include "common/conditionfields.h"
#include "ui/framework/rootbases.h"
#include "ui/framework/valuepickers.h"

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "The condition of query setting": the operator puts condition rows together
// from the fields a module offers. The rows belong to the calling window and
// stay with it however the dialog closes, to be offered again. After OK
// (blnIsOK) the rows' condition and explanation are in strFilterString and
// strFilterExplain.
class TfrmFilterCondition : public TfrmRootDialog
{
    Q_OBJECT
public:
    TfrmFilterCondition(const QList<ConditionField>& fields, QList<FilterRow>& rows,
                        QWidget* parent = nullptr);

    const QList<ConditionField> dtsFields;
    QList<FilterRow>& dtsQuery;
    QString strRealValue; // the key picked for the chosen field; reset with the field
    SqlCondition strFilterString;
    QString strFilterExplain;
    bool blnIsOK = false;

    QComboBox* cmbFieldName;
    QComboBox* cmbOperator;
    QComboBox* cmbAndOr;
    // The value editors, one shown at a time: the edit (typed, or read-only with
    // the selection button beside it), the list, and the panel of two dates.
    QLineEdit* edtValue;
    QPushButton* btSelectType;
    QComboBox* cmbValue;
    QWidget* pnlValue;
    QDateEdit* dteStart;
    QDateEdit* dteEnd;
    QTableWidget* grdCondition;
    QPushButton* btAdd;
    QPushButton* btDelete;
    QPushButton* btClear;
    QPushButton* btOK;
    QPushButton* btCancel;

    // A field chosen: its comparisons and its value editor.
    void FieldChanged(int index);
    // Runs the selection of the chosen field's kind.
    void SelectValue();
    // Appends the row entered; false (and a hint) when something is missing.
    bool AddCondition();
    void DeleteCondition(int row);
    void ClearConditions();
    // Closes with the rows' condition unless a required field has no row or
    // a row does not make a condition.
    void Confirm();

private:
    enum class Editor { Plain, Pick, List, Dates };
    using Picker = std::function<std::optional<PickedValue>()>;

    void showEditor(Editor editor, Picker picker = {});
    Picker pickerFor(int typeValue);
    void showRows();

    Editor m_editor = Editor::Plain;
    Picker m_picker;
};
