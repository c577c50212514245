/*
 * Exercises the list of a user's comments against the test server: the requests it sends, its
 * titles and empty texts, the height and look of its rows, where taps lead, and how it takes
 * failed or late replies. A test sets the server's reply first, then calls open(), which pushes
 * the screen and waits for page one. Rows are then found by comment id, scrolled into view and
 * tapped. Request indexes count from the last server reset, and a test that resets the server
 * signs in again before it sets a new reply.
 */
#include "UserCenterScreenFixture.h"

#include "usercenter/MyCommentListCell.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/VZCommentListVC.h"

#include "comment/KXCommentsListVC.h"
#include "comment/VZFeedCommentDetail.h"
#include "core/LineView.h"
#include "core/kxl3.h"
#include "news/NewsScreens.h"
#include "post/PostScreens.h"
#include "post/VZFeedDetailVC.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZPostListData.h"

#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/controllers/NavigationController.h"
#include "ui/testing/TouchInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace {

// Names the list's request on the test server, both for setting replies and for reading back what
// was asked.
const QString kComments = QStringLiteral("user.mypost");

// Wraps the rows in the envelope the list expects from the server. An empty array gives a
// successful page without comments, which is how the placeholder is brought up.
QByteArray pageOf(const QJsonArray &rows)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"list_size", "10"}, {"data", rows}})
        .toJson(QJsonDocument::Compact);
}

// Builds a record without the server or a screen, so row heights can be computed straight from
// JSON.
std::shared_ptr<VZPostListData> record(const QJsonObject &json)
{
    auto row = std::make_shared<VZPostListData>();
    row->parse(json.toVariantMap());
    return row;
}

} // namespace

class VZCommentListVCTest : public UserCenterScreenFixture {
protected:
    void SetUp() override
    {
        UserCenterScreenFixture::SetUp();
        ASSERT_TRUE(NewsScreens::registerAll());
        ASSERT_TRUE(PostScreens::registerAll());
        // The opener is set on the class, not on one screen, so it has to be in place before a row
        // is tapped and stays until it is cleared.
        VZCommentListVC::setAnswerOpener([](const std::shared_ptr<VZPostListData> &answer) {
            return new VZFeedDetailVC(answer);
        });
    }
    void TearDown() override
    {
        // Cleared before the base fixture goes down; being static, the opener would otherwise
        // carry over into later tests.
        VZCommentListVC::setAnswerOpener({});
        UserCenterScreenFixture::TearDown();
    }
    // Type and user are set before the push, because the first request goes out once the screen is
    // shown. The default user is evaluated at each call, so after a new sign-in it is the current
    // one. A failed wait is only an EXPECT, since ASSERT cannot be used in a function that returns
    // a value.
    VZCommentListVC *open(qint64 type = 0, std::shared_ptr<KXUser> user = KXUser::me())
    {
        auto *screen = new VZCommentListVC();
        screen->setType(type);
        screen->setData(std::move(user));
        push(screen);
        EXPECT_TRUE(waitForPages(screen, kComments, 1));
        return screen;
    }
    // Returns -1 for an unknown id. Callers pass the index on unchecked, so the id has to be in
    // the reply the test has set.
    static int rowOf(const VZCommentListVC *screen, const QString &id)
    {
        const auto &rows = screen->tableController()->dataArray();
        for (size_t i = 0; i < rows.size(); ++i)
            if (std::any_cast<std::shared_ptr<VZPostListData>>(rows[i])->id == id)
                return int(i);
        return -1;
    }
    // Scrolls the row to the middle without animation, so its cell exists and lies where a tap can
    // reach it.
    MyCommentListCell *row(VZCommentListVC *screen, const QString &id)
    {
        const int index = rowOf(screen, id);
        screen->tableController()->tableView()->scrollToRow(ui::IndexPath::forRow(index, 0),
                                                            ui::TableViewScrollPosition::Middle, false);
        return rowAt<MyCommentListCell>(screen->tableController(), index);
    }
    // If nothing opens within 5 seconds this returns the list itself. A caller's cast to another
    // screen then gives null and its assertion fails.
    ui::ViewController *tapAndWaitForNextScreen(VZCommentListVC *screen, ui::View *target)
    {
        ui::test::tap(target);
        ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 5000);
        return navigation->topViewController();
    }
    // Waits for the list to finish appearing, so the next tap does not fall into the transition.
    void backTo(VZCommentListVC *screen)
    {
        navigation->popToViewController(screen, false);
        ui::test::runUntil([&] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 5000);
    }
};

TEST_F(VZCommentListVCTest, TheOwnListAsksForTheSignedInUserAndAnotherUsersIsTitledByPronoun)
{
    const QStringList before = recordedEvents();
    VZCommentListVC *own = open();
    EXPECT_EQ(own->title(), "我的评论");
    // The event belongs to the own list; the loop below expects none for another user's.
    EXPECT_EQ(recordedEvents().mid(before.size()).count("userCenter_replay"), 1);
    EXPECT_EQ(pageParam(kComments, 0, "page"), "1");
    EXPECT_EQ(pageParam(kComments, 0, "userid"), "10001");
    EXPECT_EQ(own->tableController()->dataArray().size(), 5u);
    EXPECT_TRUE(own->placeHolderView()->isHidden());
    navigation->popViewControllerAnimated(false);

    struct Case {
        QString sex;
        QString title;
    };
    // A sex of 2 gives the title its female pronoun and 1 the male one, while an empty value falls
    // back to the neutral ta.
    for (const Case &c : {Case{"2", "她的评论"}, Case{"", "ta的评论"}, Case{"1", "他的评论"}}) {
        // Empties the request log, so index 0 below is the request of the list opened in this
        // pass.
        server().reset();
        ASSERT_NO_FATAL_FAILURE(logInSample());
        server().setReply(kComments, 200, pageOf({}));
        auto user = std::make_shared<KXUser>();
        user->user_id = "10002";
        user->sex = c.sex;
        const QStringList earlier = recordedEvents();
        // Type 1 with a user other than the signed-in one: the request must carry 10002, not
        // 10001.
        VZCommentListVC *other = open(1, user);
        EXPECT_EQ(other->title(), c.title);
        EXPECT_EQ(pageParam(kComments, 0, "userid"), "10002");
        EXPECT_EQ(recordedEvents().mid(earlier.size()).count("userCenter_replay"), 0);
        EXPECT_FALSE(other->placeHolderView()->isHidden());
        EXPECT_EQ(other->placeHolderLable1()->text(), "ta还没有发表过任何话题");
        // Another user's empty list leaves the second line blank; only the own list fills it, as
        // checked at the end.
        EXPECT_EQ(other->placeHolderLable2()->text(), "");
        navigation->popViewControllerAnimated(false);
    }

    server().reset();
    ASSERT_NO_FATAL_FAILURE(logInSample());
    server().setReply(kComments, 200, pageOf({}));
    VZCommentListVC *empty = open();
    EXPECT_FALSE(empty->placeHolderView()->isHidden());
    EXPECT_EQ(empty->placeHolderLable1()->text(), "你还没有评论过任何话题");
    EXPECT_EQ(empty->placeHolderLable2()->text(), "潜水的人儿会寂寞哦");
}

// Each sample row stands for one kind of target: 7004 is a comment on news, 7001 a floor of a
// post, 7002 an answer below a floor, and 7005 belongs to a topic that is gone. A tap on the row
// and a tap on its title lead to different screens.
TEST_F(VZCommentListVCTest, ARowOpensWhereItsCommentStandsAndTheTitleTheItemItself)
{
    VZCommentListVC *screen = open();

    auto *news = dynamic_cast<KXCommentsListVC *>(tapAndWaitForNextScreen(screen, row(screen, "7004")));
    ASSERT_NE(news, nullptr) << "a comment on news opens the news item's comments";
    EXPECT_EQ(news->feedId(), "1001");
    backTo(screen);

    auto *post = dynamic_cast<VZFeedDetailVC *>(tapAndWaitForNextScreen(screen, row(screen, "7001")));
    ASSERT_NE(post, nullptr) << "a floor opens its post at that floor";
    EXPECT_EQ(post->feedID(), "5001");
    EXPECT_TRUE(post->isAnswer());
    // The post is opened at the comment's own floor, passed on as the last id.
    EXPECT_EQ(post->lastID(), "3");
    backTo(screen);

    auto *thread = dynamic_cast<VZFeedCommentDetail *>(tapAndWaitForNextScreen(screen, row(screen, "7002")));
    ASSERT_NE(thread, nullptr) << "an answer opens the thread of its floor";
    // The thread belongs to the floor that was answered, 6990, not to the tapped answer 7002.
    EXPECT_EQ(thread->post()->id, "6990");
    EXPECT_TRUE(thread->hasTime());
    backTo(screen);

    ui::test::tap(row(screen, "7005"));
    // There is no event to wait for when nothing should happen, so the loop gets 50 milliseconds
    // in which a wrong push would show.
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), screen) << "a gone topic opens nothing";

    ui::ViewController *item = tapAndWaitForNextScreen(screen, row(screen, "7005")->origionTitleBtn());
    EXPECT_STREQ(item->metaObject()->className(), "VZFeedDetailVC") << "the title opens even a gone topic";
    EXPECT_EQ(item->property("feedID").toString(), "5003");
    backTo(screen);
    ui::ViewController *page = tapAndWaitForNextScreen(screen, row(screen, "7004")->origionTitleBtn());
    // Class name and id are read through Qt's meta-object, so the check needs no header for this
    // screen. A missing property would read as an empty string and fail.
    EXPECT_STREQ(page->metaObject()->className(), "FeedInfomationVC");
    EXPECT_EQ(page->property("feedId").toString(), "1001");
}

TEST_F(VZCommentListVCTest, OnlyAnotherUsersAvatarOrNameOpensAProfile)
{
    // One row by the signed-in user 10001 and one by 10002, alike in structure, so only the author
    // can make the difference.
    server().setReply(kComments, 200,
                      pageOf({QJsonObject{{"id", "1"}, {"user_id", "10001"}, {"user_name", "sample"}, {"parent_id", "0"}},
                              QJsonObject{{"id", "2"}, {"user_id", "10002"}, {"user_name", "u10002"}, {"parent_id", "0"}}}));
    VZCommentListVC *screen = open();
    ui::test::tap(row(screen, "1")->avatar());
    ui::test::tap(row(screen, "1")->userName());
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), screen);
    auto *profile = dynamic_cast<UserDetailInfoVC *>(tapAndWaitForNextScreen(screen, row(screen, "2")->userName()));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->user_id, "10002");
    backTo(screen);
    profile = dynamic_cast<UserDetailInfoVC *>(tapAndWaitForNextScreen(screen, row(screen, "2")->avatar()));
    ASSERT_NE(profile, nullptr);
}

TEST_F(VZCommentListVCTest, HeightsAndQuotesFollowTheRecord)
{
    const double w = ui::Screen::bounds().width();
    const double col = MyCommentListCell::normalWidth();
    // The text column is the screen less 52 fixed points and a margin that scales from 8 at a
    // width of 375. That gives 315 on a 375 screen and about 261.17 on a 320 one.
    EXPECT_NEAR(col, w - 52 - w * 8 / 375, 1e-9);
    const QString five = "一行\n二行\n三行\n四行\n五行";
    const double one = MyCommentListCell::textHeight("短", col);
    ASSERT_GT(one, 0);
    // Makes sure five lines really exceed the limit of 40; otherwise the capped cases would not
    // test the cap.
    ASSERT_GT(MyCommentListCell::textHeight(five, col), 40);

    struct Case {
        QJsonObject json;
        double height;
    };
    const QJsonObject quoted{{"id", "q"}, {"user_name", "夜行猫"}, {"content", "短"}, {"status", "1"}};
    // Comment and quote are each capped at 40. On a 375 screen a direct comment takes its text
    // plus 79 and 24, and a quoting one its text plus 79 and 30 plus the quote. The last case
    // holds both a short to_post and a long parent_post, and its height of 40 for the quote shows
    // that topic_type 2 takes parent_post.
    const Case cases[] = {
        {QJsonObject{{"parent_id", "0"}, {"content", "短"}}, one + 79 + w * 24 / 375},
        {QJsonObject{{"parent_id", "0"}, {"content", five}}, 40 + 79 + w * 24 / 375},
        {QJsonObject{{"parent_id", "9"}, {"content", "短"}, {"topic_type", "1"}, {"to_post", quoted}},
         one + 79 + w * 30 / 375 + one},
        {QJsonObject{{"parent_id", "9"}, {"content", "短"}, {"topic_type", "2"}, {"to_post", quoted},
                     {"parent_post", QJsonObject{{"id", "p"}, {"content", five}}}},
         one + 79 + w * 30 / 375 + 40},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(MyCommentListCell::cellHeight(std::any(record(c.json))), c.height, 0.01)
            << QJsonDocument(c.json).toJson().toStdString();

    server().setReply(
        kComments, 200,
        pageOf({QJsonObject{{"id", "1"}, {"parent_id", "9"}, {"topic_is_dynamic", "1"}, {"content", five},
                            {"topic_type", "1"}, {"topic_user_name", "作者"}, {"topic_title", "标\n题"},
                            {"to_post", QJsonObject{{"id", "8"}, {"user_name", "甲"}, {"content", "原话"}, {"status", "0"}}},
                            {"parent_post", QJsonObject{{"id", "9"}, {"user_name", "乙"}, {"content", "楼层"}, {"status", "1"}}}},
                QJsonObject{{"id", "2"}, {"parent_id", "9"}, {"topic_is_dynamic", "0"}, {"content", "短"},
                            {"topic_type", "2"}, {"topic_title", "资讯标题"},
                            {"parent_post", QJsonObject{{"id", "9"}, {"user_name", "乙"}, {"content", "楼层"}, {"status", "1"}}}},
                QJsonObject{{"id", "3"}, {"parent_id", "0"}, {"content", "短"}, {"topic_type", "1"}}}));
    // Row 1 quotes a comment with status 0, row 2 one with status 1, and row 3 quotes nothing, so
    // each branch of the layout is on screen at once.
    VZCommentListVC *screen = open();
    MyCommentListCell *muted = row(screen, "1");
    EXPECT_EQ(muted->referencedLabel()->text(), "甲: 原话") << "a dynamic topic quotes to_post";
    EXPECT_EQ(muted->referencedLabel()->font(), ui::Font::systemFont(12)) << "a hidden comment is muted";
    EXPECT_TRUE(near(muted->referencedLabel()->textColor(), keyOnScreen("T2", false), 2));
    // The five-line comment is cut to the same 40 points that cellHeight() allows for.
    EXPECT_DOUBLE_EQ(muted->newCommentLabel()->frame().height(), 40);
    // The line break inside the title is dropped, so the button stays on one line: the two halves
    // come out joined behind the author's name.
    EXPECT_EQ(muted->origionTitleBtn()->currentTitle(), "作者：标题");
    EXPECT_FALSE(muted->commendLine()->isHidden());

    MyCommentListCell *plain = row(screen, "2");
    EXPECT_EQ(plain->referencedLabel()->text(), "乙: 楼层");
    EXPECT_EQ(plain->referencedLabel()->font(), ui::Font::systemFont(15));
    EXPECT_TRUE(near(plain->referencedLabel()->textColor(), keyOnScreen("T1", false), 2));
    // With topic_type 2 the title is prefixed with the word for news instead of an author.
    EXPECT_EQ(plain->origionTitleBtn()->currentTitle(), "资讯：资讯标题");
    // The title box hangs below whichever text comes last, with a gap of 12 at a width of 375. Row
    // 3 below has no quote, and there the gap counts from the comment itself.
    EXPECT_NEAR(plain->recWrapperView()->frame().y(), plain->referencedLabel()->frame().maxY() + w * 12 / 375, 0.01);

    MyCommentListCell *direct = row(screen, "3");
    EXPECT_TRUE(direct->referencedLabel()->isHidden());
    EXPECT_TRUE(direct->commendLine()->isHidden());
    EXPECT_NEAR(direct->recWrapperView()->frame().y(), direct->newCommentLabel()->frame().maxY() + w * 12 / 375, 0.01);
    EXPECT_LE(direct->recWrapperView()->frame().maxY(), direct->frame().height()) << "the title stays in the row";

    shotsInBothThemes("comments");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        ui::test::runFor(0);
        // Rendered at the finer scale because the separator lies within the last half point of the
        // row and is sampled 0.4 above its edge.
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        const double h = direct->frame().height();
        // Two probes near the foot: 3 points above the edge is the row's background, 0.4 above it
        // the separator, which has the tighter tolerance.
        EXPECT_TRUE(near(fineColorAt(fine, direct, ui::Point(w - 4, h - 3)), keyOnScreen("B2", night), 10));
        EXPECT_TRUE(near(fineColorAt(fine, direct, ui::Point(w / 2, h - 0.4)), keyOnScreen("L3", night), 6));
    }
    theme->switchToTheme(KXThemeTypeDay);
}

TEST_F(VZCommentListVCTest, ADeletionReloadsPageOneAndAFailedFirstPageOffersARetry)
{
    VZCommentListVC *screen = open();
    fnd::NotificationCenter::defaultCenter().post(VZCommentListVC::DeletedNotification, QVariant());
    ASSERT_TRUE(waitForPages(screen, kComments, 2));
    // Page 1 again, not page 2: a deletion starts the list over instead of loading more.
    EXPECT_EQ(pageParam(kComments, 1, "page"), "1");
    navigation->popViewControllerAnimated(false);

    server().reset();
    ASSERT_NO_FATAL_FAILURE(logInSample());
    server().setReply(kComments, 500, "<html>busy</html>", "text/html");
    VZCommentListVC *failing = open();
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    ui::Button *retry = kxl3::NoDataButton(failing);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->currentTitle(), "加载失败，请点击屏幕重新加载");
    // The good reply has to be in place before the tap, since the retry sends its request at once.
    server().setReply(kComments, 200, pageOf({QJsonObject{{"id", "1"}, {"parent_id", "0"}}}));
    ui::test::tap(retry);
    ASSERT_TRUE(waitForPages(failing, kComments, 2));
    EXPECT_EQ(failing->tableController()->dataArray().size(), 1u);

    // A failure once a page is in keeps the rows and offers no retry.
    server().setReply(kComments, 500, "<html>busy</html>", "text/html");
    // A refresh from the header is the third request of this screen. It fails, and the single row
    // loaded by the retry has to survive.
    failing->tableController()->headerBeginRefreshing(false);
    ASSERT_TRUE(waitForPages(failing, kComments, 3));
    EXPECT_EQ(failing->tableController()->dataArray().size(), 1u);
    // Either no button at all or one taken out of its superview counts as not offering a retry.
    EXPECT_TRUE(!kxl3::NoDataButton(failing) || !kxl3::NoDataButton(failing)->superview());
}

TEST_F(VZCommentListVCTest, AReplyAfterTheScreenIsGoneChangesNothing)
{
    // Holds the reply back for 300 milliseconds, long enough to drop the screen while its request
    // is still open.
    server().setDelay(kComments, 300);
    // A QPointer turns null when its object is deleted, which is how the test sees the screen go.
    // open() cannot be used here because it would wait for the page.
    QPointer<VZCommentListVC> screen = new VZCommentListVC();
    push(screen.data());
    // The request must have reached the server before the pop, or there would be no late reply to
    // test.
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor(kComments).isEmpty(); }, 5000));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return screen.isNull(); }, 5000));
    // The reply arrives with nobody to take it.
    ui::test::runFor(600);
    // After twice the delay the count is still one, so neither the pop nor the late reply caused
    // another request.
    EXPECT_EQ(server().requestsFor(kComments).size(), 1);
}
