#pragma once

#include "core/BaseTableViewCell.h"

#include "foundation/NotificationCenter.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class LineView;

namespace media {
class MoviePlayer;
}

namespace ui {
class ActivityIndicator;
class Button;
class ImageView;
}

// The hero's video played inside its row: the poster with a small play
// button, the player's view in the video area once a play starts, a button
// over the whole area that pauses and resumes, and a loading view with a
// spinning indicator while the movie stalls. The end of the movie or an
// error drops the player (the next play makes a new one); an error while the
// network is unreachable says so. Main thread only.
class HeroVideoCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit HeroVideoCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           const QString &reuseIdentifier = QString());
    ~HeroVideoCell() override;

    // Keeps both addresses and loads the poster (video placeholder until it
    // comes); no player is made yet.
    void setVideoBackgroundImageWithUrl(const QString &imageUrl, const QString &videoUrl);

    // A player for videoUrl, watched, autoplaying and preparing, its view in
    // the video area just below the big button.
    void initVideoPlayer();
    void addObserversToplayer();

    // The small play button's action: hides it and plays (a player made first
    // when there is none).
    void play(ui::Button *sender);
    // The big button's action: pauses a playing video while the button is
    // not selected, plays otherwise; toggles the button's selected state.
    void bigButtonClicked(ui::Button *sender);
    // Stops the player, shuts it down and drops it.
    void destroyPlayer();
    // Pauses a player and shows the play button, hiding the loading view.
    void playerPause();

    void playerPreparedToPlayDidChange(const fnd::Notification &notification);
    void playerLoadStateChanged(const fnd::Notification &notification);
    void playerDidFinish(const fnd::Notification &notification);
    void applicationEnterBackground(const fnd::Notification &notification);
    void applicationBecomeActive(const fnd::Notification &notification);

    // The background key and both play pictures again.
    void viewSwitchTheme() override;

    ui::View *containerView() const { return m_containerView; }
    ui::ImageView *bgImageView() const { return m_bgImageView; }
    ui::Button *playButton() const { return m_playButton; }
    ui::Button *bigPlayBtn() const { return m_bigPlayBtn; }
    ui::View *loadBackgroundView() const { return m_loadBackgroundView; }
    ui::ActivityIndicator *indicator() const { return m_indicator; }
    LineView *bottomLine() const { return m_bottomLine; }
    const QString &imageUrl() const { return m_imageUrl; }
    const QString &videoUrl() const { return m_videoUrl; }
    // Null until the first play and again after the end, an error or destroyPlayer.
    media::MoviePlayer *player() const { return m_player.get(); }

    static inline const QString ReuseIdentifier = QStringLiteral("heroVideoCell");
    static inline const QString NetworkLostMessage = QStringLiteral("网络连接已断开,请连接网络后重试！");

protected:
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    void applyPlayPictures();
    void removePlayerObservers();
    // The player goes at once; its view stays in the video area.
    void dropPlayer();

    ui::View *m_containerView = nullptr;
    ui::ImageView *m_bgImageView = nullptr;
    ui::Button *m_playButton = nullptr;
    ui::Button *m_bigPlayBtn = nullptr;
    ui::View *m_loadBackgroundView = nullptr;
    ui::ActivityIndicator *m_indicator = nullptr;
    LineView *m_bottomLine = nullptr;
    QString m_imageUrl;
    QString m_videoUrl;
    std::unique_ptr<media::MoviePlayer> m_player;
    std::vector<fnd::NotificationCenter::Token> m_playerObservers;
    std::vector<fnd::NotificationCenter::Token> m_applicationObservers;
};
