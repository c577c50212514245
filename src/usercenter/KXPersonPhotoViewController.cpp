#include "usercenter/KXPersonPhotoViewController.h"

#include "core/kxleftbarbuttonitem.h"

#include "foundation/ClassRegistry.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"

#include <QPainter>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

const QString kPersonPhotoTitle = QStringLiteral("上传头像");
const QString kPersonPhotoDone = QStringLiteral("完成");
const QColor kPersonPhotoBackground(Qt::black);
const QColor kPersonPhotoMask(0, 0, 0, 150);
const QColor kPersonPhotoFrameColor(Qt::white);
constexpr double kPersonPhotoFrameBorder = 1;

[[maybe_unused]] const bool kPersonPhotoRegistered = KXPersonPhotoViewController::registerByName();

} // namespace

bool KXPersonPhotoViewController::registerByName()
{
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

KXPersonPhotoViewController::~KXPersonPhotoViewController()
{
    if (m_cropView)
        m_cropView->setDelegate(nullptr);
}

void KXPersonPhotoViewController::initWithImage(const QImage &image)
{
    m_image = ui::Image(image);
    if (isViewLoaded())
        showImage();
}

void KXPersonPhotoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kPersonPhotoTitle);
    navigationItem()->setRightBarButtonItems(
        kxleftbarbuttonitem::leftRightBTNsWithName(kPersonPhotoDone, this, [this] { finishCrop(); }));
    ui::View *root = view();
    if (ui::ImageView *background = bigImageView())
        background->setHidden(true);
    root->setBackgroundColor(kPersonPhotoBackground);

    m_cropView = new ui::ScrollView(root->bounds());
    m_cropView->setClipsToBounds(true);
    m_cropView->setShowsHorizontalScrollIndicator(false);
    m_cropView->setShowsVerticalScrollIndicator(false);
    m_cropView->setDelegate(this);
    root->addSubview(m_cropView);
    m_imageView = new ui::ImageView();
    m_cropView->addSubview(m_imageView);

    for (int i = 0; i < 4; ++i) {
        auto *mask = new ui::View();
        mask->setBackgroundColor(kPersonPhotoMask);
        mask->setUserInteractionEnabled(false);
        root->addSubview(mask);
        m_masks.push_back(mask);
    }
    m_frameView = new ui::View();
    m_frameView->setBorderWidth(kPersonPhotoFrameBorder);
    m_frameView->setBorderColor(kPersonPhotoFrameColor);
    m_frameView->setUserInteractionEnabled(false);
    root->addSubview(m_frameView);
    layoutCrop();
}

void KXPersonPhotoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The navigation controller gives the view its final size only now.
    layoutCrop();
}

ui::Rect KXPersonPhotoViewController::cropFrame() const
{
    const double width = ui::Screen::bounds().width();
    const double height = isViewLoaded() ? viewIfLoaded()->bounds().height() : ui::Screen::bounds().height();
    const double side = width - 2 * FrameInset;
    return ui::Rect(FrameInset, (height - side) / 2, side, side);
}

void KXPersonPhotoViewController::layoutCrop()
{
    ui::View *root = viewIfLoaded();
    if (!root)
        return;
    const ui::Size size = root->bounds().size;
    if (size == m_laidOutFor)
        return;
    m_laidOutFor = size;
    const ui::Rect f = cropFrame();
    m_cropView->setFrame(root->bounds());
    // The picture may go as far as the frame's edges, not the view's.
    m_cropView->setContentInset(ui::EdgeInsets(f.y(), f.x(), size.height - f.maxY(), size.width - f.maxX()));
    m_masks[0]->setFrame(ui::Rect(0, 0, size.width, f.y()));
    m_masks[1]->setFrame(ui::Rect(0, f.maxY(), size.width, size.height - f.maxY()));
    m_masks[2]->setFrame(ui::Rect(0, f.y(), f.x(), f.height()));
    m_masks[3]->setFrame(ui::Rect(f.maxX(), f.y(), size.width - f.maxX(), f.height()));
    m_frameView->setFrame(f);
    showImage();
}

void KXPersonPhotoViewController::showImage()
{
    if (!m_cropView)
        return;
    m_cropView->setMinimumZoomScale(1);
    m_cropView->setMaximumZoomScale(1);
    m_cropView->setZoomScale(1);
    // One point of the image view is one pixel of the picture.
    const QSize pixels = m_image.qimage().size();
    m_imageView->setImage(ui::Image(m_image.qimage(), 1));
    m_imageView->setFrame(ui::Rect(0, 0, pixels.width(), pixels.height()));
    m_cropView->setContentSize(ui::Size(pixels.width(), pixels.height()));
    if (pixels.isEmpty())
        return;
    const ui::Rect f = cropFrame();
    // The picture always covers the frame, and may be zoomed in until the
    // frame shows CropSize pixels of it.
    const double least = std::max(f.width() / pixels.width(), f.height() / pixels.height());
    const double most = std::max(least, std::min(f.width() / CropSize.width, f.height() / CropSize.height));
    m_cropView->setMinimumZoomScale(least);
    m_cropView->setMaximumZoomScale(most);
    m_cropView->setZoomScale(least);
    const ui::Size content = m_cropView->contentSize();
    m_cropView->setContentOffset(
        ui::Point((content.width - f.width()) / 2 - f.x(), (content.height - f.height()) / 2 - f.y()));
}

ui::View *KXPersonPhotoViewController::viewForZoomingInScrollView(ui::ScrollView &)
{
    return m_imageView;
}

QImage KXPersonPhotoViewController::croppedImage() const
{
    if (!m_cropView || m_image.isNull())
        return {};
    const ui::Rect f = cropFrame();
    const double scale = ui::Screen::scale();
    QImage out(int(std::lround(f.width() * scale)), int(std::lround(f.height() * scale)), QImage::Format_RGB32);
    out.fill(kPersonPhotoBackground);
    // The frame's corner in the crop view's content, where the picture lies
    // at the zoom scale.
    const ui::Point offset = m_cropView->contentOffset();
    const ui::Point corner(offset.x + f.x() - m_cropView->frame().x(), offset.y + f.y() - m_cropView->frame().y());
    const double zoom = m_cropView->zoomScale();
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    painter.translate(-corner.x, -corner.y);
    painter.scale(zoom, zoom);
    QImage pixels = m_image.qimage();
    pixels.setDevicePixelRatio(1);
    painter.drawImage(QPointF(0, 0), pixels);
    painter.end();
    return out;
}

void KXPersonPhotoViewController::finishCrop()
{
    const QImage avatar = croppedImage();
    QVariantMap userInfo;
    userInfo.insert(HeaderImageKey, QVariantList{QVariant::fromValue(avatar)});
    fnd::NotificationCenter::defaultCenter().post(PersonPhotoNotification, QVariant(), userInfo);
    if (ui::NavigationController *navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
}
