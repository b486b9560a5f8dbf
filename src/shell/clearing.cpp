#include "shell/clearing.h"

#include "base/password.h"
#include "book/accountbook.h"
#include "book/schema/tables.h"
#include "book/session.h"
#include "book/startingdata.h"
#include "common/moduledictionary.h"
#include "common/organisation.h"
#include "common/rights.h"
#include "common/userlog.h"
#include "shell/defaultbook.h"
#include "sql/connection.h"
#include "sql/transaction.h"

#include <stdexcept>

namespace
{

// Children come after their parents in the table lists, so deleting in reverse
// order never trips a foreign key.
void emptyTables(Connection& book, const QList<TableDef>& tables)
{
    for (auto it = tables.crbegin(); it != tables.crend(); ++it)
        book.exec(QStringLiteral("DELETE FROM ") + it->name);
}

// Running totals kept on base data start again from nothing; the balances of
// clients, suppliers and settlement accounts go back to their opening amounts.
// Each area adds its totals here as its columns appear.
void resetRunningTotals(Connection& book)
{
    book.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 0"));
    book.exec(
        QStringLiteral("UPDATE JBClient SET AdvanceAmount = 0, SaleAmount = 0, "
                       "SplusAmount = 0, SaleCount = 0, NeedRecive = COALESCE(PreAmount, 0)"));
    book.exec(QStringLiteral("UPDATE JBSupplier SET AdvanceAmount = 0, BuyAmount = 0, "
                             "SplusAmount = 0, BuyCount = 0, NeedPay = COALESCE(PreAmount, 0)"));
    book.exec(QStringLiteral("UPDATE JBAccountDetail SET Amount = COALESCE(BeginAmount, 0)"));
}

void replaceOperatorsWithAdministrator(Connection& book)
{
    ModuleDictionaryChanged(book);
    book.exec(QStringLiteral("DELETE FROM XTOPRight"));
    book.exec(QStringLiteral("DELETE FROM JBUser"));
    book.exec(
        QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password, SystemFlag, "
                       "StopFlag) VALUES (?, 'system', 'Administrator', ?, 1, 0)"),
        {QLatin1String(AccountBook::AdminUserNo),
         Password::hash(DefaultBook::adminInitialPassword())});
}

} // namespace

Clearing::Result Clearing::ClearAccountBook(Session& s, Connection& catalog, const Options& options,
                                            const std::function<void(int)>& progress)
{
    Connection& book = s.conn;
    auto advance = [&](int percent) {
        if (progress)
            progress(percent);
    };
    try {
        if (!IsSystemOperator(book, s.user.strUserNo))
            return {false, QStringLiteral("Only the system administrator can use the function!")};
        Transaction t(book);
        emptyTables(book, businessTables());
        advance(40);
        if (options.keepBaseData) {
            resetRunningTotals(book);
        } else {
            emptyTables(book, baseDataTables());
            // The organisation goes with the base data: the book gets the default one,
            // and the accounts and categories every book starts with.
            s.book.strOrgDptNo.clear();
            EnsureOrganCode(s, catalog);
            insertStartingData(book);
        }
        advance(70);
        if (!options.keepOperators)
            replaceOperatorsWithAdministrator(book);
        book.exec(QStringLiteral("UPDATE JBBill SET BillDate = NULL, BillLine = NULL, "
                                 "BillCount = NULL, OrderNo = NULL"));
        LogWithinAction(s, QStringLiteral("Account book cleared"));
        t.commit();
        advance(100);
    } catch (const std::exception& e) {
        return {false, QStringLiteral("Clearing date  has failed! Reason：") +
                           QString::fromUtf8(e.what())};
    }
    return {true, QStringLiteral("Clearing date succeeds!")};
}
