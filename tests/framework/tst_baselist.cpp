/*
 * Tests base-list searching, paging, column-name checks and delete rules against TT test tables.
 * The four items have codes and names chosen to hold a hyphen, an underscore, a percent sign, a
 * quote and mixed case. The search tests expect typed text to be matched as a literal value,
 * case-insensitively, so LIKE wildcards and quotes match only themselves. The page tests compare a
 * limited read with the full list. The delete test adds its own items. QtTest runs slots in
 * declaration order, so those extra items exist only after the search and page tests have checked
 * the four-item list.
 */
#include "common/baselist.h"
#include "sql/sqlrows.h"
#include "support/basedatafixture.h"
#include "support/refusals.h"
#include "support/testenv.h"

#include <QtTest>

namespace
{

// Keeps rows in the order the list returns them; the expected lists below depend on that order.
QStringList codesOf(const RecordSet& rows)
{
    QStringList codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes << rows.value(r, QStringLiteral("ItemCode")).toString();
    return codes;
}

// Counts log entries with exactly this text, to show that a refused delete writes none.
int logRows(Connection& book, const QString& text)
{
    return book
        .scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent = ?"), {text})
        .toInt();
}

} // namespace

class TestBaseList : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& conn = env.book();
        createTTTables(conn);
        addTTItem(conn, QStringLiteral("1111000001"), QStringLiteral("A-100"),
                  QStringLiteral("Red Apple"));
        addTTItem(conn, QStringLiteral("1111000002"), QStringLiteral("A_1"),
                  QStringLiteral("100% juice"));
        addTTItem(conn, QStringLiteral("1111000003"), QStringLiteral("B'7"),
                  QStringLiteral("O'Brien pear"));
        addTTItem(conn, QStringLiteral("1111000004"), QStringLiteral("AX1"),
                  QStringLiteral("apple pie"));
    }

    void quickSearchBindsTheTypedText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("codes");
        // With nothing typed, the condition keeps every row.
        QTest::newRow("nothing typed") << ""
                                       << "" << QStringList{"A-100", "A_1", "AX1", "B'7"};
        // Taken as a wildcard, "a_" would also match A-100 and AX1. Matched literally, only A_1
        // has "a_", and lowercase matches uppercase.
        QTest::newRow("underscore is literal") << "a_"
                                               << "" << QStringList{"A_1"};
        QTest::newRow("percent is literal") << ""
                                            << "0%" << QStringList{"A_1"};
        QTest::newRow("quote is a value") << "b'"
                                          << "" << QStringList{"B'7"};
        QTest::newRow("mixed case") << ""
                                    << "APPLE" << QStringList{"A-100", "AX1"};
        QTest::newRow("code and name") << "a"
                                       << "pie" << QStringList{"AX1"};
        // The quotes are part of the searched value, and no code contains that text.
        QTest::newRow("injection finds nothing") << "' OR '1'='1"
                                                 << "" << QStringList{};
    }
    void quickSearchBindsTheTypedText()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QStringList, codes);
        const SqlCondition condition = quickSearchCondition(QStringLiteral("ItemCode"), code,
                                                            QStringLiteral("ItemName"), name);
        QCOMPARE(codesOf(OpenBaseList(env.book(), TTList, condition)), codes);
    }

    void aPageIsTheListsFirstRows_data()
    {
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("complete");
        QTest::newRow("one") << 1 << QStringList{"A-100"} << false;
        QTest::newRow("all but one") << 3 << QStringList{"A-100", "A_1", "AX1"} << false;
        QTest::newRow("exactly all") << 4 << QStringList{"A-100", "A_1", "AX1", "B'7"} << true;
        QTest::newRow("more than all") << 1000 << QStringList{"A-100", "A_1", "AX1", "B'7"} << true;
    }
    void aPageIsTheListsFirstRows()
    {
        QFETCH(int, maxRows);
        QFETCH(QStringList, codes);
        QFETCH(bool, complete);
        // A page is complete only when it holds every row. With four items, maxRows 3 gives false
        // and 4 or 1000 give true.
        const ListPage page = OpenBaseListPage(env.book(), TTList, SqlCondition::all(), maxRows);
        QCOMPARE(codesOf(page.rows), codes);
        QCOMPARE(page.complete, complete);
        QCOMPARE(page.rows.fields(),
                 OpenBaseList(env.book(), TTList, SqlCondition::all()).fields());
        const SqlCondition typed =
            containsCondition(QStringLiteral("ItemName"), QStringLiteral("apple"));
        // Filtering still applies within a page: "apple" matches A-100 and AX1, and maxRows 1
        // keeps only A-100.
        QCOMPARE(codesOf(OpenBaseListPage(env.book(), TTList, typed, maxRows).rows),
                 QStringList({"A-100", "AX1"}).mid(0, maxRows));
    }

    // Every list the book ships shows the same columns read a page at a time.
    void shippedListsKeepTheirColumnsInPages()
    {
        // '\%s' with ESCAPE '\' matches a literal "%s", selecting only statements that have a slot
        // for the condition.
        SqlRows statements = env.book().exec(
            QStringLiteral("SELECT DataNo FROM XTSqlData WHERE DataSql LIKE '%\\%s%' ESCAPE '\\'"
                           " ORDER BY DataNo"));
        int opened = 0;
        while (statements.next()) {
            const QString dataNo = statements.value(0).toString();
            RecordSet whole;
            try {
                whole = OpenBaseList(env.book(), dataNo, SqlCondition::all());
            } catch (const std::exception&) {
                continue; // a statement that needs more than its slot (named parameters)
            }
            ++opened;
            QCOMPARE(OpenBaseListPage(env.book(), dataNo, SqlCondition::all(), 10).rows.fields(),
                     whole.fields());
        }
        // Requires at least 21 lists to open, so that skipping statements cannot quietly hollow
        // out the test.
        QVERIFY(opened > 20);
    }

    void codeOrNameFindsEither()
    {
        // The two parts are joined by OR. "b'" finds B'7 by code, and "JUICE" finds A_1 by name,
        // case-insensitively.
        const SqlCondition condition =
            codeOrNameCondition(QStringLiteral("ItemCode"), QStringLiteral("b'"),
                                QStringLiteral("ItemName"), QStringLiteral("JUICE"));
        QCOMPARE(codesOf(OpenBaseList(env.book(), TTList, condition)), (QStringList{"A_1", "B'7"}));
    }

    void aColumnNameMustBeAnIdentifier()
    {
        // The column name is checked before any SQL is built and is rejected with
        // std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 containsCondition(QStringLiteral("ItemCode; DROP"), "x"));
    }

    // Up to the limit a search runs on both engines, every character escaped;
    // beyond it (at 50,000 bytes SQLite refuses the pattern) the user is told.
    void aSearchTextHasALimit()
    {
        // A search text of exactly MaxSearchTextLength characters: alternating "%" and a
        // multi-byte character. It is accepted and finds nothing, because the "%" is escaped.
        const QString longest = QString(QStringLiteral("%果")).repeated(MaxSearchTextLength / 2);
        QCOMPARE(codesOf(OpenBaseList(env.book(), TTList,
                                      containsCondition(QStringLiteral("ItemName"), longest))),
                 QStringList{});
        for (const qsizetype length : {MaxSearchTextLength + 1, 50000}) {
            try {
                // Both lengths must be refused with the same message, before any query runs.
                containsCondition(QStringLiteral("ItemName"), QString(length, u'x'));
                QFAIL("an overlong search text was taken");
            } catch (const std::invalid_argument& e) {
                QCOMPARE(QString::fromUtf8(e.what()),
                         QStringLiteral("The search text is too long (at most 1000 characters)."));
            }
        }
    }

    void deleteRules()
    {
        Connection& conn = env.book();
        const QString caption = QStringLiteral("Test items");
        addTTItem(conn, QStringLiteral("1111000010"), QStringLiteral("USED"),
                  QStringLiteral("Used item"));
        conn.exec(QStringLiteral("INSERT INTO TTDoc (DocNo, ItemNo) VALUES ('D1', '1111000010')"));
        // This item is added with the extra arguments {} and 1 and is expected to be refused as
        // system data.
        addTTItem(conn, QStringLiteral("1111000011"), QStringLiteral("SYS"),
                  QStringLiteral("System item"), {}, 1);
        addTTItem(conn, QStringLiteral("1111000012"), QStringLiteral("FREE"),
                  QStringLiteral("Free item"));

        // Runs one delete on the TTItem row keyed by ItemNo and returns its refusal, or
        // Refused::None when the delete goes through.
        auto refusal = [&](const QString& key) {
            return refusalOf([&] {
                DeleteBaseRecord(env.session(),
                                 {QStringLiteral("TTItem"), QStringLiteral("ItemNo"), key},
                                 caption);
            });
        };
        QCOMPARE(refusal(QStringLiteral("1111000010")), Refused::InUseNoDelete);
        QCOMPARE(refusal(QStringLiteral("1111000011")), Refused::SystemDataNoDelete);
        // Log text is "Delete", then the caption, then the key. Refused deletes add no entry, and
        // the used item remains.
        QCOMPARE(logRows(env.book(), QStringLiteral("DeleteTest items1111000010")), 0);
        QCOMPARE(logRows(env.book(), QStringLiteral("DeleteTest items1111000011")), 0);
        QVERIFY(conn.hasRows(QStringLiteral("SELECT 1 FROM TTItem WHERE ItemNo = '1111000010'")));

        // The unreferenced, non-system item is deleted, and exactly one log entry records it.
        QCOMPARE(refusal(QStringLiteral("1111000012")), Refused::None);
        QVERIFY(!conn.hasRows(QStringLiteral("SELECT 1 FROM TTItem WHERE ItemNo = '1111000012'")));
        QCOMPARE(logRows(env.book(), QStringLiteral("DeleteTest items1111000012")), 1);
    }
};

// A test runner without widgets: only a core application is created.
QTEST_GUILESS_MAIN(TestBaseList)
#include "tst_baselist.moc"
