/*
 * Implements a modal picker over a module's master-data list: a keyword box with code or name
 * mode, an optional category tree, and a grid whose chosen rows become the return values. IniForm
 * resets those values, reads the key field and opens the list under any preset code or name.
 * Searches, tree clicks and edits reopen it through openList, which remembers the filter. Add and
 * Modify check rights and run the attached editor. installSelectionDialogHook lets lookups create
 * a picker by class name and get back its chosen key.
 */
#include "ui/framework/rootselect.h"
#include "base/refusal.h"
#include "book/session.h"
#include "ui/framework/failures.h"
#include "ui/framework/tdmfm.h"

#include "base/textcheck.h"
#include "common/baselist.h"
#include "common/lookup.h"
#include "common/modulesql.h"
#include "common/rights.h"
#include "ui/framework/buttons.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/rootset.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmSelect::TfrmSelect(const QString& componentName, QWidget* parent)
    : TfrmRootDialog(componentName, parent), suiCodeWhere(new QLineEdit(this)),
      suicmbSelectType(new QComboBox(this)),
      siobtQuery(namedButton(this, QStringLiteral("siobtQuery"), tr("Search"))),
      suiTreeSelect(new QTreeWidget(this)), dbgSelect(new QTableView(this)),
      siobtSelect(namedButton(this, QStringLiteral("siobtSelect"), tr("Select"))),
      siobtEdit(namedButton(this, QStringLiteral("siobtEdit"), tr("Modify"))),
      siobtAdd(namedButton(this, QStringLiteral("siobtAdd"), tr("Add"))),
      siobtExit(namedButton(this, QStringLiteral("siobtExit"), tr("Exit"))),
      m_grid(new BaseDataGrid(dbgSelect))
{
    suiCodeWhere->setObjectName(QStringLiteral("suiCodeWhere"));
    suicmbSelectType->setObjectName(QStringLiteral("suicmbSelectType"));
    // Index 0 filters by code and 1 by name; SearchData and IniForm rely on this order.
    suicmbSelectType->addItems({tr("Code Filter"), tr("Name Filter")});
    suiTreeSelect->setObjectName(QStringLiteral("suiTreeSelect"));
    suiTreeSelect->setHeaderHidden(true);
    suiTreeSelect->hide();
    dbgSelect->setObjectName(QStringLiteral("dbgSelect"));

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(tr("Key words"), this));
    search->addWidget(suiCodeWhere, 1);
    search->addWidget(suicmbSelectType);
    search->addWidget(siobtQuery);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(suiTreeSelect);
    splitter->addWidget(dbgSelect);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttonRow({siobtSelect, siobtEdit, siobtAdd, siobtExit}));

    connect(siobtQuery, &QPushButton::clicked, this, &TfrmSelect::SearchData);
    connect(siobtSelect, &QPushButton::clicked, this, &TfrmSelect::ChooseData);
    connect(siobtEdit, &QPushButton::clicked, this, &TfrmSelect::ModifyData);
    connect(siobtAdd, &QPushButton::clicked, this, &TfrmSelect::AddData);
    connect(siobtExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgSelect, &QTableView::doubleClicked, this, &TfrmSelect::ChooseData);
    connect(suiTreeSelect, &QTreeWidget::itemClicked, this, &TfrmSelect::typeClicked);
    // Enter in the keyword box searches and moves to the grid, where the first row is selected, so
    // a second Enter chooses it.
    OnEnterKey(suiCodeWhere, [this] {
        SearchData();
        dbgSelect->setFocus();
    });
    OnEnterKey(dbgSelect, [this] { ChooseData(); });
}

void TfrmSelect::setRootSetForm(TfrmRootSet* form)
{
    frmSRootSet = form;
    // Reparented with the Dialog flag, so the editor stays a separate window while the picker
    // owns, and deletes, it.
    if (form)
        form->setParent(this, form->windowFlags() | Qt::Dialog);
}

void TfrmSelect::IniForm()
{
    // Reset on each opening, so a reused picker never reports an earlier choice.
    blnSelect = false;
    returnKeyValue.clear();
    returnCodeValue.clear();
    returnNameValue.clear();
    returnKeyValues.clear();
    dbgSelect->setSelectionMode(blnMultiSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
    if (!Attempt([&] {
            GetModuleSql(mainConnection(), strMDataSQL);
            // A key field already set is kept; only an empty one is read for the module's
            // statement.
            if (strTableKey.isEmpty())
                strTableKey = GetModuleKeyField(mainConnection(), strMDataSQL);
        }))
        return;
    // Name mode is chosen only when a name but no code was given. For example, code "" and name
    // "ab" shows "ab" in name mode, while having both keeps code mode.
    const bool byName = strCodeFieldValue.isEmpty() && !strNameFieldValue.isEmpty();
    suiCodeWhere->setText(byName ? strNameFieldValue : strCodeFieldValue);
    suicmbSelectType->setCurrentIndex(byName ? 1 : 0);
    // The condition builders throw invalid_argument on input they reject. The message is shown and
    // openList is not called.
    try {
        openList(codeOrNameCondition(strCodeFieldName, strCodeFieldValue, strNameFieldName,
                                     strNameFieldValue));
    } catch (const std::invalid_argument& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    if (hasTypeTree()) {
        suiTreeSelect->show();
        LoadTypeTree(suiTreeSelect, *this);
    }
    m_grid->selectRow(0);
    dbgSelect->setFocus();
}

void TfrmSelect::openList(const SqlCondition& filter)
{
    m_filter = filter;
    // The filter is stored even if opening fails, so a reopen after editing reuses it.
    // strWhereSelect is ANDed into every list, so a caller's restriction survives each search.
    if (m_grid->open(strMDataSQL, andCondition(strWhereSelect, filter)))
        initDbGrid(dbgSelect, strMDataSQL);
}

void TfrmSelect::SearchData()
{
    const QString text = suiCodeWhere->text();
    try {
        switch (suicmbSelectType->currentIndex()) {
        case 0:
            openList(containsCondition(strCodeFieldName, text));
            break;
        case 1:
            openList(containsCondition(strNameFieldName, text));
            break;
        default:
            openList(codeOrNameCondition(strCodeFieldName, text, strNameFieldName, text));
        }
    } catch (const std::invalid_argument& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        // Returns before selecting a row, leaving the previous list and selection in place.
        return;
    }
    m_grid->selectRow(0);
}

void TfrmSelect::typeClicked(QTreeWidgetItem* item)
{
    const std::optional<TNodeData> node = TypeNodeData(item);
    openList(node ? categoryCondition(node->AutoValue) : SqlCondition::all());
    m_grid->selectRow(0);
}

void TfrmSelect::ChooseData()
{
    const int current = m_grid->currentRecord();
    if (current < 0)
        return;
    const RecordSet& rows = m_grid->rows();
    returnKeyValue = rows.value(current, strTableKey).toString();
    returnCodeValue = rows.value(current, strCodeFieldName).toString();
    returnNameValue = rows.value(current, strNameFieldName).toString();
    // In multi-select, the current record need not be among the selected ones. The single return
    // values come from the current record, and returnKeyValues from the selection.
    QList<int> chosen = blnMultiSelect ? m_grid->selectedRecords() : QList<int>{};
    if (chosen.isEmpty())
        chosen = {current};
    returnKeyValues.clear();
    for (int record : chosen) {
        const QString key = rows.value(record, strTableKey).toString();
        // Records with an empty key are skipped, so returnKeyValues can be shorter than the
        // selection, or empty.
        if (!key.isEmpty())
            returnKeyValues << key;
    }
    blnSelect = true;
    // One signal per key, with the last flagged true; keys A, B, C give (A,false), (B,false),
    // (C,true). With no key, no signal is sent, yet blnSelect stays true.
    for (qsizetype i = 0; i < returnKeyValues.size(); ++i)
        Q_EMIT recordChosen(returnKeyValues[i], i == returnKeyValues.size() - 1);
    accept();
}

bool TfrmSelect::mayUse(const char* right)
{
    if (HasOperatorRight(mainConnection(), mainSession().user.strUserNo, strRightModuleNo,
                         QLatin1String(right)))
        return true;
    ShowHintBox(RefusalText(Refused::NotAuthorized));
    return false;
}

void TfrmSelect::openEditDialog(int mode, const QString& key)
{
    // When strMTableName is not set, the table name is parsed from the module's statement.
    const QString table = strMTableName.isEmpty()
                              ? TableNameFromSql(GetModuleSql(mainConnection(), strMDataSQL))
                              : strMTableName;
    const EditRequest request{AddEditSQL.isEmpty() ? strMDataSQL : AddEditSQL, table, strTableKey,
                              key, mode};
    if (!RunEditDialog(frmSRootSet, request))
        return;
    openList(m_filter);
    // For Add, the key passed in is empty. When no row matches, the last row is selected; for
    // example, row 4 of 5.
    if (!m_grid->selectValue(strTableKey, key))
        m_grid->selectRow(m_grid->rowCount() - 1);
}

void TfrmSelect::AddData()
{
    if (!mayUse("bAdd"))
        return;
    if (mainSession().book.strOrgDptNo.isEmpty()) {
        ShowHintBox(tr("请在本单位信息中设置机构标志号！"));
        return;
    }
    openEditDialog(TfrmRootSet::Add, QString());
}

void TfrmSelect::ModifyData()
{
    const int current = m_grid->currentRecord();
    if (current < 0 || !mayUse("bEdit"))
        return;
    // Records that IsSystemRecord flags cannot be edited, even with the edit right.
    if (IsSystemRecord(m_grid->rows(), current)) {
        ShowErrorBox(tr("System administrator's data can not be modified!"));
        return;
    }
    openEditDialog(TfrmRootSet::Edit, m_grid->rows().value(current, strTableKey).toString());
}

void installSelectionDialogHook(std::function<QWidget*(const QString&, QWidget*)> create)
{
    setSelectionDialog(
        [create = std::move(create)](const LookupMember& member, const QString& typed,
                                     const SqlCondition& condition) -> std::optional<QString> {
            // QPointer tracks the window, so if it is deleted during exec, the later checks and
            // delete see null instead of a dangling pointer.
            QPointer<QWidget> window = create(member.dialogClass, QApplication::activeWindow());
            auto* dialog = qobject_cast<TfrmSelect*>(window.data());
            // A window that is not a TfrmSelect, or a null from create, is deleted and the lookup
            // yields no value.
            if (!dialog) {
                delete window.data();
                return std::nullopt;
            }
            dialog->setWindowTitle(member.dialogCaption);
            // The typed text fills both code and name, so IniForm opens in code mode, matching
            // either field.
            dialog->strCodeFieldValue = typed;
            dialog->strNameFieldValue = typed;
            dialog->strWhereSelect = andCondition(dialog->strWhereSelect, condition);
            dialog->exec();
            std::optional<QString> chosen;
            // Only a completed choice returns the single key; Exit or closing the window yields
            // nullopt.
            if (window && dialog->blnSelect)
                chosen = dialog->returnKeyValue;
            delete window.data();
            return chosen;
        });
}
