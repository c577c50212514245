#include "core/KXNamedScreen.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Log.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"

#include <QMetaProperty>

std::unique_ptr<ui::ViewController> KXNamedScreen::make(const QString &className, const QVariantMap &properties)
{
    std::unique_ptr<ui::ViewController> screen = fnd::ClassRegistry::create<ui::ViewController>(className);
    if (!screen)
        return nullptr;
    const QMetaObject *meta = screen->metaObject();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const int index = meta->indexOfProperty(it.key().toUtf8().constData());
        // A misspelt or missing property would open the screen without its
        // argument: refuse it rather than show an empty page.
        if (index < 0 || !meta->property(index).write(screen.get(), it.value())) {
            fnd::log::error(QStringLiteral("%1 takes no property %2").arg(className, it.key()));
            return nullptr;
        }
    }
    return screen;
}

bool KXNamedScreen::push(ui::NavigationController *navigation, const QString &className,
                         const QVariantMap &properties, bool animated)
{
    if (!navigation)
        return false;
    std::unique_ptr<ui::ViewController> screen = make(className, properties);
    if (!screen)
        return false;
    navigation->pushViewController(screen.release(), animated);
    return true;
}
