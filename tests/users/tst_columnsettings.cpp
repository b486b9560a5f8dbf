/*
 * Checks the column-settings functions against rows seeded into XTSqlData and XTSqlField. ZZTop is
 * a top-level module, ZZList sits under it through a DataType equal to ZZTop's name, and ZZOff is
 * marked unusable. ZZOther holds a field that must never be written. The tests read the module
 * tree, read the settings for ZZList without writing, save operator values and restore the
 * designed ones. They also check that a non-administrator is refused. All tests share the book and
 * admin session created in initTestCase.
 */
#include "base/refusal.h"
#include "book/session.h"
#include "common/columnsettings.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>

namespace
{

const QString List = QStringLiteral("ZZList");

// The column name is spliced in with arg because SQL can't bind a column name, while the data
// number and field name are bound.
QVariant stored(Connection& c, const char* column, const char* field, const QString& dataNo = List)
{
    return c.scalar(QStringLiteral("SELECT %1 FROM XTSqlField WHERE DataNo = ? AND SqFieldName = ?")
                        .arg(QLatin1String(column)),
                    {dataNo, QLatin1String(field)});
}

} // namespace

// The operators' column settings: the module tree, what a module shows without
// writing anything, saving and restoring the designed values.
class TestColumnSettings : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& c = env.book();
        // Three rows use DataType 'ZZ Sales', matching ZZTop's Name. ZZOff has ClientUseFlag 0.
        c.exec(
            QStringLiteral(
                "INSERT INTO XTSqlData (DataNo, Name, DataType, ClientUseFlag, DataSql) VALUES "
                "('ZZTop', 'ZZ Sales', '0', 1, ''), (?, 'ZZ Sales list', 'ZZ Sales', 1, ''), "
                "('ZZOff', 'ZZ Hidden', 'ZZ Sales', 0, ''), ('ZZOther', 'ZZ Other', '0', 1, '')"),
            {List});
        // OrderNo has no operator values. Amount has its own caption Sum, width 120 and a 0
        // visible flag. Kept is fixed. ZZOther's Memo is the control that must stay untouched.
        c.exec(
            QStringLiteral(
                "INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, "
                "VisibleFlag, FixFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES "
                "(?, 1, 'OrderNo', 'Bill No.', 100, 1, 0, NULL, NULL, 0), "
                "(?, 2, 'Amount', 'Amount', 80, 1, 0, 'Sum', 120, 0), "
                "(?, 3, 'Kept', 'Kept', 50, 1, 1, NULL, NULL, 0), "
                "('ZZOther', 1, 'Memo', 'Memo', 60, 1, 0, NULL, NULL, 0)"),
            {List, List, List});
    }

    void moduleTree()
    {
        const QList<ColumnModule> top = ColumnModuleTree(env.book());
        const auto sales = std::find_if(top.cbegin(), top.cend(),
                                        [](const ColumnModule& m) { return m.dataNo == u"ZZTop"; });
        QVERIFY(sales != top.cend());
        // ZZOff is left out despite naming the same parent, leaving ZZList as the only child.
        QCOMPARE(sales->children.size(), 1);
        QCOMPARE(sales->children.first().dataNo, List);
        // The shipped statements come under their area's name.
        const auto purchase = std::find_if(top.cbegin(), top.cend(), [](const ColumnModule& m) {
            // Shipped statements are grouped under a node with an empty dataNo, named after their
            // area.
            return m.dataNo.isEmpty() && m.name == u"Purchase";
        });
        QVERIFY(purchase != top.cend());
        QVERIFY(
            std::any_of(purchase->children.cbegin(), purchase->children.cend(),
                        [](const ColumnModule& m) { return m.dataNo == u"SQLQryJHOrderTotal"; }));
    }

    // Operator values not set show the designed ones; reading writes nothing, in
    // this module or any other.
    void readingShowsWithoutWriting()
    {
        const QList<ColumnSetting> settings = ReadColumnSettings(env.book(), List);
        QCOMPARE(settings.size(), 2); // the fixed column is not offered
        QCOMPARE(settings[0].clientCaption, QStringLiteral("Bill No."));
        // With no operator caption stored, OrderNo shows its designed caption, width and
        // visibility. Amount keeps its own Sum, 120 and hidden flag.
        QCOMPARE(settings[0].clientWidth, 100);
        QVERIFY(settings[0].clientVisible);
        QCOMPARE(settings[1].clientCaption, QStringLiteral("Sum"));
        QCOMPARE(settings[1].clientWidth, 120);
        QVERIFY(!settings[1].clientVisible);
        // Reading filled nothing into the table, either for this list or for ZZOther.
        QVERIFY(stored(env.book(), "CClientName", "OrderNo").isNull());
        QVERIFY(stored(env.book(), "CClientName", "Memo", QStringLiteral("ZZOther")).isNull());
        QCOMPARE(stored(env.book(), "ClientVisibleFlag", "Memo", QStringLiteral("ZZOther")).toInt(),
                 0);
    }

    void savingAndRestoring()
    {
        Connection& c = env.book();
        QList<ColumnSetting> settings = ReadColumnSettings(c, List);
        settings[0].clientCaption = QStringLiteral("No.");
        settings[0].clientWidth = 70;
        settings[0].clientVisible = false;
        // Saving writes the operator caption, width and visible flag into the field's row.
        SaveColumnSettings(env.session(), List, settings);
        QCOMPARE(stored(c, "CClientName", "OrderNo").toString(), QStringLiteral("No."));
        QCOMPARE(stored(c, "ClientWidth", "OrderNo").toInt(), 70);
        QCOMPARE(stored(c, "ClientVisibleFlag", "OrderNo").toInt(), 0);

        // Restoring copies the designed caption and width back and sets each of the list's fields
        // visible, while ZZOther's Memo stays null.
        RestoreDefaultColumns(env.session(), List);
        for (const char* field : {"OrderNo", "Amount"}) {
            QCOMPARE(stored(c, "CClientName", field), stored(c, "SqCFieldName", field));
            QCOMPARE(stored(c, "ClientWidth", field).toInt(),
                     stored(c, "FieldWidth", field).toInt());
            QCOMPARE(stored(c, "ClientVisibleFlag", field).toInt(), 1);
        }
        QVERIFY(stored(c, "CClientName", "Memo", QStringLiteral("ZZOther")).isNull());
    }

    void onlySystemUsers()
    {
        env.book().exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password) "
                                       "VALUES ('1111000077', 'clerk', 'Clerk', '')"));
        // The session's user number is swapped to the clerk, so the next call runs as a
        // non-administrator.
        const QString admin = env.session().user.strUserNo;
        env.session().user.strUserNo = QStringLiteral("1111000077");
        try {
            RestoreDefaultColumns(env.session(), List);
            QFAIL("not refused");
        } catch (const Refusal& r) {
            // The refusal carries a code meaning only the system administrator may restore.
            QCOMPARE(r.code(), Refused::OnlySystemAdministrator);
        }
        // Putting the admin back keeps later tests running as the administrator.
        env.session().user.strUserNo = admin;
    }
};

// The tests use no widgets, so the GUI-less test main is enough.
QTEST_GUILESS_MAIN(TestColumnSettings)
#include "tst_columnsettings.moc"
