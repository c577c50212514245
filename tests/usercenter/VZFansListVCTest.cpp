/*
 * Puts the screen that lists a user's fans or follows through its loads, follow button, profile
 * links and layout, with a scripted server answering. A test opens the screen with a user and a
 * list type, waits until the expected page request has gone through, then looks up rows by user id
 * and compares their cells with the server's request log. That log and the scripted replies are
 * shared state: resetting the server clears both, so replies have to be set after a reset, and
 * request indexes count from the last one.
 */
#include "UserCenterScreenFixture.h"

#include "usercenter/FansTableViewCell.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/VZFansListVC.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxl3.h"
#include "widgets/AvatarButton.h"
#include "widgets/KXAlertView.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controllers/NavigationController.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QStringList>

#include <memory>

namespace {

const QString kFans = QStringLiteral("user.getuserfans");
const QString kAttentions = QStringLiteral("user.getuserattentions");
const QString kFollow = QStringLiteral("user.setuserattention");
const QString kFriendList = QStringLiteral("im.getfriendslist");
// A successful answer without rows: code 200 leads the screen to its empty state, whereas the HTTP
// 500 replies used further down lead to the failure path.
const QByteArray kEmptyPage = R"({"code":200,"message":"","list_size":"10","data":[]})";

// Fills in just the id and, if given, the sex. Without the second argument the sex is a null
// string, which the titles treat as unknown.
std::shared_ptr<KXUser> person(const QString &id, const QString &sex = QString())
{
    auto user = std::make_shared<KXUser>();
    user->user_id = id;
    user->sex = sex;
    return user;
}

} // namespace

class VZFansListVCTest : public UserCenterScreenFixture {
protected:
    // The type is set before the push because the title, the server action and the recorded event
    // depend on it, and the first page is requested once the screen is shown.
    VZFansListVC *open(const std::shared_ptr<KXUser> &user, int type)
    {
        auto *screen = new VZFansListVC(user);
        screen->setFansListType(type);
        return push(screen);
    }
    // Reads the ids in table order. The table stores its items as std::any, so the cast must name
    // exactly std::shared_ptr<KXUser>; an item of another type would throw std::bad_any_cast.
    static QStringList idsOf(const VZFansListVC *screen)
    {
        QStringList ids;
        for (const std::any &item : screen->fansTableView()->dataArray())
            ids << std::any_cast<std::shared_ptr<KXUser>>(item)->user_id;
        return ids;
    }
    // Gives -1 for an id that is not in the list, as indexOf does.
    static int rowOf(const VZFansListVC *screen, const QString &id) { return int(idsOf(screen).indexOf(id)); }
    // Looks the position up again on each call, so it still finds the right cell after rows were
    // reloaded or replaced. Callers should ask again after a reload instead of keeping an old cell
    // pointer.
    FansTableViewCell *row(VZFansListVC *screen, const QString &id)
    {
        return rowAt<FansTableViewCell>(screen->fansTableView(), rowOf(screen, id));
    }
};

TEST_F(VZFansListVCTest, EachListTypeHasItsTitleActionAndEventAndOnlyTheOwnListsRecordOne)
{
    struct Case {
        int type;
        QString sex;
        QString title;
        QString action;
        QString event;
    };
    // Types 0 and 1 are the own lists, with fixed titles and an event. Types 2 and 3 belong to
    // someone else and take the pronoun from the sex: "2" gives 她, "1" gives 他, and "0" or an
    // empty string gives ta. Type 7 matches no list: it has no title or event, yet still asks for
    // the follows.
    const Case cases[] = {
        {0, "1", "我的粉丝", kFans, "userCenter_fans"},
        {1, "1", "我的关注", kAttentions, "userCenter_attention"},
        {2, "2", "她的粉丝", kFans, ""},
        {2, "1", "他的粉丝", kFans, ""},
        {3, "0", "ta的关注", kAttentions, ""},
        {3, "", "ta的关注", kAttentions, ""},
        {7, "1", "", kAttentions, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        server().reset();
        // A fatal failure inside a helper only leaves that helper, so the macro is what ends the
        // test here if the login fails.
        ASSERT_NO_FATAL_FAILURE(logInSample());
        // Logging in may record events of its own. Their number is noted here, and mid() later
        // drops that many, leaving only what opening the screen recorded.
        const QStringList before = recordedEvents();
        auto *screen = open(person("10002", c.sex), c.type);
        ASSERT_TRUE(waitForPages(screen, c.action, 1));
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(pageParam(c.action, 0, "page"), "1");
        EXPECT_EQ(pageParam(c.action, 0, "userid"), "10002");
        // The opposite action must stay unused, which catches a type that loads both lists.
        EXPECT_TRUE(server().requestsFor(c.action == kFans ? kAttentions : kFans).isEmpty());
        const QStringList events = recordedEvents().mid(before.size());
        // Both counts are added so that a duplicate, or the other list's event, breaks the total;
        // the check after it then tells which of the two was recorded.
        EXPECT_EQ(events.count("userCenter_fans") + events.count("userCenter_attention"), c.event.isEmpty() ? 0 : 1);
        if (!c.event.isEmpty())
            EXPECT_TRUE(events.contains(c.event)) << events.join(',').toStdString();
        navigation->popViewControllerAnimated(false);
        // One turn of the loop lets work queued by the pop finish before the next case resets the
        // server.
        ui::test::runFor(0);
    }
}

TEST_F(VZFansListVCTest, AnEmptyFirstPageShowsTheEmptyStateOfItsListType)
{
    struct Case {
        int type;
        QString message;
        QString detail;
    };
    const Case cases[] = {
        {0, "还没有人关注你哦", "多多参与话题互动，让大家认识你吧"},
        {1, "你还没有关注的人", "多看看有趣的话题，发现好玩的人吧"},
        {2, "还没有人关注ta", ""},
        {3, "ta还没有关注的人", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        server().reset();
        ASSERT_NO_FATAL_FAILURE(logInSample());
        // Set after the reset, which would otherwise drop them. Both actions get the empty page,
        // so the same setup serves the four types.
        server().setReply(kFans, 200, kEmptyPage);
        server().setReply(kAttentions, 200, kEmptyPage);
        auto *screen = open(person("10001"), c.type);
        ASSERT_TRUE(waitForPages(screen, (c.type == 0 || c.type == 2) ? kFans : kAttentions, 1));
        ASSERT_NE(screen->placeHolderView(), nullptr);
        EXPECT_FALSE(screen->placeHolderView()->isHidden());
        EXPECT_EQ(screen->placeHolderLable1()->text(), c.message);
        EXPECT_EQ(screen->placeHolderLable2()->text(), c.detail);
        // The optional tells two outcomes apart: an empty page leaves a value holding no rows,
        // while a failed first page leaves no value at all.
        ASSERT_TRUE(screen->dataArray().has_value());
        EXPECT_TRUE(screen->dataArray()->empty());
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }

    // The empty replies of the last case are still in force, so type 5 also receives a page
    // without rows. It passes whether the placeholder was never made, is not attached to a view,
    // or is merely hidden.
    auto *other = open(person("10001"), 5);
    ASSERT_TRUE(waitForPages(other, kAttentions, 1));
    EXPECT_TRUE(!other->placeHolderView() || !other->placeHolderView()->superview() ||
                other->placeHolderView()->isHidden())
        << "a type of no list has no empty state";
}

TEST_F(VZFansListVCTest, TheFollowsComeTenTenAndThreeAndTheListThenAsksForNoMore)
{
    auto *screen = open(person("10001"), 1);
    ASSERT_TRUE(waitForPages(screen, kAttentions, 1));
    EXPECT_EQ(screen->fansTableView()->dataArray().size(), 10u);
    EXPECT_TRUE(screen->placeHolderView()->isHidden());
    // Ten rows fill a page of size ten, so more may follow. The third page brings three, fewer
    // than ten, and that clears the flag.
    EXPECT_TRUE(screen->fansTableView()->needMore());

    // Starts the load that reaching the footer would start, without depending on scroll positions.
    screen->fansTableView()->footerRefreshing();
    ASSERT_TRUE(waitForPages(screen, kAttentions, 2));
    EXPECT_EQ(pageParam(kAttentions, 1, "page"), "2");
    EXPECT_EQ(screen->fansTableView()->dataArray().size(), 20u);
    EXPECT_EQ(screen->dataArray()->size(), 20u) << "later pages are appended";

    screen->fansTableView()->footerRefreshing();
    ASSERT_TRUE(waitForPages(screen, kAttentions, 3));
    EXPECT_EQ(pageParam(kAttentions, 2, "page"), "3");
    const QStringList ids = idsOf(screen);
    ASSERT_EQ(ids.size(), 23);
    EXPECT_EQ(ids.mid(0, 2), (QStringList{"10002", "10003"}));
    EXPECT_EQ(ids.last(), "10030");
    // removeDuplicates() returns how many entries it removed, so 0 proves that no page repeated a
    // user. It changes the list it is called on, hence the temporary copy.
    EXPECT_EQ(QStringList(ids).removeDuplicates(), 0);
    EXPECT_FALSE(screen->fansTableView()->needMore()) << "a short page is the last";
    // Row 22 is the last of 23. Scrolling to it gives the table its chance to ask for a fourth
    // page, and the pages gathered below show that it does not.
    screen->fansTableView()->tableView()->scrollToRow(ui::IndexPath::forRow(22, 0), ui::TableViewScrollPosition::Bottom,
                                                      false);
    ui::test::runFor(50);
    QStringList pages;
    for (int i = 0; i < server().requestsFor(kAttentions).size(); ++i)
        pages << pageParam(kAttentions, i, "page");
    EXPECT_EQ(pages, (QStringList{"1", "2", "3"}));

    // These are the three rows of the last page, at the bottom after the scroll. The type is 1, so
    // their follow button must be hidden even though the list is the user's own.
    for (int i : {22, 21, 20}) {
        auto *cell = rowAt<FansTableViewCell>(screen->fansTableView(), i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_TRUE(cell->attentionButton()->isHidden()) << "no follow button outside the own fans list";
    }
}

// Covers three kinds of fan: 10002 is followed already, 10004 is black-listed and 10006 can be
// followed. Only the last may lead to a follow request.
TEST_F(VZFansListVCTest, TheOwnFansListFollowsBackOnlyWhomItMayAndReloadsThatRow)
{
    auto *screen = open(person("10001"), 0);
    ASSERT_TRUE(waitForPages(screen, kFans, 1));
    ASSERT_EQ(idsOf(screen), (QStringList{"10002", "10003", "10004", "10006"}));
    for (const QString &id : idsOf(screen))
        EXPECT_FALSE(row(screen, id)->attentionButton()->isHidden()) << id.toStdString();

    FansTableViewCell *followed = row(screen, "10002");
    EXPECT_FALSE(followed->attentionButton()->isEnabled());
    EXPECT_EQ(followed->attentionButton()->currentTitle(), "已关注");
    // The block is the row's only way in; a followed user is left alone even
    // when it is reached.
    followed->block()(followed, true);
    // Gives a wrongly sent request or alert time to show up before its absence is checked.
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor(kFollow).isEmpty());
    EXPECT_EQ(ui::test::findViewOfType<KXAlertView>(window), nullptr);

    // A black-listed user's button stays enabled; the refusal comes as an alert after the tap, not
    // as a disabled button.
    FansTableViewCell *black = row(screen, "10004");
    ASSERT_TRUE(black->attentionButton()->isEnabled());
    ui::test::tap(black->attentionButton());
    auto *alert = ui::test::findViewOfType<KXAlertView>(window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), VZFansListVC::BlackListedAlert);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->currentTitle(), "确定");
    ui::test::tap(alert->buttons().first());
    // The alert has to be gone before the test goes on to tap another row of the same window.
    ASSERT_TRUE(ui::test::runUntil([this] { return !ui::test::findViewOfType<KXAlertView>(window); }, 5000));
    EXPECT_TRUE(server().requestsFor(kFollow).isEmpty()) << "nothing is sent for a black-listed user";

    FansTableViewCell *fan = row(screen, "10006");
    EXPECT_EQ(fan->attentionButton()->currentTitle(), "关注");
    ui::test::tap(fan->attentionButton());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, VZFansListVC::FollowSucceeded));
    ASSERT_EQ(server().requestsFor(kFollow).size(), 1);
    EXPECT_EQ(pageParam(kFollow, 0, "touserid"), "10006");
    // A successful follow is followed by exactly one request for the friends list.
    ASSERT_TRUE(ui::test::runUntil([] { return server().requestsFor(kFriendList).size() == 1; }, 10000));
    // Fetched anew because reloading the row may have put another cell in place of the one tapped.
    // The user's state has gone from "0" to "1", and the button follows it.
    FansTableViewCell *after = row(screen, "10006");
    EXPECT_EQ(after->user()->state, "1");
    EXPECT_FALSE(after->attentionButton()->isEnabled());
    EXPECT_EQ(after->attentionButton()->currentTitle(), "已关注");
    EXPECT_EQ(server().requestsFor(kFans).size(), 1) << "only the row is reloaded, not the list";
}

TEST_F(VZFansListVCTest, AFailedFollowSaysNothingAndKeepsTheButton)
{
    auto *screen = open(person("10001"), 0);
    ASSERT_TRUE(waitForPages(screen, kFans, 1));
    // Neither the status nor the body is a usable answer, so the follow cannot count as done.
    server().setReply(kFollow, 500, "<html>busy</html>", "text/html");
    ui::test::tap(row(screen, "10006")->attentionButton());
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor(kFollow).isEmpty(); }, 10000));
    ASSERT_TRUE(ui::test::runUntil([] { return !ui::Toast::isVisible(); }, 10000));
    EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Error);
    FansTableViewCell *fan = row(screen, "10006");
    EXPECT_TRUE(fan->attentionButton()->isEnabled());
    EXPECT_EQ(fan->user()->state, "0");
    // The friends list is fetched after a follow that worked; here its absence shows that the
    // success path was not entered.
    EXPECT_TRUE(server().requestsFor(kFriendList).isEmpty());
}

TEST_F(VZFansListVCTest, AFailedFirstPageOffersTheReloadButtonWhichLoadsPageOneAgain)
{
    // The reply must be in place before the screen opens, since opening sends the first request.
    server().setReply(kFans, 500, "<html>busy</html>", "text/html");
    auto *screen = open(person("10001"), 0);
    ASSERT_TRUE(waitForPages(screen, kFans, 1));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_FALSE(screen->dataArray().has_value());
    ui::Button *reload = kxl3::NoDataButton(screen);
    ASSERT_NE(reload, nullptr);
    EXPECT_FALSE(reload->isHidden());
    EXPECT_EQ(reload->currentTitle(), "加载失败，请点击屏幕重新加载");

    // Removes the failing reply and empties the log, so the request made by the button is again
    // number 0.
    server().reset();
    ui::test::tap(reload);
    ASSERT_TRUE(waitForPages(screen, kFans, 1));
    EXPECT_EQ(pageParam(kFans, 0, "page"), "1");
    EXPECT_EQ(idsOf(screen).size(), 4);
    EXPECT_TRUE(!kxl3::NoDataButton(screen) || kxl3::NoDataButton(screen)->isHidden() ||
                !kxl3::NoDataButton(screen)->superview());

    // Once a page arrived a failure keeps the rows and offers no button.
    server().setReply(kFans, 500, "<html>busy</html>", "text/html");
    // A refresh from the top asks for page one again, this time with four rows already shown. They
    // must outlast the error.
    screen->fansTableView()->headerBeginRefreshing(false);
    ASSERT_TRUE(waitForPages(screen, kFans, 1));
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 10000));
    EXPECT_EQ(idsOf(screen).size(), 4);
    EXPECT_TRUE(!kxl3::NoDataButton(screen) || !kxl3::NoDataButton(screen)->superview());
}

// Two ways lead to the profile, the row itself and its avatar button, and both must carry the user
// of that very row.
TEST_F(VZFansListVCTest, ARowOrItsAvatarOpensTheProfileAndComingBackReloadsPageOne)
{
    auto *screen = open(person("10001"), 0);
    ASSERT_TRUE(waitForPages(screen, kFans, 1));
    ui::test::tap(row(screen, "10003"));
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<UserDetailInfoVC *>(navigation->topViewController()); },
                                   5000));
    auto *profile = dynamic_cast<UserDetailInfoVC *>(navigation->topViewController());
    ASSERT_NE(profile->user(), nullptr);
    EXPECT_EQ(profile->user()->user_id, "10003");

    navigation->popViewControllerAnimated(false);
    // The return has to complete first, because appearing again is what triggers the second
    // request.
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
    ASSERT_TRUE(waitForPages(screen, kFans, 2));
    EXPECT_EQ(pageParam(kFans, 1, "page"), "1");
    // The same four fans arrive twice: appending would give eight rows, replacing keeps four.
    EXPECT_EQ(idsOf(screen).size(), 4) << "page 1 replaces the rows";

    ui::test::tap(row(screen, "10006")->avatarButton());
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<UserDetailInfoVC *>(navigation->topViewController()); },
                                   5000));
    EXPECT_EQ(dynamic_cast<UserDetailInfoVC *>(navigation->topViewController())->user()->user_id, "10006");
}

TEST_F(VZFansListVCTest, RowsAre62HighWithTheirPartsInPlaceInBothThemes)
{
    auto *screen = open(person("10001"), 0);
    ASSERT_TRUE(waitForPages(screen, kFans, 1));
    // The right-hand parts are measured from the screen width. At a width of 320 the button starts
    // at 250 and ends at 307, and the signature, 175 wide from 65, ends at 240, ten points before
    // the button.
    const double s = ui::Screen::bounds().width();
    FansTableViewCell *cell = row(screen, "10006");
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(FansTableViewCell::cellHeight({}), 62);
    EXPECT_DOUBLE_EQ(cell->frame().height(), 62);
    EXPECT_EQ(cell->avatarButton()->frame(), ui::Rect(15, 11, 40, 40));
    EXPECT_EQ(cell->attentionButton()->frame(), ui::Rect(s - 70, 15, 57, 26));
    EXPECT_EQ(cell->nicknameLabel()->frame(), ui::Rect(65, 15, 150, 16));
    EXPECT_EQ(cell->signatureLabel()->frame(), ui::Rect(65, 37, s - 70 - 65 - 10, 13));
    // The separator takes the last half point of the row: 61.5 plus 0.5 is 62.
    EXPECT_EQ(cell->bottomLine()->frame(), ui::Rect(0, 61.5, s, 0.5));
    EXPECT_EQ(cell->nicknameLabel()->text(), cell->user()->nickname);
    EXPECT_FALSE(cell->user()->nickname.isEmpty());

    shotsInBothThemes("fans-list");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        // Lets the views take on the new theme's colours before the picture is rendered.
        ui::test::runFor(0);
        // Four pixels a point, so the half-point separator has pixels of its own.
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        // The row's own background between the text and the button.
        EXPECT_TRUE(near(fineColorAt(fine, cell, ui::Point(s - 100, 55)), keyOnScreen("B2", night), 10));
        EXPECT_TRUE(near(fineColorAt(fine, cell, ui::Point(s / 2, 61.0)), keyOnScreen("B2", night), 10));
        // The separator at the row's foot.
        EXPECT_TRUE(near(fineColorAt(fine, cell, ui::Point(s / 2, 61.5)), keyOnScreen("L3", night), 6));
    }
    // The loop ends in the night theme, so the day theme is put back afterwards.
    theme->switchToTheme(KXThemeTypeDay);
}
