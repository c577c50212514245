// The square against the development server: its header of featured topics,
// the pages it asks for, likes, deletions, failures, the network notice, the
// refresh button, and the post detail it opens with the counts coming back.
#include "../postedit/PostEditFixture.h"

#include "community/NewDynamicRootVC.h"
#include "community/NewFeedListCell.h"
#include "community/model/NewFeedListData.h"
#include "community/model/VZFeedListData.h"
#include "post/NewFeedDetailVC.h"
#include "post/PostScreens.h"
#include "post/VZFeedDetailVC.h"
#include "post/header/PostHeaderScreens.h"

#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "foundation/NotificationCenter.h"
#include "network/KXURLCache.h"
#include "ui/Screen.h"
#include "ui/table/TableView.h"
#include "ui/testing/Rendering.h"

#include "../widgets/ThemeShotFixture.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <set>

namespace {

// Topic i gets id 500 + i and a count of 10 * i, so a test can tell from an id or a text which
// topic it sees: the third of four is "503", "话题3" and "30". A count of 0 still answers code 200,
// with an empty list.
QByteArray topicsReply(int count)
{
    QJsonArray topics;
    for (int i = 1; i <= count; ++i)
        topics.append(QJsonObject{{"id", QString::number(500 + i)}, {"title", QStringLiteral("话题%1").arg(i)},
                                  {"topic_count", QString::number(10 * i)}, {"image_url", ""}});
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", topics}}).toJson(QJsonDocument::Compact);
}

// Walks the tree depth first, a view before its children, and does not skip hidden views. A null
// view gives an empty list, so a header that is absent can be passed in.
QStringList texts(ui::View *view)
{
    QStringList out;
    if (!view)
        return out;
    // The title is taken from the button and its subviews are walked as well, so one text may be
    // listed twice. Callers should test for presence, not count entries.
    if (auto *button = dynamic_cast<ui::Button *>(view)) {
        if (const auto title = button->attributedTitle(ui::ControlStateNormal))
            out << title->string();
    }
    if (auto *label = dynamic_cast<ui::Label *>(view))
        out << label->text();
    for (ui::View *child : view->subviews())
        out << texts(child);
    return out;
}

// The helpers open a square on the development server, wait for its requests, and read its rows
// and what the server was asked. Tests call openSquare first, wait for rows or for idle, and only
// then look at records, cells or the header.
class NewDynamicRootVCTest : public PostEditFixture {
protected:
    // The registrations come after the base set-up and before a test opens a screen, since several
    // tests cast the pushed screen to its concrete class.
    void SetUp() override
    {
        PostEditFixture::SetUp();
        PostScreens::registerAll();
        PostHeaderScreens::registerAll();
    }

    // Replaces root and navigation on every call, so a test may open several squares in turn. The
    // appearance is checked with EXPECT because a fatal ASSERT cannot be used in a function that
    // returns a value.
    NewDynamicRootVC *openSquare()
    {
        auto *square = new NewDynamicRootVC;
        root = square;
        navigation = new BZInteractiveNavigationController(square);
        window->setRootViewController(navigation);
        EXPECT_TRUE(appeared(square));
        return square;
    }
    // A handle of -1 means that no request of that kind is running; both the post list and the
    // header topics must be done. It tells nothing about success, as a failed load ends idle too,
    // and it returns false after 15 seconds, so callers assert it.
    static bool idle(NewDynamicRootVC *square)
    {
        return ui::test::runUntil(
            [square] { return square->getDataHandle() == -1 && square->topicFuncHandl() == -1; }, 15000);
    }
    // The pointer shares the list's own record, so a test that keeps it sees later changes to the
    // counts. An index past the end gives null; a row holding another type would make any_cast
    // throw.
    static std::shared_ptr<NewFeedListData> post(NewDynamicRootVC *square, size_t i)
    {
        const auto &rows = square->tableVC()->dataArray();
        if (i >= rows.size())
            return nullptr;
        return std::any_cast<std::shared_ptr<NewFeedListData>>(rows[i]);
    }
    // Lists the sort of each page request in the order the server got them: "0" for a load from
    // the top, otherwise the sort of the last post already listed.
    static QStringList sortsAsked()
    {
        QStringList sorts;
        for (const QJsonObject &request : server().requestsFor("dynamic.getlist"))
            sorts << paramsOf(request).value("sort").toString();
        return sorts;
    }
    // Layout runs first because the table has cells only for rows it has laid out. The result is
    // null when the row has no cell or its cell is of another class.
    static NewFeedListCell *row(NewDynamicRootVC *square, int r)
    {
        ui::TableView *table = square->tableVC()->tableView();
        table->layoutIfNeeded();
        return dynamic_cast<NewFeedListCell *>(table->cellForRow(ui::IndexPath::forRow(r, 0)));
    }
    // Design sizes are for a width of 375 points: the unit is 1 there and about 0.853 at 320.
    static double u() { return ui::Screen::bounds().width() / 375; }
};

TEST_F(NewDynamicRootVCTest, FirstPageComesUnfilteredFromTheTopAndTheNextFromTheLastSort)
{
    NewDynamicRootVC *square = openSquare();
    // Rows are awaited before idle, so the checks below have a last post to read.
    ASSERT_TRUE(ui::test::runUntil([square] { return !square->tableVC()->isEmpty(); }, 15000));
    ASSERT_TRUE(idle(square));
    EXPECT_EQ(square->title(), "广场");
    const QList<QJsonObject> first = server().requestsFor("dynamic.getlist");
    ASSERT_EQ(first.size(), 1);
    for (const char *filter : {"dynamicTopicId", "gender", "serviceAreaId", "rankType", "sort"})
        EXPECT_EQ(paramsOf(first.front()).value(filter).toString(), "0") << filter;
    const size_t firstCount = square->tableVC()->dataArray().size();
    // Taken before the next page is loaded, because that page must be asked for with exactly this
    // value.
    const QString lastSort = post(square, firstCount - 1)->sort;
    ASSERT_FALSE(lastSort.isEmpty());
    const int headerAsks = int(server().requestsFor("dynamic.getfrontdynamictopic").size());
    EXPECT_GE(headerAsks, 1);
    EXPECT_EQ(square->bannerArray().size(), 7u);

    // The stored header reply would answer without reaching the server.
    KXURLCache::clearCacheWithParam({{"api", "dynamic.getfrontdynamictopic"}});
    square->tableVC()->footerRefreshing();
    ASSERT_TRUE(ui::test::runUntil([&] { return square->tableVC()->dataArray().size() > firstCount; }, 15000));
    ASSERT_TRUE(idle(square));
    EXPECT_EQ(sortsAsked(), QStringList({"0", lastSort}));
    EXPECT_GT(int(server().requestsFor("dynamic.getfrontdynamictopic").size()), headerAsks)
        << "every page load asks for the header again";
    // Repeated ids collapse in the set, so 20 rows with one repeat would leave 19 ids and fail the
    // comparison.
    std::set<QString> ids;
    for (size_t i = 0; i < square->tableVC()->dataArray().size(); ++i)
        ids.insert(post(square, i)->id);
    EXPECT_EQ(ids.size(), square->tableVC()->dataArray().size()) << "no post listed twice";
}

// One square is kept for all the cases; each case changes the served topics and asks for the
// header again.
TEST_F(NewDynamicRootVCTest, HeaderShowsTheOddCutOfTheFeaturedTopics)
{
    struct Case {
        int topics;
        int gridTopics;
    };
    // The first topic goes to the picture and the rest to a grid that ends with the more button.
    // An odd number of topics, at most five, keeps the grid's rows full: of 3 topics two remain
    // and one is shown, of 8 seven remain and five are shown. -1 stands for no header at all.
    const Case cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {4, 3}, {5, 3}, {6, 5}, {8, 5}};
    NewDynamicRootVC *square = openSquare();
    ASSERT_TRUE(idle(square));
    const double w = ui::Screen::bounds().width();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topics);
        server().setReply("dynamic.getfrontdynamictopic", 200, topicsReply(c.topics));
        // Without this the reply stored for the previous case would answer, and the topic count
        // would be the old one.
        KXURLCache::clearCacheWithParam({{"api", "dynamic.getfrontdynamictopic"}});
        square->getBannerTopic();
        ASSERT_TRUE(idle(square));
        ASSERT_EQ(int(square->bannerArray().size()), c.topics);
        ui::View *header = square->tableVC()->tableView()->tableHeaderView();
        if (c.gridTopics < 0) {
            EXPECT_EQ(header, nullptr);
            continue;
        }
        ASSERT_NE(header, nullptr);
        const QStringList shown = texts(header);
        EXPECT_TRUE(shown.contains("#话题1#"));
        EXPECT_TRUE(shown.contains("10讨论"));
        // With a single topic there is only the picture: no grid, no more button and no extra 10
        // points of height.
        if (c.gridTopics == 0) {
            EXPECT_DOUBLE_EQ(header->frame().height(), 147 * u());
            EXPECT_FALSE(shown.contains(NewDynamicRootVC::MoreTopicsText));
            continue;
        }
        // The more button adds one cell and two cells make a row, so 5 topics give 3 rows. At a
        // width of 375 the header is then 147 + 135 + 10 = 292 points high.
        const int rows = (c.gridTopics + 2) / 2;
        EXPECT_NEAR(header->frame().height(), 147 * u() + rows * 45 * u() + 10, 1e-6);
        EXPECT_TRUE(shown.contains(NewDynamicRootVC::MoreTopicsText));
        // The three colours repeat along the grid. Five entries are enough because cut topics
        // leave the loop before the array is read.
        const int expectedColour[] = {1, 2, 3, 1, 2};
        // Index 0 is the second topic of the reply, the first being in the picture. The loop also
        // runs over the cut topics, to prove that they have neither a button nor a text.
        for (int i = 0; i < c.topics - 1; ++i) {
            const QString title = QStringLiteral("#话题%1#").arg(i + 2);
            auto *button = dynamic_cast<ui::Button *>(header->viewWithTag(NewDynamicRootVC::FirstTopicTag + i));
            if (i >= c.gridTopics) {
                EXPECT_EQ(button, nullptr);
                EXPECT_FALSE(shown.contains(title)) << "a cut topic shows nowhere";
                continue;
            }
            ASSERT_NE(button, nullptr);
            // The frame counts from the top of the grid, not of the header, so the 147 units of
            // the picture are not in it. Index 3 lies in the right column of the second row: x is
            // w / 2 and y is 45 units.
            EXPECT_EQ(button->frame(), ui::Rect((i % 2) * w / 2, (i / 2) * 45 * u(), w / 2, 45 * u()));
            const auto attributed = button->attributedTitle(ui::ControlStateNormal);
            ASSERT_TRUE(attributed.has_value());
            EXPECT_EQ(attributed->string(), title);
            EXPECT_EQ(attributed->attributesAt(0).foregroundColor,
                      KXAppEngine::colorForColorKey(QStringLiteral("T19-%1").arg(expectedColour[i])));
            EXPECT_EQ(attributed->attributesAt(1).font, ui::Font::systemFont(20)) << "the letter after the #";
            EXPECT_EQ(attributed->attributesAt(2).font, ui::Font::systemFont(15));
        }
    }
}

// Six topics give five titles and the more button, which fills three rows. The header is drawn at
// each width in each theme and its pixels are compared with the colour table of that theme.
TEST_F(NewDynamicRootVCTest, HeaderGridInBothThemesAtTwoWidths)
{
    const QString folder = sandbox.root() + "/shots";
    server().setReply("dynamic.getfrontdynamictopic", 200, topicsReply(6));
    for (const double width : {320.0, 375.0}) {
        // The size and the theme are set before the square is opened, so that it is built for them
        // from the start.
        host.setScreenSize(ui::Size(width, 667));
        for (const bool night : {false, true}) {
            manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
            const std::string desc = (night ? "night " : "day ") + std::to_string(int(width));
            NewDynamicRootVC *square = openSquare();
            ASSERT_TRUE(idle(square));
            ui::View *header = square->tableVC()->tableView()->tableHeaderView();
            ASSERT_NE(header, nullptr) << desc;
            window->layoutIfNeeded();
            const QImage shot = widgetshots::keepShot(ui::test::render(header, 2), folder,
                                                      QStringLiteral("square-header-%1").arg(int(width)), night);
            const double w = width;
            const double unit = w / 375;
            const double top = 147 * unit;
            ASSERT_EQ(shot.width(), int(w * 2)) << desc;
            // The height may fall between pixels: at 320 wide it is 250.64 points, or 501.28
            // pixels, hence the tolerance of one.
            ASSERT_NEAR(shot.height(), header->frame().height() * 2, 1) << desc;
            const auto colour = [&](const QString &key) { return testcolors::bundleTableColor(night, key); };
            // Counts the pixels of an area, given in points, whose colour is near the key's
            // colour; text smoothing makes the wide tolerance of 30 necessary.
            const auto ink = [&](const ui::Rect &area, const QString &key) {
                return widgetshots::countPixels(shot, area, 2, [&](const QColor &c) {
                    return widgetshots::isDrawnAs(c, colour(key), 30);
                });
            };
            // Three rows of W/2 x 45u: the titles in T19-1, -2, -3, -1, -2 and the more button in T1.
            const char *keys[] = {"T19-1", "T19-2", "T19-3", "T19-1", "T19-2", "T1"};
            for (int i = 0; i < 6; ++i) {
                const ui::Rect cell((i % 2) * w / 2, top + (i / 2) * 45 * unit, w / 2, 45 * unit);
                const ui::Rect text(cell.x(), cell.y(), std::min(cell.width(), 130.0), cell.height());
                EXPECT_GT(ink(text, keys[i]), 20) << desc << ": cell " << i << " in " << keys[i];
                // Cells 1 and 4 are drawn in T19-2 themselves. In the others not one such pixel
                // may appear, which shows that neighbouring cells do not share a colour.
                if (QString(keys[i]) != "T19-2")
                    EXPECT_EQ(ink(text, "T19-2"), 0) << desc << ": cell " << i;
                // The second character stands 20 points high, the rest 15.
                int highest = int(cell.maxY() * 2), lowest = 0;
                // The first two characters lie within 60 points of the cell's left edge.
                for (int y = int(cell.y() * 2); y < int(cell.maxY() * 2); ++y)
                    for (int x = int(cell.x() * 2); x < int((cell.x() + 60) * 2); ++x)
                        if (widgetshots::isDrawnAs(shot.pixelColor(x, y), colour(keys[i]), 30)) {
                            // The bounds start reversed, at the cell's bottom and at 0, so a cell
                            // without matching ink gives a negative height and fails below.
                            highest = std::min(highest, y);
                            lowest = std::max(lowest, y);
                        }
                // Pixel rows are halved to points: ink from row 600 to row 636 is 18 points high,
                // more than 15.
                EXPECT_GT((lowest - highest) / 2.0, 15) << desc << ": cell " << i << " has its large character";
            }
            for (int r = 0; r < 3; ++r) {
                const double rowTop = top + r * 45 * unit;
                // Column w in pixels is the middle of the header, and 22 units down is about half
                // of a row. A thin line may be blended with its surroundings, so a pixel clearly
                // unlike the background counts as well as the line's own colour.
                const QColor vertical = shot.pixelColor(int(w), int((rowTop + 22 * unit) * 2));
                EXPECT_TRUE(widgetshots::isDrawnAs(vertical, colour("L2"), 24)
                            || !widgetshots::isDrawnAs(vertical, colour("B2"), 4))
                    << desc << ": the line between the halves of row " << r;
                bool lined = false;
                // At 375 wide the first row ends at pixel 384, and rows 381 to 386 are searched.
                // The line can straddle two pixel rows when sizes are fractional, so an even mix
                // of line and background is accepted too.
                const int bottom = int((rowTop + 45 * unit) * 2);
                for (int y = std::max(0, bottom - 3); y < std::min(shot.height(), bottom + 3); ++y)
                    lined = lined || widgetshots::isDrawnAs(shot.pixelColor(int(w / 4), y), colour("L2"), 24)
                            || widgetshots::isDrawnAs(shot.pixelColor(int(w / 4), y),
                                                      widgetshots::mix(colour("L2"), colour("B2"), 0.5), 12);
                EXPECT_TRUE(lined) << desc << ": the line below row " << r;
                // Six pixels left of the middle and four points below the row's top, the probe
                // keeps clear of both lines.
                EXPECT_TRUE(widgetshots::isDrawnAs(shot.pixelColor(int(w / 2) - 6, int((rowTop + 4) * 2)), colour("B2")))
                    << desc << ": the cell background";
            }
            // Takes this square off the window before the next width or theme opens its own.
            window->setRootViewController(nullptr);
        }
    }
    // The loop ends in the night theme on a screen 667 points high, so both settings are put back.
    manager->switchToTheme(KXThemeTypeDay);
    host.setScreenSize(ui::HostWindow::defaultSize());
}

// Topic buttons carry consecutive tags and the picture is the header's first subview, which is how
// the test finds what to tap. Of four topics, three are in the grid.
TEST_F(NewDynamicRootVCTest, HeaderTapsOpenTheTopicPagesAndTheHotTopics)
{
    server().setReply("dynamic.getfrontdynamictopic", 200, topicsReply(4));
    NewDynamicRootVC *square = openSquare();
    ASSERT_TRUE(idle(square));
    ui::View *header = square->tableVC()->tableView()->tableHeaderView();
    ASSERT_NE(header, nullptr);
    // The first tag belongs to the second topic, so one past it is topic 503.
    auto *second = dynamic_cast<ui::Button *>(header->viewWithTag(NewDynamicRootVC::FirstTopicTag + 1));
    ASSERT_NE(second, nullptr);
    second->sendActionsForControlEvents(ui::TouchUpInside);
    auto *topicPage = dynamic_cast<NewFeedDetailVC *>(navigation->topViewController());
    ASSERT_NE(topicPage, nullptr);
    ASSERT_NE(topicPage->topic(), nullptr);
    EXPECT_EQ(topicPage->topic()->id, "503") << "the third topic of the reply";
    // Popping first makes sure that the page found after the next tap was opened by that tap and
    // is not this one.
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(appeared(square));

    // The picture opens the first topic.
    auto *picture = dynamic_cast<ui::Button *>(header->subviews().front());
    ASSERT_NE(picture, nullptr);
    picture->sendActionsForControlEvents(ui::TouchUpInside);
    topicPage = dynamic_cast<NewFeedDetailVC *>(navigation->topViewController());
    ASSERT_NE(topicPage, nullptr);
    EXPECT_EQ(topicPage->topic()->id, "501");
    EXPECT_TRUE(topicPage->topic()->title.isEmpty()) << "only the id is handed on";
}

// The detail works on newer counts from two replies, and the test checks that they reach the
// record which the list already holds.
TEST_F(NewDynamicRootVCTest, RowOpensThePostDetailWhoseCountsComeBack)
{
    NewDynamicRootVC *square = openSquare();
    ASSERT_TRUE(ui::test::runUntil([square] { return !square->tableVC()->isEmpty(); }, 15000));
    ASSERT_TRUE(idle(square));
    const auto record = post(square, 0);
    // The served post must differ from the value set below, or finding 4242 at the end would prove
    // nothing.
    ASSERT_NE(record->good_count, "4242");
    // The detail learns newer counts of the post than the list had.
    const QJsonObject fresh{{"id", record->id}, {"user_id", record->user_id}, {"good_count", "4242"},
                            {"comment_count", "17"}, {"is_up", "1"}, {"type", "1"}, {"content", "<p>新</p>"}};
    server().setReply("dynamic.getbyid", 200,
                      QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", fresh}}).toJson());
    const QJsonObject counts{{"good_count", "4242"}, {"comment_count", "17"}, {"had_good", "1"}, {"had_bad", "0"}};
    server().setReply("topic.getdynamic", 200,
                      QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", counts}}).toJson());
    // The selection is passed straight to the square with no cell, so the row need not be laid
    // out.
    square->tableVCDidSelectRowAtIndexPathCellItem(*square->tableVC(), ui::IndexPath::forRow(0, 0), nullptr,
                                                   square->tableVC()->dataArray()[0]);
    auto *detail = dynamic_cast<VZFeedDetailVC *>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->feedID(), record->id);
    ASSERT_TRUE(appeared(detail));
    // Both of the detail's requests must end and its data be there before it is popped, or it
    // might leave without the new counts.
    ASSERT_TRUE(ui::test::runUntil(
        [detail] { return detail->data() && detail->getTopicHandl() == -1 && detail->getDynamicHandl() == -1; },
        15000));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(appeared(square));
    // This record was fetched before the detail opened, so the new values show that it was updated
    // in place and not swapped for another object.
    EXPECT_EQ(record->good_count, "4242");
    EXPECT_EQ(record->comment_count, "17");
    EXPECT_EQ(record->is_up, "1");
}

// The count is raised at once, before the server answers, and a second like is ignored while the
// first is running.
TEST_F(NewDynamicRootVCTest, LikeRaisesTheCountOnceAndKeepsItWhenRefused)
{
    signIn();
    NewDynamicRootVC *square = openSquare();
    ASSERT_TRUE(ui::test::runUntil([square] { return !square->tableVC()->isEmpty(); }, 15000));
    ASSERT_TRUE(idle(square));
    NewFeedListCell *cell = row(square, 0);
    ASSERT_NE(cell, nullptr);
    const auto record = post(square, 0);
    const int before = record->good_count.toInt();
    // The delay holds the first like open so that the second call surely meets it; the 500 then
    // makes it a refusal.
    server().setDelay("useraction.add", 2000);
    server().setReply("useraction.add", 500, "{}");
    square->like(record, cell);
    square->like(record, cell);
    // Both calls were made but the count rises by one: 12 becomes 13, not 14. No wait comes before
    // this check, so the change cannot depend on the reply.
    EXPECT_EQ(record->good_count, QString::number(before + 1));
    EXPECT_EQ(record->is_up, "1");
    // The cell's handle returns to -1 when the like ends; only then is it known how many requests
    // were sent and what the refusal did.
    ASSERT_TRUE(ui::test::runUntil([cell] { return cell->cellUpHandle() == -1; }, 15000));
    const QList<QJsonObject> likes = server().requestsFor("useraction.add");
    ASSERT_EQ(likes.size(), 1) << "a second tap while the like runs sends nothing";
    EXPECT_EQ(paramsOf(likes.front()).value("target_type").toString(), "0");
    EXPECT_EQ(paramsOf(likes.front()).value("target_id").toString(), record->id);
    EXPECT_EQ(paramsOf(likes.front()).value("action").toString(), "0");
    EXPECT_EQ(record->good_count, QString::number(before + 1)) << "a refused like keeps its count";
}

TEST_F(NewDynamicRootVCTest, DeletionNoticeRemovesThePost)
{
    NewDynamicRootVC *square = openSquare();
    ASSERT_TRUE(ui::test::runUntil([square] { return !square->tableVC()->isEmpty(); }, 15000));
    ASSERT_TRUE(idle(square));
    const size_t count = square->tableVC()->dataArray().size();
    const QString gone = post(square, 1)->id;
    // The notice carries another record type than the list holds and only its id is filled in, so
    // the id alone has to find the row.
    auto deleted = std::make_shared<VZFeedListData>();
    deleted->id = gone;
    fnd::NotificationCenter::defaultCenter().post(NewDynamicRootVC::DeletedNotification, QVariant::fromValue(deleted));
    // There is no wait here: the row must be gone by the time post returns.
    ASSERT_EQ(square->tableVC()->dataArray().size(), count - 1);
    for (size_t i = 0; i < count - 1; ++i)
        EXPECT_NE(post(square, i)->id, gone);
    // A notice about a post that is not listed must leave the rows as they are.
    auto stranger = std::make_shared<VZFeedListData>();
    stranger->id = "no-such-post";
    fnd::NotificationCenter::defaultCenter().post(NewDynamicRootVC::DeletedNotification, QVariant::fromValue(stranger));
    EXPECT_EQ(square->tableVC()->dataArray().size(), count - 1);
}

TEST_F(NewDynamicRootVCTest, FailedFirstPageOffersAReloadThatLoads)
{
    // Only the post list fails; the reply for the header topics is left alone.
    server().setReply("dynamic.getlist", 500, "{}");
    NewDynamicRootVC *square = openSquare();
    ASSERT_TRUE(idle(square));
    // The whole window is searched, so the test does not depend on which view holds the message.
    ASSERT_TRUE(ui::test::runUntil([this] { return texts(window).contains("加载失败，请点击屏幕重新加载"); }, 15000));
    // The toast must exist and be visible; the null test stands first so that isHidden is not
    // called on a missing one.
    EXPECT_FALSE(square->topHud() == nullptr || square->topHud()->isHidden()) << "the top toast tells why";
    EXPECT_TRUE(square->tableVC()->isEmpty());
}

TEST_F(NewDynamicRootVCTest, OfflineShowsTheTopNotice)
{
    // The status is forced before the square opens, so its very first load already finds no
    // network.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    NewDynamicRootVC *square = openSquare();
    ASSERT_TRUE(idle(square));
    ASSERT_NE(square->topHud(), nullptr);
    EXPECT_FALSE(square->topHud()->isHidden());
    EXPECT_TRUE(texts(square->topHud()).contains(NewDynamicRootVC::OfflineText));
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    // When the network returns the notice may be hidden or removed altogether, and either counts
    // as gone.
    ASSERT_TRUE(ui::test::runUntil([square] { return !square->topHud() || square->topHud()->isHidden(); }, 15000));
}

TEST_F(NewDynamicRootVCTest, RefreshButtonShowsPastTwiceTheHeightAndRefreshes)
{
    NewDynamicRootVC *square = openSquare();
    ASSERT_TRUE(ui::test::runUntil([square] { return !square->tableVC()->isEmpty(); }, 15000));
    ASSERT_TRUE(idle(square));
    ui::Button *button = square->topButton();
    ASSERT_NE(button, nullptr);
    const double h = square->view()->bounds().height();
    // The button waits with its centre 36 units below the view's bottom edge and is shown 36 units
    // above it: on a view 600 high and 375 wide, at 636 and 564.
    EXPECT_DOUBLE_EQ(button->center().y, h + 36 * u());
    ui::TableView *table = square->tableVC()->tableView();
    ASSERT_GT(table->contentSize().height, 2 * h + 10) << "the first page is long enough to scroll that far";
    table->setContentOffset(ui::Point(0, 2 * h));
    // The scroll handler is called by hand after each move of the offset, so the button's place
    // can be checked at once.
    square->tableVCScrollViewDidScroll(*square->tableVC());
    EXPECT_DOUBLE_EQ(button->center().y, h - 36 * u());
    // The limit itself counts as far enough: an offset of 2h shows the button, and one point less
    // puts it away.
    table->setContentOffset(ui::Point(0, 2 * h - 1));
    square->tableVCScrollViewDidScroll(*square->tableVC());
    EXPECT_DOUBLE_EQ(button->center().y, h + 36 * u());

    const int asked = int(server().requestsFor("dynamic.getlist").size());
    // The button is back below the edge by now; sending the action directly works without its
    // being on screen.
    button->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(ui::test::runUntil([&] { return int(server().requestsFor("dynamic.getlist").size()) > asked; }, 15000));
    EXPECT_EQ(sortsAsked().last(), "0");
    // Waits until the button is fully opaque again, so the refresh does not leave it faded.
    ASSERT_TRUE(ui::test::runUntil([button] { return button->alpha() == 1; }, 15000));
}

} // namespace

namespace {

TEST_F(NewDynamicRootVCTest, APublishedPostRefreshesFromTheTopAndAsksTheHeaderAgain)
{
    NewDynamicRootVC *square = openSquare();
    ASSERT_TRUE(ui::test::runUntil([square] { return !square->tableVC()->isEmpty(); }, 15000));
    ASSERT_TRUE(idle(square));
    signIn();
    // The sign-in has to come first, so that this call leads to the editor without a login step
    // between.
    square->publishDynm();
    auto *editor = dynamic_cast<VZDynamicPublish *>(navigation->topViewController());
    ASSERT_NE(editor, nullptr) << "a signed-in tap opens the editor at once";
    // The block is called below, and calling an empty one would throw, so the test stops here if
    // the square did not set it.
    ASSERT_TRUE(bool(editor->sendSuccessBlock()));
    // Both counts are taken before the block runs, so that requests it starts are seen as new.
    const int pages = int(server().requestsFor("dynamic.getlist").size());
    const int headers = int(server().requestsFor("dynamic.getfrontdynamictopic").size());
    // As the editor does after a send: the block, then it leaves.
    editor->sendSuccessBlock()();
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return int(server().requestsFor("dynamic.getlist").size()) > pages; }, 15000));
    ASSERT_TRUE(idle(square));
    // The reload starts from the top, where a new post would be, and not from the last listed
    // sort.
    EXPECT_EQ(sortsAsked().last(), "0");
    EXPECT_GT(int(server().requestsFor("dynamic.getfrontdynamictopic").size()), headers)
        << "the header is fetched fresh, not from the dropped cache";
}

} // namespace
