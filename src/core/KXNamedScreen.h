#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// A screen of one subsystem that another subsystem opens is made by the class
// name it registered (fnd::ClassRegistry, from its library's registerAll at
// start-up) and handed its arguments as properties (its Q_PROPERTYs), so the
// opener needs neither the screen's header nor its library. A name nobody
// registered opens nothing.
namespace KXNamedScreen {

// A new screen of the named class with each property set; null when the name
// is not registered or the screen has no writable property of one of the names.
std::unique_ptr<ui::ViewController> make(const QString &className, const QVariantMap &properties = {});

// make(), then pushed on the navigation controller; false, with nothing
// pushed, when nothing was made or there is no navigation controller.
bool push(ui::NavigationController *navigation, const QString &className, const QVariantMap &properties = {},
          bool animated = true);

} // namespace KXNamedScreen
