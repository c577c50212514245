// The my-guesses header, its record row and the win-rate ring: the badge by
// the longest winning run, the balance of the currency played with (against
// the development server's coins.info), the row's state by result and
// profit, the option line, the time, and the ring's clamped value, with
// pictures of the three in each theme.
#include "GuessScreenFixture.h"

#include "guess/BetGuessData.h"
#include "guess/BetRecordsData.h"
#include "guess/screens/CircleProgressView.h"
#include "guess/screens/CompeteGuessCell.h"
#include "guess/screens/CompeteGuessView.h"

#include "../widgets/ThemedScreenShots.h"

#include "core/KXThemeManager.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

using guessscreenstest::GuessScreenFixture;

// Builds a record in two steps: the outer fields go through the dictionary, then the option is
// built on its own and assigned. A case can so vary the status, the option's fields and the
// currency separately; an empty currency is passed through as it is, which the option line test
// relies on.
std::shared_ptr<BetRecordsData> betRow(const QVariant &status, const QVariantMap &option,
                                       const QString &currency = "a")
{
    auto record = BetRecordsData::createWithDictionary(
        QVariantMap{{"title", QStringLiteral("春季赛决赛")}, {"result_status", status}, {"currency_type", currency}});
    record->option = BetRecordsDataBet_option::createWithDictionary(option);
    return record;
}

// Wraps the balances in the reply's envelope. The 200 here is the code inside the JSON body; the
// HTTP status is given separately to setReply().
QByteArray coinsReply(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson(QJsonDocument::Compact);
}

class CompeteGuessViewsTest : public GuessScreenFixture {
protected:
    void TearDown() override
    {
        // The defaults are one shared store, so a currency or a name left behind by one case would
        // change the captions and option lines of the next. "coins" is not in this list: the test
        // that sets it removes it itself.
        for (const char *key : {"moneyUseType", "moxmoneya", "moxmoneyb"})
            fnd::UserDefaults::standard().removeObjectForKey(key);
        GuessScreenFixture::TearDown();
    }
};

} // namespace

TEST_F(CompeteGuessViewsTest, TheBadgeFollowsTheLongestWinningRun)
{
    // The table pins the edges between 3 and 4, 7 and 8, 15 and 16, and 30 and 31. Between 8 and
    // 15 it shows only that badge 3 has given way to badge 4. An empty run counts like 0 and gets
    // badge 1.
    const struct {
        const char *run;
        int badge;
    } cases[] = {{"3", 1}, {"4", 2}, {"7", 2}, {"8", 3}, {"15", 4}, {"16", 5}, {"30", 5}, {"31", 6}, {"", 1}, {"0", 1}};
    // One header serves all the cases, so setData() has to replace the earlier picture: the empty
    // run comes right after 31 and must bring badge 6 back to badge 1.
    std::unique_ptr<CompeteGuessView> header(CompeteGuessView::viewFromNib());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.run);
        EXPECT_EQ(CompeteGuessView::badgeNumber(c.run), c.badge);
        header->setData(BetGuessData::createWithDictionary(QVariantMap{{"max_continue_win_count", c.run}}));
        EXPECT_EQ(header->imgView()->image().qimage(),
                  ui::imageNamed(QStringLiteral("徽章_%1").arg(c.badge)).qimage());
    }
    // An empty count from the server is written as "0", not left blank.
    header->setData(BetGuessData::createWithDictionary(QVariantMap{{"bet_count", "12"}, {"win_count", ""}}));
    EXPECT_EQ(header->roundNumLabel()->text(), "12");
    EXPECT_EQ(header->victoryNumLabel()->text(), "0");
}

TEST_F(CompeteGuessViewsTest, TheBalanceIsThatOfTheCurrencyPlayedWithAndKeptOnFailure)
{
    // With no currency chosen the balance and the caption are those of "b", so the third case
    // shows 20 and not 800. A balance that is missing and one that is an empty string both read
    // "0".
    const struct {
        const char *type; // "" leaves moneyUseType unset
        QJsonObject data;
        const char *shown;
        const char *caption;
    } cases[] = {{"a", {{"a_coins", "800"}, {"b_coins", "20"}}, "800", "我的晶豆"},
                 {"b", {{"a_coins", "800"}, {"b_coins", "20"}}, "20", "我的星豆"},
                 {"", {{"a_coins", "800"}, {"b_coins", "20"}}, "20", "我的星豆"},
                 {"a", {{"b_coins", "20"}}, "0", "我的晶豆"},
                 {"a", {{"a_coins", ""}}, "0", "我的晶豆"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.shown);
        if (*c.type)
            fnd::UserDefaults::standard().setObject(QString(c.type), "moneyUseType");
        else
            fnd::UserDefaults::standard().removeObjectForKey("moneyUseType");
        // The loop stores a name for "a" only, so the captions of the "b" cases have to come out
        // right without one being set here.
        fnd::UserDefaults::standard().setObject(QStringLiteral("晶豆"), "moxmoneya");
        // Set before the header is built, so that a request made at any time from then on gets
        // this case's balances.
        server().setReply("coins.info", 200, coinsReply(c.data));
        std::unique_ptr<CompeteGuessView> header(CompeteGuessView::viewFromNib());
        EXPECT_EQ(header->accountPromptLabel()->text(), c.caption);
        // Counted after the view is built: requests made while building it are left out, and the
        // check below sees just the one that regetMoneyInfo() sends.
        const int before = int(server().requestsFor("coins.info").size());
        header->regetMoneyInfo();
        ASSERT_TRUE(ui::test::runUntil([&] { return header->accountNumLabel()->text() == c.shown; }, 10000))
            << header->accountNumLabel()->text().toStdString();
        EXPECT_EQ(int(server().requestsFor("coins.info").size()), before + 1);
        // A failure keeps what is shown.
        server().setReply("coins.info", 500, "<html>busy</html>", "text/html");
        header->regetMoneyInfo();
        // The request reaching the server comes before its answer is handled here. The event loop
        // therefore runs another 100 ms, so that a label wrongly changed by the error page would
        // be seen.
        ASSERT_TRUE(waitRequests("coins.info", before + 2));
        ui::test::runFor(100);
        EXPECT_EQ(header->accountNumLabel()->text(), c.shown);
        server().reset();
    }
}

TEST_F(CompeteGuessViewsTest, TheCompeteButtonRecordsAndCallsItsBlock)
{
    std::unique_ptr<CompeteGuessView> header(CompeteGuessView::viewFromNib());
    int calls = 0;
    // Pressed with no block set: the press must do no harm and is still recorded. That is why two
    // events are expected below for a single call of the block.
    header->guessCompete();
    header->setGuessCompete([&calls] { ++calls; });
    header->guessCompete();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(eventCount("homepage_quizButton", ""), 2);
    EXPECT_FALSE(header->togetmoney()) << "no block until the owner sets one";
}

TEST_F(CompeteGuessViewsTest, TheRowStateFollowsTheResultAndTheProfit)
{
    // While a bet is open (status 2 or 3) the profit is ignored and only the note is shown.
    // Otherwise the sign of the profit goes before the status: "1" with 5 is a win, "1" with -35 a
    // loss, written as 35 without its sign. A profit of 0 or an empty one on a win gives the words
    // for no profit in place of a number. An unknown status such as 7 leaves the whole row blank,
    // though it has a profit of 10.
    const struct {
        QVariant status;
        QVariant win;
        QString picture;
        QString status_;
        QString count;
        QString note;
    } cases[] = {
        {"0", "120", "我的竞猜-赢-小", "赢", "120", ""},   {"1", "-35", "我的竞猜-赔-小", "赔", "35", ""},
        {"4", "0", "我的竞猜-赢-小", "赢", "无收益", ""}, {"0", "", "我的竞猜-赢-小", "赢", "无收益", ""},
        {"1", "5", "我的竞猜-赢-小", "赢", "5", ""},       {"2", "-35", "我的竞猜-未开始", "", "", "投注中"},
        {"2", "120", "我的竞猜-未开始", "", "", "投注中"}, {"3", "0", "我的竞猜-进行中", "", "", "开奖中"},
        {"", "-2", "我的竞猜-赔-小", "赔", "2", ""},       {"7", "10", "", "", "", ""},
    };
    CompeteGuessCell cell;
    EXPECT_EQ(CompeteGuessCell::cellHeight({}), 118);
    for (const auto &c : cases) {
        SCOPED_TRACE((c.status.toString() + "/" + c.win.toString()).toStdString());
        // The row was last used for a settled win: nothing of it may stay.
        cell.setData(std::any(betRow("0", {{"win_score", "999"}})));
        // The same cell is filled a second time, as happens when a list reuses its rows. A branch
        // that sets only its own labels would leave the 999 or the win picture standing.
        cell.setData(std::any(betRow(c.status, {{"win_score", c.win}})));
        // A null image is expected just where the case names no picture, so status 7 has to clear
        // the picture and not merely skip setting it.
        EXPECT_EQ(cell.winLoseBgImageView()->image().isNull(), c.picture.isEmpty());
        if (!c.picture.isEmpty())
            EXPECT_EQ(cell.winLoseBgImageView()->image().qimage(), ui::imageNamed(c.picture).qimage());
        EXPECT_EQ(cell.statusLabel()->text(), c.status_);
        EXPECT_EQ(cell.countNumLabel()->text(), c.count);
        EXPECT_EQ(cell.noScroeLabel()->text(), c.note);
    }
}

TEST_F(CompeteGuessViewsTest, TheOptionLineKeepsItsFixedPartsAndTheRowItsCurrencyAndTime)
{
    fnd::UserDefaults::standard().setObject(QStringLiteral("星豆"), "moxmoneyb");
    CompeteGuessCell cell;
    // The empty currency is resolved inside setData(), which writes "b" into the shared record.
    // The record's field can therefore be checked only after the cell has been filled.
    auto full = betRow("0", {{"name", QStringLiteral("晨曦")}, {"rate", "1.5"}, {"bet_score", "100"},
                             {"create_time", "0"}},
                       "");
    cell.setData(std::any(full));
    EXPECT_EQ(cell.contentLabel()->text(), "投给晨曦, 赔率1.5, 投注星豆100");
    EXPECT_EQ(full->currency_type, "b") << "the record itself takes the default currency";
    // The expected text is made with the same conversion to local time, so the test holds in each
    // time zone. West of Greenwich second 0 still falls in 1969, which is why no year is written
    // out.
    EXPECT_EQ(cell.timeLabel()->text(), QDateTime::fromSecsSinceEpoch(0).toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(cell.timeLabel()->text().startsWith(QDateTime::fromSecsSinceEpoch(0).date().toString("yyyy")));
    cell.setData(std::any(betRow("0", {{"name", QStringLiteral("晨曦")}, {"bet_score", "100"}}, "b")));
    EXPECT_EQ(cell.contentLabel()->text(), "投给晨曦, 赔率, 投注星豆100") << "no rate: the fixed parts stay";
    cell.setData(std::any(betRow("0", {}, "b")));
    EXPECT_EQ(cell.contentLabel()->text(), "投给, 赔率, 投注星豆");
    // No name stored for the currency: its name in "coins", else "星豆".
    fnd::UserDefaults::standard().setObject(QVariantMap{{"a", QStringLiteral("晶豆")}}, "coins");
    // No name for "a" is stored under "moxmoneya" in this test, so the lookup moves on to the
    // "coins" map, which has one.
    cell.setData(std::any(betRow("0", {{"bet_score", "5"}}, "a")));
    EXPECT_EQ(cell.contentLabel()->text(), "投给, 赔率, 投注晶豆5");
    // Removing the map sets up the last fallback, where even currency "a" is called "星豆". It also
    // cleans up, since TearDown() leaves this key alone.
    fnd::UserDefaults::standard().removeObjectForKey("coins");
    cell.setData(std::any(betRow("0", {{"bet_score", "5"}}, "a")));
    EXPECT_EQ(cell.contentLabel()->text(), "投给, 赔率, 投注星豆5");
}

TEST(CircleProgressViewTest, TheProgressIsClampedAndWrittenAsAPercentage)
{
    // The stored value keeps its full precision and only the text is rounded: 2/3 stays 0.666… and
    // reads 67%. NaN needs a case of its own because it compares false with every bound, so a
    // clamp made of plain comparisons could let it through; it has to end as 0.
    const struct {
        double value;
        double stored;
        const char *text;
    } cases[] = {{1.7, 1, "胜率\n100%"}, {-0.2, 0, "胜率\n0%"}, {std::numeric_limits<double>::quiet_NaN(), 0, "胜率\n0%"},
                 {2.0 / 3.0, 2.0 / 3.0, "胜率\n67%"}, {0.5, 0.5, "胜率\n50%"}};
    // The sides differ on purpose for the geometry below: a square could not show which side the
    // radius is taken from.
    CircleProgressView ring(ui::Rect(0, 0, 100, 80));
    EXPECT_EQ(ring.progress(), 0.8) << "the default";
    EXPECT_EQ(ring.textLabel()->text(), "胜率\n80%");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ring.setProgress(c.value);
        EXPECT_DOUBLE_EQ(ring.progress(), c.stored);
        EXPECT_EQ(ring.textLabel()->text(), c.text);
    }
    ring.setProgressWidth(10);
    // The label is inset by the ring's width on each side: 100 - 2 * 10 = 80 wide and 80 - 2 * 10
    // = 60 high.
    EXPECT_EQ(ring.textLabel()->frame(), ui::Rect(10, 10, 80, 60));
    // The radius comes from the shorter side and runs to the middle of the stroke: (80 - 10) / 2 =
    // 35.
    EXPECT_EQ(CircleProgressView::ringRadius(ring.bounds(), 10), 35);
}

namespace {

// Joins the guess screens' fixture to the themed pictures. Its tests are parameterised by theme
// and run through the instantiation at the end of the file.
class CompeteGuessShotTest : public ThemedScreenShots<GuessScreenFixture> {
protected:
    CompeteGuessShotTest() : ThemedScreenShots("compete-guess-shots") {}
};

} // namespace

TEST_P(CompeteGuessShotTest, TheRingDrawsItsArcFromTheTopClockwise)
{
    auto *ring = new CircleProgressView(ui::Rect(0, 0, 100, 100));
    root->view()->addSubview(ring);
    ring->setProgressBgColor(QColor(0x80, 0x80, 0x80));
    ring->setProgressColor(QColor(0xd7, 0x4d, 0x1e));
    ring->setProgressWidth(8);
    ring->setProgress(0.25);
    const QImage shot = shoot(ring, "guess-ring");
    ASSERT_FALSE(shot.isNull());
    // (100 - 8) / 2 = 46 is the middle of the stroke, which covers 42 to 50 from the centre.
    // Points sampled at this radius lie well inside the line, away from its smoothed edges.
    const double r = CircleProgressView::ringRadius(ring->bounds(), 8); // 46
    const QColor arc(0xd7, 0x4d, 0x1e);
    const QColor rest(0x80, 0x80, 0x80);
    // A quarter turn from the top: the upper right is the arc, the rest grey.
    const double d = r / std::sqrt(2.0);
    // y grows downwards, so the upper right is +d, -d: with d about 32.5 this is the point (82.5,
    // 17.5), halfway along the quarter arc. An arc drawn anticlockwise or started at the right
    // would colour one of the grey points below.
    EXPECT_TRUE(widgetshots::isDrawnAs(at(shot, 50 + d, 50 - d), arc, 16)) << "upper right";
    EXPECT_TRUE(widgetshots::isDrawnAs(at(shot, 50 - d, 50 - d), rest, 16)) << "upper left";
    EXPECT_TRUE(widgetshots::isDrawnAs(at(shot, 50 + d, 50 + d), rest, 16)) << "lower right";
    EXPECT_TRUE(widgetshots::isDrawnAs(at(shot, 50, 50 + r), rest, 16)) << "the ring touches the sides";
    ring->setProgress(0);
    const QImage none = shoot(ring, "guess-ring-empty");
    // The very point that had the arc's colour at 0.25 must now be grey.
    EXPECT_TRUE(widgetshots::isDrawnAs(at(none, 50 + d, 50 - d), rest, 16)) << "no arc at 0";
    delete ring;
}

TEST_P(CompeteGuessShotTest, TheHeaderAndARowOnTheirPanels)
{
    auto *header = CompeteGuessView::viewFromNib();
    header->setFrame(ui::Rect(0, 0, 375, CompeteGuessView::Height));
    root->view()->addSubview(header);
    header->setData(BetGuessData::createWithDictionary(
        QVariantMap{{"bet_count", "12"}, {"win_count", "7"}, {"max_continue_win_count", "31"}}));
    // The frames read below to choose the sampled areas are right only once the layout has run.
    header->layoutIfNeeded();
    const QImage head = shoot(header, "guess-header");
    ASSERT_FALSE(head.isNull());
    EXPECT_TRUE(widgetshots::isDrawnAs(at(head, 2, 2), color("B2"))) << "the statistics panel";
    EXPECT_GT(inArea(head, header->competeBtn()->frame().insetBy(4, 4), color("BT1")), 50) << "the button";
    // The badge pictures differ by theme, so the expected gold does too. The run of 31 set above
    // is what selects badge 6.
    const QColor gold = night() ? QColor(0xb8, 0x92, 0x2e) : QColor(0xf3, 0xc3, 0x40);
    EXPECT_GT(inArea(head, header->imgView()->frame(), gold), 50) << "badge 6";
    auto *cell = new CompeteGuessCell();
    cell->setFrame(ui::Rect(0, 0, 375, CompeteGuessCell::Height));
    root->view()->addSubview(cell);
    // Status 1 with a negative profit is the loss row; the fixed time keeps the picture the same
    // from run to run on one machine.
    cell->setData(std::any(betRow("1", {{"win_score", "-35"}, {"name", QStringLiteral("晨曦")}, {"rate", "1.5"},
                                        {"bet_score", "100"}, {"create_time", "1462723200"}})));
    cell->layoutIfNeeded();
    const QImage row = shoot(cell, "guess-record-row");
    ASSERT_FALSE(row.isNull());
    EXPECT_TRUE(widgetshots::isDrawnAs(at(row, 2, 2), color("B2"))) << "the title panel";
    const QColor lostEdge = night() ? QColor(0x6f, 0x8f, 0xab) : QColor(0x5a, 0x7d, 0x9a);
    // The picture's own bounds are converted to the cell's coordinates, because the shot is of the
    // cell and the view need not be its direct child.
    const ui::Rect state = cell->winLoseBgImageView()->convertRectToView(cell->winLoseBgImageView()->bounds(), cell);
    EXPECT_GT(inArea(row, state, lostEdge), 20) << "the loss picture";
    const ui::Rect text = cell->contentLabel()->convertRectToView(cell->contentLabel()->bounds(), cell);
    EXPECT_GT(inArea(row, text, QColor(Qt::red)), 10) << "the option name in red";
    delete header;
    delete cell;
}

INSTANTIATE_TEST_SUITE_P(Themes, CompeteGuessShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
