#pragma once

#include "base/sortorder.h"
#include "sql/recordset.h"

#include <QDate>
#include <QString>

class Connection;
struct Session;

// Reading and clearing the user log (XTUserLog). Refusals are thrown as Refusal.

// The rows of [beginDate, endDate] (whole days) whose computer, text and user
// contain the typed texts literally; empty texts do not filter.
struct UserLogFilter {
    QDate beginDate;
    QDate endDate;
    QString computer;
    QString content;
    QString user;
};

// The columns of the log rows, which are also the ones they can be sorted by.
const QStringList& UserLogColumns();

// The matching rows (UserLogColumns), sorted by the database in the given order;
// newest first without one.
RecordSet ReadUserLog(Connection& conn, const UserLogFilter& filter,
                      const QList<SortKey>& order = {});

// Deletes the matching rows in one transaction (system operators only) and then
// logs the clearing under the session's operator. Returns how many rows went.
int ClearUserLog(Session& s, const UserLogFilter& filter);
