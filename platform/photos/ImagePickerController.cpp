/*
 * Stands in for a camera screen with a still picture, a shutter and a cancel button. viewDidLoad
 * builds the views and wires the buttons to takePicture and cancel, which only tell the delegate;
 * closing the screen is left to the delegate, for which dismissAndRelease is there. The picture,
 * the chosen movie, the camera's availability and its permission are process-wide settings, shared
 * by every picker. Where nothing has been set, the picture is generated, and availability and
 * permission come from the environment.
 */
#include "photos/ImagePickerController.h"

#include "ui/Geometry.h"
#include "ui/View.h"
#include "ui/controls/Button.h"
#include "ui/controls/Image.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QFile>
#include <QPointer>
#include <QUrl>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QVariant>

#include <optional>

namespace {

const QString kPickerCancelTitle = QStringLiteral("取消");
const QString kPickerMediaTypeImage = QStringLiteral("public.image");
const QString kPickerCameraVariable = QStringLiteral("KX_CAMERA");

constexpr int kPickerShotWidth = 1280;
constexpr int kPickerShotHeight = 960;

constexpr double kPickerBarHeight = 110;
constexpr double kPickerShutterSide = 66;
constexpr double kPickerShutterBorder = 5;
constexpr double kPickerCancelWidth = 64;
constexpr double kPickerCancelHeight = 44;
constexpr double kPickerCancelMargin = 12;
constexpr double kPickerCancelFontSize = 17;

const QColor kPickerBackgroundColor(0x00, 0x00, 0x00);
const QColor kPickerViewfinderColor(0x10, 0x10, 0x10);
const QColor kPickerBarColor(0x00, 0x00, 0x00, 0xcc);
const QColor kPickerShutterColor(0xff, 0xff, 0xff);
const QColor kPickerShutterRingColor(0x9a, 0x9a, 0x9a);
const QColor kPickerCancelColor(0xff, 0xff, 0xff);
const QColor kPickerShotTopColor(0x2b, 0x5f, 0x8c);
const QColor kPickerShotBottomColor(0xe0, 0x8a, 0x3c);
const QColor kPickerShotMarkColor(0xff, 0xff, 0xff);

// Empty until setCameraAvailable() is called; from then on the environment no longer decides.
std::optional<bool> g_pickerCameraAvailable;
QImage g_pickerCapturedImage;

// The run command switches the simulated camera on for a whole session.
bool pickerCameraDefault()
{
    // Read once, at the first question, so later changes to the variable have no effect. Only the
    // exact value "1" switches the camera on.
    static const bool on = qEnvironmentVariable(kPickerCameraVariable.toUtf8().constData()) == QLatin1String("1");
    return on;
}

// What the simulated camera sees: a sky-to-sunset gradient with a ring and a
// cross in the middle, so a shot is recognisable and shows its orientation
// (the cross's long bar points up).
QImage pickerGeneratedShot()
{
    QImage image(kPickerShotWidth, kPickerShotHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, kPickerShotHeight);
    gradient.setColorAt(0, kPickerShotTopColor);
    gradient.setColorAt(1, kPickerShotBottomColor);
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kPickerShotWidth / 2.0, kPickerShotHeight / 2.0);
    // With a height of 960 the radius is 160 around the centre (640, 480), so the ring's line runs
    // from y 320 to y 640. The upright bar goes from y 240 to y 560 and so sticks out 80 pixels
    // above the ring, which marks the top.
    const double radius = kPickerShotHeight / 6.0;
    painter.setPen(QPen(kPickerShotMarkColor, radius / 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.drawLine(centre - QPointF(radius / 2, 0), centre + QPointF(radius / 2, 0));
    painter.drawLine(centre - QPointF(0, radius * 1.5), centre + QPointF(0, radius / 2));
    return image;
}

} // namespace

namespace photos {

ImagePickerController::ImagePickerController() = default;

ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(SourceType type)
{
    // The other sources need no device and are reported as available in every case.
    if (type == SourceType::Camera)
        return g_pickerCameraAvailable.value_or(pickerCameraDefault());
    return true;
}

void ImagePickerController::setCameraAvailable(bool available) { g_pickerCameraAvailable = available; }

namespace {
std::optional<ImagePickerController::AuthorizationStatus> g_pickerCameraAuthorization;
}

ImagePickerController::AuthorizationStatus ImagePickerController::cameraAuthorizationStatus()
{
    // Permission is separate from availability: KX_CAMERA=denied refuses permission and, not being
    // "1", also leaves the camera unavailable by default.
    if (g_pickerCameraAuthorization)
        return *g_pickerCameraAuthorization;
    // Read at each call, with case and surrounding spaces ignored, so " Denied " counts. Any other
    // value, "1" included, or none at all means Authorized.
    const QByteArray setting = qgetenv("KX_CAMERA").trimmed().toLower();
    if (setting == "denied")
        return AuthorizationStatus::Denied;
    if (setting == "restricted")
        return AuthorizationStatus::Restricted;
    return AuthorizationStatus::Authorized;
}

void ImagePickerController::setCameraAuthorizationStatus(std::optional<AuthorizationStatus> status)
{
    // An empty optional hands the decision back to the environment.
    g_pickerCameraAuthorization = status;
}

// Passing a null image brings the generated picture back.
void ImagePickerController::setCapturedImage(const QImage &image) { g_pickerCapturedImage = image; }

QImage ImagePickerController::capturedImage()
{
    if (!g_pickerCapturedImage.isNull())
        return g_pickerCapturedImage;
    // Drawn once, on first use; later calls return the same picture, since QImage shares its
    // pixels between copies.
    static const QImage generated = pickerGeneratedShot();
    return generated;
}

namespace {
QString g_pickerChosenMovie;
}

void ImagePickerController::setChosenMovie(const QString &filePath) { g_pickerChosenMovie = filePath; }

void ImagePickerController::takePicture()
{
    // With nobody to tell, a press does nothing.
    if (!m_delegate)
        return;
    if (m_picksMovies) {
        QFile movie(g_pickerChosenMovie);
        // With no movie chosen, or one that cannot be opened, the delegate hears a cancel instead
        // of receiving an info without data.
        if (g_pickerChosenMovie.isEmpty() || !movie.open(QIODevice::ReadOnly))
            return cancel();
        // Carries the whole file in memory next to its URL, and no OriginalImageKey, so a delegate
        // must look at MediaTypeKey before it expects a picture.
        const QVariantMap info{
            {MediaTypeKey, MovieType},
            {MediaURLKey, QUrl::fromLocalFile(g_pickerChosenMovie)},
            {MovieDataKey, movie.readAll()},
        };
        // The delegate may begin closing the picker inside this call, so nothing of the picker is
        // used afterwards; the same holds for the picture below.
        m_delegate->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
        return;
    }
    // The picture is fetched at the press, so one set after the view loaded is the one handed on.
    const QVariantMap info{
        {OriginalImageKey, QVariant::fromValue(capturedImage())},
        {MediaTypeKey, kPickerMediaTypeImage},
    };
    m_delegate->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
}

void ImagePickerController::cancel()
{
    if (m_delegate)
        m_delegate->imagePickerControllerDidCancel(*this);
}

void ImagePickerController::dismissAndRelease()
{
    // The picker may be destroyed by other means while it slides away; the guarded pointer then
    // reads null and the completion does nothing.
    QPointer<ImagePickerController> shown(this);
    dismissViewControllerAnimated(true, [shown] {
        // Deletion waits for the event loop, because this completion may still be running inside
        // the picker's own code.
        if (shown)
            shown->deleteLater();
    });
}

void ImagePickerController::viewDidLoad()
{
    ui::View *root = view();
    root->setBackgroundColor(kPickerBackgroundColor);
    const ui::Rect bounds = root->bounds();
    // In a view 568 high the bar starts at 458. The masks then let the viewfinder take up height
    // changes while the bar keeps its height at the bottom edge.
    const double barTop = bounds.size.height - kPickerBarHeight;

    m_viewfinder = new ui::ImageView(ui::Rect(0, 0, bounds.size.width, barTop));
    m_viewfinder->setBackgroundColor(kPickerViewfinderColor);
    m_viewfinder->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Needed with ScaleAspectFill: a 1280 by 960 picture filling 320 by 458 is scaled to about 611
    // wide, and the excess would be drawn outside the viewfinder.
    m_viewfinder->setClipsToBounds(true);
    m_viewfinder->setImage(ui::Image(capturedImage()));
    m_viewfinder->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(m_viewfinder);

    auto *bar = new ui::View(ui::Rect(0, barTop, bounds.size.width, kPickerBarHeight));
    bar->setBackgroundColor(kPickerBarColor);
    bar->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    root->addSubview(bar);

    // Placed in the bar's coordinates: in a bar 320 wide it sits at x 127, y 22. Until this runs,
    // shutterButton() and cancelButton() return null.
    m_shutter = new ui::Button(ui::Rect((bounds.size.width - kPickerShutterSide) / 2,
                                        (kPickerBarHeight - kPickerShutterSide) / 2, kPickerShutterSide,
                                        kPickerShutterSide));
    m_shutter->setBackgroundColor(kPickerShutterColor);
    // Half the side, so the square button appears as a circle.
    m_shutter->setCornerRadius(kPickerShutterSide / 2);
    m_shutter->setBorderWidth(kPickerShutterBorder);
    m_shutter->setBorderColor(kPickerShutterRingColor);
    m_shutter->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    // The buttons call the public methods, so code that calls takePicture() or cancel() directly
    // takes the same path as a touch.
    m_shutter->addTarget(ui::TouchUpInside, this, [this] { takePicture(); });
    bar->addSubview(m_shutter);

    m_cancel = new ui::Button(ui::Rect(kPickerCancelMargin, (kPickerBarHeight - kPickerCancelHeight) / 2,
                                       kPickerCancelWidth, kPickerCancelHeight));
    m_cancel->setTitle(kPickerCancelTitle, ui::ControlStateNormal);
    m_cancel->setTitleColor(kPickerCancelColor, ui::ControlStateNormal);
    m_cancel->titleLabel()->setFont(ui::Font::systemFont(kPickerCancelFontSize));
    m_cancel->setAutoresizingMask(ui::FlexibleRightMargin);
    m_cancel->addTarget(ui::TouchUpInside, this, [this] { cancel(); });
    bar->addSubview(m_cancel);
}

} // namespace photos
