/*
 * Fills a session's empty organisation code from the first JBOrgan row of its account book,
 * writing a default organisation there when that code is blank, then records the code in the
 * catalogue before setting it on the session.
 */
#include "common/organisation.h"

#include "book/catalog.h"
#include "book/session.h"
#include "sql/connection.h"
#include "sql/transaction.h"

namespace
{

const QString DefaultOrganNo = QStringLiteral("001");
const QString DefaultOrganCode = QStringLiteral("1111");
const QString DefaultOrganName = QStringLiteral("Orvek");

QString organCode(Connection& book)
{
    Transaction t(book);
    QString code = book.scalar(QStringLiteral("SELECT OrganCode FROM JBOrgan "
                                              "ORDER BY OrganNo LIMIT 1"))
                       .toString()
                       .trimmed();
    // An empty table and a blank first code both end here: the upsert writes code "1111" into row
    // "001", inserting it or overwriting its code.
    if (code.isEmpty()) {
        // A default row left without a code gets one rather than a duplicate key.
        code = DefaultOrganCode;
        book.exec(QStringLiteral("INSERT INTO JBOrgan (OrganNo, OrganCode, OrganName) "
                                 "VALUES (?, ?, ?) ON CONFLICT (OrganNo) "
                                 "DO UPDATE SET OrganCode = excluded.OrganCode"),
                  {DefaultOrganNo, code, DefaultOrganName});
    }
    t.commit();
    return code;
}

} // namespace

void EnsureOrganCode(Session& s, Connection& catalog)
{
    if (!s.book.strOrgDptNo.isEmpty())
        return;
    const QString code = organCode(s.conn);
    // The session is set last, so a failed catalogue write leaves strOrgDptNo empty and the next
    // call tries again.
    Catalog::setOrgDptNo(catalog, s.book.intAccountNo, code);
    s.book.strOrgDptNo = code;
}
