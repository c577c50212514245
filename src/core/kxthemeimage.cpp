#include "core/kxthemeimage.h"

#include "core/KXAppEngine.h"

#include "ui/controls/ImageNamed.h"

namespace {

const QString kNightPrefix = QStringLiteral("night__");
constexpr int kThemeImageNightTheme = 1;

bool isNightThemeOn()
{
    const auto theme = KXAppEngine::themeManager();
    return theme && theme->themeType() == kThemeImageNightTheme;
}

} // namespace

namespace kxthemeimage {

void installThemeLookup()
{
    ui::setImageNamedHook(&sw_theme_imageNamed, [] { return isNightThemeOn() ? kThemeImageNightTheme : 0; });
}

ui::Image sw_theme_imageNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (isNightThemeOn()) {
        const ui::Image night = ui::bundleImage(kNightPrefix + name);
        if (!night.isNull())
            return night;
    }
    return ui::bundleImage(name);
}

void prefetchScreenImage(const QString &name)
{
    if (!name.isEmpty())
        ui::prefetchScreenImages({isNightThemeOn() ? kNightPrefix + name : name});
}

void prefetchImages(const QStringList &names)
{
    const bool night = isNightThemeOn();
    QStringList pictures;
    for (const QString &name : names) {
        if (night && !name.isEmpty())
            pictures << kNightPrefix + name;
        pictures << name;
    }
    ui::prefetchBundleImages(pictures);
}

} // namespace kxthemeimage
