// The live-room kit on its own: watch counts, the card and its row, the
// paged list of two records a row, the arrow button and the title centring.
#include "match/KXLiveFocesData.h"
#include "match/TNBKXGameCommon.h"
#include "match/TNBLiveRoomData.h"
#include "match/TNBLiveRoomView.h"
#include "match/TNBRoomCell.h"
#include "match/TNBSelectPopView.h"
#include "match/TNBStarAnchorData.h"
#include "match/TNBViewsModelTableViewController.h"
#include "match/TNBYJPressedButton.h"

#include "LiveScreenFixture.h"

#include "core/BaseViewController.h"

#include "ui/Screen.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"
#include "ui/text/TextMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Room = std::shared_ptr<TNBLiveRoomData>;
using FocusRoom = std::shared_ptr<KXLiveFocesData>;

// The count of 12345 is chosen to appear as 1.23W, which the card tests look for. The id is worked
// into the anchor's name, so a test can tell which record a card is showing.
Room cardRoom(const QString &id, const QString &title = QStringLiteral("房间"))
{
    auto r = std::make_shared<TNBLiveRoomData>();
    r->room_id = id;
    r->anchor = QStringLiteral("主播") + id;
    r->title = title;
    r->platform_watch_count = QStringLiteral("12345");
    return r;
}

// The followed kind keeps its names in other fields, anchor_name and room_name. Its texts and its
// count of 99999, shown as 9.99W, differ from those of cardRoom, so a card that mixes up the two
// kinds is noticed.
FocusRoom cardFocusRoom(const QString &id)
{
    auto r = std::make_shared<KXLiveFocesData>();
    r->room_id = id;
    r->anchor_name = QStringLiteral("关注") + id;
    r->room_name = QStringLiteral("关注房间") + id;
    r->platform_watch_count = QStringLiteral("99999");
    return r;
}

TEST(LiveWatchCountTest, CountsAboveTenThousandAreCutToTwoDecimalsOfW)
{
    struct Case {
        QString count;
        QString shown;
    };
    // Decimals are cut and not rounded: 99999 is 9.9999 and stays at 9.99W instead of becoming
    // 10W. A fraction under 0.01 is dropped altogether, so 10050, which is 1.005, reads 1W. Below
    // 10000 the text is passed through.
    const Case cases[] = {
        {"0", "0"},         {"9999", "9999"},     {"10000", "1W"},        {"10050", "1W"},
        {"12345", "1.23W"}, {"99999", "9.99W"},   {"123456", "12.34W"},   {"15000", "1.5W"},
        // Single precision: 1.01 is a little less, so the fraction is under
        // 0.01; beyond seven digits the nearest float decides.
        {"10100", "1W"},    {"10200", "1.02W"},   {"100000000", "10000W"},  {"123456789", "12345.68W"},
        // No number: 0, shown as it came.
        {"abc", "abc"},     {"", ""},             {"-20000", "-20000"},
        // A number reader takes the leading digits.
        {"12345人", "1.23W"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TNBLiveRoomView::watchCountText(c.count), c.shown) << c.count.toStdString();
}

// Below a million the card writes the text from the integer; it must agree
// with the single-precision reckoning everywhere.
TEST(LiveWatchCountTest, TheIntegerTextAgreesWithTheSinglePrecisionCut)
{
    int mismatches = 0;
    // The step of 7 shares no factor with 10000, so the loop meets every remainder of a division
    // by 10000 without trying every number. It gives up after five mismatches, which keeps a
    // general failure readable.
    for (int n = 10000; n < 1000000 && mismatches < 5; n += 7) {
        // This repeats the reckoning in floats. For 12345, a is about 1.2345 and k is 1, and the
        // rest of 0.2345 leads to 1.23W. For 10100 the float lies just under 1.01, so the rest is
        // below 0.01 and only 1W is expected.
        const float a = float(n) / 10000.f;
        const float k = std::trunc(a);
        const QString expected = double(a - k) >= 0.01 ? TNBLiveRoomView::notRounding(a, 2, "W")
                                                        : QString::number(qint64(k)) + "W";
        const QString shown = TNBLiveRoomView::watchCountText(QString::number(n));
        if (shown != expected) {
            ++mismatches;
            // ADD_FAILURE does not end the test, so several differing numbers are reported in one
            // run.
            ADD_FAILURE() << n << ": " << shown.toStdString() << " vs " << expected.toStdString();
        }
    }
}

TEST(LiveWatchCountTest, NotRoundingCutsTowardsZeroWithoutTrailingZeros)
{
    // A rounding to two places would give 2W here; the cut keeps 1.99W.
    EXPECT_EQ(TNBLiveRoomView::notRounding(1.999f, 2, "W"), "1.99W");
    EXPECT_EQ(TNBLiveRoomView::notRounding(2.5f, 2, "W"), "2.5W");
    EXPECT_EQ(TNBLiveRoomView::notRounding(3.0f, 2, ""), "3");
    EXPECT_EQ(TNBLiveRoomView::notRounding(7.129f, 1, "x"), "7.1x");
    // The float nearest to 1.02 lies slightly below it, so cutting its exact binary value would
    // give 1.01. The method has to yield the decimal that was meant.
    EXPECT_EQ(TNBLiveRoomView::notRounding(1.02f, 2, "W"), "1.02W");
    // A negative value tells cutting from rounding down: towards zero it gives -1.23, while a
    // floor would give -1.24.
    EXPECT_EQ(TNBLiveRoomView::notRounding(-1.239f, 2, ""), "-1.23");
    EXPECT_EQ(TNBLiveRoomView::notRounding(0.001f, 2, ""), "0");
}

// The cards need only the host fixture, as these tests build their records themselves and ask no
// server.
class LiveCardsTest : public livetest::LiveHostFixture {};

TEST_F(LiveCardsTest, ARowOfOneHidesTheRightCardAndTheLeftCallsItsKindsHandler)
{
    TNBRoomCell cell(ui::TableViewCellStyle::Default, "c");
    QStringList taps;
    // Both handlers write into one list with a prefix for the kind, so a single comparison at the
    // end covers which handler ran, for which record and in what order.
    cell.setClickRoomBlock([&](const Room &r) { taps << "room " + r->room_id; });
    cell.setClickFocusRoomBlock([&](const FocusRoom &r) { taps << "focus " + r->room_id; });

    // The row starts with two records and then gets one. A reused row must hide the right card
    // again, which a fresh row with a single record would not show.
    cell.setData(std::vector<std::any>{cardRoom("1"), cardRoom("2")});
    EXPECT_FALSE(cell.card(1)->isHidden());
    EXPECT_EQ(cell.card(1)->titleLabel()->text(), "房间");
    cell.setData(std::vector<std::any>{cardRoom("3")});
    EXPECT_FALSE(cell.card(0)->isHidden());
    EXPECT_TRUE(cell.card(1)->isHidden());
    EXPECT_EQ(cell.card(0)->authorNameLabel()->text(), "主播3");
    EXPECT_EQ(cell.card(0)->watchCountLabel()->text(), "1.23W");
    cell.card(0)->coverButton()->sendActionsForControlEvents(ui::TouchUpInside);

    // The same left card now changes its kind. The tap has to follow the record held at that
    // moment and not the one set before.
    cell.setData(std::vector<std::any>{cardFocusRoom("4")});
    EXPECT_TRUE(cell.card(0)->isFocusRoomData());
    EXPECT_EQ(cell.card(0)->authorNameLabel()->text(), "关注4");
    EXPECT_EQ(cell.card(0)->titleLabel()->text(), "关注房间4");
    EXPECT_EQ(cell.card(0)->watchCountLabel()->text(), "9.99W");
    cell.card(0)->coverButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(taps, QStringList({"room 3", "focus 4"}));

    // A list of another kind, or a single record, leaves the cards as they were.
    cell.setData(std::vector<std::any>{QString("x"), QString("y")});
    cell.setData(std::any(cardRoom("5")));
    // The rejected list had two entries, so a row that went by the length alone would have shown
    // the right card again.
    EXPECT_EQ(cell.card(0)->authorNameLabel()->text(), "关注4");
    EXPECT_TRUE(cell.card(1)->isHidden());

    // A card with no handler for its kind does nothing.
    TNBLiveRoomView bare(ui::Rect(0, 0, 173, 131));
    bare.setData(cardRoom("6"));
    // The click is called directly on a card outside any row, which has had no handler set. The
    // count stays at 2, the two taps made above.
    bare.clickRoomBtn();
    EXPECT_EQ(taps.size(), 2);
}

TEST_F(LiveCardsTest, CardsAndRowsFollowTheDesignUnits)
{
    struct Case {
        ui::Size screen;
        double hp; // of one unit
    };
    // A screen 480 high is laid out as if it were 568 high.
    const Case cases[] = {{{375, 667}, 1.0}, {{320, 480}, 568.0 / 667}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen.width);
        // The window is shown before the row is built, because the row takes its sizes from the
        // screen. The assertion makes sure that the screen's bounds have really followed.
        ui::HostWindow phone(c.screen);
        phone.show();
        ui::test::runFor(0);
        ASSERT_EQ(ui::Screen::bounds().size, c.screen);
        const double wp = c.screen.width / 375;
        const double hp = c.hp;
        TNBRoomCell cell(ui::TableViewCellStyle::Default, "c");
        // The row's height goes by the width unit, unlike the heights inside the card, which go by
        // the height unit.
        EXPECT_DOUBLE_EQ(TNBRoomCell::cellHeight({}), 140 * wp);
        for (int i = 0; i < 2; ++i) {
            const ui::Rect frame = cell.card(i)->frame();
            // At a width of 375 the cards start at 10 and 193. The first ends at 183, which leaves
            // a gap of 10 between them.
            EXPECT_NEAR(frame.x(), 10 * wp + i * 183 * wp, 1e-9);
            EXPECT_NEAR(frame.y(), 10 * hp, 1e-9);
            EXPECT_NEAR(frame.width(), 173 * wp, 1e-9);
            EXPECT_NEAR(frame.height(), 131 * hp, 1e-9);
        }
        TNBLiveRoomView *card = cell.card(0);
        EXPECT_NEAR(card->coverView()->frame().height(), 102 * hp, 1e-9);
        EXPECT_NEAR(card->titleLabel()->frame().y(), 131 * hp - 27 * hp, 1e-9);
        // A card that was never given a record shows a count of 0 and not an empty label.
        EXPECT_EQ(card->watchCountLabel()->text(), "0");
    }
}

TEST_F(LiveCardsTest, TheListShowsTwoRecordsARowThenTheLoadMoreRow)
{
    auto *screen = new BaseViewController();
    push(screen);
    auto *list = new TNBViewsModelTableViewController(screen, KXCellClass::of<TNBRoomCell>());
    ui::TableView *table = list->tableView();
    struct Case {
        int records;
        int rows;
    };
    // The rows are the records halved and rounded up, plus one for loading more. Eleven records
    // make six rows and that one, so seven, and an empty list still has its single row.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 2}, Case{11, 7}}) {
        std::vector<std::any> records;
        for (int i = 0; i < c.records; ++i)
            records.emplace_back(cardRoom(QString::number(i)));
        list->setDataArray(records);
        table->reloadData();
        EXPECT_EQ(table->numberOfRows(0), c.rows) << c.records;
        EXPECT_EQ(list->numberOfRecordRows(), c.rows - 1) << c.records;
        // The last row is the load-more row: no record.
        EXPECT_FALSE(list->getCellDataItem(ui::IndexPath::forRow(c.rows - 1, 0)).has_value()) << c.records;
        if (c.records > 0)
            EXPECT_TRUE(list->getCellDataItem(ui::IndexPath::forRow(0, 0)).has_value());
    }
    // The list still holds the eleven records of the last round. Row 4 has records 8 and 9, row 5
    // has record 10 alone, and row 6 is the load-more row, which must give an empty list instead
    // of reading past the end.
    EXPECT_EQ(list->recordsOfRow(5).size(), 1u);
    EXPECT_EQ(list->recordsOfRow(4).size(), 2u);
    EXPECT_TRUE(list->recordsOfRow(6).empty());
}

TEST_F(LiveCardsTest, TheArrowButtonCentresTitleAndArrowAsOneGroup)
{
    TNBYJPressedButton button(ui::Rect(0, 0, 78, 44));
    button.setTitle("明星主播", ui::ControlStateNormal);
    ui::TextMeasureOptions oneLine;
    oneLine.usesLineFragmentOrigin = false;
    // The text is measured with the button's own font, so the expected places hold whatever font
    // is in use.
    const double text = ui::TextMeasure::size("明星主播", button.titleLabel()->font(), {}, oneLine).width;
    // The group is the text, a gap of 3 and an arrow 11 wide. A text of 52 would make it 66 and
    // leave 6 on either side, with the arrow starting at 6 + 52 + 3 = 61 and ending at 72.
    const double inset = (78 - (text + 3 + 11)) / 2;
    EXPECT_NEAR(button.normalArrow()->frame().x(), text + inset + 3, 1e-9);
    EXPECT_NEAR(button.pressedArrow()->frame().x(), text + inset + 3, 1e-9);
    // The group's two margins are equal.
    EXPECT_NEAR(inset, 78 - button.normalArrow()->frame().maxX(), 1e-9);
    EXPECT_NEAR(button.normalArrow()->frame().y(), (44 - 7) / 2.0, 1e-9);

    // The two arrows lie in the same place, so exactly one of them may be visible; the selection
    // decides which.
    EXPECT_TRUE(button.pressedArrow()->isHidden());
    button.setSelected(true);
    EXPECT_FALSE(button.pressedArrow()->isHidden());
    EXPECT_TRUE(button.normalArrow()->isHidden());
    button.setSelected(false);
    EXPECT_TRUE(button.pressedArrow()->isHidden());

    // A new size has to lay the arrows out again: with a height of 5 they move from 18.5 down to
    // 19.5 to stay centred.
    button.setPressImageSize({8, 5});
    EXPECT_EQ(button.normalArrow()->frame().size, ui::Size(8, 5));
    EXPECT_NEAR(button.pressedArrow()->frame().y(), (44 - 5) / 2.0, 1e-9);
    button.setPressImageHiden(true);
    EXPECT_TRUE(button.isNoPress());
    EXPECT_TRUE(button.normalArrow()->isHidden());
    // Hiding the arrows outranks the selection, so selecting the button afterwards must not bring
    // one back.
    button.setSelected(true);
    EXPECT_TRUE(button.pressedArrow()->isHidden());
}

TEST_F(LiveCardsTest, ALongTitleIsCutAtTheTailInItsCentringContainer)
{
    auto *screen = new BaseViewController();
    push(screen);
    // Forty wide characters are more than the bar can hold, which forces the cut.
    const QString longTitle = QString(40, QChar(u'长'));
    screen->setTitle(longTitle);
    TNBKXGameCommon::fixTitleViewCenterWithVC(screen);
    ui::View *container = screen->navigationItem()->titleView();
    ASSERT_TRUE(container);
    // The size is asserted before front is called, since front on an empty list is undefined.
    ASSERT_EQ(container->subviews().size(), 1u);
    auto *label = qobject_cast<ui::Label *>(container->subviews().front());
    ASSERT_TRUE(label);
    // The label keeps the whole text. The cut comes from its line break mode when it is drawn, not
    // from shortening the string.
    EXPECT_EQ(label->text(), longTitle);
    EXPECT_LE(label->frame().width(), 375);
    EXPECT_EQ(label->frame().height(), 44);
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_EQ(label->lineBreakMode(), ui::LineBreakMode::TruncateTail);
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(container->frame().size, label->frame().size);
    EXPECT_EQ(container->autoresizingMask(), ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleWidth);
}

// Answers only the tap: the grid makes plain buttons itself.
class TapOnlyOwner : public TNBSelectPopDelegate, public TNBSelectPopDidSelect {
public:
    // The shared pointer is stored as it came, so a test can check that the very same object was
    // handed back and not just an equal one.
    void didSelectItemWithData(const std::shared_ptr<KBaseContent> &item) override { taps.push_back(item); }
    std::vector<std::shared_ptr<KBaseContent>> taps;
};

TEST_F(LiveCardsTest, TheGridAsksOnlyWhatItsOwnerAnswersAndLaysItemsOutAgain)
{
    auto *screen = new BaseViewController();
    push(screen);
    auto *grid = new TNBSelectPopView(ui::Rect(0, 0, 375, 60));
    screen->view()->addSubview(grid);
    EXPECT_EQ(grid->frame().y(), -60) << "it starts out of sight";
    // The item size, columns, spacing and name key are all set before the items, because handing
    // over the items is what builds the buttons.
    grid->setItemRect(ui::Rect(0, 0, 59, 26));
    grid->setItemsCountOfRow(5);
    grid->setItemVerticalSpace(10);
    grid->setItemNameKey("name");
    grid->setStatusKey("live_status");
    TapOnlyOwner owner;
    // The owner is a local object that the grid only points to, so the delegate is taken away
    // again further down.
    grid->setSelectDelegate(&owner);
    std::vector<TNBSelectPopView::Item> items;
    for (int i = 0; i < 3; ++i) {
        auto anchor = std::make_shared<TNBStarAnchorData>();
        anchor->name = QString("A%1").arg(i);
        items.push_back(anchor);
    }
    grid->setSelectItemsData(items);
    ASSERT_EQ(grid->buttons().size(), 3u);
    EXPECT_EQ(grid->buttons()[2]->title(ui::ControlStateNormal), "A2");
    grid->buttons()[1]->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_EQ(owner.taps.size(), 1u);
    // Comparing the pointers shows that the second button is tied to the second record itself.
    EXPECT_EQ(owner.taps[0], items[1]);
    // Three items in five columns fill one row of 26 + 10 = 36. To this come a fixed 10 and
    // another 10 scaled by the screen's height, which makes 56 on a screen 667 high.
    EXPECT_NEAR(grid->shownFrame().height(), 10 + 36 + 10 * ui::Screen::bounds().height() / 667, 1e-9);

    // New items replace the buttons; no delegate, no taps.
    grid->setSelectDelegate(nullptr);
    grid->setSelectItemsData({items[0]});
    ASSERT_EQ(grid->buttons().size(), 1u);
    grid->buttons()[0]->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(owner.taps.size(), 1u);
    // The event loop gets a turn first; by then the three old buttons must have left the
    // background view.
    ui::test::runFor(0);
    EXPECT_EQ(grid->backgroundView()->subviews().size(), 1u);

    // No columns: no rows at all.
    grid->setItemsCountOfRow(0);
    grid->setSelectItemsData(items);
    EXPECT_TRUE(grid->buttons().empty());
}

} // namespace
