#include "news/FeedInfomationVC.h"

#include "news/model/NewsDetailData.h"
#include "news/WebBridgeCall.h"
#include "news/WebSupportList.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "comment/KXCommentPictures.h"
#include "comment/ZKFacebookImageViewer.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXNamedScreen.h"
#include "core/kxwebimage.h"

#include "foundation/ClassRegistry.h"
#include "ui/Pasteboard.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"

#include "news/FeedInfomationWebView.h"
#ifdef KX_WITH_WEB
#include "news/WebVC.h"

#include "net/URLCache.h"
#include "net/URLRequest.h"
#include "web/WebView.h"
#endif
#include "web/WebRequest.h"

#include <QMetaObject>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace {

const QString kPageCallsBridgeMarker = QStringLiteral("mirevatoJSSDK");
const QString kPageCallsDataCall = QStringLiteral("http://mirevato/forClient.getData");
const QString kPageCallsHttp = QStringLiteral("http://");
const QString kPageCallsHttps = QStringLiteral("https://");
const QString kPageCallsParamList = QStringLiteral("ParamList");
const QString kPageCallsDataType = QStringLiteral("dataType");
const QString kPageCallsDataId = QStringLiteral("dataId");
const QString kPageCallsUrl = QStringLiteral("url");
const QString kPageCallsContent = QStringLiteral("content");
const QString kPageCallsMatchKey = QStringLiteral("matchID");
// Screens of other subsystems, made by their class names.
const QString kPageCallsMatchClass = QStringLiteral("GameEventDetailVC");
const QString kPageCallsPostClass = QStringLiteral("VZFeedDetailVC");
const QString kPageCallsPostKey = QStringLiteral("feedID");
const QString kPageCallsTopicClass = QStringLiteral("NewFeedDetailVC");
const QString kPageCallsTopicKey = QStringLiteral("topicDictionary");
const QString kPageCallsAlbumClass = QStringLiteral("VZSubjectsDetailVC");
// The user centre registers its profile page; the news screen knows it by name.
const QString kPageCallsProfileClass = QStringLiteral("UserDetailInfoVC");

} // namespace

// ---- routing ---------------------------------------------------------------------------------

bool FeedInfomationVC::articleViewShouldStartLoad(FeedInfomationWebView *, ui::WebView *webView,
                                                  const ui::WebRequest &request, ui::WebNavigationType type)
{
    return webViewShouldStartLoadWithRequestNavigationType(webView, request, type);
}

#ifdef KX_WITH_WEB

bool FeedInfomationVC::webViewShouldStartLoadWithRequestNavigationType(ui::WebView *webView,
                                                                       const ui::WebRequest &request,
                                                                       ui::WebNavigationType type)
{
    if (const std::shared_ptr<net::URLCache> cache = net::URLCache::sharedURLCache())
        cache->removeCachedResponseForRequest(net::URLRequest(request.url));
    const QString address = request.absoluteString();
    if (!address.contains(kPageCallsBridgeMarker))
        return jsWithWeb(webView, request, type);

    const WebSupportList::LoginBlock login = [](WebSupportList::LoginResult completion) {
        KXUserBrel::doLoginWithResult([completion](bool success) {
            if (completion)
                completion(success ? 1 : 2);
        });
    };
    const QPointer<FeedInfomationVC> self(this);
    const WebSupportList::LocalFunc actions = [self](const QVariantMap &paramDic, const QVariantList &, int action) {
        if (self)
            self->handleBridgeAction(action, paramDic);
    };
    return WebSupportList::jssdkExcuteFuncWithWeb(webView, address, KXWebBridgePageTypeNews, request, this, login,
                                                  actions);
}

#else

// Without the web engine there is no bridge to answer; the older calls and
// links are told apart as with one.
bool FeedInfomationVC::webViewShouldStartLoadWithRequestNavigationType(ui::WebView *webView,
                                                                       const ui::WebRequest &request,
                                                                       ui::WebNavigationType type)
{
    if (request.absoluteString().contains(kPageCallsBridgeMarker))
        return false;
    return jsWithWeb(webView, request, type);
}

#endif

bool FeedInfomationVC::jsWithWeb(ui::WebView *, const ui::WebRequest &request, ui::WebNavigationType)
{
    const QString address = request.absoluteString();
    if (!address.contains(kPageCallsDataCall)) {
        // The page's own document (no base address), anchors and other
        // schemes stay in the article view.
        if (!address.contains(kPageCallsHttp) && !address.contains(kPageCallsHttps))
            return true;
#ifdef KX_WITH_WEB
        auto *browser = new WebVC(request.url);
        browser->setIsShowTool(true);
        browser->setShareType(LinkShareType);
        pushScreen(browser);
#endif
        return false;
    }

    const QVariantMap call = WebBridgeCall::readArgument(request.url);
    if (call.isEmpty())
        return false;
    const QVariant paramList = call.value(kPageCallsParamList);
    if (paramList.typeId() != QMetaType::QVariantMap)
        return false;
    if (handleDataCall(paramList.toMap()))
        return false;
    if (const CustomJump jump = customJump())
        return jump(call, webView());
    return false;
}


// ---- what the page asks for -------------------------------------------------------------------

void FeedInfomationVC::handleBridgeAction(int action, const QVariantMap &paramDic)
{
    const QString dataId = paramDic.value(kPageCallsDataId).toString();
    switch (action) {
    case KXWebBridgeActionShowImage:
        showImage(paramDic);
        break;
    case KXWebBridgeActionPlayVideo:
        startPlayVideo();
        break;
    case KXWebBridgeActionDownloadVideo:
        startDownloadVideo();
        break;
    case KXWebBridgeActionOpenCompetitionDetail: {
        pushNamedScreen(kPageCallsMatchClass, {{kPageCallsMatchKey, dataId}});
        break;
    }
    case KXWebBridgeActionOpenInner: {
#ifdef KX_WITH_WEB
        auto *inner = new WebVC(QUrl(paramDic.value(kPageCallsUrl).toString()));
        inner->setTitle(InnerPageTitle);
        inner->setIsShowTool(true);
        pushScreen(inner);
#endif
        break;
    }
    case KXWebBridgeActionOpenUserCenter:
        pushUserCenter(dataId);
        break;
    case KXWebBridgeActionOpenNews:
        pushScreen(new FeedInfomationVC(dataId));
        break;
    case KXWebBridgeActionOpenTopic:
        pushPost(dataId);
        break;
    case KXWebBridgeActionOpenDynamicTopic:
        pushTopic(dataId);
        break;
    case KXWebBridgeActionOpenVideoSource:
        goVoRedPlay();
        break;
    default:
        // Replies, up-votes (the bridge has updated the page), sharing, hero
        // pages and albums open nothing here.
        break;
    }
}

bool FeedInfomationVC::handleDataCall(const QVariantMap &paramList)
{
    const QString dataType = paramList.value(kPageCallsDataType).toString();
    const QString dataId = paramList.value(kPageCallsDataId).toString();
    const QString url = paramList.value(kPageCallsUrl).toString();
    if (dataType == QLatin1String("image")) {
        showImage(paramList);
    } else if (dataType == QLatin1String("video")) {
        // A player on screen keeps playing what it plays.
        if (!playerController())
            startPlayVideo();
    } else if (dataType == QLatin1String("video_source")) {
        goVoRedPlay();
    } else if (dataType == QLatin1String("video_download")) {
        startDownloadVideo();
    } else if (dataType == QLatin1String("inner")) {
#ifdef KX_WITH_WEB
        auto *inner = new WebVC(QUrl(url));
        inner->setIsLeftBtnClose(true);
        inner->setIsShowTool(true);
        presentViewController(new BZInteractiveNavigationController(inner), true);
#endif
    } else if (dataType == QLatin1String("outer") || dataType == QLatin1String("app")) {
        ui::UrlOpener::openUrl(QUrl(url));
    } else if (dataType == QLatin1String("topic")) {
        pushPost(dataId);
    } else if (dataType == QLatin1String("news")) {
        pushScreen(new FeedInfomationVC(dataId));
    } else if (dataType == QLatin1String("album")) {
        // The page protocol names no subject for an album.
        pushNamedScreen(kPageCallsAlbumClass, {});
    } else if (dataType == QLatin1String("user")) {
        pushUserCenter(dataId);
    } else if (dataType == QLatin1String("copy")) {
        ui::Pasteboard::general().setString(paramList.value(kPageCallsContent).toString());
        ui::Toast::showSuccess(CopiedText);
    } else if (dataType == QLatin1String("dynamicTopic")) {
        pushTopic(dataId);
    } else {
        return false;
    }
    return true;
}

void FeedInfomationVC::pushScreen(ui::ViewController *screen)
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation) {
        delete screen;
        return;
    }
    navigation->pushViewController(screen, true);
}

void FeedInfomationVC::pushNamedScreen(const QString &className, const QVariantMap &properties)
{
    if (std::unique_ptr<ui::ViewController> screen = KXNamedScreen::make(className, properties))
        pushScreen(screen.release());
}

void FeedInfomationVC::pushPost(const QString &postId) { pushNamedScreen(kPageCallsPostClass, {{kPageCallsPostKey, postId}}); }

// The topic page is opened with a topic record holding only its id.
void FeedInfomationVC::pushTopic(const QString &topicId)
{
    pushNamedScreen(kPageCallsTopicClass, {{kPageCallsTopicKey, QVariantMap{{QStringLiteral("id"), topicId}}}});
}

void FeedInfomationVC::pushUserCenter(const QString &userId)
{
    if (!navigationController())
        return;
    std::unique_ptr<ui::ViewController> profile = fnd::ClassRegistry::create<ui::ViewController>(kPageCallsProfileClass);
    auto user = std::make_shared<KXUser>();
    user->user_id = userId;
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return;
    pushScreen(profile.release());
}

// ---- pictures ---------------------------------------------------------------------------------

void FeedInfomationVC::showImage(const QVariantMap &paramDic)
{
    m_imagesArray = m_newsDetailData ? m_newsDetailData->image_urls : KXArrayOf<QString>();
    const QString wanted = paramDic.value(kPageCallsUrl).toString();
    qsizetype found = -1;
    for (qsizetype i = 0; i < m_imagesArray.size(); ++i) {
        const KXArray::Item &item = m_imagesArray.at(i);
        if (item.isText() && item.text() == wanted) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return;
    auto *viewer = new ZKFacebookImageViewer();
    viewer->setInitialIndex(int(found));
    viewer->setImageDatasource(this);
    viewer->setImageURL(kxwebimage::urlWithString(wanted));
    viewer->presentFromRootViewController();
    // Without a root screen nothing took it.
    if (!viewer->parentViewController())
        delete viewer;
}

int FeedInfomationVC::numberImagesForImageViewer(ZKFacebookImageViewer &)
{
    return int(m_imagesArray.size());
}

QUrl FeedInfomationVC::imageURLAtIndex(int index, ZKFacebookImageViewer &)
{
    if (index < 0 || index >= m_imagesArray.size())
        return QUrl();
    return kxwebimage::urlWithString(m_imagesArray.at(index).text());
}

ui::Image FeedInfomationVC::imageDefaultAtIndex(int index, ZKFacebookImageViewer &imageViewer)
{
    return KXCommentPictures::placeholderFor(imageURLAtIndex(index, imageViewer));
}
