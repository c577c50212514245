// A few item views at 375 points in the day and the night theme, saved and
// read back: the fetched pictures where the layout puts them, titles in
// their colour keys, the backgrounds and the title bar's picture.
#include "ItemPictureServer.h"

#include "../../widgets/ThemeShotFixture.h"

#include "guide/items/AGirdOne.h"
#include "guide/items/Album_Adapter08.h"
#include "guide/items/G1_Adapter01.h"
#include "guide/items/G1_Adapter04.h"
#include "guide/items/ItemViewClasses.h"

#include "community/model/VZFeedListData.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Label.h"

#include <QJsonDocument>

namespace {

constexpr double kItemShotScale = 2;

class ItemViewShotTest : public ThemeShotFixture, public ItemPictureServer {
protected:
    void SetUp() override
    {
        ThemeShotFixture::SetUp();
        host.setScreenSize(ui::Size(375, 667));
        ASSERT_TRUE(ItemViewClasses::registerAll());
    }

    template <class T>
    T *place(const QString &className, ui::View *on, double x, double y)
    {
        auto *view = dynamic_cast<T *>(ItemViewClasses::make(className));
        EXPECT_NE(view, nullptr);
        if (!view)
            return nullptr;
        const ui::Rect f = view->frame();
        view->setFrame(ui::Rect(x, y, f.width(), f.height()));
        on->addSubview(view);
        return view;
    }
    std::shared_ptr<KXSuperSubjecAliastListData> subject(const QString &name)
    {
        return KXSuperSubjecAliastListData::createWithJSON(
            QJsonObject{{"name", name}, {"exinfo", QJsonObject{{"pic", picture("pic")}}}});
    }
    static bool fetched(ui::ImageView *view)
    {
        return ui::test::runUntil([&] { return view->image() != kxplaceholder::imageWithType(9); }, 10000);
    }
    static QColor at(const QImage &shot, double x, double y)
    {
        return shot.pixelColor(int(x * kItemShotScale), int(y * kItemShotScale));
    }
    int pixelsOf(const QImage &shot, const ui::Rect &area, const QColor &wanted) const
    {
        return widgetshots::countPixels(shot, area, kItemShotScale,
                                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, wanted, 40); });
    }
    // The title bar picture's fill and its accent mark (the bundle's manifest).
    QColor barFill() const { return night() ? QColor("#2a2b30") : QColor("#ffffff"); }
    QColor barAccent() const { return night() ? QColor("#e0673a") : QColor("#d74d1e"); }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, ItemViewShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(ItemViewShotTest, GridListAndAlbumItemsAsDrawn)
{
    auto *page = new ui::View(ui::Rect(0, 0, 375, 667));
    kxconfig::setConfigBackground(page, "B1");
    window->addSubview(page);
    auto *grid = place<G1_Adapter01>("G1_Adapter01", page, 15, 15);
    auto *tile = place<AGirdOne>("AGirdOne", page, 195, 15);
    auto *bar = place<G1_Adapter04>("G1_Adapter04", page, 15, 160);
    auto *album = place<Album_Adapter08>("Album_Adapter08", page, 0, 380);
    ASSERT_TRUE(grid && tile && bar && album);
    grid->setData(subject("出装推荐"));
    bar->setData(VZFeedListData::createWithJSON(QJsonObject{{"title", "新手攻略"}}));
    album->setData(subject("英雄专辑"));
    ASSERT_TRUE(fetched(grid->imgView()));
    ASSERT_TRUE(fetched(album->img()));

    const QImage shot = keep(ui::test::render(page, kItemShotScale), "guide-items");
    ASSERT_EQ(shot.size(), QSize(750, 1334));
    const QColor served = pictureColor();

    // The grid item: its picture, the title in T3 on the view's B2.
    const ui::Rect picture = grid->convertRectToView(grid->imgView()->frame(), page);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, picture.center().x, picture.center().y), served, 12));
    const ui::Rect title = grid->convertRectToView(grid->titleLbl()->frame(), page);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, title.minX() + 3, title.minY() + 3), color("B2")));
    EXPECT_GT(pixelsOf(shot, title, color("T3")), 20) << "the subject's name";

    // The fixed tile: white under its title, the sample picture above.
    const ui::Rect tileTitle = tile->convertRectToView(tile->titleLbl()->frame(), page);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, tileTitle.minX() + 3, tileTitle.minY() + 3), Qt::white));
    const ui::Rect tilePicture = tile->convertRectToView(tile->imgView()->frame(), page);
    EXPECT_FALSE(widgetshots::isDrawnAs(at(shot, tilePicture.minX() + 3, tilePicture.minY() + 3), color("B1"), 2));

    // The title bar: its picture stretched from the middle keeps the mark
    // near its left end, the title after the inset.
    const ui::Rect barArea = bar->frame();
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, barArea.minX() + 8, barArea.center().y), barFill()));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, barArea.minX() + 14, barArea.center().y), barAccent()));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, barArea.maxX() - 30, barArea.center().y), barFill()));
    EXPECT_GT(pixelsOf(shot, ui::Rect(barArea.minX() + 32, barArea.minY(), 120, barArea.height()), color("T3")), 20);
    EXPECT_EQ(pixelsOf(shot, ui::Rect(barArea.minX() + 1, barArea.minY() + 10, 25, 30), color("T3")), 0)
        << "nothing of the title left of its inset";

    // The album: the B3 strip, the title in T2 on B2, the picture below.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 187, 380 + 5), color("B3")));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 5, 380 + 50), color("B2")));
    const ui::Rect label = album->convertRectToView(album->label()->frame(), page);
    EXPECT_GT(pixelsOf(shot, label, color("T2")), 20) << "the album's name";
    const ui::Rect albumPicture = album->convertRectToView(album->img()->frame(), page);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, albumPicture.center().x, albumPicture.center().y), served, 12));
}
