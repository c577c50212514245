/*
 * Shows one album as a grid, lets the user tick pictures up to a limit and writes the ticked ones
 * as JPEG files. m_assets holds the album in reverse order and m_data the selection; a tap changes
 * m_data, then the tile's tick and the bar. confirm() writes a copy of the selection in the
 * background, posts two notifications with the result and dismisses the picker. In the camera roll
 * a camera tile comes first and shifts the item numbers by one. With m_isPersonPicture set, a tap
 * or a shot leads to the avatar editor instead.
 */
#include "comment/PhotoCollection_Board.h"

#include "comment/KXPickedPhoto.h"
#include "comment/PhotoCollectionViewCell.h"
#include "comment/PhotoTableViewController.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/BaseLabel.h"
#include "widgets/KXCollectionTableView.h"

#include "foundation/AtomicFile.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "photos/AssetsLibrary.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <memory>

namespace {

const QString kPhotoBoardBackgroundKey = QStringLiteral("B2");
const QString kPhotoBoardBarKey = QStringLiteral("B2");
const QString kPhotoBoardConfirmKey = QStringLiteral("T1");
const QString kPhotoBoardCounterKey = QStringLiteral("T2");
const QString kPhotoBoardCameraImage = QStringLiteral("动态-照相");

const QString kPhotoBoardDone = QStringLiteral("完成");
const QString kPhotoBoardSend = QStringLiteral("发送");
const QString kPhotoBoardAlbums = QStringLiteral("相册");
const QString kPhotoBoardCancel = QStringLiteral("取消");
const QString kPhotoBoardProcessing = QStringLiteral("处理中");
const QString kPhotoBoardLimitFormat = QStringLiteral("最多只能选择%1张图片");
const QString kPhotoBoardSaveFailed = QStringLiteral("保存失败");
const QString kPhotoBoardSaved = QStringLiteral("保存至相册");
const QString kPhotoBoardSavedPhotos = QStringLiteral("Saved Photos");
const QString kPhotoBoardPhotoStream = QStringLiteral("My Photo Stream");
const QString kPhotoBoardCameraRoll = QStringLiteral("Camera Roll");
const QString kPhotoBoardPhotoStreamTitle = QStringLiteral("我的照片流");
const QString kPhotoBoardCameraRollTitle = QStringLiteral("相机胶卷");

// Fractions of the screen width.
constexpr double kPhotoBoardTileWidth = 0.2453;
// Equals the tile's top gap plus its picture, 0.008 + 0.24 in PhotoCollectionViewCell, so the two
// files have to change together. Four tile widths make 0.9812 of the screen.
constexpr double kPhotoBoardTileHeight = 0.248;
constexpr double kPhotoBoardCounterX = 0.2;
constexpr double kPhotoBoardCounterWidth = 0.6;
// Points.
constexpr double kPhotoBoardBarHeight = 54;
// The bar's own 54 points plus 64 below it; the grid ends where the bar begins.
constexpr double kPhotoBoardBarFromBottom = 118;
constexpr double kPhotoBoardAvatarExtraHeight = 64;
constexpr double kPhotoBoardConfirmWidth = 80;
constexpr double kPhotoBoardFontSize = 18;
constexpr double kPhotoBoardBarButtonWidth = 60;

QString photoBoardCounterText(qsizetype count, qint64 limit)
{
    return QStringLiteral("%1/%2").arg(count).arg(limit);
}

// The file of one picked picture: its full-screen picture, at most 560
// pixels wide, as JPEG of the best quality, replacing any file of that name.
bool photoBoardWritePicture(const photos::Asset &asset)
{
    const std::optional<QString> path = KXPickedPhoto::pathForAsset(asset);
    if (!path) {
        // The name comes from the library: one that would leave the folder is
        // never joined into a path.
        fnd::log::error(QStringLiteral("写入失败"));
        return false;
    }
    // Removed before the new picture is made, so that a failed encoding does not leave an older
    // picture under this name.
    if (QFileInfo::exists(*path))
        QFile::remove(*path);
    ui::Image picture(asset.defaultRepresentation().fullScreenImage());
    const ui::Size size = picture.size();
    // Narrower pictures keep their size. A wider one keeps its proportions: 1120 by 840 becomes
    // 560 by 420.
    if (size.width > PhotoCollection_Board::MaxPictureWidth) {
        const double width = PhotoCollection_Board::MaxPictureWidth;
        picture = kximage::imageByScalingToSize(ui::Size(width, width / size.width * size.height), picture);
    }
    QByteArray jpeg;
    bool encoded = false;
    // A picture that could not be read skips the encoding, leaves encoded false and ends as a
    // failed write below.
    if (!picture.isNull()) {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        encoded = picture.qimage().save(&buffer, "JPEG", PhotoCollection_Board::JpegQuality);
    }
    fnd::Error error;
    if (!encoded || !fnd::AtomicFile::writeFile(*path, jpeg, &error)) {
        fnd::log::error(QStringLiteral("写入失败"));
        return false;
    }
    fnd::log::info(*path + QStringLiteral(" 写入成功"));
    return true;
}

} // namespace

// A limit below 1 falls back to DefaultLimit, so at least the fallback number of pictures can be
// picked when the caller passes 0 or a negative count.
PhotoCollection_Board::PhotoCollection_Board(qint64 postImageCount)
    : m_postImageCount(postImageCount >= 1 ? postImageCount : DefaultLimit)
    , m_photoData(photos::makeAssetList())
{
}

PhotoCollection_Board::~PhotoCollection_Board()
{
    // The grid and the camera may outlive the screen by a loop turn.
    if (m_collectionview)
        m_collectionview->setDelegate(nullptr);
    if (m_imagePicker)
        m_imagePicker->setDelegate(nullptr);
}

// An album whose description contains "Saved Photos" counts as the camera roll and gets the camera
// tile. A null album clears that flag. The grid is not reloaded here; viewDidLoad() reads the
// album and its title, so the album has to be set before the view loads.
void PhotoCollection_Board::setModel(photos::AssetsGroupPtr album)
{
    m_model = std::move(album);
    // The description counts the album's files: asked once, not for every tile.
    m_cameraRoll = m_model && m_model->description().contains(kPhotoBoardSavedPhotos);
}

void PhotoCollection_Board::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ui::View *root = view();
    const ui::Rect screen = ui::Screen::bounds();
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    kxconfig::setConfigBackground(root, kPhotoBoardBackgroundKey);

    m_collectionview = new KXCollectionTableView(ui::Rect(0, 0, width, height - kPhotoBoardBarFromBottom));
    root->addSubview(m_collectionview);
    m_collectionview->setDelegate(this);

    // The selection starts with what the caller had picked already. It must be in place before
    // reloadDatas(), since filling a tile looks in m_data for its tick.
    m_data = m_preArray;
    m_photoData = photos::makeAssetList();
    m_assets.clear();

    if (m_model) {
        // Two album names get a Chinese title; any other name is shown as it is.
        const QString name = m_model->name();
        if (name == kPhotoBoardPhotoStream)
            setTitle(kPhotoBoardPhotoStreamTitle);
        else if (name == kPhotoBoardCameraRoll)
            setTitle(kPhotoBoardCameraRollTitle);
        else
            setTitle(name);
    }

    m_bottomBar = new ui::ImageView(
        ui::Rect(0, screen.height() - kPhotoBoardBarFromBottom, width, kPhotoBoardBarHeight));
    m_bottomBar->setImage(ui::Image(KXAppEngine::imageForColorKey(kPhotoBoardBarKey)));
    // The bar holds the confirm button, so it has to let touches through to it.
    m_bottomBar->setUserInteractionEnabled(true);

    reloadDatas();

    m_preview = new ui::Button(ui::Button::Type::Custom,
                               ui::Rect(width - kPhotoBoardConfirmWidth, 0, kPhotoBoardConfirmWidth, kPhotoBoardBarHeight));
    // The name itself is not shown; whether there is one decides between the two titles.
    m_preview->setTitle(KXCommons::judgeNil(m_sendButtonName) ? kPhotoBoardDone : kPhotoBoardSend,
                        ui::ControlStateNormal);
    m_preview->addTarget(ui::TouchUpInside, this, [this] { confirm(); });
    kxconfig::setConfigNText(m_preview, kPhotoBoardConfirmKey);
    m_preview->titleLabel()->setFont(ui::Font::systemFont(kPhotoBoardFontSize));
    m_preview->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    // Pictures carried over from the caller can be confirmed at once, without another tap.
    m_preview->setEnabled(!m_data.isEmpty());

    m_photoLabel = new BaseLabel(ui::Rect(kPhotoBoardCounterX * screen.width(), 0,
                                          kPhotoBoardCounterWidth * screen.width(), kPhotoBoardBarHeight));
    m_photoLabel->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_photoLabel, kPhotoBoardCounterKey);
    m_photoLabel->setFont(ui::Font::systemFont(kPhotoBoardFontSize));
    m_photoLabel->setTextAlignment(ui::TextAlignment::Center);
    m_photoLabel->setText(photoBoardCounterText(m_data.size(), m_postImageCount));

    // Picking an avatar takes one tap and no confirmation, so the bar stays off the screen and the
    // grid grows by 64, from height - 118 to height - 54. The bar and its two children are still
    // made because viewSwitchTheme() uses them without null checks.
    if (m_isPersonPicture) {
        ui::Rect grid = m_collectionview->frame();
        grid.size.height += kPhotoBoardAvatarExtraHeight;
        m_collectionview->setFrame(grid);
        // Not shown: owned here so they go with the screen.
        m_bottomBar->setOwner(this);
        m_bottomBar->addSubview(m_preview);
        m_bottomBar->addSubview(m_photoLabel);
    } else {
        root->addSubview(m_bottomBar);
        m_bottomBar->addSubview(m_preview);
        m_bottomBar->addSubview(m_photoLabel);
    }
    // confirm() writes into this folder, so it is prepared while the screen loads.
    createPickedPhotoFolder();
}

void PhotoCollection_Board::createPickedPhotoFolder()
{
    const QString folder = KXPickedPhoto::folderPath();
    if (QFileInfo::exists(folder))
        return;
    // mkpath() makes missing parent folders too. A failure is logged and the screen carries on.
    if (QDir().mkpath(folder))
        fnd::log::info(QStringLiteral("创建成功"));
    else
        fnd::log::error(QStringLiteral("创建失败"));
}

void PhotoCollection_Board::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    setNotAutoDismissHUD(true);
    // The two buttons leave in different ways: the left one hands the selection back and pops this
    // screen, the right one dismisses the whole picker and passes nothing on.
    navigationItem()->setLeftBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithName(
        kPhotoBoardAlbums, kPhotoBoardBarButtonWidth, this, [this] { onBack(); }));
    navigationItem()->setRightBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithName(
        kPhotoBoardCancel, kPhotoBoardBarButtonWidth, this, [this] { popFunc(); }));
}

void PhotoCollection_Board::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // The bar, button, label and grid are made in viewDidLoad(), and a theme change may come
    // before that.
    if (!isViewLoaded())
        return;
    kxconfig::setConfigBackground(view(), kPhotoBoardBackgroundKey);
    m_bottomBar->setImage(ui::Image(KXAppEngine::imageForColorKey(kPhotoBoardBarKey)));
    kxconfig::setConfigNText(m_preview, kPhotoBoardConfirmKey);
    kxconfig::setConfigText(m_photoLabel, kPhotoBoardCounterKey);
    // The camera icon is looked up while a tile is being filled, so a reload is what brings in its
    // variant for the new theme.
    m_collectionview->reloadData();
}

// --- Album --------------------------------------------------------------------------------

void PhotoCollection_Board::reloadDatas()
{
    // Also called after a camera shot, hence the clearing. The list is reversed right after the
    // enumeration, which therefore has to be complete when enumerateAssets() returns. Null assets
    // are left out.
    m_assets.clear();
    if (m_model)
        m_model->enumerateAssets([this](const photos::AssetPtr &asset, qint64, bool *) {
            if (asset)
                m_assets.append(asset);
        });
    // Puts the asset enumerated last at index 0, the place where imageSavedToPhotosAlbum() looks
    // for a new shot.
    std::reverse(m_assets.begin(), m_assets.end());
    if (m_collectionview)
        m_collectionview->reloadData();
}

// In the camera roll item 1 is asset 0, and item 0, the camera tile, becomes -1 and gives null. An
// item past the end gives null too.
photos::AssetPtr PhotoCollection_Board::assetAtItem(qint64 item) const
{
    const qint64 index = isCameraRoll() ? item - 1 : item;
    return index >= 0 && index < m_assets.size() ? m_assets.at(index) : nullptr;
}

ui::Image PhotoCollection_Board::thumbnailOf(const photos::Asset &asset)
{
    // Each thumbnail is read from its file once; rows are refilled on every scroll.
    const QString key = asset.filePath();
    // The cache is keyed by file path and survives reloadDatas(). An empty thumbnail is stored as
    // well, so it is not asked for again.
    auto found = m_thumbnails.constFind(key);
    if (found != m_thumbnails.constEnd())
        return *found;
    const ui::Image thumbnail(asset.thumbnail());
    m_thumbnails.insert(key, thumbnail);
    return thumbnail;
}

// Compares file names and not pointers, so a picture is recognised when another enumeration made a
// different Asset object for it. Two assets with the same name count as one picture, which fits
// the folder, where they would share one file. Null entries are skipped; no match gives -1.
qsizetype PhotoCollection_Board::indexOfPicture(const photos::AssetList &list, const QString &fileName)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i) && list.at(i)->defaultRepresentation().filename() == fileName)
            return i;
    return -1;
}

// --- Grid ---------------------------------------------------------------------------------

qint64 PhotoCollection_Board::numberOfSectionsInCollectionView(KXCollectionTableView &)
{
    return 1;
}

qint64 PhotoCollection_Board::collectionViewNumberOfItemsInSection(KXCollectionTableView &, qint64)
{
    // An album of 20 pictures has 21 items when the camera tile is there; assetAtItem() takes the
    // extra one off again.
    return m_assets.size() + (isCameraRoll() ? 1 : 0);
}

ui::View *PhotoCollection_Board::collectionViewCellForItemAtIndexPath(KXCollectionTableView &, const ui::IndexPath &)
{
    // The tile starts out empty; collectionViewSetContentViewForIndex() fills it and finds it by
    // this type.
    return new PhotoCollectionViewCell();
}

std::optional<ui::Size> PhotoCollection_Board::collectionViewSizeForItemAtIndexPath(KXCollectionTableView &,
                                                                                  const ui::IndexPath &)
{
    const double w = ui::Screen::bounds().width();
    return ui::Size(kPhotoBoardTileWidth * w, kPhotoBoardTileHeight * w);
}

// A tile is filled again for different items, so each path sets the picture, the tick's visibility
// and its selected state. Leaving one out would show the state of the item that used the tile
// before.
void PhotoCollection_Board::collectionViewSetContentViewForIndex(KXCollectionTableView &, ui::View *itemView,
                                                                 const ui::IndexPath &indexPath)
{
    auto *tile = dynamic_cast<PhotoCollectionViewCell *>(itemView);
    if (!tile)
        return;
    if (isCameraRoll() && indexPath.item() == 0) {
        tile->image()->setImage(ui::imageNamed(kPhotoBoardCameraImage));
        tile->selectBtn()->setHidden(true);
        tile->selectBtn()->setSelected(false);
        return;
    }
    tile->selectBtn()->setHidden(false);
    const photos::AssetPtr asset = assetAtItem(indexPath.item());
    if (!asset) {
        tile->image()->setImage(ui::Image());
        tile->selectBtn()->setSelected(false);
        return;
    }
    tile->image()->setImage(thumbnailOf(*asset));
    tile->selectBtn()->setSelected(indexOfPicture(m_data, asset->defaultRepresentation().filename()) >= 0);
}

void PhotoCollection_Board::collectionViewDidSelectItemAtIndexPath(KXCollectionTableView &grid,
                                                                   const ui::IndexPath &indexPath)
{
    // Has to come before assetAtItem(), which has no asset for the camera tile and would end the
    // tap without a result.
    if (isCameraRoll() && indexPath.item() == 0) {
        pickImageFromAlbum();
        return;
    }
    const photos::AssetPtr asset = assetAtItem(indexPath.item());
    if (!asset)
        return;
    const QString fileName = asset->defaultRepresentation().filename();
    // The selection and its limit play no part here; the picture goes straight to the editor.
    if (m_isPersonPicture) {
        goToPersonHeadSelect(asset->defaultRepresentation().fullScreenImage(), false);
        return;
    }
    // Taps toggle. The limit is tested only for a picture not yet selected, so with three of three
    // picked a fourth tap shows the notice, while a tap on a picked one still takes it out and
    // leaves two.
    const qsizetype index = indexOfPicture(m_data, fileName);
    if (index >= 0) {
        m_data.removeAt(index);
    } else if (m_data.size() >= m_postImageCount) {
        ui::Toast::showInfo(kPhotoBoardLimitFormat.arg(m_postImageCount));
        return;
    } else {
        m_data.append(asset);
    }
    // index is from before the change, so a negative value means the picture was just added. The
    // cast gives null when the grid has no tile view for the item.
    if (auto *tile = dynamic_cast<PhotoCollectionViewCell *>(grid.itemViewAtIndex(indexPath)))
        tile->selectBtn()->setSelected(index < 0);
    updateSelectionViews();
}

// m_data gives no notice of its own, so code that changes the selection while the screen is up has
// to call this afterwards.
void PhotoCollection_Board::updateSelectionViews()
{
    if (m_preview)
        m_preview->setEnabled(!m_data.isEmpty());
    if (m_photoLabel)
        m_photoLabel->setText(photoBoardCounterText(m_data.size(), m_postImageCount));
}

// --- Leaving --------------------------------------------------------------------------------

void PhotoCollection_Board::onBack()
{
    // The selection is handed over first, while this screen is still on the navigation stack.
    if (m_getBackArr)
        m_getBackArr(m_data);
    if (ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Hands over the same selection as onBack() but starts no pop, so the pop itself is left to the
// navigation controller.
void PhotoCollection_Board::onInteractiveNavigationControllPop()
{
    if (m_getBackArr)
        m_getBackArr(m_data);
}

// Closes the picker as a whole, not just this screen. Both the cancel button and the end of a
// confirmation come here; the selection is not handed over.
void PhotoCollection_Board::popFunc()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
}

void PhotoCollection_Board::confirm()
{
    // One confirmation at a time: a second run would write the same files and post the
    // notifications twice. The flag is cleared when the background task reports back.
    if (m_confirming)
        return;
    m_confirming = true;
    if (m_preview)
        m_preview->setUserInteractionEnabled(false);
    ui::Toast::show(kPhotoBoardProcessing);
    // The task writes what was selected when the button was pressed: taps
    // that come meanwhile change the screen's list, not this copy.
    const photos::AssetList selection = m_data;
    // The screen may be deleted while the files are being written. The background part captures
    // just the copied selection and leaves this pointer to the completion.
    QPointer<PhotoCollection_Board> self(this);
    fnd::Dispatch::background(
        [selection] {
            // Holds the pictures whose file was written, in the order of selection. If one of
            // three fails, the observers get the other two, so an asset in this list has its file
            // in the folder.
            photos::SharedAssetList written = photos::makeAssetList();
            for (const photos::AssetPtr &asset : selection)
                if (asset && photoBoardWritePicture(*asset))
                    written->append(asset);
            return written;
        },
        // Posted even when the screen went meanwhile: every observer hears the
        // end of a confirmation that began.
        [self](photos::SharedAssetList written) {
            if (self) {
                self->m_confirming = false;
                if (self->m_preview)
                    self->m_preview->setUserInteractionEnabled(true);
                self->m_photoData = written;
            }
            ui::Toast::dismiss();
            // Both notifications carry the same shared list, which m_photoData refers to as well;
            // an observer that changes it changes it for the others.
            const QVariant object = QVariant::fromValue(written);
            fnd::NotificationCenter &center = fnd::NotificationCenter::defaultCenter();
            center.post(PhotoTableViewController::PhotoNotification, object);
            center.post(PhotoTableViewController::GetPhotoNotification, object);
            // Tested again because an observer may have caused the screen to be deleted during the
            // two posts.
            if (self)
                self->popFunc();
        });
}

// --- Camera ---------------------------------------------------------------------------------

void PhotoCollection_Board::pickImageFromAlbum()
{
    using Picker = photos::ImagePickerController;
    // The camera tile does nothing on a device without a camera.
    if (!Picker::isSourceTypeAvailable(Picker::SourceType::Camera))
        return;
    auto *picker = new Picker();
    picker->setSourceType(Picker::SourceType::Camera);
    picker->setDelegate(this);
    picker->setModalTransitionStyle(Picker::TransitionStyle::CoverVertical);
    // Kept so that dismissCamera() can close this controller and the destructor can detach the
    // delegate from it.
    m_imagePicker = picker;
    presentViewController(picker, true);
}

void PhotoCollection_Board::imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController &,
                                                                              const QVariantMap &info)
{
    // A missing entry gives a null QImage, which is passed on like any other.
    const QImage image = info.value(photos::ImagePickerController::OriginalImageKey).value<QImage>();
    QPointer<PhotoCollection_Board> self(this);
    // The camera stays up until the save has ended.
    PhotoTableViewController::defaultAssetsLibrary()->writeImageToSavedPhotosAlbum(
        image, [self, image](const std::optional<fnd::Error> &error) {
            if (self)
                self->imageSavedToPhotosAlbum(image, error);
        });
}

void PhotoCollection_Board::imagePickerControllerDidCancel(photos::ImagePickerController &)
{
    dismissCamera({});
    fnd::log::info(QStringLiteral("cancel"));
}

void PhotoCollection_Board::dismissCamera(std::function<void()> completion)
{
    // Falls back to this screen's own dismissal when the camera controller is gone. The completion
    // goes along on either path, because the reload after a shot depends on it.
    if (m_imagePicker)
        m_imagePicker->dismissViewControllerAnimated(true, std::move(completion));
    else
        dismissViewControllerAnimated(true, std::move(completion));
}

void PhotoCollection_Board::imageSavedToPhotosAlbum(const QImage &image, const std::optional<fnd::Error> &error)
{
    if (error)
        fnd::log::error(kPhotoBoardSaveFailed);
    else
        fnd::log::info(kPhotoBoardSaved);
    // The editor needs the image and not the saved file, so a failed save does not stop it. It is
    // pushed without animation before the camera is dismissed, so it is already in place once the
    // camera has gone.
    if (m_isPersonPicture) {
        goToPersonHeadSelect(image, true);
        dismissCamera({});
        return;
    }
    // A failed save leaves the album without the shot: its newest picture is
    // another one, so nothing is selected and the user is told.
    const bool saved = !error;
    if (!saved)
        ui::Toast::showError(kPhotoBoardSaveFailed);
    QPointer<PhotoCollection_Board> self(this);
    dismissCamera([self, saved] {
        if (!self)
            return;
        // The reload has to come first: the shot is not in m_assets until the album has been read
        // again.
        self->reloadDatas();
        // With the limit already reached the shot appears in the grid but stays unselected.
        if (!saved || self->m_assets.isEmpty() || self->m_data.size() >= self->m_postImageCount)
            return;
        // The list is reversed, so after a successful save the first entry is taken to be the
        // shot.
        const photos::AssetPtr shot = self->m_assets.first();
        if (indexOfPicture(self->m_data, shot->defaultRepresentation().filename()) >= 0)
            return;
        self->m_data.append(shot);
        // The first picture is item 1 in the camera roll, behind the camera tile, and item 0
        // elsewhere.
        const ui::IndexPath item = ui::IndexPath::forItem(self->isCameraRoll() ? 1 : 0, 0);
        // The reload above ran before the shot joined m_data, so its tile may have been filled
        // without a tick and is corrected here.
        if (auto *tile = dynamic_cast<PhotoCollectionViewCell *>(self->m_collectionview->itemViewAtIndex(item)))
            tile->selectBtn()->setSelected(true);
        self->updateSelectionViews();
    });
}

// --- Avatar ---------------------------------------------------------------------------------

void PhotoCollection_Board::goToPersonHeadSelect(const QImage &image, bool isCamera)
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // The user centre registers its editor; the picker knows it only by name.
    std::unique_ptr<ui::ViewController> editor = fnd::ClassRegistry::create<ui::ViewController>(AvatarEditorClass);
    // invokeMethod() finds initWithImage by name at run time, so the registered class must expose
    // it to Qt's meta-object system with a QImage parameter. If the call fails, the unique_ptr
    // deletes the editor.
    if (!editor || !QMetaObject::invokeMethod(editor.get(), "initWithImage", Q_ARG(QImage, image)))
        return;
    // release() gives the editor up to the navigation controller. The push is animated for an
    // album picture and not for a camera shot, which still has the camera in front.
    navigation->pushViewController(editor.release(), !isCamera);
}
