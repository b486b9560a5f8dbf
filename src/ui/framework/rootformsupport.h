#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QKeyEvent;
class QWidget;

// The identity and state every window of the program carries.
struct RootFormFields {
    QString strModuleNo;    // module number = component name ("frm" + name)
    QString strModuleCName; // display name; empty = the window caption
    QString strMDataSQL;    // module key of the master-data statement
    QString strDDataSQL;    // module key of the detail-data statement
    QString strMTableName;
    QString strDTableName;
    bool OpNoViewRight = false; // the operator may not open this window
    bool UpKey = false;         // the last navigation key was the up arrow
};

// The behaviour shared by every top-level window class of the program (dialogs,
// MDI children and the main window): rights on the standard actions, the user log
// of opening and closing, and keyboard navigation with Enter, Esc and the arrows.
// It lives as a child object of the window.
class RootFormSupport : public QObject
{
    Q_OBJECT
public:
    RootFormSupport(QWidget* form, RootFormFields& fields, const QString& componentName);

    // The support of the window that `widget` belongs to (itself or the nearest
    // ancestor that has one); null when there is none.
    static RootFormSupport* of(const QWidget* widget);

    QWidget* form() const { return m_form; }
    RootFormFields& fields() const { return m_fields; }
    // strModuleCName, or the window caption while it is empty.
    QString moduleCaption() const;
    // The module whose rights hold here: the window's own when it is registered,
    // else that of the registered window that opened it.
    QString rightsModuleNo() const;

    // Sets OpNoViewRight and switches the standard actions among `actions` on or
    // off, marking each with the "permitted" property. A window that is not a
    // registered module works under the rights of a registered window that opened
    // it (its edit dialogs, for instance); failing rights queries deny.
    void applyRights(const QList<QAction*>& actions);

    // The opening sequence: the check of the connection's cached statements and
    // rights against the book (common/moduledictionary.h), `applyRights`, then an
    // immediate close without the viewing right; otherwise `iniForm` and the use
    // registration. Runs once per opening of the window.
    void formShow(const std::function<void()>& applyRights, const std::function<void()>& iniForm);
    // The exit log; once per opening.
    void formClose();
    // Closes the window (its MDI frame, for a child window).
    void closeForm();

    // Handles a key the window's controls left over; true when consumed.
    using KeyHandler = std::function<bool(QKeyEvent*)>;
    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }
    // The root navigation: Enter moves on, Esc closes, Up and Down move between
    // controls where the control does not need them itself.
    bool navigateKey(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveFocus(bool forward);
    void watchComboBoxes();

    QWidget* m_form;
    RootFormFields& m_fields;
    KeyHandler m_keyHandler;
    bool m_open = false;
};
