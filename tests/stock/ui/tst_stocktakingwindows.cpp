/*
 * Qt Test checks of the two stocktaking methods, run against a fresh book with the stock windows
 * registered. The first method is a single count bill (TfrmCKCheck). The second lists a warehouse
 * on a check (TfrmCKAllCheck), takes counts on input bills (TfrmCKInputCheck) tied to that check
 * by its order number, and then totals and audits the check. The helpers read lines straight from
 * the window's document and pick a header warehouse. answerMethod and the whenModal calls queue
 * the answer to a dialog, so each must be called before the action that opens that dialog.
 */
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/tradefixture.h"
#include "support/ui/linetyping.h"
#include "support/ui/windowtesting.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/linesmodel.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/stock/stocktakingwindows.h"
#include "ui/stock/stockwindows.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

using namespace TradeFixture;

QVariant cell(TfrmRootOrder& w, int row, const char* field)
{
    // Reads the document's line record set by field name, not the view, so checks see what was
    // stored; a field never filled comes back as a null QVariant.
    return w.document().lines.value(row, QLatin1String(field));
}

// Answers the next "How To Count The Stock" with `complete`, or cancels.
void answerMethod(std::optional<bool> complete)
{
    // With no value the dialog is rejected, as cancelling does; true picks the complete count,
    // false the partial one.
    whenModal<TfrmCheckMethod>([complete](TfrmCheckMethod* dialog) {
        if (!complete) {
            dialog->reject();
            return;
        }
        (*complete ? dialog->rbComplete : dialog->rbPartial)->setChecked(true);
        dialog->accept();
    });
}

void pickStore(TfrmRootOrder& w)
{
    // Typing the code alone does not fill the warehouse; pick(3) follows the store field here, as
    // it does in the stock windows' tests.
    w.field("suidbStoreName")->setText(QStringLiteral("W1"));
    w.header()->pick(3);
}

} // namespace

// The stocktaking windows: counts entered, merged and audited by both methods.
class TestStocktakingWindows : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        // The registration lets WindowRegistry create the stocktaking windows by class name, and
        // the trade basics supply Pen, Ink and Store.
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerStockWindows();
        TradeFixture::addTradeBasics(mainConnection());
    }

    void init()
    {
        Connection& c = mainConnection();
        // Every slot starts with no count bills and with exactly 20 pens and 20 inks in Store, so
        // the stock figures below do not depend on the order in which the slots run.
        for (const char* table : {"CKCheckDetail", "CKCheck", "CKSaveCheckDetail", "CKSaveCheck",
                                  "CKWholeCheckDetail", "CKWholeCheck", "CKCurrStore"})
            c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        for (const QString& goods : {Pen, Ink})
            c.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES "
                                  "(?, ?, 20)"),
                   {Store, goods});
    }

    void registeredForTheMenu()
    {
        for (const char* name : {"TfrmCKCheck", "TfrmCKAllCheck", "TfrmCKInputCheck"}) {
            std::unique_ptr<QWidget> w(WindowRegistry::create(QLatin1String(name), nullptr));
            // The name that is created must come back as a widget of that very class.
            QVERIFY2(w && QLatin1String(w->metaObject()->className()) == QLatin1String(name), name);
        }
    }

    // A goods entered before the warehouse gets no book quantity. Pens counted 5
    // and then 3 on a second line add up to one line of 8; the complete count
    // brings the inks nobody counted to zero. Cancelling the question audits nothing.
    void countByFirstMethod()
    {
        MessageRecorder rec;
        TfrmCKCheck w;
        w.show();
        QVERIFY(!w.bRed->isVisible());
        w.bAdd->trigger();
        // A goods typed before any warehouse is chosen gets a warning and no book quantity, so the
        // line is deleted before the warehouse is picked.
        type(w, 0, "GoodsCode", Pen.right(3));
        QCOMPARE(rec.lastText(), QStringLiteral("Please choose the warehouse!"));
        QVERIFY(cell(w, 0, "AccountQuantity").isNull());
        w.dbgDetail->setCurrentIndex(w.linesModel()->index(0, 0));
        w.bDeleteLine->trigger();
        pickStore(w);
        type(w, 0, "GoodsCode", Pen.right(3));
        // The book quantity is the 20 pens that init put in CKCurrStore.
        QCOMPARE(Decimal::fromVariant(cell(w, 0, "AccountQuantity")), Decimal(20));
        type(w, 0, "RealQuantity", QStringLiteral("5"));
        // The difference is counted minus book: 5 - 20 = -15.
        QCOMPARE(Decimal::fromVariant(cell(w, 0, "Quantity")), Decimal(-15));
        type(w, 1, "GoodsCode", Pen.right(3));
        // Entering the same goods on a second line asks how to treat it; adding up moves the 3
        // onto row 0 (5 + 3 = 8) and blanks row 1.
        whenModal<TfrmCKCheckOptions>([](TfrmCKCheckOptions* options) {
            options->rbAddUp->setChecked(true);
            options->accept();
        });
        type(w, 1, "RealQuantity", QStringLiteral("3"));
        QCOMPARE(cell(w, 0, "GoodsNo").toString(), Pen);
        QCOMPARE(Decimal::fromVariant(cell(w, 0, "RealQuantity")), Decimal(8));
        QVERIFY(Document::isBlankLine(w.document().lines, 1, QStringLiteral("GoodsNo")));
        rec.clear();
        w.bSave->trigger();
        // A save with no messages recorded is what marks it as successful; any message texts are
        // joined into the failure report.
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));

        // With the method question cancelled, AuditBill returns false and the pens stay at 20.
        answerMethod(std::nullopt);
        QVERIFY(!w.AuditBill());
        QCOMPARE(stockOf(mainConnection(), Pen), Decimal(20));
        // The complete count sets the pens to 8 and the uncounted inks to 0, and appends a line
        // for the inks, which makes two rows.
        answerMethod(true);
        QVERIFY(w.AuditBill());
        QCOMPARE(stockOf(mainConnection(), Pen), Decimal(8));
        QCOMPARE(stockOf(mainConnection(), Ink), Decimal(0));
        QCOMPARE(w.document().lines.rowCount(), 2); // the inks' line added
    }

    // "Begin Check" lists the warehouse; a team counts 7 pens on an input bill;
    // "Total Quantity" shows them and names the inks as possibly missed. The audit
    // declined changes nothing; confirmed, it posts.
    void countBySecondMethod()
    {
        MessageRecorder rec;
        TfrmCKAllCheck check;
        check.show();
        check.bAdd->trigger();
        check.suibtCreateGoods->click();
        // Generating the list needs a warehouse first.
        QCOMPARE(rec.lastText(), QStringLiteral("Check-Warehouse can not be empty!"));
        pickStore(check);
        check.suibtCreateGoods->click();
        // One line for each goods held in the warehouse, two here, and the list cannot be edited.
        QCOMPARE(check.document().lines.rowCount(), 2);
        QVERIFY(!(check.linesModel()->flags(check.linesModel()->index(0, 0)) & Qt::ItemIsEditable));
        rec.clear();
        check.bSave->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Once the check is saved, its list can no longer be regenerated.
        QVERIFY(!check.suibtCreateGoods->isEnabled());
        const QString checkNo = check.document().orderNo();

        TfrmCKInputCheck input;
        input.show();
        input.bAdd->trigger();
        auto* checks = input.field<QComboBox>("suidbCheckOrderNo");
        // The combo's entries start with the check's order number; choosing one fills the
        // warehouse from that check.
        checks->setCurrentIndex(checks->findText(checkNo, Qt::MatchStartsWith));
        QCOMPARE(input.field("suidbStoreName")->text(), QStringLiteral("Main"));
        type(input, 0, "GoodsCode", Pen.right(3));
        type(input, 0, "Quantity", QStringLiteral("7"));
        input.bSave->trigger();
        // The input bill is saved and then audited, which the check's totals need.
        input.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));

        QString missed;
        // The message's text lists the goods that no input bill counted, here the inks.
        whenModal<TfrmAllCheckMsg>([&missed](TfrmAllCheckMsg* message) {
            missed = message->memMissed->toPlainText();
            message->accept();
        });
        QVERIFY(check.TotalQuantity());
        QCOMPARE(missed, QStringLiteral("     002   Goods 2\n"));
        QCOMPARE(Decimal::fromVariant(cell(check, 0, "RealQuantity")), Decimal(7));

        // Rejecting the message aborts the audit with an error, and the pens stay at 20.
        whenModal<TfrmAllCheckMsg>([](TfrmAllCheckMsg* message) { message->reject(); });
        QVERIFY(!check.AuditBill());
        QCOMPARE(rec.lastText(), QStringLiteral("Errors found, Auditing aborted"));
        QCOMPARE(stockOf(mainConnection(), Pen), Decimal(20));
        // Once it is accepted, the audit sets the counted pens to 7 and the missed inks to 0,
        // disables distribution and fills the end time.
        whenModal<TfrmAllCheckMsg>([](TfrmAllCheckMsg* message) { message->accept(); });
        QVERIFY(check.AuditBill());
        QCOMPARE(stockOf(mainConnection(), Pen), Decimal(7));
        QCOMPARE(stockOf(mainConnection(), Ink), Decimal(0));
        QVERIFY(!check.suibtDistrCheck->isEnabled());
        QVERIFY(!check.field("suidbEndTime")->text().isEmpty());
    }
};

QTEST_MAIN(TestStocktakingWindows)
#include "tst_stocktakingwindows.moc"
