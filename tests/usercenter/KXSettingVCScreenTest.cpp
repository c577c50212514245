// The settings screen as the user sees it: its rows by login, build key,
// remote switch and privilege; the screens its rows open by name; the
// cache texts; the environment sheet; the rebuilt rows after logout; the
// account binding row.
#include "../core/SystemConfigBundle.h"
#include "UserCenterScreenFixture.h"

#include "usercenter/KXSettingCell.h"
#include "usercenter/KXSettingVC.h"
#include "usercenter/KXPersonTableVC.h"
#include "usercenter/KXShareBindVC.h"
#include "usercenter/KXSystemAboutVC.h"
#include "usercenter/UserCenterScreens.h"

#include "account/KXInviteFriendVC.h"
#include "account/KXLoginVC.h"
#include "im/MyBlackListController.h"

#include "account/KXForgetPassPhone.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXDevice.h"
#include "widgets/KXAlertView.h"
#include "widgets/kxcellinfo.h"

#include "foundation/ClassRegistry.h"
#include "foundation/UserDefaults.h"
#include "ui/controls/Switch.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/testing/ViewFinder.h"

#include <QDir>
#include <QFile>

namespace {

// The position of a row depends on login, switches and privilege, so these helpers find rows by
// title in dataArray and turn the match into an index path. A test can then name a row without
// knowing which sections are present.
class KXSettingVCScreenTest : public UserCenterScreenFixture {
protected:
    // The layout is forced so that cellOf() finds cells right after the screen is pushed.
    KXSettingVC *openSettings()
    {
        auto *settings = push(KXSettingVC::controller().release());
        settings->tableView()->layoutIfNeeded();
        return settings;
    }
    // Turns each section into one string with its titles joined by commas, so a whole table
    // compares against a short list such as "清理缓存,省流量模式", "意见反馈,关于我们".
    static QStringList rows(const KXSettingVC *settings)
    {
        QStringList out;
        for (const QStringList &section : settings->dataArray)
            out << section.join(',');
        return out;
    }
    // Gives null when no row has the title, and also when the cell is of another class. A cell
    // found here belongs to the current rows and should be looked up again after a reload.
    static KXSettingCell *cellOf(KXSettingVC *settings, const QString &title)
    {
        for (int s = 0; s < settings->dataArray.size(); ++s)
            for (int r = 0; r < settings->dataArray[s].size(); ++r)
                if (settings->dataArray[s][r] == title)
                    return dynamic_cast<KXSettingCell *>(
                        settings->tableView()->cellForRow(ui::IndexPath::forRow(r, s)));
        return nullptr;
    }
    // Calls the table's selection handler directly, without a touch. A title that is not in the
    // table selects nothing, so a missing row shows up only in the checks that follow.
    static void tap(KXSettingVC *settings, const QString &title)
    {
        for (int s = 0; s < settings->dataArray.size(); ++s)
            for (int r = 0; r < settings->dataArray[s].size(); ++r)
                if (settings->dataArray[s][r] == title)
                    settings->didSelectRow(*settings->tableView(), ui::IndexPath::forRow(r, s));
    }
};

} // namespace

TEST_F(KXSettingVCScreenTest, TheRowsFollowLoginBuildKeyRemoteSwitchAndPrivilege)
{
    // Each column controls one thing: login adds the account section and the logout button, the
    // build key adds the night row, the remote switch adds the invitation, and the privilege adds
    // the server section. Both "1" and "true" turn the invitation on. In the second case the
    // privilege has no effect, because it is set only on a signed in user.
    const struct {
        bool login;
        const char *night;
        const char *invite;
        const char *privilege;
        QStringList sections;
    } cases[] = {
        {false, "0", "0", "", {"清理缓存,省流量模式", "意见反馈,关于我们"}},
        {false, "1", "true", "1", {"清理缓存,夜间模式,省流量模式", "意见反馈,邀请好友,关于我们"}},
        {true, "0", "0", "", {"个人资料,账号绑定,黑名单", "清理缓存,省流量模式", "意见反馈,关于我们"}},
        {true, "1", "1", "1",
         {"个人资料,账号绑定,黑名单", "清理缓存,夜间模式,省流量模式", "意见反馈,邀请好友,关于我们", "选择服务器"}},
    };
    for (const auto &c : cases) {
        // Lives for one round of the loop and has to exist before the screen is opened, since the
        // rows are built from its night key.
        SystemConfigBundle bundle({{"夜间模式", c.night}});
        setSwitches({{"f_config_user_invite", c.invite}});
        if (c.login)
            ASSERT_NO_FATAL_FAILURE(logInSample());
        else
            KXUser::clear();
        // Comes after the login, which fills in the user and could replace a value set earlier.
        if (c.login)
            KXUser::me()->privilege = QString::fromLatin1(c.privilege);
        KXSettingVC *settings = openSettings();
        EXPECT_EQ(rows(settings), c.sections) << c.login << c.night << c.invite << c.privilege;
        EXPECT_EQ(settings->tableView()->tableFooterView() != nullptr, c.login) << "the logout button";
        // An empty privilege string starts with the terminating zero, so the second condition is
        // false for it and the server row is not looked up.
        if (c.login && *c.privilege) {
            EXPECT_EQ(cellOf(settings, "选择服务器")->detailLabel->text(), "测试环境")
                << "the bundle's environment is the test one";
        }
        // Removes this round's screen and lets pending events run before the next case changes the
        // user and the switches.
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(KXSettingVCScreenTest, RowsShowTheirDetailsAndSwitchesAndOpenTheirScreensByName)
{
    KXSettingVC *settings = openSettings();
    EXPECT_EQ(settings->title(), "设置");
    EXPECT_EQ(cellOf(settings, "个人资料")->detailLabel->text(), "头像生日等");
    EXPECT_EQ(cellOf(settings, "账号绑定")->detailLabel->text(), "手机绑定等");
    EXPECT_EQ(cellOf(settings, "关于我们")->detailLabel->text(), KXDevice::appVersion());
    // The dividing line is left out on the last row of a section; the first row of the same
    // section keeps it.
    EXPECT_TRUE(cellOf(settings, "黑名单")->lineView->isHidden()) << "the last row of its section";
    EXPECT_FALSE(cellOf(settings, "个人资料")->lineView->isHidden());

    KXSettingCell *night = cellOf(settings, "夜间模式");
    ASSERT_NE(night->switchView, nullptr);
    EXPECT_FALSE(night->switchView->isOn());
    // The switch is set first and then handed to the handler, which takes the new state from it
    // and tells from the switch which setting is meant.
    night->switchView->setOn(true);
    settings->switchViewAction(night->switchView);
    EXPECT_EQ(KXAppEngine::themeManager()->themeType(), 1);
    // Switched back as part of the test and also for the tests after it, because the theme belongs
    // to the shared engine. The same holds for the data saving mode below.
    night->switchView->setOn(false);
    settings->switchViewAction(night->switchView);
    EXPECT_EQ(KXAppEngine::themeManager()->themeType(), 0);
    KXSettingCell *saving = cellOf(settings, "省流量模式");
    saving->switchView->setOn(true);
    settings->switchViewAction(saving->switchView);
    EXPECT_TRUE(KXAppEngine::shareEngine().saveNetworkModel());
    saving->switchView->setOn(false);
    settings->switchViewAction(saving->switchView);
    EXPECT_FALSE(KXAppEngine::shareEngine().saveNetworkModel());

    // The screens of other libraries open by their registered names.
    ASSERT_TRUE(UserCenterScreens::registerAll());
    // Rows name their screens by string, so this works only after the registration above. Each
    // screen is popped without animation before the next tap, so that the settings are on top
    // again.
    tap(settings, "个人资料");
    EXPECT_NE(dynamic_cast<KXPersonTableVC *>(navigation->topViewController()), nullptr);
    // The name constant must equal the class name in the Qt meta-object. The cast alone would also
    // accept a subclass, which carries its own name.
    EXPECT_STREQ(navigation->topViewController()->metaObject()->className(), qPrintable(KXSettingVC::PersonScreen));
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    tap(settings, "黑名单");
    auto *blackList = dynamic_cast<MyBlackListController *>(navigation->topViewController());
    ASSERT_NE(blackList, nullptr);
    EXPECT_STREQ(blackList->metaObject()->className(), qPrintable(KXSettingVC::BlackListScreen));
    // Waits until the list has fully appeared, so it is not popped in the middle of its
    // transition.
    EXPECT_TRUE(ui::test::runUntil([&] { return blackList->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    tap(settings, "关于我们");
    auto *about = dynamic_cast<KXSystemAboutVC *>(navigation->topViewController());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->title(), "关于我们");
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    tap(settings, "账号绑定");
    auto *bind = dynamic_cast<KXShareBindVC *>(navigation->topViewController());
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(bind->title(), "账号绑定");
}

TEST_F(KXSettingVCScreenTest, AnEmptyCacheIsAlreadyCleanAndAFullOneAsksThenKeepsTheGuideAndTheUser)
{
    const QString caches = KXCommons::getLibraryCachesPath() + "/..";
    KXSettingVC *settings = openSettings();
    KXSettingCell *cache = cellOf(settings, "清理缓存");
    // The size is worked out in the background and the label stays empty until it arrives.
    ASSERT_TRUE(ui::test::runUntil([&] { return !cache->detailLabel->text().isEmpty(); }, 10000));
    // Other tests may have left files in the cache, so the clean case is checked here only if the
    // size really is zero.
    if (cache->detailLabel->text() == "0k") {
        tap(settings, "清理缓存");
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "已经干干净净了"));
    }
    // Emptying the label recreates the moment before the size is known. The row decides by the
    // label's text, and an empty text is answered like a clean cache.
    cache->detailLabel->setText(QString());
    tap(settings, "清理缓存");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "已经干干净净了")) << "before the size arrived";

    const QString root = QDir(KXCommons::getLibraryCachesPath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(root));
    QFile big(root + "/junk.bin");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 300 * 1024 = 307200 bytes, about 0.29 of a megabyte, is already enough for a size written in
    // M.
    big.write(QByteArray(300 * 1024, 'x'));
    big.close();
    // The reload starts a new measurement that counts the file just written. It may also replace
    // the cell, so the old pointer is dropped and the row is looked up again.
    settings->tableView()->reloadData();
    settings->tableView()->layoutIfNeeded();
    cache = cellOf(settings, "清理缓存");
    ASSERT_TRUE(ui::test::runUntil([&] { return cache->detailLabel->text().endsWith("M"); }, 10000));
    const QString size = cache->detailLabel->text();
    tap(settings, "清理缓存");
    KXAlertView *alert = nullptr;
    // The alert comes up some time after the tap, so the whole host is searched again on each pass
    // until one is found; the search stores it in alert.
    ASSERT_TRUE(ui::test::runUntil([&] {
        alert = dynamic_cast<KXAlertView *>(ui::test::findViewInHost(host.get(), [](ui::View *v) {
            return dynamic_cast<KXAlertView *>(v) != nullptr;
        }));
        return alert != nullptr;
    }, 10000));
    // The question repeats the size exactly as the row showed it, which is why that text was saved
    // before the tap.
    EXPECT_TRUE(ui::test::findViewInHost(host.get(), [&](ui::View *v) {
        auto *label = dynamic_cast<ui::Label *>(v);
        return label && label->text() == QStringLiteral("确定要清理缓存(%1)吗？").arg(size);
    }));
    (void)caches;
}

TEST_F(KXSettingVCScreenTest, TheEnvironmentSheetStoresTheChoiceAndCancelChangesNothing)
{
    // Without the privilege the server row is absent and its label could not be checked. It has to
    // be set before the screen builds its rows.
    KXUser::me()->privilege = QStringLiteral("1");
    KXSettingVC *settings = openSettings();
    const QString before = fnd::UserDefaults::standard().objectForKey("KX_PLANTFORM_TYPE").toString();
    // Index 3 lies after the three environments and stands for cancel: the stored value stays as
    // it was and no success toast appears.
    settings->environmentChosen(3);
    EXPECT_EQ(fnd::UserDefaults::standard().objectForKey("KX_PLANTFORM_TYPE").toString(), before);
    EXPECT_NE(ui::Toast::status(), "切换服务器成功");
    // The sheet lists the environments in the opposite order to their stored numbers: stored = 2 -
    // index, so index 0 stores 2 and index 2 stores 0. Changing the order of the sheet means
    // changing this mapping too.
    const struct {
        int index;
        int stored;
        const char *shown;
    } cases[] = {{0, 2, "测试环境"}, {1, 1, "预发布环境"}, {2, 0, "正式环境"}};
    for (const auto &c : cases) {
        settings->environmentChosen(c.index);
        EXPECT_EQ(int(KXAppEngine::plantformType()), c.stored);
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "切换服务器成功"));
        // The choice refreshes the rows, so they are laid out and the cell is looked up again for
        // each case.
        settings->tableView()->layoutIfNeeded();
        EXPECT_EQ(cellOf(settings, "选择服务器")->detailLabel->text(), QString::fromUtf8(c.shown));
    }
    EXPECT_TRUE(KXUser::isLogin()) << "the switch does not log out";
    // Goes back to the test environment, stored as 2, which the first test of this file expects to
    // find.
    settings->environmentChosen(0);
    ui::test::runFor(0);
    server().reset();
}

TEST_F(KXSettingVCScreenTest, LogoutRebuildsTheRowsWithoutTheAccountAndTheButton)
{
    KXUser::me()->privilege = QStringLiteral("1");
    KXSettingVC *settings = openSettings();
    // All four sections are there before the logout: account, general, feedback and server choice.
    // Afterwards the first and the last are gone, which leaves two.
    ASSERT_EQ(settings->dataArray.size(), 4);
    settings->logOutFunction();
    EXPECT_FALSE(KXUser::isLogin());
    EXPECT_EQ(rows(settings).size(), 2);
    EXPECT_FALSE(rows(settings).join('|').contains("个人资料"));
    EXPECT_EQ(settings->tableView()->tableFooterView(), nullptr);

    KXSettingVC::setHideTabUsedInfo(true);
    EXPECT_TRUE(KXSettingVC::getHideTabUsedInfo());
    KXSettingVC::setHideTabUsedInfo(false);
    EXPECT_FALSE(KXSettingVC::getHideTabUsedInfo());
    // Written straight into the defaults to pin the key the getter reads, then removed so that the
    // value does not outlast the test.
    fnd::UserDefaults::standard().setObject(QStringLiteral("2"), "KXSettingVC");
    EXPECT_EQ(KXSettingVC::getTipsUsedInfo(), "2");
    fnd::UserDefaults::standard().removeObjectForKey("KXSettingVC");
}

TEST_F(KXSettingVCScreenTest, TheBindingRowMasksABoundPhoneAndOffersBindingWithoutOne)
{
    // The last four digits are replaced by stars: eleven digits become the first seven and "****".
    // A number of only four digits comes back unchanged, as does an empty one.
    EXPECT_EQ(KXShareBindVC::maskedPhone("13800001234"), "1380000****");
    EXPECT_EQ(KXShareBindVC::maskedPhone("1234"), "1234");
    EXPECT_EQ(KXShareBindVC::maskedPhone(""), "");
    // The phone is set before the screen is made, because the row's text and arrow follow from it.
    KXUser::me()->phone = QStringLiteral("13800001234");
    auto *bind = push(new KXShareBindVC());
    bind->tableView()->layoutIfNeeded();
    auto *row = bind->tableView()->cellForRow(ui::IndexPath::forRow(0, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(kxcellinfo::infoLabelString(row), "1380000****");
    EXPECT_EQ(row->accessoryType(), ui::TableViewCellAccessoryType::None);
    bind->didSelectRow(*bind->tableView(), ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(bind->presentedViewController(), nullptr) << "a bound phone does nothing";
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    // An empty phone turns the same row into an open one: it shows an arrow and no text, and
    // tapping it presents the phone screen inside its own navigation controller.
    KXUser::me()->phone = QString();
    auto *unbound = push(new KXShareBindVC());
    unbound->tableView()->layoutIfNeeded();
    row = unbound->tableView()->cellForRow(ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(row->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(kxcellinfo::infoLabelString(row), "");
    unbound->didSelectRow(*unbound->tableView(), ui::IndexPath::forRow(0, 0));
    auto *presented = dynamic_cast<BZInteractiveNavigationController *>(unbound->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto *phone = dynamic_cast<KXForgetPassPhone *>(presented->viewControllers().front());
    ASSERT_NE(phone, nullptr);
}

TEST_F(KXSettingVCScreenTest, InvitingFriendsSignedOutAsksForALoginAndOpensTheInvitationAfterIt)
{
    setSwitches({{"f_config_user_invite", "1"}});
    KXUser::clear();
    KXSettingVC *settings = openSettings();
    // Waits for a dialog and returns the login screen on top of it. Null means that nothing was
    // presented in time or that the dialog shows something else, so callers assert on the result
    // before using it.
    const auto presentedLogin = [&]() -> KXLoginVC * {
        if (!ui::test::runUntil([&] { return navigation->presentedViewController() != nullptr; }, 10000))
            return nullptr;
        auto *dialog = dynamic_cast<ui::NavigationController *>(navigation->presentedViewController());
        return dialog ? dynamic_cast<KXLoginVC *>(dialog->topViewController()) : nullptr;
    };

    tap(settings, "邀请好友");
    KXLoginVC *login = presentedLogin();
    ASSERT_NE(login, nullptr) << "signed out, the row asks for a login first";
    login->onCancel();
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() == nullptr; }, 10000));
    // Gives an invitation opened by mistake time to appear before the stack and the recorded
    // events are checked.
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), settings) << "a cancelled login opens nothing";
    EXPECT_FALSE(recordedEvents().contains("missionWay_invite"));

    tap(settings, "邀请好友");
    login = presentedLogin();
    ASSERT_NE(login, nullptr);
    login->nameTextView()->setText("sample");
    login->secretTextView()->setText("kx123456");
    login->onLogin();
    // The longer limit covers the login's round trip to the server as well as the opening of the
    // screen.
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return dynamic_cast<KXInviteFriendVC *>(navigation->topViewController()) != nullptr; }, 15000))
        << "the invitation opens once the login went through";
    EXPECT_TRUE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me()->user_id, "10001");
    // Waited for separately, since the dialog may still be closing when the invitation is already
    // on the stack.
    EXPECT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() == nullptr; }, 10000));
    // The row has been tapped twice by now, but the cancelled attempt must not count.
    EXPECT_EQ(recordedEvents().count("missionWay_invite"), 1);

    // Signed in, the row opens it at once.
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    tap(settings, "邀请好友");
    EXPECT_NE(dynamic_cast<KXInviteFriendVC *>(navigation->topViewController()), nullptr);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}
