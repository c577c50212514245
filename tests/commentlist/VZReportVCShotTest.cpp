// The report screen drawn on the phone, in the day and the night theme, on
// a tall and on a small screen: the quote's name in its own colour, the
// reason rows and their lines, the submit button, and the remark's title and
// field where the layout puts them.
#include "CommentListFixture.h"

#include "post/VZReportCell.h"
#include "post/VZReportVC.h"

#include "post/model/VZFeedDetailData.h"

#include "core/BaseLabel.h"
#include "core/KXFadeColorButton.h"
#include "ui/controls/TextView.h"
#include "ui/table/TableView.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// The parameter is the size of the host's screen in points, so each TEST_P body runs once per size
// in the list at the end. A test gets its laid-out screen from present(), takes one shot per
// theme, and then judges the pixels with count() and colorAt().
class VZReportVCShotTest : public CommentListFixture, public ::testing::WithParamInterface<ui::Size> {
protected:
    VZReportVC *present()
    {
        // The host is rebuilt just when its size differs from the parameter. The old one has to be
        // dropped first, and the presentation below needs `navigation` to belong to the host of
        // the right size.
        if (GetParam() != host->screenSize()) {
            dropHost();
            openNavigatedHost(GetParam(), navigation);
        }
        auto *screen = new VZReportVC(VZFeedDetailData::createWithDictionary(QVariantMap{
                                          {"id", "7001"}, {"user_name", "楼主甲"}, {"content", "原文"}}),
                                      QStringLiteral("要举报的楼层内容"));
        navigation->presentViewController(new BZInteractiveNavigationController(screen), false);
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() && screen->isViewLoaded(); },
                                       2000));
        // The tests read frames as soon as this returns, so the layout is forced here and not left
        // to a later pass of the event loop.
        screen->view()->layoutIfNeeded();
        return screen;
    }
    static VZReportCell *row(VZReportVC *screen, int index)
    {
        return static_cast<VZReportCell *>(screen->reasonTable()->cellForRow(ui::IndexPath::forRow(index, 0)));
    }
    // Pixels of `area` (in `view`'s points) within `tolerance` of `colour`.
    int count(const QImage &shot, ui::View *view, const ui::Rect &area, const QColor &colour, int tolerance = 40) const
    {
        // The result is used directly as pixel indices of the shot, so one point of the window has
        // to be one pixel of the image.
        const ui::Rect r = view->convertRectToView(area, window);
        int n = 0;
        // The edges are widened to whole pixels and clamped to the image: an area from x 12.5 to
        // 20.2 covers pixels 12 to 20, and a part beyond the shot counts nothing.
        for (int y = std::max(0, int(std::floor(r.minY()))); y < std::min(shot.height(), int(std::ceil(r.maxY()))); ++y)
            for (int x = std::max(0, int(std::floor(r.minX()))); x < std::min(shot.width(), int(std::ceil(r.maxX()))); ++x)
                if (isNear(shot.pixelColor(x, y), colour, tolerance))
                    ++n;
        return n;
    }
};

} // namespace

TEST_P(VZReportVCShotTest, TheScreenDrawsItsRowsQuoteAndRemarkInBothThemes)
{
    VZReportVC *screen = present();
    ui::TableView *table = screen->reasonTable();
    // The cell is selected directly, past the screen. The check fills, but the submit button stays
    // disabled, which the T8 check below relies on.
    row(screen, 1)->selectBtn();
    const QString name = QString("VZReportVC-%1x%2").arg(GetParam().width).arg(GetParam().height);
    const DayAndNight shots = shotsInBothThemes(name);

    const double width = GetParam().width;
    // With the 40 points measured for each cell below, the five rows make a table of 200 points.
    EXPECT_EQ(table->frame().height(), 5 * VZReportVC::RowHeight);
    EXPECT_EQ(screen->rightbutton()->frame().size, ui::Size(40, 40));
    EXPECT_EQ(screen->remarkTitle()->frame().minY(), table->frame().maxY() + 12);
    EXPECT_EQ(screen->resonTextView()->frame().minY(), screen->remarkTitle()->frame().maxY() + 12);
    EXPECT_LE(screen->resonTextView()->frame().maxX(), width);

    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        const QImage &shot = night ? shots.night : shots.day;
        BaseLabel *quote = screen->contentLabel();
        // "楼主甲：" takes the first four characters of the 15-point line.
        EXPECT_GT(count(shot, quote, ui::Rect(0, 0, 55, quote->frame().height()), keyOnScreen("T5", night)), 10)
            << "the name in T5";
        // Four characters of 15 points span 60, so an area of 55 stays inside the name. Zero hits
        // are demanded here, so the tolerance drops from 40 to 12 to keep blended edge pixels from
        // passing for T6.
        EXPECT_EQ(count(shot, quote, ui::Rect(0, 0, 55, quote->frame().height()), keyOnScreen("T6", night), 12), 0)
            << "and not in T6";
        EXPECT_GT(count(shot, quote, ui::Rect(70, 0, 100, quote->frame().height()), keyOnScreen("T6", night), 30), 10)
            << "the quoted text in T6";

        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            VZReportCell *cell = row(screen, i);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->frame().height(), 40);
            // Between two lines: the row's own background, 40 points apart.
            EXPECT_TRUE(near(colorAt(shot, cell, ui::Point(width - 20, 20)), keyOnScreen("B2", night), 10));
            // A cell is 40 points high, so y 39.5 is the middle of its last point. With a
            // tolerance of 2 even a faint line differs from the background.
            EXPECT_FALSE(near(colorAt(shot, cell, ui::Point(width / 2, 39.5)), keyOnScreen("B2", night), 2))
                << "the hairline along the bottom";
            EXPECT_TRUE(near(colorAt(shot, cell, ui::Point(5, 39.5)), keyOnScreen("B2", night), 10))
                << "inset 12 points from the left";
            EXPECT_GT(count(shot, cell->reasonLabel(), cell->reasonLabel()->bounds(), keyOnScreen("T3", night), 30), 10)
                << "the reason in T3";
            const int checked =
                count(shot, cell->checkButton(), cell->checkButton()->bounds(), onScreen(QColor(night ? "#e0673a" : "#d74d1e"), night), 24);
            // The comparison cuts both ways: row 1, selected at the start, must show more than 20
            // pixels of the check's colour, and the other four rows at most 20.
            EXPECT_EQ(checked > 20, i == 1) << "only the chosen row's check is filled";
        }
        EXPECT_GT(count(shot, screen->rightbutton(), screen->rightbutton()->bounds(), keyOnScreen("T8", night), 30), 5)
            << "提交, disabled until a reason is chosen through the screen";
        EXPECT_GT(count(shot, screen->remarkTitle(), screen->remarkTitle()->bounds(), keyOnScreen("T1", night), 30), 10)
            << "the remark's title in T1";
        ui::View *root = screen->view();
        const double gapTop = table->frame().maxY();
        // The strip runs from 1 to 11 points below the table, so it stays inside the 12-point gap
        // and touches neither neighbour.
        EXPECT_EQ(count(shot, root, ui::Rect(20, gapTop + 1, width - 40, 10), keyOnScreen("T1", night), 30), 0)
            << "12 points of nothing between the rows and the title";
        EXPECT_GT(count(shot, screen->remarkPlaceholder(), screen->remarkPlaceholder()->bounds(),
                        keyOnScreen("T2", night), 30),
                  10)
            << "the placeholder in T2";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, VZReportVCShotTest, ::testing::Values(ui::Size(375, 667), ui::Size(320, 480)),
                         [](const ::testing::TestParamInfo<ui::Size> &info) {
                             // Gives W375 and W320. The cast drops the decimal point, which is not
                             // allowed in a test name, and names must be unique, so two sizes of
                             // equal width would need the height as well.
                             return "W" + std::to_string(int(info.param.width));
                         });
