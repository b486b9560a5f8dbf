/*
 * Tests the operator list TfrmUserInfo and the password dialog. whenModal registers a handler for
 * the next modal dialog of a type before the action that opens it, so the handler runs while the
 * triggering call is blocked. Together these cover adding, editing, the duplicate-code refusal,
 * opening the rights editor and deleting, with stored values read back from JBUser. A separate
 * test changes the logged-in administrator's password, first with a wrong old password.
 */
#include "base/password.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "support/ui/windowtesting.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/users/userrightedit.h"
#include "ui/users/userwindows.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace
{

// Reads one JBUser column for a code and gives an invalid QVariant when no row matches. The column
// name is spliced into the SQL text, so only literal column names are passed.
QVariant userValue(const QString& code, const char* column)
{
    return mainConnection().scalar(
        QStringLiteral("SELECT %1 FROM JBUser WHERE UserCode = ?").arg(QLatin1String(column)),
        {code});
}

// Fills the edit dialog, deriving the name as "Name " plus the code.
void fill(TfrmUserEdit* dlg, const QString& code, const QString& password, const QString& confirm)
{
    dlg->edtCode->setText(code);
    dlg->edtName->setText(QStringLiteral("Name ") + code);
    dlg->edtPassword->setText(password);
    dlg->edtConfirm->setText(confirm);
}

} // namespace

// The operator list with its edit dialog, and the password change.
class TestUserWindows : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase() { env.loginAsAdmin(env.createBook(), &mainSession()); }

    void operatorLifeCycle()
    {
        MessageRecorder rec;
        // Created on the heap and deleted at the end of the test. At first it lists only the
        // administrator.
        auto* list = new TfrmUserInfo;
        list->show();
        QCOMPARE(list->grid().rowCount(), 1); // the administrator

        // A mismatched confirmation keeps the dialog open; corrected, it saves.
        whenModal<TfrmUserEdit>([&rec](TfrmUserEdit* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Operator Edit"));
            fill(dlg, QStringLiteral("amy"), QStringLiteral("a1"), QStringLiteral("a2"));
            dlg->suibtSave->click();
            QVERIFY(dlg->isVisible());
            QCOMPARE(rec.lastText(),
                     QStringLiteral("The password is not consistent with the affirmed password!"));
            dlg->edtConfirm->setText(QStringLiteral("a1"));
            dlg->suibtSave->click();
            QVERIFY2(!dlg->isVisible(), qPrintable(rec.texts().join(u'|')));
        });
        // Opens the add dialog, which the handler above fills and saves; the call returns once the
        // dialog closes.
        list->bAdd->trigger();
        QCOMPARE(rec.lastText(), QStringLiteral("Saving the data has succeeded!"));
        const QString stored = userValue(QStringLiteral("amy"), "Password").toString();
        // The stored value is checked with Password::verify, not compared with the plain text.
        QVERIFY(Password::verify(QStringLiteral("a1"), stored));
        QCOMPARE(list->grid().rowCount(), 2);
        QCOMPARE(list->grid().currentValue(QStringLiteral("UserCode")).toString(),
                 QStringLiteral("amy"));

        // Modify: the password fields start empty and, left empty, keep the password.
        whenModal<TfrmUserEdit>([](TfrmUserEdit* dlg) {
            QCOMPARE(dlg->edtCode->text(), QStringLiteral("amy"));
            QVERIFY(dlg->edtPassword->text().isEmpty());
            dlg->edtName->setText(QStringLiteral("Amy Stone"));
            dlg->chkStop->setChecked(true);
            dlg->suibtSave->click();
        });
        list->bEdit->trigger();
        QCOMPARE(userValue(QStringLiteral("amy"), "UserName").toString(),
                 QStringLiteral("Amy Stone"));
        QCOMPARE(userValue(QStringLiteral("amy"), "StopFlag").toInt(), 1);
        // The password fields were left empty, so the stored value is the same as before.
        QCOMPARE(userValue(QStringLiteral("amy"), "Password").toString(), stored);

        // A second operator with the same code is refused and the dialog stays.
        rec.clear();
        whenModal<TfrmUserEdit>([&rec](TfrmUserEdit* dlg) {
            // "AMY" differs from "amy" only in case, yet the save is refused as the same code.
            fill(dlg, QStringLiteral("AMY"), {}, {});
            dlg->suibtSave->click();
            QVERIFY(dlg->isVisible());
            QCOMPARE(rec.lastText(),
                     QStringLiteral("saving data has failed. The same code exists!"));
        });
        list->bAdd->trigger();

        // "Authorization" opens the rights editor for the current operator.
        const QString amyNo = userValue(QStringLiteral("amy"), "UserNo").toString();
        // Captures amy's UserNo by value. The editor must receive it as strOPN0 and label itself
        // with the edited name.
        whenModal<TfrmUserRightEdit>([amyNo](TfrmUserRightEdit* editor) {
            QCOMPARE(editor->strOPN0, amyNo);
            QCOMPARE(editor->lblUser->text(), QStringLiteral("Current User：Amy Stone"));
        });
        list->actAuthorization->trigger();

        // Delete: the administrator stays, the operator goes when confirmed.
        rec.clear();
        QVERIFY(
            list->grid().selectValue(QStringLiteral("UserCode"), mainSession().user.strUserCode));
        // The administrator is selected, so the delete is refused outright without a question.
        list->bDeleteOrder->trigger();
        QCOMPARE(rec.lastText(), QStringLiteral("System administrator's data can not be deleted!"));
        QVERIFY(list->grid().selectValue(QStringLiteral("UserCode"), QStringLiteral("amy")));
        // No answer is queued, so the question is declined and both rows stay.
        list->bDeleteOrder->trigger(); // answered No
        QCOMPARE(list->grid().rowCount(), 2);
        rec.answers << true;
        list->bDeleteOrder->trigger();
        QCOMPARE(list->grid().rowCount(), 1);
        QVERIFY(!userValue(QStringLiteral("amy"), "UserNo").isValid());
        delete list;
    }

    void changePassword()
    {
        MessageRecorder rec;
        TfrmChangePasswoed dlg;
        dlg.show();
        // The OK button is taken from the dialog's only button box.
        auto* ok = dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        dlg.edtOldPassword->setText(QStringLiteral("wrong"));
        dlg.edtNewPassword->setText(QStringLiteral("fresh"));
        dlg.edtConfirm->setText(QStringLiteral("fresh"));
        ok->click();
        QCOMPARE(rec.lastText(), QStringLiteral("The old password you input is wrong!"));
        QVERIFY(dlg.isVisible());

        dlg.edtOldPassword->setText(QStringLiteral("secret")); // the book's admin password
        ok->click();
        QCOMPARE(rec.lastText(), QStringLiteral("Change passowrd succeed!"));
        QVERIFY(!dlg.isVisible());
        // Confirms against the database that the new password is now the one accepted for the
        // administrator.
        QVERIFY(CheckUserPassword(mainConnection(), mainSession().user.strUserCode,
                                  QStringLiteral("fresh")));
    }
};

QTEST_MAIN(TestUserWindows)
#include "tst_userwindows.moc"
