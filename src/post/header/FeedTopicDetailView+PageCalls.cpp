/*
 * Decides what happens when the page inside the post's web view tries to navigate, and opens the
 * screens it asks for. Addresses with the bridge marker go to WebSupportList, which comes back
 * into this view through handleBridgeAction; addresses with the older data call are decoded in
 * jsWithWeb and dispatched by handleDataCall. Both routes share the push and present helpers at
 * the end, which rely on m_parentVC. An ordinary web link is not loaded in place but offered to
 * the topic delegate.
 */
#include "post/header/FeedTopicDetailView.h"

#include "community/model/VZFeedListData.h"
#include "news/WebBridgeCall.h"
#include "news/WebSupportList.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppDelegateWindow.h"
#include "core/KXNamedScreen.h"

#include "foundation/ClassRegistry.h"
#include "ui/Pasteboard.h"
#include "ui/Window.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"

#ifdef KX_WITH_WEB
#include "news/WebVC.h"

#include "net/URLCache.h"
#include "net/URLRequest.h"
#include "web/WebView.h"
#endif

#include <QMetaObject>
#include <QUrl>

namespace {

const QString kCallsBridgeMarker = QStringLiteral("mirevatoJSSDK");
const QString kCallsDataCall = QStringLiteral("http://mirevato/forClient.getData");
const QString kCallsHttp = QStringLiteral("http://");
const QString kCallsHttps = QStringLiteral("https://");
const QString kCallsParamList = QStringLiteral("ParamList");
const QString kCallsDataType = QStringLiteral("dataType");
const QString kCallsDataId = QStringLiteral("dataId");
const QString kCallsUrl = QStringLiteral("url");
const QString kCallsContent = QStringLiteral("content");
const QString kCallsInnerTitle = QStringLiteral("Voxabo");
// Screens of other subsystems, made by their registered class names.
const QString kCallsMatchClass = QStringLiteral("GameEventDetailVC");
const QString kCallsMatchKey = QStringLiteral("matchID");
const QString kCallsPostClass = QStringLiteral("VZFeedDetailVC");
const QString kCallsPostKey = QStringLiteral("feedID");
const QString kCallsTopicClass = QStringLiteral("NewFeedDetailVC");
const QString kCallsTopicKey = QStringLiteral("topicDictionary");
const QString kCallsNewsClass = QStringLiteral("FeedInfomationVC");
const QString kCallsNewsKey = QStringLiteral("feedId");
const QString kCallsAlbumClass = QStringLiteral("VZSubjectsDetailVC");
const QString kCallsProfileClass = QStringLiteral("UserDetailInfoVC");

} // namespace

// ---- routing ---------------------------------------------------------------------------------

bool FeedTopicDetailView::webViewShouldStartLoadWithRequestNavigationType(ui::WebView *webView,
                                                                          const ui::WebRequest &request,
                                                                          ui::WebNavigationType type)
{
    const QString address = request.absoluteString();
    const bool isCall = address.contains(kCallsBridgeMarker) || address.contains(kCallsDataCall);
#ifdef KX_WITH_WEB
    // Runs for each request that arrives, calls included and before the refusal below, so a
    // repeated address is not answered from an earlier cached response.
    if (const std::shared_ptr<net::URLCache> cache = net::URLCache::sharedURLCache())
        cache->removeCachedResponseForRequest(net::URLRequest(request.url));
    // A frame of another site inside the post (an embedded player) may not
    // open screens, write the pasteboard or start a login.
    if (isCall && (!request.isMainFrame
                   || !WebSupportList::isTrustedCall(webView, KXWebBridgePageTypeNews, request.isMainFrame)))
        return false;
    // The marker is tested before the data call, so an address that holds both goes to the bridge
    // and does not reach jsWithWeb.
    if (address.contains(kCallsBridgeMarker)) {
        // Turns the login's yes or no into the number the bridge expects: 1 for success, 2 for
        // anything else. The completion may be empty, hence the test before calling it.
        const WebSupportList::LoginBlock login = [](WebSupportList::LoginResult completion) {
            KXUserBrel::doLoginWithResult([completion](bool success) {
                if (completion)
                    completion(success ? 1 : 2);
            });
        };
        // The bridge may keep the callback longer than this view lives. The guarded pointer turns
        // null then, and the action is dropped.
        const QPointer<FeedTopicDetailView> self(this);
        const WebSupportList::LocalFunc actions = [self](const QVariantMap &paramDic, const QVariantList &,
                                                         int action) {
            if (self)
                self->handleBridgeAction(action, paramDic);
        };
        // The bridge's own answer decides whether the web view goes on loading.
        return WebSupportList::jssdkExcuteFuncWithWeb(webView, address, KXWebBridgePageTypeNews, request,
                                                      m_parentVC, login, actions);
    }
#else
    // No engine, no bridge: only the main frame's older calls are answered.
    if (isCall && !request.isMainFrame)
        return false;
    // Refused here so that jsWithWeb, which knows nothing of the marker, does not take a bridge
    // call for an ordinary link or a loadable document.
    if (address.contains(kCallsBridgeMarker))
        return false;
#endif
    return jsWithWeb(webView, request, type);
}

// Returning false means the request was handled or dropped and the web view must not load it. True
// comes back just for addresses without http or https, or when a subclass's customJump says so.
bool FeedTopicDetailView::jsWithWeb(ui::WebView *, const ui::WebRequest &request, ui::WebNavigationType type)
{
    const QString address = request.absoluteString();
    if (!address.contains(kCallsDataCall)) {
        // The post's own document (no base address) and other schemes load here.
        if (!address.contains(kCallsHttp) && !address.contains(kCallsHttps))
            return true;
        // The delegate is asked for the interface at run time. One that does not implement it is
        // passed over, and tapping the link then has no effect.
        if (auto *offer = dynamic_cast<TopicViewShouldStartLoad *>(m_topicDelegate))
            offer->feedTopicDetail(this, request, type);
        return false;
    }
    // An address without a call argument is no call.
    if (!QUrl::fromPercentEncoding(address.toUtf8()).contains(u'('))
        return false;
    // The bracket test above works on the decoded address because the bracket may arrive as %28.
    // From here on an argument that cannot be read, or one whose ParamList is not a map, ends the
    // call without loading anything.
    const QVariantMap call = WebBridgeCall::readArgument(request.url);
    if (call.isEmpty())
        return false;
    const QVariant paramList = call.value(kCallsParamList);
    if (paramList.typeId() != QMetaType::QVariantMap)
        return false;
    if (handleDataCall(paramList.toMap()))
        return false;
    // Reached when handleDataCall does not know the data type. A subclass with the custom
    // interface gets the whole call, not just its ParamList, and its answer decides whether the
    // page loads.
    if (auto *custom = dynamic_cast<FeedTopicDetailViewCustom *>(this))
        return custom->customJump(call);
    return false;
}

// ---- what the page asks for --------------------------------------------------------------------

void FeedTopicDetailView::handleBridgeAction(int action, const QVariantMap &paramDic)
{
    // A missing key gives an empty string, so the id can be read once up front even for actions
    // that do not use it.
    const QString dataId = paramDic.value(kCallsDataId).toString();
    switch (action) {
    case KXWebBridgeActionShowImage:
        showImage(paramDic);
        break;
    case KXWebBridgeActionDownloadVideo:
        // Works on the post's first video, whatever the page sent. m_videoData is set before the
        // download starts because the download falls back to it when the request for a fresh
        // record fails. A post without a video ignores the action.
        if (const std::shared_ptr<KXVideoDatas> first = firstVideo()) {
            m_videoData = first;
            startDownloadVideoWithData(first);
        }
        break;
    case KXWebBridgeActionOpenCompetitionDetail:
        pushNamedScreen(kCallsMatchClass, {{kCallsMatchKey, dataId}});
        break;
    case KXWebBridgeActionOpenInner: {
#ifdef KX_WITH_WEB
        auto *inner = new WebVC(QUrl(paramDic.value(kCallsUrl).toString()));
        inner->setTitle(kCallsInnerTitle);
        inner->setIsShowTool(true);
        // Hands the page over: pushScreen either gives it to the navigation controller or deletes
        // it.
        pushScreen(inner);
#endif
        break;
    }
    case KXWebBridgeActionOpenUserCenter:
        pushUserCenter(dataId);
        break;
    case KXWebBridgeActionOpenNews:
        pushNamedScreen(kCallsNewsClass, {{kCallsNewsKey, dataId}});
        break;
    case KXWebBridgeActionOpenTopic:
        pushNamedScreen(kCallsPostClass, {{kCallsPostKey, dataId}});
        break;
    case KXWebBridgeActionOpenDynamicTopic:
        // This screen takes a dictionary where the others take a bare id, so an id of 42 is passed
        // as a map with "id" set to "42".
        pushNamedScreen(kCallsTopicClass, {{kCallsTopicKey, QVariantMap{{QStringLiteral("id"), dataId}}}});
        break;
    case KXWebBridgeActionOpenVideoSource:
        goVoRedPlay();
        break;
    default:
        // Playing, replies, up-votes, sharing, hero pages and albums open nothing here.
        break;
    }
}

// The result tells whether the data type was known, not whether a screen opened. A "user" call
// still returns true when there is no navigation controller to push on, and jsWithWeb then does
// not offer it to customJump. A new type needs its own branch here, or it falls through to that
// hook.
bool FeedTopicDetailView::handleDataCall(const QVariantMap &paramList)
{
    const QString dataType = paramList.value(kCallsDataType).toString();
    const QString dataId = paramList.value(kCallsDataId).toString();
    const QString url = paramList.value(kCallsUrl).toString();
    if (dataType == QLatin1String("image")) {
        showImage(paramList);
    } else if (dataType == QLatin1String("video")) {
        startVideoFromPage(paramList);
    } else if (dataType == QLatin1String("video_source")) {
        goVoRedPlay();
    } else if (dataType == QLatin1String("video_download")) {
        // Goes through the bridge's branch so that both kinds of call pick the first video and set
        // m_videoData in the same way.
        handleBridgeAction(KXWebBridgeActionDownloadVideo, paramList);
    } else if (dataType == QLatin1String("inner")) {
        presentWeb(url, true);
    } else if (dataType == QLatin1String("outer") || dataType == QLatin1String("app")) {
        // Both types leave the app's own screens and hand the address to the system, unlike
        // "inner", which shows it in a web page within the app.
        ui::UrlOpener::openUrl(QUrl(url));
    } else if (dataType == QLatin1String("topic")) {
        pushNamedScreen(kCallsPostClass, {{kCallsPostKey, dataId}});
    } else if (dataType == QLatin1String("news")) {
        pushNamedScreen(kCallsNewsClass, {{kCallsNewsKey, dataId}});
    } else if (dataType == QLatin1String("album")) {
        pushNamedScreen(kCallsAlbumClass, {});
    } else if (dataType == QLatin1String("user")) {
        pushUserCenter(dataId);
    } else if (dataType == QLatin1String("copy")) {
        ui::Pasteboard::general().setString(paramList.value(kCallsContent).toString());
        ui::Toast::showSuccess(CopiedText);
    } else if (dataType == QLatin1String("dynamicTopic")) {
        pushNamedScreen(kCallsTopicClass, {{kCallsTopicKey, QVariantMap{{QStringLiteral("id"), dataId}}}});
    } else {
        return false;
    }
    return true;
}

// Takes ownership of the screen. With no parent or no navigation controller it is deleted at once,
// so callers must not use the pointer after this call.
void FeedTopicDetailView::pushScreen(ui::ViewController *screen)
{
    ui::NavigationController *navigation = m_parentVC ? m_parentVC->navigationController() : nullptr;
    if (!navigation) {
        delete screen;
        return;
    }
    navigation->pushViewController(screen, true);
}

void FeedTopicDetailView::pushNamedScreen(const QString &className, const QVariantMap &properties)
{
    // A null result, when no screen could be made for the name, means nothing opens. Otherwise
    // release passes the ownership on to pushScreen.
    if (std::unique_ptr<ui::ViewController> screen = KXNamedScreen::make(className, properties))
        pushScreen(screen.release());
}

void FeedTopicDetailView::pushUserCenter(const QString &userId)
{
    std::unique_ptr<ui::ViewController> profile = fnd::ClassRegistry::create<ui::ViewController>(kCallsProfileClass);
    auto user = std::make_shared<KXUser>();
    user->user_id = userId;
    // The setter is found by name at run time, so the profile class must offer an invokable
    // setUser that takes this exact shared pointer type. If it does not, the call returns false
    // and the unique pointer deletes the unused screen. The user object carries nothing but the id
    // set here.
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return;
    pushScreen(profile.release());
}

void FeedTopicDetailView::presentWeb(const QString &address, bool leftClose)
{
#ifdef KX_WITH_WEB
    // The page is presented inside a navigation controller of its own, so a parent is enough here,
    // whereas pushScreen also needs the parent to sit in a navigation controller.
    if (!m_parentVC)
        return;
    auto *page = new WebVC(QUrl(address));
    page->setIsShowTool(true);
    page->setIsLeftBtnClose(leftClose);
    m_parentVC->presentViewController(new BZInteractiveNavigationController(page), true);
#else
    Q_UNUSED(address);
    Q_UNUSED(leftClose);
#endif
}

void FeedTopicDetailView::onTouchHead(ui::Button *)
{
    // Before the post's data has arrived there is no author to show, and the tap is ignored.
    if (m_topicDetailData)
        pushUserCenter(m_topicDetailData->user_id);
}

void FeedTopicDetailView::linkPushed(const QUrl &url)
{
#ifdef KX_WITH_WEB
    ui::Window *window = nullptr;
    if (const KXAppDelegateWindow *delegate = KXAppDelegateWindow::current())
        window = delegate->window();
    // The key window stands in both when there is no app window and when that window has no root
    // controller yet. Presenting from the root means this path, unlike presentWeb, works without
    // m_parentVC.
    if (!window || !window->rootViewController())
        window = ui::Window::keyWindow();
    ui::ViewController *root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    auto *page = new WebVC(url);
    page->setIsShowTool(true);
    page->setIsLeftBtnClose(true);
    root->presentViewController(new BZInteractiveNavigationController(page), true);
#else
    Q_UNUSED(url);
#endif
}
