#pragma once

#include "core/BZInteractiveNavigationController.h"
#include "core/BaseViewController.h"
#include "photos/AssetList.h"
#include "photos/AssetsGroup.h"
#include "photos/ImagePickerController.h"
#include "widgets/KXCollectionTableVCDelegate.h"
#include "widgets/KXCollectionTableView.h"

#include "foundation/Error.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class BaseLabel;

namespace ui {
class Button;
class ImageView;
}

// The album grid of the picture picker: the photos of one album as tiles,
// newest first, with the camera tile first in the camera roll. The user
// ticks pictures up to the limit (pictures carried in count too), and the
// confirmation writes each as a JPEG file (KXPickedPhoto) off the main
// thread, then posts "photo" and "getphoto" with the written ones and closes
// the picker. In avatar mode a picture goes to the avatar editor instead,
// found by its class name, and nothing is posted. A picture is known by the
// file name of its asset, whichever album it came from.
class PhotoCollection_Board : public BaseViewController,
                              public KXCollectionTableVCDelegate,
                              public photos::ImagePickerControllerDelegate,
                              public BZInteractiveNavigationController::PopListener {
    Q_OBJECT

public:
    using GetBackBlock = std::function<void(const photos::AssetList &selection)>;

    // A limit below 1 means 9.
    explicit PhotoCollection_Board(qint64 postImageCount = DefaultLimit);
    ~PhotoCollection_Board() override;

    qint64 postImageCount() const { return m_postImageCount; }
    const photos::AssetsGroupPtr &model() const { return m_model; }
    void setModel(photos::AssetsGroupPtr album);
    // The album's photos, newest first.
    const photos::AssetList &assets() const { return m_assets; }
    // The pictures already picked: the album list appends them before the
    // screen loads; the selection starts as a copy.
    photos::AssetList &preArray() { return m_preArray; }
    // The selection, in the order it was made.
    const photos::AssetList &data() const { return m_data; }
    // The pictures the confirmation wrote: the object of both notifications.
    const photos::SharedAssetList &photoData() const { return m_photoData; }
    bool isPersonPicture() const { return m_isPersonPicture; }
    void setIsPersonPicture(bool on) { m_isPersonPicture = on; }
    QString sendButtonName() const { return m_sendButtonName; }
    void setSendButtonName(const QString &name) { m_sendButtonName = name; }
    // Handed the selection when the user goes back to the album list.
    void setGetBackArr(GetBackBlock block) { m_getBackArr = std::move(block); }

    KXCollectionTableView *collectionview() const { return m_collectionview; }
    ui::ImageView *bottomBar() const { return m_bottomBar; }
    ui::Button *preview() const { return m_preview; }
    BaseLabel *photoLabel() const { return m_photoLabel; }
    photos::ImagePickerController *imagePicker() const { return m_imagePicker; }
    // The saved-photos album: the one with the camera tile.
    bool isCameraRoll() const { return m_cameraRoll; }

    // "相册": hands the selection back and returns to the album list.
    void onBack();
    // "取消": closes the picker; nothing is written or posted.
    void popFunc();
    // The confirm button: writes the selection's files, then posts.
    void confirm();
    // The camera tile; nothing without a camera.
    void pickImageFromAlbum();
    // Reads the album again, newest first, and refills the grid.
    void reloadDatas();
    // Pushes the avatar editor with the picture, when the application has one.
    void goToPersonHeadSelect(const QImage &image, bool isCamera);

    // Camera.
    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController &picker,
                                                            const QVariantMap &info) override;
    void imagePickerControllerDidCancel(photos::ImagePickerController &picker) override;
    // The save of a shot to the saved-photos album has ended.
    void imageSavedToPhotosAlbum(const QImage &image, const std::optional<fnd::Error> &error);

    // Grid.
    qint64 numberOfSectionsInCollectionView(KXCollectionTableView &grid) override;
    qint64 collectionViewNumberOfItemsInSection(KXCollectionTableView &grid, qint64 section) override;
    ui::View *collectionViewCellForItemAtIndexPath(KXCollectionTableView &grid, const ui::IndexPath &indexPath) override;
    void collectionViewSetContentViewForIndex(KXCollectionTableView &grid, ui::View *itemView,
                                              const ui::IndexPath &indexPath) override;
    std::optional<ui::Size> collectionViewSizeForItemAtIndexPath(KXCollectionTableView &grid,
                                                                const ui::IndexPath &indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(KXCollectionTableView &grid, const ui::IndexPath &indexPath) override;

    // The back pan leaves as "相册" does, keeping the selection.
    void onInteractiveNavigationControllPop() override;
    void viewSwitchTheme() override;

    // Where the list holds a picture of that file name, or -1.
    static qsizetype indexOfPicture(const photos::AssetList &list, const QString &fileName);

    static constexpr qint64 DefaultLimit = 9;
    static constexpr int JpegQuality = 100;
    static constexpr int MaxPictureWidth = 560;
    static inline const QString AvatarEditorClass = QStringLiteral("KXPersonPhotoViewController");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    photos::AssetPtr assetAtItem(qint64 item) const;
    ui::Image thumbnailOf(const photos::Asset &asset);
    void updateSelectionViews();
    void dismissCamera(std::function<void()> completion);
    void createPickedPhotoFolder();

    qint64 m_postImageCount = DefaultLimit;
    photos::AssetsGroupPtr m_model;
    bool m_cameraRoll = false;
    photos::AssetList m_assets;
    photos::AssetList m_preArray;
    photos::AssetList m_data;
    photos::SharedAssetList m_photoData;
    bool m_isPersonPicture = false;
    QString m_sendButtonName;
    GetBackBlock m_getBackArr;
    bool m_confirming = false;
    QHash<QString, ui::Image> m_thumbnails;

    // The window may free the view first.
    QPointer<KXCollectionTableView> m_collectionview;
    ui::ImageView *m_bottomBar = nullptr;
    ui::Button *m_preview = nullptr;
    BaseLabel *m_photoLabel = nullptr;
    QPointer<photos::ImagePickerController> m_imagePicker;
};
