// The news detail screen's hot comments under the article: the article
// view's cells report to the screen, which likes the comment (after a login),
// keeps the raised count on a failure, and opens the authors' profiles;
// against the development server's kept comment likes.
#include "../newsscreen/FeedInfomationVCFixture.h"

#include "news/FeedInfomationWebView.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"

#include "comment/FeedTopicCommendCell.h"
#include "usercenter/UserDetailInfoVC.h"

#include "ui/table/IndexPath.h"
#include "ui/table/TableView.h"

#include <QList>
#include <QString>

#include <memory>

namespace {

// Each test takes a cell from the article view's table and the record behind the same row, calls
// the screen's cell callback directly, then reads the record, the server's request list or the
// navigation stack. cellOf() and recordOf() must be given the same row, as nothing else ties the
// two together.
class FeedInfomationVCHotCommentsTest : public FeedInfomationVCFixture {
protected:
    static constexpr int kHotCommentsPageMs = 20000;

    FeedInfomationVC *openWithComments()
    {
        // The wait goes on past the settled screen until the comment list has rows, because
        // cellOf() and recordOf() need one. A timeout only records a failure and the screen is
        // still returned, so the tests check webView() before using it.
        FeedInfomationVC *screen = push(kPlainNews);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] {
                return settled(screen) && screen->webView() && !screen->webView()->hotCommentArray().isEmpty();
            },
            kHotCommentsPageMs));
        return screen;
    }
    // The row's cell in the article view's table (the table is as tall as
    // its rows, so every row has one).
    static FeedTopicCommendCell *cellOf(FeedInfomationVC *screen, int row)
    {
        // Layout comes first so that the table has made its cells when the row is asked for. A row
        // without a cell, or with a cell of another class, gives null.
        ui::TableView *table = screen->webView()->hotCommentTableView();
        table->layoutIfNeeded();
        return dynamic_cast<FeedTopicCommendCell *>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
    static std::shared_ptr<NewsHotCommentModelData> recordOf(FeedInfomationVC *screen, int row)
    {
        // The shared pointer keeps a record alive after the list has been replaced; the first test
        // compares such an old record with its successor.
        return screen->webView()->hotCommentArray().recordAt(row);
    }
    static QList<QJsonObject> likes() { return server().requestsFor("useraction.add"); }
};

TEST_F(FeedInfomationVCHotCommentsTest, ALikeAsksForALoginThenGoesOutOnceAndTheServerKeepsIt)
{
    FeedInfomationVC *screen = openWithComments();
    ASSERT_NE(screen->webView(), nullptr);
    FeedTopicCommendCell *cell = cellOf(screen, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(dynamic_cast<FeedInfomationVC *>(cell->delegate()), screen) << "the article view hands the screen over";
    const std::shared_ptr<NewsHotCommentModelData> record = recordOf(screen, 0);
    const QString commentId = record->id;
    const qint64 before = record->good_count.toLongLong();
    ASSERT_EQ(record->is_up, "0");

    screen->feedTopicCommendCellPraiseTheCommend(cell);
    ASSERT_TRUE(waitForLogin());
    // The pause gives a request sent despite the missing login time to reach the server, so the
    // empty list below means something.
    ui::test::runFor(50);
    EXPECT_TRUE(likes().isEmpty());
    EXPECT_EQ(record->good_count.toLongLong(), before);
    // The login dialog is dismissed unused and the login made separately, so the like sent later
    // comes from the second tap and not from one held back by the dialog.
    navigation->dismissViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([this] { return !navigation->presentedViewController(); }));

    logIn();
    screen->feedTopicCommendCellPraiseTheCommend(cell);
    // No event loop runs between the tap and these two checks, so the count and the flag must
    // change before the server answers. The handle returns to -1 once the request is over.
    EXPECT_EQ(record->good_count.toLongLong(), before + 1);
    EXPECT_EQ(record->is_up, "1");
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->cellFuncHandl() == -1; }, kFeedInfoWaitMs));
    ASSERT_EQ(likes().size(), 1);
    const QJsonObject params = paramsOf(likes().first());
    EXPECT_EQ(params.value("target_type").toString(), "1");
    EXPECT_EQ(params.value("target_id").toString(), commentId);
    EXPECT_EQ(params.value("action").toString(), "0");
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None) << "the overlay went with the answer";
    screen->feedTopicCommendCellPraiseTheCommend(cell);
    ui::test::runFor(50);
    EXPECT_EQ(likes().size(), 1) << "a liked comment is not liked again";

    // The next hot comments come from the server with the like kept.
    KXURLCache::clearCacheWithParam({{"api", "news.gethotcomment"}});
    screen->obtainHotCommend();
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->hotCommendRequestHandle() == -1; }, kFeedInfoWaitMs));
    const std::shared_ptr<NewsHotCommentModelData> fresh = recordOf(screen, 0);
    // A new record proves that the list was rebuilt. On the old one the checks below would pass
    // merely because the tap had raised its count locally.
    ASSERT_NE(fresh, record);
    EXPECT_EQ(fresh->id, commentId);
    EXPECT_EQ(fresh->is_up, "1");
    EXPECT_EQ(fresh->good_count.toLongLong(), before + 1);
}

TEST_F(FeedInfomationVCHotCommentsTest, AFailedLikeToastsAndKeepsTheRaisedCount)
{
    logIn();
    FeedInfomationVC *screen = openWithComments();
    ASSERT_NE(screen->webView(), nullptr);
    // The HTTP status is 200, so the request itself succeeds and the failure has to be read from
    // the body.
    server().setReply("useraction.add", 200, businessFailure("点赞失败"));
    FeedTopicCommendCell *cell = cellOf(screen, 1);
    ASSERT_NE(cell, nullptr);
    const std::shared_ptr<NewsHotCommentModelData> record = recordOf(screen, 1);
    const qint64 before = record->good_count.toLongLong();
    screen->feedTopicCommendCellPraiseTheCommend(cell);
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Error, "点赞失败"));
    EXPECT_EQ(screen->cellFuncHandl(), -1);
    // The raised count is not taken back: a comment with 7 likes still shows 8 after the refusal,
    // and it stays marked as liked.
    EXPECT_EQ(record->good_count.toLongLong(), before + 1);
    EXPECT_EQ(record->is_up, "1");
}

TEST_F(FeedInfomationVCHotCommentsTest, TheAuthorAndTheQuotedAuthorOpenTheirProfiles)
{
    ASSERT_TRUE(UserDetailInfoVC::registerByName());
    FeedInfomationVC *screen = openWithComments();
    ASSERT_NE(screen->webView(), nullptr);
    FeedTopicCommendCell *cell = cellOf(screen, 0);
    ASSERT_NE(cell, nullptr);
    const std::shared_ptr<NewsHotCommentModelData> record = recordOf(screen, 0);
    ASSERT_NE(record->parent, nullptr);
    // The quoted author's id is changed after the cell was made, so the callback has to find the
    // new value in the shared record.
    record->parent->user_id = "40009";

    struct Case {
        const char *desc;
        bool quoted;
        QString userId;
    };
    for (const Case &c : {Case{"the author", false, record->user_id}, Case{"the quoted author", true, "40009"}}) {
        if (c.quoted)
            screen->feedTopicCommendCellSeeSubCommendUserInfo(cell);
        else
            screen->feedTopicCommendCellSeeUserInfo(cell);
        ui::test::runFor(0);
        auto *profile = dynamic_cast<UserDetailInfoVC *>(navigation->topViewController());
        ASSERT_NE(profile, nullptr) << c.desc;
        ASSERT_NE(profile->user(), nullptr) << c.desc;
        EXPECT_EQ(profile->user()->user_id, c.userId) << c.desc;
        // Each case must start from the news screen. With the first profile left on top, the
        // second case could not tell its own profile from the earlier one.
        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen; })) << c.desc;
    }
}

} // namespace
