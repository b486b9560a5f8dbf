#pragma once

#include <QDate>
#include <QString>

struct Session;

// A book on which every query window of the catalogue has rows: one or more
// documents of every kind the windows read, posted through their services in
// the month of `today` and the month before (see cataloguebook.cpp for what
// each contributes).
namespace CatalogueBook
{

inline const QString SecondStore = QStringLiteral("1111000002"); // "Second" (W2)
inline const QString InkWorks = QStringLiteral("1111000002");    // supplier S2
inline const QString BookStore = QStringLiteral("1111000002");   // client C2
inline const QString QuietClient = QStringLiteral("1111000003"); // client C3
inline const QString Glue = QStringLiteral("1111000004");        // goods 004, by the kg
inline const QString Tape = QStringLiteral("1111000005");        // goods 005, by the metre
inline const QString Cash = QStringLiteral("1111000081");        // account CASH8
inline const QString Ann = QStringLiteral("1111000001");         // the seller E1
inline const QString Freight = QStringLiteral("1111000001");     // expense item F1
inline const QString Rent = QStringLiteral("1111000002");        // expense item R1
inline const QString Fees = QStringLiteral("1111000003");        // income item I1

// Day `day` of the month of `today`, and of the month before.
QDate ThisMonth(const QDate& today, int day);
QDate LastMonth(const QDate& today, int day);

// Seeds the partners, goods and accounts and posts the documents.
void Post(Session& s, const QDate& today);

} // namespace CatalogueBook
