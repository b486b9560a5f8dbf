#pragma once

#include "documents/document.h"
#include "sql/connection.h"
#include "trade/tradeparty.h"

#include <QDate>

#include <QStringList>

// The partners, warehouse, account and goods the trade tests post with.
namespace TradeFixture
{

inline const QString Supplier = QStringLiteral("1111000001");
inline const QString Client = QStringLiteral("1111000001");
inline const QString Store = QStringLiteral("1111000001");
inline const QString Account = QStringLiteral("1111000091");
inline const QString Pen = QStringLiteral("1111000001");
inline const QString Ink = QStringLiteral("1111000002");
inline const QString Kit = QStringLiteral("1111000003"); // a writing set: two pens and an ink

// Supplier "Paper Mill" (S1), warehouse "Main" (W1) and the bank account BANK9.
inline void addPartners(Connection& c)
{
    c.exec(QStringLiteral("INSERT INTO JBSupplier (SupplierNo, SupplierCode, SupplierName) "
                          "VALUES (?, 'S1', 'Paper Mill')"),
           {Supplier});
    c.exec(QStringLiteral(
               "INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, 'W1', 'Main')"),
           {Store});
    c.exec(QStringLiteral("INSERT INTO JBAccountDetail (AccSubjectNo, AccSubjectCode, "
                          "AccSubjectName, TypeNo) SELECT ?, 'BANK9', 'Bank', TypeNo FROM "
                          "JBAccountDetail LIMIT 1"),
           {Account});
}

// The partners, and the goods Pen and Ink ("Goods 1", "Goods 2", unit pcs).
inline void addTradeBasics(Connection& c)
{
    addPartners(c);
    for (const QString& goods : {Pen, Ink})
        c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit) "
                              "VALUES (?, ?, ?, 'pcs')"),
               {goods, goods.right(3), QString(QStringLiteral("Goods ") + goods.right(1))});
}

// The kit "Writing set" (K01) made of two pens and an ink.
inline void addKit(Connection& c)
{
    c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, "
                          "CombineFlag) VALUES (?, 'K01', 'Writing set', 'set', 1)"),
           {Kit});
    c.exec(QStringLiteral("INSERT INTO JBGoodsCombine (GoodsNo, CGoodsNo, Quantity) VALUES (?, ?, "
                          "2), (?, ?, 1)"),
           {Kit, Pen, Kit, Ink});
}

// The client "Corner Shop" (C1).
inline void addClient(Connection& c)
{
    c.exec(QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode, ClientName) VALUES (?, "
                          "'C1', 'Corner Shop')"),
           {Client});
}

// A purchase receipt (delivery, `sales`) of one pen for `amount` to the supplier
// (client), not paid at once, as the entry window hands it over.
inline Document OnePenBill(bool sales, const QVariant& amount, const QDate& date)
{
    const TradeParty& party = sales ? SalesParty() : PurchaseParty();
    Document doc;
    doc.master = RecordSet({"OrderNo", "OrderDate", party.partnerColumn, "StoreNo", "InOutTypeNo",
                            "CollateType", "PatchAmount", "RePayType", "Amount", "CKAmount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", date);
    doc.master.setValue(0, party.partnerColumn, sales ? Client : Supplier);
    doc.master.setValue(0, "StoreNo", Store);
    doc.master.setValue(0, "InOutTypeNo", 1);
    doc.master.setValue(0, "CollateType", 0);
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", party.baseAmount,
                           "Amount", "CKPrice", "CKAmount"});
    doc.lines.appendRow();
    doc.lines.setValue(0, "GoodsNo", Pen);
    doc.lines.setValue(0, "Quantity", 1);
    for (const QString& column :
         {QStringLiteral("Price"), party.baseAmount, QStringLiteral("Amount"),
          QStringLiteral("CKPrice"), QStringLiteral("CKAmount")})
        doc.lines.setValue(0, column, amount);
    return doc;
}

// Empties the trade documents and the stock and sets the partners' balances to
// 0 and every account's to `accountBalance`.
inline void clearTrade(Connection& c, int accountBalance = 0)
{
    for (const char* table : {"JHPayDetail",     "JHPay",     "XSReceiveDetail", "XSReceive",
                              "JHExpenseDetail", "JHExpense", "XSExpenseDetail", "XSExpense",
                              "CKJHCheckDetail", "CKJHCheck", "CKXSCheckDetail", "CKXSCheck",
                              "JHReOrderDetail", "JHReOrder", "JHOrderDetail",   "JHOrder",
                              "XSReOrderDetail", "XSReOrder", "XSOrderDetail",   "XSOrder",
                              "CKCurrStore"})
        c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    c.exec(QStringLiteral("UPDATE JBClient SET NeedRecive = 0, AdvanceAmount = 0"));
    c.exec(QStringLiteral("UPDATE JBSupplier SET NeedPay = 0, AdvanceAmount = 0"));
    c.exec(QStringLiteral("UPDATE JBAccountDetail SET Amount = ?"), {accountBalance});
}

} // namespace TradeFixture
