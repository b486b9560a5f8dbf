#pragma once

#include "printing/reporttemplate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QTableWidget;

// The page of a template: paper (a named size or one of its own), orientation
// and margins, with the report's title, its default font and its variables
// (values its expressions read by name; "StortStr" sorts the rows).
class TfrmReportPageSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReportPageSetup(const ReportTemplate& tpl, QWidget* parent = nullptr);

    ReportPage page() const;
    // The template with the page, title, font and variables of the dialog.
    ReportTemplate applyTo(ReportTemplate tpl) const;

    QLineEdit* edtTitle;
    QComboBox* cbxFont;
    QComboBox* cbxPaper;
    QDoubleSpinBox* spnWidth;
    QDoubleSpinBox* spnHeight;
    QCheckBox* chkLandscape;
    QDoubleSpinBox* spnLeft;
    QDoubleSpinBox* spnTop;
    QDoubleSpinBox* spnRight;
    QDoubleSpinBox* spnBottom;
    QTableWidget* grdVariables; // name and value; the last row is free for a new one

    // OK is refused while the margins leave no room on the page or a variable
    // has no name or another's.
    void accept() override;

private:
    void showPaperOfSize();
    void keepFreeVariableRow();
};
