/*
 * Qt Test cases for the partner, store and employee windows. They check that each registered
 * window opens with its caption and object name, that list windows name their analysis query
 * windows, and that category windows save into their own tables. They also run the supplier,
 * employee and store edit flows. The book is created once and the related tables are emptied only
 * in initTestCase, so rows saved by one case remain for the cases after it. Edit dialogs and
 * selection dialogs are modal, so each is answered by a whenModal callback queued just before the
 * action that opens it; chooseNext does this for a selection dialog by searching a code and
 * choosing the match.
 */
#include "base/decimal.h"
#include "common/lookup.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "support/ui/windowtesting.h"
#include "ui/basedata/employee.h"
#include "ui/basedata/goodswindows.h"
#include "ui/basedata/partnertypes.h"
#include "ui/basedata/partnerwindows.h"
#include "ui/basedata/store.h"
#include "ui/basedata/supplier.h"
#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/roottypeedit.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <array>
#include <memory>

namespace
{

// Returns the single value of a query on the main connection, used to check what a save wrote.
QVariant value(const char* sql)
{
    return mainConnection().scalar(QLatin1String(sql));
}

// Chooses the row with the code in the selection dialog that opens next.
template <typename Dialog> void chooseNext(const QString& code)
{
    // The callback handles the next modal Dialog, so chooseNext must be called before the action
    // that opens it. The callback fills the code filter, searches, then chooses the found row.
    whenModal<Dialog>([code](Dialog* dlg) {
        dlg->suiCodeWhere->setText(code);
        dlg->SearchData();
        dlg->ChooseData();
    });
}

} // namespace

// The supplier, store and employee windows.
class TestStaffWindows : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerPartnerWindows();
        registerGoodsWindows();
        // Selection dialogs requested by lookups are created through WindowRegistry::create.
        installSelectionDialogHook(&WindowRegistry::create);
        // CKCurrStore holds stock rows keyed by StoreNo, so emptying it lets the store delete
        // check below start with no stock.
        for (const char* table : {"CKCurrStore", "CKJHCheck", "JBClient", "JBStore", "JBSupplier",
                                  "JBEmployee", "JBDepartMent"})
            mainConnection().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }

    void windowsOpenUnderTheirMenuNames_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        // Captions are compared exactly, including the trailing space in "Supplier Type ".
        const QList<std::pair<const char*, const char*>> windows{
            {"TfrmClientInfo", "Client"},
            {"TfrmSupplierInfo", "Supplier"},
            {"TfrmStoreInfo", "Warehouse"},
            {"TfrmEmployeeInfo", "Employee"},
            {"TfrmExpenseInfo", "Expense/Income"},
            {"TfrmRePayTypeInfo", "Payment Account"},
            {"TfrmBalanceType", "Payment method"},
            {"TfrmInOutTypeInFo", "Other in-and-out warehouse types"},
            {"TfrmClientLevelInfo", "Client Level"},
            {"TfrmClientTpye", "Client Type"},
            {"TfrmSupplierType", "Supplier Type "},
            {"TfrmDepartMent", "Department"},
            {"TfrmExpenseType", "Expense/Income Type"},
            {"TfrmAccountObj", "会计科目"},
            {"TfrmSelectClient", "Choose client"},
            {"TfrmSelectSupplier", "Choose supplier"},
            {"TfrmSelectStore", "Choose warehouse"},
            {"TfrmSelectEmployee", "Choose employee"},
            {"TfrmSelectExpense", "Choose Expense/Income"},
            {"TfrmSelectRePay", "Choose payment account"},
        };
        for (const auto& [name, caption] : windows)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
    }
    void windowsOpenUnderTheirMenuNames()
    {
        QFETCH(QString, className);
        QFETCH(QString, caption);
        const std::unique_ptr<QWidget> window(WindowRegistry::create(className, nullptr));
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), caption);
        // The object name is the class name without its leading T; for example TfrmClientInfo
        // gives frmClientInfo.
        QCOMPARE(window->objectName(), className.mid(1));
    }

    // The "Analysis" items name query windows of the menu, in the list's order.
    void analysisItemsNameMenuWindows_data()
    {
        // items counts the actions of the Analysis menu that are not separators, and firstWindow
        // is the class that the first one names.
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("firstWindow");
        QTest::newRow("clients") << "TfrmClientInfo" << 12 << "TfrmQryXSOrderTatol";
        QTest::newRow("suppliers") << "TfrmSupplierInfo" << 11 << "TfrmQryJHOrderTotal";
        QTest::newRow("employees") << "TfrmEmployeeInfo" << 4 << "TfrmQryCKEmployeeTotal";
        QTest::newRow("stores") << "TfrmStoreInfo" << 6 << "TfrmQryCKJHStoreTotal";
        QTest::newRow("expenses") << "TfrmExpenseInfo" << 10 << "TfrmQryJHExpenseTotal";
        QTest::newRow("payment accounts") << "TfrmRePayTypeInfo" << 6 << "TfrmQryJHPayTotal";
        QTest::newRow("goods") << "TfrmGoodsInfo" << 9 << "TfrmQryCKGoodsTotal";
    }
    void analysisItemsNameMenuWindows()
    {
        QFETCH(QString, className);
        QFETCH(int, items);
        QFETCH(QString, firstWindow);
        const std::unique_ptr<QWidget> window(WindowRegistry::create(className, nullptr));
        auto* list = qobject_cast<TfrmRootBaseInfo*>(window.get());
        QVERIFY(list);
        QStringList classes;
        // Separators carry no class and are skipped. Every other action's data must name a class,
        // so an empty entry fails and prints the whole list.
        for (const QAction* action : list->suipopReport->actions())
            if (!action->isSeparator())
                classes << action->data().toString();
        QCOMPARE(classes.size(), items);
        QVERIFY2(!classes.contains(QString()), qPrintable(classes.join(u',')));
        QCOMPARE(classes.first(), firstWindow);
    }

    // Each category window keeps its own table.
    void categoryWindowsAddToTheirTables_data()
    {
        // Each category window is paired with its table and the name column that a saved category
        // fills.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("nameColumn");
        const QList<std::array<const char*, 3>> windows{
            {"TfrmClientTpye", "JBClientType", "TypeName"},
            {"TfrmSupplierType", "JBSupplierType", "SupplierTypeName"},
            {"TfrmDepartMent", "JBDepartMent", "DepartmentName"},
            {"TfrmExpenseType", "JBExpenseType", "TypeName"},
        };
        for (const auto& [name, table, column] : windows)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(table)
                                << QString::fromLatin1(column);
    }
    void categoryWindowsAddToTheirTables()
    {
        QFETCH(QString, className);
        QFETCH(QString, table);
        QFETCH(QString, nameColumn);
        MessageRecorder rec;
        auto* window = qobject_cast<TfrmTypeBase*>(WindowRegistry::create(className, nullptr));
        QVERIFY(window);
        window->show();
        // The new category goes under the first top-level node, which is selected before Add.
        window->suitreeBase->setCurrentItem(window->suitreeBase->topLevelItem(0));
        whenModal<TfrmTypeEdit>([](TfrmTypeEdit* edit) {
            edit->suidnName->setText(QStringLiteral("Category X"));
            edit->suibtSave->click();
        });
        window->suibtAdd->click();
        // The window is only closed here.
        window->close();
        QVERIFY(mainConnection().hasRows(
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = 'Category X'").arg(table, nameColumn)));
        // The table is emptied so that Category X does not remain for later cases.
        mainConnection().exec(QStringLiteral("DELETE FROM %1").arg(table));
    }

    void supplierPayableFollowsTheOpeningAmount()
    {
        MessageRecorder rec;
        auto* list = new TfrmSupplierInfo;
        list->show();
        whenModal<TfrmSupplierEdit>([](TfrmSupplierEdit* dlg) {
            textBox(dlg, "SupplierName")->setText(QStringLiteral("Paper Mill"));
            textBox(dlg, "PreAmount")->setText(QStringLiteral("100"));
            dlg->suibtSave->click();
        });
        // The first supplier is given the code 0001 without one being typed.
        list->bAdd->trigger();
        QCOMPARE(rec.texts(), QStringList{"Saving the data has succeeded!"});
        QCOMPARE(value("SELECT SupplierCode FROM JBSupplier").toString(), QStringLiteral("0001"));
        // Takes 40 off the payable set from the opening amount of 100, leaving 60.
        mainConnection().exec(QStringLiteral("UPDATE JBSupplier SET NeedPay = NeedPay - 40"));
        whenModal<TfrmSupplierEdit>([](TfrmSupplierEdit* dlg) {
            // Raising the opening amount from 100 to 150 adds the difference of 50 to NeedPay, so
            // 60 becomes 110 instead of being reset to 150.
            textBox(dlg, "PreAmount")->setText(QStringLiteral("150"));
            dlg->suibtSave->click();
        });
        list->bEdit->trigger();
        QCOMPARE(Decimal::fromVariant(value("SELECT NeedPay FROM JBSupplier")).toString(2),
                 QStringLiteral("110.00"));

        // Queued before the lookup. The code "none" matches no supplier, and a supplier is still
        // returned once the selection dialog is answered with 0001.
        chooseNext<TfrmSelectSupplier>(QStringLiteral("0001"));
        const auto found = FindBaseByCode(mainConnection(), LookupKind::Supplier,
                                          QStringLiteral("SupplierCode"), QStringLiteral("none"));
        QVERIFY(found);
        // Field names in the returned record are read in lower case.
        QCOMPARE(found->value(QStringLiteral("suppliername")).toString(),
                 QStringLiteral("Paper Mill"));
        delete list;
    }

    void employeeInDepartmentIsASellerByDefault()
    {
        MessageRecorder rec;
        // Adds a Sales department; its SonID is the DepartmentNo that an employee saved under it
        // receives.
        const TNodeData sales =
            AddCategory(mainSession(), DepartmentTable(), {}, {}, QStringLiteral("Sales"));
        auto* list = new TfrmEmployeeInfo;
        list->show();
        // The first child of the first top-level node is the Sales node, and clicking it makes new
        // employees belong to Sales.
        QTreeWidgetItem* node = list->suitreeType->topLevelItem(0)->child(0);
        Q_EMIT list->suitreeType->itemClicked(node, 0);
        whenModal<TfrmEmployeeEdit>([](TfrmEmployeeEdit* dlg) {
            // An employee added under a department starts with CountermanFlag checked.
            QVERIFY(qobject_cast<QCheckBox*>(dlg->editorOf(QStringLiteral("CountermanFlag")))
                        ->isChecked());
            textBox(dlg, "EmployeeName")->setText(QStringLiteral("Dana Holt"));
            dlg->suibtSave->click();
        });
        list->bAdd->trigger();
        QCOMPARE(rec.texts(), QStringList{"Saving the data has succeeded!"});
        // Concatenates the first employee code 001, the Sales SonID and the flag 1.
        QCOMPARE(value("SELECT EmployeeCode || DepartmentNo || CountermanFlag FROM JBEmployee")
                     .toString(),
                 QStringLiteral("001") + sales.SonID + QStringLiteral("1"));
        QCOMPARE(columnValues(list->grid(), QStringLiteral("DepartmentName")),
                 QStringList{"Sales"});

        // Dates are typed; a missing one stays missing when other fields change.
        rec.clear();
        // An impossible month 13 shows the date-format message and keeps the dialog open. The
        // second save, with a valid date and a phone number, succeeds.
        whenModal<TfrmEmployeeEdit>([](TfrmEmployeeEdit* dlg) {
            textBox(dlg, "BirthDay")->setText(QStringLiteral("1990-13-01"));
            dlg->suibtSave->click();
            QVERIFY(dlg->isVisible());
            textBox(dlg, "BirthDay")->setText(QStringLiteral("1990-05-17"));
            textBox(dlg, "Telephoe")->setText(QStringLiteral("555-0199"));
            dlg->suibtSave->click();
        });
        list->bEdit->trigger();
        QCOMPARE(rec.texts(),
                 (QStringList{"Please enter the date as year-month-day, e.g. 2024-03-31.",
                              "Saving the data has succeeded!"}));
        QCOMPARE(value("SELECT BirthDay FROM JBEmployee").toDate(), QDate(1990, 5, 17));
        // JoinDate was never filled, and it stays NULL after the other fields were saved.
        QVERIFY(value("SELECT JoinDate FROM JBEmployee").isNull());
        whenModal<TfrmEmployeeEdit>([](TfrmEmployeeEdit* dlg) {
            QCOMPARE(textBox(dlg, "BirthDay")->text(), QStringLiteral("1990-05-17"));
        });
        // Opens the dialog again, which shows the saved birthday in year-month-day form.
        list->ViewData();
        delete list;
    }

    void storeKeeperChosenThroughTheEmployeePicker()
    {
        MessageRecorder rec;
        // An active employee with code 009, added directly so the picker can find it.
        mainConnection().exec(
            QStringLiteral("INSERT INTO JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, "
                           "CountermanFlag, StopFlag) VALUES ('1111000009', '009', 'Keeper', 0, "
                           "0)"));
        auto* list = new TfrmStoreInfo;
        list->show();
        whenModal<TfrmStoreEdit>([](TfrmStoreEdit* dlg) {
            textBox(dlg, "StoreName")->setText(QStringLiteral("North Depot"));
            // Queued inside the store dialog's callback, before the picker button opens the
            // employee selection; afterwards the picker shows the chosen employee's name.
            chooseNext<TfrmSelectEmployee>(QStringLiteral("009"));
            dlg->pickerOf(QStringLiteral("EmployeeNo"))->button->click();
            QCOMPARE(dlg->pickerOf(QStringLiteral("EmployeeNo"))->name->text(),
                     QStringLiteral("Keeper"));
            dlg->suibtSave->click();
        });
        list->bAdd->trigger();
        // The first store is given code 001 and stores the employee's number, not the employee's
        // code.
        QCOMPARE(value("SELECT StoreCode || ' ' || EmployeeNo FROM JBStore").toString(),
                 QStringLiteral("001 1111000009"));
        QCOMPARE(columnValues(list->grid(), QStringLiteral("EmployeeName")), QStringList{"Keeper"});

        // A store used by stock is not deleted.
        const QString store = value("SELECT StoreNo FROM JBStore").toString();
        // A stock row that refers to the store puts it in use.
        mainConnection().exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName) "
                                             "VALUES ('G1', 'G1', 'Pen')"));
        mainConnection().exec(
            QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo) VALUES (?, 'G1')"), {store});
        // Answers yes to the delete confirmation; the delete is still refused because the store is
        // in use.
        rec.answers << true;
        list->bDeleteOrder->trigger();
        QCOMPARE(
            rec.lastText(),
            QStringLiteral("The data has set up the business relation, it can not be deleted."));

        // As with suppliers, the unmatched code "zz" is resolved through the selection dialog
        // answered with 001, and the result carries the store's StoreNo.
        chooseNext<TfrmSelectStore>(QStringLiteral("001"));
        const auto found = FindBaseByCode(mainConnection(), LookupKind::Store,
                                          QStringLiteral("StoreCode"), QStringLiteral("zz"));
        QVERIFY(found);
        QCOMPARE(found->value(QStringLiteral("storeno")).toString(), store);
        delete list;
    }
};

QTEST_MAIN(TestStaffWindows)
#include "tst_staffwindows.moc"
