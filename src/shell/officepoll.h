#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Connection;

// An office message addressed to the operator, as its pop-up shows it.
struct OfficeMessage {
    qint64 msgId = 0;
    QString senderName;
    QDateTime sendTime;
    QString subject;
    QString text;
};

// Takes the operator's unread messages, oldest first. Each one is marked read
// (Flag 1, ReceiveTime = server time) by a guarded update before it is returned,
// so when two clients of the same operator poll at once every message is shown
// by exactly one of them. Database errors propagate.
QList<OfficeMessage> takeUnreadOfficeMessages(Connection& conn, const QString& userNo);
