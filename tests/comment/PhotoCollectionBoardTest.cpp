/*
 * Drives the picker's photo grid with simulated taps on real picture files and checks its layout,
 * ticks, counter, written files and posted lists. A test dates its pictures, opens the grid
 * through the picker, taps tiles by item number and reads the selection back in the order it was
 * made. In the Camera Roll item 0 is the camera, so the newest picture is item 1; other albums
 * start with their newest picture at item 0. Confirming finishes later on the event loop, so the
 * posts are awaited before files and lists are examined. Camera and save outcomes are process-wide
 * settings, made before the shutter is tapped and put back by the fixture.
 */
#include "PhotoPickerFixture.h"

#include "core/KXCommons.h"
#include "core/LogCapture.h"
#include "usercenter/KXPersonPhotoViewController.h"
#include "core/BaseLabel.h"

#include "foundation/Error.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"

#include <QImageReader>
#include <QPointer>

#include <memory>

namespace {

// Any two of these colours differ by more than 20 in at least one channel. That is the default
// tolerance of near(), so JPEG losses pass while one test picture cannot be taken for another.
const QColor kPhotoBoardTestRed(220, 40, 40);
const QColor kPhotoBoardTestGreen(40, 190, 60);
const QColor kPhotoBoardTestBlue(40, 60, 210);
const QColor kPhotoBoardTestYellow(230, 210, 40);
const QColor kPhotoBoardTestGrey(128, 128, 128);

} // namespace

// Adds to the fixture what these tests share: a roll of like pictures, and access to the folder
// where a confirmation leaves its files.
class PhotoCollectionBoardTest : public PhotoPickerFixture {
protected:
    // A roll of `count` pictures p1.jpg (oldest) to p<count>.jpg (newest).
    void fillRoll(int count)
    {
        // The number doubles as the date in seconds, so the grid lists the names backwards: after
        // fillRoll(5) tile 1 is p5.jpg and tile 5 is p1.jpg.
        for (int i = 1; i <= count; ++i)
            writeSolid("Camera Roll", QString("p%1.jpg").arg(i), kPhotoBoardTestGrey, i);
    }
    // The files of the picked-picture folder.
    static QStringList pickedFiles() { return QDir(KXPickedPhoto::folderPath()).entryList(QDir::Files); }
    // Creates the missing parent folders too, so a path such as taken.jpg/inside turns taken.jpg
    // into a folder. The ASSERT needs a void function and, on failure, leaves this helper but not
    // the calling test.
    static void writeRaw(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
    }
    // The format is given by name because the file's extension may say PNG while its content is
    // JPEG.
    static QSize pickedSize(const QString &name) { return QImageReader(pickedPath(name), "JPEG").size(); }
};

// Checks the geometry as fractions of the screen width w. With w = 375, item 5 lies in row 5 / 4 =
// 1 at y = 93, and its middle is at (1 + 0.5) * 93.75 = 140.625.
TEST_F(PhotoCollectionBoardTest, TilesFillRowsOfFourWithTheCameraFirstInTheRollAlone)
{
    fillRoll(5);
    // The one red picture is also the newest, so its colour shows which file landed next to the
    // camera. Six pictures and the camera make the 7 items.
    writeSolid("Camera Roll", "p6.jpg", kPhotoBoardTestRed, 6);
    PhotoCollection_Board *roll = openRoll(new PhotoTableViewController());
    ASSERT_NE(roll, nullptr);
    const double w = ui::Screen::bounds().width();
    ASSERT_EQ(roll->collectionViewNumberOfItemsInSection(*roll->collectionview(), 0), 7);

    PhotoCollectionViewCell *camera = tile(roll, 0);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->image()->image(), ui::imageNamed("动态-照相"));
    EXPECT_TRUE(camera->selectBtn()->isHidden());
    EXPECT_TRUE(near(middle(tile(roll, 1)->image()->image().qimage()), kPhotoBoardTestRed)) << "newest next";

    for (int item = 0; item < 7; ++item) {
        PhotoCollectionViewCell *view = tile(roll, item);
        ASSERT_NE(view, nullptr) << item;
        const ui::Rect inGrid = view->convertRectToView(view->bounds(), roll->collectionview());
        EXPECT_NEAR(inGrid.width(), 0.2453 * w, 1e-6) << item;
        EXPECT_NEAR(inGrid.height(), 0.248 * w, 1e-6) << item;
        // The integer division gives the row: items 0 to 3 are at y = 0, items 4 to 6 one tile
        // height lower.
        EXPECT_NEAR(inGrid.y(), (item / 4) * 0.248 * w, 1e-6) << "four a row: " << item;
        EXPECT_NEAR(inGrid.midX(), (item % 4 + 0.5) * w / 4, 1e-6) << "centred in its quarter: " << item;
        EXPECT_EQ(view->image()->frame(), ui::Rect(0.005 * w, 0.008 * w, 0.24 * w, 0.24 * w)) << item;
        // With w = 375 the tick is a square of 20 at x = 90 - 21 - 1 = 68 and y = 3 + 2 = 5, near
        // the tile's top right corner.
        EXPECT_EQ(view->selectBtn()->frame(),
                  ui::Rect(0.24 * w - 0.056 * w - 1, 0.008 * w + 2, 0.056 * w - 1, 0.056 * w - 1))
            << item;
        EXPECT_FALSE(view->selectBtn()->isUserInteractionEnabled()) << item;
        if (item > 0)
            EXPECT_FALSE(view->selectBtn()->isHidden()) << item;
    }
    // The bar under the grid: the counter in the middle, the confirm button on the right.
    const double h = ui::Screen::bounds().height();
    // 118 is the bar's 54 plus 64 left free below it. On a screen 667 high the grid ends at 549
    // and the bar at 603.
    EXPECT_EQ(roll->collectionview()->frame(), ui::Rect(0, 0, w, h - 118));
    EXPECT_EQ(roll->bottomBar()->superview(), roll->view());
    EXPECT_EQ(roll->bottomBar()->frame(), ui::Rect(0, h - 118, w, 54));
    EXPECT_EQ(roll->preview()->frame(), ui::Rect(w - 80, 0, 80, 54));
    EXPECT_EQ(roll->photoLabel()->frame(), ui::Rect(0.2 * w, 0, 0.6 * w, 54));

    // No camera on the device: the camera tile does nothing.
    tapTile(roll, 0);
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time
    // in which a camera screen could still appear.
    ui::test::runFor(50);
    EXPECT_EQ(roll->presentedViewController(), nullptr);
    EXPECT_TRUE(roll->data().isEmpty());

    // Another album has no camera tile.
    writeSolid("旅行", "x.jpg", kPhotoBoardTestBlue, 10);
    // This grid is built without a picker, so it needs its album first and then an explicit
    // request to load its view. The album is created with false where the Camera Roll gets true,
    // and its single picture makes a single item.
    PhotoCollection_Board other;
    auto album = std::make_shared<photos::AssetsGroup>(albumPath("旅行"), false);
    album->setAssetsFilter(photos::AssetsFilter::AllPhotos);
    other.setModel(album);
    other.loadViewIfNeeded();
    EXPECT_EQ(other.collectionViewNumberOfItemsInSection(*other.collectionview(), 0), 1);
}

// Follows the selection through the limit of 3: up to it, refused beyond it, below it again and
// back to empty. The list keeps the order of the taps, not that of the grid.
TEST_F(PhotoCollectionBoardTest, TicksStopAtTheLimitWithAMessageAndRemovalsFreeAPlace)
{
    fillRoll(5);
    PhotoCollection_Board *roll = openRoll(new PhotoTableViewController(3));
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->photoLabel()->text(), "0/3");
    EXPECT_FALSE(roll->preview()->isEnabled());
    EXPECT_EQ(roll->preview()->title(ui::ControlStateNormal), "完成");
    // Item 0 is included: the camera's tick is hidden, which ticked() counts as not ticked.
    for (int item = 0; item <= 5; ++item)
        EXPECT_FALSE(ticked(roll, item)) << item;

    tapTile(roll, 1);
    tapTile(roll, 2);
    tapTile(roll, 3);
    EXPECT_EQ(fileNames(roll->data()), QStringList({"p5.jpg", "p4.jpg", "p3.jpg"}));
    EXPECT_EQ(roll->photoLabel()->text(), "3/3");
    EXPECT_TRUE(roll->preview()->isEnabled());
    EXPECT_TRUE(ticked(roll, 1) && ticked(roll, 2) && ticked(roll, 3));

    // Tile 4 is p2.jpg. The refused tap must change neither the list nor the counter nor the tile,
    // and the message names the limit.
    tapTile(roll, 4);
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Info);
    EXPECT_EQ(ui::Toast::status(), "最多只能选择3张图片");
    EXPECT_EQ(roll->data().size(), 3);
    EXPECT_EQ(roll->photoLabel()->text(), "3/3");
    EXPECT_FALSE(ticked(roll, 4));

    // Unticking tile 2 takes p4.jpg out of the middle and leaves the others in order. The place it
    // frees goes to p2.jpg, which joins at the end.
    tapTile(roll, 2);
    EXPECT_EQ(fileNames(roll->data()), QStringList({"p5.jpg", "p3.jpg"}));
    EXPECT_EQ(roll->photoLabel()->text(), "2/3");
    EXPECT_FALSE(ticked(roll, 2));
    tapTile(roll, 4);
    EXPECT_EQ(fileNames(roll->data()), QStringList({"p5.jpg", "p3.jpg", "p2.jpg"}));
    EXPECT_TRUE(ticked(roll, 4));

    // Tiles 1, 3 and 4 are the ones still ticked, so this empties the list, and the confirm button
    // must be disabled again.
    for (int item : {1, 3, 4})
        tapTile(roll, item);
    EXPECT_TRUE(roll->data().isEmpty());
    EXPECT_FALSE(roll->preview()->isEnabled());
    EXPECT_EQ(roll->photoLabel()->text(), "0/3");
}

// Guards against ticks left behind on tiles as the grid scrolls. 40 pictures and the camera are 41
// items in 11 rows, more than the screen can show at once.
TEST_F(PhotoCollectionBoardTest, NoTileShowsATickWithAnEmptySelectionAlsoAfterScrolling)
{
    fillRoll(40);
    PhotoCollection_Board *roll = openRoll(new PhotoTableViewController());
    ASSERT_NE(roll, nullptr);
    // Ticked and unticked once, so that a tile has carried a tick before the selection is empty.
    tapTile(roll, 1);
    tapTile(roll, 1);
    ASSERT_TRUE(roll->data().isEmpty());
    ui::TableView *table = roll->collectionview()->tableView();
    // Visits the bottom, then the top again. For example, with content 1023 high and 549 of it
    // showing, the first offset is 474; for 0.0 the difference is negative and max() makes it 0.
    for (const double y : {table->contentSize().height, 0.0}) {
        table->setContentOffset(ui::Point(0, std::max(0.0, y - table->bounds().height())));
        // The rows for the new offset have to be laid out before the visible ones are asked for.
        host.layoutIfNeeded();
        const auto rows = table->indexPathsForVisibleRows();
        // Without a visible row the loop below would check nothing and still pass.
        ASSERT_FALSE(rows.empty());
        // Row and slot give the item, so row 10, slot 0 is item 40, the last one. Slots 1 to 3 of
        // that row have no item; ticked() answers false for a missing tile.
        for (const ui::IndexPath &row : rows)
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_FALSE(ticked(roll, row.row * 4 + slot)) << row.row << "/" << slot;
    }
}

// The name chooses between two fixed titles and is not shown itself: "Go" gives 发送. A null string,
// spaces and the literal text "<null>" count as blank and give 完成.
TEST_F(PhotoCollectionBoardTest, TheConfirmButtonSaysSendForAnyNameThatIsNotBlank)
{
    writeSolid("Camera Roll", "p1.jpg", kPhotoBoardTestGrey, 1);
    auto roll = std::make_shared<photos::AssetsGroup>(albumPath("Camera Roll"), true);
    const struct {
        const char *desc;
        QString name;
        QString title;
    } cases[] = {
        {"unset", QString(), "完成"},   {"spaces", "   ", "完成"},    {"the null word", "<null>", "完成"},
        {"the chat's", "发送", "发送"}, {"any other", "Go", "发送"},
    };
    for (const auto &c : cases) {
        // A new grid for each case, given its name before its view is loaded, so no title carries
        // over from the case before.
        PhotoCollection_Board board;
        board.setModel(roll);
        board.setSendButtonName(c.name);
        board.loadViewIfNeeded();
        EXPECT_EQ(board.preview()->title(ui::ControlStateNormal), c.title) << c.desc;
    }
}

// Carries four pictures in under a limit of 3. The excess is kept and shown as 4/3, but nothing
// can be added until the count has dropped below 3.
TEST_F(PhotoCollectionBoardTest, PicturesCarriedInCountTowardTheLimitFromTheStart)
{
    for (int i = 1; i <= 4; ++i)
        writeSolid("旅行", QString("t%1.jpg").arg(i), kPhotoBoardTestBlue, i);
    fillRoll(2);
    auto *picker = new PhotoTableViewController(3);
    // The carried list is filled before the picker is presented, because the grid opens by itself
    // and shows the count from the start.
    for (int i = 1; i <= 4; ++i)
        picker->preArray()->append(assetAt("旅行", QString("t%1.jpg").arg(i)));
    PhotoCollection_Board *roll = openRoll(picker);
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->photoLabel()->text(), "4/3");
    EXPECT_TRUE(roll->preview()->isEnabled());
    tapTile(roll, 1);
    EXPECT_EQ(ui::Toast::status(), "最多只能选择3张图片");
    EXPECT_EQ(roll->data().size(), 4);

    // Goes back from the grid to the same picker object, whose second row is the other album. The
    // selection has to survive the change of grid.
    tapBarButton("相册");
    ASSERT_EQ(waitForTop<PhotoTableViewController>(), picker);
    ui::test::tap(picker->tableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
    PhotoCollection_Board *trip = waitForTop<PhotoCollection_Board>();
    ASSERT_NE(trip, nullptr);
    // These items start at 0 because the album has no camera tile. The carried assets were made
    // separately by assetAt(), so the ticks cannot depend on both sides holding the same asset
    // object.
    for (int item = 0; item < 4; ++item)
        EXPECT_TRUE(ticked(trip, item)) << item;
    // Removing one is allowed above the limit and leaves 3 of 3. That is still not below the
    // limit, so the second tap on the same tile is refused.
    tapTile(trip, 0);   // t4
    EXPECT_EQ(trip->photoLabel()->text(), "3/3");
    EXPECT_EQ(fileNames(trip->data()), QStringList({"t1.jpg", "t2.jpg", "t3.jpg"}));
    tapTile(trip, 0);
    EXPECT_EQ(ui::Toast::status(), "最多只能选择3张图片");
    EXPECT_EQ(trip->data().size(), 3);

    ui::test::tap(trip->preview());
    ASSERT_TRUE(waitForPosts());
    EXPECT_EQ(fileNames(*posts[0].list), QStringList({"t1.jpg", "t2.jpg", "t3.jpg"}));
}

// Follows a confirmation from the tap to the files, the two posts and the end of the picker.
TEST_F(PhotoCollectionBoardTest, ConfirmingWritesJpegsAtMost560WideThenPostsBothInOrder)
{
    // The widths lie on both sides of the 560 limit. 560 stays as it is, 561 x 1122 shrinks in
    // proportion to 560 x 1120, and the 100 wide picture is not enlarged.
    writePicture("Camera Roll", "w560.png", filled(560, 300, kPhotoBoardTestRed), 1);
    writePicture("Camera Roll", "w561.png", filled(561, 1122, kPhotoBoardTestGreen), 2);
    writePicture("Camera Roll", "small.jpg", filled(100, 80, kPhotoBoardTestBlue), 3);
    writeSolid("旅行", "carried.jpg", kPhotoBoardTestYellow, 4);
    // A file of w560's name from an earlier pick goes.
    writeRaw(pickedPath("w560.png"), "an older picture");
    ASSERT_TRUE(QFileInfo::exists(pickedPath("w560.png")));

    LogCapture log;
    auto *picker = new PhotoTableViewController();
    // The block holds its own share of the counter, so it stays valid however long the picker
    // keeps the block.
    auto popped = std::make_shared<int>(0);
    picker->setPopBlock([popped] { ++*popped; });
    picker->preArray()->append(assetAt("旅行", "carried.jpg"));
    PhotoCollection_Board *roll = openRoll(picker);
    ASSERT_NE(roll, nullptr);
    ASSERT_EQ(fileNames(roll->assets()), QStringList({"small.jpg", "w561.png", "w560.png"}));
    // The taps go 1, 3, 2 on purpose: the expected list has w560.png before w561.png, the reverse
    // of the grid, which shows that the order of picking counts.
    tapTile(roll, 1);
    tapTile(roll, 3);
    tapTile(roll, 2);
    ASSERT_EQ(roll->photoLabel()->text(), "4/9");

    // The grid goes with the picker right after the posts: read it while it lives.
    photos::SharedAssetList photoDataAtPost;
    // The guard turns null if the grid is deleted, so a late post cannot reach a dead object. The
    // observer writes to a local variable and is therefore removed once the posts are in.
    const auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        "photo", {}, nullptr, [&photoDataAtPost, guard = QPointer<PhotoCollection_Board>(roll)](const fnd::Notification &) {
            if (guard)
                photoDataAtPost = guard->photoData();
        });
    ui::test::tap(roll->preview());
    // Read straight after the tap, before the event loop is run by waitForPosts(): the overlay and
    // the blocked button must be in place by the time the tap returns.
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Progress);
    EXPECT_EQ(ui::Toast::status(), "处理中");
    EXPECT_FALSE(roll->preview()->isUserInteractionEnabled());
    ASSERT_TRUE(waitForPosts());

    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].name, "photo");
    EXPECT_EQ(posts[1].name, "getphoto");
    ASSERT_TRUE(posts[0].list);
    // Compares the shared pointers, not the contents, so two equal copies would fail.
    EXPECT_EQ(posts[0].list, posts[1].list) << "one list object for both";
    for (const Post &post : posts) {
        EXPECT_TRUE(post.onMainThread) << post.name.toStdString();
        EXPECT_NE(post.toastAtPost, ui::Toast::Kind::Progress) << "the overlay goes first";
    }
    EXPECT_EQ(fileNames(*posts[0].list), QStringList({"carried.jpg", "small.jpg", "w560.png", "w561.png"}));
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(photoDataAtPost, posts[0].list);

    // The yellow picture was carried in and not tapped in this grid, yet it must be written like
    // the others.
    const struct {
        const char *name;
        QSize size;
        QColor color;
    } files[] = {
        {"carried.jpg", QSize(120, 90), kPhotoBoardTestYellow},
        {"small.jpg", QSize(100, 80), kPhotoBoardTestBlue},
        {"w560.png", QSize(560, 300), kPhotoBoardTestRed},
        {"w561.png", QSize(560, 1120), kPhotoBoardTestGreen},
    };
    for (const auto &f : files) {
        QFile file(pickedPath(f.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.name;
        // FF D8 are the two bytes every JPEG file starts with. The old text stored under w560.png
        // would fail here, so this also shows that it was replaced.
        EXPECT_TRUE(file.read(2) == QByteArray("\xFF\xD8", 2)) << f.name << " is JPEG whatever its name says";
        EXPECT_EQ(pickedSize(f.name), f.size) << f.name;
        EXPECT_TRUE(near(middle(QImage(pickedPath(f.name), "JPEG")), f.color)) << f.name;
        EXPECT_TRUE(log.all().contains(pickedPath(f.name) + " 写入成功")) << f.name;
    }
    EXPECT_EQ(pickedFiles().size(), 4) << "nothing beside them, no temporary file left";
    EXPECT_TRUE(dismissed());
    // Confirming dismisses the picker without running its pop block.
    EXPECT_EQ(*popped, 0);
}

// Two of the three picks cannot be written. Each is logged and dropped from the posted list, while
// the third is still written, both posts still come and the picker still closes.
TEST_F(PhotoCollectionBoardTest, APictureThatCannotBeWrittenIsLeftOutAndTheRestGoOn)
{
    writeSolid("Camera Roll", "good.jpg", kPhotoBoardTestGreen, 1);
    writeSolid("Camera Roll", "taken.jpg", kPhotoBoardTestRed, 2);
    // Where taken.jpg would go stands a folder that cannot be removed.
    writeRaw(pickedPath("taken.jpg") + "/inside", "x");
    LogCapture log;
    auto *picker = new PhotoTableViewController();
    // The library names an asset ".." (a file name from outside): joined
    // into the folder it would name the user cache itself.
    picker->preArray()->append(std::make_shared<photos::Asset>(albumPath("Camera Roll") + "/.."));
    PhotoCollection_Board *roll = openRoll(picker);
    ASSERT_NE(roll, nullptr);
    ASSERT_EQ(fileNames(roll->assets()), QStringList({"taken.jpg", "good.jpg"}));
    tapTile(roll, 1);
    tapTile(roll, 2);
    ASSERT_EQ(fileNames(roll->data()), QStringList({"..", "taken.jpg", "good.jpg"}));
    // writeRaw() has already made the picked-picture folder, so its creation cannot show up as a
    // difference when the listing is compared after the posts.
    const QStringList cacheBefore = QDir(KXCommons::getLibraryCachesPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ui::test::tap(roll->preview());
    ASSERT_TRUE(waitForPosts());
    EXPECT_EQ(fileNames(*posts[0].list), QStringList({"good.jpg"}));
    // One message for ".." and one for taken.jpg.
    EXPECT_EQ(log.texts(fnd::log::Level::Error).count("写入失败"), 2);
    EXPECT_TRUE(QFileInfo(pickedPath("taken.jpg")).isDir());
    EXPECT_TRUE(QFileInfo::exists(pickedPath("good.jpg")));
    EXPECT_EQ(QDir(KXCommons::getLibraryCachesPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), cacheBefore)
        << "nothing written beside the folder";
    EXPECT_TRUE(dismissed());
}

// The list is fixed at the moment of confirming. Tiles 1 to 3 are p3, p2 and p1, so p3 and p2 are
// confirmed.
TEST_F(PhotoCollectionBoardTest, TheConfirmationWritesTheSelectionAsItWasWhenConfirmed)
{
    fillRoll(3);
    PhotoCollection_Board *roll = openRoll(new PhotoTableViewController());
    ASSERT_NE(roll, nullptr);
    tapTile(roll, 1);
    tapTile(roll, 2);
    ui::test::tap(roll->preview());
    // Taps while the files are written: the overlay lets none through, so
    // they are given to the grid directly.
    roll->collectionViewDidSelectItemAtIndexPath(*roll->collectionview(), ui::IndexPath::forItem(1, 0));
    // The two late calls drop p3 and add p1. The grid's own list follows them, but the posts and
    // files must still hold p3 and p2.
    roll->collectionViewDidSelectItemAtIndexPath(*roll->collectionview(), ui::IndexPath::forItem(3, 0));
    EXPECT_EQ(fileNames(roll->data()), QStringList({"p2.jpg", "p1.jpg"}));
    ASSERT_TRUE(waitForPosts());
    EXPECT_EQ(fileNames(*posts[0].list), QStringList({"p3.jpg", "p2.jpg"}));
    // The folder is listed by name, so p2 comes before p3 although p3 was picked first.
    EXPECT_EQ(pickedFiles(), QStringList({"p2.jpg", "p3.jpg"}));
}

// In this mode a single tap on a tile opens the editor: nothing is selected, counted or written to
// the picked-picture folder.
TEST_F(PhotoCollectionBoardTest, AvatarModeHandsThePictureToTheEditorAndPostsNothing)
{
    writePicture("Camera Roll", "face.png", filled(400, 300, kPhotoBoardTestBlue), 1);
    auto *picker = new PhotoTableViewController();
    picker->setIsPersonPicture(true);
    PhotoCollection_Board *roll = openRoll(picker);
    ASSERT_NE(roll, nullptr);
    EXPECT_TRUE(roll->isPersonPicture());
    EXPECT_EQ(roll->bottomBar()->superview(), nullptr) << "no bar";
    // 0/9 is what the counter would show for an empty selection under the default limit.
    EXPECT_EQ(ui::test::findViewWithText(roll->view(), "0/9"), nullptr);
    EXPECT_EQ(ui::test::findViewWithText(roll->view(), "完成"), nullptr);
    // Without the bar's 54 + 64 = 118 the grid gives up just 54, so on a screen 667 high it is 613
    // instead of 549.
    EXPECT_EQ(roll->collectionview()->frame().height(), ui::Screen::bounds().height() - 54) << "64 taller";

    tapTile(roll, 1);
    auto *editor = waitForTop<KXPersonPhotoViewController>();
    ASSERT_NE(editor, nullptr);
    // The editor gets the picture at its full 400 x 300.
    EXPECT_EQ(editor->image().qimage().size(), QSize(400, 300));
    EXPECT_TRUE(near(middle(editor->image().qimage()), kPhotoBoardTestBlue));
    EXPECT_TRUE(roll->data().isEmpty());

    // The editor ends the picker by itself; the grid posts nothing.
    tapBarButton("完成");
    EXPECT_TRUE(dismissed());
    // Leaves time for a late post to arrive before the list of posts is found empty.
    ui::test::runFor(50);
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(pickedFiles().isEmpty());
}

TEST_F(PhotoCollectionBoardTest, InAvatarModeTheShotGoesToTheEditor)
{
    // The roll stays empty; the camera tile is there without any picture.
    makeAlbum("Camera Roll");
    photos::ImagePickerController::setCameraAvailable(true);
    photos::ImagePickerController::setCapturedImage(filled(320, 240, kPhotoBoardTestYellow));
    auto *picker = new PhotoTableViewController();
    picker->setIsPersonPicture(true);
    PhotoCollection_Board *roll = openRoll(picker);
    ASSERT_NE(roll, nullptr);
    ASSERT_TRUE(openCamera(roll));
    ui::test::tap(roll->imagePicker()->shutterButton());
    auto *editor = waitForTop<KXPersonPhotoViewController>();
    ASSERT_NE(editor, nullptr);
    // waitForTop() looks at the navigation's own screens, and the camera is presented over them,
    // so its going has to be awaited separately.
    ASSERT_TRUE(ui::test::runUntil([this] { return navigation()->presentedViewController() == nullptr; }))
        << "the camera goes";
    EXPECT_TRUE(near(middle(editor->image().qimage()), kPhotoBoardTestYellow));
    EXPECT_TRUE(roll->data().isEmpty());
    EXPECT_TRUE(posts.empty());
}

// The same shot is taken twice under a limit of 3: first with nothing selected, then with three.
// Both are saved to the roll, but the second finds no free place.
TEST_F(PhotoCollectionBoardTest, AShotJoinsTheRollAndIsSelectedBelowTheLimitOnly)
{
    fillRoll(2);
    photos::ImagePickerController::setCameraAvailable(true);
    photos::ImagePickerController::setCapturedImage(filled(320, 240, kPhotoBoardTestYellow));
    LogCapture log;
    PhotoCollection_Board *roll = openRoll(new PhotoTableViewController(3));
    ASSERT_NE(roll, nullptr);
    // A failed ASSERT in here ends the lambda, not the test. The code after it relies on the roll
    // having been read again by the time the camera is gone.
    const auto shoot = [&] {
        ASSERT_TRUE(openCamera(roll));
        EXPECT_EQ(roll->imagePicker()->sourceType(), photos::ImagePickerController::SourceType::Camera);
        ui::test::tap(roll->imagePicker()->shutterButton());
        ASSERT_TRUE(ui::test::runUntil([&] { return roll->presentedViewController() == nullptr; }, 5000));
        host.layoutIfNeeded();
    };

    shoot();
    ASSERT_EQ(roll->assets().size(), 3);
    // The roll's pictures are dated about an hour back, so a shot saved now comes first.
    EXPECT_EQ(roll->assets().front()->defaultRepresentation().filename(), "IMG_0001.JPG");
    EXPECT_TRUE(near(middle(tile(roll, 1)->image()->image().qimage()), kPhotoBoardTestYellow));
    EXPECT_EQ(fileNames(roll->data()), QStringList({"IMG_0001.JPG"}));
    EXPECT_TRUE(ticked(roll, 1));
    EXPECT_EQ(roll->photoLabel()->text(), "1/3");
    EXPECT_TRUE(roll->preview()->isEnabled());
    EXPECT_TRUE(log.texts(fnd::log::Level::Info).contains("保存至相册"));

    // The shot has moved the others on by one: tile 2 is now p2.jpg and tile 3 is p1.jpg. Together
    // with the shot they fill the limit.
    tapTile(roll, 2);
    tapTile(roll, 3);
    ASSERT_EQ(roll->photoLabel()->text(), "3/3");
    // Clears the overlay so that the check for a message at the end sees what the second shot
    // caused.
    ui::Toast::dismiss();
    shoot();
    ASSERT_EQ(roll->assets().size(), 4);
    EXPECT_EQ(roll->assets().front()->defaultRepresentation().filename(), "IMG_0002.JPG");
    EXPECT_FALSE(ticked(roll, 1)) << "at the limit the shot stays in the album";
    EXPECT_EQ(roll->data().size(), 3);
    EXPECT_EQ(roll->photoLabel()->text(), "3/3");
    EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Info) << "without a message";
}

// A save that fails must leave the selection alone. The roll already holds two pictures, so
// selecting its newest one after the failure would show up as 1/9.
TEST_F(PhotoCollectionBoardTest, AFailedSaveShowsAnErrorAndSelectsNothing)
{
    fillRoll(2);
    photos::ImagePickerController::setCameraAvailable(true);
    photos::AssetsLibrary::setSaveFailure(
        fnd::Error(photos::AssetsLibrary::ErrorDomain, photos::AssetsLibrary::WriteFailedError, "disk full"));
    LogCapture log;
    PhotoCollection_Board *roll = openRoll(new PhotoTableViewController());
    ASSERT_NE(roll, nullptr);
    ASSERT_TRUE(openCamera(roll));
    ui::test::tap(roll->imagePicker()->shutterButton());
    ASSERT_TRUE(ui::test::runUntil([roll] { return roll->presentedViewController() == nullptr; }, 5000))
        << "the camera still goes";
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(ui::Toast::status(), "保存失败");
    EXPECT_TRUE(log.texts(fnd::log::Level::Error).contains("保存失败"));
    EXPECT_EQ(roll->assets().size(), 2);
    EXPECT_TRUE(roll->data().isEmpty()) << "the album's newest picture is not the shot";
    EXPECT_EQ(roll->photoLabel()->text(), "0/9");
    EXPECT_FALSE(roll->preview()->isEnabled());
}

// Cancelling has to end without a save, a new tile or a selection.
TEST_F(PhotoCollectionBoardTest, ACancelledCameraChangesNothing)
{
    fillRoll(1);
    photos::ImagePickerController::setCameraAvailable(true);
    LogCapture log;
    PhotoCollection_Board *roll = openRoll(new PhotoTableViewController());
    ASSERT_NE(roll, nullptr);
    ASSERT_TRUE(openCamera(roll));
    ui::test::tap(roll->imagePicker()->cancelButton());
    ASSERT_TRUE(ui::test::runUntil([roll] { return roll->presentedViewController() == nullptr; }));
    EXPECT_TRUE(log.texts(fnd::log::Level::Info).contains("cancel"));
    EXPECT_EQ(roll->assets().size(), 1);
    EXPECT_TRUE(roll->data().isEmpty());
    // IMG_0001.JPG is the name a first shot gets in the roll, so its absence on disk shows that
    // nothing was saved.
    EXPECT_FALSE(QDir(albumPath("Camera Roll")).entryList(QDir::Files).contains("IMG_0001.JPG"));
}
