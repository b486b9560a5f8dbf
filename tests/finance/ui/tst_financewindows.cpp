/*
 * Drives the finance windows through their toolbar actions and typed line cells, the way an
 * operator would, and checks the messages shown and the balances stored. initTestCase logs in to a
 * new book as the main session, registers the windows and adds two accounts with a balance of 500
 * plus one expense item. No per-test reset runs, and QtTest runs slots in declaration order. So
 * otherExpenseFromAnAccount starts from whatever CASH9 balance savingAndDrawingBetweenTwoAccounts
 * leaves behind.
 */
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/ui/linetyping.h"
#include "support/ui/windowtesting.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/linesmodel.h"
#include "ui/finance/financewindows.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QAction>
#include <QLineEdit>

namespace
{

// Looks up a balance by account code, not by number, because the windows work with codes.
Decimal balanceOf(const char* code)
{
    return decimalOf(mainConnection(),
                     QStringLiteral("SELECT Amount FROM JBAccountDetail WHERE AccSubjectCode = ?"),
                     {QLatin1String(code)});
}

} // namespace

// The finance windows as an operator uses them: accounts typed by code into the
// lines of a saving-and-drawing bill, items into an other-expense bill.
class TestFinanceWindows : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerFinanceWindows();
        Connection& c = mainConnection();
        // The account number is "11110000" plus the code's last and first characters. For example,
        // CASH9 gives "111100009C" and BANK9 gives "111100009B", keeping the two numbers distinct.
        for (const char* code : {"CASH9", "BANK9"})
            c.exec(QStringLiteral("INSERT INTO JBAccountDetail (AccSubjectNo, AccSubjectCode, "
                                  "AccSubjectName, TypeNo, Amount) SELECT ?, ?, ?, TypeNo, 500 "
                                  "FROM JBAccountDetail LIMIT 1"),
                   {QString(QStringLiteral("11110000") + QLatin1String(code).right(1) +
                            QLatin1String(code).left(1)),
                    QLatin1String(code), QLatin1String(code)});
        c.exec(QStringLiteral("INSERT INTO JBExpense (ExpenseNo, ExpenseCode, ExpenseName) VALUES "
                              "('1111000001', 'R1', 'Rent')"));
    }

    void registeredForTheMenu()
    {
        // Each registered name must create a widget whose class name is exactly that name.
        for (const char* name : {"TfrmCWExpense", "TfrmCWIncome", "TfrmCWBank"}) {
            std::unique_ptr<QWidget> w(WindowRegistry::create(QLatin1String(name), nullptr));
            QVERIFY2(w && QLatin1String(w->metaObject()->className()) == QLatin1String(name), name);
        }
    }

    void savingAndDrawingBetweenTwoAccounts()
    {
        MessageRecorder rec;
        TfrmCWBank w;
        w.show();
        w.bAdd->trigger();
        type(w, 0, "OutRePayName", QStringLiteral("CASH9"));
        type(w, 0, "InRePayName", QStringLiteral("CASH9"));
        type(w, 0, "Amount", QStringLiteral("120"));
        w.bSave->trigger(); // the same account on both sides
        // The same-account refusal shows up as a message to the user, and the bill is not saved.
        QCOMPARE(rec.lastText(),
                 QStringLiteral("A line can not take the money out of and into the same account!"));
        type(w, 0, "InRePayName", QStringLiteral("BANK9"));
        // The typed code is stored in the line's InRePayName cell.
        QCOMPARE(w.document().lines.value(0, "InRePayName").toString(), QStringLiteral("BANK9"));
        rec.clear();
        w.bSave->trigger();
        w.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Moving 120 from CASH9 to BANK9 takes them from 500 to 380 and 620.
        QCOMPARE(balanceOf("CASH9"), Decimal(380));
        QCOMPARE(balanceOf("BANK9"), Decimal(620));
        w.bUnCheck->trigger();
        // Un-auditing puts CASH9 back to 500, the starting balance the next test relies on.
        QCOMPARE(balanceOf("CASH9"), Decimal(500));
    }

    void otherExpenseFromAnAccount()
    {
        MessageRecorder rec;
        TfrmCWExpense w;
        w.show();
        w.bAdd->trigger();
        w.field("suidbRePayName")->setText(QStringLiteral("CASH9"));
        w.header()->pick(4);
        // Typing the item code fills in the item's name from JBExpense.
        type(w, 0, "ExpenseCode", QStringLiteral("R1"));
        QCOMPARE(w.document().lines.value(0, "ExpenseName").toString(), QStringLiteral("Rent"));
        type(w, 0, "Amount", QStringLiteral("300"));
        w.bSave->trigger();
        w.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // 500 - 300 = 200, which holds only if the previous test left CASH9 at 500.
        QCOMPARE(balanceOf("CASH9"), Decimal(200));
    }
};

// Uses the full application runner because the tests create and show widgets.
QTEST_MAIN(TestFinanceWindows)
#include "tst_financewindows.moc"
