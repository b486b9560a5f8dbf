#include "support/cataloguebook.h"

#include "book/session.h"
#include "finance/financebill.h"
#include "sql/connection.h"
#include "stock/kitbills.h"
#include "stock/stockmovements.h"
#include "stock/stocktaking.h"
#include "support/bookvalues.h"
#include "support/failfast.h"
#include "support/queryfixture.h"
#include "support/tradefixture.h"
#include "trade/expensebill.h"
#include "trade/moneybill.h"
#include "trade/purchaseorder.h"
#include "trade/purchasereceipt.h"
#include "trade/salesdelivery.h"
#include "trade/salesorder.h"

namespace CatalogueBook
{

using namespace QueryFixture;
using namespace TradeFixture;

namespace
{

// Suppliers S1 (payable 100.25 brought forward) and S2, clients C1 (receivable
// 10.10 brought forward), C2 and C3, warehouses W1 and W2, the seller Ann, the
// accounts BANK9 (250.50 at the start) and CASH8 (100.00), the goods Pen (001,
// in "Writing" under "Office", kept at 500 at the least), Ink (002, "Other", 10
// at the most), the kit K01 (two pens and an ink, "Office"), Glue (004, by the
// kg, of no category, 0.1 kg at the most) and Tape (005, by the metre,
// "Other"), Pen and Ink new goods; the expense items Freight and Rent, the
// income item Fees; the business types "Found" (in) and "Damaged" (out).
void seed(Connection& c)
{
    addTradeBasics(c);
    addClient(c);
    addKit(c);
    c.exec(QStringLiteral("INSERT INTO JBSupplier (SupplierNo, SupplierCode, SupplierName) VALUES "
                          "(?, 'S2', 'Ink Works')"),
           {InkWorks});
    c.exec(QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode, ClientName) VALUES (?, "
                          "'C2', 'Book Store'), (?, 'C3', 'Quiet Client')"),
           {BookStore, QuietClient});
    c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit) VALUES "
                          "(?, '004', 'Glue', 'kg'), (?, '005', 'Tape', 'm')"),
           {Glue, Tape});
    c.exec(QStringLiteral("UPDATE JBSupplier SET PreAmount = 100.25, NeedPay = 100.25 WHERE "
                          "SupplierNo = ?"),
           {Supplier});
    c.exec(QStringLiteral("UPDATE JBClient SET PreAmount = 10.10, NeedRecive = 10.10 WHERE "
                          "ClientNo = ?"),
           {Client});
    c.exec(QStringLiteral(
               "INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, 'W2', 'Second')"),
           {SecondStore});
    c.exec(QStringLiteral("INSERT INTO JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, "
                          "CountermanFlag) VALUES (?, 'E1', 'Ann', 1)"),
           {Ann});
    c.exec(QStringLiteral("UPDATE JBAccountDetail SET BeginAmount = 250.50, Amount = 250.50 WHERE "
                          "AccSubjectNo = ?"),
           {Account});
    c.exec(QStringLiteral("INSERT INTO JBAccountDetail (AccSubjectNo, AccSubjectCode, "
                          "AccSubjectName, TypeNo, BeginAmount, Amount) SELECT ?, 'CASH8', "
                          "'Cash', TypeNo, 100, 100 FROM JBAccountDetail WHERE AccSubjectNo = ?"),
           {Cash, Account});
    c.exec(QStringLiteral("INSERT INTO JBGoodsType (GoodsTypeNo, GoodsTypeCode, GoodsTypeName, "
                          "ParentNo, AutoCode) VALUES ('0001', 'T1', 'Office', '0', '0001'), "
                          "('0002', 'T2', 'Writing', '0001', '00010002'), ('0009', 'T9', "
                          "'Other', '0', '0009')"));
    c.exec(QStringLiteral("UPDATE JBGoods SET GoodsTypeNo = '0002', MinStorage = 500, NewFlag = 1 "
                          "WHERE GoodsNo = ?"),
           {Pen});
    c.exec(QStringLiteral("UPDATE JBGoods SET GoodsTypeNo = '0009', MaxStorage = 10, NewFlag = 1 "
                          "WHERE GoodsNo = ?"),
           {Ink});
    c.exec(QStringLiteral("UPDATE JBGoods SET GoodsTypeNo = '0001' WHERE GoodsNo = ?"), {Kit});
    c.exec(QStringLiteral("UPDATE JBGoods SET GoodsTypeNo = '0009' WHERE GoodsNo = ?"), {Tape});
    c.exec(QStringLiteral("UPDATE JBGoods SET MaxStorage = 0.1 WHERE GoodsNo = ?"), {Glue});
    c.exec(QStringLiteral("INSERT INTO JBExpense (ExpenseNo, ExpenseCode, ExpenseName) VALUES (?, "
                          "'F1', 'Freight'), (?, 'R1', 'Rent'), (?, 'I1', 'Fees')"),
           {Freight, Rent, Fees});
    c.exec(QStringLiteral("DELETE FROM JBSTInOutType"));
    c.exec(QStringLiteral("INSERT INTO JBSTInOutType (STInOutTypeNo, Name, InOutFlag) VALUES (1, "
                          "'Found', 0), (3, 'Damaged', 1)"));
}

// The goods' stock in one warehouse.
Decimal stockIn(Connection& c, const QString& store, const QString& goods)
{
    return decimalOf(c,
                     QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM CKCurrStore WHERE "
                                    "StoreNo = ? AND GoodsNo = ?"),
                     {store, goods});
}

Document kitBill(const QDate& date, Connection& c, int kits, const char* price)
{
    Document doc;
    doc.master = RecordSet(
        {"OrderNo", "OrderDate", "StoreNo", "GoodsNo", "Quantity", "CKPrice", "CKAmount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", date);
    doc.master.setValue(0, "StoreNo", Store);
    doc.master.setValue(0, "GoodsNo", Kit);
    doc.master.setValue(0, "Quantity", kits);
    doc.master.setValue(0, "CKPrice", Amount(price).toVariant());
    doc.lines = KitComponentLines(c, Kit, Decimal(kits));
    return doc;
}

Document countHeader(const QDate& date, const QString& store, const QStringList& columns)
{
    Document doc;
    doc.master = RecordSet(QStringList{"OrderNo", "OrderDate", "StoreNo"} + columns);
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", date);
    doc.master.setValue(0, "StoreNo", store);
    return doc;
}

// Last month: what the period filter leaves out, and the ledgers' opening
// balances.
void postLastMonth(Session& s, const QDate& today)
{
    const auto day = [&today](int d) { return LastMonth(today, d); };
    // Opening stock of W1: 100 pens at 2.35 (235.00) and 50 inks at 1.10 (55.00).
    Audited(s, StockMovementRules(MovementKind::Opening),
            StockMovement(MovementKind::Opening, day(2), {{Pen, 100, "2.35"}, {Ink, 50, "1.10"}}));
    // S1 delivers 10 pens at 2.45: 24.50 payable.
    Audited(s, PurchaseReceiptRules(),
            GoodsBill(false, Supplier, PurchaseReceiving, day(5), {{Pen, 10, "2.45"}}));
    // C1 takes 5 pens at 4.15 (20.75).
    const SalesDeliveryRules deliveries;
    Audited(s, deliveries, GoodsBill(true, Client, SalesDeliver, day(8), {{Pen, 5, "4.15"}}));
    // 0.1 m and 0.2 m of tape come from S2 at 0.50 (0.05, 0.10) and go to C3 at
    // 1.00 (0.10, 0.20), who pays 0.30 directly into BANK9: no tape is left and
    // C3 owes nothing, though 0.1 + 0.2 - 0.1 - 0.2 is not 0 in binary floating
    // point.
    for (const char* metres : {"0.1", "0.2"})
        Audited(s, PurchaseReceiptRules(),
                GoodsBill(false, InkWorks, PurchaseReceiving, day(9),
                          {{Tape, Amount(metres), "0.50"}}));
    for (const char* metres : {"0.1", "0.2"})
        Audited(
            s, deliveries,
            GoodsBill(true, QuietClient, SalesDeliver, day(9), {{Tape, Amount(metres), "1.00"}}));
    Audited(s, ReceiptRules(), MoneyBill(true, QuietClient, PayDirectly, "0.30", day(10)));
    // Rent of 30.05 paid from CASH8.
    Audited(s, FinanceRules(FinanceKind::Expense),
            FinanceBill(FinanceKind::Expense, day(12), Cash, Rent, "30.05"));
    // S1 is paid 20.00 directly from BANK9; C1 pays 15.00 directly into it.
    Audited(s, PaymentRules(), MoneyBill(false, Supplier, PayDirectly, "20.00", day(15)));
    Audited(s, ReceiptRules(), MoneyBill(true, Client, PayDirectly, "15.00", day(16)));
}

void postPurchases(Session& s, const QDate& today)
{
    const auto day = [&today](int d) { return ThisMonth(today, d); };
    const PurchaseReceiptRules receipts;
    // Orders: S1 orders 20 pens at 2.40 (48.00) and 10 inks at 1.05 (10.50),
    // 58.50 in all, audited; S2's order of 5 inks at 1.20 (6.00) is not
    // audited. S1's return order of 2 pens at 2.40 (4.80) is audited.
    const PurchaseOrderRules orders;
    const QString ordered = Audited(
        s, orders, TradeOrder(false, Supplier, day(2), {{Pen, 20, "2.40"}, {Ink, 10, "1.05"}}));
    Saved(s, orders, TradeOrder(false, InkWorks, day(2), {{Ink, 5, "1.20"}}));
    Audited(s, PurchaseOrderRules(true), TradeOrder(false, Supplier, day(3), {{Pen, 2, "2.40"}}));

    // Bills (audited unless said otherwise):
    // - the 20 pens of S1's order received (48.00), its inks still to come;
    Document fromOrder = GoodsBill(false, Supplier, PurchaseReceiving, day(4), {});
    DrawReceiptFromOrder(s.conn, fromOrder, ordered);
    fromOrder.lines.removeRow(1);
    const QString received = Audited(s, receipts, fromOrder);
    // - S1, Ann buying: 3 pens at 2.55 (7.65) with 0.41 tax and 4 inks at 1.15
    //   (4.60): 12.66;
    Document withTax = GoodsBill(false, Supplier, PurchaseReceiving, day(5),
                                 {{Pen, 3, "2.55", "0.41"}, {Ink, 4, "1.15"}});
    withTax.master.setValue(0, "EmployeeNo", Ann);
    Audited(s, receipts, withTax);
    // - 2 pens at 2.45 returned to S1: -4.90;
    Audited(s, receipts, GoodsBill(false, Supplier, PurchaseReturn, day(6), {{Pen, 2, "2.45"}}));
    // - S2, entered by the mobile client and paid at once from BANK9: 6 inks
    //   at 1.25, 7.50;
    Document mobile = GoodsBill(false, InkWorks, PurchaseReceiving, day(7), {{Ink, 6, "1.25"}});
    mobile.master.setValue(0, "Operator", QStringLiteral("Mobile User"));
    SettleAtOnce(mobile);
    Audited(s, receipts, mobile);
    // - S2: 0.1 kg and 0.2 kg of glue at 20.00 (2.00, 4.00), and an ink at 2.12
    //   paid below with 0.01 let off;
    Audited(
        s, receipts,
        GoodsBill(false, InkWorks, PurchaseReceiving, day(7), {{Glue, Amount("0.1"), "20.00"}}));
    Audited(
        s, receipts,
        GoodsBill(false, InkWorks, PurchaseReceiving, day(7), {{Glue, Amount("0.2"), "20.00"}}));
    const QString discounted = Audited(
        s, receipts, GoodsBill(false, InkWorks, PurchaseReceiving, day(7), {{Ink, 1, "2.12"}}));
    // - S1, a pen at 3.33 red-flushed (its red copy -3.33 on the same day);
    const QString flushed = Audited(
        s, receipts, GoodsBill(false, Supplier, PurchaseReceiving, day(8), {{Pen, 1, "3.33"}}));
    Required(RedFlushDocument(s, receipts, flushed));
    // - S1, 3 pens at 2.50 (7.50), not audited.
    Saved(s, receipts, GoodsBill(false, Supplier, PurchaseReceiving, day(9), {{Pen, 3, "2.50"}}));

    // Expenses of Freight: S1 paid 12.35 for us, we paid 0.10 for S2, and a
    // self-operation fee of 7.77 with S1.
    const PurchaseExpenseRules expenses;
    Audited(s, expenses, ExpenseBill(false, Supplier, PartnerPaidForUs, Freight, "12.35", day(10)));
    Audited(s, expenses, ExpenseBill(false, InkWorks, WePaidForPartner, Freight, "0.10", day(10)));
    Audited(s, expenses, ExpenseBill(false, Supplier, SelfOperationFee, Freight, "7.77", day(11)));

    // Payments from BANK9: S1 20.00 on the 48.00 bill with 0.50 let off (19.50
    // collated) and an advance of 5.05; S2 the 2.12 ink in full, 0.01 let off.
    const PaymentRules payments;
    Audited(s, payments,
            MoneyBill(false, Supplier, PayOnAccount, "20.00", day(12), received, "0.50"));
    Audited(s, payments, MoneyBill(false, Supplier, PayInAdvance, "5.05", day(12)));
    Audited(s, payments,
            MoneyBill(false, InkWorks, PayOnAccount, "2.12", day(12), discounted, "0.01"));
}

void postSales(Session& s, const QDate& today)
{
    const auto day = [&today](int d) { return ThisMonth(today, d); };
    const SalesDeliveryRules deliveries;
    // Orders: C1 orders 8 pens at 4.20 (33.60) and 4 inks at 2.05 (8.20),
    // 41.80, audited; its return order of a pen at 4.20 is audited.
    const SalesOrderRules orders;
    const QString sold =
        Audited(s, orders, TradeOrder(true, Client, day(2), {{Pen, 8, "4.20"}, {Ink, 4, "2.05"}}));
    Audited(s, SalesOrderRules(true), TradeOrder(true, Client, day(3), {{Pen, 1, "4.20"}}));

    // Bills (audited unless said otherwise), each costed at the moving cost:
    // - the 8 pens of C1's order delivered by Ann (33.60), its inks still to go;
    Document fromOrder = GoodsBill(true, Client, SalesDeliver, day(4), {});
    DrawDeliveryFromOrder(s.conn, fromOrder, sold);
    fromOrder.lines.removeRow(1);
    fromOrder.master.setValue(0, "EmployeeNo", Ann);
    Audited(s, deliveries, fromOrder);
    // - C1: 6 pens at 4.25 (25.50) with 0.43 tax and 3 inks at 2.10 (6.30): 32.23;
    const QString delivered = Audited(s, deliveries,
                                      GoodsBill(true, Client, SalesDeliver, day(5),
                                                {{Pen, 6, "4.25", "0.43"}, {Ink, 3, "2.10"}}));
    // - a pen at 4.25 brought back by C1: -4.25;
    Audited(s, deliveries, GoodsBill(true, Client, SalesReturn, day(6), {{Pen, 1, "4.25"}}));
    // - C2, entered by the mobile client and received at once into BANK9: 2
    //   inks at 2.15, 4.30;
    Document mobile = GoodsBill(true, BookStore, SalesDeliver, day(7), {{Ink, 2, "2.15"}});
    mobile.master.setValue(0, "Operator", QStringLiteral("Mobile User"));
    SettleAtOnce(mobile);
    Audited(s, deliveries, mobile);
    // - C2: 0.2 kg of glue at 33.70 (6.74), gathered below with 0.23 let off:
    //   0.1 kg is left, the most there should be (0.1 + 0.2 - 0.2 is a little
    //   more in binary floating point);
    const QString glue =
        Audited(s, deliveries,
                GoodsBill(true, BookStore, SalesDeliver, day(8), {{Glue, Amount("0.2"), "33.70"}}));
    // - C1, a pen at 9.99 red-flushed;
    const QString flushed =
        Audited(s, deliveries, GoodsBill(true, Client, SalesDeliver, day(8), {{Pen, 1, "9.99"}}));
    Required(RedFlushDocument(s, deliveries, flushed));
    // - C1, 2 pens at 4.25 (8.50), not audited.
    Saved(s, deliveries, GoodsBill(true, Client, SalesDeliver, day(9), {{Pen, 2, "4.25"}}));

    // Expenses of Freight: we paid 8.88 for C1, C2 paid 1.01 for us, and a
    // self-operation fee of 2.22 with C1.
    const SalesExpenseRules expenses;
    Audited(s, expenses, ExpenseBill(true, Client, WePaidForPartner, Freight, "8.88", day(10)));
    Audited(s, expenses, ExpenseBill(true, BookStore, PartnerPaidForUs, Freight, "1.01", day(10)));
    Audited(s, expenses, ExpenseBill(true, Client, SelfOperationFee, Freight, "2.22", day(11)));

    // Gatherings into BANK9: C1 30.00 on the 32.23 bill with 0.23 let off
    // (29.77 collated) and an advance of 6.06; C2 the glue's 6.74 in full, 0.23
    // let off.
    const ReceiptRules gatherings;
    Audited(s, gatherings,
            MoneyBill(true, Client, PayOnAccount, "30.00", day(12), delivered, "0.23"));
    Audited(s, gatherings, MoneyBill(true, Client, PayInAdvance, "6.06", day(12)));
    Audited(s, gatherings, MoneyBill(true, BookStore, PayOnAccount, "6.74", day(12), glue, "0.23"));
}

// Stock of W1 (as the book has it) counted with `differences`.
Document countBill(Connection& c, const QDate& date,
                   const QList<std::pair<QString, int>>& differences)
{
    Document count = countHeader(date, Store, {"BeginTime", "Amount"});
    count.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "AccountQuantity", "RealQuantity",
                             "Quantity", "CKPrice", "CKAmount"});
    for (const auto& [goods, difference] : differences) {
        const int row = count.lines.appendRow();
        const Decimal book = stockIn(c, Store, goods);
        count.lines.setValue(row, "GoodsNo", goods);
        count.lines.setValue(row, "AccountQuantity", book.toVariant());
        count.lines.setValue(row, "RealQuantity", (book + Decimal(difference)).toVariant());
        count.lines.setValue(row, "CKPrice", Amount("2.40").toVariant());
    }
    return count;
}

void postStock(Session& s, const QDate& today)
{
    Connection& c = s.conn;
    const auto day = [&today](int d) { return ThisMonth(today, d); };
    // 3 pens and 2 inks moved from W1 to W2; a pen found (in at 2.40) and an ink
    // damaged (out at 1.10) in W1.
    Audited(s, StockMovementRules(MovementKind::Allocation),
            StockMovement(MovementKind::Allocation, day(13), {{Pen, 3, "2.40"}, {Ink, 2, "1.10"}},
                          0, SecondStore));
    const StockMovementRules other{MovementKind::OtherInOut};
    Audited(s, other, StockMovement(MovementKind::OtherInOut, day(14), {{Pen, 1, "2.40"}}, 0));
    Audited(s, other, StockMovement(MovementKind::OtherInOut, day(14), {{Ink, 1, "1.10"}}, 1));
    // 3 kits assembled at 6.35 (19.05) out of 6 pens and 3 inks, one taken apart
    // again, the other two sold to C1 at 2.50 (5.00); a pen written off (2.40).
    Audited(s, KitBillRules(KitBill::Assembling), kitBill(day(15), c, 3, "6.35"));
    Audited(s, KitBillRules(KitBill::Teardown), kitBill(day(16), c, 1, "6.35"));
    Audited(s, SalesDeliveryRules(),
            GoodsBill(true, Client, SalesDeliver, day(16), {{Kit, 2, "2.50"}}));
    Audited(s, StockMovementRules(MovementKind::Abandon),
            StockMovement(MovementKind::Abandon, day(17), {{Pen, 1, "2.40"}}));

    // Stocktaking, first method, in W1: a pen short and two inks over the book.
    Audited(s, CountCheckRules(), countBill(c, day(18), {{Pen, -1}, {Ink, 2}}));
    // The second method over W2: its 3 pens and 2 inks listed, counted 3 and 1.
    Document whole = countHeader(day(19), SecondStore, {"BeginTime", "EndTime"});
    whole.lines = BeginCheckLines(c, SecondStore);
    const QString wholeNo = Saved(s, WholeCheckRules(), whole);
    Document input = countHeader(day(19), {}, {"WholeOrderNo"});
    input.master.setValue(0, "StoreNo", QVariant()); // taken from the check
    input.master.setValue(0, "WholeOrderNo", wholeNo);
    input.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity"});
    for (const auto& [goods, counted] : {std::pair{Pen, 3}, std::pair{Ink, 1}}) {
        const int row = input.lines.appendRow();
        input.lines.setValue(row, "GoodsNo", goods);
        input.lines.setValue(row, "Quantity", counted);
    }
    Audited(s, InputCheckRules(), input);
    Required(AuditDocument(s, WholeCheckRules(), wholeNo));
}

// Rent of 15.55 paid from BANK9 (4.44 from CASH8 not audited), fees of 9.99
// taken into CASH8, and 50.00 saved from CASH8 into BANK9.
void postMoney(Session& s, const QDate& today)
{
    const auto day = [&today](int d) { return ThisMonth(today, d); };
    const FinanceRules expenses{FinanceKind::Expense};
    Audited(s, expenses, FinanceBill(FinanceKind::Expense, day(20), Account, Rent, "15.55"));
    Saved(s, expenses, FinanceBill(FinanceKind::Expense, day(20), Cash, Rent, "4.44"));
    Audited(s, FinanceRules(FinanceKind::Income),
            FinanceBill(FinanceKind::Income, day(21), Cash, Fees, "9.99"));
    Audited(s, FinanceRules(FinanceKind::Bank), TransferBill(day(22), Cash, Account, "50.00"));
}

} // namespace

QDate ThisMonth(const QDate& today, int day)
{
    return QDate(today.year(), today.month(), day);
}

QDate LastMonth(const QDate& today, int day)
{
    const QDate last = today.addMonths(-1);
    return QDate(last.year(), last.month(), day);
}

void Post(Session& s, const QDate& today)
{
    seed(s.conn);
    postLastMonth(s, today);
    // This month: opening stock of W1, 20 inks at 1.15 (23.00), then the rest.
    Audited(s, StockMovementRules(MovementKind::Opening),
            StockMovement(MovementKind::Opening, ThisMonth(today, 1), {{Ink, 20, "1.15"}}));
    postPurchases(s, today);
    postSales(s, today);
    postStock(s, today);
    postMoney(s, today);
}

} // namespace CatalogueBook
