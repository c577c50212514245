// Pictures of the older guessing screens in the day and the night theme,
// saved as PNG (under a folder of this process, copied to $WIDGET_SHOTS when
// set) and read back for their colours: the four result views, the
// betting panel (three amounts and all in; the keyboard up), the guess
// header tall and short, and the record list with rows and with its empty
// footer.
#include "PollScreenFixture.h"

#include "guess/screens/CompeteGuessCell.h"
#include "guess/screens/CompeteGuessView.h"
#include "guess/screens/CompeteGussVC.h"
#include "guess/screens/KXPollDetailResultFaildView.h"
#include "guess/screens/KXPollDetailResultFinishView.h"
#include "guess/screens/KXPollDetailResultLoseView.h"
#include "guess/screens/KXPollDetailResultWinView.h"
#include "guess/screens/PollHead.h"

#include "guess/KXPollData.h"

#include "match/model/CompetitionsMatchDetailDataTeams.h"
#include "widgets/YJFightingView.h"

#include "../widgets/ThemedScreenShots.h"

#include "core/KXModelTableViewController.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/scroll/ScrollView.h"
#include "ui/table/TableView.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

namespace {

using widgetshots::isDrawnAs;

// Runs the older betting screen's fixture inside the themed picture helper, so each test here has
// the server, the sample user and the currency name, and is repeated once per theme. Colours named
// by a key, such as color("B2"), follow the theme; colours written as hex are either the same in
// both themes or chosen through night().
class PollScreensShotTest : public ThemedScreenShots<PollScreenFixture> {
protected:
    PollScreensShotTest() : ThemedScreenShots("poll-screens-shots", true) {}

    // The win badge's colour (its day and night fills in the manifest).
    QColor winBadge() const { return night() ? QColor("#e0673a") : QColor("#d74d1e"); }
    // Like the win badge, the lost badge has its own fill in each theme, so a picture left over
    // from the other theme would fail the comparison.
    QColor loseBadge() const { return night() ? QColor("#6f8fab") : QColor("#5a7d9a"); }
    // The bet is on sort order "1", so the chosen team is 怒潮. Only the status varies between
    // callers; the stake, score, wins and percentage are fixed so that the result labels have text
    // to draw.
    static std::shared_ptr<KXPollData> pollOf(const QString &status)
    {
        return KXPollData::createWithDictionary(QVariantMap{
            {"title", "晨曦战队 vs 怒潮战队"},
            {"currency_type", "a"},
            {"options", QVariantList{QVariantMap{{"name", "晨曦"}, {"sort_order", "0"}},
                                     QVariantMap{{"name", "怒潮"}, {"sort_order", "1"}}}},
            {"bet_record", QVariantMap{{"result_status", status}, {"sort_order", "1"}, {"bet_score", "300"},
                                       {"result_score", "555"}, {"win_count", "3"}, {"percent_rank", "40"}}}});
    }
};

} // namespace

TEST_P(PollScreensShotTest, TheResultViewsLieOnTheBackgroundWithTheirBadgesAndTheNameInRed)
{
    // The view kind comes from the type alone. The failed view is pictured without any data, as
    // its text needs none.
    std::unique_ptr<KXPollDetailResultView> failed(KXPollDetailResultView::viewWithType(0));
    const QImage failedShot = shoot(failed.get(), "poll-result-failed");
    ASSERT_FALSE(failedShot.isNull());
    EXPECT_TRUE(isDrawnAs(at(failedShot, 2, 2), color("B2")));
    // Text is drawn with smoothed edges, so few pixels may match the colour exactly. The test
    // counts matches over the label's frame and asks for more than 10 instead of reading a single
    // point.
    EXPECT_GT(inArea(failedShot, static_cast<KXPollDetailResultFaildView *>(failed.get())->faildDesLbl()->frame(),
                     color("T2")),
              10)
        << "the failure text";

    // Status "2" keeps the continue button visible, so the picture shows the placed view with its
    // full row of buttons. The team in the title comes from setGameData and not from the poll.
    std::unique_ptr<KXPollDetailResultView> placed(KXPollDetailResultView::viewWithType(1));
    placed->setData(pollOf("2"));
    placed->setGameData(CompetitionsMatchDetailDataTeams::createWithDictionary(QVariantMap{{"name", "怒潮战队"}}));
    const QImage placedShot = shoot(placed.get(), "poll-result-placed");
    auto *finish = static_cast<KXPollDetailResultFinishView *>(placed.get());
    EXPECT_TRUE(isDrawnAs(at(placedShot, 2, 2), color("B2")));
    EXPECT_GT(inArea(placedShot, finish->titleLbl()->frame(), KXPollDetailResultView::SystemRed), 10) << "the team";
    // The button's frame is relative to its own parent, so its bounds are converted to the
    // coordinates of the pictured view before sampling. The point lies 3 in from the left edge at
    // half height, close to the edge where only the fill is expected.
    const ui::Rect invite = finish->inviteBTN()->convertRectToView(finish->inviteBTN()->bounds(), placed.get());
    EXPECT_TRUE(isDrawnAs(at(placedShot, invite.x() + 3, invite.y() + invite.height() / 2), QColor("#487fd1")));

    std::unique_ptr<KXPollDetailResultView> won(KXPollDetailResultView::viewWithType(2));
    won->setData(pollOf("0"));
    const QImage wonShot = shoot(won.get(), "poll-result-won");
    // Sampled 4 in from the right edge at half height, where the badge's plain fill is expected.
    // The lost badge below is read at the same relative place.
    const ui::Rect badge = static_cast<KXPollDetailResultWinView *>(won.get())->pollWinIamgeView()->frame();
    EXPECT_TRUE(isDrawnAs(at(wonShot, badge.x() + badge.width() - 4, badge.y() + badge.height() / 2), winBadge()));
    EXPECT_GT(inArea(wonShot, static_cast<KXPollDetailResultWinView *>(won.get())->youChoiceLabel()->frame(),
                     KXPollDetailResultView::SystemRed),
              10);

    std::unique_ptr<KXPollDetailResultView> lost(KXPollDetailResultView::viewWithType(3));
    lost->setData(pollOf("1"));
    const QImage lostShot = shoot(lost.get(), "poll-result-lost");
    const ui::Rect lostBadge = static_cast<KXPollDetailResultLoseView *>(lost.get())->pollLosedImageView()->frame();
    EXPECT_TRUE(isDrawnAs(at(lostShot, lostBadge.x() + lostBadge.width() - 4, lostBadge.y() + lostBadge.height() / 2),
                          loseBadge()));
    // Read at the left edge halfway down, so the background is checked beside the content and not
    // only in a corner.
    EXPECT_TRUE(isDrawnAs(at(lostShot, 2, lost->bounds().height() / 2), color("B2")));
}

TEST_P(PollScreensShotTest, TheBettingPanelShowsThreeAmountsAndAllInAndMovesUpWithTheKeyboard)
{
    KXPollDetailVC *screen = openFromMatch("5601", 0);
    ASSERT_NE(screen, nullptr);
    // The balance arrives with a later reply. Without this wait the picture could be taken before
    // the panel is filled.
    ASSERT_TRUE(waitBalance(screen));
    ui::View *view = screen->view();
    const QImage panel = shoot(view, "poll-betting-panel");
    ASSERT_FALSE(panel.isNull());
    // The controls sit at different depths of the view tree, so each rectangle is brought into the
    // coordinates of the screen's view, which is what the picture shows.
    const auto inView = [view](ui::View *v) { return v->convertRectToView(v->bounds(), view); };
    const ui::Rect done = inView(screen->doneBTN());
    EXPECT_TRUE(isDrawnAs(at(panel, done.x() + 3, done.y() + done.height() / 2), QColor("#487fd1"))) << "bet button";
    int bordered = 0;
    int buttons = 0;
    // Looks at the direct subviews only and skips whatever is not a button, so that labels or
    // images in the same container do not change the counts.
    for (ui::View *v : screen->coinBGView()->subviews()) {
        auto *b = dynamic_cast<ui::Button *>(v);
        if (!b)
            continue;
        ++buttons;
        const ui::Rect r = inView(b);
        // Reads a strip one point wide along the button's left edge, leaving out 4 points at the
        // top and the bottom. The comparison adds 1 for a button with any border colour there and
        // 0 otherwise, so four bordered buttons make 4.
        bordered += inArea(panel, ui::Rect(r.x(), r.y() + 4, 1, r.height() - 8), color("BT2")) > 0;
    }
    EXPECT_EQ(buttons, 4) << "three amounts and all in";
    EXPECT_EQ(bordered, 4) << "each in its border";
    const ui::Rect field = inView(screen->pollField());
    EXPECT_TRUE(isDrawnAs(at(panel, field.x() + 4, field.y() + field.height() / 2), color("B11")));
    EXPECT_TRUE(isDrawnAs(at(panel, 2, inView(screen->pollingBG()).maxY() - 2), color("B2")));

    // The place where the keyboard's upper edge will be, in the view's coordinates. It is
    // converted with a null target view for the notification and used unconverted for the scroll
    // view check at the end.
    const double top = view->bounds().height() - ui::Keyboard::Height;
    const ui::Point at0 = view->convertPointToView(ui::Point(0, top), nullptr);
    // Posts the frame change directly, so the screen moves exactly as for a real keyboard without
    // one having to open.
    fnd::NotificationCenter::defaultCenter().post(ui::Keyboard::WillChangeFrameNotification, {},
                                                  {{ui::Keyboard::FrameEndUserInfoKey,
                                                    QRectF(at0.x, at0.y, 375, ui::Keyboard::Height)}});
    const QImage raised = shoot(view, "poll-betting-keyboard");
    // Converted again after the notification, because the field has moved and the earlier
    // rectangle no longer applies.
    const ui::Rect moved = inView(screen->pollField());
    EXPECT_NEAR(moved.y(), 0, 0.5) << "the field at the scroll view's top";
    EXPECT_TRUE(isDrawnAs(at(raised, moved.x() + 4, moved.y() + moved.height() / 2), color("B11")));
    // The scroll view has to end where the keyboard begins, otherwise its lower part would be
    // covered.
    EXPECT_NEAR(screen->scrollView()->frame().maxY(), top, 0.5);
}

TEST_P(PollScreensShotTest, TheHeaderIsTallWithItsFiguresAndShortWithout)
{
    PollHead head;
    head.setBackgroundColor(color("B2"));
    head.setData(matchOf("5601"));
    // Stakes of 300 and 100 are shares of 75% and 25%. The areas read below, the left half and the
    // last fifth of the bar, therefore each lie well inside one side, away from the boundary.
    head.setPollData(BetInfoV2::createWithDictionary(QVariantMap{
        {"data", QVariantMap{{"id", "4001"}, {"status", "1"}, {"bet_status", "1"}, {"bet_countdown_time", "3725"},
                             {"options", QVariantList{QVariantMap{{"bet_score_total", "300"}, {"rate", "1.8"}},
                                                      QVariantMap{{"bet_score_total", "100"}, {"rate", "2.1"}}}}}}}));
    const QImage tall = shoot(&head, "poll-head-tall");
    // Pictures have two pixels to a point, hence the factor 2; the areas passed to inArea stay in
    // points.
    EXPECT_EQ(tall.height(), int(PollHead::FullHeight * 2));
    const ui::Rect bar = head.fightingView()->convertRectToView(head.fightingView()->bounds(), &head);
    EXPECT_GT(inArea(tall, ui::Rect(bar.x(), bar.y(), bar.width() / 2, bar.height()), QColor("#ee6060")), 10)
        << "the left share";
    EXPECT_GT(inArea(tall, ui::Rect(bar.x() + bar.width() * 0.8, bar.y(), bar.width() * 0.2, bar.height()),
                     QColor("#2c97de")),
              4)
        << "the right share";
    EXPECT_GT(inArea(tall, head.pollStateLbl()->frame(), color("T17")), 4) << "the countdown";
    // Ends the countdown before the next reply is set, so that no tick can alter the header while
    // the short picture is taken.
    head.endTimer();

    // A reply whose guess has an empty id counts as no guess, and the same header must shrink and
    // drop its figures.
    head.setPollData(BetInfoV2::createWithDictionary(QVariantMap{{"data", QVariantMap{{"id", ""}}}}));
    const QImage shortShot = shoot(&head, "poll-head-short");
    EXPECT_EQ(shortShot.height(), int(PollHead::ShortHeight * 2));
    // No pixel of the left share's red may remain, which proves that the bar is gone and not
    // merely cut off by the smaller height.
    EXPECT_EQ(inArea(shortShot, ui::Rect(0, 0, head.bounds().width(), PollHead::ShortHeight), QColor("#ee6060")), 0);
    EXPECT_TRUE(isDrawnAs(at(shortShot, 2, PollHead::ShortHeight - 2), color("B2")));
}

TEST_P(PollScreensShotTest, TheRecordListShowsItsRowsAndItsEmptyFooter)
{
    auto *list = new CompeteGussVC();
    push(list);
    // The list loads on its own after the push; its view stays hidden until the reply is in, so
    // becoming visible is the signal to wait for.
    ASSERT_TRUE(ui::test::runUntil([&] { return !list->comGuessView()->isHidden(); }, 10000));
    ui::TableView *table = list->tableController()->tableView();
    // Forces the layout now, so that the cells exist both for the picture and for the search
    // below.
    table->layoutIfNeeded();
    const QImage rows = shoot(table, "poll-records-rows");
    // Picks the cell with the smallest y, because the order in which the finder returns views need
    // not be the order on screen.
    CompeteGuessCell *cell = nullptr;
    for (CompeteGuessCell *shown : ui::test::findViewsOfType<CompeteGuessCell>(table))
        if (!cell || shown->frame().y() < cell->frame().y())
            cell = shown;
    ASSERT_NE(cell, nullptr);
    const ui::Rect content = cell->contentBgView()->convertRectToView(cell->contentBgView()->bounds(), table);
    EXPECT_TRUE(isDrawnAs(at(rows, content.x() + 2, content.maxY() - 2), cell->contentBgView()->backgroundColor()))
        << "the first row";
    // Popped without animation, and the event loop is run once so that pending work of the first
    // list is done before the server's reply changes.
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    // Set only now, since the first list had to load the sample user's records. An empty "data"
    // array is what brings up the footer.
    server().setReply("bet.mybetrecords", 200, R"({"code":200,"message":"","list_size":10,"data":[]})");
    auto *empty = new CompeteGussVC();
    push(empty);
    ASSERT_TRUE(ui::test::runUntil([&] { return !empty->comGuessView()->isHidden(); }, 10000));
    ui::TableView *emptyTable = empty->tableController()->tableView();
    emptyTable->layoutIfNeeded();
    const QImage footerShot = shoot(emptyTable, "poll-records-empty");
    ui::View *footer = emptyTable->tableFooterView();
    // The footer is asserted because every later position is worked out from it.
    ASSERT_NE(footer, nullptr);
    const ui::Rect area = footer->convertRectToView(footer->bounds(), emptyTable);
    // The finder returns a plain view even though the condition accepts only buttons, so the
    // result is cast once more.
    auto *go = dynamic_cast<ui::Button *>(ui::test::findView(footer, [](ui::View *v) {
        return dynamic_cast<ui::Button *>(v) != nullptr;
    }));
    ASSERT_NE(go, nullptr);
    const ui::Rect button = go->convertRectToView(go->bounds(), emptyTable);
    EXPECT_TRUE(isDrawnAs(at(footerShot, button.x() + 4, button.y() + button.height() / 2), color("BT1")));
    // The hairline along the picture's top, drawn over what lies below it.
    const auto distance = [](const QColor &a, const QColor &b) {
        // Adds up the differences of the three channels: 0 means the same colour, and larger means
        // further apart.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // The line is thinner than a point and blends with what lies below it, so its pixel need not
    // equal the line colour. It is enough that the row at the very top is closer to that colour
    // than the one 3 points further down.
    EXPECT_LT(distance(at(footerShot, 10, area.y() + 0.2), color("L2")),
              distance(at(footerShot, 10, area.y() + 3), color("L2")))
        << "the line along the picture";
    // The picture is made of thin strokes whose exact place does not matter, so the upper 150
    // points of the footer are searched for more than 20 pixels of the stroke colour.
    const QColor stroke = night() ? QColor("#5d5e66") : QColor("#b5b5bf");
    EXPECT_GT(inArea(footerShot, ui::Rect(area.x(), area.y(), area.width(), 150), stroke), 20) << "the picture";
}

// The themes are passed as plain ints, which is the parameter type the values are cast to here.
// Each of the four tests above runs twice, once by day and once by night, and themeName gives each
// run a readable suffix.
INSTANTIATE_TEST_SUITE_P(Themes, PollScreensShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
