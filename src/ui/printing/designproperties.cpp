/*
 * Shows and edits the properties of what the design scene has selected: one object, one band, or a
 * hint page otherwise. refresh runs on every selection change and model change, picks the page and
 * fills its widgets with m_filling set, so their signals make no edits. Each widget's signal goes
 * through edit or editBand, which copy the current object or band, apply the change and hand the
 * result to the model as one undo step. Text, column and group edits are first tried on a one-band
 * probe template against the window's data, and a refused text is reported once.
 */
#include "ui/printing/designproperties.h"

#include "sql/recordset.h"
#include "ui/framework/failures.h"
#include "ui/printing/designscene.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>

namespace
{

QDoubleSpinBox* lengthBox(double least, double most, int decimals = 1)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(least, most);
    box->setDecimals(decimals);
    box->setSuffix(QStringLiteral(" mm"));
    // One value when the operator has finished typing, not one per key.
    box->setKeyboardTracking(false);
    return box;
}

// Lays the widgets side by side with no margins and a stretch after them, so they keep to the
// left; the holder is what the form row and setRowVisible see.
QWidget* row(const QList<QWidget*>& widgets)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return holder;
}

// A value not in the list is added with its own text and selected, so a template's unlisted font,
// alignment or barcode type still shows as it is.
void selectData(QComboBox* box, const QVariant& value)
{
    int index = box->findData(value);
    if (index < 0) {
        box->addItem(value.toString(), value);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

bool isTextual(ObjectKind kind)
{
    return kind == ObjectKind::Text || kind == ObjectKind::Field || kind == ObjectKind::Expression;
}

} // namespace

DesignProperties::DesignProperties(ReportDesignModel& model, DesignScene& scene,
                                   const ReportData& data, QWidget* parent)
    : QWidget(parent), m_model(model), m_scene(scene), m_data(data)
{
    // Page order is fixed, 0 hint, 1 object, 2 band, and refresh selects by these indexes.
    m_pages = new QStackedWidget(this);
    auto* none = new QLabel(tr("Choose one object or band to see its properties."));
    none->setWordWrap(true);
    none->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pages->addWidget(none);
    m_pages->addWidget(buildObjectPage());
    m_pages->addWidget(buildBandPage());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    connect(&scene, &QGraphicsScene::selectionChanged, this, &DesignProperties::refresh);
    connect(&model, &ReportDesignModel::changed, this, &DesignProperties::refresh);
    // The first refresh fills the page for whatever is already selected.
    refresh();
}

QStringList DesignProperties::columnsOf(const ReportData& data)
{
    // The main rows' fields come bare, each named set's fields as set.field; a set without rows
    // adds nothing. Example: rows with Qty and a set Head with No give Qty, Head.No.
    QStringList columns = data.rows ? data.rows->fields() : QStringList();
    for (auto it = data.sets.begin(); it != data.sets.end(); ++it)
        if (it.value())
            for (const QString& field : it.value()->fields())
                columns << it.key() + u'.' + field;
    return columns;
}

QWidget* DesignProperties::buildObjectPage()
{
    auto* page = new QWidget;
    m_objectForm = new QFormLayout(page);
    m_objectKind = new QLabel;
    m_objectForm->addRow(tr("Object"), m_objectKind);

    edtText = new QLineEdit;
    m_objectForm->addRow(tr("Text"), edtText);
    connect(edtText, &QLineEdit::editingFinished, this, [this] {
        const QString text = edtText->text();
        // The last argument asks edit to check the new text against the data before it is taken.
        edit(
            tr("Change text"), [text](ReportObject& o) { o.text = text; }, true);
    });

    cbxColumn = new QComboBox;
    cbxColumn->setEditable(true);
    // NoInsert keeps typed names out of the list; the typed text is still bound through the line
    // edit.
    cbxColumn->setInsertPolicy(QComboBox::NoInsert);
    cbxColumn->addItems(columnsOf(m_data));
    m_objectForm->addRow(tr("Column"), cbxColumn);
    auto bindColumn = [this] {
        const QString column = cbxColumn->currentText().trimmed();
        // A Field object keeps its column name in text, the member a Text object holds its words
        // in.
        edit(
            tr("Change column"), [column](ReportObject& o) { o.text = column; }, true);
    };
    connect(cbxColumn, &QComboBox::activated, this, bindColumn);
    // Picking from the list and finishing typing both bind the column.
    connect(cbxColumn->lineEdit(), &QLineEdit::editingFinished, this, bindColumn);

    cbxFormat = new QComboBox;
    cbxFormat->setEditable(true);
    cbxFormat->setInsertPolicy(QComboBox::NoInsert);
    cbxFormat->addItems({QString(), QStringLiteral("0"), QStringLiteral("0.00"),
                         QStringLiteral("#,##0.00"), QStringLiteral("0.000"),
                         QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd hh:mm")});
    m_objectForm->addRow(tr("Format"), cbxFormat);
    auto setFormat = [this] {
        const QString format = cbxFormat->currentText().trimmed();
        edit(tr("Change format"), [format](ReportObject& o) { o.format = format; });
    };
    connect(cbxFormat, &QComboBox::activated, this, setFormat);
    connect(cbxFormat->lineEdit(), &QLineEdit::editingFinished, this, setFormat);

    cbxFont = new QComboBox;
    // Empty data stands for the template's own font, so choosing it clears the object's family.
    cbxFont->addItem(tr("The template's font"), QString());
    for (const QString& family : QFontDatabase::families())
        cbxFont->addItem(family, family);
    m_objectForm->addRow(tr("Font"), cbxFont);
    connect(cbxFont, &QComboBox::activated, this, [this] {
        const QString family = cbxFont->currentData().toString();
        edit(tr("Change font"), [family](ReportObject& o) { o.font.family = family; });
    });

    spnFontSize = new QDoubleSpinBox;
    spnFontSize->setRange(4, 96);
    spnFontSize->setDecimals(1);
    spnFontSize->setSingleStep(0.5);
    spnFontSize->setKeyboardTracking(false);
    m_objectForm->addRow(tr("Size"), spnFontSize);
    connect(spnFontSize, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        edit(tr("Change font size"), [size](ReportObject& o) { o.font.pointSize = size; });
    });

    chkBold = new QCheckBox(tr("Bold"));
    chkItalic = new QCheckBox(tr("Italic"));
    m_objectForm->addRow(QString(), row({chkBold, chkItalic}));
    connect(chkBold, &QCheckBox::toggled, this,
            [this](bool on) { edit(tr("Bold"), [on](ReportObject& o) { o.font.bold = on; }); });
    connect(chkItalic, &QCheckBox::toggled, this,
            [this](bool on) { edit(tr("Italic"), [on](ReportObject& o) { o.font.italic = on; }); });

    cbxAlign = new QComboBox;
    cbxAlign->addItem(tr("Left"), int(Qt::AlignLeft));
    cbxAlign->addItem(tr("Centre"), int(Qt::AlignHCenter));
    cbxAlign->addItem(tr("Right"), int(Qt::AlignRight));
    cbxVAlign = new QComboBox;
    cbxVAlign->addItem(tr("Top"), int(Qt::AlignTop));
    cbxVAlign->addItem(tr("Middle"), int(Qt::AlignVCenter));
    cbxVAlign->addItem(tr("Bottom"), int(Qt::AlignBottom));
    m_objectForm->addRow(tr("Alignment"), row({cbxAlign, cbxVAlign}));
    auto setAlignment = [this] {
        // Horizontal and vertical flags are ORed into one alignment, and showObject splits them
        // again with the Qt masks; Right and Bottom give AlignRight | AlignBottom.
        const int alignment = cbxAlign->currentData().toInt() | cbxVAlign->currentData().toInt();
        edit(tr("Change alignment"), [alignment](ReportObject& o) { o.alignment = alignment; });
    };
    connect(cbxAlign, &QComboBox::activated, this, setAlignment);
    connect(cbxVAlign, &QComboBox::activated, this, setAlignment);

    chkWordWrap = new QCheckBox(tr("Wrap words"));
    m_objectForm->addRow(QString(), chkWordWrap);
    connect(chkWordWrap, &QCheckBox::toggled, this, [this](bool on) {
        edit(tr("Wrap words"), [on](ReportObject& o) { o.wordWrap = on; });
    });

    const QList<std::pair<QString, int>> sides{{tr("Left"), FrameLeft},
                                               {tr("Top"), FrameTop},
                                               {tr("Right"), FrameRight},
                                               {tr("Bottom"), FrameBottom}};
    QList<QWidget*> sideBoxes;
    for (const auto& [caption, side] : sides) {
        auto* box = new QCheckBox(caption);
        chkFrame << box;
        sideBoxes << box;
        // sides is a local list, gone when a box is toggled later, so the side is copied into the
        // capture.
        connect(box, &QCheckBox::toggled, this, [this, side = side](bool on) {
            edit(tr("Change frame"), [side, on](ReportObject& o) {
                // Only this side's bit is set or cleared; the other sides stay.
                o.frame = on ? (o.frame | side) : (o.frame & ~side);
            });
        });
    }
    m_objectForm->addRow(tr("Frame"), row(sideBoxes));

    spnLineWidth = lengthBox(0.1, 5, 2);
    spnLineWidth->setSingleStep(0.1);
    m_objectForm->addRow(tr("Line width"), spnLineWidth);
    connect(spnLineWidth, &QDoubleSpinBox::valueChanged, this, [this](double width) {
        edit(tr("Change line width"), [width](ReportObject& o) { o.lineWidth = width; });
    });

    cbxBarcodeType = new QComboBox;
    cbxBarcodeType->addItem(tr("Automatic"), QString());
    // Empty data means Automatic; the other entries carry their own name as data.
    for (const char* type : {"EAN13", "EAN8", "UPCA", "CODE128", "CODE39", "QR"})
        cbxBarcodeType->addItem(QLatin1String(type), QLatin1String(type));
    m_objectForm->addRow(tr("Barcode type"), cbxBarcodeType);
    connect(cbxBarcodeType, &QComboBox::activated, this, [this] {
        const QString type = cbxBarcodeType->currentData().toString();
        edit(tr("Change barcode type"), [type](ReportObject& o) { o.barcodeType = type; });
    });
    chkBarcodeText = new QCheckBox(tr("Text under the bars"));
    m_objectForm->addRow(QString(), chkBarcodeText);
    connect(chkBarcodeText, &QCheckBox::toggled, this, [this](bool on) {
        edit(tr("Text under the bars"), [on](ReportObject& o) { o.barcodeText = on; });
    });

    spnLeft = lengthBox(0, 2000);
    spnTop = lengthBox(0, 2000);
    spnWidth = lengthBox(0, 2000);
    spnHeight = lengthBox(0, 2000);
    m_objectForm->addRow(tr("Left, top"), row({spnLeft, spnTop}));
    m_objectForm->addRow(tr("Width, height"), row({spnWidth, spnHeight}));
    // Each box drives one QRectF member: left and top move the rect and keep its size, width and
    // height resize it and keep its corner.
    const QList<std::pair<QDoubleSpinBox*, void (QRectF::*)(qreal)>> geometry{
        {spnLeft, &QRectF::moveLeft},
        {spnTop, &QRectF::moveTop},
        {spnWidth, &QRectF::setWidth},
        {spnHeight, &QRectF::setHeight}};
    for (const auto& [box, set] : geometry)
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, set = set](double mm) {
            edit(tr("Move"), [set, mm](ReportObject& o) { (o.rect.*set)(mm); });
        });
    return page;
}

QWidget* DesignProperties::buildBandPage()
{
    auto* page = new QWidget;
    m_bandForm = new QFormLayout(page);
    m_bandKind = new QLabel;
    m_bandForm->addRow(tr("Band"), m_bandKind);
    spnBandHeight = lengthBox(1, 1000);
    m_bandForm->addRow(tr("Height"), spnBandHeight);
    connect(spnBandHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double mm) { editBand([mm](ReportBand& b) { b.height = mm; }); });
    edtGroup = new QLineEdit;
    m_bandForm->addRow(tr("Group by"), edtGroup);
    connect(edtGroup, &QLineEdit::editingFinished, this, [this] {
        const QString expression = edtGroup->text().trimmed();
        editBand([expression](ReportBand& b) { b.groupExpression = expression; }, true);
    });
    chkNewPage = new QCheckBox(tr("Start on a new page"));
    m_bandForm->addRow(QString(), chkNewPage);
    connect(chkNewPage, &QCheckBox::toggled, this,
            [this](bool on) { editBand([on](ReportBand& b) { b.newPageBefore = on; }); });
    return page;
}

void DesignProperties::refresh()
{
    const QList<ObjectRef> objects = m_scene.selectedObjects();
    const int band = m_scene.selectedBand();
    // The object page needs exactly one selected object and no selected band; the band page needs
    // no selected objects and a band inside the template; anything else gets the hint page.
    m_object = objects.size() == 1 && band < 0 ? objects.first() : ObjectRef{};
    m_band = objects.isEmpty() && band < m_model.tpl().bands.size() ? band : -1;
    // A new selection or model change forgets the refused text, so it can be reported again.
    m_refused.reset();
    // m_filling stays true until refresh returns, so the setValue and setChecked calls below make
    // no edits.
    const QScopedValueRollback filling(m_filling, true);
    if (const ReportObject* o = m_model.object(m_object)) {
        showObject(*o);
        m_pages->setCurrentIndex(1);
    } else if (m_band >= 0) {
        showBand(m_model.tpl().bands[m_band]);
        m_pages->setCurrentIndex(2);
    } else {
        m_pages->setCurrentIndex(0);
    }
}

void DesignProperties::showObject(const ReportObject& o)
{
    const bool textual = isTextual(o.kind);
    const bool barcode = o.kind == ObjectKind::Barcode;
    const bool drawn = o.kind == ObjectKind::Line || o.kind == ObjectKind::Rectangle;
    m_objectKind->setText(ObjectKindTitle(o.kind));
    // Rows follow the kind: text for Text, Expression and Barcode, column for Field, font rows for
    // textual kinds and barcodes, alignment and wrapping for textual ones, frame for all but lines
    // and rectangles, barcode rows for barcodes.
    m_objectForm->setRowVisible(edtText, o.kind != ObjectKind::Field && (textual || barcode));
    m_objectForm->setRowVisible(cbxColumn, o.kind == ObjectKind::Field);
    m_objectForm->setRowVisible(cbxFormat, textual || barcode);
    m_objectForm->setRowVisible(cbxFont, textual || barcode);
    m_objectForm->setRowVisible(spnFontSize, textual || barcode);
    m_objectForm->setRowVisible(chkBold->parentWidget(), textual || barcode);
    m_objectForm->setRowVisible(cbxAlign->parentWidget(), textual);
    m_objectForm->setRowVisible(chkWordWrap, textual);
    m_objectForm->setRowVisible(chkFrame.first()->parentWidget(), !drawn);
    m_objectForm->setRowVisible(cbxBarcodeType, barcode);
    m_objectForm->setRowVisible(chkBarcodeText, barcode);
    // The same field holds a Text's words and the expression of the other kinds; only its label
    // changes.
    if (auto* label = qobject_cast<QLabel*>(m_objectForm->labelForField(edtText)))
        label->setText(o.kind == ObjectKind::Text ? tr("Text") : tr("Expression"));

    // Every widget is filled, shown or hidden; with m_filling set this makes no edits.
    edtText->setText(o.text);
    cbxColumn->setCurrentText(o.text);
    cbxFormat->setCurrentText(o.format);
    selectData(cbxFont, o.font.family);
    spnFontSize->setValue(o.font.pointSize);
    chkBold->setChecked(o.font.bold);
    chkItalic->setChecked(o.font.italic);
    // Example: AlignRight | AlignBottom selects Right and Bottom.
    selectData(cbxAlign, int(o.alignment & Qt::AlignHorizontal_Mask));
    selectData(cbxVAlign, int(o.alignment & Qt::AlignVertical_Mask));
    chkWordWrap->setChecked(o.wordWrap);
    // Box i is checked from bit 1 << i while its toggle sets its Frame constant; the two agree
    // only when those constants are bits 0 to 3 in the order left, top, right, bottom.
    for (int side = 0; side < chkFrame.size(); ++side)
        chkFrame[side]->setChecked(o.frame & (1 << side));
    spnLineWidth->setValue(o.lineWidth);
    selectData(cbxBarcodeType, o.barcodeType);
    chkBarcodeText->setChecked(o.barcodeText);
    spnLeft->setValue(o.rect.x());
    spnTop->setValue(o.rect.y());
    spnWidth->setValue(o.rect.width());
    spnHeight->setValue(o.rect.height());
}

void DesignProperties::showBand(const ReportBand& band)
{
    const bool group = band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter;
    const bool onPage = band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter ||
                        band.kind == BandKind::Title;
    m_bandKind->setText(BandKindTitle(band.kind));
    // The group expression shows only for group bands, the new-page box for all but page header,
    // page footer and title.
    m_bandForm->setRowVisible(edtGroup, group);
    m_bandForm->setRowVisible(chkNewPage, !onPage);
    spnBandHeight->setValue(band.height);
    edtGroup->setText(band.groupExpression);
    chkNewPage->setChecked(band.newPageBefore);
}

void DesignProperties::edit(const QString& undoText,
                            const std::function<void(ReportObject&)>& change, bool checked)
{
    const ReportObject* current = m_model.object(m_object);
    // Nothing is edited while refresh fills the widgets or when no single object is selected.
    if (m_filling || !current)
        return;
    ReportObject changed = *current;
    change(changed);
    const ReportBand& band = m_model.tpl().bands[m_object.band];
    // The changed object is checked alone, in a probe band of its own band's kind and height; an
    // unchanged text is not checked again.
    if (checked && changed != *current &&
        !passesOnce(changed.text, ReportBand{band.kind, band.height, {}, false, {changed}}))
        return;
    // setObject makes no step when the object is unchanged, as change() compares whole templates.
    m_model.setObject(m_object, changed, undoText);
}

void DesignProperties::editBand(const std::function<void(ReportBand&)>& change, bool checked)
{
    if (m_filling || m_band < 0 || m_band >= m_model.tpl().bands.size())
        return;
    ReportBand changed = m_model.tpl().bands[m_band];
    change(changed);
    // A group expression is read as a group header reads it, whichever band holds it.
    if (checked && !changed.groupExpression.isEmpty() &&
        !passesOnce(
            changed.groupExpression,
            ReportBand{BandKind::GroupHeader, changed.height, changed.groupExpression, false, {}}))
        return;
    m_model.setBandProperties(m_band, changed);
}

bool DesignProperties::passesOnce(const QString& text, const ReportBand& probe)
{
    // A box reports a finished edit more than once (Return, then leaving it);
    // the fault is told once.
    if (m_refused && *m_refused == text)
        return false;
    if (passesCheck(probe))
        return true;
    // Only the last refused text is remembered; a different failing text is reported and replaces
    // it.
    m_refused = text;
    return false;
}

bool DesignProperties::passesCheck(const ReportBand& probe) const
{
    // Without the window's rows there are no names to check against; the preview
    // and the print still show every fault.
    if (!m_data.rows)
        return true;
    // The probe takes the page, font and variables of the real template, so its one band is read
    // as the real template would read it.
    ReportTemplate probeTemplate;
    probeTemplate.page = m_model.tpl().page;
    probeTemplate.fontFamily = m_model.tpl().fontFamily;
    probeTemplate.variables = m_model.tpl().variables;
    probeTemplate.bands << probe;
    return Attempt([&] { CheckReport(probeTemplate, m_data); });
}
