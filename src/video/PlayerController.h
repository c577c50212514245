#pragma once

#include "video/KXPlayerErrorFlow.h"
#include "video/KXVideoDatas.h"
#include "video/KXVideoResolution.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "ui/View.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Slider.h"
#include "ui/text/Label.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class KXPlayerVCDelegate;
class PlayerSelectView;

namespace ui {
class GestureRecognizer;
}

namespace media {
class MoviePlayer;
}

// The video player. It plays one video record either inline, in
// verticalPlayerView that the owner page places (type 1), or full screen,
// presented by its owner (type 0); the inline form can be presented full
// screen and brought back without interrupting playback. Playback starts at
// the user's default resolution; what follows a failure is the play-error
// flow's (VideoCommonApi), which drives the player through KXPlayerErrorFlow.
// The play position is kept in the local video table. Main thread only.
//
// Ownership: the full-screen form belongs to the presentation like any
// presented screen; the inline form belongs to its owner, also while it is
// presented full screen, so the owner must not drop it before it is back.
class PlayerController : public ui::ViewController, public KXPlayerErrorFlow {
    Q_OBJECT

public:
    enum PlayerType : int { FullScreen = 0, Inline = 1 };

    // initWithVideoSource:
    explicit PlayerController(std::shared_ptr<KXVideoDatas> video);
    ~PlayerController() override;

    // --- Set up by the owner -------------------------------------------------
    int playerType() const { return m_playerType; }
    // Read when the view loads: set it before asking for the view.
    void setPlayerType(int type) { m_playerType = type; }
    const QString &videoTitle() const { return m_videoTitle; }
    void setVideoTitle(const QString &title) { m_videoTitle = title; }
    // Not owned; told of playback failures while set.
    KXPlayerVCDelegate *delegate() const { return m_delegate; }
    void setDelegate(KXPlayerVCDelegate *delegate) { m_delegate = delegate; }
    // Run by the inline close button and when playback has ended.
    const std::function<void()> &verticalPlayerClose() const { return m_verticalPlayerClose; }
    void setVerticalPlayerClose(std::function<void()> block) { m_verticalPlayerClose = std::move(block); }
    // Run when the inline player is asked to go full screen, before it does.
    void setVerticalPlayerEnlarge(std::function<void()> block) { m_verticalPlayerEnlarge = std::move(block); }
    // Run each time the movie reports the stopped playback state.
    void setFinishPlay(std::function<void()> block) { m_finishPlay = std::move(block); }
    // The full-screen form always is; the inline form while presented.
    bool isFullScreen() const { return m_isFullScreen || m_playerType == FullScreen; }
    void setIsFullScreen(bool fullScreen) { m_isFullScreen = fullScreen; }
    // Read once, when the view loads.
    bool isCloseBtnHidden() const { return m_isCloseBtnHidden; }
    void setIsCloseBtnHidden(bool hidden) { m_isCloseBtnHidden = hidden; }
    // Turns the next (re)start into a teardown: for an address resolved
    // after the owner closed the player.
    bool closePlayer() const { return m_closePlayer; }
    void setClosePlayer(bool close) { m_closePlayer = close; }
    // A downloaded file: no network error views, loading texts or resolution.
    bool isLocalPlay() const { return m_isLocalPlay; }
    void setIsLocalPlay(bool local) { m_isLocalPlay = local; }

    // --- Start -----------------------------------------------------------------
    // Places the picture in its container (once) and takes the stored default
    // resolution; the full-screen form starts playing. Runs when the view
    // loads; inline owners call it after setPlayerType.
    void initPlayerView();
    // True when a record is set and its play-flow state is not 2 (the web
    // page's). Otherwise shows "加载中...", tells the delegate on a later turn
    // and answers false.
    bool isPlayerAbleToStart();
    // Plays the record at the default resolution; with autoSearch, another
    // resolution when that one has no address. Nothing to play tells the
    // delegate.
    void changeToCurrentVideoSourceWithAutoSearch(bool autoSearch) override;
    // Up to two tries one resolution lower; false when neither has an address.
    bool changeToPlayLowerResolution() override;
    void stopLoading() override;
    // Hides the loading indicator: for owners with nothing to play.
    void stopActivity();

    // --- Control by owners --------------------------------------------------
    // Pauses a playing movie.
    void pausePlayer();
    // Stops the movie and empties the media cache folder.
    void stopPlayer();
    // Resets the position display; the movie itself goes on.
    void quicklyStopMovie();
    // Lets go of the movie, the refresh timer and every observation.
    void removeServers();
    // Leaves full screen. The full-screen form stores the position, whatever
    // it is, and tears down; the inline form goes on playing inline.
    void dismissPlayerControllerCompletion(std::function<void()> completion);
    // While set, the application going to the background and back changes nothing.
    void gameeventPush(bool push) { m_isGameEventPush = push; }
    bool isPlaying() const;
    // Presents the inline player full screen.
    void enlargeClick();
    void backButtonClick() { dismissPlayerControllerCompletion({}); }

    // --- KXPlayerErrorFlow's state ----------------------------------------------
    void setVideoData(std::shared_ptr<KXVideoDatas> video) override;
    const std::shared_ptr<KXVideoDatas> &videoData() const override { return m_video; }
    std::shared_ptr<VideoLuaParserData> luaParserData() const override { return m_luaParserData; }
    void setLuaParserData(std::shared_ptr<VideoLuaParserData> answer) override { m_luaParserData = std::move(answer); }
    int eVideoPlayFlowState() const override { return m_flowState; }
    void setEVideoPlayFlowState(int state) override { m_flowState = state; }
    bool hasLuaReparsed() const override { return m_hasLuaReparsed; }
    void setHasLuaReparsed(bool reparsed) override { m_hasLuaReparsed = reparsed; }
    bool isLastVideoData() const override { return m_isLastVideoData; }
    void setIsLastVideoData(bool last) override { m_isLastVideoData = last; }
    int currentResolutionType() const override { return m_currentResolutionType; }
    void setCurrentResolutionType(int resolution) override;
    const QString &resolutionTypeString() const { return m_resolutionTypeString; }

    // The last sampled position in whole seconds; 0 after a display reset.
    int currentPlaybackTime() const { return m_curPosition; }
    // Seeks a loaded movie there and takes it as the sampled position.
    void setCurrentPlaybackTime(int seconds);
    int duration() const { return m_duration; }
    bool isLoading() const { return m_isLoading; }
    const QUrl &videoURL() const { return m_videoURL; }

    // --- Views -----------------------------------------------------------------
    // The inline container; made with the view.
    ui::View *verticalPlayerView();
    ui::View *playerView() const { return m_playerView; }
    ui::Button *playBackButton() const { return m_playBackButton; }
    ui::View *normalTopBar() const { return m_normalTopBar; }
    ui::Label *titleLabel() const { return m_barTitle; }
    ui::Button *backButton() const { return m_backButton; }
    ui::Button *settingsButton() const { return m_settingsButton; }
    ui::Button *slowButton() const { return m_slowButton; }
    ui::Label *downloadRate() const { return m_downloadRate; }
    ui::ImageView *titleBackground() const { return m_titleBackground; }
    // An overlay kept hidden: nothing shows it.
    ui::View *infomationView() const { return m_infomationView; }
    // The bars' pictures: the full-screen bar's, then the inline bar's.
    const std::vector<QPointer<ui::ImageView>> &playbackBarBG() const { return m_playbackBarBG; }
    ui::View *verticalPlayerControlBar() const { return m_verticalPlayerControlBar; }
    ui::Button *enlargeButton() const { return m_enlargeBtn; }
    ui::Button *closeButton() const { return m_verticalPlayerCloseBtn; }
    ui::View *perLoadingView() const { return m_perLoadingView; }
    ui::Label *perLoadingLabel() const { return m_perLoadingLable; }
    ui::ImageView *perLoadingImage() const { return m_perLoadingImage; }
    // The progress overlays' text ("加载中...", "缓冲中..."); hidden while there is none.
    ui::Label *statusLabel() const { return m_statusLabel; }
    media::MoviePlayer *moviePlayer() const { return m_movie.get(); }
    ui::View *playbackBar() const { return m_playbackBar; }
    // The full-screen bar's first, then the inline bar's.
    const std::vector<QPointer<ui::Slider>> &progressSliders() const { return m_progressSld; }
    const std::vector<QPointer<ui::Label>> &positionLabels() const { return m_playerPosLable; }
    const std::vector<QPointer<ui::Button>> &playButtons() const { return m_playInactive; }
    ui::View *errorViewFullScreen() const { return m_errorViewFullScreen; }
    ui::View *errorViewSmallScreen() const { return m_errorViewSmallScreen; }
    ui::Label *errorLabelFullScreen() const { return m_errorLableFullScreen; }
    ui::Button *errorButtonFullScreen() const { return m_errorBtnFullScreen; }
    ui::Button *errorButtonSmallScreen() const { return m_errorBtnSmallScreen; }
    // The seek overlay; null until the first seek pan.
    ui::View *progressView() const { return m_progressView; }
    ui::ImageView *progressImageView() const { return m_progressImageView; }
    ui::Label *progressText() const { return m_progressText; }
    // The status picture ("暂停", "播放", "慢镜头") while it shows, else null.
    ui::ImageView *playbackInfoView() const { return m_playbackInfo; }
    bool isShowingOtherView() const { return m_showOtherView; }
    bool isAutoProgress() const { return m_isAutoProgress; }

    // --- Controls ----------------------------------------------------------------
    // Hides the controls 10 seconds from now, forgetting an earlier schedule.
    void operationViewWillMiss();
    void showOtherViewImmediately();
    void disMissOtherView();
    void PlayInactiveButtonAction();
    // Flips the slow-motion flag all players share and, a moment later,
    // shows its status picture. The movie keeps its rate.
    void playbackSlowAction();
    static bool isSlowMotion();
    void progressSliderDownAction(ui::Slider *slider);
    void dragProgressSliderAction(ui::Slider *slider);
    void progressSliderUpAction(ui::Slider *slider);
    void errorBtnClick();
    void reachabilityChanged();
    // What the resolution chooser calls with the choice it has already stored
    // as the default: another address of the video half a second later, from
    // the stored position; one that cannot play goes back to the earlier one.
    void resolutionChosen(int resolution, const QString &name);
    int lastResolutionType() const { return m_lastResolutionType; }
    // The resolution button: opens the chooser (made on first use) or closes it.
    void settingBtnClick();
    // Closes the chooser; the resolution button looks unselected again.
    void setepButtonNormal();
    // Null until the resolution button is first tapped.
    PlayerSelectView *selectView() const;

    static inline const QString LoadingText = QStringLiteral("加载中...");
    static inline const QString BufferingText = QStringLiteral("缓冲中...");
    static inline const QString CellularText = QStringLiteral("您正在使用非WIFI网络，播放将产生额外的流量费用");
    static inline const QString CellularButtonTitle = QStringLiteral("继续播放");
    static inline const QString OfflineText = QStringLiteral("网络连接失败，请检查网络设置");
    static inline const QString OfflineButtonTitle = QStringLiteral("刷新重试");
    static inline const QString PlaceholderText = QStringLiteral("正在加载，请稍候");
    // Under the user cache folder; emptied whenever playback stops.
    static inline const QString MediaCacheFolder = QStringLiteral("MediasCaches");

    // --- Screen ------------------------------------------------------------------
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // Takes the remote-control events while on screen (and handles none).
    bool canBecomeFirstResponder() const override { return true; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;

private:
    static constexpr int kRefreshIntervalMs = 500;
    static constexpr int MaxStepsDown = 2;

    // PlayerController.cpp: views, presentation, activity, position.
    void buildViews();
    void buildTopBar(const ui::Rect &bounds);
    void buildInlineBar(const ui::Rect &bounds);
    void buildPlaceholder(const ui::Rect &bounds);
    void observeApplication();
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void restorePosition();
    void storePosition();
    void keepWhileInline();
    void closeButtonClick();

    // PlayerController+Engine.cpp: addresses, the movie and its notifications.
    QUrl getVideoURLBySourceType(int resolution, bool autoSearch);
    void createMovie(const QUrl &url);
    void startPreparation();
    void showPlaceholder();
    void observeMovie();
    void loadStateDidChange();
    void mediaIsPreparedToPlayDidChange();
    void moviePlayBackStateDidChange();
    void refreshTimer();
    void setPlayerPlayback(bool play);
    void setPlayButtonsEnabled(bool enabled);
    void showActivity(const QString &text);

    void tearDownMovie();

    // PlayerController+Controls.cpp: bars, gestures, overlays, network.
    void buildBar(ui::View *bar, double rightInset);
    void addBarBackground(ui::View *bar);
    void placeBarsForForm();
    void narrowInlineBar();
    void buildErrorViews();
    ui::View *makeErrorView(const ui::Rect &frame, double fontSize, int lines, QPointer<ui::Label> &label,
                            QPointer<ui::Button> &button);
    void attachGestures();
    void tapGesture();
    void handleSwipes(ui::GestureRecognizer &pan);
    void seekPan(double dh);
    void showProgressView();
    void dismissProgressView();
    void showPlayBackInfoWithState(const QString &position);
    void showPlaybackInfoWithPicture(const QString &picture);
    void showErrorViews(const QString &text, const QString &title);
    void hideErrorViews();
    void showPositions(double value);
    void cancelHiding();

    // PlayerController+Ends.cpp: the end of playback and failures.
    void moviePlayBackDidFinish(const fnd::Notification &notification);
    void playerPlaybackFinish();
    void playerPlaybackError();
    void delayPlayMethod(const QUrl &url);

    std::shared_ptr<KXVideoDatas> m_video;
    int m_playerType = FullScreen;
    QString m_videoTitle;
    KXPlayerVCDelegate *m_delegate = nullptr;
    std::function<void()> m_verticalPlayerClose;
    std::function<void()> m_verticalPlayerEnlarge;
    std::function<void()> m_finishPlay;
    bool m_isFullScreen = false;
    bool m_isCloseBtnHidden = false;
    bool m_closePlayer = false;
    bool m_isLocalPlay = false;
    bool m_isGameEventPush = false;
    bool m_isLoading = false;
    bool m_isAutoProgress = false;
    bool m_progressDragging = false;

    int m_currentResolutionType = KXVideoResolution::SD;
    int m_lastResolutionType = KXVideoResolution::SD;
    QString m_resolutionTypeString;
    std::shared_ptr<VideoLuaParserData> m_luaParserData;
    int m_flowState = KXVideoPlayFlowAll;
    bool m_hasLuaReparsed = false;
    bool m_isLastVideoData = false;

    int m_duration = 0;
    int m_curPosition = 0;
    qint64 m_currentPos = 0; // milliseconds
    QUrl m_videoURL;

    QPointer<ui::View> m_verticalPlayerView;
    QPointer<ui::View> m_playerView;
    QPointer<ui::Button> m_playBackButton;
    QPointer<ui::View> m_normalTopBar;
    QPointer<ui::Label> m_barTitle;
    QPointer<ui::Button> m_backButton;
    QPointer<ui::Button> m_settingsButton;
    QPointer<ui::Button> m_slowButton;
    QPointer<ui::Label> m_downloadRate;
    QPointer<ui::ImageView> m_titleBackground;
    QPointer<ui::View> m_infomationView;
    std::vector<QPointer<ui::ImageView>> m_playbackBarBG;
    QPointer<ui::View> m_verticalPlayerControlBar;
    QPointer<ui::Button> m_enlargeBtn;
    QPointer<ui::Button> m_verticalPlayerCloseBtn;
    QPointer<ui::View> m_perLoadingView;
    QPointer<ui::ImageView> m_perLoadingBgView;
    QPointer<ui::ImageView> m_perLoadingImage;
    QPointer<ui::Label> m_perLoadingLable;
    QPointer<ui::Label> m_statusLabel;
    QPointer<ui::View> m_playbackBar;
    std::vector<QPointer<ui::Slider>> m_progressSld;
    std::vector<QPointer<ui::Label>> m_playerPosLable;
    std::vector<QPointer<ui::Button>> m_playInactive;
    QPointer<ui::View> m_errorViewFullScreen;
    QPointer<ui::View> m_errorViewSmallScreen;
    QPointer<ui::Label> m_errorLableFullScreen;
    QPointer<ui::Label> m_errorLableSmallScreen;
    QPointer<ui::Button> m_errorBtnFullScreen;
    QPointer<ui::Button> m_errorBtnSmallScreen;
    QPointer<ui::Button> m_errorBackBtn;
    QPointer<ui::View> m_progressView;
    QPointer<ui::View> m_selectView;
    QPointer<ui::ImageView> m_progressImageView;
    QPointer<ui::Label> m_progressText;
    QPointer<ui::ImageView> m_playbackInfo;
    fnd::CancelHandle m_hideControls;
    bool m_showOtherView = false;

    // One pan.
    int m_slidingType = 0; // 0 undecided, 1 seek, 2 volume
    int m_currentPlayTime = 0;
    ui::Point m_startPoint;
    ui::Point m_lastPoint;
    double m_panDuration = 0;

    std::unique_ptr<media::MoviePlayer> m_movie;
    QPointer<QTimer> m_refreshTimer;
    // Holds the inline form while no presentation does.
    QObject m_inlineKeeper;
};
