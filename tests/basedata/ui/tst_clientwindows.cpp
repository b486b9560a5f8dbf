/*
 * Drives the client list, the client edit dialog, the client picker and the client type window as
 * a user would, checking both the stored rows and the messages shown. All tests share one book
 * reached through mainConnection. init empties the check, client and client type tables, so every
 * test starts from rows it inserts itself. Modal dialogs are handled by whenModal callbacks, which
 * are armed before the action that opens them. MessageRecorder collects message texts and kinds
 * and supplies queued answers to questions.
 */
#include "base/decimal.h"
#include "common/lookup.h"
#include "sql/connection.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "support/ui/windowtesting.h"
#include "ui/basedata/client.h"
#include "ui/basedata/partnertypes.h"
#include "ui/basedata/partnerwindows.h"
#include "ui/framework/context.h"
#include "ui/framework/roottypebase.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace
{

// Reads one column of the client with the given code. The delete check below expects a null value
// once that client is gone.
QVariant clientValue(const QString& code, const char* column)
{
    return mainConnection().scalar(
        QStringLiteral("SELECT %1 FROM JBClient WHERE ClientCode = ?").arg(QLatin1String(column)),
        {code});
}

QString amountText(const QString& code, const char* column)
{
    // Amounts are compared as text with two decimals, so 100 reads as "100.00".
    return Decimal::fromVariant(clientValue(code, column)).toString(2);
}

void addClient(const QString& no, const QString& code, const QString& name,
               const QVariant& operatorRight = {})
{
    // Inserts straight into the table, bypassing the services, so the rows exist before any window
    // opens. StopFlag is 0, and OperatorRight is null unless one is given.
    mainConnection().exec(QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode, ClientName,"
                                         " StopFlag, OperatorRight) VALUES (?, ?, ?, 0, ?)"),
                          {no, code, name, operatorRight});
}

} // namespace

// The client list, its edit dialog and the client picker.
class TestClientWindows : public QObject
{
    Q_OBJECT
    TestEnv env;
    QString book;

private Q_SLOTS:
    void initTestCase()
    {
        // The book name is kept so that a second connection can open the same book later.
        book = env.createBook();
        env.loginAsAdmin(book, &mainSession());
        // Registration lets WindowRegistry::create build the partner windows. The same creator is
        // handed to the selection dialog hook.
        registerPartnerWindows();
        installSelectionDialogHook(&WindowRegistry::create);
    }
    void init()
    {
        Connection& conn = mainConnection();
        // CKXSCheck rows point at clients by ClientNo, so they are removed along with the clients.
        conn.exec(QStringLiteral("DELETE FROM CKXSCheck"));
        conn.exec(QStringLiteral("DELETE FROM JBClient"));
        conn.exec(QStringLiteral("DELETE FROM JBClientType"));
    }

    void clientLifeCycle()
    {
        MessageRecorder rec;
        addClient(QStringLiteral("1111000001"), QStringLiteral("0007"), QStringLiteral("Quay Co"));
        // The window is created on the heap and deleted at the end of the test.
        auto* list = new TfrmClientInfo;
        list->show();
        QCOMPARE(list->grid().rowCount(), 1);

        // Added with an empty code: the next numeric code, receivable = opening.
        whenModal<TfrmClientEdit>([&rec](TfrmClientEdit* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Client Edit"));
            textBox(dlg, "ClientName")->setText(QStringLiteral("Harbour Traders"));
            textBox(dlg, "PreAmount")->setText(QStringLiteral("100"));
            dlg->suibtSave->click();
            // If the dialog stays open, the recorded messages are joined with '|' to show why.
            QVERIFY2(!dlg->isVisible(), qPrintable(rec.texts().join(u'|')));
        });
        // Triggering Add runs the callback armed above as soon as the edit dialog goes modal.
        list->bAdd->trigger();
        QCOMPARE(rec.texts(), QStringList{"Saving the data has succeeded!"});
        // The only existing code is 0007, so the empty code becomes the next number, 0008.
        const QString code = QStringLiteral("0008");
        QCOMPARE(clientValue(code, "ClientName").toString(), QStringLiteral("Harbour Traders"));
        QCOMPARE(amountText(code, "NeedRecive"), QStringLiteral("100.00"));
        // OperatorRight is the creating user's number wrapped in P's.
        // operatorSeesSharedClientsOnly uses this same shape for a user's rights.
        QCOMPARE(clientValue(code, "OperatorRight").toString(),
                 QStringLiteral("P%1P").arg(mainSession().user.strUserNo));
        QCOMPARE(clientValue(code, "PriceLevel").toInt(), 0);
        QCOMPARE(list->grid().currentValue(QStringLiteral("ClientCode")).toString(), code);

        // The lowercase "harbour" still finds "Harbour Traders" and not "Quay Co".
        list->suiedtName->setText(QStringLiteral("harbour"));
        QTest::keyClick(list->suiedtName, Qt::Key_Return);
        QCOMPARE(columnValues(list->grid(), QStringLiteral("ClientCode")), QStringList{code});

        // A document moves the receivable on another workstation meanwhile.
        Connection other{QStringLiteral("otherDesk")};
        QVERIFY(env.open(other, book));
        other.exec(QStringLiteral("UPDATE JBClient SET NeedRecive = NeedRecive + 30 WHERE "
                                  "ClientCode = ?"),
                   {code});

        whenModal<TfrmClientEdit>([](TfrmClientEdit* dlg) {
            // Pressing Return on the grid opened the current client in Edit mode.
            QCOMPARE(dlg->intEdit, int(TfrmRootSet::Edit));
            textBox(dlg, "TelePhone")->setText(QStringLiteral("555-0101"));
            dlg->suibtSave->click();
        });
        QTest::keyClick(list->dbgBaseInfo, Qt::Key_Return);
        QCOMPARE(clientValue(code, "TelePhone").toString(), QStringLiteral("555-0101"));
        // The dialog loaded a receivable of 100 before the other desk added 30. Saving only the
        // telephone must leave the stored 130 untouched.
        QCOMPARE(amountText(code, "NeedRecive"), QStringLiteral("130.00"));

        whenModal<TfrmClientEdit>([](TfrmClientEdit* dlg) {
            textBox(dlg, "PreAmount")->setText(QStringLiteral("150"));
            dlg->suibtSave->click();
        });
        list->bEdit->trigger();
        QCOMPARE(amountText(code, "PreAmount"), QStringLiteral("150.00"));
        // Raising the opening amount from 100 to 150 moves the receivable by the difference: 130 +
        // 50 = 180.
        QCOMPARE(amountText(code, "NeedRecive"), QStringLiteral("180.00"));

        // The picker opens for a code that matches nothing and returns the chosen client.
        whenModal<TfrmSelectClient>([code](TfrmSelectClient* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Choose client"));
            dlg->suicmbSelectType->setCurrentIndex(1);
            // "traders" appears only in the new client's name, not in any code, so it matches one
            // row under the search type chosen above.
            dlg->suiCodeWhere->setText(QStringLiteral("traders"));
            dlg->SearchData();
            QCOMPARE(columnValues(dlg->grid(), QStringLiteral("ClientCode")), QStringList{code});
            dlg->ChooseData();
        });
        // No client code matches "x", so the picker opens. The row chosen there comes back with
        // lowercase column keys.
        const auto found = FindBaseByCode(mainConnection(), LookupKind::Client,
                                          QStringLiteral("ClientCode"), QStringLiteral("x"));
        QVERIFY(found);
        QCOMPARE(found->value(QStringLiteral("clientcode")).toString(), code);

        // A client used by a document stays; an unused one goes.
        mainConnection().exec(QStringLiteral("INSERT INTO CKXSCheck (OrderNo, ClientNo) VALUES "
                                             "('XS1', '1111000001')"));
        list->suiedtName->clear();
        list->btSearch->click();
        rec.clear();
        // Two yes answers are queued, one for each delete below.
        rec.answers << true << true;
        QVERIFY(list->grid().selectValue(QStringLiteral("ClientCode"), QStringLiteral("0007")));
        list->bDeleteOrder->trigger();
        QCOMPARE(
            rec.lastText(),
            QStringLiteral("The data has set up the business relation, it can not be deleted."));
        QVERIFY(list->grid().selectValue(QStringLiteral("ClientCode"), code));
        list->bDeleteOrder->trigger();
        QCOMPARE(columnValues(list->grid(), QStringLiteral("ClientCode")), QStringList{"0007"});
        // The deleted client's row is gone from the table, not just from the grid.
        QVERIFY(clientValue(code, "ClientNo").isNull());
        delete list;
    }

    void checksKeepTheDialogOpen()
    {
        MessageRecorder rec;
        addClient(QStringLiteral("1111000001"), QStringLiteral("0007"), QStringLiteral("Quay Co"));
        // The dialog is set up by hand as the list would do: target table, key and Add mode.
        TfrmClientEdit dlg;
        dlg.strTableName = QStringLiteral("JBClient");
        dlg.strTableKey = QStringLiteral("ClientNo");
        dlg.intEdit = TfrmRootSet::Add;
        dlg.show();
        // Saving with an empty name gives a hint rather than an error, and the dialog stays open.
        dlg.suibtSave->click();
        QCOMPARE(rec.lastText(), QStringLiteral("The name of client can not be empty"));
        QCOMPARE(rec.boxes.last().kind, Messages::Kind::Hint);
        QVERIFY(dlg.isVisible());
        // Focus returns to the name editor so the user can type the missing name.
        QCOMPARE(dlg.focusWidget(), dlg.editorOf(QStringLiteral("ClientName")));

        textBox(&dlg, "ClientName")->setText(QStringLiteral("Second Quay"));
        textBox(&dlg, "ClientCode")->setText(QStringLiteral("0007"));
        dlg.suibtSave->click();
        QCOMPARE(rec.lastText(), QStringLiteral("saving data has failed. The same code exists!"));
        QCOMPARE(rec.boxes.last().kind, Messages::Kind::Error);
        QVERIFY(dlg.isVisible());
        // The dialog stays in Add mode after the refusal, so the next save inserts a new client.
        QCOMPARE(dlg.intEdit, int(TfrmRootSet::Add));

        // Going on adding starts the next client with an empty code and category.
        textBox(&dlg, "ClientCode")->clear();
        // With Continue checked, the dialog resets for another client instead of closing.
        dlg.suichkContinue->setChecked(true);
        dlg.suibtSave->click();
        QCOMPARE(rec.lastText(), QStringLiteral("Saving the data has succeeded!"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.intEdit, int(TfrmRootSet::Add));
        QCOMPARE(textBox(&dlg, "ClientCode")->text(), QString());
        // The cleared code became 0008 because 0007 is taken.
        QCOMPARE(clientValue(QStringLiteral("0008"), "ClientName").toString(),
                 QStringLiteral("Second Quay"));
    }

    void newClientTakesTheTreeCategory()
    {
        MessageRecorder rec;
        const TNodeData wholesale =
            AddCategory(mainSession(), ClientTypeTable(), {}, {}, QStringLiteral("Wholesale"));
        auto* list = new TfrmClientInfo;
        list->show();
        // The first top-level item holds the categories, and its first child is the one just
        // added.
        QTreeWidgetItem* node = list->suitreeType->topLevelItem(0)->child(0);
        QCOMPARE(node->text(0), QStringLiteral("Wholesale"));
        // Emitting the signal directly selects Wholesale as the current tree category, which the
        // add below takes over.
        Q_EMIT list->suitreeType->itemClicked(node, 0);
        whenModal<TfrmClientEdit>([](TfrmClientEdit* dlg) {
            QCOMPARE(dlg->pickerOf(QStringLiteral("TypeNo"))->name->text(),
                     QStringLiteral("Wholesale"));
            textBox(dlg, "ClientName")->setText(QStringLiteral("Bulk Buyer"));
            dlg->suibtSave->click();
        });
        list->bAdd->trigger();
        // init emptied the clients, so the first generated code is 0001.
        QCOMPARE(clientValue(QStringLiteral("0001"), "TypeNo").toString(), wholesale.SonID);
        QCOMPARE(columnValues(list->grid(), QStringLiteral("TypeName")), QStringList{"Wholesale"});

        // The category box is filled from the client type window used as a picker.
        const TNodeData retail =
            AddCategory(mainSession(), ClientTypeTable(), {}, {}, QStringLiteral("Retail"));
        whenModal<TfrmClientEdit>([](TfrmClientEdit* dlg) {
            // This picker callback is armed inside the edit callback, before the picker button
            // opens the type window.
            whenModal<TfrmClientTpye>([](TfrmClientTpye* types) {
                QTreeWidget* tree = types->suitreeBase;
                // Retail was added second, so it is the second child.
                tree->setCurrentItem(tree->topLevelItem(0)->child(1));
                QTest::keyClick(tree, Qt::Key_Return);
            });
            dlg->pickerOf(QStringLiteral("TypeNo"))->button->click();
            QCOMPARE(dlg->pickerOf(QStringLiteral("TypeNo"))->name->text(),
                     QStringLiteral("Retail"));
            dlg->suibtSave->click();
        });
        list->bEdit->trigger();
        QCOMPARE(clientValue(QStringLiteral("0001"), "TypeNo").toString(), retail.SonID);
        delete list;
    }

    void operatorSeesSharedClientsOnly()
    {
        addClient(QStringLiteral("1111000001"), QStringLiteral("0001"), QStringLiteral("Shared"),
                  QStringLiteral("P0009P"));
        addClient(QStringLiteral("1111000002"), QStringLiteral("0002"), QStringLiteral("Other"),
                  QStringLiteral("P0003P"));
        addClient(QStringLiteral("1111000003"), QStringLiteral("0003"), QStringLiteral("Open"));
        addTestOperator(mainConnection(), QStringLiteral("0009"));
        // The context is saved before switching the user and restored right after the windows are
        // built. Only their construction runs as operator 0009.
        const Context saved = ctx();
        mainSession().user.strUserNo = QStringLiteral("0009");
        mainSession().user.strUserCode = QStringLiteral("c0009");
        TfrmClientInfo list;
        TfrmSelectClient picker;
        ctx() = saved;
        // Loaded without showing: the rows, not the operator's window rights.
        list.IniForm();
        // IniForm runs here too, after the context has been restored.
        picker.IniForm();
        // 0001 is shared with P0009P, and 0003 has no OperatorRight, so both are shown. 0002
        // carries only P0003P and is hidden.
        QCOMPARE(columnValues(list.grid(), QStringLiteral("ClientCode")),
                 (QStringList{"0001", "0003"}));
        QCOMPARE(columnValues(picker.grid(), QStringLiteral("ClientCode")),
                 (QStringList{"0001", "0003"}));
    }
};

QTEST_MAIN(TestClientWindows)
#include "tst_clientwindows.moc"
