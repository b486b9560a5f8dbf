/*
 * Checks that saving, auditing, un-auditing and red-flushing other-expense, other-income and
 * saving-and-drawing bills move three test accounts' balances by the expected amounts, and that
 * the rules refuse invalid bills and repeated steps. The bill helper builds an unsaved document in
 * memory. initTestCase adds the accounts and one expense item to a fresh book. init resets every
 * balance to 1000 before each test and data row. balances reads the accounts in the order cash,
 * bank, safe, the same order as the "moved" column.
 */
#include "base/decimal.h"
#include "finance/financebill.h"
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/failfast.h"
#include "support/testenv.h"

#include <QtTest>

namespace
{

const QString Cash = QStringLiteral("1111000091");
const QString Bank = QStringLiteral("1111000092");
const QString Safe = QStringLiteral("1111000093");
const QString Rent = QStringLiteral("1111000001");

// Each tuple is (first, second, amount). For a bank bill, first is the out account and second the
// in account. For other kinds, first is the expense number and second is ignored. SerialNo is row
// + 1, so lines number from 1.
Document bill(FinanceKind kind, const QList<std::tuple<QString, QString, int>>& lines)
{
    Document doc;
    const bool bank = kind == FinanceKind::Bank;
    // A bank bill has no RePayType on its master because each line names both accounts. Other
    // kinds pay from, or into, the Cash account set on the master.
    doc.master = bank ? RecordSet({"OrderNo", "OrderDate", "Amount"})
                      : RecordSet({"OrderNo", "OrderDate", "RePayType", "Amount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", QDate(2026, 12, 4));
    if (!bank)
        doc.master.setValue(0, "RePayType", Cash);
    doc.lines = bank ? RecordSet({"OrderNo", "SerialNo", "OutRePayType", "InRePayType", "Amount"})
                     : RecordSet({"OrderNo", "SerialNo", "ExpenseNo", "Amount"});
    for (const auto& [first, second, amount] : lines) {
        const int row = doc.lines.appendRow();
        doc.lines.setValue(row, "SerialNo", row + 1);
        if (bank) {
            doc.lines.setValue(row, "OutRePayType", first);
            doc.lines.setValue(row, "InRePayType", second);
        } else {
            doc.lines.setValue(row, "ExpenseNo", first);
        }
        doc.lines.setValue(row, "Amount", amount);
    }
    return doc;
}

} // namespace

// Other expenses, other incomes and money moved between accounts: the accounts'
// balances at audit, un-audit and red flush.
class TestFinance : public QObject
{
    Q_OBJECT
    TestEnv env;

    QList<Decimal> balances()
    {
        QList<Decimal> out;
        for (const QString& account : {Cash, Bank, Safe})
            out << decimalOf(env.book(),
                             QStringLiteral("SELECT Amount FROM JBAccountDetail WHERE "
                                            "AccSubjectNo = ?"),
                             {account});
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& c = env.book();
        // INSERT ... SELECT ... LIMIT 1 copies TypeNo from an existing account row, so it inserts
        // nothing unless the book already has at least one account.
        for (const auto& [no, code] :
             {std::pair{Cash, "CASH9"}, std::pair{Bank, "BANK9"}, std::pair{Safe, "SAFE9"}})
            c.exec(QStringLiteral("INSERT INTO JBAccountDetail (AccSubjectNo, AccSubjectCode, "
                                  "AccSubjectName, TypeNo) SELECT ?, ?, ?, TypeNo FROM "
                                  "JBAccountDetail LIMIT 1"),
                   {no, QLatin1String(code), QLatin1String(code)});
        c.exec(QStringLiteral("INSERT INTO JBExpense (ExpenseNo, ExpenseCode, ExpenseName) VALUES "
                              "(?, 'R1', 'Rent')"),
               {Rent});
    }

    void init() { env.book().exec(QStringLiteral("UPDATE JBAccountDetail SET Amount = 1000")); }

    // Each kind audited, un-audited, audited again and red-flushed.
    void auditUnAuditAndRedFlush_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("moved"); // cash, bank, safe
        // Expense lines total 100 + 200 = 300, taken from cash. Bank lines move cash to bank 100
        // and bank to safe 30, so cash changes by -100, bank by +100 - 30 = 70 and safe by +30.
        QTest::newRow("other expense") << int(FinanceKind::Expense) << QList<int>{-300, 0, 0};
        QTest::newRow("other income") << int(FinanceKind::Income) << QList<int>{300, 0, 0};
        QTest::newRow("saving and drawing") << int(FinanceKind::Bank) << QList<int>{-100, 70, 30};
    }
    void auditUnAuditAndRedFlush()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, moved);
        const FinanceRules rules{FinanceKind(kind)};
        const bool bank = FinanceKind(kind) == FinanceKind::Bank;
        // A bank line missing an account is neither saved nor booked.
        Document doc = bank ? bill(FinanceKind::Bank,
                                   {{Cash, Bank, 100}, {Bank, Safe, 30}, {Safe, QString(), 999}})
                            : bill(FinanceKind(kind), {{Rent, {}, 100}, {Rent, {}, 200}});
        const QList<Decimal> before = balances();
        QList<Decimal> expected = before;
        for (int i = 0; i < 3; ++i)
            expected[i] += Decimal(moved[i]);
        // The bill's OrderNo was "new". The number returned by the save is the one every later
        // call uses.
        const QString no = Required(SaveDocument(env.session(), rules, doc, SaveMode::New)).orderNo;
        // The save removes the third bank line (no in account) from the document itself, so two
        // rows remain in either case.
        QCOMPARE(doc.lines.rowCount(), 2);
        // Un-auditing a bill that was never audited is refused, and balances stay unchanged.
        QCOMPARE(UnAuditDocument(env.session(), rules, no).refusal, Refused::MoneyNotAudited);
        Required(AuditDocument(env.session(), rules, no));
        QCOMPARE(balances(), expected);
        QCOMPARE(AuditDocument(env.session(), rules, no).refusal, Refused::AlreadyAudited);
        Required(UnAuditDocument(env.session(), rules, no));
        QCOMPARE(balances(), before);
        // The bill is audited again so that it can be red-flushed. A red flush reverses the
        // audited movement and brings balances back to their starting values.
        Required(AuditDocument(env.session(), rules, no));
        const QString red = Required(RedFlushDocument(env.session(), rules, no)).orderNo;
        QCOMPARE(balances(), before);
        // The red bill's master Amount is the original total negated: bank is 100 + 30 = 130, the
        // others 300.
        QCOMPARE(decimalOf(env.book(),
                           QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo = ?")
                               .arg(rules.kind().masterTable),
                           {red}),
                 Decimal(bank ? -130 : -300));
        QCOMPARE(RedFlushDocument(env.session(), rules, no).refusal, Refused::AlreadyRedFlushed);
    }

    void theSameAccountOnBothSidesIsRefused()
    {
        // A bill is refused as a whole when any one line uses the same account on both sides, even
        // though its first line is valid.
        const FinanceRules rules{FinanceKind::Bank};
        Document doc = bill(FinanceKind::Bank, {{Cash, Bank, 10}, {Safe, Safe, 5}});
        QCOMPARE(SaveDocument(env.session(), rules, doc, SaveMode::New).refusal,
                 Refused::BankSameAccount);
        // The only line lacks an in account and is dropped, so no lines are left to save.
        Document none = bill(FinanceKind::Bank, {{Cash, QString(), 10}});
        QCOMPARE(SaveDocument(env.session(), rules, none, SaveMode::New).refusal,
                 Refused::DeliveryLinesEmpty);
        Document noAccount = bill(FinanceKind::Expense, {{Rent, {}, 10}});
        noAccount.master.setValue(0, "RePayType", QVariant());
        QCOMPARE(SaveDocument(env.session(), FinanceRules(FinanceKind::Expense), noAccount,
                              SaveMode::New)
                     .refusal,
                 Refused::OtherExpenseAccountMissing);
    }
};

// A test runner without widgets: only a core application is created.
QTEST_GUILESS_MAIN(TestFinance)
#include "tst_finance.moc"
