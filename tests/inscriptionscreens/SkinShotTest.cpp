// The skin gallery and the free and discount page in the day and the night
// theme, saved and read back: the gallery's blurred card shows through its
// tint, the page's headers, footers and turned ribbons by their pixels.
#include "InscriptionFixture.h"

#include "inscription/HeroDiscountCell.h"
#include "inscription/HeroDiscountInfoVC.h"
#include "inscription/HeroSkinVC.h"

#include "../network/RequestOutcome.h"
#include "support/DevServer.h"

#include "core/BaseLabel.h"
#include "core/kxcolor.h"
#include "herodb/HeroScreens.h"
#include "image/ImageLoader.h"
#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"
#include "ui/collection/CollectionView.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Pixels per point of the pictures, applied when a point is turned into a pixel.
constexpr double kSkinShotScale = 2;

// Unlike the inscription pictures, these need the bundle's heroes and skins, the registered hero
// screens and a request environment, all added on top of the shared screen setup.
class SkinShotTest : public inscriptiontest::Screens<ThemeShotFixture> {
protected:
    void SetUp() override
    {
        // The base installs the inscriptions' own pack, so the switch to the bundle's pack has to
        // come after it; the other way round the base would put its pack back.
        Screens::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
        inscriptiontest::useBundlePack();
        ASSERT_TRUE(HeroScreens::registerAll());
        // A disk cache folder of its own keeps these pictures apart from those in the default
        // cache.
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath() + "-shots");
        img::ImageLoader::setShared(loader);
    }
    void TearDown() override
    {
        // The requests and the shared loader go before the base takes the screens down. The
        // fixture's own pointer keeps the loader alive until the test object is destroyed.
        m_requests.tearDown();
        img::ImageLoader::setShared(nullptr);
        Screens::TearDown();
    }
    // The point is in the view's own coordinates and is converted to the root's, so a test can
    // name a spot on a header or a picture without knowing where the page placed it.
    QColor at(const QImage &shot, ui::View *view, const ui::Point &point, ui::View *root) const
    {
        const ui::Point p = view->convertPointToView(point, root);
        return shot.pixelColor(int(p.x * kSkinShotScale), int(p.y * kSkinShotScale));
    }

    std::shared_ptr<img::ImageLoader> loader;

private:
    testsupport::RequestEnvironment m_requests;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, SkinShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(SkinShotTest, TheGalleryOverItsBlurredCard)
{
    // Hero 108's cards from the development server, in a pack of their own.
    const QString images = testsupport::DevServer::shared().baseUrl() + "/files/images/";
    const QString folder = KXDataPackInstaller::packFolder() + "/" + KXDataPackInstaller::TableFolderName;
    // The file name carries the hero's id, the same "108" that the gallery is given below.
    heroequipment::writeFile(folder + "/tblheroskin/group/groupby_hero_id/108.json",
                             heroequipment::table(QJsonArray{
                                 QJsonObject{{"id", "10801"}, {"skin_name", "星夜"},
                                             {"small_image_url_ossdata", images + "halves.png?shot=1"}},
                                 QJsonObject{{"id", "10802"}, {"skin_name", "赤焰"},
                                             {"small_image_url_ossdata", images + "green.jpg?shot=2"}}}));
    heroequipment::writeFile(KXDataPackInstaller::packFolder() + "/" + KXDataPackInstaller::VersionFileName,
                             "\"packdata_version\": 99,");
    // Runs after both files are written; the shared manager is reset last, so that the gallery
    // reads the new tables and not rows already held.
    KXUpdateDataManager::updateLocalData();
    ModelDataManager::resetSharedManagerForTests();
    auto *gallery = new HeroSkinVC();
    // The hero is set before the push, so the gallery knows its skins by the time it is shown.
    gallery->setData("108");
    push(gallery);
    // The cards are loaded and blurred in the background; a picture taken earlier could miss the
    // blurred card.
    ASSERT_TRUE(ui::test::runUntil([&] { return gallery->allBlursDone(); }, 10000));
    ui::View *root = gallery->view();
    window->layoutIfNeeded();
    const QImage shot = keep(ui::test::render(root, kSkinShotScale), "skin-gallery");
    ASSERT_FALSE(shot.isNull());
    // Without a background image the two pictures compared below would be alike and the comparison
    // would say nothing.
    ASSERT_FALSE(gallery->bgImage()->image().isNull());
    const ui::Point corner(6, root->bounds().height() - 6);
    const QColor withBlur = at(shot, root, corner, root);
    // The same page is drawn again with nothing but the blurred image taken away, so a change at
    // the corner pixel comes from that image.
    gallery->bgImage()->setImage(ui::Image());
    const QImage bare = ui::test::render(root, kSkinShotScale);
    const QColor without = at(bare, root, corner, root);
    // The sum of the three channels' distances: (100, 90, 80) against (90, 80, 75) gives 10 + 10 +
    // 5 = 25, which would pass the limit of 20.
    const int difference = std::abs(withBlur.red() - without.red()) + std::abs(withBlur.green() - without.green()) +
                           std::abs(withBlur.blue() - without.blue());
    EXPECT_GT(difference, 20) << "the blurred card shows through the B14 tint";
}

TEST_P(SkinShotTest, TheDiscountPageWithItsHeadersFootersAndRibbons)
{
    auto *page = push(new HeroDiscountInfoVC());
    // The sections come with the page's request, so headers, footers and cells are looked up only
    // after loading has ended.
    ASSERT_TRUE(ui::test::runUntil([&] { return !page->isLoading(); }, 10000));
    window->layoutIfNeeded();
    ui::test::runFor(100);
    ui::View *root = page->view();
    const QImage shot = keep(ui::test::render(root, kSkinShotScale), "discount-page");
    ASSERT_FALSE(shot.isNull());
    ui::CollectionView *grid = page->collectionView();
    ui::View *header = grid->supplementaryView(ui::CollectionView::ElementKindSectionHeader, {0, 0});
    // The lookup can give null, for instance for a section that is not laid out, so it is checked
    // before its bounds are used.
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, header, ui::Point(header->bounds().width() - 4, 20), root),
                                     color("S2"), 3))
        << "the header's S2";
    ui::View *footer = grid->supplementaryView(ui::CollectionView::ElementKindSectionFooter, {0, 0});
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, footer, ui::Point(100, 6), root), color("B3"), 3)) << "the footer's B3";

    auto *cell = qobject_cast<HeroDiscountCell *>(grid->cellForItem({1, 0}));
    ASSERT_NE(cell, nullptr);
    ui::View *picture = cell->heroImage();
    // The ribbon's middle line crosses the picture's diagonal 20 points from the top left corner,
    // at c = 20 / 1.414 = 14.14 on both axes. Points on that line have x + y = 28.28.
    const double c = 20 / std::sqrt(2.0);
    const QColor red = kxcolor::kx_colorWithHexString("ff3b2d");
    // Along the turned ribbon, past its text, the red runs; across it, 10
    // points off, it ends.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, picture, ui::Point(c + 11.3, c - 11.3), root), red, 30));
    // The other end of the same line: (2.8, 25.4) is 11.3 * 1.414 = 16 points from the middle, as
    // (25.4, 2.8) is on the first.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, picture, ui::Point(c - 11.3, c + 11.3), root), red, 30));
    // Both coordinates grow by 7.07, which moves 10 points straight across the ribbon, to (21.2,
    // 21.2).
    EXPECT_FALSE(widgetshots::isDrawnAs(at(shot, picture, ui::Point(c + 7.07, c + 7.07), root), red, 30));
    // Still on the middle line, but at (36.1, -7.9), above the picture's top edge. Red there would
    // mean that the ribbon is drawn outside the picture.
    EXPECT_FALSE(widgetshots::isDrawnAs(at(shot, picture, ui::Point(c + 22, c - 22), root), red, 30))
        << "clipped at the picture's edge";
}
