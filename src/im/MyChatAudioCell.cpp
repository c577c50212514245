#include "im/MyChatAudioCell.h"

#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/KXAudioManager.h"
#include "im/MyMsgAudioModel.h"

#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "core/kxstring.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "im/MediaElem.h"
#include "ui/GestureRecognizer.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>

namespace {

const QString kVoiceCacheFolder = QStringLiteral("IM_Voice");
const QString kRedPoint = QStringLiteral("未读提醒");
const QString kStillLeft = QStringLiteral("语音播放图标常态左");
const QString kStillRight = QStringLiteral("语音播放图标常态右");
const QString kFrameFormat = QStringLiteral("语音播放图标%1%2");
const QString kCellKey = QStringLiteral("cell");
constexpr double kVoiceBubbleHeight = 38;
constexpr double kVoiceRowExtra = 22;
constexpr double kVoiceMinRow = 62;
constexpr double kVoiceIconTop = 12;
constexpr double kVoiceIconInset = 11;
constexpr double kVoiceSideGap = 6;
constexpr double kVoiceDotRise = 4;
constexpr double kVoiceLabelMaxWidth = 120;
constexpr double kVoiceFontSize = 13;
constexpr double kVoiceAnimationSeconds = 1;
const ui::Size kVoiceIconSize{10, 14};
const ui::Size kVoiceDotSize{8, 8};
constexpr int kMeasuredDurationsKept = 256;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAtomically(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// The duration label's size by its text: a chat shows the same few
// durations again and again, in one font and one width.
ui::Size durationLabelFit(BaseLabel &label)
{
    static QCache<QString, ui::Size> measured(kMeasuredDurationsKept);
    const QString text = label.text();
    if (const ui::Size *hit = measured.object(text))
        return *hit;
    const ui::Size fit = label.sizeThatFits(ui::Size(kVoiceLabelMaxWidth, 0));
    measured.insert(text, new ui::Size(fit));
    return fit;
}

std::vector<ui::Image> frames(const QString &side)
{
    std::vector<ui::Image> images;
    for (int i = 1; i <= 3; ++i)
        images.push_back(ui::imageNamed(kFrameFormat.arg(i).arg(side)));
    return images;
}

} // namespace

MyChatAudioCell::MyChatAudioCell(const QString &reuseIdentifier) : MyChatBaseCell(reuseIdentifier)
{
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, imnotify::PlayAudio, {}, nullptr, [this](const fnd::Notification &note) {
            auto *poster = note.userInfo.value(kCellKey).value<QObject *>();
            if (poster == this)
                return;
            if (auto *record = audio(); record && record->isPlaying) {
                record->isPlaying = false;
                stopIcon();
            }
        });
}

MyChatAudioCell::~MyChatAudioCell()
{
    if (m_audioImg)
        m_audioImg->stopAnimating();
    if (auto *record = audio())
        record->isPlaying = false;
    KXAudioManager::sharedInstance().stopPlay();
}

MyMsgAudioModel *MyChatAudioCell::audio() const { return dynamic_cast<MyMsgAudioModel *>(model.get()); }

ui::ImageView *MyChatAudioCell::audioImg()
{
    if (!m_audioImg) {
        m_audioImg = new ui::ImageView(ui::Rect(0, 0, kVoiceIconSize.width, kVoiceIconSize.height));
        m_audioImg->setAnimationDuration(kVoiceAnimationSeconds);
        contentView()->addSubview(m_audioImg);
    }
    return m_audioImg;
}

ui::ImageView *MyChatAudioCell::redPointImg()
{
    if (!m_redPointImg) {
        m_redPointImg = new ui::ImageView(ui::Rect(0, 0, kVoiceDotSize.width, kVoiceDotSize.height));
        m_redPointImg->setImage(ui::imageNamed(kRedPoint));
        contentView()->addSubview(m_redPointImg);
    }
    return m_redPointImg;
}

BaseLabel *MyChatAudioCell::audioLable()
{
    if (!m_audioLable) {
        m_audioLable = new BaseLabel();
        m_audioLable->setFont(ui::Font::systemFont(kVoiceFontSize));
        m_audioLable->setTextColor(Qt::gray);
        m_audioLable->setNumberOfLines(0);
        contentView()->addSubview(m_audioLable);
    }
    return m_audioLable;
}

const std::vector<ui::Image> &MyChatAudioCell::senderAnimationImages()
{
    if (m_senderImages.empty())
        m_senderImages = frames(QStringLiteral("右"));
    return m_senderImages;
}

const std::vector<ui::Image> &MyChatAudioCell::recevierAnimationImages()
{
    if (m_receiverImages.empty())
        m_receiverImages = frames(QStringLiteral("左"));
    return m_receiverImages;
}

double MyChatAudioCell::heightForModel(const MyMsgAudioModel &record)
{
    const double n = nickViewHeightWithType(record.chatType, record.inMsg);
    return n + kVoiceBubbleHeight < 40 ? kVoiceMinRow : n + kVoiceBubbleHeight + kVoiceRowExtra;
}

double MyChatAudioCell::bubbleWidthFor(quint64 seconds)
{
    const double grown = 3.0 * double(seconds);
    return grown + 37 <= 120 ? grown + 67 : 150;
}

QString MyChatAudioCell::getDurationString(quint64 seconds) { return QString::number(seconds) + QLatin1Char('"'); }

QString MyChatAudioCell::cachePath(const MyMsgAudioModel &record, const QString &chatId)
{
    const double ms = double(record.sendTime.toMSecsSinceEpoch());
    const QString key = QString::asprintf("%f-", ms) + chatId;
    return QDir(KXCommons::getCacheDataWithName(kVoiceCacheFolder)).filePath(kxstring::md5(key));
}

QString MyChatAudioCell::shownCachePath()
{
    MyMsgAudioModel *record = audio();
    if (!record)
        return {};
    if (m_pathRecord.lock() != model || m_pathTime != record->sendTime || m_pathChat != chatId || m_path.isEmpty()) {
        m_pathRecord = model;
        m_pathTime = record->sendTime;
        m_pathChat = chatId;
        m_path = cachePath(*record, chatId);
    }
    return m_path;
}

void MyChatAudioCell::setContent(const std::shared_ptr<MyMsgBaseModel> &record)
{
    MyChatBaseCell::setContent(record);
    if (!audio())
        return;
    audioImg()->stopAnimating();
    audioImg()->setImage(ui::imageNamed(inMsg ? kStillLeft : kStillRight));
    audioImg()->setAnimationImages(inMsg ? recevierAnimationImages() : senderAnimationImages());
    audioLable()->setText(getDurationString(audio()->duration));
}

void MyChatAudioCell::layoutSubviews()
{
    MyChatBaseCell::layoutSubviews();
    MyMsgAudioModel *record = audio();
    if (!record)
        return;
    const ui::Rect avatar = headView->frame();
    const double n = nickViewHeightWithType(chatType, inMsg);
    const double w = bubbleWidthFor(record->duration);
    const double x = inMsg ? avatar.maxX() + BubbleGap : avatar.x() - BubbleGap - w;
    const ui::Rect b(x, avatar.y() + n, w, kVoiceBubbleHeight);
    bubble->setFrame(b);
    const ui::Size fit = durationLabelFit(*audioLable());
    const double lw = std::min(fit.width, kVoiceLabelMaxWidth);
    const double ly = b.midY() - fit.height / 2;
    const double iconY = b.y() + kVoiceIconTop;
    const double dotY = b.y() - kVoiceDotRise;
    if (inMsg) {
        audioImg()->setFrame(ui::Rect(b.x() + kVoiceIconInset, iconY, kVoiceIconSize.width, kVoiceIconSize.height));
        audioLable()->setFrame(ui::Rect(b.maxX() + kVoiceSideGap, ly, lw, fit.height));
        redPointImg()->setFrame(ui::Rect(b.maxX() + kVoiceSideGap, dotY, kVoiceDotSize.width, kVoiceDotSize.height));
    } else {
        audioImg()->setFrame(ui::Rect(b.maxX() - kVoiceIconInset - kVoiceIconSize.width, iconY, kVoiceIconSize.width,
                                      kVoiceIconSize.height));
        const ui::Rect label(b.x() - kVoiceSideGap - lw, ly, lw, fit.height);
        audioLable()->setFrame(label);
        redPointImg()->setFrame(ui::Rect(b.x() - kVoiceSideGap - kVoiceDotSize.width, dotY, kVoiceDotSize.width,
                                         kVoiceDotSize.height));
        if (record->status != 2)
            statusView()->setFrame(ui::Rect(label.x() - StatusGap - StatusSide, b.midY() - StatusSide / 2, StatusSide,
                                            StatusSide));
    }
    const bool read = GlobalData::shareInstance().getVoiceReadOfChatID(chatId, shownCachePath());
    redPointImg()->setHidden(!inMsg || read);
}

void MyChatAudioCell::bubblePressed(ui::GestureRecognizer &tap)
{
    const ui::Point where = tap.locationInView(contentView());
    MyChatBaseCell::bubblePressed(tap);
    MyMsgAudioModel *record = audio();
    if (record && bubble->frame().contains(where)) {
        record->isPlaying = !record->isPlaying;
        if (!record->isPlayed) {
            record->isPlayed = true;
            redPointImg()->setHidden(true);
        }
        playAudio();
        fnd::NotificationCenter::defaultCenter().post(imnotify::PlayAudio, {},
                                                      {{kCellKey, QVariant::fromValue<QObject *>(this)}});
        return;
    }
    handleTap(where);
}

void MyChatAudioCell::stopIcon()
{
    if (m_audioImg)
        m_audioImg->stopAnimating();
}

void MyChatAudioCell::play(const QByteArray &data)
{
    audioImg()->startAnimating();
    QPointer<MyChatAudioCell> cell(this);
    const std::shared_ptr<MyMsgBaseModel> record = model;
    KXAudioManager::sharedInstance().playWithData(data, [cell, record] {
        static_cast<MyMsgAudioModel *>(record.get())->isPlaying = false;
        if (cell)
            cell->stopIcon();
    });
}

void MyChatAudioCell::playAudio()
{
    MyMsgAudioModel *record = audio();
    if (!record)
        return;
    if (!record->isPlaying) {
        KXAudioManager::sharedInstance().stopPlay();
        stopIcon();
        return;
    }
    if (!record->data.isEmpty()) {
        play(record->data);
        return;
    }
    const QString path = cachePath(*record, chatId);
    if (const QByteArray cached = readAll(path); !cached.isEmpty()) {
        record->data = cached;
        play(cached);
        return;
    }
    const auto sound = std::dynamic_pointer_cast<im::SoundElem>(record->elem);
    if (!sound) {
        record->isPlaying = false;
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    const QString part = path + QStringLiteral(".part");
    QPointer<MyChatAudioCell> cell(this);
    const std::shared_ptr<MyMsgBaseModel> held = model;
    const QString chat = chatId;
    sound->getSound(
        part,
        [cell, held, part, path, chat] {
            const QByteArray bytes = readAll(part);
            QFile::remove(part);
            GlobalData::shareInstance().setVoiceReadChatId(chat, path);
            writeAtomically(path, bytes);
            fnd::log::info(QStringLiteral("download audio success. size:%1").arg(bytes.size()));
            auto *record = static_cast<MyMsgAudioModel *>(held.get());
            record->data = bytes;
            if (cell && cell->model == held) {
                cell->play(bytes);
            } else {
                KXAudioManager::sharedInstance().playWithData(bytes, [held] {
                    static_cast<MyMsgAudioModel *>(held.get())->isPlaying = false;
                });
            }
        },
        [held, part](int code, const QString &text) {
            QFile::remove(part);
            static_cast<MyMsgAudioModel *>(held.get())->isPlaying = false;
            fnd::log::error(QStringLiteral("download audio failed: code:%1 msg:%2").arg(code).arg(text));
        });
}
