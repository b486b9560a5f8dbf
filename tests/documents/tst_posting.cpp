/*
 * Exercises the stock, money and order-tracking posting operations against a test book. The
 * helpers store audited orders with their details and build in-memory line sets shaped like the
 * windows' grids. Each test then calls a posting function inside a Transaction and reads the
 * changed rows back with SQL. initTestCase creates and logs into one book and adds a second
 * warehouse. init empties every document and stock table and resets goods cost and the
 * negative-stock setting, so no test sees another's rows. Refusals are caught by
 * refusalInRollback, whose transaction is never committed, so a refused posting leaves nothing for
 * later checks.
 */
#include "base/decimal.h"
#include "documents/document.h"
#include "documents/posting.h"
#include "sql/connection.h"
#include "sql/transaction.h"
#include "support/bookvalues.h"
#include "support/refusals.h"
#include "support/testenv.h"
#include "support/tradefixture.h"

#include <QtTest>
#include <functional>
#include <thread>

namespace
{

using namespace TradeFixture;
// The second warehouse, added to JBStore in initTestCase. Detail lines and stock documents use it
// to show that a warehouse other than the header's `Store` is kept apart.
const QString OtherStore = QStringLiteral("1111000002");

// Parses a literal through Decimal::fromString, so test amounts stay exact and avoid binary
// floating-point error.
Decimal dec(const char* text)
{
    return Decimal::fromString(QLatin1String(text));
}

// One detail line for insertOrder. Quantity, price and tax rate are decimal text that insertOrder
// parses with dec.
struct OrderLine {
    QString goodsNo;
    const char* quantity;
    const char* price;
    // A percentage: insertOrder divides it by 100, so "17" means a tax of 17% of the rounded line
    // amount.
    const char* taxRate = "0";
    QString relateOrderNo = {}; // return orders: the order line returned
    // Written only together with a non-empty relateOrderNo; otherwise both link columns are bound
    // as null.
    int orderSerialNo = 0;
};

// The order tables of a JX code, in the order of the codes.
struct OrderTables {
    // The master table name; its detail table is this name followed by "Detail".
    QString master;
    bool sales;
    bool isReturn;
};

// Maps a JX code to its tables: 0 purchase order, 1 purchase return, 2 sales order, 3 sales
// return. The code indexes the array directly, so jx must be 0 to 3.
OrderTables orderTables(int jx)
{
    static const OrderTables tables[] = {{QStringLiteral("JHOrder"), false, false},
                                         {QStringLiteral("JHReOrder"), false, true},
                                         {QStringLiteral("XSOrder"), true, false},
                                         {QStringLiteral("XSReOrder"), true, true}};
    return tables[jx];
}

// Stores an audited order of the JX code's kind; lines worked out to the cent,
// each line kept in `OtherStore` while the header names `Store`.
void insertOrder(Connection& c, int jx, const QString& orderNo, const QList<OrderLine>& lines,
                 int settleType = 0)
{
    const OrderTables t = orderTables(jx);
    // Sales orders keep the untaxed line amount in SaleAmount and purchase orders in BuyAmount.
    // The same name is used for the detail column and for the master's sum.
    const QString base = t.sales ? QStringLiteral("SaleAmount") : QStringLiteral("BuyAmount");
    const QString partner = t.sales ? QStringLiteral("ClientNo") : QStringLiteral("SupplierNo");
    // Running sums for the master row, built from the rounded line values so that the header
    // equals the sum of its lines exactly.
    Decimal amount, baseSum, taxSum;
    int serial = 0;
    for (const OrderLine& l : lines) {
        const Decimal quantity = dec(l.quantity);
        // The untaxed amount is rounded to the cent before tax is taken, e.g. 3 x 2.5 = 7.50.
        const Decimal lineBase = (quantity * dec(l.price)).rounded(2);
        // Tax comes from the already rounded base and is rounded again, e.g. 7.50 x 17 / 100 =
        // 1.275, stored as 1.28.
        const Decimal tax = (lineBase * dec(l.taxRate) / Decimal(100)).rounded(2);
        QString columns = QStringLiteral("OrderNo, SerialNo, GoodsNo, Quantity, Price, OrigPrice, "
                                         "%1, TaxRate, TaxAmount, Amount, Unit, UnitRate, StoreNo")
                              .arg(base);
        // Price and OrigPrice get the same value. Unit rate 1 and unit "pcs" keep quantity in base
        // units, and every line goes to OtherStore, not to the header's Store.
        QVariantList values{orderNo,
                            ++serial,
                            l.goodsNo,
                            quantity.toVariant(),
                            dec(l.price).toVariant(),
                            dec(l.price).toVariant(),
                            lineBase.toVariant(),
                            dec(l.taxRate).toVariant(),
                            tax.toVariant(),
                            (lineBase + tax).toVariant(),
                            QStringLiteral("pcs"),
                            1,
                            OtherStore};
        // Only return orders carry the link to the order line being returned.
        if (t.isReturn) {
            columns += QStringLiteral(", RelateOrderNo, OrderSerialNo");
            // An empty relateOrderNo binds nulls for both link columns, so the return line names
            // no order line and orderSerialNo is ignored.
            values << (l.relateOrderNo.isEmpty() ? QVariant() : QVariant(l.relateOrderNo))
                   << (l.relateOrderNo.isEmpty() ? QVariant() : QVariant(l.orderSerialNo));
        }
        // The master row comes first; its sums are set below.
        if (serial == 1)
            c.exec(QStringLiteral("INSERT INTO %1 (OrderNo, OrderDate, %2, StoreNo, Operator, "
                                  "SettleTypeFlag, RePayType, CheckFlag, CheckMan, FinishFlag) "
                                  "VALUES (?, ?, ?, ?, 'Clerk', ?, ?, 1, 'Clerk', 0)")
                       .arg(t.master, partner),
                   {orderNo, QDate(2026, 11, 3), t.sales ? Client : Supplier, Store, settleType,
                    Account});
        // The placeholder list is built to the length of `values`, so return lines with two extra
        // columns get two extra "?".
        c.exec(
            QStringLiteral("INSERT INTO %1Detail (%2) VALUES (%3)")
                .arg(t.master, columns, QStringList(values.size(), QStringLiteral("?")).join(u',')),
            values);
        // Accumulated after the line is stored. With no lines at all, no master row is inserted
        // and the UPDATE below changes nothing.
        amount += lineBase + tax;
        baseSum += lineBase;
        taxSum += tax;
    }
    // Fills the header totals last, once every line's rounded amounts are known, e.g. 7.50 + 1.28
    // + 6.09 + 1.04 = 15.91 for the two-line order in generatedGoodsDocumentsCopyTheOrder.
    c.exec(QStringLiteral("UPDATE %1 SET Amount = ?, %2 = ?, TaxAmount = ? WHERE OrderNo = ?")
               .arg(t.master, base),
           {amount.toVariant(), baseSum.toVariant(), taxSum.toVariant(), orderNo});
}

// Runs a query and copies its result into a RecordSet, the same shape the posting functions take
// as master or lines.
RecordSet rows(Connection& c, const QString& sql, const QVariantList& binds = {})
{
    SqlRows q = c.exec(sql, binds);
    return RecordSet::fromQuery(q);
}

// Lines of a receipt, delivery or return order as the windows hold them.
RecordSet lineSet(const QStringList& fields, const QList<QVariantList>& values)
{
    // Values go to fields by position; a row shorter than `fields` leaves the remaining cells as
    // invalid QVariants, which read as null.
    RecordSet rs(fields);
    for (const QVariantList& row : values) {
        const int r = rs.appendRow();
        for (int i = 0; i < fields.size(); ++i)
            rs.setValue(r, fields[i], row.value(i));
    }
    rs.appendRow(); // the grid's blank row
    return rs;
}

// A stock document for the posting comparison: lines of (goods, signed quantity,
// price), moved into the warehouse with inOutFlag 0 or out of it with 1.
struct StockDocument {
    // 0 moves the quantities into the warehouse and 1 moves them out; a negative quantity with
    // flag 0 is a red copy of a receipt.
    int inOutFlag;
    QString storeNo;
    QList<QStringList> lines; // goods, quantity, price
};

// One named scenario for postStockDocuments: the costing method to switch to, whether shortages
// refuse, and the documents posted in order.
struct StockPostingCase {
    const char* name;
    int costing; // JBAccount's StorageCountType: 1 moving average, 3 last purchase price
    // When true, a document that would leave a warehouse below zero is refused and rolled back as
    // a whole.
    bool forbidNegative;
    QList<StockDocument> documents;
};

// Goods G000, G001, ... beyond the fixture's, for documents longer than one statement takes.
QString manyGoods(int i)
{
    // Pads to three digits, e.g. 7 gives "G007" and 229 gives "G229". postStockDocuments inserts
    // G000 to G229, so count must not exceed 230.
    return QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Quantities cycle through quantity, quantity+1 and quantity+2 with i % 3, and prices cycle
// through 0.25 to 6.25 with i % 7, e.g. i = 8 gives quantity 7 and price "1.25" when quantity is
// 5.
StockDocument manyGoodsDocument(int inOutFlag, int count, int quantity)
{
    // Always posted to the header's Store.
    StockDocument doc{inOutFlag, Store, {}};
    for (int i = 0; i < count; ++i)
        doc.lines << QStringList{manyGoods(i), QString::number(quantity + i % 3),
                                 QString::number(i % 7) + QStringLiteral(".25")};
    return doc;
}

const QList<StockPostingCase>& stockPostingCases()
{
    // Built once and shared; setPostingMatchesLineByLine indexes the fourth case ("negative stock
    // forbidden") directly, so its position in this list matters.
    static const QList<StockPostingCase> cases{
        {"repeated goods valued line by line",
         1,
         true,
         {{0, Store, {{Pen, "10", "2"}, {Ink, "5", "3"}, {Pen, "4", "9"}}},
          {0, OtherStore, {{Ink, "1", "7.5"}, {Ink, "2", "1"}, {Pen, "3", "0.333"}}},
          {1, Store, {{Pen, "3", "2"}, {Pen, "2", "5"}, {Ink, "1", "3"}}}}},
        {"returns take their value back out",
         1,
         true,
         {{0, Store, {{Pen, "10", "2"}}},
          {0, Store, {{Pen, "10", "4"}}},
          {0, Store, {{Pen, "-5", "4"}, {Ink, "4", "1.1"}}},
          {1, Store, {{Pen, "15", "9"}}}}},
        {"negative stock allowed",
         1,
         false,
         {{1, Store, {{Pen, "5", "2"}}},
          {0, Store, {{Pen, "3", "10"}, {Pen, "4", "20"}}},
          {0, OtherStore, {{Pen, "6", "1"}, {Ink, "2", "3"}}},
          {1, OtherStore, {{Ink, "9", "3"}}}}},
        {"negative stock forbidden",
         1,
         true,
         {{0, Store, {{Pen, "2", "5"}, {Ink, "8", "1"}}},
          {1, Store, {{Ink, "3", "1"}, {Pen, "5", "5"}}},
          {1, OtherStore, {{Ink, "1", "1"}}},
          {0, Store, {{Pen, "-3", "5"}}}, // a red copy of a receipt
          {1, Store, {{Ink, "5", "1"}}}}},
        {"last purchase price",
         3,
         true,
         {{0, Store, {{Pen, "10", "2"}, {Pen, "5", "7"}, {Ink, "1", "4"}}},
          {1, Store, {{Pen, "3", "1"}}},
          {0, Store, {{Ink, "-1", "4"}, {Pen, "1", "3.5"}}}}},
        {"more goods than one statement takes",
         1,
         true,
         {manyGoodsDocument(0, 230, 5), manyGoodsDocument(0, 120, 2),
          manyGoodsDocument(1, 230, 1)}},
    };
    // Returns a reference to the function-local static, so callers must not keep copies that
    // outlive the program.
    return cases;
}

} // namespace

// The posting operations the documents' audits, un-audits and red flushes call,
// each inside the caller's transaction.
class TestPosting : public QObject
{
    Q_OBJECT
    TestEnv env;
    // The name returned by createBook. Tests that open their own connections, such as the
    // concurrent one, pass it to env.open.
    QString book;

    // Runs `work` in a transaction that is rolled back; the refusal it gave.
    RefusalSeen refusalInRollback(const std::function<void()>& work)
    {
        // Never committed, so the transaction rolls back when it leaves scope, after refusalWith
        // has recorded what was refused.
        Transaction t(env.book());
        return refusalWith(work);
    }

private Q_SLOTS:
    // Runs once for the whole class: the book and its basic trade data persist across tests, while
    // init clears the documents.
    void initTestCase()
    {
        // The book is created first because loginAsAdmin and every later env.book() call work on
        // it.
        book = env.createBook();
        env.loginAsAdmin(book);
        Connection& c = env.book();
        TradeFixture::addTradeBasics(c);
        TradeFixture::addClient(c);
        // Adds OtherStore as a real warehouse so that detail lines and stock rows naming it are
        // accepted.
        c.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, "
                              "'02', 'Store 2')"),
               {OtherStore});
    }

    // Runs before every test function and every data row.
    void init()
    {
        Connection& c = env.book();
        // Detail tables are listed before their masters, so each detail row is gone before the
        // header it belongs to is deleted.
        for (const char* table :
             {"JHPayDetail", "JHPay", "XSReceiveDetail", "XSReceive", "CKJHCheckDetail",
              "CKJHCheck", "CKXSCheckDetail", "CKXSCheck", "JHExpense", "XSExpense",
              "JHReOrderDetail", "JHReOrder", "JHOrderDetail", "JHOrder", "XSReOrderDetail",
              "XSReOrder", "XSOrderDetail", "XSOrder", "CKCurrStore"})
            c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Resets the cost changes that stock postings make, so every test starts valuing goods
        // from zero.
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 0"));
        // Negative stock is forbidden by default; postLinesToStockForbidsNegativeStock turns it
        // on, and this line undoes that for the next test.
        env.session().book.blnMinusStorage = false;
    }

    void generatedGoodsDocumentsCopyTheOrder_data()
    {
        // jx selects the order kind through orderTables.
        QTest::addColumn<int>("jx");
        // The InOutTypeNo expected on the generated document: 1 for orders and 2 for return
        // orders.
        QTest::addColumn<int>("inOutType");
        // True where the generated document's CKPrice and CKAmount come from the goods' cost price
        // rather than the order price; only the purchase order row uses the order price.
        QTest::addColumn<bool>("atCurrentCost");
        QTest::newRow("purchase order") << 0 << 1 << false;
        QTest::newRow("purchase return order") << 1 << 2 << true;
        QTest::newRow("sales order") << 2 << 1 << true;
        QTest::newRow("sales return order") << 3 << 2 << true;
    }
    // Made at the order's audit: already audited by the operator today, referring
    // to the order and its lines, in the header's warehouse, its totals the sums
    // of its rounded lines.
    void generatedGoodsDocumentsCopyTheOrder()
    {
        QFETCH(int, jx);
        QFETCH(int, inOutType);
        QFETCH(bool, atCurrentCost);
        Connection& c = env.book();
        // Gives each goods a cost price with three decimals, so the rounding of the cost-valued
        // amounts can be checked.
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = ? WHERE GoodsNo = ?"),
               {dec("1.235").toVariant(), Pen});
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = ? WHERE GoodsNo = ?"),
               {dec("0.333").toVariant(), Ink});
        const OrderTables t = orderTables(jx);
        // Both lines at 17% tax and settle type 3; the header below is expected to carry
        // CollateType 1 and RecordCount 2.
        insertOrder(c, jx, QStringLiteral("ORD-1"),
                    {{Pen, "3", "2.5", "17"}, {Ink, "7", "0.87", "17"}}, 3);
        const RecordSet master =
            rows(c, QStringLiteral("SELECT * FROM %1 WHERE OrderNo = 'ORD-1'").arg(t.master));
        const RecordSet lines = rows(
            c, QStringLiteral("SELECT * FROM %1Detail WHERE OrderNo = 'ORD-1' ORDER BY SerialNo")
                   .arg(t.master));
        // Return orders pass ReturnOrder so that the generated document refers back to a return
        // rather than an order.
        const OrderKind kind = t.isReturn ? OrderKind::ReturnOrder : OrderKind::Order;
        const QString table = t.sales ? QStringLiteral("CKXSCheck") : QStringLiteral("CKJHCheck");

        QString no;
        {
            // The header and its lines are inserted in one committed transaction, the header first
            // because its number `no` names the lines.
            Transaction tx(c);
            if (t.sales) {
                no = InsertSalesDelivery(env.session(), master, kind,
                                         QStringLiteral("made at audit"));
                InsertSalesDeliveryLines(c, lines, no, kind);
            } else {
                no = InsertPurchaseReceipt(env.session(), master, kind,
                                           QStringLiteral("made at audit"));
                InsertPurchaseReceiptLines(c, lines, no, kind);
            }
            tx.commit();
        }
        // The generated document gets its own number, different from the order it was made from.
        QVERIFY(!no.isEmpty() && no != QStringLiteral("ORD-1"));

        SqlRows head = c.exec(QStringLiteral("SELECT Amount, CKAmount, CheckFlag, CheckMan, "
                                             "CheckDate, BillOrderNo, InOutTypeNo, StoreNo, "
                                             "CollateType, RecordCount, PayAmount, Memo, "
                                             "OrderDate FROM %1 WHERE OrderNo = ?")
                                  .arg(table),
                              {no});
        QVERIFY(head.next());
        // 3 x 2.5 = 7.50 + 1.28 tax; 7 x 0.87 = 6.09 + 1.04 tax
        QCOMPARE(Decimal::fromVariant(head.value(0)), dec("15.91"));
        // Checks against the order's stored Amount, not just the literal, so header and document
        // agree to the cent.
        QCOMPARE(
            Decimal::fromVariant(head.value(0)),
            decimalOf(
                c, QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo = 'ORD-1'").arg(t.master)));
        // At the goods' cost: 3 x 1.235 = 3.705 -> 3.71, 7 x 0.333 = 2.331 -> 2.33.
        QCOMPARE(Decimal::fromVariant(head.value(1)), atCurrentCost ? dec("6.04") : dec("13.59"));
        QCOMPARE(head.value(2).toInt(), 1);
        QCOMPARE(head.value(3).toString(), env.session().user.strUserName);
        QCOMPARE(toDate(head.value(4)), c.serverTime().date());
        QCOMPARE(head.value(5).toString(), QStringLiteral("ORD-1"));
        QCOMPARE(head.value(6).toInt(), inOutType);
        QCOMPARE(head.value(7).toString(), Store);
        QCOMPARE(head.value(8).toInt(), 1); // settled "stock-in (out) and paid"
        // One record per order line; the order has two.
        QCOMPARE(head.value(9).toInt(), 2);
        // Nothing is paid yet when the document is generated, so PayAmount is zero.
        QCOMPARE(Decimal::fromVariant(head.value(10)), Decimal());
        QCOMPARE(head.value(11).toString(), QStringLiteral("made at audit"));
        // The document takes the order's date, not today's date as CheckDate does.
        QCOMPARE(toDate(head.value(12)), QDate(2026, 11, 3));

        SqlRows detail = c.exec(QStringLiteral("SELECT RelatedOrderNo, OrderSerialNo, GoodsNo, "
                                               "Quantity, CKPrice, CKAmount FROM %1Detail WHERE "
                                               "OrderNo = ? ORDER BY SerialNo")
                                    .arg(table),
                                {no});
        // Per line: quantity, unit price and amount. At cost, 3 x 1.235 = 3.705 is stored as 3.71.
        const QList<QList<const char*>> expected =
            atCurrentCost
                ? QList<QList<const char*>>{{"3", "1.235", "3.71"}, {"7", "0.333", "2.33"}}
                : QList<QList<const char*>>{{"3", "2.5", "7.5"}, {"7", "0.87", "6.09"}};
        // Serial numbers 1 and 2 must match the order's lines in order, each pointing back to
        // ORD-1.
        for (int serial = 1; serial <= 2; ++serial) {
            QVERIFY(detail.next());
            QCOMPARE(detail.value(0).toString(), QStringLiteral("ORD-1"));
            QCOMPARE(detail.value(1).toInt(), serial);
            QCOMPARE(detail.value(2).toString(), serial == 1 ? Pen : Ink);
            QCOMPARE(Decimal::fromVariant(detail.value(3)), dec(expected[serial - 1][0]));
            QCOMPARE(Decimal::fromVariant(detail.value(4)), dec(expected[serial - 1][1]));
            QCOMPARE(Decimal::fromVariant(detail.value(5)), dec(expected[serial - 1][2]));
        }
        // No extra lines are generated, for instance from the blank grid row.
        QVERIFY(!detail.next());
    }

    void generatedMoneyDocuments_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::newRow("payment") << false;
        QTest::newRow("receipt") << true;
    }
    // A payment (receipt) settling a document: audited today, one line, amounts
    // signed as the caller asks.
    void generatedMoneyDocuments()
    {
        QFETCH(bool, sales);
        Connection& c = env.book();
        const QString table = sales ? QStringLiteral("XSReceive") : QStringLiteral("JHPay");
        QString no;
        {
            Transaction tx(c);
            GeneratedReceipt receipt;
            GeneratedPayment payment;
            // Both documents are filled, but only the one chosen by `sales` is inserted; the
            // shared fields are set through the base reference, and the partner number is set on
            // each.
            GeneratedMoneyDocument& bill =
                sales ? static_cast<GeneratedMoneyDocument&>(receipt) : payment;
            receipt.clientNo = Client;
            payment.supplierNo = Supplier;
            bill.accountNo = Account;
            // A negative amount with a third decimal checks both the sign and the rounding to the
            // cent.
            bill.amount = dec("-12.345");
            bill.memo = QStringLiteral("returned");
            bill.sourceNo = QStringLiteral("ORD-9");
            bill.settledNo = QStringLiteral("BILL-9");
            // Each Insert call returns the new document's number, which the queries below use.
            no = sales ? InsertReceipt(env.session(), receipt)
                       : InsertPayment(env.session(), payment);
            tx.commit();
        }
        SqlRows head =
            c.exec(QStringLiteral("SELECT Amount, CheckFlag, CheckMan, CheckDate, BillOrderNo, "
                                  "RecordCount, PayType, RePayType FROM %1 WHERE OrderNo = ?")
                       .arg(table),
                   {no});
        QVERIFY(head.next());
        // -12.345 is stored as -12.35, rounded away from zero; the sign is kept as given.
        QCOMPARE(Decimal::fromVariant(head.value(0)), dec("-12.35"));
        QCOMPARE(head.value(1).toInt(), 1);
        QCOMPARE(head.value(2).toString(), env.session().user.strUserName);
        QCOMPARE(toDate(head.value(3)), c.serverTime().date());
        QCOMPARE(head.value(4).toString(), QStringLiteral("ORD-9"));
        // The generated money document has exactly one line.
        QCOMPARE(head.value(5).toInt(), 1);
        QCOMPARE(head.value(6).toInt(), 1);
        // RePayType holds the account the money moved through.
        QCOMPARE(head.value(7).toString(), Account);
        SqlRows line = c.exec(QStringLiteral("SELECT PayOrderNo, NowCollated, Adjust, Amount "
                                             "FROM %1Detail WHERE OrderNo = ?")
                                  .arg(table),
                              {no});
        QVERIFY(line.next());
        // The line settles the document named by settledNo, while the header's BillOrderNo is
        // sourceNo.
        QCOMPARE(line.value(0).toString(), QStringLiteral("BILL-9"));
        QCOMPARE(Decimal::fromVariant(line.value(1)), dec("-12.35"));
        // Adjust stays zero; the whole amount is NowCollated.
        QCOMPARE(Decimal::fromVariant(line.value(2)), Decimal());
        QCOMPARE(Decimal::fromVariant(line.value(3)), dec("-12.35"));
        QVERIFY(!line.next());
    }

    void allocationSettlesTheNamedDocuments_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::newRow("payment lines") << false;
        QTest::newRow("receipt lines") << true;
    }
    // Receipts (deliveries) and expenses of a payment's (receipt's) lines are
    // settled by NowCollated and Adjust; taking it back subtracts both.
    void allocationSettlesTheNamedDocuments()
    {
        QFETCH(bool, sales);
        Connection& c = env.book();
        const QString bills = sales ? QStringLiteral("CKXSCheck") : QStringLiteral("CKJHCheck");
        const QString expenses = sales ? QStringLiteral("XSExpense") : QStringLiteral("JHExpense");
        const QString partner = sales ? QStringLiteral("ClientNo") : QStringLiteral("SupplierNo");
        // A bill of 200 already paid 100 with an adjustment of 5, so that an allocation can be
        // seen subtracting and adding.
        c.exec(QStringLiteral("INSERT INTO %1 (OrderNo, OrderDate, %2, StoreNo, Amount, PayAmount, "
                              "AdjustAmount, CheckFlag) VALUES ('B-1', ?, ?, ?, 200, 100, 5, 1)")
                   .arg(bills, partner),
               {QDate(2026, 11, 1), sales ? Client : Supplier, Store});
        // An expense of 40 with nothing paid yet.
        c.exec(QStringLiteral("INSERT INTO %1 (OrderNo, OrderDate, %2, Amount, PayAmount, "
                              "CheckFlag) VALUES ('E-1', ?, ?, 40, 0, 1)")
                   .arg(expenses, partner),
               {QDate(2026, 11, 1), sales ? Client : Supplier});
        // Chooses the receipt or payment allocator. `add` false subtracts each line's amounts from
        // its document and true adds them back.
        const auto allocate = [&](const RecordSet& lines, bool add) {
            sales ? AllocateReceiptLines(c, lines, add) : AllocatePaymentLines(c, lines, add);
        };
        // Reads one document's PayAmount and AdjustAmount; a missing row would make q.value return
        // invalid values.
        const auto settled = [&](const QString& table, const QString& no) {
            SqlRows q =
                c.exec(QStringLiteral("SELECT PayAmount, AdjustAmount FROM %1 WHERE OrderNo = ?")
                           .arg(table),
                       {no});
            q.next();
            return QPair<Decimal, Decimal>(Decimal::fromVariant(q.value(0)),
                                           Decimal::fromVariant(q.value(1)));
        };
        // TableType picks the settled kind: 1 settles a receipt or delivery (`bills`) and 2 an
        // expense.
        const QStringList fields{"PayOrderNo", "TableType", "NowCollated", "Adjust"};
        // lineSet also appends the grid's blank row, which the allocation must skip without
        // refusing.
        const RecordSet lines = lineSet(
            fields, {{QStringLiteral("B-1"), 1, dec("30.5").toVariant(), dec("2").toVariant()},
                     {QStringLiteral("E-1"), 2, 10, 0}});

        {
            Transaction tx(c);
            // Taking back first: 100 - 30.5 = 69.5 paid and 5 - 2 = 3 adjusted on B-1, and 0 - 10
            // = -10 on E-1.
            allocate(lines, false);
            tx.commit();
        }
        QCOMPARE(settled(bills, QStringLiteral("B-1")),
                 (QPair<Decimal, Decimal>(dec("69.5"), Decimal(3))));
        QCOMPARE(settled(expenses, QStringLiteral("E-1")).first, Decimal(-10));
        {
            Transaction tx(c);
            // Adding the same lines restores exactly the starting 100 and 5 and brings E-1 back to
            // zero.
            allocate(lines, true);
            tx.commit();
        }
        QCOMPARE(settled(bills, QStringLiteral("B-1")),
                 (QPair<Decimal, Decimal>(Decimal(100), Decimal(5))));
        QCOMPARE(settled(expenses, QStringLiteral("E-1")).first, Decimal());

        // A line whose document is gone, or of no known kind, refuses the lot.
        QCOMPARE(refusalInRollback([&] {
                     // B-1's line comes first and is valid, yet the whole call is refused because
                     // of GONE.
                     allocate(lineSet(fields, {{QStringLiteral("B-1"), 1, 1, 0},
                                               {QStringLiteral("GONE"), 1, 1, 0}}),
                              true);
                 }),
                 RefusalSeen(Refused::DocumentGoneNamed, {"GONE"}));
        QCOMPARE(refusalInRollback([&] {
                     // TableType 0 matches neither kind.
                     allocate(lineSet(fields, {{QStringLiteral("B-1"), 0, 1, 0}}), true);
                 }).first,
                 Refused::SettledKindUnknown);
        // The refused calls ran in rolled-back transactions, so B-1 is still at 100 despite its
        // valid line.
        QCOMPARE(settled(bills, QStringLiteral("B-1")).first, Decimal(100));
    }

    void postLinesToStockForbidsNegativeStock_data()
    {
        QTest::addColumn<int>("inOut");
        QTest::addColumn<int>("sign");
        // Both rows take quantity out of stock: flag 1 with positive quantities, or flag 0 with
        // negated ones.
        QTest::newRow("out") << 1 << 1;
        QTest::newRow("negative in (a red copy)") << 0 << -1;
    }
    void postLinesToStockForbidsNegativeStock()
    {
        QFETCH(int, inOut);
        QFETCH(int, sign);
        Connection& c = env.book();
        const QStringList fields{"GoodsNo", "Quantity", "Price"};
        {
            Transaction tx(c);
            // Opening stock in Store: Pen 5 at 2, Ink 1 at 1, so Pen's cost starts at 2.
            PostLinesToStock(env.session(), lineSet(fields, {{Pen, 5, 2}, {Ink, 1, 1}}), Store, 0,
                             true);
            tx.commit();
        }
        // Pen comes first in goods order and is revalued; then Ink is short.
        const RecordSet out = lineSet(fields, {{Ink, 8 * sign, 1}, {Pen, 2 * sign, 3}});
        QString refusal;
        {
            // A caller that carried on: the refused posting left nothing behind.
            Transaction tx(c);
            // The refusal is caught and the transaction is still committed, to show that the
            // posting itself left nothing half done.
            try {
                PostLinesToStock(env.session(), out, Store, inOut, true);
            } catch (const Refusal& e) {
                refusal = e.message();
            }
            tx.commit();
        }
        // The message names Ink's goods and its current stock of 1.
        QCOMPARE(refusal, QStringLiteral("Goods:\"Goods 2\" out-warehouse quantity may make the "
                                         "quantity of stock minus! the goods of the quantity of "
                                         "stock is:1\n\n If minus stock is allowed, please set up "
                                         "in the account book parameter.。"));
        // Unchanged: Pen's move was undone along with the refused Ink line.
        QCOMPARE(stockOf(c, Pen), Decimal(5));
        QCOMPARE(stockOf(c, Ink), Decimal(1));
        // Pen's cost is back to 2 after its revaluation was undone.
        QCOMPARE(costPriceOf(c, Pen), Decimal(2));

        // Allows negative stock for the book; init resets it for later tests.
        env.session().book.blnMinusStorage = true;
        {
            Transaction tx(c);
            // The last argument false here, unlike the refused call, leaves Pen's cost at 2 below
            // while the quantities move.
            PostLinesToStock(env.session(), out, Store, inOut, false);
            tx.commit();
        }
        QCOMPARE(stockOf(c, Pen), Decimal(3));
        // 1 - 8 = -7 is allowed now.
        QCOMPARE(stockOf(c, Ink), Decimal(-7));
        QCOMPARE(costPriceOf(c, Pen), Decimal(2));
        // Postings to Store create no stock row in the other warehouse.
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM CKCurrStore WHERE StoreNo = ?"),
                           {OtherStore}));
    }

    // Opening stock is valued at its stated unit cost, other inflows at the price
    // paid, averaged over the stock on hand.
    void postLinesToStockValuesCost()
    {
        Connection& c = env.book();
        const QStringList fields{"GoodsNo", "Quantity", "Price", "CKPrice"};
        Transaction tx(c);
        // LineCost::CKPrice values this opening stock at its CKPrice 4 rather than the price 9.
        PostLinesToStock(env.session(), lineSet(fields, {{Pen, 10, 9, 4}}), Store, 0, true,
                         LineCost::CKPrice);
        QCOMPARE(costPriceOf(c, Pen), Decimal(4));
        PostLinesToStock(env.session(), lineSet(fields, {{Pen, 10, 6, 1}}), Store, 0, true);
        // The default valuation uses the price paid: (10 x 4 + 10 x 6) / 20 = 5.
        QCOMPARE(costPriceOf(c, Pen), Decimal(5));
        // An outflow with the last argument false leaves the cost at 5 even at price 100; stock
        // drops from 20 to 15.
        PostLinesToStock(env.session(), lineSet(fields, {{Pen, 5, 100, 100}}), Store, 1, false);
        QCOMPARE(costPriceOf(c, Pen), Decimal(5));
        QCOMPARE(stockOf(c, Pen), Decimal(15));
        QCOMPARE(refusalInRollback([&] {
                     // Unknown goods are refused by name rather than posted.
                     PostLinesToStock(env.session(),
                                      lineSet(fields, {{QStringLiteral("NOSUCH"), 1, 1, 1}}), Store,
                                      0, true);
                 }),
                 RefusalSeen(Refused::GoodsGone, {"NOSUCH"}));
    }

    // What a run of stock documents leaves: each warehouse's stock, each goods'
    // cost, and the documents refused for a shortage. The documents are posted
    // inside a transaction that is rolled back, either set-based (P_UpdateCKStock
    // over stored lines) or line by line through the single-goods procedures.
    QStringList postStockDocuments(const StockPostingCase& run, bool setBased)
    {
        Connection& c = env.book();
        Session& s = env.session();
        // Everything below, including the 230 extra goods and each committed document, is undone
        // when this outer transaction leaves scope.
        Transaction rolledBack(c);
        // Adds G000 to G229 for manyGoodsDocument. Every case inserts them, so both posting modes
        // and every statement count include the same inserts.
        for (int i = 0; i < 230; ++i)
            c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit) "
                                  "VALUES (?, ?, ?, 'pcs')"),
                   {manyGoods(i), manyGoods(i), manyGoods(i)});
        // Saves the book's costing method so that it can be restored before returning.
        const int costing = s.book.intStorageCountType;
        s.book.intStorageCountType = run.costing;
        QStringList left;
        int number = 0;
        for (const StockDocument& doc : run.documents) {
            const QString orderNo = QStringLiteral("SD-%1").arg(++number);
            // One transaction per document, committed only when nothing is short, so a refused
            // document leaves no stock or cost change behind.
            Transaction posting(c);
            StockMovementResult result;
            if (setBased) {
                // The set-based path needs the document stored, header then lines, because
                // P_UpdateCKStock reads its lines from CKJHCheckDetail by order number.
                c.exec(QStringLiteral("INSERT INTO CKJHCheck (OrderNo, OrderDate, SupplierNo, "
                                      "StoreNo) VALUES (?, ?, ?, ?)"),
                       {orderNo, QDate(2026, 11, 3), Supplier, doc.storeNo});
                int serial = 0;
                for (const QStringList& line : doc.lines)
                    c.exec(QStringLiteral("INSERT INTO CKJHCheckDetail (OrderNo, SerialNo, "
                                          "GoodsNo, Quantity, Price) VALUES (?, ?, ?, ?, ?)"),
                           {orderNo, ++serial, line[0], line[1], line[2]});
                // Posts the whole document with one call and reports a shortage, if any, in its
                // result.
                result = P_UpdateCKStock(s, orderNo, QStringLiteral("CKJHCheck"), doc.inOutFlag,
                                         run.forbidNegative, true);
            } else {
                for (const QStringList& line : doc.lines) {
                    const Decimal quantity = Decimal::fromString(line[1]);
                    // Line by line, the cost is updated before the stock moves, for each line in
                    // document order.
                    P_UpdateCostPrice(s, line[0], quantity, Decimal::fromString(line[2]),
                                      doc.inOutFlag);
                    result = P_InOutCurrStock(c, line[0], doc.storeNo, quantity, run.forbidNegative,
                                              doc.inOutFlag);
                    // The first short line stops the document; the lines before it are dropped
                    // because `posting` is not committed.
                    if (result.shortage)
                        break;
                }
            }
            // Refusals are listed in document order as "SD-n refused: goods name has available
            // quantity".
            if (result.shortage)
                left << QStringLiteral("%1 refused: %2 has %3")
                            .arg(orderNo, result.goodsName, result.availableQty.toString());
            else
                posting.commit();
        }
        // Only non-zero stock rows, ordered by warehouse and goods, so both posting modes produce
        // directly comparable lists.
        SqlRows stock = c.exec(QStringLiteral("SELECT StoreNo, GoodsNo, Quantity FROM CKCurrStore "
                                              "WHERE Quantity <> ? ORDER BY StoreNo, GoodsNo"),
                               {0});
        while (stock.next())
            left << QStringLiteral("stock %1 %2 %3")
                        .arg(stock.value(0).toString(), stock.value(1).toString(),
                             Decimal::fromVariant(stock.value(2)).toString());
        // Only goods with a non-zero cost, in goods order; init has set every cost to zero.
        SqlRows costs = c.exec(QStringLiteral("SELECT GoodsNo, CostPrice FROM JBGoods WHERE "
                                              "CostPrice <> ? ORDER BY GoodsNo"),
                               {0});
        while (costs.next())
            left << QStringLiteral("cost %1 %2")
                        .arg(costs.value(0).toString(),
                             Decimal::fromVariant(costs.value(1)).toString());
        // Restores the costing method the book had before this run.
        s.book.intStorageCountType = costing;
        return left;
    }

    // Stock and cost are posted for a whole document at once, with the same
    // result as posting its lines one by one.
    void setPostingMatchesLineByLine()
    {
        // Every case must leave some stock or cost; an empty result would make the comparison
        // prove nothing.
        for (const StockPostingCase& run : stockPostingCases()) {
            const QStringList lineByLine = postStockDocuments(run, false);
            QVERIFY2(!lineByLine.isEmpty(), run.name);
            QCOMPARE(postStockDocuments(run, true), lineByLine);
        }
        // The fourth case: Store starts with Pen 2 and Ink 8. SD-2 takes Pen 5 and is refused with
        // 2. SD-3 takes Ink from OtherStore, which has 0. SD-4 is a red copy of Pen 3 against the
        // same 2 and is refused.
        const QStringList refused =
            postStockDocuments(stockPostingCases()[3], true).filter(QStringLiteral("refused"));
        // Stock of another warehouse does not count; the refused ones left nothing.
        QCOMPARE(refused, (QStringList{"SD-2 refused: Goods 1 has 2", "SD-3 refused: Goods 2 has 0",
                                       "SD-4 refused: Goods 1 has 2"}));
    }

    // The statements a document's posting runs do not grow with its lines.
    void setPostingRunsAFixedNumberOfStatements()
    {
        Connection& c = env.book();
        // Subtracting `lines` removes only the detail inserts. The header and the 230 goods
        // inserts are the same for both sizes and cancel out.
        const auto statementsFor = [&](int lines) {
            const StockPostingCase run{"", 1, true, {manyGoodsDocument(0, lines, 1)}};
            const qint64 before = c.statementsRun();
            postStockDocuments(run, true);
            return c.statementsRun() - before - lines; // less the inserts of the lines
        };
        // The same count for 3 and 60 lines shows that the set-based posting does not run one
        // statement per line.
        QCOMPARE(statementsFor(3), statementsFor(60));
    }

    void orderFulfilmentFinishesAndReopens_data()
    {
        QTest::addColumn<int>("jx");
        QTest::addColumn<QString>("doneColumn");
        // Receipts raise InStoreQty on purchase orders and purchase returns, deliveries raise
        // OutStoreQty on the sales ones.
        QTest::newRow("purchase order") << 0 << QStringLiteral("InStoreQty");
        QTest::newRow("purchase return order") << 1 << QStringLiteral("InStoreQty");
        QTest::newRow("sales order") << 2 << QStringLiteral("OutStoreQty");
        QTest::newRow("sales return order") << 3 << QStringLiteral("OutStoreQty");
    }
    void orderFulfilmentFinishesAndReopens()
    {
        QFETCH(int, jx);
        QFETCH(QString, doneColumn);
        Connection& c = env.book();
        const QString master = orderTables(jx).master;
        // ORD-1 needs Pen 10 and Ink 0.8; the fractional quantity shows that completion is
        // compared exactly, not in whole units.
        insertOrder(c, jx, QStringLiteral("ORD-1"), {{Pen, "10", "1"}, {Ink, "0.8", "1"}});
        insertOrder(c, jx, QStringLiteral("ORD-2"), {{Pen, "1", "1"}});
        // FinishFlag 1 marks an order whose every line is done.
        const auto finished = [&](const char* no) {
            return c.scalar(
                        QStringLiteral("SELECT FinishFlag FROM %1 WHERE OrderNo = ?").arg(master),
                        {QLatin1String(no)})
                       .toInt() == 1;
        };
        // Reads the fulfilled quantity of one ORD-1 line, from the column chosen by the data row.
        const auto done = [&](int serial) {
            return decimalOf(c,
                             QStringLiteral("SELECT %1 FROM %2Detail WHERE OrderNo = 'ORD-1' AND "
                                            "SerialNo = ?")
                                 .arg(doneColumn, master),
                             {serial});
        };
        const auto finish = [&](const RecordSet& lines, bool add, OrderKey key) {
            Transaction tx(c);
            RunOrderFinish(c, lines, add, key, jx);
            tx.commit();
        };
        // Receipt (delivery) lines naming order lines; a line entered by hand names none.
        const QStringList fields{"GoodsNo", "Quantity", "RelatedOrderNo", "OrderSerialNo"};
        const QString order = QStringLiteral("ORD-1");
        finish(lineSet(fields, {{Pen, 10, order, 1},
                                {Ink, dec("0.7").toVariant(), order, 2},
                                {Pen, 4, QVariant(), QVariant()}}),
               true, OrderKey::SourceLine);
        QCOMPARE(done(1), Decimal(10));
        QVERIFY(!finished("ORD-1"));
        const RecordSet last = lineSet(fields, {{Ink, dec("0.1").toVariant(), order, 2}});
        // 0.7 + 0.1 = 0.8 completes the last line, so ORD-1 finishes; ORD-2 is untouched.
        finish(last, true, OrderKey::SourceLine);
        QCOMPARE(done(2), dec("0.8"));
        QVERIFY(finished("ORD-1"));
        QVERIFY(!finished("ORD-2"));

        // Taken back (an un-audit): open again.
        finish(last, false, OrderKey::SourceLine);
        QCOMPARE(done(2), dec("0.7"));
        QVERIFY(!finished("ORD-1"));

        // A return order posts its own lines subtracting: fulfilled with either sign.
        const RecordSet own = rows(c, QStringLiteral("SELECT OrderNo, SerialNo, GoodsNo, Quantity "
                                                     "FROM %1Detail WHERE OrderNo = 'ORD-2'")
                                          .arg(master));
        // Posting subtracting, add false, also finishes ORD-2, and adding reopens it: completion
        // holds whichever sign the posting uses.
        finish(own, false, OrderKey::OwnLine);
        QVERIFY(finished("ORD-2"));
        finish(own, true, OrderKey::OwnLine);
        QVERIFY(!finished("ORD-2"));

        // The first line is valid, but serial 9 does not exist, so the whole call is refused with
        // the order and serial.
        QCOMPARE(refusalInRollback([&] {
                     RunOrderFinish(c, lineSet(fields, {{Pen, 1, order, 1}, {Pen, 1, order, 9}}),
                                    true, OrderKey::SourceLine, jx);
                 }),
                 RefusalSeen(Refused::OrderLineGone, {"ORD-1", "9"}));
        // Still 10: the valid Pen 1 was rolled back with the refusal.
        QCOMPARE(done(1), Decimal(10));
    }

    // Clients fulfilling different lines of the same orders at once: whoever
    // commits last sees every other line fulfilled, so each order ends finished.
    void concurrentFulfilmentFinishesTheOrder()
    {
        constexpr int clients = 6;
        constexpr int orders = 4;
        Connection& c = env.book();
        // Each purchase order gets one Pen line per client, so client k fulfils line k + 1 of
        // every order.
        for (int order = 0; order < orders; ++order)
            insertOrder(c, 0, QStringLiteral("PO-%1").arg(order),
                        QList<OrderLine>(clients, OrderLine{Pen, "1", "1"}));
        // One list per thread, so the threads never write to the same container.
        QStringList errors[clients];
        std::vector<std::thread> threads;
        for (int client = 0; client < clients; ++client)
            threads.emplace_back([&, client] {
                // Each thread opens its own connection to the same book, so the fulfilments run as
                // separate concurrent transactions.
                Connection conn(QStringLiteral("client%1").arg(client));
                if (!env.open(conn, book)) {
                    errors[client] << QStringLiteral("no connection");
                    return;
                }
                const QStringList fields{"GoodsNo", "Quantity", "RelatedOrderNo", "OrderSerialNo"};
                for (int order = 0; order < orders; ++order) {
                    const RecordSet line =
                        lineSet(fields, {{Pen, 1, QStringLiteral("PO-%1").arg(order), client + 1}});
                    try {
                        // Each line commits on its own transaction. Errors, for instance from a
                        // failed connection or transaction, are collected instead of escaping the
                        // thread.
                        inTransaction(conn, [&] {
                            RunOrderFinish(conn, line, true, OrderKey::SourceLine, 0);
                        });
                    } catch (const std::exception& e) {
                        errors[client] << QString::fromUtf8(e.what());
                    }
                }
            });
        // All threads are joined before the results are read on the main connection.
        for (std::thread& t : threads)
            t.join();
        for (const QStringList& e : errors)
            QVERIFY2(e.isEmpty(), qPrintable(e.join(u'|')));
        // All 4 orders finished, and 6 x 4 = 24 units fulfilled in total, with no fulfilment lost.
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM JHOrder WHERE FinishFlag = 1")).toInt(),
            orders);
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT SUM(InStoreQty) FROM JHOrderDetail")),
                 Decimal(clients * orders));
    }

    // Returned quantities reach the order line through a return order's line
    // directly or through a receipt line drawn from that return order.
    void returnQuantitiesReachTheOrderLine()
    {
        Connection& c = env.book();
        insertOrder(c, 0, QStringLiteral("PO-1"), {{Pen, "10", "1"}, {Ink, "5", "1"}});
        insertOrder(c, 1, QStringLiteral("RO-1"),
                    {{Ink, "2", "1", "0", QStringLiteral("PO-1"), 2}, {Pen, "1", "1"}});
        const auto returned = [&](int serial) {
            return decimalOf(c,
                             QStringLiteral("SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo = "
                                            "'PO-1' AND SerialNo = ?"),
                             {serial});
        };
        const RecordSet returnLines =
            rows(c, QStringLiteral("SELECT * FROM JHReOrderDetail WHERE OrderNo = 'RO-1'"));
        {
            Transaction tx(c);
            AddReturnQty(c, TradeSide::Purchase, returnLines, true);
            tx.commit();
        }
        QCOMPARE(returned(2), Decimal(2));
        QCOMPARE(returned(1), Decimal()); // the second return line names no order line

        // A receipt line drawn from the return order's first line; its second
        // line names no order, a line entered by hand no return order.
        const QStringList fields{"GoodsNo", "Quantity", "RelatedOrderNo", "OrderSerialNo"};
        const RecordSet receiptLines =
            lineSet(fields, {{Ink, dec("1.5").toVariant(), QStringLiteral("RO-1"), 1},
                             {Pen, 1, QStringLiteral("RO-1"), 2},
                             {Pen, 1, QVariant(), QVariant()}});
        {
            Transaction tx(c);
            AddReturnQtyViaReturnOrder(c, TradeSide::Purchase, receiptLines, false);
            tx.commit();
        }
        QCOMPARE(returned(2), dec("0.5"));
        QCOMPARE(returned(1), Decimal());

        QCOMPARE(refusalInRollback([&] {
                     AddReturnQtyViaReturnOrder(
                         c, TradeSide::Purchase,
                         lineSet(fields, {{Ink, 1, QStringLiteral("RO-1"), 7}}), true);
                 }),
                 RefusalSeen(Refused::OrderLineGone, {"RO-1", "7"}));
        // The sales side works on the sales order lines, where PO-1 is unknown.
        QCOMPARE(refusalInRollback([&] { AddReturnQty(c, TradeSide::Sales, returnLines, true); }),
                 RefusalSeen(Refused::OrderLineGone, {"PO-1", "2"}));
    }

    void clientCreditIsRoundedToTheCent()
    {
        Connection& c = env.book();
        // Three-decimal balances show the rounding, and SDayMax and SAmountMax are returned as the
        // credit days and credit amount.
        c.exec(QStringLiteral("UPDATE JBClient SET NeedRecive = ?, AdvanceAmount = ?, SDayMax = "
                              "30, SAmountMax = ? WHERE ClientNo = ?"),
               {dec("120.456").toVariant(), dec("20.001").toVariant(), dec("5000.5").toVariant(),
                Client});
        // The open balance is NeedRecive less AdvanceAmount: 120.456 - 20.001 = 100.455, rounded
        // to 100.46.
        QCOMPARE(GetClientCredit(c, Client, ClientCredit::OpenBalance), dec("100.46"));
        QCOMPARE(GetClientCredit(c, Client, ClientCredit::CreditDays), Decimal(30));
        QCOMPARE(GetClientCredit(c, Client, ClientCredit::CreditAmount), dec("5000.5"));
        // A null NeedRecive counts as zero: 0 - 0.005 = -0.005, rounded away from zero to -0.01.
        c.exec(QStringLiteral("UPDATE JBClient SET NeedRecive = NULL, AdvanceAmount = ? WHERE "
                              "ClientNo = ?"),
               {dec("0.005").toVariant(), Client});
        QCOMPARE(GetClientCredit(c, Client, ClientCredit::OpenBalance), dec("-0.01"));
    }

    // Postings that name a partner, account or document that is not there are
    // refused with a reason, never counted as done.
    void missingPartnersAndAccountsAreRefused()
    {
        Connection& c = env.book();
        // The supplier exists but the account does not, so the payment is refused for the account.
        GeneratedPayment payment;
        payment.supplierNo = Supplier;
        payment.accountNo = QStringLiteral("NOACC");
        GeneratedReceipt receipt;
        receipt.clientNo = QStringLiteral("NOCLIENT");
        // A one-row order master naming an unknown supplier and no client, for the generated
        // receipt and delivery cases.
        RecordSet order({"OrderNo", "SupplierNo", "ClientNo", "StoreNo"});
        order.appendRow();
        order.setValue(0, "OrderNo", QStringLiteral("ORD-X"));
        order.setValue(0, "SupplierNo", QStringLiteral("NOSUP"));
        order.setValue(0, "StoreNo", Store);

        // Each case pairs the expected refusal with the work that should cause it. Every case runs
        // in its own rolled-back transaction.
        const QList<QPair<RefusalSeen, std::function<void()>>> cases{
            {RefusalSeen{Refused::SupplierGone, {"NOSUP"}},
             [&] {
                 // The same refusal applies to balance updates, not only to document inserts.
                 AddSupplierBalance(c, QStringLiteral("NOSUP"), PartnerBalance::Payable, 1, true);
             }},
            {RefusalSeen{Refused::ClientGone, {"NOCLIENT"}},
             [&] {
                 AddClientBalance(c, QStringLiteral("NOCLIENT"), PartnerBalance::Advance, 1, true);
             }},
            {RefusalSeen{Refused::AccountGone, {"NOACC"}},
             [&] { AddAccountBalance(c, QStringLiteral("NOACC"), false, 1); }},
            {RefusalSeen{Refused::AccountGone, {"NOACC"}},
             [&] { InsertPayment(env.session(), payment); }},
            {RefusalSeen{Refused::ClientGone, {"NOCLIENT"}},
             [&] { InsertReceipt(env.session(), receipt); }},
            {RefusalSeen{Refused::ClientGone, {"NOCLIENT"}},
             [&] { GetClientCredit(c, QStringLiteral("NOCLIENT"), ClientCredit::CreditDays); }},
            {RefusalSeen{Refused::SupplierGone, {"NOSUP"}},
             [&] { InsertPurchaseReceipt(env.session(), order, OrderKind::Order, {}); }},
            {RefusalSeen{Refused::ClientGone, {""}},
             [&] { InsertSalesDelivery(env.session(), order, OrderKind::Order, {}); }},
            {RefusalSeen{Refused::DocumentGoneNamed, {"GONE"}},
             [&] {
                 // JHExpense is a permitted table, but no GONE document exists.
                 SetPaidAmount(c, QStringLiteral("JHExpense"), QStringLiteral("GONE"), true, 1);
             }},
            {RefusalSeen{Refused::DocumentGoneNamed, {"GONE"}},
             [&] {
                 SetDocField(c, QStringLiteral("JHOrder"), QStringLiteral("GONE"),
                             QStringLiteral("R-1"), QStringLiteral("CKJHCheckOrderNO"));
             }},
        };
        // Compares both the refusal kind and the names it reports for each case.
        for (const auto& [expected, work] : cases)
            QCOMPARE(refusalInRollback(work), expected);
        // The refused payment left no JHPay row.
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM JHPay")));
    }

    // Links between a document and the ones generated from it.
    void documentLinksAndFollowers()
    {
        Connection& c = env.book();
        // Settle type 1; the stock follower below needs a settle type other than 2.
        insertOrder(c, 0, QStringLiteral("PO-1"), {{Pen, "2", "3"}}, 1);
        const RecordSet master = rows(c, QStringLiteral("SELECT * FROM JHOrder"));
        QString receiptNo;
        {
            Transaction tx(c);
            // Generates the receipt and stores its number in the order's link column in one
            // transaction.
            receiptNo = InsertPurchaseReceipt(env.session(), master, OrderKind::Order, {});
            SetDocField(c, QStringLiteral("JHOrder"), QStringLiteral("PO-1"), receiptNo,
                        QStringLiteral("CKJHCheckOrderNO"));
            tx.commit();
        }
        // Lower-case table and column names still resolve, so the names are matched regardless of
        // case.
        QCOMPARE(GetDocField(c, QStringLiteral("jhorder"), QStringLiteral("ckjhcheckorderno"),
                             QStringLiteral("PO-1"))
                     .toString(),
                 receiptNo);
        // Asks whether the receipt was generated by an order through the CKJHCheckOrderNo link.
        const auto stockFollower = [&] {
            return FindStockFollower(c, QStringLiteral("CKJHCheckOrderNo"),
                                     QStringLiteral("JHOrder"), QStringLiteral("CKJHCheck"),
                                     receiptNo);
        };
        QVERIFY(stockFollower());
        // Reads the audit, finish and stop flags of the order the receipt came from.
        SourceOrderState state = GetSourceOrderState(c, QStringLiteral("CKJHCheck"),
                                                     QStringLiteral("JHOrder"), receiptNo);
        QVERIFY(state.audited && !state.finished && !state.stopped);
        c.exec(QStringLiteral("UPDATE JHOrder SET FinishFlag = 1, StopFlag = 1"));
        state = GetSourceOrderState(c, QStringLiteral("CKJHCheck"), QStringLiteral("JHOrder"),
                                    receiptNo);
        QVERIFY(state.finished && state.stopped);

        // Whether any document following PO-1 has HasRed set; none has yet.
        QVERIFY(!FollowerFlagIsSet(c, QStringLiteral("CKJHCheck"), QStringLiteral("HasRed"),
                                   QStringLiteral("PO-1")));
        SetDocField(c, QStringLiteral("CKJHCheck"), receiptNo, 1, QStringLiteral("HasRed"));
        // Setting HasRed on the receipt makes it visible both from PO-1 and on the receipt itself.
        QVERIFY(FollowerFlagIsSet(c, QStringLiteral("CKJHCheck"), QStringLiteral("HasRed"),
                                  QStringLiteral("PO-1")));
        QVERIFY(DocFlagIsSet(c, QStringLiteral("CKJHCheck"), QStringLiteral("HasRed"), receiptNo));

        // An order settled without stock-in did not generate it; a cleared link
        // reads as none.
        c.exec(QStringLiteral("UPDATE JHOrder SET SettleTypeFlag = 2"));
        QVERIFY(!stockFollower());
        // An empty QString clears the link, and reading it back gives null.
        SetDocField(c, QStringLiteral("JHOrder"), QStringLiteral("PO-1"), QString(),
                    QStringLiteral("CKJHCheckOrderNO"));
        QVERIFY(GetDocField(c, QStringLiteral("JHOrder"), QStringLiteral("CKJHCheckOrderNO"),
                            QStringLiteral("PO-1"))
                    .isNull());

        // A payment made by a receipt paid at once.
        GeneratedPayment payment;
        payment.supplierNo = Supplier;
        // Not wrapped in a transaction here; init deletes the JHPay rows before the next test.
        payment.amount = 6;
        payment.sourceNo = receiptNo;
        const QString paymentNo = InsertPayment(env.session(), payment);
        const auto paidFollower = [&] {
            return FindPaidFollower(c, QStringLiteral("JHPayOrderNo"), QStringLiteral("CKJHCheck"),
                                    QStringLiteral("JHPay"), paymentNo);
        };
        // The receipt counts as paid by this payment only with the payment number linked and
        // CollateType 1.
        c.exec(QStringLiteral("UPDATE CKJHCheck SET JHPayOrderNo = ?, CollateType = 1"),
               {paymentNo});
        QVERIFY(paidFollower());
        // CollateType 0 removes that relation even though the link stays.
        c.exec(QStringLiteral("UPDATE CKJHCheck SET CollateType = 0"));
        QVERIFY(!paidFollower());

        // Only listed tables and columns reach the statement text.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 GetDocField(c, QStringLiteral("JHOrder"), QStringLiteral("Amount"),
                                             QStringLiteral("PO-1")));
        // CheckFlag cannot be written through SetDocField.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 SetDocField(c, QStringLiteral("JHOrder"), QStringLiteral("PO-1"),
                                             1, QStringLiteral("CheckFlag")));
        // A table name with extra SQL text is rejected as a whole.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 GetDocField(c, QStringLiteral("JHOrder WHERE 1=1; --"),
                                             QStringLiteral("HasRed"), QStringLiteral("PO-1")));
        // SetPaidAmount accepts only the document tables it knows, so JBSupplier throws.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            SetPaidAmount(c, QStringLiteral("JBSupplier"), QStringLiteral("PO-1"), true, 1));
    }
};

// Generates main() to run every private slot of TestPosting, with each data row of the data-driven
// tests.
QTEST_MAIN(TestPosting)
#include "tst_posting.moc"
