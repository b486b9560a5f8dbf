#pragma once

#include <QString>

class Connection;
struct Session;

// Document numbers and record keys.
//
// Numbers are taken atomically: call the committing forms inside the transaction
// that saves the record, so that two clients never get the same number and a
// rolled-back save gives its number back.
//
// Table and field names are identifiers of our own; anything but
// [A-Za-z][A-Za-z0-9_]* is refused with std::invalid_argument.

// The next number of a document kind (JBBill.BillName), in the book's numbering
// scheme. With commit the counter is advanced by one statement (in the caller's
// transaction, or committed at once when none is open); without, the number is
// only previewed. A missing kind is refused (Refused::BillTypeMissing).
QString NewOrderNo(Session& s, const QString& billName, bool commit);

// The next key of `table`.`field` in the session's organisation series: the
// organisation code followed by a serial of `width` digits (1 to 6); a width of 7
// or more is refused (Refused::KeyWidthTooLarge). Throws std::overflow_error
// when the series is used up.
QString NewTableSerialNo(Session& s, const QString& table, const QString& field, int width);

// The next code of exactly `width` digits in `table`.`field` ("001" when there is
// none). Throws std::overflow_error when all such codes are taken.
QString NextNumericCode(Connection& conn, const QString& field, const QString& table, int width);

// Greatest value of an integer column, 0 when the table is empty.
qint64 MaxIntInTable(Connection& conn, const QString& table, const QString& field);
