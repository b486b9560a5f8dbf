#include "basedatafixture.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "common/baselist.h"
#include "support/testenv.h"

#include <QtTest>

namespace
{

QStringList codesOf(const RecordSet& rows)
{
    QStringList codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes << rows.value(r, QStringLiteral("ItemCode")).toString();
    return codes;
}

int logRows(const QString& text)
{
    return mainConnection()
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
        Connection& conn = mainConnection();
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
        QTest::newRow("nothing typed") << ""
                                       << "" << QStringList{"A-100", "A_1", "AX1", "B'7"};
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
        QCOMPARE(codesOf(OpenBaseList(TTList, condition)), codes);
    }

    void codeOrNameFindsEither()
    {
        const SqlCondition condition =
            codeOrNameCondition(QStringLiteral("ItemCode"), QStringLiteral("b'"),
                                QStringLiteral("ItemName"), QStringLiteral("JUICE"));
        QCOMPARE(codesOf(OpenBaseList(TTList, condition)), (QStringList{"A_1", "B'7"}));
    }

    void aColumnNameMustBeAnIdentifier()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 containsCondition(QStringLiteral("ItemCode; DROP"), "x"));
    }

    void deleteRules()
    {
        Connection& conn = mainConnection();
        const QString caption = QStringLiteral("Test items");
        addTTItem(conn, QStringLiteral("1111000010"), QStringLiteral("USED"),
                  QStringLiteral("Used item"));
        conn.exec(QStringLiteral("INSERT INTO TTDoc (DocNo, ItemNo) VALUES ('D1', '1111000010')"));
        addTTItem(conn, QStringLiteral("1111000011"), QStringLiteral("SYS"),
                  QStringLiteral("System item"), {}, 1);
        addTTItem(conn, QStringLiteral("1111000012"), QStringLiteral("FREE"),
                  QStringLiteral("Free item"));

        auto refusal = [&](const QString& key) {
            try {
                DeleteBaseRecord(conn, {QStringLiteral("TTItem"), QStringLiteral("ItemNo"), key},
                                 caption);
            } catch (const BaseDataRefusal& r) {
                return std::make_pair(r.message(), r.isError());
            }
            return std::make_pair(QString(), false);
        };
        QCOMPARE(refusal(QStringLiteral("1111000010")),
                 std::make_pair(QStringLiteral("The data has set up the business relation, it "
                                               "can not be deleted."),
                                false));
        QCOMPARE(refusal(QStringLiteral("1111000011")),
                 std::make_pair(QStringLiteral("System administrator's data can not be deleted!"),
                                true));
        QCOMPARE(logRows(QStringLiteral("DeleteTest items1111000010")), 0);
        QCOMPARE(logRows(QStringLiteral("DeleteTest items1111000011")), 0);
        QVERIFY(conn.hasRows(QStringLiteral("SELECT 1 FROM TTItem WHERE ItemNo = '1111000010'")));

        QCOMPARE(refusal(QStringLiteral("1111000012")).first, QString());
        QVERIFY(!conn.hasRows(QStringLiteral("SELECT 1 FROM TTItem WHERE ItemNo = '1111000012'")));
        QCOMPARE(logRows(QStringLiteral("DeleteTest items1111000012")), 1);
    }
};

QTEST_GUILESS_MAIN(TestBaseList)
#include "tst_baselist.moc"
