#pragma once

#include "core/BaseTableViewCell.h"

#include "foundation/Notification.h"
#include "ui/controls/CircularProgressView.h"

#include <QPointer>
#include <QString>

#include <memory>

class RingListData;
namespace ui {
class Button;
class ImageView;
class Label;
}

// One ringtone row: its name, a lines mark, and a play button that downloads
// the ringtone on its first tap (a progress ring over the button) and then
// plays and stops it. Rows keep their buttons in step through
// "NotificationRingPlay".
class RingCell : public BaseTableViewCell {
    Q_OBJECT

public:
    RingCell(ui::TableViewCellStyle style, const QString &reuseIdentifier);
    ~RingCell() override;

    void setData(std::any record) override;
    // The play button's action.
    void ringPlay(ui::Button *button);
    // The button's picture for the row's state and its file at the path.
    void checkRingState(const QString &path);
    // Plays the downloaded file at the path for the record.
    void playAudio(ui::Button *button, const QString &path, const std::shared_ptr<RingListData> &model);
    void playAudioNotification(const fnd::Notification &notification);
    // A download's report of the bytes received of those expected: the
    // ring shows the whole percent, and hides at 100 or once the row shows a
    // ringtone that is not downloading.
    void downloadProgress(qint64 received, qint64 total);

    const std::shared_ptr<RingListData> &model() const { return m_model; }
    ui::Label *ringTextLabel() const { return m_ringTextLabel; }
    ui::ImageView *lyricImage() const { return m_lyricImage; }
    ui::Button *ringPlayButton() const { return m_ringPlay; }
    ui::CircularProgressView *persentView() const { return m_persentView; }
    // The file of the ringtone the row shows.
    QString ringPath() const;

    static inline const QString ReuseIdentifier = QStringLiteral("ringcell");
    static inline const QString NotificationRingPlay = QStringLiteral("NotificationRingPlay");
    static inline const QString NormalImage = QStringLiteral("攻略-播放常态");
    static inline const QString DownloadedImage = QStringLiteral("攻略-播放-已下载完");
    static inline const QString PlayingImage = QStringLiteral("攻略-播放暂停");
    static inline const QString LyricImage = QStringLiteral("台词");
    static constexpr double RowHeight = 50;

private:
    void startDownload();
    void setButtonImage(const QString &name);
    // The button's picture from the presence of the row's file alone.
    void showFileState();
    void hideRing();

    std::shared_ptr<RingListData> m_model;
    QPointer<ui::Label> m_ringTextLabel;
    QPointer<ui::ImageView> m_lyricImage;
    QPointer<ui::Button> m_ringPlay;
    QPointer<ui::CircularProgressView> m_persentView;
    QPointer<ui::View> m_bottomLine;
};
