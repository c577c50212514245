// The match page's player and source bar on the development server: one
// button a source, the first requested at once, a later tap superseding a
// running request, the sources that cannot play, the question off WiFi, the
// offer of the source's web page, the pinning of player and bar once the
// table scrolls past the match header, and the player paused under a pushed
// screen and freed with the page while its request is still out.
#include "MatchBrowserStandIn.h"
#include "MatchScreenFixture.h"

#include "match/GameEventDetailVC.h"

#include "../core/QStringPrinter.h"

#include "video/PlayerController.h"
#include "widgets/KXAlertView.h"

#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QPointer>

using namespace matchtest;

namespace {

// Each test queues the server's answers, opens the page through one helper that waits for the
// match to load, then acts on the page and reads its state back. Answers arrive through the event
// loop, so the tests wait on a request count, an alert title, a toast or a request handle
// returning to -1. The page starts on its sources as part of opening, so delays, the forced
// network status and replies have to be in place before it opens.
const QString kMatchAction = QStringLiteral("competition.match");
const QString kGuessAction = QStringLiteral("bet.infov2");
const QString kVideoAction = QStringLiteral("video.get");

// Builds one entry of the match's source list. An empty `url` also empties `hd`, and `fhd` is
// empty already, so that source has no address in any quality. The web page address ends in the
// video id, so "v3101" gives a path ending in page/v3101.
QJsonObject source(const QString &tab, const QString &videoId, int showStatus = 1, const QString &url = "http://127.0.0.1/sd.mp4")
{
    return QJsonObject{{"tab_name", tab},       {"video_id", videoId}, {"show_status", QString::number(showStatus)},
                       {"url", url},            {"hd", url},           {"fhd", ""},
                       {"video_type", "1"},     {"source_url", "http://127.0.0.1/page/" + videoId}};
}

// The tests use `status` 0 for a match not yet begun, 1 for a running one and 2 for a finished
// one. It is sent as text, like `show_status` in the sources.
QByteArray matchReply(int status, const QJsonArray &sources)
{
    const QJsonObject data{{"match_id", "3102"},
                           {"title", QStringLiteral("春季赛")},
                           {"phase", QStringLiteral("小组赛")},
                           {"status", QString::number(status)},
                           {"timestamp", 1'800'000'000.0},
                           {"video_url", sources},
                           {"teams", QJsonArray{QJsonObject{{"name", "晨曦"}}, QJsonObject{{"name", "怒潮"}}}}};
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson(QJsonDocument::Compact);
}

class GameEventDetailPlayerTest : public MatchScreenFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base returns only from the base's function. The macro makes
        // this one return too, so the server is not used after a failed setup.
        ASSERT_NO_FATAL_FAILURE(MatchScreenFixture::SetUp());
        // No guess question: the 70-point header.
        server().setReply(kGuessAction, 200, R"({"code":200,"message":"","data":{"id":"1"}})");
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its question on screen. It is
        // dismissed before the base tears down, because alert() finds it by searching the base's
        // `window`.
        if (KXAlertView *shown = alert())
            shown->dismiss();
        MatchScreenFixture::TearDown();
    }
    // Sets the match reply, pushes the page and waits until the match is in. The reply must be set
    // before the push, which starts the load.
    GameEventDetailVC *open(int status, const QJsonArray &sources)
    {
        server().setReply(kMatchAction, 200, matchReply(status, sources));
        auto *page = new GameEventDetailVC();
        page->setMatchID("3102");
        push(page);
        // Both conditions are needed: a handle of -1 means only that no match request is out,
        // which is also so after a failed load. This is an EXPECT because a fatal assertion cannot
        // be used in a function that returns a value, so after a timeout the page is still
        // returned.
        EXPECT_TRUE(ui::test::runUntil([page] { return page->matchDetail() && page->matchHandle() == -1; }, 20000));
        return page;
    }
    // Null when no alert is in the window, so it also serves as the test for one being shown.
    KXAlertView *alert() const { return ui::test::findViewOfType<KXAlertView>(window); }
    bool waitAlert(const QString &title) const
    {
        // The alert is looked up again on each poll, since it may not exist when the wait begins.
        return ui::test::runUntil([&] { return alert() && alert()->titleLabel()->text() == title; }, 20000);
    }
    // Returns the buttons in subview order, which the tests take as source order, and skips other
    // kinds of subview. The pointers are good only until the bar is rebuilt, so call this again
    // after a refresh.
    static QList<ui::Button *> sourceButtons(GameEventDetailVC *page)
    {
        QList<ui::Button *> buttons;
        for (ui::View *child : page->playerScrollView()->subviews())
            if (auto *button = qobject_cast<ui::Button *>(child))
                buttons.append(button);
        return buttons;
    }
};

TEST_F(GameEventDetailPlayerTest, ThreeSourcesTheFirstRequestedAndATapOnTheThirdSupersedesIt)
{
    // Opening sends the first video request by itself, so the delay is set beforehand. It keeps
    // that request unanswered while the third button is tapped.
    server().setDelay(kVideoAction, 2500);
    GameEventDetailVC *page =
        open(1, QJsonArray{source("主源", "v3101"), source("备用", "v3104"), source("解说", "v3102")});
    ASSERT_TRUE(page);
    const QList<ui::Button *> buttons = sourceButtons(page);
    ASSERT_EQ(buttons.size(), 3);
    const QStringList titles{"主源", "备用", "解说"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->frame().size, ui::Size(75, 30)) << i;
        EXPECT_EQ(buttons[i]->title(ui::ControlStateNormal), titles[i]);
        EXPECT_EQ(buttons[i]->frame().y(), (49 - 30) / 2.0) << "centred in the bar";
    }
    // The first button starts at 10 and is 75 wide; a gap of 10 puts the second at 10 + 75 + 10 =
    // 95.
    EXPECT_EQ(buttons[0]->frame().x(), 10);
    EXPECT_EQ(buttons[1]->frame().x(), 95);
    EXPECT_EQ(page->playerScrollView()->frame().height(), 49);
    EXPECT_EQ(page->selectedVideoButton(), buttons[0]);
    EXPECT_TRUE(buttons[0]->isSelected());
    ASSERT_TRUE(waitRequests(kVideoAction, 1));
    EXPECT_EQ(lastParams(kVideoAction).value("id").toString(), "v3101");
    EXPECT_NE(page->videoHandle(), -1);
    // Until the video record arrives, the title is made of the match title, its phase and the
    // source's tab name. The record then replaces the last part, as the check after the second
    // answer shows.
    EXPECT_EQ(page->playerController()->videoTitle(), "春季赛 小组赛 主源") << "the provisional title";

    ui::test::tap(buttons[2]);
    ASSERT_TRUE(waitRequests(kVideoAction, 2));
    EXPECT_EQ(lastParams(kVideoAction).value("id").toString(), "v3102");
    EXPECT_TRUE(buttons[2]->isSelected());
    EXPECT_FALSE(buttons[0]->isSelected());
    // The first answer, sent earlier, would end the wait with its record had
    // it not been cancelled.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->videoHandle() == -1; }, 20000));
    ASSERT_TRUE(page->videoData());
    EXPECT_EQ(page->videoData()->id, "v3102");
    EXPECT_EQ(page->playerController()->videoData(), page->videoData());
    EXPECT_EQ(page->playerController()->videoTitle(), "春季赛 小组赛 第3场");

    // A refresh rebuilds the bar and plays the first source again.
    server().setDelay(kVideoAction, 0);
    page->refreashAction();
    // The handle is already -1 from the load before, so waiting on it alone could end before the
    // refresh has sent anything. Seeing the third request first makes the later wait apply to that
    // request.
    ASSERT_TRUE(waitRequests(kVideoAction, 3));
    EXPECT_EQ(lastParams(kVideoAction).value("id").toString(), "v3101");
    ASSERT_EQ(sourceButtons(page).size(), 3);
    EXPECT_EQ(page->selectedVideoButton(), sourceButtons(page)[0]);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->videoHandle() == -1; }, 20000));
    EXPECT_EQ(page->playerController()->videoTitle(), "春季赛 小组赛 第1场");
}

TEST_F(GameEventDetailPlayerTest, WhatCannotPlaySaysWhyAndAsksNothing)
{
    // The first two rows differ only in match status: the same off-air source is refused at status
    // 1 and requested at status 2. The last two have no sources, so the bar has no height and the
    // status picks the text.
    const struct {
        const char *desc;
        int status;
        QJsonArray sources;
        QString toast; // "" when the source is requested
        double barHeight;
    } cases[] = {
        {"live source off the air during the match", 1, {source("主源", "v3103", 0)}, GameEventDetailVC::AnchorAwayText, 49},
        {"off the air on a finished match still plays", 2, {source("主源", "v3103", 0)}, "", 49},
        {"no address", 1, {source("主源", "v3104", 1, "")}, GameEventDetailVC::NoLiveSourceText, 49},
        {"no sources while running", 1, {}, GameEventDetailVC::NoLiveSourceText, 0},
        {"no sources once finished", 2, {}, GameEventDetailVC::NoReplayText, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Requests add up over the cases, and the second case sends one, so each case compares
        // with the count at its own start instead of with zero.
        const qsizetype before = server().requestsFor(kVideoAction).size();
        // The third and fourth cases expect the same text. A toast left over from the third would
        // satisfy the fourth's wait before its page had decided anything.
        ui::Toast::dismiss();
        GameEventDetailVC *page = open(c.status, c.sources);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->playerScrollView()->frame().height(), c.barHeight);
        if (c.toast.isEmpty()) {
            EXPECT_TRUE(waitRequests(kVideoAction, int(before) + 1));
        } else {
            EXPECT_TRUE(ui::test::runUntil([&] { return ui::Toast::status() == c.toast; }, 20000)) << ui::Toast::status().toStdString();
            // Counted after the toast has appeared, when the page has already made its choice, so
            // that an unchanged count means something.
            EXPECT_EQ(server().requestsFor(kVideoAction).size(), before);
            EXPECT_FALSE(page->playerController()->videoData());
        }
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(GameEventDetailPlayerTest, BeforeTheMatchTheBarShowsItsSourcesAndNothingPlays)
{
    GameEventDetailVC *page = open(0, QJsonArray{source("主源", "v3101"), source("备用", "v3102")});
    ASSERT_TRUE(page);
    EXPECT_EQ(sourceButtons(page).size(), 2);
    EXPECT_FALSE(page->contentAlertView()->isHidden());
    EXPECT_TRUE(page->playerController()->verticalPlayerView()->isHidden());
    // A request that should not happen cannot be waited for, so the event loop runs for a moment
    // to let a wrongly sent one reach the server.
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor(kVideoAction).isEmpty());
    EXPECT_FALSE(page->videoData());
}

TEST_F(GameEventDetailPlayerTest, OffWiFiItAsksFirstAndStartsOnlyWhenConfirmed)
{
    // Forced before opening, because the page picks and requests its first source as it opens.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::Cellular);
    GameEventDetailVC *page = open(1, QJsonArray{source("主源", "v3101")});
    ASSERT_TRUE(page);
    // The question holds back playback, not the request: the record is already loaded when the
    // alert shows, while the player keeps the provisional title until the user confirms.
    ASSERT_TRUE(waitAlert(GameEventDetailVC::CellularPrompt));
    EXPECT_EQ(page->playerController()->videoTitle(), "春季赛 小组赛 主源") << "not titled before the answer";
    ASSERT_TRUE(page->videoData());
    EXPECT_EQ(page->videoData()->id, "v3101") << "the service's record is loaded";

    ASSERT_EQ(alert()->buttons().size(), 2);
    EXPECT_EQ(alert()->buttons()[0]->title(ui::ControlStateNormal), "取消");
    ui::test::tap(alert()->buttons()[0]);
    // The old alert has to be gone before the replay. The later wait looks for the same title and
    // would otherwise be met by this one.
    ASSERT_TRUE(ui::test::runUntil([this] { return !alert(); }, 20000));
    EXPECT_FALSE(page->playerController()->isPlaying());
    EXPECT_EQ(page->playerController()->videoTitle(), "春季赛 小组赛 主源") << "cancelled: not started";

    // The cover's play picture starts the whole selection again.
    page->replayAction();
    // A second request and a second question show that neither the loaded record nor the earlier
    // refusal is reused.
    ASSERT_TRUE(waitRequests(kVideoAction, 2));
    ASSERT_TRUE(waitAlert(GameEventDetailVC::CellularPrompt));
    ui::test::tap(alert()->buttons()[1]);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->playerController()->videoTitle() == "春季赛 小组赛 第1场"; }, 20000));
}

TEST_F(GameEventDetailPlayerTest, TheWebPageOfferOpensTheSourcePageInTheBrowser)
{
    ASSERT_TRUE(MatchBrowserStandIn::registerAsBrowser());
    GameEventDetailVC *page = open(2, QJsonArray{source("主源", "v3101")});
    ASSERT_TRUE(page);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->videoHandle() == -1 && page->videoData(); }, 20000));
    const QString address = page->videoData()->source_url;
    // Without this check, a record with no address could let the later comparison pass on two
    // empty URLs.
    ASSERT_FALSE(address.isEmpty());

    page->goWebPlay();
    ASSERT_TRUE(waitAlert(GameEventDetailVC::WebPlayPrompt));
    ASSERT_EQ(alert()->buttons().size(), 2);
    EXPECT_EQ(alert()->buttons()[1]->title(ui::ControlStateNormal), "打开");
    ui::test::tap(alert()->buttons()[1]);
    ASSERT_TRUE(ui::test::runUntil([this] { return navigation->presentedViewController() != nullptr; }, 20000));
    // The browser is presented inside a navigation controller of its own, so it is reached through
    // that controller's top screen. Each cast gives null for another type, and the assertion after
    // it then stops the test.
    auto *wrapper = dynamic_cast<ui::NavigationController *>(navigation->presentedViewController());
    ASSERT_TRUE(wrapper);
    auto *browser = dynamic_cast<MatchBrowserStandIn *>(wrapper->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url(), QUrl(address));
    EXPECT_TRUE(browser->isShowTool());
    EXPECT_TRUE(browser->isLeftBtnClose()) << "its left button closes it";
    navigation->dismissViewControllerAnimated(false);
    ui::test::runFor(0);
}

TEST_F(GameEventDetailPlayerTest, PlayerAndBarPinOnceScrolledPastTheHeaderOfAMatchThatBegan)
{
    const struct {
        int status;
        bool pins;
    } cases[] = {{1, true}, {2, true}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // A source with no address fills the bar but sends no video request, so scrolling is
        // tested without a load or playback going on.
        GameEventDetailVC *page = open(c.status, QJsonArray{source("主源", "v3104", 1, "")});
        ASSERT_TRUE(page);
        // The header's height depends on the guess answer, so the offsets below hold only once
        // that request has finished.
        ASSERT_TRUE(ui::test::runUntil([page] { return !page->guessRunning(); }, 20000));
        ui::TableView *table = page->tableView();
        EXPECT_EQ(page->headerView()->superview(), table->tableHeaderView());
        EXPECT_EQ(table->tableHeaderView()->frame().height(), page->headerView()->frame().height());
        EXPECT_EQ(page->playerContentView()->frame().y(), 70);

        // The header is 70 high and pinning needs an offset beyond it: 70 does not pin, 80 does. A
        // match at status 0 stays unpinned at 80 as well.
        table->setContentOffset(ui::Point(0, 70));
        EXPECT_FALSE(page->isHeaderPinned()) << "not past it yet";
        table->setContentOffset(ui::Point(0, 80));
        EXPECT_EQ(page->isHeaderPinned(), c.pins);
        if (c.pins) {
            EXPECT_EQ(page->headerView()->superview(), page->view());
            // Pinning moves the header view out of the table into the page's own view. At y = -70,
            // whatever starts 70 points down inside it lands on the top edge, 70 - 70 = 0.
            EXPECT_EQ(page->headerView()->frame().y(), -70) << "the match header above the top edge";
        }
        table->setContentOffset(ui::Point(0, 10));
        EXPECT_FALSE(page->isHeaderPinned());
        EXPECT_EQ(page->headerView()->superview(), table->tableHeaderView());
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(GameEventDetailPlayerTest, APushedScreenPausesThePlayerAndAPopFreesItWithItsRequestOut)
{
    GameEventDetailVC *page = open(2, QJsonArray{source("主源", "v3101")});
    ASSERT_TRUE(page);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->videoHandle() == -1; }, 20000));
    // A weak pointer, so the test does not itself keep the player alive. Each lock() holds it only
    // for one expression, and expired() can later prove that it was freed.
    const std::weak_ptr<PlayerController> player = page->playerController();
    ASSERT_TRUE(ui::test::runUntil([&] { return player.lock()->isPlaying(); }, 20000)) << "the replay plays";
    auto *cover = new ui::ViewController();
    push(cover);
    EXPECT_FALSE(player.lock()->isPlaying());
    EXPECT_TRUE(page->playerController()) << "kept for the way back";
    navigation->popViewControllerAnimated(false);
    // Waits for the return to complete, since a check made during the transition could miss a
    // player that resumes on appearing.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->appearance() == ui::ViewController::Appearance::Appeared; }, 20000));
    EXPECT_FALSE(player.lock()->isPlaying()) << "coming back does not resume by itself";

    server().setDelay(kVideoAction, 1000);
    page->replayAction();
    // The page is popped only after the server has seen the request, which the delay keeps
    // unanswered. That makes the request truly out when the page goes.
    ASSERT_TRUE(waitRequests(kVideoAction, 2));
    // QPointer becomes null when its object is destroyed, so the page's end can be watched without
    // touching `page`, which must not be used after the pop.
    QPointer<GameEventDetailVC> watched(page);
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return watched.isNull() && player.expired(); }, 20000));
    // The answer to the request the page had out finds nobody.
    ui::test::runFor(1500);
}

} // namespace
