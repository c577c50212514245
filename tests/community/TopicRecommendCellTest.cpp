// The recommended-topic row: the title of any record at a fixed height, its
// fixed frames, the pressed background under the finger in a real table,
// and its colours across a theme switch, checked on rendered pictures.
#include "community/TopicRecommendCell.h"
#include "community/model/VZFeedList.h"

#include "../widgets/ThemeShotFixture.h"

#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QTest>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <any>
#include <memory>

namespace {

// Feeds the topic row with records, dictionaries and nothing at all, and checks its text, frames
// and colours. One test sets data on a single row and reads the fixed frames, one lets a table
// create the rows and presses a finger on the middle one, and one switches the theme under a row
// that already has its title. Frames and colour properties are read from the views, while visible
// results are taken from images rendered at two pixels per point. Each test runs in both themes.
constexpr double kTopicRowShotScale = 2;

// Three rows of titles, the second without one.
class TopicRows : public ui::TableViewDataSource {
public:
    int numberOfRows(ui::TableView &, int) override { return 3; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &path) override
    {
        // The cast yields null unless TopicRecommendCell was registered under this same
        // identifier, so the table must have it registered before it asks for rows.
        auto *cell = dynamic_cast<TopicRecommendCell *>(table.dequeueReusableCell("recommendCell", path));
        // The middle row gets a null title, which must still give a row of normal height that can
        // be pressed.
        const QString title = path.row == 1 ? QString() : QStringLiteral("推荐阅读 %1").arg(path.row);
        cell->setData(QVariantMap{{"title", title}});
        return cell;
    }
};

class TopicRecommendCellTest : public ThemeShotFixture {
protected:
    // The default tolerance of 6 suits flat areas; checks on text pass 60 because thin letters are
    // largely blended with the background.
    int count(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 6)
    {
        return widgetshots::countPixels(shot, area, kTopicRowShotScale,
                                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, wanted, tolerance); });
    }
    // Takes points and converts them to pixels, so (200, 30) reads pixel (400, 60).
    QColor pixel(const QImage &shot, double x, double y)
    {
        return shot.pixelColor(int(x * kTopicRowShotScale), int(y * kTopicRowShotScale));
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, TopicRecommendCellTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)), widgetshots::themeName);

TEST_P(TopicRecommendCellTest, ShowsTheTitleOfAnyRecordAtAFixedHeight)
{
    // The second entry has no title, which provides a parsed record with nothing to show.
    VZFeedList reply;
    reply.parse(QVariantMap{{"code", "0"},
                            {"list_size", "2"},
                            {"data", QVariantList{QVariantMap{{"id", "9"}, {"title", "推荐的帖子"}, {"good_count", "4"}},
                                                  QVariantMap{{"id", "10"}}}}});
    ASSERT_EQ(reply.data.size(), 2);
    // Sixty wide characters cannot fit into the label's W - 50 points, so this title has to be
    // cut.
    const QString longTitle = QString(60, QChar(0x5b57));
    auto *cell = new TopicRecommendCell(ui::TableViewCellStyle::Default, "recommendCell");
    window->addSubview(cell);
    // The row is reused in this order, so the entries without a title follow ones that have one
    // and must clear the old text. Records are converted to a pointer to the base class first,
    // because a std::any is matched by its exact type.
    const struct {
        const char *desc;
        std::any record;
        QString title;
    } cases[] = {
        {"a record", std::any(std::shared_ptr<KBaseContent>(reply.data.recordAt(0))), "推荐的帖子"},
        {"a record without a title, after one with", std::any(std::shared_ptr<KBaseContent>(reply.data.recordAt(1))),
         ""},
        {"a dictionary", std::any(QVariantMap{{"title", "字典标题"}}), "字典标题"},
        {"nothing", std::any(), ""},
        {"a long title", std::any(QVariantMap{{"title", longTitle}}), longTitle},
    };
    const double w = ui::Screen::bounds().width();
    for (const auto &c : cases) {
        cell->setData(c.record);
        window->layoutIfNeeded();
        EXPECT_EQ(cell->infoLabel()->text(), c.title) << c.desc;
        EXPECT_EQ(TopicRecommendCell::cellHeight(c.record), 44) << c.desc;
        EXPECT_EQ(cell->frame().height(), 44) << c.desc;
        // The label keeps 30 points free on the left and 20 on the right; on a 375 point screen it
        // is 325 wide and ends at x 355.
        EXPECT_EQ(cell->infoLabel()->frame(), ui::Rect(30, 12, w - 50, 20)) << c.desc << ": the row never grows";
    }
    // The dot is centred vertically: 20.5 + 3 / 2 = 22, half of the 44 point row.
    EXPECT_EQ(cell->imageView()->frame(), ui::Rect(16.5, 20.5, 3, 3));
    // One point taller than the row, so the pressed background reaches past its lower edge.
    EXPECT_EQ(cell->hilightView()->frame(), ui::Rect(0, 0, w, 45));
    EXPECT_TRUE(cell->hilightView()->isHidden());
    EXPECT_EQ(cell->pointView(), nullptr);
    // The title lies on the row itself, above the content view.
    ASSERT_EQ(cell->infoLabel()->superview(), cell);
    const auto &rowViews = cell->subviews();
    // Gives a view's position among the row's children; a later child is drawn above an earlier
    // one.
    const auto at = [&](ui::View *v) { return std::find(rowViews.begin(), rowViews.end(), v) - rowViews.begin(); };
    EXPECT_GT(at(cell->infoLabel()), at(cell->contentView()));

    // A title cut at W - 50: no ink past the label's right edge.
    cell->setData(QVariantMap{{"title", longTitle}});
    const QImage shot = keep(ui::test::render(cell, kTopicRowShotScale), "topic-recommend-long");
    EXPECT_GT(count(shot, ui::Rect(30, 12, w - 50, 20), color("T6"), 60), 50) << "the title's ink";
    // Starts at w - 19, one point to the right of the label's edge at w - 20, so a soft last pixel
    // is not counted.
    EXPECT_EQ(count(shot, ui::Rect(w - 19, 0, 19, 44), color("T6"), 60), 0) << "nothing past the label";
    EXPECT_FALSE(cell->imageView()->image().isNull()) << "the dot picture is in the bundle";
}

TEST_P(TopicRecommendCellTest, ThePressedBackgroundShowsAtOnceUnderTheFinger)
{
    // Lives on the stack while the table stays in the window, so the data source is cleared before
    // the test ends.
    TopicRows rows;
    auto *table = new ui::TableView(ui::Rect(0, 0, ui::Screen::bounds().width(), 200));
    table->registerCellClass<TopicRecommendCell>("recommendCell");
    // With a height of 44 the rows start at y 0, 44 and 88, and all three fit into the table's 200
    // points.
    table->setRowHeight(TopicRecommendCell::Height);
    table->setDataSource(&rows);
    window->addSubview(table);
    table->layoutIfNeeded();
    auto *row = dynamic_cast<TopicRecommendCell *>(table->cellForRow(ui::IndexPath::forRow(1, 0)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->infoLabel()->text(), "") << "an empty title is still a row";
    // The pressed colour must differ from the normal one, or the pixel checks below could not tell
    // the states apart.
    ASSERT_NE(color("B8"), color("B2"));

    // The middle of the second row, at y 66.
    const ui::Point finger(100, 44 + 22);
    ui::test::press(table, finger);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->isHighlighted(); }, 10000));
    EXPECT_FALSE(row->hilightView()->isHidden());
    const QImage pressed = keep(ui::test::render(table, kTopicRowShotScale), "topic-recommend-pressed");
    // The three samples lie 30 points into their rows, at y 74, 30 and 118, so only the row under
    // the finger may have changed.
    EXPECT_TRUE(widgetshots::drawnAs(pixel(pressed, 200, 44 + 30), color("B8"))) << "the pressed row";
    EXPECT_TRUE(widgetshots::drawnAs(pixel(pressed, 200, 30), color("B2"))) << "the row above";
    EXPECT_TRUE(widgetshots::drawnAs(pixel(pressed, 200, 88 + 30), color("B2"))) << "the row below";
    ui::test::release(table, finger);
    // Lets pending events run, so that the release has taken effect before the background is
    // checked.
    ui::test::runFor(0);
    EXPECT_TRUE(row->hilightView()->isHidden());
    const QImage released = keep(ui::test::render(table, kTopicRowShotScale), "topic-recommend-released");
    EXPECT_TRUE(widgetshots::drawnAs(pixel(released, 200, 44 + 30), color("B2"))) << "released";
    table->setDataSource(nullptr);
}

TEST_P(TopicRecommendCellTest, AThemeSwitchRecoloursTheRowWithoutAReload)
{
    auto *cell = new TopicRecommendCell();
    window->addSubview(cell);
    cell->setData(QVariantMap{{"title", "换肤以后"}});
    const bool other = !night();
    // The title is not set again afterwards; the row must take up the new colours by itself and
    // keep its text.
    manager->switchToTheme(other ? KXThemeTypeNight : KXThemeTypeDay);
    EXPECT_EQ(cell->infoLabel()->textColor(), tableColor(other, "T6"));
    EXPECT_EQ(cell->backgroundColor(), tableColor(other, "B2"));
    EXPECT_EQ(cell->contentView()->backgroundColor(), tableColor(other, "B2"));
    // The pressed background is hidden at this point, yet it must be recoloured too, or the next
    // press would show the old theme.
    EXPECT_EQ(cell->hilightView()->backgroundColor(), tableColor(other, "B8"));
    EXPECT_EQ(cell->infoLabel()->text(), "换肤以后");
    // Set directly, without a touch or a table, to show that the highlighted state alone reveals
    // the background.
    cell->setHighlighted(true);
    const QImage shot = keep(ui::test::render(cell, kTopicRowShotScale), "topic-recommend-switched");
    // At y 40 the sample is below the label, which ends at y 32, so no letter can cover it.
    EXPECT_TRUE(widgetshots::drawnAs(pixel(shot, 200, 40), tableColor(other, "B8")));
    EXPECT_GT(count(shot, ui::Rect(30, 12, 120, 20), tableColor(other, "T6"), 60), 20);
    cell->setHighlighted(false);
    const QImage plain = ui::test::render(cell, kTopicRowShotScale);
    EXPECT_TRUE(widgetshots::drawnAs(pixel(plain, 200, 40), tableColor(other, "B2")));
}
