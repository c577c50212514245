// The feedback chat's pictures: one from the album, or a camera photo that
// is saved to the album and written beside the album folder before upload.
#include "usercenter/KXFeedbackChatViewController.h"

#include "comment/PhotoTableViewController.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXCommons.h"
#include "network/KXRequestManager.h"
#include "post/model/KXRequestManager+temp.h"

#include "foundation/Log.h"
#include "foundation/Notification.h"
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
#include <QTimeZone>

namespace {

constexpr int kFeedbackAlbumLimit = 1;
constexpr int kFeedbackJpegQuality = 75;
const QString kFeedbackSendTitle = QStringLiteral("发送");
const QString kFeedbackAlbumFolder = QStringLiteral("SandBoxphoto");
const QString kFeedbackUploadType = QStringLiteral("11");
const QString kFeedbackUploadTotal = QStringLiteral("1");
const QString kFeedbackCameraTitle = QStringLiteral("提示");
const QString kFeedbackCameraMessage = QStringLiteral("请在设备的\"设置-隐私-相机\"中允许访问相机。");
const QString kFeedbackCameraButton = QStringLiteral("确定");

QString albumFolder() { return QDir(KXCommons::getLibraryCachesPath()).filePath(kFeedbackAlbumFolder); }

// A picked name stays inside the album folder.
bool isPlainFileName(const QString &name)
{
    // The name is joined to a folder path, so a separator and the two dot names are refused:
    // "IMG_1.JPG" passes, "../a.jpg" does not.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

} // namespace

void KXFeedbackChatViewController::moreViewPhotoAction()
{
    hiddenKeyBoard();
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // The picker gets no callback from here; the choice reaches addPhotoFunc through the
    // notification observed in viewDidLoad.
    auto *picker = new PhotoTableViewController(kFeedbackAlbumLimit);
    picker->setSendButtonName(kFeedbackSendTitle);
    navigation->presentViewController(new BZInteractiveNavigationController(picker), true);
}

// Sends the first picked asset only, and takes just its file name from it: the bytes come from the
// file of that name in the album folder, which must be there by now. An empty list, a refused name
// and an unreadable or empty file all end without a message to the user.
void KXFeedbackChatViewController::addPhotoFunc(const fnd::Notification &notification)
{
    const auto picked = notification.object.value<photos::SharedAssetList>();
    if (!picked || picked->isEmpty() || !picked->first())
        return;
    const QString name = picked->first()->defaultRepresentation().filename();
    if (!isPlainFileName(name))
        return;
    QFile file(QDir(albumFolder()).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (!bytes.isEmpty())
        sendImageWithData(bytes);
}

void KXFeedbackChatViewController::moreViewCameraAction()
{
    hiddenKeyBoard();
    using Status = photos::ImagePickerController::AuthorizationStatus;
    const Status status = photos::ImagePickerController::cameraAuthorizationStatus();
    if (status == Status::Restricted || status == Status::Denied) {
        (new ui::AlertView(kFeedbackCameraTitle, kFeedbackCameraMessage, kFeedbackCameraButton))->show();
        return;
    }
    // One picker is kept until imagePickerControllerDidCancel clears it, so the delegate is set
    // once per picker.
    if (!m_imagePicker) {
        m_imagePicker = new photos::ImagePickerController();
        m_imagePicker->setDelegate(this);
    }
    m_imagePicker->setSourceType(photos::ImagePickerController::SourceType::Camera);
    presentViewController(m_imagePicker, true);
}

void KXFeedbackChatViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    photos::ImagePickerController &, const QVariantMap &info)
{
    const QImage picture = info.value(photos::ImagePickerController::OriginalImageKey).value<QImage>();
    if (picture.isNull())
        return;
    const QPointer<KXFeedbackChatViewController> self(this);
    auto *album = new photos::AssetsLibrary(this);
    // The album write may end after this screen is gone, so the callback keeps its own picture and
    // reaches the chat through a guarded pointer. The library object has to live until then and is
    // released here.
    album->writeImageToSavedPhotosAlbum(picture, [self, album, picture](const std::optional<fnd::Error> &error) {
        album->deleteLater();
        if (self)
            self->imageSavedToPhotosAlbum(picture, error.has_value());
    });
}

// Runs for both outcomes of the album write: a failed save is only logged, and the photo is still
// uploaded.
void KXFeedbackChatViewController::imageSavedToPhotosAlbum(const QImage &picture, bool failed)
{
    if (m_imagePicker)
        imagePickerControllerDidCancel(*m_imagePicker);
    fnd::log::info(failed ? QStringLiteral("保存失败") : QStringLiteral("保存至相册"));
    willSendPcikerImage(picture);
}

void KXFeedbackChatViewController::imagePickerControllerDidCancel(photos::ImagePickerController &picker)
{
    // Cleared before the dismissal, so the next camera request builds a new picker instead of
    // presenting the one being released.
    m_imagePicker = nullptr;
    picker.dismissAndRelease();
}

// Names the file by the whole seconds since the start of 2001 in UTC, as "%3.f" prints no
// decimals. The folder path has no trailing separator and so becomes a prefix: 100 seconds after
// the reference gives "SandBoxphotouploadFile100" in the caches folder.
QString KXFeedbackChatViewController::uploadFilePath(const QDateTime &now)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const double seconds = double(reference.msecsTo(now)) / 1000.0;
    return albumFolder() + QString::asprintf("uploadFile%3.f", seconds);
}

void KXFeedbackChatViewController::willSendPcikerImage(const QImage &picture)
{
    const QString path = uploadFilePath(QDateTime::currentDateTimeUtc());
    QDir().mkpath(KXCommons::getLibraryCachesPath());
    QString removal;
    // Two photos within the same second get the same path. The earlier file has to go first, and
    // if it cannot be removed the upload is given up.
    if (QFile::exists(path)) {
        QFile old(path);
        if (!old.remove()) {
            fnd::log::error(QStringLiteral("Upload Image Failed: same upload filename: %1").arg(old.errorString()));
            return;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QFile file(path);
    // The conditions run in order: a picture that cannot be encoded creates no file, and comparing
    // the byte count catches a short write.
    if (!picture.save(&buffer, "JPEG", kFeedbackJpegQuality) || !file.open(QIODevice::WriteOnly)
        || file.write(bytes) != bytes.size()) {
        fnd::log::error(QStringLiteral("Upload Image Failed: fail to create uploadfile: %1").arg(removal));
        return;
    }
    file.close();
    // The upload takes the bytes read back from disk, so the file has to be closed first, which
    // flushes what QFile still buffers.
    QFile back(path);
    if (back.open(QIODevice::ReadOnly))
        sendImageWithData(back.readAll());
}

void KXFeedbackChatViewController::sendImageWithData(const QByteArray &data)
{
    ui::Toast::show();
    const QPointer<KXFeedbackChatViewController> self(this);
    // Kept so that cancelRequests can stop the upload; -1 means none is running, and both
    // callbacks restore it.
    m_uploadHandle = KXRequestManagerTemp::attachmentAddWithAttachmentType(
        kFeedbackUploadType, kFeedbackUploadTotal, data,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            self->m_uploadHandle = -1;
            const QVariantMap reply = response.map();
            const QString id = reply.value(QStringLiteral("data")).toMap().value(QStringLiteral("attachment_id")).toString();
            // The upload yields just an attachment id; a second request posts that id to the
            // conversation.
            self->sendMessageWithAttachmentID(id, QString());
        },
        [self](const fnd::Error &error, int) {
            if (!self)
                return;
            self->m_uploadHandle = -1;
            ui::Toast::showError(error.localizedDescription());
        });
}
