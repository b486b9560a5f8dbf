/*
 * Tests that MarkSortColumn turns a sequence of header clicks into sort keys and that OrderByList
 * turns the keys into an ORDER BY list of allowed columns. afterClicks replays a click sequence
 * written as text, so each row of data describes the clicks and the expected SQL.
 */
#include "base/sortorder.h"

#include <QtTest>

namespace
{

// A click sequence as text: "A" a plain click on column A, "+A" an adding one.
QList<SortKey> afterClicks(const QStringList& clicks)
{
    QList<SortKey> keys;
    for (const QString& click : clicks)
        MarkSortColumn(keys, click.startsWith(u'+') ? click.mid(1) : click, click.startsWith(u'+'));
    return keys;
}

} // namespace

class TestSortOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clicksMarkColumns_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("orderBy");
        QTest::newRow("one click") << QStringList{"A"} << "A ASC";
        QTest::newRow("second click turns") << QStringList{"A", "A"} << "A DESC";
        QTest::newRow("third click turns back") << QStringList{"A", "A", "A"} << "A ASC";
        QTest::newRow("plain click replaces") << QStringList{"A", "A", "B"} << "B ASC";
        QTest::newRow("adding appends") << QStringList{"B", "+A"} << "B ASC, A ASC";
        // An adding click on B, already a key, turns its direction but keeps its first place.
        QTest::newRow("adding turns a marked one")
            << QStringList{"B", "+A", "+B"} << "B DESC, A ASC";
        // A plain click on A, which is one of two keys, drops B and leaves A ASC alone.
        QTest::newRow("plain click on one of several") << QStringList{"B", "+A", "A"} << "A ASC";
    }
    void clicksMarkColumns()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, orderBy);
        // Only A and B are allowed, so every key produced by the clicks must be one of them.
        QCOMPARE(OrderByList(afterClicks(clicks), {QStringLiteral("A"), QStringLiteral("B")}),
                 orderBy);
    }

    void onlyAllowedColumnsBecomeSql()
    {
        // No keys give an empty string rather than a bare ORDER BY.
        QCOMPARE(OrderByList({}, {QStringLiteral("A")}), QString());
        // A key that is not exactly an allowed column throws instead of being copied into the SQL.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            OrderByList({{QStringLiteral("A DESC, (SELECT 1)")}}, {QStringLiteral("A")}));
    }
};

QTEST_MAIN(TestSortOrder)
#include "tst_sortorder.moc"
