// Pictures of the guess record pages in the day and the night theme, saved
// as PNG (under the sandbox, copied to $WIDGET_SHOTS when set) and read back
// for their colours: the title row in each state, the topic guess screen
// won, lost and refunded, past rewards with an issued badge, the selector.
#include "TopicGuessFixture.h"

#include "guess/BetRecordsData.h"
#include "guess/KXGuessSelData.h"
#include "guess/screens/GuessSelectorView.h"
#include "guess/screens/KXGuessTitleCell.h"
#include "guess/screens/LastRewardListCell.h"
#include "guess/screens/LastRewardVC.h"

#include "../widgets/ThemedScreenShots.h"

#include "core/KXThemeManager.h"
#include "core/kxviewgeometry.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Label.h"

namespace {

using widgetshots::isDrawnAs;

// The manifest's colours.
QColor shotAccent(bool night) { return night ? QColor(0xe0, 0x67, 0x3a) : QColor(0xd7, 0x4d, 0x1e); }
// The helpers take the theme as an argument, so a table row can hold the bare function and the
// loop can call it with night() for the theme under test. In each pair the night colour comes
// first and the day colour second.
QColor shotSlate(bool night) { return night ? QColor(0x6f, 0x8f, 0xab) : QColor(0x5a, 0x7d, 0x9a); }
QColor shotOpen(bool night) { return night ? QColor(0x1f, 0x2f, 0x26) : QColor(0xe7, 0xf4, 0xec); }
QColor shotDrawing(bool night) { return night ? QColor(0x33, 0x2a, 0x17) : QColor(0xfd, 0xf3, 0xdc); }
QColor shotAmber(bool night) { return night ? QColor(0xb8, 0x92, 0x2e) : QColor(0xe0, 0xa5, 0x26); }
QColor shotPanel(bool night) { return night ? QColor(0x24, 0x25, 0x2a) : QColor(0xff, 0xff, 0xff); }

// Puts the picture helpers on top of the topic guess fixture, so one body can answer the server's
// request and then sample pixels. The theme is the test parameter: each TEST_P below runs once by
// day and once by night.
class GuessPagesShotTest : public ThemedScreenShots<guesspagestest::TopicGuessFixture> {
protected:
    GuessPagesShotTest() : ThemedScreenShots("guess-pages-shots") {}
    // Where a view lies inside an ancestor, in the ancestor's points.
    static ui::Rect within(const ui::View *view, const ui::View *ancestor)
    {
        // A picture starts at the corner of the view it was taken of, so a nested view's own frame
        // would point at the wrong pixels. Only the origin is converted, the size is the frame's:
        // a view at screen x 40 in an ancestor at 15 gives 25.
        return ui::Rect(kxviewgeometry::screenViewX(view) - kxviewgeometry::screenViewX(ancestor),
                        kxviewgeometry::screenViewY(view) - kxviewgeometry::screenViewY(ancestor),
                        view->frame().width(), view->frame().height());
    }
};

} // namespace

TEST_P(GuessPagesShotTest, TheTitleRowDrawsTheBadgeOfEachState)
{
    const struct {
        const char *name;
        QString status;
        std::function<QColor(bool)> badge; // null: no badge drawn
    } cases[] = {
        {"guess-title-won", "0", shotAccent},      {"guess-title-lost", "1", shotSlate},
        {"guess-title-betting", "2", shotOpen},    {"guess-title-drawing", "3", shotDrawing},
        {"guess-title-noprofit", "4", shotAccent}, {"guess-title-unknown", "7", nullptr},
    };
    // A new row is made for each state, so no badge left from the state before can pass for the
    // one expected.
    for (const auto &c : cases) {
        auto *cell = new KXGuessTitleCell();
        cell->setFrame(ui::Rect(0, 0, 375, KXGuessTitleCell::Height));
        root->view()->addSubview(cell);
        BetRecordsData record;
        record.title = QStringLiteral("星河战队 vs 晨曦战队：谁能赢下比赛？");
        // Only the lost row is a topic, which lets one table cover both kinds. The expected kind
        // colour further down tests the same status, so the two conditions must be changed
        // together.
        record.relate_type = c.status == "1" ? "1" : "0";
        record.result_status = c.status;
        record.result_score = "300";
        cell->configWithGuessRecord(record);
        cell->layoutIfNeeded();
        const QImage shot = shoot(cell, c.name);
        ASSERT_FALSE(shot.isNull()) << c.name;
        const ui::Rect badge = cell->statusButton()->frame();
        // The left part (the mark's room) of a marked badge, the middle of a plain one.
        const double x = c.status == "2" || c.status == "3" ? badge.x() + badge.width() / 2 : badge.x() + 8;
        // Three points below the badge's top edge. A badge at x 290 and 60 wide would be read at
        // 320 while betting or drawing, and at 298 when won, lost or without profit.
        const QColor seen = at(shot, x, badge.y() + 3);
        if (c.badge)
            EXPECT_TRUE(isDrawnAs(seen, c.badge(night()), 12)) << c.name;
        else
            EXPECT_TRUE(isDrawnAs(seen, color("B2"))) << c.name << ": the row's background only";
        // A control point off the badge: it must show the row's ground in every state, so a
        // picture filled with the badge colour can't pass.
        EXPECT_TRUE(isDrawnAs(at(shot, 200, 2), color("B2"))) << c.name;
        const ui::Rect kind = cell->gussTypeLine()->frame();
        const QColor kindColor = c.status == "1" ? (night() ? QColor(0xc2, 0x56, 0x2f) : QColor(0xa9, 0x3e, 0x1e))
                                                 : (night() ? QColor(0x4f, 0x8c, 0xc0) : QColor(0x3c, 0x7a, 0xab));
        // The line is narrow, so the point lies just 1.5 inside its left edge, at half its height.
        EXPECT_TRUE(isDrawnAs(at(shot, kind.x() + 1.5, kind.y() + kind.height() / 2), kindColor, 12)) << c.name;
        // Made with new in this loop, so it is taken out of the root view and deleted before the
        // next state brings its own row.
        cell->removeFromSuperview();
        delete cell;
    }
}

TEST_P(GuessPagesShotTest, TheTopicGuessScreenWonLostAndRefunded)
{
    const struct {
        const char *name;
        qint64 status, score;
        std::function<QColor(bool)> mark;
        bool notice;
    } cases[] = {
        {"topic-guess-won", 0, 180, shotAccent, false},
        {"topic-guess-lost", 1, -150, shotSlate, false},
        {"topic-guess-refunded", 4, 0, shotAmber, true},
    };
    for (const auto &c : cases) {
        // The answer has to be in place before open(), because opening the screen is what sends
        // the request.
        answer(topicGuess(c.status, c.score));
        KXTopicGuessVC *screen = open();
        ASSERT_TRUE(waitShown(screen)) << c.name;
        // Layout is forced before the picture, so that the frames measured below are the ones that
        // were drawn.
        screen->view()->layoutIfNeeded();
        const QImage shot = shoot(screen->view(), c.name);
        ASSERT_FALSE(shot.isNull()) << c.name;
        // The refunded state has no amount picture, so its notice picture is looked at instead.
        // Both are cast to ui::View to give the conditional a single type.
        const ui::Rect mark = within(c.notice ? static_cast<ui::View *>(screen->equalImageView())
                                              : static_cast<ui::View *>(screen->guessResNumBg()),
                                     screen->view());
        EXPECT_TRUE(isDrawnAs(at(shot, mark.x() + (c.notice ? 4 : 12), mark.y() + mark.height() / 2), c.mark(night()),
                              14))
            << c.name;
        const ui::Rect box = within(screen->betView(), screen->view());
        EXPECT_TRUE(isDrawnAs(at(shot, box.x() + box.width() - 3, box.y() + box.height() / 2), color("B2"))) << c.name;
        const ui::Rect line = within(screen->betTeam(), screen->view());
        // Text has soft edges, so no single pixel is trusted: more than 10 pixels near T1 are
        // wanted, with a wide tolerance of 40. The area stops 70 points in, to look at the caption
        // rather than the whole line.
        EXPECT_GT(inArea(shot, ui::Rect(line.x(), line.y(), 70, line.height()),
                         [&](const QColor &p) { return isDrawnAs(p, color("T1"), 40); }),
                  10)
            << c.name << ": the caption in T1";
        // The screen is popped and the event loop run once before the server forgets this row's
        // answer and requests. The next row then starts from the root with only its own answer,
        // and the old screen pointer is not used again.
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
        server().reset();
    }
}

TEST_P(GuessPagesShotTest, PastRewardsDrawTheIssuedBadgeAndTheColumns)
{
    auto *screen = new LastRewardVC();
    push(screen);
    // Both requests are awaited before the handle. A handle of -1 says that no load is running,
    // but not by itself that the second request has been sent.
    ASSERT_TRUE(waitRequests("bet.myrewardrecords", 2));
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->handle() == -1; }, 10000));
    screen->view()->layoutIfNeeded();
    const QImage shot = shoot(screen->view(), "past-rewards");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(isDrawnAs(at(shot, 5, 25), color("B3"))) << "the screen's background";
    // The server's newest period is not issued yet, the next one is.
    auto *issued = dynamic_cast<LastRewardListCell *>(screen->table()->cellForRow(ui::IndexPath::forRow(1, 0)));
    // The cast gives null when the table has no such row or the row is of another class, so it
    // stops here before the badge is read.
    ASSERT_NE(issued, nullptr);
    ASSERT_FALSE(issued->state()->isHidden());
    const ui::Rect badge = within(issued->state(), screen->view());
    EXPECT_TRUE(isDrawnAs(at(shot, badge.x() + badge.width() - 2, badge.y() + 2), shotAccent(night()), 14));
    auto *pending = dynamic_cast<LastRewardListCell *>(screen->table()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(pending, nullptr);
    // The same corner as in the issued row. The state view still has a frame to measure here, and
    // finding the row's ground there proves that no badge was drawn.
    const ui::Rect none = within(pending->state(), screen->view());
    EXPECT_TRUE(isDrawnAs(at(shot, none.x() + none.width() - 2, none.y() + 2), color("B2")));
    for (ui::Label *title : screen->columnTitles()) {
        const ui::Rect area = within(title, screen->view());
        // Counts the pixels that differ from the ground, which shows that something is written
        // without fixing the text colour. A blank heading counts 0 and fails, as more than 5 are
        // needed.
        EXPECT_GT(inArea(shot, area, [&](const QColor &p) { return !isDrawnAs(p, color("B2"), 20); }), 5)
            << title->text().toStdString();
    }
    const ui::Rect time = within(issued->time(), screen->view());
    EXPECT_GT(inArea(shot, time, [&](const QColor &p) { return !isDrawnAs(p, color("B2"), 20); }), 5);
}

TEST_P(GuessPagesShotTest, TheSelectorDrawsOnItsPanelPicture)
{
    // This is the shared panel, not one made for this test, so whatever is done to it here would
    // last into the next theme's run.
    GuessSelectorView *panel = GuessSelectorView::viewWithDelegate(nullptr);
    root->view()->addSubview(panel);
    panel->setDataInfo(KXGuessSelData::createWithDictionary(QVariantMap{
        {"name", QStringLiteral("星河战队")}, {"rate", "1.6"}, {"bet_score", "500"}, {"bet_count", "12"},
        {"usable_score", "8650"}}));
    panel->layoutIfNeeded();
    const QImage shot = shoot(panel, "guess-selector");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(isDrawnAs(at(shot, panel->frame().width() / 2, panel->frame().height() - 4), shotPanel(night()), 8));
    // The frame is used without within(), which holds only while the label sits directly in the
    // panel. Move it into a container and this area has to be converted first.
    const ui::Rect odds = panel->oddsLabel()->frame();
    EXPECT_GT(inArea(shot, odds, [&](const QColor &p) { return isDrawnAs(p, color("T2"), 40); }), 5);
    panel->removeFromSuperview();
    // Deleting the shared panel makes the next viewWithDelegate() call build a new one, so the
    // second theme doesn't get a panel set up under the first.
    delete panel;
}

// The values are cast to int because the theme parameter is a plain int; themeName turns it into
// the readable end of the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, GuessPagesShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
