/*
 * Hosts the template designer: a graphics view over DesignScene beside a properties panel, both
 * bound to one ReportDesignModel that holds the template and its undo stack. Toolbar actions and
 * menus add objects and bands and change the page through the model. The scene then chooses the
 * new object or band, so the arrow keys act on it at once. Saving goes through a TemplateSaver
 * callback; the store-backed constructor wires it to SaveTemplate for the stored row. A clean undo
 * stack marks the template as saved, and closing with changes asks to save first.
 */
#include "ui/printing/reportdesigner.h"

#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/reportprint.h"
#include "ui/framework/tdmfm.h"
#include "ui/printing/designproperties.h"
#include "ui/printing/designscene.h"
#include "ui/printing/pagesetupdialog.h"

#include <QBuffer>
#include <QFileDialog>
#include <QGraphicsView>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <cmath>

namespace
{

// A new object of the kind in its usual size; the band may make it lower.
ReportObject newObject(ObjectKind kind, const QString& text)
{
    // Sizes are in millimetres at the band's origin. A line is 50 × 0, and every kind not listed
    // gets 30 × 5.
    ReportObject o;
    o.kind = kind;
    o.text = text;
    switch (kind) {
    case ObjectKind::Line:
        o.rect = QRectF(0, 0, 50, 0);
        break;
    case ObjectKind::Rectangle:
        o.rect = QRectF(0, 0, 40, 20);
        break;
    case ObjectKind::Barcode:
        o.rect = QRectF(0, 0, 40, 15);
        break;
    case ObjectKind::Image:
        o.rect = QRectF(0, 0, 20, 20);
        break;
    default:
        o.rect = QRectF(0, 0, 30, 5);
        break;
    }
    return o;
}

// What a new barcode encodes: the column of barcodes when the rows have one.
QString barcodeExpression(const QStringList& columns)
{
    // The first column whose name holds "BarCode", in any case, wins. Otherwise the first column
    // is used, and with no columns a quoted literal.
    for (const QString& column : columns)
        if (column.contains(QStringLiteral("BarCode"), Qt::CaseInsensitive))
            return column;
    return columns.isEmpty() ? QStringLiteral("'0123456789'") : columns.first();
}

} // namespace

// The saver captures the row by value, so it still refers to this stored template after the
// caller's row is gone.
TfrmReportDesigner::TfrmReportDesigner(const StoredTemplate& row, const ReportTemplate& tpl,
                                       ReportData data, QWidget* parent)
    : TfrmReportDesigner(
          row.reportName, tpl, std::move(data),
          [row](const ReportTemplate& t) { SaveTemplate(mainConnection(), row, t); }, parent)
{
}

TfrmReportDesigner::TfrmReportDesigner(const QString& name, const ReportTemplate& tpl,
                                       ReportData data, TemplateSaver save, QWidget* parent)
    : QDialog(parent), m_save(std::move(save)), m_data(std::move(data)),
      m_model(new ReportDesignModel(tpl, this))
{
    setObjectName(QStringLiteral("frmReportDesigner"));
    setWindowTitle(tr("Report Designer - %1[*]").arg(name));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    m_view = new QGraphicsView;
    // Scene units are view pixels at full size: logical DPI over 25.4 mm per inch, so 96 dpi gives
    // about 3.78 pixels per millimetre.
    m_scene = new DesignScene(*m_model, m_view->logicalDpiX() / 25.4, this);
    m_view->setScene(m_scene);
    // Dragging over an empty part of the page draws a rubber band that chooses every object inside
    // it.
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setBackgroundBrush(QColor(0x90, 0x90, 0x90));
    m_properties = new DesignProperties(*m_model, *m_scene, m_data);
    buildActions();

    auto* tools = new QToolBar;
    tools->addActions({actSave, actPreview, actPageSetup});
    tools->addSeparator();
    tools->addActions({actUndo, actRedo});
    tools->addSeparator();
    // Band and Field are menus. Their toolbar buttons open the menu on the first click instead of
    // through a separate arrow.
    for (QMenu* menu : {mnuBand, mnuField}) {
        tools->addAction(menu->menuAction());
        if (auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(menu->menuAction())))
            button->setPopupMode(QToolButton::InstantPopup);
    }
    tools->addActions(
        {actText, actExpression, actLine, actRectangle, actImage, actBarcode, actDelete});
    tools->addSeparator();
    tools->addActions({actZoomIn, actZoomOut});
    tools->addSeparator();
    tools->addAction(actExit);

    auto* splitter = new QSplitter;
    splitter->addWidget(m_view);
    splitter->addWidget(m_properties);
    splitter->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tools);
    layout->addWidget(splitter);
    resize(1100, 760);

    // The [*] in the title shows while the undo stack is away from its clean index; Save resets
    // that index.
    connect(m_model->undoStack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });
    m_view->setFocus();
}

TfrmReportDesigner::~TfrmReportDesigner()
{
    // The panel follows the scene, which empties itself as it goes.
    delete m_properties;
    delete m_scene;
}

void TfrmReportDesigner::buildActions()
{
    // Adding the action to the dialog makes its shortcut work while focus is in the view or the
    // panel.
    auto action = [this](const QString& text, const char* name, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    actSave = action(tr("Save"), "actSave", [this] { Save(); });
    actSave->setShortcut(QKeySequence::Save);
    actPreview = action(tr("Preview"), "actPreview",
                        [this] { PrintReport(this, m_model->tpl(), m_data, true); });
    actPageSetup = action(tr("Page Setup..."), "actPageSetup", [this] { pageSetup(); });
    // Undo and redo come from the stack, so their text and enabled state follow it. They are added
    // to the dialog for their shortcuts.
    actUndo = m_model->undoStack()->createUndoAction(this, tr("Undo"));
    actUndo->setObjectName(QStringLiteral("actUndo"));
    actUndo->setShortcut(QKeySequence::Undo);
    actRedo = m_model->undoStack()->createRedoAction(this, tr("Redo"));
    actRedo->setObjectName(QStringLiteral("actRedo"));
    actRedo->setShortcut(QKeySequence::Redo);
    addActions({actUndo, actRedo});
    actDelete = action(tr("Delete"), "actDelete", [this] { m_scene->deleteSelection(); });
    actText = action(tr("Text"), "actText",
                     [this] { AddObject(newObject(ObjectKind::Text, tr("Text"))); });
    actExpression = action(tr("Expression..."), "actExpression", [this] { addExpression(); });
    actLine = action(tr("Line"), "actLine", [this] { AddObject(newObject(ObjectKind::Line, {})); });
    actRectangle = action(tr("Rectangle"), "actRectangle",
                          [this] { AddObject(newObject(ObjectKind::Rectangle, {})); });
    actImage = action(tr("Image..."), "actImage", [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, tr("Image"), QString(), tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (!path.isEmpty())
            AddImage(path);
    });
    actBarcode = action(tr("Barcode"), "actBarcode", [this] {
        AddObject(
            newObject(ObjectKind::Barcode, barcodeExpression(DesignProperties::columnsOf(m_data))));
    });
    // Zoom only transforms the view, and each step multiplies the scale: one step in and one step
    // out return to 1.0 (1.25 × 0.8).
    actZoomIn = action(tr("Zoom In"), "actZoomIn", [this] { m_view->scale(1.25, 1.25); });
    actZoomIn->setShortcut(QKeySequence::ZoomIn);
    actZoomOut = action(tr("Zoom Out"), "actZoomOut", [this] { m_view->scale(0.8, 0.8); });
    actZoomOut->setShortcut(QKeySequence::ZoomOut);
    actExit = action(tr("Exit"), "actExit", [this] { reject(); });

    mnuBand = new QMenu(tr("Band"), this);
    mnuBand->menuAction()->setObjectName(QStringLiteral("actBand"));
    for (const BandKind kind :
         {BandKind::Title, BandKind::PageHeader, BandKind::GroupHeader, BandKind::Detail,
          BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter}) {
        QAction* a = mnuBand->addAction(BandKindTitle(kind));
        a->setObjectName(QStringLiteral("band_") + BandKindName(kind));
        // The new band is chosen on its own, so the next added object goes into it.
        connect(a, &QAction::triggered, this, [this, kind] {
            const int band = m_model->addBand(kind);
            m_scene->select({}, band);
        });
    }
    mnuField = new QMenu(tr("Field"), this);
    mnuField->menuAction()->setObjectName(QStringLiteral("actField"));
    // The Field entries are fixed when the dialog opens, one for each column of the data.
    const QStringList columns = DesignProperties::columnsOf(m_data);
    for (const QString& column : columns) {
        QAction* a = mnuField->addAction(column);
        a->setObjectName(QStringLiteral("field_") + column);
        connect(a, &QAction::triggered, this,
                [this, column] { AddObject(newObject(ObjectKind::Field, column)); });
    }
    if (columns.isEmpty())
        mnuField->addAction(tr("The window has no columns"))->setEnabled(false);
}

int TfrmReportDesigner::targetBand()
{
    // The chosen band, or the chosen object's band, comes first. Next is the first Detail band.
    // With no bands at all a Detail band is added; with bands but no Detail band, the first band
    // is used.
    const int chosen = m_scene->currentBand();
    if (chosen >= 0)
        return chosen;
    const QList<ReportBand>& bands = m_model->tpl().bands;
    for (int b = 0; b < bands.size(); ++b)
        if (bands[b].kind == BandKind::Detail)
            return b;
    return bands.isEmpty() ? m_model->addBand(BandKind::Detail) : 0;
}

ObjectRef TfrmReportDesigner::AddObject(ReportObject object)
{
    const int band = targetBand();
    const ReportTemplate& tpl = m_model->tpl();
    const ReportBand& b = tpl.bands[band];
    const double width =
        tpl.page.orientedSize().width() - tpl.page.marginLeft - tpl.page.marginRight;
    double x = 0;
    // The object starts just right of the rightmost object, rounded up to a whole millimetre. If
    // that would run past the printable width, it starts again at 0. For example, objects ending
    // at 42.3 mm put a 30 mm text at 43 mm; with 190 mm of room, one ending at 170 mm sends it
    // back to 0.
    for (const ReportObject& other : b.objects)
        x = std::max(x, std::ceil(other.rect.right()));
    if (x + object.rect.width() > width)
        x = 0;
    object.rect.moveTo(x, 0);
    // Images keep their aspect ratio when shrunk to the band, so a 20 × 20 image in a 6 mm band
    // becomes 6 × 6. Lines keep their zero height, and other kinds are cut to the band's height.
    if (object.kind == ObjectKind::Image && object.rect.height() > b.height)
        object.rect.setSize(object.rect.size() * (b.height / object.rect.height()));
    else if (object.kind != ObjectKind::Line)
        object.rect.setHeight(std::min(object.rect.height(), b.height));
    const ObjectRef ref = m_model->addObject(band, object);
    m_scene->select({ref});
    m_view->setFocus(); // the arrow keys move it at once
    return ref;
}

void TfrmReportDesigner::addExpression()
{
    QString text;
    // Loops until the input is cancelled or left empty, or until an expression passes. The last
    // text is offered again each round.
    for (;;) {
        bool ok = false;
        text = QInputDialog::getText(this, tr("Expression"), tr("Expression:"), QLineEdit::Normal,
                                     text, &ok)
                   .trimmed();
        if (!ok || text.isEmpty())
            return;
        const ReportObject object = newObject(ObjectKind::Expression, text);
        // The check runs on a copy of the target band holding only this object. value() gives a
        // default band if the index is out of range.
        const ReportBand& band = m_model->tpl().bands.value(targetBand());
        // A fault is shown, and the expression offered again to be put right.
        if (m_properties->passesCheck(ReportBand{band.kind, band.height, {}, false, {object}})) {
            AddObject(object);
            return;
        }
    }
}

bool TfrmReportDesigner::AddImage(const QString& path)
{
    // The file is read whole. An unreadable file leaves bytes empty and then fails below as a null
    // image.
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is sniffed from the bytes, not taken from the file's suffix.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    buffer.close();
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        ShowErrorBox(tr("\"%1\" is no picture that can be read.").arg(path));
        return false;
    }
    // The template keeps PNG and JPEG as they are and anything else as PNG.
    if (format != "png" && format != "jpeg") {
        bytes.clear();
        QBuffer png(&bytes);
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
    }
    ReportObject object = newObject(ObjectKind::Image, {});
    // The height stays at 20 mm and the width follows the picture's ratio: 400 × 200 px gives 40 ×
    // 20 mm. AddObject may then shrink both to the band.
    object.rect.setWidth(object.rect.height() * image.width() / image.height());
    object.image = bytes;
    AddObject(object);
    return true;
}

bool TfrmReportDesigner::Save()
{
    // The stack is marked clean only after the saver returns. A thrown failure leaves the changes
    // marked as unsaved.
    if (!Attempt([&] { m_save(m_model->tpl()); }))
        return false;
    m_model->undoStack()->setClean();
    return true;
}

void TfrmReportDesigner::pageSetup()
{
    // The whole template is replaced by one model change, so a page set-up is one undo step.
    TfrmReportPageSetup dialog(m_model->tpl(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_model->change(dialog.applyTo(m_model->tpl()), tr("Page set-up"));
}

void TfrmReportDesigner::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A page wider or longer than the view opens at its top-left corner, where
    // the bands' names are.
    m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->minimum());
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->minimum());
}

void TfrmReportDesigner::done(int result)
{
    // Exit, Escape and the title bar's close all end here. With changes, a yes whose save fails
    // keeps the dialog open; a no closes it and drops the changes.
    if (!m_model->undoStack()->isClean() &&
        AskYesNo(tr("The template has been changed. Save the changes?")) && !Save())
        return;
    QDialog::done(result);
}
