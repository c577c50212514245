#include "MessageScreenFixture.h"

#include "push/VZNotificationListData.h"
#include "push/VZTopicRemindVC.h"

#include "comment/KXCommentsListVC.h"
#include "comment/VZFeedCommentDetail.h"
#include "post/VZFeedDetailVC.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/VZCommentListCell.h"

#include "foundation/Reachability.h"

namespace {

const QString kRemindListAction = QStringLiteral("notification.list");
const QString kRemindTruncateAction = QStringLiteral("notification.truncate");

using Tap = VZTopicRemindVC::Tap;
using Reminder = VZTopicRemindVC::Record;

} // namespace

class VZTopicRemindVCTest : public MessageScreenFixture {
protected:
    void TearDown() override
    {
        fnd::Reachability::shared().setForcedStatus(std::nullopt);
        MessageScreenFixture::TearDown();
    }
    VZTopicRemindVC *open() { return push(new VZTopicRemindVC([this] { ++reads; }, [this] { ++clears; })); }

    int reads = 0;
    int clears = 0;
};

TEST(VZTopicRemindVCTapTest, ATapOpensByTheFirstRuleThatHolds)
{
    struct Case {
        const char *why;
        QString frompost, topicType, fromType, toType, topicStatus, topost;
        Tap tap;
    };
    const Case cases[] = {
        {"the comment is gone, whatever else", "0", "2", "1", "0", "1", "1", Tap::Deleted},
        {"missing status reads 0", "", "2", "1", "0", "1", "1", Tap::Deleted},
        {"topic type 2, even with the floor gone", "1", "2", "2", "1", "1", "0", Tap::TopicComments},
        {"a reply on the post that is gone", "1", "0", "1", "0", "0", "1", Tap::Deleted},
        {"a reply on the post", "1", "0", "1", "0", "1", "1", Tap::Post},
        {"a reply on a floor ignores the post's status", "1", "0", "1", "3", "0", "1", Tap::Post},
        {"a comment on a floor that is gone", "1", "0", "2", "1", "1", "0", Tap::Deleted},
        {"a comment with to_type 0 and the floor gone still opens", "1", "0", "2", "0", "1", "0", Tap::CommentDetail},
        {"a comment on a match's news", "1", "6", "2", "1", "1", "1", Tap::NewsComments},
        {"a comment in a floor", "1", "0", "2", "1", "1", "1", Tap::CommentDetail},
        {"another kind of comment", "1", "0", "3", "0", "1", "1", Tap::Nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        VZNotificationListData r;
        r.frompost_status = c.frompost;
        r.topic_type = c.topicType;
        r.from_type = c.fromType;
        r.to_type = c.toType;
        r.topic_status = c.topicStatus;
        r.topost_status = c.topost;
        EXPECT_EQ(VZTopicRemindVC::tapFor(r), c.tap);
    }
}

TEST_F(VZTopicRemindVCTest, PagesAreReadInTurnAndATapOpensTheRightScreenOrSaysItIsGone)
{
    VZTopicRemindVC *screen = open();
    EXPECT_EQ(screen->title(), "评论提醒");
    KXModelTableViewController *list = screen->tableController();
    ASSERT_TRUE(waitForRows(list, 10));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(pageParam(kRemindListAction, 0, "last_id"), "0");
    list->footerRefreshing();
    ASSERT_TRUE(waitForRows(list, 20));
    EXPECT_EQ(reads, 2);
    const Reminder tenth = std::any_cast<Reminder>(list->dataArray().at(9));
    EXPECT_EQ(pageParam(kRemindListAction, 1, "last_id"), tenth->id) << "the page below the last row";

    auto *row = rowAt<VZCommentListCell>(list, 0);
    ASSERT_NE(row, nullptr) << "the application's reminder row";
    EXPECT_EQ(row->type(), 1);

    // One reminder of each kind the seed holds, opened in turn.
    QSet<int> seen;
    for (const std::any &item : list->dataArray()) {
        const Reminder r = std::any_cast<Reminder>(item);
        const Tap tap = VZTopicRemindVC::tapFor(*r);
        if (seen.contains(int(tap)))
            continue;
        seen.insert(int(tap));
        SCOPED_TRACE(r->id.toStdString());
        ui::Toast::dismiss();
        screen->open(r);
        ui::test::runFor(0);
        ui::ViewController *top = navigation->topViewController();
        switch (tap) {
        case Tap::Deleted:
            EXPECT_EQ(ui::Toast::status(), "该内容已被删除");
            EXPECT_EQ(top, screen);
            continue;
        case Tap::Nothing:
            EXPECT_EQ(top, screen);
            continue;
        case Tap::TopicComments:
        case Tap::NewsComments:
            EXPECT_NE(dynamic_cast<KXCommentsListVC *>(top), nullptr);
            if (tap == Tap::NewsComments)
                EXPECT_EQ(dynamic_cast<KXCommentsListVC *>(top)->matchId(), r->related_id);
            break;
        case Tap::Post:
            EXPECT_NE(dynamic_cast<VZFeedDetailVC *>(top), nullptr);
            break;
        case Tap::CommentDetail:
            EXPECT_NE(dynamic_cast<VZFeedCommentDetail *>(top), nullptr);
            break;
        case Tap::Profile:
            break;
        }
        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 10000));
    }
    EXPECT_TRUE(seen.contains(int(Tap::Deleted)) && seen.contains(int(Tap::Post)) && seen.contains(int(Tap::CommentDetail)))
        << "the seed covers the tap cases";
}

TEST_F(VZTopicRemindVCTest, DeleteAllNeedsTheNetworkAndTheServersYes)
{
    VZTopicRemindVC *screen = open();
    KXModelTableViewController *list = screen->tableController();
    ASSERT_TRUE(waitForRows(list, 10));
    const QString newest = std::any_cast<Reminder>(list->dataArray().front())->id;

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    screen->deleteAll();
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "确定删除全部提醒？");
    ASSERT_TRUE(answerAlert("确定"));
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    ui::test::runFor(100);
    EXPECT_EQ(requestCount(kRemindTruncateAction), 0);
    EXPECT_EQ(list->dataArray().size(), 10u);
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);

    server().setReply(kRemindTruncateAction, 200, R"({"code":500,"message":"busy"})");
    screen->deleteAll();
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(waitForRequests(kRemindTruncateAction, 1));
    EXPECT_EQ(pageParam(kRemindTruncateAction, 0, "max_id"), newest);
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == "删除失败"; }, 10000));
    EXPECT_EQ(list->dataArray().size(), 10u) << "a refused delete keeps the rows";
    EXPECT_EQ(clears, 0);

    server().reset();
    screen->deleteAll();
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(ui::test::runUntil([&] { return list->dataArray().empty(); }, 10000));
    EXPECT_EQ(clears, 1);
    EXPECT_NE(ui::test::findViewWithText(screen->view(), "消息列表为空"), nullptr);
    screen->deleteAll();
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(VZTopicRemindVCTest, TheScreenInEachLook)
{
    forEachLook<VZTopicRemindVC>("reminders", [this] { return open(); },
                                 [this](VZTopicRemindVC *screen, const QImage &image, bool night) {
                                     KXModelTableViewController *list = screen->tableController();
                                     ASSERT_TRUE(waitForRows(list, 10));
                                     if (image.isNull())
                                         return;
                                     auto *row = rowAt<VZCommentListCell>(list, 0);
                                     ASSERT_NE(row, nullptr);
                                     EXPECT_TRUE(near(colorAt(image, list->tableView(),
                                                              ui::Point(list->tableView()->frame().width() - 3, 3)),
                                                      keyOnScreen("B2", night), 10));
                                 });
}
