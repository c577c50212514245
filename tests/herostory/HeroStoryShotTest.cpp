// The story page in the day and the night theme, saved and read back: the
// page's background between the sections, the story row's background and
// ink, the header's title and the video row's play button.
#include "herodb/model/HeroInfoData.h"
#include "herodb/HeroStoryCell.h"
#include "herodb/HeroStoryVC.h"
#include "herodb/HeroVideoCell.h"
#include "inscription/DiscountCollectionReusableView.h"

#include "../widgets/ThemeShotFixture.h"

#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Renders the page once per theme and judges that one image, so areas the table gives in points
// are doubled before a pixel is read. Flat backgrounds are sampled at a single pixel, while text
// and icons are judged by counting pixels near a colour, since smoothed edges blend with what lies
// behind them. Expected backgrounds are asked for by key, which lets one test body serve both
// themes.
constexpr double kHeroStoryShotScale = 2;

class HeroStoryShotTest : public ThemeShotFixture {
protected:
    int count(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 40)
    {
        return widgetshots::countPixels(shot, area, kHeroStoryShotScale, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, wanted, tolerance);
        });
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, HeroStoryShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(HeroStoryShotTest, TheStoryPage)
{
    auto hero = std::make_shared<HeroInfoData>();
    // The doubled backslash puts a backslash and an n into the text, the form the story cell turns
    // into a line break.
    hero->describes = QStringLiteral("长城守卫军的统领，镇守边关多年。\\n他曾在风雪中独自守住关口三天三夜。");
    auto page = std::make_unique<HeroStoryVC>();
    page->setData(hero);
    page->view()->setFrame(ui::Rect(0, 0, 375, 667));
    window->addSubview(page->view());
    window->layoutIfNeeded();
    page->tableView()->layoutIfNeeded();
    ui::TableView *table = page->tableView();
    auto *story = dynamic_cast<HeroStoryCell *>(table->cellForRow(ui::IndexPath::forRow(0, 1)));
    auto *video = dynamic_cast<HeroVideoCell *>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(story, nullptr);
    ASSERT_NE(video, nullptr);

    const QImage shot = keep(ui::test::render(page->view(), kHeroStoryShotScale), "hero-story-page");
    ASSERT_FALSE(shot.isNull());
    const ui::Rect gap = table->rectForFooterInSection(0);
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(187 * 2), int((gap.minY() + gap.height() / 2) * 2)),
                                     color("B3")))
        << "the page between the sections";
    const ui::Rect storyRow = table->rectForRow(ui::IndexPath::forRow(0, 1));
    // x 370 of 375 is meant to hit the margin beside the text, so the sample is background and not
    // ink.
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(370 * 2), int((storyRow.minY() + 4) * 2)), color("B5")))
        << "the story row";
    ui::Rect label = story->heroStory()->frame();
    // The label's frame counts from its row, so the row's top is added; the sum fits the image
    // because the table is not scrolled.
    label.origin.y += storyRow.minY();
    EXPECT_GT(count(shot, label, color("T1"), 40), 40) << "the story's ink";
    const ui::Rect header = table->rectForHeaderInSection(1);
    auto *title = page->header()->titleLabel();
    ui::Rect titleArea = title->frame();
    titleArea.origin.y += header.minY();
    EXPECT_GT(count(shot, titleArea, title->textColor(), 40), 10) << "the header's title";
    // No shift is needed here: the video is the first row and has no header above it.
    EXPECT_GT(count(shot, video->playButton()->frame(), QColor(Qt::white), 30), 20) << "the play button";
}
