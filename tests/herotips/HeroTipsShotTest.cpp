// The tips page and the strategy page (with rows, and with nothing to show)
// at 375 x 667 in the day and the night theme, saved and read back, with
// pixel checks of the page background, a combo view, a section line, a row
// and the tips text.

#include "HeroTipsFixture.h"

#include "../widgets/ThemeShotFixture.h"

#include "herodb/HeroDetailStrategyVC.h"
#include "herodb/HeroTrickVC.h"
#include "herodb/UtilityTrickCell.h"

#include "core/LineView.h"

#include "ui/table/TableView.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using herotipstest::HeroTipsFixture;
using herotipstest::kHeroTipsWaitMs;

// Two pixels to a point, so the 375 x 667 page comes out as 750 x 1334 pixels, the size shot()
// expects.
constexpr double kHeroTipsShotScale = 2;
const ui::Rect kHeroTipsShotPage(0, 0, 375, 667);

// The test parameter is the theme number, so each test body runs once by day and once by night
// with the same colour keys.
class HeroTipsShotTest : public HeroTipsFixture, public ::testing::WithParamInterface<int> {
protected:
    // The theme is switched after the base SetUp, which opens the host that theme belongs to; the
    // base TearDown puts the day theme back, so a night run leaves nothing for the next test.
    void SetUp() override
    {
        HeroTipsFixture::SetUp();
        theme->switchToTheme(GetParam());
    }

    bool night() const { return GetParam() == KXThemeTypeNight; }
    static QColor color(const QString &key) { return KXAppEngine::colorForColorKey(key); }

    // The page's view alone at the phone's size, laid out.
    void place(ui::ViewController *page)
    {
        // The frame comes before the first layout, so the constraints are solved at the phone's
        // size.
        page->view()->setFrame(kHeroTipsShotPage);
        window->addSubview(page->view());
        page->view()->layoutIfNeeded();
        // One turn of the event loop lets work queued by the first layout run; the second layout
        // then takes in what it changed.
        ui::test::runFor(0);
        page->view()->layoutIfNeeded();
    }

    // The size check does not stop the test, and the image handed back is keepShot's, so callers
    // check it for null before they read pixels.
    QImage shot(ui::ViewController *page, const QString &name)
    {
        const QImage image = ui::test::render(page->view(), kHeroTipsShotScale);
        EXPECT_EQ(image.size(), QSize(750, 1334)) << name.toStdString();
        return widgetshots::keepShot(image, m_sandbox.root() + "/shots", name, night());
    }

    // The area is in points of the page and is scaled inside countPixels; the tolerance is how far
    // a pixel may stray from the wanted colour.
    static int count(const QImage &image, const ui::Rect &area, const QColor &wanted, int tolerance = 12)
    {
        return widgetshots::countPixels(image, area, kHeroTipsShotScale, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, wanted, tolerance);
        });
    }
    // Takes points, not pixels: (372, 3) reads pixel (744, 6).
    static QColor at(const QImage &image, double x, double y)
    {
        return image.pixelColor(int(x * kHeroTipsShotScale), int(y * kHeroTipsShotScale));
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, HeroTipsShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(HeroTipsShotTest, TheTipsPage)
{
    HeroTrickVC page;
    page.setData(hero("101"));
    place(&page);
    const QImage image = shot(&page, "hero-trick-page");
    ASSERT_FALSE(image.isNull());

    EXPECT_TRUE(widgetshots::drawnAs(at(image, 372, 3), color("B5"))) << "the page";
    const auto combos = ui::test::findViewsOfType<UtilityTrickCell>(page.comboContainerView());
    ASSERT_EQ(combos.size(), 2u);
    // The combo's bounds are brought into the page's coordinates, because the image is of the
    // page's view.
    const ui::Rect combo = combos.front()->convertRectToView(combos.front()->bounds(), page.view());
    ASSERT_LT(combo.maxY(), 667) << "the combos are on the first screen";
    // Four points in from the right and top edges is past the rounded corner, whose radius is 4.
    EXPECT_TRUE(widgetshots::drawnAs(at(image, combo.maxX() - 4, combo.y() + 4), color("S3"))) << "a combo";
    EXPECT_GT(count(image, page.baseProperty()[0]->convertRectToView(page.baseProperty()[0]->bounds(), page.view()),
                    color("T3"), 40),
              20)
        << "the names in T3";

    ui::View *first = page.containerViews().first();
    const auto lines = ui::test::findViewsOfType<LineView>(first);
    ASSERT_EQ(lines.size(), 1u);
    const ui::Rect line = lines.front()->convertRectToView(lines.front()->bounds(), page.view());
    // At scale 2 a line spans twice its width in pixels, so a half-point line is one row and more
    // than half of that row has to be L2.
    EXPECT_GT(count(image, line, color("L2"), 20), int(line.width())) << "the section's bottom line";
}

TEST_P(HeroTipsShotTest, TheStrategyPageWithRows)
{
    HeroDetailStrategyVC page;
    page.setData(hero("101"));
    place(&page);
    // Both conditions are needed: a request still running after the tenth row could change the
    // page while it is drawn.
    ASSERT_TRUE(ui::test::runUntil([&] { return page.infos().size() == 10 && page.runningRequests() == 0; },
                                   kHeroTipsWaitMs));
    page.view()->layoutIfNeeded();
    const QImage image = shot(&page, "hero-strategy-page");
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(page.tipsView()->isHidden());
    const double rowHeight = page.table()->cellForRow(ui::IndexPath::forRow(0, 0))->frame().height();
    EXPECT_TRUE(widgetshots::drawnAs(at(image, 372, 5), color("B2"))) << "the first row";
    // Rows start at the top of the page, so six row heights plus 5 points falls just inside the
    // seventh.
    EXPECT_TRUE(widgetshots::drawnAs(at(image, 372, rowHeight * 6 + 5), color("B2"))) << "the seventh row";
}

TEST_P(HeroTipsShotTest, TheStrategyPageWithNothingToShow)
{
    HeroDetailStrategyVC page;
    page.setData(hero("102"));
    place(&page);
    ASSERT_TRUE(ui::test::runUntil([&] { return !page.tipsView()->isHidden() && page.runningRequests() == 0; },
                                   kHeroTipsWaitMs));
    page.view()->layoutIfNeeded();
    const QImage image = shot(&page, "hero-strategy-page-empty");
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(widgetshots::drawnAs(at(image, 5, 5), color("B3"))) << "the tips view";
    ui::Label *text = page.tipTextLabel();
    const ui::Rect area = text->convertRectToView(text->bounds(), page.view());
    EXPECT_GT(area.y(), 667 / 2.0) << "under the middle";
    // The wanted grey is a fixed colour and not a theme key, so it is the same by day and by
    // night; the wide tolerance takes in the softened edges of the glyphs.
    EXPECT_GT(count(image, area, QColor(0xb8, 0xb8, 0xb8), 40), 20) << "\"该英雄没有攻略\" in b8b8b8";
}
