/*
 * Builds the seed rows every account book starts with and hands them to insertSeedRows table by
 * table: the funds category with its cash and bank children, the two settlement accounts that
 * point at those children, and the income and payout expense categories. Keys are the default
 * organisation prefix followed by a zero-padded number, parents are named by their key, and a
 * child's AutoCode is its parent's key followed by its own.
 */
#include "book/startingdata.h"

#include "sql/connection.h"
#include "book/schema.h"

namespace
{

// Keys of the default organisation "1111": categories have four digits after
// it, records six.
QString categoryKey(int number)
{
    // Pads the number to four digits after the prefix, so categoryKey(3) gives "11110003".
    return QStringLiteral("1111%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString recordKey(int number)
{
    // Pads to six digits, so recordKey(2) gives "1111000002", two characters longer than a
    // category key.
    return QStringLiteral("1111%1").arg(number, 6, 10, QLatin1Char('0'));
}

} // namespace

void insertStartingData(Connection& book)
{
    // Cash and bank hang under funds: their ParentNo is the funds key and their AutoCode chains
    // the two keys, for example "11110001" followed by "11110002".
    const QString funds = categoryKey(1);
    const QString cash = categoryKey(2);
    const QString bank = categoryKey(3);
    // The expense categories reuse categoryKey(1) and categoryKey(2), the same strings as funds
    // and cash, but in another table.
    const QList<SeedRows> rows{
        {QStringLiteral("JBAccountObj"),
         {QStringLiteral("TypeNo"), QStringLiteral("TypeCode"), QStringLiteral("TypeName"),
          QStringLiteral("ParentNo"), QStringLiteral("AutoCode"), QStringLiteral("SysFlag")},
         {{funds, QStringLiteral("1001"), QStringLiteral("货币资金"), QStringLiteral("0"), funds,
           1},
          {cash, QStringLiteral("100101"), QStringLiteral("Cash"), funds, QString(funds + cash), 1},
          {bank, QStringLiteral("100102"), QStringLiteral("Bank deposits"), funds,
           QString(funds + bank), 1}}},
        {QStringLiteral("JBAccountDetail"),
         {QStringLiteral("AccSubjectNo"), QStringLiteral("AccSubjectCode"),
          QStringLiteral("AccSubjectName"), QStringLiteral("TypeNo"), QStringLiteral("BeginAmount"),
          QStringLiteral("Amount"), QStringLiteral("SysFlag")},
         {{recordKey(1), QStringLiteral("001"), QStringLiteral("Cash"), cash, 0, 0, 1},
          {recordKey(2), QStringLiteral("002"), QStringLiteral("Bank"), bank, 0, 0, 1}}},
        {QStringLiteral("JBExpenseType"),
         {QStringLiteral("TypeNo"), QStringLiteral("TypeCode"), QStringLiteral("TypeName"),
          QStringLiteral("ParentNo"), QStringLiteral("AutoCode"), QStringLiteral("SysFlag")},
         {{categoryKey(1), QStringLiteral("001"), QStringLiteral("Income"), QStringLiteral("0"),
           categoryKey(1), 1},
          {categoryKey(2), QStringLiteral("002"), QStringLiteral("Payout"), QStringLiteral("0"),
           categoryKey(2), 1}}},
    };
    // Tables are written in list order, so the categories exist before the accounts whose TypeNo
    // names them.
    for (const SeedRows& seed : rows)
        insertSeedRows(book, seed);
}
