/*
 * Builds the article screen, loads its content and keeps the comment bar in step with it. Loading
 * has two stages: the detail request, whose success redraws the page, video state and comment bar,
 * and then three follow-ups for recommendations, hot comments and counters. Each of these four
 * requests has a handle that is -1 while idle and blocks a second start otherwise. The follow-up
 * that finishes last closes the loading toast or shows its error. Counters are written into
 * m_newsDetailData first, and reloadCommentData passes them on from there.
 */
#include "news/FeedInfomationVC.h"

#include "news/model/KXRequestManager+News.h"
#include "news/model/NewsDetail.h"
#include "news/model/NewsDynamic.h"
#include "news/model/NewsDynamicData.h"
#include "news/model/NewsHotCommentModel.h"
#include "news/model/NewsRecommend.h"

#include "comment/YJCommentView.h"
#include "community/model/VZFeedListData.h"
#include "core/KXAppEngine.h"
#include "core/KXDBManager.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "network/KXResponse.h"
#include "widgets/kxblank.h"

#include "layout/Constraints.h"
#include "lua/HookPoints.h"
#include "ui/text/Font.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/overlays/Toast.h"

#include "news/FeedInfomationWebView.h"
#ifdef KX_WITH_WEB
#include "web/WebView.h"
#include "web/WebViewDelegate.h"
#endif

#include <QColor>
#include <QObject>
#include <QUrl>

#include <mutex>

namespace {

const QString kFeedInfoMoreImage = QStringLiteral("动态-更多.png");
const QString kFeedInfoMorePressImage = QStringLiteral("动态-更多press.png");
const ui::Rect kFeedInfoMoreFrame(0, 0, 24, 18);
const QString kFeedInfoDownloadTitle = QStringLiteral("视频已下载,点击查看离线视频");
const QString kFeedInfoDownloadTextKey = QStringLiteral("T4");
const QString kFeedInfoDownloadBackgroundKey = QStringLiteral("B9");
constexpr double kFeedInfoDownloadBackgroundAlpha = 0.9;
constexpr double kFeedInfoDownloadFontSize = 14;
// The video code moves the article down by its own constant of the same value, so the two must be
// changed together.
constexpr double kFeedInfoDownloadHeight = 30;
const QString kFeedInfoDownloadArrowImage = QStringLiteral("视频_帖子_跳转右箭头");
// Past the bar's right edge, as the layout has always placed it.
constexpr double kFeedInfoDownloadArrowRight = 15;
// The comment bar's height: the page ends where the bar begins.
[[maybe_unused]] constexpr double kFeedInfoArticleBottom = 49;
const QString kFeedInfoFlagOn = QStringLiteral("1");
const QString kFeedInfoFlagOff = QStringLiteral("0");

} // namespace

#ifdef KX_WITH_WEB
// The screen's answers to its article page's loads.
class FeedInfomationVC::PageLink : public ui::WebViewDelegate {
public:
    explicit PageLink(FeedInfomationVC *screen) : m_screen(screen) {}
    void webViewDidFinishLoad(ui::WebView *webView) override
    {
        // The pointer is weak, so a load that finishes after the screen has gone is dropped.
        if (m_screen)
            m_screen->webViewDidFinishLoad(webView);
    }

private:
    QPointer<FeedInfomationVC> m_screen;
};
#else
// An empty definition keeps the nested type complete in builds without the web engine, as a smart
// pointer needs in order to delete it.
class FeedInfomationVC::PageLink {};
#endif

void FeedInfomationVC::declareHookPoints()
{
    // customJump() comes through here each time it is called; the flag lets the declaration happen
    // once per process, also when threads race.
    static std::once_flag declared;
    std::call_once(declared, [] {
        // The registry's default is the screen's unset answer: refuse.
        lua::HookPoints::declare(CustomJumpHookPoint, [](const QVariantList &) { return QVariant(false); });
    });
}

FeedInfomationVC::CustomJump FeedInfomationVC::customJump() const
{
    declareHookPoints();
    // A replaced hook wins over the m_customJump set on this screen. The hook must be declared
    // before it is asked about, hence the call above.
    if (!lua::HookPoints::isReplaced(CustomJumpHookPoint))
        return m_customJump;
    return [](const QVariantMap &call, FeedInfomationWebView *articleView) {
#ifdef KX_WITH_WEB
        const QVariant view = QVariant::fromValue<QObject *>(articleView);
#else
        const QVariant view; // no article view without the web engine
#endif
        // The hook is called at the moment of the jump, but the choice between hook and
        // m_customJump was made when customJump() was called. An answer that does not convert to a
        // boolean reads as false, which means refuse.
        return lua::HookPoints::call(CustomJumpHookPoint, {call, view}).toBool();
    };
}

FeedInfomationVC::FeedInfomationVC() = default;

FeedInfomationVC::FeedInfomationVC(const QString &feedId)
    : m_feedId(feedId)
{
}

FeedInfomationVC::~FeedInfomationVC()
{
    // The play position is kept even when the screen goes with its player.
    stopPlayer();
    // The page view may outlive the screen, while the delegate it points to is owned by m_pageLink
    // and is destroyed with the screen. Without this reset the view would keep a dangling pointer.
    if (FeedInfomationWebView *article = webView())
        article->setWebDelegate(nullptr);
}

FeedInfomationWebView *FeedInfomationVC::webView() const
{
    // Null before buildArticleView has run and once the view has gone, so callers test the result
    // each time.
    return qobject_cast<FeedInfomationWebView *>(m_webView.data());
}

// ---- building -----------------------------------------------------------------------

void FeedInfomationVC::viewDidLoad()
{
    BaseKeyboardViewController::viewDidLoad();
    setTitle(DetailTitle);
    // The handles must read -1 before loading starts, because the obtain methods return at once
    // for a handle that is not -1.
    m_topicRequestHandle = -1;
    m_recommendRequestHandle = -1;
    m_hotCommendRequestHandle = -1;
    m_getDynamicHandl = -1;
    m_favHandl = -1;
    m_goodDownHandl = -1;
    m_pulishComment = -1;
    m_cellFuncHandl = -1;
    m_getVideoHandle = -1;
    // Marked on opening, before a reply has come, so an item whose load fails is marked as well.
    KXCommons::setHaveRead(m_feedId);
    // The order matters: theming touches the views just built, and the replies to the request fill
    // the article view.
    buildLayout();
    viewSwitchTheme();
    obtainTopicDetailInfoFromWeb();
}

void FeedInfomationVC::buildLayout()
{
    // The article comes last because its builder brings the download bar to the front, which needs
    // the bar to exist already.
    buildMoreButton();
    buildDownloadBar();
    buildArticleView();
}

void FeedInfomationVC::buildMoreButton()
{
    // The three builders each return early if their view exists, so a repeated call adds no second
    // copy.
    if (m_moreButton)
        return;
    m_moreButton = new ui::Button(kFeedInfoMoreFrame);
    m_moreButton->setImage(ui::imageNamed(kFeedInfoMoreImage), ui::ControlStateNormal);
    m_moreButton->setImage(ui::imageNamed(kFeedInfoMorePressImage), ui::ControlStateHighlighted);
    m_moreButton->addTarget(ui::TouchUpInside, this, [this] { showMenu(m_moreButton); });
    navigationItem()->setRightBarButtonItems({ui::BarButtonItem::createWithCustomView(m_moreButton)});
}

void FeedInfomationVC::buildDownloadBar()
{
    if (m_enterVideoDownloadBtn)
        return;
    ui::View *root = view();
    // Hidden until the video layout finds the item's video downloaded.
    m_enterVideoDownloadBtn = new ui::Button();
    m_enterVideoDownloadBtn->setHidden(true);
    m_enterVideoDownloadBtn->titleLabel()->setFont(ui::Font::systemFont(kFeedInfoDownloadFontSize));
    m_enterVideoDownloadBtn->setTitle(kFeedInfoDownloadTitle, ui::ControlStateNormal);
    root->addSubview(m_enterVideoDownloadBtn);
    m_enterVideoDownloadBtn->addTarget(ui::TouchUpInside, this, [this] { intoDownloadPage(); });
    ui::constraints::make(m_enterVideoDownloadBtn, [root](ui::ConstraintMaker &make) {
        // Pinned to the top of the root view, where the inline player also opens; startPlayer
        // therefore inserts the player above this bar.
        make.top().left().right().equalTo(root);
        make.height().equalTo(kFeedInfoDownloadHeight);
    });
    auto *arrow = new ui::ImageView();
    // No member keeps the arrow; viewSwitchTheme finds it again by this tag.
    arrow->setTag(DownloadArrowTag);
    arrow->setImage(ui::imageNamed(kFeedInfoDownloadArrowImage));
    m_enterVideoDownloadBtn->addSubview(arrow);
    ui::Button *bar = m_enterVideoDownloadBtn;
    ui::constraints::make(arrow, [bar](ui::ConstraintMaker &make) {
        make.centerY().equalTo(bar);
        make.right().equalTo(bar).offset(kFeedInfoDownloadArrowRight);
    });
}

void FeedInfomationVC::buildArticleView()
{
    if (m_webView)
        return;
    ui::View *root = view();
    auto *article = new FeedInfomationWebView(root->bounds());
    // Its header and share row wait for an item: over a failed load they
    // would cover the failure view's picture.
    article->setHidden(true);
#ifdef KX_WITH_WEB
    // Created before it is handed over as a plain pointer; the screen stays its owner.
    m_pageLink = std::make_unique<PageLink>(this);
    article->setWebDelegate(m_pageLink.get());
#endif
    article->setFeedDelegate(this);
    root->addSubview(article);
    m_webView = article;
    ui::constraints::make(article, [this, root](ui::ConstraintMaker &make) {
        // The rule is kept so that setArticleTop can move the page later by changing its offset,
        // without building the constraints again.
        m_webViewTopConstraint = make.top().equalTo(root).rule();
        make.left().right().equalTo(root);
        // Negative because it is measured upwards from the root's bottom edge: in a root 667 high
        // the page ends at 618.
        make.bottom().equalTo(root).offset(-kFeedInfoArticleBottom);
    });
    // The comment bar stays above the page.
    if (YJCommentView *bar = yjCommentView())
        root->bringSubviewToFront(bar);
    // The article was added later and at first starts at the same top edge, so it would cover the
    // bar.
    if (m_enterVideoDownloadBtn)
        root->bringSubviewToFront(m_enterVideoDownloadBtn);
}

void FeedInfomationVC::viewWillAppear(bool animated)
{
    // The two refreshes below also run on the first appearance, when the detail has usually not
    // arrived; both accept a null m_newsDetailData.
    BaseKeyboardViewController::viewWillAppear(animated);
    // Counts changed by a screen pushed on top reach the bar and the list row.
    reloadCommentData();
    // A video queued or removed from another screen.
    reloadVideoStatus();
}

void FeedInfomationVC::viewSwitchTheme()
{
    BaseKeyboardViewController::viewSwitchTheme();
    // The views are tested for null because a theme change could come before they are built.
    if (m_moreButton) {
        m_moreButton->setImage(ui::imageNamed(kFeedInfoMoreImage), ui::ControlStateNormal);
        m_moreButton->setImage(ui::imageNamed(kFeedInfoMorePressImage), ui::ControlStateHighlighted);
    }
    if (m_enterVideoDownloadBtn) {
        kxconfig::setConfigNText(m_enterVideoDownloadBtn, kFeedInfoDownloadTextKey);
        kxconfig::setConfigBackground(m_enterVideoDownloadBtn, kFeedInfoDownloadBackgroundKey);
        // The same colour key is applied again with an alpha of 0.9. This has to follow
        // setConfigBackground, or the opaque colour would take its place.
        QColor background = KXAppEngine::colorForColorKey(kFeedInfoDownloadBackgroundKey);
        background.setAlphaF(kFeedInfoDownloadBackgroundAlpha);
        m_enterVideoDownloadBtn->setBackgroundColor(background);
        if (auto *arrow = qobject_cast<ui::ImageView *>(m_enterVideoDownloadBtn->viewWithTag(DownloadArrowTag)))
            arrow->setImage(ui::imageNamed(kFeedInfoDownloadArrowImage));
    }
}

// ---- loading --------------------------------------------------------------------------

void FeedInfomationVC::obtainTopicDetailInfoFromWeb()
{
    // Entered from viewDidLoad and from the retry on the failure view; a retry while a request is
    // running is ignored.
    if (m_topicRequestHandle != -1)
        return;
    ui::Toast::show();
    const QPointer<FeedInfomationVC> screen(this);
    m_topicRequestHandle = KXRequestManagerTemp::getNewDetailWithNewsIdIsWebIsWiFiSuccessFailure(
        m_feedId, true, KXAppEngine::isSaveNetworkModel(),
        [screen](const KXResponse &response, int) {
            if (!screen)
                return;
            // Freed before the rest, so that a new load can be started from this point on.
            screen->m_topicRequestHandle = -1;
            const auto detail = response.as<NewsDetail>();
            // A reply that does not parse leaves a null detail. The steps below accept that:
            // reloadWebData hides the article and reloadCommentData reads the counts as unset.
            screen->m_newsDetailData = detail ? detail->data : nullptr;
            screen->reloadWebData();
            // The detail names the item's video: a kept one shows its bar now,
            // not only once a page has loaded (a build without the web engine
            // loads none).
            screen->reloadVideoStatus();
            screen->reloadCommentData();
            // The three are started together, so the toast shown for the detail stays up until the
            // last of their replies has reached dismissHUDWithError.
            screen->obtainRecommendNews();
            screen->obtainHotCommend();
            screen->obtainDynamicReuqest();
            // Takes away the failure view that an earlier attempt may have left over the screen.
            kxblank::dismissBlank(screen->view());
        },
        [screen](const fnd::Error &error, int) {
            if (!screen)
                return;
            screen->m_topicRequestHandle = -1;
            ui::Toast::showError(error.localizedDescription());
            if (FeedInfomationWebView *article = screen->webView())
                article->setHidden(true);
            // The failure view's action starts the load again. It can be pressed long after this
            // reply, so it checks the screen for itself.
            kxblank::showBlankWithType(
                screen->view(), kxblank::KXBlankTypeLoadFailed, LoadFailedTitle, LoadFailedMessage,
                [screen] {
                    if (screen)
                        screen->obtainTopicDetailInfoFromWeb();
                },
                LoadFailedOffsetY);
        });
}

void FeedInfomationVC::obtainRecommendNews()
{
    if (m_recommendRequestHandle != -1)
        return;
    const QPointer<FeedInfomationVC> screen(this);
    m_recommendRequestHandle = KXRequestManagerTemp::getRecommendNewsWithNewsId(
        m_feedId,
        [screen](const KXResponse &response, int) {
            if (!screen)
                return;
            // Must be reset before dismissHUDWithError, which reads this handle to decide whether
            // work is still open; otherwise the toast would never close. The other two follow-ups
            // keep the same order.
            screen->m_recommendRequestHandle = -1;
            // A reply that does not parse hands the page an empty list, so it does not go on
            // showing an earlier one.
            const auto reply = response.as<NewsRecommend>();
            if (FeedInfomationWebView *article = screen->webView())
                article->setRecommendArray(reply ? reply->data : KXArrayOf<NewsRecommendData>());
            screen->dismissHUDWithError(std::nullopt);
        },
        [screen](const fnd::Error &error, int) {
            if (!screen)
                return;
            screen->m_recommendRequestHandle = -1;
            screen->dismissHUDWithError(error);
        });
}

void FeedInfomationVC::obtainHotCommend()
{
    if (m_hotCommendRequestHandle != -1)
        return;
    const QPointer<FeedInfomationVC> screen(this);
    m_hotCommendRequestHandle = KXRequestManagerTemp::getHotCommendWithNewsId(
        m_feedId,
        [screen](const KXResponse &response, int) {
            if (!screen)
                return;
            screen->m_hotCommendRequestHandle = -1;
            // Handled like the recommendations: without a usable reply the page receives an empty
            // array.
            const auto reply = response.as<NewsHotCommentModel>();
            if (FeedInfomationWebView *article = screen->webView())
                article->setHotCommentArray(reply ? reply->data : KXArrayOf<NewsHotCommentModelData>());
            screen->dismissHUDWithError(std::nullopt);
        },
        [screen](const fnd::Error &error, int) {
            if (!screen)
                return;
            screen->m_hotCommendRequestHandle = -1;
            screen->dismissHUDWithError(error);
        });
}

void FeedInfomationVC::obtainDynamicReuqest()
{
    if (m_getDynamicHandl != -1)
        return;
    const QPointer<FeedInfomationVC> screen(this);
    m_getDynamicHandl = KXRequestManagerTemp::getNewsDynamicWithId(
        m_feedId,
        [screen](const KXResponse &response, int) {
            if (!screen)
                return;
            screen->m_getDynamicHandl = -1;
            const auto reply = response.as<NewsDynamic>();
            // Without usable counters the detail keeps the numbers it came with, and the refresh
            // below shows those.
            if (reply && reply->data)
                screen->applyCounters(*reply->data);
            screen->reloadCommentData();
            screen->dismissHUDWithError(std::nullopt);
        },
        [screen](const fnd::Error &error, int) {
            if (!screen)
                return;
            screen->m_getDynamicHandl = -1;
            screen->dismissHUDWithError(error);
        });
}

void FeedInfomationVC::applyCounters(const NewsDynamicData &counters)
{
    // The reply and the detail name the same things differently: bad_count 3 with had_bad "1"
    // becomes down_count 3 and is_down "1", which reloadCommentData then turns into button state
    // 2. Without a detail there is nowhere to keep the counters, and they are dropped.
    if (!m_newsDetailData)
        return;
    NewsDetailData &detail = *m_newsDetailData;
    detail.comment_count = counters.comment_count;
    detail.down_count = counters.bad_count;
    detail.good_count = counters.good_count;
    detail.is_down = counters.had_bad;
    detail.is_up = counters.had_good;
}

void FeedInfomationVC::dismissHUDWithError(const std::optional<fnd::Error> &error)
{
    // Only the last of the three follow-ups speaks.
    if (m_hotCommendRequestHandle != -1 || m_getDynamicHandl != -1 || m_recommendRequestHandle != -1)
        return;
    // Only the outcome of the last follow-up counts: if hot comments fail first and the counters
    // succeed last, the toast simply closes.
    if (error)
        ui::Toast::showError(error->localizedDescription());
    else
        ui::Toast::dismiss();
}

void FeedInfomationVC::reloadWebData()
{
    FeedInfomationWebView *article = webView();
    if (!article)
        return;
    // The view is built hidden and appears here with the first usable detail; a null detail hides
    // it again.
    article->setHidden(!m_newsDetailData);
    if (!m_newsDetailData)
        return;
    article->loadHTMLString(m_newsDetailData->content, QUrl());
    article->setNewsDetailData(m_newsDetailData);
}

void FeedInfomationVC::webViewDidFinishLoad(ui::WebView *)
{
    // Reached through PageLink after a page load. Theme and network mode are applied again because
    // a new document does not inherit what was set on the one before.
    if (FeedInfomationWebView *article = webView()) {
        article->switchWebTheme();
        article->switchWebNet();
    }
    // Each new document asks the page's download button afresh.
    reloadVideoStatus();
}

// ---- the comment bar --------------------------------------------------------------------

void FeedInfomationVC::reloadCommentData()
{
    // Safe to call again after any change to the detail: it copies counts and vote state to
    // m_reloadModel, if there is one, and to the comment bar.
    const NewsDetailData *detail = m_newsDetailData.get();
    // Before a detail has loaded every count reads as unset.
    const QString commentCnt = detail ? detail->comment_count : QString();
    const QString unLikeCnt = detail ? detail->down_count : QString();
    const QString likeCnt = detail ? detail->good_count : QString();
    // Empty without a detail, which differs from having an id. Repeated calls before loading
    // therefore update the same model, and the first detail to arrive brings a new one.
    const std::optional<QString> topicID = detail ? std::optional<QString>(detail->id) : std::nullopt;

    // 0 is no vote, 1 is up and 2 is down. Up is tested first, so it wins if both flags are "1".
    int btnState = 0;
    if (m_reloadModel) {
        m_reloadModel->comment_count = commentCnt;
        m_reloadModel->good_count = likeCnt;
        m_reloadModel->down_count = unLikeCnt;
    }
    if (detail && detail->is_up == kFeedInfoFlagOn) {
        btnState = 1;
        if (m_reloadModel) {
            // Both flags are written together, so that the row's model cannot show an up and a
            // down vote at once.
            m_reloadModel->is_up = kFeedInfoFlagOn;
            m_reloadModel->is_down = kFeedInfoFlagOff;
        }
    } else if (detail && detail->is_down == kFeedInfoFlagOn) {
        btnState = 2;
        if (m_reloadModel) {
            m_reloadModel->is_down = kFeedInfoFlagOn;
            m_reloadModel->is_up = kFeedInfoFlagOff;
        }
    }

    const std::shared_ptr<CommentViewModel> &current = commentViewdata();
    // A different id means another item, and only then is the model replaced, along with the text
    // and reply target it holds.
    if (current && current->topicID == topicID) {
        // Same item: a counters reply or a return to the screen must not
        // take the text being typed or the reply target away.
        current->commentCnt = commentCnt;
        current->unLikeCnt = unLikeCnt;
        current->likeCnt = likeCnt;
        current->btnState = btnState;
        if (YJCommentView *bar = yjCommentView()) {
            // The bar is updated one value at a time, because handing it a whole model is kept for
            // a change of item.
            bar->setLikeCnt(likeCnt);
            bar->setUnlikeCnt(unLikeCnt);
            bar->setCommentCnt(commentCnt);
            bar->setBtnState(btnState);
        }
    } else {
        auto model = std::make_shared<CommentViewModel>();
        model->commentCnt = commentCnt;
        model->unLikeCnt = unLikeCnt;
        model->likeCnt = likeCnt;
        model->btnState = btnState;
        model->topicID = topicID;
        // A fresh model is filled completely before it is handed over, so the bar does not see it
        // half set.
        setCommentViewdata(model);
    }

    // Comes after both branches, so that the closed title and the disabled button are applied
    // last, whether the model was updated or replaced.
    if (detail && detail->is_lock == kFeedInfoFlagOn) {
        if (YJCommentView *bar = yjCommentView()) {
            if (ui::Button *write = bar->writeCommentBtn()) {
                write->setTitle(CommentClosedTitle, ui::ControlStateNormal);
                write->setUserInteractionEnabled(false);
            }
        }
    }
}
