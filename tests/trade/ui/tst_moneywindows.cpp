/*
 * Drives the supplier payment and client receipt windows end to end against one book created once
 * in initTestCase. For each data row it seeds two audited one-pen bills for 100 and 50 and opens
 * the matching money window. It imports both bills through the order chooser, lets auto-pay allot
 * 120 over them, then saves and audits. It checks the partner's balance, the account ledger and
 * the second bill's paid amount. A second test enters a freight expense paid at once and checks
 * the payment that auditing generates. Each test first calls clearTrade on the shared connection
 * before seeding its own data.
 */
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/failfast.h"
#include "support/tradefixture.h"
#include "support/ui/windowtesting.h"
#include "trade/purchasereceipt.h"
#include "trade/salesdelivery.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/linesmodel.h"
#include "ui/documents/rootselectorder.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/trade/expensewindow.h"
#include "ui/trade/moneywindow.h"
#include "ui/trade/tradebillwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace
{

using namespace TradeFixture;

// Finds the column by field name rather than by position, then returns the cell's display text, so
// the checks compare strings such as "50".
QString cell(TfrmTradeMoney& w, int row, const char* field)
{
    DocumentLinesModel* model = w.linesModel();
    return model->index(row, model->columnOfField(QLatin1String(field))).data().toString();
}

// An audited goods bill of one pen for `amount`, dated today.
QString auditedBill(bool sales, int amount)
{
    Document doc = OnePenBill(sales, amount, mainConnection().serverTime().date());
    static const PurchaseReceiptRules receipts;
    static const SalesDeliveryRules deliveries;
    // Both rule sets are function statics, built on the first call and reused. The sales flag
    // picks deliveries for the receipt row and receipts for the payment row. The cast gives the
    // conditional one common reference type.
    const DocumentRules& rules = sales ? static_cast<const DocumentRules&>(deliveries) : receipts;
    // The bill must be saved as new before it can be audited by the order number this returns.
    // That number is what the money window later lists.
    const QString no = Required(SaveDocument(mainSession(), rules, doc, SaveMode::New)).orderNo;
    Required(AuditDocument(mainSession(), rules, no));
    return no;
}

} // namespace

// The road of money through its windows: a partner's open bills imported into a
// payment (receipt), the amount allotted over them, saved and audited.
class TestMoneyWindows : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    // Logs the admin into the main session and registers the trade windows. It adds the base data
    // and one expense item coded F1, which the expense test types into its grid.
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerTradeWindows();
        Connection& c = mainConnection();
        TradeFixture::addTradeBasics(c);
        TradeFixture::addClient(c);
        c.exec(QStringLiteral("INSERT INTO JBExpense (ExpenseNo, ExpenseCode, ExpenseName) VALUES "
                              "('1111000001', 'F1', 'Freight')"));
        mainSession().book.blnMinusStorage = true;
    }

    // The "payment" row runs the purchase side with TfrmJHPay. The "receipt" row runs the sales
    // side with TfrmXSPay.
    void importAllotAndAudit_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::newRow("payment") << false;
        QTest::newRow("receipt") << true;
    }
    void importAllotAndAudit()
    {
        QFETCH(bool, sales);
        Connection& c = mainConnection();
        TradeFixture::clearTrade(c);
        // The bills are made in this order, and the grid keeps it after import, so bills[0] is the
        // 100 bill.
        const QStringList bills{auditedBill(sales, 100), auditedBill(sales, 50)};
        MessageRecorder rec;
        // The unique_ptr deletes the window when the test ends, even when a failed check returns
        // early.
        std::unique_ptr<TfrmTradeMoney> w(sales ? static_cast<TfrmTradeMoney*>(new TfrmXSPay)
                                                : new TfrmJHPay);
        w->show();
        w->bAdd->trigger();
        // A new bill starts on the first pay type, which takes bill lines. The advance at index 1,
        // used at the end, does not.
        QCOMPARE(w->field<QComboBox>("suicmbPayType")->currentIndex(), 0);
        w->btBB->trigger(); // no partner yet
        // Importing with no partner must leave at least one message in the recorder.
        QVERIFY(!rec.texts().isEmpty());
        w->field(sales ? "suidbClientName" : "suidbSupplierName")
            ->setText(sales ? QStringLiteral("C1") : QStringLiteral("S1"));
        // The header pick resolves the typed code. The client and the supplier use different pick
        // indices.
        w->header()->pick(sales ? 2 : 1);
        w->field("suidbRePayName")->setText(QStringLiteral("BANK9"));
        w->header()->pick(4);

        // The handler must be registered before the import action below opens the chooser modally.
        // It expects exactly the two audited bills and selects both.
        whenModal<TfrmRootSelectOrder>([](TfrmRootSelectOrder* list) {
            QCOMPARE(list->masterGrid().rowCount(), 2);
            list->dbgMain->selectAll();
            list->btSelect->click();
        });
        w->btBB->trigger();
        QCOMPARE(cell(*w, 0, "PayOrderNo"), bills[0]);
        // Right after import, each line's NowCollated holds the bill's whole open amount, so the
        // second line shows 50.
        QCOMPARE(cell(*w, 1, "NowCollated"), QStringLiteral("50"));

        // 120 allotted: the first bill in full, 20 of the second.
        w->field("suidbAmount")->setText(QStringLiteral("120"));
        // Auto-pay spends the header amount down the lines in grid order. 120 covers the first
        // bill's 100 and leaves 20 for the second, below its 50.
        w->spbtAutoPay->click();
        QCOMPARE(cell(*w, 0, "NowCollated"), QStringLiteral("100"));
        QCOMPARE(cell(*w, 1, "NowCollated"), QStringLiteral("20"));
        // Clearing here means the check below sees only messages from saving and auditing.
        rec.clear();
        w->bSave->trigger();
        w->bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        const TradeParty& party = sales ? SalesParty() : PurchaseParty();
        // The partner still owes 100 + 50 − 120 = 30. It is read from NeedRecive on the client
        // side or NeedPay on the supplier side.
        QCOMPARE(
            decimalOf(c,
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(sales ? QStringLiteral("NeedRecive") : QStringLiteral("NeedPay"),
                               party.partnerTable, party.partnerColumn),
                      {sales ? Client : Supplier}),
            Decimal(30));
        // The ledger sign follows the direction of the money: a receipt adds 120 to the account,
        // and a payment takes 120 out.
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT Amount FROM JBAccountDetail WHERE "
                                          "AccSubjectNo = ?"),
                           {Account}),
                 Decimal(sales ? 120 : -120));
        // The second bill records the 20 it was allotted.
        QCOMPARE(
            decimalOf(c,
                      QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo = ?").arg(party.bills),
                      {bills[1]}),
            Decimal(20));

        // An advance keeps no lines: choosing it empties the grid.
        w->bAdd->trigger();
        // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the test
        // emits it to run the window's handler.
        w->field<QComboBox>("suicmbPayType")->setCurrentIndex(1);
        Q_EMIT w->field<QComboBox>("suicmbPayType")->activated(1);
        QCOMPARE(w->linesModel()->rowCount(), 0);
        // Cancelling discards the unsaved advance bill.
        w->bCancel->trigger();
    }

    // A freight the supplier laid out for us, paid at once: the payment is
    // generated and the account pays it.
    void anExpensePaidAtOnce()
    {
        Connection& c = mainConnection();
        TradeFixture::clearTrade(c);
        MessageRecorder rec;
        TfrmJHExpense w;
        w.show();
        w.bAdd->trigger();
        w.field("suidbSupplierName")->setText(QStringLiteral("S1"));
        w.header()->pick(1);
        // The payment-account cell stays disabled until chkCollateMoney is ticked, so the account
        // can only be typed after that.
        QVERIFY(!w.headerCell("suidbRePayName")->isEnabled());
        w.field<QCheckBox>("chkCollateMoney")->setChecked(true);
        QVERIFY(w.headerCell("suidbRePayName")->isEnabled());
        w.field("suidbRePayName")->setText(QStringLiteral("BANK9"));
        w.header()->pick(4);
        DocumentLinesModel* model = w.linesModel();
        QCOMPARE(model->rowCount(), 20); // blank rows to type into
        // Typing the code F1 fills the name from the JBExpense row inserted in initTestCase.
        QVERIFY(model->setData(model->index(0, model->columnOfField(QStringLiteral("ExpenseCode"))),
                               QStringLiteral("F1"), Qt::EditRole));
        QCOMPARE(model->index(0, model->columnOfField(QStringLiteral("ExpenseName"))).data(),
                 QVariant(QStringLiteral("Freight")));
        QVERIFY(model->setData(model->index(0, model->columnOfField(QStringLiteral("Amount"))),
                               QStringLiteral("60"), Qt::EditRole));
        w.bSave->trigger();
        w.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // The 60 paid for the freight leaves the account as −60.
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT Amount FROM JBAccountDetail WHERE "
                                          "AccSubjectNo = ?"),
                           {Account}),
                 Decimal(-60));
        // The expense records its full 60 as paid, and exactly one JHPay row exists for it.
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT PayAmount FROM JHExpense")), Decimal(60));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JHPay")).toInt(), 1);
        // The supplier's NeedPay compares equal to a default-constructed Decimal.
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT NeedPay FROM JBSupplier WHERE SupplierNo = ?"),
                           {Supplier}),
                 Decimal());
    }
};

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMoneyWindows)
#include "tst_moneywindows.moc"
