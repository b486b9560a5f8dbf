#pragma once

#include "book/session.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QStringList>
#include <functional>
#include <thread>
#include <vector>

// Runs `work` for `count` clients at once, each in a thread of its own with its
// own connection to `book` and a session of the test's operator. Each client
// reports into its own list; the lists come back in client order (a client that
// could not connect reports that).
inline QList<QStringList> RunClients(TestEnv& env, const QString& book, int count,
                                     const std::function<void(Session&, int, QStringList&)>& work)
{
    QList<QStringList> reports(count);
    std::vector<std::thread> threads;
    for (int client = 0; client < count; ++client)
        threads.emplace_back([&, client] {
            Connection conn(QStringLiteral("client%1").arg(client));
            if (!env.open(conn, book)) {
                reports[client] << QStringLiteral("no connection");
                return;
            }
            Session session(conn, env.session().book, env.session().user);
            work(session, client, reports[client]);
        });
    for (std::thread& t : threads)
        t.join();
    return reports;
}
