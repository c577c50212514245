// The hot-topic picker against the development server: pages until the
// total, one request at a time, the empty and failed pages, the rows of two
// topics with the hot badge, and what a tap does for each opener.
#include "PostEditFixture.h"

#include "post/NewFeedDetailVC.h"
#include "post/PostScreens.h"

#include "core/LineView.h"
#include "core/kxl3.h"
#include "core/kxrefresh.h"

#include "../widgets/ThemeShotFixture.h"

#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"
#include "ui/scroll/RefreshComponent.h"
#include "ui/table/TableView.h"
#include "ui/Screen.h"
#include "ui/text/Label.h"

namespace {

using FooterState = ui::RefreshComponent::State;

// Builds a whole reply body. total_size goes out as a string beside the data array, so a test must
// keep the two in step itself: five topics go with "5".
QByteArray hotTopicReply(const QJsonArray &topics, const QString &total)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", topics}, {"total_size", total}})
        .toJson(QJsonDocument::Compact);
}

// Ids start above 900 so they can't be mistaken for the number in the title: number 1 gives id
// "901" and 话题1. Both flags are strings and default to "0", which shows no badge.
QJsonObject hotTopicJson(int number, const QString &isHot = "0", const QString &isFront = "0")
{
    return QJsonObject{{"id", QString::number(900 + number)}, {"title", QStringLiteral("话题%1").arg(number)},
                       {"is_hot", isHot}, {"is_front", isFront}};
}

// Opens the list on a navigation controller and follows its requests through getDataHandl(), which
// is -1 while nothing is being asked. The waits return a bool, so a test decides whether a timeout
// ends it.
class HotTopicListVCTest : public PostEditFixture {
protected:
    // The block is set before the push, so it is in place before the list appears. The check
    // inside is an EXPECT because an ASSERT can't be used in a function that returns a value.
    HotTopicListVC *openList(HotTopicListVC::HotTopicBlock block = {})
    {
        root = new ui::ViewController;
        navigation = new BZInteractiveNavigationController(root);
        window->setRootViewController(navigation);
        auto *list = new HotTopicListVC;
        if (block)
            list->setHotTopic(std::move(block));
        navigation->pushViewController(list, false);
        EXPECT_TRUE(appeared(list));
        return list;
    }
    // Needs both the count and the free handle. With the count alone, a pull made right after
    // could still meet the running request and be dropped.
    static bool loaded(HotTopicListVC *list, size_t count)
    {
        // The count is compared for equality, so a page that was added twice fails here as a
        // timeout.
        return ui::test::runUntil([list, count] { return list->hotTopicArray().size() == count && list->getDataHandl() == -1; },
                                  10000);
    }
    // For a request that adds no topics: the count stays the same, so only the handle tells that
    // it has ended.
    static bool idle(HotTopicListVC *list)
    {
        return ui::test::runUntil([list] { return list->getDataHandl() == -1; }, 10000);
    }
    static FooterState footer(HotTopicListVC *list) { return list->tableView()->refreshFooter()->state(); }
    static void pullUp(HotTopicListVC *list) { kxrefresh::footerBeginRefreshing(list->tableView()); }
    // The pages in the order the server got them, as the strings that were sent. server().reset()
    // also empties this record, so a test that resets sees only what was asked afterwards.
    static QStringList pagesAsked()
    {
        QStringList pages;
        for (const QJsonObject &request : server().requestsFor("dynamic.gethotdynamictopic"))
            pages << request.value("params").toObject().value("page").toString();
        return pages;
    }
    // Lays the table out first, so the cells match the rows just loaded. Gives null when there is
    // no such cell, so check the result where the row is in doubt.
    static HotTopicCell *row(HotTopicListVC *list, int r)
    {
        list->tableView()->layoutIfNeeded();
        return dynamic_cast<HotTopicCell *>(list->tableView()->cellForRow(ui::IndexPath::forRow(r, 0)));
    }
};

// The server's 45 topics come as pages of 20, 20 and 5, and the counts below follow from that.
TEST_F(HotTopicListVCTest, PullUpsLoadUntilTheTotalOneRequestAtATime)
{
    // Holds the first reply back, so the pull and the direct fetch below both run while the
    // request is still open.
    server().setDelay("dynamic.gethotdynamictopic", 3000);
    HotTopicListVC *list = openList();
    EXPECT_EQ(list->title(), "热门话题");
    // Pulled while the first page is on its way: nothing more is asked.
    ASSERT_NE(list->getDataHandl(), -1);
    pullUp(list);
    // Asks past the footer as well: the guard has to be in the fetch itself, not just in the
    // refresh control.
    list->fetchDataWithPage(1);
    server().setDelay("dynamic.gethotdynamictopic", 0);
    ASSERT_TRUE(loaded(list, 20));
    EXPECT_EQ(pagesAsked(), QStringList{"1"});
    // page() is the next page to ask for, so it moves to 2 once page 1 has arrived.
    EXPECT_EQ(list->page(), 2);
    // Two topics share a row, so 20 topics make 10 rows.
    EXPECT_EQ(list->tableView()->numberOfRows(0), 10);
    EXPECT_EQ(list->tableView()->rectForRow(ui::IndexPath::forRow(1, 0)).height(), 48.5);

    pullUp(list);
    // The second pull finds the request of the first one open. The page list further down holds
    // "2" once, which shows that it was dropped.
    pullUp(list);
    ASSERT_TRUE(loaded(list, 40));
    EXPECT_EQ(list->page(), 3);
    // 40 of 45 are in, so the footer must still accept a pull.
    EXPECT_NE(footer(list), FooterState::NoMoreData);
    pullUp(list);
    ASSERT_TRUE(loaded(list, 45));
    EXPECT_EQ(list->page(), 3) << "the page that completes the list leaves it";
    EXPECT_EQ(footer(list), FooterState::NoMoreData);
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "3"}));
    // 45 topics fill 22 rows and the left half of one more.
    EXPECT_EQ(list->tableView()->numberOfRows(0), 23);
    QStringList ids;
    for (const auto &topic : list->hotTopicArray())
        ids << topic->id;
    // All 45 ids must survive this; a page fetched twice would leave fewer, even with the right
    // count.
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 45) << "no page listed twice";
    EXPECT_TRUE(list->placeHolderView()->isHidden());
}

TEST_F(HotTopicListVCTest, FiveTopicsGiveThreeRowsTheLastHalfEmptyAndUntouchable)
{
    QJsonArray topics;
    for (int i = 1; i <= 5; ++i)
        topics.append(hotTopicJson(i));
    // The total equals the number of topics sent, so this one page completes the list.
    server().setReply("dynamic.gethotdynamictopic", 200, hotTopicReply(topics, "5"));
    HotTopicListVC *list = openList();
    ASSERT_TRUE(loaded(list, 5));
    EXPECT_EQ(footer(list), FooterState::NoMoreData);
    ASSERT_EQ(list->tableView()->numberOfRows(0), 3);
    HotTopicCell *first = row(list, 0);
    HotTopicCell *last = row(list, 2);
    // Stops here on a missing cell, as every check below goes through these two pointers.
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->leftHotTopicName()->text(), "#话题1#");
    EXPECT_EQ(first->rightHotTopicName()->text(), "#话题2#");
    EXPECT_EQ(last->leftHotTopicName()->text(), "#话题5#");
    EXPECT_EQ(last->rightHotTopicName()->text(), "");
    // There is no topic behind the empty half, so it must not take a tap, while the left half of
    // the same row still does.
    EXPECT_FALSE(last->rightBgBtn()->isUserInteractionEnabled());
    EXPECT_TRUE(last->leftBgBtn()->isUserInteractionEnabled());
    EXPECT_TRUE(last->rightHotImageView()->image().isNull());

    const double w = ui::Screen::bounds().width();
    // Each button covers exactly half the row: on a 375-wide screen, 187.5 each, with the right
    // name starting at 199.5.
    EXPECT_EQ(first->leftBgBtn()->frame(), ui::Rect(0, 0, w / 2, 48.5));
    EXPECT_EQ(first->rightBgBtn()->frame(), ui::Rect(w / 2, 0, w / 2, 48.5));
    EXPECT_EQ(first->rightHotTopicName()->frame().x(), w / 2 + 12);
    EXPECT_EQ(first->line()->frame(), ui::Rect(w / 2, 0, 0.5, 48.5));
}

// Drives one cell directly, without the list or the server.
TEST_F(HotTopicListVCTest, TheBadgeShowsOnlyWhenHotAndFrontAreBothAboveZero)
{
    // The flags are read as leading numbers: "3x" counts as 3, " 2" as 2 and an empty string as 0.
    // Both must be above zero, so "-1" with "1" gives no badge.
    const struct {
        const char *desc;
        QString isHot, isFront;
        bool badge;
    } cases[] = {
        {"hot on the front", "1", "1", true},
        {"hot but not on the front", "1", "0", false},
        {"on the front, not hot", "0", "2", false},
        {"numbers with junk after them", "3x", " 2", true},
        {"negative", "-1", "1", false},
        {"empty", "", "", false},
    };
    auto *cell = new HotTopicCell(ui::TableViewCellStyle::Default, HotTopicListVC::CellIdentifier);
    window->addSubview(cell);
    const double half = ui::Screen::bounds().width() / 2;
    for (const auto &c : cases) {
        auto left = std::make_shared<HotDynamicTopicData>();
        left->title = "甲";
        left->is_hot = c.isHot;
        left->is_front = c.isFront;
        // A copy with the same flags, not the same record: otherwise the new title would show on
        // both halves.
        auto right = std::make_shared<HotDynamicTopicData>(*left);
        right->title = "乙";
        // The same cell takes every case in turn, so a badge left over from the case before would
        // be caught.
        cell->setData(HotTopicListVC::Topics{left, right});
        for (auto [badge, name] : {std::pair{cell->leftHotImageView(), cell->leftHotTopicName()},
                                   std::pair{cell->rightHotImageView(), cell->rightHotTopicName()}}) {
            EXPECT_EQ(!badge->image().isNull(), c.badge) << c.desc;
            // Without a badge the name keeps 12 at either side. With one it also gives up the
            // badge's width and a gap of 5: for a half of 187.5 and a badge of 16 that is 142.5
            // instead of 163.5.
            const double width = c.badge ? half - 29 - badge->frame().width() : half - 24;
            EXPECT_EQ(name->frame().width(), width) << c.desc;
        }
        // The badge's frame keeps its right edge even when it holds no image.
        EXPECT_EQ(cell->leftHotImageView()->frame().maxX(), half - 12) << c.desc;
        EXPECT_EQ(cell->rightHotImageView()->frame().maxX(), 2 * half - 12) << c.desc;
    }
    // One topic clears the right half; nothing, both; anything else is ignored.
    auto only = std::make_shared<HotDynamicTopicData>();
    only->title = "丙";
    // Both flags are on, so an empty right badge can only come from the missing second topic.
    only->is_hot = only->is_front = "1";
    cell->setData(HotTopicListVC::Topics{only});
    EXPECT_EQ(cell->leftHotTopicName()->text(), "#丙#");
    EXPECT_EQ(cell->rightHotTopicName()->text(), "");
    EXPECT_TRUE(cell->rightHotImageView()->image().isNull());
    // A value of another type leaves the cell as it was, while the empty list below clears it.
    cell->setData(QStringLiteral("not topics"));
    EXPECT_EQ(cell->leftHotTopicName()->text(), "#丙#");
    cell->setData(HotTopicListVC::Topics{});
    EXPECT_EQ(cell->leftHotTopicName()->text(), "");
    EXPECT_FALSE(cell->leftBgBtn()->isUserInteractionEnabled());
    EXPECT_TRUE(cell->leftHotImageView()->image().isNull());
}

TEST_F(HotTopicListVCTest, AnEmptyFirstPageShowsItsMessage)
{
    server().setReply("dynamic.gethotdynamictopic", 200, hotTopicReply({}, "0"));
    HotTopicListVC *list = openList();
    // Waits for the placeholder itself, since the topic count is zero before the reply as well as
    // after it.
    ASSERT_TRUE(ui::test::runUntil([list] { return !list->placeHolderView()->isHidden(); }, 10000));
    EXPECT_TRUE(ui::test::findViewWithText(list->view(), "还没有热门话题哦"));
    EXPECT_EQ(footer(list), FooterState::NoMoreData);
    // An empty page does not move the list on to page 2.
    EXPECT_EQ(list->page(), 1);

}

TEST_F(HotTopicListVCTest, AFailedFirstPageOffersTheReloadAndALaterOneIsAskedAgain)
{
    // The HTTP status is 200 here; the failure is the code inside the body, and its message is
    // what the toast shows.
    server().setReply("dynamic.gethotdynamictopic", 200, R"({"code":500,"message":"话题服务维护中"})");
    HotTopicListVC *list = openList();
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Error, "话题服务维护中"));
    ui::Button *reload = kxl3::NoDataButton(list);
    ASSERT_NE(reload, nullptr);
    EXPECT_FALSE(reload->isHidden());
    // Brings back the server's own topics and forgets the failed request, so the page list below
    // holds the reload alone.
    server().reset();
    ui::test::tap(reload);
    ASSERT_TRUE(loaded(list, 20));
    EXPECT_EQ(pagesAsked(), QStringList{"1"});

    // The other kind of failure: an HTTP error whose body is not JSON.
    server().setReply("dynamic.gethotdynamictopic", 500, "<html>down</html>", "text/html");
    pullUp(list);
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 10000));
    // The next pull would be dropped while the handle is taken, so the request has to end first.
    ASSERT_TRUE(idle(list));
    // The failed page neither moves the counter nor costs the topics already loaded, so the next
    // pull can ask for page 2 again.
    EXPECT_EQ(list->page(), 2);
    EXPECT_EQ(list->hotTopicArray().size(), 20u);
    EXPECT_NE(footer(list), FooterState::Refreshing);
    server().reset();
    pullUp(list);
    ASSERT_TRUE(loaded(list, 40));
    EXPECT_EQ(pagesAsked(), QStringList{"2"}) << "the same page again";
}

TEST_F(HotTopicListVCTest, ATapHandsTheTopicToTheEditorOrOpensItsPage)
{
    int calls = 0;
    QString picked;
    HotTopicListVC *list = openList([&](const std::shared_ptr<HotDynamicTopicData> &topic) {
        ++calls;
        picked = topic->id;
    });
    ASSERT_TRUE(loaded(list, 20));
    // The left half of row 2 is topic 2 * 2 = 4, counted from zero.
    ui::test::tap(row(list, 2)->leftBgBtn());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(picked, list->hotTopicArray().at(4)->id);
    EXPECT_TRUE(appeared(root)) << "the list went back";

    ASSERT_TRUE(PostScreens::registerAll());
    server().reset();
    // Gets no block, so its tap has to open the topic's page instead of handing the topic back.
    auto *plain = new HotTopicListVC;
    navigation->pushViewController(plain, false);
    ASSERT_TRUE(appeared(plain));
    ASSERT_TRUE(loaded(plain, 20));
    // The right half of row 0 is the topic at index 1.
    ui::test::tap(row(plain, 0)->rightBgBtn());
    auto *page = dynamic_cast<NewFeedDetailVC *>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->topic());
    EXPECT_EQ(page->topic()->id, plain->hotTopicArray().at(1)->id);
    EXPECT_EQ(page->topic()->title, plain->hotTopicArray().at(1)->title);
}

TEST_F(HotTopicListVCTest, ARowInBothThemesAtTwoWidths)
{
    const QString folder = sandbox.root() + "/shots";
    for (const double width : {320.0, 375.0}) {
        // The size and the theme are set before the cell is made, so it is built under both.
        host.setScreenSize(ui::Size(width, 667));
        for (const bool night : {false, true}) {
            manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
            auto *cell = new HotTopicCell(ui::TableViewCellStyle::Default, HotTopicListVC::CellIdentifier);
            window->addSubview(cell);
            auto hot = std::make_shared<HotDynamicTopicData>();
            hot->title = "热门";
            hot->is_hot = hot->is_front = "1";
            auto plain = std::make_shared<HotDynamicTopicData>();
            plain->title = "普通";
            cell->setData(HotTopicListVC::Topics{hot, plain});
            const std::string desc = (night ? "night " : "day ") + std::to_string(int(width));
            const QImage shot = widgetshots::keepShot(ui::test::render(cell, 2), folder,
                                                      QStringLiteral("hot-topic-row-%1").arg(int(width)), night);
            // Two pixels a point: 48.5 high gives 97, and 320 wide gives 640. The pixel positions
            // below count on this size.
            ASSERT_EQ(shot.size(), QSize(int(width * 2), 97)) << desc;
            const QColor background = testcolors::bundleTableColor(night, "B2");
            // The badge "热" as the pictures manifest draws it.
            const QColor accent = night ? QColor(0xe0, 0x67, 0x3a) : QColor(0xd7, 0x4d, 0x1e);
            const double half = width / 2;
            // Looks in the 16-point square that ends 12 before the end of the half starting at x0.
            // At width 320 that is 132 to 148 on the left and 292 to 308 on the right.
            const auto badgePixels = [&](double x0) {
                return widgetshots::countPixels(shot, ui::Rect(x0 + half - 12 - 16, 16, 16, 16), 2, [&](const QColor &c) {
                    return widgetshots::isDrawnAs(c, accent, 30);
                });
            };
            EXPECT_GT(badgePixels(0), 60) << desc << ": the hot badge at the left half's end";
            EXPECT_EQ(badgePixels(half), 0) << desc << ": none on the right";
            // Pixel 300 at width 320 is point 150: past the badge's end at 148 and before the
            // dividing line at 160.
            EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(half * 2) - 20, 4), background)) << desc;
            EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(width * 2) - 6, 4), background)) << desc;
            // The line is half a point wide, which is a single pixel column at this scale, so the
            // x must be exact.
            const QColor line = shot.pixelColor(int(half * 2), 48);
            EXPECT_FALSE(widgetshots::isDrawnAs(line, background, 4)) << desc << ": the line between the halves";
            const int names = widgetshots::countPixels(shot, ui::Rect(half + 12, 0, half - 24, 48.5), 2, [&](const QColor &c) {
                return widgetshots::isDrawnAs(c, testcolors::bundleTableColor(night, "T3"), 40);
            });
            EXPECT_GT(names, 20) << desc << ": the right name in T3";
            // The cell is taken out and deleted by hand, so the next round starts with an empty
            // window.
            cell->removeFromSuperview();
            delete cell;
        }
    }
    // The theme and the screen size outlast the cells, so they are put back for the tests that
    // follow.
    manager->switchToTheme(KXThemeTypeDay);
    host.setScreenSize(ui::HostWindow::defaultSize());
}

} // namespace
