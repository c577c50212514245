/*
 * Runs the topic list as a pushed screen against the development server, whose reply, status and
 * delay are set for each test. A test sets the reply first, since open() creates the screen by
 * name, pushes it and returns only when the first page has been answered. From there the tests
 * drive paging, taps, deletion notices and failures, and compare the table's records with the
 * requests the server counted. Replies set earlier are dropped when a test starts over with
 * reopenFresh().
 */
#include "UserCenterScreenFixture.h"

#include "usercenter/MyFeedsListVC.h"
#include "usercenter/UserCenterScreens.h"
#include "usercenter/UserDetailInfoVC.h"

#include "community/VZFeedsListCell.h"
#include "community/model/VZFeedListData.h"
#include "widgets/AvatarButton.h"
#include "core/kxl3.h"
#include "post/PostScreens.h"
#include "post/VZFeedDetailVC.h"

#include "foundation/ClassRegistry.h"
#include "foundation/NotificationCenter.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The key under which the server keeps this request's reply, delay and log; every helper and check
// must use the same one.
const QString kTopics = QStringLiteral("user.mytopic");

// A successful answer around the given rows. The list size travels as a string, and empty rows
// still make a valid page, which is what brings up the empty state.
QByteArray topicsPage(const QJsonArray &rows, const QString &listSize = QStringLiteral("10"))
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"list_size", listSize}, {"data", rows}})
        .toJson(QJsonDocument::Compact);
}

// The id is used for the topic as well and appears in the title and the body. The author becomes
// user_id, which decides whether a tap on the avatar opens a profile.
QJsonObject topicPost(const QString &id, const QString &author)
{
    return QJsonObject{{"id", id},          {"topic_id", id},       {"user_id", author},
                       {"user_name", "u" + author}, {"title", "标题" + id}, {"content", "正文" + id},
                       {"reply_time", "1715710000"}, {"comment_count", "1"}, {"good_count", "2"}};
}

// The topic count stays a string because "0" and an empty string are separate cases below.
std::shared_ptr<KXUser> topicsUser(const QString &id, const QString &sex, const QString &topics)
{
    auto user = std::make_shared<KXUser>();
    user->user_id = id;
    user->sex = sex;
    user->user_topic = topics;
    return user;
}

} // namespace

class MyFeedsListVCTest : public UserCenterScreenFixture {
protected:
    // Registration comes before any test body because open() can only create the list by a
    // registered name.
    void SetUp() override
    {
        UserCenterScreenFixture::SetUp();
        ASSERT_TRUE(PostScreens::registerAll());
        ASSERT_TRUE(UserCenterScreens::registerAll());
    }
    // Made by its registered name, as any opener would.
    MyFeedsListVC *open(qint64 type, std::shared_ptr<KXUser> user)
    {
        std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>("MyFeedsListVC");
        // Checked while the unique_ptr still owns the object, so a screen of the wrong type is
        // freed on the early return. Only after release() does the raw pointer go on to push().
        auto *screen = dynamic_cast<MyFeedsListVC *>(made.get());
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        made.release();
        // Type and user are set before the push, since the title, the request's user id and the
        // event all depend on them.
        screen->setType(type);
        screen->setData(std::move(user));
        push(screen);
        // A failed answer counts as a page too, so this also returns for a server that replies
        // with 500.
        EXPECT_TRUE(waitForPages(screen, kTopics, 1));
        return screen;
    }
    // Back to the root, server cleared, signed in again, in that order. Clearing restarts the
    // request log, so index 0 means the first request of the new round, and it discards replies,
    // so setReply() has to come after this call.
    void reopenFresh()
    {
        navigation->popToRootViewControllerAnimated(false);
        server().reset();
        ASSERT_NO_FATAL_FAILURE(logInSample());
    }
    // Position of the post in the table's data, or -1 if it isn't there. The rows are held as
    // std::any, and the cast throws if one holds another type.
    static int rowOf(const MyFeedsListVC *screen, const QString &id)
    {
        const auto &rows = screen->tableController()->dataArray();
        for (size_t i = 0; i < rows.size(); ++i)
            if (std::any_cast<std::shared_ptr<VZFeedListData>>(rows[i])->id == id)
                return int(i);
        return -1;
    }
    static QStringList idsOf(const MyFeedsListVC *screen)
    {
        QStringList ids;
        for (const std::any &row : screen->tableController()->dataArray())
            ids << std::any_cast<std::shared_ptr<VZFeedListData>>(row)->id;
        return ids;
    }
    // Scrolls without animation first, so the row is in place for a tap when the cell is fetched.
    // The cell belongs to the table and should be fetched anew after the rows change.
    VZFeedsListCell *row(MyFeedsListVC *screen, const QString &id)
    {
        const int index = rowOf(screen, id);
        EXPECT_GE(index, 0) << id.toStdString();
        screen->tableController()->tableView()->scrollToRow(ui::IndexPath::forRow(index, 0),
                                                            ui::TableViewScrollPosition::Middle, false);
        return rowAt<VZFeedsListCell>(screen->tableController(), index);
    }
};

// Type 0 is the user's own list, type 1 someone else's, where the title's pronoun follows the sex,
// and type 2 has neither title nor empty state. The event is recorded only for type 0 with a topic
// count of "0" or an empty one; with "3" it is not.
TEST_F(MyFeedsListVCTest, TitleEmptyStateAndEventFollowTheTypeAndTheUser)
{
    struct Case {
        qint64 type;
        QString sex;
        QString userTopic;
        QString title;
        bool hasEmptyState;
        QString empty;
        QString detail;
        int events;
    };
    const Case cases[] = {
        {0, "1", "0", "我的主题", true, "你还没有发表过任何主题", "快去动态里刷刷存在感吧", 1},
        {0, "1", "", "我的主题", true, "你还没有发表过任何主题", "快去动态里刷刷存在感吧", 1},
        {0, "1", "3", "我的主题", true, "你还没有发表过任何主题", "快去动态里刷刷存在感吧", 0},
        {1, "1", "0", "他的主题", true, "ta还没有发表过任何主题", "", 0},
        {1, "2", "0", "她的主题", true, "ta还没有发表过任何主题", "", 0},
        {1, "", "0", "ta的主题", true, "ta还没有发表过任何主题", "", 0},
        {2, "1", "0", "", false, "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("type %1 sex '%2' topics '%3'").arg(c.type).arg(c.sex, c.userTopic).toStdString());
        ASSERT_NO_FATAL_FAILURE(reopenFresh());
        server().setReply(kTopics, 200, topicsPage({}));
        // Events of earlier cases are still in the list, so only those added after this point are
        // counted.
        const QStringList before = recordedEvents();
        // 10001 is the signed-in user, 10002 somebody else.
        const QString id = c.type == 0 ? QStringLiteral("10001") : QStringLiteral("10002");
        MyFeedsListVC *screen = open(c.type, topicsUser(id, c.sex, c.userTopic));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(recordedEvents().mid(before.size()).count("userCenter_topic"), c.events);
        EXPECT_EQ(pageParam(kTopics, 0, "page"), "1");
        EXPECT_EQ(pageParam(kTopics, 0, "userid"), id);
        EXPECT_TRUE(screen->dataArray().has_value()) << "the list still loads";
        if (c.hasEmptyState) {
            ASSERT_NE(screen->placeHolderView(), nullptr);
            EXPECT_FALSE(screen->placeHolderView()->isHidden());
            EXPECT_EQ(screen->placeHolderLable1()->text(), c.empty);
            EXPECT_EQ(screen->placeHolderLable2()->text(), c.detail);
        } else {
            // Three outcomes count as no empty state: the view was never made, it is hidden, or it
            // isn't in the view tree.
            EXPECT_TRUE(!screen->placeHolderView() || screen->placeHolderView()->isHidden() ||
                        !screen->placeHolderView()->superview());
        }
    }

    // With posts the empty state stays hidden and every record's title is
    // already rendered when the page is in.
    ASSERT_NO_FATAL_FAILURE(reopenFresh());
    // No reply is set after the reset, so the server answers from its own sample data, which has
    // one post for this user.
    MyFeedsListVC *own = open(0, topicsUser("10001", "1", "1"));
    ASSERT_EQ(idsOf(own), QStringList{"5010"});
    EXPECT_TRUE(own->placeHolderView()->isHidden());
    const auto first = std::any_cast<std::shared_ptr<VZFeedListData>>(own->tableController()->dataArray().front());
    // Size and text are on the record before any row is asked for, so the table can use them
    // without rendering the title again.
    EXPECT_GT(first->contentSize.height, 0);
    EXPECT_FALSE(first->attString.isEmpty());
}

// A full first page of ten, then page 2 asked for twice while the first of the two requests is
// still waiting. The second must be dropped, or its rows would be added twice.
TEST_F(MyFeedsListVCTest, PagesFollowOneAnotherAndASecondRequestInFlightIsIgnored)
{
    QJsonArray full;
    for (int i = 0; i < 10; ++i)
        full.append(topicPost(QString::number(6000 + i), "10001"));
    server().setReply(kTopics, 200, topicsPage(full));
    MyFeedsListVC *screen = open(0, topicsUser("10001", "1", "10"));
    ASSERT_EQ(screen->tableController()->dataArray().size(), 10u);

    server().setReply(kTopics, 200, topicsPage({topicPost("6100", "10001")}));
    // Holds the answer back for 1.5 seconds, so the request is certain to be open when the second
    // call comes.
    server().setDelay(kTopics, 1500);
    KXModelTableViewController &list = *screen->tableController();
    screen->tableVCGetDataWithLastItemPageDesc(list, std::any(), 2, true);
    // The handle is -1 when nothing is being loaded; any other value marks a request in flight.
    EXPECT_NE(screen->getDataHandl(), -1);
    EXPECT_TRUE(ui::Toast::isVisible()) << "the progress overlay shows while the page loads";
    screen->tableVCGetDataWithLastItemPageDesc(list, std::any(), 2, true);
    ASSERT_TRUE(waitForPages(screen, kTopics, 2));
    server().setDelay(kTopics, 0);
    // Lets events already queued run, so a late extra request or the closing of the overlay would
    // show in the checks below.
    ui::test::runFor(0);
    // One for the first page and one for page 2; a third would mean the repeated call got through.
    EXPECT_EQ(server().requestsFor(kTopics).size(), 2);
    EXPECT_EQ(pageParam(kTopics, 1, "page"), "2");
    // 10 + 1: the second page is added to the first and doesn't replace it.
    EXPECT_EQ(screen->tableController()->dataArray().size(), 11u);
    EXPECT_FALSE(ui::Toast::isVisible());
}

// Two posts by different authors in one list, so the same tap on an avatar can be compared for the
// signed-in user and for somebody else.
TEST_F(MyFeedsListVCTest, ARowOpensThePostAndOnlyAnotherAuthorsAvatarAProfile)
{
    server().setReply(kTopics, 200, topicsPage({topicPost("5010", "10001"), topicPost("5011", "10002")}));
    MyFeedsListVC *screen = open(2, topicsUser("10002", "1", "2"));

    ui::test::tap(row(screen, "5011"));
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 10000));
    auto *detail = dynamic_cast<VZFeedDetailVC *>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->feedData(), nullptr);
    EXPECT_EQ(detail->feedData()->id, "5011");
    // The list must be on top again before the next tap, which would otherwise land on the detail
    // screen.
    navigation->popToViewController(screen, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 10000));

    ui::test::tap(row(screen, "5010")->avatarButton());
    // There is no event to wait for when nothing should happen, so the loop runs for 50 ms to give
    // a wrong push time to appear.
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), screen) << "the signed-in user's own avatar opens nothing";

    ui::test::tap(row(screen, "5011")->avatarButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 10000));
    auto *profile = dynamic_cast<UserDetailInfoVC *>(navigation->topViewController());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->user_id, "10002");
}

// Deletion reaches the list as a notification carrying a record. Unknown ids and an empty value
// must leave the rows alone, and none of it may cause a request.
TEST_F(MyFeedsListVCTest, ADeletedPostLeavesTheListWithoutARequest)
{
    server().setReply(kTopics, 200, topicsPage({topicPost("1", "10001"), topicPost("2", "10001"), topicPost("3", "10001")}));
    MyFeedsListVC *screen = open(0, topicsUser("10001", "1", "3"));
    ASSERT_EQ(idsOf(screen), (QStringList{"1", "2", "3"}));
    // Taken as a starting point, so the check below depends on the change in the table's rows and
    // not on their total.
    const int tableRows = screen->tableController()->tableView()->numberOfRows(0);

    // A new record with nothing but the id, so the match has to be made by id and not by pointer.
    auto gone = std::make_shared<VZFeedListData>();
    gone->id = "2";
    fnd::NotificationCenter::defaultCenter().post(MyFeedsListVC::DeletedNotification, QVariant::fromValue(gone));
    ASSERT_TRUE(ui::test::runUntil([&] { return idsOf(screen) == QStringList{"1", "3"}; }, 10000));
    EXPECT_EQ(screen->tableController()->tableView()->numberOfRows(0), tableRows - 1) << "the table shows the removal";

    auto stranger = std::make_shared<VZFeedListData>();
    stranger->id = "99";
    fnd::NotificationCenter::defaultCenter().post(MyFeedsListVC::DeletedNotification, QVariant::fromValue(stranger));
    fnd::NotificationCenter::defaultCenter().post(MyFeedsListVC::DeletedNotification, QVariant());
    ui::test::runFor(0);
    EXPECT_EQ(idsOf(screen), (QStringList{"1", "3"}));
    EXPECT_EQ(server().requestsFor(kTopics).size(), 1) << "a deletion never asks the server again";
}

// Three answers in a row: a failure with no rows, a success through the retry button, and a failed
// refresh with rows present. Only the first may offer the button.
TEST_F(MyFeedsListVCTest, AFailureShowsNoToastAndOnlyTheFirstOffersToLoadAgain)
{
    server().setReply(kTopics, 500, "<html>busy</html>", "text/html");
    MyFeedsListVC *screen = open(0, topicsUser("10001", "1", "1"));
    EXPECT_FALSE(ui::Toast::isVisible()) << "a failed page says nothing";
    ui::Button *retry = kxl3::NoDataButton(screen);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->currentTitle(), "加载失败，请点击屏幕重新加载");

    server().setReply(kTopics, 200, topicsPage({topicPost("1", "10001")}));
    ui::test::tap(retry);
    ASSERT_TRUE(waitForPages(screen, kTopics, 2));
    EXPECT_EQ(idsOf(screen), QStringList{"1"});
    // The button may be gone altogether or merely taken out of the view tree; both count as not
    // offered.
    EXPECT_TRUE(!kxl3::NoDataButton(screen) || !kxl3::NoDataButton(screen)->superview());

    server().setReply(kTopics, 500, "<html>busy</html>", "text/html");
    // The third request comes from the table's header, as with a pull to refresh. It fails, and
    // the row already loaded must survive it.
    screen->tableController()->headerBeginRefreshing(false);
    ASSERT_TRUE(waitForPages(screen, kTopics, 3));
    EXPECT_EQ(idsOf(screen), QStringList{"1"}) << "the rows stay";
    EXPECT_FALSE(ui::Toast::isVisible());
    EXPECT_TRUE(!kxl3::NoDataButton(screen) || !kxl3::NoDataButton(screen)->superview());
}

// Besides the pictures of the whole list, one thin line is checked by colour in each theme.
TEST_F(MyFeedsListVCTest, TheListIsDrawnInBothThemesWithEachRowsSeparator)
{
    server().setReply(kTopics, 200, topicsPage({topicPost("5020", "10001"), topicPost("5021", "10001")}));
    MyFeedsListVC *screen = open(0, topicsUser("10001", "1", "2"));
    VZFeedsListCell *first = row(screen, "5020");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->backView(), nullptr);
    const double w = first->backView()->frame().width();
    shotsInBothThemes("my-feeds-list");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        ui::test::runFor(0);
        // Rendered at a finer scale because the line is only half a point high; the sample at 0.1
        // points lies inside it, at the middle of the width.
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        // The half-point line along the top of the gap under the row.
        EXPECT_TRUE(near(fineColorAt(fine, first->backView(), ui::Point(w / 2, 0.1)), keyOnScreen("L2", night), 6));
    }
    // Leaves the day theme behind, whichever theme the loop ended with.
    theme->switchToTheme(KXThemeTypeDay);
}
