/*
 * Qt Test cases for the barcode-label window. They cover adding goods by code, barcode or the
 * goods picker, editing quantities and prices in the grid, building the per-label print data, and
 * the scale, Excel and text exports. Two goods are saved once and shared by all cases: one with a
 * five-digit code and a barcode, and one with the code 1234 and no barcode. LabelWindow answers
 * the save prompt itself with the path in answer and records what was asked. Modal dialogs are
 * answered by whenModal callbacks queued before the click that opens them, and every export goes
 * into one temporary directory.
 */
#include "labels/labellist.h"
#include "printing/reportlayout.h"
#include "support/labelfixture.h"
#include "support/ui/windowtesting.h"
#include "ui/basedata/goodswindows.h"
#include "ui/basedata/labellistmodel.h"
#include "ui/basedata/printbarcode.h"
#include "ui/basedata/scaletypedialog.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace
{

// The window with its save dialog answered by the test.
class LabelWindow : public TfrmPrintBarcode
{
public:
    QString answer;    // the file chosen; empty: cancelled
    QStringList asked; // title, filter and suffix of each save dialog shown

protected:
    // Joins the three prompt arguments with '|' so a test can compare each prompt as one string,
    // then returns answer without showing a dialog.
    QString askSaveFileName(const QString& title, const QString& filter,
                            const QString& suffix) override
    {
        asked << title + u'|' + filter + u'|' + suffix;
        return answer;
    }
};

// Finds a grid cell by field name, so the tests do not depend on column positions.
QModelIndex cellOf(TfrmPrintBarcode& w, int row, const char* field)
{
    return w.dbgList->model()->index(row, LabelListModel::columnOf(QLatin1String(field)));
}

// A file that is missing or cannot be opened yields the marker "<missing>", so a comparison shows
// that marker rather than empty bytes.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The "Print barcode" window: goods added by code, barcode or the goods picker,
// quantities typed in the grid, and its exports.
class TestPrintBarcodeWindow : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Shared by every case; QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir dir;
    // The keys returned by SaveLabelGoods, passed to AddGoods and to the picker's recordChosen.
    QString pen, ink;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerGoodsWindows();
        registerLabelWindows();
        // Goods are cleared first, so code and barcode searches can match only the two goods saved
        // here.
        DeleteAllGoods(mainConnection());
        pen = SaveLabelGoods(mainSession(), {"10001", "Pen", "6901234567892", "2.5"});
        // This goods has no barcode and a four-digit code, and a search for the first character of
        // its name opens the picker.
        ink = SaveLabelGoods(mainSession(), {"1234", QStringLiteral("墨水"), "", "1"});
    }

    void goodsAddedAndQuantityTyped()
    {
        MessageRecorder rec;
        // The window is created by class name through the registry, and the unique_ptr deletes it
        // when the case ends.
        std::unique_ptr<QWidget> opened(
            WindowRegistry::create(QStringLiteral("TfrmPrintBarcode"), nullptr));
        auto& w = *dynamic_cast<TfrmPrintBarcode*>(opened.get());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Print barcode"));
        QStringList titles;
        for (int c = 0; c < w.dbgList->model()->columnCount(); ++c)
            titles << w.dbgList->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Goods Code", "Goods Name", "Barcode", "Base unit", "Model",
                                      "Quantity", "Purchase price", "Sale Price"}));
        // An empty list cannot print.
        QVERIFY(!w.CanPrint());

        // By code with Enter, by barcode with "Chose": the same goods twice.
        w.edtSearch->setText(QStringLiteral("10001"));
        // Enter and the Chose button both add goods. Adding the same goods twice gives two rows,
        // not a larger quantity.
        QTest::keyClick(w.edtSearch, Qt::Key_Return);
        w.edtSearch->setText(QStringLiteral("6901234567892"));
        w.btChose->click();
        // Neither: the goods picker, each goods chosen there added.
        w.edtSearch->setText(QStringLiteral("墨"));
        // Queued before the click that opens the picker. The picker receives the search text as
        // its code filter, and the test emits the choice directly.
        whenModal<TfrmSelectGoods>([this](TfrmSelectGoods* picker) {
            QCOMPARE(picker->strCodeFieldValue, QStringLiteral("墨"));
            Q_EMIT picker->recordChosen(ink, true);
        });
        w.btChose->click();
        QCOMPARE(w.list().rowCount(), 3);
        QCOMPARE(cellOf(w, 0, "GoodsCode").data().toString(), QStringLiteral("10001"));
        QCOMPARE(cellOf(w, 1, "BarCode").data().toString(), QStringLiteral("6901234567892"));
        QCOMPARE(cellOf(w, 2, "GoodsName").data().toString(), QStringLiteral("墨水"));
        // The price 2.5 is shown with two decimals.
        QCOMPARE(cellOf(w, 0, "SRefPrice").data().toString(), QStringLiteral("2.50"));
        QVERIFY(rec.boxes.isEmpty());

        // Quantities: a whole number of labels, or the cell keeps its value.
        QAbstractItemModel* model = w.dbgList->model();
        // Barcode cells are read-only, while Num and SRefPrice accept edits.
        QVERIFY(!(cellOf(w, 0, "BarCode").flags() & Qt::ItemIsEditable));
        QVERIFY(model->setData(cellOf(w, 0, "Num"), QStringLiteral("3")));
        // A rejected value makes setData return false and shows a message. The row is counted from
        // 1, so index 1 reads as "Row 2", and the goods code 10001 is named.
        QVERIFY(!model->setData(cellOf(w, 1, "Num"), QStringLiteral("0")));
        QCOMPARE(rec.lastText(), QStringLiteral("Row 2 (10001): the quantity \"0\" is not a whole "
                                                "number of labels from 1 to 9999."));
        // A price that is not a number is rejected the same way, and both cells keep their old
        // values of 1 and 2.50.
        QVERIFY(!model->setData(cellOf(w, 1, "SRefPrice"), QStringLiteral("two")));
        QCOMPARE(cellOf(w, 1, "Num").data().toString(), QStringLiteral("1"));
        QCOMPARE(cellOf(w, 1, "SRefPrice").data().toString(), QStringLiteral("2.50"));
        QVERIFY(model->setData(cellOf(w, 1, "SRefPrice"), QStringLiteral("1.99")));

        // What the templates print: a row per label, in barcode order.
        QVERIFY(w.CanPrint());
        // The print data has one row per label: quantities 3, 1 and 1 give 5 rows. The goods
        // without a barcode carries its code 1234 in BarCode and sorts first.
        const std::optional<ReportData> data = w.PrintData();
        QVERIFY(data && data->rows);
        QCOMPARE(data->rows->rowCount(), 5);
        QCOMPARE(data->rows->value(0, "BarCode").toString(), QStringLiteral("1234"));

        // Deleting the current row 0 moves the row priced 1.99 up to index 0.
        w.dbgList->setCurrentIndex(cellOf(w, 0, "GoodsName"));
        w.btDeleteLine->click();
        QCOMPARE(w.list().rowCount(), 2);
        QCOMPARE(LabelPrice(w.list(), 0, "SRefPrice"), Decimal::fromString("1.99"));
    }

    // The export checks every code before opening a dialog. The code 1234 has four digits, so the
    // message names it, and no type dialog, save prompt or file appears.
    void scaleExportChecksCodesBeforeAnyDialog()
    {
        MessageRecorder rec;
        LabelWindow w;
        w.show();
        w.answer = dir.filePath(QStringLiteral("scale.txt"));
        w.AddGoods(pen);
        w.AddGoods(ink);
        // A scale-type dialog shown by mistake is closed, and told.
        auto typeDialogShown = std::make_shared<bool>(false);
        // The flag is shared with the timer callback, which runs on the next event-loop pass; a
        // type dialog that is modal at that moment is rejected so the case can still finish.
        QTimer::singleShot(0, [typeDialogShown] {
            if (auto* d = qobject_cast<TfrmOutChengType*>(QApplication::activeModalWidget())) {
                *typeDialogShown = true;
                d->reject();
            }
        });
        w.btExportElectronic->click();
        // Lets the zero-delay timer fire, because the click returned without entering a modal
        // loop.
        QCoreApplication::processEvents();
        QVERIFY(!*typeDialogShown);
        QCOMPARE(rec.texts(), QStringList{"1234 长度不为5位，不能导出！"});
        QVERIFY(w.asked.isEmpty());
        QVERIFY(!QFile::exists(w.answer));
    }

    // The type column is the combo index chosen in the type dialog. The bytes column is the line
    // expected for goods 10001, and the second row's line is made from it by replacing 10001 with
    // 10002.
    void scaleExportWritesTheChosenType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("hundredths")
            << 4 << "Save the export files|Text files (*.txt)|txt"
            << "导出电子秤数据成功！" << QByteArray("10001,0,39,250,0,10001,2,Pen\r\n");
        QTest::newRow("fixed width")
            << 2 << "Save the export files|Files (*.scl)|scl"
            << "导出电子秤数据成功！" << QByteArray("0100010000250013910001000020000Pen@ @\r\n");
        // Index 5 still asks for a file name, then shows a failure message and writes no file.
        QTest::newRow("without a format")
            << 5 << "Save the export files|Text files (*.txt)|txt"
            << "导出失败！货品代码有非数字编码。电子秤货品代码只能用数字编码。"
            << QByteArray("<missing>");
    }

    void scaleExportWritesTheChosenType()
    {
        QFETCH(int, type);
        QFETCH(QString, asked);
        QFETCH(QString, message);
        QFETCH(QByteArray, bytes);
        MessageRecorder rec;
        LabelWindow w;
        w.show();
        // Each type writes its own file, so the data rows do not read each other's output.
        w.answer = dir.filePath(QStringLiteral("scale-%1").arg(type));
        // The second row's code is changed to 10002 in the grid, and the expected file holds
        // 10002, so the export reads codes from the grid rather than from the goods record.
        w.AddGoods(pen);
        w.AddGoods(pen);
        QVERIFY(w.dbgList->model()->setData(cellOf(w, 1, "GoodsCode"), QStringLiteral("10002")));
        whenModal<TfrmOutChengType>([type](TfrmOutChengType* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("选择导出类型"));
            QCOMPARE(d->cmbType->count(), 6);
            d->cmbType->setCurrentIndex(type);
            d->findChild<QPushButton*>(QStringLiteral("btCancel"))->click(); // either button
        });
        w.btExportElectronic->click();
        QCOMPARE(w.asked, QStringList{asked});
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes[0].caption, QStringLiteral("提示"));
        QCOMPARE(rec.boxes[0].text, message);
        const QByteArray second = QByteArray(bytes).replace("10001", "10002");
        // A successful export holds the first row's line followed by the second's; the failed one
        // leaves no file.
        QCOMPARE(fileBytes(w.answer), bytes == "<missing>" ? bytes : bytes + second);
    }

    void textAndExcelExports()
    {
        MessageRecorder rec;
        LabelWindow w;
        w.show();
        w.answer = dir.filePath(QStringLiteral("labels"));
        // This button's prompt is titled Import with an Excel filter. With no rows it only shows a
        // message and never prompts.
        w.btImport->click();
        QCOMPARE(rec.texts(), QStringList{"Data is empty, you can not export!"});
        QVERIFY(w.asked.isEmpty());

        w.AddGoods(pen);
        QVERIFY(w.dbgList->model()->setData(cellOf(w, 0, "Num"), 2));
        w.AddGoods(ink);
        w.btImport->click();
        // The prompt passes an empty suffix, and the file appears at the chosen path with .xlsx
        // appended.
        QCOMPARE(w.asked.last(), QStringLiteral("Import|Excel Files(*.xlsx)|"));
        QVERIFY(QFile::exists(w.answer + QStringLiteral(".xlsx")));

        rec.clear();
        // The text export writes one goods code per label to Style.txt: quantities 2 and 1 give
        // 10001 twice and 1234 once, and the message reports a total of 3.
        w.btExport->click();
        QCOMPARE(rec.texts(), QStringList{"Total export3 "});
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("Style.txt"))),
                 QByteArray("10001\r\n10001\r\n1234\r\n"));
    }
};

QTEST_MAIN(TestPrintBarcodeWindow)
#include "tst_printbarcode.moc"
