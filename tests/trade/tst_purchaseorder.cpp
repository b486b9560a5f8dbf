/*
 * Checks the purchase order rules on a test book. order() builds a one-line document, and
 * audited() and auditedReturn() save and audit it through the rules. Each test then reads what the
 * audit touched: the generated receipt in CKJHCheck, the payment in JHPay, stock, the supplier's
 * NeedPay and AdvanceAmount, and the account balance. It reads the same figures again after an
 * un-audit or red flush to see them return. init() empties the document tables and zeroes supplier
 * and account values before every test, so expected amounts are absolute. Return orders go through
 * a second PurchaseOrderRules built with true.
 */
#include "base/decimal.h"
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/failfast.h"
#include "support/testenv.h"
#include "support/tradefixture.h"
#include "trade/purchaseorder.h"
#include "trade/purchasereceipt.h"

#include <QtTest>

namespace
{

using namespace TradeFixture;

// An order of 10 pens at 5 with the settlement option given.
Document order(int settle, const char* advance = nullptr)
{
    Document doc;
    doc.master = RecordSet({"OrderNo", "OrderDate", "SupplierNo", "StoreNo", "SettleTypeFlag",
                            "PreAmount", "RePayType", "Amount", "BuyAmount", "TaxAmount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("JD-provisional"));
    doc.master.setValue(0, "OrderDate", QDate(2026, 12, 1));
    doc.master.setValue(0, "SupplierNo", Supplier);
    doc.master.setValue(0, "StoreNo", Store);
    doc.master.setValue(0, "SettleTypeFlag", settle);
    // Without an advance, PreAmount stays null.
    if (advance)
        doc.master.setValue(0, "PreAmount",
                            Decimal::fromString(QLatin1String(advance)).toVariant());
    // The account is set for the advance option and every option ranked above it.
    // Stock-in-and-payment is among them, because the payment test audits such an order without
    // setting an account itself.
    if (settle >= SettleByAdvance)
        doc.master.setValue(0, "RePayType", Account);
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", "BuyAmount",
                           "TaxRate", "TaxAmount", "Amount"});
    // One line of 10 pens at 5 gives BuyAmount 10 × 5 = 50. With tax rate 0, Amount equals it: the
    // 50 the tests expect on the generated receipt and on the payable.
    const int row = doc.lines.appendRow();
    for (const auto& [field, value] : QList<std::pair<const char*, QVariant>>{{"SerialNo", 1},
                                                                              {"GoodsNo", Pen},
                                                                              {"Quantity", 10},
                                                                              {"Price", 5},
                                                                              {"BuyAmount", 50},
                                                                              {"TaxRate", 0},
                                                                              {"TaxAmount", 0},
                                                                              {"Amount", 50}})
        doc.lines.setValue(row, QLatin1String(field), value);
    return doc;
}

} // namespace

// The purchase order's audit settles it by its option; the un-audit takes back
// what that generated, unless something else happened to it meanwhile.
class TestPurchaseOrder : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Rules of an ordinary purchase order, used by audited() and by every un-audit and red flush
    // of such an order.
    PurchaseOrderRules rules;
    // Used only to try un-auditing an order's generated receipt on its own.
    PurchaseReceiptRules receiptRules;
    // Built with true, these handle the return orders that auditedReturn saves and audits.
    PurchaseOrderRules returnRules{true};

    QString audited(const Document& doc)
    {
        // SaveDocument takes the document by reference and may rewrite it, so saving a copy leaves
        // the caller's document reusable.
        Document copy = doc;
        // The outcome of the new save carries the number the order was stored under, which the
        // audit and the caller's later reads use.
        const QString no =
            Required(SaveDocument(env.session(), rules, copy, SaveMode::New)).orderNo;
        Required(AuditDocument(env.session(), rules, no));
        return no;
    }
    // A return order of 4 of the 10 pens of order `from`.
    QString auditedReturn(int settle, const QString& from)
    {
        // Starts from an ordinary order with an advance of 8, which only SettleByAdvance uses. The
        // master and line are then copied into record sets widened by the columns that tie the
        // return to `from`.
        Document doc = order(settle, "8");
        RecordSet master({"OrderNo", "OrderDate", "SupplierNo", "StoreNo", "SettleTypeFlag",
                          "PreAmount", "RePayType", "Amount", "BuyAmount", "TaxAmount",
                          "ReturnOrderNo"});
        master.appendRow();
        // CopyFieldValues fills the columns both record sets share; the return columns are set
        // afterwards.
        CopyFieldValues(doc.master, 0, master, 0);
        master.setValue(0, "ReturnOrderNo", from);
        doc.master = master;
        RecordSet lines({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", "BuyAmount",
                         "TaxRate", "TaxAmount", "Amount", "RelateOrderNo", "OrderSerialNo"});
        lines.appendRow();
        CopyFieldValues(doc.lines, 0, lines, 0);
        // 4 pens at 5 give BuyAmount and Amount 20. A return by stock therefore takes 4 off the 10
        // in store and 20 off the payable of 50.
        lines.setValue(0, "Quantity", 4);
        lines.setValue(0, "BuyAmount", 20);
        lines.setValue(0, "Amount", 20);
        lines.setValue(0, "RelateOrderNo", from);
        // Serial 1 is the single line order() creates, so the return counts against it as
        // ReturnQty.
        lines.setValue(0, "OrderSerialNo", 1);
        doc.lines = lines;
        const QString no =
            Required(SaveDocument(env.session(), returnRules, doc, SaveMode::New)).orderNo;
        Required(AuditDocument(env.session(), returnRules, no));
        return no;
    }
    QString field(const QString& orderNo, const char* column)
    {
        // Only the order number is bound; the column name is spliced into the SQL text. The value
        // comes back as text, so flags compare as "1" or "0" and an unset link as an empty string.
        return env.book()
            .scalar(QStringLiteral("SELECT %1 FROM JHOrder WHERE OrderNo = ?")
                        .arg(QLatin1String(column)),
                    {orderNo})
            .toString();
    }
    Decimal supplierValue(const char* column)
    {
        // Reads the column from JBSupplier with no filter on the supplier.
        return decimalOf(env.book(),
                         QStringLiteral("SELECT %1 FROM JBSupplier").arg(QLatin1String(column)));
    }
    Decimal accountBalance()
    {
        // Balance of the fixture's Account row. The tests show payments lowering it and a return's
        // advance raising it.
        return decimalOf(
            env.book(), QStringLiteral("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo = ?"),
            {Account});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One book and one admin login serve every test; init() resets the data before each.
        env.loginAsAdmin(env.createBook());
        Connection& c = env.book();
        TradeFixture::addTradeBasics(c);
    }

    void init()
    {
        Connection& c = env.book();
        // Details go before their masters, generated payments and receipts before the orders, and
        // current stock last.
        for (const char* table :
             {"JHPayDetail", "JHPay", "CKJHCheckDetail", "CKJHCheck", "JHReOrderDetail",
              "JHReOrder", "JHOrderDetail", "JHOrder", "CKCurrStore"})
            c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Payable, advance and account balance go back to zero, so each test's expected figures
        // start from nothing.
        c.exec(QStringLiteral("UPDATE JBSupplier SET NeedPay = 0, AdvanceAmount = 0"));
        c.exec(QStringLiteral("UPDATE JBAccountDetail SET Amount = 0"));
    }

    void checksOfTheSettlementOptions_data()
    {
        // Each row names the option, the master field to clear, and the refusal the save must
        // give.
        QTest::addColumn<int>("settle");
        QTest::addColumn<QString>("cleared");
        QTest::addColumn<Refused::Code>("refusal");
        QTest::newRow("stock-in without warehouse")
            << SettleByStock << "StoreNo" << Refused::OrderStoreMissing;
        QTest::newRow("advance without amount")
            << SettleByAdvance << "PreAmount" << Refused::AdvanceMissing;
        QTest::newRow("payment without account")
            << SettleByStockAndPayment << "RePayType" << Refused::OrderAccountMissing;
    }
    void checksOfTheSettlementOptions()
    {
        QFETCH(int, settle);
        QFETCH(QString, cleared);
        QFETCH(Refused::Code, refusal);
        // An advance of 20 fills PreAmount, so in each row only the cleared field is missing.
        Document doc = order(settle, "20");
        doc.master.setValue(0, cleared, QVariant());
        QCOMPARE(SaveDocument(env.session(), rules, doc, SaveMode::New).refusal, refusal);
    }

    // A memo longer than its column is refused on the master and on a line, when
    // adding and when editing; nothing is written.
    void anOverlongMemoIsRefused()
    {
        // order() has no Memo column, so the memo goes into a copy of the record set widened by
        // one field, row by row.
        const auto withMemo = [](const RecordSet& rows, const QString& memo) {
            RecordSet out(rows.fields() + QStringList{QStringLiteral("Memo")});
            for (int r = 0; r < rows.rowCount(); ++r) {
                out.appendRow();
                CopyFieldValues(rows, r, out, r);
                out.setValue(r, QStringLiteral("Memo"), memo);
            }
            return out;
        };
        // 201 characters, one past the 200 the refusal message gives as the limit.
        const QString overlong(201, u'm');
        const QString refusal = QStringLiteral("Saving bill has failed!Reason: The text for Memo "
                                               "is too long (at most 200 characters).");
        Document onMaster = order(SettleByStock);
        onMaster.master = withMemo(onMaster.master, overlong);
        Document onLine = order(SettleByStock);
        onLine.lines = withMemo(onLine.lines, overlong);
        // Each document is copied into the loop variable, so neither refused save touches onMaster
        // or onLine.
        for (Document doc : {onMaster, onLine})
            QCOMPARE(SaveDocument(env.session(), rules, doc, SaveMode::New).error, refusal);
        // Neither refused save left an order row behind.
        QCOMPARE(env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM JHOrder")).toInt(), 0);

        Document doc = order(SettleByStock);
        doc.master = withMemo(doc.master, QStringLiteral("short"));
        // A short memo saves. The save writes the assigned number into doc, which the edit and the
        // read below rely on.
        QVERIFY(SaveDocument(env.session(), rules, doc, SaveMode::New).ok);
        doc.master.setValue(0, QStringLiteral("Memo"), overlong);
        // Editing the same order with the overlong memo is refused, and the stored memo stays the
        // short one.
        QCOMPARE(SaveDocument(env.session(), rules, doc, SaveMode::Edit).error, refusal);
        QCOMPARE(field(doc.orderNo(), "Memo"), QStringLiteral("short"));
    }

    void stockInGeneratesTheAuditedReceipt()
    {
        Connection& c = env.book();
        // The stock-in audit generates a receipt and links it on the order through
        // CKJHCheckOrderNO.
        const QString no = audited(order(SettleByStock));
        const QString receipt = field(no, "CKJHCheckOrderNO");
        QVERIFY(!receipt.isEmpty());
        SqlRows r = c.exec(QStringLiteral("SELECT CheckFlag, CheckMan, BillOrderNo, StoreNo, "
                                          "Amount FROM CKJHCheck WHERE OrderNo = ?"),
                           {receipt});
        QVERIFY(r.next());
        // The generated receipt is already audited, by the session's user. It points back to the
        // order and carries the order's store and its 50.
        QCOMPARE(r.value(0).toInt(), 1);
        QCOMPARE(r.value(1).toString(), env.session().user.strUserName);
        QCOMPARE(r.value(2).toString(), no);
        QCOMPARE(r.value(3).toString(), Store);
        QCOMPARE(Decimal::fromVariant(r.value(4)), Decimal(50));
        // Posting that receipt puts 10 pens in stock and 50 on the supplier's payable, and marks
        // the order finished.
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(supplierValue("NeedPay"), Decimal(50));
        QCOMPARE(field(no, "FinishFlag"), QStringLiteral("1"));
        // A receipt generated by an order cannot be un-audited on its own; only the order's
        // un-audit takes it back.
        QCOMPARE(UnAuditDocument(env.session(), receiptRules, receipt).refusal,
                 Refused::ReceiptFromOrderUnAudit);

        // Un-auditing the order deletes the receipt, takes back stock and payable, reopens the
        // order and clears its link.
        const DocumentOutcome undone = UnAuditDocument(env.session(), rules, no);
        QVERIFY2(undone.ok, qPrintable(undone.error));
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM CKJHCheck")));
        QCOMPARE(stockOf(c, Pen), Decimal());
        QCOMPARE(supplierValue("NeedPay"), Decimal());
        QCOMPARE(field(no, "FinishFlag"), QStringLiteral("0"));
        QVERIFY(field(no, "CKJHCheckOrderNO").isEmpty());
    }

    void advanceAndFullPaymentGenerateThePayment()
    {
        Connection& c = env.book();
        // An advance of 20 lowers the account by 20 and raises the supplier's advance by 20; the
        // generated payment has PayType 2.
        const QString advance = audited(order(SettleByAdvance, "20"));
        QCOMPARE(accountBalance(), Decimal(-20));
        QCOMPARE(supplierValue("AdvanceAmount"), Decimal(20));
        QCOMPARE(c.scalar(QStringLiteral("SELECT PayType FROM JHPay WHERE OrderNo = ?"),
                          {field(advance, "JHPayOrderNO")})
                     .toInt(),
                 2);

        // Stock-in with payment pays the receipt's 50 at once. The account goes from −20 to −70,
        // and the payable the receipt raised is paid back to nothing.
        const QString paid = audited(order(SettleByStockAndPayment));
        const QString receipt = field(paid, "CKJHCheckOrderNO");
        QCOMPARE(accountBalance(), Decimal(-70));
        QCOMPARE(supplierValue("NeedPay"), Decimal());
        // The receipt records the 50 as paid, and the payment's detail names that receipt.
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT PayAmount FROM CKJHCheck WHERE OrderNo = ?"),
                           {receipt}),
                 Decimal(50));
        QCOMPARE(c.scalar(QStringLiteral("SELECT PayOrderNo FROM JHPayDetail WHERE OrderNo = ?"),
                          {field(paid, "JHPayOrderNO")})
                     .toString(),
                 receipt);

        // Undoing both orders, the paid one first, leaves no payment, payment detail, stock,
        // advance or balance.
        QVERIFY(UnAuditDocument(env.session(), rules, paid).ok);
        QVERIFY(UnAuditDocument(env.session(), rules, advance).ok);
        QCOMPARE(accountBalance(), Decimal());
        QCOMPARE(supplierValue("AdvanceAmount"), Decimal());
        QCOMPARE(stockOf(c, Pen), Decimal());
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM JHPay")));
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM JHPayDetail")));
    }

    void redFlushTakesBackWhatTheAuditSettled_data()
    {
        // Every option goes through red flush. Each order gets an advance of 20, which only the
        // advance option uses.
        QTest::addColumn<int>("settle");
        QTest::newRow("stock-in") << SettleByStock;
        QTest::newRow("advance") << SettleByAdvance;
        QTest::newRow("stock-in and paid") << SettleByStockAndPayment;
    }
    void redFlushTakesBackWhatTheAuditSettled()
    {
        QFETCH(int, settle);
        Connection& c = env.book();
        const QString no = audited(order(settle, "20"));
        // The red flush creates a red copy, numbered red.orderNo, and reverses everything the
        // audit settled.
        const DocumentOutcome red = RedFlushDocument(env.session(), rules, no);
        QVERIFY2(red.ok, qPrintable(red.error));
        QCOMPARE(stockOf(c, Pen), Decimal());
        QCOMPARE(accountBalance(), Decimal());
        QCOMPARE(supplierValue("NeedPay"), Decimal());
        QCOMPARE(supplierValue("AdvanceAmount"), Decimal());
        // The original is marked HasRed and the copy RedFlag; the copy carries the original's 50
        // negated.
        QCOMPARE(field(no, "HasRed"), QStringLiteral("1"));
        QCOMPARE(field(red.orderNo, "RedFlag"), QStringLiteral("1"));
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT Amount FROM JHOrder WHERE OrderNo = ?"),
                           {red.orderNo}),
                 Decimal(-50));
        // The quantities received on the original's lines go back to zero.
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT COALESCE(SUM(InStoreQty), 0) FROM "
                                          "JHOrderDetail WHERE OrderNo = ?"),
                           {no}),
                 Decimal());
        // Every generated document of the original is marked red-flushed.
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM CKJHCheck WHERE RedFlag = 0 AND "
                                          "HasRed = 0")));
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM JHPay WHERE RedFlag = 0 AND HasRed = 0")));
        // A flushed order cannot be flushed again, and neither it nor its red copy can be
        // un-audited.
        QCOMPARE(RedFlushDocument(env.session(), rules, no).refusal, Refused::AlreadyRedFlushed);
        QVERIFY(!UnAuditDocument(env.session(), rules, no).ok);
        QVERIFY(!UnAuditDocument(env.session(), rules, red.orderNo).ok);
    }

    // A return order sends goods and money back the other way, and counts as
    // returned on the order it was drawn from.
    void returnOrderSettlesTheOtherWay()
    {
        Connection& c = env.book();
        const QString bought = audited(order(SettleByStock));
        const QString returned = auditedReturn(SettleByStock, bought);
        // The return's receipt takes 4 off the stock and 20 off the payable: 10 − 4 = 6 and 50 −
        // 20 = 30.
        QCOMPARE(stockOf(c, Pen), Decimal(6));
        QCOMPARE(supplierValue("NeedPay"), Decimal(30));
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo = ?"),
                           {bought}),
                 Decimal(4));
        // The receipt the return generates carries the purchase-return movement type.
        QCOMPARE(c.scalar(QStringLiteral("SELECT InOutTypeNo FROM CKJHCheck WHERE BillOrderNo = ?"),
                          {returned})
                     .toInt(),
                 PurchaseReturn);
        // The order it returns against can't be taken back meanwhile.
        QVERIFY(!UnAuditDocument(env.session(), rules, bought).ok);

        // Un-auditing the return restores the stock, the payable and the bought line's ReturnQty.
        QVERIFY(UnAuditDocument(env.session(), returnRules, returned).ok);
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(supplierValue("NeedPay"), Decimal(50));
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo = ?"),
                           {bought}),
                 Decimal());
        QVERIFY(AuditDocument(env.session(), returnRules, returned).ok);
        // Auditing the return again and red flushing it also ends at 10 in stock and 50 payable.
        QVERIFY(RedFlushDocument(env.session(), returnRules, returned).ok);
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(supplierValue("NeedPay"), Decimal(50));

        // With the advance option, the return's 8 comes back to the account and shows as an
        // advance of −8.
        const QString advance = auditedReturn(SettleByAdvance, bought);
        // The earlier returns moved no money, so the balance is this return's 8 alone.
        QCOMPARE(accountBalance(), Decimal(8));
        QCOMPARE(supplierValue("AdvanceAmount"), Decimal(-8));
        QVERIFY(UnAuditDocument(env.session(), returnRules, advance).ok);
        QCOMPARE(accountBalance(), Decimal());
    }

    // Goods received through a receipt drawn from the order, or a generated
    // payment reversed on its own, keep the order audited.
    void unAuditRefusedAfterOtherMovements()
    {
        Connection& c = env.book();
        // An order with no settlement option generates nothing on audit.
        const QString plain = audited(order(SettleNone));
        // Writing InStoreQty directly marks 3 pens as received against the order.
        c.exec(QStringLiteral("UPDATE JHOrderDetail SET InStoreQty = 3 WHERE OrderNo = ?"),
               {plain});
        QCOMPARE(UnAuditDocument(env.session(), rules, plain).refusal, Refused::OrderHasMovements);

        const QString advance = audited(order(SettleByAdvance, "20"));
        // Marking the generated payment red-flushed changes a follower of the order, which blocks
        // its un-audit.
        c.exec(QStringLiteral("UPDATE JHPay SET HasRed = 1"));
        QCOMPARE(UnAuditDocument(env.session(), rules, advance).refusal,
                 Refused::OrderFollowerChanged);
        // The refused un-audit leaves the account's −20 and the order's audit as they were.
        QCOMPARE(accountBalance(), Decimal(-20));
        QCOMPARE(field(advance, "CheckFlag"), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestPurchaseOrder)
#include "tst_purchaseorder.moc"
