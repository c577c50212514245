// The list widgets and small controls on the phone screen, in the day and in
// the night theme: the blank state, the refreshing table and grid with pages
// from the development server, the segment bars, the badges and the progress
// controls. Each test renders PNG files under the test's sandbox (copied to
// $WIDGET_SHOTS when set, for a look) and checks the pixels where the
// widget's geometry and colour keys put something, or must not.

#include "PagedFeedRequest.h"
#include "ThemeShotFixture.h"

#include "widgets/KXBlankView.h"
#include "widgets/KXPageContent.h"
#include "widgets/KXProgressButton.h"
#include "widgets/KXProgressView.h"
#include "widgets/KXRefreshCollectionView.h"
#include "core/KXRefreshFooter.h"
#include "core/KXRefreshHeader.h"
#include "widgets/KXRefreshTableView.h"
#include "widgets/KXScrollSegment.h"
#include "widgets/KXTitleSegmentVC.h"
#include "widgets/TitleSegmentView.h"
#include "widgets/YJFightingView.h"
#include "widgets/YJPressButton.h"
#include "widgets/YJSexButton.h"
#include "widgets/kxblank.h"

#include "core/KXThemeWindow.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "ui/collection/CollectionViewCell.h"
#include "ui/collection/CollectionViewFlowLayout.h"
#include "ui/controllers/PageScrollView.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableViewCell.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kListGalleryServerWait_ms = 10000;
const QString kListGalleryBlankPicture = QStringLiteral("空白提示-加载失败");
// Stands for "selected" in the segment bars and the press button. It is the same in both themes,
// so those checks need no theme lookup.
const QColor kListGalleryAccent(0xd7, 0x4d, 0x1e);

// Within `tolerance` on every channel and opaque: a colour as drawn.
::testing::AssertionResult listGalleryDrawn(const QColor &seen, const QColor &wanted, int tolerance = 8)
{
    return widgetshots::drawnAs(seen, wanted, tolerance);
}

// A picture at some pixels a point, read in points.
struct ListGalleryPicture {
    QImage image;
    double scale = 1;

    // Truncates to the pixel that holds the point: at 4 pixels a point, x 20.6 becomes 82.4 and
    // reads column 82. The point must lie inside the picture, as QImage gives an invalid colour
    // for a pixel outside it.
    QColor at(double x, double y) const { return image.pixelColor(int(x * scale), int(y * scale)); }
    // The pixels of an area (in points) that `matches`.
    int count(const ui::Rect &area, const std::function<bool(const QColor &)> &matches) const
    {
        return widgetshots::countPixels(image, area, scale, matches);
    }
    // Text or a mark in this colour inside the area.
    int ink(const ui::Rect &area, const QColor &colour, int tolerance = 40) const
    {
        return count(area, [&](const QColor &c) { return widgetshots::isDrawnAs(c, colour, tolerance); });
    }
    // Anything that is not the ground colour.
    int marks(const ui::Rect &area, const QColor &ground, int tolerance = 12) const
    {
        // The reverse of ink(): it counts what fails to match the ground, so a result of 0 proves
        // an area empty without knowing what might have been drawn there.
        return count(area, [&](const QColor &c) { return !widgetshots::isDrawnAs(c, ground, tolerance); });
    }
};

// Pages of "pagedlist.feed" (its pages count from 1) for the refreshing
// table and grid, shown as rows of their titles. A held request waits until
// the test lets it go, so a refresh can be seen while it runs.
class ListGalleryFeed : public KXRefreshTableViewDelegate,
                        public KXRefreshTableViewPageSource,
                        public KXRefreshCollectionViewDelegate,
                        public KXRefreshCollectionViewPageSource,
                        public ui::TableViewDataSource,
                        public ui::CollectionViewDataSource {
public:
    // The number of records the feed is asked to have, handed on with each request. Five make a
    // first page that is not full.
    int total = 5;
    // Works once: ask() clears it as it puts the next request aside, so later requests run at once
    // again.
    bool holdNext = false;
    // Counts requests that were sent and not yet answered. A held request is not counted until it
    // is let go, so waiting for 0 does not wait for it.
    int pending = 0;
    std::vector<std::function<void()>> held;
    // Reads the list's own records, so the rows shown and the records counted cannot drift apart.
    // It is bound by the function that makes the list and must be bound before rows are asked for,
    // since calling an empty std::function throws. It holds a plain pointer to the list and must
    // not be called once that list is deleted.
    std::function<const std::vector<std::any> &()> records;
    // The rows' ground and text, in the theme's colours.
    QColor rowGround, rowText;
    ui::Size itemSize; // of the grid's items

    void tableViewPageSizePageIndexSuccessFailure(KXRefreshTableView &, unsigned pageSize, unsigned pageIndex,
                                                  KXRefreshPageSuccess success, KXRefreshPageFailure failure) override
    {
        ask(pageSize, pageIndex, std::move(success), std::move(failure));
    }
    void collectionViewPageSizePageIndexSuccessFailure(KXRefreshCollectionView &, unsigned pageSize,
                                                       unsigned pageIndex, KXRefreshPageSuccess success,
                                                       KXRefreshPageFailure failure) override
    {
        ask(pageSize, pageIndex, std::move(success), std::move(failure));
    }

    int numberOfRows(ui::TableView &, int) override { return int(records().size()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &indexPath) override
    {
        ui::TableViewCell *cell = table.dequeueReusableCell("row", indexPath);
        // Colours and text are set on every call, because a reused cell still carries those of the
        // row it showed before.
        cell->setBackgroundColor(rowGround);
        cell->textLabel()->setTextColor(rowText);
        cell->textLabel()->setText(title(indexPath.row));
        return cell;
    }
    int numberOfItems(ui::CollectionView &, int) override { return int(records().size()); }
    ui::CollectionViewCell *cellForItem(ui::CollectionView &grid, const ui::IndexPath &indexPath) override
    {
        ui::CollectionViewCell *cell = grid.dequeueReusableCell("item", indexPath);
        // A reused cell already has its label, found again by its tag. Only a cell without one
        // gets a new label, so titles do not pile up on each other. With items 187.5 points wide
        // the label takes 171.5, leaving 8 on either side.
        auto *label = qobject_cast<ui::Label *>(cell->contentView()->viewWithTag(kTitleTag));
        if (!label) {
            label = new ui::Label(ui::Rect(8, 0, itemSize.width - 16, itemSize.height));
            label->setTag(kTitleTag);
            cell->contentView()->addSubview(label);
        }
        cell->setBackgroundColor(rowGround);
        label->setTextColor(rowText);
        label->setText(title(indexPath.item()));
        return cell;
    }

    QString title(int row) const
    {
        // Expects each record to be a QVariantMap: any_cast throws for another type, and at()
        // throws for a row past the end. A map without a title gives an empty string.
        return std::any_cast<QVariantMap>(records().at(size_t(row))).value("title").toString();
    }
    void releaseHeld()
    {
        // The list is emptied before the first request runs, so each held request is sent exactly
        // once and anything held meanwhile waits for the next release.
        for (const auto &request : std::exchange(held, {}))
            request();
    }

private:
    static constexpr int kTitleTag = 71;

    void ask(unsigned pageSize, unsigned pageIndex, KXRefreshPageSuccess success, KXRefreshPageFailure failure)
    {
        // Wraps the call with its arguments and both callbacks, so it can run now or later without
        // change. It captures the feed itself, which therefore has to outlive the answer; the
        // tests wait for the pending count to reach 0 before the feed goes away.
        auto request = [this, pageSize, pageIndex, success = std::move(success), failure = std::move(failure)] {
            ++pending;
            askPagedFeed(
                pageSize, pageIndex, total,
                [this, success](const std::vector<std::any> &page) {
                    // The count drops on success and on failure alike, so a failed request ends
                    // the wait quickly and the checks after it report what is missing. The list's
                    // callback follows in the same call, so a test waiting on the event loop finds
                    // both done.
                    --pending;
                    success(page);
                },
                [this, failure](const fnd::Error &error) {
                    --pending;
                    failure(error);
                });
        };
        // Reads the flag and clears it in one step, so exactly one request is put aside for each
        // time the test sets it.
        if (std::exchange(holdNext, false))
            held.push_back(std::move(request));
        else
            request();
    }
};

// Marked segments of 65 points: each view carries a top strip whose red
// level names its index, so a picture tells which segment lies where; the
// selected one is filled in the accent colour, the others in the ground's.
class ListGallerySegments : public KXScrollSegmentDelegate {
public:
    quint64 count = 0;

    // Neighbours differ by 20 in red, well over the default tolerance of 8: segment 2 has red 60
    // and segment 3 has 80. Red would pass 255 from index 12 on, so this serves bars of up to
    // twelve segments.
    static QColor markOf(quint64 index) { return QColor::fromRgb(int(20 + 20 * index), 40, 200); }

    quint64 numberOfSegmentInKXScrollSegment(KXScrollSegment &) override { return count; }
    ui::View *scrollSegmentViewAtIndex(KXScrollSegment &, quint64 index) override
    {
        auto *segment = new ui::View(ui::Rect(0, 0, 65, 42));
        auto *strip = new ui::View(ui::Rect(0, 0, 65, 6));
        strip->setBackgroundColor(markOf(index));
        // Lets the strip follow its segment's width, so the mark still spans the segment if the
        // bar resizes it.
        strip->setAutoresizingMask(ui::FlexibleWidth);
        segment->addSubview(strip);
        return segment;
    }
    double scrollSegmentWidthAtIndex(KXScrollSegment &, quint64) override { return 65; }
    void scrollSegmentItemViewChangeToStates(KXScrollSegment &, ui::View *view, KXScrollSegmentItemState state) override
    {
        view->setBackgroundColor(state == KXScrollSegmentItemStateSelected ? kListGalleryAccent : ground);
    }

    // Has to be set before the bar gets this delegate and loads, since unselected segments are
    // painted with it.
    QColor ground;
};

// Runs each test on the shared theme window in one theme, day or night, given as the parameter.
// Because the window, the theme manager, the network status and the toast settings are shared,
// whatever SetUp changes is put back in TearDown.
class ListWidgetGalleryTest : public ThemeFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        ASSERT_TRUE(server().isRunning());
        server().reset();
        // Remembers the forced status, which may be none, so that TearDown can restore it. WiFi is
        // then forced so the result does not hang on the network state of the machine running the
        // tests.
        m_network = fnd::Reachability::shared().forcedStatus();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        ui::Toast::resetDefaults();
        ui::Toast::setMinimumDisplayTime(0);
        host.show();
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        manager->switchToTheme(GetParam());
        folder = sandbox.root() + "/list-gallery";
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        // Requests are cancelled first and the event loop gets a short run, so late answers arrive
        // while the views and the feed's server are still in place. Only then are the views taken
        // down.
        KXRequestObject::cancelall();
        ui::test::runFor(20);
        window->setRootViewController(nullptr);
        // Goes over a copy, because removing a child changes the window's own list. The night
        // cover stays, as it belongs to the shared window and the next test needs it.
        for (ui::View *child : std::vector<ui::View *>(window->subviews()))
            if (child != window->nightCoverView())
                child->removeFromSuperview();
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        manager->switchToTheme(KXThemeTypeDay);
        fnd::Reachability::shared().setForcedStatus(m_network);
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    bool night() const { return GetParam() == KXThemeTypeNight; }
    QColor color(const QString &key) const { return tableColor(night(), key); }
    // A colour as the whole screen shows it, under the night cover when it is on.
    QColor onScreen(const QColor &c) const
    {
        if (!night())
            return c;
        // The cover is taken as black laid over the picture, so each channel keeps the share the
        // cover lets through: a full red of 255 becomes 255 times (1 - NightCoverAlpha). By day
        // colours pass unchanged.
        const double keep = 1 - KXThemeWindow::NightCoverAlpha;
        return QColor::fromRgbF(float(c.redF() * keep), float(c.greenF() * keep), float(c.blueF() * keep));
    }

    // Saves the picture as <name>-<theme>.png and hands back what was saved.
    ListGalleryPicture keep(const QImage &image, const QString &name, double scale)
    {
        return {widgetshots::keepShot(image, folder, name, night()), scale};
    }
    ListGalleryPicture shot(ui::View *view, const QString &name, double scale = 1)
    {
        // Renders the view by itself, without the night cover that lies over the window. Its
        // pixels are compared with plain theme colours, while pictures from screen() need
        // onScreen() around the expected colour.
        return keep(ui::test::render(view, scale), name, scale);
    }
    ListGalleryPicture screen(const QString &name) { return keep(ui::test::renderHost(&host, 1), name, 1); }

    // A plain ground in the theme's list colour, where the widgets go.
    ui::View *ground(const ui::Rect &frame)
    {
        auto *view = new ui::View(frame);
        view->setBackgroundColor(color("B2"));
        window->addSubview(view);
        return view;
    }

    KXThemeWindow *window = nullptr;
    QString folder;

private:
    std::optional<fnd::Reachability::Status> m_network;
};

} // namespace

// The values are cast to int to match the fixture's parameter type. Every test of the suite runs
// once by day and once by night, with the theme in its name.
INSTANTIATE_TEST_SUITE_P(Themes, ListWidgetGalleryTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(ListWidgetGalleryTest, TheBlankStateHangsBelowTheMovedMiddleLine)
{
    ui::View *page = ground(ui::Rect(0, 64, 375, 400));
    constexpr double offset = -40;
    // Half of the panel's 400 points, moved up by 40: the line lies at 160. With a picture 120
    // points wide and high above it, the picture should cover x 127.5 to 247.5 and y 40 to 160.
    const double middle = 200 + offset;
    kxblank::showBlankWithType(page, kxblank::KXBlankTypeLoadFailed, "加载失败", "没有找到符合的结果", {}, offset);
    KXBlankView *blank = kxblank::blankView(page);
    ASSERT_TRUE(blank);
    window->layoutIfNeeded();
    const ListGalleryPicture picture = shot(page, "blank-state");

    // The picture (its night variant at night) ends at the middle line.
    const QString pictureFile = night() ? "night__" + kListGalleryBlankPicture : kListGalleryBlankPicture;
    // The disc at 10 points in from its left and 6 up from its bottom (2 pixels a point).
    const QColor disc = ui::bundleImage(pictureFile).qimage().pixelColor(20, 120);
    // Makes sure that the disc has one colour at both spots sampled below. Pixel (120, 228) is the
    // middle of the picture, 6 points above its bottom edge.
    ASSERT_TRUE(listGalleryDrawn(ui::bundleImage(pictureFile).qimage().pixelColor(120, 228), disc));
    // x 137.5 and y 100 lie 10 points in and 60 down from the picture's corner, the very spot of
    // pixel (20, 120). The next check, at 125.5, is just outside the left edge.
    EXPECT_TRUE(listGalleryDrawn(picture.at(187.5 - 50, middle - 60), disc)) << "the picture, 120 points wide";
    EXPECT_TRUE(listGalleryDrawn(picture.at(187.5 - 62, middle - 60), color("B2"))) << "and centred";
    EXPECT_TRUE(listGalleryDrawn(picture.at(187.5, middle - 6), disc)) << "down to the middle line";
    EXPECT_TRUE(listGalleryDrawn(picture.at(187.5, middle + 2), color("B2"))) << "and no further";
    EXPECT_TRUE(listGalleryDrawn(picture.at(187.5, middle - 123), color("B2"))) << "from 120 points above it";

    // The title 20 points below it, the message 8 below the title, both in T2.
    const double titleTop = blank->titleLabel()->frame().y();
    const double titleBottom = blank->titleLabel()->frame().maxY();
    EXPECT_DOUBLE_EQ(titleTop, middle + 20);
    // Covers y 161 to 179, between the picture's end at 160 and the title's top at 180, a point
    // clear of both so that smoothed edges do not count.
    EXPECT_EQ(picture.marks(ui::Rect(0, middle + 1, 375, 18), color("B2")), 0) << "the gap under the picture";
    EXPECT_GT(picture.ink(ui::Rect(20, titleTop, 335, titleBottom - titleTop), color("T2")), 15) << "the title";
    EXPECT_GT(picture.ink(ui::Rect(20, titleBottom + 8, 335, 22), color("T2")), 15) << "the message";
    EXPECT_EQ(picture.marks(ui::Rect(0, titleBottom + 40, 375, 400 - titleBottom - 40), color("B2")), 0)
        << "nothing below the message";

    // The whole screen: the panel over the ground, dimmed at night.
    const ListGalleryPicture whole = screen("blank-state-screen");
    // The panel starts 64 points down the window, so the spot at y 100 in the panel is at 164 on
    // the whole screen.
    EXPECT_TRUE(listGalleryDrawn(whole.at(187.5 - 50, 64 + middle - 60), onScreen(disc)));

    kxblank::dismissBlank(page);
    const ListGalleryPicture gone = shot(page, "blank-state-dismissed");
    EXPECT_EQ(gone.marks(ui::Rect(0, 0, 375, 400), color("B2")), 0) << "dismissed, nothing is left";
}

namespace {

// The refreshing table and grid, made alike for one test body.
struct ListGalleryTwin {
    const char *name;
    // Makes the list, wires it to the feed and hands it to the caller, who adds it to the window
    // and deletes it at the end.
    std::function<ui::ScrollView *(ListGalleryFeed &, const ui::Rect &)> make;
};

ui::ScrollView *listGalleryTable(ListGalleryFeed &feed, const ui::Rect &frame)
{
    auto *table = new KXRefreshTableView(frame);
    table->setRowHeight(60);
    table->registerCellClass<ui::TableViewCell>("row");
    table->setDataSource(&feed);
    // The return type is spelled out so that the lambda hands back a reference to the table's own
    // records. Without it the lambda would return a copy, and the reference taken from that would
    // dangle.
    feed.records = [table]() -> const std::vector<std::any> & { return table->dataArray(); };
    table->setRefreshDelegate(&feed);
    return table;
}

ui::ScrollView *listGalleryGrid(ListGalleryFeed &feed, const ui::Rect &frame)
{
    auto *layout = new ui::CollectionViewFlowLayout();
    // Half the width with no spacing gives exactly two columns: 375 points make two items of
    // 187.5. The feed keeps the size as well, because it lays its labels out by it.
    feed.itemSize = ui::Size(frame.width() / 2, 60);
    layout->setItemSize(feed.itemSize);
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    auto *grid = new KXRefreshCollectionView(frame, layout);
    grid->registerCellClass<ui::CollectionViewCell>("item");
    grid->setDataSource(&feed);
    feed.records = [grid]() -> const std::vector<std::any> & { return grid->dataArray(); };
    grid->setRefreshDelegate(&feed);
    return grid;
}

} // namespace

TEST_P(ListWidgetGalleryTest, TheRefreshingTableAndGridShowTheServersRowsUnderTheHeaderAboveTheFooter)
{
    const ListGalleryTwin twins[] = {{"refresh-table", listGalleryTable}, {"refresh-grid", listGalleryGrid}};
    for (const ListGalleryTwin &twin : twins) {
        // A new feed for each list, declared before the list is made, so it is still there when
        // the list is deleted at the end of the round.
        ListGalleryFeed feed;
        feed.rowGround = color("B2");
        feed.rowText = color("T1");
        ui::ScrollView *list = twin.make(feed, ui::Rect(0, 64, 375, 480));
        list->setBackgroundColor(color("B2"));
        window->addSubview(list);
        window->layoutIfNeeded();

        // Five records: a short first page, so the footer says there is no more.
        ASSERT_NE(list->refreshHeader(), nullptr) << twin.name;
        list->refreshHeader()->beginRefreshing();
        // Zero alone would also hold if no request had been sent, so the check for five records
        // after it is what proves the answer came.
        ASSERT_TRUE(ui::test::runUntil([&] { return feed.pending == 0; }, kListGalleryServerWait_ms)) << twin.name;
        window->layoutIfNeeded();
        ASSERT_EQ(feed.records().size(), 5u) << twin.name;
        EXPECT_EQ(feed.title(0), "峡谷快报第5期：晨星游侠的新打法") << twin.name << ": newest first";

        // A second refresh held on its way: the header stays in view while it runs.
        feed.holdNext = true;
        list->refreshHeader()->beginRefreshing();
        window->layoutIfNeeded();
        // Proves that the second refresh reached the delegate and is still waiting. Without that
        // the pictures below could show a list already at rest.
        ASSERT_EQ(feed.held.size(), 1u) << twin.name;
        auto *header = qobject_cast<KXRefreshHeader *>(list->refreshHeader());
        auto *footer = qobject_cast<KXRefreshFooter *>(list->refreshFooter());
        ASSERT_TRUE(header && footer) << twin.name;
        EXPECT_EQ(header->stateLabel()->text(), "正在刷新...") << twin.name;
        EXPECT_EQ(footer->stateLabel()->text(), "没有更多了...") << twin.name;

        const ListGalleryPicture picture = shot(list, twin.name);
        screen(QString(twin.name) + "-screen");
        // While refreshing, the content is pushed down and its offset is negative: -50 gives a top
        // of 50. Adding this turns a position in the content, such as the footer's, into one in
        // the picture.
        const double top = -list->contentOffset().y;
        EXPECT_DOUBLE_EQ(top, KXRefreshHeader::Height) << twin.name << ": the header's 50 points above the rows";
        // The text centred across the width, the spinner 60 points left of the middle.
        const ui::Rect headerArea(150, 0, 225, KXRefreshHeader::Height);
        // Centred on x 127.5, 20 points wide, so it ends at 137.5. The text area starts at 150,
        // which keeps the spinner out of the count for the header's text.
        const ui::Rect spinnerArea(187.5 - 60 - 10, 15, 20, 20);
        const ui::Rect footerArea(0, footer->frame().y() + top, 375, KXRefreshFooter::Height);
        EXPECT_GT(picture.ink(headerArea, color("T1")), 20) << twin.name << ": the header's text in T1";
        // Text in T2 has no pixel this close to T1: its edges fade towards the ground, away from T1.
        EXPECT_GT(picture.ink(headerArea, color("T1"), 12), 10) << twin.name << ": T1 itself, not T2";
        const QColor spinner = night() ? QColor(Qt::white) : QColor(153, 153, 153);
        EXPECT_GT(picture.ink(spinnerArea, spinner, 20), 3) << twin.name << ": the spinner, white only at night";
        EXPECT_GT(picture.ink(footerArea, color("T2")), 20) << twin.name << ": the footer's text in T2";
        EXPECT_EQ(picture.ink(footerArea, color("T1"), 12), 0) << twin.name << ": not in T1";
        // The left half suits both lists: it is the start of the table's first row and the whole
        // of the grid's first item.
        EXPECT_GT(picture.ink(ui::Rect(0, top, 187, 60), color("T1")), 20) << twin.name << ": the first row's title";
        EXPECT_EQ(picture.marks(ui::Rect(0, footerArea.maxY() + 2, 375, 480 - footerArea.maxY() - 2), color("B2")),
                  0)
            << twin.name << ": nothing under the footer";

        // Let the refresh through: the header goes back up.
        feed.releaseHeld();
        ASSERT_TRUE(ui::test::runUntil([&] { return feed.pending == 0; }, kListGalleryServerWait_ms)) << twin.name;
        window->layoutIfNeeded();
        EXPECT_EQ(header->state(), ui::RefreshComponent::State::Idle) << twin.name;
        const ListGalleryPicture settled = shot(list, QString(twin.name) + "-settled");
        // With the header gone, the first row starts at the top of the picture. Its title sits
        // lower in the 60 point row, so T1 in the top 20 points could only be the header's text.
        EXPECT_EQ(settled.ink(ui::Rect(0, 0, 375, 20), color("T1"), 12), 0) << twin.name << ": no header left in view";
        list->removeFromSuperview();
        // The list goes while its feed still exists, and before the next round puts the other list
        // in the same place.
        delete list;
    }
}

TEST_P(ListWidgetGalleryTest, TheHeadersPullPictureTurnsWithTheFinger)
{
    ListGalleryFeed feed;
    feed.rowGround = color("B2");
    feed.rowText = color("T1");
    ui::ScrollView *list = listGalleryTable(feed, ui::Rect(0, 64, 375, 480));
    list->setBackgroundColor(color("B2"));
    window->addSubview(list);
    window->layoutIfNeeded();
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(ui::test::runUntil([&] { return feed.pending == 0; }, kListGalleryServerWait_ms));
    window->layoutIfNeeded();

    // Far enough for the whole picture to show, short of the header's
    // height, so letting go refreshes nothing.
    ui::test::press(list, {187, 100});
    double finger = 100;
    // The bound on the finger ends the loop if the list does not move, and the check after it then
    // fails. Small steps keep the pull close to 38: at 45 points the picture would have turned 180
    // degrees, and the turned bar would again cover one of the spots expected to be empty.
    while (-list->contentOffset().y < 38 && finger < 300) {
        finger += 2;
        ui::test::moveTo(list, {187, finger}, 0.02);
    }
    window->layoutIfNeeded();
    const double pulled = -list->contentOffset().y;
    ASSERT_GE(pulled, 38);
    ASSERT_LT(pulled, KXRefreshHeader::Height);
    // Taken with the finger still down, because letting go sends the list back and the picture
    // with it.
    const ListGalleryPicture picture = shot(list, "refresh-header-pulled", 2);
    ui::test::release(list, {187, finger});

    // The picture's bar, from 11 points above its centre to 7 below, turned
    // about the centre by 4 degrees a point pulled.
    const double turn = pulled * KXRefreshHeader::TurnPerPoint;
    // Worked out in the list's picture: the header's bottom is at the pulled distance and its
    // middle half a height above. Pulled by 40 with a height of 50, the centre lies at y 15.
    const ui::Point centre(187.5 - KXRefreshHeader::IndicatorLeftOfCentre, pulled - KXRefreshHeader::Height / 2);
    const auto along = [&](double v, double angle) {
        // Gives the spot v points along the bar after a turn, with negative v above the centre. At
        // angle 0 it is straight above or below; at 90 degrees the spot 8 above has moved 8 to the
        // right, so the turn is clockwise.
        return ui::Point(centre.x - v * std::sin(angle), centre.y + v * std::cos(angle));
    };
    const auto drawnAt = [&](const ui::Point &p) {
        return !listGalleryDrawn(picture.at(p.x, p.y), color("B2"), 12);
    };
    for (const double v : {-8.0, 4.0}) {
        EXPECT_TRUE(drawnAt(along(v, turn))) << "the turned bar at " << v << ", pulled " << pulled;
        // Looking at the upright position as well shows that the picture really turned, since a
        // blot covering both places would pass the first check alone.
        EXPECT_FALSE(drawnAt(along(v, 0))) << "not where it stood at " << v << ", pulled " << pulled;
    }
    list->removeFromSuperview();
    delete list;
}

TEST_P(ListWidgetGalleryTest, TheScrollingSegmentBarScrollsOneSegmentTowardsTheMove)
{
    struct Step {
        quint64 tap;
        double offset;
        quint64 firstOnScreen; // the segment at the bar's left edge
    };
    struct Case {
        const char *name;
        quint64 count;
        // Steps follow one another on the same bar, so each starts from the offset the one before
        // left.
        std::vector<Step> steps;
    };
    // Segments are 65 points wide in a bar of 320. Five make 325, so the move of one segment after
    // tapping index 3 stops at the end, 5 points along. Ten make 650, which leaves room for the
    // whole 65, and tapping index 1 then goes back to 0.
    const Case cases[] = {
        {"segments-five", 5, {{3, 5, 0}}},
        {"segments-ten", 10, {{2, 65, 1}, {1, 0, 0}}},
    };
    for (const Case &c : cases) {
        ListGallerySegments source;
        source.ground = color("B2");
        source.count = c.count;
        auto *bar = new KXScrollSegment(ui::Rect(0, 100, 320, 42));
        bar->setBounces(false);
        bar->setShowsHorizontalScrollIndicator(false);
        window->addSubview(bar);
        bar->setSegmentDelegate(&source);
        bar->reloadData();
        window->layoutIfNeeded();
        const ListGalleryPicture fresh = shot(bar, QString(c.name) + "-0");
        EXPECT_TRUE(listGalleryDrawn(fresh.at(30, 20), kListGalleryAccent)) << c.name << ": the first is selected";
        EXPECT_TRUE(listGalleryDrawn(fresh.at(95, 20), color("B2"))) << c.name;
        // Segment 2 starts at 130 if the two before it are 65 wide each, and y 2 lies in its 6
        // point marking strip.
        EXPECT_TRUE(listGalleryDrawn(fresh.at(130 + 3, 2), ListGallerySegments::markOf(2))) << c.name << ": 65 wide";

        for (const Step &step : c.steps) {
            ui::test::tap(bar->btnsArray().at(step.tap));
            window->layoutIfNeeded();
            const QString name = QString("%1-%2").arg(c.name).arg(step.tap);
            const ListGalleryPicture tapped = shot(bar, name);
            screen(name + "-screen");
            const std::string desc = name.toStdString();
            EXPECT_DOUBLE_EQ(bar->contentOffset().x, step.offset) << desc;
            // Where the segment's left edge lies in the picture. For the five segments it is -5,
            // so 32 points on is x 27, still inside segment 0.
            const double left = 65 * double(step.firstOnScreen) - step.offset;
            EXPECT_TRUE(listGalleryDrawn(tapped.at(left + 32, 2), ListGallerySegments::markOf(step.firstOnScreen)))
                << desc << ": segment " << step.firstOnScreen << " at the left edge";
            const double selected = 65 * double(step.tap) - step.offset;
            EXPECT_TRUE(listGalleryDrawn(tapped.at(selected + 32, 24), kListGalleryAccent)) << desc;
            // Counts below the strip, 32 rows high. One filled segment gives about 65 * 32 = 2080
            // pixels, between the bounds of 1800 and 2178, while a second one left filled would
            // give about 4160.
            EXPECT_GT(tapped.ink(ui::Rect(0, 10, 320, 32), kListGalleryAccent, 8), 60 * 30)
                << desc << ": one segment in the accent";
            EXPECT_LT(tapped.ink(ui::Rect(0, 10, 320, 32), kListGalleryAccent, 8), 66 * 33) << desc << ": only one";
        }
        bar->removeFromSuperview();
        delete bar;
    }
}

TEST_P(ListWidgetGalleryTest, TheTitleContainerPagesThreeScreensUnderItsTitles)
{
    // Two labelled pages and a plain one, so the pictures tell the third apart.
    std::vector<ui::ViewController *> pages;
    for (const char *text : std::initializer_list<const char *>{"推荐的内容", "视频的内容", nullptr}) {
        auto *page = new KXPageContent();
        // Sized before the label is made, because the label takes its size from the page's view at
        // that time.
        page->view()->setFrame(ui::Rect(0, 0, 375, 667 - KXTitleSegmentVC::TitleHeight));
        if (text)
            page->initLabelWithContentStr(QString::fromUtf8(text));
        pages.push_back(page);
    }
    auto *container = new KXTitleSegmentVC({"推荐", "视频", "赛事"}, pages);
    window->setRootViewController(container);
    window->layoutIfNeeded();
    const double itemWidth = TitleSegmentView::ItemWidth;
    // The red is the label's ground covering a labelled page; the purple is the page's own ground,
    // seen only where no label lies on it.
    const QColor labelled(Qt::red), plain(128, 0, 128);

    struct Look {
        const char *name;
        int title;
        QColor page;
    };
    // Takes both pictures and checks the bar and the page together, so a title that changes
    // without its page, or the other way round, fails whichever gesture led there.
    const auto check = [&](const Look &look) {
        window->layoutIfNeeded();
        const ListGalleryPicture picture = shot(container->view(), look.name);
        const ListGalleryPicture whole = screen(QString(look.name) + "-screen");
        EXPECT_TRUE(listGalleryDrawn(picture.at(370, 5), color("B15"))) << look.name << ": the bar's ground";
        // The chosen title in T7, the others in T3. Text darker than T7 passes
        // through T7 on its smoothed edges, so each title is told by the
        // colour only it can show: T7's own edges never reach T3.
        for (int i = 0; i < 3; ++i) {
            const ui::Rect item(itemWidth * i, 0, itemWidth, 39);
            const int plainInk = picture.ink(item, color("T3"), 10);
            if (i == look.title) {
                EXPECT_GT(picture.ink(item, color("T7"), 10), 10) << look.name << ": title " << i << " selected";
                EXPECT_EQ(plainInk, 0) << look.name << ": title " << i << " selected";
            } else {
                EXPECT_GT(plainInk, 10) << look.name << ": title " << i;
            }
        }
        // The page is looked at just under the bar and near its lower right corner, so it has to
        // fill the space and have come to rest.
        EXPECT_TRUE(listGalleryDrawn(picture.at(20, 41), look.page)) << look.name << ": the page from 40 points down";
        EXPECT_TRUE(listGalleryDrawn(picture.at(360, 660), look.page)) << look.name;
        EXPECT_TRUE(listGalleryDrawn(whole.at(360, 660), onScreen(look.page))) << look.name;
    };
    check({"title-container", 0, labelled});

    container->titleView()->layoutIfNeeded();
    ui::test::tap(container->titleView()->myCollectionView()->cellForItem(ui::IndexPath::forItem(2, 0)));
    check({"title-container-third", 2, plain});

    // From the third page the finger goes 260 points to the right, bringing back the second. The
    // wait after it keeps the picture from being taken in mid-scroll.
    ui::test::pan(window, {60, 300}, {320, 300}, 1.5);
    ui::PageScrollView *scroll = container->pageScrollView();
    ASSERT_TRUE(ui::test::runUntil([&] { return !scroll->isDecelerating() && !scroll->isScrollAnimating(); }));
    check({"title-container-swiped-back", 1, labelled});
    EXPECT_EQ(container->pageViewController()->viewControllers().front(), pages[1]);
}

TEST_P(ListWidgetGalleryTest, TheShareBarSplitsBetweenTwoAndNinetyEightPercent)
{
    ground(ui::Rect(0, 200, 375, 120));
    // The expected colours are read from the pictures themselves, so new artwork needs no change
    // here as long as it is plain around this pixel.
    const QColor red = ui::bundleImage("红队").qimage().pixelColor(20, 10);
    const QColor blue = ui::bundleImage("蓝队").qimage().pixelColor(20, 10);
    struct Case {
        const char *name;
        std::optional<double> value; // none: fresh
        double split;                // where red meets blue, of 300 points
    };
    // The share is kept between 2 and 98 percent of 300 points, so neither side vanishes: 0 still
    // leaves 6 points of red, and 1 leaves 6 of blue. A bar never given a value stands in the
    // middle.
    const Case cases[] = {
        {"share-fresh", std::nullopt, 150},
        {"share-0", 0, 6},
        {"share-1", 1, 294},
        {"share-half", 0.5, 150},
    };
    double y = 210;
    for (const Case &c : cases) {
        auto *bar = new YJFightingView(ui::Rect(37.5, y, 300, 10));
        window->addSubview(bar);
        if (c.value)
            bar->setProgress(*c.value);
        window->layoutIfNeeded();
        const ListGalleryPicture picture = shot(bar, c.name);
        // Three points to either side of the border place it closely and still hit the narrowest
        // part: with the split at 6 they read x 3 and 9.
        EXPECT_TRUE(listGalleryDrawn(picture.at(c.split - 3, 5), red)) << c.name;
        EXPECT_TRUE(listGalleryDrawn(picture.at(c.split + 3, 5), blue)) << c.name;
        // A stretched bar is as high as the view: only its outer column is
        // stretched, and that column is whole.
        for (const double y : {1.0, 5.0, 9.0}) {
            // Only a side at least 40 points wide is checked over its height, in its middle. The 6
            // point remainders are left out, as no stretched part can be expected there.
            if (c.split >= 40) {
                EXPECT_TRUE(listGalleryDrawn(picture.at(c.split / 2, y), red)) << c.name << ": red at y " << y;
            }
            if (c.split <= 260) {
                EXPECT_TRUE(listGalleryDrawn(picture.at((c.split + 300) / 2, y), blue)) << c.name << ": blue at y " << y;
            }
        }
        y += 25;
    }
    screen("share-bars");
}

TEST_P(ListWidgetGalleryTest, TheSexBadgesShowSymbolGroundAndAge)
{
    ui::View *row = ground(ui::Rect(0, 200, 375, 40));
    struct Case {
        const char *name;
        qint32 type;
        const char *age;
        double width;
        const char *fill;
    };
    const Case cases[] = {
        {"sex-male", 1, "25", 28, "2c97de"},
        {"sex-female", 2, "100", 32, "ee6060"},
    };
    double x = 20;
    for (const Case &c : cases) {
        YJSexButton *badge = YJSexButton::initWithType(c.type, c.age);
        // Only the position is set; the size is the one the badge chose for its age text, and the
        // checks below compare it with the expected width.
        badge->setFrame(ui::Rect(x, 13, badge->frame().width(), badge->frame().height()));
        row->addSubview(badge);
        window->layoutIfNeeded();
        const ListGalleryPicture picture = shot(row, c.name, 4);
        const QColor fill = kxcolor::kx_colorWithHexString(c.fill);
        // At 4 pixels a point, 0.6 points reach the third pixel column inside the edge. The same
        // step on either side of the right edge pins the width to within about a point.
        EXPECT_TRUE(listGalleryDrawn(picture.at(x + 0.6, 20), fill)) << c.name << ": the ground from the left edge";
        EXPECT_TRUE(listGalleryDrawn(picture.at(x + c.width - 0.6, 20), fill)) << c.name << ": to " << c.width;
        EXPECT_TRUE(listGalleryDrawn(picture.at(x + c.width + 0.6, 20), color("B2"))) << c.name << ": no further";
        const ui::Rect area(x, 13, c.width, 14);
        EXPECT_GT(picture.ink(area, Qt::white, 30), 8) << c.name << ": the white symbol";
        EXPECT_GT(picture.ink(area, color("T4"), 30), 8) << c.name << ": the age in T4";
        x += 60;
    }
    screen("sex-badges");
}

TEST_P(ListWidgetGalleryTest, ThePressButtonCentresTitleAndTheArrowOfItsState)
{
    ui::View *row = ground(ui::Rect(0, 200, 375, 40));
    const QColor normal = color("T2");
    struct Case {
        const char *name;
        bool selected;
        QColor title;
        bool pointsDown;
    };
    const Case cases[] = {
        {"press-button", false, normal, true},
        {"press-button-selected", true, kListGalleryAccent, false},
    };
    for (const Case &c : cases) {
        auto *button = new YJPressButton(ui::Rect(0, 0, 160, 40));
        button->setTitleColor(normal, ui::ControlStateNormal);
        button->setTitleColor(kListGalleryAccent, ui::ControlStateSelected);
        button->setTitle("综合排序", ui::ControlStateNormal);
        button->setSelected(c.selected);
        row->addSubview(button);
        window->layoutIfNeeded();
        const ListGalleryPicture picture = shot(row, c.name, 4);
        // The group's frame is in the button's coordinates, and the button sits at the row's
        // origin, so it can be used on the row's picture as it is.
        const ui::Rect group = button->contentGroup()->frame();
        EXPECT_EQ(picture.marks(ui::Rect(0, 0, group.x() - 0.5, 40), color("B2")), 0) << c.name << ": nothing left";
        EXPECT_EQ(picture.marks(ui::Rect(group.maxX() + 0.5, 0, 160 - group.maxX() - 0.5, 40), color("B2")), 0)
            << c.name << ": nor right of the centred unit";
        EXPECT_GT(picture.ink(ui::Rect(group.x(), 0, group.width() - 11, 40), c.title, 30), 20) << c.name;
        // The chevron of the state in the state's colour: its middle column
        // inked low ("v") or high ("^").
        const ui::Rect arrow(group.maxX() - 11, (40 - 11) / 2.0, 11, 11);
        // Both windows are 2 points wide around the arrow's middle column, one above and one below
        // its centre. The tip of a "v" lies in the lower one and that of a "^" in the upper.
        const int high = picture.ink(ui::Rect(arrow.x() + 4.5, arrow.y() + 2.5, 2, 3), c.title, 60);
        const int low = picture.ink(ui::Rect(arrow.x() + 4.5, arrow.y() + 6, 2, 3), c.title, 60);
        EXPECT_EQ(low > high, c.pointsDown) << c.name << ": high " << high << ", low " << low;
        // Needed beside the comparison above: with no arrow at all both counts are 0, which would
        // pass for one pointing up.
        EXPECT_GT(std::max(low, high), 4) << c.name << ": the arrow in the title's colour";

        button->setPressImageHiden(true);
        const ListGalleryPicture hidden = shot(row, QString(c.name) + "-no-arrow", 4);
        EXPECT_EQ(hidden.marks(arrow, color("B2")), 0) << c.name << ": both arrows hidden";
        // Deleted in each round because the next button takes the same place in the row.
        delete button;
    }
    screen("press-buttons");
}

TEST_P(ListWidgetGalleryTest, TheProgressButtonAndViewFillFromTheLeft)
{
    ground(ui::Rect(0, 200, 375, 80));
    auto *button = new KXProgressButton(ui::Rect(20, 210, 100, 20));
    window->addSubview(button);
    auto *view = new KXProgressView(ui::Rect(20, 250, 200, 8));
    view->setBgColor(Qt::gray);
    view->setProgressColor(Qt::green);
    view->setNeedCorner(true);
    view->setProgress(0.25);
    window->addSubview(view);
    window->layoutIfNeeded();

    // No progress is set on the button, so this shows its starting state: half of 100 points, with
    // the colours meeting between x 45 and 55.
    const ListGalleryPicture bar = shot(button, "progress-button");
    const QColor orange(255, 128, 0), red(Qt::red);
    EXPECT_TRUE(listGalleryDrawn(bar.at(5, 10), red)) << "half red from the left";
    EXPECT_TRUE(listGalleryDrawn(bar.at(45, 10), red));
    EXPECT_TRUE(listGalleryDrawn(bar.at(55, 10), orange)) << "the orange track after it";
    EXPECT_TRUE(listGalleryDrawn(bar.at(95, 10), orange));
    EXPECT_LT(bar.at(0, 0).alpha(), 128) << "rounded corners";

    const ListGalleryPicture track = shot(view, "progress-view", 4);
    // A quarter of 200 points ends at 50, so x 25 lies in the middle of the filled part and x 100
    // well past it.
    EXPECT_TRUE(listGalleryDrawn(track.at(25, 4), Qt::green)) << "a quarter filled";
    EXPECT_TRUE(listGalleryDrawn(track.at(100, 4), Qt::gray));
    // The view is rendered alone, so a corner cut away stays transparent. At 4 pixels a point
    // these spots are the second pixel from the left and the very last column.
    EXPECT_LT(track.at(0.25, 0.25).alpha(), 128) << "fully rounded ends";
    EXPECT_LT(track.at(199.75, 0.25).alpha(), 128);

    const ListGalleryPicture whole = screen("progress-controls");
    EXPECT_TRUE(listGalleryDrawn(whole.at(20 + 45, 220), onScreen(red)));
    EXPECT_TRUE(listGalleryDrawn(whole.at(20 + 100, 254), onScreen(Qt::gray)));
}

TEST_P(ListWidgetGalleryTest, ATitleContainerWithoutScreensShowsNeitherTitlesNorPages)
{
    auto *container = new KXTitleSegmentVC({"推荐", "视频", "赛事"}, {});
    window->setRootViewController(container);
    window->layoutIfNeeded();
    EXPECT_TRUE(container->titleArr().isEmpty()) << "no title without its screen";
    const ListGalleryPicture picture = shot(container->view(), "title-container-empty");
    // Titles are cut to the number of screens, here none, so the bar must show bare ground. The
    // two areas leave out y 39 to 41, where bar and pager meet.
    EXPECT_EQ(picture.marks(ui::Rect(0, 0, 375, 39), color("B15")), 0) << "an empty bar";
    EXPECT_EQ(picture.marks(ui::Rect(0, 41, 375, 626), color("B15")), 0) << "an empty pager on the ground";
}

// The cascading filter, the item grid, the option grid and the banner are
// drawn day and night beside their own tests, with the same checks on their
// pixels: KXCascadeFilterViewShotTest, KXCollectionTableViewShotTest,
// YJSelectListViewShotTest and YJBannerViewShotTest.

TEST(ListWidgetGalleryPictureTest, TheNamedPicturesAreInTheBundleAndDrawSomething)
{
    for (const char *name :
         {"关闭", "关闭-点击", "下拉按钮", "下拉按钮-press", "下拉-选择内容背景", "蓝队", "红队", "男", "女", "下拉刷新",
          "空白提示-加载失败", "动态-选中"}) {
        const ui::Image picture = ui::bundleImage(QString::fromUtf8(name));
        // A missing picture ends the test at once, as there are no pixels to count; an empty one
        // only fails its own check and the loop goes on.
        ASSERT_FALSE(picture.isNull()) << name << ": listed in the manifest";
        const QImage pixels = picture.qimage();
        int drawn = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                drawn += pixels.pixelColor(x, y).alpha() > 128;
        EXPECT_GT(drawn, 8) << name << ": something drawn";
    }
    // The themed ones have their night look.
    for (const char *name : {"关闭", "下拉刷新", "空白提示-加载失败"})
        EXPECT_FALSE(ui::bundleImage("night__" + QString::fromUtf8(name)).isNull()) << name;
}
