/*
 * Runs the record edit dialog. IniForm loads the record into the bound editors, or blanks them for
 * a new record, and then snapshots their values. Save, by button or F5, collects the editors'
 * values in binding order and passes them to writeRecord, which inserts or updates inside a try
 * and reports any failure. A successful save switches the dialog to Edit mode on the saved key, so
 * a later save updates instead of inserting, and a fresh snapshot makes isModified compare against
 * what was stored. Closing asks for confirmation only while the editors differ from that snapshot.
 */
#include "ui/framework/rootset.h"
#include "book/session.h"
#include "ui/framework/failures.h"

#include "common/numbering.h"
#include "common/recordedit.h"
#include "common/userlog.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "ui/framework/context.h"
#include "ui/framework/editorbinding.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRootSet::TfrmRootSet(const QString& componentName, QWidget* parent)
    : TfrmRoot(componentName, parent), pnlBody(new QWidget(this)), pnlBottom(new QWidget(this)),
      suichkContinue(new QCheckBox(tr("Go on adding"), pnlBottom)),
      suibtSave(new QPushButton(tr("Save [F5]"), pnlBottom)),
      suibtCancel(new QPushButton(tr("Cancel [Esc]"), pnlBottom))
{
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    suichkContinue->setObjectName(QStringLiteral("suichkContinue"));
    suibtSave->setObjectName(QStringLiteral("suibtSave"));
    suibtCancel->setObjectName(QStringLiteral("suibtCancel"));

    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addWidget(suichkContinue);
    bottom->addStretch();
    bottom->addWidget(suibtSave);
    bottom->addWidget(suibtCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlBody, 1);
    layout->addWidget(pnlBottom);

    // Save goes through saveClicked so that the "Go on adding" choice is applied only after the
    // record was written.
    connect(suibtSave, &QPushButton::clicked, this, &TfrmRootSet::saveClicked);
    connect(suibtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRootSet::bindEditor(QWidget* editor, const QString& column)
{
    m_bindings.append({editor, column});
}

void TfrmRootSet::IniForm()
{
    const bool viewOnly = intEdit == View;
    suibtSave->setEnabled(!viewOnly);
    for (const auto& [editor, column] : m_bindings)
        setEditorReadOnly(editor, viewOnly);

    // In Add mode every editor is emptied; otherwise the row is read through strBaseSQL with the
    // key condition on strTableKey = strKeyValue.
    if (intEdit == Add) {
        for (const auto& [editor, column] : m_bindings)
            setEditorValue(editor, QVariant());
    } else {
        try {
            const std::optional<QSqlRecord> record =
                LoadRecord(mainConnection(), strBaseSQL, strTableKey, strKeyValue);
            // A missing row leaves every editor empty and Save disabled, so the dialog can only be
            // closed.
            if (!record) {
                ShowErrorBox(tr("The record no longer exists; another user may have deleted it."));
                suibtSave->setEnabled(false);
            }
            for (const auto& [editor, column] : m_bindings)
                setEditorValue(editor, record ? record->value(column) : QVariant());
        } catch (const std::exception& e) {
            // On a read error the editors keep what they showed before and Save is disabled.
            ShowErrorBox(QString::fromUtf8(e.what()));
            suibtSave->setEnabled(false);
        }
    }
    // The snapshot is taken last, once the editors hold their starting values, so opening the
    // dialog never counts as a change.
    takeSnapshot();
}

bool TfrmRootSet::requireOrganisation()
{
    if (!mainSession().book.strOrgDptNo.isEmpty())
        return true;
    ShowHintBox(tr("请先设置机构标志号！"));
    return false;
}

bool TfrmRootSet::SaveData()
{
    // Viewing never saves, and a new record also needs the session book's organisation number,
    // which is checked before anything is written.
    if (intEdit == View || (intEdit == Add && !requireOrganisation()))
        return false;
    ColumnValues values;
    for (const auto& [editor, column] : m_bindings)
        values.append({column, editorValue(editor)});
    // Read before writeRecord, because a successful save sets intEdit to Edit while the log line
    // must still say "Add".
    const bool adding = intEdit == Add;
    const std::optional<QString> key = writeRecord(values);
    if (!key)
        return false;
    strKeyValue = *key;
    // From here on the dialog edits the saved record, so pressing Save again updates this key
    // instead of inserting a second row.
    intEdit = Edit;
    takeSnapshot();
    Q_EMIT dataSaved(strKeyValue);
    LogOperatorAction((adding ? QStringLiteral("Add ") : QStringLiteral("Modify ")) +
                      support().moduleCaption());
    return true;
}

std::optional<QString> TfrmRootSet::writeRecord(const ColumnValues& values)
{
    const RecordTarget target{strTableName, strTableKey};
    try {
        Connection& conn = mainConnection();
        if (intEdit == Add)
            return InsertRecord(conn, target, values, [this](Connection& c) { return newKey(c); });
        UpdateRecord(conn, target, strKeyValue, values);
        return strKeyValue;
    } catch (const DbError& e) {
        reportSaveError(e);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

void TfrmRootSet::AddData()
{
    if (!requireOrganisation())
        return;
    // The editors keep their current values as the start of the new record. The cleared key marks
    // that nothing is stored yet, and the snapshot makes the kept values count as unchanged.
    intEdit = Add;
    strKeyValue.clear();
    suibtSave->setEnabled(true);
    for (const auto& [editor, column] : m_bindings)
        setEditorReadOnly(editor, false);
    takeSnapshot();
}

bool TfrmRootSet::isModified() const
{
    for (qsizetype i = 0; i < m_bindings.size(); ++i) {
        // Values are compared by position, so m_snapshot must follow the order of m_bindings; an
        // editor bound after the last snapshot is compared with an invalid QVariant.
        if (editorValue(m_bindings[i].first) != m_snapshot.value(i))
            return true;
    }
    return false;
}

QString TfrmRootSet::newKey(Connection&)
{
    return NewTableSerialNo(mainSession(), strTableName, strTableKey, 6);
}

void TfrmRootSet::reportSaveError(const DbError& error)
{
    if (error.kind() == DbError::Kind::UniqueViolation)
        ShowErrorBox(tr("Saving the data has failed: the same code already exists."));
    else if (error.kind() == DbError::Kind::StateChanged)
        ShowErrorBox(tr("The record no longer exists; another user may have deleted it."));
    else
        ShowErrorBox(tr("Saving the data has failed!") + u'\n' + error.message());
}

bool TfrmRootSet::FormKeyDown(QKeyEvent* event)
{
    if (TfrmRoot::FormKeyDown(event))
        return true;
    // F5 acts only while Save is enabled, so it does nothing in View mode or after a failed load.
    // Clicking the button makes it behave exactly like a mouse click.
    if (event->key() != Qt::Key_F5 || !suibtSave->isEnabled())
        return false;
    suibtSave->click();
    return true;
}

bool TfrmRootSet::FormCloseQuery()
{
    // View mode and unchanged editors close without asking.
    if (intEdit == View || !isModified())
        return true;
    return AskYesNo(tr("The data haven't been saved .,are you sure to exit?"), tr("Hint"), true);
}

void TfrmRootSet::saveClicked()
{
    // Read before SaveData, which turns Add into Edit on success. After an add with "Go on adding"
    // checked, the dialog stays open for the next record; otherwise it closes as accepted.
    const bool adding = intEdit == Add;
    if (!SaveData())
        return;
    if (adding && suichkContinue->isChecked())
        AddData();
    else
        accept();
}

void TfrmRootSet::takeSnapshot()
{
    m_snapshot.clear();
    for (const auto& [editor, column] : m_bindings)
        m_snapshot << editorValue(editor);
}
