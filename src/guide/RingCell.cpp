/*
 * Shows one ringtone per row and takes it from download to playback. A tap in ringPlay either
 * stops the ring, plays the file on disk or starts a download, whose completion may go on to play
 * it. The rows don't know each other: they share the download registry, which holds the names
 * being loaded and the path being played, and the one audio player, and they tell each other of
 * changes through NotificationRingPlay. Rows are reused while a download runs, so the callbacks
 * hold the record they began with and setData works out the row's state again from the registry.
 */
#include "guide/RingCell.h"

#include "guide/AllRingDownLoadManager.h"
#include "guide/model/RingListData.h"

#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxstring.h"
#include "im/KXAudioManager.h"
#include "network/KXHTTPError.h"
#include "network/KXRequestObject.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "net/NetError.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/CircularProgressView.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QFile>

#include <cmath>

namespace {

const QString kRingContentKey = QStringLiteral("B2");
const QString kRingTextKey = QStringLiteral("T3");
const QString kRingLineKey = QStringLiteral("L1");
const QString kRingProgressHex = QStringLiteral("c9453e");
const QString kRingOffline = QStringLiteral("网络已断开，请连接后重试");
const QString kRingPathKey = QStringLiteral("path");
const QString kRingReloadKey = QStringLiteral("reload");
constexpr double kRingFontSize = 14;
constexpr double kRingTextX = 15;
constexpr double kRingTextY = 15;
constexpr double kRingTextHeight = 20;
constexpr double kRingTextSpare = 76;
constexpr double kRingLyricGap = 10;
constexpr double kRingLyricSide = 17;
constexpr double kRingButtonWidth = 40;
constexpr double kRingLineHeight = 0.5;
// The request stack's cancelled transfer, in the older numbering and ours.
constexpr int kRingCancelledCode = 4;

// The codes count only within the response domain; the same number from another domain is a real
// error that the user should see.
bool ringCancelled(const fnd::Error &error)
{
    return error.domain() == KXHTTPError::ResponseErrorDomain
        && (error.code() == kRingCancelledCode || error.code() == net::ErrorCancelled);
}

// The keys in userInfo decide what a row does: "path" when a ring starts or stops, "reload" to
// redraw only, and neither of them to stop everything.
void postRing(const QVariantMap &userInfo)
{
    fnd::NotificationCenter::defaultCenter().post(RingCell::NotificationRingPlay, QVariant(), userInfo);
}

} // namespace

RingCell::RingCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    const double width = ui::Screen::bounds().width();
    kxconfig::setConfigBackground(contentView(), kRingContentKey);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_ringTextLabel = new ui::Label();
    m_ringTextLabel->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_ringTextLabel, kRingTextKey);
    m_ringTextLabel->setFont(ui::Font::systemFont(kRingFontSize));
    contentView()->addSubview(m_ringTextLabel);

    m_lyricImage = new ui::ImageView();
    m_lyricImage->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_lyricImage);

    // Centred on the row's last half point.
    m_bottomLine = new ui::View(
        ui::Rect(0, RowHeight - kRingLineHeight - kRingLineHeight / 2, width, kRingLineHeight));
    kxconfig::setConfigBackground(m_bottomLine, kRingLineKey);
    m_bottomLine->setUserInteractionEnabled(false);
    contentView()->addSubview(m_bottomLine);

    m_ringPlay = new ui::Button(ui::Button::Type::Custom);
    m_ringPlay->setFrame(ui::Rect(width - kRingButtonWidth, 0, kRingButtonWidth, RowHeight));
    m_ringPlay->setImage(ui::imageNamed(NormalImage), ui::ControlStateNormal);
    m_ringPlay->addTarget(ui::TouchUpInside, this, [this] { ringPlay(m_ringPlay); });
    contentView()->addSubview(m_ringPlay);

    // The progress ring has the size of the button's picture and is centred on it. It is a subview
    // of the button, so the coordinates are the button's own.
    const ui::Size ring = ui::imageNamed(NormalImage).size();
    m_persentView = new ui::CircularProgressView(
        ui::Rect(kRingButtonWidth / 2 - ring.width / 2, RowHeight / 2 - ring.height / 2, ring.width, ring.height));
    m_persentView->setShowsText(false);
    m_persentView->setUserInteractionEnabled(false);
    m_persentView->setProgressColor(kxcolor::kx_colorWithHexString(kRingProgressHex));
    m_persentView->setTrackColor(Qt::transparent);
    m_persentView->setHidden(true);
    m_ringPlay->addSubview(m_persentView);

    // Observed from construction on, before a record is set, which is why the handler tests
    // m_model.
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, NotificationRingPlay, {}, nullptr,
        [this](const fnd::Notification &notification) { playAudioNotification(notification); });
}

RingCell::~RingCell()
{
    // Unregistered first: the observer block holds a plain this and must not run on a row that is
    // being destroyed.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_model)
        m_model->isPlaying = false;
    KXAudioManager::sharedInstance().stopPlay();
}

QString RingCell::ringPath() const
{
    return AllRingDownLoadManager::ringFilePath(m_model ? m_model->name : QString());
}

void RingCell::setButtonImage(const QString &name)
{
    if (m_ringPlay)
        m_ringPlay->setImage(ui::imageNamed(name), ui::ControlStateNormal);
}

void RingCell::showFileState()
{
    // Looks at the file only and ignores isPlaying, unlike checkRingState.
    setButtonImage(QFile::exists(ringPath()) ? DownloadedImage : NormalImage);
}

void RingCell::hideRing()
{
    m_persentView->setHidden(true);
    // Set back to 0 without animation, so the next download doesn't start from the old arc.
    m_persentView->setPercent(0, false);
}

void RingCell::setData(std::any record)
{
    BaseTableViewCell::setData(record);
    const auto *ring = std::any_cast<std::shared_ptr<RingListData>>(&record);
    // A record of another type and a null pointer both leave the row as it was.
    if (!ring || !*ring)
        return;
    m_model = *ring;
    const double width = ui::Screen::bounds().width();
    const QRectF fits = kxstring::boundingRectWithSize(
        m_model->name, QSizeF(width - kRingTextSpare, kRingTextHeight), ui::Font::systemFont(kRingFontSize));
    m_ringTextLabel->setFrame(ui::Rect(kRingTextX, kRingTextY, fits.width(), kRingTextHeight));
    m_ringTextLabel->setText(m_model->name);
    if (m_model->desc) {
        const ui::Rect label = m_ringTextLabel->frame();
        m_lyricImage->setImage(ui::imageNamed(LyricImage));
        // The lyric picture follows the end of the text: a name 100 wide ends at 115, so the
        // picture starts at 125, with its top at 25 - 8.5 = 16.5 to centre it on the label.
        m_lyricImage->setFrame(ui::Rect(label.maxX() + kRingLyricGap, label.midY() - kRingLyricSide / 2,
                                        kRingLyricSide, kRingLyricSide));
        m_lyricImage->setHidden(false);
    } else {
        m_lyricImage->setHidden(true);
    }
    const QString path = ringPath();
    AllRingDownLoadManager &registry = AllRingDownLoadManager::sharedInstance();
    // A reused row may now show a record whose download another row started, so the ring's
    // visibility is taken from the registry by name.
    m_persentView->setHidden(!registry.isContainsObj(m_model->name));
    // Worked out again from the path being played, since the flag on the record may be out of
    // date. The test for an empty path keeps "nothing plays" from counting as a match.
    m_model->isPlaying = !registry.ringPath().isEmpty() && registry.ringPath() == path;
    checkRingState(path);
}

void RingCell::checkRingState(const QString &path)
{
    if (m_model && m_model->isPlaying)
        setButtonImage(PlayingImage);
    else
        setButtonImage(QFile::exists(path) ? DownloadedImage : NormalImage);
}

void RingCell::ringPlay(ui::Button *button)
{
    if (!m_model)
        return;
    const QString path = ringPath();
    AllRingDownLoadManager &registry = AllRingDownLoadManager::sharedInstance();
    if (QFile::exists(path)) {
        if (m_model->isPlaying) {
            // The registry and the flag are cleared before the notice goes out, so a row that
            // reads them in answer sees the ring as stopped.
            registry.setRingPath(QString());
            m_model->isPlaying = false;
            KXAudioManager::sharedInstance().stopPlay();
            postRing({{kRingPathKey, path}});
            setButtonImage(DownloadedImage);
        } else {
            // Posted before playAudio on purpose: rows answer this notice by showing their file
            // state, this row included, so a later post would replace the playing picture with the
            // downloaded one.
            postRing({{kRingPathKey, path}});
            playAudio(button, path, m_model);
        }
        return;
    }
    // Tested only after the file check, so a ringtone already on disk plays without a network.
    if (fnd::Reachability::shared().status() == fnd::Reachability::Status::NotReachable) {
        ui::Toast::showError(kRingOffline);
        return;
    }
    // One download per record, and one per file: records of the same name
    // share it.
    if (m_model->handle != -1 || registry.isContainsObj(m_model->name))
        return;
    startDownload();
}

void RingCell::startDownload()
{
    AllRingDownLoadManager &registry = AllRingDownLoadManager::sharedInstance();
    // The callbacks need the record, name and path of the download itself. By the time they run,
    // m_model and ringPath() may belong to another ringtone.
    const std::shared_ptr<RingListData> model = m_model;
    const QString name = model->name;
    const QString path = ringPath();
    // Entered before the transfer starts, because downloadProgress hides the ring for a name the
    // registry doesn't hold. The handle is known only after the call and is added at the end.
    registry.addNewData(name);
    m_persentView->setHidden(false);
    QPointer<RingCell> self(this);
    QPointer<ui::Button> button(m_ringPlay);
    const int handle = AllRingDownLoadManager::downloadRingFile(
        model->resource_path, path,
        [self](qint64, qint64 received, qint64 total) {
            if (self)
                self->downloadProgress(received, total);
        },
        [self, button, model, name, path](bool complete) {
            // -1 marks the record as idle. With the name removed as well, a new tap passes the
            // test in ringPlay; leaving either behind would block later downloads.
            model->handle = -1;
            AllRingDownLoadManager::sharedInstance().removeData(name);
            if (self)
                self->hideRing();
            if (!complete) {
                ui::Toast::showError(QStringLiteral("请求失败，请稍后重试"));
                return;
            }
            // A finished download doesn't interrupt a ring that is playing. The reload notice only
            // makes the rows redraw, so this one shows its file as downloaded.
            if (KXAudioManager::sharedInstance().isPlay()) {
                postRing({{kRingReloadKey, QStringLiteral("reload")}});
                return;
            }
            // As in ringPlay, the notice goes before playAudio. If the row is gone the file stays
            // on disk and nothing plays.
            postRing({{kRingPathKey, path}});
            if (self)
                self->playAudio(button, path, model);
        },
        [self, model, name](const fnd::Error &error, int) {
            model->handle = -1;
            AllRingDownLoadManager::sharedInstance().removeData(name);
            // The failed download may no longer be the one this row shows; the ring of another
            // record is then left alone.
            const bool showsIt = self && self->m_model == model;
            if (showsIt)
                self->hideRing();
            // A cancelled transfer ends without a message.
            if (!ringCancelled(error))
                ui::Toast::showError(error.localizedDescription());
        });
    model->handle = handle;
    registry.setHandle(name, handle);
}

void RingCell::downloadProgress(qint64 received, qint64 total)
{
    // An unknown size comes as zero or less; there is no percentage to show, and this also keeps
    // the division below from a zero divisor.
    if (!m_model || total <= 0)
        return;
    // Truncated to a whole percent: 512000 of 2048000 bytes gives 25, and 999 of 1000 gives 99.
    const int percent = int(float(received) / float(total) * 100.0f);
    // The row may show another ringtone by now, one whose download does not run.
    if (!AllRingDownLoadManager::sharedInstance().isContainsObj(m_model->name) || percent == 100) {
        m_persentView->setHidden(true);
        return;
    }
    m_persentView->setHidden(false);
    m_persentView->setPercent(percent, true);
}

void RingCell::playAudio(ui::Button *button, const QString &path, const std::shared_ptr<RingListData> &model)
{
    // After a download the row may show another ringtone. Its flag and picture are then left
    // alone, and the row that does show this ring finds it through the registry's path in setData.
    if (path == ringPath() && m_model) {
        m_model->isPlaying = true;
        if (button)
            button->setImage(ui::imageNamed(PlayingImage), ui::ControlStateNormal);
    }
    AllRingDownLoadManager::sharedInstance().setRingPath(path);
    QFile file(path);
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    KXAudioManager &audio = KXAudioManager::sharedInstance();
    audio.stopPlay();
    // Runs when the player reports the end. It captures the record and path but not the row, so it
    // still clears the state after the row is gone; the rows hear of it through the notice.
    audio.playWithData(data, [model, path] {
        AllRingDownLoadManager::sharedInstance().setRingPath(QString());
        if (model)
            model->isPlaying = false;
        postRing({{kRingPathKey, path}});
    });
}

void RingCell::playAudioNotification(const fnd::Notification &notification)
{
    const QVariantMap &info = notification.userInfo;
    if (info.contains(kRingPathKey)) {
        // A row with another path drops its playing flag, which keeps one ring marked at a time.
        // The row with this path keeps its flag, since the sender sets or clears that itself.
        if (info.value(kRingPathKey).toString() != ringPath() && m_model)
            m_model->isPlaying = false;
        showFileState();
        return;
    }
    if (info.contains(kRingReloadKey)) {
        // The flags are not touched, so the playing row keeps its picture while the others look at
        // their files again.
        checkRingState(ringPath());
        return;
    }
    // A list is leaving: everything stops; the rows show their files again.
    AllRingDownLoadManager::sharedInstance().stopAll();
    if (m_model)
        m_model->isPlaying = false;
    // With the flag cleared, this falls through to the test for the file.
    checkRingState(ringPath());
}
