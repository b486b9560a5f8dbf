/*
 * Two pickers turn an operator's choice into a key and a shown text: one from a record found by
 * its code, one from a category window run in pick mode.
 */
#include "ui/framework/valuepickers.h"

#include "ui/framework/roottypebase.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <memory>

std::optional<PickedValue> PickRecord(const RecordPick& pick)
{
    const std::optional<QVariantMap> row =
        FindBaseByCode(mainConnection(), pick.kind, QLatin1String(pick.codeField), QString());
    if (!row)
        return std::nullopt;
    // Row values are looked up under lower-case names, so the field names given in RecordPick are
    // lowered before use.
    return PickedValue{row->value(QString::fromLatin1(pick.keyField).toLower()).toString(),
                       row->value(QString::fromLatin1(pick.shownField).toLower()).toString()};
}

std::optional<PickedValue> PickCategoryPath(const QString& className, QWidget* parent)
{
    std::unique_ptr<QWidget> window(WindowRegistry::create(className, parent));
    auto* categories = qobject_cast<TfrmTypeBase*>(window.get());
    if (!categories)
        return std::nullopt;
    categories->setPickMode(true);
    categories->exec();
    // An empty type number after the dialog closes counts as a cancel.
    if (categories->strReturnTypeNo.isEmpty())
        return std::nullopt;
    return PickedValue{categories->strReturnAutoCode, categories->strReturnTypeName};
}
