/*
 * Runs the column-settings dialog. The left tree lists the modules from ColumnModuleTree. Choosing
 * a leaf, by click or by Search, loads that module's columns into the grid, with the designed
 * caption, width and visibility shown read-only in cream and the user-defined three editable.
 * Edits to the user columns set blnChange, which prompts before another module is opened. Save
 * validates the widths and stores the whole grid, and Restore Default replaces the stored settings
 * and reloads the grid. When opened with strIniDataNo, the dialog goes straight to that module and
 * closes after the first successful save, with blnSave set to 1.
 */
#include "ui/framework/setcolumns.h"

#include "ui/framework/buttons.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Each module node keeps its data number in this role; Search and OpenModule read it back from
// there.
constexpr int DataNoRole = Qt::UserRole;

// The grid's column order; ColumnCount gives the number of columns, and every column from
// ClientCaption on is user-editable.
enum Column { Caption, Width, Visible, ClientCaption, ClientWidth, ClientVisible, ColumnCount };

// Recurses through the children, so the tree mirrors the module hierarchy at any depth.
void addModules(QTreeWidgetItem* parent, const QList<ColumnModule>& modules)
{
    for (const ColumnModule& module : modules) {
        auto* item = new QTreeWidgetItem(parent, {module.name});
        item->setData(0, DataNoRole, module.dataNo);
        addModules(item, module.children);
    }
}

QTableWidgetItem* shown(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setBackground(QColor(0xFF, 0xF8, 0xDC)); // cream: the designed values
    return item;
}

// Both kinds of cell lose text editing. An editable cell is a plain checkbox; a read-only one uses
// the cream style and loses its checkable flag, so the user can see its state but not change it.
QTableWidgetItem* checked(bool on, bool editable)
{
    auto* item = editable ? new QTableWidgetItem : shown(QString());
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

TfrmSetColumns::TfrmSetColumns(QWidget* parent)
    : TfrmRootDialog(QStringLiteral("frmSetColumns"), parent), suiTreeModule(new QTreeWidget(this)),
      dbgColumns(new QTableWidget(0, ColumnCount, this)), edtModuleName(new QLineEdit(this)),
      edtModuleNo(new QLineEdit(this))
{
    setWindowTitle(tr("Set Columns"));
    suiTreeModule->setHeaderHidden(true);
    dbgColumns->setHorizontalHeaderLabels(
        {tr("Default column name"), tr("Width"), tr("Default visibility"),
         tr("User-defined column name"), tr("User-defined width"), tr("User-defined visibility")});
    dbgColumns->horizontalHeader()->setStretchLastSection(true);
    // The hidden field holds the module number from strIniDataNo, which Search uses when no name
    // has been typed.
    edtModuleNo->hide();
    QPushButton* search = namedButton(this, QStringLiteral("btSearch"), tr("Search"));
    QPushButton* save = namedButton(this, QStringLiteral("btSave"), tr("Save"));
    QPushButton* restore = namedButton(this, QStringLiteral("btRestore"), tr("Restore Default"));
    QPushButton* cancel = namedButton(this, QStringLiteral("btCancel"), tr("Cancel"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(tr("Module Name："), this));
    searchRow->addWidget(edtModuleName);
    searchRow->addWidget(search);
    auto* body = new QHBoxLayout;
    body->addWidget(suiTreeModule, 1);
    body->addWidget(dbgColumns, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addLayout(body);
    layout->addLayout(buttonRow({save, restore, cancel}));
    resize(900, 520);

    connect(search, &QPushButton::clicked, this, &TfrmSetColumns::Search);
    connect(edtModuleName, &QLineEdit::returnPressed, this, &TfrmSetColumns::Search);
    connect(save, &QPushButton::clicked, this, &TfrmSetColumns::Save);
    connect(restore, &QPushButton::clicked, this, &TfrmSetColumns::RestoreDefault);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiTreeModule, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OpenModule(item); });
    // Only edits to the user-defined columns count as changes. loadColumns blocks these signals,
    // so filling the grid counts as none.
    connect(dbgColumns, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() >= ClientCaption)
            blnChange = true;
    });
}

void TfrmSetColumns::IniForm()
{
    suiTreeModule->clear();
    auto* root = new QTreeWidgetItem(suiTreeModule, {tr("Module")});
    try {
        // If the read fails, the tree holds only the "Module" root.
        addModules(root, ColumnModuleTree(mainConnection()));
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    suiTreeModule->expandAll();
    blnChange = false;
    blnSave = 0;
    edtModuleNo->setText(strIniDataNo);
    // With a preset module number, Search opens that module without any user action.
    if (!strIniDataNo.isEmpty())
        Search();
}

void TfrmSetColumns::Search()
{
    const QString name = edtModuleName->text().trimmed();
    const QString number = edtModuleNo->text().trimmed();
    // The number is used only when the name is empty. The first node in tree order that contains
    // the text, ignoring case, is selected, and the search stops there.
    if (name.isEmpty() && number.isEmpty())
        return;
    for (QTreeWidgetItemIterator it(suiTreeModule); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (!item->parent())
            continue; // the root
        const bool match =
            !name.isEmpty()
                ? item->text(0).contains(name, Qt::CaseInsensitive)
                : item->data(0, DataNoRole).toString().contains(number, Qt::CaseInsensitive);
        if (match) {
            suiTreeModule->scrollToItem(item);
            suiTreeModule->setCurrentItem(item);
            OpenModule(item);
            return;
        }
    }
}

void TfrmSetColumns::OpenModule(QTreeWidgetItem* item)
{
    // Only leaf modules have columns; the root and branch nodes open nothing.
    if (!item || !item->parent() || item->childCount() > 0)
        return;
    // Unsaved edits trigger a question. If the user answers no, they are dropped; if the user
    // answers yes and the save fails, the current module stays open.
    if (blnChange &&
        AskYesNo(tr("The Columns setting has changed! Do you want to save the setting? "),
                 tr("Hint")) &&
        !Save())
        return;
    blnChange = false;
    m_dataNo = item->data(0, DataNoRole).toString();
    loadColumns();
}

void TfrmSetColumns::loadColumns()
{
    try {
        // After a read error the grid is left empty.
        m_settings = ReadColumnSettings(mainConnection(), m_dataNo);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        m_settings.clear();
    }
    // Blocks itemChanged while the grid is rebuilt, so loading never sets blnChange.
    const QSignalBlocker quiet(dbgColumns);
    dbgColumns->setRowCount(int(m_settings.size()));
    for (int row = 0; row < m_settings.size(); ++row) {
        const ColumnSetting& c = m_settings[row];
        dbgColumns->setItem(row, Caption, shown(c.caption));
        dbgColumns->setItem(row, Width, shown(QString::number(c.width)));
        dbgColumns->setItem(row, Visible, checked(c.visible, false));
        dbgColumns->setItem(row, ClientCaption, new QTableWidgetItem(c.clientCaption));
        dbgColumns->setItem(row, ClientWidth, new QTableWidgetItem(QString::number(c.clientWidth)));
        dbgColumns->setItem(row, ClientVisible, checked(c.clientVisible, true));
    }
    blnChange = false;
}

bool TfrmSetColumns::Save()
{
    if (m_dataNo.isEmpty())
        return false;
    // Works on a copy, so a width that fails the check leaves m_settings as it was. The grid rows
    // were built from m_settings, so row n belongs to setting n.
    QList<ColumnSetting> settings = m_settings;
    for (int row = 0; row < settings.size(); ++row) {
        bool ok = false;
        // Surrounding spaces are ignored: " 80 " gives 80, while "8a" or "-5" stops the save and
        // moves to that cell.
        const int width = dbgColumns->item(row, ClientWidth)->text().trimmed().toInt(&ok);
        if (!ok || width < 0) {
            ShowHintBox(tr("The width of column %1 is not a number.").arg(settings[row].caption));
            dbgColumns->setCurrentCell(row, ClientWidth);
            return false;
        }
        settings[row].clientCaption = dbgColumns->item(row, ClientCaption)->text();
        settings[row].clientWidth = width;
        settings[row].clientVisible =
            dbgColumns->item(row, ClientVisible)->checkState() == Qt::Checked;
    }
    // On failure nothing is kept, and both m_settings and blnChange stay unchanged.
    if (!Attempt([&] { SaveColumnSettings(mainSession(), m_dataNo, settings); }))
        return false;
    m_settings = settings;
    blnChange = false;
    // A dialog opened for one module finishes after its first save, and blnSave tells the caller
    // that something was stored.
    if (!strIniDataNo.isEmpty()) {
        strIniDataNo.clear();
        blnSave = 1;
        accept();
    }
    return true;
}

void TfrmSetColumns::RestoreDefault()
{
    if (m_dataNo.isEmpty() ||
        !AskYesNo(tr(" Are you sure to Restore default columns setting ?"), tr("Hint")))
        return;
    if (!Attempt([&] { RestoreDefaultColumns(mainSession(), m_dataNo); }))
        return;
    // The grid is reloaded to show the defaults as they are stored now.
    loadColumns(); // the grid shows what is stored now
}
