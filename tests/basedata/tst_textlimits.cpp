/*
 * Checks that saving base data with a text wider than its column is refused, with a message naming
 * the field and its limit, and that the target table's row count stays the same. A single book is
 * created and the admin is logged in once for the whole run. The first test stores a text of
 * exactly the width and then one character more. The second test runs a table of cases, each with
 * a save callable, the table it would write and the exact text expected. Services that throw are
 * judged by their exception text, through shownBy.
 */
#include "basedata/goods.h"
#include "basedata/partners.h"
#include "common/categorytree.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "users/operators.h"

#include <QtTest>
#include <functional>

namespace
{

// What the user is told when `save` throws; its own outcome's message otherwise.
QString shownBy(const std::function<QString()>& save)
{
    try {
        return save();
    } catch (const std::exception& e) {
        // Only std::exception and its subclasses are caught. what() is read as UTF-8, so the
        // expected strings compare with the thrown text directly.
        return QString::fromUtf8(e.what());
    }
}

} // namespace

// A text longer than its column's declared width is refused by the services that
// write base data, on both engines alike (SQLite would store it, PostgreSQL fail
// with its own words), naming the field and the limit; nothing is written.
class TestTextLimits : public QObject
{
    Q_OBJECT
    TestEnv env;

    int rowsOf(const char* table)
    {
        // Counts every row of the table. The case loop takes this count before and after each
        // refused save to show that nothing was written.
        return env.book()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
            .toInt();
    }

private Q_SLOTS:
    // The one book and admin session made here serve every save in both tests.
    void initTestCase() { env.loginAsAdmin(env.createBook()); }

    // The width counts characters as PostgreSQL does: a pair of surrogates is one.
    void aTextOfTheWidthIsStored()
    {
        Connection& c = env.book();
        // Each U+1F600 is one character but two UTF-16 code units. These 200 characters are
        // therefore 400 QChars, and a limit counted in QChars would refuse this memo at Memo's
        // width of 200.
        const QString memo = QString(QStringLiteral("\U0001F600")).repeated(200);
        const SaveResult saved =
            SaveMasterRecord(env.session(), ClientTable(), {},
                             {{QStringLiteral("ClientName"), QStringLiteral("Wide")},
                              {QStringLiteral("Memo"), memo}});
        // On failure, the service's own message is printed as the reason.
        QVERIFY2(saved.ok, qPrintable(saved.message));
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT Memo FROM JBClient WHERE ClientNo = ?"), {saved.key})
                .toString(),
            memo);
        // Editing the stored record with one '!' appended gives 201 characters (401 code units),
        // which must now be refused.
        const SaveResult longer =
            SaveMasterRecord(env.session(), ClientTable(), saved.key,
                             {{QStringLiteral("Memo"), QString(memo + u'!')}});
        // Each service words its refusal in its own way, so the expected texts differ in
        // capitalisation and punctuation from case to case.
        QCOMPARE(longer.message,
                 QStringLiteral("saving data has failed. The text for Memo is too long (at "
                                "most 200 characters)."));
    }

    void overlongTextsAreRefused()
    {
        // A goods record is made first so that the extra-barcode case has a GoodsNo to attach to.
        const QString goodsNo =
            SaveGoods(env.session(), {{},
                                      {{QStringLiteral("GoodsCode"), QStringLiteral("L1")},
                                       {QStringLiteral("GoodsName"), QStringLiteral("Ruler")}},
                                      {}})
                .goodsNo;
        QVERIFY(!goodsNo.isEmpty());
        // This is far past GoodsCode's width of 30, so the same message must come however long the
        // text is.
        const QString code100k(100000, u'7');
        struct Case {
            const char* what;
            const char* table;
            std::function<QString()> save;
            QString message;
        };
        const QList<Case> cases{
            {"client name", "JBClient",
             [&] {
                 return SaveMasterRecord(env.session(), ClientTable(), {},
                                         {{QStringLiteral("ClientName"), QString(101, u'n')}})
                     .message;
             },
             QStringLiteral("saving data has failed. The text for ClientName is too long (at most "
                            "100 characters).")},
            {"goods code of 100,000 characters", "JBGoods",
             [&] {
                 return SaveGoods(env.session(),
                                  {{},
                                   {{QStringLiteral("GoodsCode"), code100k},
                                    {QStringLiteral("GoodsName"), QStringLiteral("Long")}},
                                   {}})
                     .message;
             },
             QStringLiteral("Saving data has failed: The text for GoodsCode is too long (at most "
                            "30 characters).")},
            {"extra barcode", "JBGoodsBarCode",
             [&] { return AddGoodsBarCode(env.session(), goodsNo, QString(51, u'9')).message; },
             QStringLiteral("Saving data has failed: The text for BarCode is too long (at most 50 "
                            "characters).")},
            {"kind of stock movement", "JBSTInOutType",
             [&] { return SaveInOutType(env.session(), 0, QString(51, u'k'), 0).message; },
             QStringLiteral("saving data has failed. The text for Name is too long (at most 50 "
                            "characters).")},
            {"goods category", "JBGoodsType",
             [&] {
                 const CategoryTable types{
                     QStringLiteral("JBGoodsType"), QStringLiteral("GoodsTypeNo"),
                     QStringLiteral("GoodsTypeCode"), QStringLiteral("GoodsTypeName")};
                 // The result is discarded and an empty string returned. This case therefore
                 // passes only if AddCategory throws and shownBy substitutes the exception text.
                 AddCategory(env.session(), types, QStringLiteral("0"), {}, QString(101, u'c'));
                 return QString();
             },
             QStringLiteral("The text for GoodsTypeName is too long (at most 100 characters).")},
            {"operator", "JBUser",
             [&] {
                 // The same pattern applies: only a thrown exception can produce the expected
                 // message.
                 SaveOperator(env.session(),
                              {{}, QStringLiteral("clerk"), QString(51, u'o'), {}, {}, false});
                 return QString();
             },
             QStringLiteral("The text for UserName is too long (at most 50 characters).")},
        };
        for (const Case& k : cases) {
            const int before = rowsOf(k.table);
            QCOMPARE(shownBy(k.save), k.message);
            // The count must match whatever the outcome was. k.what names the failing case in the
            // report.
            QVERIFY2(rowsOf(k.table) == before, k.what);
        }
    }
};

QTEST_MAIN(TestTextLimits)
#include "tst_textlimits.moc"
