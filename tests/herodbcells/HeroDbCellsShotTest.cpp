// A hero cell with two price lines and the filter bar with its type panel
// open, in the day and the night theme, saved and read back; pixels are
// checked on the cell's background, the name's ink, the bar's buttons, the
// pre-selected option and the dimming cover.

#include "herodb/HeroInfoData.h"
#include "herodb/HeroListCell.h"
#include "herodb/JVSelector.h"
#include "herodb/ModelDataManager.h"

#include "../widgets/ThemeShotFixture.h"

#include "layout/Constraints.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kHeroDbCellsShotScale = 2;

class HeroDbCellsShotTest : public ThemeShotFixture {
protected:
    void TearDown() override
    {
        ModelDataManager::resetSharedManagerForTests();
        ThemeShotFixture::TearDown();
    }
    int count(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 40)
    {
        return widgetshots::countPixels(shot, area, kHeroDbCellsShotScale, [&](const QColor &c) {
            return bool(widgetshots::drawnAs(c, wanted, tolerance));
        });
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, HeroDbCellsShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(HeroDbCellsShotTest, AHeroCellWithGoldAndCoupons)
{
    ModelDataManager::resetSharedManagerForTests();
    ModelDataManager::shareManager().setAllHeroTypes(ModelDataManager::HeroTypeMap{});
    auto hero = std::make_shared<HeroInfoData>();
    hero->name = QStringLiteral("程咬金");
    hero->herotype = QStringLiteral("3");
    hero->price_gold = QStringLiteral("8888");
    hero->price_diamond = QStringLiteral("0");
    hero->price_countout = QStringLiteral("388");
    auto *cell = new HeroListCell();
    window->addSubview(cell);
    cell->setData(hero, QStringLiteral("全部"));
    window->layoutIfNeeded();
    const QImage shot = keep(ui::test::render(cell, kHeroDbCellsShotScale), "hero-list-cell");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(2, int(96 * 2)), color("B5"))) << "the cell in B5";
    EXPECT_GT(count(shot, cell->heroName()->frame(), color("T6"), 30), 20) << "the name in T6";
    EXPECT_GT(count(shot, cell->goldImage()->frame(), QColor("#f2b632"), 30), 20) << "the gold picture";
    EXPECT_GT(count(shot, cell->diamondImage()->frame(), QColor("#e0574a"), 30), 20) << "the coupon picture";
}

TEST_P(HeroDbCellsShotTest, TheFilterBarWithTheTypePanelOpen)
{
    auto *page = new ui::View(ui::Rect(0, 0, 375, 300));
    window->addSubview(page);
    auto *bar = JVSelector::initWithArray(QVariantList{
        QVariantMap{{"类型", QStringList{"全部", "坦克", "战士", "刺客", "法师"}}},
        QVariantMap{{"排序", QStringList{"上架时间", "金币", "钻石", "点券"}}},
    });
    page->addSubview(bar);
    ui::constraints::make(bar, [&](ui::ConstraintMaker &make) {
        make.top().leading().trailing().equalTo(page);
    });
    window->layoutIfNeeded();
    ui::test::tap(bar->allParrentBtns().front());
    window->layoutIfNeeded();
    ASSERT_EQ(bar->optionButtons().size(), 5u);
    const QImage shot = keep(ui::test::render(page, kHeroDbCellsShotScale), "jv-selector-open");
    ASSERT_FALSE(shot.isNull());
    const ui::Rect open = bar->allParrentBtns().front()->frame();
    const ui::Rect closed = bar->allParrentBtns().back()->frame();
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(open.minX() + 4) * 2, 4), color("S3"))) << "open group";
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(closed.minX() + 4) * 2, 4), color("S2"))) << "other group";
    const ui::Rect chosen = bar->optionButtons().front()->frame();
    EXPECT_GT(count(shot, ui::Rect(chosen.minX(), 35.5 + chosen.minY(), chosen.width(), chosen.height()),
                    QColor("#2669bf"), 30),
              40)
        << "the pre-selected 全部 with its border";
    const ui::Rect second = bar->optionButtons().at(1)->frame();
    EXPECT_TRUE(widgetshots::drawnAs(
        shot.pixelColor(int(second.minX() + 4) * 2, int(35.5 + second.minY() + 4) * 2), QColor("#dfe0e1")))
        << "an option not chosen";
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(4, 295 * 2), color("B14"), 10)) << "the cover";
}
