// Pictures of the schedule (closed and with the team panel open) and of the
// match page before, during and after the match, in the day and the night
// theme on both phone sizes, saved as PNG and read back for their geometry:
// the 41-point bar and its thirds, the 25-point day headers, the 143 and
// 151-point rows, the player area under the 70-point match header (134 with
// the guess bar) and the 49-point source bar under the player.
#include "MatchScreenFixture.h"

#include "match/GameEventDetailVC.h"

#include "../widgets/ThemeShotFixture.h"

#include "core/KXThemeManager.h"
#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/testing/Rendering.h"
#include "widgets/YJSelectListView.h"

#include <QCoreApplication>

using namespace matchtest;

namespace {

using widgetshots::countPixels;
using widgetshots::isDrawnAs;

constexpr double kMatchShotScale = 2;
const qint64 kShotNow = 1'800'000'000;

struct ShotCase {
    int theme;
    ui::Size size;
};

QColor shotBar(bool night) { return night ? QColor(0x1c, 0x22, 0x28) : QColor(0x24, 0x2f, 0x38); }
QColor shotAlarm(bool night) { return night ? QColor(0x6b, 0x6f, 0x78) : QColor(0x8a, 0x8f, 0x99); }

class MatchScreensShotTest : public MatchScreenFixture, public ::testing::WithParamInterface<ShotCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        takeOverDelegate();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(GetParam().size, navigation));
        theme->switchToTheme(GetParam().theme);
        KXClock::setNowProvider([] { return QDateTime::fromSecsSinceEpoch(kShotNow); });
        folder = QDir::tempPath() + "/match-shots-" + QString::number(QCoreApplication::applicationPid());
    }
    void TearDown() override
    {
        theme->switchToTheme(KXThemeTypeDay);
        QDir(folder).removeRecursively();
        MatchScreenFixture::TearDown();
    }
    bool night() const { return GetParam().theme == KXThemeTypeNight; }
    QColor color(const QString &key) const { return testcolors::bundleTableColor(night(), key); }
    QString sized(const QString &name) const
    {
        return QString("%1-%2x%3").arg(name).arg(GetParam().size.width).arg(GetParam().size.height);
    }
    QImage shoot(ui::View *view, const QString &name)
    {
        return widgetshots::keepShot(ui::test::render(view, kMatchShotScale), folder, sized(name), night());
    }
    static QColor at(const QImage &shot, double x, double y)
    {
        return shot.pixelColor(int(x * kMatchShotScale), int(y * kMatchShotScale));
    }
    QString folder;
};

TEST_P(MatchScreensShotTest, TheScheduleWithItsBarHeadersAndRowsAndTheOpenPanel)
{
    server().setReply(ScheduleAction, 200,
                      reply({day("今天", {row("1", "11", kShotNow + 3600), row("2", "11", kShotNow + 7200, 1),
                                          row("3", "12", kShotNow - 7200, 2)}, true)}));
    auto *list = dynamic_cast<GameEventMatchListVC *>(
        fnd::ClassRegistry::create<ui::ViewController>("GameEventMatchListVC").release());
    ASSERT_TRUE(list);
    push(list);
    // The load-more row asks for later days at once: there are none.
    ASSERT_TRUE(waitRequests(ScheduleAction, 1));
    server().setReply(ScheduleAction, 200, reply({}));
    ASSERT_TRUE(ui::test::runUntil([&] { return list->teamButton() != nullptr; }, 20000));
    ASSERT_TRUE(waitIdle(list));
    ui::test::runFor(700); // the scroll to the current day puts its first row under the pinned header
    list->tableView()->setContentOffset(ui::Point(0, 0));
    ui::test::runFor(0);
    const double w = ui::Screen::bounds().width();
    const QImage shot = shoot(list->view(), "schedule");
    ASSERT_FALSE(shot.isNull());
    // The bar's picture fills 41 points; below it the first day's header.
    EXPECT_TRUE(isDrawnAs(at(shot, 4, 2), shotBar(false)) || isDrawnAs(at(shot, 4, 2), shotBar(true)));
    EXPECT_TRUE(isDrawnAs(at(shot, 4, 41 + 12), color("B11")));
    // The separators at a third and two thirds of the width.
    const QColor button = at(shot, w / 3 - 8, 6);
    const auto lineAt = [&](double x) {
        return countPixels(shot, ui::Rect(x - 1.5, 14, 2, 12), kMatchShotScale,
                           [&](const QColor &c) { return !isDrawnAs(c, button, 12); });
    };
    EXPECT_DOUBLE_EQ(list->line1()->frame().maxX(), w / 3);
    EXPECT_DOUBLE_EQ(list->line2()->frame().maxX(), 2 * w / 3);
    if (!night()) { // at night the separators' key is the buttons' colour
        EXPECT_GT(lineAt(w / 3), 0);
        EXPECT_GT(lineAt(2 * w / 3), 0);
    }
    EXPECT_EQ(lineAt(w / 2 + w / 12), 0) << "nothing between the separators at that height";
    // The first row (143) holds its strip at its top; the second (151) shares
    // the competition, so its body starts at its top and leaves the table's
    // colour below; the third's strip sits 8 points down.
    const double row1 = 41 + 25;
    EXPECT_TRUE(isDrawnAs(at(shot, 4, row1 + 2), color("B2")));
    const double row2 = row1 + 143;
    EXPECT_TRUE(isDrawnAs(at(shot, 4, row2 + 2), color("B2")));
    EXPECT_TRUE(isDrawnAs(at(shot, 4, row2 + 140), color("B3")));
    const double row3 = row2 + 151;
    if (row3 + 12 < GetParam().size.height - 64) {
        EXPECT_TRUE(isDrawnAs(at(shot, 4, row3 + 4), color("B3")));
        EXPECT_TRUE(isDrawnAs(at(shot, 4, row3 + 10), color("B2")));
    }

    list->yjTeamBtnClicked(list->teamButton());
    ui::test::runFor(0);
    const QImage open = shoot(list->view(), "schedule-team-panel");
    // All teams and the six received, over the dimmed rows.
    EXPECT_EQ(list->teamPanel()->selectList().size(), 7);
    const QColor before = at(shot, 4, row2 + 140);
    const QColor after = at(open, 4, row2 + 140);
    EXPECT_GT(before.value() - after.value(), 20) << "the panel's backing dims the rows";
}

TEST_P(MatchScreensShotTest, TheMatchPageInItsThreeStates)
{
    // The running match has the server's guess question and three sources
    // (none with an address, so no picture plays over the player area); the
    // others have a guess without a state and no sources.
    const struct {
        int status;
        const char *name;
        bool guess;
    } states[] = {{1, "match-running", true}, {0, "match-before", false}, {2, "match-finished", false}};
    const QJsonObject idle{{"tab_name", QStringLiteral("主源")}, {"video_id", "v3104"}, {"show_status", "1"}, {"url", ""}};
    for (const auto &s : states) {
        SCOPED_TRACE(s.name);
        QJsonObject data{{"match_id", "3103"}, {"title", QStringLiteral("春季赛")}, {"phase", QStringLiteral("小组赛")},
                         {"status", s.status}, {"timestamp", double(kShotNow + 3600)},
                         {"teams", QJsonArray{QJsonObject{{"name", "晨曦"}}, QJsonObject{{"name", "怒潮"}}}}};
        if (s.guess)
            data.insert("video_url", QJsonArray{idle, idle, idle});
        else
            server().setReply("bet.infov2", 200, R"({"code":200,"message":"","data":{"id":"1"}})");
        server().setReply("competition.match", 200,
                          QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson(QJsonDocument::Compact));
        auto *page = new GameEventDetailVC();
        page->setMatchID("3103");
        push(page);
        ASSERT_TRUE(ui::test::runUntil(
            [page] { return page->matchDetail() && page->matchHandle() == -1 && !page->guessRunning(); }, 20000));
        ui::Toast::dismiss();
        ui::test::runFor(0);
        const QImage shot = shoot(page->view(), s.name);
        ASSERT_FALSE(shot.isNull());
        // The player area starts under the match header.
        const double header = s.guess ? 134 : 70;
        EXPECT_TRUE(isDrawnAs(at(shot, 4, header + 1), QColor(Qt::black)));
        EXPECT_FALSE(isDrawnAs(at(shot, 4, header - 1), QColor(Qt::black)));
        const double barTop = header + page->playerContentView()->frame().height();
        if (s.guess) {
            EXPECT_TRUE(isDrawnAs(at(shot, 4, barTop - 1), QColor(Qt::black)));
            EXPECT_TRUE(isDrawnAs(at(shot, 4, barTop + 1), color("B1")));
            EXPECT_TRUE(isDrawnAs(at(shot, 4, barTop + 48), color("B1")));
            EXPECT_EQ(page->playerScrollView()->frame().height(), 49);
            // Under the bar the 40-point text-live row; below it the table
            // lets the screen's background through: B3 by day, the night
            // background picture at night, never a white table.
            EXPECT_TRUE(isDrawnAs(at(shot, 4, barTop + 53), color("B2"))) << "the text-live row under the bar";
            const double belowRows = barTop + 49 + 40 + 4;
            if (night())
                EXPECT_FALSE(isDrawnAs(at(shot, 4, belowRows), QColor(Qt::white), 40)) << "the table under the rows";
            else
                EXPECT_TRUE(isDrawnAs(at(shot, 4, belowRows), color("B3"))) << "the table under the rows";
            // A 75-point button from x 10, its frame drawn across the bar's colour.
            const int frame = countPixels(shot, ui::Rect(10, barTop + 9.5, 75, 30), kMatchShotScale,
                                          [&](const QColor &c) { return !isDrawnAs(c, color("B1"), 6); });
            EXPECT_GT(frame, 75) << "the first source's button";
        } else {
            EXPECT_EQ(page->playerScrollView()->frame().height(), 0);
        }
        const ui::Rect icon = page->contentAlertIcon()->frame();
        const int alarm = countPixels(shot, ui::Rect(icon.x(), header + icon.y(), icon.width(), icon.height()), kMatchShotScale,
                                      [&](const QColor &c) { return isDrawnAs(c, shotAlarm(night()), 24); });
        if (s.status == 0)
            EXPECT_GT(alarm, 10) << "the reminder's alarm shows before the match";
        else
            EXPECT_EQ(alarm, 0) << "no reminder once it began";
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_P(MatchScreensShotTest, TheMatchPageWithItsHotComments)
{
    // The server's match whose item has three hot comments, no guess question.
    server().setReply("bet.infov2", 200, R"({"code":200,"message":"","data":{"id":"1"}})");
    auto *page = new GameEventDetailVC();
    page->setMatchID("3101");
    push(page);
    ASSERT_TRUE(ui::test::runUntil(
        [page] { return page->matchDetail() && page->commentArray().size() == 3 && page->commentHandle() == -1; }, 20000));
    ui::Toast::dismiss();
    ui::test::runFor(0);
    ui::TableView *table = page->tableView();
    table->setContentOffset(ui::Point(0, 0));
    table->layoutIfNeeded();
    const QImage shot = shoot(page->view(), "match-comments");
    ASSERT_FALSE(shot.isNull());
    const double w = GetParam().size.width;
    const double visible = table->frame().maxY();
    const QColor row = color("B2");
    const auto countNot = [&](const ui::Rect &area, const QColor &background) {
        return countPixels(shot, area, kMatchShotScale, [&](const QColor &c) { return !isDrawnAs(c, background, 10); });
    };
    const auto topOf = [&](int r, int section) {
        return table->convertRectToView(table->rectForRow(ui::IndexPath::forRow(r, section)), page->view()).minY();
    };

    // The text-live row: its picture at 15, the text after it, the share
    // button 15 from the right, the row's colour between them.
    const double live = topOf(0, 0);
    ASSERT_LT(live + 40, visible);
    EXPECT_TRUE(isDrawnAs(at(shot, w / 2, live + 20), row)) << "the row's colour";
    EXPECT_GT(countNot(ui::Rect(15, live + 10, 20, 20), row), 40) << "文字直播";
    EXPECT_GT(countNot(ui::Rect(40, live + 10, 60, 20), row), 10) << "its text";
    EXPECT_GT(countNot(ui::Rect(w - 37, live + 9, 22, 22), row), 10) << "the share button";
    EXPECT_EQ(countNot(ui::Rect(w / 2 - 20, live + 5, 40, 30), row), 0);

    // Below it the heading, then the comments, where the screen shows them.
    const double heading = topOf(1, 0);
    if (heading + 40 < visible) {
        EXPECT_GT(countNot(ui::Rect(2, heading + 10, 60, 20), row), 40) << "最热评论 on its picture";
        EXPECT_EQ(countNot(ui::Rect(w - 40, heading + 5, 30, 30), row), 0) << "no share button";
    }
    const double comment = topOf(0, 1);
    if (comment + 60 < visible)
        EXPECT_GT(countNot(ui::Rect(0, comment, w, 60), row), 100) << "the first comment's author and text";
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
}

INSTANTIATE_TEST_SUITE_P(DayNightSizes, MatchScreensShotTest,
                         ::testing::Values(ShotCase{KXThemeTypeDay, ui::Size(375, 667)},
                                           ShotCase{KXThemeTypeNight, ui::Size(375, 667)},
                                           ShotCase{KXThemeTypeDay, ui::Size(320, 480)},
                                           ShotCase{KXThemeTypeNight, ui::Size(320, 480)}));

} // namespace
