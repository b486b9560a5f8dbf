/*
 * Parses and runs the command-line administration commands for account books. run() has parse()
 * match the first positional argument against the table from commands(), check the operand count,
 * and check that only the command's own options or --server and --login were given. It then passes
 * the command to execute(), which builds the server address and calls one helper per command.
 * Usage mistakes throw UsageError and end with the Usage exit code and the usage text. Any other
 * exception during execution ends with Failure and a message prefixed by the command name.
 */
#include "admin/admincommands.h"

#include "book/accountbook.h"
#include "book/catalog.h"
#include "shell/accountcreation.h"
#include "shell/autobackup.h"
#include "shell/backup.h"
#include "shell/menutree.h"
#include "shell/serverconfig.h"
#include "sql/connection.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <stdexcept>

namespace
{

// One row of the command table; parse() accepts a command line only when it fits this row.
struct Command {
    const char* name;
    // Required operands, in order; their names also appear in the "needs" message.
    QStringList operands;
    QStringList options; // besides --server and --login
    // Defaults to empty so the entries that have no optional operands can leave it out; only
    // run-scheduled-backups has one.
    QStringList optionalOperands = {};
};

const QList<Command>& commands()
{
    // Built once, on the first call, and shared by parse() for every later lookup.
    static const QList<Command> all{
        {"list", {}, {}},
        {"create",
         {QStringLiteral("NAME")},
         {QStringLiteral("demo"), QStringLiteral("account-name")}},
        {"upgrade", {QStringLiteral("NAME")}, {}},
        {"backup", {QStringLiteral("NAME"), QStringLiteral("FILE")}, {}},
        {"restore",
         {QStringLiteral("NAME"), QStringLiteral("FILE")},
         {QStringLiteral("yes"), QStringLiteral("account-name")}},
        {"run-scheduled-backups", {}, {}, {QStringLiteral("NAME")}},
    };
    return all;
}

// A separate type so that run() can tell a mistaken command line (exit code Usage, usage text
// printed) from a failure during execution (exit code Failure).
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Throws a plain runtime_error, not a UsageError, so run() reports it as a Failure of the running
// command.
[[noreturn]] void failWith(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Ensures the catalog first and opens it second. The same connection is returned so that the call
// can sit directly in a range-for, as listBooks() does.
Connection& openCatalog(Connection& catalog, const ServerAddress& address)
{
    Catalog::ensure(address);
    catalog.openOrThrow(address, QStringLiteral("MSDB"), 35);
    return catalog;
}

void listBooks(const ServerAddress& address, QTextStream& out)
{
    Connection catalog(QStringLiteral("admin-catalog"));
    // One tab-separated line per visible account: its number, database name and account name.
    for (const Catalog::Account& account : Catalog::visibleAccounts(openCatalog(catalog, address)))
        out << account.accountNo << '\t' << account.dbName << '\t' << account.accountName
            << Qt::endl;
}

void createBook(const ServerAddress& address, const QString& dbName, const QString& accountName,
                bool demo, QTextStream& out)
{
    {
        // The block ends this catalog connection before the book is created and registered.
        Connection catalog(QStringLiteral("admin-catalog"));
        const AccountCreation::CheckResult check =
            AccountCreation::CheckAccount(openCatalog(catalog, address), accountName, dbName);
        // The checker's message is trimmed before it becomes the error text.
        if (!check.ok)
            failWith(check.message.trimmed());
    }
    const int accountNo = AccountCreation::createAndRegister(
        address, accountName, dbName,
        demo ? AccountBook::BookTemplate::Demo : AccountBook::BookTemplate::Empty);
    out << "Created account book " << accountNo << ' ' << dbName << " (" << accountName << ")"
        << Qt::endl;
}

void upgradeBook(const ServerAddress& address, const QString& dbName, QTextStream& out)
{
    if (!AccountBook::exists(address, dbName))
        failWith(QStringLiteral("The account book %1 does not exist.").arg(dbName));
    Connection book(QStringLiteral("admin-upgrade"));
    book.openOrThrow(address, dbName, 35);
    // A version above this program's stops the run, an equal one only reports; for example, 12
    // against a SchemaVersion of 14 upgrades and prints "from 12 to 14" when upgrade() returns 14.
    const int from = AccountBook::version(book);
    if (from > AccountBook::SchemaVersion)
        failWith(QStringLiteral("%1 has account-book version %2, newer than this program's %3.")
                     .arg(dbName)
                     .arg(from)
                     .arg(AccountBook::SchemaVersion));
    if (from == AccountBook::SchemaVersion) {
        out << dbName << " is up to date (version " << from << ")." << Qt::endl;
        return;
    }
    const int to = AccountBook::upgrade(book, ProgramModules());
    out << dbName << " upgraded from version " << from << " to " << to << '.' << Qt::endl;
}

// Runs the due automatic backups of one book (`onlyBook`) or of every book; a
// line per book. False when any of them failed.
bool runScheduledBackups(const ServerAddress& address, const QString& onlyBook, QTextStream& out,
                         QTextStream& err)
{
    // Starts with the one named book. When no name was given, the list is cleared and filled with
    // every visible book from the catalog, whose connection closes at the end of that block.
    QStringList books{onlyBook};
    if (onlyBook.isEmpty()) {
        Connection catalog(QStringLiteral("admin-catalog"));
        books.clear();
        for (const Catalog::Account& account :
             Catalog::visibleAccounts(openCatalog(catalog, address)))
            books << account.dbName;
    } else if (!AccountBook::exists(address, onlyBook)) {
        failWith(QStringLiteral("The account book %1 does not exist.").arg(onlyBook));
    }
    bool allOk = true;
    for (const QString& dbName : books) {
        Connection book(QStringLiteral("admin-scheduled-backup"));
        AutoBackup::RunResult result;
        QString error;
        // A book that will not open becomes a Failed result instead of an exception, so the loop
        // goes on with the remaining books.
        if (!book.open(address, dbName, 35, &error))
            result = {AutoBackup::RunResult::Outcome::Failed, {}, error, {}};
        else
            result = AutoBackup::runDue(book);
        switch (result.outcome) {
        case AutoBackup::RunResult::Outcome::NothingDue:
            out << dbName << ": no backup due." << Qt::endl;
            break;
        case AutoBackup::RunResult::Outcome::Done:
            out << dbName << ": backup written to " << result.file << '.' << Qt::endl;
            break;
        case AutoBackup::RunResult::Outcome::Failed:
            err << dbName << ": backup failed: " << result.error << Qt::endl;
            // Any single failure makes the whole run report Failure, while the other books are
            // still processed.
            allOk = false;
            break;
        }
    }
    return allOk;
}

// Replaces the book with the backup, or makes the book from it when it does not
// exist yet (a backup brought to a new machine).
void restoreBook(const ServerAddress& address, const QString& dbName, const QString& file,
                 const QCommandLineParser& parser, QTextStream& out, const AdminCommands::Ask& ask)
{
    // isSet and the trimmed value are both needed: "--account-name '  '" is set but empty after
    // trimming, and is refused.
    const bool named = parser.isSet(QStringLiteral("account-name"));
    const QString accountName = parser.value(QStringLiteral("account-name")).trimmed();
    if (named && accountName.isEmpty())
        failWith(QStringLiteral("The account-book name can not be empty !"));
    // A missing book is created from the backup; accountName may be empty here when the option was
    // not given.
    if (!AccountBook::exists(address, dbName)) {
        const int accountNo = Backup::RestoreNewBook(file, address, dbName, accountName);
        out << "Created account book " << accountNo << ' ' << dbName << " from " << file << '.'
            << Qt::endl;
        return;
    }
    // The name option only applies to a book that restore creates, so it is refused when the book
    // already exists.
    if (named)
        failWith(QStringLiteral("The account book %1 exists; --account-name only names a book "
                                "that restore creates.")
                     .arg(dbName));
    const bool yes = parser.isSet(QStringLiteral("yes"));
    // With --yes the callback answers yes without asking; otherwise the question goes to the
    // caller's `ask`.
    Backup::RestoreDatabase(file, address, dbName,
                            [&] { return yes || ask(Backup::disconnectQuestion()); });
    out << dbName << " restored from " << file << '.' << Qt::endl;
}

ServerAddress serverAddress(const QCommandLineParser& parser)
{
    // The saved configuration gives the defaults; --server and --login override only the fields
    // they name.
    ServerAddress address = ServerConfig::load();
    if (parser.isSet(QStringLiteral("server")))
        address.server = parser.value(QStringLiteral("server"));
    if (parser.isSet(QStringLiteral("login")))
        address.login = parser.value(QStringLiteral("login"));
    return address;
}

int execute(const Command& command, const QStringList& operands, const QCommandLineParser& parser,
            QTextStream& out, QTextStream& err, const AdminCommands::Ask& ask)
{
    const ServerAddress address = serverAddress(parser);
    const QString name = QLatin1String(command.name);
    // Dispatches by name; the final else handles restore, the only table entry without its own
    // branch, because parse() never returns a command outside the table.
    if (name == u"list") {
        listBooks(address, out);
    } else if (name == u"create") {
        // Without --account-name, the book's name defaults to its database name, the NAME operand.
        const QString accountName = parser.isSet(QStringLiteral("account-name"))
                                        ? parser.value(QStringLiteral("account-name")).trimmed()
                                        : operands[0];
        createBook(address, operands[0], accountName, parser.isSet(QStringLiteral("demo")), out);
    } else if (name == u"upgrade") {
        upgradeBook(address, operands[0], out);
    } else if (name == u"run-scheduled-backups") {
        // operands.value(0) is an empty string when NAME was left out, which runs the backups of
        // every book.
        if (!runScheduledBackups(address, operands.value(0), out, err))
            return AdminCommands::Failure;
    } else if (name == u"backup") {
        Backup::BackupDatabase(address, operands[0], operands[1]);
        out << "Backup of " << operands[0] << " written to " << operands[1] << '.' << Qt::endl;
    } else {
        restoreBook(address, operands[0], operands[1], parser, out, ask);
    }
    return AdminCommands::Ok;
}

const Command& parse(QCommandLineParser& parser, const QStringList& arguments)
{
    parser.addOptions({
        {QStringLiteral("server"), QStringLiteral("Server, HOST[:PORT]"), QStringLiteral("HOST")},
        {QStringLiteral("login"), QStringLiteral("Login on the server"), QStringLiteral("USER")},
        {QStringLiteral("demo"), QStringLiteral("create: with the demonstration data")},
        {QStringLiteral("account-name"), QStringLiteral("create, restore: the book's name"),
         QStringLiteral("TEXT")},
        {QStringLiteral("yes"), QStringLiteral("restore: disconnect other users without asking")},
    });
    // QCommandLineParser treats the first element as the program name, so one is put in front of
    // the arguments.
    if (!parser.parse(QStringList{QStringLiteral("orvek-admin")} + arguments))
        throw UsageError(parser.errorText().toStdString());
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw UsageError("No command given.");
    for (const Command& command : commands()) {
        if (positional[0] != QLatin1String(command.name))
            continue;
        // The count leaves out the command word. For example, "restore X" gives 1, fewer than 2,
        // and the error reads "restore needs NAME FILE."; "run-scheduled-backups A B" gives 2,
        // more than 0+1, and the error reads "run-scheduled-backups needs [NAME]."
        const qsizetype given = positional.size() - 1;
        if (given < command.operands.size() ||
            given > command.operands.size() + command.optionalOperands.size()) {
            QStringList wanted = command.operands;
            for (const QString& optional : command.optionalOperands)
                wanted << u'[' + optional + u']';
            throw UsageError(
                QStringLiteral("%1 needs %2.").arg(positional[0], wanted.join(u' ')).toStdString());
        }
        // Every option given must belong to the command or be --server or --login. For example,
        // "upgrade X --demo" fails with "--demo does not apply to upgrade."
        for (const QString& option : parser.optionNames())
            if (option != u"server" && option != u"login" && !command.options.contains(option))
                throw UsageError(QStringLiteral("--%1 does not apply to %2.")
                                     .arg(option, positional[0])
                                     .toStdString());
        return command;
    }
    throw UsageError(QStringLiteral("Unknown command: %1").arg(positional[0]).toStdString());
}

} // namespace

QString AdminCommands::usage()
{
    return QStringLiteral(
        "Usage: orvek-admin [--server HOST[:PORT]] [--login USER] COMMAND\n"
        "Commands:\n"
        "  list                                      the account books\n"
        "  create NAME [--demo] [--account-name TEXT] a new account book\n"
        "  upgrade NAME                              bring a book to this program's version\n"
        "  backup NAME FILE                          write a backup of a book\n"
        "  restore NAME FILE [--yes] [--account-name TEXT]\n"
        "                                            replace a book with a backup, or make\n"
        "                                            the book from it when it is missing\n"
        "  run-scheduled-backups [NAME]              run the due automatic backups (for cron)\n"
        "The server and login default to ConfigServer.ini (in $ORVEK_HOME when set).\n");
}

int AdminCommands::run(const QStringList& arguments, QTextStream& out, QTextStream& err,
                       const Ask& ask)
{
    QCommandLineParser parser;
    const Command* command = nullptr;
    // Parsing and execution are caught separately so that each kind of error gets its own exit
    // code and message format.
    try {
        command = &parse(parser, arguments);
    } catch (const UsageError& e) {
        err << "orvek-admin: " << e.what() << '\n' << usage() << Qt::flush;
        return Usage;
    }
    try {
        // The command word is dropped, so operands[0] is NAME.
        return execute(*command, parser.positionalArguments().mid(1), parser, out, err, ask);
    } catch (const std::exception& e) {
        err << "orvek-admin: " << command->name << ": " << e.what() << Qt::endl;
        return Failure;
    }
}
