/*
 * Implements a modal dialog that edits one operator's rights, module group by module group.
 * IniForm admits only a system operator and fills the group tree. GroupChosen loads the group's
 * offered rights and modules, showModule loads the rights held on the current module into
 * m_rights, and fillRights copies m_rights into dbgRight. m_filling is set while tables are
 * rebuilt by code, so the cellChanged handlers ignore those writes. Edits set blnChange and
 * m_marked, askToSavePending offers a save before the shown group or module is replaced, and
 * SaveRights writes the current module's chosen rights to that module and to every marked one.
 */
#include "ui/users/userrightedit.h"
#include "base/refusal.h"
#include "book/session.h"
#include "ui/framework/failures.h"

#include "common/baselist.h"
#include "common/rights.h"
#include "sql/dberror.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Tree items keep their group's AutoCode under this role; GroupChosen reads it back to load that
// group's rights and modules.
enum GroupRole { AutoCodeRole = Qt::UserRole };

// Column 0 holds the check box and the given caption heads column 1; whole single rows are
// selected, and cell text cannot be edited.
QTableWidget* choiceTable(const QString& nameCaption, QWidget* parent)
{
    auto* table = new QTableWidget(0, 2, parent);
    table->setHorizontalHeaderLabels({QObject::tr("Choose"), nameCaption});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Replaces both items of the row, so the previous check state is lost unless the caller passes it
// in. The box can be toggled only when `editable` is true; otherwise it just shows the state.
// Callers that build rows hold m_filling so the cellChanged handlers skip these writes.
void setChoiceRow(QTableWidget* table, int row, bool checked, const QString& name, bool editable)
{
    auto* check = new QTableWidgetItem;
    check->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                             : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    table->setItem(row, 0, check);
    auto* label = new QTableWidgetItem(name);
    label->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table->setItem(row, 1, label);
}

} // namespace

// Builds the layout and wires the signals. The module table's currentCellChanged passes only the
// new row, and showModule ignores a row that is already current, so moving between cells of one
// row reloads nothing.
TfrmUserRightEdit::TfrmUserRightEdit(QWidget* parent)
    : TfrmRoot(QStringLiteral("frmUserRightEdit"), parent), lblUser(new QLabel(this)),
      lblStatus(new QLabel(this)), tvGroup(new QTreeWidget(this)),
      dbgModule(choiceTable(tr("Module Name"), this)), dbgRight(choiceTable(tr("Right"), this)),
      edtModuleName(new QLineEdit(this)), btSearch(new QPushButton(tr("Search"), this)),
      btAuthorize(new QPushButton(tr("Authorize "), this)),
      btChooseAll(new QPushButton(tr("Choose All"), this)),
      btClearAll(new QPushButton(tr("Clear All"), this)), btSave(new QPushButton(tr("Save"), this)),
      btCancel(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("Authorization"));
    tvGroup->setHeaderHidden(true);

    auto* top = new QHBoxLayout;
    top->addWidget(lblUser);
    top->addStretch();
    top->addWidget(lblStatus);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(tr("Module Name"), this));
    search->addWidget(edtModuleName);
    search->addWidget(btSearch);
    auto* tables = new QHBoxLayout;
    tables->addWidget(tvGroup);
    tables->addWidget(dbgModule, 1);
    tables->addWidget(dbgRight, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {btAuthorize, btChooseAll, btClearAll, btSave, btCancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(search);
    layout->addLayout(tables, 1);
    layout->addLayout(buttons);

    connect(tvGroup, &QTreeWidget::itemClicked, this, &TfrmUserRightEdit::GroupChosen);
    connect(dbgModule, &QTableWidget::currentCellChanged, this,
            [this](int row) { showModule(row); });
    connect(dbgModule, &QTableWidget::cellChanged, this, &TfrmUserRightEdit::moduleItemChanged);
    connect(dbgRight, &QTableWidget::cellChanged, this, &TfrmUserRightEdit::rightItemChanged);
    connect(btAuthorize, &QPushButton::clicked, this, &TfrmUserRightEdit::SwitchMode);
    connect(btChooseAll, &QPushButton::clicked, this, [this] { SetAllModules(true); });
    connect(btClearAll, &QPushButton::clicked, this, [this] { SetAllModules(false); });
    connect(btSave, &QPushButton::clicked, this, &TfrmUserRightEdit::SaveRights);
    connect(btSearch, &QPushButton::clicked, this, &TfrmUserRightEdit::SearchModule);
    connect(edtModuleName, &QLineEdit::returnPressed, this, &TfrmUserRightEdit::SearchModule);
    connect(btCancel, &QPushButton::clicked, this, &TfrmUserRightEdit::CancelClicked);
}

// The reject is queued so that it runs once control is back in the event loop, closing the dialog
// after this call returns. The form always starts in browse mode with no pending change. If
// loading the groups fails, only the "All" root remains.
void TfrmUserRightEdit::IniForm()
{
    if (!IsSystemOperator(mainConnection(), mainSession().user.strUserNo)) {
        ShowErrorBox(tr("Only system administrator can use this function!"));
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    lblUser->setText(tr("Current User：") + strOPName);
    intViewFlag = 1;
    blnChange = false;
    applyMode();
    tvGroup->clear();
    auto* root = new QTreeWidgetItem(tvGroup, {tr("All")});
    try {
        addGroups(root, LoadModuleGroups(mainConnection()));
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    root->setExpanded(true);
}

// Mirrors the recursive ModuleGroupNode tree one item per group, storing each AutoCode under
// AutoCodeRole.
void TfrmUserRightEdit::addGroups(QTreeWidgetItem* parent, const QList<ModuleGroupNode>& groups)
{
    for (const ModuleGroupNode& group : groups) {
        auto* item = new QTreeWidgetItem(parent, {group.groupName});
        item->setData(0, AutoCodeRole, group.autoCode);
        addGroups(item, group.children);
    }
}

void TfrmUserRightEdit::GroupChosen(QTreeWidgetItem* item)
{
    if (!item || !item->parent())
        return; // the root offers no modules
    // Must run before m_modules and m_rights are replaced, because SaveRights reads them to know
    // what to save.
    askToSavePending();
    const QString autoCode = item->data(0, AutoCodeRole).toString();
    try {
        // Rights are offered per group, keyed by the first four characters of the AutoCode, while
        // the modules are looked up with the whole AutoCode for this operator. If either call
        // fails, both lists are emptied so they stay consistent.
        m_offered = P_GroupRight(mainConnection(), autoCode.left(4));
        m_modules = P_IniModuleName(mainConnection(), autoCode, strOPN0);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        m_offered.clear();
        m_modules.clear();
    }
    m_marked.clear();
    // Resetting to -1 makes sure the showModule(0) call below is not skipped as "already current".
    m_currentModule = -1;
    m_rights.clear();
    fillRights();
    {
        const QScopedValueRollback filling(m_filling, true);
        dbgModule->setRowCount(int(m_modules.size()));
        for (int row = 0; row < m_modules.size(); ++row)
            setChoiceRow(dbgModule, row, m_modules[row].selected, m_modules[row].moduleName,
                         intViewFlag == 2);
    }
    if (!m_modules.isEmpty()) {
        // If setCurrentCell does emit a signal, showModule runs from it and the direct call below
        // then returns at once, because the row is already current.
        dbgModule->setCurrentCell(0, 1);
        showModule(0); // when the cell was current already, no signal came
    }
}

// Loads which offered rights the operator holds on the module at `row` and shows them. Row -1 or
// any row out of range leaves the rights table empty. If the lookup fails, m_rights stays empty,
// because the error is thrown before the loop.
void TfrmUserRightEdit::showModule(int row)
{
    if (m_filling || row == m_currentModule)
        return;
    // Asked before m_currentModule changes, so a save goes to the module that was being edited.
    askToSavePending();
    m_currentModule = row;
    m_rights.clear();
    if (row >= 0 && row < m_modules.size()) {
        try {
            const QSet<QString> granted =
                GrantedRightTypes(mainConnection(), strOPN0, m_modules[row].moduleId, m_offered);
            for (const GroupRight& right : m_offered)
                m_rights << RightChoice{right, granted.contains(right.rightTypeNo)};
        } catch (const std::exception& e) {
            ShowErrorBox(QString::fromUtf8(e.what()));
        }
    }
    fillRights();
}

// Rebuilds dbgRight row for row from m_rights, which is the only source of the shown check states.
// The rebuild runs under m_filling.
void TfrmUserRightEdit::fillRights()
{
    const QScopedValueRollback filling(m_filling, true);
    dbgRight->setRowCount(int(m_rights.size()));
    for (int row = 0; row < m_rights.size(); ++row)
        setChoiceRow(dbgRight, row, m_rights[row].chosen, m_rights[row].right.rightTypeName,
                     intViewFlag == 2);
}

// Reads the check box rather than m_modules[row].selected, so the value follows the user's edits.
// QTableWidget::item gives null for a row that does not exist, such as -1, so such rows count as
// unchecked.
bool TfrmUserRightEdit::moduleChecked(int row) const
{
    const QTableWidgetItem* item = dbgModule->item(row, 0);
    return item && item->checkState() == Qt::Checked;
}

// Checking a module adds its id to m_marked and unchecking removes it; unchecking does not delete
// that module's stored rights.
void TfrmUserRightEdit::moduleItemChanged(int row, int column)
{
    if (m_filling || column != 0)
        return;
    if (moduleChecked(row))
        m_marked.insert(m_modules[row].moduleId);
    else
        m_marked.remove(m_modules[row].moduleId);
    blnChange = true;
}

void TfrmUserRightEdit::rightItemChanged(int row, int column)
{
    if (m_filling || column != 0)
        return;
    // Rights can change only while the current module is checked. Otherwise the table is rebuilt
    // from the unchanged m_rights, which undoes the click.
    if (!moduleChecked(m_currentModule)) {
        ShowHintBox(tr("Please choose the Module Name!"));
        fillRights(); // back to what it was
        return;
    }
    // SetRightChosen can change other rows as well, which is why the whole table is redrawn. For
    // example, choosing any right also ticks every viewing right.
    SetRightChosen(m_rights, row, dbgRight->item(row, 0)->checkState() == Qt::Checked);
    blnChange = true;
    fillRights();
}

// Entering authorize mode is refused when the edited operator is a system operator, because
// SaveOperatorRights would refuse the save anyway. Returning to browse mode is always allowed.
void TfrmUserRightEdit::SwitchMode()
{
    if (intViewFlag == 1 && IsSystemOperator(mainConnection(), strOPN0)) {
        ShowHintBox(tr("The system's  administrator has all the authority. he need not to be "
                       "authorized!"));
        return;
    }
    intViewFlag = intViewFlag == 1 ? 2 : 1;
    applyMode();
}

// Switches the buttons and status text between the two modes. The module rows are rebuilt with
// their current check states but with the new editability, which assumes that dbgModule has
// exactly as many rows as m_modules.
void TfrmUserRightEdit::applyMode()
{
    const bool authorize = intViewFlag == 2;
    btAuthorize->setText(authorize ? tr("Browse") : tr("Authorize "));
    lblStatus->setText(authorize ? tr("Cuurent status :Authorize") : tr("Cuurent status :Browse"));
    btChooseAll->setVisible(authorize);
    btClearAll->setVisible(authorize);
    btSave->setVisible(authorize);
    const QScopedValueRollback filling(m_filling, true);
    for (int row = 0; row < dbgModule->rowCount(); ++row)
        setChoiceRow(dbgModule, row, moduleChecked(row), m_modules[row].moduleName, authorize);
    fillRights();
}

// Does nothing in browse mode. Because m_filling is not set here, each setCheckState reaches
// moduleItemChanged, which updates m_marked and sets blnChange.
void TfrmUserRightEdit::SetAllModules(bool checked)
{
    if (intViewFlag != 2)
        return;
    for (int row = 0; row < dbgModule->rowCount(); ++row)
        dbgModule->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Every target gets exactly the rights chosen on the current module, replacing what it had. For
// example, with current module A checked, m_marked {B, C} and rights r1 and r2 chosen, A, B and C
// each end with r1 and r2 only. Targets are filtered through m_modules, so only modules of the
// shown group are written. m_marked and blnChange are cleared only after a successful save.
bool TfrmUserRightEdit::SaveRights()
{
    QStringList chosenRights;
    for (const RightChoice& choice : m_rights) {
        if (choice.chosen)
            chosenRights << choice.right.rightTypeNo;
    }
    // The current module gets what is shown for it; the modules checked in this
    // session receive the same rights.
    QSet<int> targets = m_marked;
    if (moduleChecked(m_currentModule))
        targets.insert(m_modules[m_currentModule].moduleId);
    QList<ModuleGrant> grants;
    for (const ModuleSelection& module : std::as_const(m_modules)) {
        if (targets.contains(module.moduleId))
            grants << ModuleGrant{module.moduleId, chosenRights};
    }
    try {
        SaveOperatorRights(mainSession(), strOPN0, grants);
    } catch (const Refusal& refusal) {
        ShowFailure(refusal);
        return false;
    } catch (const std::exception&) {
        ShowErrorBox(tr("Saving has failed "));
        return false;
    }
    m_marked.clear();
    blnChange = false;
    return true;
}

void TfrmUserRightEdit::askToSavePending()
{
    // blnChange is cleared whether the user declines, the save fails or the save succeeds, so this
    // prompt comes at most once per change.
    if (blnChange &&
        AskYesNo(tr("The authority setting has changed! Do you want to save the setting?"),
                 tr("Hint")))
        SaveRights();
    blnChange = false;
}

// Makes the first module whose name contains the trimmed text current, ignoring case. The change
// of current cell loads its rights through the currentCellChanged connection. Empty text matches
// the first row; when nothing matches, nothing changes.
void TfrmUserRightEdit::SearchModule()
{
    if (m_modules.isEmpty()) {
        ShowHintBox(tr("Please choose the Module Group!"));
        return;
    }
    const QString text = edtModuleName->text().trimmed();
    for (int row = 0; row < m_modules.size(); ++row) {
        if (m_modules[row].moduleName.contains(text, Qt::CaseInsensitive)) {
            dbgModule->setCurrentCell(row, 1);
            return;
        }
    }
}

// With no pending change the dialog closes at once. Answering Yes saves and leaves the dialog
// open; answering No closes it without saving.
void TfrmUserRightEdit::CancelClicked()
{
    if (!blnChange) {
        reject();
        return;
    }
    if (AskYesNo(tr("The authority setting has changed! Do you want to save the setting?"),
                 tr("Hint")))
        SaveRights();
    else
        reject();
}
