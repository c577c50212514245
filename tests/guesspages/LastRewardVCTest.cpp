// The past-rewards screen against the development server: its box and
// columns at three screen widths, the placeholder while the network is down,
// paging by the last sort with one load at a time, failures, and the rows.
#include "../guessscreens/GuessScreenFixture.h"

#include "guess/LastRewardData.h"
#include "guess/screens/LastRewardListCell.h"
#include "guess/screens/LastRewardVC.h"

#include "core/KXNamedScreen.h"
#include "core/UCGetMoreCell.h"
#include "core/kxconfig.h"

#include "foundation/Reachability.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include "core/QStringPrinter.h"

namespace {

using guessscreenstest::GuessScreenFixture;

// Opens the screen in a navigation controller against the development server, lets the event loop
// run until the load handle is back at -1, then compares the logged requests with the rows, labels
// and toasts on show. A test that needs its own reply, delay or network state sets it before the
// load it is meant for; the server's own 14 periods serve the rest. The cell's date formatter is
// checked last, without a screen.
const QString kAction = QStringLiteral("bet.myrewardrecords");

class LastRewardVCTest : public GuessScreenFixture {
protected:
    // Made by its registered name, as the profit board's entry opens it.
    LastRewardVC *open()
    {
        auto *screen = dynamic_cast<LastRewardVC *>(KXNamedScreen::make("LastRewardVC").release());
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns a pointer.
        EXPECT_NE(screen, nullptr);
        if (screen)
            push(screen);
        return screen;
    }
    // A handle of -1 means no load is running. That alone does not tell how many pages have come,
    // so tests that count requests call waitRequests() first. A time-out comes back as false for
    // the caller to assert.
    static bool waitIdle(LastRewardVC *screen)
    {
        return ui::test::runUntil([screen] { return screen->handle() == -1; }, 10000);
    }
    // toString() gives an empty string for a number, so comparing with "0" also checks that the
    // sort goes out as a JSON string.
    static QList<QString> sentSorts()
    {
        QList<QString> sorts;
        for (const QJsonObject &sent : server().requestsFor(kAction))
            sorts << sent.value("params").toObject().value("sort").toString();
        return sorts;
    }
    // A reply of the periods given as (sort, settle_flag or null for none).
    static void answer(const QJsonArray &rows, const QJsonValue &listSize)
    {
        const QJsonObject reply{{"code", 200}, {"message", ""}, {"list_size", listSize}, {"data", rows}};
        server().setReply(kAction, 200, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }
    // Only Undefined leaves settle_flag out of the row; a QJsonValue::Null would be inserted as a
    // null.
    static QJsonObject period(const QString &sort, const QJsonValue &flag = QJsonValue::Undefined)
    {
        QJsonObject row{{"start_date", "2016-12-26"}, {"end_date", "2017-01-01"}, {"rank_read", "第3名"},
                        {"profit", "1820"}, {"reward", "800晶豆"}, {"sort", sort}};
        if (!flag.isUndefined())
            row.insert("settle_flag", flag);
        return row;
    }
    // The load-more row lies in section 0 as well, at index 10 after ten records, so this equals
    // the record count only once nothing more is to come.
    static int rows(LastRewardVC *screen) { return screen->table()->numberOfRows(0); }
};

} // namespace

TEST_F(LastRewardVCTest, TheBoxAndItsColumnsFollowTheScreenWidth)
{
    for (const double width : {320.0, 375.0, 414.0}) {
        window->setRootViewController(nullptr);
        dropHost();
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(ui::Size(width, 667), navigation));
        LastRewardVC *screen = open();
        ASSERT_TRUE(waitIdle(screen));
        const ui::Rect view = screen->view()->bounds();
        EXPECT_EQ(screen->title(), LastRewardVC::Title);
        EXPECT_TRUE(screen->bigImageView() == nullptr || screen->bigImageView()->isHidden());
        EXPECT_EQ(kxconfig::configBackground(screen->view()), "B3");
        EXPECT_EQ(screen->hintLabel()->text(), LastRewardVC::Hint);
        EXPECT_EQ(screen->hintLabel()->frame().origin, ui::Point(10, 10)) << width;
        EXPECT_EQ(screen->box()->frame(), ui::Rect(12, 30, view.width() - 24, view.height() - 30)) << width;
        const double boxWidth = screen->box()->frame().width();
        // Column centres as distances from the middle on a 375-point screen, scaled by the real
        // width. At 320 the box is 296 wide, so the date column lies at 148 - 130 * 320 / 375,
        // about 37.07.
        const double offsets[4] = {-130, -44, 32, 110};
        const QString titles[4] = {"日期", "排行", "盈利", "奖励"};
        ASSERT_EQ(screen->columnTitles().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            ui::Label *title = screen->columnTitles()[size_t(i)];
            EXPECT_EQ(title->text(), titles[i]);
            EXPECT_NEAR(title->center().x, boxWidth / 2 + width * offsets[i] / 375, 1e-9) << width << " " << i;
            EXPECT_EQ(title->frame().y(), 15) << width;
        }
        EXPECT_EQ(screen->hairline()->frame(), ui::Rect(0, 43.5, boxWidth, 0.5)) << width;
        EXPECT_EQ(screen->table()->frame(), ui::Rect(0, 44, boxWidth, screen->box()->frame().height() - 44)) << width;

        auto *cell = dynamic_cast<LastRewardListCell *>(screen->table()->cellForRow(ui::IndexPath::forRow(0, 0)));
        ASSERT_NE(cell, nullptr) << width;
        cell->layoutIfNeeded();
        // The cell uses the same four offsets from its own middle, which keeps its values under
        // the column titles.
        const double middle = cell->bounds().width() / 2;
        ui::Label *columns[4] = {cell->time(), cell->rank(), cell->moneyGet(), cell->reward()};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(columns[i]->center().x, middle + width * offsets[i] / 375, 1e-9) << width << " " << i;
        EXPECT_EQ(screen->table()->rectForRow(ui::IndexPath::forRow(0, 0)).height(), LastRewardVC::RowHeight);
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(LastRewardVCTest, OfflineAtStartShowsThePlaceholderWhoseTapLoadsTheFirstRowsOnceOnline)
{
    // Set before open(), because the placeholder and the toast are expected as soon as the screen
    // is pushed, with no wait in between.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    LastRewardVC *screen = open();
    EXPECT_FALSE(screen->nodataView1()->isHidden());
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(ui::Toast::status(), LastRewardVC::OfflineMessage);
    EXPECT_TRUE(server().requestsFor(kAction).isEmpty()) << "nothing is sent while offline";
    // The picture 136 by 220, its centre 10 above the placeholder's, the text under it.
    const ui::Rect cover = screen->nodataView1()->frame();
    EXPECT_EQ(cover, screen->view()->bounds());
    auto *picture = ui::test::findViewOfType<ui::ImageView>(screen->nodataView1());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frame().size, ui::Size(136, 220));
    EXPECT_DOUBLE_EQ(picture->center().x, cover.width() / 2);
    EXPECT_DOUBLE_EQ(picture->center().y, cover.height() / 2 - 10);
    ui::View *text = ui::test::findViewWithText(screen->nodataView1(), LastRewardVC::PlaceholderText);
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->frame().y(), picture->frame().y() + picture->frame().height());
    EXPECT_NEAR(text->center().x, cover.width() / 2, 0.5);

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    ui::test::tap(screen->nodataView1());
    // Nothing was loading while offline, so the handle may already be -1 here; waiting for the
    // request first makes the idle check mean the end of this load.
    ASSERT_TRUE(waitRequests(kAction, 1));
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_EQ(sentSorts().first(), "0") << "the first rows";
    EXPECT_TRUE(screen->nodataView1()->isHidden());
    EXPECT_GT(rows(screen), 0);
}

TEST_F(LastRewardVCTest, AFullPageAddsTheLoadMoreRowWhichAppendsTheNextPageAskedByTheLastSort)
{
    // The server's 14 periods, 10 a page: the load-more row follows the
    // first page and shows at once, fetching the last four.
    LastRewardVC *screen = open();
    ASSERT_TRUE(waitRequests(kAction, 2));
    ASSERT_TRUE(waitIdle(screen));
    // Ten periods sorted 14 down to 5 fill the first page, so the second is asked with 5 and
    // brings 4 to 1.
    EXPECT_EQ(sentSorts(), (QList<QString>{"0", "5"}));
    ASSERT_EQ(screen->dataArray().size(), 14u);
    EXPECT_EQ(screen->dataArray().front()->sort, "14");
    EXPECT_EQ(screen->dataArray().back()->sort, "1");
    EXPECT_FALSE(screen->needMore()) << "four records of a page of ten are the last";
    EXPECT_EQ(rows(screen), 14);
    EXPECT_EQ(screen->lastSort(), "1");
}

TEST_F(LastRewardVCTest, TheLoadMoreRowShownAgainWhileItsPageIsOnTheWayAsksOnce)
{
    // Holding back the replies keeps the second page on its way through the loop below, which runs
    // for only about 60 of the 3000.
    server().setDelay(kAction, 3000);
    LastRewardVC *screen = open();
    ASSERT_TRUE(waitRequests(kAction, 2)) << "the load-more row showed after the first page";
    // Without a load in flight the repeated showings would prove nothing, so the test stops here.
    ASSERT_NE(screen->handle(), -1);
    const ui::IndexPath more = ui::IndexPath::forRow(10, 0);
    for (int i = 0; i < 3; ++i) {
        screen->table()->reloadData();
        screen->table()->layoutIfNeeded();
        // The row is announced by hand as well as through the reload, giving the screen several
        // chances to ask twice.
        if (ui::TableViewCell *cell = screen->table()->cellForRow(more))
            screen->willDisplayCell(*screen->table(), *cell, more);
        ui::test::runFor(20);
    }
    ASSERT_TRUE(waitIdle(screen));
    // A little more time lets a surplus request reach the server's log before the count.
    ui::test::runFor(50);
    EXPECT_EQ(sentSorts(), (QList<QString>{"0", "5"}));
    EXPECT_EQ(screen->dataArray().size(), 14u) << "the second page was appended once";
}

TEST_F(LastRewardVCTest, AFailedLoadToastsAndKeepsTheRows)
{
    LastRewardVC *screen = open();
    ASSERT_TRUE(waitRequests(kAction, 2));
    ASSERT_TRUE(waitIdle(screen));
    // The HTTP status stays 200 and the body's code says 500, so the failure must be read from the
    // envelope.
    server().setReply(kAction, 200, R"({"code": 500, "message": "busy"})");
    ui::Toast::dismiss();
    // With all 14 records in, no load-more row is left to start a load, so it is called directly.
    screen->getDatas();
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(ui::Toast::status(), LastRewardVC::FailedMessage);
    EXPECT_EQ(rows(screen), 14);
    EXPECT_TRUE(screen->nodataView1()->isHidden());
}

TEST_F(LastRewardVCTest, APartPageShowsItsRowsWithDatesAndBadgesAndNoLoadMoreRow)
{
    // Four rows against a list_size of 10, sent as a string, make this the last page. The flags
    // are "1", "0", empty and absent, and only "1" earns the badge.
    answer(QJsonArray{period("4", "1"), period("3", "0"), period("2", ""), period("1")}, "10");
    LastRewardVC *screen = open();
    ASSERT_TRUE(waitIdle(screen));
    ASSERT_EQ(rows(screen), 4);
    EXPECT_FALSE(screen->needMore());
    const bool badge[4] = {true, false, false, false};
    for (int row = 0; row < 4; ++row) {
        auto *cell = dynamic_cast<LastRewardListCell *>(screen->table()->cellForRow(ui::IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->time()->text(), QStringLiteral("16/12/26至\n17/01/01")) << row;
        EXPECT_EQ(cell->rank()->text(), QStringLiteral("第3名")) << row;
        EXPECT_EQ(cell->moneyGet()->text(), "1820") << row;
        EXPECT_EQ(cell->reward()->text(), QStringLiteral("800晶豆")) << row;
        EXPECT_EQ(!cell->state()->isHidden(), badge[row]) << row;
    }
    ui::test::tap(screen->table()->cellForRow(ui::IndexPath::forRow(1, 0)));
    ui::test::runFor(0);
    EXPECT_FALSE(screen->table()->indexPathForSelectedRow().has_value()) << "a tap leaves no row selected";
    EXPECT_EQ(navigation->topViewController(), screen) << "and opens nothing";
}

TEST(LastRewardListCellTest, ADateKeepsTheLastTwoDigitsOfItsYearWithSlashes)
{
    // A leading four-digit year loses its first two digits and dashes become slashes. 2010-10-20
    // keeps its final 20 and 1999 gives 99, so cutting out the text "20" would not pass. A date
    // without a year only changes its dash, and text without dashes stays as it is.
    const struct {
        QString in, out;
    } cases[] = {
        {"2016-05-02", "16/05/02"}, {"2016-12-26", "16/12/26"}, {"2017-01-01", "17/01/01"},
        {"2025-01-05", "25/01/05"}, {"2010-10-20", "10/10/20"}, {"1999-12-31", "99/12/31"},
        {"05-02", "05/02"},         {"第3期", "第3期"},          {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LastRewardListCell::curFormatDataWithString(c.in), c.out) << c.in.toStdString();
}
