// The open cascading filter on a phone screen in the day and in the night
// theme, rendered to PNG under the test's sandbox (copied to $WIDGET_SHOTS
// when set); the pixels are checked where the bar, the panel, the column
// hairline, the tick and the dimmed cover fall.

#include "ThemeShotFixture.h"

#include "widgets/KXCascadeFilterSelectCell.h"
#include "widgets/KXCascadeFilterTableView.h"
#include "widgets/KXCascadeFilterView.h"

#include "core/KXThemeWindow.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const ui::Rect kCascadeShotScreen(0, 64, 320, 416);
constexpr double kCascadeShotBar = 36.5;
// Two pixels a point, as on the phone: hairlines half a point wide then fill a pixel.
constexpr double kCascadeShotScale = 2;

::testing::AssertionResult cascadeShotNear(const QColor &actual, const QColor &expected, int tolerance = 6)
{
    return widgetshots::drawnAs(actual, expected, tolerance);
}

QVariantMap cascadeShotEntry(const QString &name, const QVariantList &list = {})
{
    QVariantMap entry{{"name", name}, {"value", name}};
    if (!list.isEmpty())
        entry.insert("list", list);
    return entry;
}

class KXCascadeFilterViewShotTest : public ThemeShotFixture {
protected:
    void SetUp() override
    {
        ThemeShotFixture::SetUp();
        host.show();
    }
    // As the screen shows a colour, under the night cover when it is on.
    QColor onScreen(const QColor &c) const { return night() ? widgetshots::mix(c, Qt::black, 0.5) : c; }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, KXCascadeFilterViewShotTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(KXCascadeFilterViewShotTest, TheOpenFilterWithACommittedCity)
{
    auto *screen = new ui::View(kCascadeShotScreen);
    kxconfig::setConfigBackground(screen, "B2");
    window->addSubview(screen);
    // Built after the switch: the filter takes its colours when it is made.
    auto *filter = new KXCascadeFilterView();
    filter->setDataSources([](KXCascadeFilterView *, const KXCascadeFilterView::AddSection &add) {
        add("选大区",
            QVariantList{cascadeShotEntry("华东", {cascadeShotEntry("上海"), cascadeShotEntry("杭州")}),
                         cascadeShotEntry("华北", {cascadeShotEntry("北京")}), cascadeShotEntry("全部")},
            2);
        add("选性别", QVariantList{cascadeShotEntry("不限"), cascadeShotEntry("男"), cascadeShotEntry("女")}, 1);
        add("看榜单", QVariantList{cascadeShotEntry("最新"), cascadeShotEntry("日榜")}, 1);
    });
    filter->setDidSelectedItem([](KXCascadeFilterView *, const auto &, const auto &) {});
    filter->reloadSectionData();
    filter->showInView(screen);
    filter->openSection(0);
    window->layoutIfNeeded();
    ASSERT_EQ(filter->columns().size(), 2);
    KXCascadeFilterTableView *cities = filter->columns()[1];
    ui::test::tap(filter->columns()[0]->cellForRow(ui::IndexPath::forRow(1, 0)));
    window->layoutIfNeeded();
    auto *beijing = qobject_cast<KXCascadeFilterSelectCell *>(cities->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(beijing, nullptr);
    ui::test::tap(beijing);
    window->layoutIfNeeded();

    const QImage image = keep(ui::test::renderHost(&host, kCascadeShotScale), "cascade-filter-open");
    // Points of the screen view.
    const auto at = [&](double x, double y) {
        return image.pixelColor(int(x * kCascadeShotScale), int((kCascadeShotScreen.y() + y) * kCascadeShotScale));
    };
    EXPECT_TRUE(cascadeShotNear(at(3, 3), onScreen(color("B15")))) << "the bar";
    EXPECT_TRUE(cascadeShotNear(at(3, kCascadeShotBar + 3), onScreen(color("B12")))) << "the panel";
    EXPECT_TRUE(cascadeShotNear(at(316, kCascadeShotBar + 147), onScreen(color("B12")))) << "three rows tall";
    // The hairline on the column edge at 40 % of 320, from 127.5 to 128.
    EXPECT_TRUE(cascadeShotNear(at(127.6, kCascadeShotBar + 75), onScreen(color("L1"))));
    EXPECT_TRUE(cascadeShotNear(at(128.1, kCascadeShotBar + 75), onScreen(color("B12"))));
    EXPECT_TRUE(cascadeShotNear(at(127.1, kCascadeShotBar + 75), onScreen(color("B12"))));
    EXPECT_TRUE(cascadeShotNear(at(160, kCascadeShotBar + 200),
                                onScreen(widgetshots::mix(Qt::black, color("B2"), 0.4)), 8))
        << "the dimmed host below the panel";
    EXPECT_TRUE(cascadeShotNear(at(160, 416 - 2), onScreen(widgetshots::mix(Qt::black, color("B2"), 0.4)), 8))
        << "down to the host's bottom";

    // The tick of the committed city in the accent colour of the theme.
    const ui::Rect tick = beijing->statusImageView()->convertRectToView(beijing->statusImageView()->bounds(), nullptr);
    const QColor accent = onScreen(QColor(night() ? "#e0673a" : "#d74d1e"));
    int accentPixels = 0;
    for (int y = int(tick.y() * kCascadeShotScale); y < int(tick.maxY() * kCascadeShotScale); ++y)
        for (int x = int(tick.x() * kCascadeShotScale); x < int(tick.maxX() * kCascadeShotScale); ++x)
            accentPixels += cascadeShotNear(image.pixelColor(x, y), accent, 40) ? 1 : 0;
    EXPECT_GT(accentPixels, 40) << "the tick at " << tick.x() << ", " << tick.y();
    EXPECT_NEAR(tick.maxX(), 320 - 20, 0.5);

    // The bar's first title reads the city: text darker than the bar in its middle third.
    int textPixels = 0;
    const QColor bar = onScreen(color("B15"));
    for (int y = int((64 + 8) * kCascadeShotScale); y < int((64 + 28) * kCascadeShotScale); ++y)
        for (int x = int(20 * kCascadeShotScale); x < int(90 * kCascadeShotScale); ++x)
            textPixels += cascadeShotNear(image.pixelColor(x, y), bar, 24) ? 0 : 1;
    EXPECT_GT(textPixels, 80);
}
