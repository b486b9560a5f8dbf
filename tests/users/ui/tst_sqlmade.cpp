/*
 * Exercises the SQL statement editor against a fresh book whose setup stores two "Report"
 * statements and two column rows for ZZLoss. Each test builds its own window through OpenEditor,
 * which shows and activates it and selects the "Report" group. MessageRecorder captures every
 * message box and hands out queued answers; when none is queued, the question counts as declined.
 * QtTest runs the slots in declaration order and they share one database. So deletingARowAndSaving
 * depends on the generation test having stored nothing, and newStatementsAndDeleting expects the
 * two seeded statements to still be present.
 */
#include "sql/connection.h"
#include "support/operatorfixture.h"
#include "support/ui/windowtesting.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/users/sqlmade.h"
#include "ui/users/userwindows.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace
{

// DataNo of the seeded statement that most tests open and read back, passed to the database as a
// bound parameter.
const QString Loss = QStringLiteral("ZZLoss");

// Collects the text of every row in one column, top to bottom. Every row must have an item in that
// column, because item() is dereferenced without a check.
QStringList column(const QTableWidget* grid, int col)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, col)->text();
    return texts;
}

QStringList fieldNames(const TfrmSQLMade& w)
{
    // Column 1 of dbgField holds the field names, such as OrderNo and Memo. Column 0 holds the
    // serial numbers and column 2 the caption.
    return column(w.dbgField, 1);
}

// Reads the database directly, so the count shows what has been saved, not what the window is
// showing.
int storedRows(const QString& dataNo)
{
    return mainConnection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM XTSqlField WHERE DataNo = ?"), {dataNo})
        .toInt();
}

// The editor open on the group "Report" and active, so that the focus moves.
struct OpenEditor {
    TfrmSQLMade w;
    // The window must be active before passMemo runs, or setFocus would not move focus and the
    // memo would never be left. A failing QVERIFY here returns only from the constructor, but
    // QtTest still records the failure.
    OpenEditor()
    {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Choosing the group loads its statements and shows the first one, ZZLoss, with its memo
        // and column rows.
        w.cmbType->setCurrentText(QStringLiteral("Report"));
    }
    // Enters the memo, types `text` when given, and leaves it for the search field.
    void passMemo(const QString& text = {})
    {
        // Leaving the memo is what makes the editor offer to generate rows. A defaulted text is a
        // null QString, so isNull tells "not given" apart from an explicit empty string; without
        // text the memo stays unchanged and nothing is asked.
        w.memDataSql->setFocus();
        QVERIFY(w.memDataSql->hasFocus());
        if (!text.isNull())
            w.memDataSql->setPlainText(text);
        w.edtSearch->setFocus();
        QVERIFY(!w.memDataSql->hasFocus());
    }
};

} // namespace

// The statement editor: the statements of a group and a search, column rows
// generated as the changed text is left, rows deleted once confirmed, edits kept
// in the window until saved (a failed save keeps them), and statements deleted.
class TestSqlMade : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        // The ZZLoss statement carries a %s condition slot. Its two column rows give client values
        // (No./60/0 and Remark/200/0) that differ from the designed ones, so a later save can show
        // them being reset.
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerUserWindows();
        Connection& c = mainConnection();
        c.exec(QStringLiteral(
                   "INSERT INTO XTSqlData (DataNo, Name, DataType, ClientUseFlag, DataSql) VALUES "
                   "(?, 'ZZ losses', 'Report', 1, 'SELECT OrderNo, Memo FROM CKLose WHERE %s'), "
                   "('ZZOther', 'ZZ other', 'Report', 0, 'SELECT 1 AS One')"),
               {Loss});
        c.exec(
            QStringLiteral(
                "INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, "
                "ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, "
                "ClientVisibleFlag) VALUES (?, 1, 'OrderNo', 'Bill No.', 100, 1, 1, 0, 1, 'No.', "
                "60, 0), (?, 2, 'Memo', 'Memo', 80, 0, 1, 0, 0, 'Remark', 200, 0)"),
            {Loss, Loss});
    }

    void registeredForTheMenu()
    {
        // The registry builds the window from its class name alone, the way the menu does.
        std::unique_ptr<QWidget> w(WindowRegistry::create(QStringLiteral("TfrmSQLMade"), nullptr));
        QVERIFY(qobject_cast<TfrmSQLMade*>(w.get()));
        QCOMPARE(w->windowTitle(), QStringLiteral("frmSQLMade"));
    }

    void listingAndSearching()
    {
        MessageRecorder rec;
        OpenEditor e;
        // Item 0 of the group combo is "Bill", so "Report" has to be chosen explicitly, as
        // OpenEditor does.
        QCOMPARE(e.w.cmbType->itemText(0), QStringLiteral("Bill"));
        QCOMPARE(column(e.w.dbgData, 0), (QStringList{"ZZ losses", "ZZ other"}));
        QCOMPARE(e.w.shownStatement(), Loss);
        QCOMPARE(e.w.memDataSql->toPlainText(),
                 QStringLiteral("SELECT OrderNo, Memo FROM CKLose WHERE %s"));
        QCOMPARE(fieldNames(e.w), (QStringList{"OrderNo", "Memo"}));

        e.w.edtSearch->setFocus();
        QTest::keyClicks(e.w.edtSearch, QStringLiteral("other"));
        // Return in the search field applies the filter. "other" leaves one statement, and that
        // statement becomes the one shown.
        QTest::keyClick(e.w.edtSearch, Qt::Key_Return);
        QCOMPARE(column(e.w.dbgData, 0), QStringList{"ZZ other"});
        QCOMPARE(e.w.shownStatement(), QStringLiteral("ZZOther"));
        QVERIFY(rec.boxes.isEmpty());
    }

    // Leaving a changed text asks; No keeps the rows, a text the database
    // refuses keeps them too, and a condition slot is no obstacle.
    void generatingOnLeavingTheMemo()
    {
        MessageRecorder rec;
        OpenEditor e;
        // Text of the generation question. It is asked only when the memo text has changed since
        // it was loaded.
        const QString question = QStringLiteral("是否自动生成明细？");
        e.passMemo();
        QVERIFY(rec.boxes.isEmpty()); // unchanged: nothing asked

        // The text changed but no answer is queued, so the question is declined and the two stored
        // rows stay in the grid.
        e.passMemo(QStringLiteral("SELECT OrderNo FROM CKLose WHERE %s"));
        QCOMPARE(rec.lastText(), question);
        QCOMPARE(fieldNames(e.w), (QStringList{"OrderNo", "Memo"}));

        rec.clear();
        rec.answers << true;
        // Answered Yes, but the trailing WHERE makes the database refuse the text. An error box
        // with an empty caption follows, and the rows are left as they were.
        e.passMemo(QStringLiteral("SELECT OrderNo FROM CKLose WHERE"));
        QCOMPARE(rec.texts(), (QStringList{question, "SQL语句有语法错!"}));
        QCOMPARE(rec.boxes.last().caption, QString());
        QCOMPARE(fieldNames(e.w), (QStringList{"OrderNo", "Memo"}));

        rec.clear();
        rec.answers << true;
        // The %s slot does not block generation. The alias "AS Remark" becomes the field name, and
        // rows are numbered 1 to 3 in select order with the caption defaulting to the field name.
        e.passMemo(QStringLiteral("SELECT a.OrderNo, a.Memo AS Remark, a.OrderDate FROM CKLose a "
                                  "WHERE %s AND a.OrderNo <> ''"));
        QCOMPARE(rec.texts(), QStringList{question});
        QCOMPARE(fieldNames(e.w), (QStringList{"OrderNo", "Remark", "OrderDate"}));
        QCOMPARE(column(e.w.dbgField, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(e.w.dbgField, 2), (QStringList{"OrderNo", "Remark", "OrderDate"}));
        QCOMPARE(e.w.dbgField->item(0, 5)->checkState(), Qt::Checked);
        QCOMPARE(e.w.dbgField->item(0, 7)->checkState(), Qt::Unchecked);
        // Nothing is stored before "保 存", and closing drops it.
        QCOMPARE(storedRows(Loss), 2);
    }

    // A row goes once confirmed; saving stores the rows as shown, numbered from
    // 1, with the operators' values back at the designed ones.
    void deletingARowAndSaving()
    {
        MessageRecorder rec;
        OpenEditor e;
        // Selects the OrderNo row. With no answer queued, the first DeleteFieldRow asks and the
        // row stays.
        e.w.dbgField->setCurrentCell(0, 1);
        e.w.DeleteFieldRow();
        QCOMPARE(rec.lastText(), QStringLiteral("是否删除当前行？"));
        QCOMPARE(fieldNames(e.w), (QStringList{"OrderNo", "Memo"}));
        rec.answers << true;
        e.w.DeleteFieldRow();
        QCOMPARE(fieldNames(e.w), QStringList{"Memo"});
        QCOMPARE(storedRows(Loss), 2);

        // Worked save: the Memo row gets caption "Note" and its column 4 checked. Saving then
        // stores CClientName as the caption "Note", ClientWidth as FieldWidth 80 instead of 200,
        // and ClientVisibleFlag as VisibleFlag 1, with SerialNo renumbered to 1.
        e.w.dbgField->item(0, 2)->setText(QStringLiteral("Note"));
        e.w.dbgField->item(0, 4)->setCheckState(Qt::Checked); // read-only
        QVERIFY(e.w.Save());
        Connection& c = mainConnection();
        QCOMPARE(storedRows(Loss), 1);
        SqlRows row = c.exec(QStringLiteral("SELECT SerialNo, SqCFieldName, CClientName, "
                                            "ClientWidth, ClientVisibleFlag, ReadFlag FROM "
                                            "XTSqlField WHERE DataNo = ?"),
                             {Loss});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), 1);
        QCOMPARE(row.value(1).toString(), QStringLiteral("Note"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("Note"));
        QCOMPARE(row.value(3).toInt(), 80);
        QCOMPARE(row.value(4).toInt(), 1);
        QCOMPARE(row.value(5).toInt(), 1);
        // Saving also sets LocalEdit to 1 on the statement itself.
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT LocalEdit FROM XTSqlData WHERE DataNo = ?"), {Loss})
                .toInt(),
            1);
        QCOMPARE(e.w.shownStatement(), Loss);
        // Two identical entries, from the two delete questions, so the save raised no box.
        QCOMPARE(rec.texts(), QStringList(2, QStringLiteral("是否删除当前行？"))); // nothing else
    }

    // A new statement under a number another one has is not saved and stays
    // as typed; renumbered it is saved, and deleting it takes its rows.
    void newStatementsAndDeleting()
    {
        MessageRecorder rec;
        OpenEditor e;
        // AddStatement puts focus in the number field. The number typed there already belongs to
        // the seeded "ZZ other".
        e.w.AddStatement();
        QVERIFY(e.w.edtDataNo->hasFocus());
        QTest::keyClicks(e.w.edtDataNo, QStringLiteral("ZZOther"));
        QTest::keyClicks(e.w.edtName, QStringLiteral("ZZ new"));
        rec.answers << true;
        e.passMemo(QStringLiteral("SELECT UserCode FROM JBUser"));
        QCOMPARE(fieldNames(e.w), QStringList{"UserCode"});

        rec.clear();
        // The save fails on the duplicate number, yet the new entry stays at the end of the list
        // with its typed fields and rows. The stored ZZOther keeps its original name.
        QVERIFY(!e.w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("保存数据失败！"));
        QCOMPARE(rec.boxes.last().caption, QString());
        QCOMPARE(column(e.w.dbgData, 0), (QStringList{"ZZ losses", "ZZ other", "ZZ new"}));
        QCOMPARE(e.w.edtDataNo->text(), QStringLiteral("ZZOther"));
        QCOMPARE(fieldNames(e.w), QStringList{"UserCode"});
        QCOMPARE(mainConnection()
                     .scalar(QStringLiteral("SELECT Name FROM XTSqlData WHERE DataNo = 'ZZOther'"))
                     .toString(),
                 QStringLiteral("ZZ other"));

        e.w.edtDataNo->clear();
        QTest::keyClicks(e.w.edtDataNo, QStringLiteral("ZZNew"));
        // After renumbering, the save succeeds and the list is reloaded in name order, so "ZZ new"
        // moves between the seeded ones. Its one generated row is stored too.
        QVERIFY(e.w.Save());
        QCOMPARE(column(e.w.dbgData, 0), (QStringList{"ZZ losses", "ZZ new", "ZZ other"}));
        QCOMPARE(e.w.shownStatement(), QStringLiteral("ZZNew"));
        QCOMPARE(storedRows(QStringLiteral("ZZNew")), 1);

        // No answer is queued, yet the statement and its XTSqlField rows both go.
        e.w.DeleteCurrentStatement();
        QCOMPARE(column(e.w.dbgData, 0), (QStringList{"ZZ losses", "ZZ other"}));
        QCOMPARE(storedRows(QStringLiteral("ZZNew")), 0);
        QVERIFY(!mainConnection().hasRows(
            QStringLiteral("SELECT 1 FROM XTSqlData WHERE DataNo = 'ZZNew'")));
    }

    // Even with the viewing right granted, an operator who is not a system
    // operator is turned away as the window opens.
    void onlySystemOperators()
    {
        Connection& c = mainConnection();
        addTestOperator(c, QStringLiteral("1111000077"));
        // The grant is made only when the module exists; moduleIdOf yielding 0 skips it.
        if (const int module = moduleIdOf(c, QStringLiteral("frmSQLMade")))
            grantRights(c, QStringLiteral("1111000077"), module, {QStringLiteral("01")});
        const QString admin = mainSession().user.strUserNo;
        // The window reads the operator from mainSession when it opens, so the number is swapped
        // for the show and restored afterwards.
        mainSession().user.strUserNo = QStringLiteral("1111000077");
        MessageRecorder rec;
        TfrmSQLMade w;
        w.show();
        // QTRY_VERIFY waits for the window to hide itself after refusing the operator. dbgData
        // stays empty, since nothing was loaded.
        QTRY_VERIFY(!w.isVisible());
        mainSession().user.strUserNo = admin;
        QCOMPARE(rec.lastText(),
                 QStringLiteral("Only system administrator can use this function!"));
        QCOMPARE(w.dbgData->rowCount(), 0);
    }
};

QTEST_MAIN(TestSqlMade)
#include "tst_sqlmade.moc"
