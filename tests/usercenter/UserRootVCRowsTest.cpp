// The Me tab's rows against the development server: the row sets that the
// remote switches (Caches/ucm.plist) and the login give, the counters, the
// currency row, the binding row's height, the replies answered in any
// order, the rows that ask for a login first and the currency help page.
#include "TaskWebStandIn.h"
#include "UserCenterScreenFixture.h"

#include "usercenter/KXUserRootManager.h"
#include "usercenter/GameBindServerView.h"
#include "usercenter/UserBindGameInfoVC.h"
#include "usercenter/UserCenterData.h"
#include "usercenter/UserGameBindCell.h"
#include "usercenter/UserRootCell.h"
#include "usercenter/UserRootScoreCell.h"
#include "usercenter/UserRootVC.h"

#include "account/KXLoginVC.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "video/KXDownloadList.h"
#include "video/OfflineVideoManager.h"

#include "foundation/ClassRegistry.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A switch counts as off when it is "0", when it is "false" or when it is not there at all; the
// cases of the switch test use all three ways.
const QVariantMap kAllOn{{"f_verify_gameBind", "1"},          {"f_config_video_live_switch", "1"},
                         {"f_service_offlinedownloadbtn_switch", "1"}, {"g_config_task", "1"},
                         {"g_config_guess", "1"},               {"g_config_integral_switch", "1"}};

// The base is taken by value, so kAllOn itself never changes. A change replaces the value of a key
// that is there: {"g_config_integral_switch", "0"} turns that one off and leaves the other five
// on.
QVariantMap with(QVariantMap base, const QVariantMap &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Only the reply and favourite counts vary. They are strings, so a case can send text that is no
// number, such as "abc".
QByteArray ugcReply(const QString &reply, const QString &fav)
{
    return QJsonDocument(QJsonObject{{"code", 200},
                                     {"message", ""},
                                     {"data", QJsonObject{{"user_reply", reply}, {"user_fav", fav}, {"user_topic", "3"},
                                                          {"gameinfo", ""}, {"gamecard", ""}}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class UserRootVCRowsTest : public UserCenterScreenFixture {
protected:
    void TearDown() override
    {
        // The currency names lie in the standard user defaults and not in the fixture, so they are
        // removed here to keep one test's names out of the next.
        fnd::UserDefaults::standard().removeObjectForKey("coins");
        UserCenterScreenFixture::TearDown();
    }
    // Has to run before the screen is opened, as the rows follow from what the engine has loaded.
    // The engine reads the file again only once it is written, since a failed assertion leaves
    // this function.
    static void setSwitches(const QVariantMap &switches)
    {
        QDir().mkpath(fnd::Sandbox::caches());
        ASSERT_TRUE(fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", switches,
                                                 fnd::PropertyList::Format::Xml));
        KXAppEngine::loadUCMConfigDic();
    }
    // Switches, login, canned replies and delays have to be set before this call, because the
    // screen sends its requests as it appears.
    UserRootVC *open()
    {
        auto *screen = new UserRootVC();
        push(screen);
        return screen;
    }
    // Until the appearance's replies have come: the binding and, signed in,
    // the profile, the balance and the counters.
    static bool settled(int appearances, bool signedIn)
    {
        // Counts requests, not replies, which is why a short run follows to let the replies in.
        // The count is of all requests on the server's record, so a screen that appears a second
        // time is awaited with 2. On a timeout the && skips the run and false comes back;
        // otherwise the comma expression makes the result true.
        return ui::test::runUntil(
            [&] {
                bool done = int(server().requestsFor("user.getgamebindinfo").size()) >= appearances;
                if (signedIn)
                    for (const char *action : {"user.getuserinfo", "coins.info", "user.getmyugc"})
                        done = done && int(server().requestsFor(action).size()) >= appearances;
                return done;
            },
            10000) &&
               (ui::test::runFor(150), true);
    }
    // The content array holds the rows of section 2 only, so a title's index in this list is also
    // its row number there.
    static QStringList titles(UserRootVC *screen)
    {
        QStringList out;
        for (const auto &row : screen->contentArray())
            out << row->cellName;
        return out;
    }
    // A row that isn't there gives "(none)" and not an empty string, so it can't pass for a row
    // without a counter.
    static QString counterOf(UserRootVC *screen, const QString &title)
    {
        for (const auto &row : screen->contentArray())
            if (row->cellName == title)
                return row->cellInfoNumbers;
        return "(none)";
    }
    static int rows(UserRootVC *screen, int section) { return screen->tableView()->numberOfRows(section); }
    // Waits for a screen of the given type and gives null if none comes on top in time, so callers
    // check the result.
    template <class Screen>
    Screen *waitForTop()
    {
        ui::test::runUntil([this] { return dynamic_cast<Screen *>(navigation->topViewController()) != nullptr; }, 5000);
        return dynamic_cast<Screen *>(navigation->topViewController());
    }
};

TEST_F(UserRootVCRowsTest, SignedOutAllSwitchesOnGiveOneOneAndSevenRowsWithoutCounters)
{
    setSwitches(kAllOn);
    KXUser::clear();
    UserRootVC *screen = open();
    ASSERT_TRUE(settled(1, false));
    EXPECT_EQ(rows(screen, 0), 1) << "no currency row signed out";
    EXPECT_EQ(rows(screen, 1), 1);
    EXPECT_EQ(rows(screen, 2), 7);
    EXPECT_EQ(titles(screen), (QStringList{KXAppEngine::stringForSystemKey("GAME_ALIAS_NAME"), "我的评论", "我的收藏",
                                          "我的直播", "离线视频", "我的任务", "我的竞猜"}));
    EXPECT_FALSE(screen->contentArray().front()->gameBindInfo.isValid()) << "no binding data signed out";
    // This row needs no login and counts the videos queued on the device, so the expected text is
    // worked out from the queue: 2 queued give "2", none give an empty text.
    const int queued = int(OfflineVideoManager::shareInstance().mOfflineVideoItems().size());
    for (const QString &title : {"我的评论", "我的收藏", "我的直播"})
        EXPECT_EQ(counterOf(screen, title), "") << title.toStdString();
    EXPECT_EQ(counterOf(screen, "离线视频"), queued > 0 ? QString::number(queued) : QString());
    // The table fills the screen less 64 and 49: on a screen 667 high it would be 554.
    EXPECT_EQ(screen->tableView()->frame().height(), ui::Screen::bounds().height() - 64 - 49);
    EXPECT_EQ(server().requestsFor("user.getuserinfo").size(), 0) << "nothing more asked signed out";
}

TEST_F(UserRootVCRowsTest, TheSwitchesChooseTheRowsAndTheCurrencyRow)
{
    // section0 is 2 with the currency row and 1 without it, and that row follows the integral
    // switch alone. Turning the binding off takes away the first title and leaves the currency
    // row.
    const struct {
        const char *name;
        QVariantMap switches;
        int section0;
        QStringList rows;
    } cases[] = {
        {"all on", kAllOn, 2,
         {KXAppEngine::stringForSystemKey("GAME_ALIAS_NAME"), "我的评论", "我的收藏", "我的直播", "离线视频", "我的任务",
          "我的竞猜"}},
        {"integral off", with(kAllOn, {{"g_config_integral_switch", "0"}}), 1,
         {KXAppEngine::stringForSystemKey("GAME_ALIAS_NAME"), "我的评论", "我的收藏", "我的直播", "离线视频", "我的任务",
          "我的竞猜"}},
        {"binding off", with(kAllOn, {{"f_verify_gameBind", "false"}}), 2,
         {"我的评论", "我的收藏", "我的直播", "离线视频", "我的任务", "我的竞猜"}},
        {"none", {}, 1, {"我的评论", "我的收藏"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setSwitches(c.switches);
        UserRootVC *screen = open();
        ASSERT_TRUE(settled(1, true));
        EXPECT_EQ(rows(screen, 0), c.section0);
        EXPECT_EQ(titles(screen), c.rows);
        screen->tableView()->layoutIfNeeded();
        // forRow takes the row first and then the section: this is the first row of section 2.
        ui::TableViewCell *first = screen->tableView()->cellForRow(ui::IndexPath::forRow(0, 2));
        ASSERT_NE(first, nullptr);
        // The first expected title tells whether there is a binding row. If there is, its height
        // may be 105 for a bound role or 60 for none; a later test pins down each of the two.
        if (c.rows.front() == "我的评论") {
            EXPECT_NE(dynamic_cast<UserRootCell *>(first), nullptr) << "no row is measured as a binding row";
            EXPECT_EQ(first->frame().height(), 50);
        } else {
            EXPECT_NE(dynamic_cast<UserGameBindCell *>(first), nullptr);
            EXPECT_TRUE(first->frame().height() == 105 || first->frame().height() == 60);
        }
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
        // Starts the record afresh, so that settled(1, true) in the next case waits for the new
        // screen's own requests. The sample user is logged in again after it, before the next
        // screen opens.
        server().reset();
        ASSERT_NO_FATAL_FAILURE(logInSample());
    }
}

TEST_F(UserRootVCRowsTest, TheCurrencyRowNamesCurrencyBAndShowsTheBalance)
{
    setSwitches(kAllOn);
    // The title takes member b, so "金豆" gives "我的金豆:". Without b, with a value that is no
    // dictionary or with nothing stored, the name falls back to "星豆".
    const struct {
        const char *name;
        QVariant coins;
        const char *title;
    } cases[] = {{"named", QVariantMap{{"a", "晶豆"}, {"b", "金豆"}}, "我的金豆:"},
                 {"no b", QVariantMap{{"a", "晶豆"}}, "我的星豆:"},
                 {"not a dictionary", QVariant("星豆"), "我的星豆:"},
                 {"missing", QVariant(), "我的星豆:"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid variant stands for nothing stored. The key is then removed, as the value of
        // the case before would otherwise still be there.
        if (c.coins.isValid())
            fnd::UserDefaults::standard().setObject(c.coins, "coins");
        else
            fnd::UserDefaults::standard().removeObjectForKey("coins");
        UserRootVC *screen = open();
        ASSERT_TRUE(settled(1, true));
        screen->tableView()->layoutIfNeeded();
        auto *row = dynamic_cast<UserRootScoreCell *>(screen->tableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->frame().height(), 50);
        EXPECT_EQ(row->titleLabel()->text(), c.title);
        // Checked before the button, because an empty balance would match an empty button title.
        EXPECT_NE(screen->coins(), "");
        EXPECT_EQ(row->scoreButton()->title(ui::ControlStateNormal), screen->coins());
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(UserRootVCRowsTest, CountersShowFromOneOnAndTheLatestCountersSurviveTheProfile)
{
    // With no switches the tab keeps only the comments and favourites rows, the two whose counters
    // are read here.
    setSwitches({});
    // Zero, an empty text and "abc" all show nothing, and "12" shows as it is. The stored user
    // keeps the raw text in each case, "abc" included, so the choice of what to show is made for
    // the row alone.
    const struct {
        const char *reply;
        const char *shown;
    } cases[] = {{"0", ""}, {"12", "12"}, {"", ""}, {"abc", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        // Set anew in each case and before the screen opens, as the server is reset after the case
        // before.
        server().setReply("user.getmyugc", 200, ugcReply(c.reply, "4"));
        UserRootVC *screen = open();
        ASSERT_TRUE(settled(1, true));
        EXPECT_EQ(counterOf(screen, "我的评论"), c.shown);
        EXPECT_EQ(counterOf(screen, "我的收藏"), "4");
        EXPECT_EQ(KXUser::me()->user_reply, c.reply) << "kept on the stored user";
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
        server().reset();
        ASSERT_NO_FATAL_FAILURE(logInSample());
    }
}

TEST_F(UserRootVCRowsTest, RepliesInAnyOrderEndInTheSameRowsAndTheLatestCounters)
{
    setSwitches(kAllOn);
    server().setReply("user.getmyugc", 200, ugcReply("12", "7"));
    // The counters come first, the profile last.
    server().setDelay("user.getuserinfo", 600);
    server().setDelay("coins.info", 300);
    UserRootVC *screen = open();
    ASSERT_TRUE(settled(1, true));
    // settled only sees that the requests went out, so the stored user is watched for the counter
    // itself.
    ASSERT_TRUE(ui::test::runUntil([] { return KXUser::me()->user_reply == "12"; }, 10000));
    // 800 outlasts the longest delay of 600, so the profile has been merged by the time the rows
    // are read.
    ui::test::runFor(800);
    // Kept to compare with the rows after the replies have come in the other order.
    const QStringList first = titles(screen);
    EXPECT_EQ(counterOf(screen, "我的评论"), "12");
    EXPECT_EQ(KXUser::me()->user_fav, "7") << "the profile merge keeps the latest counters";
    // The other way round: the counters last.
    server().setDelay("user.getuserinfo", 0);
    server().setDelay("coins.info", 0);
    server().setDelay("user.getmyugc", 600);
    // Another screen over the tab and back: the tab appears again.
    navigation->pushViewController(new ui::ViewController(), false);
    ui::test::runFor(0);
    navigation->popToViewController(screen, false);
    // The screen is the same one, but its second appearance asks for everything again, so two of
    // each request have to be on the record.
    ASSERT_TRUE(settled(2, true));
    // Now the counters are the late ones, by 600, and the wait has to outlast them in the same
    // way.
    ui::test::runFor(800);
    EXPECT_EQ(titles(screen), first);
    EXPECT_EQ(counterOf(screen, "我的评论"), "12");
    EXPECT_EQ(KXUser::me()->user_fav, "7");
}

TEST_F(UserRootVCRowsTest, TheLiveRowCountsTheFollowedRooms)
{
    setSwitches(kAllOn);
    // A total of 3 shows "3" and a total of 0 shows nothing. The last reply has a list where the
    // dictionary should be, which must also end in an empty counter.
    const struct {
        QByteArray reply;
        const char *shown;
    } cases[] = {{R"({"code":200,"message":"","data":{"total":3}})", "3"},
                 {R"({"code":200,"message":"","data":{"total":0}})", ""},
                 {R"({"code":200,"message":"","data":[]})", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        server().setReply("liveshow.getuserfocusroomnum", 200, c.reply);
        UserRootVC *screen = open();
        ASSERT_TRUE(settled(1, true));
        // settled does not look at this request, so it gets a wait of its own and the same short
        // run for its reply.
        ASSERT_TRUE(ui::test::runUntil(
            [] { return server().requestsFor("liveshow.getuserfocusroomnum").size() >= 1; }, 10000));
        ui::test::runFor(150);
        EXPECT_EQ(counterOf(screen, "我的直播"), c.shown);
        EXPECT_EQ(server().requestsFor("liveshow.getuserfocusroomnum").front().value("params").toObject()
                      .value("user_id").toString(),
                  KXUser::me()->user_id);
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
        server().reset();
        ASSERT_NO_FATAL_FAILURE(logInSample());
    }
}

TEST_F(UserRootVCRowsTest, TheBindingRowOpensTheFormOnlyWhileNoRoleIsBound)
{
    setSwitches(kAllOn);
    // The sample user has a bound role: the row and its card open nothing.
    UserRootVC *screen = open();
    ASSERT_TRUE(settled(1, true));
    ASSERT_FALSE(screen->gameBindInfo().isEmpty());
    screen->tableView()->layoutIfNeeded();
    EXPECT_EQ(screen->tableView()->cellForRow(ui::IndexPath::forRow(0, 2))->frame().height(), 105);
    // The card shows the bound role, whose name the tab keeps for the editor.
    auto *boundRow = dynamic_cast<UserGameBindCell *>(screen->tableView()->cellForRow(ui::IndexPath::forRow(0, 2)));
    ASSERT_NE(boundRow, nullptr);
    EXPECT_FALSE(boundRow->nickName().isEmpty());
    EXPECT_EQ(screen->gameRoleName(), boundRow->nickName());
    // The selection below is judged by whether this count grows, not by a fixed number of
    // requests.
    const int asked = int(server().requestsFor("user.getgamebindinfo").size());
    screen->didSelectRow(*screen->tableView(), ui::IndexPath::forRow(0, 2));
    // Nothing is expected to happen, so there is no condition to wait for; the fixed time gives an
    // unwanted request or screen the chance to show itself.
    ui::test::runFor(200);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(int(server().requestsFor("user.getgamebindinfo").size()), asked) << "nothing asked when bound";
    navigation->popToRootViewControllerAnimated(false);
    ui::test::runFor(0);
    // Unbound: the row asks again and opens the form.
    server().setReply("user.getgamebindinfo", 200, R"({"code":200,"message":"","data":[]})");
    screen = open();
    ASSERT_TRUE(settled(1, true));
    // The list in the reply has no entries and reads as no bound role, which also brings the row
    // from 105 down to 60.
    ASSERT_TRUE(screen->gameBindInfo().isEmpty());
    screen->tableView()->layoutIfNeeded();
    EXPECT_EQ(screen->tableView()->cellForRow(ui::IndexPath::forRow(0, 2))->frame().height(), 60);
    screen->toUserGameBind();
    EXPECT_NE(waitForTop<UserBindGameInfoVC>(), nullptr);
}

TEST_F(UserRootVCRowsTest, OfflineVideosOpenWithoutLoginTasksAskForOneFirst)
{
    setSwitches(kAllOn);
    KXUser::clear();
    UserRootVC *screen = open();
    ASSERT_TRUE(settled(1, false));
    // The row numbers come from the titles, so the test does not depend on the order of the rows.
    const int offline = int(titles(screen).indexOf("离线视频"));
    const int task = int(titles(screen).indexOf("我的任务"));
    screen->didSelectRow(*screen->tableView(), ui::IndexPath::forRow(offline, 2));
    ASSERT_NE(waitForTop<KXDownloadList>(), nullptr) << "no login asked";
    const size_t depth = navigation->viewControllers().size();
    screen->toDownloadList();
    EXPECT_EQ(navigation->viewControllers().size(), depth) << "one list on top";
    navigation->popToViewController(screen, false);
    ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 5000);
    screen->didSelectRow(*screen->tableView(), ui::IndexPath::forRow(task, 2));
    // The login is presented over the tab and not pushed: it is looked for on top of a presented
    // navigation controller, while the tab stays on top of its own stack.
    ASSERT_TRUE(ui::test::runUntil(
        [this] {
            auto *login = dynamic_cast<ui::NavigationController *>(navigation->presentedViewController());
            return login && dynamic_cast<KXLoginVC *>(login->topViewController());
        },
        5000));
    EXPECT_EQ(navigation->topViewController(), screen);
    screen->didSelectRow(*screen->tableView(), ui::IndexPath::forRow(99, 2));
    EXPECT_EQ(navigation->topViewController(), screen) << "a row past the list is ignored";
}

TEST_F(UserRootVCRowsTest, TheHelpButtonOpensTheRulesPageByTheSetting)
{
    int status = 0;
    // The page is fetched directly first, so that a site which doesn't serve it fails here and not
    // as a puzzling result in the cases.
    EXPECT_TRUE(server().get("/down/integral-rule.html", &status).contains("星豆说明"));
    EXPECT_EQ(status, 200) << "the site serves the built-in rules page";
    // The setting is a JSON object held in a string: the member's name becomes the page title and
    // its value the address. With no setting, or with both name and value empty, the built-in
    // title and page are used.
    const struct {
        const char *name;
        QString setting;
        QString title;
        QString url; // a path on the site, or a whole address
    } cases[] = {
        {"empty", "", "星豆说明", "/down/integral-rule.html"},
        {"one member", R"({"星豆规则":"http://127.0.0.1:9/rules.html"})", "星豆规则", "http://127.0.0.1:9/rules.html"},
        {"empty member", R"({"":""})", "星豆说明", "/down/integral-rule.html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap switches = kAllOn;
        // An empty setting leaves the key out of the switches altogether instead of storing an
        // empty text.
        if (!c.setting.isEmpty())
            switches.insert("g_config_score_url", c.setting);
        setSwitches(switches);
        // The real page where the browser is built, else the stand-in.
        if (!fnd::ClassRegistry::contains("KXTaskWebVC"))
            fnd::ClassRegistry::registerClass<usercentertest::TaskWebStandIn, ui::ViewController>("KXTaskWebVC");
        // The class stays registered from one case to the next, which is why it is looked up
        // before registering; from the second case on nothing is registered again.
        const bool shown = fnd::ClassRegistry::contains("KXTaskWebVC");
        ASSERT_TRUE(shown);
        UserRootVC *screen = open();
        ASSERT_TRUE(settled(1, true));
        const QStringList before = recordedEvents();
        // The handler gets no cell, so it has to find the page from the settings without reading
        // the cell.
        ASSERT_TRUE(screen->userRootScoreCellDidClickPlay(nullptr));
        EXPECT_EQ(recordedEvents().mid(before.size()).count("userCenter_point"), 1);
        if (shown) {
            ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 5000));
            ui::ViewController *page = navigation->topViewController();
            EXPECT_EQ(page->title(), c.title);
            // Read by property name because the page may be either of two classes; both need a
            // property called url.
            const QString url = page->property("url").toString();
            // A whole address has to match in full. For a path only the path of the opened address
            // is compared, so the host and port of the site play no part.
            EXPECT_TRUE(c.url.startsWith("http") ? url == c.url : QUrl(url).path() == c.url) << url.toStdString();
        }
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(UserRootVCRowsTest, TheManagerStoresTheCurrencyNamesAtActivation)
{
    // Removed first, so that a dictionary found under this key can only have been stored after the
    // activation.
    fnd::UserDefaults::standard().removeObjectForKey("coins");
    KXUserRootManager manager;
    manager.applicationDidBecomeActive(nullptr);
    ASSERT_TRUE(ui::test::runUntil(
        [] { return fnd::UserDefaults::standard().objectForKey("coins").typeId() == QMetaType::QVariantMap; }, 10000));
    EXPECT_EQ(fnd::UserDefaults::standard().objectForKey("coins").toMap().value("b").toString(), "星豆");
    // A reply whose data is no dictionary leaves the names.
    server().setReply("coins.nametype", 200, R"({"code":200,"message":"","data":"星豆"})");
    KXUserRootManager::getCoins();
    // The activation made the first request, so two on the record mean that getCoins has asked as
    // well. The run after it gives the reply time to arrive and, if it were taken, to replace the
    // names.
    ASSERT_TRUE(ui::test::runUntil([] { return server().requestsFor("coins.nametype").size() >= 2; }, 10000));
    ui::test::runFor(200);
    EXPECT_EQ(fnd::UserDefaults::standard().objectForKey("coins").toMap().value("b").toString(), "星豆");
}
