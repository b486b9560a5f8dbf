/*
 * Builds the About dialog as a plain vertical stack: the product name in bold at one and a half
 * times the default point size, the program version, the account-book schema version taken from
 * AccountBook, and an OK button that accepts the dialog.
 */
#include "ui/shell/aboutdialog.h"

#include "book/accountbook.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About"));

    auto* product = new QLabel(tr("Orvek Management System"), this);
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    product->setFont(big);

    // The application version stays empty unless the program set one, so the label falls back to
    // "(unknown)" and never shows a bare "Version ".
    QString version = QCoreApplication::applicationVersion();
    auto* programVersion =
        new QLabel(tr("Version %1").arg(version.isEmpty() ? tr("(unknown)") : version), this);
    auto* bookVersion =
        new QLabel(tr("Account-book version %1").arg(AccountBook::SchemaVersion), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(programVersion);
    layout->addWidget(bookVersion);
    layout->addWidget(buttons);
}
