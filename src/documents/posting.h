#pragma once

#include "common/decimal.h"

#include <QDate>
#include <QString>

class Connection;

// The operations that audits, un-audits and red flushes post with, inside the
// caller's transaction. Each adds to the stored value (an "add" flag false
// subtracts), so concurrent postings of different documents add up; an update
// that finds no row to change is refused (DocumentRefusal), never a silent
// success. Database errors propagate and roll the caller back.

enum class PartnerBalance { Payable = 0, Advance = 1 };

// JBSupplier.NeedPay or AdvanceAmount.
void AddSupplierBalance(Connection& conn, const QString& supplierNo, PartnerBalance kind,
                        Decimal amount, bool add);
// JBClient.NeedRecive or AdvanceAmount.
void AddClientBalance(Connection& conn, const QString& clientNo, PartnerBalance kind,
                      Decimal amount, bool add);
// JBAccountDetail.Amount, the balance of a settlement account.
void AddAccountBalance(Connection& conn, const QString& accountNo, bool add, Decimal amount);

// PayAmount and AdjustAmount of a purchase receipt (CKJHCheck) or sales delivery
// (CKXSCheck), or of another settled document table.
void AddReceiptPaid(Connection& conn, const QString& receiptNo, Decimal adjust, Decimal paid);
void AddDeliveryPaid(Connection& conn, const QString& deliveryNo, Decimal adjust, Decimal paid);
// Adds `amount` (subtracts without `add`) to what the document has been paid.
void SetPaidAmount(Connection& conn, const QString& table, const QString& orderNo, bool add,
                   Decimal amount);

// Moves the stock of a stock document (P_UpdateCKStock); a shortage where the
// book forbids negative stock is refused with the goods' name.
void RunUpdateCKStock(Connection& conn, const QString& orderNo, const QString& table, int inOutFlag,
                      bool changeCostPrice);

// JBGoods.LastBuyDate and LastBuyPrice from the lines of a purchase receipt.
void SetLastBuyPrice(Connection& conn, const QString& receiptNo, const QDate& date);

// A generated payment (JHPay with one JHPayDetail line settling `settledNo`), already
// audited by the operator on the server date; numbered inside the caller's
// transaction. Returns its number.
struct GeneratedPayment {
    QString supplierNo;
    QString accountNo; // RePayType
    QString departmentNo;
    QString employeeNo;
    int payType = 1;
    Decimal amount; // signed
    QString memo;
    QString sourceNo;  // BillOrderNo
    QString settledNo; // empty: no line
};
QString InsertPayment(Connection& conn, const GeneratedPayment& payment);

// Whether the document's flag column is 1.
bool DocFlagIsSet(Connection& conn, const QString& table, const QString& column,
                  const QString& orderNo);
