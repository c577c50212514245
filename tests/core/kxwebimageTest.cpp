#include "WebImageFixture.h"

#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "image/AnimatedImageView.h"
#include "net/NetError.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

using kxwebimage::kx_setImageWithURL;
using kxwebimage::kx_setWiFiImageWithURL;

namespace {

// The same picture whatever pixel format it was kept in.
QImage pixels(const ui::Image &image)
{
    return image.qimage().convertToFormat(QImage::Format_ARGB32);
}

class KXWebImageTest : public WebImageFixture {
protected:
    // Loads into the view and collects every report.
    void load(ui::ImageView *view, const QString &name)
    {
        kx_setImageWithURL(view, picture(name), placeholder, [this, name](const img::LoadResult &r) {
            reports.push_back({name, r});
        });
    }
    bool waitForReports(size_t count) { return ui::test::runUntil([&] { return reports.size() >= count; }, 5000); }

    struct Report {
        QString name;
        img::LoadResult result;
    };
    std::vector<Report> reports;
};

} // namespace

TEST(KXPlaceholderTest, EachTypeNamesItsBundlePictureAndAnyOtherTheAlbumPicture)
{
    const struct {
        int type;
        const char *name;
    } cases[] = {
        {1, "动态-头像"},     {2, "动态-小默认头"},        {3, "红点.png"},    {4, "图片加载失败.png"},
        {5, "文字-小.png"},   {6, "文字-中.png"},           {7, "文字-大.png"}, {8, "图片-小.png"},
        {9, "图片-中.png"},   {10, "图片-大.png"},          {11, "视频-小.png"}, {12, "视频-大.png"},
        {0, "albums_default.png"}, {13, "albums_default.png"}, {-1, "albums_default.png"},
    };
    for (const auto &c : cases) {
        const ui::Image expected = ui::bundleImage(QString::fromUtf8(c.name));
        ASSERT_FALSE(expected.isNull()) << c.name << " is in the bundle";
        EXPECT_EQ(kxplaceholder::imageWithType(c.type), expected) << "type " << c.type;
    }
}

TEST_F(KXWebImageTest, ThePlaceholderSitsCentredOnTheLoadingFieldUntilThePictureFillsAClearView)
{
    auto *view = add(new ui::ImageView(ui::Rect(0, 0, 40, 40)));
    load(view, kHalves);
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(view->contentMode(), ui::ContentMode::Center);
    EXPECT_EQ(kxconfig::configBackground(view), "B1");
    EXPECT_EQ(view->backgroundColor(), KXAppEngine::colorForColorKey("B1"));

    ASSERT_TRUE(waitForReports(1));
    settle();
    ASSERT_EQ(reports.size(), 1u);
    const img::LoadResult &r = reports[0].result;
    EXPECT_FALSE(r.image.isNull());
    EXPECT_EQ(r.url, picture(kHalves));
    EXPECT_EQ(r.stage, img::LoadStage::Finished);
    EXPECT_EQ(view->image(), r.image);
    EXPECT_EQ(view->contentMode(), ui::ContentMode::ScaleToFill);
    EXPECT_EQ(view->backgroundColor().alpha(), 0);
    EXPECT_EQ(kxconfig::configBackground(view), "B1") << "the key stays for theme switches";
}

TEST_F(KXWebImageTest, AFailureIsRetriedTwiceAndTheCountOnlyResetsOnSuccess)
{
    auto *view = add(new ui::ImageView(ui::Rect(0, 0, 40, 40)));
    load(view, kMissing);
    ASSERT_TRUE(waitForReports(1));
    settle();
    ASSERT_EQ(reports.size(), 1u) << "told once, after the last attempt";
    EXPECT_TRUE(reports[0].result.image.isNull());
    EXPECT_EQ(reports[0].result.error.code(), net::ErrorBadServerResponse);
    EXPECT_EQ(downloadsOf(kMissing), 3);
    EXPECT_EQ(kxwebimage::retryCount(view), 2);
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(view->contentMode(), ui::ContentMode::Center);

    // The count is the view's: the next failing load is told at once.
    load(view, kMissing);
    ASSERT_TRUE(waitForReports(2));
    settle();
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(downloadsOf(kMissing), 4);

    load(view, kGreen);
    ASSERT_TRUE(waitForReports(3));
    EXPECT_FALSE(reports[2].result.image.isNull());
    EXPECT_EQ(kxwebimage::retryCount(view), 0);
    load(view, kMissing);
    ASSERT_TRUE(waitForReports(4));
    settle();
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_EQ(downloadsOf(kMissing), 7) << "three attempts again after a success";
}

TEST_F(KXWebImageTest, TextThatIsNoAddressFailsAfterItsAttemptsWithTheBadAddressError)
{
    auto *view = add(new ui::ImageView(ui::Rect(0, 0, 40, 40)));
    std::vector<img::LoadResult> results;
    kx_setImageWithURL(view, QStringLiteral("http://exa mple/图 片.png"), KXPlaceholderTypePictureMedium,
                       [&](const img::LoadResult &r) { results.push_back(r); });
    EXPECT_EQ(view->image(), kxplaceholder::imageWithType(KXPlaceholderTypePictureMedium));
    ASSERT_TRUE(ui::test::runUntil([&] { return !results.empty(); }, 5000));
    settle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error.code(), net::ErrorBadURL);
    EXPECT_EQ(kxwebimage::retryCount(view), 2);
}

// A cell reused for another picture while its earlier picture is still
// failing: neither the earlier attempt nor its retries may land.
TEST_F(KXWebImageTest, RetriesNeverPutAStalePictureIntoAReusedView)
{
    const img::WebImage green = fetch(kGreen);
    ASSERT_FALSE(green.isNull());
    loader->clearMemoryCache();
    const struct {
        const char *desc;
        bool afterFirstFailure;
    } cases[] = {
        {"reused while the first attempt runs", false},
        {"reused while a retry runs", true},
    };
    for (const auto &c : cases) {
        server().reset();
        reports.clear();
        auto *view = add(new ui::ImageView(ui::Rect(0, 0, 64, 48)));
        load(view, kMissing);
        if (c.afterFirstFailure) {
            ASSERT_TRUE(ui::test::runUntil([&] { return kxwebimage::retryCount(view) == 1; }, 5000)) << c.desc;
        }
        load(view, kGreen);
        ASSERT_TRUE(waitForReports(1)) << c.desc;
        settle();
        ASSERT_EQ(reports.size(), 1u) << c.desc;
        EXPECT_EQ(reports[0].name, kGreen) << c.desc << ": the superseded address is never told";
        EXPECT_EQ(pixels(view->image()), pixels(green)) << c.desc;
        EXPECT_LE(downloadsOf(kMissing), c.afterFirstFailure ? 2 : 1) << c.desc << ": no retry after reuse";
        loader->clearMemoryCache();
    }
}

TEST_F(KXWebImageTest, ACompletionIsNeverCalledOnceTheViewIsGone)
{
    auto *view = add(new ui::ImageView(ui::Rect(0, 0, 40, 40)));
    load(view, kMissing);
    delete view;
    settle();
    EXPECT_TRUE(reports.empty());
    EXPECT_LE(downloadsOf(kMissing), 1);
}

TEST_F(KXWebImageTest, SavingTrafficOnACellularNetworkShowsOnlyCachedPictures)
{
    ASSERT_FALSE(fetch(kGreen).isNull()); // cached; halves is not
    server().reset();
    using Status = fnd::Reachability::Status;
    const struct {
        const char *desc;
        Status status;
        bool saving;
        QString name;
        bool loads;
    } cases[] = {
        {"saving on wifi", Status::WiFi, true, kHalves, true},
        {"not saving on cellular", Status::Cellular, false, kHalves2x, true},
        {"saving on cellular, cached", Status::Cellular, true, kGreen, true},
        {"saving on cellular, not cached", Status::Cellular, true, kFrames, false},
        {"saving while unreachable", Status::NotReachable, true, kMissing, true},
    };
    for (const auto &c : cases) {
        network(c.status, c.saving);
        reports.clear();
        auto *view = add(new ui::ImageView(ui::Rect(0, 0, 40, 40)));
        kx_setWiFiImageWithURL(view, picture(c.name), placeholder,
                               [&](const img::LoadResult &r) { reports.push_back({c.name, r}); });
        EXPECT_EQ(kxconfig::configBackground(view), "B1") << c.desc;
        if (c.loads) {
            EXPECT_TRUE(waitForReports(1)) << c.desc;
        } else {
            settle();
            EXPECT_TRUE(reports.empty()) << c.desc << ": never told";
            EXPECT_EQ(view->image(), placeholder) << c.desc;
            EXPECT_EQ(view->contentMode(), ui::ContentMode::Center) << c.desc;
        }
    }
    EXPECT_EQ(downloadsOf(kGreen), 0) << "the cached picture came from the cache";
    EXPECT_EQ(downloadsOf(kFrames), 0) << "nothing fetched while saving on cellular";
    EXPECT_EQ(downloadsOf(kHalves), 1);
}

TEST_F(KXWebImageTest, ASavingLoadIntoAReusedViewStopsTheEarlierPictureFromLanding)
{
    auto *view = add(new ui::ImageView(ui::Rect(0, 0, 40, 40)));
    load(view, kHalves);
    network(fnd::Reachability::Status::Cellular, true);
    kx_setWiFiImageWithURL(view, picture(kFrames), placeholder);
    const img::WebImage halves = fetch(kHalves); // the earlier download has ended by now
    ASSERT_FALSE(halves.isNull());
    settle();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(view->image(), placeholder);
}

TEST_F(KXWebImageTest, DownloadedPicturesShowAtOnePointPerPixel)
{
    auto *view = add(new ui::ImageView(ui::Rect(0, 0, 80, 80)));
    load(view, kHalves2x);
    ASSERT_TRUE(waitForReports(1));
    const img::LoadResult &r = reports[0].result;
    ASSERT_FALSE(r.image.isNull());
    EXPECT_EQ(r.image.scale(), 1);
    EXPECT_EQ(r.image.size(), ui::Size(80, 80));
    EXPECT_EQ(view->image().size(), ui::Size(80, 80));
}

TEST_F(KXWebImageTest, AnAnimatedGifPlaysInAPlainViewOverTheSumOfItsFrameDurations)
{
    auto *plain = add(new ui::ImageView(ui::Rect(0, 0, 16, 16)));
    load(plain, kFrames);
    ASSERT_TRUE(waitForReports(1));
    const img::WebImage gif = reports[0].result.image;
    ASSERT_TRUE(gif.isAnimatedGif());
    ASSERT_TRUE(plain->image().isAnimated());
    EXPECT_EQ(plain->image().frames().size(), 3u);
    EXPECT_NEAR(plain->image().duration(), 0.6, 1e-6);

    // The operation itself: the loader's animated view keeps the frames'
    // own timing; a still picture is set as it is.
    auto *animated = add(new img::AnimatedImageView(ui::Rect(20, 0, 16, 16)));
    kxgif::sw_setImage(animated, gif);
    EXPECT_EQ(animated->webImage().frameDurations(), gif.frameDurations());
    auto *still = add(new ui::ImageView(ui::Rect(40, 0, 16, 16)));
    const img::WebImage halves = fetch(kHalves);
    kxgif::sw_setImage(still, halves);
    EXPECT_FALSE(still->image().isAnimated());
    EXPECT_EQ(still->image(), halves);
}
