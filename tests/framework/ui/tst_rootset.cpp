/*
 * Tests the TfrmRootSet edit dialog base through a store dialog bound to JBStore. It covers
 * adding, editing and viewing a record, continued adding, a key containing a quote, duplicate
 * codes, a missing organisation code and the question asked on closing with unsaved changes. Each
 * test checks the dialog's state and also the JBStore row through direct queries. MessageRecorder
 * captures the message boxes and supplies the answers to questions. init sets the book's
 * organisation code before every test, because one test clears it.
 */
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/context.h"
#include "ui/framework/rootset.h"
#include "ui/framework/tdmfm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace
{

// Exact text of the unsaved-changes question, compared character for character.
const QString Unsaved = QStringLiteral("The data haven't been saved .,are you sure to exit?");

// A store edit dialog: code and name are edited; StopFlag is not shown.
class TfrmStoreEdit : public TfrmRootSet
{
public:
    // The mode selects Add, Edit or View, and key names the StoreNo row loaded for Edit and View.
    // Only StoreCode and StoreName are bound, so StopFlag is left to the table.
    TfrmStoreEdit(int mode, const QString& key = {}) : TfrmRootSet(QStringLiteral("frmStoreEdit"))
    {
        strTableName = QStringLiteral("JBStore");
        strTableKey = QStringLiteral("StoreNo");
        strBaseSQL = QStringLiteral("SELECT * FROM JBStore WHERE 1=1");
        strKeyValue = key;
        intEdit = mode;
        strModuleCName = QStringLiteral("Store");
        auto* form = new QFormLayout(pnlBody);
        form->addRow(QStringLiteral("Code"), code);
        form->addRow(QStringLiteral("Name"), name);
        bindEditor(code, QStringLiteral("StoreCode"));
        bindEditor(name, QStringLiteral("StoreName"));
    }
    QLineEdit* code = new QLineEdit(this);
    QLineEdit* name = new QLineEdit(this);
};

// Returns the code, name and StopFlag of one store, or an empty list when the key matches no row.
QVariantList storeRow(const QString& storeNo)
{
    SqlRows q = mainConnection().exec(
        QStringLiteral("SELECT StoreCode, StoreName, StopFlag FROM JBStore WHERE StoreNo = ?"),
        {storeNo});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
}

int countStores()
{
    return mainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM JBStore")).toInt();
}

// Adds a store through the dialog, using F5 as the save key. It returns the new key from
// dataSaved, or an empty string unless exactly one save happened and the dialog closed.
QString addStore(const QString& code, const QString& name)
{
    TfrmStoreEdit dlg(TfrmRootSet::Add);
    QSignalSpy saved(&dlg, &TfrmRootSet::dataSaved);
    dlg.show();
    dlg.code->setText(code);
    dlg.name->setText(name);
    QTest::keyClick(dlg.name, Qt::Key_F5);
    if (saved.count() != 1 || dlg.isVisible())
        return {};
    return saved[0][0].toString();
}

} // namespace

class TestRootSet : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase() { env.loginAsAdmin(env.createBook(), &mainSession()); }
    // Reset before each test, since addingNeedsTheOrganisationCode clears it.
    void init() { mainSession().book.strOrgDptNo = QStringLiteral("1111"); }

    void addEditViewRoundTrip()
    {
        MessageRecorder rec;
        const QString key = addStore(QStringLiteral("S01"), QStringLiteral("Main store"));
        QVERIFY(!key.isEmpty());
        QCOMPARE(storeRow(key), (QVariantList{"S01", "Main store", 0}));
        QVERIFY(mainConnection().hasRows(
            QStringLiteral("SELECT 1 FROM XTUserLog WHERE ActionContent = 'Add Store'")));

        // A column the dialog does not show keeps its value through an edit.
        mainConnection().exec(QStringLiteral("UPDATE JBStore SET StopFlag = 1 WHERE StoreNo = ?"),
                              {key});
        {
            TfrmStoreEdit dlg(TfrmRootSet::Edit, key);
            QSignalSpy saved(&dlg, &TfrmRootSet::dataSaved);
            dlg.show();
            QCOMPARE(dlg.code->text(), QStringLiteral("S01"));
            QCOMPARE(dlg.name->text(), QStringLiteral("Main store"));
            // Loading the record does not count as a change.
            QVERIFY(!dlg.isModified());
            dlg.name->setText(QStringLiteral("Central store"));
            dlg.suibtSave->click();
            QCOMPARE(saved.count(), 1);
            QVERIFY(!dlg.isVisible());
        }
        QCOMPARE(storeRow(key), (QVariantList{"S01", "Central store", 1}));
        QVERIFY(mainConnection().hasRows(
            QStringLiteral("SELECT 1 FROM XTUserLog WHERE ActionContent = 'Modify Store'")));

        {
            TfrmStoreEdit dlg(TfrmRootSet::View, key);
            dlg.show();
            QCOMPARE(dlg.name->text(), QStringLiteral("Central store"));
            // View mode makes the editors read-only and disables save, and F5 neither saves nor
            // closes.
            QVERIFY(dlg.name->isReadOnly());
            QVERIFY(!dlg.suibtSave->isEnabled());
            QTest::keyClick(dlg.name, Qt::Key_F5);
            QVERIFY(dlg.isVisible());
        }
        QVERIFY(rec.boxes.isEmpty());
    }

    // With "continue" checked, saving keeps the dialog open in Add mode with the name still
    // entered, so the second record differs only by its new code.
    void goOnAddingStartsTheNextRecord()
    {
        TfrmStoreEdit dlg(TfrmRootSet::Add);
        QSignalSpy saved(&dlg, &TfrmRootSet::dataSaved);
        dlg.show();
        dlg.suichkContinue->setChecked(true);
        dlg.code->setText(QStringLiteral("S10"));
        dlg.name->setText(QStringLiteral("First"));
        dlg.suibtSave->click();
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.intEdit, int(TfrmRootSet::Add));
        dlg.code->setText(QStringLiteral("S11"));
        dlg.suibtSave->click();
        QCOMPARE(saved.count(), 2);
        const QString first = saved[0][0].toString();
        const QString second = saved[1][0].toString();
        QVERIFY(first != second);
        QCOMPARE(storeRow(first), (QVariantList{"S10", "First", 0}));
        QCOMPARE(storeRow(second), (QVariantList{"S11", "First", 0}));
    }

    // The key is used as a plain value: it matches no row, so the editors stay empty, save stays
    // disabled and a single error box appears.
    void aKeyWithAQuoteIsAValue()
    {
        MessageRecorder rec;
        TfrmStoreEdit dlg(TfrmRootSet::Edit, QStringLiteral("x' OR '1'='1"));
        dlg.show();
        QVERIFY(dlg.code->text().isEmpty());
        QVERIFY(!dlg.suibtSave->isEnabled());
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes[0].kind, Messages::Kind::Error);
    }

    void closingWithUnsavedChangesAsks()
    {
        const QString key = addStore(QStringLiteral("S20"), QStringLiteral("Before"));
        MessageRecorder rec;
        TfrmStoreEdit dlg(TfrmRootSet::Edit, key);
        dlg.show();
        dlg.name->setText(QStringLiteral("After"));

        // Answering No cancels the Escape, so the dialog stays open.
        rec.answers << false;
        QTest::keyClick(dlg.name, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes[0].kind, Messages::Kind::Question);
        QCOMPARE(rec.boxes[0].text, Unsaved);
        QCOMPARE(rec.boxes[0].caption, QStringLiteral("Hint"));
        // defaultNo: No is the question's default button.
        QVERIFY(rec.boxes[0].defaultNo);

        // Answering Yes lets Cancel close without saving, so the row keeps "Before".
        rec.answers << true;
        dlg.suibtCancel->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(storeRow(key), (QVariantList{"S20", "Before", 0}));

        // Nothing changed: no question.
        rec.clear();
        TfrmStoreEdit untouched(TfrmRootSet::Edit, key);
        untouched.show();
        untouched.close();
        QVERIFY(!untouched.isVisible());
        QVERIFY(rec.boxes.isEmpty());
    }

    // With the organisation code empty, saving shows one box, keeps the dialog and its input, and
    // writes no row.
    void addingNeedsTheOrganisationCode()
    {
        mainSession().book.strOrgDptNo.clear();
        MessageRecorder rec;
        const int before = countStores();
        TfrmStoreEdit dlg(TfrmRootSet::Add);
        dlg.show();
        dlg.code->setText(QStringLiteral("S30"));
        dlg.suibtSave->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请先设置机构标志号！")});
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.code->text(), QStringLiteral("S30"));
        QCOMPARE(countStores(), before);
    }

    void aDuplicateCodeKeepsTheInput()
    {
        QVERIFY(!addStore(QStringLiteral("S40"), QStringLiteral("One")).isEmpty());
        MessageRecorder rec;
        const int before = countStores();
        TfrmStoreEdit dlg(TfrmRootSet::Add);
        dlg.show();
        dlg.code->setText(QStringLiteral("s40")); // codes compare case-insensitively
        dlg.name->setText(QStringLiteral("Two"));
        dlg.suibtSave->click();
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes[0].kind, Messages::Kind::Error);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.name->text(), QStringLiteral("Two"));
        // No row is added, and the input stays in place for correction.
        QCOMPARE(countStores(), before);
    }
};

QTEST_MAIN(TestRootSet)
#include "tst_rootset.moc"
