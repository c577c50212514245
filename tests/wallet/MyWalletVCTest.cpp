// The wallet against the development server: its header, the strip by the
// two remote switches, the balances at every appearance, the ways to earn
// each currency and the rules page.
#include "WalletScreenFixture.h"

#include "wallet/screens/KXMyTaskList.h"
#include "wallet/screens/MoneyGetTableCell.h"
#include "wallet/screens/MoneyGetVC.h"
#include "wallet/screens/MyWalletItem.h"
#include "wallet/screens/MyWalletVC.h"

#include "core/KXNamedScreen.h"

#include "ui/Screen.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

using wallettest::WalletScreenFixture;

class MyWalletVCTest : public WalletScreenFixture {
protected:
    // The base call is wrapped because a fatal failure inside it returns from the base alone;
    // without the wrapper the names would be stored and the test would run on a half-made host.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WalletScreenFixture::SetUp());
        setDisplayName("a", QStringLiteral("晶豆"));
        setDisplayName("b", QStringLiteral("星豆"));
    }
    // Sets the switches before the screen is made, since the strip is laid out from them at that
    // point. It waits for the balance request to be sent, not for its reply, so tests read the
    // numbers through shows(). Returns null when the name gives a screen of another class.
    MyWalletVC *open(bool a, bool b)
    {
        setSwitches({{"g_jingdoushow", a ? "1" : "0"}, {"g_xingdoushow", b ? "1" : "0"},
                     {"g_walletDetailWeb", "http://127.0.0.1/wallet/rules.html"}});
        // Nothing in the application opens the wallet: it is made by its name.
        std::unique_ptr<ui::ViewController> made = KXNamedScreen::make(QStringLiteral("MyWalletVC"));
        // The cast comes before release(): if it fails, the unique_ptr still owns the object and
        // deletes it. Once the class is known, the raw pointer can be passed on to push().
        auto *screen = dynamic_cast<MyWalletVC *>(made.get());
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        made.release();
        push(screen);
        EXPECT_TRUE(waitRequests("coins.info", 1));
        return screen;
    }
    // Polls for up to 10 seconds, because the number changes when the reply arrives. A wrong
    // number therefore fails after the full wait.
    static bool shows(MyWalletItem *item, const QString &number)
    {
        return ui::test::runUntil([&] { return item->numString() == number; }, 10000);
    }
};

} // namespace

TEST_F(MyWalletVCTest, BothCurrenciesShowSideBySideWithTheirBalances)
{
    MyWalletVC *screen = open(true, true);
    EXPECT_EQ(screen->title(), MyWalletVC::Title);
    const double width = ui::Screen::bounds().width();
    // The frames follow from the screen width. At 375 the avatar starts at (375 - 85) / 2 = 145,
    // the nickname at (375 - 185) / 2 = 95 and the second item at 187.5.
    EXPECT_EQ(screen->avatarView()->frame(), ui::Rect((width - 85) / 2, 26, 85, 85));
    EXPECT_EQ(screen->nicknameLabel()->frame(), ui::Rect((width - 185) / 2, 120, 185, 16));
    EXPECT_FALSE(screen->nicknameLabel()->text().isEmpty());
    EXPECT_EQ(screen->itemBgview()->frame(), ui::Rect(0, 162, width, 85));
    EXPECT_EQ(screen->btn2()->frame(), ui::Rect(width / 2, 0, width / 2, 85));

    EXPECT_TRUE(shows(screen->btn1(), "10000"));
    EXPECT_TRUE(shows(screen->btn2(), "500"));
    EXPECT_EQ(screen->btn1()->nameString(), QStringLiteral("晶豆"));
    EXPECT_EQ(screen->btn2()->nameString(), QStringLiteral("星豆"));
    EXPECT_TRUE(screen->btn3()->isHidden());
    EXPECT_FALSE(screen->btn1()->get()->isHidden());

    // Side by side, the items are themselves the buttons: currency a leads to the offers, currency
    // b to the tasks. Going back in between makes the second tap start from the wallet again.
    screen->btn1()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_NE(dynamic_cast<MoneyGetVC *>(navigation->topViewController()), nullptr);
    popTo(screen);
    screen->btn2()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_NE(dynamic_cast<KXMyTaskList *>(navigation->topViewController()), nullptr);
    popTo(screen);
}

TEST_F(MyWalletVCTest, OneCurrencyShowsInTheFirstItemAndTheClaimButtonEarnsIt)
{
    // Whichever currency is on, it is expected in btn1: a with 10000 leading to the offers, b with
    // 500 leading to the tasks.
    const struct {
        bool a;
        QString name;
        QString balance;
        bool freeCurrency;
    } cases[] = {{true, QStringLiteral("晶豆"), "10000", true}, {false, QStringLiteral("星豆"), "500", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a ? "only a" : "only b");
        MyWalletVC *screen = open(c.a, !c.a);
        EXPECT_EQ(screen->btn1()->nameString(), c.name);
        EXPECT_TRUE(shows(screen->btn1(), c.balance));
        // The single item does not react to taps and hides its own claim mark, as btn3 now leads
        // to the earning screen.
        EXPECT_FALSE(screen->btn1()->isEnabled());
        EXPECT_TRUE(screen->btn1()->get()->isHidden());
        EXPECT_TRUE(screen->btn2()->isHidden());
        EXPECT_FALSE(screen->btn2()->isEnabled());
        ASSERT_FALSE(screen->btn3()->isHidden());
        EXPECT_EQ(screen->btn3()->title(ui::ControlStateNormal), MyWalletVC::ClaimTitle);
        screen->btn3()->sendActionsForControlEvents(ui::TouchUpInside);
        ui::ViewController *top = navigation->topViewController();
        // Both casts are compared with the flag, so the right screen must be on top and the other
        // must not be.
        EXPECT_EQ(dynamic_cast<MoneyGetVC *>(top) != nullptr, c.freeCurrency);
        EXPECT_EQ(dynamic_cast<KXMyTaskList *>(top) != nullptr, !c.freeCurrency);
        popTo(navigation->viewControllers().front());
        // The next round opens a new wallet, so it gets a reset server and a new sign-in, and does
        // not build on this round's requests.
        server().reset();
        ASSERT_NO_FATAL_FAILURE(logInSample());
    }
}

TEST_F(MyWalletVCTest, BothSwitchesOffHideTheStripButKeepTheRest)
{
    // open() still expects a balance request here, so the fetch does not depend on the strip being
    // visible.
    MyWalletVC *screen = open(false, false);
    EXPECT_TRUE(screen->itemBgview()->isHidden());
    EXPECT_FALSE(screen->nicknameLabel()->isHidden());
    EXPECT_FALSE(screen->avatarView()->isHidden());
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem() != nullptr);
}

TEST_F(MyWalletVCTest, EveryAppearanceFetchesTheBalancesForEachItemsOwnCurrency)
{
    MyWalletVC *screen = open(true, true);
    // Seeing 10000 first makes sure that the later 10200 comes from a second fetch.
    ASSERT_TRUE(shows(screen->btn1(), "10000"));
    // A claim elsewhere, and the switches turned since the strip was made.
    auto *offers = push(new MoneyGetVC());
    ASSERT_TRUE(waitRequests("freegains.list", 1));
    ASSERT_TRUE(ui::test::runUntil([offers] { return offers->welfareArray().has_value(); }, 10000));
    offers->tableView()->layoutIfNeeded();
    auto *first = offers->tableView()->cellForRow(ui::IndexPath::forRow(0, 0));
    ASSERT_NE(first, nullptr);
    static_cast<MoneyGetTableCell *>(first)->getMoneyNow();
    // The claim must be settled before going back; otherwise the new fetch could overtake it and
    // still bring 10000.
    ASSERT_TRUE(ui::test::runUntil(
        [first] { return !static_cast<MoneyGetTableCell *>(first)->getNow()->isEnabled(); }, 10000));
    // Turns currency a off while the wallet lies below the offers. If the first item followed the
    // switches again, it would show 500 of currency b instead of 10000 + 200.
    setSwitches({{"g_jingdoushow", "0"}, {"g_xingdoushow", "1"}});
    popTo(screen);
    // One request came from open(), the second from appearing again.
    ASSERT_TRUE(waitRequests("coins.info", 2));
    EXPECT_TRUE(shows(screen->btn1(), "10200")) << "the first item stays currency a";
    EXPECT_TRUE(shows(screen->btn2(), "500"));
}

TEST_F(MyWalletVCTest, TheRulesButtonOpensTheBrowserOnTheConfiguredPage)
{
    MyWalletVC *screen = open(true, true);
    screen->showDetail();
    auto *browser = dynamic_cast<wallettest::BrowserStandIn *>(navigation->topViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->url(), QUrl("http://127.0.0.1/wallet/rules.html"));
    EXPECT_EQ(browser->title(), MyWalletVC::RulesTitle);
}
