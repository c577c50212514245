#include "im/MyUIHelper.h"

#include "ui/controllers/Application.h"
#include "ui/controllers/ControllerTypes.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/text/Font.h"

namespace {

constexpr double kHelperTitleFont = 22;
constexpr double kHelperTabFont = 10;
const QColor kHelperBarTint(0, 238, 238, 0);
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
    ui::NavigationBar::TitleTextAttributes title = bar->titleTextAttributes();
    title.font = ui::Font::boldSystemFont(kHelperTitleFont);
    title.foregroundColor = QColor(Qt::white);
    bar->setTitleTextAttributes(title);
    bar->setTranslucent(false);
}

void MyUIHelper::configAppAppearance()
{
    AppAppearance &a = sharedInstance().m_appearance;
    a.configured = true;
    a.barButtonTint = Qt::white;
    a.navigationBarTint = kHelperBarTint;
    a.navigationTint = Qt::white;
    a.tabTitleFont = ui::Font::systemFont(kHelperTabFont);
    a.tabTitleSelected = kHelperTabSelected;
    a.tabTitleNormal = kHelperTabNormal;
    if (ui::Application *app = ui::Application::sharedApplication())
        app->setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

void MyUIHelper::applyAppAppearance(ui::NavigationBar *bar)
{
    const AppAppearance &a = appAppearance();
    if (!bar || !a.configured)
        return;
    bar->setBarTintColor(a.navigationBarTint);
    bar->setTintColor(a.navigationTint);
}

const MyUIHelper::AppAppearance &MyUIHelper::appAppearance()
{
    return sharedInstance().m_appearance;
}
