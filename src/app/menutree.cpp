/*
 * Gives the main menu as one static tree of captions, component names, window classes and kinds,
 * and derives from it the list of modules. mainMenuModules walks that tree depth first and turns
 * each "Tfrm" window class into a module number. A class that appears under several items is
 * listed once, with the caption of the first item met.
 */
#include "app/menutree.h"

#include <QSet>

// A class "TfrmUseAccount" gives "frmUseAccount". A class without the "Tfrm" prefix, or an empty
// one, gives an empty string, and collect then skips that item.
QString MenuItem::moduleNo() const
{
    if (!className.startsWith(u"Tfrm"))
        return {};
    return QStringLiteral("frm") + className.mid(4);
}

namespace {

using K = MenuItem::Kind;

MenuItem sub(const QString& caption, const QString& name, QList<MenuItem> children,
             bool hidden = false)
{
    // The window class stays empty because a submenu only groups its children.
    MenuItem m{caption, name, {}, K::Submenu, hidden, std::move(children)};
    return m;
}

QList<MenuItem> buildTree()
{
    return {
        sub(QStringLiteral("  System Management(&K) "), QStringLiteral("NXT"),
            {
                {QStringLiteral("Change Operator"), QStringLiteral("NXTChangeUeser"),
                 QStringLiteral("TfrmUseAccount"), K::Command},
                {QStringLiteral("Change Account-book"), QStringLiteral("NXTChangeAccount"),
                 QStringLiteral("TfrmUseAccount"), K::Command},
                {QStringLiteral("Exit System"), QStringLiteral("NXTExit"), {}, K::Command},
            }),
    };
}

// Depth first, so a parent is listed before its children. The two "Change ..." items share
// TfrmUseAccount, so only "Change Operator" becomes a module. The caption has its '&' removed and
// is trimmed.
void collect(const QList<MenuItem>& items, QList<MenuModule>& out, QSet<QString>& seen)
{
    for (const MenuItem& item : items) {
        const QString no = item.moduleNo();
        if (!no.isEmpty() && !seen.contains(no)) {
            seen.insert(no);
            QString caption = item.caption;
            out << MenuModule{no, caption.remove(u'&').trimmed()};
        }
        collect(item.children, out, seen);
    }
}

} // namespace

const QList<MenuItem>& mainMenuTree()
{
    // The tree is built once, on the first call, and each later call returns the same list.
    static const QList<MenuItem> tree = buildTree();
    return tree;
}

QList<MenuModule> mainMenuModules()
{
    QList<MenuModule> out;
    QSet<QString> seen;
    collect(mainMenuTree(), out, seen);
    return out;
}
