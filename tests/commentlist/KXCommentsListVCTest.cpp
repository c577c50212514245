/*
 * Pushes the news comment list onto a real navigation controller, lets it talk to the fixture's
 * test server, and checks what it asked for and what it shows. A test usually sets any special
 * replies first, pushes the screen, waits until a given number of page requests has been answered,
 * then acts through taps, scrolling or a refresh and waits again. Page requests are counted from
 * the last server reset, so the numbers in one test build on each other. The checks read the
 * recorded request parameters, the screen's own state, the visible rows and toasts, and day and
 * night pictures.
 */
#include "CommentListFixture.h"

#include "comment/CommentKeyBoard.h"
#include "comment/CommentViewModel.h"
#include "comment/FeedTopicCommendCell.h"
#include "comment/KXCommentOperationView.h"
#include "comment/KXCommentsListVC.h"
#include "match/GameEventDetailVC.h"
#include "news/FeedInfomationVC.h"
#include "news/model/NewsHotCommentModelData.h"
#include "post/model/VZPostListData.h"
#include "push/VZNotificationListData.h"
#include "usercenter/UserDetailInfoVC.h"
#include "core/BaseLabel.h"
#include "core/KXFadeColorButton.h"
#include "core/UCGetMoreCell.h"
#include "core/kxrefresh.h"

#include "core/kxl3.h"

#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/richtext/RichTextView.h"
#include "ui/scroll/RefreshComponent.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "news/NewsScreens.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString kListTestNews = QStringLiteral("1001");   // 45 comments
const QString kListTestLocked = QStringLiteral("1002"); // closed
const QString kListTestPosts = QStringLiteral("news.getposts");
const QString kListTestDoPost = QStringLiteral("news.dopost");
// The envelope reports success and only the list is empty, so this takes the path for "no
// comments" and not the one for a failed load.
const QByteArray kListTestEmptyPage = R"({"code":200,"message":"","data":[]})";

// The comment ids of a page as the server numbers them: the item's id and
// the floor in three digits, newest (highest) first.
QString listTestCommentId(int floor) { return kListTestNews + QStringLiteral("%1").arg(floor, 3, 10, QChar('0')); }

// Mean grey level, 0 to 255, taken from each seventh pixel in both directions to keep large
// pictures quick. A 100 by 50 image gives 15 columns and 8 rows, so 120 samples.
double listTestLuminance(const QImage &image)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            sum += qGray(image.pixel(x, y));
            ++n;
        }
    }
    // An image without pixels gives 0 instead of a division by zero. Two such images still fail
    // expectShots, as 0 is not below 0 - 20.
    return n ? sum / n : 0;
}

} // namespace

class KXCommentsListVCTest : public CommentListFixture {
protected:
    // The news page is the news library's, made by the name it registers.
    void SetUp() override
    {
        // The base fixture is set up before the screens are registered. A failed ASSERT in SetUp
        // makes googletest skip the test body, so no test runs without the news page.
        CommentListFixture::SetUp();
        ASSERT_TRUE(NewsScreens::registerAll());
    }
    // Pushes without animation and waits until the screen has appeared. It hands the screen back
    // so a test can build and push it in one expression, and uses EXPECT because googletest's
    // ASSERT macros need a function returning void.
    KXCommentsListVC *push(KXCommentsListVC *screen)
    {
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
        return screen;
    }
    // Until the server had this many page requests and the last has answered.
    static bool waitForPages(const KXCommentsListVC *screen, int pages)
    {
        // The page number is a running total, not the number of further pages. Both conditions
        // matter: the count alone is reached while the answer is still on its way, and the idle
        // handles (-1) alone hold before a new request has started.
        return ui::test::runUntil(
            [&] {
                return server().requestsFor(kListTestPosts).size() >= pages && screen->getDataHandl() == -1
                       && screen->topicRequestHandle() == -1;
            },
            10000);
    }
    // The index starts at 0 while waitForPages takes a count, so lastIdOf(1) needs
    // waitForPages(screen, 2) first; at() must not be given an index past the end. A request that
    // carries no lastId reads as an empty string too.
    static QString lastIdOf(int page) { return paramsOf(server().requestsFor(kListTestPosts).at(page)).value("lastId").toString(); }
    static int rows(KXCommentsListVC *screen) { return screen->tableView()->numberOfRows(0); }
    static void scrollToEnd(KXCommentsListVC *screen)
    {
        ui::TableView *table = screen->tableView();
        table->layoutIfNeeded();
        // The first layout brings contentSize up to date, and the one after the move builds the
        // cells now in view, among them the last row that tests read through moreCell(). Content
        // shorter than the table, say 300 in a frame of 600, would give -300 and is held at 0.
        table->setContentOffset(
            ui::Point(0, std::max(0.0, table->contentSize().height - table->frame().height())));
        table->layoutIfNeeded();
    }
    static FeedTopicCommendCell *cellAt(KXCommentsListVC *screen, int row)
    {
        screen->tableView()->layoutIfNeeded();
        // Null when the table has no cell for the row, or when the cell is of another class such
        // as the loading row. Tests therefore check the result before using it.
        return dynamic_cast<FeedTopicCommendCell *>(screen->tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
    static QStringList idsOf(const KXCommentsListVC *screen)
    {
        // The ids are copied out, so a list taken before a refresh can be compared with the one
        // after it.
        QStringList ids;
        for (const auto &record : screen->dataArray())
            ids << record->id;
        return ids;
    }
    static void sendTyped(KXCommentsListVC *screen, const QString &text)
    {
        // Calls the screen's send handler directly instead of tapping the button. The text must be
        // in the keyboard first, since the handler is given the keyboard and not the text.
        screen->keyboard()->setText(text);
        screen->commentKeyboard_sendButtonClickInKeyboard(screen->keyboard());
    }
    // Whatever the list shows, both themes: the night picture is the darker one.
    void expectShots(const QString &name)
    {
        const DayAndNight shots = shotsInBothThemes(name);
        // The gap of 20 grey levels keeps a picture that barely changes between themes from
        // passing: with a day mean of 200 the night mean must be under 180.
        EXPECT_LT(listTestLuminance(shots.night), listTestLuminance(shots.day) - 20) << name.toStdString();
    }
};

// The 45 comments arrive as floors 45 to 26, 25 to 6 and 5 to 1. With the extra last row that
// makes 21, 41 and then 46 rows, and the short third page of five is what ends the list.
TEST_F(KXCommentsListVCTest, PagesOfTwentyKeepTheLastRowLoadingAndAskForMoreAfterTheTwentiethComment)
{
    KXCommentsListVC *screen = push(new KXCommentsListVC(kListTestNews, 0));
    EXPECT_EQ(screen->title(), "评论");
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_EQ(paramsOf(server().requestsFor("news.getbyid").value(0)).value("id"), kListTestNews);
    EXPECT_EQ(paramsOf(server().requestsFor(kListTestPosts).at(0)).value("topicId"), kListTestNews);
    EXPECT_EQ(lastIdOf(0), "");
    EXPECT_EQ(screen->keyboard()->placeHolder(), "说点什么吧...") << "an open thread";
    EXPECT_EQ(screen->keyboard()->maxLength(), 300);
    EXPECT_EQ(rows(screen), 21) << "twenty comments and the last row";
    EXPECT_TRUE(screen->needMore());
    EXPECT_FALSE(screen->isFistComeIn());

    // Bringing the last row into view is the only thing done here to start the second page; no
    // load is called by hand.
    scrollToEnd(screen);
    ASSERT_NE(screen->moreCell(), nullptr);
    EXPECT_FALSE(screen->moreCell()->needNoMore()) << "a full page leaves the last row loading";
    ASSERT_TRUE(waitForPages(screen, 2));
    EXPECT_EQ(lastIdOf(1), listTestCommentId(26)) << "after the 20th comment";
    EXPECT_EQ(rows(screen), 41);

    scrollToEnd(screen);
    ASSERT_TRUE(waitForPages(screen, 3));
    EXPECT_EQ(lastIdOf(2), listTestCommentId(6));
    EXPECT_EQ(rows(screen), 46);
    EXPECT_FALSE(screen->needMore());
    scrollToEnd(screen);
    ASSERT_NE(screen->moreCell(), nullptr);
    EXPECT_TRUE(screen->moreCell()->needNoMore());
    EXPECT_EQ(screen->moreCell()->label()->text(), "没有更多了.....");
    // Leaves time for an unwanted fourth request to reach the server, since counting at once could
    // miss it.
    ui::test::runFor(100);
    EXPECT_EQ(server().requestsFor(kListTestPosts).size(), 3) << "nothing more is asked for";
    expectShots("comment-list-end");
}

TEST_F(KXCommentsListVCTest, OpenedOnAReminderItStartsAtTheCommentUnderAStripUntilALaterRefresh)
{
    auto reminder =
        VZNotificationListData::createWithDictionary(QVariantMap{{"from_id", listTestCommentId(19)}, {"topic_id", kListTestNews}});
    auto *screen = new KXCommentsListVC(reminder, 1);
    screen->setMatchId("m-77");
    push(screen);
    ASSERT_TRUE(waitForPages(screen, 1));
    const QVariantMap first = paramsOf(server().requestsFor(kListTestPosts).at(0));
    // The minus sign asks for a page that begins with the comment itself, while a plain id asks
    // for what follows it. Here "-1001019" brings floors 19 to 1, so 19 comments and the last row
    // make 20.
    EXPECT_EQ(first.value("lastId"), "-" + listTestCommentId(19));
    EXPECT_EQ(first.value("topicId"), kListTestNews);
    EXPECT_FALSE(screen->isTopic()) << "the first load leaves one-comment mode";
    EXPECT_EQ(idsOf(screen).value(0), listTestCommentId(19));
    EXPECT_EQ(rows(screen), 20) << "nineteen comments from it on";
    scrollToEnd(screen);
    ASSERT_NE(screen->moreCell(), nullptr);
    EXPECT_TRUE(screen->moreCell()->needNoMore()) << "19 is not a full page";

    // Only "查看原文", though a match id was set.
    const ui::BarButtonItems &right = screen->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(right.size(), 1u);
    auto *original = dynamic_cast<KXFadeColorButton *>(right.front()->customView());
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->currentTitle(), "查看原文");
    ui::View *strip = screen->loadMoreWrapper();
    ASSERT_NE(strip, nullptr);
    // As the table's header view the strip scrolls away with the rows, which is why the list is
    // moved back to offset 0 before the pictures are taken.
    EXPECT_EQ(screen->tableView()->tableHeaderView(), strip);
    EXPECT_EQ(strip->frame().height(), 35);
    EXPECT_EQ(strip->frame().width(), ui::Screen::bounds().width());
    EXPECT_NE(ui::test::findViewWithText(strip, "点击加载最新"), nullptr);

    screen->tableView()->setContentOffset(ui::Point(0, 0));
    const DayAndNight shots = shotsInBothThemes("comment-list-one-comment");
    // The strip's background is sampled close to its corner and compared with the theme colour for
    // day, then for night.
    EXPECT_TRUE(near(colorAt(shots.day, strip, {4, 4}), keyOnScreen("B2", false)));
    EXPECT_TRUE(near(colorAt(shots.night, strip, {4, 4}), keyOnScreen("B2", true)));

    kxrefresh::headerBeginRefreshing(screen->tableView());
    ASSERT_TRUE(waitForPages(screen, 2));
    EXPECT_EQ(lastIdOf(1), "") << "a later refresh starts from the top";
    EXPECT_EQ(screen->tableView()->tableHeaderView(), nullptr);
    // Either outcome is accepted, the strip gone or merely hidden, as long as the table no longer
    // uses it.
    EXPECT_TRUE(!screen->loadMoreWrapper() || screen->loadMoreWrapper()->isHidden());
    EXPECT_EQ(rows(screen), 21);

    // The button was found before the refresh, so this also relies on the refresh leaving the
    // navigation bar item in place.
    ui::test::tap(original);
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<FeedInfomationVC *>(navigation->topViewController()); }));
    EXPECT_EQ(dynamic_cast<FeedInfomationVC *>(navigation->topViewController())->feedId(), kListTestNews);
}

TEST_F(KXCommentsListVCTest, WithAMatchIdTheBarLeadsBackToTheMatch)
{
    GameEventDetailVC::registerByName();
    // The match id serves as the topic id as well. The failed detail request does not hold back
    // the comments: the page request is still sent and answered.
    auto *screen = new KXCommentsListVC(QStringLiteral("m-77"), 0);
    screen->setMatchId("m-77");
    push(screen);
    ASSERT_TRUE(waitForPages(screen, 1));
    // A match is no news item: the detail fails, and the thread counts as open.
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "该资讯不存在或已被删除"));
    EXPECT_FALSE(screen->isLocked());
    EXPECT_TRUE(screen->keyboard()->isUserInteractionEnabled());
    ui::View *back = ui::test::findViewWithText(navigation->navigationBar(), "回到比赛详情");
    ASSERT_NE(back, nullptr);
    // The two bar buttons exclude each other. A list opened this way leads to the match, while one
    // opened on a reminder keeps the link to the article even with a match id set.
    EXPECT_EQ(ui::test::findViewWithText(navigation->navigationBar(), "查看原文"), nullptr);
    ui::test::tap(back);
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<GameEventDetailVC *>(navigation->topViewController()); }));
    EXPECT_EQ(dynamic_cast<GameEventDetailVC *>(navigation->topViewController())->matchID(), "m-77");
}

TEST_F(KXCommentsListVCTest, AnEmptyFirstPageShowsTheEmptyListAndNoRows)
{
    server().setReply(kListTestPosts, 200, kListTestEmptyPage);
    KXCommentsListVC *screen = push(new KXCommentsListVC(kListTestNews, 0));
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_EQ(rows(screen), 0) << "not even the last row";
    ui::View *empty = screen->myPlaceHodleView();
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->isHidden());
    // The placeholder sits inside the table itself, so with no rows it takes their place there.
    EXPECT_EQ(empty->superview(), screen->tableView());
    EXPECT_EQ(screen->placeHolderLable2()->text(), "还没有人回复，来一发吧!");
    expectShots("comment-list-empty");
}

TEST_F(KXCommentsListVCTest, AnEmptyLaterPageEndsTheListWithoutReloadingAndAnEmptyRefreshKeepsTheRows)
{
    // One of the user's own comments, the 20th from the end: a full page.
    auto own = VZPostListData::createWithDictionary(QVariantMap{{"id", listTestCommentId(20)}, {"topic_id", kListTestNews}});
    KXCommentsListVC *screen = push(new KXCommentsListVC(own, 1));
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_EQ(lastIdOf(0), "-" + listTestCommentId(20));
    ASSERT_EQ(rows(screen), 21);
    const QStringList shown = idsOf(screen);
    scrollToEnd(screen);
    // A QPointer turns null if the cell is deleted, so the comparisons below never hold a dangling
    // address. A reload would replace the cell, which makes an unchanged pointer the sign that
    // none took place.
    QPointer<UCGetMoreCell> more = screen->moreCell();
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(waitForPages(screen, 2));
    EXPECT_EQ(lastIdOf(1), listTestCommentId(1));
    EXPECT_EQ(screen->moreCell(), more.data()) << "the same last row: no reload";
    EXPECT_TRUE(more->needNoMore());
    // The list's flag and the row's flag differ on purpose here: an empty later page changes only
    // the row, and the list's flag still describes the last page that had comments.
    EXPECT_TRUE(screen->needMore()) << "kept from the last full page";
    EXPECT_EQ(rows(screen), 21);

    server().setReply(kListTestPosts, 200, kListTestEmptyPage);
    kxrefresh::headerBeginRefreshing(screen->tableView());
    ASSERT_TRUE(waitForPages(screen, 3));
    EXPECT_EQ(lastIdOf(2), "");
    EXPECT_EQ(idsOf(screen), shown) << "an empty refresh keeps the rows";
    EXPECT_TRUE(!screen->myPlaceHodleView() || screen->myPlaceHodleView()->isHidden());
    EXPECT_EQ(screen->tableView()->tableHeaderView(), nullptr) << "the later refresh took the strip";

    // A last row made after a reload starts loading again.
    screen->tableView()->reloadData();
    scrollToEnd(screen);
    ASSERT_NE(screen->moreCell(), nullptr);
    // The end state lives in the cell and not in the list, so replacing the cell loses it. The row
    // is read straight after the scroll, without waiting for another page answer.
    EXPECT_NE(screen->moreCell(), more.data());
    EXPECT_FALSE(screen->moreCell()->needNoMore());
}

TEST_F(KXCommentsListVCTest, AClosedThreadSaysSoAndItsInputBarIgnoresTouches)
{
    KXCommentsListVC *screen = push(new KXCommentsListVC(kListTestLocked, 0));
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_TRUE(screen->isLocked());
    CommentKeyBoard *keyboard = screen->keyboard();
    EXPECT_EQ(keyboard->placeHolder(), "评论已关闭");
    EXPECT_FALSE(keyboard->isUserInteractionEnabled());
    ui::test::tap(keyboard->inputBGView());
    // Gives the keyboard time to open if the tap did get through, so that isShow() is not read too
    // early.
    ui::test::runFor(50);
    EXPECT_FALSE(keyboard->isShow());
    expectShots("comment-list-closed");
}

TEST_F(KXCommentsListVCTest, AFailedPageOffersTheRetryThatLoadsAgain)
{
    server().setReply(kListTestPosts, 500, "<html>busy</html>", "text/html");
    KXCommentsListVC *screen = push(new KXCommentsListVC(kListTestNews, 0));
    // A failed request counts as answered too: the server has recorded it and the handles are back
    // at -1.
    ASSERT_TRUE(waitForPages(screen, 1));
    ui::Button *retry = kxl3::NoDataButton(screen);
    ASSERT_NE(retry, nullptr);
    EXPECT_NE(retry->superview(), nullptr);
    EXPECT_EQ(retry->currentTitle(), "加载失败，请点击屏幕重新加载");
    EXPECT_EQ(rows(screen), 0);
    EXPECT_FALSE(screen->isFistComeIn());
    expectShots("comment-list-failed");

    // Drops the 500 reply along with the recorded requests, so the wait after the retry counts
    // from one again.
    server().reset();
    ui::test::tap(retry);
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_EQ(rows(screen), 21);
    // The button may be removed altogether or only taken out of its parent view; both mean the
    // user no longer sees it.
    EXPECT_TRUE(!kxl3::NoDataButton(screen) || !kxl3::NoDataButton(screen)->superview());
}

TEST_F(KXCommentsListVCTest, AReplySendsWithItsParentShowsTheToastLaterAndReloads)
{
    logIn();
    KXCommentsListVC *screen = push(new KXCommentsListVC(kListTestNews, 0));
    int successes = 0;
    // Installed before anything is sent. The counter shows that the block runs once for the
    // successful send and not again for the failed one further down.
    screen->setCommentSuccessBlock([&](KXCommentsListVC *s) {
        EXPECT_EQ(s, screen);
        ++successes;
    });
    ASSERT_TRUE(waitForPages(screen, 1));
    const auto first = screen->dataArray().first();
    FeedTopicCommendCell *cell = cellAt(screen, 0);
    ASSERT_NE(cell, nullptr);
    // Tapping a comment's text turns the next comment into a reply to it: the placeholder names
    // its author and parentID holds its id until a send succeeds.
    ui::test::tap(cell->coreTextContentView());
    EXPECT_EQ(screen->keyboard()->placeHolder(), "回复:" + first->user_name);
    EXPECT_EQ(screen->commentViewdata()->parentID, first->id);

    sendTyped(screen, "同意楼上");
    ASSERT_EQ(waitForRequests(kListTestDoPost).size(), 1);
    const QVariantMap sent = paramsOf(server().requestsFor(kListTestDoPost).first());
    EXPECT_EQ(sent.value("topicId"), kListTestNews);
    EXPECT_EQ(sent.value("parentId"), first->id);
    EXPECT_EQ(sent.value("content"), "同意楼上");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "发表成功"));
    // The second page request is the reload that follows a successful send. The checks on the
    // list, the cleared text and the reset parent wait for it.
    ASSERT_TRUE(waitForPages(screen, 2));
    EXPECT_EQ(lastIdOf(1), "");
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(screen->dataArray().first()->content, "同意楼上") << "the reloaded list starts with it";
    EXPECT_EQ(screen->keyboard()->text(), "");
    EXPECT_FALSE(screen->commentViewdata()->parentID.has_value()) << "the next comment answers nobody";
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    // Replies and plain comments keep their last time under separate keys. This was a reply, so
    // only the reply key takes the current time and the other stays at 0.
    EXPECT_EQ(defaults.integerForKey("f_topic_2nd_comment_time_limit"), now);
    EXPECT_EQ(defaults.integerForKey("f_topic_comment_time_limit"), 0);

    // A failed send keeps the text and the time of the last one.
    server().setReply(kListTestDoPost, 200, R"({"code":500,"message":"服务器开小差了"})");
    // The parent was cleared by the first send, so this one is a plain comment. A time wrongly
    // saved for it would appear under the plain key, which has to remain 0.
    now += 100;
    sendTyped(screen, "再来一条");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "服务器开小差了"));
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->pulishComment() == -1; }));
    EXPECT_EQ(screen->keyboard()->text(), "再来一条");
    EXPECT_EQ(defaults.integerForKey("f_topic_comment_time_limit"), 0);
    EXPECT_EQ(successes, 1);
}

TEST_F(KXCommentsListVCTest, TheScreenRefusesACommentTooSoonOrWithSystemEmoji)
{
    logIn();
    KXCommentsListVC *screen = push(new KXCommentsListVC(kListTestNews, 0));
    ASSERT_TRUE(waitForPages(screen, 1));
    struct Case {
        const char *desc;
        // No value means a plain comment, while an empty string still means a reply. The two must
        // not be folded together, because only replies are held to the time limit.
        std::optional<QString> parentId;
        QString text;
        QString refusal; // empty: sent
    };
    // Only replies are limited; a parent id that is empty still makes a reply.
    setSwitches({{"f_topic_2nd_comment_time_limit", "30"}});
    // Both last times lie 10 seconds back. With a limit of 30 the reply is refused, as 10 is less
    // than 30, while the plain comment passes with the same gap.
    fnd::UserDefaults::standard().setInteger(now - 10, "f_topic_2nd_comment_time_limit");
    fnd::UserDefaults::standard().setInteger(now - 10, "f_topic_comment_time_limit");
    const std::vector<Case> cases{
        {"a reply 10 s after the last, 30 s apart", QString(""), "太快了", "喔噢，火箭级的发表速度！请稍等一下再试试~"},
        {"a system emoji", std::nullopt, "好😀", "内容不能包含系统表情"},
        {"a plain comment has no limit here", std::nullopt, "正常发言", ""},
    };
    int expectedPosts = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // Clears the toast of the case before, which could otherwise satisfy the check of this
        // one.
        ui::Toast::dismiss();
        screen->commentViewdata()->parentID = c.parentId;
        screen->commitInputContent(c.text, screen->keyboard());
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, c.refusal));
            // An idle handle shows that a refused comment never started a request.
            EXPECT_EQ(screen->pulishComment(), -1);
        } else {
            ++expectedPosts;
            EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "发表成功"));
        }
        // The total runs across the cases: it stays 0 for both refusals and becomes 1 with the
        // plain comment.
        EXPECT_EQ(server().requestsFor(kListTestDoPost).size(), expectedPosts);
    }
}

TEST_F(KXCommentsListVCTest, ALikeIsSentOnceAndTheAuthorsProfileOpens)
{
    UserDetailInfoVC::registerByName();
    logIn();
    KXCommentsListVC *screen = push(new KXCommentsListVC(kListTestNews, 0));
    ASSERT_TRUE(waitForPages(screen, 1));
    const auto record = screen->dataArray().first();
    // The count is held as text, so it is converted before one is added. Reading it before the tap
    // matters because the like changes this same record.
    const qint64 before = record->good_count.toLongLong();
    FeedTopicCommendCell *cell = cellAt(screen, 0);
    ASSERT_NE(cell, nullptr);
    ui::test::tap(cell->bigGoodBtn());
    ASSERT_EQ(waitForRequests("useraction.add").size(), 1);
    const QVariantMap like = paramsOf(server().requestsFor("useraction.add").first());
    EXPECT_EQ(like.value("target_type"), "1");
    EXPECT_EQ(like.value("target_id"), record->id);
    EXPECT_EQ(like.value("action"), "0");
    EXPECT_EQ(record->good_count, QString::number(before + 1));
    EXPECT_EQ(record->is_up, "1");
    // The first like must have finished before the second tap. Otherwise the second could be
    // dropped merely because a request was running, which would not show that a liked comment
    // refuses another like.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->cellFuncHandl() == -1; }));
    ui::test::tap(cell->bigGoodBtn());
    ui::test::runFor(200);
    EXPECT_EQ(server().requestsFor("useraction.add").size(), 1) << "a second like sends nothing";
    EXPECT_EQ(record->good_count, QString::number(before + 1));

    ui::test::tap(cell->headBtn());
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<UserDetailInfoVC *>(navigation->topViewController()); }));
    auto *profile = dynamic_cast<UserDetailInfoVC *>(navigation->topViewController());
    ASSERT_TRUE(profile->user());
    EXPECT_EQ(profile->user()->user_id, record->user_id);
}

TEST_F(KXCommentsListVCTest, ALongPressOnARowCutOffAtTheTopScrollsItInAndLowersTheSheetAsMuch)
{
    logIn("1");
    KXCommentsListVC *screen = push(new KXCommentsListVC(kListTestNews, 0));
    ASSERT_TRUE(waitForPages(screen, 1));
    ui::TableView *table = screen->tableView();
    table->layoutIfNeeded();
    const ui::Rect row = table->rectForRow(ui::IndexPath::forRow(1, 0));
    constexpr double cut = 12;
    // Scrolls 12 points past the top of the second row, leaving the beginning of that row hidden
    // above the table's edge.
    table->setContentOffset(ui::Point(0, row.y() + cut));
    FeedTopicCommendCell *cell = cellAt(screen, 1);
    ASSERT_NE(cell, nullptr);
    ui::RichTextView *text = cell->coreTextContentView();
    // Four points above the bottom of the text, so the finger lands on the part still showing; the
    // assertion below confirms this before the press.
    const ui::Point press(20, text->frame().height() - 4);
    ASSERT_GT(text->convertPointToView(press, table).y, table->contentOffset().y) << "pressed where it shows";
    // The cell reports the point in its text's coordinates; the list reads
    // it as the cell's.
    const ui::Point atPress = cell->convertPointToView(press, screen->view());
    ui::test::longPress(text, 0.8, press);

    auto *sheet = dynamic_cast<KXCommentOperationView *>(ui::test::findViewWithTag(screen->view(), 901020));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(screen->isOperationViewShow());
    EXPECT_DOUBLE_EQ(table->contentOffset().y, row.y()) << "the row's top is in view";
    EXPECT_NEAR(sheet->bgView()->frame().y(), atPress.y + cut, 1.0) << "lowered by what was cut off";
    EXPECT_NEAR(sheet->bgView()->frame().y(), cell->convertPointToView(press, screen->view()).y, 1.0)
        << "so it stays by the finger on the moved row";
    EXPECT_EQ(sheet->items(), QStringList({"复制", "举报"})) << "never delete here, privilege or not";
    EXPECT_TRUE(cell->hotCommendData()->isLongPress);

    // The tap falls 20 points above the sheet's panel, on the area around it, which closes the
    // sheet without choosing an item.
    ui::test::tap(sheet, ui::Point(5, sheet->bgView()->frame().y() - 20));
    EXPECT_FALSE(screen->isOperationViewShow());
    EXPECT_FALSE(cell->hotCommendData()->isLongPress) << "the highlight goes with the sheet";
}

TEST_F(KXCommentsListVCTest, ASentCommentShowsAtTheTopWithTheWritersNicknameAndNoRefreshHeader)
{
    // Real scrolling: the refresh after a send scrolls the list back up.
    ui::Animation::setCompleteImmediately(false);
    logIn();
    KXCommentsListVC *screen = push(new KXCommentsListVC(kListTestNews, 0));
    ASSERT_TRUE(waitForPages(screen, 1));
    ui::TableView *table = screen->tableView();
    // Read down to the middle of the page, then comment.
    table->setContentOffset(ui::Point(0, 1000));
    screen->keyboard()->show();
    // The keyboard gets time to finish opening before the send, since animations really run in
    // this test.
    ui::test::runFor(400);
    sendTyped(screen, "看到这里了");
    ASSERT_TRUE(waitForPages(screen, 2));
    ASSERT_TRUE(ui::test::runUntil([&] { return !kxrefresh::headerRefreshing(table); }, 10000));
    // The header leaves its refreshing state before the list has come to rest, so the offset and
    // inset are read only after a further wait.
    ui::test::runFor(800);

    ASSERT_FALSE(screen->dataArray().isEmpty());
    EXPECT_EQ(screen->dataArray().first()->content, "看到这里了");
    EXPECT_EQ(screen->dataArray().first()->user_name, "峡谷旅人") << "the signed-in user's nickname";
    FeedTopicCommendCell *top = cellAt(screen, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->nameLbl()->text(), "峡谷旅人");
    EXPECT_EQ(table->contentOffset().y, 0) << "the list shows its first row at the top";
    EXPECT_EQ(table->contentInset().top, 0);
    ui::RefreshComponent *header = table->refreshHeader();
    EXPECT_EQ(header->state(), ui::RefreshComponent::State::Idle);
    const ui::Rect headerOnScreen = header->convertRectToView(header->bounds(), table);
    // Both values are in the table's coordinates. With the offset at 0, the header's lower edge
    // must be at 0 or above it to be out of sight.
    EXPECT_LE(headerOnScreen.maxY(), table->contentOffset().y) << "the refresh header is out of view";
}

// The refresh a sent comment starts at once, its page landing before the
// header's delayed refresh has moved the list (the order that showed the new
// rows from the old offset): wherever the user had read to, the new first
// page shows from its first row and no page is asked for beyond it.
TEST_F(KXCommentsListVCTest, ARefreshLandingWhileTheListIsReadFarDownShowsTheNewFirstPageFromItsFirstRow)
{
    struct Case {
        const char *where;
        int pagesRead;
        double offset;
    };
    const Case cases[] = {
        {"in the first page", 1, 1000},
        {"where the new page's last row shows", 2, 1500},
        {"past the new page's end", 2, 3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        // Starts the request count anew for each case, so the totals below depend only on
        // pagesRead. With two pages read there are 41 rows, and the refresh is the third request.
        server().reset();
        KXCommentsListVC *screen = push(new KXCommentsListVC(kListTestNews, 0));
        ASSERT_TRUE(waitForPages(screen, 1));
        if (c.pagesRead > 1) {
            scrollToEnd(screen);
            ASSERT_TRUE(waitForPages(screen, 2));
        }
        ui::TableView *table = screen->tableView();
        table->setContentOffset(ui::Point(0, c.offset));
        table->layoutIfNeeded();
        ASSERT_EQ(rows(screen), 20 * c.pagesRead + 1);

        // Called directly, without sending a comment, so that only the refresh and its page are
        // under test.
        screen->refreashDataOnSendFinish();
        ASSERT_TRUE(waitForPages(screen, c.pagesRead + 1));
        table->layoutIfNeeded();
        EXPECT_EQ(rows(screen), 21) << "the refresh's page alone";
        // The top is minus the inset, not plain 0, because an open refresh header may still add
        // one: an inset of 60 puts the first row's resting offset at -60.
        EXPECT_EQ(table->contentOffset().y, -table->contentInset().top) << "at the top as the rows change";
        FeedTopicCommendCell *first = cellAt(screen, 0);
        EXPECT_NE(first, nullptr) << "the first row shows";
        // The cell must show the very record that is now first in the list, which a cell left over
        // from the old rows would not.
        if (first)
            EXPECT_EQ(first->hotCommendData(), screen->dataArray().first());
        // A last row left in view would ask for a further page, so a moment is allowed for such a
        // request before counting.
        ui::test::runFor(200);
        EXPECT_EQ(server().requestsFor(kListTestPosts).size(), c.pagesRead + 1) << "no page below the new one";
        EXPECT_EQ(lastIdOf(c.pagesRead), "") << "the refresh asked from the top";
        // Takes the screen off and gives the event loop a turn, so the next case pushes its own
        // list instead of stacking it on this one.
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}
