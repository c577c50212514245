#pragma once

#include "im/MyChatBaseCell.h"

#include "ui/controls/Image.h"

#include <QDateTime>

#include <memory>
#include <vector>

class MyMsgAudioModel;

// A voice message: a bubble that grows 3 points a second, the speaker icon
// that animates while it plays, the seconds beside it and a red dot on a
// received voice not yet fetched. The bytes come from the record, the voice
// cache or the chat server (then cached); one voice plays at a time.
class MyChatAudioCell : public MyChatBaseCell {
    Q_OBJECT

public:
    explicit MyChatAudioCell(const QString &reuseIdentifier = QString());
    ~MyChatAudioCell() override;

    QString chatId;
    ui::ImageView *audioImg();      // made on first use
    ui::ImageView *redPointImg();   // made on first use
    BaseLabel *audioLable();        // made on first use
    const std::vector<ui::Image> &senderAnimationImages();
    const std::vector<ui::Image> &recevierAnimationImages();

    static double heightForModel(const MyMsgAudioModel &record);
    static double bubbleWidthFor(quint64 seconds);
    static QString getDurationString(quint64 seconds);
    // Where the voice of a record of the chat is cached.
    static QString cachePath(const MyMsgAudioModel &record, const QString &chatId);

    void setContent(const std::shared_ptr<MyMsgBaseModel> &record) override;
    void layoutSubviews() override;
    void bubblePressed(ui::GestureRecognizer &tap) override;
    void playAudio();

private:
    MyMsgAudioModel *audio() const;
    void play(const QByteArray &data);
    void stopIcon();
    // cachePath() of the record shown, worked out once per record and chat.
    QString shownCachePath();

    ui::ImageView *m_audioImg = nullptr;
    ui::ImageView *m_redPointImg = nullptr;
    BaseLabel *m_audioLable = nullptr;
    std::vector<ui::Image> m_senderImages;
    std::vector<ui::Image> m_receiverImages;
    std::weak_ptr<MyMsgBaseModel> m_pathRecord;
    QDateTime m_pathTime;
    QString m_pathChat;
    QString m_path;
};
