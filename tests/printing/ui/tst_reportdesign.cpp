/*
 * Drives the report designer, its template manager and the print-menu hook against a fresh test
 * book. Each test builds a template, either a rich one with a group band, picture, barcode,
 * variables and a turned page or a single empty detail band, and often stores it through the
 * template store. It then works the windows through their actions, scene, property panel and
 * dialogs, and checks the template in memory or in the store, the undo stack and the message boxes
 * raised. MessageRecorder collects the boxes and hands out queued yes/no answers in order. Each
 * whenModal handler is registered before the action that opens its dialog, and nested for dialogs
 * opened from inside another.
 */
#include "printing/defaulttemplates.h"
#include "printing/reportlayout.h"
#include "printing/templatestore.h"
#include "sql/recordset.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "support/ui/windowtesting.h"
#include "ui/framework/rootform.h"
#include "ui/framework/tdmfm.h"
#include "ui/printing/designproperties.h"
#include "ui/printing/designscene.h"
#include "ui/printing/pagesetupdialog.h"
#include "ui/printing/reportdesign.h"
#include "ui/printing/reportdesigner.h"
#include "ui/printing/templatedialogs.h"

#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace
{

// Gives layouts and field binding their columns: GoodsCode, GoodsName and Amount, with two rows.
// Amounts are kept as text, so "12.50" and "3" stay as written.
RecordSet goodsRows()
{
    // The order of the names fixes the column indices 0, 1 and 2 used by setValueAt below.
    RecordSet rows(
        {QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("Amount")});
    // Each tuple holds plain C strings, so each value is turned into a QString with fromLatin1
    // before it is stored.
    for (const auto& [code, name, amount] :
         {std::tuple{"A1", "Widget A", "12.50"}, std::tuple{"B2", "Widget B", "3"}}) {
        const int r = rows.appendRow();
        rows.setValueAt(r, 0, QString::fromLatin1(code));
        rows.setValueAt(r, 1, QString::fromLatin1(name));
        rows.setValueAt(r, 2, QString::fromLatin1(amount));
    }
    return rows;
}

// A document template with something of everything a template keeps: groups,
// a picture, a barcode, variables, a turned page.
ReportTemplate richTemplate()
{
    // Starts from the default document layout, built from one header field, two column specs and a
    // column name. The band inserted at index 1 below assumes this layout already has at least one
    // band.
    ReportTemplate tpl = DefaultDocumentTemplate(
        QStringLiteral("Invoice"), {{QStringLiteral("Bill No"), QStringLiteral("Header.OrderNo")}},
        {{QStringLiteral("GoodsName"), QStringLiteral("Goods"), 200, false, false, {}},
         {QStringLiteral("Amount"), QStringLiteral("Amount"), 100, true, true,
          QStringLiteral("#,##0.00")}},
        QStringLiteral("Amount"));
    // A turned page and a variable make the round-trip comparison cover page settings and
    // variables as well as bands.
    tpl.page.landscape = true;
    tpl.variables.insert(QStringLiteral("StortStr"), QStringLiteral("GoodsCode DESC"));
    // The picture is encoded as PNG in memory, so the image object holds PNG bytes, as imported
    // pictures do.
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    ReportObject image;
    image.kind = ObjectKind::Image;
    // The fractional edges mean the equality checks after storing also cover non-whole
    // millimetres.
    image.rect = QRectF(0.5, 0, 12.25, 6);
    image.image = png.data();
    ReportObject barcode;
    barcode.kind = ObjectKind::Barcode;
    barcode.rect = QRectF(20, 0, 40, 6);
    barcode.text = QStringLiteral("GoodsCode");
    barcode.barcodeType = QStringLiteral("CODE128");
    barcode.barcodeText = false;
    // The group header sits at index 1, holding the picture as object 0 and the barcode as object
    // 1. designerRoundTripsATemplate deletes object {1, 0} and expects only the barcode to remain.
    tpl.bands.insert(
        1, ReportBand{
               BandKind::GroupHeader, 6.5, QStringLiteral("GoodsCode"), true, {image, barcode}});
    return tpl;
}

// One 8 mm detail band with no objects. imageFromFile relies on that height, and
// pageSetupIsOneStep compares against a fresh copy after undoing.
ReportTemplate detailOnly()
{
    ReportTemplate tpl;
    tpl.bands << ReportBand{BandKind::Detail, 8, {}, false, {}};
    return tpl;
}

// Looks the action up by objectName. qFatal ends the run when it is missing, so callers never get
// a null action.
QAction* menuItem(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->actions())
        if (a->objectName() == name)
            return a;
    qFatal("no menu item %s", qPrintable(name));
}

// Flattens the text of every placed object, page by page, in layout order.
QStringList printedTexts(const LaidOutReport& report)
{
    QStringList texts;
    for (const LaidOutPage& page : report.pages)
        for (const PlacedObject& o : page.objects)
            texts << o.text;
    return texts;
}

} // namespace

// The shared RecordSet lives as long as the test object, and every designer and manager built in a
// test reads it through data().
class TestReportDesign : public QObject
{
    Q_OBJECT
    TestEnv env;
    RecordSet rows = goodsRows();

    // ReportData keeps only the address of the member rows. It is valid while this object exists,
    // which covers every window a test builds.
    ReportData data() const
    {
        ReportData d;
        d.rows = &rows;
        return d;
    }

private Q_SLOTS:
    // Every test needs an administrator logged in to a newly created book.
    void initTestCase() { env.loginAsAdmin(env.createBook(), &mainSession()); }

    // Loading a template into the designer and saving it stores the same
    // template; edits undone to the last one give it back, and redone give the
    // edited one again.
    void designerRoundTripsATemplate()
    {
        Connection& conn = mainConnection();
        const ReportTemplate tpl = richTemplate();
        // Stores the rich template under its own module name. The returned row's reportNo is used
        // to load it back and to check what Save wrote.
        const StoredTemplate row =
            AddTemplate(conn, QStringLiteral("frmRoundTrip"), QStringLiteral("Invoice"), tpl);
        // The designer is given the template as loaded from the store, so the first check also
        // proves that storing and loading keep it whole.
        TfrmReportDesigner designer(row, LoadTemplate(conn, row.reportNo), data());
        QVERIFY(designer.model().tpl() == tpl);
        QVERIFY(designer.Save());
        QVERIFY(LoadTemplate(conn, row.reportNo) == tpl);

        // Five edits follow, and each must be one undo command for the count of 5: add a summary
        // band, add a text, move, resize, delete.
        menuItem(designer.mnuBand, QStringLiteral("band_summary"))->trigger();
        designer.actText->trigger();
        // The expected rect (3, 1, 32, 5) further down shows how these calls act on a 30 by 5 box
        // at the band origin. The false call moves it by 3 and 1, and the true call widens it by 2
        // instead of moving it.
        designer.scene().nudgeSelection(3, 1, false);
        designer.scene().nudgeSelection(2, 0, true);
        // Band 1 is the group header, so object 0 is the picture.
        designer.scene().select({{1, 0}});
        designer.actDelete->trigger();
        const ReportTemplate edited = designer.model().tpl();
        QCOMPARE(designer.model().undoStack()->count(), 5);
        QVERIFY(!(edited == tpl));

        // Undo and redo run until their actions disable, so they reach the ends of the stack
        // whatever its length.
        while (designer.actUndo->isEnabled())
            designer.actUndo->trigger();
        QVERIFY(designer.model().tpl() == tpl);
        while (designer.actRedo->isEnabled())
            designer.actRedo->trigger();
        QVERIFY(designer.model().tpl() == edited);
        // The new summary band is the last one of its kind. bandsOf gives pointers, hence the
        // dereference.
        const ReportBand& summary = *edited.bandsOf(BandKind::Summary).constLast();
        QCOMPARE(summary.objects.size(), 1);
        QCOMPARE(summary.objects[0].rect, QRectF(3, 1, 32, 5));
        QCOMPARE(edited.bands[1].objects.size(), 1); // the picture deleted, the barcode left
        QCOMPARE(edited.bands[1].objects[0].kind, ObjectKind::Barcode);
    }

    // The designer's own actions: a Field on the detail band, bound to another
    // column (a column the rows lack is refused with the layout's message and
    // left in its box), moved with the mouse onto the millimetre grid and with
    // an arrow key, both moves undone, saved; the stored template then prints
    // the column's values.
    void fieldPlacedMovedUndoneAndPrinted()
    {
        Connection& conn = mainConnection();
        const StoredTemplate row = AddTemplate(conn, QStringLiteral("frmPlaceField"),
                                               QStringLiteral("Labels"), detailOnly());
        // This designer gets detailOnly() directly rather than the stored copy. Saving still
        // writes to row.reportNo.
        TfrmReportDesigner designer(row, detailOnly(), data());
        // The window must be shown and exposed so that mouse positions map through a real
        // viewport.
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        DesignScene& scene = designer.scene();
        DesignProperties& panel = designer.properties();

        // An empty selection with band 0 current makes the Field menu insert into band 0, so the
        // new field is ObjectRef {0, 0}.
        scene.select({}, 0);
        menuItem(designer.mnuField, QStringLiteral("field_GoodsCode"))->trigger();
        const ObjectRef field{0, 0};
        QCOMPARE(scene.selectedObjects(), QList<ObjectRef>{field});
        QCOMPARE(designer.model().object(field)->kind, ObjectKind::Field);
        QCOMPARE(designer.model().object(field)->text, QStringLiteral("GoodsCode"));

        {
            // The recorder lives only for this block, so only the box from the refused column is
            // counted.
            MessageRecorder messages;
            // GoodName is not a column of goodsRows. Return commits it, one box names it in
            // quotes, and the object keeps GoodsCode while the combo keeps what was typed.
            panel.cbxColumn->setCurrentText(QStringLiteral("GoodName"));
            QTest::keyClick(panel.cbxColumn->lineEdit(), Qt::Key_Return);
            QCOMPARE(messages.boxes.size(), 1);
            QVERIFY2(messages.lastText().contains(QStringLiteral("\"GoodName\"")),
                     qPrintable(messages.lastText()));
            QCOMPARE(designer.model().object(field)->text, QStringLiteral("GoodsCode"));
            QCOMPARE(panel.cbxColumn->currentText(), QStringLiteral("GoodName"));
        }
        panel.cbxColumn->setCurrentText(QStringLiteral("GoodsName"));
        QTest::keyClick(panel.cbxColumn->lineEdit(), Qt::Key_Return);
        QCOMPARE(designer.model().object(field)->text, QStringLiteral("GoodsName"));

        // Grabbed in its middle and dragged 10.2 mm right and 0.2 mm down: it lands
        // on whole millimetres.
        const double ppm = scene.pixelsPerMm();
        const QPointF middle = scene.bandOrigin(0) + QPointF(15, 2.5) * ppm;
        QWidget* viewport = designer.view()->viewport();
        const QPoint from = designer.view()->mapFromScene(middle);
        // Dragging by 10.2 mm and 0.2 mm lands on whole millimetres, at (10, 0).
        const QPoint to = designer.view()->mapFromScene(middle + QPointF(10.2, 0.2) * ppm);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        QCOMPARE(designer.model().object(field)->rect, QRectF(10, 0, 30, 5));
        QCOMPARE(scene.selectedObjects(), QList<ObjectRef>{field});
        // One Right key press moves the selection 1 mm, so x goes from 10 to 11.
        QTest::keyClick(viewport, Qt::Key_Right);
        QCOMPARE(designer.model().object(field)->rect, QRectF(11, 0, 30, 5));

        // Two undos take back the key move and the drag, in that order. The column change is an
        // earlier command, so it stays.
        designer.actUndo->trigger();
        designer.actUndo->trigger();
        QCOMPARE(designer.model().object(field)->rect, QRectF(0, 0, 30, 5));
        QCOMPARE(designer.model().object(field)->text, QStringLiteral("GoodsName"));

        // Saving marks the undo stack clean. The stored template prints GoodsName once per row.
        designer.actSave->trigger();
        QVERIFY(designer.model().undoStack()->isClean());
        const ReportTemplate stored = LoadTemplate(conn, row.reportNo);
        QCOMPARE(printedTexts(LayOutReport(stored, data())), (QStringList{"Widget A", "Widget B"}));
        designer.close();
    }

    // Closing with unsaved changes asks; No leaves the row as it was, Yes saves.
    void closingAsksToSave()
    {
        Connection& conn = mainConnection();
        const StoredTemplate row =
            AddTemplate(conn, QStringLiteral("frmCloseAsks"), QStringLiteral("List"), detailOnly());
        // Both passes use the same stored row. Each adds a line to a fresh designer, queues one
        // answer and exits, so No must leave the row empty and Yes must store the single line.
        for (const bool save : {false, true}) {
            TfrmReportDesigner designer(row, detailOnly(), data());
            designer.actLine->trigger();
            MessageRecorder messages;
            messages.answers << save;
            designer.actExit->trigger();
            QCOMPARE(messages.texts(),
                     QStringList{"The template has been changed. Save the changes?"});
            QCOMPARE(LoadTemplate(conn, row.reportNo).bands[0].objects.size(), save ? 1 : 0);
        }
    }

    // Page set-up refuses margins that leave no room and keeps what was typed;
    // what it applies, variables included, is one undo step.
    void pageSetupIsOneStep()
    {
        // The row is never added to the store. This test does not save.
        const StoredTemplate row{QStringLiteral("0"), QStringLiteral("Page"),
                                 QStringLiteral("frmPageSetup"), false};
        TfrmReportDesigner designer(row, detailOnly(), data());
        MessageRecorder messages;
        // The handler is registered first because actPageSetup opens the dialog modally.
        whenModal<TfrmReportPageSetup>([&](TfrmReportPageSetup* setup) {
            setup->chkLandscape->setChecked(true);
            // With 150 mm on both sides there is no room left, so the first accept is refused. The
            // dialog stays open, keeping the typed values, and a 20 mm right margin is then
            // accepted.
            setup->spnLeft->setValue(150);
            setup->spnRight->setValue(150);
            setup->accept();
            QCOMPARE(messages.texts(), QStringList{"The margins leave no room on the page."});
            QVERIFY(setup->isVisible());
            setup->spnRight->setValue(20);
            // Row 0 of the variables grid holds a name in column 0 and its value in column 1.
            setup->grdVariables->setItem(0, 0, new QTableWidgetItem(QStringLiteral("StortStr")));
            setup->grdVariables->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Amount DESC")));
            setup->accept();
        });
        designer.actPageSetup->trigger();
        const ReportTemplate& tpl = designer.model().tpl();
        QVERIFY(tpl.page.landscape);
        QCOMPARE(tpl.page.marginLeft, 150.0);
        QCOMPARE(tpl.page.marginRight, 20.0);
        QCOMPARE(tpl.variables.value(QStringLiteral("StortStr")), QStringLiteral("Amount DESC"));
        // One undo brings back the whole original template and a clean stack. So page, margins and
        // variable changes were pushed as a single command.
        designer.actUndo->trigger();
        QVERIFY(designer.model().tpl() == detailOnly());
        QVERIFY(designer.model().undoStack()->isClean());
    }

    // An expression naming no column is shown and offered again as typed.
    void expressionToolOffersAFaultAgain()
    {
        const StoredTemplate row{QStringLiteral("0"), QStringLiteral("Sums"),
                                 QStringLiteral("frmExpressionTool"), false};
        TfrmReportDesigner designer(row, detailOnly(), data());
        MessageRecorder messages;
        QString offeredAgain;
        // The second handler is registered inside the first dialog's handler, before
        // first->accept(). That way it catches the input dialog reopened after Amout is refused,
        // which captures the text offered again.
        whenModal<QInputDialog>([&](QInputDialog* first) {
            first->setTextValue(QStringLiteral("SUM(Amout)"));
            whenModal<QInputDialog>([&](QInputDialog* second) {
                offeredAgain = second->textValue();
                second->setTextValue(QStringLiteral("SUM(Amount)"));
                second->accept();
            });
            first->accept();
        });
        designer.actExpression->trigger();
        QCOMPARE(messages.boxes.size(), 1);
        QVERIFY2(messages.lastText().contains(QStringLiteral("\"Amout\"")),
                 qPrintable(messages.lastText()));
        QCOMPARE(offeredAgain, QStringLiteral("SUM(Amout)"));
        QCOMPARE(designer.model().tpl().bands[0].objects.size(), 1);
        QCOMPARE(designer.model().tpl().bands[0].objects[0].text, QStringLiteral("SUM(Amount)"));
    }

    // A picture from a file keeps its proportions within the band and is kept as
    // PNG when it comes in another format; a file that is no picture is refused.
    void imageFromFile()
    {
        const StoredTemplate row{QStringLiteral("0"), QStringLiteral("Logo"),
                                 QStringLiteral("frmImageTool"), false};
        TfrmReportDesigner designer(row, detailOnly(), data());
        QTemporaryDir dir;
        // A 40 by 20 picture has a 2:1 ratio. Fitted to the 8 mm band, it becomes 16 by 8 at the
        // band origin.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString bmp = dir.filePath(QStringLiteral("logo.bmp"));
        QVERIFY(picture.save(bmp, "BMP"));
        QVERIFY(designer.AddImage(bmp));
        const ReportObject& image = designer.model().tpl().bands[0].objects[0];
        QCOMPARE(image.rect, QRectF(0, 0, 16, 8)); // the band is 8 mm high
        // QImageReader reads the format from the stored bytes themselves, so BMP input must have
        // been re-encoded.
        QByteArray bytes = image.image;
        QBuffer stored(&bytes);
        stored.open(QIODevice::ReadOnly);
        QCOMPARE(QImageReader::imageFormat(&stored), QByteArray("png"));

        MessageRecorder messages;
        // The .png name does not make the file a picture. The content decides, so AddImage returns
        // false with one box and adds no object.
        const QString text = dir.filePath(QStringLiteral("notes.png"));
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("no picture");
        notes.close();
        QVERIFY(!designer.AddImage(text));
        QCOMPARE(messages.boxes.size(), 1);
        QCOMPARE(designer.model().tpl().bands[0].objects.size(), 1);
    }

    // Delivered templates are refused renaming and deleting with the messages
    // and captions they always had; an own template is deleted once confirmed.
    void managerRefusesChangesOfDeliveredTemplates()
    {
        Connection& conn = mainConnection();
        const QString module = QStringLiteral("frmManagerRefuses");
        // The true argument marks the delivered row. It lists first, with Yes in column 1, and the
        // own row shows No.
        InsertTemplate(conn, module, QStringLiteral("Default"), detailOnly(), true);
        const StoredTemplate own = AddTemplate(conn, module, QStringLiteral("Mine"), detailOnly());
        TfrmReportDesign manager(module, data());
        QCOMPARE(manager.grdReport->rowCount(), 2);
        QCOMPARE(manager.grdReport->item(0, 1)->text(), QStringLiteral("Yes"));
        QCOMPARE(manager.grdReport->item(1, 1)->text(), QStringLiteral("No"));

        manager.grdReport->selectRow(0);
        MessageRecorder messages;
        manager.bRename->trigger();
        manager.bDelete->trigger();
        QCOMPARE(messages.boxes.size(), 2);
        // Each expected caption and text is compared exactly as the window shows it, including the
        // trailing spaces. The two boxes carry different captions.
        QCOMPARE(messages.boxes[0].caption, QStringLiteral("提示"));
        QCOMPARE(messages.boxes[0].text,
                 QStringLiteral("System administrator's data can not be rename! "));
        QCOMPARE(messages.boxes[1].caption, QStringLiteral("Hint"));
        QCOMPARE(messages.boxes[1].text,
                 QStringLiteral("System administrator's data can not be deleted! "));
        QCOMPARE(ListTemplates(conn, module).size(), 2);

        manager.grdReport->selectRow(1);
        messages.clear();
        // Answers are used in order. The first delete is declined and leaves both rows, and the
        // second is confirmed.
        messages.answers << false << true;
        manager.bDelete->trigger();
        QCOMPARE(ListTemplates(conn, module).size(), 2);
        manager.bDelete->trigger();
        QCOMPARE(messages.texts(), QStringList(2, "Are you sure to delete this model? "));
        QCOMPARE(ListTemplates(conn, module).size(), 1);
        // The remaining row is the delivered one, not the own one.
        QVERIFY(ListTemplates(conn, module)[0].reportNo != own.reportNo);
        QCOMPARE(manager.grdReport->rowCount(), 1);
    }

    // "Add" asks a name (an empty one is refused) and a starting template, stores
    // a new row from it whichever row was chosen, and opens the designer on it.
    void addStartsANewRowFromAChosenTemplate()
    {
        Connection& conn = mainConnection();
        const QString module = QStringLiteral("frmManagerAdds");
        const ReportTemplate delivered = richTemplate();
        const QString deliveredNo =
            InsertTemplate(conn, module, QStringLiteral("Default"), delivered, true);
        TfrmReportDesign manager(module, data());
        manager.grdReport->selectRow(0);

        MessageRecorder messages;
        bool designed = false;
        // Accepting with an empty name is refused and the dialog stays open. The padded name is
        // then typed, and the handlers for the template chooser and the designer are registered
        // before the dialogs that open them.
        whenModal<TfrmRepNameInPut>([&](TfrmRepNameInPut* input) {
            input->accept();
            QCOMPARE(messages.texts(), QStringList{"The name can not be empty!"});
            QVERIFY(input->isVisible());
            input->edtName->setText(QStringLiteral(" Invoice 2 "));
            whenModal<TfrmReptModel>([&](TfrmReptModel* model) {
                QCOMPARE(model->grdModel->rowCount(), 1);
                // The chooser lists only the delivered row, and column 1 is compared with the
                // literal that row shows.
                QCOMPARE(model->grdModel->item(0, 1)->text(), QStringLiteral("是"));
                whenModal<TfrmReportDesigner>([&](TfrmReportDesigner* designer) {
                    // Records whether the designer opened on a copy of the chosen template.
                    // Rejecting it then closes it unsaved.
                    designed = designer->model().tpl() == delivered;
                    designer->reject();
                });
                model->grdModel->selectRow(0);
                model->accept();
            });
            input->accept();
        });
        manager.bAdd->trigger();
        QVERIFY(designed);
        const QList<StoredTemplate> stored = ListTemplates(conn, module);
        QCOMPARE(stored.size(), 2);
        // The name is stored trimmed: " Invoice 2 " becomes "Invoice 2". The new row is not marked
        // delivered.
        QCOMPARE(stored[1].reportName, QStringLiteral("Invoice 2"));
        QVERIFY(!stored[1].isDefault);
        QVERIFY(LoadTemplate(conn, stored[1].reportNo) == delivered);
        // The delivered row is left as it was, and the manager's current row becomes the new one.
        QVERIFY(LoadTemplate(conn, deliveredNo) == delivered);
        QCOMPARE(manager.CurrentTemplate()->reportNo, stored[1].reportNo);
    }

    // Export tells of success only when the file was written; import takes a
    // taken name under a free one once the operator agrees, and refuses a file of
    // the former report program with its reason.
    void exportAndImport()
    {
        Connection& conn = mainConnection();
        const QString module = QStringLiteral("frmManagerFiles");
        AddTemplate(conn, module, QStringLiteral("Invoice"), richTemplate());
        TfrmReportDesign manager(module, data());
        manager.grdReport->selectRow(0);
        QTemporaryDir dir;
        MessageRecorder messages;

        // The missing subdirectory makes the write fail, so exactly one box appears and it is not
        // the success text.
        QVERIFY(!manager.ExportTo(dir.filePath(QStringLiteral("missing/Invoice"))));
        QCOMPARE(messages.boxes.size(), 1);
        QVERIFY(messages.lastText() != QStringLiteral("Export succeed!"));
        messages.clear();
        // The path has no extension, and the file is written as Invoice.orp.
        QVERIFY(manager.ExportTo(dir.filePath(QStringLiteral("Invoice"))));
        QCOMPARE(messages.texts(), QStringList{"Export succeed!"});
        const QString file = dir.filePath(QStringLiteral("Invoice.orp"));
        QVERIFY(QFile::exists(file));

        messages.clear();
        // Each import of the taken name asks one question. No stores nothing, and Yes stores the
        // copy under the next free name, "Invoice (2)", and selects it.
        messages.answers << false << true;
        QVERIFY(!manager.ImportFrom(file));
        QCOMPARE(ListTemplates(conn, module).size(), 1);
        QVERIFY(manager.ImportFrom(file));
        QCOMPARE(messages.boxes.size(), 2);
        QCOMPARE(messages.boxes[1].kind, Messages::Kind::Question);
        QCOMPARE(ListTemplates(conn, module).last().reportName, QStringLiteral("Invoice (2)"));
        QCOMPARE(manager.CurrentTemplate()->reportName, QStringLiteral("Invoice (2)"));

        const QString foreign = dir.filePath(QStringLiteral("Old.FRF"));
        QFile old(foreign);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The explicit size of 16 writes the embedded zero byte too.
        old.write(QByteArray("\x17\x00\x01binary report", 16));
        old.close();
        messages.clear();
        QVERIFY(!manager.ImportFrom(foreign));
        QVERIFY2(messages.lastText().contains(QStringLiteral("another report program")),
                 qPrintable(messages.lastText()));
        QCOMPARE(ListTemplates(conn, module).size(), 2);
    }

    // "Design Report..." of a window opens the manager of the window's module.
    void designMenuOpensTheManagerOfTheModule()
    {
        // Registering the designer is what puts the Designer item into the root window's print
        // menu. The template is inserted before FillPrintMenu builds that menu.
        registerReportDesigner();
        TfrmRoot window(QStringLiteral("frmHookTest"));
        InsertTemplate(mainConnection(), QStringLiteral("frmHookTest"), QStringLiteral("Mine"),
                       detailOnly());
        window.FillPrintMenu();
        QString opened;
        whenModal<TfrmReportDesign>([&](TfrmReportDesign* manager) {
            // Captures the manager's module and first grid row, so the check shows both the module
            // passed and the rows listed for it.
            opened = manager->strPrintModule + u':' + manager->grdReport->item(0, 0)->text();
        });
        menuItem(window.suiPrintMenu(), QStringLiteral("Designer"))->trigger();
        QCOMPARE(opened, QStringLiteral("frmHookTest:Mine"));
    }
};

// QTEST_MAIN starts a full widget application, which the windows need. The moc include is required
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestReportDesign)
#include "tst_reportdesign.moc"
