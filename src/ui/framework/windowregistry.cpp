#include "ui/framework/windowregistry.h"

#include "book/systemdata.h"

#include <QHash>
#include <QWidget>

namespace
{

QHash<QString, WindowRegistry::Factory>& factories()
{
    static QHash<QString, WindowRegistry::Factory> map;
    return map;
}

} // namespace

void WindowRegistry::add(const QString& className, Factory factory)
{
    factories().insert(className, std::move(factory));
}

void WindowRegistry::remove(const QString& className)
{
    factories().remove(className);
}

bool WindowRegistry::contains(const QString& className)
{
    return factories().contains(className);
}

QWidget* WindowRegistry::create(const QString& className, QWidget* parent)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd())
        return nullptr;
    QWidget* window = (*it)(parent);
    if (window && window->objectName().isEmpty())
        window->setObjectName(componentNameOf(className));
    return window;
}
