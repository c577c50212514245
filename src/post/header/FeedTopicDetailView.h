/*
 * Declares a view that stands between a host screen with its table, a web page and a video player.
 * The host wires itself in through the setters and then supplies the post's data; page calls,
 * picture requests and player errors come back through the overridden interface methods. The
 * views, the page and the player are shared state across those groups, kept in members that start
 * out null or empty. ui::View has to stay the first base, because Qt's meta-object compiler
 * expects the QObject-derived base ahead of the plain interfaces.
 */
#pragma once

#include "post/header/FeedTopicDetailViewCustom.h"
#include "post/header/TopicViewDelegate.h"

#include "comment/ZKFacebookImageViewerDatasource.h"
#include "core/KXThemeProtocol.h"
#include "network/KXArray.h"
#include "video/KXPlayerVCDelegate.h"

#include "ui/View.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "web/WebRequest.h"
#include "web/WebViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class FeedTopicDetailViewHeader;
// Forward declarations are enough for the data and player types, because std::shared_ptr members
// and references to them do not need the complete type here. A source file that reads their fields
// has to include the real header itself.
class KXVideoDatas;
class NewsDetailData;
class PlayerController;
class VZFeedListData;

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
class ViewController;
// Only declared, so this header compiles in builds that have no web engine. Code that calls
// methods on the page includes web/WebView.h itself, as PostHeaderScreens.cpp does under
// KX_WITH_WEB.
class WebView;
} // namespace ui

// The head of a post's detail: the author row, the post's own HTML page, the
// praise and comment counters and a thin band, measured as one block whose
// height goes to the host each time the page's height changes. It answers
// the page's calls (pictures, screens, links, the copy and video requests),
// deletes the post, plays its video inline above the host's table and queues
// it for offline download. Built without the web engine it has no page and
// reports its height at once, as for a page 0 high.
class FeedTopicDetailView : public ui::View,
                            public ui::WebViewDelegate,
                            public ZKFacebookImageViewerDatasource,
                            public KXPlayerVCDelegate,
                            public KXThemeProtocol {
    Q_OBJECT

public:
    // The same value as FeedTopicDetailViewHeader::Height, written out a second time because that
    // class is only forward-declared here. Change both together, or the space reserved here and
    // the row's own height will differ.
    static constexpr double AuthorRowHeight = 47;
    static constexpr double CounterRowHeight = 15;
    static constexpr double BandHeight = 10;
    static constexpr double ShareRowHeight = 100;

    // Being static inline, these strings have one definition shared by all sources that include
    // this header, so other classes can refer to them instead of repeating the wording.
    static inline const QString DeleteQuestion = QStringLiteral("确定删除整个话题？");
    static inline const QString DeletedText = QStringLiteral("删除成功");
    static inline const QString NetworkErrorText = QStringLiteral("网络连接错误");
    static inline const QString CopiedText = QStringLiteral("复制成功");
    // An identifier among texts for the user: the notification's name has to match character for
    // character wherever it is observed, so it must not be translated or reworded like its
    // neighbours.
    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");
    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString CellularQuestion = QStringLiteral("非WiFi环境下是否播放？");
    static inline const QString VideoFailedText = QStringLiteral("视频获取失败,请稍后重试");
    static inline const QString AlreadyQueuedText = QStringLiteral("该视频已经在下载任务中");
    static inline const QString QueuedText = QStringLiteral("已成功添加至下载列表");
    static inline const QString PlayErrorTitle = QStringLiteral("提醒");
    static inline const QString PlayErrorMessage = QStringLiteral("视频源地址已经失效，是否打开网页播放");
    static inline const QString SwitchPlayerQuestion = QStringLiteral("此操作需要切换播放器，是否切换?");
    // This and the constants below it are lookup keys, not wording; changing one changes which
    // setting is read.
    static inline const QString OfflineSwitchKey = QStringLiteral("f_service_offlinedownloadbtn_switch");
    static inline const QString ShareSwitchKey = QStringLiteral("f_verify_thirdShare");
    // Invented settings (user defaults) holding the outside video site's
    // embed address and its application's store address.
    static inline const QString VoredEmbedKey = QStringLiteral("kx_vored_embed_url");
    static inline const QString VoredStoreKey = QStringLiteral("kx_vored_store_url");

    // The default is an empty rectangle, so a view can be made before its place is known. The
    // constructor is explicit, which keeps a bare rectangle from turning into a view by accident.
    explicit FeedTopicDetailView(const ui::Rect &frame = ui::Rect());
    ~FeedTopicDetailView() override;

    // --- Host ---------------------------------------------------------------
    TopicViewDelegate *topicDelegate() const { return m_topicDelegate; }
    // The pointer is stored without ownership and nothing resets it when the delegate dies, so the
    // delegate must pass nullptr here before it is destroyed. FeedDetailHeaderBinding does this in
    // its destructor.
    void setTopicDelegate(TopicViewDelegate *delegate) { m_topicDelegate = delegate; }
    ui::ViewController *parentVC() const { return m_parentVC; }
    void setParentVC(ui::ViewController *screen) { m_parentVC = screen; }
    ui::TableView *tableView() const { return m_tableView; }
    void setTableView(ui::TableView *table) { m_tableView = table; }
    // The block is moved in and replaces the previous one; passing an empty function removes it.
    // Whatever the block captures must stay valid for as long as the view may run it.
    void setHeadFuncBlock(std::function<void()> block) { m_headFuncBlock = std::move(block); }
    // Stored in the same way as the head block. The view keeps its own function object, so the
    // caller's copy can go away after the call.
    void setPlayVideo(std::function<void()> block) { m_playVideo = std::move(block); }

    // --- Data -----------------------------------------------------------------
    const std::shared_ptr<VZFeedListData> &topicDetailData() const { return m_topicDetailData; }
    void setTopicDetailData(const std::shared_ptr<VZFeedListData> &data);
    // Returns a reference to the member, not a new owner. A caller that needs the record beyond
    // the next change of data should copy the shared pointer.
    const std::shared_ptr<NewsDetailData> &newsDetailData() const { return m_newsDetailData; }
    void setNewsDetailData(const std::shared_ptr<NewsDetailData> &data);
    void updateCommentsData(const std::shared_ptr<VZFeedListData> &data);
    // Static, so a count can be formatted without a view at hand, and the result cannot depend on
    // the post being shown.
    static QString formattedCountStr(const QString &count);
    void deleteThisSubject();

    // --- The page ---------------------------------------------------------------
    ui::WebView *getWeb() const { return m_webView; }
    // The result is a plain pointer and getWeb() can be null, so code that runs scripts in the
    // page has to test for it first, as FeedDetailHeaderBinding::runScript does.
    ui::WebView *createWebContent(double width, double y);
    void loadHTMLString();
    void switchWebTheme();
    void switchWebNet();
    void getWebActualHeight();
    // Takes the same three arguments as the delegate method
    // webViewShouldStartLoadWithRequestNavigationType and also gives a bool, but it can be called
    // directly without going through the delegate interface.
    bool jsWithWeb(ui::WebView *webView, const ui::WebRequest &request, ui::WebNavigationType type);
    // The bridge's native actions (KXWebBridgeAction codes).
    void handleBridgeAction(int action, const QVariantMap &paramDic);

    bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView *webView, const ui::WebRequest &request,
                                                         ui::WebNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView *webView) override;

    // --- Pictures -----------------------------------------------------------------
    void showImage(const QVariantMap &paramDic);
    void setImages(const QStringList &images, int initialIndex);
    // A reference to the live list. Copy it before iterating if the pictures might be set again
    // meanwhile; QStringList shares its data until one side changes, so the copy is cheap.
    const QStringList &imagesArray() const { return m_imagesArray; }
    int numberImagesForImageViewer(ZKFacebookImageViewer &imageViewer) override;
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;
    ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;

    // --- Rows ------------------------------------------------------------------------
    ui::View *createFeedDetailView();
    ui::View *createShareContentView();
    void shareWithTag(int tag);
    // The sender is optional, so one method can serve both as a button's handler and as a direct
    // call from code that has no button.
    void onTouchHead(ui::Button *sender = nullptr);
    void linkPushed(const QUrl &url);
    void viewSwitchTheme() override;

    FeedTopicDetailViewHeader *authorRow() const { return m_authorRow; }
    ui::View *headerView() const { return m_headerView; }
    ui::View *feedDetailUpComments() const { return m_feedDetailUpComments; }
    ui::Label *goodLbl() const { return m_goodLbl; }
    ui::Label *argumentsLbl() const { return m_argumentsLbl; }
    ui::View *backView() const { return m_backView; }
    ui::View *bgView() const { return m_bgView; }
    ui::View *shareBgView() const { return m_shareBgView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *authorLabel() const { return m_authorLabel; }
    const QList<ui::Label *> &shareLabels() const { return m_shareLabels; }
    double webViewOriY() const { return m_webViewOriY; }

    // --- Video ------------------------------------------------------------------------
    const std::shared_ptr<KXVideoDatas> &videoData() const { return m_videoData; }
    // Only stores the record and shares its ownership. It neither starts playback nor touches a
    // running player; the methods below that take a video and a frame are the ones for that.
    void setVideoData(const std::shared_ptr<KXVideoDatas> &video) { m_videoData = video; }
    // Empty while no player exists. Copying the pointer keeps the controller alive even after the
    // view lets go of its own share, so long-lived copies delay its destruction.
    const std::shared_ptr<PlayerController> &playerController() const { return m_playerController; }
    int getVideoHandle() const { return m_getVideoHandle; }
    bool isFullPlay() const { return m_isFullPlay; }
    // Sets the flag and nothing more: no layout or player change follows from this call, unlike
    // setIsDownloadedVideo, whose body is not a plain assignment here.
    void setIsFullPlay(bool full) { m_isFullPlay = full; }
    bool isDownloadedVideo() const { return m_isDownloadedVideo; }
    void setIsDownloadedVideo(bool downloaded);
    bool hasAlert() const { return m_hasAlert; }
    // The address the web-fallback question's "打开" opened last.
    const QString &webPlayAddress() const { return m_webPlayAddress; }
    double videoBottomHeight() const { return m_videoBottomHeight; }
    ui::ImageView *playerDefaultImage() const { return m_playerDefaultImage; }
    ui::Button *playerDefaultBtn() const { return m_playerDefaultBtn; }

    // The "video" page call: the cover's place in the page.
    void startVideoFromPage(const QVariantMap &paramList);
    // The cover rectangle in the host's view for a page's cover size and y.
    static ui::Rect coverRectForPage(double coverWidth, double coverHeight, double y);
    void prePlayVideoWithDate(const std::shared_ptr<KXVideoDatas> &video, const ui::Rect &frame);
    void checkNetStatePlay(const ui::Rect &frame);
    void playVideoWithData(const std::shared_ptr<KXVideoDatas> &video, const ui::Rect &frame);
    void initPlayerViewWithFrame(const ui::Rect &frame);
    void verticalPlayerCloseFunc();
    void removePlayer();
    void stopPlayer();
    void playerVCPlayError() override;
    void showAlert();
    void goWebPlay();
    void goVoRedPlay();
    void voredPlay(ui::Button *sender = nullptr);
    void voredAppDownload(ui::Button *sender = nullptr);
    // The embed page address for the post's first video ("" without one).
    QString voredEmbedAddress() const;
    void startDownloadVideoWithData(const std::shared_ptr<KXVideoDatas> &video);
    void resetDownloadState();
    // The script resetDownloadState runs ("" when the post has no video).
    QString downloadStateScript() const;
    void creatPlayerBtnWithFrame(const ui::Rect &frame);
    void videoPlayWithFrame(const ui::Rect &frame);

    // The scripts sent into the page, in order (also without a page).
    const QStringList &sentScripts() const { return m_sentScripts; }

private:
    void placeBackView(double y);
    void finishLayout();
    void initData();
    void placeBelowPage();
    void runScript(const QString &script);
    std::shared_ptr<KXVideoDatas> firstVideo() const;
    void pushScreen(ui::ViewController *screen);
    void pushNamedScreen(const QString &className, const QVariantMap &properties);
    void pushUserCenter(const QString &userId);
    void presentWeb(const QString &address, bool leftClose);
    bool handleDataCall(const QVariantMap &paramList);
    void queueForDownload();
    void animateOpening(const ui::Rect &coverStart, double contentOffsetY, bool handVideo);
    ui::View *hostView() const;
    void notifyVerify();

    // The host screen and its table belong to others. QPointer turns null when either is
    // destroyed, so they have to be tested at each use and not just once when they are set.
    QPointer<ui::ViewController> m_parentVC;
    QPointer<ui::TableView> m_tableView;
    // A raw pointer, since TopicViewDelegate is not a QObject and QPointer could not watch it.
    // This is why clearing it is the delegate's duty.
    TopicViewDelegate *m_topicDelegate = nullptr;
    std::function<void()> m_headFuncBlock;
    std::function<void()> m_playVideo;

    std::shared_ptr<VZFeedListData> m_topicDetailData;
    std::shared_ptr<NewsDetailData> m_newsDetailData;

    // This group of pointers starts at null and the accessors return them untested, so a caller
    // may receive null for a part that has not been built.
    ui::WebView *m_webView = nullptr;
    FeedTopicDetailViewHeader *m_authorRow = nullptr;
    ui::View *m_headerView = nullptr;
    ui::View *m_feedDetailUpComments = nullptr;
    ui::Label *m_goodLbl = nullptr;
    ui::Label *m_argumentsLbl = nullptr;
    ui::View *m_backView = nullptr;
    ui::View *m_bgView = nullptr;
    ui::View *m_shareBgView = nullptr;
    ui::Label *m_titleLabel = nullptr;
    ui::Label *m_authorLabel = nullptr;
    ui::Label *m_voredFromLabel = nullptr;
    ui::Button *m_voredDownloadButton = nullptr;
    QList<ui::Label *> m_shareLabels;
    QStringList m_imagesArray;
    double m_origY = 0;
    double m_webViewOriY = 0;
    double m_pageHeight = 0;
    QStringList m_sentScripts;

    std::shared_ptr<KXVideoDatas> m_videoData;
    std::shared_ptr<PlayerController> m_playerController;
    // Starts at -1, which lets 0 be told apart from the state in which no handle has been stored.
    int m_getVideoHandle = -1;
    bool m_hasAlert = false;
    QString m_webPlayAddress;
    bool m_isFullPlay = false;
    bool m_isDownloadedVideo = false;
    double m_videoBottomHeight = 0;
    // The cover pieces are watched and not owned: once one is destroyed its pointer reads null,
    // and the matching accessor then returns null too.
    QPointer<ui::ImageView> m_playerDefaultImage;
    QPointer<ui::Button> m_playerDefaultBtn;
    QPointer<ui::View> m_playerDefaultView;
    QPointer<ui::View> m_playerDefaultViewBG;
    ui::ImageView *m_playerPlayingImage = nullptr;
    ui::Rect m_playerDefaultRect;
    ui::Rect m_playerButtonFrame;
};
