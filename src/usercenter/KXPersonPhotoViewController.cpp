/*
 * Shows a picture under a round window and cuts the square around that window out as an avatar.
 * The picture comes through a constructor or initWithImage, and layoutCrop then fits it, places
 * the window and stores the crop square. Finishing cuts that same square from a snapshot of the
 * view, posts it in a list and dismisses the navigation controller. The cut therefore depends on
 * layoutCrop having run for the current size.
 */
#include "usercenter/KXPersonPhotoViewController.h"

#include "usercenter/KXPersonPhotoView.h"

#include "core/kxleftbarbuttonitem.h"

#include "foundation/ClassRegistry.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/scroll/ZoomImageView.h"

#include <QVariantMap>

#include <cmath>

namespace {

const QString kPersonPhotoTitle = QStringLiteral("上传头像");
const QString kPersonPhotoDone = QStringLiteral("完成");
const QColor kPersonPhotoBackground(Qt::black);

[[maybe_unused]] const bool kPersonPhotoRegistered = KXPersonPhotoViewController::registerByName();

} // namespace

bool KXPersonPhotoViewController::registerByName()
{
    // The function-local static makes the registration run once, whether the first call comes from
    // the constant above or from start-up code; later calls return the stored result.
    static const bool registered = fnd::ClassRegistry::registerClass<KXPersonPhotoViewController, ui::ViewController>(
        QStringLiteral("KXPersonPhotoViewController"));
    return registered;
}

KXPersonPhotoViewController::KXPersonPhotoViewController() = default;

KXPersonPhotoViewController::KXPersonPhotoViewController(const ui::Image &image)
    : m_image(image)
{
}

KXPersonPhotoViewController::KXPersonPhotoViewController(const QImage &image)
    : m_image(image)
{
}

KXPersonPhotoViewController::~KXPersonPhotoViewController() = default;

ui::ScrollView *KXPersonPhotoViewController::cropView() const
{
    return m_zoomView ? m_zoomView->scrollView() : nullptr;
}

ui::ImageView *KXPersonPhotoViewController::imageView() const
{
    return m_zoomView ? m_zoomView->imageView() : nullptr;
}

void KXPersonPhotoViewController::initWithImage(const QImage &image)
{
    m_image = ui::Image(image);
    if (isViewLoaded()) {
        // Forgetting the laid-out size makes layoutCrop run again. With the view's size unchanged
        // it would otherwise return early and leave the old picture in place.
        m_laidOutFor = ui::Size();
        layoutCrop();
    }
}

void KXPersonPhotoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The profile editor shows its upload overlay while this screen goes.
    setNotAutoDismissHUD(true);
    navigationItem()->setRightBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithName(
        kPersonPhotoDone, this, [this] { completeSelectPersonHeaderPicture(); }));
    setTitle(kPersonPhotoTitle);
    if (ui::ImageView *background = bigImageView())
        background->setHidden(true);
    view()->setBackgroundColor(kPersonPhotoBackground);
    createImageView();
}

void KXPersonPhotoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The navigation controller gives the view its final size only now.
    layoutCrop();
}

void KXPersonPhotoViewController::createImageView()
{
    ui::View *root = view();
    m_zoomView = new ui::ZoomImageView(root->bounds());
    root->addSubview(m_zoomView);
    // Added after the zoom view, so the darkening and the ring lie over the picture.
    m_coverView = new KXPersonPhotoView(m_image);
    root->addSubview(m_coverView);
    layoutCrop();
}

void KXPersonPhotoViewController::layoutCrop()
{
    ui::View *root = viewIfLoaded();
    if (!root || !m_zoomView)
        return;
    const ui::Size size = root->bounds().size;
    // Loading, appearing and a new picture all lead here. Going on for an unchanged size would set
    // the picture and its starting offset again, over what the user has already moved.
    if (size == m_laidOutFor)
        return;
    m_laidOutFor = size;
    m_zoomView->setFrame(root->bounds());
    m_zoomView->setImage(m_image);
    m_zoomView->setCropSize(CropSize);
    m_coverView->setFrame(ui::Rect(ui::Point(), ui::Screen::bounds().size));
    // On a 375 by 667 screen the side is 375 - 80 = 295 and y is (667 - 295) / 2 = 186.
    const double side = ui::Screen::bounds().width() - 2 * FrameInset;
    const double y = (m_coverView->bounds().height() - side) / 2;
    m_cropRect = ui::Rect(FrameInset, y, side, side);
    m_coverView->setFrameRect(m_cropRect);
    // A low picture starts centred on the window.
    const double pictureHeight = m_zoomView->imageView()->frame().height();
    // With those numbers a picture 250 high gets the offset -(186 + 147.5 - 125) = -208.5, so its
    // middle lies at 333.5, the middle of the square.
    if (pictureHeight < m_zoomView->bounds().height())
        m_zoomView->scrollView()->setContentOffset(ui::Point(0, -(y + side / 2 - pictureHeight / 2)));
}

void KXPersonPhotoViewController::getImageForHead()
{
    m_resultArray.clear();
    ui::View *root = viewIfLoaded();
    if (!root)
        return;
    // The cover is hidden for the snapshot, or its darkening and ring would become part of the
    // avatar.
    m_coverView->setHidden(true);
    const QImage shot = root->snapshot(1.0);
    m_coverView->setHidden(false);
    const QRect square(int(std::lround(m_cropRect.x())), int(std::lround(m_cropRect.y())),
                       int(std::lround(m_cropRect.width())), int(std::lround(m_cropRect.height())));
    const QImage avatar = shot.copy(square);
    if (!avatar.isNull())
        m_resultArray.append(QVariant::fromValue(avatar));
}

void KXPersonPhotoViewController::completeSelectPersonHeaderPicture()
{
    // The list is posted even when it came out empty, and the screen closes all the same; the
    // profile editor ignores an empty list.
    getImageForHead();
    QVariantMap userInfo;
    userInfo.insert(HeaderImageKey, m_resultArray);
    fnd::NotificationCenter::defaultCenter().post(PersonPhotoNotification, QVariant(), userInfo);
    if (ui::NavigationController *navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
}
