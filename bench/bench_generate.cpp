// Fills an account book with generated goods (barcodes and prices), stores and
// suppliers, and optionally audited purchase receipts of those goods, for trying
// the program and the benchmarks on a large book.
//
//   bench_generate --book NAME [--create] [--goods N] [--stores M] [--suppliers S]
//                  [--receipts K] [--lines L] [--batch ROWS] [--seed N]
//                  [--engine sqlite|postgres | --server HOST[:PORT]]
//
// The book lives where the program keeps its books ($ORVEK_HOME, the server of
// ConfigServer.ini) unless --engine or --server says otherwise; --create makes
// and registers it first, so the program lists it.
#include "book/accountbook.h"
#include "book/catalog.h"
#include "book/session.h"
#include "shell/login.h"
#include "shell/menutree.h"
#include "shell/serverconfig.h"
#include "sql/connection.h"
#include "support/benchenv.h"
#include "support/bookgenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <exception>

// Every numbered line can take an option: --engine and --server come from addServerOptions and are
// read back by serverFromOptions below, while the GeneratorSizes defaults fill the help text.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fills an account book with goods, stores and suppliers."));
    parser.addHelpOption();
    addServerOptions(parser);
    parser.addOption({QStringLiteral("book"), QStringLiteral("Database name of the account book."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("create"),
                      QStringLiteral("Create the book (empty, administrator without password) and "
                                     "register it.")});
    // A default-constructed GeneratorSizes supplies the defaults shown by --help, so the help text
    // and the generator agree on goods, stores, suppliers and batch.
    const GeneratorSizes defaults;
    parser.addOption({QStringLiteral("goods"), QStringLiteral("Goods to add."), QStringLiteral("N"),
                      QString::number(defaults.goods)});
    parser.addOption({QStringLiteral("stores"), QStringLiteral("Warehouses to add."),
                      QStringLiteral("M"), QString::number(defaults.stores)});
    parser.addOption({QStringLiteral("suppliers"), QStringLiteral("Suppliers to add."),
                      QStringLiteral("S"), QString::number(defaults.suppliers)});
    addValueOption(parser, "receipts",
                   "Audited purchase receipts to add, over the goods added (K).", "K", "0");
    addValueOption(parser, "lines", "Lines per receipt (L), each a different goods.", "L", "10");
    parser.addOption({QStringLiteral("batch"), QStringLiteral("Rows per transaction."),
                      QStringLiteral("rows"), QString::number(defaults.batch)});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Seed of names and prices."),
                      QStringLiteral("N"), QStringLiteral("1")});
    // QCommandLineParser::process prints the help and exits for --help, and does the same with an
    // error for unknown options, before any database work starts.
    parser.process(app);

    QTextStream out(stdout);
    try {
        const QString book = parser.value(QStringLiteral("book"));
        // The name is checked before anything is opened, because it is used as a database name and
        // as the catalog's account name.
        if (!isValidDatabaseName(book))
            throw std::runtime_error("--book needs a database name (a letter, then letters, "
                                     "digits or _)");
        GeneratorSizes sizes;
        // The last argument is the smallest value allowed: goods, stores, suppliers and receipts
        // may be zero, but batch and lines need at least one.
        sizes.goods = numberOption(parser, QStringLiteral("goods"), 0);
        sizes.stores = numberOption(parser, QStringLiteral("stores"), 0);
        sizes.suppliers = numberOption(parser, QStringLiteral("suppliers"), 0);
        sizes.batch = numberOption(parser, QStringLiteral("batch"), 1);
        ReceiptSizes receipts;
        receipts.receipts = numberOption(parser, QStringLiteral("receipts"), 0);
        receipts.lines = numberOption(parser, QStringLiteral("lines"), 1);
        // Receipts are committed in the same number of rows per transaction as the generated
        // goods.
        receipts.batch = sizes.batch;
        const quint32 seed = quint32(numberOption(parser, QStringLiteral("seed"), 0));
        // A server given on the command line wins; otherwise the address is the one loaded from
        // the program's configuration.
        const ServerAddress address = serverFromOptions(parser).value_or(ServerConfig::load());

        // The catalog database (MSDB) must exist before it is opened and before a book can be
        // registered in it.
        Catalog::ensure(address);
        Connection catalog(QStringLiteral("generate-catalog"));
        catalog.openOrThrow(address, QStringLiteral("MSDB"));
        // With --create, an existing book stops the run rather than being overwritten; the new
        // book is registered under its own name and given department number 1111.
        if (parser.isSet(QStringLiteral("create"))) {
            if (AccountBook::exists(address, book))
                throw std::runtime_error("the book " + book.toStdString() + " exists already");
            AccountBook::create(address, book, ProgramModules(), {});
            const int accountNo = Catalog::registerAccount(catalog, book, book, {});
            Catalog::setOrgDptNo(catalog, accountNo, QStringLiteral("1111"));
        } else if (!AccountBook::exists(address, book)) {
            throw std::runtime_error("no book " + book.toStdString() + " (add --create)");
        }
        Connection conn(QStringLiteral("generate"));
        conn.openOrThrow(address, book);
        Session session(conn);
        // The book's options decide its keys and its document numbers.
        if (const std::optional<Catalog::Account> account = Catalog::findByDbName(catalog, book))
            Login::GetAccountSet(*account, session.book);
        // Without a department number the same 1111 used by --create is taken, so document numbers
        // still get a prefix.
        if (session.book.strOrgDptNo.isEmpty())
            session.book.strOrgDptNo = QStringLiteral("1111");
        QElapsedTimer timer;
        timer.start();
        const GeneratedData data = GenerateBookData(session, sizes, seed);
        const qint64 ns = timer.nsecsElapsed();
        // Each goods counts twice, once for itself and once for its barcode: 1000 goods, 5 stores
        // and 20 suppliers give 2025 rows.
        const qint64 rows = 2 * data.goods.size() + data.stores.size() + data.suppliers.size();
        out << "engine " << engineName(address.engine()) << ", book " << book << ": "
            << data.goods.size() << " goods with barcodes, " << data.stores.size() << " stores, "
            << data.suppliers.size() << " suppliers in " << seconds(ns) << " ("
            << perSecond(rows, ns) << " rows/s)" << Qt::endl;
        // Receipts are made only when K > 0; they buy the goods just generated, with the same
        // seed.
        if (receipts.receipts > 0) {
            timer.restart();
            // The count returned is the lines written, which is the figure for the lines/s rate.
            const qint64 lines = GenerateAuditedReceipts(session, data, receipts, seed);
            const qint64 receiptNs = timer.nsecsElapsed();
            out << "  " << receipts.receipts << " audited purchase receipts of " << receipts.lines
                << " lines (" << lines << " lines, with their stock) in " << seconds(receiptNs)
                << " (" << perSecond(lines, receiptNs) << " lines/s)" << Qt::endl;
        }
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench_generate: " << e.what() << Qt::endl;
        return 1;
    }
}
