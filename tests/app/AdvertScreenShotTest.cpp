// The application itself against the development server, whose remote
// configuration is switched through /__admin/ucm: the splash advert that one
// launch fetches and a later one shows, and the home advert overlay over the
// tabs, as screenshots in the day and the night theme at several screen sizes.
#include "CompanionProcess.h"

#include "core/KXThemeManager.h"
#include "core/kxcolor.h"

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "support/DevServer.h"
#include "ui/controls/ImageNamed.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The night cover: black at half opacity over everything.
constexpr double kAdvertNightCover = 0.5;
constexpr int kShotTolerance = 10;
// A launch fetches the advert that a later one shows; under load a launch
// may quit before the advert's picture is in, so a few more are allowed.
constexpr int kMostLaunches = 6;
// The splash count-down label, by its top right corner.
constexpr int kLabelTop = 25;
constexpr int kLabelRightInset = 15;
constexpr int kLabelWidth = 65;
constexpr int kLabelHeight = 30;

bool nearShot(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= kShotTolerance && std::abs(a.green() - b.green()) <= kShotTolerance &&
           std::abs(a.blue() - b.blue()) <= kShotTolerance;
}

std::string describeShot(const QColor &c) { return c.name().toStdString(); }

QColor scaledShot(const QColor &c, double factor)
{
    return QColor(int(c.red() * factor), int(c.green() * factor), int(c.blue() * factor));
}

testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

// How much the colour key "B14" (translucent black) lets through in the theme.
double b14Through(bool night)
{
    const QString file = fnd::Bundle::resource(night ? "night__KXColorConfiger.plist" : "KXColorConfiger.plist");
    const std::optional<QVariant> table = fnd::PropertyList::readFile(file);
    const QColor b14 = kxcolor::kx_colorWithHexString(table ? table->toMap().value("B14").toString() : QString());
    EXPECT_TRUE(b14.isValid()) << file.toStdString();
    EXPECT_GT(b14.alphaF(), 0.1) << "a key that darkens visibly";
    return 1.0 - b14.alphaF();
}

class AdvertScreenShotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        // An offered data pack would put its alert over the screen.
        server().setReply("guidedata.pushdata", 200, R"({"code":200,"data":{},"list_size":0,"message":""})");
    }

    static void setUcm(const QString &key, const QString &value)
    {
        int status = 0;
        server().post("/__admin/ucm", "key=" + QUrl::toPercentEncoding(key) + "&value=" + QUrl::toPercentEncoding(value),
                      "application/x-www-form-urlencoded", &status);
        ASSERT_EQ(status, 200);
    }

    static void prepareHome(const QTemporaryDir &home, bool night)
    {
        if (!night)
            return;
        const QString preferences = home.path() + "/Library/Preferences";
        ASSERT_TRUE(QDir().mkpath(preferences));
        fnd::UserDefaults stored(preferences + "/" + fnd::UserDefaults::FileName);
        stored.setInteger(KXThemeTypeNight, KXThemeManager::ThemeTypeDefaultsKey);
        ASSERT_TRUE(stored.synchronize());
    }

    // One launch in the home at that size until start-up has settled.
    static QImage launch(const QTemporaryDir &home, const QSize &size)
    {
        const QString shot = home.path() + "/shot.png";
        QFile::remove(shot);
        const QString windowSize = QString("%1x%2").arg(size.width()).arg(size.height());
        EXPECT_EQ(runCompanion(home.path(), {"--window-size", windowSize, "--screenshot", shot}).exitCode, 0);
        QImage image(shot);
        EXPECT_EQ(image.size(), size);
        return image;
    }

    static QColor bundleColor(const QString &name, double x, double y, bool night)
    {
        // A picture without a night variant shows its day one under the cover.
        const ui::Image nightPicture = night ? ui::bundleImage("night__" + name) : ui::Image();
        const ui::Image picture = nightPicture.isNull() ? ui::bundleImage(name) : nightPicture;
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        const QColor c = picture.qimage().pixelColor(int(x * picture.scale()), int(y * picture.scale()));
        return night ? scaledShot(c, kAdvertNightCover) : c;
    }
};

} // namespace

TEST_F(AdvertScreenShotTest, AFetchedSplashAdvertShowsOnALaterLaunchWithItsCountDownLabel)
{
    setUcm("f_switch_self_splash_advert", "1");
    const QByteArray jpeg = server().get("/files/images/green.jpg");
    const QImage advert = QImage::fromData(jpeg);
    ASSERT_FALSE(advert.isNull());
    const QColor green = advert.pixelColor(advert.width() / 2, advert.height() / 2);

    for (const bool night : {false, true}) {
        for (const QSize size : {QSize(375, 667), QSize(320, 480)}) {
            const std::string label = std::string(night ? "night " : "day ") + std::to_string(size.width());
            QTemporaryDir home;
            prepareHome(home, night);
            const QColor picture = night ? scaledShot(green, kAdvertNightCover) : green;
            QImage shot;
            int launches = 0;
            bool shown = false;
            while (!shown && launches < kMostLaunches) {
                shot = launch(home, size);
                ++launches;
                // The start screen's own pictures may be as green in the middle,
                // never at the top, where its navigation bar lies.
                shown = !shot.isNull() && nearShot(shot.pixelColor(size.width() / 2, size.height() / 2), picture) &&
                        nearShot(shot.pixelColor(5, 5), picture);
            }
            ASSERT_TRUE(shown) << label << ": no launch showed the advert";
            EXPECT_GE(launches, 2) << label << ": the first launch has no advert to show yet";

            const int labelLeft = size.width() - kLabelRightInset - kLabelWidth;
            const QColor onLabel = shot.pixelColor(labelLeft + 3, kLabelTop + kLabelHeight / 2);
            const QColor wantLabel = scaledShot(picture, b14Through(night));
            EXPECT_TRUE(nearShot(onLabel, wantLabel)) << label << " label: " << describeShot(onLabel) << " for "
                                                  << describeShot(wantLabel);
            const QColor beside = shot.pixelColor(labelLeft - 3, kLabelTop + kLabelHeight / 2);
            EXPECT_TRUE(nearShot(beside, picture)) << label << " beside the label: " << describeShot(beside);
        }
    }
    EXPECT_GE(server().requestsFor("ads.get").size(), 4) << "each home fetched its own advert";
}

TEST_F(AdvertScreenShotTest, TheHomeAdvertOverlayCoversTheTabsWithItsPictureCentred)
{
    setUcm("f_splash_ad", "1");
    for (const bool night : {false, true}) {
        for (const QSize size : {QSize(375, 667), QSize(320, 480), QSize(414, 736)}) {
            const std::string label = std::string(night ? "night " : "day ") + std::to_string(size.width());
            QTemporaryDir home;
            prepareHome(home, night);
            const double advertWidth = size.width() * 288 / 375.0;
            const double advertHeight = size.width() * 340 / 375.0;
            const QPoint centre(size.width() / 2, size.height() / 2);
            const QColor wantMiddle = bundleColor("广告图_fix_300250", 144, 170, night);
            // The first launch fetches the configuration and a later one starts
            // with it; under load a launch may quit before it is stored.
            QImage shot;
            int launches = 0;
            bool shown = false;
            while (!shown && launches < kMostLaunches) {
                shot = launch(home, size);
                ++launches;
                shown = launches >= 2 && !shot.isNull() && nearShot(shot.pixelColor(centre), wantMiddle);
            }
            ASSERT_TRUE(shown) << label << " advert: " << describeShot(shot.pixelColor(centre)) << " for "
                               << describeShot(wantMiddle);

            // Beside the advert the screen below shows through the layer, darkened.
            // The navigation bar's picture: what the start screen shows below
            // it depends on how far its lists have loaded.
            const int x = 5, y = 32;
            ASSERT_LT(x, centre.x() - advertWidth / 2);
            const QColor side = shot.pixelColor(x, y);
            const QString bar = size.width() == 320 ? "顶部-320" : "顶部";
            const QColor wantSide = scaledShot(bundleColor(bar, x, y, night), b14Through(night));
            EXPECT_TRUE(nearShot(side, wantSide)) << label << " layer: " << describeShot(side) << " for "
                                              << describeShot(wantSide);
            // The picture keeps its own size inside the button, which clips it:
            // its top edge has the picture just below and the layer just above.
            const int top = int(centre.y() - std::min(advertHeight, 340.0) / 2);
            EXPECT_TRUE(nearShot(shot.pixelColor(centre.x() - 40, top + 3), bundleColor("广告图_fix_300250", 104, 3, night)))
                << label << " below the advert's top edge: " << describeShot(shot.pixelColor(centre.x() - 40, top + 3));
            EXPECT_FALSE(nearShot(shot.pixelColor(centre.x() - 40, top - 3), bundleColor("广告图_fix_300250", 104, 3, night)))
                << label << " above the advert's top edge";
        }
    }
}
