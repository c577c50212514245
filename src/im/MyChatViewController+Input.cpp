// The chat screen's picture and voice input: album pictures, camera
// pictures and hold-to-talk recordings turned into records to send.
#include "im/MyChatViewController.h"

#include "im/ChatInputHooks.h"
#include "im/MyChatRecordOverlay.h"
#include "im/MyMsgAudioModel.h"
#include "im/MyMsgFileModel.h"
#include "im/MyMsgPicModel.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXIMManagerProtocol.h"

#include "foundation/Log.h"
#include "foundation/Notification.h"
#include "im/AudioRecord.h"
#include "photos/Asset.h"
#include "photos/AssetList.h"
#include "photos/AssetRepresentation.h"
#include "photos/AssetsLibrary.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/Toast.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTimeZone>

namespace {

constexpr int kInputAlbumLimit = 5;
// A camera picture's small copy is fitted into a box of this height and the width below.
// willSendPcikerImage scales both sides by the smaller of the two ratios, so the proportions stay.
constexpr double kInputBubbleHeight = 160;
constexpr double kInputBubbleWidth = 125;
constexpr double kInputOverlayLift = 64;
// Used for the camera file that goes out. The small copy kept in the record is encoded at 100
// instead.
constexpr int kInputCameraQuality = 75;
const QString kInputSendTitle = QStringLiteral("发送");
const QString kInputAlbumFolder = QStringLiteral("SandBoxphoto");
// A file name prefix, not a folder: the seconds are appended straight to it, so camera files lie
// directly in the caches folder, while album pictures are looked up in a subfolder.
const QString kInputCameraPrefix = QStringLiteral("SandBoxphotouploadFile");
const QString kInputCameraTitle = QStringLiteral("提示");
const QString kInputCameraMessage = QStringLiteral("请在设备的\"设置-隐私-相机\"中允许访问相机。");
const QString kInputCameraButton = QStringLiteral("确定");
const QString kInputMovieName = QStringLiteral("视频文件");
const QString kInputTooShort = QStringLiteral("录音不能小于1秒");
const QString kInputIdleIcon = QStringLiteral("语音图标");
const QString kInputRecordingIcon = QStringLiteral("架子");

// Encodes in memory. The result of save is dropped, so a caller can recognise a failed encoding
// only by an empty array, which willSendPcikerImage tests for before it writes.
QByteArray jpeg(const QImage &picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", quality);
    return bytes;
}

void startInputLogin()
{
    if (const auto manager = KXAppEngine::imManager())
        manager->checkIMLogin();
}

} // namespace

// --- Album -------------------------------------------------------------------------------------

void MyChatViewController::moreViewPhotoAction()
{
    hiddenKeyBoard();
    ui::ViewController *picker = ChatInputHooks::makeAlbumPicker(kInputAlbumLimit, kInputSendTitle);
    ui::NavigationController *navigation = navigationController();
    if (!picker || !navigation)
        return;
    // Set only when there is a picker and a navigation controller to show it. Set earlier, a
    // failed opening would leave the screen claiming pictures that were picked for another one.
    m_waitsForPhotos = true;
    navigation->presentViewController(new BZInteractiveNavigationController(picker), true);
}

void MyChatViewController::sendPhoto(const fnd::Notification &notification)
{
    // Pictures picked for another screen are that screen's.
    if (!m_waitsForPhotos)
        return;
    // One opening of the picker pays for one notification. The flag falls before the content is
    // looked at, so an empty notification uses it up too.
    m_waitsForPhotos = false;
    const auto picked = notification.object.value<photos::SharedAssetList>();
    if (!picked)
        return;
    const QDir folder(QDir(KXCommons::getLibraryCachesPath()).filePath(kInputAlbumFolder));
    for (const photos::AssetPtr &asset : *picked) {
        const QString name = asset ? asset->defaultRepresentation().filename() : QString();
        // The name is joined to the folder below and has to stay a plain file name in it: "b.jpg"
        // is read, while "a/b.jpg" and the dot names are skipped. A null asset ends here as well,
        // through its empty name.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
            continue;
        const QString path = folder.filePath(name);
        // The asset supplies only the name; the pixels come from the file of that name in the
        // cache folder. If it cannot be read, this picture is skipped and the rest still go out.
        const QImage picture(path);
        if (picture.isNull())
            continue;
        auto record = std::make_shared<MyMsgPicModel>();
        record->data = jpeg(picture, 100);
        // No reduced copy is made for album pictures, so both pairs of sizes are the full ones.
        record->picWidth = record->picThumbWidth = picture.width();
        record->picHeight = record->picThumbHeight = picture.height();
        record->inMsg = false;
        // messageForModel sends the file at this path, not the bytes in data.
        record->picPath = path;
        record->sendTime = QDateTime::currentDateTime();
        sendImageMessage(record);
    }
}

// --- Camera ------------------------------------------------------------------------------------

void MyChatViewController::moreViewCameraAction()
{
    hiddenKeyBoard();
    using Status = photos::ImagePickerController::AuthorizationStatus;
    const Status status = photos::ImagePickerController::cameraAuthorizationStatus();
    // Only these two states stop here; with any other the picker is opened.
    if (status == Status::Restricted || status == Status::Denied) {
        auto *alert = new ui::AlertView(kInputCameraTitle, kInputCameraMessage, kInputCameraButton);
        alert->show();
        return;
    }
    // The picker is shared with moreViewFileAction and lives until a choice or a cancel clears
    // m_imagePicker, so the source type has to be set at each opening.
    if (!m_imagePicker) {
        m_imagePicker = new photos::ImagePickerController();
        m_imagePicker->setDelegate(this);
    }
    m_imagePicker->setSourceType(photos::ImagePickerController::SourceType::Camera);
    presentViewController(m_imagePicker, true);
}

void MyChatViewController::moreViewFileAction()
{
    hiddenKeyBoard();
    if (!m_imagePicker) {
        m_imagePicker = new photos::ImagePickerController();
        m_imagePicker->setDelegate(this);
    }
    m_imagePicker->setSourceType(photos::ImagePickerController::SourceType::PhotoLibrary);
    m_imagePicker->setPicksMovies(true);
    presentViewController(m_imagePicker, true);
}

void MyChatViewController::imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController &picker,
                                                                             const QVariantMap &info)
{
    if (info.value(photos::ImagePickerController::MediaTypeKey) == photos::ImagePickerController::MovieType) {
        auto movie = std::make_shared<MyMsgFileModel>();
        movie->data = info.value(photos::ImagePickerController::MovieDataKey).toByteArray();
        movie->fileName = kInputMovieName;
        movie->inMsg = false;
        movie->sendTime = QDateTime::currentDateTime();
        // Closes the picker through the cancel path. The movie's bytes were taken from info before
        // this, and the picker must not be used afterwards.
        imagePickerControllerDidCancel(picker);
        sendFileMessage(movie);
        return;
    }
    const QImage picture = info.value(photos::ImagePickerController::OriginalImageKey).value<QImage>();
    // The answer of the album may come after the screen has gone, so the callback checks this
    // pointer before it touches a member of the screen.
    const QPointer<MyChatViewController> self(this);
    auto *album = new photos::AssetsLibrary(this);
    album->writeImageToSavedPhotosAlbum(picture, [self, album, picture](const std::optional<fnd::Error> &error) {
        album->deleteLater();
        // A failed save is only logged; the picture is sent all the same.
        fnd::log::info(error ? QStringLiteral("保存失败") : QStringLiteral("保存至相册"));
        if (!self)
            return;
        if (self->m_imagePicker) {
            // The member is cleared first, so that the next opening makes a new picker while this
            // one is still being dismissed. The guarded copy lets the completion delete it, or do
            // nothing if it is already gone.
            QPointer<photos::ImagePickerController> picker = self->m_imagePicker;
            self->m_imagePicker = nullptr;
            picker->dismissViewControllerAnimated(true, [picker] {
                if (picker)
                    picker->deleteLater();
            });
        }
        self->willSendPcikerImage(picture);
    });
}

void MyChatViewController::imagePickerControllerDidCancel(photos::ImagePickerController &picker)
{
    // Cleared before the release, so that a later opening does not reuse a picker that is going
    // away.
    m_imagePicker = nullptr;
    picker.dismissAndRelease();
}

// Two pictures taken within one second must not share a file: the first may
// still be uploading (or wait for a resend) when the second is written.
QString MyChatViewController::cameraPicturePath(const QDateTime &now)
{
    // Seconds since the start of 2001 in UTC, so the local time zone does not change the name. One
    // day after that start gives 86400.
    const double seconds = double(now.toSecsSinceEpoch() - QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch());
    const QString base = QDir(KXCommons::getLibraryCachesPath()).filePath(kInputCameraPrefix)
                         + QString::asprintf("%3.f", seconds);
    // With 86400 the first file name ends in "86400", a second one in the same second in
    // "86400-1", a third in "86400-2". Only files on disk count as taken, so write the file before
    // asking for another path.
    QString path = base;
    for (int suffix = 1; QFile::exists(path); ++suffix)
        path = base + QStringLiteral("-%1").arg(suffix);
    return path;
}

void MyChatViewController::willSendPcikerImage(const QImage &picture)
{
    // A null picture has sides of 0, which the ratios below would divide by.
    if (picture.isNull())
        return;
    const double w = picture.width();
    const double h = picture.height();
    // For 3000 x 4000 the ratios are 160/4000 = 0.04 and 125/3000 = 0.0417; 0.04 wins and gives
    // 120 x 160. A small picture is enlarged: 50 x 40 has 4 and 2.5, which gives 125 x 100.
    const double s = std::min(kInputBubbleHeight / h, kInputBubbleWidth / w);
    auto record = std::make_shared<MyMsgPicModel>();
    // Both sides already carry the same factor, so ignoring the aspect ratio here shifts it by
    // rounding at most.
    record->data = jpeg(picture.scaled(qRound(w * s), qRound(h * s), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 100);
    record->picWidth = w;
    record->picHeight = h;
    record->picThumbWidth = w * s;
    record->picThumbHeight = h * s;
    record->inMsg = false;
    record->sendTime = QDateTime::currentDateTime();
    // QFile does not create missing folders, so the folder has to exist before the open.
    QDir().mkpath(KXCommons::getLibraryCachesPath());
    const QString path = cameraPicturePath(QDateTime::currentDateTime());
    QFile file(path);
    const QByteArray bytes = jpeg(picture, kInputCameraQuality);
    // A failed encoding, a failed open and a short write all end here, before any row is added.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        fnd::log::error(QStringLiteral("Upload Image Failed: fail to create uploadfile: %1").arg(path));
        return;
    }
    // Flushes what QFile still buffers, so that the whole picture is on disk when the message goes
    // out.
    file.close();
    record->picPath = path;
    sendImageMessage(record);
}

// --- Voice -------------------------------------------------------------------------------------

void MyChatViewController::customRecordBtnOnRecordDeviceReady()
{
    // Built on first use and kept for later recordings, which only need the level put back to 0.
    // It sits 64 above the middle of the table: a centre at y 300 becomes 236.
    if (!m_recordOverlay) {
        ui::Point centre = m_tableView ? m_tableView->center() : view()->center();
        centre.y -= kInputOverlayLift;
        m_recordOverlay = new MyChatRecordOverlay(view()->bounds(), centre);
        view()->addSubview(m_recordOverlay);
    } else {
        m_recordOverlay->setLevel(0);
    }
    m_recordOverlay->showIcon(kInputIdleIcon);
}

void MyChatViewController::customRecordBtnStartRecord()
{
    // Covers a start that was not preceded by the ready call.
    if (!m_recordOverlay)
        customRecordBtnOnRecordDeviceReady();
    m_recordOverlay->showIcon(kInputRecordingIcon);
    m_recordOverlay->setHidden(false);
}

void MyChatViewController::customRecordBtnReordWithRecordTime(qint64 seconds)
{
    if (m_recordOverlay)
        m_recordOverlay->setSeconds(seconds);
}

void MyChatViewController::customRecordBtnPeakPowerMeter(double level)
{
    if (m_recordOverlay)
        m_recordOverlay->setLevel(level);
}

void MyChatViewController::customRecordBtnFishishedRecord(const AudioRecord &record)
{
    // Hidden before the length is checked, so that it also disappears for a recording that is
    // turned down.
    if (m_recordOverlay)
        m_recordOverlay->setHidden(true);
    if (record.duration == 0) {
        ui::Toast::showInfo(kInputTooShort);
        return;
    }
    // sendAudioMessage does not check the login itself, unlike sendImageMessage, so it is done
    // here.
    startInputLogin();
    if (m_recordOverlay)
        m_recordOverlay->clearSeconds();
    auto voice = std::make_shared<MyMsgAudioModel>();
    voice->data = record.audioData;
    voice->duration = record.duration;
    voice->isReaded = true;
    voice->isPlayed = true;
    // May still be invalid at this point; sendRecord gets one if needed and stores it in the
    // record again.
    voice->conversation = conversation;
    voice->sendTime = QDateTime::currentDateTime();
    voice->inMsg = false;
    sendAudioMessage(voice);
}
