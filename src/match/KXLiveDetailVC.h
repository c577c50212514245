#pragma once

#include "comment/BaseKeyboardViewController.h"
#include "comment/BaseKeyboardViewControllerHooks.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "foundation/Timer.h"
#include "ui/Geometry.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class HotCommentResponder;
class KXLiveFocesData;
class KXModelTableViewController;
class KXVideoDatas;
class NewsHotCommentModelData;
class TNBLiveRoomData;
class VZDynamicDataData;

namespace fnd {
struct Notification;
}
namespace media {
class MoviePlayer;
}
namespace ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace ui

// One live room: the player with the room's live stream on top, the anchor
// strip (avatar, name, follow button, start-of-broadcast reminder), the
// room's hot comments and the comment bar. Openers push it on a room id
// (initWithRoomID, or by the registered name "KXLiveDetailVC" with the
// property "roomID"). A pull-down of the list reloads the whole room. The
// player part (KXLiveDetailVC+Player.cpp) asks before playing off WiFi,
// hides its controls after two seconds, recovers from a failing stream by a
// re-parse and finally offers the source's web page; full screen turns the
// whole window (KXLiveDetailVC+FullScreen.cpp). Requests are not cancelled
// on close: their handlers hold the screen weakly.
class KXLiveDetailVC : public BaseKeyboardViewController,
                       public BaseKeyboardShowComment,
                       public BaseKeyboardViewLike,
                       public BaseKeyboardViewUnlike,
                       public BaseKeyboardViewComment,
                       public KXModelTableViewControllerDelegate,
                       public KXTableVCGetData,
                       public KXTableVCSetContent,
                       public KXTableVCScrollViewDidScroll {
    Q_OBJECT
    Q_PROPERTY(QString roomID READ roomID WRITE setRoomID)

public:
    KXLiveDetailVC();
    explicit KXLiveDetailVC(const QString &roomID);
    ~KXLiveDetailVC() override;
    static KXLiveDetailVC *initWithRoomID(const QString &roomID);
    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    const QString &roomID() const { return m_roomID; }
    void setRoomID(const QString &roomID) { m_roomID = roomID; }

    // --- The room (this file's .cpp) ---------------------------------------------
    void getVideoData();
    void addVideoData();
    void getAttentionData();
    void addAttentionData(const std::shared_ptr<KXLiveFocesData> &data);
    void onAttention(ui::Button *sender);
    void doAttention(ui::Button *sender);
    void onAlert(ui::Button *sender);
    void onGotoPersonDetail();
    // --- The comments (KXLiveDetailVC+Comments.cpp) -------------------------------------
    // The hot comments and the counters of the room's comment topic, asked
    // after every room detail; likes of the topic and of its comments.
    void getCommentsData();
    void addHeadData();
    void getDingCount();
    void backViewDataSet();
    // The bar state the held counters give, as the comment list is handed it.
    std::shared_ptr<CommentViewModel> commentListState() const;
    void onKeyboardViewComment() override;
    void onKeyboardViewLike() override;
    void onKeyboardViewUnlike() override;
    HotCommentResponder *commentResponder();
    int goodDownHandl() const { return m_goodDownHandl; }
    int getDynamicHandl() const { return m_getDynamicHandl; }
    // The strip is 140 high with the hot comments' heading, 85 without.
    void setHasHotComments(bool has);

    int showComment() override { return 1; }
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCScrollViewDidScroll(KXModelTableViewController &tableVC) override;

    // --- The player (KXLiveDetailVC+Player.cpp) -------------------------------------
    void startLivePlayer();
    void addURLToPlayer();
    void destroyLivePlayer();
    void startActivityWithMsg(const QString &msg, bool needHUD);
    void stopActivity();
    void setBtnEnableStatus(bool enabled);
    void showControlUI(const QString &show);
    void showNONetVideoUI();
    void playerPreparedToPlay();
    void playerError();
    void delayParse();
    void goWebPlay();
    void quicklyStopMovie();
    void installMovieNotificationObservers();
    void removeMovieNotificationObservers();
    void onShowVideoControl();
    void onPlayAndPause(ui::Button *sender);
    void onFreashVideoURL();
    void onWanlPlay();
    void loadStateDidChange(const fnd::Notification &note);
    void moviePlayBackStateDidChange(const fnd::Notification &note);
    void moviePlayBackDidFinish(const fnd::Notification &note);
    void mediaIsPreparedToPlayDidChange(const fnd::Notification &note);
    void applicationDidBecomeActive();
    void applicationWillResignActive();

    // --- Full screen (KXLiveDetailVC+FullScreen.cpp) ---------------------------------
    void onFullScreen();
    void onDissmissFullScreen();
    // Interface orientation numbers: 1 portrait, 2 upside down, 3 and 4 landscape.
    void rolateTo(int orientation);
    void changeVidoUIwith(int orientation, const ui::Rect &rect);
    void showFullScreenControl(const QString &show);
    void videoRolation();
    bool isFullScreen() const;

    // --- State, for the screen's parts and tests ------------------------------------------
    const std::shared_ptr<TNBLiveRoomData> &data() const { return m_data; }
    const std::shared_ptr<KXLiveFocesData> &focesData() const { return m_focesData; }
    const std::shared_ptr<VZDynamicDataData> &backViewData() const { return m_backViewData; }
    const std::vector<std::shared_ptr<NewsHotCommentModelData>> &dataArray() const { return m_dataArray; }
    KXModelTableViewController *tableVC() const { return m_tableVC; }
    media::MoviePlayer *livePlayer() const { return m_livePlayer.get(); }
    const std::shared_ptr<KXVideoDatas> &videoData() const { return m_videoData; }
    bool hasReparsed() const { return m_hasReparsed; }
    bool needChangeRotation() const { return m_needChangeRotation; }
    bool isOperationViewShow() const;
    int getDataHandl() const { return m_getDataHandl; }
    int attentionHandl() const { return m_attentionHandl; }
    // The automatic hiding of the controls; tests fire it.
    fnd::Timer &controlTimer() { return m_controlTimer; }

    ui::View *headBGView() const { return m_headBGView; }
    ui::View *playerView() const { return m_playerView; }
    ui::View *personHeadView() const { return m_personHeadView; }
    ui::ImageView *headImg() const { return m_headImg; }
    ui::Label *nameLbl() const { return m_nameLbl; }
    ui::Button *attentionBTN() const { return m_attentionBTN; }
    ui::Button *alertBTN() const { return m_alertBTN; }
    ui::Label *alertLbl() const { return m_alertLbl; }
    ui::View *line() const { return m_line; }
    ui::View *hotView() const { return m_hotView; }
    ui::ImageView *holderImg() const { return m_holderImg; }
    ui::ImageView *activeImg() const { return m_activeImg; }
    ui::Label *activeLbl() const { return m_activeLbl; }
    ui::ImageView *watcher() const { return m_watcher; }
    ui::ImageView *watcherImgBG() const { return m_watcherImgBG; }
    ui::Label *watcherLbl() const { return m_watcherLbl; }
    ui::Button *playBTN() const { return m_playBTN; }
    ui::Button *fullScreenBTN() const { return m_fullScreenBTN; }
    ui::Button *wanPlayBTN() const { return m_wanPlayBTN; }
    ui::View *fsBGView() const { return m_fsBGView; }
    ui::Label *fsTitleLbl() const { return m_fsTitleLbl; }
    ui::Button *fsPlayBTN() const { return m_fsPlayBTN; }
    ui::Label *fsWatcherLbl() const { return m_fsWatcherLbl; }
    ui::Button *fsBackBTN() const { return m_fsBackBTN; }

    static inline const QString LoadingText = QStringLiteral("正在加载，请稍后");
    static inline const QString OfflineText = QStringLiteral("当前主播不在线");
    static inline const QString CellularPrompt = QStringLiteral("非WiFi环境下是否播放？");
    static inline const QString NoNetworkFullScreenText = QStringLiteral("你的网络崩溃啦,点击刷新按钮刷新");
    static inline const QString NoNetworkText = QStringLiteral("你的网络崩溃啦,下拉刷新");
    static inline const QString LeaveFullScreenText = QStringLiteral("网络崩溃，下拉刷新");
    static inline const QString FollowTitle = QStringLiteral("关注");
    static inline const QString FollowedTitle = QStringLiteral("已关注");
    static constexpr double PlayerHeight = 212;
    static constexpr double StripHeightWithHotComments = 140;
    static constexpr double StripHeight = 85;
    static constexpr int ControlHideMs = 2000;
    static constexpr double ControlFadeSeconds = 0.33;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildList();
    void buildHeader();
    void buildStrip();
    void buildPlayerArea();
    void buildPlayerControls();
    void buildFullScreenOverlay();
    void applyLooks();
    void showLiveControls(bool live);
    void showNoData();
    void layPlayerInto(ui::View *container);
    void askCellular();
    void applyReparse(const QVariant &reply);
    void remindSent(const QString &status);
    QList<ui::View *> smallScreenControls() const;

    QString m_roomID;
    std::shared_ptr<TNBLiveRoomData> m_data;
    std::shared_ptr<KXLiveFocesData> m_focesData;
    std::shared_ptr<VZDynamicDataData> m_backViewData;
    std::vector<std::shared_ptr<NewsHotCommentModelData>> m_dataArray;
    // A child controller of the screen: it lives as long as the screen.
    KXModelTableViewController *m_tableVC = nullptr;
    std::unique_ptr<media::MoviePlayer> m_livePlayer;
    std::shared_ptr<KXVideoDatas> m_videoData;
    bool m_hasReparsed = false;
    bool m_needChangeRotation = false;
    std::unique_ptr<HotCommentResponder> m_commentResponder;
    bool m_hasHotComments = false;
    int m_getDataHandl = -1;
    int m_goodDownHandl = -1;
    int m_getDynamicHandl = -1;
    int m_cellFuncHandl = -1;
    int m_attentionHandl = -1;
    fnd::Timer m_controlTimer;
    // Owns the player's and the application's observations, so that taking
    // them away leaves the screen's other observations (the theme) alone.
    QObject m_movieObserver;

    QPointer<ui::View> m_headBGView;
    QPointer<ui::View> m_playerView;
    QPointer<ui::View> m_personHeadView;
    QPointer<ui::ImageView> m_headImg;
    QPointer<ui::Label> m_nameLbl;
    QPointer<ui::Button> m_attentionBTN;
    QPointer<ui::Button> m_alertBTN;
    QPointer<ui::Label> m_alertLbl;
    QPointer<ui::View> m_line;
    QPointer<ui::View> m_hotView;
    QPointer<ui::ImageView> m_hotBG;
    QPointer<ui::ImageView> m_holderImg;
    QPointer<ui::View> m_activeBox;
    QPointer<ui::ImageView> m_activeImg;
    QPointer<ui::Label> m_activeLbl;
    QPointer<ui::ImageView> m_watcher;
    QPointer<ui::ImageView> m_watcherImgBG;
    QPointer<ui::Label> m_watcherLbl;
    QPointer<ui::Button> m_playBTN;
    QPointer<ui::Button> m_fullScreenBTN;
    QPointer<ui::Button> m_wanPlayBTN;
    QPointer<ui::View> m_fsBGView;
    QPointer<ui::Label> m_fsTitleLbl;
    QPointer<ui::Button> m_fsPlayBTN;
    QPointer<ui::Label> m_fsWatcherLbl;
    QPointer<ui::Button> m_fsBackBTN;
};
