#include "ui/framework/rootformsupport.h"
#include "base/refusal.h"
#include "book/session.h"
#include "ui/framework/failures.h"

#include "common/moduledictionary.h"
#include "common/modulesql.h"
#include "common/userlog.h"
#include "common/windowrights.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

namespace
{

bool isMultiLineEdit(const QWidget* w)
{
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// Whether an arrow key the focused control left over still belongs to it. Item
// views pass arrows on only at their first or last row: a list then hands the
// focus on, a grid only upwards from its first row, a tree never.
bool controlKeepsArrow(const QWidget* focus, bool up)
{
    if (!focus || isMultiLineEdit(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
        qobject_cast<const QTreeView*>(focus))
        return true;
    if (qobject_cast<const QTableView*>(focus))
        return !up;
    return false;
}

// The statements and rights a window reads come from memory; they are checked
// against the book as the window opens. When the check fails they are dropped, and
// the window's own reads report the failure.
void checkModuleDictionary(Connection& conn)
{
    try {
        RefreshModuleDictionary(conn);
    } catch (const DbError&) {
        ForgetModuleDictionary(conn);
    }
}

bool isFocusCandidate(const QWidget* form, const QWidget* w)
{
    return w != form && form->isAncestorOf(w) && w->isEnabled() && w->isVisible() &&
           (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

} // namespace

RootFormSupport::RootFormSupport(QWidget* form, RootFormFields& fields,
                                 const QString& componentName)
    : QObject(form), m_form(form), m_fields(fields),
      m_keyHandler([this](QKeyEvent* e) { return navigateKey(e); })
{
    setObjectName(QStringLiteral("rootFormSupport"));
    form->setObjectName(componentName);
    fields.strModuleNo = componentName;
    fields.strMDataSQL = componentName;
    form->installEventFilter(this);
}

RootFormSupport* RootFormSupport::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* support = w->findChild<RootFormSupport*>(QStringLiteral("rootFormSupport"),
                                                           Qt::FindDirectChildrenOnly))
            return support;
    }
    return nullptr;
}

QString RootFormSupport::moduleCaption() const
{
    return m_fields.strModuleCName.isEmpty() ? m_form->windowTitle() : m_fields.strModuleCName;
}

QString RootFormSupport::rightsModuleNo() const
{
    const QString& own = m_fields.strModuleNo;
    if (skipsRights(own) || IsRegisteredModule(mainConnection(), own))
        return own;
    const RootFormSupport* owner = of(m_form->parentWidget());
    if (!owner)
        return own;
    const QString inherited = owner->rightsModuleNo();
    return skipsRights(inherited) ? own : inherited;
}

void RootFormSupport::applyRights(const QList<QAction*>& actions)
{
    m_fields.OpNoViewRight = false;
    if (skipsRights(m_fields.strModuleNo))
        return;
    WindowRights rights;
    try {
        rights =
            ComputeWindowRights(mainConnection(), rightsModuleNo(), mainSession().user.strUserNo);
    } catch (const DbError& e) {
        ShowErrorBox(e.message());
        rights = {};
    }
    for (QAction* action : actions) {
        if (!standardRightActions().contains(action->objectName()))
            continue;
        const bool permitted = rights.enabledActions.contains(action->objectName());
        action->setEnabled(permitted);
        action->setProperty("permitted", permitted);
    }
    if (!rights.viewAllowed) {
        m_fields.OpNoViewRight = true;
        ShowHintBox(RefusalText(Refused::NotAuthorized));
    }
}

void RootFormSupport::formShow(const std::function<void()>& applyRights,
                               const std::function<void()>& iniForm)
{
    if (m_open)
        return;
    m_open = true;
    // The windows of starting and logging in read no statements or rights, and
    // may run on a book that is still to be upgraded.
    if (!skipsRights(m_fields.strModuleNo))
        checkModuleDictionary(mainConnection());
    applyRights();
    if (m_fields.OpNoViewRight) {
        QMetaObject::invokeMethod(this, &RootFormSupport::closeForm, Qt::QueuedConnection);
        return;
    }
    iniForm();
    watchComboBoxes();
    if (!isFrameworkExcludedWindow(m_fields.strModuleNo))
        if (!RegisterModuleUse(mainSession(), m_form->windowTitle(), m_fields.strModuleNo))
            ShowErrorBox(UserLogFailedText());
}

void RootFormSupport::formClose()
{
    if (!m_open)
        return;
    m_open = false;
    if (!isFrameworkExcludedWindow(m_fields.strModuleNo))
        LogOperatorAction(QStringLiteral(" Exit") + moduleCaption() + QStringLiteral(" Module"));
}

void RootFormSupport::closeForm()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(m_form->parentWidget()))
        frame->close();
    else
        m_form->close();
}

bool RootFormSupport::navigateKey(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (qobject_cast<QAbstractItemView*>(focus) || isMultiLineEdit(focus))
            return false;
        m_fields.UpKey = false;
        moveFocus(true);
        return true;
    case Qt::Key_Escape:
        closeForm();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = event->key() == Qt::Key_Up;
        if (controlKeepsArrow(focus, up))
            return false;
        m_fields.UpKey = up;
        moveFocus(!up);
        return true;
    }
    default:
        return false;
    }
}

bool RootFormSupport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_form)
        return m_keyHandler(key);
    // A combo box would change its item on the arrows; here they move the focus,
    // unless the list is dropped down or Alt is held.
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
        !(key->modifiers() & Qt::AltModifier) && !combo->view()->isVisible())
        return m_keyHandler(key);
    return false;
}

void RootFormSupport::moveFocus(bool forward)
{
    QWidget* start = QApplication::focusWidget();
    if (!start || !m_form->isAncestorOf(start))
        start = m_form;
    QWidget* w = start;
    // The focus chain is a ring; the bound only guards against a broken one.
    for (int steps = 0; steps < 10000; ++steps) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return;
        if (isFocusCandidate(m_form, w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void RootFormSupport::watchComboBoxes()
{
    for (QComboBox* combo : m_form->findChildren<QComboBox*>())
        combo->installEventFilter(this);
}
