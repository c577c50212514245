/*
 * Pushes the sub-comment screen of one floor onto the fixture's navigation controller and compares
 * what it requests, shows and hands back with the development server's data. A typical test waits
 * for a page to settle, then reads the request parameters from the server's log and the records
 * from the table controller. That log is shared state: reset() empties it along with replies set
 * by hand, so page counts and indexes start again after a reset. Rows and head come out of the
 * answers, so the wait comes before reading either.
 */
#include "../commentlist/CommentListFixture.h"

#include "comment/CommentKeyBoard.h"
#include "comment/CommentViewModel.h"
#include "comment/DynamicContentCell.h"
#include "comment/KXCommentOperationView.h"
#include "comment/VZFeedCommentCell.h"
#include "comment/VZFeedCommentDetail.h"
#include "core/KXModelTableViewController.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"

#include "foundation/Timer.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/richtext/RichTextView.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kDetailTestList = QStringLiteral("dynamic.getchildrencommentslist");
const QString kDetailTestDelete = QStringLiteral("dynamic.deletecomment");
const QString kDetailTestAdd = QStringLiteral("dynamic.commentadd");
const QString kDetailTestLong = QStringLiteral("7001");  // 45 sub-comments
const QString kDetailTestShort = QStringLiteral("7002"); // three

// Only the id is filled in. Whatever else a test reads from the floor, such as topic_id 6001, must
// therefore have come from the server's answer.
std::shared_ptr<VZFeedDetailData> detailTestFloor(const QString &id)
{
    auto floor = std::make_shared<VZFeedDetailData>();
    floor->id = id;
    return floor;
}

} // namespace

class VZFeedCommentDetailTest : public CommentListFixture {
protected:
    // Returns once the screen reports Appeared. The check is an EXPECT because the ASSERT macros
    // return without a value and cannot be used in a function that returns something.
    VZFeedCommentDetail *push(VZFeedCommentDetail *screen)
    {
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
        return screen;
    }
    // Until the server had this many page requests and the last has answered.
    static bool waitForPages(const VZFeedCommentDetail *screen, int pages)
    {
        // Both conditions are needed: the count alone is met while the answer is still on its way,
        // and the handle, -1 when no page is loading, may still be idle from the page before. A
        // failed answer ends the wait too, since the handle goes back to -1.
        return ui::test::runUntil(
            [&] { return server().requestsFor(kDetailTestList).size() >= pages && screen->getDataHandl() == -1; },
            10000);
    }
    static QVariantMap pageParams(int index) { return paramsOf(server().requestsFor(kDetailTestList).at(index)); }
    // The entries are pointers to the screen's own records, so comparing one with an entry taken
    // earlier tells whether it is the very same record. A row of another type would throw
    // std::bad_any_cast.
    static std::vector<VZFeedCommentDetail::Comment> records(const VZFeedCommentDetail *screen)
    {
        std::vector<VZFeedCommentDetail::Comment> out;
        for (const std::any &item : screen->tableController()->dataArray())
            out.push_back(std::any_cast<VZFeedCommentDetail::Comment>(item));
        return out;
    }
    static QStringList sortsOf(const VZFeedCommentDetail *screen)
    {
        QStringList sorts;
        for (const auto &record : records(screen))
            sorts << record->sort;
        return sorts;
    }
    static DynamicContentCell *rowAt(VZFeedCommentDetail *screen, int row)
    {
        ui::TableView *table = screen->tableController()->tableView();
        // The layout pass lets the lookup see the current offset and data. The result is null when
        // the row has no cell or one of another class, so callers check it.
        table->layoutIfNeeded();
        return dynamic_cast<DynamicContentCell *>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
    static KXCommentOperationView *sheetOn(VZFeedCommentDetail *screen)
    {
        return dynamic_cast<KXCommentOperationView *>(
            ui::test::findViewWithTag(screen->view(), KXCommentOperationView::ViewTag));
    }
};

TEST_F(VZFeedCommentDetailTest, OpenedAtACommentWithNothingBeforeItMarksItAndOffersNoEarlierOnes)
{
    // Sort "1" is the floor's first sub-comment. The screen still asks with getBefore "1", but
    // nothing lies before it, so the head is built without the button.
    auto *screen = push(new VZFeedCommentDetail(detailTestFloor(kDetailTestLong), QStringLiteral("1")));
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_EQ(screen->title(), "评论");
    EXPECT_TRUE(screen->isMessage()) << "a message list offers the post";
    const QVariantMap sent = pageParams(0);
    EXPECT_EQ(sent.value("commentId"), kDetailTestLong);
    EXPECT_EQ(sent.value("sort"), "1");
    EXPECT_EQ(sent.value("getBefore"), "1");
    EXPECT_EQ(sent.value("pageSize"), "20");

    EXPECT_EQ(screen->loadBeforeBtn(), nullptr);
    // The start position is spent once the head is built: sort is emptied and before falls back to
    // "0", so a later request does not ask for it again.
    EXPECT_EQ(screen->sort(), "") << "used by the first head only";
    EXPECT_EQ(screen->before(), "0");
    ASSERT_EQ(screen->dataArray().size(), 20) << "the first page";
    EXPECT_EQ(records(screen).front()->isArgumentsSort, "1");
    EXPECT_TRUE(records(screen).front()->first);
    EXPECT_NE(records(screen).at(1)->isArgumentsSort, "1");
    EXPECT_EQ(screen->post()->issecond, "1") << "the head's line starts at the text column";
    EXPECT_EQ(screen->post()->topic_id, "6001") << "the floor is the server's now";
    EXPECT_EQ(screen->commentViewdata()->topicID, QStringLiteral("6001"));
    ASSERT_NE(screen->headCell(), nullptr);
    EXPECT_EQ(screen->tableController()->tableView()->tableHeaderView(), screen->headCell());
    EXPECT_DOUBLE_EQ(screen->headCell()->frame().height(), VZFeedCommentCell::cellHeight(*screen->post()));
}

TEST_F(VZFeedCommentDetailTest, EarlierCommentsAreOfferedAndLoadedFromTheFloorsFirst)
{
    // With 45 sub-comments, opening at 30 leaves 29 before it, so the head gets the button and the
    // first row is sort 30 itself.
    auto *screen = push(new VZFeedCommentDetail(detailTestFloor(kDetailTestLong), QStringLiteral("30")));
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_EQ(sortsOf(screen).front(), "30");
    QPointer<ui::Button> button = screen->loadBeforeBtn();
    ASSERT_NE(button, nullptr);
    const double width = ui::Screen::bounds().width();
    const double floorHeight = VZFeedCommentCell::cellHeight(*screen->post());
    EXPECT_EQ(button->currentTitle(), "加载之前的评论...");
    EXPECT_DOUBLE_EQ(button->frame().x(), 55);
    // The button sits below the floor after a gap of 0.032 of the screen width. On a screen 375
    // points wide the gap is 12, so the button covers floorHeight + 12 to floorHeight + 28, and
    // the head ends at its lower edge.
    EXPECT_NEAR(button->frame().y(), floorHeight + 0.032 * width, 0.01);
    EXPECT_DOUBLE_EQ(button->frame().width(), 200);
    EXPECT_DOUBLE_EQ(button->frame().height(), 16);
    EXPECT_NEAR(screen->headCell()->frame().height(), floorHeight + 0.032 * width + 16, 0.01);

    // The answer is held back for 400 ms so that the title can be seen to advance from one dot to
    // two. Answered at once, the head would be rebuilt and the button gone before the second step.
    server().setDelay(kDetailTestList, 400);
    ui::test::tap(button);
    EXPECT_NE(screen->beforeTimer(), nullptr);
    EXPECT_EQ(button->currentTitle(), "加载中.") << "the first step at once";
    ASSERT_TRUE(ui::test::runUntil([&] { return button && button->currentTitle() == "加载中.."; }, 3000));
    ASSERT_TRUE(waitForPages(screen, 2));
    const QVariantMap again = pageParams(1);
    // An empty sort with getBefore "0" asks for the floor from its beginning. The answer replaces
    // the rows instead of going in front of them, which is why no record carries the mark of the
    // opening position any more.
    EXPECT_EQ(again.value("sort"), "");
    EXPECT_EQ(again.value("getBefore"), "0");
    EXPECT_EQ(screen->beforeTimer(), nullptr);
    EXPECT_EQ(sortsOf(screen).front(), "1");
    EXPECT_EQ(screen->loadBeforeBtn(), nullptr) << "the rebuilt head has no button";
    EXPECT_EQ(screen->post()->issecond, "") << "and a full-width line";
    for (const auto &record : records(screen))
        EXPECT_NE(record->isArgumentsSort, "1") << record->sort.toStdString();
}

TEST_F(VZFeedCommentDetailTest, AFailedFirstPageAsksForTheSameCommentWithoutTheEarlierOnes)
{
    server().setReply(kDetailTestList, 500, "<html>busy</html>", "text/html");
    auto *screen = push(new VZFeedCommentDetail(detailTestFloor(kDetailTestLong), QStringLiteral("30")));
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_FALSE(screen->requestSuccess());
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);

    // Resetting brings back the normal answers and empties the log, so the retry below is page
    // request 0 again, not 1.
    server().reset();
    screen->tableController()->headerBeginRefreshing(false);
    ASSERT_TRUE(waitForPages(screen, 1));
    const QVariantMap again = server().requestsFor(kDetailTestList).isEmpty() ? QVariantMap() : pageParams(0);
    // The start position survives the failure, but getBefore has dropped to "0". With that value
    // the server answers what follows the given sort, so the first row is 31, not 30.
    EXPECT_EQ(again.value("sort"), "30");
    EXPECT_EQ(again.value("getBefore"), "0");
    EXPECT_EQ(sortsOf(screen).front(), "31");
    EXPECT_TRUE(screen->requestSuccess());
}

TEST_F(VZFeedCommentDetailTest, AReplyToARowIsSentAndThePageAfterTheLastBringsItIn)
{
    logIn();
    auto *screen = push(new VZFeedCommentDetail(detailTestFloor(kDetailTestShort), false));
    ASSERT_TRUE(waitForPages(screen, 1));
    ASSERT_EQ(sortsOf(screen), (QStringList{"1", "2", "3"}));
    const auto second = records(screen).at(1);
    DynamicContentCell *row = rowAt(screen, 1);
    ASSERT_NE(row, nullptr);
    // The tapped row decides whom the reply addresses, toUserID and toPostID, while parentID
    // remains the floor: an answer to sub-comment 2 is still filed under 7002.
    ui::test::tap(row);
    EXPECT_EQ(screen->keyboard()->placeHolder(), "回复:" + second->user_name);
    EXPECT_EQ(screen->commentViewdata()->parentID, kDetailTestShort);
    EXPECT_EQ(screen->commentViewdata()->toUserID, second->user_id);
    EXPECT_EQ(screen->commentViewdata()->toPostID, second->id);

    screen->keyboard()->setText(QStringLiteral("同意"));
    screen->commentKeyboard_sendButtonClickInKeyboard(screen->keyboard());
    ASSERT_EQ(waitForRequests(kDetailTestAdd).size(), 1);
    const QVariantMap sent = paramsOf(server().requestsFor(kDetailTestAdd).first());
    EXPECT_EQ(sent.value("parentId"), kDetailTestShort);
    EXPECT_EQ(sent.value("toUserId"), second->user_id);
    // After sending, the screen asks for the page behind its last row, sort "3". The answer holds
    // only the new record, so three rows become four. The addressee is cleared as well, so the
    // next text does not go to the same user.
    ASSERT_TRUE(waitForPages(screen, 2));
    EXPECT_EQ(pageParams(1).value("sort"), "3") << "the page after the last row";
    EXPECT_EQ(pageParams(1).value("getBefore"), "0");
    ASSERT_EQ(records(screen).size(), 4u);
    EXPECT_EQ(records(screen).back()->content, "同意");
    EXPECT_EQ(screen->commentViewdata()->toUserID, QStringLiteral(""));
}

TEST_F(VZFeedCommentDetailTest, DeletingASubCommentTakesExactlyThatRecordEvenAfterScrollingAway)
{
    // The server deletes another's comment only for a moderator.
    KXUser::setUserInfo(QVariantMap{{"user_id", "10007"}, {"token", "tk-moderator"}, {"privilege", "1"}});
    auto *screen = push(new VZFeedCommentDetail(detailTestFloor(kDetailTestLong), false));
    ASSERT_TRUE(waitForPages(screen, 1));
    // Row 2 holds sort "3". The record is kept from here on, because the later deletion has to
    // find it by identity and not by a row on screen.
    const auto target = records(screen).at(2);
    DynamicContentCell *row = rowAt(screen, 2);
    ASSERT_NE(row, nullptr);
    screen->longPress(target, row, ui::Point(60, 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return sheetOn(screen) != nullptr; }, 2000));
    KXCommentOperationView *sheet = sheetOn(screen);
    EXPECT_EQ(sheet->operationType(), 1);
    EXPECT_EQ(screen->floorComment(), target);
    // A copy of the block is taken before the sheet goes, so the deletion can be run twice below
    // without the sheet and without its confirmation.
    const KXCommentOperationView::DeleteBlock remove = sheet->deleteBlock();
    sheet->hiden();

    // A failed deletion closes the spinner and says nothing; the record stays.
    server().setReply(kDetailTestDelete, 200, R"({"code":500,"message":"删除失败了"})");
    // The floor argument is null, which makes this the deletion of a sub-comment. The prepared
    // reply is HTTP 200 with code 500 in its body, so the failure is the server's own verdict and
    // not a failed transfer.
    remove(nullptr, target);
    ASSERT_EQ(waitForRequests(kDetailTestDelete).size(), 1);
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() != ui::Toast::Kind::Progress; }, 5000));
    EXPECT_FALSE(ui::Toast::isVisible() && ui::Toast::status() == "删除失败了");
    const size_t shown = records(screen).size();
    EXPECT_GE(shown, 20u);

    server().reset();
    ui::TableView *table = screen->tableController()->tableView();
    // The largest offset is the content height less the visible height; the max with 0 covers
    // content shorter than the table. Row 2 is thus scrolled away when the deletion runs.
    table->setContentOffset(ui::Point(0, std::max(0.0, table->contentSize().height - table->frame().height())));
    table->layoutIfNeeded();
    // Rows as tall as their text: the end of the table asks for the next page.
    ASSERT_TRUE(waitForPages(screen, 1));
    const size_t loaded = records(screen).size();
    EXPECT_GT(loaded, shown);
    remove(nullptr, target);
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "删除成功"));
    ASSERT_EQ(waitForRequests(kDetailTestDelete).size(), 1);
    EXPECT_EQ(paramsOf(server().requestsFor(kDetailTestDelete).first()).value("commentId"), target->id);
    // One record fewer, and the target is not among the rest: sorts 1, 2, 3, 4 became 1, 2, 4, so
    // index 2 now holds "4".
    const auto left = records(screen);
    EXPECT_EQ(left.size(), loaded - 1);
    EXPECT_EQ(std::find(left.begin(), left.end(), target), left.end());
    EXPECT_EQ(left.at(2)->sort, "4") << "its neighbours stay";
    EXPECT_EQ(screen->getDataHandl(), -1);
}

TEST_F(VZFeedCommentDetailTest, ADeletedFloorPopsTheScreenOnlyWithDelPopFunc)
{
    // The server deletes another's floor only for a moderator.
    KXUser::setUserInfo(QVariantMap{{"user_id", "10007"}, {"token", "tk-moderator"}, {"privilege", "1"}});
    // With a function set, the screen leaves the stack and calls it once; without one, only the
    // toast follows.
    for (const bool withPop : {true, false}) {
        server().reset();
        auto *screen = push(new VZFeedCommentDetail(detailTestFloor(kDetailTestShort), false));
        const QPointer<VZFeedCommentDetail> alive(screen);
        ASSERT_TRUE(waitForPages(screen, 1)) << withPop;
        int pops = 0;
        if (withPop)
            screen->setDelPopFunc([&pops] { ++pops; });
        screen->contentDeleFunc(QStringLiteral("100"), screen->post(), nullptr);
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "删除成功")) << withPop;
        EXPECT_EQ(paramsOf(waitForRequests(kDetailTestDelete).first()).value("commentId"), kDetailTestShort);
        if (withPop) {
            EXPECT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 5000));
            EXPECT_EQ(pops, 1);
        } else {
            // Nothing happens that could be waited for, so the test gives a pop 1.5 seconds to
            // show up and then pops the screen itself.
            ui::test::runFor(1500);
            EXPECT_EQ(navigation->topViewController(), screen) << "a message list's screen stays";
            navigation->popViewControllerAnimated(false);
            ui::test::runFor(0);
        }
    }
}

TEST_F(VZFeedCommentDetailTest, ClosingHandsBackTheFirstSubCommentsOfAShortFloorOnly)
{
    struct Case {
        const char *desc;
        QString floor;
        bool handedBack;
    };
    // Three sub-comments fit in the first page of 20, so the screen holds the whole floor; of 45
    // it holds only a part, and closing hands nothing back.
    const Case cases[] = {{"three sub-comments", kDetailTestShort, true}, {"forty-five", kDetailTestLong, false}};
    for (const Case &c : cases) {
        server().reset();
        auto *screen = push(new VZFeedCommentDetail(detailTestFloor(c.floor), false));
        ASSERT_TRUE(waitForPages(screen, 1)) << c.desc;
        int calls = 0;
        std::shared_ptr<VZFeedDetailData> handed;
        screen->setStatusChange([&](bool changed, const std::shared_ptr<VZFeedDetailData> &floor) {
            EXPECT_TRUE(changed);
            handed = floor;
            ++calls;
        });
        const auto shown = records(screen);
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
        EXPECT_EQ(calls, c.handedBack ? 1 : 0) << c.desc;
        if (!c.handedBack)
            continue;
        ASSERT_NE(handed, nullptr);
        const auto comments = handed->comments.records();
        ASSERT_EQ(comments.size(), 3u) << c.desc;
        for (size_t i = 0; i < comments.size(); ++i)
            EXPECT_EQ(comments[i], shown[i]) << c.desc << " row " << i;
        EXPECT_EQ(handed->local_detal, "");
    }
}

TEST_F(VZFeedCommentDetailTest, ALongPressKeepsRoomForTheSheetAboveTheRow)
{
    auto *screen = push(new VZFeedCommentDetail(detailTestFloor(kDetailTestLong), false));
    ASSERT_TRUE(waitForPages(screen, 1));
    ui::TableView *table = screen->tableController()->tableView();
    table->layoutIfNeeded();

    // Near the top: the list comes down by the missing room, the sheet later.
    table->setContentOffset(ui::Point(0, table->rectForRow(ui::IndexPath::forRow(0, 0)).y()));
    table->layoutIfNeeded();
    DynamicContentCell *top = rowAt(screen, 0);
    ASSERT_NE(top, nullptr);
    const double before = table->contentOffset().y;
    const double pressY = top->convertPointToView(ui::Point(60, 0), screen->view()).y;
    ASSERT_LT(pressY, 53);
    screen->longPress(records(screen).front(), top, ui::Point(60, 0));
    EXPECT_EQ(sheetOn(screen), nullptr) << "not before the list has moved";
    EXPECT_TRUE(top->isHighted());
    ASSERT_TRUE(ui::test::runUntil([&] { return sheetOn(screen) != nullptr; }, 3000));
    EXPECT_LT(table->contentOffset().y, before);
    sheetOn(screen)->hiden();
    EXPECT_FALSE(top->isHighted()) << "the highlight goes with the sheet";
    ui::test::runFor(0);

    // In the middle of the list: at once, nothing moves.
    table->setContentOffset(ui::Point(0, table->rectForRow(ui::IndexPath::forRow(8, 0)).y() - 200));
    table->layoutIfNeeded();
    const double middleOffset = table->contentOffset().y;
    DynamicContentCell *middle = rowAt(screen, 8);
    ASSERT_NE(middle, nullptr);
    screen->longPress(records(screen).at(8), middle, ui::Point(60, 0));
    EXPECT_NE(sheetOn(screen), nullptr);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, middleOffset);
    sheetOn(screen)->hiden();
}

TEST_F(VZFeedCommentDetailTest, TapsAndLongPressesOnTheHeadDoNothing)
{
    auto *screen = push(new VZFeedCommentDetail(detailTestFloor(kDetailTestShort), false));
    ASSERT_TRUE(waitForPages(screen, 1));
    VZFeedCommentCell *head = screen->headCell();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->coreTextView(), nullptr);
    const QString placeholder = screen->keyboard()->placeHolder();
    const auto parent = screen->commentViewdata()->parentID;
    const ui::Point onText(5, 5);
    ui::test::tap(head->coreTextView(), onText);
    ui::test::longPress(head->coreTextView(), 0.8, onText);
    // A sheet may follow a press with a delay, so its absence is checked only after 400 ms.
    ui::test::runFor(400);
    EXPECT_EQ(screen->keyboard()->placeHolder(), placeholder);
    EXPECT_EQ(screen->commentViewdata()->parentID, parent);
    EXPECT_EQ(sheetOn(screen), nullptr);
    EXPECT_EQ(screen->post()->longPressIndex, VZFeedDetailData::NoLongPress);

    // The reply icon brings the default placeholder and an empty addressee, which is how an answer
    // to the floor differs from one to a row.
    head->replyTapped();
    EXPECT_EQ(screen->keyboard()->placeHolder(), "说点什么吧...") << "the reply icon answers the floor";
    EXPECT_EQ(screen->commentViewdata()->toUserID, QStringLiteral(""));
}

TEST_F(VZFeedCommentDetailTest, TheScreenInDayAndNight)
{
    auto *screen = push(new VZFeedCommentDetail(detailTestFloor(kDetailTestLong), QStringLiteral("30")));
    ASSERT_TRUE(waitForPages(screen, 1));
    const DayAndNight shots = shotsInBothThemes("comment-detail");
    ui::TableView *table = screen->tableController()->tableView();
    ASSERT_NE(screen->loadBeforeBtn(), nullptr);
    // Below the rows, where only the table's background shows.
    const ui::Point empty(table->frame().width() - 3, table->frame().height() - 3);
    EXPECT_TRUE(near(colorAt(shots.day, table, empty), keyOnScreen("B2", false)));
    EXPECT_TRUE(near(colorAt(shots.night, table, empty), keyOnScreen("B2", true)));
}
