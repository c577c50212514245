// The skin gallery against the development server: one page per skin of the
// pack's skin file, the centred skin's name and dot, its card blurred as the
// background once the card fetches have reported, and the full-screen viewer
// on the skins' large pictures.
#include "HeroDetailFixture.h"

#include "inscription/HeroSkinCell.h"
#include "inscription/HeroSkinVC.h"

#include "comment/ZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewerDatasource.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "herodb/HeroScreens.h"
#include "image/ImageLoader.h"
#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"
#include "support/DevServer.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/PageControl.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/OutlineLabel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Drives the gallery through a navigation push, over skin rows written to a pack on disk and
// pictures fetched from the development server. Each test installs its rows before a gallery is
// given its hero, because the rows are looked up in whichever pack is in use at the time. Card
// fetches and blurs finish later, so background checks either wait for them or hold one picture on
// the server to freeze the half-loaded state. The shared image loader, the pack folder and the
// server's hold outlive a single test, so SetUp replaces the first and TearDown undoes all three.
class HeroSkinVCTest : public HeroDetailFixture {
protected:
    void SetUp() override
    {
        HeroDetailFixture::SetUp();
        ASSERT_TRUE(HeroScreens::registerAll()) << "the viewer's hook";
        // The loader gets a disk folder of its own and is made the shared one before a gallery
        // opens. The viewer test later loads through this same object to fill the cache that the
        // viewer's default picture comes from.
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath() + "-skins");
        img::ImageLoader::setShared(loader);
        // Fresh addresses per run: no cache of an earlier run answers.
        tag = QString::number(QDateTime::currentMSecsSinceEpoch());
    }
    void TearDown() override
    {
        // Released here as well as in the test that holds it: a failed ASSERT leaves that test
        // early, and the picture would stay held for the tests after it.
        testsupport::DevServer::shared().post("/__admin/release", "path=images/halves.png");
        // The folder goes before the data is read again; the other way round, the version 99 pack
        // would still be found.
        QDir(KXDataPackInstaller::packFolder()).removeRecursively();
        KXUpdateDataManager::updateLocalData();
        HeroDetailFixture::TearDown();
        // The shared pointer is cleared only after the base teardown, so whatever that takes down
        // still has a loader, and before the reference held here is dropped.
        img::ImageLoader::setShared(nullptr);
        loader.reset();
    }
    QString picture(const QString &file, int n) const
    {
        // The number after the tag keeps addresses apart even when the file is the same: skins 1
        // and 3 both use green.jpg but end in 0 and 2. Blurs are keyed by address, so equal
        // addresses would share one entry. The tag is set in SetUp, so this can't be called
        // earlier.
        return testsupport::DevServer::shared().baseUrl() + "/files/images/" + file + "?s=" + tag +
               QString::number(n);
    }
    // Four skins of hero 108: two green cards, a halved one, a broken one.
    QJsonArray fourSkins() const
    {
        // Small pictures are numbered 0 to 3 and large ones 10 to 13. Row i = 1, for example, is
        // id 10802 with halves.png number 1 as its card and halves.png number 11 as its large
        // picture. It is the only card that uses halves.png, so holding that file delays just this
        // blur.
        const QStringList cards = {"green.jpg", "halves.png", "green.jpg", "broken.png"};
        QJsonArray rows;
        for (int i = 0; i < 4; ++i)
            rows.append(QJsonObject{{"id", QString("1080%1").arg(i + 1)},
                                    {"hero_id", "108"},
                                    {"skin_name", QString("皮肤%1").arg(i + 1)},
                                    {"small_image_url_ossdata", picture(cards[i], i)},
                                    {"big_image_url_ossdata", picture("halves.png", 10 + i)}});
        return rows;
    }
    // A pack newer than the bundle's with hero 108's skin file, in use now.
    static void installSkins(const QJsonArray &rows)
    {
        const QString root = KXDataPackInstaller::packFolder();
        // An ASSERT inside a lambda returns from the lambda alone: a file that can't be opened
        // marks the test as failed, but the steps below still run.
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        };
        // The table is split by hero, and the file name fixes the hero to 108 whatever the rows
        // say. Any other id finds no file in this pack.
        write(root + "/" + KXDataPackInstaller::TableFolderName + "/tblheroskin/group/groupby_hero_id/108.json",
              QJsonDocument(QJsonObject{{"data", rows}}).toJson());
        write(root + "/" + KXDataPackInstaller::VersionFileName, "\"packdata_version\": 99,");
        // The version file has to be written by now, since this call reads the local version that
        // makes the pack count as newer than the bundle's.
        KXUpdateDataManager::updateLocalData();
        ASSERT_TRUE(KXUpdateDataManager::useDownloadedPack());
        // Comes last, so that the next reader starts on the new pack instead of keeping records of
        // the one before.
        ModelDataManager::resetSharedManagerForTests();
    }
    HeroSkinVC *openGallery()
    {
        auto *gallery = new HeroSkinVC();
        // The hero is set before the push, so the rows are known when the view is built.
        gallery->setData("108");
        navigation->pushViewController(gallery, false);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(ui::test::runUntil([gallery] { return gallery->appearance() == ui::ViewController::Appearance::Appeared; }));
        window->layoutIfNeeded();
        return gallery;
    }
    static bool waitForBlurs(HeroSkinVC *gallery)
    {
        // Done means that every card has reported, failures included: with the four skins this
        // turns true with only three blurs stored.
        return ui::test::runUntil([gallery] { return gallery->allBlursDone(); }, 10000);
    }
    static ui::Image blurOf(HeroSkinVC *gallery, int index)
    {
        // A skin without a blur gives a null image, since value() returns a default for a missing
        // key. Callers can therefore compare the background with this for the broken card too.
        return gallery->blursImage().value(gallery->allHeroSkin().at(index)->small_image_url_ossdata);
    }
    static void pageTo(HeroSkinVC *gallery, int index)
    {
        // Moves without animation, so the name, dot and background can be checked on the next line
        // without running the event loop.
        gallery->skinView()->scrollToPage(index, false);
    }

    std::shared_ptr<img::ImageLoader> loader;
    QString tag;
};

TEST_F(HeroSkinVCTest, FourSkinsShowFourDotsTheFirstNameAndTheCentredSkinsBlurOnceFetched)
{
    installSkins(fourSkins());
    HeroSkinVC *gallery = openGallery();
    EXPECT_EQ(gallery->title(), "英雄皮肤");
    EXPECT_EQ(recordedEvents().count("heroWay_skin"), 1);
    EXPECT_EQ(gallery->pgControl()->numberOfPages(), 4);
    EXPECT_EQ(gallery->pgControl()->currentPage(), 0);
    EXPECT_FALSE(gallery->pgControl()->isUserInteractionEnabled());
    EXPECT_EQ(gallery->name()->text(), "皮肤1");
    ASSERT_TRUE(waitForBlurs(gallery));
    EXPECT_EQ(gallery->blursImage().size(), 3) << "the broken card gets no blur";
    ASSERT_FALSE(blurOf(gallery, 0).isNull());
    EXPECT_EQ(gallery->bgImage()->image(), blurOf(gallery, 0));
    EXPECT_NE(blurOf(gallery, 0), blurOf(gallery, 1)) << "each card its own blur";

    const struct {
        int page;
        const char *name;
        bool background;
    } steps[] = {{2, "皮肤3", true}, {0, "皮肤1", true}, {3, "皮肤4", false}};
    for (const auto &s : steps) {
        pageTo(gallery, s.page);
        EXPECT_EQ(gallery->name()->text(), s.name);
        EXPECT_EQ(gallery->pgControl()->currentPage(), s.page);
        // For the broken card both sides are null and this holds trivially. The next check pins
        // down which pages must have a picture, so a missing blur on page 0 or 2 can't pass as
        // equal.
        EXPECT_EQ(gallery->bgImage()->image(), blurOf(gallery, s.page)) << s.name;
        EXPECT_EQ(gallery->bgImage()->image().isNull(), !s.background) << s.name;
    }
    // A drag that comes back to the same page changes nothing.
    pageTo(gallery, 2);
    const ui::Image before = gallery->bgImage()->image();
    // Moves only 20 points to the left, too little to turn the page. The scroll view then needs
    // time to glide back, so the state is read once it has stopped decelerating.
    ui::test::pan(window, {200, 200}, {180, 200}, 2.0);
    ui::test::runUntil([&] { return !gallery->skinView()->scrollView()->isDecelerating(); });
    EXPECT_EQ(gallery->skinView()->currentPage(), 2);
    EXPECT_EQ(gallery->name()->text(), "皮肤3");
    EXPECT_EQ(gallery->bgImage()->image(), before);
}

TEST_F(HeroSkinVCTest, PagingOnBeforeTheFetchesEndShowsNoBackgroundUntilTheLast)
{
    auto &server = testsupport::DevServer::shared();
    // The hold is in place before the gallery opens, as opening it starts the card fetches.
    server.post("/__admin/hold", "path=images/halves.png&bytes=0");
    installSkins(fourSkins());
    HeroSkinVC *gallery = openGallery();
    // The count settles at 2 here: skins 1 and 3 have blurs, skin 4 fails without one, and skin 2
    // is held.
    ASSERT_TRUE(ui::test::runUntil([&] { return gallery->blursImage().size() == 2; }, 10000))
        << "the green cards, not the held one";
    pageTo(gallery, 2);
    EXPECT_EQ(gallery->name()->text(), "皮肤3");
    EXPECT_EQ(gallery->bgImage()->image(), blurOf(gallery, 2)) << "cached already";
    pageTo(gallery, 1);
    EXPECT_TRUE(gallery->bgImage()->image().isNull()) << "its card is still on the way";
    EXPECT_FALSE(gallery->allBlursDone());
    server.post("/__admin/release", "path=images/halves.png");
    // Nothing pages between the release and the checks below, so the background can only have been
    // set by the gallery itself when the last card reported.
    ASSERT_TRUE(waitForBlurs(gallery));
    // Needed beside the comparison that follows, which would also hold if both images were null.
    EXPECT_FALSE(gallery->bgImage()->image().isNull());
    EXPECT_EQ(gallery->bgImage()->image(), blurOf(gallery, 1)) << "the centred skin's, once all reported";
}

TEST_F(HeroSkinVCTest, PagesAreSizedFromTheScreenWidthAndTheirSidesAreAtNinetyPercent)
{
    installSkins(fourSkins());
    const struct {
        double width;
        ui::Size page;
    } cases[] = {{375, {225, 300}}, {320, {192, 256}}};
    // The width is 0.6 of the screen's and the height 4/3 of that: 375 gives 225 by 300, and 320
    // gives 192 by 256. The screen height stays at 667 and plays no part in the expected sizes.
    for (const auto &c : cases) {
        host->setScreenSize(ui::Size(c.width, 667));
        EXPECT_EQ(HeroSkinVC::pageSize(), c.page) << c.width;
    }
    // The loop leaves the screen at 320, while the page size expected below is the one for 375.
    host->setScreenSize(ui::Size(375, 667));
    HeroSkinVC *gallery = openGallery();
    const auto &pages = gallery->skinView()->visiblePages();
    // On the first page there is no left neighbour, so the visible pages are the centred one and
    // the one to its right.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages.at(0)->bounds().size, ui::Size(225, 300));
    EXPECT_DOUBLE_EQ(pages.at(1)->transform().a, 0.9);
    EXPECT_DOUBLE_EQ(pages.at(1)->alpha(), 1.0) << "side pages are not faded";
    EXPECT_EQ(gallery->filterView()->frame(), gallery->view()->bounds());
    EXPECT_EQ(kxconfig::configBackground(gallery->filterView()), "B14");

    const QList<QColor> colors = KXAppEngine::arrayForColorKey("T11");
    // Guards last() and first(), which must not be called on an empty list. The gradient runs
    // through the theme's colours backwards, from the last to the first.
    ASSERT_FALSE(colors.isEmpty());
    EXPECT_EQ(gallery->name()->gradientStartColor(), colors.last());
    EXPECT_EQ(gallery->name()->gradientEndColor(), colors.first());
    EXPECT_EQ(gallery->name()->textColor(), QColor(Qt::white));
    EXPECT_EQ(gallery->name()->textShadowColor(), QColor::fromRgbF(0, 0, 0, 0.3));
    EXPECT_EQ(gallery->name()->textShadowOffset(), ui::Size(0, 1.5));
}

TEST_F(HeroSkinVCTest, ATapOpensTheViewerOnTheLargePicturesOfEverySkin)
{
    installSkins(fourSkins());
    HeroSkinVC *gallery = openGallery();
    pageTo(gallery, 1);
    // With page 1 centred, pages 0, 1 and 2 are visible, so position 1 in the list is the centred
    // page. On page 0 the same position would be its right neighbour.
    auto *page = qobject_cast<HeroSkinCell *>(gallery->skinView()->visiblePages().at(1));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->imageView()->gestureRecognizers().size(), 1u) << "one viewer tap, for its index only";
    ui::test::tap(page->imageView());
    ZKFacebookImageViewer *viewer = nullptr;
    // The viewer may be added some turns of the loop after the tap. The search assigns the cast's
    // result as it goes, so the pointer is set exactly when the wait succeeds.
    ASSERT_TRUE(ui::test::runUntil([&] {
        for (ui::ViewController *child : navigation->childViewControllers())
            if ((viewer = dynamic_cast<ZKFacebookImageViewer *>(child)))
                return true;
        return false;
    }));
    EXPECT_EQ(viewer->initialIndex(), 1);
    ZKFacebookImageViewerDatasource *source = viewer->imageDatasource();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->numberImagesForImageViewer(*viewer), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(source->imageURLAtIndex(i, *viewer).toString(), picture("halves.png", 10 + i)) << i;

    // The default: the cached large picture, else placeholder 10.
    EXPECT_EQ(source->imageDefaultAtIndex(0, *viewer), kxplaceholder::imageWithType(10));
    bool loaded = false;
    // Loads skin 1's large picture by the address the viewer uses, ending in 10. Skin 4's address
    // ends in 13, so it keeps the placeholder although the file behind it is the same.
    loader->load(QUrl(picture("halves.png", 10)), img::LoadDefault, {}, [&](const img::LoadResult &) { loaded = true; });
    ASSERT_TRUE(ui::test::runUntil([&] { return loaded; }, 5000));
    EXPECT_NE(source->imageDefaultAtIndex(0, *viewer), kxplaceholder::imageWithType(10));
    EXPECT_EQ(source->imageDefaultAtIndex(3, *viewer), kxplaceholder::imageWithType(10));
}

TEST_F(HeroSkinVCTest, AHeroWithoutASkinFileHasNoPagesDotsOrBackground)
{
    // This writes an empty file for hero 108, while the gallery asks for 999, which has no file at
    // all. The helper that opens a gallery is not used because it always sets 108.
    installSkins({});
    auto *gallery = new HeroSkinVC();
    gallery->setData("999");
    EXPECT_TRUE(gallery->firstName().isEmpty());
    EXPECT_TRUE(gallery->allHeroSkin().isEmpty());
    navigation->pushViewController(gallery, false);
    ASSERT_TRUE(ui::test::runUntil([gallery] { return gallery->appearance() == ui::ViewController::Appearance::Appeared; }));
    EXPECT_TRUE(gallery->skinView()->visiblePages().empty());
    EXPECT_EQ(gallery->pgControl()->numberOfPages(), 0);
    EXPECT_TRUE(gallery->name()->text().isEmpty());
    // Gives a late callback the chance to set a background before its absence is checked.
    ui::test::runFor(50);
    EXPECT_TRUE(gallery->bgImage()->image().isNull());
}
