/*
 * Styles bars in two independent ways: directly on one given navigation bar, or through the
 * defaults held by the bar classes. The helper keeps no state of its own. Since the defaults reach
 * only bars and items made afterwards, configAppAppearance has to run before the interface is
 * built.
 */
#include "im/MyUIHelper.h"

#include "ui/controllers/Application.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/ControllerTypes.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/TabBarItem.h"
#include "ui/text/Font.h"

namespace {

constexpr double kHelperTitleFont = 22;
constexpr double kHelperTabFont = 10;
const QColor kHelperBarTint(0, 238, 238, 0);
const QColor kHelperTint(Qt::white);
const QColor kHelperTabSelected(18, 168, 107);
const QColor kHelperTabNormal = QColor::fromRgbF(0.3f, 0.3f, 0.3f);

} // namespace

MyUIHelper &MyUIHelper::sharedInstance()
{
    static MyUIHelper helper; // made once, thread-safe in C++
    return helper;
}

void MyUIHelper::configAppearenceForNavigationBar(ui::NavigationBar *bar)
{
    if (!bar)
        return;
    // Starts from the bar's current attributes, so those other than font and colour keep their
    // values when the set is written back.
    ui::NavigationBar::TitleTextAttributes title = bar->titleTextAttributes();
    title.font = ui::Font::boldSystemFont(kHelperTitleFont);
    title.foregroundColor = QColor(Qt::white);
    bar->setTitleTextAttributes(title);
    bar->setTranslucent(false);
}

void MyUIHelper::configAppAppearance()
{
    ui::BarButtonItem::setAppearance({.tintColor = kHelperTint});
    ui::NavigationBar::setAppearance({.barTintColor = kHelperBarTint, .tintColor = kHelperTint});
    const QFont tabFont = ui::Font::systemFont(kHelperTabFont);
    ui::TabBarItem::setAppearanceTitleTextAttributes({.font = tabFont, .foregroundColor = kHelperTabNormal},
                                                     ui::ControlStateNormal);
    ui::TabBarItem::setAppearanceTitleTextAttributes({.font = tabFont, .foregroundColor = kHelperTabSelected},
                                                     ui::ControlStateSelected);
    // Without an application object the defaults above are still set, and only the status bar is
    // left as it was.
    if (ui::Application *app = ui::Application::sharedApplication())
        app->setStatusBarStyle(ui::StatusBarStyle::LightContent);
}
