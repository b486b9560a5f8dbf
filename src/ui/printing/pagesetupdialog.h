#pragma once

#include "printing/reporttemplate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// The page of a template: paper (a named size or one of its own), orientation
// and margins, with the report's title and its default font.
class TfrmReportPageSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReportPageSetup(const ReportTemplate& tpl, QWidget* parent = nullptr);

    ReportPage page() const;
    QString title() const;
    QString fontFamily() const;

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

    // OK is refused while the margins leave no room on the page.
    void accept() override;

private:
    void showPaperOfSize();
};
