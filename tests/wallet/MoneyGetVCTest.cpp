// The free-currency screen against the development server: the offers as
// cards by their state, a claim and a refused one, a failed and an empty
// list, and the row heights.
#include "WalletScreenFixture.h"

#include "wallet/screens/MoneyGetTableCell.h"
#include "wallet/screens/MoneyGetVC.h"

#include "wallet/WelfareInfoData.h"

#include "core/KXAppEngine.h"
#include "core/kxstring.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

using wallettest::WalletScreenFixture;

// open() and card() carry the waiting and the lookup, so a test starts from a list that has been
// answered and from a cell of the right class.
class MoneyGetVCTest : public WalletScreenFixture {
protected:
    // Waits in two steps: first for the list request to reach the server, then for the screen to
    // store the answer, seen when welfareArray() gains a value. An empty list counts as an answer
    // too, since the optional is then set around an empty container. The second wait is not
    // asserted here, so a test checks has_value() before it reads offers. The failed-list case
    // pushes the screen itself and waits for the failure label instead.
    MoneyGetVC *open()
    {
        auto *screen = push(new MoneyGetVC());
        EXPECT_TRUE(waitRequests("freegains.list", 1));
        ui::test::runUntil([screen] { return screen->welfareArray().has_value(); }, 10000);
        return screen;
    }
    // Gives null when the row has no cell or one of another class, so callers assert the result
    // before using it.
    static MoneyGetTableCell *card(MoneyGetVC *screen, int row)
    {
        // The layout is forced so that the lookup does not depend on the event loop having already
        // laid out the table.
        screen->tableView()->layoutIfNeeded();
        return dynamic_cast<MoneyGetTableCell *>(screen->tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
};

// The state goes unchanged into status_4_user: "1" can be claimed, "-1" has been claimed, other
// texts are not reached. Without a description the card has its base height.
std::shared_ptr<WelfareInfoData> offerWith(const QString &state, const QString &desc = {})
{
    auto offer = std::make_shared<WelfareInfoData>();
    offer->id = "1";
    offer->name = "offer";
    offer->desc = desc;
    offer->status_4_user = state;
    return offer;
}

} // namespace

TEST_F(MoneyGetVCTest, TheOffersShowAsCardsByTheirState)
{
    // Stored before the screen is made, because the title expected below is this name followed by
    // 获取.
    setDisplayName("a", QStringLiteral("晶豆"));
    MoneyGetVC *screen = open();
    EXPECT_EQ(screen->title(), QStringLiteral("晶豆获取"));
    ASSERT_TRUE(screen->welfareArray().has_value());
    ASSERT_EQ(screen->tableView()->numberOfRows(0), 3);
    EXPECT_TRUE(screen->failureImage()->isHidden());
    EXPECT_TRUE(screen->failureLabel()->isHidden());

    // Relies on the order of the server's sample offers, whose states are "1", "-1" and "0". The
    // last two share one grey and are both disabled, so the title is what tells them apart.
    const struct {
        int row;
        QString title;
        QColor color;
        bool enabled;
    } rows[] = {{0, QStringLiteral("立即领取"), QColor(0x5c, 0x9d, 0xf5), true},
                {1, QStringLiteral("已领取"), QColor(0xc8, 0xca, 0xce), false},
                {2, QStringLiteral("未达成"), QColor(0xc8, 0xca, 0xce), false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        MoneyGetTableCell *cell = card(screen, r.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->missname()->text(), screen->welfareArray()->at(r.row)->name);
        EXPECT_EQ(cell->receive()->text(), "200");
        EXPECT_EQ(cell->getNow()->title(ui::ControlStateNormal), r.title);
        EXPECT_EQ(cell->getNow()->titleColor(ui::ControlStateNormal), r.color);
        EXPECT_EQ(cell->getNow()->isEnabled(), r.enabled);
    }

    // Any state but 1 and -1 is not reached yet.
    MoneyGetTableCell loose;
    for (const QString state : {"0", "", "2", "abc"}) {
        // A cell outside a table is enough here: setWelfareData() alone settles the button's title
        // and whether it is enabled.
        loose.setWelfareData(offerWith(state));
        EXPECT_EQ(loose.getNow()->title(ui::ControlStateNormal), MoneyGetTableCell::NotReached) << state.toStdString();
        EXPECT_FALSE(loose.getNow()->isEnabled());
    }
}

TEST_F(MoneyGetVCTest, AClaimDisablesItsButtonAndARefusalToastsTheServersText)
{
    MoneyGetVC *screen = open();
    MoneyGetTableCell *claimable = card(screen, 0);
    ASSERT_NE(claimable, nullptr);
    claimable->getNow()->sendActionsForControlEvents(ui::TouchUpInside);
    // The outcome is polled because the claim goes through the server; title and colour are read
    // once the button is off.
    ASSERT_TRUE(ui::test::runUntil([&] { return !claimable->getNow()->isEnabled(); }, 10000));
    EXPECT_EQ(claimable->getNow()->title(ui::ControlStateNormal), MoneyGetTableCell::Claimed);
    EXPECT_EQ(claimable->getNow()->titleColor(ui::ControlStateNormal), KXAppEngine::colorForColorKey("T2"));
    EXPECT_EQ(server().requestsFor("freegains.get").last().value("params").toObject().value("fgId").toString(), "7001");
    // Disabled: a second tap sends nothing.
    claimable->getNow()->sendActionsForControlEvents(ui::TouchUpInside);
    // Gives a wrongly sent second request time to arrive; counted at once, it could be missed and
    // the check would pass regardless.
    ui::test::runFor(100);
    EXPECT_EQ(server().requestsFor("freegains.get").size(), 1);

    // The server refuses: its text in the toast, the button as it was.
    server().setReply("freegains.get", 200, R"({"code":802,"message":"今日已领完"})");
    // The refusal comes with HTTP status 200 and code 802 in the body, so it is the body that
    // makes this a failure. A new cell is needed because the card on screen is already claimed and
    // disabled.
    MoneyGetTableCell loose;
    loose.setShowError([](const QString &text) { ui::Toast::showError(text); });
    auto offer = offerWith("1");
    offer->id = "7001";
    loose.setWelfareData(offer);
    loose.getMoneyNow();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, QStringLiteral("今日已领完")));
    EXPECT_TRUE(loose.getNow()->isEnabled());
    EXPECT_EQ(loose.getNow()->title(ui::ControlStateNormal), MoneyGetTableCell::Claim);

    // No readable reply carries no message: the toast shows without text.
    ui::Toast::dismiss();
    server().setReply("freegains.get", 502, "<html>bad gateway</html>", "text/html");
    // The flag shows that the callback ran, and the "unset" text shows that the empty string came
    // from the cell and not from the initial value.
    bool called = false;
    QString shown = QStringLiteral("unset");
    loose.setShowError([&](const QString &text) {
        called = true;
        shown = text;
    });
    loose.getMoneyNow();
    ASSERT_TRUE(ui::test::runUntil([&] { return called; }, 10000));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(loose.getNow()->isEnabled());
}

TEST_F(MoneyGetVCTest, AFailedListShowsTheFailureViewsAndAnEmptyOneDoesNot)
{
    server().setReply("freegains.list", 500, "<html>down</html>", "text/html");
    auto *failed = push(new MoneyGetVC());
    // Waits for the label itself, as this test is about the failure views and not about a stored
    // list.
    ASSERT_TRUE(ui::test::runUntil([failed] { return !failed->failureLabel()->isHidden(); }, 10000));
    EXPECT_FALSE(failed->failureImage()->isHidden());
    EXPECT_EQ(failed->failureLabel()->text(), MoneyGetVC::FailureText);
    // Both views are placed from the middle of the table. With bounds from 0 to 600 the middle is
    // 300, so the picture is centred at 210 and the label at 330.
    const ui::Rect table = failed->tableView()->bounds();
    const ui::Rect picture = failed->failureImage()->frame();
    EXPECT_EQ(picture.width(), 122);
    EXPECT_EQ(picture.midX(), table.midX());
    EXPECT_EQ(picture.midY(), table.midY() - 90);
    EXPECT_EQ(failed->failureLabel()->frame().midY(), table.midY() + 30);
    EXPECT_EQ(failed->tableView()->numberOfRows(0), 0);
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    server().reset();
    ASSERT_NO_FATAL_FAILURE(logInSample());
    // A successful reply with an empty array: the list has a value but no rows, which must not be
    // taken for a failure.
    server().setReply("freegains.list", 200, listReply({}));
    MoneyGetVC *empty = open();
    ASSERT_TRUE(empty->welfareArray().has_value());
    EXPECT_TRUE(empty->welfareArray()->empty());
    EXPECT_TRUE(empty->failureImage()->isHidden());
    EXPECT_TRUE(empty->failureLabel()->isHidden());
}

TEST_F(MoneyGetVCTest, ARowIs145HighAndHalfItsDescription)
{
    EXPECT_EQ(MoneyGetTableCell::cellHeight(*offerWith("1")), 145);
    // The measuring must use the cell's own width and font size to agree with it. On a screen 375
    // wide the text gets 0.592 * 375 = 222, and the height limit of 999 leaves it room to wrap.
    const QString text = QStringLiteral("连续七天登录即可领取两百晶豆，每个账号每天限领一次，过期作废");
    const double measured = kxstring::boundingRectWithSize(text, QSizeF(0.592 * ui::Screen::bounds().width(), 999),
                                                           ui::Font::systemFont(15))
                                .height();
    ASSERT_GT(measured, 30) << "two lines or more";
    // With a measured height of 36, for instance, the row is 145 + 18 = 163 high.
    EXPECT_DOUBLE_EQ(MoneyGetTableCell::cellHeight(*offerWith("1", text)), 145 + 0.5 * measured);
}
