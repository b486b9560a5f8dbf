/*
 * Describes the one office-message table, with a serial MsgID and an index on receiver and Flag
 * for a receiver's messages.
 */
#include "book/schema/tables.h"

QList<TableDef> officeTables()
{
    return {
        {QStringLiteral("FZOAInfo"),
         {serial("MsgID"), key("SendOperaterID"), key("ReceiveOperaterID"), dateTime("SendTime"),
          text("SendSubject", 200), text("SendMsg"), flag("Flag"), dateTime("ReceiveTime")},
         {},
         {},
         {},
         {{QStringLiteral("ReceiveOperaterID"), QStringLiteral("Flag")}}},
    };
}
