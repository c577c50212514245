/*
 * Drives UserRootVC by taps and checks what it shows, which screens it opens and which events it
 * records. A test pushes the screen through open(), finds the header, a menu row or the bar
 * button, taps it and lets the event loop run until the expected screen is on top of the fixture's
 * navigation controller. The tests expect the fixture to have signed in user 10001; the signed-out
 * case clears the user before it builds the screen. Tests that go on after a screen has opened pop
 * back to the same UserRootVC instance and wait for it to return before the next tap.
 */
#include "UserCenterScreenFixture.h"

#include "usercenter/KXSettingVC.h"
#include "usercenter/MyCollectionVC.h"
#include "usercenter/UserCenterScreens.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/UserLoginInfoCell.h"
#include "usercenter/KXPersonTableVC.h"
#include "usercenter/UserRootVC.h"
#include "usercenter/VZCommentListVC.h"
#include "usercenter/VZFansListVC.h"

#include "account/KXLoginVC.h"
#include "core/BaseLabel.h"
#include "widgets/AvatarButton.h"

#include "core/KXAppEngine.h"

#include "foundation/ClassRegistry.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "foundation/Timer.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/testing/TouchInput.h"

#include <QDir>

namespace {

const QString kRootName = QStringLiteral("UserRootVC");

} // namespace

class UserRootVCTest : public UserCenterScreenFixture {
protected:
    // The table is laid out at once, so the header cell and the rows can be looked up as soon as
    // this returns.
    UserRootVC *open()
    {
        auto *screen = new UserRootVC();
        push(screen);
        screen->tableView()->layoutIfNeeded();
        return screen;
    }
    // Menu rows are looked up in section 2. The layout pass comes first so the lookup works on the
    // table's current content.
    static ui::TableViewCell *menuRow(UserRootVC *screen, int row)
    {
        screen->tableView()->layoutIfNeeded();
        return screen->tableView()->cellForRow(ui::IndexPath::forRow(row, 2));
    }
    // A modal screen may hang on the navigation controller or on the root, so both are asked in
    // that order. Null means neither presents anything.
    ui::ViewController *presented() const
    {
        if (navigation->presentedViewController())
            return navigation->presentedViewController();
        return root ? root->presentedViewController() : nullptr;
    }
    // The login counts only when it is the top of a presented navigation controller. With nothing
    // presented the cast of null yields null, so the answer is false.
    bool loginAsked() const
    {
        auto *login = dynamic_cast<ui::NavigationController *>(presented());
        return login && dynamic_cast<KXLoginVC *>(login->topViewController());
    }
    // The result of the wait is not reported: after 5 seconds without a match the second cast
    // returns null, so callers have to check the pointer.
    template <class Screen>
    Screen *waitForTop()
    {
        ui::test::runUntil([this] { return dynamic_cast<Screen *>(navigation->topViewController()) != nullptr; }, 5000);
        return dynamic_cast<Screen *>(navigation->topViewController());
    }
    // Waits for the completion block, because a login still on its way out would let the next
    // loginAsked() succeed without a new request. Does nothing when no screen is presented.
    void dismissLogin()
    {
        bool gone = false;
        if (ui::ViewController *shown = presented()) {
            shown->presentingViewController()->dismissViewControllerAnimated(false, [&gone] { gone = true; });
            ui::test::runUntil([&gone] { return gone; }, 5000);
        }
    }
    // The button sits inside a holder view, so this returns the first Control found among the
    // subviews of the custom views on the right side of the bar, or null if there is none.
    static ui::Control *settingsButton(UserRootVC *screen)
    {
        for (const ui::BarButtonItemPtr &item : screen->navigationItem()->rightBarButtonItems())
            if (ui::View *holder = item->customView())
                for (ui::View *view : holder->subviews())
                    if (auto *control = dynamic_cast<ui::Control *>(view))
                        return control;
        return nullptr;
    }
};

TEST_F(UserRootVCTest, TheTabIsRegisteredByItsName)
{
    // Registration has to come first, since create() finds the classes by their string names.
    ASSERT_TRUE(UserCenterScreens::registerAll());
    const auto made = fnd::ClassRegistry::create<ui::ViewController>(kRootName);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<UserRootVC *>(made.get()), nullptr);
    EXPECT_NE(fnd::ClassRegistry::create<ui::ViewController>("UserDetailInfoVC"), nullptr);
}

TEST_F(UserRootVCTest, SignedOutTheHeaderAndTheRowsAskForALoginAndOpenNothing)
{
    // Cleared before open(), so the screen is built without a user.
    KXUser::clear();
    UserRootVC *screen = open();
    EXPECT_EQ(screen->title(), "我");
    ASSERT_NE(screen->headerCell(), nullptr);
    EXPECT_FALSE(screen->headerCell()->unLoginBgView()->isHidden());
    EXPECT_TRUE(screen->headerCell()->loginBgView()->isHidden());
    EXPECT_EQ(screen->user(), nullptr);

    ui::test::tap(screen->headerCell());
    ASSERT_TRUE(ui::test::runUntil([this] { return loginAsked(); }, 5000));
    dismissLogin();

    // The first login is already dismissed here, so only a second request from the row can satisfy
    // the wait.
    ui::test::tap(menuRow(screen, 0));
    ASSERT_TRUE(ui::test::runUntil([this] { return loginAsked(); }, 5000));
    EXPECT_EQ(navigation->topViewController(), screen) << "nothing opens before the login";
    dismissLogin();
}

TEST_F(UserRootVCTest, SignedInTheHeaderShowsTheCountsAndOpensTheOwnLists)
{
    UserRootVC *screen = open();
    UserLoginInfoCell *header = screen->headerCell();
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->loginBgView()->isHidden());
    EXPECT_TRUE(header->unLoginBgView()->isHidden());
    EXPECT_EQ(header->nameLabel()->text(), KXUser::me()->nickname);
    // Caption and count are joined by two spaces, and the count is used as the string the user
    // record holds.
    EXPECT_EQ(header->attentionsButton()->currentTitle(), "关注  " + KXUser::me()->attentions);
    EXPECT_EQ(header->fansButton()->currentTitle(), "粉丝  " + KXUser::me()->fans);
    // Guards the two title checks above: with an empty count they would pass on the bare caption.
    EXPECT_FALSE(KXUser::me()->attentions.isEmpty());

    struct Case {
        ui::Button *button;
        int type;
        const char *event;
    };
    for (const Case &c : {Case{header->fansButton(), VZFansListVC::MyFans, "me_userFans"},
                          Case{header->attentionsButton(), VZFansListVC::MyAttentions, "me_userAttentions"}}) {
        SCOPED_TRACE(c.event);
        // Events pile up over the whole test, so the length is noted before the tap and only the
        // tail after it is counted. Exactly one match rules out both a missing and a doubled
        // event.
        const QStringList before = recordedEvents();
        ui::test::tap(c.button);
        auto *list = waitForTop<VZFansListVC>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->fansListType(), c.type);
        EXPECT_EQ(list->data()->user_id, "10001");
        EXPECT_EQ(recordedEvents().mid(before.size()).count(c.event), 1);
        navigation->popToViewController(screen, false);
        // Being on top of the stack is not enough for the next tap, so this waits until the screen
        // has finished appearing.
        ui::test::runUntil([&] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 5000);
        screen->tableView()->layoutIfNeeded();
        header = screen->headerCell();
        ASSERT_NE(header, nullptr);
    }

    // Right of the counts, where only the profile button lies.
    ui::test::tap(header->userInfoButton(), ui::Point(header->userInfoButton()->bounds().width() - 20, 100));
    auto *profile = waitForTop<UserDetailInfoVC>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->user_id, "10001");
    navigation->popToViewController(screen, false);
    ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 5000);

    // The avatar opens the profile editor (its button's action: pushed on a bare
    // navigation controller, the header's top lies under the bar here).
    screen->headerCell()->avatarButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_NE(waitForTop<KXPersonTableVC>(), nullptr);
}

TEST_F(UserRootVCTest, TheRowsOpenTheCommentsAndTheFavouritesOnceEach)
{
    // Every remote switch off: the comments and the favourites alone.
    QDir().mkpath(fnd::Sandbox::caches());
    ASSERT_TRUE(fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", QVariantMap{},
                                             fnd::PropertyList::Format::Xml));
    // The empty plist written above has to be loaded before open(), because the menu rows are
    // checked against this configuration.
    KXAppEngine::loadUCMConfigDic();
    UserRootVC *screen = open();
    QStringList titles;
    for (const auto &row : screen->contentArray())
        titles << row->cellName;
    // An assertion that stops the test, because the taps below address these entries by their
    // positions 0 and 1.
    ASSERT_EQ(titles, (QStringList{"我的评论", "我的收藏"}));
    const QStringList before = recordedEvents();
    ui::test::tap(menuRow(screen, 0));
    auto *comments = waitForTop<VZCommentListVC>();
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->type(), 0);
    EXPECT_EQ(comments->data()->user_id, "10001");
    // Asked again while the list is on top, the tab opens no second one.
    const size_t depth = navigation->viewControllers().size();
    // Calls the row's action directly, as the row itself is covered by the comment list at this
    // point.
    screen->toMyComment();
    EXPECT_EQ(navigation->viewControllers().size(), depth);
    navigation->popToViewController(screen, false);
    ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 5000);

    ui::test::tap(menuRow(screen, 1));
    auto *favourites = waitForTop<MyCollectionVC>();
    ASSERT_NE(favourites, nullptr);
    EXPECT_EQ(favourites->data()->user_id, "10001");
    const QStringList events = recordedEvents().mid(before.size());
    // Two, though only one list opened: the tap and the direct toMyComment() call each record the
    // event, even when the call pushes nothing.
    EXPECT_EQ(events.count("me_myComment"), 2);
    EXPECT_EQ(events.count("me_myFavorate"), 1);
}

TEST_F(UserRootVCTest, TheBarButtonOpensTheSettingsOnceAndComesBack)
{
    UserRootVC *screen = open();
    ui::Control *settings = settingsButton(screen);
    ASSERT_NE(settings, nullptr);
    // The bar places its custom view some time after the push, and a tap needs the button to be in
    // a window.
    ASSERT_TRUE(ui::test::runUntil([&] { return settings->window() != nullptr; }, 5000)) << "the bar shows it";
    ui::test::tap(settings);
    ASSERT_NE(waitForTop<KXSettingVC>(), nullptr);
    EXPECT_FALSE(settings->isEnabled()) << "a second tap opens no second screen";
    // Here the real timer enables the button again; the 10 seconds are only an upper limit for the
    // wait.
    ASSERT_TRUE(ui::test::runUntil([&] { return settings->isEnabled(); }, 10000));
}

// Covers the time between a tap and the button's return without depending on the clock. The timer
// is paused right after the tap, a second tap is tried while it is held, and then fire() delivers
// the tick by hand.
TEST_F(UserRootVCTest, TheSettingsButtonIgnoresTapsUntilItsTimerFires)
{
    UserRootVC *screen = open();
    ui::Control *settings = settingsButton(screen);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(ui::test::runUntil([&] { return settings->window() != nullptr; }, 5000));
    ui::test::tap(settings);
    fnd::Timer *timer = screen->settingsTimer();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive()) << "the tap starts the window";
    EXPECT_EQ(timer->interval(), UserRootVC::SettingsReenableMs);
    EXPECT_FALSE(timer->repeats());
    // Held open however slow this run is; the tick comes only through fire().
    timer->pause();
    ASSERT_NE(waitForTop<KXSettingVC>(), nullptr);
    navigation->popViewControllerAnimated(false);
    // Both conditions matter: the screen must be on top again and its button back in a window, or
    // the second tap would miss the button and prove nothing.
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen && settings->window(); }, 5000));

    const size_t depth = navigation->viewControllers().size();
    ui::test::tap(settings);
    // Handles what the tap may have queued, so a screen pushed by mistake would show in the checks
    // below.
    ui::test::runFor(0);
    EXPECT_EQ(navigation->topViewController(), screen) << "a tap inside the window opens nothing";
    EXPECT_EQ(navigation->viewControllers().size(), depth);

    // One call stands for the whole wait: the tick enables the button and, as the timer does not
    // repeat, also makes it invalid.
    timer->fire();
    EXPECT_TRUE(settings->isEnabled());
    EXPECT_FALSE(timer->isValid()) << "the one-shot ends with its tick";
    ui::test::tap(settings);
    EXPECT_NE(waitForTop<KXSettingVC>(), nullptr) << "a tap after the window opens the settings again";
}

TEST_F(UserRootVCTest, TheTabInBothThemes)
{
    UserRootVC *screen = open();
    shotsInBothThemes("me-tab");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        // Lets the theme change reach the views before the picture is taken.
        ui::test::runFor(0);
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        ui::TableViewCell *row = menuRow(screen, 0);
        ASSERT_NE(row, nullptr);
        // Samples the row's background 5 points in from its right edge and 25 down, and allows a
        // small difference from B2 of the theme in force.
        EXPECT_TRUE(near(fineColorAt(fine, row, ui::Point(row->bounds().width() - 5, 25)), keyOnScreen("B2", night), 10));
        EXPECT_TRUE(near(fineColorAt(fine, screen->headerCell(), ui::Point(screen->headerCell()->bounds().width() - 5, 100)),
                         keyOnScreen("B2", night), 10));
    }
    // Puts the day theme back, so the night theme from the last pass does not outlive the test.
    theme->switchToTheme(KXThemeTypeDay);
}
