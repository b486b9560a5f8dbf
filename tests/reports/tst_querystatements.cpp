/*
 * Checks every query window's statement against its definition on a new book, then tests the
 * helpers those windows share. For each window, checkWindow builds an entry for every panel
 * control and turns the entries into a condition or named parameters. It opens one page only to
 * learn the returned columns, then requires every column that the footer, drill-down, module
 * fields and advanced-condition fields name. The remaining slots call the binding, panel,
 * running-balance, drill, totals and document-lookup helpers directly on hand-made definitions and
 * rows. Every slot shares the admin session that initTestCase opens, and the fixed date below.
 */
#include "base/decimal.h"
#include "base/refusal.h"
#include "common/baselist.h"
#include "common/conditionfields.h"
#include "common/modulesql.h"
#include "reports/reportquery.h"
#include "sql/connection.h"
#include "support/refusals.h"
#include "support/testenv.h"

#include <QtTest>

// Every query window's statement against its definition, on a new book: the
// slot or the named parameters it is run with, and every column its footer, its
// drill-down, its panel and its column dictionary name. Then the rules the
// windows share: parameters, running balances, drill conditions and the
// document a row opens.
class TestQueryStatements : public QObject
{
    Q_OBJECT
    TestEnv env;
    // A fixed day keeps every date deterministic: the December 2026 entries, and the days-since
    // bound, which for 30 days binds 2026-11-10 (2026-12-09 minus 29 days).
    const QDate today{2026, 12, 9};

    // An entry for every panel control, so that each of its columns is compared.
    QStringList everyEntry(const QueryWindowDef& def) const
    {
        // Holds one value per control, in panel order, because the panel helpers read the values
        // index by index against def.panel.
        QStringList values;
        for (const PanelControl& control : def.panel) {
            // The tag range is tested before the input kind, so a date-tagged control gets a date
            // even if its input is a check box. Numeric tags and days-since controls get "1" so
            // that their number checks pass; any other text control gets "zz".
            if (control.tag >= 31 && control.tag <= 33)
                values << (control.tag == 31 ? QStringLiteral("2026-12-01")
                                             : QStringLiteral("2026-12-31"));
            else if (control.input == PanelInput::Check)
                values << QStringLiteral("1");
            else if (control.input == PanelInput::Month)
                values << QStringLiteral("2026-12-01");
            else if ((control.tag >= 11 && control.tag <= 16) ||
                     control.input == PanelInput::DaysSince)
                values << QStringLiteral("1");
            else
                values << QStringLiteral("zz");
        }
        return values;
    }

    // The statement's columns, run under the condition (or parameters) given.
    QStringList columnsOf(const QueryWindowDef& def, const SqlCondition& condition,
                          const QVariantMap& parameters)
    {
        const ModuleStatement statement = ReportStatement(env.book(), def, condition, parameters);
        // A page of one row is enough, since only the field names are used, not the rows.
        return OpenStatementPage(env.book(), statement, 1).rows.fields();
    }

    // A condition row on the field, of its kind.
    static FilterRow sampleCondition(const ConditionField& field)
    {
        FilterRow row{field.fieldsName,
                      field.caption,
                      field.dataType,
                      QStringLiteral("等于"),
                      QStringLiteral("1"),
                      QStringLiteral("1"),
                      {},
                      {}};
        // Text fields swap the default operator for the text-kind one, and dates get a range over
        // December 2026, so each kind of field is filtered with an operator that suits it.
        if (field.dataType == FilterKind::Text)
            row.op = QStringLiteral("包含");
        if (field.dataType == FilterKind::Date) {
            row.op = QStringLiteral("属于");
            row.cValue1 = QStringLiteral("2026-12-01");
            row.cValue2 = QStringLiteral("2026-12-31");
        }
        return row;
    }

    static bool has(const QStringList& columns, const QString& column)
    {
        // Names are compared without case, so a footer naming CKAmount matches a column returned
        // as ckamount.
        return columns.contains(column, Qt::CaseInsensitive);
    }

private Q_SLOTS:
    void initTestCase() { env.loginAsAdmin(env.createBook()); }

    void everyStatementServesItsWindow_data()
    {
        QTest::addColumn<QString>("window");
        for (const QueryWindowDef& def : QueryWindows())
            QTest::newRow(qPrintable(def.className)) << def.className;
    }

    void everyStatementServesItsWindow()
    {
        QFETCH(QString, window);
        // A statement the database refuses fails its own row only.
        try {
            // An exception from the database becomes a QFAIL of this data row, so the other
            // windows still run.
            checkWindow(*FindQueryWindow(window));
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }

private:
    void checkWindow(const QueryWindowDef& def)
    {
        const QString sql = GetModuleSql(env.book(), def.statement);
        QVERIFY2(!sql.isEmpty(), "the statement is missing");
        // A statement without named parameters must carry exactly one %s slot for the spliced
        // condition; one with named parameters must carry none.
        QCOMPARE(sql.count(QStringLiteral("%s")), def.parameters.isEmpty() ? 1 : 0);

        const QStringList entries = everyEntry(def);
        const FilterText panel = PanelCondition(def, entries, today);
        QVariantMap parameters;
        if (!def.parameters.isEmpty())
            parameters = PanelParameters(def, entries);
        // The panel's condition or parameters are applied here, so every column below must survive
        // the same filtering that the window uses.
        const QStringList columns = columnsOf(def, panel.condition, parameters);

        QStringList named = def.footer;
        const Drill& drill = def.drill;
        if (drill.kind != DrillKind::None)
            named += drill.columns;
        if (drill.kind == DrillKind::Document || drill.kind == DrillKind::DocumentByColumn)
            named << drill.numberColumn;
        for (const FieldDef& field : OpenModuleFields(env.book(), def.statement))
            named << field.fieldName;
        // The advanced condition dialog's fields are columns the statement is
        // filtered by, and shown.
        QList<FilterRow> advanced;
        for (const ConditionField& field :
             ConditionFields(env.book(), QStringLiteral("frm") + def.className.mid(4))) {
            named << field.fieldsName;
            advanced << sampleCondition(field);
        }
        if (!advanced.isEmpty())
            columnsOf(def, BuildFilterText(advanced).condition, parameters);
        for (const QString& column : named)
            QVERIFY2(has(columns, column), qPrintable(column + " is not returned"));

        // The target list is opened under the summary's own condition plus the first drill column
        // equal to "zz", with no parameters, as a row's drill-down would open it.
        if (drill.kind == DrillKind::RestrictByKey) {
            const QueryWindowDef* target = FindQueryWindow(drill.target);
            QVERIFY2(target, "the drill-down's target is no query window");
            // The list runs under the summary's condition and the row's key.
            const SqlCondition listCondition =
                DrillCondition(panel.condition, drill.columns.value(0), QStringLiteral("zz"),
                               drill.nullMatchesEmpty);
            columnsOf(*target, listCondition, {});
        }
        if (drill.kind == DrillKind::PanelValues) {
            const QueryWindowDef* target = FindQueryWindow(drill.target);
            QVERIFY2(target, "the drill-down's target is no query window");
            for (const QString& column : drill.columns) {
                // A panel-values drill can only pass a column the target has a control for; the
                // match ignores case.
                const bool onPanel = std::any_of(
                    target->panel.cbegin(), target->panel.cend(), [&](const PanelControl& c) {
                        return c.column.compare(column, Qt::CaseInsensitive) == 0;
                    });
                QVERIFY2(onPanel, qPrintable(column + " has no control on the target's panel"));
            }
        }
    }

private Q_SLOTS:
    void namedParameters()
    {
        // Names match without case (:enddate binds EndDate, :CODE binds Code). Text inside quotes,
        // after a -- comment, and the :: cast is left alone.
        const ModuleStatement bound = BindNamedParameters(
            QStringLiteral(
                "SELECT ':Quoted', a::text FROM t -- :Comment\n"
                "WHERE d >= :BeginDate AND d < :enddate AND (:Code IS NULL OR c = :CODE)"),
            {{QStringLiteral("BeginDate"), QDate(2026, 12, 1)},
             {QStringLiteral("EndDate"), QDate(2027, 1, 1)},
             {QStringLiteral("Code"), QStringLiteral("A1")}});
        QCOMPARE(bound.sql, QStringLiteral("SELECT ':Quoted', a::text FROM t -- :Comment\n"
                                           "WHERE d >= ? AND d < ? AND (? IS NULL OR c = ?)"));
        // Each occurrence gets its own placeholder and bind, so Code, used twice, is bound twice,
        // in order of appearance.
        QCOMPARE(bound.binds, (QVariantList{QDate(2026, 12, 1), QDate(2027, 1, 1),
                                            QStringLiteral("A1"), QStringLiteral("A1")}));
        // A name with no value is refused rather than bound to null.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 BindNamedParameters(QStringLiteral("SELECT :Unknown"), {}));
    }

    void panelParametersAndTheirRefusal()
    {
        QueryWindowDef def;
        def.parameters = {"BeginDate", "EndDate", "GoodsCode", "StoreName", "ShowExecute"};
        def.missingDatesMessage =
            QStringLiteral("Please choose the beginning date and  ending date!");
        def.panel = {BeginDate(), EndDate(), TextControl("GoodsCode", "Goods Code"),
                     TextControl("StoreName", "Warehouse"),
                     PanelControl{"ShowExecute", "Only goods", 0, Picker::None, PanelInput::Check}};
        // Entries follow the panel order: dates become QDate values, text is trimmed, empty text
        // becomes null, and a check box passes its "1" as text.
        const QVariantMap p = PanelParameters(def, {"2026-12-01", "2026-12-15", " G1 ", "", "1"});
        QCOMPARE(p.value("BeginDate"), QVariant(QDate(2026, 12, 1)));
        QCOMPARE(p.value("EndDate"), QVariant(QDate(2026, 12, 15)));
        QCOMPARE(p.value("GoodsCode"), QVariant(QStringLiteral("G1")));
        QVERIFY(p.value("StoreName").isNull());
        QCOMPARE(p.value("ShowExecute"), QVariant(QStringLiteral("1")));
        try {
            // With the end date empty, the refusal carries the definition's own missing-dates
            // message.
            PanelParameters(def, {"2026-12-01", "", "", "", "0"});
            QFAIL("a missing ending date is refused");
        } catch (const Refusal& r) {
            QCOMPARE(r.message(), def.missingDatesMessage);
        }
    }

    void arrearageDaysAreBoundWholeDays()
    {
        QueryWindowDef def;
        def.panel = {
            PanelControl{"OrderDate", "Arrearage  days", 15, Picker::None, PanelInput::DaysSince}};
        const FilterText text = PanelCondition(def, {"30"}, today);
        QCOMPARE(text.condition.sql, QStringLiteral("((OrderDate < ?))"));
        QCOMPARE(text.condition.binds, QVariantList{QDate(2026, 11, 10)});
        // Only a whole non-negative number is accepted; an expression, a negative number or a
        // fraction is refused before any SQL is built.
        for (const char* bad : {"1 or 1=1", "-1", "2.5"})
            QCOMPARE(refusalOf([&] { PanelCondition(def, {QLatin1String(bad)}, today); }),
                     Refused::FilterNotANumber);
    }

    void runningBalanceRestartsAtEachOpening()
    {
        RecordSet rows({"SupplierNo", "Type", "HKAmount", "FYAmount", "FKAmount", "YFAmount",
                        "AdjustAmount", "EnAmount"});
        const QList<QVariantList> input{
            {"S1", "Beginning payable", 0, 0, 0, 0, 0, "100.00"},
            {"S1", "Purchase receiving", 0, "50.10", 0, 0, 0, 0},
            {"S1", "Account payable", 0, 0, "30.05", 0, "0.05", 0},
            {"S2", "Beginning payable", 0, 0, 0, 0, 0, "-5.00"},
            {"S2", "Purchase receiving", 0, "0.10", 0, 0, 0, 0},
            {"S2", "Beginning payable", 0, 0, 0, 0, 0, "7.00"},
            {"S2", "we pay on behalf of supplier", "1.00", 0, 0, 0, 0, 0}};
        for (const QVariantList& values : input) {
            const int row = rows.appendRow();
            for (int column = 0; column < values.size(); ++column)
                rows.setValueAt(row, column, values[column]);
        }
        // Each "Beginning payable" row restarts the balance from its EnAmount. Traced: 100.00 +
        // 50.10 FYAmount = 150.10, minus 30.05 FKAmount and 0.05 AdjustAmount = 120.00. S2 goes
        // from -5.00 + 0.10 to -4.90, restarts at 7.00, and adds 1.00 HKAmount to reach 8.00.
        ApplyRunningBalance(rows, RunningBalance::Payable);
        QStringList balances;
        for (int row = 0; row < rows.rowCount(); ++row)
            balances << Decimal::fromVariant(rows.value(row, "EnAmount")).toString(2);
        QCOMPARE(balances,
                 (QStringList{"100.00", "150.10", "120.00", "-5.00", "-4.90", "7.00", "8.00"}));
    }

    void drillConditionKeepsTheSummarysAndMatchesEmptyNames()
    {
        const SqlCondition summary{QStringLiteral("(OrderDate >= ?)"), {QDate(2026, 12, 1)}};
        // A null key with nullMatchesEmpty matches both NULL and empty text, and the summary's
        // condition is kept in parentheses ahead of it.
        const SqlCondition byName = DrillCondition(summary, "EmployeeName", QVariant(), true);
        QCOMPARE(
            byName.sql,
            QStringLiteral("((OrderDate >= ?)) AND ((EmployeeName IS NULL OR EmployeeName = ''))"));
        const SqlCondition byKey = DrillCondition(summary, "OrderNo", "PK1' OR '1'='1", false);
        // The key goes into the binds after the summary's date, never into the SQL text, so its
        // quotes stay part of the value.
        QCOMPARE(byKey.binds, (QVariantList{QDate(2026, 12, 1), "PK1' OR '1'='1"}));
        // The column name is spliced into the SQL, so anything that is not a plain name is
        // refused.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 DrillCondition(summary, "a; DROP TABLE x", "1", false));
    }

    // Three abandon bills: a page of two leaves the footer's totals to the
    // engine, a page holding all three adds them up itself, to the same figures;
    // a grouping statement reads its page and totals in one.
    void footerTotalsOverEveryRow()
    {
        // The three amounts sum to 1234568.241234; the six-decimal one shows whether the totals
        // keep full precision.
        for (const char* amount : {"0.10", "0.25", "1234567.891234"})
            env.book().exec(QStringLiteral("INSERT INTO CKLose (OrderNo, CKAmount) VALUES (?, ?)"),
                            {QString(QStringLiteral("T") + QLatin1String(amount)),
                             Decimal::fromString(QLatin1String(amount)).toVariant()});
        QueryWindowDef def;
        def.footer = {"OrderNo", "CKAmount"};
        const ModuleStatement statement{
            QStringLiteral("SELECT OrderNo, CKAmount FROM CKLose WHERE OrderNo LIKE ? ORDER BY "
                           "OrderNo"),
            {QStringLiteral("T%")}};
        // Ordered by OrderNo, a two-row page leaves T1234567.891234 out. Its totals must still
        // include that row, which costs a second statement; a three-row page is complete and is
        // summed from its own rows in one.
        for (int pageRows : {2, 3}) {
            const qint64 before = env.book().statementsRun();
            const ReportRows read = OpenReportRows(env.book(), def, statement, pageRows);
            QCOMPARE(read.page.rows.rowCount(), pageRows);
            QCOMPARE(read.page.complete, pageRows == 3);
            QCOMPARE(read.totals, QList<Decimal>{Decimal::fromString("1234568.241234")});
            QCOMPARE(env.book().statementsRun() - before, read.page.complete ? 1 : 2);
        }
        // A grouping statement brings its totals beside its page.
        const ModuleStatement grouped{
            QStringLiteral("SELECT OrderNo, SUM(CKAmount) AS CKAmount FROM CKLose WHERE OrderNo "
                           "LIKE ? GROUP BY OrderNo ORDER BY OrderNo"),
            {QStringLiteral("T%")}};
        const qint64 before = env.book().statementsRun();
        const ReportRows read = OpenReportRows(env.book(), def, grouped, 2);
        QCOMPARE(read.page.rows.rowCount(), 2);
        // A grouped page has only its two columns, although the totals arrive with it.
        QCOMPARE(read.page.rows.fields().size(), 2); // the totals are not columns of the page
        QCOMPARE(read.totals, QList<Decimal>{Decimal::fromString("1234568.241234")});
        QCOMPARE(env.book().statementsRun() - before, 1);
        // These rows are removed, so other slots on this book don't see the abandon bills.
        env.book().exec(QStringLiteral("DELETE FROM CKLose WHERE OrderNo LIKE 'T%'"));
    }

    void documentWindowOfARow_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("window");
        QTest::newRow("by type") << "Purchase return"
                                 << "PK001"
                                 << "TfrmCKJHOrder";
        QTest::newRow("unknown type") << "Something else"
                                      << "PK001"
                                      << "";
        QTest::newRow("count, first method") << "Check loss out-warehouse"
                                             << "PD001"
                                             << "TfrmCKCheck";
        QTest::newRow("count, second method") << "Check proft in-warehouse"
                                              << "QP001"
                                              << "TfrmCKAllCheck";
        // Without a document number no window is chosen, even for a known type.
        QTest::newRow("no number") << "Purchase return"
                                   << ""
                                   << "";
    }

    void documentWindowOfARow()
    {
        QFETCH(QString, type);
        QFETCH(QString, number);
        QFETCH(QString, window);
        Drill drill;
        drill.kind = DrillKind::DocumentByColumn;
        drill.columns = {"Type"};
        drill.windows = {{"Purchase receiving", "TfrmCKJHOrder"},
                         {"Purchase return", "TfrmCKJHOrder"},
                         {"Check loss out-warehouse", "TfrmCKCheck/TfrmCKAllCheck"},
                         {"Check proft in-warehouse", "TfrmCKCheck/TfrmCKAllCheck"}};
        RecordSet rows({"OrderNo", "Type"});
        rows.appendRow();
        rows.setValue(0, "OrderNo", number);
        rows.setValue(0, "Type", type);
        QCOMPARE(DocumentWindowOf(drill, rows, 0), window);
    }
};

// The class is declared in this .cpp, so its moc output is included right after the main macro.
QTEST_GUILESS_MAIN(TestQueryStatements)
#include "tst_querystatements.moc"
