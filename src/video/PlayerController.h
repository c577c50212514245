#pragma once

#include "video/KXPlayerErrorFlow.h"
#include "video/KXVideoDatas.h"
#include "video/KXVideoResolution.h"

#include "foundation/NotificationCenter.h"
#include "ui/View.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class KXPlayerVCDelegate;

namespace media {
class MoviePlayer;
}

// Plays one video record in a view its owner places: the inline player above
// an article (type 1) or the full-screen one (type 0). The view shows the
// record's cover until a movie plays, a bar with the title and a close
// button on top. Playback starts at the user's default resolution; what
// follows a failure is the play-error flow's (VideoCommonApi), which drives
// the player through KXPlayerErrorFlow. Main thread only.
class PlayerController : public QObject, public KXPlayerErrorFlow {
    Q_OBJECT

public:
    enum PlayerType : int { FullScreen = 0, Inline = 1 };

    // initWithVideoSource:
    explicit PlayerController(std::shared_ptr<KXVideoDatas> video);
    ~PlayerController() override;

    int playerType() const { return m_playerType; }
    // Read by initPlayerView.
    void setPlayerType(int type) { m_playerType = type; }
    const QString &videoTitle() const { return m_videoTitle; }
    void setVideoTitle(const QString &title);
    // Not owned; told of playback failures while set.
    KXPlayerVCDelegate *delegate() const { return m_delegate; }
    void setDelegate(KXPlayerVCDelegate *delegate) { m_delegate = delegate; }
    // Run by the close button.
    const std::function<void()> &verticalPlayerClose() const { return m_verticalPlayerClose; }
    void setVerticalPlayerClose(std::function<void()> block) { m_verticalPlayerClose = std::move(block); }

    // Builds the player view once: as wide as the screen and 9/16 of that high
    // when inline, the whole screen in full screen. Its parts follow the frame
    // the owner gives it.
    void initPlayerView();
    // Null before initPlayerView. Kept alive by the player while no superview
    // holds it.
    ui::View *verticalPlayerView() const { return m_view; }

    // True when a record is set and one of its resolutions has an address.
    // Otherwise the view shows "视频加载中…" and the delegate hears
    // playerVCPlayError on a later turn; the answer is false.
    bool isPlayerAbleToStart();
    // Plays the record at the default resolution, forgetting earlier
    // failures; with autoSearch, another resolution when that one has no
    // address. Nothing to play takes the failure path of isPlayerAbleToStart.
    void changeToCurrentVideoSourceWithAutoSearch(bool autoSearch) override;
    bool changeToPlayLowerResolution() override;
    // Ends the loading text.
    void stopLoading() override;

    void setVideoData(std::shared_ptr<KXVideoDatas> video) override;
    std::shared_ptr<VideoLuaParserData> luaParserData() const override { return m_luaParserData; }
    void setLuaParserData(std::shared_ptr<VideoLuaParserData> answer) override { m_luaParserData = std::move(answer); }
    int eVideoPlayFlowState() const override { return m_flowState; }
    void setEVideoPlayFlowState(int state) override { m_flowState = state; }
    bool hasLuaReparsed() const override { return m_hasLuaReparsed; }
    void setHasLuaReparsed(bool reparsed) override { m_hasLuaReparsed = reparsed; }
    bool isLastVideoData() const override { return m_isLastVideoData; }
    void setIsLastVideoData(bool last) override { m_isLastVideoData = last; }
    // The one playing, else the default.
    int currentResolutionType() const override;
    void setCurrentResolutionType(int resolution) override;

    // Stops playback; the movie can start again from the beginning.
    void stopPlayer();
    // Ends the movie at once: its reading stops and it cannot play again.
    void quicklyStopMovie();
    // Lets go of the movie and what watches it; the cover shows again.
    void removeServers();

    bool isFullScreen() const { return m_playerType == FullScreen; }
    const std::shared_ptr<KXVideoDatas> &videoData() const override { return m_video; }
    // Whole seconds into the movie; after the movie has gone, where it was.
    int currentPlaybackTime() const;
    // Moves a loaded movie there too. The value set is what is reported until
    // playback starts again, so a stored position can be checked exactly.
    void setCurrentPlaybackTime(int seconds);

    // The resolution the movie plays at, if one plays.
    std::optional<KXVideoResolution::Resolution> currentResolution() const { return m_resolution; }
    media::MoviePlayer *moviePlayer() const { return m_movie.get(); }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Button *closeButton() const { return m_closeButton; }
    ui::ImageView *coverView() const { return m_coverView; }
    // The loading text; hidden while there is none.
    ui::Label *statusLabel() const { return m_statusLabel; }

    static inline const QString LoadingText = QStringLiteral("视频加载中…");
    static inline const QString CloseTitle = QStringLiteral("关闭");

private:
    static constexpr int MaxStepsDown = 2;
    bool play(KXVideoResolution::Resolution resolution);
    void tearDownMovie();
    void movieFinished(const fnd::Notification &notification);
    void failLater();
    void showStatus(const QString &text);

    std::shared_ptr<KXVideoDatas> m_video;
    int m_playerType = FullScreen;
    QString m_videoTitle;
    KXPlayerVCDelegate *m_delegate = nullptr;
    std::function<void()> m_verticalPlayerClose;

    QPointer<ui::View> m_view;
    QPointer<ui::ImageView> m_coverView;
    QPointer<ui::View> m_barView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Button> m_closeButton;
    QPointer<ui::Label> m_statusLabel;

    std::unique_ptr<media::MoviePlayer> m_movie;
    fnd::NotificationCenter::Token m_movieObserver;
    std::optional<KXVideoResolution::Resolution> m_resolution;
    std::shared_ptr<VideoLuaParserData> m_luaParserData;
    int m_flowState = KXVideoPlayFlowAll;
    bool m_hasLuaReparsed = false;
    bool m_isLastVideoData = false;
    int m_position = 0;
    bool m_positionSet = false;
};
