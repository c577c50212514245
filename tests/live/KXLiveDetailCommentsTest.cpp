// The live room's comments on the development server: the hot comments as
// one page with their heading and the strip's height, the topic's counters in
// the bar, the like and dislike of the topic with their one shared request,
// the comment likes, replies and the authors' profiles.
#include "LiveDetailFixture.h"
#include "LiveProfileStandIn.h"

#include "match/HotCommentResponder.h"
#include "match/TNBLiveRoomData.h"

#include "../core/QStringPrinter.h"

#include "comment/CommentKeyBoard.h"
#include "comment/CommentViewModel.h"
#include "comment/FeedTopicCommendCell.h"
#include "comment/KXCommentsListVC.h"
#include "community/model/VZDynamicDataData.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"

#include "ui/table/TableView.h"

using namespace livetest;

namespace {

const QString kRoomHotAction = QStringLiteral("news.gethotcomment");
const QString kRoomCountersAction = QStringLiteral("topic.getdynamic");
const QString kRoomAddAction = QStringLiteral("useraction.add");
const QString kRoomDeleteAction = QStringLiteral("useraction.delete");
// The server's room whose topic has two hot comments, and one with none.
const QString kRoomWithComments = QStringLiteral("9009");
const QString kRoomWithout = QStringLiteral("9002");

class KXLiveDetailCommentsTest : public LiveDetailFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LiveDetailFixture::SetUp());
        ASSERT_TRUE(LiveProfileStandIn::registerAsProfile());
    }
    // Opens a room and waits in turn for the request for hot comments, the topic's counters and
    // the filled table, so that a test can count requests and compare numbers from a steady state.
    // It uses EXPECT because gtest's fatal assertions need a function returning void.
    KXLiveDetailVC *openSettled(const QString &room)
    {
        KXLiveDetailVC *page = open(room);
        EXPECT_TRUE(page && waitRequests(kRoomHotAction, 1));
        // A handle of -1 means that no request is running. Both halves matter: the counters have
        // to be there and their request has to be over.
        EXPECT_TRUE(ui::test::runUntil(
            [page] { return page->backViewData() && page->getDynamicHandl() == -1; }, kWaitMs));
        // Compares the table's rows with the page's comments. In a room without comments both are
        // empty, so this holds at once.
        EXPECT_TRUE(ui::test::runUntil(
            [page] { return int(page->tableVC()->dataArray().size()) == int(page->dataArray().size()); }, kWaitMs));
        ui::test::runFor(50);
        return page;
    }
    // Returns the parameters of the request at this zero-based position among those sent for the
    // action. When there is no such request the object is empty, so a comparison with a real value
    // fails instead of reading past the end.
    static QJsonObject param(const QString &action, int index)
    {
        const QList<QJsonObject> sent = server().requestsFor(action);
        return index < sent.size() ? sent.at(index).value("params").toObject() : QJsonObject();
    }
    // Lays the table out first so that its rows exist. The result is null when the row has no cell
    // or a cell of another type, so callers check it before use.
    static FeedTopicCommendCell *cellAt(KXLiveDetailVC *page, int row)
    {
        ui::TableView *table = page->tableVC()->tableView();
        table->layoutIfNeeded();
        return dynamic_cast<FeedTopicCommendCell *>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
    ui::ViewController *top() const { return navigation->topViewController(); }
    // Takes any presented controller for the login, without looking at its type. An earlier one
    // must therefore be dismissed before this can tell anything new.
    bool loginShown() const { return navigation->presentedViewController() != nullptr; }
};

TEST_F(KXLiveDetailCommentsTest, TheHotCommentsAreOnePageUnderTheirHeading)
{
    // The strip is 55 points higher in the room with comments, 140 against 85, and there hotView
    // is visible as well.
    const struct {
        QString room;
        size_t comments;
        double strip;
    } cases[] = {{kRoomWithout, 0, 85}, {kRoomWithComments, 2, 140}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.room.toStdString());
        KXLiveDetailVC *page = openSettled(c.room);
        ASSERT_TRUE(page);
        // The request carries the id of the room's topic, not the room number the page was opened
        // with.
        EXPECT_EQ(param(kRoomHotAction, 0).value("id").toString(), page->data()->topic_id);
        ASSERT_EQ(page->dataArray().size(), c.comments);
        EXPECT_EQ(page->tableVC()->dataArray().size(), c.comments);
        EXPECT_EQ(page->hotView()->isHidden(), c.comments == 0);
        EXPECT_EQ(page->personHeadView()->frame().height(), c.strip);
        if (c.comments) {
            FeedTopicCommendCell *cell = cellAt(page, 0);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->indexPath().row, 0);
            // Scrolled to the end the list asks for nothing more.
            const int before = int(server().requestsFor(kRoomHotAction).size());
            ui::TableView *table = page->tableVC()->tableView();
            // The content height less the visible height is the furthest offset of the list. A
            // list shorter than its frame would give a negative value, for example 300 - 500 =
            // -200, which max turns into 0.
            table->setContentOffset(ui::Point(0, std::max(0.0, table->contentSize().height - table->frame().height())));
            // There is no condition to wait for when nothing should happen, so a fixed time gives
            // an unwanted request the chance to show up.
            ui::test::runFor(300);
            EXPECT_EQ(int(server().requestsFor(kRoomHotAction).size()), before);
            EXPECT_EQ(page->tableVC()->dataArray().size(), c.comments);
        }
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(20);
        // The next room reads its request at position 0 again, so the log of this room has to be
        // cleared first.
        server().reset();
    }
}

TEST_F(KXLiveDetailCommentsTest, TheCountersFillTheBarAndALikeAndItsTakingBackChangeThem)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    KXLiveDetailVC *page = openSettled(kRoomWithComments);
    ASSERT_TRUE(page);
    const QString topic = page->data()->topic_id;
    EXPECT_EQ(param(kRoomCountersAction, 0).value("topicId").toString(), topic);
    // Taken as a number before the first tap, as the base for the expected counts.
    const qint64 likes = page->backViewData()->good_count.toLongLong();
    EXPECT_EQ(page->commentViewdata()->likeCnt, page->backViewData()->good_count);
    EXPECT_EQ(page->commentViewdata()->topicID.value_or(""), topic);
    EXPECT_EQ(page->commentViewdata()->btnState, 0);

    // Holds the answer back for 1500 ms, so the second tap falls into the running request and the
    // count and state checked next come from the tap itself, not from the server.
    server().setDelay(kRoomAddAction, 1500);
    page->onBtnClicked(1);
    page->onBtnClicked(1);
    // Two taps add one. With 12 likes the bar shows 13, not 14, and it does so before the answer
    // arrives.
    EXPECT_EQ(page->commentViewdata()->likeCnt, QString::number(likes + 1));
    EXPECT_EQ(page->commentViewdata()->btnState, 1);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->goodDownHandl() == -1; }, kWaitMs));
    EXPECT_EQ(server().requestsFor(kRoomAddAction).size(), 1) << "the second tap while it ran sent nothing";
    EXPECT_EQ(param(kRoomAddAction, 0).value("target_type").toString(), "0");
    EXPECT_EQ(param(kRoomAddAction, 0).value("target_id").toString(), topic);

    // The state is now 1, so the same button takes the like back: it sends the delete action and
    // returns the bar to the first count and to state 0.
    page->onBtnClicked(1);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->goodDownHandl() == -1; }, kWaitMs));
    ASSERT_EQ(server().requestsFor(kRoomDeleteAction).size(), 1) << "a like taken back";
    EXPECT_EQ(param(kRoomDeleteAction, 0).value("action").toString(), "0");
    EXPECT_EQ(page->commentViewdata()->likeCnt, QString::number(likes));
    EXPECT_EQ(page->commentViewdata()->btnState, 0);

    // Dislike and take it back.
    const qint64 dislikes = page->backViewData()->bad_count.toLongLong();
    // Button 2 is the dislike and gives state 2, where the like gives state 1 and neither of them
    // gives 0.
    page->onBtnClicked(2);
    EXPECT_EQ(page->commentViewdata()->btnState, 2);
    EXPECT_EQ(page->commentViewdata()->unLikeCnt, QString::number(dislikes + 1));
    // Like and dislike share this one handle. A tap before it is back at -1 would be dropped, and
    // the dislike would not be taken back.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->goodDownHandl() == -1; }, kWaitMs));
    page->onBtnClicked(2);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->goodDownHandl() == -1; }, kWaitMs));
    EXPECT_EQ(page->commentViewdata()->unLikeCnt, QString::number(dislikes));
    EXPECT_EQ(page->commentViewdata()->btnState, 0);
    // Position 0 holds the like taken back earlier with action "0"; this second delete names the
    // dislike with "1".
    EXPECT_EQ(param(kRoomDeleteAction, 1).value("action").toString(), "1");
}

TEST_F(KXLiveDetailCommentsTest, TakingBackALikeAtOneShowsZero)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    KXLiveDetailVC *page = openSettled(kRoomWithComments);
    ASSERT_TRUE(page);
    // The held counters are set by hand after the page has settled, so no late answer overwrites
    // them. The topic then counts as liked once, and the tap takes the count from 1 to 0.
    page->backViewData()->had_good = "1";
    page->backViewData()->good_count = "1";
    page->onBtnClicked(1);
    EXPECT_EQ(page->commentViewdata()->likeCnt, "0");
    EXPECT_EQ(page->commentViewdata()->btnState, 0);
    ASSERT_TRUE(waitRequests(kRoomDeleteAction, 1));
}

TEST_F(KXLiveDetailCommentsTest, ALikeBeforeTheCountersShowsZerosWithNoState)
{
    // Keeps the counters away for four seconds, so that the tap meets a page without them. The
    // test uses open rather than openSettled, which would wait for those very counters.
    server().setDelay(kRoomCountersAction, 4000);
    KXLiveDetailVC *page = open(kRoomWithComments);
    ASSERT_TRUE(page);
    ASSERT_FALSE(page->backViewData());
    page->onBtnClicked(1);
    ASSERT_TRUE(waitRequests(kRoomAddAction, 1)) << "sent all the same";
    // Without counters the like is not added to the bar: the three counts read "0" and the state
    // stays 0, although the request went out.
    EXPECT_EQ(page->commentViewdata()->likeCnt, "0");
    EXPECT_EQ(page->commentViewdata()->unLikeCnt, "0");
    EXPECT_EQ(page->commentViewdata()->commentCnt, "0");
    EXPECT_EQ(page->commentViewdata()->btnState, 0);
}

TEST_F(KXLiveDetailCommentsTest, ACommentLikeCountsOnceAndALikedOneIgnoresTheTap)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    KXLiveDetailVC *page = openSettled(kRoomWithComments);
    ASSERT_TRUE(page);
    HotCommentResponder *responder = page->commentResponder();
    FeedTopicCommendCell *first = cellAt(page, 0);
    FeedTopicCommendCell *second = cellAt(page, 1);
    ASSERT_TRUE(first && second);
    const auto comment = page->dataArray()[0];
    const auto liked = page->dataArray()[1];
    // The pointer leads to the page's own comment, so the change reaches what the responder reads.
    // The count is copied next, before the tap could alter it.
    liked->is_up = "1";
    const QString likedCount = liked->good_count;
    const qint64 count = comment->good_count.toLongLong();

    // The liked comment is tapped first. Had that tap sent anything, the total of one request
    // checked below would be two.
    responder->feedTopicCommendCellPraiseTheCommend(second);
    EXPECT_EQ(liked->good_count, likedCount);
    responder->feedTopicCommendCellPraiseTheCommend(first);
    EXPECT_EQ(comment->good_count, QString::number(count + 1)) << "at once";
    EXPECT_EQ(comment->is_up, "1");
    // A comment's like runs on the responder's own handle, apart from the one the topic's like and
    // dislike share.
    ASSERT_TRUE(ui::test::runUntil([&] { return responder->praiseHandle() == -1; }, kWaitMs));
    ASSERT_EQ(server().requestsFor(kRoomAddAction).size(), 1);
    // Comments and topics are liked through the same action; target_type tells them apart, "1" for
    // a comment and "0" for the topic.
    EXPECT_EQ(param(kRoomAddAction, 0).value("target_type").toString(), "1");
    EXPECT_EQ(param(kRoomAddAction, 0).value("target_id").toString(), comment->id);
}

TEST_F(KXLiveDetailCommentsTest, RepliesNameTheAuthorWithoutASpaceAndSignedOutAskForALogin)
{
    // Opened without signing in, since the first tap has to lead to the login.
    KXLiveDetailVC *page = openSettled(kRoomWithComments);
    ASSERT_TRUE(page);
    FeedTopicCommendCell *cell = cellAt(page, 0);
    ASSERT_TRUE(cell);
    const auto comment = page->dataArray()[0];
    page->commentResponder()->feedTopicCommendCellContentDidTap(comment, ui::Point(10, 10), cell);
    ASSERT_TRUE(ui::test::runUntil([&] { return loginShown(); }, kWaitMs)) << "signed out";
    navigation->dismissViewControllerAnimated(false);
    // The login must be gone before the second tap, because the last check of this test takes any
    // presented controller for it.
    ASSERT_TRUE(ui::test::runUntil([&] { return !loginShown(); }, kWaitMs));

    ASSERT_NO_FATAL_FAILURE(signIn());
    page->commentResponder()->feedTopicCommendCellContentDidTap(comment, ui::Point(10, 10), cell);
    // parentID stays empty until a reply begins, so its first value marks the moment when the
    // target and the keyboard can be checked.
    ASSERT_TRUE(ui::test::runUntil([&] { return page->commentViewdata()->parentID.has_value(); }, kWaitMs));
    EXPECT_EQ(page->commentViewdata()->parentID.value_or(""), comment->id);
    EXPECT_EQ(page->commentViewdata()->topicID.value_or(""), page->data()->topic_id);
    ASSERT_TRUE(page->keyboard());
    EXPECT_EQ(page->keyboard()->placeHolder(), "回复:" + comment->user_name);
    EXPECT_FALSE(loginShown());
}

TEST_F(KXLiveDetailCommentsTest, BothProfilePagesOpenByTheirAuthors)
{
    KXLiveDetailVC *page = openSettled(kRoomWithComments);
    ASSERT_TRUE(page);
    FeedTopicCommendCell *cell = cellAt(page, 1);
    ASSERT_TRUE(cell);
    const auto comment = page->dataArray()[1];
    page->commentResponder()->feedTopicCommendCellSeeUserInfo(cell);
    ASSERT_TRUE(ui::test::runUntil([&] { return top() != page; }, kWaitMs));
    auto *profile = dynamic_cast<LiveProfileStandIn *>(top());
    ASSERT_TRUE(profile && profile->user());
    EXPECT_EQ(profile->user()->user_id, comment->user_id);
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return top() == page; }, kWaitMs));

    page->commentResponder()->feedTopicCommendCellSeeSubCommendUserInfo(cell);
    // Nothing should open here, so the test waits a fixed time and then looks whether the page is
    // still on top.
    ui::test::runFor(50);
    EXPECT_EQ(top(), page) << "the comment quotes nobody";
    // The parent object exists even when nothing is quoted. Once it has an id and a user, the same
    // tap on the same cell opens the quoted author's page.
    comment->parent->id = "5";
    comment->parent->user_id = "40777";
    page->commentResponder()->feedTopicCommendCellSeeSubCommendUserInfo(cell);
    ASSERT_TRUE(ui::test::runUntil([&] { return top() != page; }, kWaitMs));
    profile = dynamic_cast<LiveProfileStandIn *>(top());
    ASSERT_TRUE(profile && profile->user());
    EXPECT_EQ(profile->user()->user_id, "40777");
}

TEST_F(KXLiveDetailCommentsTest, TheCommentButtonOpensTheListWithTheHeldCounters)
{
    KXLiveDetailVC *page = openSettled(kRoomWithComments);
    ASSERT_TRUE(page);
    page->onKeyboardViewComment();
    ASSERT_TRUE(ui::test::runUntil([&] { return top() != page; }, kWaitMs));
    auto *list = dynamic_cast<KXCommentsListVC *>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->feedId(), page->data()->topic_id);
    // The state handed to the list must match the counters the page already holds.
    const auto handed = page->commentListState();
    EXPECT_EQ(handed->topicID.value_or(""), page->data()->topic_id);
    EXPECT_EQ(handed->likeCnt, page->backViewData()->good_count);
    EXPECT_EQ(handed->commentCnt, page->backViewData()->comment_count);
}

} // namespace
