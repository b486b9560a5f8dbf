/*
 * Drives the settlement-account, chart-of-accounts, expense, client-level and stock in/out type
 * windows through their dialogs against a freshly created book. initTestCase logs in and empties
 * the account, expense and client tables so that counts and first rows start from nothing. Slots
 * run in declaration order and share that database, so later ones rely on earlier data; the
 * chart-of-accounts slot works on the accounts inserted by the first slot. Each dialog is handled
 * by a whenModal callback queued before the action that opens it, and MessageRecorder keeps every
 * message in order so a slot can compare the whole sequence.
 */
#include "base/decimal.h"
#include "common/lookup.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "support/ui/windowtesting.h"
#include "ui/basedata/accountobj.h"
#include "ui/basedata/clientlevel.h"
#include "ui/basedata/expense.h"
#include "ui/basedata/inouttype.h"
#include "ui/basedata/partnertypes.h"
#include "ui/basedata/partnerwindows.h"
#include "ui/basedata/repay.h"
#include "ui/framework/roottypeedit.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace
{

// The dialog's editor for a column cast to QComboBox, or null when that editor is not a combo box.
QComboBox* choice(TfrmPartnerEdit* dlg, const char* column)
{
    return qobject_cast<QComboBox*>(dlg->editorOf(QLatin1String(column)));
}

// First column of the first row of the query, invalid when no row matches.
QVariant value(const QString& sql)
{
    return mainConnection().scalar(sql);
}

} // namespace

// Settlement accounts, expense items, client levels and stock movement kinds.
class TestOtherBaseWindows : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        // The order clears account details before accounts and expenses before their types, so
        // each slot sees only the rows it creates.
        for (const char* table : {"JBAccountDetail", "JBAccountObj", "JBExpense", "JBExpenseType",
                                  "JBClient", "JBClientLevel"})
            mainConnection().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }

    void accountBalanceFollowsTheBeginningAmount()
    {
        MessageRecorder rec;
        Connection& conn = mainConnection();
        // Seeds three system accounts: a top funds account, Cash under it, and a second top-level
        // account, Payables.
        conn.exec(QStringLiteral("INSERT INTO JBAccountObj (TypeNo, TypeCode, TypeName, ParentNo, "
                                 "AutoCode, SysFlag) VALUES ('11110001', '1', '货币资金', '0', "
                                 "'11110001', 1), ('11110002', '101', 'Cash', '11110001', "
                                 "'1111000111110002', 1), ('11110003', '2', 'Payables', '0', "
                                 "'11110003', 1)"));
        auto* list = new TfrmRePayTypeInfo;
        list->show();
        whenModal<TfrmRePayEdit>([](TfrmRePayEdit* dlg) {
            // Only the monetary-fund accounts are offered, after the empty entry.
            QCOMPARE(dlg->cmbType->count(), 2);
            // The first save below has no account type chosen and is refused with the dialog left
            // open; choosing index 1, Cash, lets the second save succeed.
            textBox(dlg, "AccSubjectCode")->setText(QStringLiteral("01"));
            textBox(dlg, "AccSubjectName")->setText(QStringLiteral("Till"));
            textBox(dlg, "BeginAmount")->setText(QStringLiteral("100"));
            dlg->suibtSave->click();
            QVERIFY(dlg->isVisible());
            dlg->cmbType->setCurrentIndex(1);
            dlg->suibtSave->click();
        });
        list->bAdd->trigger();
        QCOMPARE(rec.texts(), (QStringList{"The Type of account can not be empty!",
                                           "Saving the data has succeeded!"}));
        // Moves the stored balance from 100 to 120 as if activity had happened since the account
        // was set up.
        conn.exec(QStringLiteral("UPDATE JBAccountDetail SET Amount = Amount + 20"));
        whenModal<TfrmRePayEdit>([](TfrmRePayEdit* dlg) {
            QCOMPARE(dlg->cmbType->currentText(), QStringLiteral("Cash"));
            textBox(dlg, "BeginAmount")->setText(QStringLiteral("150"));
            dlg->suibtSave->click();
        });
        list->bEdit->trigger();
        // Raising the beginning amount from 100 to 150 shifts the balance by the difference: 120 +
        // 50 gives 170.
        QCOMPARE(Decimal::fromVariant(value(QStringLiteral("SELECT Amount FROM JBAccountDetail")))
                     .toString(2),
                 QStringLiteral("170.00"));

        // A code that matches nothing opens the account picker.
        registerPartnerWindows();
        installSelectionDialogHook(&WindowRegistry::create);
        // Queued before FindBaseByCode because that call blocks in the picker; the code "99" it
        // was given filters the picker to no rows.
        whenModal<TfrmSelectRePay>([](TfrmSelectRePay* dlg) {
            QCOMPARE(dlg->grid().rowCount(), 0); // the typed code filters
            // The filter "0" matches account code 01, and ChooseData returns that row as the
            // lookup result.
            dlg->suiCodeWhere->setText(QStringLiteral("0"));
            dlg->SearchData();
            QCOMPARE(columnValues(dlg->grid(), QStringLiteral("AccSubjectName")),
                     QStringList{"Till"});
            dlg->ChooseData();
        });
        const auto found = FindBaseByCode(mainConnection(), LookupKind::PaymentAccount,
                                          QStringLiteral("AccSubjectCode"), QStringLiteral("99"));
        QVERIFY(found);
        // The result's keys are lower-case column names.
        QCOMPARE(found->value(QStringLiteral("accsubjectcode")).toString(), QStringLiteral("01"));
        delete list;
    }

    // Runs after the accounts above exist: all three are the system's.
    void chartOfAccountsProtectsTheSystemAccounts()
    {
        MessageRecorder rec;
        TfrmAccountObj window;
        window.show();
        QTreeWidget* tree = window.suitreeBase;
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // The first child of the root is the funds account seeded by the previous slot.
        QTreeWidgetItem* funds = root->child(0);
        QCOMPARE(funds->text(0), QStringLiteral("货币资金"));
        // Add on the root, Return (edit) on the funds account and Delete on it each produce a
        // refusal; the three messages are compared in that order.
        tree->setCurrentItem(root);
        window.suibtAdd->click();
        tree->setCurrentItem(funds);
        QTest::keyClick(tree, Qt::Key_Return);
        window.suibtDelete->click();
        QCOMPARE(rec.texts(), (QStringList{"系统默认，不能在此增加科目", "该科目系统默认,不能修改!",
                                           "该科目系统默认,不能删除!"}));

        // An account added under a system account is the user's own.
        rec.clear();
        whenModal<TfrmTypeEdit>([](TfrmTypeEdit* edit) {
            QCOMPARE(edit->windowTitle(), QStringLiteral("会计科目编辑"));
            edit->suidnName->setText(QStringLiteral("Bank"));
            edit->suibtSave->click();
        });
        // The current item is still the funds account, so the new account is added under it and
        // becomes the current item.
        window.suibtAdd->click();
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Bank"));
        // Confirms the delete; a user account is removed from both the tree and the table.
        rec.answers << true;
        window.suibtDelete->click();
        QCOMPARE(funds->childCount(), 1);
        QVERIFY(
            !value(QStringLiteral("SELECT 1 FROM JBAccountObj WHERE TypeName = 'Bank'")).isValid());
    }

    void expenseNeedsItsCategory()
    {
        MessageRecorder rec;
        // Creates the Office category; its SonID is the key the saved expense must carry.
        const TNodeData office =
            AddCategory(mainSession(), ExpenseTypeTable(), {}, {}, QStringLiteral("Office"));
        auto* list = new TfrmExpenseInfo;
        list->show();
        whenModal<TfrmExepenseEdit>([](TfrmExepenseEdit* dlg) {
            textBox(dlg, "ExpenseCode")->setText(QStringLiteral("E1"));
            textBox(dlg, "ExpenseName")->setText(QStringLiteral("Stationery"));
            dlg->suibtSave->click();
        });
        // No category is selected in the tree yet, so the save is refused.
        list->bAdd->trigger();
        QCOMPARE(rec.texts(), QStringList{"The type can not be empty!"});

        // Clicking the first child of the tree's top item selects the Office category for the next
        // add.
        Q_EMIT list->suitreeType->itemClicked(list->suitreeType->topLevelItem(0)->child(0), 0);
        whenModal<TfrmExepenseEdit>([](TfrmExepenseEdit* dlg) {
            // E1 is reused because the first attempt was refused and stored nothing.
            textBox(dlg, "ExpenseCode")->setText(QStringLiteral("E1"));
            textBox(dlg, "ExpenseName")->setText(QStringLiteral("Stationery"));
            dlg->suibtSave->click();
        });
        list->bAdd->trigger();
        QCOMPARE(rec.texts().last(), QStringLiteral("Saving the data has succeeded!"));
        QCOMPARE(value(QStringLiteral("SELECT TypeNo FROM JBExpense")).toString(), office.SonID);
        delete list;

        // The picker opens on the second top-level category unless told otherwise.
        const TNodeData income =
            AddCategory(mainSession(), ExpenseTypeTable(), {}, {}, QStringLiteral("Income"));
        mainConnection().exec(QStringLiteral("INSERT INTO JBExpense (ExpenseNo, ExpenseCode, "
                                             "ExpenseName, TypeNo) VALUES ('1111000099', 'I1', "
                                             "'Rent received', ?)"),
                              {income.SonID});
        // A fresh picker per value: intTopCategory 1 lists Income's I1, and 0 lists Office's E1.
        for (int top : {1, 0}) {
            TfrmSelectExpense picker;
            picker.intTopCategory = top;
            picker.IniForm();
            QCOMPARE(columnValues(picker.grid(), QStringLiteral("ExpenseCode")),
                     QStringList{top == 1 ? "I1" : "E1"});
        }
    }

    void clientLevelCodeIsUnique()
    {
        MessageRecorder rec;
        auto* list = new TfrmClientLevelInfo;
        list->show();
        // Both levels use code A, so the second save is refused and only Gold is listed.
        for (const char* name : {"Gold", "Silver"}) {
            whenModal<TfrmClientLevelEdit>([name](TfrmClientLevelEdit* dlg) {
                textBox(dlg, "LevelCode")->setText(QStringLiteral("A"));
                textBox(dlg, "LevelName")->setText(QLatin1String(name));
                dlg->suibtSave->click();
            });
            list->bAdd->trigger();
        }
        QCOMPARE(rec.texts(), (QStringList{"Saving the data has succeeded!",
                                           "saving data has failed. The same code exists!"}));
        QCOMPARE(columnValues(list->grid(), QStringLiteral("LevelName")), QStringList{"Gold"});
        delete list;
    }

    void stockMovementKindsAreNumberedAndTheDialogStaysOpen()
    {
        MessageRecorder rec;
        // The number the first new type should receive: one past the current maximum, or 1 on an
        // empty table.
        const int next =
            value(QStringLiteral("SELECT COALESCE(MAX(STInOutTypeNo), 0) FROM JBSTInOutType"))
                .toInt() +
            1;
        auto* list = new TfrmInOutTypeInFo;
        list->show();
        whenModal<TfrmInOutTypeEdit>([](TfrmInOutTypeEdit* dlg) {
            textBox(dlg, "Name")->setText(QStringLiteral("Gift out"));
            // Saving without choosing the in/out flag is refused; the flag combo starts with no
            // selection.
            dlg->suibtSave->click();
            QCOMPARE(choice(dlg, "InOutFlag")->currentIndex(), -1);
            choice(dlg, "InOutFlag")->setCurrentIndex(1);
            dlg->suibtSave->click();
            // After a successful save the dialog stays open with the name cleared, ready for the
            // next entry.
            QVERIFY(dlg->isVisible());
            QCOMPARE(textBox(dlg, "Name")->text(), QString());
            textBox(dlg, "Name")->setText(QStringLiteral("Found stock"));
            choice(dlg, "InOutFlag")->setCurrentIndex(0);
            dlg->suibtSave->click();
        });
        list->bAdd->trigger();
        QCOMPARE(rec.texts(),
                 (QStringList{"Please choose In-and-Out Warehouse Type !",
                              "Saving the data has succeeded!", "Saving the data has succeeded!"}));
        // Name, InOutFlag and SysFlag concatenated: flag index 1 is stored as 1, and a type added
        // here has SysFlag 0.
        QCOMPARE(value(QStringLiteral("SELECT Name || InOutFlag || SysFlag FROM JBSTInOutType "
                                      "WHERE STInOutTypeNo = %1")
                           .arg(next))
                     .toString(),
                 QStringLiteral("Gift out10"));
        // Example: if the table's maximum was 5, the two new types get numbers 6 and 7.
        QCOMPARE(value(QStringLiteral("SELECT Name FROM JBSTInOutType WHERE STInOutTypeNo = %1")
                           .arg(next + 1))
                     .toString(),
                 QStringLiteral("Found stock"));
        delete list;
    }
};

QTEST_MAIN(TestOtherBaseWindows)
#include "tst_otherbasewindows.moc"
