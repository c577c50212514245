#pragma once

#include "../core/ThemeFixture.h"

#include "core/KXThemeWindow.h"
#include "ui/Geometry.h"
#include "ui/View.h"
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Pictures of widgets in the day and the night theme: saved under the test's
// sandbox as <name>-day.png / <name>-night.png, copied to $WIDGET_SHOTS when
// it is set (for a look), and read back from the file, so the checks see
// what was saved.
namespace widgetshots {

inline QImage keepShot(const QImage &image, const QString &folder, const QString &name, bool night)
{
    QDir().mkpath(folder);
    const QString file = QString("%1-%2.png").arg(name, night ? "night" : "day");
    EXPECT_TRUE(ui::test::savePng(image, folder + "/" + file)) << file.toStdString();
    if (qEnvironmentVariableIsSet("WIDGET_SHOTS")) {
        const QString copy = qEnvironmentVariable("WIDGET_SHOTS") + "/" + file;
        QFile::remove(copy);
        QFile::copy(folder + "/" + file, copy);
    }
    return QImage(folder + "/" + file);
}

// Within `tolerance` on every channel and opaque: a colour as drawn. The
// plain answer, for the pixel counters (drawnAs builds a message per miss).
inline bool isDrawnAs(const QColor &seen, const QColor &wanted, int tolerance = 6)
{
    const int d = std::max({std::abs(seen.red() - wanted.red()), std::abs(seen.green() - wanted.green()),
                            std::abs(seen.blue() - wanted.blue())});
    return d <= tolerance && seen.alpha() > 200;
}

// The same, with what was seen when it is not.
inline ::testing::AssertionResult drawnAs(const QColor &seen, const QColor &wanted, int tolerance = 6)
{
    if (isDrawnAs(seen, wanted, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << seen.name(QColor::HexArgb).toStdString() << ", expected "
                                         << wanted.name().toStdString();
}

// The pixels of an area (in points, the picture drawn at `scale` pixels a
// point) that `matches`.
inline int countPixels(const QImage &image, const ui::Rect &area, double scale,
                       const std::function<bool(const QColor &)> &matches)
{
    const QRect r = QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale)
                        .toAlignedRect()
                        .intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += matches(image.pixelColor(x, y));
    return n;
}

// `a` over `b` at the coverage `t`.
inline QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() * t + b.redF() * (1 - t)), float(a.greenF() * t + b.greenF() * (1 - t)),
                            float(a.blueF() * t + b.blueF() * (1 - t)));
}

// "Day" and "Night" as the parameterised tests' names.
inline std::string themeName(const ::testing::TestParamInfo<int> &info)
{
    return info.param == KXThemeTypeNight ? "Night" : "Day";
}

} // namespace widgetshots

// One test per theme (the parameter, KXThemeTypeDay or KXThemeTypeNight) on
// the theme window; whatever a test adds to the window goes with it.
class ThemeShotFixture : public ThemeFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        manager->switchToTheme(GetParam());
        folder = sandbox.root() + "/shots";
    }
    void TearDown() override
    {
        for (ui::View *child : std::vector<ui::View *>(window->subviews()))
            if (child != window->nightCoverView())
                child->removeFromSuperview();
        manager->switchToTheme(KXThemeTypeDay);
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    bool night() const { return GetParam() == KXThemeTypeNight; }
    QColor color(const QString &key) const { return tableColor(night(), key); }
    QImage keep(const QImage &image, const QString &name) { return widgetshots::keepShot(image, folder, name, night()); }

    KXThemeWindow *window = nullptr;
    QString folder;
};
