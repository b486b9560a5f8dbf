/*
 * Drives the receipt window TfrmCKJHOrder against a test book that holds partners and six goods.
 * It checks how the lines grid reacts to the goods chooser, the keyboard, frozen columns, copying,
 * browsing, the discount and search menus, and imports, and then checks the settlement checkboxes
 * on their own. Each window test starts a receipt through startReceipt, edits lines through the
 * model with type and reads them back with cell. AnsweredReceipt swaps the window's text questions
 * and file dialog for a queue and a preset path, so menu actions run unattended. MessageRecorder
 * captures the texts the window reports so they can be compared.
 */
#include "sql/connection.h"
#include "sql/recordset.h"
#include "support/operatorfixture.h"
#include "support/tradefixture.h"
#include "support/ui/windowtesting.h"
#include "ui/basedata/goodswindows.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/linesmodel.h"
#include "ui/documents/settlementgroup.h"
#include "ui/framework/context.h"
#include "ui/framework/frozencolumns.h"
#include "ui/framework/tdmfm.h"
#include "ui/trade/tradebillwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

namespace
{

// Reads a line's cell as display text, finding the column by field name so the tests do not depend
// on column order.
QString cell(TfrmCKJHOrder& w, int row, const char* field)
{
    DocumentLinesModel* model = w.linesModel();
    return model->index(row, model->columnOfField(QLatin1String(field))).data().toString();
}

// Writes text into a line through the model's setData in edit role, as a finished edit would,
// without opening an editor. The tests rely on a goods code written this way filling in that
// goods' price: G4 gets 4 in the discount test.
void type(TfrmCKJHOrder& w, int row, const char* field, const QString& text)
{
    DocumentLinesModel* model = w.linesModel();
    model->setData(model->index(row, model->columnOfField(QLatin1String(field))), text,
                   Qt::EditRole);
}

// A new receipt with supplier and warehouse chosen.
void startReceipt(TfrmCKJHOrder& w)
{
    w.show();
    w.bAdd->trigger();
    // Supplier first, then warehouse, each typed and then picked from the header; every later test
    // enters lines only after both are set.
    w.field("suidbSupplierName")->setText(QStringLiteral("S1"));
    w.header()->pick(1);
    w.field("suidbStoreName")->setText(QStringLiteral("W1"));
    w.header()->pick(3);
}

// A receipt window whose questions are answered from a queue.
class AnsweredReceipt : public TfrmCKJHOrder
{
public:
    // Answers are handed out front first, one per question; tests queue them just before the
    // action that asks.
    QStringList answers;
    QString file;

protected:
    // Takes the next queued answer, or returns nullopt once the queue is empty, and the window
    // receives that in place of a typed reply.
    std::optional<QString> askText(const QString&, const QString&) override
    {
        return answers.isEmpty() ? std::nullopt : std::optional<QString>(answers.takeFirst());
    }
    // Every file dialog gets the same preset path, whatever it asks for.
    QString openFileName(const QString&) override { return file; }
};

} // namespace

// The entry form's ways of working: the chooser, the keyboard, copying, browsing,
// and the settlement options of orders.
class TestEntryForm : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        // Logs in as administrator on a fresh book; the goods numbers and the operator added in
        // the settlement test begin with the same digits as the department number set here.
        env.loginAsAdmin(env.createBook(), &mainSession());
        mainSession().book.strOrgDptNo = QStringLiteral("1111");
        registerGoodsWindows();
        Connection& c = mainConnection();
        TradeFixture::addPartners(c);
        // Six goods G1 to G6, named "Goods i", with reference price i, so a goods' price equals
        // its number (G3 costs 3). Later Price and Amount checks rest on this.
        for (int i = 1; i <= 6; ++i)
            c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, "
                                  "BRefPrice) VALUES (?, ?, ?, 'pcs', ?)"),
                   {QStringLiteral("111100000%1").arg(i), QStringLiteral("G%1").arg(i),
                    QStringLiteral("Goods %1").arg(i), i});
    }

    // Five goods chosen at once fill five rows from the current one on, leaving
    // filled rows alone; the cursor ends on the row after the last.
    void chooserFillsConsecutiveRows()
    {
        MessageRecorder rec;
        TfrmCKJHOrder w;
        startReceipt(w);
        // Row 2 is filled beforehand, so the chooser must step over it.
        type(w, 2, "GoodsCode", QStringLiteral("G6"));
        // The chooser is modal, so its handler is registered before the double-click that opens
        // it. The handler lists every goods, selects all of them and deselects G6, which leaves G1
        // to G5.
        whenModal<TfrmSelectGoods>([](TfrmSelectGoods* chooser) {
            chooser->suiCodeWhere->clear();
            chooser->SearchData();
            chooser->dbgSelect->selectAll();
            for (int row = 0; row < chooser->grid().rowCount(); ++row)
                if (chooser->grid().rows().value(row, QStringLiteral("GoodsCode")) ==
                    QStringLiteral("G6"))
                    chooser->dbgSelect->selectionModel()->select(
                        chooser->dbgSelect->model()->index(row, 0),
                        QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            chooser->siobtSelect->click();
        });
        DocumentLinesModel* model = w.linesModel();
        // Double-clicking row 1's code cell opens the chooser. The five goods go into rows 1, 3,
        // 4, 5 and 6, skipping G6 in row 2, and the cursor lands on row 7.
        Q_EMIT w.dbgDetail->doubleClicked(
            model->index(1, model->columnOfField(QStringLiteral("GoodsCode"))));
        QStringList names;
        for (int row = 0; row < 7; ++row)
            names << cell(w, row, "GoodsCode");
        QCOMPARE(names, (QStringList{"", "G1", "G6", "G2", "G3", "G4", "G5"}));
        QCOMPARE(w.dbgDetail->currentIndex().row(), 7);
        // Row 4 holds G3, whose reference price is 3.
        QCOMPARE(cell(w, 4, "Price"), QStringLiteral("3"));
        w.bCancel->trigger();
    }

    void enterMovesToTheNextCell()
    {
        TfrmCKJHOrder w;
        startReceipt(w);
        DocumentLinesModel* model = w.linesModel();
        const int code = model->columnOfField(QStringLiteral("GoodsCode"));
        w.dbgDetail->setFocus();
        w.dbgDetail->setCurrentIndex(model->index(0, code));
        // Return on the code cell must leave that column, stay on row 0, and not land on a hidden
        // column.
        QTest::keyClick(w.dbgDetail, Qt::Key_Return);
        QVERIFY(w.dbgDetail->currentIndex().column() != code);
        QCOMPARE(w.dbgDetail->currentIndex().row(), 0);
        QVERIFY(!w.dbgDetail->isColumnHidden(w.dbgDetail->currentIndex().column()));
        w.bCancel->trigger();
    }

    // The goods code is typed into the frozen part of a grid scrolled to its end.
    void typingIntoTheFrozenColumns()
    {
        TfrmCKJHOrder w;
        startReceipt(w);
        // A narrow window makes the grid wider than its view, so a horizontal scroll bar appears.
        // QTRY waits because the bar's range is set only after layout.
        w.resize(500, 400);
        DocumentLinesModel* model = w.linesModel();
        const QModelIndex code = model->index(0, model->columnOfField(QStringLiteral("GoodsCode")));
        const FrozenColumns* frozen = FrozenColumns::of(w.dbgDetail);
        QVERIFY(frozen && frozen->isFrozen(code.column()));
        QScrollBar* bar = w.dbgDetail->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        w.dbgDetail->setFocus();
        w.dbgDetail->setCurrentIndex(code);
        // Selecting a frozen cell must not scroll the grid back from its end.
        QCOMPARE(bar->value(), bar->maximum());
        // The editor sits in the frozen overlay's view, not in the grid itself. Typing G3 and
        // Return there fills in the name from the goods list.
        auto* editor = qobject_cast<QLineEdit*>(frozen->overlay()->indexWidget(code));
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("G3"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(cell(w, 0, "GoodsName"), QStringLiteral("Goods 3"));
        w.bCancel->trigger();
    }

    void copyAndBrowseByNumber()
    {
        MessageRecorder rec;
        TfrmCKJHOrder w;
        startReceipt(w);
        type(w, 0, "GoodsCode", QStringLiteral("G2"));
        type(w, 0, "Quantity", QStringLiteral("3"));
        w.bSave->trigger();
        // A saved bill disables Save; if Save stays enabled, the recorded messages are shown as
        // the reason.
        QVERIFY2(!w.bSave->isEnabled(), qPrintable(rec.texts().join(u'|')));
        const QString first = w.dbOrderNo->text();

        // A copy is a new bill with the same supplier and lines under a new number.
        w.bCopy->trigger();
        QVERIFY(w.bSave->isEnabled());
        // The copy carries over the first bill's supplier and its lines.
        QCOMPARE(w.field("suidbSupplierName")->text(), QStringLiteral("Paper Mill"));
        QCOMPARE(cell(w, 0, "Quantity"), QStringLiteral("3"));
        w.bSave->trigger();
        const QString second = w.dbOrderNo->text();
        QVERIFY(second != first);
        // Amount 6 is quantity 3 times G2's price 2.
        QCOMPARE(cell(w, 0, "Amount"), QStringLiteral("6"));

        // Browsing goes by bill number. Going back from the second bill reaches the first; at the
        // first, going back leaves it in place and disables the action.
        w.bPreOrder->trigger();
        QCOMPARE(w.dbOrderNo->text(), first);
        w.bPreOrder->trigger(); // nothing before the first: it stays
        QCOMPARE(w.dbOrderNo->text(), first);
        QVERIFY(!w.bPreOrder->isEnabled());
        w.bNextOrder->trigger();
        QCOMPARE(w.dbOrderNo->text(), second);
    }

    // The whole-bill discount, "Search Goods" and the check-file import from the
    // window's menus.
    void discountSearchAndCheckFile()
    {
        MessageRecorder rec;
        AnsweredReceipt w;
        startReceipt(w);
        type(w, 0, "GoodsCode", QStringLiteral("G4"));
        type(w, 1, "GoodsCode", QStringLiteral("G2"));
        type(w, 3, "GoodsCode", QStringLiteral("G5")); // after a blank row: keeps its price
        w.answers << QStringLiteral("50");
        // Answering 50 halves G4 from 4 to 2 and G2 from 2 to 1.
        w.NAllDiscount->trigger();
        QCOMPARE(cell(w, 0, "Price"), QStringLiteral("2"));
        QCOMPARE(cell(w, 1, "Price"), QStringLiteral("1"));
        QCOMPARE(cell(w, 3, "Price"), QStringLiteral("5"));
        w.answers << QStringLiteral("lots");
        // A non-number is refused with a message and leaves prices as they were.
        w.NAllDiscount->trigger();
        QCOMPARE(rec.lastText(), QStringLiteral("请输入数值！"));
        QCOMPARE(cell(w, 0, "Price"), QStringLiteral("2"));

        w.answers << QStringLiteral("goods 2");
        // The answer matches the name Goods 2 despite the case difference, and the cursor moves to
        // its row, row 1.
        w.NQGoods->trigger();
        QCOMPARE(w.dbgDetail->currentIndex().row(), 1);

        QTemporaryDir dir;
        w.file = dir.filePath(QStringLiteral("check.txt"));
        QFile check(w.file);
        QVERIFY(check.open(QIODevice::WriteOnly));
        // G2's quantity ends at 4 rather than 3, so the file's count adds to the line's existing
        // quantity. The G6 line without a count adds nothing, and the G6 line with 2 fills the
        // blank row 2.
        check.write("G2,3\nG6,\nG6,2\n");
        check.close();
        // Cleared so that the final check sees only messages raised by the import.
        rec.clear();
        w.Importcheck1->trigger();
        QCOMPARE(cell(w, 1, "Quantity"), QStringLiteral("4"));
        QCOMPARE(cell(w, 2, "GoodsCode"), QStringLiteral("G6"));
        QCOMPARE(cell(w, 2, "Quantity"), QStringLiteral("2"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        w.bCancel->trigger();
    }

    // A spreadsheet replaces the lines; an unknown code the operator declines is left out.
    void spreadsheetImportReplacesTheLines()
    {
        MessageRecorder rec;
        AnsweredReceipt w;
        startReceipt(w);
        type(w, 0, "GoodsCode", QStringLiteral("G6"));
        QTemporaryDir dir;
        w.file = dir.filePath(QStringLiteral("lines.csv"));
        QFile sheet(w.file);
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        // The file has a header row, then G3 at 1.5, the unknown NEW9, G1 with no price, and a
        // Total row. Only G3 and G1 end up as lines: G3's amount is 2 times 1.5, and the G6 line
        // typed earlier is gone.
        sheet.write("Code,Name,Quantity,Purchase Price\nG3,,2,1.5\nNEW9,New pen,1,1\nG1,,4,\n"
                    "Total,,7,\n");
        sheet.close();
        w.btAA->trigger(); // NEW9 is not created: the question is answered No
        QCOMPARE(rec.texts(), QStringList{"NEW9doesn't exist,if it need to add automatically?"});
        QCOMPARE(cell(w, 0, "GoodsCode"), QStringLiteral("G3"));
        QCOMPARE(cell(w, 0, "Amount"), QStringLiteral("3"));
        QCOMPARE(cell(w, 1, "GoodsCode"), QStringLiteral("G1"));
        QCOMPARE(cell(w, 1, "Quantity"), QStringLiteral("4"));
        QCOMPARE(cell(w, 2, "GoodsCode"), QString());
        w.bCancel->trigger();
        // After Cancel the bill is not being edited, so the import is refused with a message.
        w.btAA->trigger();
        QCOMPARE(rec.lastText(),
                 QStringLiteral("The bill is not in editor state! You can't import!"));
    }

    void settlementOptionsFollowTheChoiceAndTheRights()
    {
        MessageRecorder rec;
        // A one-row master record for the group to read and write. RePayType starts as A1 so that
        // clearing it can be seen.
        RecordSet master({"SettleTypeFlag", "PreAmount", "RePayType", "RePayName"});
        master.appendRow();
        master.setValue(0, "RePayType", QStringLiteral("A1"));
        QLineEdit advance;
        QLineEdit account;
        // Three option labels and four widgets; the test watches the advance and account edits,
        // passed first and third.
        SettlementGroup group(QStringLiteral("frmBuyOrder"),
                              {QStringLiteral("Stock-in "), QStringLiteral("Advance payment"),
                               QStringLiteral("Stock-in  and Paid")},
                              {&advance, {}, &account, {}});
        group.setMaster(&master);
        group.load();
        group.setEditable(true);

        // Each box sets SettleTypeFlag (Pay 2, Pay-and-store 3, Store 1), and checking one box
        // unchecks the others.
        group.chkSelectPay->click();
        QCOMPARE(master.value(0, "SettleTypeFlag").toInt(), 2);
        QVERIFY(advance.isEnabled());
        QVERIFY(account.isEnabled());
        advance.setText(QStringLiteral("100"));
        // Moving from Pay to Pay-and-store clears and disables the advance but keeps the repayment
        // type. Store then nulls the type and disables the account.
        group.chkSelectPayNStore->click();
        QVERIFY(!group.chkSelectPay->isChecked());
        QCOMPARE(master.value(0, "SettleTypeFlag").toInt(), 3);
        QVERIFY(advance.text().isEmpty());
        QVERIFY(!advance.isEnabled());
        QCOMPARE(master.value(0, "RePayType").toString(), QStringLiteral("A1"));
        group.chkSelectStore->click();
        QCOMPARE(master.value(0, "SettleTypeFlag").toInt(), 1);
        QVERIFY(master.value(0, "RePayType").isNull());
        QVERIFY(!account.isEnabled());

        // Without the right the box goes back and nothing changes.
        Connection& c = mainConnection();
        addTestOperator(c, QStringLiteral("1111000050"));
        const QString admin = mainSession().user.strUserNo;
        // The session user is switched to an operator without the right for this one click only.
        // It is restored before any check, so a failing comparison cannot leave later tests
        // running as that operator.
        mainSession().user.strUserNo = QStringLiteral("1111000050");
        group.chkSelectPay->click();
        mainSession().user.strUserNo = admin;
        QCOMPARE(rec.lastText(), QStringLiteral("You are not authorized to use this function!"));
        QVERIFY(!group.chkSelectPay->isChecked());
        QCOMPARE(master.value(0, "SettleTypeFlag").toInt(), 1);

        // Read-only disables the whole group.
        group.setEditable(false);
        QVERIFY(!group.isEnabled());
    }
};

QTEST_MAIN(TestEntryForm)
#include "tst_entryform.moc"
