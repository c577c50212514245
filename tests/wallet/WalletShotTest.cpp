// Pictures of the currency screens in the day and the night theme, saved as
// PNG (under the sandbox, copied to $WIDGET_SHOTS when set) and read back for
// their colours: the free-currency cards, the task rows and the empty task
// list, and the wallet with two currencies and with one.
#include "WalletScreenFixture.h"

#include "wallet/screens/KXMyTaskList.h"
#include "wallet/screens/KXMyTaskListCell.h"
#include "wallet/screens/MoneyGetTableCell.h"
#include "wallet/screens/MoneyGetVC.h"
#include "wallet/screens/MyWalletItem.h"
#include "wallet/screens/MyWalletVC.h"

#include "../widgets/ThemedScreenShots.h"

#include "core/KXThemeManager.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"

namespace {

using wallettest::WalletScreenFixture;
using widgetshots::isDrawnAs;

// The manifest's colours of the currency pictures.
QColor edgeGold(bool night) { return night ? QColor(0xb8, 0x92, 0x2e) : QColor(0xf3, 0xc3, 0x40); }
QColor badgeOrange(bool night) { return night ? QColor(0xb0, 0x7a, 0x26) : QColor(0xf3, 0xa9, 0x3a); }
QColor coinGold(bool night) { return night ? QColor(0xb8, 0x92, 0x2e) : QColor(0xf3, 0xc3, 0x40); }
QColor starPurple(bool night) { return night ? QColor(0x54, 0x48, 0xb0) : QColor(0x7a, 0x6c, 0xf0); }
QColor markRed(bool night) { return night ? QColor(0xb8, 0x48, 0x48) : QColor(0xee, 0x60, 0x60); }
// The night value is a dark grey rather than a darker red, so in the night theme the header is
// looked for as grey.
QColor headerRed(bool night) { return night ? QColor(0x26, 0x27, 0x2c) : QColor(0xd7, 0x4d, 0x1e); }
QColor emptyStroke(bool night) { return night ? QColor(0x5d, 0x5e, 0x66) : QColor(0xb5, 0xb5, 0xbf); }

// Each test below runs once per theme, and night() picks the expected colour for the running one.
// Colours written out in a test without night() are expected to be the same in both themes.
class WalletShotTest : public ThemedScreenShots<WalletScreenFixture> {
protected:
    WalletShotTest() : ThemedScreenShots("wallet-shots", true) {}
    // Opens the wallet with currencies a and b switched on or off and returns once the first
    // button shows a number other than "0". A timeout is recorded as a failure but the screen is
    // still returned, because ASSERT cannot be used in a function that returns a value.
    MyWalletVC *openWallet(bool a, bool b)
    {
        // Names and switches are set before the screen is built, so that whatever it reads while
        // loading already finds them.
        setDisplayName("a", QStringLiteral("晶豆"));
        setDisplayName("b", QStringLiteral("星豆"));
        setSwitches({{"g_jingdoushow", a ? "1" : "0"}, {"g_xingdoushow", b ? "1" : "0"}});
        auto *screen = push(new MyWalletVC());
        // btn1 belongs to the first item whichever currency fills it, so the same wait also serves
        // a wallet that shows only b.
        EXPECT_TRUE(ui::test::runUntil([screen] { return screen->btn1()->numString() != "0"; }, 10000));
        return screen;
    }

};

} // namespace

TEST_P(WalletShotTest, TheFreeCurrencyCardsSitInsetWithTheirEdgeAndBadge)
{
    auto *screen = push(new MoneyGetVC());
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->welfareArray().has_value(); }, 10000));
    ui::TableView *table = screen->tableView();
    table->layoutIfNeeded();
    auto *first = dynamic_cast<MoneyGetTableCell *>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(first, nullptr);
    first->layoutIfNeeded();
    const QImage shot = shoot(table, "money-get");
    ASSERT_FALSE(shot.isNull());

    // The card's frame is relative to its cell while the picture shows the whole table, so the
    // cell's origin is added before points are looked up.
    const ui::Rect card = first->card()->frame().offsetBy(first->frame().origin);
    EXPECT_EQ(card.x(), 12);
    EXPECT_EQ(card.y(), first->frame().y() + 30);
    EXPECT_EQ(card.width(), table->bounds().width() - 24);
    // The card starts 30 below the cell's top, so a point 10 above the card is still 20 inside the
    // cell, in the gap.
    EXPECT_TRUE(isDrawnAs(at(shot, 4, card.y() - 10), QColor(0xf1, 0xf1, 0xf2))) << "the screen between cards";
    EXPECT_TRUE(isDrawnAs(at(shot, card.x() + 100, card.y() + 1), edgeGold(night()))) << "the edge strip";
    const ui::Rect badge = first->getImage()->frame();
    EXPECT_EQ(badge.size, ui::Size(40, 40));
    // The badge's frame is relative to the card: its right edge lies 18 inside the card's. It
    // needs the card's origin added before it can be found in the picture.
    EXPECT_EQ(badge.maxX(), card.width() - 18);
    EXPECT_EQ(badge.y(), 24);
    EXPECT_GT(inArea(shot, badge.offsetBy(card.origin), badgeOrange(night())), 200) << "the coin badge";
    EXPECT_GT(inArea(shot, first->getNow()->frame().offsetBy(card.origin), QColor(0x5c, 0x9d, 0xf5)), 10)
        << "the claim button's title";
}

TEST_P(WalletShotTest, TheTaskRowsAndTheEmptyList)
{
    auto *screen = push(new KXMyTaskList());
    ASSERT_TRUE(ui::test::runUntil([screen] { return !screen->firstEnter(); }, 10000));
    ui::TableView *table = screen->tableView();
    table->layoutIfNeeded();
    const QImage rows = shoot(table, "task-rows");
    ASSERT_FALSE(rows.isNull());
    auto *first = dynamic_cast<KXMyTaskListCell *>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(isDrawnAs(at(rows, 2, first->frame().y() + 4), color("B2"))) << "the row's background";
    const ui::Rect go = first->goButton()->frame().offsetBy(first->frame().origin);
    EXPECT_GT(inArea(rows, go, color("T7")), 10) << "the go button's border and title";
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    // The reply has to change before the second screen is pushed, or that screen could load the
    // earlier rows and leave its empty place hidden.
    server().setReply("taskcenter.list", 200, listReply({}));
    auto *empty = push(new KXMyTaskList());
    ASSERT_TRUE(ui::test::runUntil([empty] { return !empty->placeView()->isHidden(); }, 10000));
    const QImage none = shoot(empty->view(), "task-empty");
    ASSERT_FALSE(none.isNull());
    const double middle = empty->view()->bounds().width() / 2;
    EXPECT_GT(inArea(none, ui::Rect(middle - 23, 122.5, 46, 69), emptyStroke(night())), 100) << "the picture's outline";
    // This area ends at y = 110, which is 12.5 above the picture's top at 122.5, so a picture
    // drawn well above its place is noticed.
    EXPECT_EQ(inArea(none, ui::Rect(middle - 23, 60, 46, 50), emptyStroke(night())), 0) << "nothing above it";
}

TEST_P(WalletShotTest, TheWalletWithTwoCurrenciesAndWithOne)
{
    MyWalletVC *both = openWallet(true, true);
    const QImage two = shoot(both->view(), "wallet-two");
    ASSERT_FALSE(two.isNull());
    // Kept as a plain number because this screen is popped before the second wallet is measured,
    // and the areas there use the same width.
    const double width = both->view()->bounds().width();
    EXPECT_TRUE(isDrawnAs(at(two, 4, 4), headerRed(night()), 12)) << "the header picture";
    EXPECT_TRUE(isDrawnAs(at(two, width / 2 - 4, 162 + 80), Qt::white)) << "the strip";
    // The strip starts 162 below the view's top. Each icon is looked for 12 in and 21 down from
    // its item's corner, and the second item starts at half the width.
    EXPECT_GT(inArea(two, ui::Rect(12, 162 + 21, 45, 45), coinGold(night())), 500) << "currency a";
    EXPECT_GT(inArea(two, ui::Rect(width / 2 + 12, 162 + 21, 45, 45), starPurple(night())), 500) << "currency b";
    EXPECT_GT(inArea(two, ui::Rect(95, 162 + 50, 13, 13), markRed(night())), 20) << "the claim mark";
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    MyWalletVC *one = openWallet(false, true);
    const QImage single = shoot(one->view(), "wallet-one");
    ASSERT_FALSE(single.isNull());
    // With a switched off, b moves up into the rectangle where a was found in the first picture.
    EXPECT_GT(inArea(single, ui::Rect(12, 162 + 21, 45, 45), starPurple(night())), 500) << "b in the first item";
    EXPECT_EQ(inArea(single, ui::Rect(width / 2, 162, width / 2 - 70, 85), starPurple(night())), 0)
        << "no second item";
    EXPECT_EQ(inArea(single, ui::Rect(95, 162 + 50, 13, 13), markRed(night())), 0) << "no claim mark";
    // The button's frame is relative to the strip, so it is moved down by the strip's 162 to match
    // the picture.
    EXPECT_GT(inArea(single, one->btn3()->frame().offsetBy(0, 162), QColor(0x5c, 0x9d, 0xf5)), 300)
        << "the claim button";
}

INSTANTIATE_TEST_SUITE_P(Themes, WalletShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
