/*
 * Drives a looping picture banner through taps, swipes and hand-fired timers, and reads back its
 * page, scroll offset, dots and rendered pixels. A list of n items becomes n + 2 pages, with a
 * copy of the last item in front and a copy of the first behind, so the page index and the dot
 * index differ. The fixture has the development server answer one solid colour per address, which
 * lets a rendered pixel tell which item is showing. Picture checks wait for the download first,
 * and geometry checks follow a layoutIfNeeded, because pages and offsets settle there.
 */
#include "ThemeShotFixture.h"
#include "ThemedWindowFixture.h"

#include "widgets/FantasyView.h"
#include "widgets/YJBannerView.h"

#include "advert/model/VZAdList.h"

#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"
#include "foundation/Timer.h"
#include "image/ImageLoader.h"
#include "support/DevServer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/PageControl.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace {

// The three pictures the development server answers, one colour each.
struct BannerPicture {
    // Doubles as the server's reply key, the end of the picture's address and the redirect_data of
    // its record, so a tapped item can be traced back to its picture.
    const char *action;
    QColor color;
};
const BannerPicture kBannerA{"banner.a", QColor(230, 30, 30)};
const BannerPicture kBannerB{"banner.b", QColor(30, 200, 60)};
const BannerPicture kBannerC{"banner.c", QColor(30, 60, 230)};
const ui::Rect kBannerFrame(0, 0, 320, 160);

// A solid square survives scaling and cropping: 40 x 40 filling a 320 x 160 page is cut at top and
// bottom, yet each remaining pixel still has the one colour.
QByteArray bannerSolidPng(const QColor &color)
{
    QImage pixels(40, 40, QImage::Format_RGB32);
    pixels.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    return bytes;
}

// Each channel may be off by at most 9, and a difference of 10 fails. The banner colours lie much
// further apart, for example 200 in red between A and B, so a match cannot be confused with a
// neighbour.
bool bannerNear(const QColor &seen, const QColor &wanted)
{
    return std::abs(seen.red() - wanted.red()) < 10 && std::abs(seen.green() - wanted.green()) < 10
           && std::abs(seen.blue() - wanted.blue()) < 10;
}

class YJBannerViewTest : public ThemedWindowFixture {
protected:
    // The replies are registered before any banner exists, since a banner may ask for its pictures
    // as soon as it has a list. If the server is not running, the fatal assertion ends the set-up
    // and the test body is skipped.
    void SetUp() override
    {
        ThemedWindowFixture::SetUp();
        ASSERT_TRUE(server().isRunning());
        server().reset();
        for (const BannerPicture &p : {kBannerA, kBannerB, kBannerC})
            server().setReply(p.action, 200, bannerSolidPng(p.color), "image/png");
        // The loader is made per test and installed as the shared one, so a test does not depend
        // on a loader set up by an earlier one.
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath());
        img::ImageLoader::setShared(loader);
    }
    void TearDown() override
    {
        // The shared loader is cleared before the fixture drops its own reference, and the base
        // fixture is torn down last, the reverse of the set-up.
        img::ImageLoader::setShared(nullptr);
        loader.reset();
        server().reset();
        ThemedWindowFixture::TearDown();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    static QString address(const BannerPicture &p) { return server().baseUrl() + "/api/" + p.action; }

    // The advertisement-list reply as the server would send it, its list as given.
    static std::shared_ptr<VZAdList> adList(const QJsonArray &list)
    {
        // The flags are strings while list_size is a number, and the list sits inside data. The
        // caller's array goes in unfiltered, which lets tests pass entries that are not objects.
        const QJsonObject data{{"is_closable", "1"}, {"is_closed", "0"}, {"list", list}};
        return VZAdList::createWithJSON(QJsonObject{{"code", "0"}, {"data", data}, {"list_size", list.size()}});
    }
    static std::shared_ptr<VZAdList> adList(std::initializer_list<BannerPicture> pictures)
    {
        // The order of the pictures is the order of the items, before the banner adds its copies
        // at both ends.
        QJsonArray list;
        for (const BannerPicture &p : pictures)
            list.append(QJsonObject{{"image_url", address(p)}, {"redirect_type", "1"}, {"redirect_data", p.action}});
        return adList(list);
    }

    YJBannerView *addBanner(const ui::Rect &frame = kBannerFrame)
    {
        auto *banner = new YJBannerView(frame);
        window->addSubview(banner);
        return banner;
    }
    YJBannerView *abcBanner()
    {
        // The layout pass at the end makes the five pages and their offset ready to be read, so
        // callers can compare positions straight away.
        YJBannerView *banner = addBanner();
        banner->setBannerList(adList({kBannerA, kBannerB, kBannerC}));
        banner->layoutIfNeeded();
        return banner;
    }

    static QStringList pageAddresses(YJBannerView *banner)
    {
        // Walks the pages rather than the items, so the copies are included. A page without an
        // item becomes "-", which shows up as a plain mismatch in the comparison instead of a null
        // dereference.
        QStringList pages;
        for (int page = 0; page < banner->fantasyView()->tableView()->numberOfRows(0); ++page)
            pages << (banner->itemForPage(page) ? banner->itemForPage(page)->image_url : QString("-"));
        return pages;
    }
    static double offset(YJBannerView *banner) { return banner->fantasyView()->tableView()->contentOffset().x; }

    // The page's picture once its download has shown, or null.
    static ui::ImageView *loadedPicture(YJBannerView *banner, int page)
    {
        // The cast gives null when the page has no view or its view is not an image view. The wait
        // below then runs to its limit and the result is null, so callers assert on it before use.
        auto *picture = qobject_cast<ui::ImageView *>(banner->fantasyView()->getViewInFantasyViewWithIndex(page));
        const ui::Image placeholder = kxplaceholder::imageWithType(KXPlaceholderTypeTextLarge);
        // An image counts as loaded when it is neither null nor the placeholder, because the
        // placeholder alone would already pass a null check.
        const bool shown = ui::test::runUntil(
            [&] { return picture && !picture->image().isNull() && !(picture->image() == placeholder); }, 5000);
        return shown ? picture : nullptr;
    }

    std::shared_ptr<img::ImageLoader> loader;
};

// Where the banner rests: the page (its offset follows) and the lit dot.
struct BannerPlace {
    // Counts the copies too: with three items it runs from 0 to 4, where 0 is the copy of the last
    // item and 4 the copy of the first.
    int page;
    // Counts real items from 0. For n items it is (page - 1 + n) % n, so with three items page 0
    // lights dot 2 and page 4 lights dot 0.
    int dot;
};

// Works for banners 320 wide, as the expected offset is page * 320: page 3 must rest at 960.
// Non-fatal checks report index, offset and dot together when a step goes wrong.
void expectBannerAt(YJBannerView *banner, BannerPlace place, const std::string &step)
{
    EXPECT_EQ(banner->fantasyView()->currentIndex(), place.page) << step;
    EXPECT_DOUBLE_EQ(banner->fantasyView()->tableView()->contentOffset().x, place.page * 320.0) << step;
    EXPECT_EQ(banner->pageControl()->currentPage(), place.dot) << step;
}

} // namespace

TEST_F(YJBannerViewTest, ThreeItemsLoopFromTheLastThroughTheCopyOfTheFirstBackToTheRealFirst)
{
    YJBannerView *banner = abcBanner();
    EXPECT_EQ(pageAddresses(banner), (QStringList{address(kBannerC), address(kBannerA), address(kBannerB),
                                                  address(kBannerC), address(kBannerA)}));
    // Dots stand for items, so there are three for the five pages.
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 3);
    expectBannerAt(banner, {0, 2}, "fresh: the copy of the last item, the third dot");
    EXPECT_EQ(banner->bannerLoop(), nullptr) << "the owner starts the loop";

    ui::ImageView *shown = loadedPicture(banner, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->contentMode(), ui::ContentMode::ScaleAspectFill) << "cropped again once the picture is in";
    // The sample at y 60 lies well above the dots, which begin at y 127, so no dot can colour it.
    EXPECT_TRUE(bannerNear(ui::test::render(banner).pixelColor(160, 60), kBannerC.color));

    banner->setTimerAvailable(true);
    fnd::Timer *loop = banner->bannerLoop();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->interval(), YJBannerView::LoopIntervalMs);
    EXPECT_TRUE(loop->repeats());
    // A second start must hand back the same timer. A new one would restart the interval, and the
    // pointer kept in loop would no longer be the running timer.
    banner->setTimerAvailable(true);
    EXPECT_EQ(banner->bannerLoop(), loop) << "a running loop is kept";

    // The timer is fired by hand instead of waited for. From page 0 the four ticks go through
    // pages 1, 2, 3 and 4, and the last lights dot 0 because page 4 shows A again.
    const struct {
        BannerPlace place;
        const char *step;
    } ticks[] = {{{1, 0}, "A"}, {{2, 1}, "B"}, {{3, 2}, "C"}, {{4, 0}, "the copy of A"}};
    for (const auto &tick : ticks) {
        // Checked ahead of each tick, this shows that resting on pages 0 to 3 schedules no jump;
        // the tick onto page 4 does.
        EXPECT_EQ(banner->loopJump(), nullptr) << tick.step;
        loop->fire();
        banner->layoutIfNeeded();
        expectBannerAt(banner, tick.place, tick.step);
    }
    fnd::Timer *jump = banner->loopJump();
    ASSERT_NE(jump, nullptr) << "the way back to the real A is due";
    EXPECT_EQ(jump->interval(), YJBannerView::LoopJumpDelayMs);
    EXPECT_FALSE(jump->repeats());
    // The jump moves the offset from 1280 to 320. Both pages show A and the dot stays 0, so the
    // picture on screen does not change.
    jump->fire();
    banner->layoutIfNeeded();
    expectBannerAt(banner, {1, 0}, "a second later: the real A");
    ASSERT_NE(loadedPicture(banner, 1), nullptr);
    EXPECT_TRUE(bannerNear(ui::test::render(banner).pixelColor(160, 60), kBannerA.color));

    banner->setTimerAvailable(false);
    EXPECT_EQ(banner->bannerLoop(), nullptr);
}

TEST_F(YJBannerViewTest, SwipesSettlingOnACopyJumpToTheRealPage)
{
    const struct {
        const char *desc;
        int from;
        ui::Point start, end;
        // The page the swipe itself reaches, before any jump. It is seen through the index signal,
        // because the index has moved on by the time the banner reports.
        int settled;
        BannerPlace jumped;
    } cases[] = {
        {"left from C onto the copy of A", 3, {250, 80}, {60, 80}, 4, {1, 0}},
        {"right from A onto the copy of C", 1, {60, 80}, {250, 80}, 0, {3, 2}},
        {"left from A onto B: no jump", 1, {250, 80}, {60, 80}, 2, {2, 1}},
    };
    for (const auto &c : cases) {
        YJBannerView *banner = abcBanner();
        // Stores the index as it is when the callback runs, which is what proves that the owner is
        // told after the jump and not before it.
        std::vector<int> settledOn;
        banner->setBannerMoveDown([&] { settledOn.push_back(banner->fantasyView()->currentIndex()); });
        // The starting page is set before the signal is connected, so the recorded pages belong to
        // the swipe and not to the preparation.
        banner->scrollBannerToIndex(c.from);
        QList<int> pages;
        const QMetaObject::Connection watch = QObject::connect(
            banner->fantasyView(), &FantasyView::currentIndexChanged, banner, [&](int page) { pages << page; });
        ui::test::pan(banner, c.start, c.end, 0.15, 8);
        ui::test::runUntil([&] { return !settledOn.empty(); });
        banner->layoutIfNeeded();
        // Exactly one report is wanted. Zero means the wait ran out, and two would mean that the
        // jump was reported as a further move.
        ASSERT_EQ(settledOn.size(), 1u) << c.desc;
        EXPECT_TRUE(pages.contains(c.settled)) << c.desc;
        expectBannerAt(banner, c.jumped, c.desc);
        EXPECT_EQ(settledOn.front(), c.jumped.page) << c.desc << ": told after the jump";
        // Nothing in this test switches the loop on, so the timer found here was started by the
        // banner after the swipe.
        EXPECT_NE(banner->bannerLoop(), nullptr) << c.desc << ": the loop runs again after a swipe";
        // Both lambdas refer to locals of this pass, so they are detached before those locals go
        // out of scope.
        QObject::disconnect(watch);
        banner->setBannerMoveDown({});
        banner->setTimerAvailable(false);
        banner->removeFromSuperview();
    }
}

TEST_F(YJBannerViewTest, ATapReportsThePagesRealItemAndPlacesAreTakenModuloThePages)
{
    YJBannerView *banner = abcBanner();
    QStringList tapped;
    banner->setBannerSelect([&](const YJBannerView::Item &item) { tapped << item->redirect_data; });
    // With five pages, index 7 lands on 7 % 5 = 2, the page of B. Index 4 is a valid page, the
    // copy of A, and scrolling there from code leaves the banner on it with no jump.
    const struct {
        int index;
        BannerPlace place;
        const char *item;
    } cases[] = {{0, {0, 2}, "banner.c"}, {4, {4, 0}, "banner.a"}, {2, {2, 1}, "banner.b"}, {7, {2, 1}, "banner.b"}};
    for (const auto &c : cases) {
        // Cleared per case, so the comparison below also fails if one tap reports twice.
        tapped.clear();
        banner->scrollBannerToIndex(c.index);
        banner->layoutIfNeeded();
        expectBannerAt(banner, c.place, "scrolled to " + std::to_string(c.index));
        ui::test::tap(banner, ui::Point(100, 60));
        EXPECT_EQ(tapped, QStringList{c.item}) << "page " << c.index;
    }

    banner->setCurrentIndex(3);
    EXPECT_EQ(banner->fantasyView()->currentIndex(), 3);
    EXPECT_EQ(banner->pageControl()->currentPage(), 2);
    // The last case left the banner on page 2, an offset of 2 * 320 = 640. The index and the dot
    // move to page 3 while the offset stays.
    EXPECT_DOUBLE_EQ(offset(banner), 640) << "the current page only, no scrolling";
}

TEST_F(YJBannerViewTest, TheCloseButtonRemovesTheBannerAndTellsTheOwnerOnce)
{
    YJBannerView *banner = abcBanner();
    EXPECT_EQ(banner->deleteBtn(), nullptr) << "only an owner that wants one gets a close button";
    int told = 0;
    // Setting this callback is what creates the close button, so it has to come before deleteBtn
    // is read.
    banner->setBannerDelete([&] { ++told; });
    ui::Button *button = banner->deleteBtn();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->superview(), banner);
    // A 50-point square in the top right corner: x is 320 - 50 = 270.
    EXPECT_EQ(button->frame(), ui::Rect(270, 0, 50, 50));
    EXPECT_EQ(button->image(ui::ControlStateNormal), ui::imageNamed("关闭"));
    EXPECT_FALSE(button->image(ui::ControlStateHighlighted).isNull()) << "\"关闭-点击\" while pressed";
    EXPECT_FALSE(banner->closed());

    ui::test::tap(button);
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_TRUE(banner->closed());
    EXPECT_EQ(told, 1);
    // The banner gives up its button during the tap, so the pointer taken above must not be used
    // from here on.
    EXPECT_EQ(banner->deleteBtn(), nullptr);
    // The banner has left the window by now, so the test frees it itself.
    delete banner;
}

TEST_F(YJBannerViewTest, TheDotsSitThirtyThreePointsAboveTheBottomAndThePagerFollowsTheFrame)
{
    YJBannerView *tall = addBanner();
    // 160 - 33 = 127. The control is 37 high, so its frame ends at 164, 4 points below the banner.
    EXPECT_DOUBLE_EQ(tall->pageControl()->frame().y(), 127) << "height 160";
    EXPECT_EQ(tall->pageControl()->frame().size, ui::Size(320, 37));
    EXPECT_EQ(tall->pageControl()->superview(), tall->fantasyView());
    EXPECT_FALSE(tall->pageControl()->isUserInteractionEnabled());

    // Starts at another height and width, so the values below hold only if the pager and the dots
    // follow both setters.
    YJBannerView *banner = addBanner(ui::Rect(0, 0, 320, 100));
    banner->setBannerList(adList({kBannerA, kBannerB}));
    banner->setFrameHeight(160);
    banner->setFrameWidth(375);
    banner->layoutIfNeeded();
    EXPECT_EQ(banner->frame(), ui::Rect(0, 0, 375, 160));
    EXPECT_EQ(banner->fantasyView()->frame(), ui::Rect(0, 0, 375, 160));
    EXPECT_DOUBLE_EQ(banner->pageControl()->frame().y(), 127);
    // Two items make four pages, so the content is 4 * 375 = 1500 wide.
    EXPECT_DOUBLE_EQ(banner->fantasyView()->tableView()->contentSize().width, 4 * 375.0)
        << "pages as wide as the banner";
    EXPECT_EQ(banner->fantasyView()->subviews().back(), banner->pageControl()) << "the dots over the pages";
}

TEST_F(YJBannerViewTest, ARefillStartsAgainOnTheCopyOfTheLastItem)
{
    YJBannerView *banner = abcBanner();
    // Leaves the starting page first. Otherwise the return to page 0 after the refill would prove
    // nothing.
    banner->scrollBannerToIndex(2);
    banner->setBannerList(adList({kBannerB, kBannerA}));
    banner->layoutIfNeeded();
    EXPECT_EQ(pageAddresses(banner),
              (QStringList{address(kBannerA), address(kBannerB), address(kBannerA), address(kBannerB)}));
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 2);
    // Page 0 is the copy of A, the second of the two new items, hence dot 1.
    expectBannerAt(banner, {0, 1}, "refilled");
}

TEST_F(YJBannerViewTest, WithoutPicturesThereAreNoPagesAndTheLoopDoesNothing)
{
    // The four lists are empty at different depths: no object, no data, no entries, and entries of
    // the wrong type. All must end with zero pages.
    const struct {
        const char *desc;
        std::shared_ptr<VZAdList> list;
    } cases[] = {
        {"no record", nullptr},
        {"no data", VZAdList::createWithJSON(QJsonObject{{"code", "0"}})},
        {"an empty list", adList(QJsonArray())},
        {"entries that are no records", adList(QJsonArray{"banner.a", 7})},
    };
    for (const auto &c : cases) {
        YJBannerView *banner = addBanner();
        banner->setBannerList(c.list);
        banner->setTimerAvailable(true);
        ASSERT_NE(banner->bannerLoop(), nullptr) << c.desc;
        // The tick and the scroll below have zero pages to work with. An index taken modulo the
        // page count has no value there, so both must leave the index at 0 and schedule no jump.
        banner->bannerLoop()->fire();
        banner->scrollBannerToIndex(2);
        banner->layoutIfNeeded();
        EXPECT_EQ(banner->fantasyView()->tableView()->numberOfRows(0), 0) << c.desc;
        EXPECT_EQ(banner->pageControl()->numberOfPages(), 0) << c.desc;
        EXPECT_EQ(banner->fantasyView()->currentIndex(), 0) << c.desc;
        EXPECT_EQ(banner->loopJump(), nullptr) << c.desc;
        EXPECT_EQ(banner->itemForPage(0), nullptr) << c.desc;
        banner->setTimerAvailable(false);
    }
}

TEST_F(YJBannerViewTest, EntriesThatAreNoRecordsAreLeftOut)
{
    YJBannerView *banner = addBanner();
    // The text entry sits between two good records, so dropping it must close the gap: two items
    // and four pages, not a blank one in the middle.
    QJsonArray list{QJsonObject{{"image_url", address(kBannerA)}}, "banner.b",
                    QJsonObject{{"image_url", address(kBannerC)}}};
    banner->setBannerList(adList(list));
    banner->layoutIfNeeded();
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 2);
    EXPECT_EQ(pageAddresses(banner),
              (QStringList{address(kBannerC), address(kBannerA), address(kBannerC), address(kBannerA)}));
    expectBannerAt(banner, {0, 1}, "the last record's copy first");
}

TEST_F(YJBannerViewTest, APictureThatCannotLoadLeavesThePlaceholder)
{
    YJBannerView *banner = addBanner();
    const QString missing = server().baseUrl() + "/files/images/missing.png";
    banner->setBannerList(adList(QJsonArray{QJsonObject{{"image_url", missing}}}));
    banner->layoutIfNeeded();
    // Waits until the first request and all retries have reached the server. Checking the
    // placeholder earlier would pass even for a picture that was still on its way.
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            int asked = 0;
            for (const QJsonValue &r : server().requests())
                asked += r.toObject().value("path").toString() == "/files/images/missing.png";
            return asked >= 1 + kxwebimage::MaxRetries;
        },
        5000));
    auto *picture = qobject_cast<ui::ImageView *>(banner->fantasyView()->getViewInFantasyViewWithIndex(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image(), kxplaceholder::imageWithType(KXPlaceholderTypeTextLarge));
}

// The banner in both themes, saved under the sandbox (and $WIDGET_SHOTS):
// the picture fills the page, the lit dot sits in the band from y 127, the
// close button's picture of the theme at the top right.
class YJBannerViewShotTest : public YJBannerViewTest, public ::testing::WithParamInterface<int> {};

// Runs the test once per theme, with the theme's number as the parameter.
INSTANTIATE_TEST_SUITE_P(Themes, YJBannerViewShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(YJBannerViewShotTest, TheBannerOverItsPicture)
{
    const bool night = GetParam() == KXThemeTypeNight;
    manager->switchToTheme(GetParam());
    YJBannerView *banner = abcBanner();
    // An empty callback is enough to make the close button appear in the shot.
    banner->setBannerDelete([] {});
    banner->scrollBannerToIndex(2);
    banner->layoutIfNeeded();
    // Rendering before the download is in would capture the placeholder instead of B's colour.
    ASSERT_NE(loadedPicture(banner, 2), nullptr);

    const QImage image =
        widgetshots::keepShot(ui::test::render(banner), sandbox.root() + "/shots", "YJBannerView", night);
    ASSERT_EQ(image.size(), QSize(320, 160));

    EXPECT_TRUE(bannerNear(image.pixelColor(20, 100), kBannerB.color)) << "the second item, cropped to the page";
    EXPECT_TRUE(bannerNear(image.pixelColor(160, 125), kBannerB.color)) << "no dot above y 127";
    // Page 2 shows the second item, so its dot is at index 1. The dot's frame is relative to the
    // page control, hence the 127 added to reach the banner's own y.
    ui::View *litDot = banner->pageControl()->subviews().at(1);
    const ui::Rect dot = litDot->frame();
    const QPoint centre(int(dot.x() + dot.width() / 2), int(127 + dot.y() + dot.height() / 2));
    EXPECT_GE(centre.y(), 127);
    EXPECT_LT(centre.y(), 164);
    EXPECT_TRUE(bannerNear(image.pixelColor(centre), Qt::white)) << "the second dot lit";

    // "关闭" centred in the 50-point button: its track right of the knob.
    const QColor track = night ? QColor(0x2a, 0x2b, 0x30) : QColor(0xe9, 0xe9, 0xee);
    // x 305 is 35 points into the button, which starts at 270, and y 25 is its middle.
    EXPECT_TRUE(bannerNear(image.pixelColor(305, 25), track))
        << image.pixelColor(305, 25).name().toStdString();
}
