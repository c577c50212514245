/*
 * Shows a textured 3D model that fingers can turn, zoom and move, and fetches its files first when
 * the model is not in the cache. viewDidLoad() builds the tip and the container and calls
 * setData(), which either shows the cached model or starts two independent downloads. A finished
 * download is converted in place, the picture flipped or the model unpacked, and reported to
 * updateReady(), which calls showModel() once both are there. The gesture handlers change the
 * turn, zoom and shift fields, and apply() makes one matrix of them. Both addresses must be set
 * before the view loads.
 */
#include "guide/ThreeDimensionSkinController.h"

#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "core/kximage.h"
#include "network/KXRequestObject.h"

#include "foundation/ArchiveExtractor.h"
#include "foundation/AtomicFile.h"
#include "foundation/ClassRegistry.h"
#include "model3d/ModelView.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtMath>

#include <filesystem>

namespace {

constexpr double kSkinNavigationHeight = 44;
constexpr double kSkinTipWidth = 300;
constexpr double kSkinTipAbove = 20;
constexpr double kSkinTipFontSize = 14;
// Two paragraphs of the tip, each at most two lines in 300 points.
constexpr int kSkinTipLines = 0;
constexpr double kSkinTipHeight = 100;
constexpr float kSkinDistance = -2;
// M_PI / 2 * 0.025 is about 0.0393 radians, or 2.25 degrees, a point: 40 points of travel make a
// quarter turn.
constexpr double kSkinTurnPerPoint = M_PI / 2 * 0.025;
constexpr double kSkinZoomPerPinch = 0.005;
constexpr double kSkinMovePerPoint = 0.0125;
constexpr int kSkinJpegQuality = 100;
const QString kSkinDownloadSuffix = QStringLiteral(".download");

// A cache file may only be named by a plain name: the last part of an
// address is "" or ".." as easily as "skin.obj".
bool isPlainFileName(const QString &name)
{
    // A separator would lead into another folder, and a zero character would end the name early
    // once it is passed on as a C string.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\')
           && !name.contains(QChar(0));
}

bool replaceFile(const QString &from, const QString &to)
{
    // std::filesystem::rename() replaces an existing target, where QFile::rename() would refuse.
    // The error code form reports a failure as false instead of throwing.
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    return !ec;
}

} // namespace

ThreeDimensionSkinController::ThreeDimensionSkinController() = default;

ThreeDimensionSkinController::ThreeDimensionSkinController(const QString &textPath, const QString &objPath)
    : m_textPath(textPath), m_objPath(objPath)
{
}

ThreeDimensionSkinController::~ThreeDimensionSkinController()
{
    // A cancelled transfer ends through its failure block, now, while the
    // screen is still being taken apart: that block must find it gone.
    m_closing = true;
    // Moved out first, so the loop walks a list of its own that no block can change while the
    // transfers are cancelled.
    const QList<int> handles = std::exchange(m_downloads, {});
    for (const int handle : handles)
        KXRequestObject::cancelRequest(handle);
}

bool ThreeDimensionSkinController::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<ThreeDimensionSkinController, ui::ViewController>(
        QStringLiteral("ThreeDimensionSkinController"));
    return registered;
}

QString ThreeDimensionSkinController::textureName() const
{
    return KXCommons::getOtherFileNameByUrlPath(m_textPath);
}

QString ThreeDimensionSkinController::modelName() const
{
    return KXCommons::getOtherFileNameByUrlPath(m_objPath);
}

QString ThreeDimensionSkinController::textureFile() const
{
    const QString name = textureName();
    return isPlainFileName(name) ? KXCommons::getLibraryOtherFilePathByFileName(name) : QString();
}

QString ThreeDimensionSkinController::modelFile() const
{
    const QString name = modelName();
    return isPlainFileName(name) ? KXCommons::getLibraryOtherFilePathByFileName(name) : QString();
}

QString ThreeDimensionSkinController::archiveFile()
{
    return KXCommons::getLibraryOtherFilePathByFileName(ArchiveName);
}

void ThreeDimensionSkinController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    const ui::Size screen = ui::Screen::bounds().size;
    const double w = screen.width, h = screen.height;
    view()->setFrame(ui::Rect(0, 0, w, h - kSkinNavigationHeight));
    view()->setBackgroundColor(Qt::black);
    // The model is shown on black, in either theme: the themed picture every
    // screen has would cover the black and the white tips.
    if (bigImageView())
        bigImageView()->setHidden(true);

    m_lblTips = new BaseLabel(ui::Rect((w - kSkinTipWidth) / 2, h / 2 - kSkinTipAbove, kSkinTipWidth, kSkinTipHeight));
    m_lblTips->setText(LoadingTip);
    m_lblTips->setFont(ui::Font::systemFont(kSkinTipFontSize));
    m_lblTips->setTextAlignment(ui::TextAlignment::Center);
    m_lblTips->setNumberOfLines(kSkinTipLines);
    m_lblTips->setTextColor(Qt::white);
    m_lblTips->setHidden(true);
    view()->addSubview(m_lblTips);

    // Added after the label, so the container lies over the tip. setData() comes last because it
    // writes to the label at once.
    m_vContentView = new ui::View(view()->frame());
    view()->addSubview(m_vContentView);
    setData();
}

void ThreeDimensionSkinController::setData(const QVariant &)
{
    const QString model = modelFile();
    if (!model.isEmpty() && QFileInfo(model).isFile()) {
        m_lblTips->setHidden(false);
        const QString name = modelName();
        // The tip is made visible first, and the event loop runs for 0.1 * 1000 = 100 ms before
        // showModel() hides it again. With this as the timer's context, the call is dropped if the
        // screen is destroyed in the meantime.
        QTimer::singleShot(int(ShowDelaySeconds * 1000), this, [this, name] { showModel(name); });
        return;
    }
    m_lblTips->setText(DownloadTip);
    m_lblTips->setHidden(false);
    if (model.isEmpty() || textureFile().isEmpty()) {
        qWarning("ThreeDimensionSkinController: no cache file can be named after %s or %s", qPrintable(m_textPath),
                 qPrintable(m_objPath));
        return;
    }
    if (auto *step = dynamic_cast<CustomThreeDimensionSkinDelegate *>(this))
        step->customGet3DSkinWithTextPath(m_textPath, m_objPath);
}

// The cache names come from m_textPath and m_objPath, not from the arguments, so the arguments
// must be the same addresses; otherwise a body would be stored under another address's name.
void ThreeDimensionSkinController::customGet3DSkinWithTextPath(const QString &textPath, const QString &objPath)
{
    const QString texture = textureFile();
    const QString model = modelFile();
    if (texture.isEmpty() || model.isEmpty())
        return;
    download(textPath, texture, &ThreeDimensionSkinController::get3DSkinTextPath);
    download(objPath, model, &ThreeDimensionSkinController::get3DSkinObjPath);
}

// A file in the cache is whole: the body goes to a file of its own and takes
// the cache name only once it has all arrived.
void ThreeDimensionSkinController::download(const QString &address, const QString &target,
                                            void (ThreeDimensionSkinController::*done)())
{
    const QString partial = target + kSkinDownloadSuffix;
    QFile::remove(partial);
    const QPointer<ThreeDimensionSkinController> self(this);
    const int handle = KXRequestObject::getWithURLToFileProgressSuccessFailure(
        address, partial, nullptr,
        [self, partial, target, done](const KXResponse &, int handle) {
            // The QPointer turns null only in QObject's own destructor, which runs after this
            // class's. During the cancelling in this destructor it is still set, so m_closing has
            // to be asked as well.
            if (!self || self->m_closing) {
                QFile::remove(partial);
                return;
            }
            self->m_downloads.removeAll(handle);
            if (!replaceFile(partial, target)) {
                QFile::remove(partial);
                ui::Toast::showError(QString("cannot keep %1").arg(QFileInfo(target).fileName()));
                return;
            }
            (self.data()->*done)();
        },
        [self, partial](const fnd::Error &error, int handle) {
            QFile::remove(partial);
            if (!self || self->m_closing)
                return;
            self->m_downloads.removeAll(handle);
            ui::Toast::showError(error.localizedDescription());
        });
    m_downloads << handle;
}

// Must run once a download: it overwrites the file with its flipped copy, and a second run would
// turn the picture back. The copy is written as JPEG whatever extension the name has.
void ThreeDimensionSkinController::get3DSkinTextPath()
{
    const QString path = textureFile();
    if (!path.isEmpty()) {
        const ui::Image picture = ui::Image::fromFile(path);
        if (!picture.isNull()) {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            if (kximage::imageWithVerticalFlip(picture).qimage().save(&buffer, "JPEG", kSkinJpegQuality))
                fnd::AtomicFile::writeFile(path, jpeg);
        }
    }
    updateReady(0);
}

void ThreeDimensionSkinController::get3DSkinObjPath()
{
    const QString model = modelFile();
    if (model.isEmpty())
        return;
    // The archive arrives under the very name its entry is to have, so it is moved aside before
    // unpacking. All skins share this one archive name, hence the removal of a leftover. After a
    // failed move there is no archive and the method stops, leaving the texture's report alone and
    // the model unshown.
    const QString archive = archiveFile();
    if (QFileInfo::exists(archive))
        QFile::remove(archive);
    if (QFileInfo(model).isFile())
        replaceFile(model, archive);
    if (!QFileInfo(archive).isFile())
        return;
    fnd::Error error;
    if (!fnd::ArchiveExtractor::extractEntrySync(archive, modelName(), model, &error)) {
        qWarning("ThreeDimensionSkinController: %s", qPrintable(error.localizedDescription()));
        return;
    }
    updateReady(1);
}

// The downloads may finish in either order; the later report finds both flags set and shows the
// model.
void ThreeDimensionSkinController::updateReady(int isObj)
{
    if (isObj)
        m_objReady = true;
    else
        m_jpgReady = true;
    if (m_jpgReady && m_objReady)
        showModel(modelName());
}

void ThreeDimensionSkinController::showModel(const QString &fileName)
{
    m_lblTips->setText(LoadingTip);
    if (!isPlainFileName(fileName))
        return;
    const QString model = KXCommons::getLibraryOtherFilePathByFileName(fileName);
    if (!QFileInfo(model).isFile())
        return;
    if (m_glView)
        m_glView->removeFromSuperview();
    const ui::Rect content = m_vContentView->frame();
    m_glView = new ui::ModelView(ui::Rect(0, 0, content.width(), content.height()));
    m_vContentView->addSubview(m_glView);
    const QString picture = KXCommons::getPicNameByUrlPath(m_textPath);
    if (isPlainFileName(picture))
        m_glView->setTextureImageFile(KXCommons::getLibraryOtherFilePathByFileName(picture));
    m_glView->setModelFile(model);
    QMatrix4x4 transform;
    // Calls on the matrix apply to the model in reverse: it is shrunk about its origin first and
    // then pushed back to z = -2. The other order would shrink the distance too.
    transform.translate(0, 0, kSkinDistance);
    transform.scale(float(InitialScale));
    m_glView->setModelTransform(transform);
    setupGestureRecognizers();
    m_lblTips->setHidden(true);
}

void ThreeDimensionSkinController::setupGestureRecognizers()
{
    auto *pan = new ui::PanGestureRecognizer();
    // With one touch at most, a two-finger pinch does not turn the model as well.
    pan->setMaximumNumberOfTouches(1);
    pan->addTarget(this, [this](ui::GestureRecognizer &g) { handlePan(g); });
    auto *pinch = new ui::PinchGestureRecognizer();
    pinch->addTarget(this, [this](ui::GestureRecognizer &g) { handlePinch(g); });
    auto *press = new ui::LongPressGestureRecognizer();
    press->addTarget(this, [this](ui::GestureRecognizer &g) { handleLongPress(g); });
    for (ui::GestureRecognizer *recognizer : {static_cast<ui::GestureRecognizer *>(pan),
                                              static_cast<ui::GestureRecognizer *>(pinch),
                                              static_cast<ui::GestureRecognizer *>(press)}) {
        recognizer->setDelegate(this);
        m_glView->addGestureRecognizer(recognizer);
    }
}

void ThreeDimensionSkinController::handlePan(ui::GestureRecognizer &recognizer)
{
    const ui::Point at = recognizer.locationInView(m_glView->superview());
    if (recognizer.state() == ui::GestureRecognizer::State::Changed) {
        // The last position is stored in every state, Began included, so the first change is
        // measured from where the finger came down and not from the end of the previous drag.
        const double dx = at.x - m_panX;
        const double dy = at.y - m_panY;
        m_angleX += dx * kSkinTurnPerPoint;
        m_angleY -= dy * kSkinTurnPerPoint;
        apply();
    }
    m_panX = float(at.x);
    m_panY = float(at.y);
}

void ThreeDimensionSkinController::handlePinch(ui::GestureRecognizer &recognizer)
{
    const double scale = static_cast<ui::PinchGestureRecognizer &>(recognizer).scale();
    if (recognizer.state() == ui::GestureRecognizer::State::Changed) {
        // The growth since the last event counts, not the whole scale: spreading from 1 to 1.4
        // adds 0.4 * 0.005 = 0.002, taking 0.01 to 0.012. The result is held between InitialScale
        // and MaximumScale.
        m_scale += (scale - m_pinchScale) * kSkinZoomPerPinch;
        m_scale = std::max(std::min(m_scale, MaximumScale), InitialScale);
        apply();
    }
    m_pinchScale = scale;
}

void ThreeDimensionSkinController::handleLongPress(ui::GestureRecognizer &recognizer)
{
    const ui::Point at = recognizer.locationInView(m_glView->superview());
    // At the start both points are equal, so the shift is zero; it then follows the distance from
    // this first point.
    if (recognizer.state() == ui::GestureRecognizer::State::Began)
        m_firstPoint = at;
    m_gpPriorPoint = at;
    apply();
}

void ThreeDimensionSkinController::apply()
{
    if (!m_glView)
        return;
    // Read from the bottom up, this is what happens to the model: the turn about y, the tilt about
    // x, the zoom, the shift, and the distance last. Shifting after the zoom keeps the travel
    // under the finger the same at any zoom.
    QMatrix4x4 transform;
    transform.translate(0, 0, kSkinDistance);
    // A finger 80 points further along x gives -80 * -0.0125 = 1; 80 points further along y gives
    // -80 * 0.0125 = -1, since the model's y axis runs against the screen's.
    transform.translate(float((m_firstPoint.x - m_gpPriorPoint.x) * -kSkinMovePerPoint),
                        float((m_firstPoint.y - m_gpPriorPoint.y) * kSkinMovePerPoint), 0);
    transform.scale(float(m_scale));
    // The angles are kept in radians, while rotate() takes degrees.
    transform.rotate(float(qRadiansToDegrees(-m_angleY)), 1, 0, 0);
    transform.rotate(float(qRadiansToDegrees(m_angleX)), 0, 1, 0);
    m_glView->setModelTransform(transform);
}
