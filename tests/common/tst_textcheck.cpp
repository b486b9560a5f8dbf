/*
 * Table-driven tests for three text checks: number text, date text and the table name read from a
 * SQL statement. Each _data slot lists inputs with their expected result, and the matching slot
 * compares one row at a time.
 */
#include "base/textcheck.h"

#include <QtTest>

class TestTextCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numberText_data();
    void numberText();
    void dateText_data();
    void dateText();
    void tableNameFromSql_data();
    void tableNameFromSql();
};

void TestTextCheck::numberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::newRow("integer") << "42" << true;
    QTest::newRow("negative") << "-42" << true;
    QTest::newRow("decimal") << "12.50" << true;
    // Blanks may stand around the digit groups and the point, as in " 12 . 5 ", but not between
    // digits, as in "1 2". A point needs digits on both sides.
    QTest::newRow("blanks around parts") << " 12 . 5 " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("no digits after the point") << "12." << false;
    QTest::newRow("no digits before the point") << ".5" << false;
    QTest::newRow("sign after the point") << "1.-5" << false;
    QTest::newRow("letters") << "12a" << false;
    QTest::newRow("blank inside") << "1 2" << false;
}

void TestTextCheck::numberText()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QCOMPARE(IsNumberText(text), isNumber);
}

void TestTextCheck::dateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isDate");
    QTest::newRow("iso") << "2026-04-15" << true;
    // Single-digit months and days and slashes are accepted. The day must exist in its month, so
    // 29 February passes only in a leap year.
    QTest::newRow("short month and day") << "2026-4-5" << true;
    QTest::newRow("slashes") << "2026/04/15" << true;
    QTest::newRow("leap day") << "2024-02-29" << true;
    QTest::newRow("no leap day") << "2026-02-29" << false;
    QTest::newRow("month 13") << "2026-13-01" << false;
    QTest::newRow("words") << "tomorrow" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTextCheck::dateText()
{
    QFETCH(QString, text);
    QFETCH(bool, isDate);
    QCOMPARE(IsDateText(text), isDate);
}

void TestTextCheck::tableNameFromSql_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    // The result is the first table after the FROM keyword, lower-cased. A column such as FromDate
    // is not taken for the keyword, CR LF counts as a blank, only the first table of a comma list
    // is returned, and with no FROM the result is empty.
    QTest::newRow("plain") << "Select * From JBGoods Where StopFlag=0"
                           << "jbgoods";
    QTest::newRow("alias and line breaks") << "select a.*\r\nfrom\r\n  CKJHCheck a\r\nwhere 1=1"
                                           << "ckjhcheck";
    QTest::newRow("column starting with from") << "select FromDate, ToDate from XTUserLog"
                                               << "xtuserlog";
    QTest::newRow("join list") << "select * from JBStore,JBGoods"
                               << "jbstore";
    QTest::newRow("no from") << "select 1"
                             << "";
}

void TestTextCheck::tableNameFromSql()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QCOMPARE(TableNameFromSql(sql), table);
}

QTEST_GUILESS_MAIN(TestTextCheck)
#include "tst_textcheck.moc"
