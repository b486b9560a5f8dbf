#pragma once

#include "printing/reportlayout.h"
#include "ui/printing/designmodel.h"

#include <QWidget>

class DesignScene;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The properties of what is chosen in the designer: of one object (its text,
// column or expression, format, font, alignment, frame, line, barcode and place)
// or of one band (height, group expression, page break). Each edit is one undo
// step. A text that holds expressions is first laid out over the window's first
// row: one naming nothing or written wrong is shown and not taken, and stays in
// its box to be put right.
class DesignProperties : public QWidget
{
    Q_OBJECT
public:
    DesignProperties(ReportDesignModel& model, DesignScene& scene, const ReportData& data,
                     QWidget* parent = nullptr);

    // Lays the band out over the window's first row; false when that fails (shown).
    bool passesCheck(const ReportBand& probe) const;

    // The columns a Field may show: the rows' own, then "Set.Column" of the
    // window's other data.
    static QStringList columnsOf(const ReportData& data);

    // The object page.
    QLineEdit* edtText;
    QComboBox* cbxColumn;
    QComboBox* cbxFormat;
    QComboBox* cbxFont;
    QDoubleSpinBox* spnFontSize;
    QCheckBox* chkBold;
    QCheckBox* chkItalic;
    QComboBox* cbxAlign;
    QComboBox* cbxVAlign;
    QCheckBox* chkWordWrap;
    QList<QCheckBox*> chkFrame; // left, top, right, bottom
    QDoubleSpinBox* spnLineWidth;
    QComboBox* cbxBarcodeType;
    QCheckBox* chkBarcodeText;
    QDoubleSpinBox* spnLeft;
    QDoubleSpinBox* spnTop;
    QDoubleSpinBox* spnWidth;
    QDoubleSpinBox* spnHeight;
    // The band page.
    QDoubleSpinBox* spnBandHeight;
    QLineEdit* edtGroup;
    QCheckBox* chkNewPage;

private:
    QWidget* buildObjectPage();
    QWidget* buildBandPage();
    void refresh();
    void showObject(const ReportObject& o);
    void showBand(const ReportBand& band);
    // Changes one property of the object or band shown, as one undo step; a
    // `checked` change is laid out over the first row first.
    void edit(const QString& undoText, const std::function<void(ReportObject&)>& change,
              bool checked = false);
    void editBand(const std::function<void(ReportBand&)>& change, bool checked = false);
    // passesCheck, but silent for the text refused last (already told).
    bool passesOnce(const QString& text, const ReportBand& probe);

    ReportDesignModel& m_model;
    DesignScene& m_scene;
    const ReportData& m_data;
    QStackedWidget* m_pages;
    QFormLayout* m_objectForm;
    QFormLayout* m_bandForm;
    QLabel* m_objectKind;
    QLabel* m_bandKind;
    ObjectRef m_object; // what the object page shows
    int m_band = -1;    // what the band page shows
    bool m_filling = false;
    std::optional<QString> m_refused; // the text whose fault was shown last
};
