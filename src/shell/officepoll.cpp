/*
 * Returns the operator's unread messages, oldest first, after claiming each one. All unread rows
 * are read into a list before any update runs. Each message is then flagged with its own
 * conditional update. Only the messages whose update changed a row are returned.
 */
#include "shell/officepoll.h"

#include "sql/connection.h"

#include <QSqlRecord>

QList<OfficeMessage> takeUnreadOfficeMessages(Connection& conn, const QString& userNo)
{
    SqlRows q = conn.exec(
        QStringLiteral(
            "SELECT a.MsgID, a.SendTime, a.SendSubject, a.SendMsg, b.UserName AS SendName "
            "FROM FZOAInfo a LEFT JOIN JBUser b ON a.SendOperaterID = b.UserNo "
            "WHERE COALESCE(a.Flag, 0) = 0 AND a.ReceiveOperaterID = ? "
            "ORDER BY a.SendTime, a.MsgID"),
        {userNo});
    QList<OfficeMessage> unread;
    while (q.next()) {
        const QSqlRecord r = q.record();
        unread << OfficeMessage{r.value(QStringLiteral("MsgID")).toLongLong(),
                                r.value(QStringLiteral("SendName")).toString(),
                                toDateTime(r.value(QStringLiteral("SendTime"))),
                                r.value(QStringLiteral("SendSubject")).toString(),
                                r.value(QStringLiteral("SendMsg")).toString()};
    }

    QList<OfficeMessage> taken;
    for (const OfficeMessage& m : unread) {
        // The still-unread test in the WHERE makes the update a claim: if another poll flagged the
        // message first, no row matches.
        const int claimed =
            conn.execAffected(QStringLiteral("UPDATE FZOAInfo SET Flag = 1, ReceiveTime = ? "
                                             "WHERE MsgID = ? AND COALESCE(Flag, 0) = 0"),
                              {conn.serverTime(), m.msgId});
        // A count of 0 means another poll took the message, so it is not returned.
        if (claimed == 1)
            taken << m;
    }
    return taken;
}
