/*
 * Edits the stored statements of one group. list() reads them into m_drafts, one Draft per row of
 * dbgData in the same order. showStatement() loads the current Draft into the editors and, through
 * showFields(), its column rows into dbgField. Every edit handler goes through editing(), which
 * marks that Draft changed and returns null while m_showing is set, so filling the editors never
 * counts as an edit. Save() sends the changed Drafts and the shown one in a single SaveStatements
 * call, then lists again. Signals of the list, grid and group box are blocked while they are
 * refilled, and showStatement() is then called directly.
 */
#include "ui/users/sqlmade.h"

#include "base/refusal.h"
#include "book/session.h"
#include "common/rights.h"
#include "ui/framework/buttons.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>

namespace
{

// Column indexes of dbgField. Their order must match the header labels set in the constructor, and
// ColumnCount sizes the grid.
enum FieldColumn {
    SerialNo,
    FieldName,
    Caption,
    Width,
    ReadOnly,
    Visible,
    Fixed,
    Key,
    ColumnCount
};

// The value is stored as an int, so fieldEdited reads it back with toInt rather than parsing text.
QTableWidgetItem* numberItem(int value)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::EditRole, value); // edited in a spin box
    return item;
}

// A check box cell that cannot be edited as text. Toggling it fires itemChanged, and fieldEdited
// reads the flag from checkState.
QTableWidgetItem* flagItem(bool on)
{
    auto* item = new QTableWidgetItem;
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

// The editor's own refusals show in a box without a caption.
void showEditorFailure(const std::exception& failure)
{
    // A Refusal other than OnlySystemAdministrator shows its own message as a hint. That code, and
    // every other exception, goes to ShowFailure.
    const auto* refusal = dynamic_cast<const Refusal*>(&failure);
    if (refusal && refusal->code() != Refused::OnlySystemAdministrator)
        Messages::show({Messages::Kind::Hint, QString(), refusal->message()});
    else
        ShowFailure(failure);
}

} // namespace

TfrmSQLMade::TfrmSQLMade(QWidget* parent)
    : TfrmRootDialog(QStringLiteral("frmSQLMade"), parent), cmbType(new QComboBox(this)),
      edtDataNo(new QLineEdit(this)), edtName(new QLineEdit(this)),
      cmbDataType(new QComboBox(this)), chkClientUse(new QCheckBox(tr("允许用户设置列"), this)),
      edtSearch(new QLineEdit(this)), dbgData(new QTableWidget(0, 1, this)),
      memDataSql(new QPlainTextEdit(this)), dbgField(new QTableWidget(0, ColumnCount, this))
{
    setWindowTitle(QStringLiteral("frmSQLMade"));
    cmbDataType->setEditable(true); // a group the four items do not name is kept
    // dbgData is a single read-only, single-select column of names; row n stands for m_drafts[n].
    dbgData->setHorizontalHeaderLabels({tr("名称")});
    dbgData->horizontalHeader()->setStretchLastSection(true);
    dbgData->verticalHeader()->hide();
    dbgData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgData->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgData->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgField->setHorizontalHeaderLabels({tr("序号"), tr("字段名"), tr("中文名"), tr("宽度"),
                                         tr("只读"), tr("可见"), tr("固定"), tr("主键")});
    memDataSql->setLineWrapMode(QPlainTextEdit::NoWrap);

    QPushButton* search = namedButton(this, QStringLiteral("btSearch"), tr("查询"));
    QPushButton* add = namedButton(this, QStringLiteral("btAdd"), tr("新  增"));
    QPushButton* remove = namedButton(this, QStringLiteral("btDelete"), tr("删  除"));
    QPushButton* removeLine = namedButton(this, QStringLiteral("btDeleteLine"), tr("删除行"));
    QPushButton* save = namedButton(this, QStringLiteral("btSave"), tr("保 存"));
    QPushButton* cancel = namedButton(this, QStringLiteral("btCancel"), tr("取 消"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(tr("类型"), this), 0, 0);
    top->addWidget(cmbType, 0, 1);
    top->addWidget(new QLabel(tr("标志"), this), 0, 2);
    top->addWidget(edtDataNo, 0, 3);
    top->addWidget(new QLabel(tr("名称"), this), 0, 4);
    top->addWidget(edtName, 0, 5);
    top->addWidget(new QLabel(tr("类型"), this), 0, 6);
    top->addWidget(cmbDataType, 0, 7);
    top->addWidget(chkClientUse, 0, 8);
    top->addWidget(new QLabel(tr("标志或名称"), this), 1, 0);
    top->addWidget(edtSearch, 1, 1, 1, 3);
    top->addWidget(search, 1, 4);
    top->addLayout(buttonRow({add, remove, removeLine, save, cancel}), 1, 5, 1, 4);
    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(memDataSql);
    right->addWidget(dbgField);
    auto* body = new QSplitter(this);
    body->addWidget(dbgData);
    body->addWidget(right);
    body->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(body, 1);
    resize(1000, 640);

    // Changing the group lists again with no search text, dropping every unsaved Draft.
    connect(cmbType, &QComboBox::currentIndexChanged, this, &TfrmSQLMade::Requery);
    connect(search, &QPushButton::clicked, this, &TfrmSQLMade::Search);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TfrmSQLMade::Search);
    connect(add, &QPushButton::clicked, this, &TfrmSQLMade::AddStatement);
    connect(remove, &QPushButton::clicked, this, &TfrmSQLMade::DeleteCurrentStatement);
    connect(removeLine, &QPushButton::clicked, this, &TfrmSQLMade::DeleteFieldRow);
    connect(save, &QPushButton::clicked, this, &TfrmSQLMade::Save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only the new row is taken; a row outside m_drafts shows nothing.
    connect(dbgData, &QTableWidget::currentCellChanged, this,
            [this](int row) { showStatement(row); });
    connect(dbgField, &QTableWidget::itemChanged, this, &TfrmSQLMade::fieldEdited);
    connect(edtDataNo, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (Draft* d = editing())
            d->statement.dataNo = text;
    });
    connect(edtName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (Draft* d = editing()) {
            d->statement.name = text;
            // The list cell follows the name as it is typed, because the list row m_current is the
            // Draft's row.
            dbgData->item(m_current, 0)->setText(text);
        }
    });
    // currentTextChanged also fires when showStatement sets the text, and m_showing keeps that
    // from marking the Draft changed.
    connect(cmbDataType, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (Draft* d = editing())
            d->statement.dataType = text;
    });
    connect(chkClientUse, &QCheckBox::toggled, this, [this](bool on) {
        if (Draft* d = editing())
            d->statement.clientUse = on;
    });
    // setPlainText in showStatement fires this too; with m_showing set, the text is neither copied
    // nor counted in blnChange.
    connect(memDataSql, &QPlainTextEdit::textChanged, this, [this] {
        if (Draft* d = editing()) {
            d->statement.sql = memDataSql->toPlainText();
            blnChange = true;
        }
    });
    // Focus events on the memo and key presses on the column grid go to eventFilter.
    memDataSql->installEventFilter(this);
    dbgField->installEventFilter(this);
}

void TfrmSQLMade::ApplyRights()
{
    TfrmRootDialog::ApplyRights();
    // A window that already lacks the view right is left as the base class set it.
    if (OpNoViewRight)
        return;
    try {
        // A system operator keeps the rights unchanged. Anyone else, or a failed check, gets a
        // message and then falls through to losing the view right.
        if (IsSystemOperator(mainConnection(), mainSession().user.strUserNo))
            return;
        ShowErrorBox(RefusalText(Refused::OnlySystemAdministrator));
    } catch (const std::exception& e) {
        ShowFailure(e);
    }
    OpNoViewRight = true; // closes at once
}

void TfrmSQLMade::IniForm()
{
    QStringList types;
    // If the groups cannot be read, types stays empty, so both boxes stay empty.
    Attempt([&] { types = StatementTypes(mainSession()); });
    {
        // Blocked so that clearing and filling cmbType does not list again on each change; Requery
        // below lists once, for the first group. cmbDataType gets the same group names as its
        // choices.
        const QSignalBlocker quiet(cmbType);
        const QSignalBlocker quietToo(cmbDataType);
        cmbType->clear();
        cmbType->addItems(types);
        cmbType->setCurrentIndex(0);
        cmbDataType->clear();
        cmbDataType->addItems(types);
    }
    Requery();
}

void TfrmSQLMade::Requery()
{
    list({});
}

void TfrmSQLMade::Search()
{
    list(edtSearch->text());
}

void TfrmSQLMade::list(const QString& search)
{
    QList<StoredStatement> found;
    // A failed read returns before anything is cleared, so the old list and its unsaved edits
    // stay.
    if (!Attempt([&] { found = ListStatements(mainSession(), cmbType->currentText(), search); }))
        return;
    m_search = search;
    // Every earlier Draft, changed or not, is discarded. Each statement starts unchanged, keyed by
    // its stored dataNo, with its column rows not yet read.
    m_drafts.clear();
    for (const StoredStatement& st : found)
        m_drafts << Draft{st.dataNo, st, {}, false, false};
    {
        // Blocked so that setting the current cell does not call showStatement before all rows are
        // in; it is called once below.
        const QSignalBlocker quiet(dbgData);
        dbgData->setRowCount(int(m_drafts.size()));
        for (int row = 0; row < m_drafts.size(); ++row)
            dbgData->setItem(row, 0, new QTableWidgetItem(m_drafts[row].statement.name));
        if (!m_drafts.isEmpty())
            dbgData->setCurrentCell(0, 0);
    }
    showStatement(m_drafts.isEmpty() ? -1 : 0);
}

void TfrmSQLMade::showStatement(int row)
{
    // An out-of-range row, such as -1 when the list is empty, shows nothing and disables the
    // editors.
    m_current = row >= 0 && row < m_drafts.size() ? row : -1;
    const bool shown = m_current >= 0;
    for (QWidget* editor : std::initializer_list<QWidget*>{edtDataNo, edtName, cmbDataType,
                                                           chkClientUse, memDataSql, dbgField})
        editor->setEnabled(shown);
    // Column rows are read from the book once per Draft, on its first showing. If the read fails,
    // fieldsRead stays false and the next showing tries again.
    if (shown && !m_drafts[m_current].fieldsRead) {
        Draft& d = m_drafts[m_current];
        d.fieldsRead = Attempt([&] { d.fields = StatementFields(mainSession(), d.storedNo); });
    }
    // With no statement shown, an empty Draft blanks the editors.
    static const Draft none;
    const Draft& d = shown ? m_drafts[m_current] : none;
    // Makes the change signals of the setters below reach editing() as non-edits.
    m_showing = true;
    edtDataNo->setText(d.statement.dataNo);
    edtName->setText(d.statement.name);
    cmbDataType->setCurrentText(d.statement.dataType);
    chkClientUse->setChecked(d.statement.clientUse);
    memDataSql->setPlainText(d.statement.sql);
    m_showing = false;
    // Loading a text is not a change, so leaving the memo right afterwards offers no generation.
    blnChange = false;
    showFields();
}

void TfrmSQLMade::showFields()
{
    const QList<FieldDef> none;
    const QList<FieldDef>& fields = m_current >= 0 ? m_drafts[m_current].fields : none;
    // Blocked so that building the items does not call fieldEdited for each cell.
    const QSignalBlocker quiet(dbgField);
    dbgField->setRowCount(int(fields.size()));
    for (int row = 0; row < fields.size(); ++row) {
        const FieldDef& f = fields[row];
        dbgField->setItem(row, SerialNo, numberItem(f.serialNo));
        dbgField->setItem(row, FieldName, new QTableWidgetItem(f.fieldName));
        dbgField->setItem(row, Caption, new QTableWidgetItem(f.caption));
        dbgField->setItem(row, Width, numberItem(f.width));
        dbgField->setItem(row, ReadOnly, flagItem(f.readOnly));
        dbgField->setItem(row, Visible, flagItem(f.visible));
        dbgField->setItem(row, Fixed, flagItem(f.fixed));
        dbgField->setItem(row, Key, flagItem(f.key));
    }
}

TfrmSQLMade::Draft* TfrmSQLMade::editing()
{
    // Every caller is an edit, so returning the Draft also marks it changed. Save() then sends it
    // even if the edit left it as it was.
    if (m_showing || m_current < 0)
        return nullptr;
    Draft& d = m_drafts[m_current];
    d.changed = true;
    return &d;
}

QString TfrmSQLMade::shownStatement() const
{
    // The trimmed number is what Save() matches, ignoring case, against storedNo after listing
    // again.
    return m_current >= 0 ? m_drafts[m_current].statement.dataNo.trimmed() : QString();
}

void TfrmSQLMade::fieldEdited(QTableWidgetItem* item)
{
    Draft* d = editing();
    // Grid rows past the Draft's fields are ignored.
    if (!d || item->row() >= d->fields.size())
        return;
    FieldDef& f = d->fields[item->row()];
    // Read for every column, but used only by the four flag columns.
    const bool checked = item->checkState() == Qt::Checked;
    switch (item->column()) {
    case SerialNo:
        f.serialNo = item->data(Qt::EditRole).toInt();
        break;
    case FieldName:
        // The field name is trimmed and the caption kept as typed; a row whose name is left blank
        // is dropped at Save().
        f.fieldName = item->text().trimmed();
        break;
    case Caption:
        f.caption = item->text();
        break;
    case Width:
        f.width = item->data(Qt::EditRole).toInt();
        break;
    case ReadOnly:
        f.readOnly = checked;
        break;
    case Visible:
        f.visible = checked;
        break;
    case Fixed:
        f.fixed = checked;
        break;
    case Key:
        f.key = checked;
        break;
    }
}

void TfrmSQLMade::appendFieldRow()
{
    Draft* d = editing();
    if (!d)
        return;
    FieldDef f;
    // The new serial number is one past the highest in use, not past the row count: serials 1, 3
    // and 2 give 4.
    for (const FieldDef& other : d->fields)
        f.serialNo = std::max(f.serialNo, other.serialNo);
    ++f.serialNo;
    f.visible = true;
    d->fields << f;
    showFields();
    // The cursor goes to the new row's name cell, because a row saved without a name is dropped.
    dbgField->setCurrentCell(dbgField->rowCount() - 1, FieldName);
}

void TfrmSQLMade::AddStatement()
{
    // A new Draft has no storedNo and takes the chosen group as its type. It counts as read, so no
    // read is tried for it, and as changed, so Save() sends it even untouched.
    Draft d;
    d.statement.dataType = cmbType->currentText();
    d.fieldsRead = true;
    d.changed = true;
    m_drafts << d;
    const int row = int(m_drafts.size()) - 1;
    {
        const QSignalBlocker quiet(dbgData);
        dbgData->setRowCount(row + 1);
        // Its list cell starts blank and fills in as the name is typed.
        dbgData->setItem(row, 0, new QTableWidgetItem);
        dbgData->setCurrentCell(row, 0);
    }
    showStatement(row);
    edtDataNo->setFocus();
}

void TfrmSQLMade::DeleteCurrentStatement()
{
    if (m_current < 0)
        return;
    const QString stored = m_drafts[m_current].storedNo;
    // An unstored Draft is only dropped. A stored one is deleted in the book first, without
    // asking, and a failed delete leaves the list as it was.
    if (!stored.isEmpty()) {
        try {
            DeleteStatement(mainSession(), stored);
        } catch (const std::exception& e) {
            showEditorFailure(e);
            return;
        }
    }
    // The list as the book has it now, the other statements' edits kept.
    const int row = m_current;
    m_drafts.removeAt(row);
    {
        const QSignalBlocker quiet(dbgData);
        dbgData->removeRow(row);
        if (!m_drafts.isEmpty())
            dbgData->setCurrentCell(std::min(row, int(m_drafts.size()) - 1), 0);
    }
    showStatement(dbgData->currentRow());
}

void TfrmSQLMade::DeleteFieldRow()
{
    const int row = dbgField->currentRow();
    if (m_current < 0 || row < 0 || row >= m_drafts[m_current].fields.size())
        return;
    if (!AskYesNo(tr("是否删除当前行？"), QString()))
        return;
    // editing() marks the Draft changed, so the removal is stored at Save().
    editing()->fields.removeAt(row);
    const QSignalBlocker quiet(dbgField);
    dbgField->removeRow(row);
}

bool TfrmSQLMade::Save()
{
    // The statement shown is stored even unchanged: its columns get their
    // designed values back.
    QList<StatementEdit> edits;
    for (int i = 0; i < m_drafts.size(); ++i) {
        const Draft& d = m_drafts[i];
        if (!d.changed && i != m_current)
            continue;
        QList<FieldDef> fields = d.fields;
        // Column rows with a blank name are left out of what is stored.
        fields.removeIf([](const FieldDef& f) { return f.fieldName.trimmed().isEmpty(); });
        edits << StatementEdit{d.storedNo, d.statement, fields};
    }
    // There is nothing to send only when no Draft changed and none is shown.
    if (edits.isEmpty())
        return true;
    try {
        SaveStatements(mainSession(), edits);
    } catch (const std::exception& e) {
        // A failed save keeps every Draft and its edits, so saving can be tried again.
        showEditorFailure(e);
        return false;
    }
    // Taken before list() replaces the Drafts. The row whose stored number matches becomes current
    // again and is shown through currentCellChanged; with no match, row 0 stays shown.
    const QString shown = shownStatement();
    list(m_search);
    for (int row = 0; row < m_drafts.size(); ++row)
        if (m_drafts[row].storedNo.compare(shown, Qt::CaseInsensitive) == 0)
            dbgData->setCurrentCell(row, 0);
    return true;
}

void TfrmSQLMade::DataSqlEnter()
{
    blnChange = false;
}

void TfrmSQLMade::DataSqlExit()
{
    // Asked at most once per change, because blnChange is cleared before asking, whatever the
    // answer.
    if (!blnChange)
        return;
    blnChange = false;
    if (AskYesNo(tr("是否自动生成明细？"), QString()))
        generateFields();
}

void TfrmSQLMade::generateFields()
{
    // The generated rows replace all of the Draft's rows; a failure leaves them as they were.
    Draft* d = editing();
    if (!d)
        return;
    try {
        d->fields = GenerateStatementFields(mainSession(), d->statement.sql);
    } catch (const std::exception& e) {
        showEditorFailure(e);
        return;
    }
    showFields();
}

bool TfrmSQLMade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == memDataSql && event->type() == QEvent::FocusIn) {
        DataSqlEnter();
    } else if (watched == memDataSql && event->type() == QEvent::FocusOut) {
        // Another window or a pop-up taking the focus does not leave the memo.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            DataSqlExit();
    } else if (watched == dbgField && event->type() == QEvent::KeyPress) {
        // Insert, or Down on the last row, adds a column row.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Down on an empty grid also adds a row, since currentRow and rowCount - 1 are then both
        // -1. The key is consumed either way, so the view does not move, even when no statement is
        // shown and appendFieldRow adds nothing.
        if (key == Qt::Key_Insert ||
            (key == Qt::Key_Down && dbgField->currentRow() == dbgField->rowCount() - 1)) {
            appendFieldRow();
            return true;
        }
    }
    return TfrmRootDialog::eventFilter(watched, event);
}
