/*
 * Backup and restore dialogs for the open account book. BackupFileDialog builds the shared layout
 * and wires OK to the subclass's run, with all three buttons disabled while run executes.
 * TfrmBackUp and TfrmDataBaseRestore each supply browse, using a save dialog or an open dialog,
 * and run. Both run methods validate the file through checkedFile, show progress from 20 percent
 * and call into Backup with the main connection's address and the open database name. They then
 * report success, or the Backup::Error they catch. Restore also asks for confirmation first, and
 * passes a callback that puts Backup's disconnect question to the operator.
 */
#include "ui/shell/backupdialogs.h"
#include "book/session.h"

#include "shell/backup.h"
#include "sql/connection.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

BackupFileDialog::BackupFileDialog(const QString& componentName, const QString& actionText,
                                   QWidget* parent)
    : TfrmRoot(componentName, parent)
{
    // The label shows the account-book name, or the database name when the book has no account
    // name.
    lblAccountNAme =
        new QLabel(mainSession().book.strAccountName.isEmpty() ? mainSession().book.strDBName
                                                               : mainSession().book.strAccountName,
                   this);
    lblAccountNAme->setObjectName(QStringLiteral("lblAccountNAme"));
    edtFile = new QLineEdit(this);
    edtFile->setObjectName(QStringLiteral("edtFile"));
    btnBrowse = new QPushButton(QStringLiteral("......."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    // The bar stays hidden until setProgress first runs, and finishProgress hides it again.
    ProgressBar1->hide();
    btnOK = new QPushButton(actionText, this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Exit"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Account book:"), this), 0, 0);
    grid->addWidget(lblAccountNAme, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Backup file:"), this), 1, 0);
    grid->addWidget(edtFile, 1, 1);
    grid->addWidget(btnBrowse, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    setMinimumWidth(480);

    connect(btnBrowse, &QPushButton::clicked, this, [this] { browse(); });
    // The buttons come back after every return from run, including the early returns for a bad
    // file name or an unconfirmed restore.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // The work keeps painting the window; the buttons wait until it is done.
        btnOK->setEnabled(false);
        btnBrowse->setEnabled(false);
        btnCancel->setEnabled(false);
        run();
        btnOK->setEnabled(true);
        btnBrowse->setEnabled(true);
        btnCancel->setEnabled(true);
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString BackupFileDialog::checkedFile() const
{
    const QString typed = edtFile->text().trimmed();
    if (typed.isEmpty()) {
        ShowHintBox(tr("Please input the backup name!"));
        return {};
    }
    // resolveBackupFile may turn the typed text into a different path. Only that path's folder has
    // to exist, so a backup can name a file that is not there yet.
    const QString file = Backup::resolveBackupFile(typed);
    if (!QFileInfo(file).absoluteDir().exists()) {
        ShowErrorBox(tr("The file path you input does not exist!"));
        return {};
    }
    return file;
}

void BackupFileDialog::setProgress(int percent)
{
    // Every call shows the bar, so the first call of a run makes it visible.
    ProgressBar1->show();
    ProgressBar1->setValue(percent);
}

void BackupFileDialog::finishProgress()
{
    // Both run methods call this after success and after a Backup::Error, so the bar never stays
    // visible once a run ends.
    ProgressBar1->setValue(100);
    ProgressBar1->hide();
}

TfrmBackUp::TfrmBackUp(QWidget* parent)
    : BackupFileDialog(QStringLiteral("frmBackUp"), tr("Backup"), parent)
{
    setWindowTitle(tr("Data Backup"));
}

void TfrmBackUp::browse()
{
    QString file = QFileDialog::getSaveFileName(this, tr("save backup file"), edtFile->text(),
                                                tr("Database Backup Files (*.dat)"));
    if (file.isEmpty())
        return;
    // The extension check ignores case: "x.DAT" is kept as typed, while "x" becomes "x.dat".
    if (!file.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive))
        file += QStringLiteral(".dat");
    edtFile->setText(file);
}

void TfrmBackUp::run()
{
    const QString file = checkedFile();
    if (file.isEmpty())
        return;
    // Progress starts at 20, and qMax keeps lower callback values from moving the bar backwards: a
    // report of 5 shows 20, while 60 shows 60.
    setProgress(20);
    try {
        Backup::BackupDatabase(mainConnection().address(), mainSession().book.strDBName, file,
                               [this](int percent) { setProgress(qMax(20, percent)); });
        finishProgress();
        ShowHintBox(tr("Account book backup succeed!"));
    } catch (const Backup::Error& e) {
        finishProgress();
        ShowErrorBox(tr("Account book backup doesn't succeed!,backuping  via Server.") + u'\n' +
                     e.message());
    }
}

TfrmDataBaseRestore::TfrmDataBaseRestore(QWidget* parent)
    : BackupFileDialog(QStringLiteral("frmDataBaseRestore"), tr("Restore"), parent)
{
    setWindowTitle(tr("Data Restore"));
}

void TfrmDataBaseRestore::browse()
{
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open backup Files"), edtFile->text(), tr("Database Backup Files(*.dat)"));
    if (!file.isEmpty())
        edtFile->setText(file);
}

void TfrmDataBaseRestore::run()
{
    // The confirmation comes before the file check, so the operator is asked even when the name
    // later turns out empty.
    if (!AskYesNo(tr("Warning:Make sure weather you want to renew or not,because the renewed "
                     "data\n Are you sure to restore?")))
        return;
    const QString file = checkedFile();
    if (file.isEmpty())
        return;
    setProgress(20);
    try {
        // The first callback puts Backup's own question to the operator and hands the yes/no
        // answer back to RestoreDatabase. The second reports progress with the same floor of 20 as
        // backup.
        Backup::RestoreDatabase(
            file, mainConnection().address(), mainSession().book.strDBName,
            [] { return AskYesNo(Backup::disconnectQuestion()); },
            [this](int percent) { setProgress(qMax(20, percent)); }, &mainConnection());
        finishProgress();
        ShowHintBox(tr("Account book restored successfully!The account book has been reopened "
                       "with the restored data."));
    } catch (const Backup::Error& e) {
        finishProgress();
        // An InUse error is shown on its own; every other kind is prefixed with the failure text.
        ShowErrorBox(e.kind() == Backup::Error::Kind::InUse
                         ? e.message()
                         : tr("Account book restored unsuccessfully!Reason: ") + e.message());
    }
}

void registerBackupWindows()
{
    // Both dialogs are registered under their class names, and each factory call builds a new
    // window.
    WindowRegistry::add(QStringLiteral("TfrmBackUp"),
                        [](QWidget* parent) { return new TfrmBackUp(parent); });
    WindowRegistry::add(QStringLiteral("TfrmDataBaseRestore"),
                        [](QWidget* parent) { return new TfrmDataBaseRestore(parent); });
}
