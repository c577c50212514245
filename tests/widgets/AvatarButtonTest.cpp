#include "../core/LogCapture.h"
#include "../core/ThemeFixture.h"

#include "widgets/AvatarButton.h"

#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "image/ImageLoader.h"
#include "support/DevServer.h"
#include "ui/Window.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QDir>

namespace {

class AvatarButtonTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        ASSERT_TRUE(server().isRunning());
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath());
        img::ImageLoader::setShared(loader);
        AvatarButton::forgetCoverConfiguration();
        window = new ui::Window(&host);
        window->makeKeyAndVisible();
        avatar = new AvatarButton(ui::Rect(20, 100, 60, 60));
        window->addSubview(avatar);
        placeholder = ui::Image::filled(Qt::gray, {10, 10});
    }
    void TearDown() override
    {
        delete window;
        img::ImageLoader::setShared(nullptr);
        loader.reset();
        AvatarButton::forgetCoverConfiguration();
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
        KXAppEngine::loadUCMConfigDic();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    static QString picture(const QString &name) { return server().baseUrl() + "/files/images/" + name; }

    // The remote configuration as if the server had sent this decoration table.
    void setCoverConfiguration(const QString &value)
    {
        QDir().mkpath(fnd::Sandbox::caches());
        QVariantMap ucm;
        ucm.insert(AvatarButton::CoverConfigKey, value);
        ASSERT_TRUE(fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", ucm,
                                                 fnd::PropertyList::Format::Xml));
        KXAppEngine::loadUCMConfigDic();
    }
    ui::Image cover() const { return avatar->coverImageView()->image(); }
    bool waitForCover(bool shown)
    {
        return ui::test::runUntil([&] { return cover().isNull() != shown; }, 5000);
    }

    std::shared_ptr<img::ImageLoader> loader;
    ui::Window *window = nullptr;
    AvatarButton *avatar = nullptr;
    ui::Image placeholder;
};

} // namespace

TEST_F(AvatarButtonTest, ThePictureIsACircleInsideTheRingUnderTheDecoration)
{
    struct Case {
        const char *desc;
        ui::Rect frame;
        double picture;  // the circle's diameter
    } const cases[] = {{"square", {0, 0, 60, 60}, 58}, {"wide: the shorter side", {0, 0, 80, 50}, 48}};
    for (const Case &c : cases) {
        avatar->setFrame(c.frame);
        avatar->setImage(placeholder, ui::ControlStateNormal);
        avatar->layoutIfNeeded();
        const ui::Rect image = avatar->imageView()->frame();
        EXPECT_EQ(image, c.frame.insetBy(1, 1).offsetBy(-c.frame.x(), -c.frame.y())) << c.desc;
        EXPECT_DOUBLE_EQ(avatar->imageView()->cornerRadius(), c.picture / 2) << c.desc;
        EXPECT_TRUE(avatar->imageView()->clipsToBounds());
        const ui::Rect ring = avatar->borderImageView()->frame();
        EXPECT_DOUBLE_EQ(ring.width(), c.picture + 2) << c.desc;
        EXPECT_EQ(ring.center(), image.center()) << c.desc;
        EXPECT_DOUBLE_EQ(avatar->borderImageView()->cornerRadius(), ring.width() / 2);
        const ui::Rect decoration = avatar->coverImageView()->frame();
        EXPECT_NEAR(decoration.width(), ring.width() * (1 + 2 / 3.65), 1e-9) << c.desc;
        EXPECT_EQ(decoration.center(), image.center());
    }
    EXPECT_NEAR(avatar->coverImageView()->frame().width(), 77.4, 0.05) << "a ring of 50 gives about 77.4";
    EXPECT_EQ(avatar->backgroundRectForBounds(avatar->bounds()), avatar->bounds().insetBy(1, 1));
    EXPECT_EQ(avatar->imageRectForContentRect(ui::Rect(5, 5, 1, 1)), avatar->bounds().insetBy(1, 1));

    const auto &below = avatar->subviews();
    const auto at = [&](ui::View *v) { return std::find(below.begin(), below.end(), v) - below.begin(); };
    EXPECT_LT(at(avatar->borderImageView()), at(avatar->imageView())) << "the ring behind the picture";
    EXPECT_GT(at(avatar->coverImageView()), at(avatar->imageView())) << "the decoration over it";

    int taps = 0;
    avatar->addTarget(ui::TouchUpInside, nullptr, [&] { ++taps; });
    ui::test::tap(avatar);
    EXPECT_EQ(taps, 1) << "taps go through the ring and the decoration";
}

TEST_F(AvatarButtonTest, TheRingShowsOnlyOnceAPictureArrivedInTheThemesLineColour)
{
    EXPECT_TRUE(avatar->borderImageView()->isHidden());
    EXPECT_DOUBLE_EQ(avatar->borderWidth(), 1);
    EXPECT_DOUBLE_EQ(avatar->borderImageView()->borderWidth(), 2);
    EXPECT_EQ(avatar->borderImageView()->borderColor(), tableColor(false, "L1"));

    avatar->setAvatarUrl(picture("halves.png"), placeholder);
    EXPECT_EQ(avatar->image(ui::ControlStateNormal), placeholder) << "the placeholder while loading";
    ASSERT_TRUE(ui::test::runUntil([&] { return !avatar->borderImageView()->isHidden(); }, 5000));
    EXPECT_EQ(avatar->image(ui::ControlStateNormal).size(), ui::Size(40, 40));

    avatar->setAvatarUrl(picture("missing.png"), placeholder);
    ASSERT_TRUE(ui::test::runUntil([&] { return avatar->borderImageView()->isHidden(); }, 5000))
        << "a failed load hides the ring";
    EXPECT_EQ(avatar->image(ui::ControlStateNormal), placeholder) << "and keeps the placeholder";

    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(avatar->borderColor(), tableColor(true, "L1"));
    EXPECT_EQ(avatar->borderImageView()->borderColor(), tableColor(true, "L1"));
}

TEST_F(AvatarButtonTest, TheFrameIdPicksTheDecorationFromTheRemoteTable)
{
    setCoverConfiguration(QString(R"({"3": "%1", "7": 5})").arg(picture("green.jpg")));
    avatar->setAvatarCover(3);
    ASSERT_TRUE(waitForCover(true));
    EXPECT_EQ(cover().size(), ui::Size(64, 48));
    EXPECT_EQ(avatar->coverImageView()->contentMode(), ui::ContentMode::ScaleToFill);

    avatar->setAvatarCover(0);
    EXPECT_TRUE(cover().isNull()) << "an id without an entry clears the decoration";
    avatar->setAvatarCover(3);
    ASSERT_TRUE(waitForCover(true));
    avatar->setAvatarCover(7);
    EXPECT_TRUE(cover().isNull()) << "an entry that is no address clears it too";
}

TEST_F(AvatarButtonTest, AnEmptyOrUnreadableTableLeavesTheDecorationAndIsReadAgain)
{
    setCoverConfiguration(QString(R"({"3": "%1"})").arg(picture("green.jpg")));
    avatar->setAvatarCover(3);
    ASSERT_TRUE(waitForCover(true));

    AvatarButton::forgetCoverConfiguration();
    setCoverConfiguration(" ");
    avatar->setAvatarCover(0);
    EXPECT_FALSE(cover().isNull()) << "an empty value changes nothing";

    LogCapture log;
    setCoverConfiguration("{\"3\": ");
    avatar->setAvatarCover(0);
    EXPECT_FALSE(cover().isNull());
    ASSERT_EQ(log.texts(fnd::log::Level::Error).size(), 1);
    EXPECT_TRUE(log.texts(fnd::log::Level::Error).first().startsWith("解析Json出错："));

    setCoverConfiguration("{}");
    avatar->setAvatarCover(0);
    EXPECT_TRUE(cover().isNull()) << "after a failure the next call reads the value again";
    setCoverConfiguration(QString(R"({"0": "%1"})").arg(picture("green.jpg")));
    avatar->setAvatarCover(0);
    EXPECT_TRUE(cover().isNull()) << "once read, the table lives for the process";
}

TEST_F(AvatarButtonTest, ATableOfTheWrongShapeIsReportedAtEveryCall)
{
    LogCapture log;
    setCoverConfiguration("[1, 2]");
    avatar->coverImageView()->setImage(placeholder);
    avatar->setAvatarCover(1);
    avatar->setAvatarCover(2);
    EXPECT_EQ(log.texts(fnd::log::Level::Error), QStringList({"头像道具数据错误", "头像道具数据错误"}));
    EXPECT_EQ(cover(), placeholder) << "the decoration stays";
}

TEST_F(AvatarButtonTest, APictureTheLoaderKeepsInMemoryShowsAtOnceAndOnlyForAWebAddress)
{
    const ui::Image face = ui::Image::filled(Qt::green, {20, 20}, 2);
    const QString kept = picture("kept face.png");
    const QString elsewhere = "ftp://127.0.0.1/kept.png";
    for (const QString &address : {kept, elsewhere})
        loader->cache().storeInMemory(img::ImageLoader::cacheKey(QUrl(address)), img::WebImage(face));
    const struct {
        const char *desc;
        QString address;
        bool shown;
    } cases[] = {
        {"the address as kept", kept, true},
        {"the same address with its space escaped", picture("kept%20face.png"), true},
        {"an address the loader does not fetch", elsewhere, false},
        {"no address", "", false},
        {"the kept address again", kept, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        avatar->setAvatarUrl(c.address, placeholder);
        if (c.shown) {
            EXPECT_TRUE(avatar->image(ui::ControlStateNormal) == face) << "before the call returns";
            EXPECT_FALSE(avatar->borderImageView()->isHidden());
        } else {
            EXPECT_TRUE(avatar->image(ui::ControlStateNormal) == placeholder);
            EXPECT_TRUE(ui::test::runUntil([&] { return avatar->borderImageView()->isHidden(); }, 5000))
                << "the failure hides the ring";
            EXPECT_TRUE(avatar->image(ui::ControlStateNormal) == placeholder) << "and keeps the placeholder";
        }
    }
}

TEST_F(AvatarButtonTest, AnEarlierAddressAnsweringLateDoesNotReplaceAPictureFromMemory)
{
    const ui::Image face = ui::Image::filled(Qt::green, {20, 20}, 2);
    const QString kept = picture("kept.png");
    loader->cache().storeInMemory(img::ImageLoader::cacheKey(QUrl(kept)), img::WebImage(face));
    const QString slow = picture("halves.png");
    avatar->setAvatarUrl(slow, placeholder);
    ASSERT_TRUE(avatar->image(ui::ControlStateNormal) == placeholder) << "the first address is on its way";
    avatar->setAvatarUrl(kept, placeholder);
    ASSERT_TRUE(avatar->image(ui::ControlStateNormal) == face);

    // Another load of the first address joins its download, so it ends when
    // the button's own load would have answered.
    bool answered = false;
    loader->load(QUrl(slow), img::LoadDefault, {}, [&](const img::LoadResult &) { answered = true; });
    ASSERT_TRUE(ui::test::runUntil([&] { return answered; }, 5000));
    ui::test::runFor(0);
    EXPECT_TRUE(avatar->image(ui::ControlStateNormal) == face) << "the late answer is dropped";
    EXPECT_FALSE(avatar->borderImageView()->isHidden());
}
