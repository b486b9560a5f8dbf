/*
 * Tests how the application handles exceptions thrown while an event is handled. An ordinary error
 * is reported and the program continues. A lost connection is reopened. A connection that cannot
 * be reopened stays closed and a final message is shown. main builds an OrvekApplication in place
 * of QTEST_MAIN, so events sent by throwFromEventHandler pass through that application object.
 * unrepairableConnectionEndsTheProgram drops the book, so it has to stay the last test.
 */
#include "app/application.h"
#include "book/accountbook.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/tdmfm.h"

#include <QtTest>

namespace
{

// Throws from its event handler, as a window action whose work fails does.
class Thrower : public QObject
{
public:
    std::function<void()> fail;
    // Every event, whatever its type, calls fail, and the tests pass a fail that throws.
    bool event(QEvent*) override
    {
        fail();
        return true;
    }
};

void throwFromEventHandler(std::function<void()> fail)
{
    Thrower thrower;
    thrower.fail = std::move(fail);
    QEvent event(QEvent::User);
    // sendEvent delivers synchronously, so the exception is thrown and handled before this call
    // returns.
    QCoreApplication::sendEvent(&thrower, &event);
}

bool answers(Connection& conn)
{
    try {
        // The condition 1<>1 selects no rows, so only whether the server answers matters. Any
        // DbError counts as no answer.
        conn.exec(QStringLiteral("SELECT UserNo FROM JBUser WHERE 1<>1"));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

const QString lostText = QStringLiteral("Can not connected the server,system exit。");

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void ordinaryErrorIsShownAndProgramGoesOn();
    void lostConnectionIsRepairedOnce();
    void unrepairableConnectionEndsTheProgram();

private:
    TestEnv env;
    QString book;
};

void TestApplication::initTestCase()
{
    book = env.createBook();
    env.loginAsAdmin(book, &mainSession());
}

void TestApplication::ordinaryErrorIsShownAndProgramGoesOn()
{
    MessageRecorder messages;
    throwFromEventHandler([] { throw std::runtime_error("The bill is already audited."); });
    QCOMPARE(messages.texts(), QStringList{"The bill is already audited."});
    // The box shows the exception's own text, marked as an error.
    QCOMPARE(messages.boxes[0].kind, Messages::Kind::Error);
    QVERIFY(answers(mainConnection()));
}

void TestApplication::lostConnectionIsRepairedOnce()
{
    MessageRecorder messages;
    // The connection dropped under a running action.
    mainConnection().close();
    throwFromEventHandler([] {
        throw DbError(DbError::Kind::ConnectionLost,
                      QStringLiteral("server closed the connection"));
    });
    // After the exception the connection is open again on the same book, and the failed action's
    // text is still reported.
    QVERIFY(answers(mainConnection()));
    QCOMPARE(mainConnection().databaseName(), book);
    // The failed action is reported; the program does not end.
    QCOMPARE(messages.texts(), QStringList{"server closed the connection"});

    // Any error while the connection does not answer repairs it as well.
    messages.clear();
    mainConnection().close();
    // A plain exception while the connection is closed also leads to reopening.
    throwFromEventHandler([] { throw std::runtime_error("query failed"); });
    QVERIFY(answers(mainConnection()));
    QCOMPARE(messages.texts(), QStringList{"query failed"});
}

void TestApplication::unrepairableConnectionEndsTheProgram()
{
    MessageRecorder messages;
    mainConnection().close();
    // Once the book is dropped the connection cannot be reopened. It stays closed, and the only
    // message is lostText, captioned "hit".
    AccountBook::drop(env.address(), book); // the server lost the book for good
    throwFromEventHandler([] {
        throw DbError(DbError::Kind::ConnectionLost,
                      QStringLiteral("server closed the connection"));
    });
    QVERIFY(!mainConnection().isOpen());
    QCOMPARE(messages.texts(), QStringList{lostText});
    QCOMPARE(messages.boxes[0].caption, QStringLiteral("hit"));
    QCOMPARE(messages.boxes[0].kind, Messages::Kind::Error);
}

int main(int argc, char** argv)
{
    OrvekApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
