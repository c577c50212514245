// The topic guess screen against the development server: one load at a
// time with its analytics event, the content hidden until the reply, the
// failures, the state table and the bet lines, and the two links.
#include "TopicGuessFixture.h"

#include "guess/GuessDetail.h"
#include "guess/screens/KXGuessRank4CurrentBetVC.h"
#include "guess/screens/KXGuessRank4CurrentProfitVC.h"

#include "news/FeedInfomationVC.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/kxdate.h"
#include "core/kxl3.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"

#include "core/QStringPrinter.h"

#include <QDateTime>

namespace {

using guesspagestest::TopicGuessFixture;

// An own name for the suite; everything it uses comes from the fixture.
class KXTopicGuessVCTest : public TopicGuessFixture {};

// A picture that can't be found counts as not shown; otherwise a view without an image would match
// a wrong name.
bool shows(const ui::ImageView *view, const QString &picture)
{
    const ui::Image wanted = ui::imageNamed(picture);
    return !wanted.isNull() && view->image().qimage() == wanted.qimage();
}

} // namespace

TEST_F(KXTopicGuessVCTest, LoadsOnceWithItsEventAndShowsTheContentOnlyOnceTheGuessArrived)
{
    answer(topicGuess(0, 180));
    // The reply is held back for three seconds, long enough to look at the hidden content and to
    // ask for two more loads while the first is under way. It has to be set before open() sends
    // the request.
    server().setDelay(Action, 3000);
    KXTopicGuessVC *screen = open();
    ASSERT_TRUE(waitRequests(Action, 1));
    EXPECT_TRUE(screen->bgScroll()->isHidden()) << "nothing shows while the guess is on its way";
    // The handle is the screen's mark of a running load: -1 means none, and the two getData()
    // calls below are turned away while it is anything else.
    EXPECT_NE(screen->getDataHandel(), -1);
    screen->getData();
    screen->getData();
    ASSERT_TRUE(waitShown(screen));
    // Three loads were asked for, one by opening and two by hand, and a single request went out.
    EXPECT_EQ(server().requestsFor(Action).size(), 1) << "a load while one runs sends nothing";
    EXPECT_EQ(server().requestsFor(Action).first().value("params").toObject().value("betRecordId").toString(),
              "90412");
    // The event belongs to a load that starts, so the two calls turned away may not log one
    // either.
    EXPECT_EQ(eventCount(KXTopicGuessVC::AnalyticsEvent, KXTopicGuessVC::AnalyticsLabel), 1);
    EXPECT_EQ(screen->title(), QStringLiteral("新英雄上线次周胜率能否过半？"));
    EXPECT_EQ(screen->userNameLbl()->text(), QStringLiteral("峡谷观众"));
    // Polled rather than checked once, since the overlay may still be going when the content is
    // already visible.
    EXPECT_TRUE(ui::test::runUntil([screen] { return ui::ProgressOverlay::overlaysFor(screen->view()).empty(); },
                                   10000))
        << "the progress overlay went with the reply";
}

TEST_F(KXTopicGuessVCTest, EachResultShowsItsHeadlinePictureLinkAndAmount)
{
    // The visibility of the link and its title are separate: lost and no profit hide the button,
    // yet its title is still set and checked. No profit shares the headline and the title of a
    // win, but has the notice in place of the amount.
    const struct {
        const char *desc;
        qint64 status, score;
        QString headline, picture;
        bool rankShown, arrowShown;
        QString rankTitle;
        bool amountShown;
        QString amountPicture, amount, caption;
        bool noticeShown;
    } cases[] = {
        {"won", 0, 180, "我猜中拉！", "竞猜-结果-猜中", true, true, "查看本场收益排行", true, "竞猜结果-赢-大", "180", "赢",
         false},
        {"lost: the amount without its sign", 1, -150, "哎呀猜错拉！", "竞猜-结果-猜错", false, false, "查看本场投注排行",
         true, "竞猜结果-赔-大", "150", "输", false},
        {"still betting", 2, 0, "还在投注中哦！", "竞猜-结果-投注中", true, true, "查看本场投注排行", false, "", "", "",
         false},
        {"being drawn", 3, 0, "开奖中...再等等", "竞猜-结果-投注中", true, true, "查看本场投注排行", false, "", "", "",
         false},
        {"won without profit: the set-up picture stays", 4, 0, "我猜中拉！", "竞猜-结果-猜错", false, false,
         "查看本场收益排行", false, "", "", "", true},
    };
    for (const auto &c : cases) {
        answer(topicGuess(c.status, c.score));
        KXTopicGuessVC *screen = open();
        ASSERT_TRUE(waitShown(screen)) << c.desc;
        EXPECT_EQ(screen->guessResLabel()->text(), c.headline) << c.desc;
        EXPECT_TRUE(shows(screen->guessResImageView(), c.picture)) << c.desc;
        EXPECT_EQ(!screen->goBetRankBtn()->isHidden(), c.rankShown) << c.desc;
        EXPECT_EQ(!screen->betArrow()->isHidden(), c.arrowShown) << c.desc;
        EXPECT_EQ(screen->goBetRankBtn()->title(ui::ControlStateNormal), c.rankTitle) << c.desc;
        // The background, the number and the caption form one group and must be hidden or shown
        // together. The casts give the list one element type.
        for (ui::View *amount : {static_cast<ui::View *>(screen->guessResNumBg()),
                                 static_cast<ui::View *>(screen->guessResNum()),
                                 static_cast<ui::View *>(screen->guessResNumTitle())})
            EXPECT_EQ(!amount->isHidden(), c.amountShown) << c.desc;
        // While the group is hidden its contents are of no interest, so they are compared only
        // when shown.
        if (c.amountShown) {
            EXPECT_TRUE(shows(screen->guessResNumBg(), c.amountPicture)) << c.desc;
            EXPECT_EQ(screen->guessResNum()->text(), c.amount) << c.desc;
            EXPECT_EQ(screen->guessResNumTitle()->text(), c.caption) << c.desc;
        }
        EXPECT_EQ(!screen->equalImageView()->isHidden(), c.noticeShown) << c.desc;
        EXPECT_EQ(!screen->equalLabel()->isHidden(), c.noticeShown) << c.desc;
        navigation->popToRootViewControllerAnimated(false);
        // Lets the event loop finish the pop before the next screen is opened. The requests aren't
        // counted in this test, so the server needs no reset.
        ui::test::runFor(0);
    }
}

TEST_F(KXTopicGuessVCTest, TheBetLinesColourTheirCaptionApartAndNameTheWinnerOrADash)
{
    const struct {
        const char *desc;
        // The index of the winning option in the answer, with -1 for none.
        int winner;
        QString line;
    } cases[] = {
        {"the first option won", 0, "开奖结果：是"},
        {"the second option won (is_win a number)", 1, "开奖结果：否"},
        {"no winner yet", -1, "开奖结果：-"},
    };
    const QColor captionColor = KXAppEngine::colorForColorKey("T1");
    const QColor valueColor = KXAppEngine::colorForColorKey("T3");
    for (const auto &c : cases) {
        // The state stays at 2, still betting, while the winner changes. The result line therefore
        // has to come from the options and not from the state.
        answer(topicGuess(2, 0, c.winner));
        KXTopicGuessVC *screen = open();
        ASSERT_TRUE(waitShown(screen)) << c.desc;
        EXPECT_EQ(screen->rewardRes()->text(), c.line) << c.desc;
        EXPECT_EQ(screen->betTeam()->text(), QStringLiteral("投注选择：是")) << c.desc;
        EXPECT_EQ(screen->betCode()->text(), QStringLiteral("投注星豆：300")) << c.desc;
        EXPECT_EQ(screen->betRat()->text(), QStringLiteral("投注赔率：1.6")) << c.desc;
        // Formatted here from the same seconds in local time, so the expected text is right in
        // whatever time zone the test runs.
        const QString placed = QDateTime::fromSecsSinceEpoch(1462071600).toString("yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(screen->betTime()->text(), QStringLiteral("投注时间：") + placed) << c.desc;
        for (BaseLabel *line : {screen->betTeam(), screen->rewardRes(), screen->betCode(), screen->betRat(),
                                screen->betTime()}) {
            const ui::AttributedString &styled = line->attributedText();
            // Guards the lookup just below: a line no longer than its caption has no value
            // character to read. The dash line is the tightest case, with a single character after
            // the caption.
            ASSERT_GT(styled.length(), KXTopicGuessVC::CaptionLength) << c.desc;
            const ui::TextAttributes caption = styled.attributesAt(0);
            const ui::TextAttributes value = styled.attributesAt(KXTopicGuessVC::CaptionLength);
            // A missing colour becomes an invalid QColor, which fails the comparison instead of
            // throwing.
            EXPECT_EQ(caption.foregroundColor.value_or(QColor()), captionColor) << c.desc;
            // The last caption character is checked as well as the first, to pin the place where
            // the colour changes. In a caption of five characters such as 投注选择：, index 4 is the
            // colon and index 5 begins the value.
            EXPECT_EQ(styled.attributesAt(KXTopicGuessVC::CaptionLength - 1).foregroundColor.value_or(QColor()),
                      captionColor)
                << c.desc;
            EXPECT_EQ(value.foregroundColor.value_or(QColor()), valueColor) << c.desc;
            EXPECT_EQ(value.font.value_or(QFont()).pointSizeF(),
                      ui::Font::systemFont(KXTopicGuessVC::BetLineFont).pointSizeF())
                << c.desc;
        }
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(KXTopicGuessVCTest, AFailedLoadOffersTheReloadButtonAndShowsOnlyAServerMessage)
{
    const struct {
        const char *desc;
        int status;
        QByteArray body, type;
        bool toast;
    } cases[] = {
        {"refused by the server", 200, R"({"code": 802, "message": "该记录不存在"})", "application/json", true},
        {"no readable reply (code -1)", 500, "<html>busy</html>", "text/html", false},
    };
    for (const auto &c : cases) {
        // Clears a toast left by the row before, which would otherwise be taken for this row's
        // message in the case that expects none.
        ui::Toast::dismiss();
        server().setReply(Action, c.status, c.body, c.type);
        KXTopicGuessVC *screen = open();
        ASSERT_TRUE(waitRequests(Action, 1)) << c.desc;
        // Waits for the load to end and not for the content, which stays hidden after a failure.
        ASSERT_TRUE(waitIdle(screen)) << c.desc;
        ui::Button *reload = kxl3::NoDataButton(screen);
        ASSERT_NE(reload, nullptr) << c.desc;
        EXPECT_EQ(reload->superview(), screen->view()) << c.desc;
        EXPECT_TRUE(screen->bgScroll()->isHidden()) << c.desc;
        // Both conditions are needed: a toast of another kind doesn't count as the error message.
        EXPECT_EQ(ui::Toast::isVisible() && ui::Toast::kind() == ui::Toast::Kind::Error, c.toast) << c.desc;
        if (c.toast)
            EXPECT_EQ(ui::Toast::status(), QStringLiteral("该记录不存在")) << c.desc;

        // Forgets the failed request together with its reply, so the count of 1 below is the
        // reload's request alone. The good answer has to be set before the tap, because the tap
        // starts the load.
        server().reset();
        answer(topicGuess(1, -150));
        ui::test::tap(reload);
        ASSERT_TRUE(waitShown(screen)) << c.desc << ": the reload button loads again";
        EXPECT_EQ(server().requestsFor(Action).size(), 1) << c.desc;
        EXPECT_EQ(screen->guessResNum()->text(), "150") << c.desc;
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
        // The row's good answer may not be left for the next row, which has to fail first.
        server().reset();
    }
}

TEST_F(KXTopicGuessVCTest, TheRankingLinkOpensTheBoardOfTheStateAndTheNewsLinkTheNewsItem)
{
    const struct {
        const char *desc;
        qint64 status;
        const char *board; // nothing pushed when null
    } cases[] = {
        {"betting: the stake board", 2, "KXGuessRank4CurrentBetVC"},
        {"drawing: the stake board", 3, "KXGuessRank4CurrentBetVC"},
        {"won: the profit board", 0, "KXGuessRank4CurrentProfitVC"},
        {"no profit: the profit board", 4, "KXGuessRank4CurrentProfitVC"},
        {"lost: nothing", 1, nullptr},
    };
    for (const auto &c : cases) {
        answer(topicGuess(c.status, 10));
        KXTopicGuessVC *screen = open();
        ASSERT_TRUE(waitShown(screen)) << c.desc;
        // Called directly rather than tapped, as the button is hidden when lost or without profit.
        // The choice of board is thus tested for those states too.
        screen->goBetRank(screen->goBetRankBtn());
        ui::test::runFor(0);
        ui::ViewController *top = navigation->topViewController();
        if (!c.board) {
            // Lost must leave the screen itself on top; a board pushed by mistake would be found
            // here.
            EXPECT_EQ(top, screen) << c.desc;
        } else if (auto *stake = dynamic_cast<KXGuessRank4CurrentBetVC *>(top)) {
            // The casts find out which board was really pushed, and the name is then held against
            // the row. A wrong board is reported by its name, and any other screen ends in the
            // last branch.
            EXPECT_STREQ(c.board, "KXGuessRank4CurrentBetVC") << c.desc;
            EXPECT_EQ(stake->guessId(), "3005") << c.desc;
            // The stake board is handed the options of the guess along with its id.
            EXPECT_EQ(stake->board()->options().size(), 2u) << c.desc;
        } else if (auto *profit = dynamic_cast<KXGuessRank4CurrentProfitVC *>(top)) {
            EXPECT_STREQ(c.board, "KXGuessRank4CurrentProfitVC") << c.desc;
            EXPECT_EQ(profit->guessId(), "3005") << c.desc;
        } else {
            ADD_FAILURE() << c.desc << ": no board pushed";
        }
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
        server().reset();
    }

    // The last row's reset took its answer away, so the news link needs a new one. Here the button
    // is tapped, which also tests that it is connected.
    answer(topicGuess(0, 10));
    KXTopicGuessVC *screen = open();
    ASSERT_TRUE(waitShown(screen));
    ui::test::tap(screen->detailButton());
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<FeedInfomationVC *>(navigation->topViewController()); },
                                   10000));
    // The wait above has ended with this screen on top, so the cast can't give null.
    EXPECT_EQ(dynamic_cast<FeedInfomationVC *>(navigation->topViewController())->feedId(), "1001");
}

TEST_F(KXTopicGuessVCTest, ThePastBetsOfTheServerOpenInTheirState)
{
    // The server's past guesses: the topic guess (won on "是") and a lost match guess.
    const struct {
        const char *desc;
        QString record;
        QString title, headline, winner;
    } cases[] = {
        {"the topic guess, won", "90190", "新英雄上线次周胜率能否过半？", "我猜中拉！", "开奖结果：是"},
        {"a match guess, lost", "90200", "", "哎呀猜错拉！", ""},
    };
    for (const auto &c : cases) {
        // Built by hand instead of with open(), because each row needs its own record. The id and
        // the option are set before the push, which starts the load that sends them. No answer is
        // set, so the server replies from its own data.
        auto *screen = new KXTopicGuessVC();
        screen->setRecordId(c.record);
        screen->setModel(betOption());
        push(screen);
        ASSERT_TRUE(waitShown(screen)) << c.desc;
        // A row's empty fields are not compared, so each row states only what it is sure of.
        if (!c.title.isEmpty())
            EXPECT_EQ(screen->title(), c.title) << c.desc;
        EXPECT_EQ(screen->guessResLabel()->text(), c.headline) << c.desc;
        if (!c.winner.isEmpty())
            EXPECT_EQ(screen->rewardRes()->text(), c.winner) << c.desc;
        // The dash stands for a guess without a winner, so a settled record may not show it,
        // whatever its title is.
        EXPECT_NE(screen->rewardRes()->text(), QStringLiteral("开奖结果：-")) << c.desc << ": a settled guess has a winner";
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}
