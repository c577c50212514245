/*
 * Runs a browser screen that loads an address or given HTML, keeps the bar in step with the page
 * and lets the page call into the application. Each navigation is judged first: bridge addresses
 * go to WebSupportList, whose actions come back through handleBridgeAction, older calls are
 * answered in jsWithWeb, and the rest load normally. When a load finishes, the page is told about
 * the user, then the title is settled, then the bar is rebuilt. Content may be set before the view
 * exists, because viewDidLoad loads whatever is stored by then.
 */
#include "news/WebVC.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "account/ShareSheet.h"
#include "comment/ZKFacebookImageViewer.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXDevice.h"
#include "news/FeedInfomationVC.h"
#include "news/WebBridgeCall.h"
#include "news/WebSupportList.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/UserDefaults.h"
#include "net/URLCache.h"
#include "net/URLRequest.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "web/WebRequest.h"
#include "web/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMetaObject>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <utility>

namespace {

// ---- bar ------------------------------------------------------------------------------
const QString kWebVCBackImage = QStringLiteral("返回");
const QString kWebVCBackHighlightImage = QStringLiteral("返回press");
const QString kWebVCToolImage = QStringLiteral("动态-更多");
const QString kWebVCToolHighlightImage = QStringLiteral("动态-更多press");
const QString kWebVCCloseColorKey = QStringLiteral("T11");
constexpr double kWebVCCloseFontSize = 16;
const ui::EdgeInsets kWebVCToolInsets(0, 10, 0, 10);

// ---- sharing --------------------------------------------------------------------------
const QString kWebVCSharePicture = QStringLiteral("logo512");
const QString kWebVCShareInfoScript = QStringLiteral("getShareInfoIos();");
const QString kWebVCDocumentTitleScript = QStringLiteral("document.title");
// Compared with m_shareType when the user picks sharing: 1 asks the page's own script for the
// details, 2 shares with a fixed title, and any other value shares the current address under the
// document's title.
constexpr int kWebVCShareTypePageInfo = 1;
constexpr int kWebVCShareTypeHyperLink = 2;

// ---- page calls -----------------------------------------------------------------------
const QString kWebVCBridgeMarker = QStringLiteral("mirevatoJSSDK");
const QString kWebVCUserConfirm = QStringLiteral("userConfirm");
const QString kWebVCDataCall = QStringLiteral("http://mirevato/forClient.getData");
const QString kWebVCPageTitle = QStringLiteral("pagetitle");
const QString kWebVCTitleField = QStringLiteral("title=");
const QString kWebVCCallbackKey = QStringLiteral("CallbackMethodName");
const QString kWebVCParamListKey = QStringLiteral("ParamList");
const QString kWebVCInstallTimeKey = QStringLiteral("announcement.now");
const QString kWebVCLoggedOutValue = QStringLiteral("0");
const QString kWebVCPlatform = QStringLiteral("iOS");
// Has the same three arguments as the script tellUser builds for a logged-in user, so the page's
// initUserInfo is called either way, here with an empty id and token.
const QString kWebVCStrangerInfo = QStringLiteral("initUserInfo('','','iOS');");
const QString kWebVCMallMarker = QStringLiteral(".mall.");
const QString kWebVCOutsideMarker = QStringLiteral("?app=1");
const QString kWebVCRemoteShareSwitch = QStringLiteral("f_verify_thirdLogin");
// The older data call's values, in the order the answer lists them.
const QStringList kWebVCDataNames = {QStringLiteral("deviceId"),   QStringLiteral("clientTime"),
                                     QStringLiteral("appVersion"), QStringLiteral("osVersion"),
                                     QStringLiteral("userId"),     QStringLiteral("token")};

// ---- screens opened for the page -------------------------------------------------------
const QString kWebVCProfileClass = QStringLiteral("UserDetailInfoVC");
constexpr double kWebVCSenderSide = 20;

// The text as a JavaScript string literal in single quotes: whatever it
// holds, it cannot end the literal or the script.
QString webVCSingleQuoted(const QString &text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'\'')
            out += QStringLiteral("\\'");
        else if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == 0x7f)
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('\'');
}

// The text as a JSON string (in double quotes, escaped as JSON escapes it).
QString webVCJsonQuoted(const QString &text)
{
    // QJsonDocument takes only an array or an object at the top, so the text is wrapped in an
    // array and the brackets are cut off again. For a"b the compact form is ["a\"b"], 8 bytes, and
    // the 6 bytes from index 1 are the quoted string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A member of the bridge's parameter object as text; none when it is empty.
QString webVCMemberText(const QVariantMap &data, const QString &key)
{
    // Unlike webVCShareInfoText, this converts other types: a number 5 comes back as the text 5.
    const QVariant value = data.value(key);
    return KXCommons::judgeNil(value) ? QString() : value.toString();
}

// A member of the page's share information; none unless it is non-empty text.
QString webVCShareInfoText(const QJsonObject &info, const QString &key)
{
    // A number or an object counts as absent here, so a title given as 5 is shared as an empty
    // one.
    const QJsonValue value = info.value(key);
    return value.isString() ? value.toString() : QString();
}

ui::Button *webVCBarButton()
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setFrame(ui::Rect(0, 0, WebVC::BarButtonSize, WebVC::BarButtonSize));
    return button;
}

// For scripts whose result nobody reads. The error is dropped as well, so a page that does not
// define the called function fails silently.
void webVCIgnoreAnswer(const QVariant &, const std::optional<fnd::Error> &) {}

} // namespace

WebVC::WebVC() = default;

WebVC::WebVC(const QUrl &url)
    : m_url(url)
{
}

// The web view may have come from outside through setWebView and outlive this screen. Without the
// reset it would go on calling a destroyed delegate.
WebVC::~WebVC()
{
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

ui::Button *WebVC::backButton() const
{
    return m_backButton;
}

// Null unless the web view could go back when the bar was last built. initNavbarButton replaces
// the buttons each time, so a pointer taken here should not be kept across a page load.
ui::Button *WebVC::closeButton() const
{
    return m_closeButton;
}

// Null while the tool button is switched off or the title is NoToolTitle.
ui::Button *WebVC::toolButton() const
{
    return m_toolButton;
}

ui::WebView *WebVC::webView() const { return m_webView; }

// Has to be called before the view loads: viewDidLoad sets the delegate and adds the web view to
// the screen, and neither happens for a view given later.
void WebVC::setWebView(ui::WebView *webView) { m_webView = webView; }

// ---- loading --------------------------------------------------------------------------

void WebVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ui::View *root = view();
    if (!m_webView) {
        m_webView = new ui::WebView(root->bounds());
        m_webView->setOpaque(false);
        m_webView->setBackgroundColor(Qt::transparent);
    }
    m_webView->setDelegate(this);
    // A view that already sits somewhere keeps its place and frame; only a loose one is stretched
    // over the screen.
    if (!m_webView->superview()) {
        m_webView->setFrame(root->bounds());
        m_webView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        root->addSubview(m_webView);
    }
    initNavbarButton();
    reloadPage();
    // Keeps the title the caller gave, because later setTitle calls overwrite title(). onClick and
    // applyTitleRule go by this copy.
    m_setupTitle = title();
    // The marker is looked for in the whole encoded address, not only in the host. The event is
    // sent once per screen, not for each page visited afterwards.
    if (m_url.toString(QUrl::FullyEncoded).contains(kWebVCMallMarker))
        analytics::AnalyticsClient::shared().event(MallEvent);
}

// Before there is a web view, reloadPage returns at once and the stored address waits for
// viewDidLoad. Afterwards the call loads immediately.
void WebVC::setCustomData(const QString &address)
{
    m_customData = address;
    m_url = QUrl(address);
    reloadPage();
}

void WebVC::loadLocalData(const QString &html)
{
    m_localData = html;
    reloadPage();
}

void WebVC::reloadPage()
{
    if (!m_webView)
        return;
    // HTML from loadLocalData wins over the address for as long as it is non-empty. Calling
    // loadLocalData with an empty text brings the address back.
    if (!m_localData.isEmpty())
        m_webView->loadHTMLString(m_localData, QUrl());
    else if (!m_url.isEmpty())
        m_webView->loadRequest(m_url);
}

// ---- bar --------------------------------------------------------------------------------

void WebVC::initNavbarButton()
{
    // The whole bar is rebuilt each time, because what it shows depends on the history, the title
    // and the theme. It therefore has to run after any of these changes.
    ui::Button *back = webVCBarButton();
    back->setImage(ui::imageNamed(kWebVCBackImage), ui::ControlStateNormal);
    back->setImage(ui::imageNamed(kWebVCBackHighlightImage), ui::ControlStateHighlighted);
    back->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    back->addTarget(ui::TouchUpInside, this, [this] { backAction(); });
    m_backButton = back;
    ui::BarButtonItems left{ui::BarButtonItem::createWithCustomView(back)};

    m_closeButton = nullptr;
    // The close button appears only when there is a page to go back to. Without history, the back
    // button already leaves the screen.
    if (m_webView && m_webView->canGoBack()) {
        ui::Button *close = webVCBarButton();
        close->setTitle(CloseTitle, ui::ControlStateNormal);
        close->titleLabel()->setFont(ui::Font::systemFont(kWebVCCloseFontSize));
        close->setTitleColor(KXAppEngine::colorForColorKey(kWebVCCloseColorKey), ui::ControlStateNormal);
        close->addTarget(ui::TouchUpInside, this, [this] { closeAction(); });
        m_closeButton = close;
        left.push_back(ui::BarButtonItem::createWithCustomView(close));
    }
    navigationItem()->setLeftBarButtonItems(left);

    // Cleared before the early return, so toolButton() does not hand out a button that is no
    // longer in the bar.
    m_toolButton = nullptr;
    if (!m_isShowTool || title() == NoToolTitle) {
        navigationItem()->setRightBarButtonItems({});
        return;
    }
    ui::Button *tool = webVCBarButton();
    tool->setImage(ui::imageNamed(kWebVCToolImage), ui::ControlStateNormal);
    tool->setImage(ui::imageNamed(kWebVCToolHighlightImage), ui::ControlStateHighlighted);
    tool->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    tool->setContentEdgeInsets(kWebVCToolInsets);
    tool->addTarget(ui::TouchUpInside, this, [this] { onClick(); });
    m_toolButton = tool;
    navigationItem()->setRightBarButtonItems({ui::BarButtonItem::createWithCustomView(tool)});
}

// A switch that comes before the view is loaded needs no rebuild, since viewDidLoad builds the bar
// itself.
void WebVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // The bar's pictures and the close title come in the theme's looks.
    if (isViewLoaded())
        initNavbarButton();
}

// Walks back through the page history first and leaves the screen only when that is used up. After
// two followed links, two taps go back through the pages and the third closes the screen.
void WebVC::backAction()
{
    if (m_webView && m_webView->canGoBack()) {
        m_webView->goBack();
        return;
    }
    closeAction();
}

void WebVC::closeAction()
{
    ui::NavigationController *navigation = navigationController();
    // Without a navigation controller the screen can only have been presented, so it dismisses
    // itself.
    if (!navigation) {
        dismissViewControllerAnimated(true);
        return;
    }
    // Pushed, the screen goes alone, also inside a presented dialog (the
    // registration's agreement page goes back to the registration); at the
    // root of a navigation controller of its own, that one is dismissed.
    const std::vector<ui::ViewController *> &stack = navigation->viewControllers();
    if (stack.size() > 1 && stack.front() != this) {
        if (navigation->topViewController() == this) {
            navigation->popViewControllerAnimated(true);
            return;
        }
        // Reached when other screens lie above this one. With the stack A, this, B it pops to A,
        // which removes B as well. Counting starts at 1 because the root was ruled out above, so
        // stack[i - 1] exists. A screen missing from the stack falls through to the dismissal
        // below.
        for (size_t i = 1; i < stack.size(); ++i) {
            if (stack[i] == this) {
                navigation->popToViewController(stack[i - 1], true);
                return;
            }
        }
    }
    navigation->dismissViewControllerAnimated(true);
}

// Goes by the title the caller set, not the one shown now, so the choices stay the same when a
// page changes the title. Sharing is offered only while the remote switch is on.
void WebVC::onClick()
{
    QStringList buttons;
    if (m_setupTitle == RefreshOnlyTitle)
        buttons = {RefreshTitle};
    else if (KXAppEngine::boolForUCMKey(kWebVCRemoteShareSwitch))
        buttons = {ShareTitle, RefreshTitle, OpenOutsideTitle};
    else
        buttons = {RefreshTitle, OpenOutsideTitle};
    auto *sheet = new ui::ActionSheet(QString(), CancelTitle, QString(), buttons);
    sheet->setDidDismiss(this, [this](ui::ActionSheet &shown, int index) {
        actionSheetDidDismissWithButtonIndex(shown, index);
    });
    sheet->showInView(view());
}

void WebVC::actionSheetDidDismissWithButtonIndex(ui::ActionSheet &sheet, int buttonIndex)
{
    // The choice is recognised by its text, because positions differ between the lists: refresh
    // comes first in two of them and second when sharing is offered. Cancel matches none of the
    // branches and does nothing.
    const QString choice = sheet.buttonTitle(buttonIndex);
    if (choice == ShareTitle) {
        if (m_shareType == kWebVCShareTypePageInfo)
            sharaKRTH5();
        else if (m_shareType == kWebVCShareTypeHyperLink)
            shareHyperLink();
        else
            onClickBtnShare(std::nullopt);
    } else if (choice == RefreshTitle) {
        // Reloads the page shown now, whereas reloadPage would go back to the stored HTML or first
        // address.
        if (m_webView)
            m_webView->reload();
    } else if (choice == OpenOutsideTitle) {
        // The first address, not the page shown now; the marker only tells
        // the server the page runs inside the application.
        const QString address = m_url.toString(QUrl::FullyEncoded).remove(kWebVCOutsideMarker);
        ui::UrlOpener::openUrl(QUrl::fromEncoded(address.toUtf8()));
    }
}

// ---- sharing ------------------------------------------------------------------------------

void WebVC::onClickBtnShare(const std::optional<QVariantMap> &data)
{
    // The action sheet passes nothing and gets the share built from the current page. The bridge's
    // nativeSharePage passes the page's parameters, which are used below.
    if (!data) {
        shareNewPlay();
        return;
    }
    const QVariant link = data->value(QStringLiteral("imgLink"));
    // Only a non-empty text counts as a picture link; anything else is replaced by the
    // application's logo.
    const QVariant image = link.typeId() == QMetaType::QString && !KXCommons::judgeNil(link)
        ? link
        : QVariant::fromValue(ui::imageNamed(kWebVCSharePicture));
    ShareSheet::showWithTypeImageTitleContentUrl(KXShareContentTypeWeb, image,
                                                 webVCMemberText(*data, QStringLiteral("title")),
                                                 webVCMemberText(*data, QStringLiteral("desc")),
                                                 webVCMemberText(*data, QStringLiteral("url")));
}

void WebVC::shareNewPlay()
{
    if (!m_webView)
        return;
    // Taken before the script runs, so the shared address belongs to the page the user chose to
    // share, even if the view moves on before the title arrives.
    const QString address = m_webView->url().toString(QUrl::FullyEncoded);
    m_webView->evaluateJavaScript(
        kWebVCDocumentTitleScript, ScriptTimeoutMs,
        [address](const QVariant &value, const std::optional<fnd::Error> &error) {
            // The callback does not use the screen, so it can run after the screen has closed. If
            // the script fails, the sheet still opens, with an empty title.
            ShareSheet::showWithTypeImageTitleContentUrl(
                KXShareContentTypeWeb, QVariant::fromValue(ui::imageNamed(kWebVCSharePicture)),
                error ? QString() : value.toString(), ShareContent, address);
        });
}

void WebVC::sharaKRTH5()
{
    if (!m_webView)
        return;
    m_webView->evaluateJavaScript(
        kWebVCShareInfoScript, ScriptTimeoutMs, [](const QVariant &value, const std::optional<fnd::Error> &error) {
            // The page answers a JSON text; anything but an object shares nothing of its own.
            QJsonObject info;
            // A script error, a value that is not text and broken JSON all leave info empty. The
            // share sheet then opens with empty texts and no picture.
            if (!error && value.typeId() == QMetaType::QString) {
                QJsonParseError parseError;
                const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &parseError);
                if (parseError.error == QJsonParseError::NoError && document.isObject())
                    info = document.object();
            }
            const QString picture = webVCShareInfoText(info, QStringLiteral("pic_url"));
            ShareSheet::showWithTypeImageTitleContentUrl(
                KXShareContentTypePage, picture.isEmpty() ? QVariant() : QVariant(picture),
                webVCShareInfoText(info, QStringLiteral("title")), webVCShareInfoText(info, QStringLiteral("desc")),
                webVCShareInfoText(info, QStringLiteral("url")));
        });
}

// Needs no answer from the page, so the sheet opens at once.
void WebVC::shareHyperLink()
{
    const QString address = m_webView ? m_webView->url().toString(QUrl::FullyEncoded) : QString();
    ShareSheet::showWithTypeImageTitleContentUrl(KXShareContentTypePage,
                                                 QVariant::fromValue(ui::imageNamed(kWebVCSharePicture)),
                                                 HyperLinkTitle, ShareContent, address);
}

// ---- navigation -----------------------------------------------------------------------------

bool WebVC::webViewShouldStartLoadWithRequestNavigationType(ui::WebView *webView, const ui::WebRequest &request,
                                                            ui::WebNavigationType type)
{
    // Drops any stored response for this address before the load is decided, so an old copy is not
    // shown again. There may be no shared cache, hence the test.
    if (const std::shared_ptr<net::URLCache> cache = net::URLCache::sharedURLCache())
        cache->removeCachedResponseForRequest(net::URLRequest(request.url));
    const QString address = request.absoluteString();
    if (!address.contains(kWebVCBridgeMarker))
        return jsWithWeb(webView, request, type);

    // Translates the login's yes or no into the codes WebSupportList acts on, 1 for success and 2
    // for failure. completion is tested because calling an empty function object would throw.
    const WebSupportList::LoginBlock login = [](WebSupportList::LoginResult completion) {
        KXUserBrel::doLoginWithResult([completion](bool success) {
            if (completion)
                completion(success ? 1 : 2);
        });
    };
    // An up-vote can wait for a login and call the action long after this method has returned. The
    // QPointer makes that call do nothing once the screen is gone.
    const QPointer<WebVC> self(this);
    const WebSupportList::LocalFunc actions = [self](const QVariantMap &paramDic, const QVariantList &, int action) {
        if (self)
            self->handleBridgeAction(action, paramDic);
    };
    return WebSupportList::jssdkExcuteFuncWithWeb(webView, address, KXWebBridgePageTypeWeb, request, this, login,
                                                  actions);
}

// Handles the older calls, which carry no bridge marker. The tests run in order and the first
// match wins: each is answered here and returns false, so the address is not loaded as a page.
// Only an address with none of the markers goes on to load.
bool WebVC::jsWithWeb(ui::WebView *webView, const ui::WebRequest &request, ui::WebNavigationType)
{
    const QString address = request.absoluteString();
    if (address.contains(kWebVCUserConfirm)) {
        confirmUser(request);
        return false;
    }
    if (address.contains(kWebVCDataCall)) {
        answerDataCall(webView, request);
        return false;
    }
    if (address.contains(kWebVCPageTitle)) {
        takePageTitle(address);
        return false;
    }
    return true;
}

void WebVC::confirmUser(const ui::WebRequest &request)
{
    // Read now, because the request is only a reference and the login ends later. The callback
    // keeps this name and a QPointer to the web view, and does not touch the screen itself.
    const QString callback = WebBridgeCall::readArgument(request.url).value(kWebVCCallbackKey).toString();
    const QPointer<ui::WebView> web(m_webView);
    // Also while logged in: the page asks for the user to confirm.
    KXUserBrel::doLoginWithResult([web, callback](bool success) {
        if (!success) {
            ui::Toast::showError(LoginFailedMessage);
            return;
        }
        // Only a plain function name runs: the page gave it.
        if (web && WebBridgeAnswer::isCallbackName(callback))
            web->evaluateJavaScript(callback + QStringLiteral("();"), ScriptTimeoutMs, webVCIgnoreAnswer);
    });
}

void WebVC::answerDataCall(ui::WebView *webView, const ui::WebRequest &request)
{
    const QString decoded = QUrl::fromPercentEncoding(request.absoluteString().toUtf8());
    // A call without an opening bracket, plain or percent-encoded, has no argument to read and so
    // names no function to answer.
    if (!decoded.contains(QLatin1Char('(')))
        return;
    const QVariantMap argument = WebBridgeCall::readArgument(request.url);
    // Judged here because the request, which knows the frame it came from, is not passed on to the
    // method that builds the answer.
    const bool trusted = WebSupportList::isTrustedCall(webView, KXWebBridgePageTypeWeb, request.isMainFrame);
    runJavaScriptFuntionName(argument.value(kWebVCCallbackKey).toString(), argument.value(kWebVCParamListKey),
                             trusted);
}

// Answers in one of two forms. With a list of names the function gets a single text holding JSON,
// such as f('{"appVersion":"1"}'). Without one it gets an object literal with all the values, in
// which userId and token are "0" even for a logged-in user.
void WebVC::runJavaScriptFuntionName(const QString &functionName, const QVariant &paramList, bool trustedCall)
{
    if (!m_webView || !WebBridgeAnswer::isCallbackName(functionName))
        return;
    // Only a real list counts. A missing ParamList or a plain text gives an empty list and so the
    // object form.
    const QStringList asked = paramList.typeId() == QMetaType::QVariantList ? paramList.toStringList() : QStringList();
    const bool named = !asked.isEmpty();
    const bool loggedIn = KXUser::isLogin();
    const std::shared_ptr<KXUser> user = KXUser::me();
    // deviceId is a new random value on every call, so a page cannot recognise the device by it.
    // userId needs a login and a named request; token needs a call judged as trusted as well, and
    // is "0" otherwise.
    QVariantMap values{
        {QStringLiteral("deviceId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("clientTime"), fnd::UserDefaults::standard().objectForKey(kWebVCInstallTimeKey).toString()},
        {QStringLiteral("appVersion"), KXDevice::appVersion()},
        {QStringLiteral("osVersion"), KXDevice::osVersion()},
        {QStringLiteral("userId"), named && loggedIn ? user->user_id : kWebVCLoggedOutValue},
        {QStringLiteral("token"), named && loggedIn && trustedCall ? user->token : kWebVCLoggedOutValue},
    };

    QString argument;
    if (named) {
        // One text in single quotes holding an object of the values asked for.
        QStringList members;
        // Walks the known names and not the asked ones, which fixes the order, drops unknown names
        // and lists a repeated name once. Asking for token, deviceId, x gives deviceId and then
        // token.
        for (const QString &name : kWebVCDataNames) {
            if (asked.contains(name))
                members << webVCJsonQuoted(name) + QLatin1Char(':') + webVCJsonQuoted(values.value(name).toString());
        }
        // Two layers of quoting are needed: the members are escaped as JSON, then the whole text
        // as a JavaScript literal. A quote in a value becomes \" in the JSON and \\" in the
        // script, which the engine turns back into \" before the page parses it.
        argument = webVCSingleQuoted(QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}'));
    } else {
        argument = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Indented));
    }
    // Never logged: the answer may carry the token.
    m_webView->evaluateJavaScript(functionName + QLatin1Char('(') + argument + QStringLiteral(");"), ScriptTimeoutMs,
                                  webVCIgnoreAnswer);
}

void WebVC::takePageTitle(const QString &address)
{
    // The search also matches the end of pagetitle=, so pagetitle=A%20b gives the title A b, just
    // as a separate title= field does. Everything up to the end of the address belongs to the
    // title. Without the field the title stays as it is.
    const qsizetype at = address.indexOf(kWebVCTitleField);
    if (at < 0)
        return;
    setTitle(QUrl::fromPercentEncoding(address.mid(at + kWebVCTitleField.size()).toUtf8()));
}

// Carries out the actions this screen supports; the others fall to the default and do nothing. The
// page has been answered by then, so nothing is reported back from here. Actions that push a
// screen need a navigation controller and are skipped without one.
void WebVC::handleBridgeAction(int action, const QVariantMap &paramDic)
{
    const QString dataId = paramDic.value(QStringLiteral("dataId")).toString();
    switch (action) {
    case KXWebBridgeActionShowImage:
        showImage(paramDic);
        break;
    case KXWebBridgeActionSharePage:
        onClickBtnShare(paramDic);
        break;
    case KXWebBridgeActionOpenInner: {
        if (!navigationController())
            break;
        auto *inner = new WebVC(QUrl(paramDic.value(QStringLiteral("url")).toString()));
        // The title and the tool flag are set before the push, because the new screen's
        // viewDidLoad reads both when it builds its bar and remembers its title.
        inner->setTitle(InnerPageTitle);
        inner->setIsShowTool(true);
        navigationController()->pushViewController(inner, true);
        break;
    }
    case KXWebBridgeActionOpenUserCenter: {
        if (!navigationController())
            break;
        // The user centre registers its profile page; the browser knows it by name.
        std::unique_ptr<ui::ViewController> profile =
            fnd::ClassRegistry::create<ui::ViewController>(kWebVCProfileClass);
        auto user = std::make_shared<KXUser>();
        user->user_id = dataId;
        // invokeMethod gives false when the class has no invokable setUser taking this type. The
        // unique_ptr then deletes the screen, and nothing is pushed.
        if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
            break;
        // release() ends the local ownership, as the navigation controller keeps the pushed
        // screen.
        navigationController()->pushViewController(profile.release(), true);
        break;
    }
    case KXWebBridgeActionOpenNews:
        if (navigationController())
            navigationController()->pushViewController(new FeedInfomationVC(dataId), true);
        break;
    default:
        break;
    }
}

void WebVC::showImage(const QVariantMap &paramDic)
{
    // Stored before the viewer is presented, because the viewer gets the address by asking
    // imageURLAtIndex.
    m_showImgURL = paramDic.value(QStringLiteral("url")).toString();
    ui::View *root = view();
    // The viewer flies the picture in from a thumbnail: a small one at the
    // middle of the screen's top edge stands in for it.
    auto *sender = new ui::ImageView(ui::Rect(root->bounds().width() / 2 - kWebVCSenderSide / 2,
                                              -kWebVCSenderSide / 2, kWebVCSenderSide, kWebVCSenderSide));
    root->addSubview(sender);
    auto *viewer = new ZKFacebookImageViewer();
    viewer->setSenderView(sender);
    viewer->setImageDatasource(this);
    viewer->presentFromRootViewController();
    sender->removeFromSuperview();
    // The viewer flies back into it on closing; it goes with the viewer.
    sender->setOwner(viewer);
    if (!viewer->parentViewController())
        delete viewer;
}

// ---- load events -----------------------------------------------------------------------------

void WebVC::webViewDidStartLoad(ui::WebView *) { ui::Toast::show(); }

// The bar comes last because it reads the title and the history. If the title has to be asked from
// the page, it arrives after this method, and applyTitleRule rebuilds the bar once more.
void WebVC::webViewDidFinishLoad(ui::WebView *webView)
{
    ui::Toast::dismiss();
    tellUser(webView);
    applyTitleRule(webView);
    initNavbarButton();
}

// The history may have changed even though the load failed, so the bar is rebuilt. The title
// stays, and the page is told nothing about the user.
void WebVC::webViewDidFailLoadWithError(ui::WebView *, const fnd::Error &)
{
    ui::Toast::dismiss();
    initNavbarButton();
}

void WebVC::tellUser(ui::WebView *webView)
{
    QString script = kWebVCStrangerInfo;
    // The id and token go out only for a logged-in user on a page that passes isTrustedCall;
    // otherwise the page gets the empty form. The frame flag is true because the script runs in
    // the page's own document.
    if (KXUser::isLogin() && WebSupportList::isTrustedCall(webView, KXWebBridgePageTypeWeb, true)) {
        const std::shared_ptr<KXUser> user = KXUser::me();
        // The three values go in with a single arg() call, which replaces the markers in one pass.
        // With chained calls, a %2 inside the id would be taken for a marker.
        script = QStringLiteral("initUserInfo(%1,%2,%3);")
                     .arg(webVCSingleQuoted(user->user_id), webVCSingleQuoted(user->token),
                          webVCSingleQuoted(kWebVCPlatform));
    }
    webView->evaluateJavaScript(script, ScriptTimeoutMs, webVCIgnoreAnswer);
}

void WebVC::applyTitleRule(ui::WebView *webView)
{
    // The caller's title belongs to the first page only.
    if (!m_setupTitle.isEmpty() && !webView->canGoBack()) {
        setTitle(m_setupTitle);
        return;
    }
    const QPointer<WebVC> self(this);
    webView->evaluateJavaScript(kWebVCDocumentTitleScript, ScriptTimeoutMs,
                                [self](const QVariant &value, const std::optional<fnd::Error> &error) {
                                    // The answer comes later, when the screen may be gone. After
                                    // an error the title shown before stays.
                                    if (!self || error)
                                        return;
                                    self->setTitle(value.toString());
                                    // The bar was built before this title was known, and the title
                                    // decides whether the tool button is shown.
                                    self->initNavbarButton();
                                });
}

// ---- picture viewer -----------------------------------------------------------------------------

int WebVC::numberImagesForImageViewer(ZKFacebookImageViewer &) { return 1; }

// The index is ignored because there is one picture, the one showImage stored last.
QUrl WebVC::imageURLAtIndex(int, ZKFacebookImageViewer &) { return QUrl(m_showImgURL); }

// An empty image means that no placeholder is supplied while the picture loads.
ui::Image WebVC::imageDefaultAtIndex(int, ZKFacebookImageViewer &) { return ui::Image(); }
