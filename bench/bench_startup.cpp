// Times what a user waits for when starting the program on a large account book
// against the same on an empty book, in one run.
//
//   bench_startup [--goods N] [--doc-lines D] [--lines L] [--repeat R] [--seed N]
//                 [--engine sqlite|postgres | --server HOST[:PORT]]
//
// Two books are made: an empty one and one of N goods, 5 warehouses and 50
// suppliers with audited purchase receipts of L lines, D lines in all, as
// bench_generate writes them (their making is timed apart). A start runs the
// program's own code offscreen: IniMain with its account dialog, where the book is
// chosen from the list and the administrator logs in; the main window as the
// program makes it; the goods list and the "Purchase Bill" window opened from
// their menu items; and that window's "Last bill", the latest receipt with its
// lines. The clock runs from the click on Enter in the login page until the last
// bill is painted, and each step is timed on the way. Every start is a process of
// its own, as a user's is; each book is started R times, the two taking turns, and
// the medians are printed.
#include "app/application.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "book/accountbook.h"
#include "book/session.h"
#include "shell/menutree.h"
#include "shell/serverconfig.h"
#include "sql/connection.h"
#include "support/benchenv.h"
#include "support/bookgenerator.h"
#include "ui/basedata/goodswindows.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"
#include "ui/shell/startup.h"
#include "ui/shell/useaccount.h"
#include "ui/trade/tradebillwindow.h"

#include <QAction>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <stdexcept>

namespace
{

enum Step { Login, MainWindow, GoodsList, PurchaseBill, LastBill, StepCount };
const std::array<const char*, StepCount> StepNames{"login", "main window", "goods list",
                                                   "purchase bill window", "last bill"};

using StepTimes = std::array<qint64, StepCount>; // ns

// What a book must show once started.
struct BookView {
    QString dbName;
    qint64 goods = 0;
    QString lastReceipt; // empty without receipts
    qint64 lastReceiptLines = 0;
};

BookView expectedView(const ServerAddress& address, const QString& dbName)
{
    Connection conn(QStringLiteral("bench-expected"));
    conn.openOrThrow(address, dbName);
    BookView view;
    view.dbName = dbName;
    view.goods = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM JBGoods")).toLongLong();
    view.lastReceipt = conn.scalar(QStringLiteral("SELECT MAX(OrderNo) FROM CKJHCheck")).toString();
    view.lastReceiptLines =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CKJHCheckDetail WHERE OrderNo = ?"),
                    {view.lastReceipt})
            .toLongLong();
    return view;
}

void require(bool condition, const QString& what)
{
    if (!condition)
        throw std::runtime_error(what.toStdString());
}

void click(QWidget* dialog, const char* button)
{
    auto* b = dialog->findChild<QPushButton*>(QLatin1String(button));
    require(b, QStringLiteral("the account dialog has no button %1").arg(QLatin1String(button)));
    b->click();
}

// Answers the account dialog as the user would, as soon as it waits for input:
// picks the book in the account list, then logs the administrator in. The clock
// starts at the click on Enter.
class AccountDialogDriver
{
public:
    AccountDialogDriver(const QString& dbName, QElapsedTimer& clock) : m_dbName(dbName)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &clock] {
            if (auto* dialog = qobject_cast<TfrmUseAccount*>(QApplication::activeModalWidget()))
                step(dialog, clock);
        });
        m_timer.start();
    }

    QString failure() const { return m_failure; }

private:
    void step(TfrmUseAccount* dialog, QElapsedTimer& clock)
    {
        switch (dialog->activePage()) {
        case TfrmUseAccount::tbsSelectAccount:
            if (chooseBook(dialog))
                click(dialog, "btAccountNext");
            else
                giveUp(dialog, QStringLiteral("the book is not in the account list"),
                       "btAccountCancel");
            break;
        case TfrmUseAccount::tbsLogin:
            if (m_entered) {
                giveUp(dialog, QStringLiteral("the login did not go through"), "btLoginCancel");
                break;
            }
            m_entered = true;
            dialog->findChild<QComboBox*>(QStringLiteral("cmbUserName"))
                ->setCurrentText(QLatin1String(AccountBook::AdminUserName));
            dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->clear();
            clock.start();
            click(dialog, "btLoginEnter");
            break;
        default:
            giveUp(dialog, QStringLiteral("the program did not reach the server"),
                   "btConnectCancel");
        }
    }

    bool chooseBook(TfrmUseAccount* dialog)
    {
        auto* list = dialog->findChild<QTableWidget*>(QStringLiteral("dbgAccount"));
        for (int row = 0; list && row < list->rowCount(); ++row) {
            if (list->item(row, 2)->text().compare(m_dbName, Qt::CaseInsensitive) == 0) {
                list->setCurrentCell(row, 1);
                return true;
            }
        }
        return false;
    }

    void giveUp(TfrmUseAccount* dialog, const QString& why, const char* cancel)
    {
        m_failure = why;
        m_timer.stop();
        click(dialog, cancel);
    }

    QString m_dbName;
    QTimer m_timer;
    bool m_entered = false;
    QString m_failure;
};

// The captions that lead from the menu bar to the item opening `moduleNo`, as the
// program's menu tree has them; empty when no item opens it.
QStringList menuPathOf(const QList<MenuItem>& items, const QString& moduleNo)
{
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Submenu) {
            QStringList below = menuPathOf(item.children, moduleNo);
            if (!below.isEmpty())
                return QStringList{item.caption} + below;
        } else if (!item.className.isEmpty() && !item.hidden && item.moduleNo() == moduleNo) {
            return {item.caption};
        }
    }
    return {};
}

// Opens the menus down to the module's item, as a click on each would, and
// clicks the item; returns the window it opened.
QWidget* openFromMenu(TfrmMain& main, const QString& moduleNo)
{
    const QStringList path = menuPathOf(mainMenuTree(), moduleNo);
    QList<QAction*> level = main.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        const auto it = std::find_if(level.begin(), level.end(),
                                     [&](QAction* a) { return a->text() == caption; });
        require(it != level.end(), QStringLiteral("no menu item %1").arg(caption));
        found = *it;
        if (QMenu* menu = found->menu()) {
            Q_EMIT menu->aboutToShow();
            level = menu->actions();
        }
    }
    require(found && found->isEnabled(), QStringLiteral("no usable menu item opens ") + moduleNo);
    found->trigger();
    QMdiSubWindow* active = main.mdiArea()->activeSubWindow();
    require(active && active->widget() && active->widget()->objectName() == moduleNo,
            QStringLiteral("the menu item did not open ") + moduleNo);
    return active->widget();
}

// Lets the window handle what it queued and paints it, as the user sees it.
void paint(QWidget& window)
{
    QCoreApplication::processEvents();
    window.repaint();
}

int filledLines(const Document& doc)
{
    int filled = 0;
    for (int row = 0; row < doc.lines.rowCount(); ++row)
        filled += Document::isBlankLine(doc.lines, row, QStringLiteral("GoodsNo")) ? 0 : 1;
    return filled;
}

// Keeps the message boxes the program would show, answering No, while it lives:
// a start that has something to say has failed.
class BoxRecorder
{
public:
    BoxRecorder()
        : m_previous(Messages::setHandler([this](const Messages::Box& box) {
              boxes << box.text;
              return false;
          }))
    {
    }
    ~BoxRecorder() { Messages::setHandler(m_previous); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    QStringList boxes;

private:
    Messages::Handler m_previous;
};

// One start of the program on the book, each step timed and checked.
StepTimes startProgram(const BookView& book)
{
    const BoxRecorder said;
    StepTimes times{};
    QElapsedTimer clock;
    qint64 lap = 0;
    const auto endStep = [&](Step step) {
        require(said.boxes.isEmpty(),
                QStringLiteral("at the %1 the program said: %2")
                    .arg(QLatin1String(StepNames[step]), said.boxes.join(u" / ")));
        const qint64 now = clock.nsecsElapsed();
        times[step] = now - lap;
        lap = now;
    };
    {
        AccountDialogDriver driver(book.dbName, clock);
        const bool loggedIn = IniMain();
        require(loggedIn && driver.failure().isEmpty(),
                QStringLiteral("the start-up did not log in: ") + driver.failure());
    }
    require(mainSession().book.strDBName.compare(book.dbName, Qt::CaseInsensitive) == 0,
            QStringLiteral("the program opened another book"));
    endStep(Login);

    std::unique_ptr<TfrmMain> main = startMainWindow();
    paint(*main);
    endStep(MainWindow);

    auto* goods = qobject_cast<TfrmGoodsInfo*>(openFromMenu(*main, QStringLiteral("frmGoodsInfo")));
    paint(*main);
    // A long list shows its first page; the rest is read as the user scrolls.
    require(goods &&
                goods->grid().rowCount() == std::min<qint64>(book.goods, BaseDataGrid::PageRows),
            QStringLiteral("the goods list does not show the book's goods"));
    endStep(GoodsList);

    auto* bill = qobject_cast<TfrmCKJHOrder*>(openFromMenu(*main, QStringLiteral("frmCKJHOrder")));
    paint(*main);
    require(bill != nullptr, QStringLiteral("the purchase bill window did not open"));
    endStep(PurchaseBill);

    bill->bLastOrder->trigger();
    paint(*main);
    require(bill->document().orderNo() == book.lastReceipt &&
                filledLines(bill->document()) == book.lastReceiptLines,
            QStringLiteral("the purchase bill window does not show the last receipt"));
    endStep(LastBill);
    return times;
}

// Medians of each step and of the whole start.
struct Medians {
    StepTimes steps{};
    qint64 total = 0;
};

Medians mediansOf(const QList<StepTimes>& starts)
{
    Medians out;
    QList<qint64> totals;
    for (const StepTimes& t : starts) {
        qint64 sum = 0;
        for (qint64 step : t)
            sum += step;
        totals << sum;
    }
    out.total = median(totals);
    for (int step = 0; step < StepCount; ++step) {
        QList<qint64> values;
        for (const StepTimes& t : starts)
            values << t[step];
        out.steps[step] = median(values);
    }
    return out;
}

// One start in this process, as a child of the benchmark: prints the times of its
// steps in ns.
int startOnce(const QString& dbName)
{
    try {
        const StepTimes times = startProgram(expectedView(ServerConfig::load(), dbName));
        QStringList fields;
        for (qint64 ns : times)
            fields << QString::number(ns);
        QTextStream(stdout) << fields.join(u' ') << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "start on " << dbName << ": " << e.what() << Qt::endl;
        return 1;
    }
}

// Starts the program on the book in a child process, which finds the server and
// the catalogue in the environment this process made.
StepTimes startInChild(const QString& dbName)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start"), dbName});
    const bool finished = child.waitForFinished(-1);
    const QStringList fields =
        QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u' ');
    StepTimes times{};
    bool ok = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
              fields.size() == StepCount;
    for (int step = 0; ok && step < StepCount; ++step)
        times[step] = fields[step].toLongLong(&ok);
    require(ok, QStringLiteral("a start failed: ") +
                    QString::fromUtf8(child.readAllStandardError()).trimmed());
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OrvekApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvek"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvek"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the program's start on a large book against an empty one."));
    parser.addHelpOption();
    addServerOptions(parser);
    addValueOption(parser, "goods", "Goods in the large book (N).", "N", "100000");
    addValueOption(parser, "doc-lines", "Purchase receipt lines in the large book (D).", "D",
                   "1000000");
    addValueOption(parser, "lines", "Lines per receipt (L).", "L", "10");
    addValueOption(parser, "repeat", "Starts of each book (R).", "R", "5");
    addValueOption(parser, "seed", "Seed of the generated data.", "N", "1");
    QCommandLineOption start(
        QStringLiteral("start"),
        QStringLiteral("Start once on the book (what each child process does)."),
        QStringLiteral("book"));
    start.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(start);
    parser.process(app);
    if (parser.isSet(start))
        return startOnce(parser.value(start));

    QTextStream out(stdout);
    try {
        GeneratorSizes sizes;
        sizes.goods = numberOption(parser, QStringLiteral("goods"), 1);
        ReceiptSizes receipts;
        receipts.lines = std::min(sizes.goods, numberOption(parser, QStringLiteral("lines"), 1));
        const int docLines = numberOption(parser, QStringLiteral("doc-lines"), 0);
        receipts.receipts = (docLines + receipts.lines - 1) / receipts.lines;
        const int repeat = numberOption(parser, QStringLiteral("repeat"), 1);
        const quint32 seed = quint32(numberOption(parser, QStringLiteral("seed"), 0));
        const ServerAddress address = serverOrEmbedded(parser);

        BenchEnv env(address);
        const QString emptyBook = env.createBook(QStringLiteral("benchstart_empty"));
        const QString bigBook = env.createBook(QStringLiteral("benchstart_big"));
        QElapsedTimer timer;
        timer.start();
        {
            Connection conn(QStringLiteral("bench-generate"));
            Session session(conn);
            loginAsAdministrator(session, address, bigBook);
            GenerateAuditedReceipts(session, GenerateBookData(session, sizes, seed), receipts,
                                    seed);
        }
        const qint64 generateNs = timer.nsecsElapsed();
        const std::array<QString, 2> books{emptyBook, bigBook};
        const qint64 bigGoods = expectedView(address, bigBook).goods;
        std::array<QList<StepTimes>, 2> starts;
        for (int r = 0; r < repeat; ++r) {
            for (int i = 0; i < 2; ++i) {
                const int book = r % 2 == 0 ? i : 1 - i;
                starts[book] << startInChild(books[book]);
            }
        }
        const Medians empty = mediansOf(starts[0]);
        const Medians big = mediansOf(starts[1]);

        out << "startup benchmark, engine " << engineName(address.engine())
            << ": login to the last purchase bill shown, median of " << repeat
            << " starts each; large book of " << bigGoods << " goods and "
            << qint64(receipts.receipts) * receipts.lines << " receipt lines (" << receipts.receipts
            << " receipts) generated in " << seconds(generateNs) << "\n";
        out << QStringLiteral("  %1 %2 %3\n")
                   .arg(QString(), -22)
                   .arg(QStringLiteral("empty book"), 12)
                   .arg(QStringLiteral("large book"), 12);
        for (int step = 0; step < StepCount; ++step)
            out << QStringLiteral("  %1 %2 %3\n")
                       .arg(QLatin1String(StepNames[step]), -22)
                       .arg(milliseconds(empty.steps[step], 0), 12)
                       .arg(milliseconds(big.steps[step], 0), 12);
        out << QStringLiteral("  %1 %2 %3\n")
                   .arg(QStringLiteral("total"), -22)
                   .arg(milliseconds(empty.total, 0), 12)
                   .arg(milliseconds(big.total, 0), 12)
            << "  ratio large/empty: "
            << (empty.total > 0 ? QString::number(double(big.total) / double(empty.total), 'f', 2)
                                : QStringLiteral("-"))
            << "\n  check: each start showed the book's goods and its last receipt with its lines"
            << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench_startup: " << e.what() << Qt::endl;
        return 1;
    }
}
