// The match page's comments on the development server: the text-live row,
// the hot comments and the more button; the bar's like, dislike and comment
// list; replies, praises, the action sheet next to the finger, the authors'
// profiles, sharing, the text-live page and the guess bar.
#include "MatchBrowserStandIn.h"
#include "MatchProfileStandIn.h"
#include "MatchScreenFixture.h"

#include "match/GameEventDetailVC.h"
#include "match/GameEventMoreCommentsCell.h"
#include "match/GameEventShareCell.h"
#include "match/HotCommentResponder.h"

#include "../core/QStringPrinter.h"
#include "../account/SampleLogin.h"

#include "account/ShareSheet.h"
#include "comment/CommentKeyBoard.h"
#include "comment/CommentViewModel.h"
#include "comment/FeedTopicCommendCell.h"
#include "comment/KXCommentOperationView.h"
#include "comment/KXCommentsListVC.h"
#include "community/model/VZDynamicDataData.h"
#include "guess/BetInfoV2Data.h"
#include "guess/screens/GuessScreens.h"
#include "guess/screens/KXGuessDetailVC.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"
#include "video/PlayerController.h"

#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QUrl>

#include <functional>

using namespace matchtest;

namespace {

// The action names under which replies are scripted and sent requests are looked up. A wrong one
// would find no requests, which the checks for an empty list could not notice.
const QString kCommentsGuessAction = QStringLiteral("bet.infov2");
const QString kCommentsMatchAction = QStringLiteral("competition.match");
const QString kCommentsUserAction = QStringLiteral("useraction.add");
const QString kCommentsHotAction = QStringLiteral("news.gethotcomment");
// The server's match whose item has three hot comments, and one with none.
const QString kCommentsMatch = QStringLiteral("3101");
const QString kCommentsQuietMatch = QStringLiteral("3102");

// Wraps an object as a successful reply. What a test passes becomes the value of the outer
// \"data\" key, so a reply with an inner \"data\" has to bring that level itself.
QByteArray commentsEnvelope(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson(QJsonDocument::Compact);
}

class GameEventDetailCommentsTest : public MatchScreenFixture {
protected:
    // The base set-up is wrapped because a fatal failure inside a called function leaves only that
    // function. Without the wrapper this one would go on with a half-built fixture.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MatchScreenFixture::SetUp());
        ASSERT_TRUE(MatchBrowserStandIn::registerAsBrowser());
        ASSERT_TRUE(MatchProfileStandIn::registerAsProfile());
        ASSERT_TRUE(GuessScreens::registerAll());
        // No guess question: the 70-point header, and no bet status.
        server().setReply(kCommentsGuessAction, 200, commentsEnvelope(QJsonObject{{"id", "1"}}));
    }
    // An operation view or a login left by a failed test is removed first, while the window and
    // the navigation are still there for the base class to take down.
    void TearDown() override
    {
        KXCommentOperationView::hiddenInView(window);
        if (navigation->presentedViewController())
            navigation->dismissViewControllerAnimated(false);
        MatchScreenFixture::TearDown();
    }
    // Returns the page once the match, its counts, the comments and the guess have arrived and
    // none of those requests runs. The replay is not waited for, so a test of the player has to do
    // that itself. A timeout records a failure but the page is still returned, so checking the
    // pointer afterwards does not reveal it.
    GameEventDetailVC *open(const QString &matchID)
    {
        auto *page = new GameEventDetailVC();
        page->setMatchID(matchID);
        push(page);
        EXPECT_TRUE(ui::test::runUntil(
            [page] {
                return page->matchDetail() && page->dynamicData() && page->commentHandle() == -1
                       && page->dynamicHandle() == -1 && !page->guessRunning();
            },
            20000));
        // Rows must be laid out before the tests ask the table for their rectangles.
        page->view()->layoutIfNeeded();
        return page;
    }
    // Scrolls the row into view so that the table has a cell for it, then returns that cell, or
    // null if it is of another type. The row's top is put 40 below the table's top where possible:
    // a row at 500 gives offset 460, one at 20 gives 0. As every call moves the table, a test that
    // needs an exact offset sets it afterwards.
    template <class Cell>
    Cell *cellAt(GameEventDetailVC *page, int row, int section)
    {
        ui::TableView *table = page->tableView();
        const ui::IndexPath path = ui::IndexPath::forRow(row, section);
        const ui::Rect rect = table->rectForRow(path);
        table->setContentOffset(ui::Point(0, std::max(0.0, rect.minY() - 40)));
        table->layoutIfNeeded();
        return dynamic_cast<Cell *>(table->cellForRow(path));
    }
    ui::ViewController *top() const { return navigation->topViewController(); }
    // Reports that some other screen is on top but not which, so callers cast the new one to the
    // type they expect. The screen passed in must be the one on top before the action.
    bool waitTop(ui::ViewController *before) const
    {
        return ui::test::runUntil([&] { return top() != before; }, 20000);
    }
    // An index beyond the requests sent gives an empty object, so the caller's comparison fails
    // with a readable message instead of reading outside the list.
    static QJsonObject param(const QString &action, int index)
    {
        const QList<QJsonObject> sent = server().requestsFor(action);
        return index < sent.size() ? sent.at(index).value("params").toObject() : QJsonObject();
    }
    // Any presented screen counts as the login, so a presented screen must be dismissed before the
    // next check.
    bool loginShown() const { return navigation->presentedViewController() != nullptr; }
};

TEST_F(GameEventDetailCommentsTest, TheRowsFollowTheHotComments)
{
    // The quiet match has just the text-live row and an empty second section. Three hot comments
    // add the heading to the first section and give the second 3 + 1 = 4 rows, the last for the
    // more button.
    const struct {
        QString match;
        int head, comments;
    } cases[] = {{kCommentsQuietMatch, 1, 0}, {kCommentsMatch, 2, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.match.toStdString());
        GameEventDetailVC *page = open(c.match);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->numberOfSections(*page->tableView()), 2);
        EXPECT_EQ(page->numberOfRows(*page->tableView(), 0), c.head);
        EXPECT_EQ(page->numberOfRows(*page->tableView(), 1), c.comments);
        // Index 0 is the current round's request because the server is reset at the end of each
        // round.
        EXPECT_EQ(param(kCommentsHotAction, 0).value("id").toString(), "m" + c.match) << "the match's item";
        auto *live = cellAt<GameEventShareCell>(page, 0, 0);
        ASSERT_TRUE(live);
        EXPECT_EQ(page->tableView()->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 40);
        EXPECT_FALSE(live->liveImage()->isHidden());
        EXPECT_FALSE(live->textButton()->isHidden());
        EXPECT_EQ(live->textButton()->title(ui::ControlStateNormal), "文字直播");
        EXPECT_FALSE(live->shareButton()->isHidden());
        navigation->popViewControllerAnimated(false);
        // The reset also drops the guess reply scripted in SetUp, so it is scripted again for the
        // next round. Otherwise the second page would get another guess and perhaps another
        // header.
        server().reset();
        server().setReply(kCommentsGuessAction, 200, commentsEnvelope(QJsonObject{{"id", "1"}}));
    }
}

TEST_F(GameEventDetailCommentsTest, TheHeadingTheCommentsAndTheMoreButton)
{
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    // The rows below rely on this count: comments at 0 to 2 and the more button at 3.
    ASSERT_EQ(page->commentArray().size(), 3u);
    auto *heading = cellAt<GameEventShareCell>(page, 1, 0);
    ASSERT_TRUE(heading);
    // The heading uses the same cell type as the text-live row, with the image and the share
    // button hidden and the text replaced.
    EXPECT_TRUE(heading->liveImage()->isHidden());
    EXPECT_EQ(heading->textButton()->title(ui::ControlStateNormal), "最热评论");
    EXPECT_TRUE(heading->shareButton()->isHidden());
    for (int i = 0; i < 3; ++i) {
        auto *cell = cellAt<FeedTopicCommendCell>(page, i, 1);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->indexPath().row, i);
        // The table must give each row the height the cell class works out for that very comment,
        // or a text would be cut or followed by a gap.
        EXPECT_EQ(page->tableView()->rectForRow(ui::IndexPath::forRow(i, 1)).height(),
                  FeedTopicCommendCell::cellHeight(*page->commentArray()[size_t(i)]));
    }
    auto *more = cellAt<GameEventMoreCommentsCell>(page, 3, 1);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->moreButton()->title(ui::ControlStateNormal), "查看更多评论");
    EXPECT_EQ(more->moreButton()->frame().size, ui::Size(window->bounds().width(), 40));
}

TEST_F(GameEventDetailCommentsTest, WithoutATextLivePageOnlyTheShareButtonShows)
{
    // The match has no \"webview\" value but does have a share record, which separates the two
    // buttons: the text-live one needs the first, the share one does not.
    const QJsonObject data{{"match_id", "3101"},
                           {"item_id", "m3101"},
                           {"status", "0"},
                           {"timestamp", 1'800'000'000.0},
                           {"teams", QJsonArray{QJsonObject{{"name", "晨曦"}}, QJsonObject{{"name", "怒潮"}}}},
                           {"share", QJsonObject{{"title", "T"}, {"desc", "D"}, {"pic", ""}, {"url", "http://127.0.0.1/s"}}}};
    server().setReply(kCommentsMatchAction, 200, commentsEnvelope(data));
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    auto *live = cellAt<GameEventShareCell>(page, 0, 0);
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->liveImage()->isHidden());
    EXPECT_TRUE(live->textButton()->isHidden());
    EXPECT_FALSE(live->shareButton()->isHidden());
    ui::ViewController *before = top();
    // Called directly because the hidden button cannot be tapped: the method itself must also do
    // nothing without an address.
    page->goWebVC();
    ui::test::runFor(50);
    EXPECT_EQ(top(), before) << "no page to open";
}

TEST_F(GameEventDetailCommentsTest, TwoQuickLikesSendOneRequestAndALaterTapAnother)
{
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    const qint64 start = page->dynamicData()->good_count.toLongLong();
    // Holds the first like on its way, so that the second tap surely meets a running request.
    server().setDelay(kCommentsUserAction, 1500);
    page->onBtnClicked(1);
    // Ignored while the handle of the first like is set: it sends no request and does not raise
    // the count again.
    page->onBtnClicked(1);
    // The count is raised before the server has answered, so it is checked without a wait: from 5
    // it would be 6 here, not 7.
    EXPECT_EQ(page->commentViewdata()->likeCnt, QString::number(start + 1)) << "raised at once, once";
    EXPECT_EQ(page->commentViewdata()->btnState, 1);
    EXPECT_EQ(page->commentViewdata()->topicID.value_or(""), "m3101");
    ASSERT_TRUE(ui::test::runUntil([page] { return page->goodHandle() == -1; }, 20000));
    EXPECT_EQ(server().requestsFor(kCommentsUserAction).size(), 1);
    const QJsonObject sent = param(kCommentsUserAction, 0);
    // Type 0 stands with the match's own item here, while a comment's praise is sent with type 1.
    EXPECT_EQ(sent.value("target_type").toString(), "0");
    EXPECT_EQ(sent.value("target_id").toString(), "m3101");
    EXPECT_EQ(sent.value("action").toString(), "0");

    // The page does not look at its own like before sending.
    page->onBtnClicked(1);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->goodHandle() == -1; }, 20000));
    // Once the handle is back at -1 a further tap is sent although the page already shows its
    // like, and the count goes up a second time.
    EXPECT_EQ(server().requestsFor(kCommentsUserAction).size(), 2);
    EXPECT_EQ(page->commentViewdata()->likeCnt, QString::number(start + 2));
}

TEST_F(GameEventDetailCommentsTest, ADislikeShowsTheDislikedStateAndTheRaisedCount)
{
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    // Read from the state the bar shows, since that is what the tap has to raise.
    const qint64 start = page->commentViewdata()->unLikeCnt.toLongLong();
    page->onBtnClicked(2);
    EXPECT_EQ(page->commentViewdata()->btnState, 2);
    EXPECT_EQ(page->commentViewdata()->unLikeCnt, QString::number(start + 1));
    // The tap is also written into the counts the page holds, not just into the bar's state, so
    // both agree before the reply.
    EXPECT_EQ(page->dynamicData()->had_bad, "1");
    ASSERT_TRUE(waitRequests(kCommentsUserAction, 1));
    // A dislike goes out through the same request as a like, told apart by action 1 instead of 0.
    EXPECT_EQ(param(kCommentsUserAction, 0).value("action").toString(), "1");
    // The server counts it for this requester: the next counts agree.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->goodHandle() == -1; }, 20000));
    page->loadDynamic();
    ASSERT_TRUE(ui::test::runUntil([page] { return page->dynamicHandle() == -1; }, 20000));
    // Still one more than at the start: the fresh counts replace the raised number and do not add
    // to it.
    EXPECT_EQ(page->commentViewdata()->unLikeCnt, QString::number(start + 1));
    EXPECT_EQ(page->commentViewdata()->btnState, 2);
}

TEST_F(GameEventDetailCommentsTest, SignedOutReplyPraiseAndTheGuessBarAskForALogin)
{
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    auto *cell = cellAt<FeedTopicCommendCell>(page, 0, 1);
    ASSERT_TRUE(cell);
    const auto comment = page->commentArray()[0];
    HotCommentResponder *responder = page->commentResponder();
    // Five ways to something that needs an account: replying to a comment, replying to the quoted
    // comment, praising, and the guess bar called directly and through the header's button. They
    // capture locals by reference, so they may run only inside this test.
    const std::function<void()> actions[] = {
        [&] { responder->feedTopicCommendCellContentDidTap(comment, ui::Point(10, 10), cell); },
        [&] { responder->feedTopicCommendcellSubCommendDidTap(comment->parent, ui::Point(10, 10), cell); },
        [&] { responder->feedTopicCommendCellPraiseTheCommend(cell); },
        [&] { page->guessDetailMatch(*page->headerMatchView(), "11", "1"); },
        // The match header's own bet button reaches the page once it shows a match.
        [&] { page->headerMatchView()->betAction(page->headerMatchView()->leftBetButton()); },
    };
    // Checked first because the header passes its bet button on to the page only when it shows a
    // match. Otherwise the last action would fail for another reason.
    ASSERT_TRUE(page->headerMatchView()->isMatchData());
    int i = 0;
    for (const auto &act : actions) {
        SCOPED_TRACE(i++);
        act();
        ASSERT_TRUE(ui::test::runUntil([&] { return loginShown(); }, 20000));
        navigation->dismissViewControllerAnimated(false);
        // Each login has to be gone before the next action, or the next wait would be satisfied by
        // the old one.
        ASSERT_TRUE(ui::test::runUntil([&] { return !loginShown(); }, 20000));
    }
    // The praise stopped at the login before touching the comment, so no local count or mark has
    // to be taken back.
    EXPECT_EQ(comment->is_up, "0");
    EXPECT_TRUE(server().requestsFor(kCommentsUserAction).isEmpty());
    EXPECT_EQ(top(), page);
}

TEST_F(GameEventDetailCommentsTest, AReplyOpensTheKeyboardForTheCommentWithoutASpace)
{
    // Signed in before the page opens, so that the reply goes to the keyboard and not to the
    // login.
    ASSERT_NO_FATAL_FAILURE(testsupport::logInSample());
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    auto *cell = cellAt<FeedTopicCommendCell>(page, 0, 1);
    ASSERT_TRUE(cell);
    const auto comment = page->commentArray()[0];
    page->commentResponder()->feedTopicCommendCellContentDidTap(comment, ui::Point(10, 10), cell);
    // The parent id is empty until a reply has been started, so its arrival marks the moment when
    // the checks can begin.
    ASSERT_TRUE(ui::test::runUntil([&] { return page->commentViewdata()->parentID.has_value(); }, 20000));
    EXPECT_EQ(page->commentViewdata()->parentID.value_or(""), comment->id);
    // The reply names two targets: the comment as parent and, unchanged, the match's item as
    // topic.
    EXPECT_EQ(page->commentViewdata()->topicID.value_or(""), "m3101");
    ASSERT_TRUE(page->keyboard());
    // The name follows the colon directly, and this exact comparison fails if a space is put
    // between them.
    EXPECT_EQ(page->keyboard()->placeHolder(), "回复:" + comment->user_name);
    EXPECT_FALSE(loginShown());
}

TEST_F(GameEventDetailCommentsTest, APraiseRaisesTheCountOnceAndAPraisedCommentIsLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(testsupport::logInSample());
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    HotCommentResponder *responder = page->commentResponder();
    auto *first = cellAt<FeedTopicCommendCell>(page, 0, 1);
    ASSERT_TRUE(first);
    const auto comment = page->commentArray()[0];
    const qint64 count = comment->good_count.toLongLong();
    responder->feedTopicCommendCellPraiseTheCommend(first);
    EXPECT_EQ(comment->good_count, QString::number(count + 1)) << "at once";
    EXPECT_EQ(comment->is_up, "1");
    // Praises run under the responder's own handle, separate from the page's goodHandle for likes
    // of the match.
    ASSERT_TRUE(ui::test::runUntil([&] { return responder->praiseHandle() == -1; }, 20000));
    ASSERT_EQ(server().requestsFor(kCommentsUserAction).size(), 1);
    // Type 1 with the comment's id marks the target as a comment, and action 0 is the same value
    // as for a like.
    EXPECT_EQ(param(kCommentsUserAction, 0).value("target_type").toString(), "1");
    EXPECT_EQ(param(kCommentsUserAction, 0).value("target_id").toString(), comment->id);
    EXPECT_EQ(param(kCommentsUserAction, 0).value("action").toString(), "0");

    // Praised ones, this one and one the server marks, stay as they are.
    auto *second = cellAt<FeedTopicCommendCell>(page, 1, 1);
    ASSERT_TRUE(second);
    const auto marked = page->commentArray()[1];
    // Marks the comment as praised on the shared object that the responder reads, which stands in
    // for a mark from the server.
    marked->is_up = "1";
    const QString markedCount = marked->good_count;
    // The first cell is fetched again because reaching the second one has scrolled the table
    // since.
    responder->feedTopicCommendCellPraiseTheCommend(cellAt<FeedTopicCommendCell>(page, 0, 1));
    responder->feedTopicCommendCellPraiseTheCommend(second);
    ui::test::runFor(100);
    // The single request is the first praise. Neither the comment praised here nor the one marked
    // as praised has sent another.
    EXPECT_EQ(server().requestsFor(kCommentsUserAction).size(), 1);
    EXPECT_EQ(comment->good_count, QString::number(count + 1));
    EXPECT_EQ(marked->good_count, markedCount);

    // The server kept the praise for this user.
    page->loadComment();
    ASSERT_TRUE(ui::test::runUntil([&] { return page->commentHandle() == -1; }, 20000));
    ASSERT_FALSE(page->commentArray().empty());
    // Read through the page's array and not through the earlier pointer, because the reload may
    // have put new objects there.
    EXPECT_EQ(page->commentArray()[0]->is_up, "1");
    EXPECT_EQ(page->commentArray()[0]->good_count, QString::number(count + 1));
}

// Three positions of the pressed comment: 10 points cut off at the top, 10 cut off at the bottom,
// and fully in view. The first two must be scrolled just far enough before the sheet opens, the
// third must not move the table.
TEST_F(GameEventDetailCommentsTest, TheActionSheetScrollsAHalfHiddenCommentIntoViewFirst)
{
    enum class Where { TopHidden, BottomHidden, Visible };
    for (Where where : {Where::TopHidden, Where::BottomHidden, Where::Visible}) {
        SCOPED_TRACE(int(where));
        GameEventDetailVC *page = open(kCommentsMatch);
        ASSERT_TRUE(page);
        ui::TableView *table = page->tableView();
        // The last comment serves for the bottom case, since it lies far enough down for the
        // offset worked out below not to be negative.
        const int row = where == Where::BottomHidden ? 2 : 0;
        // The sheet goes by the cell's own frame in the table.
        FeedTopicCommendCell *cell = cellAt<FeedTopicCommendCell>(page, row, 1);
        ASSERT_TRUE(cell);
        const ui::Rect frame = cell->frame();
        const double visible = table->frame().height();
        double offset = 0;
        double expected = 0;
        switch (where) {
        case Where::TopHidden:
            // For a cell from 300 to 380 this is offset 310, which hides its first 10 points. The
            // sheet should bring the table back to 300, the cell's top edge.
            offset = frame.minY() + 10;
            expected = frame.minY();
            break;
        case Where::BottomHidden:
            // For a cell ending at 900 in a table 500 high this is offset 390, so the view ends at
            // 890 and cuts 10 points. The expected offset 400 lines up both bottom edges.
            offset = frame.maxY() - visible - 10;
            expected = frame.maxY() - visible;
            break;
        case Where::Visible:
            offset = frame.minY() - 10;
            expected = offset;
            break;
        }
        // A negative offset lies outside the content, so the case would not test the position it
        // is named for.
        ASSERT_GE(offset, 0);
        table->setContentOffset(ui::Point(0, offset));
        table->layoutIfNeeded();
        // Moving the table must leave the same cell at the same place, because the expected offset
        // was worked out from its frame.
        ASSERT_EQ(cell, table->cellForRow(ui::IndexPath::forRow(row, 1)));
        ASSERT_EQ(cell->frame(), frame);
        HotCommentResponder *responder = page->commentResponder();
        responder->feedTopicCommendCellMainCommendDidLongPrss(page->commentArray()[size_t(row)], ui::Point(20, 20), cell);
        // Nothing has to be scrolled here, so the sheet must be up when the call returns. In the
        // other two cases it may come later, which the wait below allows for.
        if (where == Where::Visible)
            EXPECT_TRUE(responder->isOperationViewShow()) << "at once";
        ASSERT_TRUE(ui::test::runUntil([&] { return responder->isOperationViewShow(); }, 20000));
        EXPECT_NEAR(table->contentOffset().y, expected, 0.5);
        EXPECT_TRUE(ui::test::findViewOfType<KXCommentOperationView>(page->view()));
        // A second press while it is open shows nothing new.
        responder->feedTopicCommendCellMainCommendDidLongPrss(page->commentArray()[size_t(row)], ui::Point(20, 20), cell);
        // Long enough for a second sheet to appear, if the press had started one, before the
        // sheets are counted.
        ui::test::runFor(400);
        int sheets = 0;
        // Goes through the page's direct subviews and counts, since a search for the first sheet
        // could not tell one from two.
        for (ui::View *child : page->view()->subviews())
            sheets += dynamic_cast<KXCommentOperationView *>(child) ? 1 : 0;
        EXPECT_EQ(sheets, 1);
        auto *sheet = ui::test::findViewOfType<KXCommentOperationView>(page->view());
        ASSERT_TRUE(sheet);
        sheet->hiden();
        // The responder must learn that the sheet has closed, because its flag is what turns away
        // a second press.
        EXPECT_TRUE(ui::test::runUntil([&] { return !responder->isOperationViewShow(); }, 20000));
        navigation->popViewControllerAnimated(false);
        // Lets the popped page finish before the next round opens another one.
        ui::test::runFor(20);
    }
}

TEST_F(GameEventDetailCommentsTest, ShareUsesTypeTenWithTheMatchsValues)
{
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    auto *live = cellAt<GameEventShareCell>(page, 0, 0);
    ASSERT_TRUE(live);
    live->shareButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ShareSheet *sheet = nullptr;
    // The search assigns its result inside the condition, so the pointer is already set when the
    // wait succeeds.
    ASSERT_TRUE(ui::test::runUntil([&] { return (sheet = ui::test::findViewOfType<ShareSheet>(window)) != nullptr; }, 20000));
    const auto &share = page->matchDetail()->share;
    // The share record is a pointer that can be empty, so it is checked before its fields are
    // read.
    ASSERT_TRUE(share);
    EXPECT_EQ(sheet->type(), 10);
    EXPECT_EQ(sheet->shareTitle(), share->title);
    EXPECT_EQ(sheet->shareContent(), share->desc);
    EXPECT_EQ(sheet->shareURL(), share->url);
    EXPECT_EQ(sheet->shareImg().toString(), share->pic);
    // The sheet was found in the window and not in the page, so it is taken out here. Its deletion
    // is left to the event loop, after the current call has returned.
    sheet->removeFromSuperview();
    sheet->deleteLater();
}

TEST_F(GameEventDetailCommentsTest, SharingPausesThePlayerWithoutLeavingThePage)
{
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    // The replay is fetched by a request that open does not wait for, so the player may not exist
    // yet.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->videoHandle() == -1 && page->playerController(); }, 20000));
    // Held weakly, so that the test does not itself keep the player alive.
    const std::weak_ptr<PlayerController> player = page->playerController();
    // The player has to be running first, or finding it stopped after the share would prove
    // nothing.
    ASSERT_TRUE(ui::test::runUntil([&] { return player.lock() && player.lock()->isPlaying(); }, 20000)) << "the replay plays";
    page->onClickBtnShare();
    // Checked without a wait: the pause belongs to the call itself and does not depend on the
    // sheet's appearance.
    EXPECT_FALSE(player.lock()->isPlaying());
    EXPECT_EQ(top(), page);
    ShareSheet *sheet = ui::test::findViewOfType<ShareSheet>(window);
    ASSERT_TRUE(sheet);
    sheet->removeFromSuperview();
    sheet->deleteLater();
}

TEST_F(GameEventDetailCommentsTest, TheTextLivePageIsTitledAndShowsItsTools)
{
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    auto *live = cellAt<GameEventShareCell>(page, 0, 0);
    ASSERT_TRUE(live);
    live->textButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(waitTop(page));
    // The cast succeeds because SetUp registered this class as the browser the page opens.
    auto *browser = dynamic_cast<MatchBrowserStandIn *>(top());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->pageTitle(), "Voxabo");
    EXPECT_TRUE(browser->isShowTool());
    // The address comes from the match's own \"webview\" value, the one whose absence hides the
    // text-live button.
    EXPECT_EQ(browser->url(), QUrl(page->matchDetail()->webview));
}

TEST_F(GameEventDetailCommentsTest, TheMoreButtonHandsOverTheStateAndTopicOnlyTheBarAlsoTheCounts)
{
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    // A like first, so that the state differs from its default and the count from \"0\". Otherwise
    // a list with counts and one without would look alike.
    page->onBtnClicked(1);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->goodHandle() == -1; }, 20000));
    const QString liked = page->commentViewdata()->likeCnt;
    ASSERT_NE(liked, "0");

    // Without counts the new state carries only the button state and the topic, and the numbers
    // stay at their default \"0\".
    const auto more = page->commentListState(false);
    EXPECT_EQ(more->btnState, 1);
    EXPECT_EQ(more->topicID.value_or(""), "m3101");
    EXPECT_EQ(more->likeCnt, "0") << "no counts";
    EXPECT_EQ(more->commentCnt, "0");
    // With counts it also takes the bar's raised like count and the number of comments from the
    // page's data.
    const auto bar = page->commentListState(true);
    EXPECT_EQ(bar->likeCnt, liked);
    EXPECT_EQ(bar->commentCnt, page->dynamicData()->comment_count);
    EXPECT_EQ(bar->btnState, 1);

    // The more button under the comments and the bar's third button both lead to the comment list
    // of the same topic.
    const std::function<void()> openers[] = {
        [&] { cellAt<GameEventMoreCommentsCell>(page, 3, 1)->moreButton()->sendActionsForControlEvents(ui::TouchUpInside); },
        [&] { page->onBtnClicked(3); },
    };
    for (const auto &openList : openers) {
        openList();
        ASSERT_TRUE(waitTop(page));
        auto *list = dynamic_cast<KXCommentsListVC *>(top());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->feedId(), "m3101");
        navigation->popViewControllerAnimated(false);
        // The page has to be on top again before the second opener runs, or waitTop would compare
        // with the wrong screen.
        ASSERT_TRUE(ui::test::runUntil([&] { return top() == page; }, 20000));
    }
}

TEST_F(GameEventDetailCommentsTest, TheAuthorsProfilesOpenByTheirIds)
{
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    auto *cell = cellAt<FeedTopicCommendCell>(page, 1, 1);
    ASSERT_TRUE(cell);
    const auto comment = page->commentArray()[1];
    ASSERT_TRUE(comment->parent);
    // The parent object exists even when a comment quotes nobody, so an empty id, not a null
    // pointer, is the sign of that.
    ASSERT_TRUE(comment->parent->id.isEmpty()) << "the sample's comments answer nobody";
    page->commentResponder()->feedTopicCommendCellSeeSubCommendUserInfo(cell);
    ui::test::runFor(50);
    EXPECT_EQ(top(), page) << "no quoted author";

    // Filled in on the shared comment, so the same tap now finds a quoted one. The two ids differ
    // so that the check below shows which is used: the profile opens by the user id 40999, not by
    // the comment id 77.
    comment->parent->id = "77";
    comment->parent->user_id = "40999";
    page->commentResponder()->feedTopicCommendCellSeeSubCommendUserInfo(cell);
    ASSERT_TRUE(waitTop(page));
    auto *profile = dynamic_cast<MatchProfileStandIn *>(top());
    ASSERT_TRUE(profile && profile->user());
    EXPECT_EQ(profile->user()->user_id, "40999");
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return top() == page; }, 20000));

    // The same cell now leads to the comment's own author, whose id is taken from the comment and
    // not from its parent.
    page->commentResponder()->feedTopicCommendCellSeeUserInfo(cell);
    ASSERT_TRUE(waitTop(page));
    profile = dynamic_cast<MatchProfileStandIn *>(top());
    ASSERT_TRUE(profile && profile->user());
    EXPECT_EQ(profile->user()->user_id, comment->user_id);
}

TEST_F(GameEventDetailCommentsTest, WithoutABetStatusTheGuessBarSaysTheBettingIsClosed)
{
    ASSERT_NO_FATAL_FAILURE(testsupport::logInSample());
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    // The guess itself has arrived, so the message below comes from its missing status and not
    // from a missing guess.
    ASSERT_TRUE(page->guessDetail());
    page->guessDetailMatch(*page->headerMatchView(), "11", "1");
    EXPECT_EQ(ui::Toast::status(), "本场比赛竞猜已封盘哦~");
    ui::test::runFor(50);
    EXPECT_EQ(top(), page);
}

TEST_F(GameEventDetailCommentsTest, ABetStatusOfZeroStillOpensTheGuess)
{
    // In place of the fixture's guess without a state (the guess sits in
    // the reply's data under "data").
    server().reset();
    // Zero is a status that is present, unlike the fixture's reply, which has none. A test for a
    // non-zero value would treat both alike and close the betting here.
    server().setReply(kCommentsGuessAction, 200, commentsEnvelope(QJsonObject{{"data", QJsonObject{{"id", "1"}, {"bet_status", 0}}}}));
    ASSERT_NO_FATAL_FAILURE(testsupport::logInSample());
    GameEventDetailVC *page = open(kCommentsMatch);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->guessDetail());
    // The option and the team differ from each other, so the checks below would notice if the two
    // were swapped on the way.
    page->guessDetailMatch(*page->headerMatchView(), "11", "2");

    ASSERT_TRUE(waitTop(page));
    auto *guess = dynamic_cast<KXGuessDetailVC *>(top());
    ASSERT_TRUE(guess);
    EXPECT_EQ(guess->type(), 1);
    // The match id comes from the page, while the option and the team come from the call.
    EXPECT_EQ(guess->matchId(), "3101");
    EXPECT_EQ(guess->betOptionId(), "11");
    EXPECT_EQ(guess->betTeamId(), "2");
}

} // namespace
