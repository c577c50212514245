#include "ImageTestSupport.h"

#include "image/AnimatedImageView.h"
#include "image/ButtonLoading.h"
#include "image/ImageViewLoading.h"

#include "net/NetError.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"

using namespace img;

namespace {

using namespace imagetest;

const QColor kPlaceholderColor(250, 200, 0);

class ImageViewLoadingTest : public LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        host = std::make_unique<ui::HostWindow>(ui::Size(375, 667));
        window = new ui::Window(host.get());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        host.reset();
        LoaderFixture::TearDown();
    }
    template <class T>
    T *add(T *view)
    {
        window->addSubview(view);
        return view;
    }
    // A load of the test's own that keeps the address's download going
    // (loads of one address share it), to tell when it has ended.
    std::shared_ptr<std::optional<LoadResult>> watch(const QUrl &url)
    {
        auto result = std::make_shared<std::optional<LoadResult>>();
        loader->load(url, LoadDefault, {}, [result](const LoadResult &r) { *result = r; });
        return result;
    }
    static bool ended(const std::shared_ptr<std::optional<LoadResult>> &watched)
    {
        return ui::test::runUntil([&] { return watched->has_value(); }, 5000);
    }

    const ui::Image placeholder = ui::Image::filled(kPlaceholderColor, ui::Size(10, 10), 1);
    std::unique_ptr<ui::HostWindow> host;
    ui::Window *window = nullptr;
};

TEST_F(ImageViewLoadingTest, ThePlaceholderShowsUntilThePictureArrives)
{
    auto *view = add(new ui::ImageView(ui::Rect(0, 0, 40, 40)));
    std::vector<LoadResult> results;
    ImageViewLoading::setImageWithURL(view, picture(kHalves), placeholder, LoadDefault,
                                      [&](const LoadResult &r) { results.push_back(r); });
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(ui::test::runUntil([&] { return !results.empty(); }, 5000));
    ui::test::runFor(30);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(view->image(), results[0].image);
    EXPECT_EQ(view->image().size(), ui::Size(40, 40));

    // Now in memory: a second view shows it before the call returns.
    auto *other = add(new ui::ImageView(ui::Rect(50, 0, 40, 40)));
    bool told = false;
    ImageViewLoading::setImageWithURL(other, picture(kHalves), placeholder, LoadDefault, [&](const LoadResult &r) {
        told = true;
        EXPECT_EQ(r.cacheType, CacheType::Memory);
    });
    EXPECT_TRUE(told);
    EXPECT_EQ(other->image(), results[0].image);
}

TEST_F(ImageViewLoadingTest, AFailedLoadKeepsThePlaceholderAndSaysWhy)
{
    struct Case {
        const char *desc;
        QUrl url;
        int code;
    } cases[] = {
        {"missing", picture("missing.png"), net::ErrorBadServerResponse},
        {"corrupt", picture(kBroken), net::ErrorCannotDecodeContentData},
        {"no address", QUrl(), net::ErrorBadURL},
    };
    for (const Case &c : cases) {
        auto *view = add(new ui::ImageView(ui::Rect(0, 0, 40, 40)));
        std::vector<LoadResult> results;
        ImageViewLoading::setImageWithURL(view, c.url, placeholder, LoadDefault,
                                          [&](const LoadResult &r) { results.push_back(r); });
        EXPECT_TRUE(results.empty()) << c.desc << ": told later";
        ASSERT_TRUE(ui::test::runUntil([&] { return !results.empty(); }, 5000)) << c.desc;
        ui::test::runFor(30);
        EXPECT_EQ(results.size(), 1u) << c.desc;
        EXPECT_EQ(results[0].error.code(), c.code) << c.desc;
        EXPECT_EQ(view->image(), placeholder) << c.desc;
    }
}

TEST_F(ImageViewLoadingTest, ANewerLoadSupersedesTheOlderOne)
{
    ASSERT_TRUE(fetch(picture(kGreen))); // in memory: the newer load ends first
    auto *view = add(new ui::ImageView(ui::Rect(0, 0, 64, 64)));
    int olderReports = 0;
    std::vector<LoadResult> newer;
    const auto download = watch(picture(kHalves));
    ImageViewLoading::setImageWithURL(view, picture(kHalves), placeholder, LoadDefault,
                                      [&](const LoadResult &) { ++olderReports; });
    ImageViewLoading::setImageWithURL(view, picture(kGreen), placeholder, LoadDefault,
                                      [&](const LoadResult &r) { newer.push_back(r); });
    ASSERT_EQ(newer.size(), 1u);
    ASSERT_TRUE(ended(download));
    ASSERT_FALSE((*download)->image.isNull());
    ui::test::runFor(30);
    EXPECT_EQ(olderReports, 0) << "the view is the newer address's now";
    EXPECT_EQ(view->image().size(), ui::Size(64, 48)) << "the older picture does not overwrite it";
    EXPECT_EQ(view->image().qimage().pixelColor(5, 5), QColor(0, 160, 0));
}

TEST_F(ImageViewLoadingTest, ACancelledOrDestroyedViewIsNotTold)
{
    auto *cancelled = add(new ui::ImageView(ui::Rect(0, 0, 40, 40)));
    auto *destroyed = add(new ui::ImageView(ui::Rect(0, 0, 40, 40)));
    int reports = 0;
    ImageViewLoading::setImageWithURL(cancelled, picture(kHalves), placeholder, LoadDefault,
                                      [&](const LoadResult &) { ++reports; });
    ImageViewLoading::setImageWithURL(destroyed, picture(kGreen), placeholder, LoadDefault,
                                      [&](const LoadResult &) { ++reports; });
    ImageViewLoading::cancelImageLoad(cancelled);
    delete destroyed;
    ui::test::runFor(300);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(cancelled->image(), placeholder);
    EXPECT_TRUE(loader->cachedImage(ImageLoader::cacheKey(picture(kGreen))).isNull())
        << "nobody waits, so the download stopped";
}

TEST_F(ImageViewLoadingTest, AnAnimatedViewPlaysAGifWithItsOwnFrameTimesAndAPlainViewEvenly)
{
    auto *animated = add(new AnimatedImageView(ui::Rect(0, 0, 16, 16)));
    auto *plain = add(new ui::ImageView(ui::Rect(20, 0, 16, 16)));
    int reports = 0;
    ImageViewLoading::setImageWithURL(animated, picture(kFrames), {}, LoadDefault, [&](const LoadResult &) { ++reports; });
    ImageViewLoading::setImageWithURL(plain, picture(kFrames), {}, LoadDefault, [&](const LoadResult &) { ++reports; });
    ASSERT_TRUE(ui::test::runUntil([&] { return reports == 2; }, 5000));

    EXPECT_TRUE(animated->isAnimating());
    EXPECT_EQ(animated->animatedImage().frameCount(), 3);
    EXPECT_EQ(animated->animatedImage().frameDurations(), (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_TRUE(animated->webImage().isAnimatedGif());

    EXPECT_TRUE(plain->isAnimating());
    EXPECT_EQ(plain->image().frames().size(), 3u);
    EXPECT_NEAR(plain->image().duration(), 0.6, 1e-9);

    // After 0.15 s the animated view shows its second frame (red 0.1 s, then green).
    ui::test::runFor(150);
    EXPECT_EQ(animated->displayedImage().qimage().pixelColor(8, 8), QColor(0, 255, 0));
}

TEST_F(ImageViewLoadingTest, AButtonLoadsEachStatesImageAndBackgroundOnItsOwn)
{
    auto *button = add(new ui::Button(ui::Rect(0, 0, 80, 80)));
    std::vector<QString> told;
    auto note = [&](const QString &what) { return [&told, what](const LoadResult &r) { told.push_back(what + (r.image.isNull() ? " failed" : "")); }; };
    ButtonLoading::setImageWithURL(button, picture(kHalves), ui::ControlStateNormal, placeholder, LoadDefault, note("normal"));
    ButtonLoading::setImageWithURL(button, picture(kGreen), ui::ControlStateSelected, placeholder, LoadDefault, note("selected"));
    ButtonLoading::setBackgroundImageWithURL(button, picture(kGreen), ui::ControlStateNormal, {}, LoadDefault, note("background"));
    EXPECT_EQ(button->image(ui::ControlStateNormal), placeholder);
    ASSERT_TRUE(ui::test::runUntil([&] { return told.size() == 3; }, 5000));
    ui::test::runFor(30);
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<QString>{"background", "normal", "selected"})) << "no slot supersedes another";
    EXPECT_EQ(button->image(ui::ControlStateNormal).size(), ui::Size(40, 40));
    EXPECT_EQ(button->image(ui::ControlStateSelected).size(), ui::Size(64, 48));
    EXPECT_EQ(button->backgroundImage(ui::ControlStateNormal).size(), ui::Size(64, 48));

    // The same slot: the newer load wins.
    told.clear();
    const auto download = watch(picture(kHalves2x));
    ButtonLoading::setImageWithURL(button, picture(kHalves2x), ui::ControlStateNormal, placeholder, LoadDefault, note("older"));
    ButtonLoading::setImageWithURL(button, picture(kGreen), ui::ControlStateNormal, placeholder, LoadDefault, note("newer"));
    EXPECT_EQ(told, (std::vector<QString>{"newer"})) << "from memory at once";
    ASSERT_TRUE(ended(download));
    ui::test::runFor(30);
    EXPECT_EQ(told, (std::vector<QString>{"newer"}));
    EXPECT_EQ(button->image(ui::ControlStateNormal).size(), ui::Size(64, 48));
}

} // namespace
