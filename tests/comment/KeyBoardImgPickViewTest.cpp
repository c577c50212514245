/*
 * Checks a strip of up to three photo tiles with a hint, a count badge and a send button. The
 * fixture places it on a root screen and writes two files for each photo: a grey one in the album
 * and a coloured one in the copy folder, so a rendered tile tells which file it shows. The strip
 * works on the very list its owner hands over, so deleting a tile changes that list, while the
 * picker opened from the add tile gets a list of its own. Send taps go to a delegate that may not
 * listen or may be gone.
 */
#include "../widgets/DelegateWindowFixture.h"

#include "comment/DynamicsImageView.h"
#include "comment/KXPickedPhoto.h"
#include "comment/KeyBoardImgPickView.h"
#include "comment/KeyBoardImgPickViewDelegate.h"
#include "comment/PhotoTableViewController.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXThemeManager.h"
#include "core/kxconfig.h"
#include "core/BaseLabel.h"

#include "photos/Asset.h"
#include "photos/AssetList.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QString kImgPickTestAddPicture = QStringLiteral("动态-添加图片");
const QString kImgPickTestDeletePicture = QStringLiteral("图片删除");

// The colours of the picker's copies of photos 1 to 3; the album's own files
// are grey, so a tile in one of these colours shows the copy.
const QColor kImgPickTestCopyColors[] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220)};
const QColor kImgPickTestAlbumColor(128, 128, 128);

// JPEG does not keep colours exactly, so each channel may be off by 16. The copy colours and the
// album's grey lie further apart than that, so they cannot be mistaken for each other.
bool imgPickTestNear(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16
        && std::abs(a.blue() - b.blue()) <= 16;
}

// Creates the folder first, since saving an image does not create missing directories. A failed
// save ends just this helper; the test is marked as failed but its body runs on.
void imgPickTestWriteJpeg(const QString &path, const QColor &color)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(48, 72, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "JPG")) << path.toStdString();
}

class ImgSendListener : public KeyBoardImgPickViewDelegate, public KeyBoardImgSend {
public:
    void keyBoardImgSend() override { ++sends; }
    int sends = 0;
};

// A delegate that does not listen for the send button.
class ImgPickSilentDelegate : public KeyBoardImgPickViewDelegate {};

// Counts through a pointer to the test's own variable, because the test deletes this object and
// still has to read the count afterwards.
class ImgSendObjectListener : public QObject, public KeyBoardImgPickViewDelegate, public KeyBoardImgSend {
public:
    void keyBoardImgSend() override { ++*sends; }
    int *sends = nullptr;
};

} // namespace

// The strip on a root screen of the delegate's window, as the keyboard holds
// it, with the keyboard's count badge beside it; photos from an album folder
// whose copies the picker left in KXPickedPhoto's folder.
class KeyBoardImgPickViewTest : public DelegateWindowFixture {
protected:
    void SetUp() override
    {
        DelegateWindowFixture::SetUp();
        root = new ui::ViewController();
        window->setRootViewController(root);
        strip = new KeyBoardImgPickView(ui::Rect(0, 45, ui::Screen::bounds().width(), 221));
        root->view()->addSubview(strip);
        badge = new ui::Label(ui::Rect(10, 10, 20, 20));
        root->view()->addSubview(badge);
        strip->setImgCountLbl(badge);
    }
    void TearDown() override
    {
        // A picker still shown goes the way a user closes it, before the window.
        if (root->presentedViewController()) {
            // The callback writes to this local, so the wait below must see the dismissal before
            // the block is left.
            bool dismissed = false;
            root->dismissViewControllerAnimated(false, [&dismissed] { dismissed = true; });
            EXPECT_TRUE(ui::test::runUntil([&] { return dismissed; }));
            ui::test::runFor(10);
        }
        DelegateWindowFixture::TearDown();
    }

    // Photo i (0 to 2) is "IMG_<i + 1>.JPG".
    photos::AssetPtr photo(int i)
    {
        // Both files carry the same name, because a copy is found by its photo's file name. For i
        // = 1 they are album/IMG_2.JPG in grey and IMG_2.JPG in the copy folder in green. The
        // index must stay below 3, the number of copy colours.
        const QString name = QStringLiteral("IMG_%1.JPG").arg(i + 1);
        const QString albumPath = sandbox.root() + "/album/" + name;
        imgPickTestWriteJpeg(albumPath, kImgPickTestAlbumColor);
        imgPickTestWriteJpeg(KXPickedPhoto::folderPath() + "/" + name, kImgPickTestCopyColors[i]);
        return std::make_shared<photos::Asset>(albumPath);
    }
    photos::SharedAssetList photos(int count)
    {
        // Each call makes a new list with new assets, so tests that compare identity have to keep
        // the pointers they got.
        photos::SharedAssetList list = photos::makeAssetList();
        for (int i = 0; i < count; ++i)
            list->append(photo(i));
        return list;
    }

    DynamicsImageView *tile(int i) const
    {
        // Tiles are found by consecutive tags. The result is null if there is no such tile, and
        // the helpers below use it without a check.
        return dynamic_cast<DynamicsImageView *>(strip->bgScrollView()->viewWithTag(KeyBoardImgPickView::FirstTileTag + i));
    }
    bool showsAddPicture(int i) const { return tile(i)->img()->image() == ui::imageNamed(kImgPickTestAddPicture); }
    // The middle of tile i's picture as drawn on screen.
    QColor shownPictureColor(int i) const
    {
        // Drawn at two pixels to a point, hence the factor at the end. For tile 0 the middle is x
        // = 12.375 + 79.875 / 2 = 52.3125 and y = 33 + 60 = 93, which is pixel (104, 186). This
        // holds while the row is not scrolled and the tiles start at its top.
        const QImage shot = ui::test::render(strip, 2);
        const ui::Rect picture = tile(i)->img()->frame();
        const double x = tile(i)->frame().x() + picture.x() + picture.width() / 2;
        const double y = picture.y() + picture.height() / 2;
        return shot.pixelColor(int(x * 2), int(y * 2));
    }
    BZInteractiveNavigationController *presentedPicker() const
    {
        return dynamic_cast<BZInteractiveNavigationController *>(root->presentedViewController());
    }

    ui::ViewController *root = nullptr;
    KeyBoardImgPickView *strip = nullptr;
    ui::Label *badge = nullptr;
};

TEST_F(KeyBoardImgPickViewTest, EachCountShowsItsPicturesTheAddTileTheHintAndTheBadge)
{
    // With n photos, tiles 0 to n - 1 show pictures with a delete button, tile n is the add tile
    // and later ones are hidden; with three photos no add tile is left. The content width is
    // 12.375 + (n + 1) * 92.625, so two photos give 290.25, and three still count a fourth place.
    const struct {
        int count;
        const char *hint;
        double contentWidth;
    } cases[] = {
        {0, "已选0张，还可以添加3张", 105},
        {1, "已选1张，还可以添加2张", 197.625},
        {2, "已选2张，还可以添加1张", 290.25},
        {3, "已选3张，还可以添加0张", 382.875},
    };
    for (const auto &c : cases) {
        const photos::SharedAssetList list = photos(c.count);
        strip->setPhotoArray(list);
        // Compares the pointers, not the contents: the strip must hold the owner's list and not a
        // copy.
        EXPECT_EQ(strip->photoArray(), list) << c.count;
        for (int i = 0; i < KeyBoardImgPickView::MaxPhotoCount; ++i) {
            ASSERT_NE(tile(i), nullptr) << c.count << " tile " << i;
            EXPECT_DOUBLE_EQ(tile(i)->frame().x(), 12.375 + i * 92.625) << c.count << " tile " << i;
            EXPECT_EQ(tile(i)->isHidden(), i > c.count) << c.count << " tile " << i;
            EXPECT_EQ(tile(i)->delBtn()->isHidden(), i >= c.count) << c.count << " tile " << i;
            EXPECT_EQ(showsAddPicture(i), i == c.count) << c.count << " tile " << i;
            if (i < c.count)
                EXPECT_TRUE(imgPickTestNear(shownPictureColor(i), kImgPickTestCopyColors[i]))
                    << c.count << " tile " << i << " shows " << shownPictureColor(i).name().toStdString();
        }
        EXPECT_EQ(strip->imageHintLbl()->text(), QString::fromUtf8(c.hint)) << c.count;
        EXPECT_DOUBLE_EQ(strip->bgScrollView()->contentSize().width, c.contentWidth) << c.count;
        // The badge is hidden at zero, so its text is checked just for the other counts.
        EXPECT_EQ(badge->isHidden(), c.count == 0) << c.count;
        if (c.count > 0)
            EXPECT_EQ(badge->text(), QString::number(c.count)) << c.count;
    }
}

TEST_F(KeyBoardImgPickViewTest, AFreshStripLooksLikeAnEmptyOneAndLaysOutItsBar)
{
    const double w = ui::Screen::bounds().width();
    EXPECT_EQ(strip->imageHintLbl()->text(), QStringLiteral("已选0张，还可以添加3张"));
    EXPECT_TRUE(showsAddPicture(0));
    EXPECT_TRUE(tile(1)->isHidden());
    EXPECT_TRUE(tile(2)->isHidden());
    for (int i = 0; i < KeyBoardImgPickView::MaxPhotoCount; ++i) {
        EXPECT_TRUE(tile(i)->delBtn()->isHidden()) << i;
        EXPECT_EQ(tile(i)->img()->frame(), ui::Rect(0, 33, 79.875, 120)) << i;
        // The button sits across the picture's top right corner: it runs from 57.375 to 92.25
        // while the picture ends at 79.875, and it starts 11.25 above the picture. It still ends
        // before the next tile, which begins 92.625 further on.
        EXPECT_EQ(tile(i)->delBtn()->frame(), ui::Rect(57.375, 21.75, 34.875, 31.125)) << i;
        EXPECT_EQ(tile(i)->delBtn()->image(ui::ControlStateNormal), ui::imageNamed(kImgPickTestDeletePicture)) << i;
    }
    EXPECT_EQ(strip->bgScrollView()->frame(), ui::Rect(0, 0, w, 222));
    EXPECT_EQ(strip->bottomView()->frame(), ui::Rect(0, 177, w, 45));
    EXPECT_EQ(strip->imageHintLbl()->frame(), ui::Rect(0, 0, w - 80, 45));
    EXPECT_EQ(strip->sendButton()->frame(), ui::Rect(w - 80, 0, 80, 45));
    EXPECT_EQ(strip->sendButton()->title(ui::ControlStateNormal), QStringLiteral("发送"));
    EXPECT_EQ(strip->imageHintLbl()->textColor().rgb(), QColor(0xa4, 0xa4, 0xa4).rgb());
}

TEST_F(KeyBoardImgPickViewTest, DeletingTheMiddlePhotoMovesTheThirdUpAndChangesTheOwnersList)
{
    const photos::SharedAssetList list = photos(3);
    // Kept so that the list can be checked for the same asset objects after the deletion, not just
    // for the right number.
    const photos::AssetPtr first = list->at(0);
    const photos::AssetPtr third = list->at(2);
    strip->setPhotoArray(list);

    ui::test::tap(tile(1)->delBtn());

    EXPECT_EQ(strip->photoArray(), list);
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0), first);
    EXPECT_EQ(list->at(1), third);
    EXPECT_TRUE(imgPickTestNear(shownPictureColor(1), kImgPickTestCopyColors[2]))
        << shownPictureColor(1).name().toStdString();
    EXPECT_FALSE(tile(1)->delBtn()->isHidden());
    EXPECT_FALSE(tile(2)->isHidden());
    EXPECT_TRUE(showsAddPicture(2));
    EXPECT_TRUE(tile(2)->delBtn()->isHidden());
    EXPECT_EQ(strip->imageHintLbl()->text(), QStringLiteral("已选2张，还可以添加1张"));
    EXPECT_EQ(badge->text(), QStringLiteral("2"));

    // The same tile is tapped twice because the remaining photo moves into tile 0 after the first
    // deletion.
    ui::test::tap(tile(0)->delBtn());
    ui::test::tap(tile(0)->delBtn());
    EXPECT_TRUE(list->isEmpty());
    EXPECT_TRUE(showsAddPicture(0));
    EXPECT_TRUE(tile(1)->isHidden());
    EXPECT_TRUE(badge->isHidden());
}

TEST_F(KeyBoardImgPickViewTest, TheAddTileOpensThePickerWithTheCurrentPhotos)
{
    const struct {
        int count;
        bool blackTint;
    } cases[] = {{0, false}, {2, true}};
    for (const auto &c : cases) {
        const photos::SharedAssetList list = photos(c.count);
        strip->setPhotoArray(list);

        // The add tile always comes right after the last photo, so its index equals the count.
        ui::test::tap(tile(c.count)->img());

        BZInteractiveNavigationController *navigation = presentedPicker();
        ASSERT_NE(navigation, nullptr) << c.count;
        auto *picker = dynamic_cast<PhotoTableViewController *>(navigation->viewControllers().front());
        ASSERT_NE(picker, nullptr) << c.count;
        EXPECT_EQ(picker->postImageCount(), 3) << c.count;
        ASSERT_NE(picker->preArray(), nullptr) << c.count;
        // The contents must match while the pointers differ, so the picker starts from the current
        // photos without being able to change the strip's list.
        EXPECT_EQ(*picker->preArray(), *list) << c.count;
        // The picker keeps its own list: changing it leaves the strip's alone.
        EXPECT_NE(picker->preArray(), list) << c.count;
        EXPECT_EQ(navigation->navigationBar()->tintColor() == QColor(Qt::black), c.blackTint) << c.count;

        bool dismissed = false;
        // The picker has to be gone before the next round, which presents another one from the
        // same root.
        root->dismissViewControllerAnimated(false, [&dismissed] { dismissed = true; });
        ASSERT_TRUE(ui::test::runUntil([&] { return dismissed; })) << c.count;
    }
}

TEST_F(KeyBoardImgPickViewTest, ATileHoldingAPictureOpensNothing)
{
    strip->setPhotoArray(photos(2));
    ui::test::tap(tile(0)->img());
    ui::test::tap(tile(1)->img());
    // Gives a picker that opens late the time to show up, since an immediate check could miss it.
    ui::test::runFor(50);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(strip->photoArray()->size(), 2);
}

TEST_F(KeyBoardImgPickViewTest, ThePictureButtonOpensThePickerOnlyWhileNothingIsPicked)
{
    strip->setPhotoArray(photos(1));
    // Called directly, as nothing in the strip itself is tapped for it. One photo is enough to
    // make the call do nothing; with the empty list below the picker is there as soon as the call
    // returns.
    strip->imagePickerOnShow();
    ui::test::runFor(50);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    strip->setPhotoArray(photos::makeAssetList());
    strip->imagePickerOnShow();
    BZInteractiveNavigationController *navigation = presentedPicker();
    ASSERT_NE(navigation, nullptr);
    auto *picker = dynamic_cast<PhotoTableViewController *>(navigation->viewControllers().front());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->postImageCount(), 3);
    ASSERT_NE(picker->preArray(), nullptr);
    EXPECT_TRUE(picker->preArray()->isEmpty());
    EXPECT_NE(navigation->navigationBar()->tintColor(), QColor(Qt::black));
}

TEST_F(KeyBoardImgPickViewTest, TheSendButtonReachesOnlyADelegateThatListens)
{
    // No delegate, then one that does not listen: nothing happens.
    ui::test::tap(strip->sendButton());
    // This delegate has the general interface but not the send one, so the strip must check for
    // the second before calling it.
    ImgPickSilentDelegate silent;
    strip->setDelegate(&silent);
    ui::test::tap(strip->sendButton());

    ImgSendListener listener;
    strip->setDelegate(&listener);
    ui::test::tap(strip->sendButton());
    EXPECT_EQ(listener.sends, 1);
    EXPECT_EQ(strip->delegate(), &listener);

    // A delegate object that has gone is forgotten.
    int objectSends = 0;
    auto *object = new ImgSendObjectListener();
    object->sends = &objectSends;
    strip->setDelegate(object);
    strip->imagePickerOnSend();
    EXPECT_EQ(objectSends, 1);
    delete object;
    // The object was deleted without being unset, so the strip has to notice that by itself. The
    // earlier listener must not come back in its place, which the last count confirms.
    EXPECT_EQ(strip->delegate(), nullptr);
    ui::test::tap(strip->sendButton());
    EXPECT_EQ(objectSends, 1);
    EXPECT_EQ(listener.sends, 1);
}

TEST_F(KeyBoardImgPickViewTest, APhotoWithoutACopyShowsAnEmptyPicture)
{
    // The first photo has its copy, the second has just an album file, and the third has a name
    // that gives no path. The strip must not fall back to the grey album file. Both photos without
    // a copy still count in the hint and keep their delete buttons, so they can be removed.
    const photos::SharedAssetList list = photos(1);
    const QString missingPath = sandbox.root() + "/album/IMG_404.JPG";
    imgPickTestWriteJpeg(missingPath, kImgPickTestAlbumColor);
    list->append(std::make_shared<photos::Asset>(missingPath));
    // A name the copy folder refuses (the album folder itself).
    list->append(std::make_shared<photos::Asset>(sandbox.root() + "/album/.."));
    strip->setPhotoArray(list);

    EXPECT_TRUE(imgPickTestNear(shownPictureColor(0), kImgPickTestCopyColors[0]));
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(tile(i)->img()->image().isNull()) << i;
        EXPECT_FALSE(tile(i)->isHidden()) << i;
        EXPECT_FALSE(tile(i)->delBtn()->isHidden()) << i;
    }
    EXPECT_EQ(strip->imageHintLbl()->text(), QStringLiteral("已选3张，还可以添加0张"));
}

TEST_F(KeyBoardImgPickViewTest, ASwitchOfThemeRecoloursTheRowAndTheBar)
{
    // Takes the middle pixel of the fill for the given state. Every state has its own image, so
    // each has to be read separately.
    const auto sendBackground = [this](ui::ControlStates state) {
        const QImage image = strip->sendButton()->backgroundImage(state).qimage();
        return image.pixelColor(image.width() / 2, image.height() / 2).rgb();
    };
    for (bool night : {true, false}) {
        manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        EXPECT_EQ(strip->bgScrollView()->backgroundColor().rgb(), tableColor(night, "B19").rgb()) << night;
        EXPECT_EQ(strip->bottomView()->backgroundColor().rgb(), tableColor(night, "B13").rgb()) << night;
        EXPECT_EQ(strip->sendButton()->titleColor(ui::ControlStateNormal).rgb(), tableColor(night, "T4").rgb())
            << night;
        EXPECT_EQ(sendBackground(ui::ControlStateNormal), tableColor(night, "BT1_normal").rgb()) << night;
        EXPECT_EQ(sendBackground(ui::ControlStateHighlighted), tableColor(night, "BT1_highlighted").rgb()) << night;
        EXPECT_EQ(sendBackground(ui::ControlStateSelected), tableColor(night, "BT1_selected").rgb()) << night;
        EXPECT_EQ(sendBackground(ui::ControlStateDisabled), tableColor(night, "BT1_disabled").rgb()) << night;
        // The fill is made at the button's full size, and the add and delete pictures must still
        // be in place after each switch.
        EXPECT_EQ(strip->sendButton()->backgroundImage(ui::ControlStateNormal).size(), ui::Size(80, 45)) << night;
        EXPECT_TRUE(showsAddPicture(0)) << night;
        EXPECT_EQ(tile(0)->delBtn()->image(ui::ControlStateNormal), ui::imageNamed(kImgPickTestDeletePicture))
            << night;
    }
}
