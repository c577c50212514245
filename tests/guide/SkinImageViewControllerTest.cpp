// The HD skin picture pager made by its name: the first page it opens on, the
// page it follows once at rest, the bar and its reload control loading the
// shown page's address, and saving that waits for the album's answer.
#include "../core/ThemeFixture.h"

#include "guide/GuideScreens.h"
#include "guide/SkinImageViewController.h"

#include "core/KXNamedScreen.h"
#include "core/KXThemeWindow.h"
#include "core/QStringPrinter.h"
#include "core/kxcolor.h"
#include "foundation/Error.h"
#include "image/ImageLoader.h"
#include "photos/AssetsLibrary.h"
#include "support/DevServer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// A marker put up before a save: as long as it is still shown, no answer has replaced it.
const QString kSkinImageWaiting = QStringLiteral("等待");

class SkinImageViewControllerTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        // The pager is made by its name in open(), which needs the guide screens registered first.
        ASSERT_TRUE(GuideScreens::registerAll());
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        // An empty root controller lies below, so the pager is pushed as it would be from another
        // screen.
        navigation = new ui::NavigationController(new ui::ViewController());
        window->setRootViewController(navigation);
        // Held by the fixture as well, since a test clears its caches directly; the separate
        // folder leaves the default disk cache alone.
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath() + "-hd");
        img::ImageLoader::setShared(loader);
        testsupport::DevServer::shared().reset();
        ui::Toast::dismiss();
    }
    void TearDown() override
    {
        ui::Toast::dismiss();
        // The failure and the permission are static settings of the library. Left as a save test
        // set them, they would decide the saves of later tests.
        photos::AssetsLibrary::setSaveFailure(std::nullopt);
        photos::AssetsLibrary::setAuthorizationStatus(photos::AuthorizationStatus::Authorized);
        window->setRootViewController(nullptr);
        ui::View::deleteUnclaimedViews();
        img::ImageLoader::setShared(nullptr);
        ThemeFixture::TearDown();
    }
    // Five addresses, alternating between two pictures, so that neighbouring pages differ: page 1
    // asks for halves.png and page 2 for green.jpg. Page number and time in the query keep every
    // address distinct, and so out of the cache.
    QStringList addresses() const
    {
        const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch());
        QStringList out;
        for (int i = 0; i < 5; ++i)
            out << testsupport::DevServer::shared().baseUrl() + "/files/images/" +
                       (i % 2 ? "halves.png" : "green.jpg") + "?p=" + QString::number(i) + tag;
        return out;
    }
    // Returns a plain pointer; the navigation controller takes the pager over, so it is valid only
    // while it stays there. Layout and a short run of the event loop follow, so that frames and
    // the first offset are settled on return.
    SkinImageViewController *open(const QStringList &pictures, int current)
    {
        auto made = KXNamedScreen::make("SkinImageViewController", {{"imageArray", pictures}, {"current", current}});
        auto *pager = qobject_cast<SkinImageViewController *>(made.get());
        EXPECT_NE(pager, nullptr);
        navigation->pushViewController(made.release(), false);
        window->layoutIfNeeded();
        ui::test::runFor(10);
        return pager;
    }
    // A page that does not exist has a null view and counts as not loaded, so the wait ends in a
    // timeout and not in a crash.
    bool waitForPicture(SkinImageViewController *pager, int page) const
    {
        return ui::test::runUntil([&] {
            ui::ImageView *view = pager->pageImageView(page);
            return view && !view->image().isNull();
        }, 5000);
    }

    KXThemeWindow *window = nullptr;
    ui::NavigationController *navigation = nullptr;
    std::shared_ptr<img::ImageLoader> loader;
};

TEST_F(SkinImageViewControllerTest, OpensOnTheGivenPageAndFollowsThePageAtRest)
{
    // Animated scrolling then ends at once. The setting is global, which is why the test puts it
    // back as its last step.
    ui::Animation::setCompleteImmediately(true);
    const QStringList pictures = addresses();
    SkinImageViewController *pager = open(pictures, 2);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->title(), "高清图片");
    const double w = 375;
    // 375 * 0.152 = 57, so the scroll view is 667 - 64 - 57 = 546 points high and the bar begins
    // where it ends.
    const double bar = w * 0.152;
    EXPECT_EQ(pager->baseScroll()->contentOffset(), ui::Point(2 * w, 0));
    EXPECT_EQ(pager->baseScroll()->frame(), ui::Rect(0, 0, w, 667 - 64 - bar));
    EXPECT_EQ(pager->baseScroll()->contentSize(), ui::Size(5 * w, 667 - 64 - bar));
    for (int i = 0; i < 5; ++i) {
        ui::ImageView *page = pager->pageImageView(i);
        ASSERT_NE(page, nullptr) << i;
        // The pages keep the full screen height of 667 although the scroll view shows 546 of it.
        EXPECT_EQ(page->frame(), ui::Rect(i * w, 0, w, 667)) << i;
        EXPECT_EQ(page->tag(), 1400 + i);
    }
    EXPECT_EQ(pager->bottomBar()->frame(), ui::Rect(0, 667 - 64 - bar, w, bar));
    EXPECT_EQ(pager->bottomBar()->backgroundColor(), kxcolor::kx_colorWithHexString("221f1f"));
    EXPECT_EQ(pager->reloadButton()->frame(), ui::Rect(w * 0.92, 0, w * 14 / 300, bar));
    ASSERT_TRUE(waitForPicture(pager, 2)) << "the shown page's picture loads";
    EXPECT_TRUE(pager->pageImageView(4)->image().isNull()) << "a page not yet shown is not fetched";

    // A quick drag of 260 points to the left, more than half a page, carries the pager from page 2
    // to page 3, offset 1125.
    ui::test::pan(window, {300, 200}, {40, 200}, 0.1);
    // The current page is taken over once scrolling has come to rest, so checking it any earlier
    // could still give 2.
    ASSERT_TRUE(ui::test::runUntil([&] { return !pager->baseScroll()->isDecelerating(); }));
    EXPECT_EQ(pager->baseScroll()->contentOffset(), ui::Point(3 * w, 0));
    EXPECT_EQ(pager->currentImage(), 3);
    // Page 3 must have its picture before the caches are emptied; otherwise its first load could
    // be mistaken for the reload.
    ASSERT_TRUE(waitForPicture(pager, 3));

    // The reload control fetches the fourth address again, over its picture.
    testsupport::DevServer::shared().reset();
    // Both caches go, so that a picture kept in memory or on disk cannot answer the reload without
    // a request to the server.
    loader->clearMemoryCache();
    loader->clearDiskCache();
    const ui::Image shown = pager->pageImageView(3)->image();
    ui::test::tap(pager->reloadButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return !testsupport::DevServer::shared().requests().isEmpty(); }, 5000));
    const QJsonObject fetched = testsupport::DevServer::shared().requests().first().toObject();
    // Just the path is compared, as the query is not part of it: page 3 is odd, so it ends in
    // halves.png.
    EXPECT_EQ(fetched.value("path").toString(), QUrl(pictures[3]).path());
    EXPECT_EQ(pager->pageImageView(3)->image(), shown) << "the shown picture stays while it loads";
    ui::Animation::setCompleteImmediately(false);
}

TEST_F(SkinImageViewControllerTest, TheDictionaryFormHasNoPages)
{
    // Owned by the test, since this pager is not handed to a navigation controller.
    std::unique_ptr<SkinImageViewController> pager(SkinImageViewController::initWithImageDic(QVariantMap{{"a", 1}}, 3));
    pager->view();
    EXPECT_TRUE(pager->picArray().isEmpty());
    // The content is as wide as the pages together, so no pages means no width, and a page lookup
    // finds null.
    EXPECT_EQ(pager->baseScroll()->contentSize().width, 0);
    EXPECT_EQ(pager->pageImageView(0), nullptr);
}

TEST_F(SkinImageViewControllerTest, SavingSaysWhatTheAlbumAnswered)
{
    // The toast depends on the album's answer: denied access gets a text of its own that asks for
    // permission, another error the plain failure text.
    const struct {
        const char *desc;
        std::optional<fnd::Error> failure;
        photos::AuthorizationStatus status;
        QString toast;
    } cases[] = {
        {"saved", std::nullopt, photos::AuthorizationStatus::Authorized, "成功保存图片到相册"},
        {"denied", fnd::Error(photos::AssetsLibrary::ErrorDomain, photos::AssetsLibrary::AccessUserDeniedError),
         photos::AuthorizationStatus::Denied, "保存失败请开启访问权限"},
        {"failed", fnd::Error(photos::AssetsLibrary::ErrorDomain, photos::AssetsLibrary::WriteFailedError),
         photos::AuthorizationStatus::Authorized, "保存失败"},
    };
    SkinImageViewController *pager = open(addresses(), 0);
    // Saving needs a loaded picture. Without one no toast would come, as the end of the test
    // shows.
    ASSERT_TRUE(waitForPicture(pager, 0));
    for (const auto &c : cases) {
        // Shown anew for each case, so the answer of the previous one cannot pass for this one.
        ui::Toast::show(kSkinImageWaiting);
        photos::AssetsLibrary::setSaveFailure(c.failure);
        photos::AssetsLibrary::setAuthorizationStatus(c.status);
        pager->savePicture();
        // savePicture() returns before the album has answered; a success shown here already would
        // be a guess.
        EXPECT_EQ(ui::Toast::status(), kSkinImageWaiting) << c.desc << ": nothing before the album answers";
        EXPECT_TRUE(ui::test::runUntil([&] { return ui::Toast::status() == c.toast; }, 3000)) << c.desc;
    }
    ui::Toast::show(kSkinImageWaiting);
    // The last case left the album failing, so a save attempted in spite of the empty picture
    // would show the failure text within the wait.
    pager->pageImageView(0)->setImage(ui::Image());
    pager->savePicture();
    ui::test::runFor(50);
    EXPECT_EQ(ui::Toast::status(), kSkinImageWaiting) << "no picture, nothing to save";
}

} // namespace
