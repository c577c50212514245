#pragma once

#include "comment/BaseKeyboardViewController.h"
#include "comment/BaseKeyboardViewControllerHooks.h"
#include "comment/ZKFacebookImageViewerDatasource.h"
#include "news/FeedInfomationWebViewDelegate.h"
#include "news/model/NewsDetailData.h"
#include "video/KXPlayerVCDelegate.h"
#include "video/KXVideoDatas.h"

#include "foundation/Error.h"
#include "ui/View.h"
#include "ui/controls/Button.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

#include <memory>
#include <optional>

class FeedInfomationWebView;
class FeedTopicCommendCell;
class KBaseContent;
class KXDBManager;
class KXPopupMenu;
class PlayerController;
class NewsDynamicData;
class VZFeedListData;

namespace ui {
class ConstraintRule;
class WebView;
struct WebRequest;
enum class WebNavigationType;
}

// The news detail screen for one news item, opened by its id from lists,
// pushes and links: the server's article page in the article view, the
// comment bar (type 1) along the bottom, the menu button and the bar that
// leads to the offline videos. It loads the item, then its
// recommendations, hot comments and counters, and keeps the bar (and the
// opener's list row, when given) in step with the counters.
class FeedInfomationVC : public BaseKeyboardViewController,
                         public BaseKeyboardShowComment,
                         public BaseKeyboardViewLike,
                         public BaseKeyboardViewUnlike,
                         public BaseKeyboardViewComment,
                         public BaseKeyboardWillShow,
                         public BaseKeyboardCommitInputContent,
                         public FeedInfomationWebViewDelegate,
                         public FeedInfomationWebViewDidSelectedTopic,
                         public FeedInfomationWebViewDidSelectedNews,
                         public FeedInfomationWebViewDidSelectedMoreHotComment,
                         public FeedTopicCommendCellPraiseTheCommend,
                         public FeedTopicCommendCellSeeUserInfo,
                         public FeedTopicCommendCellSeeSubCommendUserInfo,
                         public FeedTopicCommendCellContentDidTap,
                         public FeedTopicCommendcellSubCommendDidTap,
                         public FeedTopicCommendCellMainCommendDidLongPrss,
                         public FeedTopicCommendCellSubCommendDidLongPrss,
                         public KXPlayerVCDelegate,
                         public ZKFacebookImageViewerDatasource {
    Q_OBJECT
    // Other subsystems make the news page by its class name,
    // "FeedInfomationVC" (KXNamedScreen), with the news id under "feedId".
    Q_PROPERTY(QString feedId READ feedId WRITE setFeedId)

public:
    FeedInfomationVC();
    explicit FeedInfomationVC(const QString &feedId);
    ~FeedInfomationVC() override;

    QString feedId() const { return m_feedId; }
    // Before the view loads.
    void setFeedId(const QString &feedId) { m_feedId = feedId; }
    // Whether the screen's menu offers the day and night switch (shown by default).
    bool showThemeSwitch() const { return m_showThemeSwitch; }
    void setShowThemeSwitch(bool show) { m_showThemeSwitch = show; }

    // Unset until the first detail reply.
    const std::shared_ptr<NewsDetailData> &newsDetailData() const { return m_newsDetailData; }
    void setNewsDetailData(std::shared_ptr<NewsDetailData> data) { m_newsDetailData = std::move(data); }
    // The opener's list row, kept in step with the counts and like flags.
    const std::shared_ptr<VZFeedListData> &reloadModel() const { return m_reloadModel; }
    void setReloadModel(std::shared_ptr<VZFeedListData> model) { m_reloadModel = std::move(model); }

    // The article view; null where the build has no web engine.
    FeedInfomationWebView *webView() const;
    ui::Button *moreButton() const { return m_moreButton; }
    ui::Button *enterVideoDownloadBtn() const { return m_enterVideoDownloadBtn; }
    // The article view's top line, which the video layout moves.
    const std::shared_ptr<ui::ConstraintRule> &webViewTopConstraint() const { return m_webViewTopConstraint; }

    // Request handles, -1 while no request of the kind runs.
    int topicRequestHandle() const { return m_topicRequestHandle; }
    int recommendRequestHandle() const { return m_recommendRequestHandle; }
    int hotCommendRequestHandle() const { return m_hotCommendRequestHandle; }
    int getDynamicHandl() const { return m_getDynamicHandl; }

    int showComment() override { return 1; }

    // (Re)loads the item; a call while the detail request runs does nothing.
    void obtainTopicDetailInfoFromWeb();
    void obtainRecommendNews();
    void obtainHotCommend();
    void obtainDynamicReuqest();
    // The detail's page into the article view.
    void reloadWebData();
    // The bar's counts and state from the detail, and the list row's. For the
    // same topic the text being typed and the reply target stay: only a new
    // topic installs a fresh bar state.
    void reloadCommentData();
    // Ends the load's progress overlay once the last follow-up has answered,
    // with that one's error when it failed.
    void dismissHUDWithError(const std::optional<fnd::Error> &error);
    // After every load of the article page: its theme and traffic mode.
    void webViewDidFinishLoad(ui::WebView *webView);

    void viewSwitchTheme() override;

    // --- Video and offline download (FeedInfomationVC+Video.cpp) ---------------------
    // Asks for the video source ("video.get") and plays it inline; on a
    // cellular network the user is asked first.
    void startPlayVideo();
    // Makes and starts the inline player from videoData; with a player shown
    // only the progress overlay goes.
    void startPlayer();
    // Saves the play position and stops the movie; the player view stays.
    void stopPlayer();
    // Animates the player away and releases it.
    void removePlayer();
    void closePlayer();
    // Queues the video for offline download.
    void startDownloadVideo();
    // The download bar and the article's top from the offline queue, then
    // resetDownloadState.
    void reloadVideoStatus();
    // Tells the article page whether the video is downloaded.
    void resetDownloadState();
    // Pushes the offline videos screen.
    void intoDownloadPage();
    // Opens the video's page on its source site.
    void goVoRedPlay();
    void playerVCPlayError() override;

    bool isDownloadedVideo() const { return m_isDownloadedVideo; }
    void setIsDownloadedVideo(bool downloaded) { m_isDownloadedVideo = downloaded; }
    PlayerController *playerController() const { return m_playerController.get(); }
    void setPlayerController(std::shared_ptr<PlayerController> player) { m_playerController = std::move(player); }
    int getVideoHandle() const { return m_getVideoHandle; }
    void setGetVideoHandle(int handle) { m_getVideoHandle = handle; }
    // While unset, made from the detail's first video (and kept) when there is one.
    std::shared_ptr<KXVideoDatas> videoData();
    void setVideoData(std::shared_ptr<KXVideoDatas> video) { m_videoData = std::move(video); }

    static inline const QString CellularPlayPrompt = QStringLiteral("非WiFi环境下是否播放?");
    static inline const QString VideoGetFailedText = QStringLiteral("视频获取失败,请稍后重试");
    static inline const QString AlreadyQueuedText = QStringLiteral("该视频已经在下载任务中");
    static inline const QString QueuedText = QStringLiteral("已成功添加至下载列表");
    static inline const QString ResolutionSheetTitle = QStringLiteral("请选择清晰度：");
    static inline const QString PlayErrorTitle = QStringLiteral("提醒");
    static inline const QString PlayErrorMessage = QStringLiteral("视频源地址已经失效，是否打开网页播放");
    static inline const QString PlayErrorOpenTitle = QStringLiteral("打开");
    static inline const QString OfflineSwitchKey = QStringLiteral("f_service_offlinedownloadbtn_switch");
    static constexpr int PlayerAnimationMs = 250;
    // The article view's top as the video layout last set it (the constraint
    // follows where the build has the article view).
    double articleTop() const { return m_articleTop; }
    // VIDEO-PUBLIC

    // --- Page calls and links (FeedInfomationVC+PageCalls.cpp) -------------------------
    // Every navigation of the article page: bridge calls go to the bridge
    // (news page type), everything else to jsWithWeb. The shared URL cache
    // first forgets the request, so no call is ever answered from it.
    bool articleViewShouldStartLoad(FeedInfomationWebView *articleView, ui::WebView *webView,
                                    const ui::WebRequest &request, ui::WebNavigationType type) override;
    bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView *webView, const ui::WebRequest &request,
                                                         ui::WebNavigationType type);
    // The older page protocol ("forClient.getData") and links: the page's
    // own document and addresses of other schemes load in place, web links
    // open in the in-application browser. Answers whether to load.
    bool jsWithWeb(ui::WebView *webView, const ui::WebRequest &request, ui::WebNavigationType type);
    // Opens the picture viewer on the detail's picture the "url" names,
    // with every picture of the detail to page through; nothing for an
    // address that is not among them.
    void showImage(const QVariantMap &paramDic);

    // The addresses the picture viewer pages through (the detail's pictures
    // when it last opened).
    const KXArrayOf<QString> &imagesArray() const { return m_imagesArray; }
    void setImagesArray(const KXArrayOf<QString> &images) { m_imagesArray = images; }
    int numberImagesForImageViewer(ZKFacebookImageViewer &imageViewer) override;
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;
    // The remote-image cache's picture for the address, else "default.jpg".
    ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;

    // Older calls of a kind the screen does not know go here with the whole
    // call object and the article view; its answer is the load decision.
    // An extension point for the script layer (hot patches): the
    // application itself never sets it, and unset such calls are refused.
    // Scripts take it over through the bridge's hook point of that name
    // (`native.hook("FeedInfomationVC.customJump", function(call, articleView)
    // return true end)`); while the bridge runs with a replacement, that
    // answers for every news screen (a failing script refuses the call), and
    // the bridge's stop brings back the screen's own.
    using CustomJump = std::function<bool(const QVariantMap &call, FeedInfomationWebView *articleView)>;
    static inline const QString CustomJumpHookPoint = QStringLiteral("FeedInfomationVC.customJump");
    static void declareHookPoints();
    CustomJump customJump() const;
    void setCustomJump(CustomJump hook) { m_customJump = std::move(hook); }

    static inline const QString InnerPageTitle = QStringLiteral("Voxabo");
    static inline const QString CopiedText = QStringLiteral("复制成功");
    static constexpr int LinkShareType = 2;
    // PAGECALLS-PUBLIC

    // --- Page actions (FeedInfomationVC+Actions.cpp) ----------------------------------------
    // The top-right menu: favourite, share, day or night, refresh. The
    // button takes no touches while the menu is up.
    void showMenu(ui::Button *sender);
    // The menu while it is up.
    KXPopupMenu *menu() const;
    // Adds or takes back the favourite; logged out, after a login.
    void favRequest();
    // The bar's like and dislike of the item: sent without a login, once,
    // while the detail's flag is exactly "0"; both share one request handle.
    void onKeyboardViewLike() override;
    void onKeyboardViewUnlike() override;
    // The bar's comment count: the full comment list.
    void onKeyboardViewComment() override;
    // The write button: a comment on the item (an empty parent id).
    void keyBoardWillShow() override;
    void commitInputContent(const QString &text, CommentKeyBoard *keyBoard) override;
    // After a sent comment: the hot comments again and the count one up.
    void refreashDataOnSendFinish() override;
    // The full comment list of the item, pushed.
    void pushCommentsList();

    // The hot comments below the page; the record is the article view's
    // hot comment at the cell's row.
    void feedTopicCommendCellPraiseTheCommend(FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellSeeUserInfo(FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellSeeSubCommendUserInfo(FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellContentDidTap(const std::shared_ptr<NewsHotCommentModelData> &record,
                                           ui::Point tapPoint, FeedTopicCommendCell *cell) override;
    void feedTopicCommendcellSubCommendDidTap(const std::shared_ptr<NewsHotCommentModelDataParent> &parent,
                                              ui::Point tapPoint, FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellMainCommendDidLongPrss(const std::shared_ptr<NewsHotCommentModelData> &record,
                                                    ui::Point tapPoint, FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellSubCommendDidLongPrss(const std::shared_ptr<NewsHotCommentModelDataParent> &parent,
                                                   ui::Point tapPoint, FeedTopicCommendCell *cell) override;
    // The copy and report sheet (never "删除") for a comment or a quoted
    // comment, at a point in the cell.
    void showOperationViewWithCell(FeedTopicCommendCell *cell, const std::shared_ptr<KBaseContent> &record,
                                   ui::Point point);
    bool isOperationViewShow() const { return m_isOperationViewShow; }

    // The recommendations and the link to every comment.
    void webViewDidSelectedTopic(FeedInfomationWebView *webView, const QString &topicId) override;
    void webViewDidSelectedNews(FeedInfomationWebView *webView, const QString &newsId) override;
    void webViewDidSelectedMoreHotComment(FeedInfomationWebView *webView) override;

    int favHandl() const { return m_favHandl; }
    int goodDownHandl() const { return m_goodDownHandl; }
    int pulishComment() const { return m_pulishComment; }
    int cellFuncHandl() const { return m_cellFuncHandl; }

    static inline const QString FavouriteAddedText = QStringLiteral("已收藏到个人中心");
    static inline const QString FavouriteRemovedText = QStringLiteral("取消收藏成功");
    static inline const QString PublishedText = QStringLiteral("发表成功");
    static inline const QString ReplyPlaceholder = QStringLiteral("回复:%1");
    static inline const QString ThemeSwitchSystemKey = QStringLiteral("夜间模式");
    static inline const QString ShareSwitchKey = QStringLiteral("f_verify_thirdShare");
    static constexpr int CommentMaxLength = 300;
    static constexpr int MenuFavouriteTag = 0;
    static constexpr int MenuShareTag = 1;
    static constexpr int MenuThemeTag = 2;
    static constexpr int MenuRefreshTag = 3;
    static constexpr int PublishedToastDelayMs = 200;
    static constexpr int SendFinishDelayMs = 300;
    // ACTIONS-PUBLIC

    static inline const QString DetailTitle = QStringLiteral("详情");
    static inline const QString LoadFailedTitle = QStringLiteral("加载失败");
    static inline const QString LoadFailedMessage = QStringLiteral("请点击屏幕重新加载");
    static inline const QString CommentClosedTitle = QStringLiteral("评论已关闭");
    static constexpr double LoadFailedOffsetY = -20;
    static constexpr int DownloadArrowTag = 1021;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    class PageLink;

    void buildLayout();
    void buildMoreButton();
    void buildDownloadBar();
    void buildArticleView();
    void applyCounters(const NewsDynamicData &counters);

    QString m_feedId;
    bool m_showThemeSwitch = true;
    std::shared_ptr<NewsDetailData> m_newsDetailData;
    std::shared_ptr<VZFeedListData> m_reloadModel;

    QPointer<ui::View> m_webView;
    std::unique_ptr<PageLink> m_pageLink;
    std::shared_ptr<ui::ConstraintRule> m_webViewTopConstraint;
    QPointer<ui::Button> m_moreButton;
    QPointer<ui::Button> m_enterVideoDownloadBtn;

    int m_topicRequestHandle = -1;
    int m_recommendRequestHandle = -1;
    int m_hotCommendRequestHandle = -1;
    int m_getDynamicHandl = -1;
    int m_favHandl = -1;
    int m_goodDownHandl = -1;
    int m_pulishComment = -1;
    int m_cellFuncHandl = -1;
    int m_getVideoHandle = -1;

    // Keeps the play position table open while a player exists.
    std::unique_ptr<KXDBManager> m_dbManager;
    std::shared_ptr<PlayerController> m_playerController;
    std::shared_ptr<KXVideoDatas> m_videoData;
    bool m_isDownloadedVideo = false;

    void viewDidDisappear(bool animated) override;
    void requestVideoToPlay();
    void setArticleTop(double top);
    // The play error once no address is left: the source page instead.
    void offerWebPlayback();
    void presentSourcePage(const QString &address);
    static void queueForDownload(const QPointer<FeedInfomationVC> &screen, const std::shared_ptr<KXVideoDatas> &video,
                                 const QString &title);
    double m_articleTop = 0;

    // VIDEO-PRIVATE

    void handleBridgeAction(int action, const QVariantMap &paramDic);
    // An older call's "ParamList" by its "dataType"; false when the kind is
    // not one the screen handles.
    bool handleDataCall(const QVariantMap &paramList);
    void pushScreen(ui::ViewController *screen);
    // A screen of another subsystem by its registered class name
    // (KXNamedScreen); nothing when it is not registered.
    void pushNamedScreen(const QString &className, const QVariantMap &properties);
    void pushPost(const QString &postId);
    void pushTopic(const QString &topicId);
    void pushUserCenter(const QString &userId);

    KXArrayOf<QString> m_imagesArray;
    CustomJump m_customJump;

    // PAGECALLS-PRIVATE

    void menuChose(qint64 tag);
    void closeMenu();
    void shareFromMenu();
    // The article view's hot comment at the cell's row.
    std::shared_ptr<NewsHotCommentModelData> hotCommentOfCell(FeedTopicCommendCell *cell) const;
    void replyTo(const QString &userName, const QString &commentId);
    // The login screen; once it reports, the inline player stops.
    void loginThenStopPlayer();

    QPointer<ui::View> m_menu;
    bool m_isOperationViewShow = false;
    // ACTIONS-PRIVATE
};
