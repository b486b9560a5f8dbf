/*
 * Exercises the money side of trade. Purchase or sales bills are saved and audited through shared
 * rules objects, and payments, receipts and expenses built here as Documents are then audited,
 * un-audited, audited again and red-flushed. After each step a Balances snapshot, read straight
 * from the tables, gives the partner's balance and advance, the settlement account and the settled
 * totals of two bills. The data-driven tests give each pay or expense type as a row and compare
 * each snapshot with the expected one.
 */
#include "base/decimal.h"
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/clients.h"
#include "support/failfast.h"
#include "support/testenv.h"
#include "support/tradefixture.h"
#include "trade/expensebill.h"
#include "trade/moneybill.h"
#include "trade/purchaseorder.h"
#include "trade/purchasereceipt.h"
#include "trade/salesdelivery.h"
#include "trade/tradeorder.h"

#include <QtTest>

namespace
{

using namespace TradeFixture;

const QString Freight = QStringLiteral("1111000001");

// Test amounts are written as decimal text such as "-130" and parsed here, so no floating-point
// rounding enters the expected values.
Decimal dec(const char* text)
{
    return Decimal::fromString(QLatin1String(text));
}

Document goodsBill(bool sales, const char* amount)
{
    // Goods bills are dated 1 December, a day before the money documents that settle them.
    return OnePenBill(sales, dec(amount).toVariant(), QDate(2026, 12, 1));
}

// One line of a money document: the index of the bill it settles in the list passed to moneyBill,
// plus the amount paid now and the amount let off, both as decimal text.
struct Settles {
    int bill; // index into the bills
    const char* now;
    const char* adjust;
};

// A payment (receipt) of the pay type for `amount`, settling `lines`.
Document moneyBill(bool sales, int payType, const char* amount, const QList<Settles>& settles,
                   const QStringList& bills)
{
    const TradeParty& party = sales ? SalesParty() : PurchaseParty();
    Document doc;
    doc.master = RecordSet({"OrderNo", "OrderDate", party.partnerColumn, "PayType", "RePayType",
                            "Amount", "TAdjustAmount", "RecordCount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", QDate(2026, 12, 2));
    doc.master.setValue(0, party.partnerColumn, sales ? Client : Supplier);
    doc.master.setValue(0, "PayType", payType);
    // The settlement account; savingChecksTheLines clears it to reach the missing-account refusal.
    doc.master.setValue(0, "RePayType", Account);
    doc.master.setValue(0, "Amount", dec(amount).toVariant());
    doc.lines = RecordSet({"OrderNo", "SerialNo", "PayOrderNo", "NowCollated", "Adjust", "Amount",
                           "NeedPayAmount", "RealPayAmount"});
    // SerialNo counts from 1; Amount, NeedPayAmount and RealPayAmount stay empty here.
    for (const Settles& l : settles) {
        const int row = doc.lines.appendRow();
        doc.lines.setValue(row, "SerialNo", row + 1);
        doc.lines.setValue(row, "PayOrderNo", bills[l.bill]);
        doc.lines.setValue(row, "NowCollated", dec(l.now).toVariant());
        doc.lines.setValue(row, "Adjust", dec(l.adjust).toVariant());
    }
    return doc;
}

// An expense of 60 for freight of the type given.
Document expense(bool sales, int type, bool paidAtOnce)
{
    const TradeParty& party = sales ? SalesParty() : PurchaseParty();
    Document doc;
    doc.master = RecordSet({"OrderNo", "OrderDate", party.partnerColumn, "ExpenseType",
                            "CollateType", "RePayType", "Amount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", QDate(2026, 12, 3));
    doc.master.setValue(0, party.partnerColumn, sales ? Client : Supplier);
    doc.master.setValue(0, "ExpenseType", type);
    // CollateType 1 means paid at once, and only then is a settlement account given.
    doc.master.setValue(0, "CollateType", paidAtOnce ? 1 : 0);
    doc.master.setValue(0, "RePayType", paidAtOnce ? QVariant(Account) : QVariant());
    doc.lines = RecordSet({"OrderNo", "SerialNo", "ExpenseNo", "Amount"});
    doc.lines.appendRow();
    doc.lines.setValue(0, "ExpenseNo", Freight);
    // Every expense is 60, the amount that the deltas in expenses_data and the generated PayAmount
    // check rely on.
    doc.lines.setValue(0, "Amount", 60);
    return doc;
}

// The balances a money document moves.
struct Balances {
    Decimal open;               // the partner's payable (receivable)
    Decimal advance;            // the partner's advance
    Decimal account;            // the settlement account
    Decimal settled0, settled1; // paid plus adjusted on the two bills
    // The defaulted comparison lets QCOMPARE check whole snapshots, so any balance that moves when
    // it should not fails the test.
    bool operator==(const Balances&) const = default;
};

// QTest uses this toString overload to print a Balances when a QCOMPARE fails, and it releases the
// qstrdup copy itself.
char* toString(const Balances& b)
{
    return qstrdup(QStringLiteral("open %1, advance %2, account %3, settled %4 / %5")
                       .arg(b.open.toString(), b.advance.toString(), b.account.toString(),
                            b.settled0.toString(), b.settled1.toString())
                       .toUtf8());
}

} // namespace

// Registering the type lets Balances be a column of a test data table.
Q_DECLARE_METATYPE(Balances)

// Payments to suppliers and receipts from clients by pay type: settled bills,
// the partner's open balance and advance, and the settlement account.
class TestMoney : public QObject
{
    Q_OBJECT
    TestEnv env;
    QString book;

    // The rules are function statics, so the returned references stay valid for the whole run;
    // payments serve the purchase side and receipts the sales side.
    const TradeMoneyRules& moneyRules(bool sales)
    {
        static const PaymentRules payment;
        static const ReceiptRules receipt;
        return sales ? static_cast<const TradeMoneyRules&>(receipt) : payment;
    }
    // Purchase receipts serve the purchase side and sales deliveries the sales side, again as
    // statics.
    const DocumentRules& billRules(bool sales)
    {
        static const PurchaseReceiptRules receipt;
        static const SalesDeliveryRules delivery;
        return sales ? static_cast<const DocumentRules&>(delivery) : receipt;
    }
    // Returns the number the save assigned, not the "new" placeholder in the document.
    QString audited(const DocumentRules& rules, Document doc)
    {
        const QString no = Required(SaveDocument(env.session(), rules, doc, SaveMode::New)).orderNo;
        Required(AuditDocument(env.session(), rules, no));
        return no;
    }
    // Two audited bills of 100 and 50.
    QStringList twoBills(bool sales)
    {
        return {audited(billRules(sales), goodsBill(sales, "100")),
                audited(billRules(sales), goodsBill(sales, "50"))};
    }
    // A bill's settled total is PayAmount plus AdjustAmount, with nulls counted as 0. Partner
    // values are read from the side's partner table by the fixture's supplier or client number.
    Balances balances(bool sales, const QStringList& bills)
    {
        Connection& c = env.book();
        const TradeParty& party = sales ? SalesParty() : PurchaseParty();
        auto settled = [&](const QString& no) {
            return decimalOf(c,
                             QStringLiteral("SELECT COALESCE(PayAmount, 0) + "
                                            "COALESCE(AdjustAmount, 0) FROM %1 WHERE OrderNo = ?")
                                 .arg(party.bills),
                             {no});
        };
        auto partner = [&](const char* column) {
            return decimalOf(
                c,
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(QLatin1String(column), party.partnerTable, party.partnerColumn),
                {sales ? Client : Supplier});
        };
        // The payable column is NeedPay for the supplier; the receivable column is NeedRecive for
        // the client.
        return {partner(sales ? "NeedRecive" : "NeedPay"), partner("AdvanceAmount"),
                decimalOf(
                    c, QStringLiteral("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo = ?"),
                    {Account}),
                settled(bills[0]), settled(bills[1])};
    }

    int countOfMoney(const TradeParty& party)
    {
        // Counts all money documents of the side, whatever their state.
        return env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + party.money).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The book, goods, partners, client and freight item are made once; between tests init
        // resets only documents and balances.
        book = env.createBook();
        env.loginAsAdmin(book);
        Connection& c = env.book();
        TradeFixture::addTradeBasics(c);
        TradeFixture::addClient(c);
        c.exec(QStringLiteral("INSERT INTO JBExpense (ExpenseNo, ExpenseCode, ExpenseName) VALUES "
                              "(?, 'F1', 'Freight')"),
               {Freight});
    }

    void init()
    {
        // Before each test: no trade documents or stock, partner balances at 0, and every account
        // at 1000.
        TradeFixture::clearTrade(env.book(), 1000);
        env.session().book.blnMinusStorage = true;
    }

    // Every pay type of a payment and of a receipt audited, un-audited, audited
    // again and red-flushed: each step moves exactly the balances of the type,
    // the un-audit and the red flush take all of it back.
    void payTypes_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<int>("payType");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<Balances>("delta");
        // open, advance, account (a payment's sign; a receipt's account moves the
        // other way), settled on the two bills
        auto row = [](const char* name, int payType, const char* amount, const char* open,
                      const char* advance, const char* account, const char* s0, const char* s1) {
            // Each name gives two rows, one for a payment and one for a receipt; for a receipt the
            // account delta changes sign, so -130 becomes +130.
            for (bool sales : {false, true})
                QTest::newRow(
                    qPrintable(QString::fromLatin1(name) +
                               (sales ? QStringLiteral(", receipt") : QStringLiteral(", payment"))))
                    << sales << payType << QString::fromLatin1(amount)
                    << Balances{dec(open), dec(advance), sales ? -dec(account) : dec(account),
                                dec(s0), dec(s1)};
        };
        row("on account", PayOnAccount, "140", "-140", "0", "-130", "100", "40");
        // An advance of 30 settles no bill and moves only the advance and the account.
        row("advance", PayInAdvance, "30", "0", "30", "-30", "0", "0");
        // Offsetting 140 against the advance lowers the payable and the advance by 140 each and
        // leaves the account alone.
        row("advance offsets account", AdvanceOffsetsAccount, "140", "-140", "-140", "0", "100",
            "40");
        // Account to advance raises the partner's balance and advance by 20 each; the account
        // stays as it was.
        row("account to advance", AccountToAdvance, "20", "20", "20", "0", "0", "0");
        // A direct payment of 25 lowers the payable and the account by 25 and settles no bill.
        row("direct", PayDirectly, "25", "-25", "0", "-25", "0", "0");
    }
    void payTypes()
    {
        QFETCH(bool, sales);
        QFETCH(int, payType);
        QFETCH(QString, amount);
        QFETCH(Balances, delta);
        const QStringList bills = twoBills(sales);
        const TradeMoneyRules& rules = moneyRules(sales);
        const Balances before = balances(sales, bills);
        // Settled totals are expected as given rather than added to the earlier snapshot, since
        // twoBills makes fresh bills for each row.
        Balances expected{before.open + delta.open, before.advance + delta.advance,
                          before.account + delta.account, delta.settled0, delta.settled1};
        // The first bill settled with an adjustment of 10: 90 paid, 10 let off.
        const Document doc =
            moneyBill(sales, payType, qPrintable(amount), {{0, "90", "10"}, {1, "40", "0"}}, bills);
        // Every pay type gets the same two lines; the data row decides which balances they move.
        const QString no = audited(rules, doc);
        QCOMPARE(balances(sales, bills), expected);
        // After the audit, only payments on account and advance offsets keep their two detail
        // lines; the other types keep none.
        const bool keepsLines = payType == PayOnAccount || payType == AdvanceOffsetsAccount;
        QCOMPARE(env.book()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo = ?")
                                 .arg(rules.kind().detailTable),
                             {no})
                     .toInt(),
                 keepsLines ? 2 : 0);

        // After the un-audit, and again after the red flush, the snapshot must equal the one taken
        // before the first audit.
        Required(UnAuditDocument(env.session(), rules, no));
        QCOMPARE(balances(sales, bills), before);
        Required(AuditDocument(env.session(), rules, no));
        QCOMPARE(balances(sales, bills), expected);
        const QString red = Required(RedFlushDocument(env.session(), rules, no)).orderNo;
        QCOMPARE(balances(sales, bills), before);
        // Once red-flushed, the original can be neither flushed again nor un-audited, and the red
        // document gets a number of its own.
        QCOMPARE(RedFlushDocument(env.session(), rules, no).refusal, Refused::AlreadyRedFlushed);
        QCOMPARE(UnAuditDocument(env.session(), rules, no).refusal, Refused::MoneyNotAudited);
        QVERIFY(red != no);
    }

    void savingChecksTheLines()
    {
        const QStringList bills = twoBills(false);
        const PaymentRules rules;
        // Lines paying 90 against a stated amount of 100 are refused with PaymentNotLines.
        Document wrong = moneyBill(false, PayOnAccount, "100", {{0, "90", "0"}}, bills);
        QCOMPARE(SaveDocument(env.session(), rules, wrong, SaveMode::New).refusal,
                 Refused::PaymentNotLines);
        // A payment on account with no lines is refused with ReceiptLinesEmpty; a direct payment
        // without an account is refused with PaymentAccountMissing.
        Document noLines = moneyBill(false, PayOnAccount, "100", {}, bills);
        QCOMPARE(SaveDocument(env.session(), rules, noLines, SaveMode::New).refusal,
                 Refused::ReceiptLinesEmpty);
        Document noAccount = moneyBill(false, PayDirectly, "5", {}, bills);
        noAccount.master.setValue(0, "RePayType", QVariant());
        QCOMPARE(SaveDocument(env.session(), rules, noAccount, SaveMode::New).refusal,
                 Refused::PaymentAccountMissing);
        // An offset needs no account and keeps none.
        Document offset = moneyBill(false, AdvanceOffsetsAccount, "90", {{0, "90", "0"}}, bills);
        Required(SaveDocument(env.session(), rules, offset, SaveMode::New));
        // moneyBill filled RePayType with Account, so a null here shows the save dropped it from
        // the document.
        QVERIFY(offset.value(QStringLiteral("RePayType")).isNull());
    }

    // No document is settled beyond its amount: a typed amount, or a second
    // payment of what the first one paid already, is refused at audit and
    // nothing changes.
    void overSettlementIsRefused()
    {
        const QStringList bills = twoBills(false);
        const PaymentRules rules;
        const Balances before = balances(false, bills);
        // 95 paid plus 6 let off makes 101 against a bill of 100. The save passes; only the audit
        // refuses, and its error text names the bill.
        Document tooMuch = moneyBill(false, PayOnAccount, "101", {{0, "95", "6"}}, bills);
        const QString tooMuchNo =
            Required(SaveDocument(env.session(), rules, tooMuch, SaveMode::New)).orderNo;
        const DocumentOutcome refused = AuditDocument(env.session(), rules, tooMuchNo);
        QCOMPARE(refused.refusal, Refused::OverSettled);
        QVERIFY2(refused.error.contains(bills[0]), qPrintable(refused.error));
        QCOMPARE(balances(false, bills), before);

        // Bill 1 is 50. A first payment of 30 is audited; a second 30 would settle 60, so it is
        // refused and bill 1 stays at 30.
        audited(rules, moneyBill(false, PayOnAccount, "30", {{1, "30", "0"}}, bills));
        Document second = moneyBill(false, PayOnAccount, "30", {{1, "30", "0"}}, bills);
        const QString secondNo =
            Required(SaveDocument(env.session(), rules, second, SaveMode::New)).orderNo;
        QCOMPARE(AuditDocument(env.session(), rules, secondNo).refusal, Refused::OverSettled);
        QCOMPARE(balances(false, bills).settled1, Decimal(30));
    }

    // Auto allot pays the documents in their order until the amount is spent.
    void autoAllotSpendsTheAmountInOrder()
    {
        RecordSet lines(
            {"PayOrderNo", "NeedPayAmount", "RealPayAmount", "NowCollated", "Adjust", "Amount"});
        for (const auto& [no, need, real] :
             QList<std::tuple<const char*, int, int>>{{"A", 100, 20}, {"B", 50, 0}, {"C", 70, 0}}) {
            const int row = lines.appendRow();
            lines.setValue(row, "PayOrderNo", QLatin1String(no));
            lines.setValue(row, "NeedPayAmount", need);
            lines.setValue(row, "RealPayAmount", real);
            lines.setValue(row, "Adjust", row == 1 ? 5 : 0);
        }
        lines.appendRow(); // a blank row stays blank
        // Traced: A is open 100-20=80 and takes 80 of the 100. B gets the 20 left, and its Amount
        // is that plus its adjustment of 5, so 25. C gets zero, and the blank row is skipped.
        AutoAllot(lines, Decimal(100));
        auto now = [&](int row) { return Decimal::fromVariant(lines.value(row, "NowCollated")); };
        QCOMPARE(now(0), Decimal(80));
        QCOMPARE(now(1), Decimal(20)); // what is left, less than B's 50 open
        QCOMPARE(Decimal::fromVariant(lines.value(1, "Amount")), Decimal(25));
        // C is given a zero value, while the blank row keeps no value at all.
        QCOMPARE(now(2), Decimal());
        QVERIFY(lines.value(3, "NowCollated").isNull());
    }

    // A payment that a receipt paid at once or an order's advance generated is
    // taken back by its source only.
    void generatedPaymentsAreTheirSourcesToTakeBack()
    {
        Connection& c = env.book();
        const PaymentRules rules;
        Document paid = goodsBill(false, "40");
        // CollateType 1 with an account and PatchAmount 40 makes the receipt paid at once; its
        // audit generates a payment, which CKJHCheck links through JHPayOrderNo.
        paid.master.setValue(0, "CollateType", 1);
        paid.master.setValue(0, "RePayType", Account);
        paid.master.setValue(0, "PatchAmount", 40);
        const QString receipt = audited(billRules(false), paid);
        const QString payment =
            c.scalar(QStringLiteral("SELECT JHPayOrderNo FROM CKJHCheck WHERE OrderNo = ?"),
                     {receipt})
                .toString();
        // That payment refuses an un-audit of its own.
        QCOMPARE(UnAuditDocument(env.session(), rules, payment).refusal,
                 Refused::PaymentFromReceiptUnAudit);

        // A purchase order settled by an advance of 20; auditing it generates an advance payment,
        // linked through JHOrder.JHPayOrderNO.
        Document order;
        order.master = RecordSet({"OrderNo", "OrderDate", "SupplierNo", "StoreNo", "SettleTypeFlag",
                                  "PreAmount", "RePayType"});
        order.master.appendRow();
        for (const auto& [field, value] :
             QList<std::pair<const char*, QVariant>>{{"OrderNo", QStringLiteral("new")},
                                                     {"OrderDate", QDate(2026, 12, 1)},
                                                     {"SupplierNo", Supplier},
                                                     {"StoreNo", Store},
                                                     {"SettleTypeFlag", SettleByAdvance},
                                                     {"PreAmount", 20},
                                                     {"RePayType", Account}})
            order.master.setValue(0, QLatin1String(field), value);
        order.lines = RecordSet(
            {"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", "BuyAmount", "Amount"});
        order.lines.appendRow();
        for (const auto& [field, value] : QList<std::pair<const char*, QVariant>>{{"GoodsNo", Pen},
                                                                                  {"Quantity", 1},
                                                                                  {"Price", 20},
                                                                                  {"BuyAmount", 20},
                                                                                  {"Amount", 20}})
            order.lines.setValue(0, QLatin1String(field), value);
        const PurchaseOrderRules orderRules;
        const QString orderNo = audited(orderRules, order);
        const QString advance =
            c.scalar(QStringLiteral("SELECT JHPayOrderNO FROM JHOrder WHERE OrderNo = ?"),
                     {orderNo})
                .toString();
        // The advance refuses an un-audit of its own, and the error names the order that generated
        // it.
        const DocumentOutcome refused = UnAuditDocument(env.session(), rules, advance);
        QCOMPARE(refused.refusal, Refused::MoneyFromSourceUnAudit);
        QVERIFY2(refused.error.contains(orderNo), qPrintable(refused.error));
        // Once the order took it back, nothing of it is left.
        Required(UnAuditDocument(env.session(), orderRules, orderNo));
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM JHPay WHERE OrderNo = ?"), {advance}));
    }

    // Each expense type, on account or paid at once, audited, un-audited, audited
    // again and red-flushed: the partner's balance or the account and the
    // generated money document move exactly, and both steps take it all back.
    void expenses_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("paidAtOnce");
        QTest::addColumn<QString>("open");    // the partner's balance
        QTest::addColumn<QString>("account"); // the settlement account
        QTest::newRow("supplier paid for us") << false << int(PartnerPaidForUs) << false << "60"
                                              << "0";
        QTest::newRow("we paid for the supplier")
            << false << int(WePaidForPartner) << false << "-60"
            << "0";
        QTest::newRow("supplier paid for us, paid at once")
            << false << int(PartnerPaidForUs) << true << "0"
            << "-60";
        QTest::newRow("we paid for the supplier, paid back at once")
            << false << int(WePaidForPartner) << true << "0"
            << "60";
        QTest::newRow("we paid for the client") << true << int(WePaidForPartner) << false << "60"
                                                << "0";
        QTest::newRow("client paid for us") << true << int(PartnerPaidForUs) << false << "-60"
                                            << "0";
        QTest::newRow("we paid for the client, paid back at once")
            << true << int(WePaidForPartner) << true << "0"
            << "60";
        QTest::newRow("self-operation fee, paid at once")
            << false << int(SelfOperationFee) << true << "0"
            << "0";
    }
    void expenses()
    {
        QFETCH(bool, sales);
        QFETCH(int, type);
        QFETCH(bool, paidAtOnce);
        QFETCH(QString, open);
        QFETCH(QString, account);
        static const PurchaseExpenseRules purchaseExpense;
        static const SalesExpenseRules salesExpense;
        const TradeExpenseRules& rules =
            sales ? static_cast<const TradeExpenseRules&>(salesExpense) : purchaseExpense;
        const TradeParty& party = sales ? SalesParty() : PurchaseParty();
        Connection& c = env.book();
        // The expense tests settle no bills; two empty numbers fill the settled slots of Balances,
        // which only need to compare equal before and after.
        const QStringList none{QString(), QString()};
        const Balances before = balances(sales, none);
        Balances expected = before;
        // Each row's deltas for the partner's balance and the account are added to the snapshot
        // taken before the audit.
        expected.open += dec(qPrintable(open));
        expected.account += dec(qPrintable(account));

        const QString no = audited(rules, expense(sales, type, paidAtOnce));
        QCOMPARE(balances(sales, none), expected);
        // Expenses paid at once generate a money document, except the self-operation fee, whose
        // row expects no balance to move.
        const bool generates = paidAtOnce && type != SelfOperationFee;
        // The party's moneyLink column on the expense master holds the generated document's
        // number, which is empty when nothing was generated; PayAmount is then an empty Decimal
        // instead of 60.
        const QString moneyNo = c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo = ?")
                                             .arg(party.moneyLink, rules.kind().masterTable),
                                         {no})
                                    .toString();
        QCOMPARE(moneyNo.isEmpty(), !generates);
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo = ?")
                               .arg(rules.kind().masterTable),
                           {no}),
                 generates ? Decimal(60) : Decimal());

        Required(UnAuditDocument(env.session(), rules, no));
        QCOMPARE(balances(sales, none), before);
        // Un-auditing also removes the generated money document, so none of the side's is left.
        QCOMPARE(countOfMoney(party), 0);
        Required(AuditDocument(env.session(), rules, no));
        QCOMPARE(balances(sales, none), expected);
        Required(RedFlushDocument(env.session(), rules, no));
        QCOMPARE(balances(sales, none), before);
        // When a document was generated, two money documents are counted after the red flush;
        // otherwise none.
        QCOMPARE(countOfMoney(party), generates ? 2 : 0);
        QCOMPARE(RedFlushDocument(env.session(), rules, no).refusal, Refused::AlreadyRedFlushed);
    }

    // An expense's payment red-flushed on its own: the expense can't be
    // un-audited any more, and its red flush only corrects the payable.
    void anExpenseWhosePaymentWasReversed()
    {
        Connection& c = env.book();
        const PurchaseExpenseRules rules;
        const PaymentRules payments;
        const QStringList none{QString(), QString()};
        const Balances before = balances(false, none);
        const QString no = audited(rules, expense(false, PartnerPaidForUs, true));
        const QString payment =
            c.scalar(QStringLiteral("SELECT JHPayOrderNO FROM JHExpense WHERE OrderNo = ?"), {no})
                .toString();
        // Red-flushing the generated payment on its own puts the 60 back on the payable.
        Required(RedFlushDocument(env.session(), payments, payment));
        // The money went back: the supplier is owed the 60 again.
        QCOMPARE(balances(false, none).open, before.open + Decimal(60));
        // With its payment reversed, the expense refuses an un-audit with OrderFollowerChanged.
        // Its red flush still restores the snapshot and adds no second red payment.
        QCOMPARE(UnAuditDocument(env.session(), rules, no).refusal, Refused::OrderFollowerChanged);
        Required(RedFlushDocument(env.session(), rules, no));
        QCOMPARE(balances(false, none), before);
        QCOMPARE(countOfMoney(PurchaseParty()), 2); // no second red payment
    }

    // Eight clients pay the same supplier's open receipts at once: no receipt is
    // ever settled beyond its amount, the payable ends as receipts less the
    // audited payments, and no number repeats.
    void concurrentPaymentsNeverOverSettle()
    {
        // Several connections at once are only exercised on the server engine.
        if (!env.isPostgres())
            QSKIP("several clients at once need the server");
        Connection& c = env.book();
        QStringList bills;
        // Four audited receipts of 100 each, so 400 is owed to the supplier.
        for (int i = 0; i < 4; ++i)
            bills << audited(billRules(false), goodsBill(false, "100"));
        constexpr int clients = 8;
        QStringList numbers[clients];
        const QList<QStringList> errors =
            RunClients(env, book, clients, [&](Session& session, int client, QStringList& errors) {
                const PaymentRules rules;
                // Half of them list the receipts the other way round.
                QList<Settles> lines{
                    {0, "25", "0"}, {1, "25", "0"}, {2, "25", "0"}, {3, "25", "0"}};
                // Odd clients reverse the lines, so clients reach the same receipts in opposite
                // orders.
                if (client % 2)
                    std::reverse(lines.begin(), lines.end());
                Document doc = moneyBill(false, PayOnAccount, "100", lines, bills);
                // The save must succeed for every client; only the audit may be refused, and then
                // only with OverSettled.
                DocumentOutcome out = SaveDocument(session, rules, doc, SaveMode::New);
                if (!out.ok) {
                    errors << out.error;
                    return;
                }
                numbers[client] << out.orderNo;
                const DocumentOutcome audit = AuditDocument(session, rules, out.orderNo);
                if (!audit.ok && audit.refusal != Refused::OverSettled)
                    errors << audit.error;
            });
        QStringList all;
        for (int client = 0; client < clients; ++client) {
            QVERIFY2(errors[client].isEmpty(), qPrintable(errors[client].join(u'|')));
            all += numbers[client];
        }
        // Each of the eight clients saved once, so eight distinct numbers mean no number was
        // handed out twice.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), clients);
        const int paid =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM JHPay WHERE CheckFlag = 1")).toInt();
        // Each payment puts 25 on each receipt, so four audited payments bring all four receipts
        // to 100, and NeedPay becomes 400-100×4 = 0.
        QCOMPARE(paid, 4); // 4 × 25 settles each receipt exactly
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM CKJHCheck WHERE PayAmount > Amount")));
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT NeedPay FROM JBSupplier WHERE SupplierNo = ?"),
                           {Supplier}),
                 Decimal(400 - 100 * paid));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
