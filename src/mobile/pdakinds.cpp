/*
 * Holds the fixed table of handheld print kinds. It looks the kinds up by request code, translates
 * their captions and locates their templates.
 */
#include "mobile/pdakinds.h"

#include "base/paths.h"

#include <QCoreApplication>

const QList<PdaPrintKind>& PdaPrintKinds()
{
    // Built once, on the first call. QT_TRANSLATE_NOOP only marks the captions for translation,
    // which happens in PdaKindCaption.
    static const QList<PdaPrintKind> kinds{
        {'1', QT_TRANSLATE_NOOP("PdaPrint", "Sales Bill"), QStringLiteral("SQLCKXSCheck"),
         QStringLiteral("SQLCKXSCheckeDetail"), QStringLiteral("SQLCKXSCheckeDetailCS"),
         QStringLiteral("CKXSCheck.orp"), QStringLiteral("CKXSCheck")},
        {'2', QT_TRANSLATE_NOOP("PdaPrint", "Warehouse allocation bill"),
         QStringLiteral("SQLCKMove"), QStringLiteral("SQLCKMoveDetail"),
         QStringLiteral("SQLCKMoveDetailCS"), QStringLiteral("CKMove.orp"),
         QStringLiteral("CKMove")},
        {'3', QT_TRANSLATE_NOOP("PdaPrint", "Stock-taking"), QStringLiteral("SQLCKCheck"),
         QStringLiteral("SQLCKCheckeDetail"), QStringLiteral("SQLCKCheckeDetailCS"),
         QStringLiteral("CKCheck.orp"), QStringLiteral("CKCheck")},
    };
    return kinds;
}

const PdaPrintKind* FindPdaPrintKind(QChar code)
{
    for (const PdaPrintKind& kind : PdaPrintKinds())
        if (code == QLatin1Char(kind.code))
            return &kind;
    // Any code other than '1', '2' or '3' finds nothing.
    return nullptr;
}

QString PdaKindCaption(const PdaPrintKind& kind)
{
    return QCoreApplication::translate("PdaPrint", kind.caption);
}

QString PdaTemplatePath(const PdaPrintKind& kind)
{
    return Paths::home() + QStringLiteral("/PDAPrint/") + kind.templateFile;
}
