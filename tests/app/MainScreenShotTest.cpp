// The application itself, as the run command starts it, against the
// development server: its screenshot once start-up has settled, in the day
// and in the night theme, checked against the bundle's own pictures. It
// starts on the recommendation root.
#include "CompanionProcess.h"

#include "core/KXThemeManager.h"

#include "foundation/UserDefaults.h"
#include "support/DevServer.h"
#include "ui/controls/ImageNamed.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kScreenWidth = 375;
constexpr int kScreenHeight = 667;
constexpr int kNavigationBarBottom = 64; // the bar with the status bar behind it
constexpr int kTabBarTop = kScreenHeight - 54;
// The night cover: black at half opacity over everything.
constexpr double kNightCover = 0.5;
constexpr int kTolerance = 8;

// The first tab's selected picture sits centred in its 75-point button, 8
// points below the bar's top.
constexpr double kFirstTabImageLeft = (75 - 32) / 2.0;
constexpr double kFirstTabImageTop = kTabBarTop + 8;

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= kTolerance && std::abs(a.green() - b.green()) <= kTolerance &&
           std::abs(a.blue() - b.blue()) <= kTolerance;
}

std::string describe(const QColor &c)
{
    return c.name().toStdString();
}

class MainScreenShotTest : public ::testing::Test {
protected:
    // Runs the application in a fresh home until it has taken its screenshot.
    QImage screenshot(bool night)
    {
        QTemporaryDir home;
        if (night) {
            const QString preferences = home.path() + "/Library/Preferences";
            EXPECT_TRUE(QDir().mkpath(preferences));
            fnd::UserDefaults stored(preferences + "/" + fnd::UserDefaults::FileName);
            stored.setInteger(KXThemeTypeNight, KXThemeManager::ThemeTypeDefaultsKey);
            EXPECT_TRUE(stored.synchronize());
        }
        const QString shot = home.path() + "/shot.png";
        EXPECT_EQ(runCompanion(home.path(), {"--screenshot", shot}).exitCode, 0);
        return QImage(shot);
    }

    // A bundle picture's colour at a point of its own (pictures are 2 pixels a
    // point), as the screen shows it in the theme.
    static QColor expected(const QString &name, double x, double y, bool night)
    {
        const ui::Image picture = ui::bundleImage(night ? "night__" + name : name);
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        const QColor c = picture.qimage().pixelColor(int(x * 2), int(y * 2));
        if (!night)
            return c;
        return QColor(int(c.red() * kNightCover), int(c.green() * kNightCover), int(c.blue() * kNightCover));
    }
};

} // namespace

TEST_F(MainScreenShotTest, TheMainScreenShowsItsBarsInTheDayAndTheNightTheme)
{
    ASSERT_TRUE(testsupport::DevServer::shared().isRunning());
    testsupport::DevServer::shared().reset();
    // The server's newer data pack would be offered in an alert over the
    // screen; this test is about the bars, so it has none to offer.
    testsupport::DevServer::shared().setReply("guidedata.pushdata", 200,
                                              R"({"code":200,"data":{},"list_size":0,"message":""})");
    for (const bool night : {false, true}) {
        const char *theme = night ? "night" : "day";
        const QImage image = screenshot(night);
        ASSERT_FALSE(image.isNull()) << theme;
        ASSERT_EQ(image.size(), QSize(kScreenWidth, kScreenHeight)) << theme;
        const auto at = [&](int x, int y) { return image.pixelColor(x, y); };

        // The navigation bar's picture from the top down to 64 points.
        for (const int y : {2, 32, kNavigationBarBottom - 2}) {
            const QColor want = expected("顶部", 5, y, night);
            EXPECT_TRUE(near(at(5, y), want)) << theme << " bar at y " << y << ": " << describe(at(5, y))
                                              << " for " << describe(want);
        }
        // The start screen is the recommendation root: its search item on the
        // bar's left (its pages below fill as the network answers).
        {
            const QColor stroke = expected("搜索", 5, 10.5, night);
            int drawn = 0;
            for (int y = 20; y < kNavigationBarBottom; ++y)
                for (int x = 0; x < 60; ++x)
                    drawn += near(at(x, y), stroke);
            EXPECT_GT(drawn, 10) << theme << ": the search item in " << describe(stroke);
        }
        // The tab bar's 54 points at the bottom, on its picture.
        for (const int y : {kTabBarTop + 3, kScreenHeight - 3}) {
            const QColor want = expected("底部", 5, y - kTabBarTop, night);
            EXPECT_TRUE(near(at(5, y), want)) << theme << " tab bar at y " << y << ": " << describe(at(5, y))
                                              << " for " << describe(want);
        }
        // The first tab is selected: its selected picture shows.
        const int x = 30, y = 627;
        const QColor want = expected("tab_home_selected", x - kFirstTabImageLeft, y - kFirstTabImageTop, night);
        EXPECT_TRUE(near(at(x, y), want)) << theme << " first tab: " << describe(at(x, y)) << " for "
                                          << describe(want);
    }
    // Both runs started against the server: each asked for the message groups
    // at its first launch and again as the message tab loaded.
    EXPECT_EQ(testsupport::DevServer::shared().requestsFor("messagegroup.list").size(), 4);
}
