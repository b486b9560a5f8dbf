/*
 * Tests how print templates are kept per module in the XTReport table of one shared book.
 * ListTemplates orders a module's rows by their number read as a number, and new numbers follow
 * the greatest in the whole table, so all tests share one numbering and each works in its own
 * module. AddTemplate, SaveTemplate, RenameTemplate and DeleteTemplate report user mistakes as
 * Refusal codes, and delivered templates (InsertTemplate's last argument true) refuse rename and
 * delete. Files go out and in through ExportTemplate and ImportTemplate, whose names come from
 * TemplateNameOfFile and TemplateFilePath.
 */
#include "printing/defaulttemplates.h"
#include "printing/templatestore.h"
#include "sql/transaction.h"
#include "support/refusals.h"
#include "support/testenv.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{

ReportTemplate sampleTemplate(const QString& title)
{
    // Templates built here differ only in title, which is enough for the equality checks after
    // loading to tell them apart.
    return DefaultListTemplate(title, {{QStringLiteral("GoodsCode"), QStringLiteral("Code"), 80}});
}

QStringList namesOf(Connection& conn, const QString& module)
{
    // Names come in the order ListTemplates returns, so the comparisons that use this also check
    // listing order.
    QStringList names;
    for (const StoredTemplate& t : ListTemplates(conn, module))
        names << t.reportName;
    return names;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // A failed check here returns only from this helper; the failure is recorded and the caller
    // carries on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestTemplateStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void defaultTemplateOncePerModule();
    void loadRefusesMissingAndForeignRows();
    void addMakesANewRowUnderAFreeName();
    void saveWritesItsOwnRow();
    void deliveredTemplatesKeepNameAndRow();
    void renameAndDeleteOwnTemplates();
    void templateFileNames_data();
    void templateFileNames();
    void exportImportRoundTrip();
    void importRefusesForeignAndBrokenFiles();
    void failedExportIsAnError();

private:
    TestEnv m_env;
};

void TestTemplateStore::initTestCase()
{
    // One book and login serve every test; slots run in declaration order, and the numbering check
    // in the first test relies on no earlier rows holding higher numbers.
    m_env.loginAsAdmin(m_env.createBook());
}

void TestTemplateStore::defaultTemplateOncePerModule()
{
    Connection& conn = m_env.book();
    const ReportTemplate tpl = DefaultListTemplate(
        QStringLiteral("Goods"), {{QStringLiteral("GoodsCode"), QStringLiteral("Code"), 80}});
    const QString module = QStringLiteral("frmStoreTest");
    // The first call inserts and returns true; the second finds the module's default already there
    // and returns false, leaving one row.
    QVERIFY(EnsureDefaultTemplate(conn, module, QStringLiteral("Default"), tpl));
    QVERIFY(!EnsureDefaultTemplate(conn, module, QStringLiteral("Default"), tpl));
    const QList<StoredTemplate> stored = ListTemplates(conn, module);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].reportName, QStringLiteral("Default"));
    QVERIFY(stored[0].isDefault);
    QVERIFY(LoadTemplate(conn, stored[0].reportNo) == tpl);

    // The menu's order is the numbers' (kept as text), whatever quotes the module holds.
    const QString quoted = QStringLiteral("frmQuote'Test");
    // Numbers 10, 9 and 11 are inserted directly; a text sort would list 10 before 9, so the
    // expected 9, 10, 11 shows they are ordered as numbers. The quote in the module name must
    // reach the query intact.
    for (const char* no : {"10", "9", "11"})
        conn.exec(QStringLiteral(
                      "INSERT INTO XTReport (ReportNo, ModuleNo, ReportName) VALUES (?, ?, ?)"),
                  {QLatin1String(no), quoted, QString(u'R' + QLatin1String(no))});
    QStringList menu;
    for (const StoredTemplate& r : ListTemplates(conn, quoted))
        menu << r.reportNo + u'=' + r.reportName;
    QCOMPARE(menu, (QStringList{"9=R9", "10=R10", "11=R11"}));

    // Numbers follow the greatest, whatever module holds it.
    const QString next =
        InsertTemplate(conn, QStringLiteral("frmOther"), QStringLiteral("Mine"), tpl);
    // The greatest number so far is the 11 just inserted for another module, so this insert gets
    // 12.
    QCOMPARE(next, QStringLiteral("12"));
    // Without its last argument InsertTemplate stores a row that is not marked default.
    QVERIFY(!ListTemplates(conn, QStringLiteral("frmOther"))[0].isDefault);
    // A failed outer transaction leaves no default behind.
    {
        // The Transaction is destroyed without a commit, so the row is rolled back even though
        // EnsureDefaultTemplate reported inserting it.
        Transaction t(conn);
        QVERIFY(EnsureDefaultTemplate(conn, QStringLiteral("frmRolledBack"),
                                      QStringLiteral("Default"), tpl));
    }
    QVERIFY(ListTemplates(conn, QStringLiteral("frmRolledBack")).isEmpty());
}

void TestTemplateStore::loadRefusesMissingAndForeignRows()
{
    Connection& conn = m_env.book();
    // A number with no row is reported as a format error, not returned as an empty template.
    QVERIFY_THROWS_EXCEPTION(TemplateFormatError, LoadTemplate(conn, QStringLiteral("999999")));
    conn.exec(QStringLiteral("INSERT INTO XTReport (ReportNo, ModuleNo, ReportName, Report) "
                             "VALUES ('777', 'frmOld', 'Old', ?)"),
              {QByteArray("\x17\x00\x01binary", 9)});
    try {
        LoadTemplate(conn, QStringLiteral("777"));
        QFAIL("a foreign template was read");
    } catch (const TemplateFormatError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("another report program")),
                 e.what());
    }
}

void TestTemplateStore::addMakesANewRowUnderAFreeName()
{
    Connection& conn = m_env.book();
    const QString module = QStringLiteral("frmAddTest");
    // The delivered row stays; the added template must go into a separate row beside it.
    const QString delivered =
        InsertTemplate(conn, module, QStringLiteral("Default"), sampleTemplate("Delivered"), true);

    // The name is trimmed, so "  Mine " is stored as "Mine".
    const StoredTemplate added =
        AddTemplate(conn, module, QStringLiteral("  Mine "), sampleTemplate("Mine"));
    QVERIFY(added.reportNo != delivered);
    QCOMPARE(added.reportName, QStringLiteral("Mine"));
    QCOMPARE(namesOf(conn, module), (QStringList{"Default", "Mine"}));
    QVERIFY(LoadTemplate(conn, delivered) == sampleTemplate("Delivered"));
    QVERIFY(LoadTemplate(conn, added.reportNo) == sampleTemplate("Mine"));

    // Each case pairs a name with its refusal code and arguments: a blank name, a name clashing
    // with Default regardless of case (reported as typed), and 101 characters against the limit of
    // 100.
    const struct {
        QString name;
        RefusalSeen refusal;
    } refused[] = {
        {QStringLiteral("   "), {Refused::NameEmpty, {}}},
        {QStringLiteral("DEFAULT"), {Refused::TemplateNameTaken, {"DEFAULT"}}},
        {QString(101, u'x'), {Refused::TemplateNameTooLong, {QString(101, u'x'), "100"}}},
    };
    for (const auto& c : refused)
        QCOMPARE(refusalWith([&] { AddTemplate(conn, module, c.name, sampleTemplate("X")); }),
                 c.refusal);
    // Refused adds leave no rows behind.
    QCOMPARE(namesOf(conn, module), (QStringList{"Default", "Mine"}));
    // Another module may use the same name.
    AddTemplate(conn, QStringLiteral("frmAddOther"), QStringLiteral("Mine"), sampleTemplate("M"));
}

void TestTemplateStore::saveWritesItsOwnRow()
{
    Connection& conn = m_env.book();
    const QString module = QStringLiteral("frmSaveTest");
    const StoredTemplate first =
        AddTemplate(conn, module, QStringLiteral("First"), sampleTemplate("First"));
    const StoredTemplate second =
        AddTemplate(conn, module, QStringLiteral("Second"), sampleTemplate("Second"));
    ReportTemplate changed = sampleTemplate("Changed");
    changed.page.landscape = true;
    // Saving writes only the given row; the first template still loads unchanged.
    SaveTemplate(conn, second, changed);
    QVERIFY(LoadTemplate(conn, second.reportNo) == changed);
    QVERIFY(LoadTemplate(conn, first.reportNo) == sampleTemplate("First"));

    // Once the row is deleted directly, saving refuses with TemplateGone instead of recreating it.
    conn.exec(QStringLiteral("DELETE FROM XTReport WHERE ReportNo = ?"), {second.reportNo});
    QCOMPARE(refusalOf([&] { SaveTemplate(conn, second, changed); }), Refused::TemplateGone);
    QCOMPARE(namesOf(conn, module), QStringList{"First"});
}

void TestTemplateStore::deliveredTemplatesKeepNameAndRow()
{
    Connection& conn = m_env.book();
    const QString module = QStringLiteral("frmSystemTest");
    const QString number =
        InsertTemplate(conn, module, QStringLiteral("Default"), sampleTemplate("D"), true);
    try {
        RenameTemplate(conn, number, QStringLiteral("Other"));
        QFAIL("a delivered template was renamed");
    } catch (const Refusal& r) {
        QCOMPARE(r.code(), Refused::SystemTemplateNoRename);
        // The whole message is compared, trailing space included.
        QCOMPARE(r.message(), QStringLiteral("System administrator's data can not be rename! "));
    }
    try {
        DeleteTemplate(conn, number);
        QFAIL("a delivered template was deleted");
    } catch (const Refusal& r) {
        QCOMPARE(r.code(), Refused::SystemTemplateNoDelete);
        QCOMPARE(r.message(), QStringLiteral("System administrator's data can not be deleted! "));
    }
    const QList<StoredTemplate> rows = ListTemplates(conn, module);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].reportName, QStringLiteral("Default"));
    QVERIFY(rows[0].isDefault);
    // The designer still saves into it.
    SaveTemplate(conn, rows[0], sampleTemplate("Designed"));
    QVERIFY(LoadTemplate(conn, number) == sampleTemplate("Designed"));
}

void TestTemplateStore::renameAndDeleteOwnTemplates()
{
    Connection& conn = m_env.book();
    const QString module = QStringLiteral("frmRenameTest");
    const StoredTemplate a = AddTemplate(conn, module, QStringLiteral("A"), sampleTemplate("A"));
    const StoredTemplate b = AddTemplate(conn, module, QStringLiteral("B"), sampleTemplate("B"));

    // Whitespace is trimmed; renaming to its own name in another case is allowed, since a template
    // does not clash with itself.
    RenameTemplate(conn, a.reportNo, QStringLiteral(" Invoice "));
    RenameTemplate(conn, a.reportNo, QStringLiteral("INVOICE")); // its own name in another case
    // Name clashes ignore case, so "invoice" is taken by INVOICE.
    QCOMPARE(refusalOf([&] { RenameTemplate(conn, b.reportNo, QStringLiteral("invoice")); }),
             Refused::TemplateNameTaken);
    QCOMPARE(refusalOf([&] { RenameTemplate(conn, b.reportNo, QString()); }), Refused::NameEmpty);
    // INVOICE is listed before B because A was added first and got the lower number.
    QCOMPARE(namesOf(conn, module), (QStringList{"INVOICE", "B"}));

    DeleteTemplate(conn, a.reportNo);
    QCOMPARE(namesOf(conn, module), QStringList{"B"});
    // A second delete refuses with the number as its argument, and renaming the removed row
    // refuses too.
    QCOMPARE(refusalWith([&] { DeleteTemplate(conn, a.reportNo); }),
             RefusalSeen(Refused::TemplateGone, {a.reportNo}));
    QCOMPARE(refusalOf([&] { RenameTemplate(conn, a.reportNo, QStringLiteral("C")); }),
             Refused::TemplateGone);
}

void TestTemplateStore::templateFileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    // The .orp suffix is matched in any case and only it is stripped; other dots stay in the name,
    // and a path lacking the suffix gets .orp appended, so Old.frf is written as Old.frf.orp.
    QTest::newRow("suffix in capitals") << "/tmp/x/Invoice.ORP"
                                        << "Invoice"
                                        << "/tmp/x/Invoice.ORP";
    QTest::newRow("dotted name") << "Sales.month.orp"
                                 << "Sales.month"
                                 << "Sales.month.orp";
    QTest::newRow("no suffix") << "/tmp/List"
                               << "List"
                               << "/tmp/List.orp";
    QTest::newRow("other suffix") << "Old.frf"
                                  << "Old.frf"
                                  << "Old.frf.orp";
}

void TestTemplateStore::templateFileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, written);
    QCOMPARE(TemplateNameOfFile(path), name);
    QCOMPARE(TemplateFilePath(path), written);
}

void TestTemplateStore::exportImportRoundTrip()
{
    Connection& conn = m_env.book();
    QTemporaryDir dir;
    ReportTemplate tpl = sampleTemplate("Invoice");
    tpl.variables.insert(QStringLiteral("StortStr"), QStringLiteral("GoodsCode DESC"));
    const QString number =
        InsertTemplate(conn, QStringLiteral("frmExportTest"), QStringLiteral("Invoice"), tpl, true);
    const QString file = dir.filePath(QStringLiteral("Invoice.ORP"));
    ExportTemplate(conn, number, file);

    const QString module = QStringLiteral("frmImportTest");
    const StoredTemplate imported = ImportTemplate(conn, module, file, NameClash::Refuse);
    QCOMPARE(imported.reportName, QStringLiteral("Invoice"));
    QVERIFY(!imported.isDefault);
    QVERIFY(LoadTemplate(conn, imported.reportNo) == tpl);
    QVERIFY(!ListTemplates(conn, module)[0].isDefault);

    // With Refuse a second import of the same name throws TemplateNameTaken naming it; FreeName
    // numbers the copies from (2) upward.
    QCOMPARE(refusalWith([&] { ImportTemplate(conn, module, file, NameClash::Refuse); }),
             RefusalSeen(Refused::TemplateNameTaken, {"Invoice"}));
    QCOMPARE(ImportTemplate(conn, module, file, NameClash::FreeName).reportName,
             QStringLiteral("Invoice (2)"));
    QCOMPARE(ImportTemplate(conn, module, file, NameClash::FreeName).reportName,
             QStringLiteral("Invoice (3)"));
    QCOMPARE(namesOf(conn, module), (QStringList{"Invoice", "Invoice (2)", "Invoice (3)"}));
}

void TestTemplateStore::importRefusesForeignAndBrokenFiles()
{
    Connection& conn = m_env.book();
    QTemporaryDir dir;
    const QString module = QStringLiteral("frmImportRefused");
    const QString foreign = dir.filePath(QStringLiteral("Invoice.frf"));
    // The explicit length keeps the zero bytes, so the file starts with bytes this program
    // identifies as another report program's.
    writeFile(foreign, QByteArray("\x17\x00\x01binary report", 16));
    try {
        ImportTemplate(conn, module, foreign, NameClash::FreeName);
        QFAIL("a foreign file was imported");
    } catch (const TemplateFormatError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("another report program")),
                 e.what());
    }
    const QString notOurs = dir.filePath(QStringLiteral("Settings.orp"));
    // Valid JSON that is not a template is refused as well.
    writeFile(notOurs, "{\"colour\": \"blue\"}");
    QVERIFY_THROWS_EXCEPTION(TemplateFormatError,
                             ImportTemplate(conn, module, notOurs, NameClash::FreeName));
    // A missing file fails with std::runtime_error rather than a format error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             ImportTemplate(conn, module, dir.filePath(QStringLiteral("None.orp")),
                                            NameClash::FreeName));
    // None of the refused imports added a row.
    QVERIFY(ListTemplates(conn, module).isEmpty());
}

void TestTemplateStore::failedExportIsAnError()
{
    Connection& conn = m_env.book();
    QTemporaryDir dir;
    const QString number = InsertTemplate(conn, QStringLiteral("frmExportFails"),
                                          QStringLiteral("List"), sampleTemplate("List"));
    // The folder does not exist, so writing fails; the error must name the path and no file may
    // appear.
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/List.orp"));
    try {
        ExportTemplate(conn, number, missingFolder);
        QFAIL("an export into a missing folder succeeded");
    } catch (const std::runtime_error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(missingFolder), e.what());
    }
    QVERIFY(!QFile::exists(missingFolder));
    // A row whose contents this program cannot read is not written out as a template.
    conn.exec(QStringLiteral("UPDATE XTReport SET Report = ? WHERE ReportNo = ?"),
              {QByteArray("\x17\x00\x01binary", 9), number});
    // The row's contents were replaced with another program's bytes, so export must fail reading
    // the template and write no file.
    const QString old = dir.filePath(QStringLiteral("Old.orp"));
    QVERIFY_THROWS_EXCEPTION(TemplateFormatError, ExportTemplate(conn, number, old));
    QVERIFY(!QFile::exists(old));
}

// Only the database and files are used here, so no GUI application is set up.
QTEST_GUILESS_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"
