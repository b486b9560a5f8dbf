// Times every query window's default open in a book of a year of business
// against the floor of reading the same rows.
//
//   bench_queries [--lines D] [--goods N] [--runs R] [--only TEXT] [--seed N]
//                 [--engine sqlite|postgres | --server HOST[:PORT]]
//
// The book (the demo template's master data, N goods in 5 more warehouses, 200
// suppliers, 1000 clients) gets D document lines (default 1 000 000 over 10 000
// goods) of every kind the windows read, dated evenly over the 12 months ending
// with this one, as GenerateDocumentMix writes them. A window opens as the
// report window opens it: its statement under this month's condition (a window
// with named parameters gets this month's first and last day in its date
// controls, this month in its month control, its check boxes cleared), its
// first page and footer totals read (OpenReportRows: the page first, the totals
// added up from it when it holds every row), the ledgers' running balance
// recomputed over the page. The floor runs the same statement with the same
// condition and reads every row (OpenStatement). Each is timed R times in turns
// (default 3) and the best kept; --only keeps the windows whose class name
// contains TEXT.
#include "common/baselist.h"
#include "reports/querywindow.h"
#include "reports/reportquery.h"
#include "sql/connection.h"
#include "support/benchenv.h"
#include "support/bookgenerator.h"
#include "support/documentmix.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace
{

// The rows a window's grid reads before the rest is asked for (BaseDataGrid::PageRows).
constexpr int PageRows = 1000;
constexpr double Target = 1.5;

// The panel as the window starts with it, and the dates a window with named
// parameters but no date column waits for filled in.
QStringList startingPanel(const QueryWindowDef& def, const QDate& today)
{
    QStringList values = DefaultPanelValues(def, today);
    if (def.parameters.isEmpty() || !def.dateColumn.isEmpty())
        return values;
    const DateRange month = PeriodRange(Period::ThisMonth, today);
    for (int i = 0; i < def.panel.size(); ++i) {
        const PanelControl& control = def.panel[i];
        if (control.tag == 31 || control.input == PanelInput::Month)
            values[i] = month.first.toString(Qt::ISODate);
        else if (control.tag == 32 || control.tag == 33)
            values[i] = month.last.toString(Qt::ISODate);
        else if (control.input == PanelInput::Check)
            values[i] = QStringLiteral("0");
    }
    return values;
}

ModuleStatement startingStatement(Connection& conn, const QueryWindowDef& def, const QDate& today)
{
    const FilterText start = DefaultCondition(def, today);
    QVariantMap parameters;
    if (!def.parameters.isEmpty())
        parameters = PanelParameters(def, startingPanel(def, today));
    return ReportStatement(conn, def, start.condition, parameters);
}

// The window's default open: the first page and the footer's totals, then the
// running balance over the page.
qint64 openAsWindow(Connection& conn, const QueryWindowDef& def, const ModuleStatement& statement)
{
    QElapsedTimer timer;
    timer.start();
    ReportRows read = OpenReportRows(conn, def, statement, PageRows);
    ApplyRunningBalance(read.page.rows, def.balance);
    return timer.nsecsElapsed();
}

struct Figures {
    QString window;
    int rows = 0;
    qint64 openNs = 0;
    qint64 floorNs = 0;

    double ratio() const { return floorNs > 0 ? double(openNs) / double(floorNs) : 0; }
};

Figures timeWindow(Connection& conn, const QueryWindowDef& def, const QDate& today, int runs)
{
    const ModuleStatement statement = startingStatement(conn, def, today);
    Figures out{def.className, 0, 0, 0};
    QElapsedTimer timer;
    for (int r = 0; r < runs; ++r) {
        const qint64 openNs = openAsWindow(conn, def, statement);
        if (r == 0 || openNs < out.openNs)
            out.openNs = openNs;
        timer.start();
        const RecordSet all = OpenStatement(conn, statement);
        const qint64 floorNs = timer.nsecsElapsed();
        if (r == 0 || floorNs < out.floorNs)
            out.floorNs = floorNs;
        out.rows = all.rowCount();
    }
    return out;
}

QString cell(const QString& text, int width)
{
    return text.leftJustified(width);
}

QString number(const QString& text, int width)
{
    return text.rightJustified(width);
}

QString ms(qint64 ns)
{
    return QString::number(double(ns) / 1e6, 'f', 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times every query window's default open against reading the same rows."));
    parser.addHelpOption();
    addServerOptions(parser);
    addValueOption(parser, "lines", "Document lines in the generated book (D).", "D", "1000000");
    addValueOption(parser, "goods", "Goods in the generated book (N).", "N", "10000");
    addValueOption(parser, "runs", "Timed runs of each window and its floor (R).", "R", "3");
    addValueOption(parser, "only", "Only the windows whose class name contains TEXT.", "TEXT", "");
    addValueOption(parser, "seed", "Seed of the generated data.", "N", "1");
    parser.process(app);

    QTextStream out(stdout);
    try {
        const int lines = numberOption(parser, QStringLiteral("lines"), 1000);
        const int runs = numberOption(parser, QStringLiteral("runs"), 1);
        const quint32 seed = quint32(numberOption(parser, QStringLiteral("seed"), 0));
        const QString only = parser.value(QStringLiteral("only"));
        GeneratorSizes sizes;
        sizes.goods = numberOption(parser, QStringLiteral("goods"), 10);
        sizes.stores = 5;
        sizes.suppliers = 200;
        sizes.clients = 1000;
        const ServerAddress address = serverOrEmbedded(parser);

        BenchEnv env(address);
        const QString book =
            env.createBook(QStringLiteral("benchqueries"), AccountBook::BookTemplate::Demo);
        Connection conn(QStringLiteral("bench-queries-writer"));
        Session s(conn);
        loginAsAdministrator(s, address, book);
        QElapsedTimer timer;
        timer.start();
        const GeneratedData data = GenerateBookData(s, sizes, seed);
        DocumentMixSizes mix;
        mix.lines = lines;
        const DocumentMixCounts written = GenerateDocumentMix(s, data, mix, seed);
        qint64 total = 0;
        for (const auto& [table, count] : written)
            total += count;
        out << "query-window benchmark, engine " << engineName(address.engine()) << ": " << total
            << " document lines over " << sizes.goods << " goods, 12 months (generated in "
            << seconds(timer.nsecsElapsed()) << ")\n  ";
        for (const auto& [table, count] : written)
            out << table << ' ' << count << (table == written.last().first ? "\n" : ", ");
        out << "  default open (first page of " << PageRows
            << " rows, running balance, footer totals) against the floor (every row of the "
               "same statement read), best of "
            << runs << " runs\n\n"
            << cell(QStringLiteral("window"), 30) << number(QStringLiteral("rows"), 9)
            << number(QStringLiteral("open ms"), 10) << number(QStringLiteral("floor ms"), 10)
            << number(QStringLiteral("ratio"), 7) << Qt::endl;

        conn.close();
        // The windows read on a connection opened as the program opens it.
        Connection reader(QStringLiteral("bench-queries-reader"));
        Session windows(reader);
        loginAsAdministrator(windows, address, book);
        const QDate today = reader.serverTime().date();
        QStringList over;
        qint64 openTotal = 0;
        qint64 floorTotal = 0;
        for (const QueryWindowDef& def : QueryWindows()) {
            if (!def.className.contains(only, Qt::CaseInsensitive))
                continue;
            const Figures f = timeWindow(reader, def, today, runs);
            openTotal += f.openNs;
            floorTotal += f.floorNs;
            if (f.ratio() > Target)
                over << f.window;
            out << cell(f.window, 30) << number(QString::number(f.rows), 9)
                << number(ms(f.openNs), 10) << number(ms(f.floorNs), 10)
                << number(QString::number(f.ratio(), 'f', 2), 7) << Qt::endl;
        }
        out << "\n  all windows: open " << seconds(openTotal) << ", floor " << seconds(floorTotal)
            << "; above " << Target
            << "x: " << (over.isEmpty() ? QStringLiteral("none") : over.join(QStringLiteral(", ")))
            << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench_queries: " << e.what() << Qt::endl;
        return 1;
    }
}
