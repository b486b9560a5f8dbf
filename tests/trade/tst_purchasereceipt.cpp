/*
 * Drives the purchase receipt rules on a shared test book. receipt() builds a document the way the
 * entry window hands it over, and saved() and audited() push it through SaveDocument and
 * AuditDocument. Each test reads stock, cost price, last buying price, the supplier's payable, the
 * account balance and the CKJHCheck and JHPay rows to check what posting and its reversals write.
 * init() clears document and stock tables, zeroes costs, payable and account, and turns negative
 * stock off before every test. The last tests open further connections on the same book from
 * several threads, each with its own Session, to check locking, racing audits and the recorded
 * operator.
 */
#include "base/decimal.h"
#include "sql/connection.h"
#include "sql/sqlrows.h"
#include "sql/transaction.h"
#include "support/bookvalues.h"
#include "support/failfast.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"
#include "support/tradefixture.h"
#include "trade/purchasereceipt.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <QtTest>
#include <numeric>
#include <random>
#include <thread>

namespace
{

using namespace TradeFixture;

// One receipt line given as text, so every figure is read exactly through dec().
struct Line {
    QString goodsNo;
    const char* quantity;
    const char* price;
    // A percentage: "17" means 17 %.
    const char* taxRate = "0";
};

Decimal dec(const char* text)
{
    // Parsing text as a Decimal keeps values such as 0.87 or 1.25 exact, where a double would not.
    return Decimal::fromString(QLatin1String(text));
}

// A receipt as the entry window hands it over: lines already worked out to the cent.
Document receipt(const QList<Line>& lines, int type = PurchaseReceiving)
{
    Document doc;
    doc.master = RecordSet({"OrderNo", "OrderDate", "SupplierNo", "StoreNo", "InOutTypeNo",
                            "CollateType", "PatchAmount", "RePayType", "Memo", "Operator", "Amount",
                            "CKAmount", "BillOrderNo"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("JH-provisional"));
    doc.master.setValue(0, "OrderDate", QDate(2026, 12, 1));
    doc.master.setValue(0, "SupplierNo", Supplier);
    doc.master.setValue(0, "StoreNo", Store);
    doc.master.setValue(0, "InOutTypeNo", type);
    doc.master.setValue(0, "CollateType", 0);
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", "BuyAmount",
                           "TaxRate", "TaxAmount", "Amount", "CKPrice", "CKAmount",
                           "RelatedOrderNo", "OrderSerialNo"});
    for (const Line& l : lines) {
        const int row = doc.lines.appendRow();
        // For 10 × 5 at 17 %, base is 50.00, tax is 50 × 17 / 100 = 8.50 and Amount is 58.50. Base
        // and tax are each rounded to the cent on their own before they are added.
        const Decimal base = (dec(l.quantity) * dec(l.price)).rounded(2);
        const Decimal tax = (base * dec(l.taxRate) / Decimal(100)).rounded(2);
        doc.lines.setValue(row, "GoodsNo", l.goodsNo);
        doc.lines.setValue(row, "Quantity", dec(l.quantity).toVariant());
        doc.lines.setValue(row, "Price", dec(l.price).toVariant());
        doc.lines.setValue(row, "BuyAmount", base.toVariant());
        doc.lines.setValue(row, "TaxRate", dec(l.taxRate).toVariant());
        doc.lines.setValue(row, "TaxAmount", tax.toVariant());
        doc.lines.setValue(row, "Amount", (base + tax).toVariant());
        // The CK columns carry price and amount before tax, the same basis on which cost prices
        // are checked.
        doc.lines.setValue(row, "CKPrice", dec(l.price).toVariant());
        doc.lines.setValue(row, "CKAmount", base.toVariant());
    }
    // The save must drop this row: a saved receipt keeps only the lines given.
    doc.lines.appendRow(); // the blank row the grid keeps at the end
    return doc;
}

Decimal payable(Connection& c)
{
    // The supplier's NeedPay, which an audit raises by each receipt's taxed Amount and a return
    // lowers.
    return decimalOf(c, QStringLiteral("SELECT NeedPay FROM JBSupplier WHERE SupplierNo = ?"),
                     {Supplier});
}

Decimal accountBalance(Connection& c)
{
    // Balance of the fixture's Account row, lowered by payments made at once.
    return decimalOf(c, QStringLiteral("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo = ?"),
                     {Account});
}

} // namespace

// The purchase receipt through its whole life: saving, auditing, un-auditing,
// red-flushing and deleting, with stock, moving cost and the supplier's payable.
class TestPurchaseReceipt : public QObject
{
    Q_OBJECT
    TestEnv env;
    // The book's name, kept so the threaded tests can open their own connections on it.
    QString book;
    PurchaseReceiptRules rules;

    QString saved(Document doc)
    {
        // doc is a copy, so whatever the save rewrites (number, dropped blank row) stays inside
        // this call, and the caller's document can be saved again.
        return Required(SaveDocument(env.session(), rules, doc, SaveMode::New)).orderNo;
    }
    QString audited(const Document& doc)
    {
        // The audit goes by the number the save assigned.
        const QString no = saved(doc);
        Required(AuditDocument(env.session(), rules, no));
        return no;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One book for every test, logged into as admin.
        book = env.createBook();
        env.loginAsAdmin(book);
        Connection& c = env.book();
        TradeFixture::addTradeBasics(c);
    }

    void init()
    {
        Connection& c = env.book();
        for (const char* table :
             {"JHPayDetail", "JHPay", "CKJHCheckDetail", "CKJHCheck", "CKCurrStore"})
            c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Costs go back to zero each time, so a moving average starts from nothing.
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 0"));
        c.exec(QStringLiteral("UPDATE JBSupplier SET NeedPay = 0"));
        c.exec(QStringLiteral("UPDATE JBAccountDetail SET Amount = 0"));
        // Reset because one test turns negative stock on.
        env.session().book.blnMinusStorage = false;
    }

    void auditPostsStockMovingCostAndPayable()
    {
        Connection& c = env.book();
        // 10 pens at 5 with 17 % tax: stock 10, cost 5 before tax, payable the taxed 58.5.
        const QString first = audited(receipt({{Pen, "10", "5", "17"}}));
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(costPriceOf(c, Pen), Decimal(5)); // before tax
        QCOMPARE(payable(c), dec("58.5"));
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT LastBuyPrice FROM JBGoods WHERE GoodsNo = ?"),
                           {Pen}),
                 Decimal(5));
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT CheckMan FROM CKJHCheck WHERE OrderNo = ?"), {first})
                .toString(),
            env.session().user.strUserName);

        // The moving average over the stock on hand, and back on un-auditing.
        const QString second = audited(receipt({{Pen, "10", "7"}, {Ink, "3", "1.25"}}));
        // Moving average over the stock on hand: (10 × 5 + 10 × 7) / 20 = 6. Ink had no stock, so
        // its cost is its own price of 1.25.
        QCOMPARE(costPriceOf(c, Pen), Decimal(6));
        QCOMPARE(costPriceOf(c, Ink), dec("1.25"));
        // Every goods of the receipt gets its last buying price.
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT LastBuyPrice FROM JBGoods WHERE GoodsNo = ?"),
                           {Ink}),
                 dec("1.25"));
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT LastBuyPrice FROM JBGoods WHERE GoodsNo = ?"),
                           {Pen}),
                 Decimal(7));
        // Payable is 58.5 + 10 × 7 + 3 × 1.25 = 58.5 + 70 + 3.75 = 132.25.
        QCOMPARE(payable(c), dec("132.25"));
        // Un-auditing the second receipt takes its quantities back and brings the pen's cost from
        // 6 back to 5.
        const DocumentOutcome undone = UnAuditDocument(env.session(), rules, second);
        QVERIFY2(undone.ok, qPrintable(undone.error));
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(costPriceOf(c, Pen), Decimal(5));
        QCOMPARE(stockOf(c, Ink), Decimal());
        QCOMPARE(costPriceOf(c, Ink), dec("1.25")); // nothing left to value: the cost stays
        QCOMPARE(payable(c), dec("58.5"));

        // A goods on several lines takes the price of the last one, on the receipt's date.
        const QString third = audited(receipt({{Pen, "1", "9"}, {Ink, "1", "2"}, {Pen, "1", "8"}}));
        // Lines at 9 and then 8 leave 8; LastBuyDate is compared with the receipt's stored
        // OrderDate, both through toDate.
        SqlRows last = c.exec(
            QStringLiteral("SELECT LastBuyPrice, LastBuyDate FROM JBGoods WHERE GoodsNo = ?"),
            {Pen});
        QVERIFY(last.next());
        QCOMPARE(Decimal::fromVariant(last.value(0)), Decimal(8));
        QCOMPARE(
            toDate(last.value(1)),
            toDate(c.scalar(QStringLiteral("SELECT OrderDate FROM CKJHCheck WHERE OrderNo = ?"),
                            {third})));
    }

    // A stale window or a second client: the document is posted once only.
    void stateChangesAreGuarded()
    {
        Connection& c = env.book();
        const QString no = audited(receipt({{Pen, "4", "2"}}));
        // A second audit is refused and posts nothing more: stock stays at 4.
        const DocumentOutcome again = AuditDocument(env.session(), rules, no);
        QCOMPARE(again.refusal, Refused::AlreadyAudited);
        QCOMPARE(stockOf(c, Pen), Decimal(4));

        // The audited document, read back as stored, is refused on edit and again on delete.
        Document edited = ReadDocument(c, rules.kind(), no);
        QCOMPARE(SaveDocument(env.session(), rules, edited, SaveMode::Edit).refusal,
                 Refused::AuditedNoEdit);
        QCOMPARE(DeleteDocument(env.session(), rules.kind(), no).refusal, Refused::AuditedNoDelete);

        // After one un-audit, a second is refused, and the stock is back to nothing.
        QVERIFY(UnAuditDocument(env.session(), rules, no).ok);
        QCOMPARE(UnAuditDocument(env.session(), rules, no).refusal, Refused::NotAudited);
        QCOMPARE(stockOf(c, Pen), Decimal());
        // Once deleted, the number names an empty document: an audit is refused and no detail rows
        // remain.
        QVERIFY(DeleteDocument(env.session(), rules.kind(), no).ok);
        QCOMPARE(AuditDocument(env.session(), rules, no).refusal, Refused::EmptyDocumentAudit);
        QVERIFY(
            !c.hasRows(QStringLiteral("SELECT 1 FROM CKJHCheckDetail WHERE OrderNo = ?"), {no}));
    }

    // The log line of a step is written in the step's transaction: no step commits
    // without its line, and a step that did not commit leaves no line of success.
    void theLogLineCommitsWithItsStep()
    {
        Connection& c = env.book();
        const QString no = saved(receipt({{Pen, "3", "2"}}));
        // Counts log lines whose ActionContent contains the number anywhere.
        const auto linesOf = [&] {
            return c
                .scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE ?"),
                        {QString(u'%' + no + u'%')})
                .toInt();
        };
        QCOMPARE(linesOf(), 1); // the save's

        // With the log table renamed away, writing the audit's log line fails, and the whole audit
        // with it.
        c.exec(QStringLiteral("ALTER TABLE XTUserLog RENAME TO XTUserLogAway"));
        const DocumentOutcome unlogged = AuditDocument(env.session(), rules, no);
        // The table is renamed back before any check, so a failing check cannot leave the book
        // without it.
        c.exec(QStringLiteral("ALTER TABLE XTUserLogAway RENAME TO XTUserLog"));
        QVERIFY(!unlogged.ok);
        // Nothing of the failed audit stayed: no stock moved and the receipt is still unaudited.
        QCOMPARE(stockOf(c, Pen), Decimal());
        QCOMPARE(c.scalar(QStringLiteral("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo = ?"), {no})
                     .toInt(),
                 0);

        // The retried audit posts and adds the second log line.
        Required(AuditDocument(env.session(), rules, no));
        QCOMPARE(stockOf(c, Pen), Decimal(3));
        QCOMPARE(linesOf(), 2);
    }

    void negativeStockIsRefusedUnlessAllowed()
    {
        Connection& c = env.book();
        // 10 pens in stock before the return.
        audited(receipt({{Pen, "10", "5"}}));
        // A return of 1 ink and 12 pens would leave ink at −1 and pens at −2.
        const QString ret = saved(receipt({{Ink, "1", "1"}, {Pen, "12", "5"}}, PurchaseReturn));
        const DocumentOutcome refused = AuditDocument(env.session(), rules, ret);
        // Refused as negative stock, with the error quoting the goods' name. Nothing of the return
        // posted: stocks, payable 50 and CheckFlag are untouched.
        QCOMPARE(refused.refusal, Refused::NegativeStock);
        QVERIFY(refused.error.contains(QStringLiteral("\"Goods 1\"")));
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(stockOf(c, Ink), Decimal());
        QCOMPARE(payable(c), Decimal(50));
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo = ?"), {ret})
                .toInt(),
            0);

        // With blnMinusStorage on, the same return posts. The payable becomes 50 − 12 × 5 − 1 × 1
        // = −11.
        env.session().book.blnMinusStorage = true;
        QVERIFY(AuditDocument(env.session(), rules, ret).ok);
        QCOMPARE(stockOf(c, Pen), Decimal(-2));
        QCOMPARE(stockOf(c, Ink), Decimal(-1));
        QCOMPARE(payable(c), Decimal(-11));
        QCOMPARE(costPriceOf(c, Pen), Decimal(5)); // stock gone below zero: the cost stays
    }

    void savingNumbersSumsAndKeepsWhatItDoesNotCarry()
    {
        Connection& c = env.book();
        // Totals are the sums of the lines rounded to the cent.
        Document doc =
            receipt({{Pen, "1", "0.87", "17"}, {Pen, "1", "0.87", "17"}, {Ink, "1", "0.87", "17"}});
        // The provisional number, which the save replaces in doc with the one it assigns.
        const QString shown = doc.orderNo();
        const DocumentOutcome out = SaveDocument(env.session(), rules, doc, SaveMode::New);
        QVERIFY2(out.ok, qPrintable(out.error));
        QVERIFY(out.orderNo != shown);
        QCOMPARE(doc.orderNo(), out.orderNo);
        QCOMPARE(doc.lines.rowCount(), 3); // the blank row is gone
        // Each line is 0.87 plus tax of 0.1479 rounded to 0.15, so 1.02; three lines give 3.06.
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT Amount FROM CKJHCheck WHERE OrderNo = ?"),
                           {out.orderNo}),
                 dec("3.06"));

        // An edit updates the master in place: a column it does not carry stays.
        c.exec(QStringLiteral("UPDATE CKJHCheck SET Memo = 'kept' WHERE OrderNo = ?"),
               {out.orderNo});
        // The edit brings one line of 2 ink at 3, replacing all three stored lines.
        Document edit = receipt({{Ink, "2", "3"}});
        edit.master.setValue(0, "OrderNo", out.orderNo);
        // A master without a Memo column, so the stored memo must survive the update.
        RecordSet withoutMemo(
            {"OrderNo", "OrderDate", "SupplierNo", "StoreNo", "InOutTypeNo", "Amount"});
        withoutMemo.appendRow();
        CopyFieldValues(edit.master, 0, withoutMemo, 0);
        edit.master = withoutMemo;
        const DocumentOutcome editOut = SaveDocument(env.session(), rules, edit, SaveMode::Edit);
        QVERIFY2(editOut.ok, qPrintable(editOut.error));
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT Memo FROM CKJHCheck WHERE OrderNo = ?"), {out.orderNo})
                .toString(),
            QStringLiteral("kept"));
        // The master's Amount follows the new line: 2 × 3 = 6.
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT Amount FROM CKJHCheck WHERE OrderNo = ?"),
                           {out.orderNo}),
                 Decimal(6));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CKJHCheckDetail WHERE OrderNo = ?"),
                          {out.orderNo})
                     .toInt(),
                 1);

        // A failed save takes no number and leaves the window's document alone.
        const QVariant counter =
            c.scalar(QStringLiteral("SELECT OrderNo FROM JBBill WHERE BillName = 'CKJHCheck'"));
        // Goods that don't exist make the save fail. JBBill's counter is read first to show that
        // the failure used up no number.
        Document unknownGoods = receipt({{QStringLiteral("NOSUCH"), "1", "1"}});
        const DocumentOutcome failed =
            SaveDocument(env.session(), rules, unknownGoods, SaveMode::New);
        QVERIFY(!failed.ok);
        QVERIFY2(failed.error.startsWith(QStringLiteral("Saving bill has failed!Reason: ")),
                 qPrintable(failed.error));
        // The failed save left the provisional number and the blank row: one line plus the blank
        // row gives 2.
        QCOMPARE(unknownGoods.orderNo(), QStringLiteral("JH-provisional"));
        QCOMPARE(unknownGoods.lines.rowCount(), 2);
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT OrderNo FROM JBBill WHERE BillName = 'CKJHCheck'")),
            counter);

        // Header checks come first.
        Document noStore = receipt({{Pen, "1", "1"}});
        // A missing store is refused.
        noStore.master.setValue(0, "StoreNo", QVariant());
        QCOMPARE(SaveDocument(env.session(), rules, noStore, SaveMode::New).refusal,
                 Refused::StoreEmpty);
        // InOutTypeNo 0 counts as no purchase type.
        Document noType = receipt({{Pen, "1", "1"}}, 0);
        QCOMPARE(SaveDocument(env.session(), rules, noType, SaveMode::New).refusal,
                 Refused::PurchaseTypeMissing);
    }

    void redFlushReversesThroughARedCopy()
    {
        Connection& c = env.book();
        // 10 at 5, then 10 at 7, is flushed: cost went to 6 and must come back to 5.
        audited(receipt({{Pen, "10", "5"}}));
        const QString no = audited(receipt({{Pen, "10", "7"}}));
        const DocumentOutcome red = RedFlushDocument(env.session(), rules, no);
        QVERIFY2(red.ok, qPrintable(red.error));
        QVERIFY(red.orderNo != no);
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(costPriceOf(c, Pen), Decimal(5));
        QCOMPARE(payable(c), Decimal(50));
        // The red copy is created audited and red, carries −70 and has a memo naming the original.
        SqlRows copy = c.exec(QStringLiteral("SELECT RedFlag, CheckFlag, Amount, Memo FROM "
                                             "CKJHCheck WHERE OrderNo = ?"),
                              {red.orderNo});
        QVERIFY(copy.next());
        QCOMPARE(copy.value(0).toInt(), 1);
        QCOMPARE(copy.value(1).toInt(), 1);
        QCOMPARE(Decimal::fromVariant(copy.value(2)), Decimal(-70));
        QCOMPARE(copy.value(3).toString(), QStringLiteral("Invalided bill [%1]").arg(no));

        // Neither the red-flushed receipt nor its red copy goes back on its own.
        QCOMPARE(RedFlushDocument(env.session(), rules, no).refusal, Refused::AlreadyRedFlushed);
        QVERIFY(!UnAuditDocument(env.session(), rules, no).ok);
        QVERIFY(!UnAuditDocument(env.session(), rules, red.orderNo).ok);
        QVERIFY(!RedFlushDocument(env.session(), rules, red.orderNo).ok);
        // The refused attempts changed nothing.
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(payable(c), Decimal(50));
    }

    void paidAtOnceGeneratesThePayment()
    {
        Connection& c = env.book();
        Document doc = receipt({{Pen, "10", "5"}});
        // Paying 30 of the 50 at once needs an account, so without one the save is refused.
        doc.master.setValue(0, "CollateType", 1);
        doc.master.setValue(0, "PatchAmount", Decimal(30).toVariant());
        QCOMPARE(SaveDocument(env.session(), rules, doc, SaveMode::New).refusal,
                 Refused::ReceiptAccountMissing);
        doc.master.setValue(0, "RePayType", Account);
        const QString no = audited(doc);
        // The receipt's payable is 50 − 30 = 20, and the account falls by 30.
        QCOMPARE(payable(c), Decimal(20));
        QCOMPARE(accountBalance(c), Decimal(-30));
        const QString paymentNo =
            c.scalar(QStringLiteral("SELECT JHPayOrderNo FROM CKJHCheck WHERE OrderNo = ?"), {no})
                .toString();
        // The generated payment is audited, for 30, and its detail names the receipt.
        SqlRows payment = c.exec(QStringLiteral("SELECT p.CheckFlag, p.Amount, d.PayOrderNo FROM "
                                                "JHPay p JOIN JHPayDetail d ON d.OrderNo = "
                                                "p.OrderNo WHERE p.OrderNo = ?"),
                                 {paymentNo});
        QVERIFY(payment.next());
        QCOMPARE(payment.value(0).toInt(), 1);
        QCOMPARE(Decimal::fromVariant(payment.value(1)), Decimal(30));
        QCOMPARE(payment.value(2).toString(), no);
        // A receipt with a payment cannot be un-audited.
        QCOMPARE(UnAuditDocument(env.session(), rules, no).refusal, Refused::ReceiptPaid);

        // The red flush takes back both receipt and payment. Payable, account and stock end at
        // zero, and the JHPay amounts sum to zero.
        QVERIFY(RedFlushDocument(env.session(), rules, no).ok);
        QCOMPARE(payable(c), Decimal());
        QCOMPARE(accountBalance(c), Decimal());
        QCOMPARE(stockOf(c, Pen), Decimal());
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT SUM(Amount) FROM JHPay")), Decimal());

        // When the payment was reversed on its own first (the money went back to the
        // account and the payable), the receipt's red flush corrects the payable only.
        const QString again = audited(doc);
        // doc still holds the provisional number because saved() took a copy, so `again` is a
        // second receipt with its own payment.
        const QString ownPayment =
            c.scalar(QStringLiteral("SELECT JHPayOrderNo FROM CKJHCheck WHERE OrderNo = ?"),
                     {again})
                .toString();
        // The payment is reversed by hand: marked red-flushed, with its 30 given back to payable
        // and account.
        c.exec(QStringLiteral("UPDATE JHPay SET HasRed = 1 WHERE OrderNo = ?"), {ownPayment});
        c.exec(QStringLiteral("UPDATE JBSupplier SET NeedPay = NeedPay + 30"));
        c.exec(QStringLiteral("UPDATE JBAccountDetail SET Amount = Amount + 30 WHERE AccSubjectNo "
                              "= ?"),
               {Account});
        const int payments = c.scalar(QStringLiteral("SELECT COUNT(*) FROM JHPay")).toInt();
        // The red flush then takes the payable from 50 to 0 without a new payment row, and leaves
        // the account at 0.
        QVERIFY(RedFlushDocument(env.session(), rules, again).ok);
        QCOMPARE(payable(c), Decimal());
        QCOMPARE(accountBalance(c), Decimal());
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JHPay")).toInt(), payments);
    }

    // A receipt drawn from an order fulfils the order line; a finished order takes
    // no further receipts.
    void receiptsFulfilTheirOrder()
    {
        Connection& c = env.book();
        // An audited order JD1 with one line of 10 pens at 5, written straight into the tables.
        c.exec(QStringLiteral("INSERT INTO JHOrder (OrderNo, OrderDate, SupplierNo, CheckFlag) "
                              "VALUES ('JD1', ?, ?, 1)"),
               {QDate(2026, 11, 30), Supplier});
        c.exec(QStringLiteral("INSERT INTO JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, "
                              "Price) VALUES ('JD1', 1, ?, 10, 5)"),
               {Pen});
        auto drawn = [&](const char* quantity) {
            Document doc = receipt({{Pen, quantity, "5"}});
            doc.master.setValue(0, "BillOrderNo", QStringLiteral("JD1"));
            doc.lines.setValue(0, "RelatedOrderNo", QStringLiteral("JD1"));
            doc.lines.setValue(0, "OrderSerialNo", 1);
            return doc;
        };
        // Returns the line's received quantity and the order's FinishFlag.
        auto orderState = [&] {
            return std::make_pair(
                decimalOf(c, QStringLiteral(
                                 "SELECT InStoreQty FROM JHOrderDetail WHERE OrderNo = 'JD1'")),
                c.scalar(QStringLiteral("SELECT FinishFlag FROM JHOrder WHERE OrderNo = 'JD1'"))
                    .toInt());
        };
        const QString part = audited(drawn("4"));
        QCOMPARE(orderState(), std::make_pair(Decimal(4), 0));
        // 4 + 7 = 11 would pass the 10 ordered: refused, nothing changes, and the receipt is
        // deleted.
        const QString tooMuch = saved(drawn("7"));
        QCOMPARE(AuditDocument(env.session(), rules, tooMuch).refusal, Refused::ReceiptBeyondOrder);
        QCOMPARE(orderState(), std::make_pair(Decimal(4), 0));
        QVERIFY(DeleteDocument(env.session(), rules.kind(), tooMuch).ok);
        // The other 6 fill the line to 10 and finish the order, so one more pen is refused.
        const QString rest = audited(drawn("6"));
        QCOMPARE(orderState(), std::make_pair(Decimal(10), 1));
        const QString more = saved(drawn("1"));
        QCOMPARE(AuditDocument(env.session(), rules, more).refusal, Refused::ReceiptOrderFinished);
        // Un-auditing the 6 reopens the order at 4; red flushing the 4 brings it back to 0.
        QVERIFY(UnAuditDocument(env.session(), rules, rest).ok);
        QCOMPARE(orderState(), std::make_pair(Decimal(4), 0));
        QVERIFY(RedFlushDocument(env.session(), rules, part).ok);
        QCOMPARE(orderState(), std::make_pair(Decimal(), 0));
    }

    // Drawing a receipt from an order brings the open quantities of its open lines.
    void drawingFromAnOrderBringsWhatIsOpen()
    {
        Connection& c = env.book();
        // Left unaudited at first, so the first draw must be refused.
        c.exec(QStringLiteral("INSERT INTO JHOrder (OrderNo, OrderDate, SupplierNo, StoreNo, "
                              "CheckFlag) VALUES ('JD2', ?, ?, ?, 0)"),
               {QDate(2026, 11, 30), Supplier, Store});
        // Pen line: 10 ordered, 4 received, at 5 with 10 % tax. Ink line: 5 ordered, all 5
        // received.
        c.exec(QStringLiteral("INSERT INTO JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, "
                              "InStoreQty, Price, TaxRate) VALUES ('JD2', 1, ?, 10, 4, 5, 10), "
                              "('JD2', 2, ?, 5, 5, 2, 0)"),
               {Pen, Ink});
        // receipt({}) holds only the blank row; the supplier is cleared to show the draw fills it
        // in.
        Document doc = receipt({});
        doc.master.setValue(0, "SupplierNo", QVariant());
        QVERIFY_THROWS_EXCEPTION(Refusal, DrawReceiptFromOrder(c, doc, QStringLiteral("JD2")));
        c.exec(QStringLiteral("UPDATE JHOrder SET CheckFlag = 1"));
        DrawReceiptFromOrder(c, doc, QStringLiteral("JD2"));
        QCOMPARE(doc.value("SupplierNo").toString(), Supplier);
        QCOMPARE(doc.value("BillOrderNo").toString(), QStringLiteral("JD2"));
        // Only the pen line is still open: 10 − 4 = 6 at 5 is 30, plus 10 % tax of 3, making 33.
        QCOMPARE(doc.lines.rowCount(), 1);
        QCOMPARE(Decimal::fromVariant(doc.lines.value(0, "Quantity")), Decimal(6));
        QCOMPARE(Decimal::fromVariant(doc.lines.value(0, "Amount")), Decimal(33));
        QCOMPARE(doc.lines.value(0, "OrderSerialNo").toInt(), 1);
        // Receiving the 6 fills the line, and with the ink line already full, JD2 is finished.
        const QString no = audited(doc);
        QCOMPARE(c.scalar(QStringLiteral("SELECT FinishFlag FROM JHOrder WHERE OrderNo = 'JD2'"))
                     .toInt(),
                 1);
        QCOMPARE(stockOf(c, Pen), Decimal(6));
        // A finished order leaves nothing to draw.
        QVERIFY_THROWS_EXCEPTION(Refusal, DrawReceiptFromOrder(c, doc, QStringLiteral("JD2")));
        QVERIFY(UnAuditDocument(env.session(), rules, no).ok);
    }

    // Clients auditing and un-auditing receipts of the same goods and supplier at
    // once: stock and payable end as the sums of what stayed audited. Half of them
    // list the goods against their key order, so saving lines and posting take the
    // goods rows in opposite orders; row locks must let both pass without a deadlock.
    void concurrentClientsPostExactly()
    {
        // 8 clients of 6 receipts each: 48 documents.
        constexpr int clients = 8;
        constexpr int perClient = 6;
        // Only the retries added during this test are checked.
        const int retriesBefore = retriedConflicts();
        // Each thread writes only its own slot of these arrays, read after every thread has
        // joined.
        QStringList numbers[clients];
        QStringList errors[clients];
        auto work = [&](int client) {
            // Each thread opens its own connection on the book, with a Session sharing the main
            // session's book settings and user.
            Connection conn(QStringLiteral("client%1").arg(client));
            if (!env.open(conn, book)) {
                errors[client] << QStringLiteral("no connection");
                return;
            }
            Session session(conn, env.session().book, env.session().user);
            // Seeded by the client number, so each client's choice of which receipts to un-audit
            // repeats from run to run; the threads' interleaving does not.
            std::mt19937 random(client);
            for (int i = 0; i < perClient; ++i) {
                // Odd clients list pen first and even clients ink first, so lines reach the goods
                // rows in both orders.
                Document doc = client % 2 ? receipt({{Pen, "2", "3"}, {Ink, "1", "4"}})
                                          : receipt({{Ink, "1", "4"}, {Pen, "2", "3"}});
                DocumentOutcome out = SaveDocument(session, rules, doc, SaveMode::New);
                if (!out.ok) {
                    errors[client] << out.error;
                    continue;
                }
                numbers[client] << out.orderNo;
                // A braced list evaluates its elements left to right, so the audit runs before the
                // optional un-audit. A skipped un-audit is an ok outcome with no error.
                for (const DocumentOutcome& step :
                     {AuditDocument(session, rules, out.orderNo),
                      random() % 2 ? UnAuditDocument(session, rules, out.orderNo)
                                   : DocumentOutcome{true, {}, {}}})
                    if (!step.ok)
                        errors[client] << step.error;
            }
        };
        std::vector<std::thread> threads;
        for (int client = 0; client < clients; ++client)
            threads.emplace_back(work, client);
        for (std::thread& t : threads)
            t.join();

        QStringList all;
        for (int client = 0; client < clients; ++client) {
            QVERIFY2(errors[client].isEmpty(), qPrintable(errors[client].join(u'|')));
            all += numbers[client];
        }
        // Every save got a number of its own.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), clients * perClient);
        Connection& c = env.book();

        // Then every client races to audit every document left unaudited: each
        // is audited by exactly one of them.
        const int unaudited =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM CKJHCheck WHERE CheckFlag = 0")).toInt();
        // Each racer counts only its own wins.
        int wins[clients] = {};
        threads.clear();
        for (int client = 0; client < clients; ++client)
            threads.emplace_back([&, client] {
                Connection conn(QStringLiteral("racer%1").arg(client));
                if (!env.open(conn, book))
                    return;
                Session session(conn, env.session().book, env.session().user);
                for (const QString& no : all)
                    if (AuditDocument(session, rules, no).ok)
                        ++wins[client];
            });
        for (std::thread& t : threads)
            t.join();
        // The wins add up to exactly the documents that were unaudited before the race.
        QCOMPARE(std::accumulate(std::begin(wins), std::end(wins), 0), unaudited);
        const int auditedCount =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM CKJHCheck WHERE CheckFlag = 1")).toInt();
        QVERIFY(auditedCount > 0);
        // Each audited receipt brings 2 pens, 1 ink and 2 × 3 + 1 × 4 = 10 of payable. Every pen
        // came in at 3, so their cost stays 3.
        QCOMPARE(stockOf(c, Pen), Decimal(2 * auditedCount));
        QCOMPARE(stockOf(c, Ink), Decimal(auditedCount));
        QCOMPARE(payable(c), Decimal(10 * auditedCount));
        QCOMPARE(costPriceOf(c, Pen), Decimal(3));
        // Saving lines never waits on posting's goods locks, and postings take
        // their rows in one order (goods by key, then partner and account), so not
        // even a deadlock that a retry would hide is expected.
        QCOMPARE(retriedConflicts() - retriesBefore, 0);
    }

    // An audit that meets another client's edit of the document in progress waits
    // for it and posts the document as edited: stock and payable follow its lines.
    void anAuditPostsTheDocumentAsEditedMeanwhile()
    {
        Connection& c = env.book();
        // The stored receipt has 10 pens; the edit makes them 20 under the same number.
        const QString no = saved(receipt({{Pen, "10", "5"}}));
        Document edited = receipt({{Pen, "20", "5"}});
        edited.master.setValue(0, QStringLiteral("OrderNo"), no);

        Connection editorConn(QStringLiteral("editor"));
        QVERIFY(env.open(editorConn, book));
        Session editor(editorConn, env.session().book, env.session().user);
        // The editor's transaction stays open after the save, holding its locks until the commit
        // below.
        Transaction editing(editorConn);
        Required(SaveDocument(editor, rules, edited, SaveMode::Edit));

        DocumentOutcome audit;
        // The auditor works on its own connection and has to wait for the edit.
        std::thread auditor([&] {
            Connection conn(QStringLiteral("auditor"));
            if (!env.open(conn, book))
                return;
            Session session(conn, env.session().book, env.session().user);
            audit = AuditDocument(session, rules, no);
        });
        // The auditor reaches the edit's lock before the edit commits (on the
        // embedded engine it waits for the write lock at its start).
        QElapsedTimer waited;
        waited.start();
        // On Postgres, polls for up to 10 seconds until a session of this database is waiting on a
        // lock.
        while (c.engine() == Engine::Postgres && waited.elapsed() < 10000 &&
               !c.hasRows(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE "
                                         "wait_event_type = 'Lock' AND datname = ?"),
                          {c.databaseName()}))
            QThread::msleep(10);
        // The embedded engine offers no such view, so a short sleep gives the auditor time to
        // reach its wait.
        if (c.engine() == Engine::Sqlite)
            QThread::msleep(200);
        // Committing releases the auditor; joining makes `audit` safe to read.
        editing.commit();
        auditor.join();

        QVERIFY2(audit.ok, qPrintable(audit.error));
        // The audit posted the committed 20 pens: stock 20, payable 20 × 5 = 100.
        QCOMPARE(stockOf(c, Pen), Decimal(20));
        QCOMPARE(payable(c), Decimal(100));
    }

    // Two operators post at the same time, each in a session of their own on a
    // connection of their own: every document is audited by its own session's
    // operator, whatever the other thread does meanwhile.
    void eachSessionAuditsAsItsOwnOperator()
    {
        // A second operator, added to the book for the second thread.
        addTestOperator(env.book(), QStringLiteral("1111000077"), true);
        // The main session's user and the new operator, one per thread.
        const SessionUser operators[2] = {env.session().user,
                                          {QStringLiteral("1111000077"),
                                           QStringLiteral("c1111000077"),
                                           QStringLiteral("Name 1111000077")}};
        QStringList audited[2];
        QStringList errors[2];
        std::vector<std::thread> threads;
        for (int who = 0; who < 2; ++who)
            threads.emplace_back([&, who] {
                Connection conn(QStringLiteral("operator%1").arg(who));
                if (!env.open(conn, book)) {
                    errors[who] << QStringLiteral("no connection");
                    return;
                }
                // The Session carries this thread's operator, which the audit must record.
                Session session(conn, env.session().book, operators[who]);
                for (int i = 0; i < 5; ++i) {
                    Document doc = receipt({{Pen, "1", "2"}});
                    const DocumentOutcome saved = SaveDocument(session, rules, doc, SaveMode::New);
                    // A failed save is reported as it is, without an audit.
                    const DocumentOutcome done =
                        saved.ok ? AuditDocument(session, rules, saved.orderNo) : saved;
                    if (done.ok)
                        audited[who] << saved.orderNo;
                    else
                        errors[who] << done.error;
                }
            });
        for (std::thread& t : threads)
            t.join();
        for (int who = 0; who < 2; ++who) {
            QVERIFY2(errors[who].isEmpty(), qPrintable(errors[who].join(u'|')));
            QCOMPARE(audited[who].size(), 5);
            for (const QString& no : audited[who]) {
                SqlRows q = env.book().exec(
                    QStringLiteral("SELECT CheckMan, Operator FROM CKJHCheck WHERE OrderNo = ?"),
                    {no});
                QVERIFY(q.next());
                // CheckMan names the operator of the session that audited, not the other thread's.
                QCOMPARE(q.value(0).toString(), operators[who].strUserName);
            }
        }
    }
};

QTEST_MAIN(TestPurchaseReceipt)
#include "tst_purchasereceipt.moc"
