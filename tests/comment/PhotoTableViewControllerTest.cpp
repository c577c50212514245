/*
 * Drives the album list and the photo grid it opens by tapping them over photos written to a
 * sandbox, then checks the screen, the selection and the files left on disk. Photos are written
 * before the picker is presented, and the last argument of writeSolid sets their age, a higher
 * number being newer. With a camera roll present the grid covers the list by itself, so tests that
 * need the list wait for the grid and then go back. The checks of limits, title colours and the
 * shared library object need no presented picker.
 */
#include "PhotoPickerFixture.h"

#include "comment/PhotoMainCell.h"
#include "core/KXAppEngine.h"
#include "core/LogCapture.h"
#include "core/BaseLabel.h"

#include "ui/controllers/NavigationItem.h"
#include "ui/text/AttributedString.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A picture's middle colour tells which photo it came from, so photos that a check must tell apart
// need different colours.
const QColor kPhotoListTestRed(220, 40, 40);
const QColor kPhotoListTestGreen(40, 190, 60);
const QColor kPhotoListTestBlue(40, 60, 210);

} // namespace

class PhotoTableViewControllerTest : public PhotoPickerFixture {
protected:
    // Back from the grid that opened by itself to the list.
    PhotoTableViewController *backToList()
    {
        // Needs a grid on top, as the button leads back from there. Callers compare the result
        // with the picker they presented, which proves that the same list came back and not a new
        // one.
        tapBarButton("相册");
        return waitForTop<PhotoTableViewController>();
    }
    static QStringList rowTexts(PhotoTableViewController *picker)
    {
        QStringList texts;
        for (int row = 0; row < picker->tableView()->numberOfRows(0); ++row) {
            // A missing cell, or one of another class, becomes a text instead of a crash, so
            // comparing the whole list still shows which row went wrong.
            auto *cell = dynamic_cast<PhotoMainCell *>(picker->tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
            texts << (cell ? cell->title()->text() : QStringLiteral("<no cell>"));
        }
        return texts;
    }
};

TEST_F(PhotoTableViewControllerTest, TheLimitIsTheGivenCountFromOneUpAndNineOtherwise)
{
    const struct {
        const char *desc;
        qint64 given;
        qint64 limit;
    } cases[] = {
        {"zero", 0, 9}, {"negative", -1, 9}, {"one", 1, 1}, {"the post editor's", 9, 9}, {"more than nine", 12, 12},
    };
    // List and grid must apply the same rule: 0 and -1 fall back to 9, while 1 and 12 stay as
    // given, so 9 is a default and not a ceiling.
    for (const auto &c : cases) {
        PhotoTableViewController list(c.given);
        EXPECT_EQ(list.postImageCount(), c.limit) << c.desc;
        // The list holds its selection through a pointer, which must be there even when no opener
        // has handed one in.
        EXPECT_TRUE(list.preArray() && list.preArray()->isEmpty()) << c.desc;
        PhotoCollection_Board grid(c.given);
        EXPECT_EQ(grid.postImageCount(), c.limit) << c.desc;
        EXPECT_TRUE(grid.preArray().isEmpty()) << c.desc;
    }
    PhotoTableViewController plain;
    EXPECT_EQ(plain.postImageCount(), 9);
}

TEST_F(PhotoTableViewControllerTest, AlbumsAreListedWithTheirPhotoCountsColouredFromTheBracket)
{
    // The roll and the stream lie in folders with English names and must be listed under Chinese
    // titles, whereas 旅行 keeps its folder's name.
    writeSolid("Camera Roll", "IMG_0001.JPG", kPhotoListTestRed, 1);
    writeSolid("Camera Roll", "IMG_0002.JPG", kPhotoListTestGreen, 2);
    writeSolid("My Photo Stream", "s.jpg", kPhotoListTestBlue, 3);
    writeSolid("旅行", "a.png", kPhotoListTestRed, 4);
    writeSolid("旅行", "b.png", kPhotoListTestGreen, 5);
    writeSolid("旅行", "c.png", kPhotoListTestBlue, 6);
    // Movies are no photos: they neither count nor keep an album listed.
    sandbox.writeFile("Documents/PhotoLibrary/旅行/clip.mov", "movie");
    sandbox.writeFile("Documents/PhotoLibrary/Videos/clip.mov", "movie");
    // An album without photos gets no row, so these five folders must give three rows.
    makeAlbum("Empty");

    PhotoTableViewController *picker = present(new PhotoTableViewController());
    ASSERT_NE(waitForTop<PhotoCollection_Board>(), nullptr) << "the roll's grid opens by itself";
    ASSERT_EQ(backToList(), picker);

    EXPECT_EQ(picker->title(), "相册");
    EXPECT_TRUE(picker->navigationItem()->hidesBackButton());
    EXPECT_NE(barButton("取消"), nullptr);
    EXPECT_EQ(navigation()->navigationBar()->titleTextAttributes().foregroundColor,
              KXAppEngine::colorForColorKey("T11"));
    ASSERT_EQ(rowTexts(picker), QStringList({"相机胶卷（2）", "我的照片流（1）", "旅行（3）"}));

    const QColor name = KXAppEngine::colorForColorKey("T3");
    const QColor count = KXAppEngine::colorForColorKey("T2");
    // With one colour for both keys, the checks below would pass even if the count were never
    // coloured.
    ASSERT_NE(name, count) << "the check needs two colours";
    for (int row = 0; row < 3; ++row) {
        auto *cell = dynamic_cast<PhotoMainCell *>(picker->tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr);
        const ui::AttributedString &text = cell->title()->attributedText();
        // In "旅行（3）" the full-width bracket is at index 2 of 5 characters, so the runs must be {0,
        // 2} for the name and {2, 3} for the count with both its brackets.
        const int bracket = int(text.string().indexOf("（"));
        // Comparing the runs rules out a further split inside the name or the count, so a few
        // sampled characters are enough to check the colours.
        std::vector<std::pair<int, int>> runs;
        for (const auto &run : text.runs())
            runs.emplace_back(run.range.location, run.range.length);
        EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{0, bracket}, {bracket, text.length() - bracket}}))
            << row;
        EXPECT_EQ(text.attributesAt(0).foregroundColor, name) << row;
        EXPECT_EQ(text.attributesAt(bracket).foregroundColor, count) << row;
        EXPECT_EQ(text.attributesAt(text.length() - 1).foregroundColor, count) << row;
        EXPECT_EQ(cell->title()->textColor(), name) << row;
        EXPECT_EQ(picker->tableView()->rectForRow(ui::IndexPath::forRow(row, 0)).height(), 70) << row;
        EXPECT_FALSE(cell->faceImage()->image().isNull()) << "the cover of row " << row;
    }
    // The cover is the album's newest photo.
    auto *roll = dynamic_cast<PhotoMainCell *>(picker->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    // Green is IMG_0002, written with the higher number; red would mean that the cover came from
    // the older photo.
    EXPECT_TRUE(near(middle(roll->faceImage()->image().qimage()), kPhotoListTestGreen));
}

TEST_F(PhotoTableViewControllerTest, TheTitleColoursAnyTextAndEmptiesABlankOne)
{
    PhotoMainCell cell;
    const QColor name(Qt::red);
    const QColor count(Qt::blue);
    const struct {
        const char *desc;
        QString text;
        QString shown;
        int countFrom;   // -1: all in the name's colour
    } cases[] = {
        {"a count", "旅行（3）", "旅行（3）", 2},
        {"a bracket in the name", "A（B（12）", "A（B（12）", 1},
        {"no bracket", "旅行", "旅行", -1},
        {"blank", "   ", "", -1},
        {"the null word", "(null)", "", -1},
    };
    for (const auto &c : cases) {
        // The text has to be in place first: setContentColor is given only colours and works on
        // what the title holds.
        cell.title()->setText(c.text);
        cell.setContentColor(name, count);
        const ui::AttributedString &text = cell.title()->attributedText();
        EXPECT_EQ(text.string(), c.shown) << c.desc;
        EXPECT_EQ(cell.title()->textColor(), name) << c.desc;
        // In "A（B（12）" the colour changes at the first bracket, index 1, not at the one before the
        // number. With -1 the name's colour is expected throughout, and an emptied title has
        // length 0, so nothing is left to check.
        for (int i = 0; i < text.length(); ++i)
            EXPECT_EQ(text.attributesAt(i).foregroundColor, c.countFrom >= 0 && i >= c.countFrom ? count : name)
                << c.desc << " at " << i;
    }
}

TEST_F(PhotoTableViewControllerTest, AnEmptyRollIsListedWithZeroAndStillOpensItsGrid)
{
    // Both albums are empty, yet only the roll gets a row: it is exempt from the rule that drops
    // albums without photos.
    makeAlbum("Camera Roll");
    makeAlbum("Empty");
    PhotoTableViewController *picker = present(new PhotoTableViewController(3));
    PhotoCollection_Board *grid = waitForTop<PhotoCollection_Board>();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isCameraRoll());
    EXPECT_EQ(grid->title(), "相机胶卷");
    // The list passes its own limit on to the grid; 3 differs from the default 9, so a grid opened
    // without it would fail here.
    EXPECT_EQ(grid->postImageCount(), 3);
    EXPECT_EQ(grid->collectionViewNumberOfItemsInSection(*grid->collectionview(), 0), 1) << "the camera tile alone";
    ASSERT_EQ(backToList(), picker);
    EXPECT_EQ(rowTexts(picker), QStringList({"相机胶卷（0）"}));
}

TEST_F(PhotoTableViewControllerTest, WithoutARollTheListStaysAndARowOpensItsAlbum)
{
    writeSolid("旅行", "a.png", kPhotoListTestRed, 1);
    writeSolid("旅行", "b.png", kPhotoListTestBlue, 2);
    PhotoTableViewController *picker = present(new PhotoTableViewController());
    ui::test::runUntil([picker] { return picker->tableView()->numberOfRows(0) > 0; });
    // Nothing signals that a grid will not come, so events run a little longer after the rows have
    // arrived before the screens are counted.
    ui::test::runFor(50);
    EXPECT_EQ(navigation()->viewControllers().size(), 1u) << "no grid opened by itself";
    ASSERT_EQ(rowTexts(picker), QStringList({"旅行（2）"}));

    ui::test::tap(picker->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    PhotoCollection_Board *grid = waitForTop<PhotoCollection_Board>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->title(), "旅行");
    EXPECT_FALSE(grid->isCameraRoll());
    EXPECT_EQ(fileNames(grid->assets()), QStringList({"b.png", "a.png"})) << "newest first";
}

TEST_F(PhotoTableViewControllerTest, CancelClosesThePickerFromEitherScreenWithoutPostingOrWriting)
{
    for (const bool fromGrid : {true, false}) {
        SCOPED_TRACE(fromGrid ? "from the grid" : "from the list");
        writeSolid("Camera Roll", "IMG_0001.JPG", kPhotoListTestRed, 1);
        auto *picker = new PhotoTableViewController();
        // Shared with the block, so the counter stays valid however long the picker keeps the
        // block.
        auto popped = std::make_shared<int>(0);
        picker->setPopBlock([popped] { ++*popped; });
        PhotoCollection_Board *grid = openRoll(picker);
        ASSERT_NE(grid, nullptr);
        // Tile 0 of the roll is the camera, so 1 is the photo. Something must be ticked, or
        // cancelling would have nothing to post or write anyway.
        tapTile(grid, 1);
        ASSERT_EQ(grid->data().size(), 1);
        if (!fromGrid)
            ASSERT_NE(backToList(), nullptr);
        tapBarButton("取消");
        EXPECT_TRUE(dismissed());
        // A post or a file that came late would slip past checks made at once.
        ui::test::runFor(50);
        EXPECT_TRUE(posts.empty());
        EXPECT_TRUE(QDir(KXPickedPhoto::folderPath()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(*popped, 0) << "the opener's block is kept, never run";
    }
}

TEST_F(PhotoTableViewControllerTest, RefusedAccessShowsOneAlertAndAnEmptyList)
{
    // With a photo in the library, the empty list below can only come from the refusal.
    writeSolid("Camera Roll", "IMG_0001.JPG", kPhotoListTestRed, 1);
    photos::AssetsLibrary::setAuthorizationStatus(photos::AuthorizationStatus::Denied);
    LogCapture log;
    PhotoTableViewController *picker = present(new PhotoTableViewController());
    ASSERT_TRUE(ui::test::runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
    // The wait above ends at the first alert; the extra time gives a second one the chance to show
    // up and fail the count.
    ui::test::runFor(50);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "请打开 设置-隐私-照片 来进行设置");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitle(0), "确定");
    EXPECT_TRUE(log.texts(fnd::log::Level::Error).contains("无法访问相册.请在'设置->定位服务'设置为打开状态."));
    EXPECT_TRUE(picker->group().isEmpty());
    EXPECT_EQ(picker->tableView()->numberOfRows(0), 0);
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);

    // The button closes the alert alone; the picker stays until 取消 is tapped.
    ui::test::tap(alert->button(0));
    ASSERT_TRUE(ui::test::runUntil([] { return ui::AlertView::visibleAlerts().empty(); }));
    tapBarButton("取消");
    EXPECT_TRUE(dismissed());
    EXPECT_TRUE(posts.empty());
}

TEST_F(PhotoTableViewControllerTest, TheSelectionGoesFromAlbumToAlbumByFileName)
{
    writeSolid("Camera Roll", "a.jpg", kPhotoListTestRed, 1);
    writeSolid("Camera Roll", "b.jpg", kPhotoListTestGreen, 2);
    writeSolid("Camera Roll", "c.jpg", kPhotoListTestBlue, 3);
    // Another file of b's name: the same picture to the picker.
    writeSolid("旅行", "b.jpg", kPhotoListTestBlue, 4);
    writeSolid("旅行", "d.jpg", kPhotoListTestRed, 5);

    auto *picker = new PhotoTableViewController();
    // The opener's own list, seen by the opener as the picker changes it.
    const photos::SharedAssetList opener = photos::makeAssetList();
    picker->setPreArray(opener);
    PhotoCollection_Board *roll = openRoll(picker);
    ASSERT_NE(roll, nullptr);
    ASSERT_EQ(fileNames(roll->assets()), QStringList({"c.jpg", "b.jpg", "a.jpg"}));
    // The camera tile shifts the roll by one: c, b and a are tiles 1, 2 and 3. The selection keeps
    // the order of the taps, not the grid's newest first.
    tapTile(roll, 3);   // a
    tapTile(roll, 2);   // b
    ASSERT_EQ(fileNames(roll->data()), QStringList({"a.jpg", "b.jpg"}));

    ASSERT_EQ(backToList(), picker);
    EXPECT_EQ(picker->preArray(), opener);
    EXPECT_EQ(fileNames(*opener), QStringList({"a.jpg", "b.jpg"}));

    ui::test::tap(picker->tableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
    PhotoCollection_Board *trip = waitForTop<PhotoCollection_Board>();
    ASSERT_NE(trip, nullptr);
    ASSERT_EQ(trip->title(), "旅行");
    EXPECT_EQ(trip->photoLabel()->text(), "2/9");
    EXPECT_TRUE(trip->preview()->isEnabled());
    ASSERT_EQ(fileNames(trip->assets()), QStringList({"d.jpg", "b.jpg"}));
    // Only the roll has a camera tile, so here tile and asset share an index: 0 is d, 1 is b.
    EXPECT_FALSE(ticked(trip, 0));
    EXPECT_TRUE(ticked(trip, 1)) << "b ticked in the roll shows its tick here";

    // The selected b came from the roll, but this album's b matches it by name, so the tap takes
    // it out instead of adding a third picture. The next tap puts in this album's own b.
    tapTile(trip, 1);
    EXPECT_EQ(fileNames(trip->data()), QStringList({"a.jpg"})) << "a tap on it removes the one picture";
    EXPECT_EQ(trip->photoLabel()->text(), "1/9");
    tapTile(trip, 1);
    EXPECT_EQ(fileNames(trip->data()), QStringList({"a.jpg", "b.jpg"}));

    ui::test::tap(trip->preview());
    ASSERT_TRUE(waitForPosts());
    // Names cannot tell which b was posted, hence the colour check below: the roll's b is green,
    // this album's is blue.
    ASSERT_EQ(fileNames(*posts[0].list), QStringList({"a.jpg", "b.jpg"}));
    // One file of the name: the picture last ticked, from this album.
    EXPECT_TRUE(near(middle(QImage(pickedPath("b.jpg"))), kPhotoListTestBlue));
    EXPECT_TRUE(dismissed());
}

TEST_F(PhotoTableViewControllerTest, TheDefaultLibraryIsOneObjectOfTheMainThreadWhoeverAsksFirst)
{
    // The vector has its full size before the threads start and each thread writes only its own
    // element, so it needs no lock; it is read after the joins.
    std::vector<photos::AssetsLibrary *> seen(8, nullptr);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, &go, i] {
            while (!go.load())
                std::this_thread::yield();
            seen[i] = PhotoTableViewController::defaultAssetsLibrary();
        });
    // Releases the waiting threads together, so that their calls come as close to each other as
    // possible.
    go.store(true);
    for (std::thread &t : threads)
        t.join();
    photos::AssetsLibrary *library = PhotoTableViewController::defaultAssetsLibrary();
    ASSERT_NE(library, nullptr);
    for (photos::AssetsLibrary *one : seen)
        EXPECT_EQ(one, library);
    // A QObject belongs to the thread that creates it unless it is moved, so this fails if the
    // object stays with whichever worker asked first.
    EXPECT_EQ(library->thread(), QThread::currentThread()) << "its answers are the main thread's";
}
