#include "basedata/goods.h"
#include "sql/connection.h"
#include "support/ui/windowtesting.h"
#include "ui/basedata/goodsedit.h"
#include "ui/basedata/goodswindows.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/shell/useaccount.h"
#include "ui/users/userrightedit.h"
#include "users/operators.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace
{

QVariant goodsValue(const QString& code, const char* column)
{
    return mainConnection().scalar(
        QStringLiteral("SELECT %1 FROM JBGoods WHERE GoodsCode = ?").arg(QLatin1String(column)),
        {code});
}

void check(QTableWidget* table, int row)
{
    table->item(row, 0)->setCheckState(Qt::Checked);
}

// The row of the right type caption in the editor's right list; -1 when missing.
int rowOf(QTableWidget* table, const QString& caption)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 1)->text() == caption)
            return r;
    return -1;
}

// Chooses the group that offers the module and makes the module the current row.
bool showModule(TfrmUserRightEdit& editor, const QString& moduleName)
{
    QTreeWidgetItem* root = editor.tvGroup->topLevelItem(0);
    for (int g = 0; g < root->childCount(); ++g) {
        editor.GroupChosen(root->child(g));
        const int row = rowOf(editor.dbgModule, moduleName);
        if (row >= 0) {
            editor.dbgModule->setCurrentCell(row, 1);
            return true;
        }
    }
    return false;
}

// Logs the operator into the open book through the account dialog's login page.
bool logIn(const QString& name, const QString& password)
{
    TfrmUseAccount dialog;
    dialog.setActivePage(TfrmUseAccount::tbsLogin);
    dialog.show();
    dialog.findChild<QComboBox*>(QStringLiteral("cmbUserName"))->setCurrentText(name);
    dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(password);
    dialog.findChild<QPushButton*>(QStringLiteral("btLoginEnter"))->click();
    return dialog.Loginflag == 1;
}

} // namespace

// A system operator grants a clerk viewing and adding goods in the rights editor;
// the clerk, logged in, can add goods but not delete them, in the window and in
// the service.
class TestGoodsRightsEndToEnd : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        mainSession().book.strOrgDptNo = QStringLiteral("1111");
    }

    void clerkMayAddButNotDeleteGoods()
    {
        MessageRecorder rec;
        OperatorInput clerk;
        clerk.code = QStringLiteral("clerk");
        clerk.name = QStringLiteral("Clerk");
        clerk.password = clerk.confirmPassword = QStringLiteral("c1");
        const QString clerkNo = SaveOperator(mainSession(), clerk);

        {
            TfrmUserRightEdit editor;
            editor.strOPN0 = clerkNo;
            editor.strOPName = clerk.name;
            editor.show();
            QVERIFY(showModule(editor, QStringLiteral("Goods")));
            editor.btAuthorize->click();
            check(editor.dbgModule, editor.dbgModule->currentRow());
            const int add = rowOf(editor.dbgRight, QStringLiteral("Add"));
            QVERIFY(add >= 0);
            check(editor.dbgRight, add); // brings the viewing right
            QVERIFY(editor.SaveRights());
        }

        QVERIFY2(logIn(QStringLiteral("Clerk"), QStringLiteral("c1")),
                 qPrintable(rec.texts().join(u'|')));
        QCOMPARE(mainSession().user.strUserNo, clerkNo);

        auto* list = new TfrmGoodsInfo;
        list->show();
        QVERIFY(list->isVisible());
        QVERIFY(list->bAdd->isEnabled());
        QVERIFY(!list->bEdit->isEnabled());
        QVERIFY(!list->bDeleteOrder->isEnabled());

        whenModal<TfrmGoodsEdit>([&rec](TfrmGoodsEdit* dlg) {
            qobject_cast<QLineEdit*>(dlg->editorOf(QStringLiteral("GoodsCode")))
                ->setText(QStringLiteral("R1"));
            qobject_cast<QLineEdit*>(dlg->editorOf(QStringLiteral("GoodsName")))
                ->setText(QStringLiteral("Ruler"));
            dlg->suibtSave->click();
            QCOMPARE(rec.lastText(), QStringLiteral("Saving the data has succeeded!"));
        });
        list->bAdd->trigger();
        const QString ruler = goodsValue(QStringLiteral("R1"), "GoodsNo").toString();
        QVERIFY(!ruler.isEmpty());

        // The disabled action does nothing; the service refuses as well.
        rec.answers << true;
        list->bDeleteOrder->trigger();
        QVERIFY(goodsValue(QStringLiteral("R1"), "GoodsNo").isValid());
        QCOMPARE(DeleteGoods(mainSession(), ruler).message,
                 QStringLiteral("You are not authorized to use this function!"));
        QVERIFY(goodsValue(QStringLiteral("R1"), "GoodsNo").isValid());
        delete list;
    }
};

QTEST_MAIN(TestGoodsRightsEndToEnd)
#include "tst_goodsrightsendtoend.moc"
