// The reader's actions on the post detail: the menu, like and dislike from
// the comment bar, sub-comments in place and the comment detail, the
// long-press bubble and deletions, all against the server.
#include "PostDetailFixture.h"

#include "../account/ShareSheetTaps.h"

#include "account/ShareSheet.h"
#include "comment/CommentViewModel.h"
#include "comment/KXCommentOperationView.h"
#include "comment/VZFeedCommentCell.h"
#include "comment/VZFeedCommentDetail.h"
#include "core/KXThemeManager.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuItem.h"

#include "foundation/Reachability.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QPointer>

#include <functional>

namespace {

// Titles come in row order, so a title's position is also the row to give didSelectRow.
QStringList menuTitles(const KXPopupMenu *menu)
{
    QStringList titles;
    for (const auto &item : menu->dataArray())
        titles << item->title;
    return titles;
}

void logInAs(const QString &userId, const QString &privilege = QStringLiteral("0"))
{
    // Fills in the user directly, without a login request. The token is made from the id,
    // "tk-10007" for 10007, and privilege "1" makes a moderator.
    KXUser::setUserInfo(QVariantMap{{"user_id", userId}, {"token", "tk-" + userId}, {"privilege", privilege}});
}

} // namespace

class VZFeedDetailVCActionsTest : public PostDetailFixture {
protected:
    // The likes (not the dislikes) the server was sent.
    static QList<QJsonObject> likesSent()
    {
        QList<QJsonObject> likes;
        for (const QJsonObject &request : server().requestsFor(LikeApi)) {
            // Likes and dislikes go through the same add action and differ only in this parameter,
            // so counting the requests alone would mix them.
            if (paramsOf(request).value("action") == "0")
                likes << request;
        }
        return likes;
    }
    KXPopupMenu *openMenu(VZFeedDetailVC *screen)
    {
        screen->showMenu(screen->moreButton());
        // One turn of the event loop lets the menu settle. The result is null when no menu was
        // opened, which the test before a load relies on.
        ui::test::runFor(0);
        return screen->menu();
    }
    VZFeedCommentCell *rowAt(VZFeedDetailVC *screen, int row)
    {
        ui::TableView *table = screen->tableController()->tableView();
        // Cells exist only after a layout, so pending changes to the list are applied first. The
        // result is null when the row has no cell or one of another type.
        table->layoutIfNeeded();
        return dynamic_cast<VZFeedCommentCell *>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
    // Scrolls the row to the top of the list, so that it is on screen.
    VZFeedCommentCell *showRow(VZFeedDetailVC *screen, int row)
    {
        ui::TableView *table = screen->tableController()->tableView();
        // Without animation the list is in place at once, so the layout in rowAt can already build
        // the row's cell.
        table->scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
        return rowAt(screen, row);
    }
    static VZFeedDetailVC::Floor floorWithId(const VZFeedDetailVC *screen, const QString &id)
    {
        // Looks through the rows as they are now, so a null result after a deletion shows that the
        // floor really left the list.
        for (const auto &floor : floorsOf(screen)) {
            if (floor->id == id)
                return floor;
        }
        return nullptr;
    }
    // Forces WiFi. The forced status belongs to a shared object, so a test that goes offline has
    // to call this before its next request.
    void tearDownNetwork() { fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi); }
};

// ---- the menu ------------------------------------------------------------------------------------

TEST_F(VZFeedDetailVCActionsTest, TheMenuShowsItsItemsByLoginPrivilegePosterSwitchAndTheme)
{
    struct Case {
        const char *desc;
        QString user;
        QString privilege;
        QString post;
        bool share;
        int theme;
        QStringList titles;
    };
    // Two rules show in the rows: delete appears for privilege 1 or on the user's own post, and
    // the last item names the theme it changes to, not the current one. Sharing, when switched on,
    // goes in front and moves the others down a row.
    const Case cases[] = {
        {"logged out", "", "0", "6001", false, KXThemeTypeDay, {"只看PO主", "举报", "夜间模式"}},
        {"logged out, sharing on", "", "0", "6001", true, KXThemeTypeDay, {"分享", "只看PO主", "举报", "夜间模式"}},
        {"another user's post", "10001", "0", "6001", false, KXThemeTypeDay, {"只看PO主", "举报", "夜间模式"}},
        {"a moderator on any post", "10001", "1", "6001", false, KXThemeTypeDay,
         {"只看PO主", "举报", "删除", "夜间模式"}},
        {"the poster on the own post", "10001", "0", "6003", false, KXThemeTypeNight,
         {"只看PO主", "举报", "删除", "日间模式"}},
    };
    for (const Case &c : cases) {
        // The previous case may have left a user logged in; without this the logged-out cases
        // would depend on their place in the table.
        KXUser::clear();
        if (!c.user.isEmpty())
            logInAs(c.user, c.privilege);
        setShareSwitch(c.share);
        theme->switchToTheme(c.theme);
        VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(c.post));
        KXPopupMenu *menu = openMenu(screen);
        ASSERT_NE(menu, nullptr) << c.desc;
        EXPECT_EQ(menuTitles(menu), c.titles) << c.desc;
        EXPECT_FALSE(screen->moreButton()->isUserInteractionEnabled()) << c.desc << ": disabled while up";
        for (const auto &item : menu->dataArray()) {
            EXPECT_FALSE(item->normalImage.isNull()) << c.desc << " " << item->title.toStdString();
            EXPECT_FALSE(item->highlightedImage.isNull()) << c.desc << " " << item->title.toStdString();
        }
        // The theme item comes last in all the cases, so its row follows from the number of
        // titles: row 2 for three items, row 3 for four.
        const int themeRow = int(menuTitles(menu).size()) - 1;
        menu->didSelectRow(*menu->tableView(), ui::IndexPath::forRow(themeRow, 0));
        ui::test::runFor(0);
        EXPECT_EQ(theme->themeType(), c.theme == KXThemeTypeNight ? KXThemeTypeDay : KXThemeTypeNight) << c.desc;
        EXPECT_EQ(screen->menu(), nullptr) << c.desc;
        EXPECT_TRUE(screen->moreButton()->isUserInteractionEnabled()) << c.desc;
        // Takes the case's screen off again, so the next case opens its own from the root.
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
    // Some cases end in the night theme, so the day theme is put back for whatever runs next.
    theme->switchToTheme(KXThemeTypeDay);
}

TEST_F(VZFeedDetailVCActionsTest, TheMoreButtonBeforeALoadOpensNothingAndStaysEnabled)
{
    // Two seconds is long enough for the screen to appear while the post is still on its way, and
    // push waits only for the appearance. The assertion on data below makes sure that this is the
    // state tested.
    server().setDelay(PostApi, 2000);
    auto *screen = push(new VZFeedDetailVC(Post));
    ASSERT_EQ(screen->data(), nullptr);
    EXPECT_EQ(openMenu(screen), nullptr);
    EXPECT_TRUE(screen->moreButton()->isUserInteractionEnabled());
}

TEST_F(VZFeedDetailVCActionsTest, PosterOnlyMarksItsItemAndReportOfflineKeepsTheMenuUp)
{
    // With sharing off the poster-only item is the first in the menu, which the index 0 below
    // depends on.
    setShareSwitch(false);
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    const QColor title = KXAppEngine::colorForColorKey("T10");
    const QColor touched = KXAppEngine::colorForColorKey("T7");
    // The test sees the exchange only if the two colours differ in the current theme.
    ASSERT_NE(title, touched);
    KXPopupMenu *menu = openMenu(screen);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->dataArray().at(0)->normalColor, title);
    screen->menuChose(VZFeedDetailVC::MenuOwnerTag);
    // The choice reloads the floors in the poster's order. The first request came from opening the
    // screen, so the second one has to be in and answered.
    ASSERT_TRUE(waitForFloors(screen, 2));
    menu = openMenu(screen);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->dataArray().at(0)->normalColor, touched) << "in poster-only order the colours are exchanged";
    EXPECT_EQ(menu->dataArray().at(0)->highlightedColor, title);

    // Going offline only now keeps the earlier load and reload working. The report item is then
    // chosen by its tag, without a tap on its row.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    screen->menuChose(VZFeedDetailVC::MenuReportTag);
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_NE(screen->menu(), nullptr) << "the menu stays up";
    EXPECT_FALSE(screen->moreButton()->isUserInteractionEnabled());
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    tearDownNetwork();
}

TEST_F(VZFeedDetailVCActionsTest, ShareOpensTheSheetAndReportsATopicShare)
{
    setShareSwitch(true);
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    KXPopupMenu *menu = openMenu(screen);
    ASSERT_NE(menu, nullptr);
    // The tap below goes to row 0, so this makes sure that row is the share item. Asking by value
    // gives an empty title, not a crash, if the menu is empty.
    ASSERT_EQ(menuTitles(menu).value(0), "分享");
    menu->didSelectRow(*menu->tableView(), ui::IndexPath::forRow(0, 0));
    ShareSheet *sheet = nullptr;
    // The sheet does not have to be there right after the tap, so the wait looks for it repeatedly
    // and keeps the pointer once it is found.
    ASSERT_TRUE(ui::test::runUntil([&] { return (sheet = ui::test::findViewOfType<ShareSheet>(window)) != nullptr; },
                                   WaitMs));
    EXPECT_EQ(screen->menu(), nullptr);
    EXPECT_TRUE(screen->moreButton()->isUserInteractionEnabled());
    sharetest::pickChannel(sheet, QStringLiteral("复制链接"));
    // The report reaches the server some time after the channel is picked, so its arrival is
    // waited for before its parameters are read.
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor("taskcenter.itemshare").isEmpty(); }, WaitMs));
    EXPECT_EQ(paramsOf(server().requestsFor("taskcenter.itemshare").at(0)).value("type"), "topic");
}

// ---- like and dislike ------------------------------------------------------------------------------

TEST_F(VZFeedDetailVCActionsTest, ALikeCountsOnceAndASecondDislikeWithdrawsTheFirst)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    // Kept for the checks after the like: the screen changes this same object, so its new count
    // and is_up can be read here without asking the screen again.
    const auto post = screen->data();
    ASSERT_NE(post, nullptr);

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    screen->onKeyboardViewLike();
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    // The handle shows that the offline tap started no request, besides showing the message.
    EXPECT_EQ(screen->goodDownHandl(), -1);
    tearDownNetwork();

    const qint64 dislikes = screen->data()->down_count.toLongLong();
    screen->onKeyboardViewUnlike();
    // State and count are checked before any wait: the screen raises them at the tap, not when the
    // answer comes. A btnState of 2 means disliked, 1 liked and 0 neither.
    EXPECT_EQ(screen->commentViewdata()->btnState, 2);
    EXPECT_EQ(screen->data()->down_count.toLongLong(), dislikes + 1);
    ASSERT_TRUE(ui::test::runUntil([&] { return idle(screen); }, WaitMs));
    // The second tap finds the dislike set and takes it back through the delete action, with "1"
    // as the kind. The count then returns to where it began and the state to 0.
    screen->onKeyboardViewUnlike();
    ASSERT_TRUE(ui::test::runUntil([&] { return idle(screen); }, WaitMs));
    ASSERT_EQ(server().requestsFor(UnlikeApi).size(), 1);
    EXPECT_EQ(paramsOf(server().requestsFor(UnlikeApi).at(0)).value("action"), "1");
    EXPECT_EQ(screen->data()->down_count.toLongLong(), dislikes);
    EXPECT_EQ(screen->data()->is_down, "0");
    EXPECT_EQ(screen->commentViewdata()->btnState, 0);

    // Read after the dislike has been withdrawn, so the like starts from a post with neither mark.
    const qint64 likes = post->good_count.toLongLong();
    screen->onKeyboardViewLike();
    ASSERT_TRUE(ui::test::runUntil([&] { return idle(screen); }, WaitMs));
    ASSERT_EQ(likesSent().size(), 1);
    const QVariantMap sent = paramsOf(likesSent().at(0));
    EXPECT_EQ(sent.value("target_type"), "0");
    EXPECT_EQ(sent.value("target_id"), Post);
    EXPECT_EQ(sent.value("action"), "0");
    EXPECT_EQ(post->is_up, "1");
    EXPECT_EQ(post->good_count.toLongLong(), likes + 1);
    screen->onKeyboardViewLike();
    // A turn of the event loop gives a wrongly started request the chance to go out before the
    // likes are counted again.
    ui::test::runFor(0);
    EXPECT_EQ(likesSent().size(), 1) << "a second like sends nothing";
    EXPECT_EQ(screen->commentViewdata()->btnState, 1);

    // The counts the server keeps follow the like.
    screen->tableController()->headerBeginRefreshing(false);
    ASSERT_TRUE(waitForFloors(screen, 2));
    // Read through the screen, since the refresh loads the post anew. One more than before, not
    // two, shows that the server counted the like once and kept it.
    EXPECT_EQ(screen->data()->good_count.toLongLong(), likes + 1);

}

// ---- sub-comments ---------------------------------------------------------------------------------

TEST_F(VZFeedDetailVCActionsTest, TheFirstMoreTapAddsAPageInPlaceTheNextOpensTheDetail)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    const auto floor = floorWithId(screen, "7001");
    ASSERT_NE(floor, nullptr);
    ASSERT_EQ(floor->comments.size(), 4);

    // The request itself succeeds and the failure sits in the body's code, so this covers a
    // refusal by the server, not a lost connection.
    server().setReply(SubCommentsApi, 200, R"({"code":500,"message":"稍后再试"})");
    screen->moreFunc(floor, rowAt(screen, 0));
    // The page's request is tracked by the floor, not by the screen, so waiting for the screen to
    // be idle would not cover it.
    ASSERT_TRUE(ui::test::runUntil([&] { return floor->expandHandl == -1; }, WaitMs));
    EXPECT_NE(floor->isexPand, "1") << "a failure leaves the floor collapsed";
    EXPECT_EQ(floor->comments.size(), 4);

    // Drops the prepared failure and clears the request log, which is why the successful try below
    // is expected as the only request.
    server().reset();
    screen->moreFunc(floor, rowAt(screen, 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return floor->expandHandl == -1; }, WaitMs));
    ASSERT_EQ(server().requestsFor(SubCommentsApi).size(), 1);
    const QVariantMap sent = paramsOf(server().requestsFor(SubCommentsApi).at(0));
    EXPECT_EQ(sent.value("commentId"), "7001");
    // The cursor is the sort of the last sub-comment shown. Four are shown, so it is 4, and the
    // page of ten that follows brings the floor to 14 with a last sort of 14.
    EXPECT_EQ(sent.value("sort"), "4") << "after the last one shown";
    EXPECT_EQ(sent.value("getBefore"), "0");
    EXPECT_EQ(sent.value("pageSize"), "10");
    EXPECT_EQ(floor->isexPand, "1");
    ASSERT_EQ(floor->comments.size(), 14);
    EXPECT_EQ(floor->comments.records().back()->sort, "14");

    // The opened detail asks for its own page; the tap asks for none in place.
    screen->moreFunc(floor, rowAt(screen, 0));
    EXPECT_EQ(floor->expandHandl, -1) << "no further page asked for in place";
    ui::test::runFor(0);
    EXPECT_EQ(floor->comments.size(), 14);
    auto *detail = dynamic_cast<VZFeedCommentDetail *>(navigation->topViewController());
    ASSERT_NE(detail, nullptr) << "the comment detail opens";
    // The screen remembers which row the detail was opened from; 7001 is the newest floor and so
    // stands in row 0.
    ASSERT_TRUE(screen->pushIndex().has_value());
    EXPECT_EQ(screen->pushIndex()->row, 0);
}

TEST_F(VZFeedDetailVCActionsTest, AFloorDeletedInsideTheDetailIsGoneOnReturn)
{
    // 7003 was written by 20003, so the deletion needs a moderator to go through.
    logInAs("10007", "1");
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    const qint64 comments = screen->data()->comment_count.toLongLong();
    const auto floor = floorWithId(screen, "7003");
    ASSERT_NE(floor, nullptr);
    // Newest first, 7001, 7002 and 7003 stand in rows 0, 1 and 2.
    ASSERT_NE(showRow(screen, 2), nullptr) << "a floor is opened from its row on screen";
    screen->callBack(nullptr, floor);
    auto *detail = dynamic_cast<VZFeedCommentDetail *>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    // All three conditions are needed. The detail's handle is -1 before its load starts as well as
    // after it ends, so a sub-comment request must have been seen before the handle says anything.
    ASSERT_TRUE(ui::test::runUntil(
        [detail] { return detail->appearance() == ui::ViewController::Appearance::Appeared
                          && !server().requestsFor(SubCommentsApi).isEmpty() && detail->getDataHandl() == -1; },
        WaitMs));
    detail->contentDeleFunc(QStringLiteral("100"), floor, nullptr);
    // The detail leaves by itself once the floor is deleted, so the test waits for the post detail
    // to be on top again and does not pop anything.
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen; }, WaitMs));
    EXPECT_EQ(floorWithId(screen, "7003"), nullptr);
    EXPECT_EQ(screen->data()->comment_count.toLongLong(), comments - 1);
    // The post's comment count is held in three places: the post data, the feed the list uses and
    // the comment bar. A deletion has to keep them equal, or the screens would show different
    // numbers.
    EXPECT_EQ(screen->feed()->comment_count, screen->data()->comment_count);
    EXPECT_EQ(screen->commentViewdata()->commentCnt, screen->data()->comment_count);
}

// ---- deletion --------------------------------------------------------------------------------------------

TEST_F(VZFeedDetailVCActionsTest, DeletingAFloorTakesItsSubCommentsAlongAndAnotherUsersIsRefused)
{
    // User 10001 neither wrote 7003 nor the post and has no privilege, so the server refuses.
    logInAs("10001");
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    const auto refused = floorWithId(screen, "7003");
    ASSERT_NE(refused, nullptr);
    ASSERT_NE(showRow(screen, 2), nullptr);
    screen->deleteFeed(refused, nullptr, true);
    // This message is put up at once, before the answer; after the wait the server's refusal has
    // taken its place.
    EXPECT_EQ(ui::Toast::status(), "正在提交...");
    ASSERT_TRUE(ui::test::runUntil([&] { return idle(screen); }, WaitMs));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(ui::Toast::status(), "只能删除自己的评论") << "the server's message";
    EXPECT_NE(floorWithId(screen, "7003"), nullptr) << "nothing removed";

    // The screen stays open while the user changes, so the next deletion goes out under the
    // moderator's name from the same list.
    KXUser::clear();
    logInAs("10007", "1");
    const auto floor = floorWithId(screen, "7002");
    ASSERT_NE(floor, nullptr);
    // The three sub-comments explain the drop below: the floor and its 3 sub-comments make 4
    // comments fewer.
    ASSERT_EQ(floor->comment_count, "3");
    const qint64 comments = screen->data()->comment_count.toLongLong();
    ASSERT_NE(showRow(screen, 1), nullptr);
    screen->deleteFeed(floor, nullptr, true);
    ASSERT_TRUE(ui::test::runUntil([&] { return idle(screen); }, WaitMs));
    EXPECT_EQ(ui::Toast::status(), "删除成功");
    EXPECT_EQ(screen->data()->comment_count.toLongLong(), comments - 4);
    EXPECT_EQ(floorWithId(screen, "7002"), nullptr);
    EXPECT_EQ(screen->commentViewdata()->commentCnt, screen->data()->comment_count);

    // A sub-comment lowers only the bar's count.
    const auto head = floorWithId(screen, "7001");
    ASSERT_NE(head, nullptr);
    const auto sub = head->comments.records().front();
    // Both counts are read after the floor's deletion, so the comparison below shows the effect of
    // the sub-comment alone.
    const QString barCount = screen->commentViewdata()->commentCnt;
    const QString postCount = screen->data()->comment_count;
    // The last argument is false for a sub-comment and true where the floor itself was deleted
    // above.
    screen->deleteFeed(head, sub, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return idle(screen); }, WaitMs));
    EXPECT_EQ(screen->commentViewdata()->commentCnt.toLongLong(), barCount.toLongLong() - 1);
    EXPECT_EQ(screen->data()->comment_count, postCount);
    EXPECT_EQ(head->comments.size(), 3);
    // The floor shows 4 sub-comments of 45, and the deletion takes one from those shown: 3 remain
    // in the list while the total still reads 45.
    EXPECT_EQ(head->comment_count, "45") << "the floor's count is left as it was";
}

// ---- the long-press bubble ------------------------------------------------------------------------------

TEST_F(VZFeedDetailVCActionsTest, ALongPressScrollsByTheCellsPlaceAndHighlightsItUntilTheBubbleHides)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    ui::TableView *table = screen->tableController()->tableView();
    // The row and header heights used for the cases are real only after a layout.
    table->layoutIfNeeded();
    ASSERT_NE(screen->sectionHeader(), nullptr);
    const double header = screen->sectionHeaderHeight(0);
    const double visible = table->frame().height();
    // Case b places a row against the section header, which means nothing if the header has no
    // height.
    ASSERT_GT(header, 0);

    // Each case puts the list so that the row stands where the rule looks,
    // and presses at a height inside the row; T and h are the row's top and
    // height in the table.
    struct Case {
        const char *desc;
        int row;
        std::function<double(double T, double h)> offset;
        std::function<double(double h)> pressY;
        std::function<double(double pressInView)> scrolledBy; // empty: no scroll
    };
    // The offsets fix where the row stands. In a its top is 20 above the list's top, so a press at
    // 5 lies 15 above it. In b its bottom is 20 below the section header's height. In c its top is
    // 40 above the lower edge. In d it starts 100 below the list's top, and nothing scrolls.
    const Case cases[] = {
        {"a: the pressed line above the list's top", 3, [](double T, double) { return T + 20; },
         [](double) { return 5.0; }, [](double y) { return y - 53; }},
        {"b: the bottom under the section header", 3,
         [header](double T, double h) { return T + h - header - 20; }, [](double h) { return h - 10; },
         [](double) { return -53.0; }},
        {"c: the top near the bottom edge", 6, [visible](double T, double) { return T - visible + 40; },
         [](double) { return 10.0; }, [](double) { return 103.0; }},
        {"d: well inside, at once", 3, [](double T, double) { return T - 100; }, [](double) { return 10.0; }, {}},
    };
    for (const Case &c : cases) {
        const ui::Rect rowRect = table->rectForRow(ui::IndexPath::forRow(c.row, 0));
        table->setContentOffset(ui::Point(0, c.offset(rowRect.minY(), rowRect.height())));
        table->layoutIfNeeded();
        // Read after the layout, so that a change the table makes to the offset by itself is not
        // taken for part of the scroll.
        const double before = table->contentOffset().y;
        VZFeedCommentCell *cell = rowAt(screen, c.row);
        ASSERT_NE(cell, nullptr) << c.desc;
        const ui::Point press(100, c.pressY(rowRect.height()));
        // Converted before the long press, because the scroll moves the cell and the same point in
        // it would then give another height in the view.
        const double pressInView = cell->convertPointToView(press, screen->view()).y;
        const auto floor = floorsOf(screen).at(size_t(c.row));
        screen->contentLongPress(floor, nullptr, cell, press);
        // Becomes null by itself if the bubble is destroyed, so the wait below can test it before
        // asking for its superview.
        QPointer<KXCommentOperationView> bubble(screen->operationView());
        ASSERT_NE(bubble, nullptr) << c.desc;
        EXPECT_TRUE(cell->ishighlighted()) << c.desc;
        // An empty function counts as false, which marks the case that must not scroll.
        if (c.scrolledBy) {
            EXPECT_NEAR(table->contentOffset().y, before + c.scrolledBy(pressInView), 1) << c.desc;
            // The bubble is created at the press but put on screen only when the scroll is done,
            // so here it exists without a superview.
            EXPECT_EQ(bubble->superview(), nullptr) << c.desc << ": shown after the scroll";
        } else {
            EXPECT_DOUBLE_EQ(table->contentOffset().y, before) << c.desc;
            EXPECT_NE(bubble->superview(), nullptr) << c.desc << ": shown at once";
        }
        // Covers both kinds of case: the wait ends at once if the bubble is already up, otherwise
        // when the scroll has finished.
        ASSERT_TRUE(ui::test::runUntil([&] { return bubble && bubble->superview(); }, WaitMs)) << c.desc;
        EXPECT_EQ(bubble->feedData(), floor) << c.desc;
        EXPECT_TRUE(cell->ishighlighted()) << c.desc << ": still while the bubble is up";
        // Hiding the bubble is what takes the highlight off. It also leaves the list clear for the
        // next case, which presses another row or another place.
        bubble->hiden();
        EXPECT_FALSE(cell->ishighlighted()) << c.desc << ": the highlight goes with the bubble";
    }
}
