/*
 * Tests the database layer on one book, opened through the test's own connection conn. It covers
 * bound values, unstorable text, case-insensitive codes, exact decimals and dates, transactions
 * and savepoints, error kinds, server time, a new book's seed, book name checks, and the
 * per-connection cache of prepared statements. Tests share the book and run in declaration order,
 * so rows added by one are still there for later ones. errorsAreClassified relies on G1, and
 * connectionsOfOneNameStayApart relies on M1. A few tests create further books of their own.
 */
#include "base/decimal.h"
#include "book/accountbook.h"
#include "book/catalog.h"
#include "common/procedures.h"
#include "shell/menutree.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"
#include "support/testenv.h"

#include <QThread>
#include <QtTest>

class TestDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void boundValuesSurviveQuotesAndUnicode();
    void unstorableTextIsRefusedBeforeSql_data();
    void unstorableTextIsRefusedBeforeSql();
    void codesCompareCaseInsensitively();
    void exactNumbersAndDatesRoundTrip();
    void transactionsRollBackUnlessCommitted();
    void commitsAreDurable();
    void savepointUndoesOnlyTheInnerWork();
    void errorsAreClassified();
    void serverErrorsDoNotEchoTheRow();
    void serverTimeIsToday();
    void newBookHasSchemaSeedAndHashedAdmin();
    void invalidDatabaseNamesNeverReachSql_data();
    void invalidDatabaseNamesNeverReachSql();
    void bookInUseIsNotDropped();
    void keptStatementsAreReusedButNeverWhileRead();
    void keptStatementsFollowTheirConnection();
    void connectionsOfOneNameStayApart();

private:
    TestEnv env;
    QString book;
    // Opened on the book in initTestCase and used by every test; tests that need other books make
    // their own connections.
    Connection conn{QStringLiteral("tst")};
};

void TestDatabase::initTestCase()
{
    book = env.createBook();
    QVERIFY(env.open(conn, book));
}

void TestDatabase::boundValuesSurviveQuotesAndUnicode()
{
    // Quotes, a semicolon, a SQL comment marker and CJK text, all bound as one value and read back
    // unchanged.
    const QString name = QStringLiteral("O'Brien's \"shop\"; DROP TABLE JBClient; -- 客户");
    conn.exec(
        QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode, ClientName) VALUES (?, ?, ?)"),
        {QStringLiteral("C1"), QStringLiteral("q1"), name});
    QCOMPARE(conn.scalar(QStringLiteral("SELECT ClientName FROM JBClient WHERE ClientNo = ?"),
                         {QStringLiteral("C1")})
                 .toString(),
             name);
}

void TestDatabase::unstorableTextIsRefusedBeforeSql_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The message names its cause, so all rows of one kind expect the same text.
    const QString nul = QStringLiteral("The text contains a character that can't be stored (NUL).");
    const QString lone = QStringLiteral(
        "The text contains a character that can't be stored (a lone UTF-16 surrogate).");
    QTest::newRow("NUL inside") << QStringLiteral("Ab") + QChar(0) + QStringLiteral("cd") << nul;
    QTest::newRow("NUL alone") << QString(QChar(0)) << nul;
    // A high surrogate with no low surrogate after it cannot be encoded.
    QTest::newRow("high surrogate before a letter")
        << QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y") << lone;
    QTest::newRow("high surrogate at the end") << QStringLiteral("x") + QChar(0xD83D) << lone;
    QTest::newRow("low surrogate alone") << QString(QChar(0xDE00)) + QStringLiteral("y") << lone;
}

void TestDatabase::unstorableTextIsRefusedBeforeSql()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString insert =
        QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode, ClientName) VALUES (?, ?, ?)");
    try {
        conn.exec(insert, {QStringLiteral("U1"), QStringLiteral("u1"), name});
        QFAIL("the text was accepted");
    } catch (const DbError& e) {
        // The value is refused as InvalidValue, and the check below confirms that no U1 row was
        // stored.
        QCOMPARE(e.kind(), DbError::Kind::InvalidValue);
        QCOMPARE(e.message(), message);
    }
    QVERIFY(!conn.hasRows(QStringLiteral("SELECT 1 FROM JBClient WHERE ClientNo = 'U1'")));
    // Characters outside the basic plane are whole surrogate pairs, and are stored.
    const QString smile = QStringLiteral("smile \U0001F600 ok");
    conn.exec(insert, {QStringLiteral("U2"), QStringLiteral("u2"), smile});
    QCOMPARE(conn.scalar(QStringLiteral("SELECT ClientName FROM JBClient WHERE ClientNo = 'U2'"))
                 .toString(),
             smile);
    conn.exec(QStringLiteral("DELETE FROM JBClient WHERE ClientNo = 'U2'"));
}

void TestDatabase::codesCompareCaseInsensitively()
{
    conn.exec(
        QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode, ClientName) VALUES (?, ?, ?)"),
        {QStringLiteral("C2"), QStringLiteral("AbC"), QStringLiteral("Mixed")});
    // The bound "abc" finds code AbC, and "%MIX%" finds the name Mixed: both equality and LIKE
    // ignore case.
    QVERIFY(conn.hasRows(QStringLiteral("SELECT 1 FROM JBClient WHERE ClientCode = ?"),
                         {QStringLiteral("abc")}));
    QVERIFY(conn.hasRows(QStringLiteral("SELECT 1 FROM JBClient WHERE ClientName LIKE ?"),
                         {QStringLiteral("%MIX%")}));
    // Codes are unique regardless of case.
    try {
        // ABC differs from AbC only in case and is refused with UniqueViolation, even under a
        // different ClientNo.
        conn.exec(QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode) VALUES (?, ?)"),
                  {QStringLiteral("C3"), QStringLiteral("ABC")});
        QFAIL("a code differing only in case was accepted");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::UniqueViolation);
    }
}

void TestDatabase::exactNumbersAndDatesRoundTrip()
{
    // A double would not hold these six decimals exactly; toVariant and fromVariant must carry the
    // value unchanged.
    const Decimal price = Decimal::fromString(QStringLiteral("123456789.123456"));
    // Two seconds before the end of the day, so a range that is off by a day, or a time that is
    // cut off, would miss it.
    const QDate day(2026, 2, 28);
    const QDateTime at(day, QTime(23, 59, 58));
    conn.exec(
        QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, CostPrice) VALUES (?, ?, ?)"),
        {QStringLiteral("G1"), QStringLiteral("g1"), price.toVariant()});
    QCOMPARE(Decimal::fromVariant(
                 conn.scalar(QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?"),
                             {QStringLiteral("G1")})),
             price);
    conn.exec(QStringLiteral(
                  "INSERT INTO XTUserLog (UserNo, ActionDate, ActionContent) VALUES (?, ?, ?)"),
              {QStringLiteral("u"), at, QStringLiteral("x")});
    // Half-open ranges with bound dates select the day on both engines.
    QVERIFY(conn.hasRows(
        QStringLiteral("SELECT 1 FROM XTUserLog WHERE ActionDate >= ? AND ActionDate < ?"),
        {day, day.addDays(1)}));
    // toDateTime turns the engine's stored form back into a QDateTime equal to the one bound.
    QCOMPARE(
        toDateTime(conn.scalar(QStringLiteral("SELECT ActionDate FROM XTUserLog WHERE UserNo = ?"),
                               {QStringLiteral("u")})),
        at);
}

// A committed document must survive a power cut: on the embedded engine each
// commit is flushed to the disk (FULL), not only to the write-ahead log.
void TestDatabase::commitsAreDurable()
{
    if (conn.engine() != Engine::Sqlite)
        QSKIP("the server's own settings decide");
    QCOMPARE(conn.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(conn.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
}

void TestDatabase::transactionsRollBackUnlessCommitted()
{
    const QString insert =
        QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, ?, ?)");
    {
        Transaction t(conn);
        conn.exec(insert, {QStringLiteral("S1"), QStringLiteral("s1"), QStringLiteral("gone")});
    } // destructor rolls back
    QVERIFY(!conn.hasRows(QStringLiteral("SELECT 1 FROM JBStore WHERE StoreNo = 'S1'")));
    // inTransaction commits when the callable returns, and on an exception it rolls back and lets
    // the exception through. Here the second insert repeats StoreNo S2, so the first insert is
    // undone too and the depth returns to 0.
    try {
        inTransaction(conn, [&] {
            conn.exec(insert, {QStringLiteral("S2"), QStringLiteral("s2"), QStringLiteral("a")});
            conn.exec(insert, {QStringLiteral("S2"), QStringLiteral("s2b"), QStringLiteral("dup")});
        });
        QFAIL("duplicate key accepted");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::UniqueViolation);
    }
    QVERIFY(!conn.hasRows(QStringLiteral("SELECT 1 FROM JBStore WHERE StoreNo = 'S2'")));
    QCOMPARE(conn.transactionDepth(), 0);
    inTransaction(conn, [&] {
        conn.exec(insert, {QStringLiteral("S3"), QStringLiteral("s3"), QStringLiteral("kept")});
    });
    QVERIFY(conn.hasRows(QStringLiteral("SELECT 1 FROM JBStore WHERE StoreNo = 'S3'")));
}

void TestDatabase::savepointUndoesOnlyTheInnerWork()
{
    const QString insert = QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode) VALUES (?, ?)");
    Transaction outer(conn);
    conn.exec(insert, {QStringLiteral("S4"), QStringLiteral("s4")});
    {
        // A Transaction opened inside another acts as a savepoint: leaving it without commit
        // undoes only S5, and the outer commit keeps S4.
        Transaction inner(conn);
        conn.exec(insert, {QStringLiteral("S5"), QStringLiteral("s5")});
    }
    outer.commit();
    QVERIFY(conn.hasRows(QStringLiteral("SELECT 1 FROM JBStore WHERE StoreNo = 'S4'")));
    QVERIFY(!conn.hasRows(QStringLiteral("SELECT 1 FROM JBStore WHERE StoreNo = 'S5'")));
}

void TestDatabase::errorsAreClassified()
{
    try {
        // The store does not exist, so the foreign key refuses the row. G1 was added in
        // exactNumbersAndDatesRoundTrip.
        conn.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo) VALUES (?, ?)"),
                  {QStringLiteral("no-such-store"), QStringLiteral("G1")});
        QFAIL("foreign key not enforced");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::ForeignKeyViolation);
    }
    try {
        conn.exec(QStringLiteral("SELECT NoSuchColumn FROM JBGoods"));
        QFAIL("bad statement accepted");
    } catch (const DbError& e) {
        // An unknown column has no kind of its own and falls under Other, with a message still
        // given.
        QCOMPARE(e.kind(), DbError::Kind::Other);
        QVERIFY(!e.message().isEmpty());
    }
}

void TestDatabase::serverErrorsDoNotEchoTheRow()
{
    // A refused row: the message says why, without the statement or the row's
    // other values.
    const QString secret = QStringLiteral("Secret supplier price list");
    try {
        // SmallUnitQty -1 breaks a constraint. The secret name is one of the bound values that
        // must not reach the message.
        conn.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, "
                                 "SmallUnitQty) VALUES (?, ?, ?, ?)"),
                  {QStringLiteral("G-neg"), QStringLiteral("neg"), secret, -1});
        QFAIL("a negative quantity was accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("constraint"), Qt::CaseInsensitive),
                 qPrintable(e.message()));
        // The message must name neither the row's values nor the statement text nor EXECUTE, and
        // must stay on one line.
        for (const QString& echo :
             {secret, QStringLiteral("G-neg"), QStringLiteral("INSERT"), QStringLiteral("EXECUTE")})
            QVERIFY2(!e.message().contains(echo, Qt::CaseInsensitive), qPrintable(e.message()));
        QVERIFY(!e.message().contains(u'\n'));
    }
}

void TestDatabase::serverTimeIsToday()
{
    const QDateTime t = conn.serverTime();
    QVERIFY(t.isValid());
    // Within two minutes of the local clock.
    QVERIFY(qAbs(t.secsTo(QDateTime::currentDateTime())) < 120);

    // Read once per transaction: the same stamp throughout, a new one in the next.
    QDateTime inside;
    inTransaction(conn, [&] {
        inside = conn.serverTime();
        // Sleeping for over a second makes a fresh read differ at second resolution, so equal
        // stamps show the time is kept for the transaction.
        QThread::msleep(1100);
        QCOMPARE(conn.serverTime(), inside);
    });
    // A new transaction reads the time again, and it is later than the first stamp.
    inTransaction(conn, [&] { QVERIFY(conn.serverTime() > inside); });
}

void TestDatabase::newBookHasSchemaSeedAndHashedAdmin()
{
    // A new book carries the current schema version.
    QCOMPARE(AccountBook::version(conn), AccountBook::SchemaVersion);
    const QString stored =
        conn.scalar(QStringLiteral("SELECT Password FROM JBUser WHERE UserCode = ?"),
                    {QStringLiteral("ADMIN")})
            .toString();
    // The admin password is stored as a PBKDF2-SHA256 hash string, not as the plain password.
    QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
    QVERIFY(!stored.contains(QStringLiteral("secret")));
    QVERIFY(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTSysRight")).toInt() >= 9);
    QVERIFY(conn.hasRows(QStringLiteral("SELECT 1 FROM XTModule WHERE ModuleNo = ?"),
                         {QStringLiteral("frmUseAccount")}));
    // An empty book can take payment accounts and expense items from the start.
    QCOMPARE(
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM JBAccountDetail a JOIN JBAccountObj o "
                                   "ON a.TypeNo = o.TypeNo JOIN JBAccountObj f ON o.ParentNo = "
                                   "f.TypeNo WHERE f.TypeName = ?"),
                    {QStringLiteral("货币资金")})
            .toInt(),
        2);
    QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM JBExpenseType")).toInt(), 2);
    // The rights editor's groups are the top menus, each offering every right type.
    QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTModuleGroup")).toInt(),
             int(mainMenuTree().size()));
    const QString basicData = conn.scalar(QStringLiteral("SELECT AutoCode FROM XTModuleGroup "
                                                         "WHERE GropName = 'Basic Data(A)'"))
                                  .toString();
    // P_GroupRight takes the first four characters of the group's AutoCode and returns its 9 right
    // types.
    QCOMPARE(P_GroupRight(conn, basicData.left(4)).size(), 9);
    QStringList modules;
    // The modules offered in the Basic Data group to a user named nobody include frmGoodsInfo and
    // CostPriceView but not frmCKJHOrder.
    for (const ModuleSelection& m : P_IniModuleName(conn, basicData, QStringLiteral("nobody")))
        modules << m.moduleNo;
    QVERIFY(modules.contains(QStringLiteral("frmGoodsInfo")));
    QVERIFY(modules.contains(QStringLiteral("CostPriceView")));
    QVERIFY(!modules.contains(QStringLiteral("frmCKJHOrder")));
}

void TestDatabase::invalidDatabaseNamesNeverReachSql_data()
{
    QTest::addColumn<QString>("name");
    // Row names are percent-encoded so that the newlines, carriage returns and trailing blank show
    // in the test output.
    for (const char* bad : {"x; DROP DATABASE y", "1abc", "a b", "", "a'b", "../etc", "evil\n",
                            "evil\n\n", "evil\r\n", "\nevil", "ev\nil", "evil "})
        QTest::newRow(QByteArray(bad).toPercentEncoding().constData()) << QString::fromLatin1(bad);
    // A name of 64 ordinary letters is refused by its length alone.
    QTest::newRow("64 characters") << QString(64, u'a');
}

void TestDatabase::invalidDatabaseNamesNeverReachSql()
{
    QFETCH(QString, name);
    QVERIFY(!isValidDatabaseName(name));
    // create throws std::invalid_argument, and no book of that name exists afterwards.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             AccountBook::create(env.address(), name, ProgramModules(), {}));
    QVERIFY(!AccountBook::exists(env.address(), name));
    Connection c(QStringLiteral("bad"));
    // An empty name is replaced by "-", so open is still given a non-empty name that is invalid.
    QVERIFY(!c.open(env.address(), name.isEmpty() ? QStringLiteral("-") : name));
}

void TestDatabase::bookInUseIsNotDropped()
{
    const QString other = env.createBook(QStringLiteral("dropme"));
    {
        Connection user(QStringLiteral("user"));
        QVERIFY(env.open(user, other));
        // While user holds a connection to the book, drop throws and the book remains. Once user
        // goes out of scope, the drop below succeeds.
        QVERIFY_THROWS_EXCEPTION(std::exception, AccountBook::drop(env.address(), other));
        QVERIFY(AccountBook::exists(env.address(), other));
    }
    AccountBook::drop(env.address(), other);
    QVERIFY(!AccountBook::exists(env.address(), other));
}

// A statement is prepared once per connection and reused; one whose rows are
// still being read is never handed out again, so a nested run of the same SQL
// (or of another kept statement) leaves the outer result whole.
void TestDatabase::keptStatementsAreReusedButNeverWhileRead()
{
    {
        Transaction t(conn);
        for (int i = 1; i <= 5; ++i)
            conn.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) "
                                     "VALUES (?, ?, ?)"),
                      {QStringLiteral("K%1").arg(i), QStringLiteral("k%1").arg(i),
                       QStringLiteral("Kept %1").arg(i)});
        t.commit();
    }
    const QString stores =
        QStringLiteral("SELECT StoreNo FROM JBStore WHERE StoreNo LIKE ? ORDER BY StoreNo");
    const QString name = QStringLiteral("SELECT StoreName FROM JBStore WHERE StoreNo = ?");
    // Clears the cache so the counts below start from a known base.
    conn.forgetCached();
    const int prepared = conn.preparedStatementCount();
    QCOMPARE(conn.scalar(name, {QStringLiteral("K1")}).toString(), QStringLiteral("Kept 1"));
    QCOMPARE(conn.scalar(name, {QStringLiteral("K2")}).toString(), QStringLiteral("Kept 2"));
    // Two runs of the same SQL prepare it only once.
    QCOMPARE(conn.preparedStatementCount(), prepared + 1);

    QStringList outer, inner;
    SqlRows rows = conn.exec(stores, {QStringLiteral("K%")});
    while (rows.next()) {
        const QString storeNo = rows.value(0).toString();
        outer << storeNo;
        inner << conn.scalar(name, {storeNo}).toString();
        // The outer stores statement is still being read, so the same SQL here gets a second
        // prepared copy instead of resetting the outer one. The outer loop still sees all five
        // rows.
        SqlRows nested = conn.exec(stores, {storeNo});
        QVERIFY(nested.next());
        QCOMPARE(nested.value(0).toString(), storeNo);
    }
    QCOMPARE(outer, (QStringList{"K1", "K2", "K3", "K4", "K5"}));
    QCOMPARE(inner, (QStringList{"Kept 1", "Kept 2", "Kept 3", "Kept 4", "Kept 5"}));
    // The outer statement, its nested twin and the name lookup.
    QCOMPARE(conn.preparedStatementCount(), prepared + 3);
    // finish ends the outer read, so the next run of stores reuses a kept statement and the count
    // stays at prepared + 3.
    rows.finish();
    QCOMPARE(conn.exec(stores, {QStringLiteral("K5")}).next(), true);
    QCOMPARE(conn.preparedStatementCount(), prepared + 3);

    // A statement that failed is prepared anew, and works once its cause is gone.
    const QString insert =
        QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, ?, 'x')");
    // K1 already exists, so this insert fails. The next insert, with the same SQL and a fresh key,
    // succeeds.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             conn.exec(insert, {QStringLiteral("K1"), QStringLiteral("k9")}));
    conn.exec(insert, {QStringLiteral("K6"), QStringLiteral("k6")});
    QVERIFY(conn.hasRows(name, {QStringLiteral("K6")}));
}

// Switching a connection to another book, by opening it there or by swapping
// with another connection, never runs a statement kept for the first book.
void TestDatabase::keptStatementsFollowTheirConnection()
{
    const QString other = env.createBook(QStringLiteral("second"));
    Connection second(QStringLiteral("tst-second"));
    QVERIFY(env.open(second, other));
    const QString mark = QStringLiteral("SELECT StoreName FROM JBStore WHERE StoreNo = ?");
    second.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, "
                               "'m', 'Second book')"),
                {QStringLiteral("M1")});
    conn.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, 'm', "
                             "'First book')"),
              {QStringLiteral("M1")});
    const auto nameOn = [&](Connection& c) {
        return c.scalar(mark, {QStringLiteral("M1")}).toString();
    };
    // The same SQL text on two connections reads each connection's own book.
    QCOMPARE(nameOn(conn), QStringLiteral("First book"));
    QCOMPARE(nameOn(second), QStringLiteral("Second book"));

    // After the swap conn is on the second book, and its kept statement must be the one prepared
    // there, not the one kept for the first book.
    conn.swap(second);
    QCOMPARE(nameOn(conn), QStringLiteral("Second book"));
    QCOMPARE(nameOn(second), QStringLiteral("First book"));
    conn.swap(second);

    // Reopening conn on another book likewise leaves behind what it kept for the old book.
    QVERIFY(env.open(conn, other));
    QCOMPARE(nameOn(conn), QStringLiteral("Second book"));
    QVERIFY(env.open(conn, book));
    QCOMPARE(nameOn(conn), QStringLiteral("First book"));
}

// Windows make their connections under fixed names, and a login swaps the new
// connection into the program's: another connection of the same name, made later,
// must not take over or close one that is open.
void TestDatabase::connectionsOfOneNameStayApart()
{
    const QString other = env.createBook(QStringLiteral("samename"));
    Connection first(QStringLiteral("dialog"));
    QVERIFY(env.open(first, book));
    Connection program(QStringLiteral("program"));
    // program now holds the connection that was opened under the name dialog.
    program.swap(first); // as a login hands its connection over
    const QString organ = QStringLiteral("SELECT COUNT(*) FROM JBStore WHERE StoreNo = ?");
    const QVariant before = program.scalar(organ, {QStringLiteral("M1")});
    {
        // A second connection under the name dialog, opened on another book and destroyed at the
        // end of the block.
        Connection second(QStringLiteral("dialog"));
        QVERIFY(env.open(second, other));
        QCOMPARE(second.scalar(organ, {QStringLiteral("M1")}).toInt(), 0);
    }
    QVERIFY(program.isOpen());
    // program is still open and reads the first book as before.
    QCOMPARE(program.scalar(organ, {QStringLiteral("M1")}), before);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
