#include "web/WebView.h"

#include "web/WebEnginePage.h"
#include "web/WebScriptRunner.h"
#include "web/WebUserAgent.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>
#include <QWheelEvent>

namespace ui {
namespace {

Q_LOGGING_CATEGORY(lcWeb, "ui.web")

const QUrl kBlank(QStringLiteral("about:blank"));

// The engine's profile is touched only once a web view exists: reaching it
// starts the engine and its helper processes, which a launch that shows no
// web page must not pay for. A custom agent registered before that waits.
bool &webEngineStarted()
{
    static bool started = false;
    return started;
}

// The engine's own user agent, read from the profile when the engine starts,
// before a custom one replaces it; going back to the default restores it.
QString &engineUserAgent()
{
    static QString agent;
    return agent;
}

QString &registeredUserAgent()
{
    static QString agent;
    return agent;
}

void applyUserAgent(QWebEngineProfile *profile)
{
    const QString custom = registeredUserAgent();
    profile->setHttpUserAgent(custom.isEmpty() ? engineUserAgent() : custom);
}

QWebEngineProfile *startedProfile()
{
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    if (!webEngineStarted()) {
        webEngineStarted() = true;
        engineUserAgent() = profile->httpUserAgent();
        if (!registeredUserAgent().isEmpty())
            applyUserAgent(profile);
    }
    return profile;
}

WebNavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return WebNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted: return WebNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return WebNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload: return WebNavigationType::Reload;
    default: return WebNavigationType::Other;
    }
}

// Schemes the engine shows itself. For any other the engine would hand the
// address to the desktop, which a page must never be able to do.
bool engineLoads(const QUrl &url)
{
    static const QStringList builtIn = {"http", "https", "file", "data", "about", "blob", "qrc", "ftp"};
    const QString scheme = url.scheme().toLower();
    return builtIn.contains(scheme) || QWebEngineUrlScheme::schemeByName(scheme.toLatin1()).name() == scheme.toLatin1();
}

QString kindOf(QWebEngineLoadingInfo::ErrorDomain domain)
{
    switch (domain) {
    case QWebEngineLoadingInfo::InternalErrorDomain: return QStringLiteral("internal");
    case QWebEngineLoadingInfo::ConnectionErrorDomain: return QStringLiteral("connection");
    case QWebEngineLoadingInfo::CertificateErrorDomain: return QStringLiteral("certificate");
    case QWebEngineLoadingInfo::HttpErrorDomain: return QStringLiteral("http");
    case QWebEngineLoadingInfo::FtpErrorDomain: return QStringLiteral("ftp");
    case QWebEngineLoadingInfo::DnsErrorDomain: return QStringLiteral("dns");
    case QWebEngineLoadingInfo::HttpStatusCodeDomain: return QStringLiteral("status");
    default: return QStringLiteral("unknown");
    }
}

fnd::Error loadError(const QWebEngineLoadingInfo &info)
{
    QVariantMap userInfo;
    QString description = info.errorString();
    if (description.isEmpty() || description.contains('<'))
        description = QStringLiteral("the page could not be loaded (error %1)").arg(info.errorCode());
    userInfo.insert(fnd::Error::LocalizedDescriptionKey, description);
    userInfo.insert(WebViewError::UrlKey, info.url().toString());
    userInfo.insert(WebViewError::KindKey, kindOf(info.errorDomain()));
    return fnd::Error(WebViewError::LoadDomain, info.errorCode(), userInfo);
}

} // namespace

WebView::WebView(const Rect &frame)
    : View(frame)
{
    QWebEngineProfile *profile = startedProfile();
    m_engineView = new QWebEngineView(this);
    // Touches reach the page through the host (mouseEventTarget), so that
    // gestures of the superviews see them first, as on the phone.
    m_engineView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_page = new WebEnginePage(profile, m_engineView,
                               [this](const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) {
                                   return decideNavigation(url, type, isMainFrame);
                               });
    // Unknown schemes reach the navigation decision (a page's calls to the
    // application may use one); engineLoads() keeps them from the desktop.
    m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    m_page->setBackgroundColor(Qt::white);
    m_engineView->setPage(m_page);
    m_scripts = new WebScriptRunner(m_page, this);

    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebView::loadingChanged);
    connect(m_page, &QWebEnginePage::loadProgress, this, &WebView::progressChanged);
    connect(m_page, &QWebEnginePage::contentsSizeChanged, this, [this](const QSizeF &size) {
        const Size points(size.width(), size.height());
        if (points == m_contentSize)
            return;
        m_contentSize = points;
        emit contentSizeChanged(points);
    });
    placeEngineView();
}

WebView::~WebView()
{
    // The engine calls back pending scripts and may report a stopped load
    // while its page goes; none of that reaches the callers any more.
    m_delegate = nullptr;
    m_delegateObject = nullptr;
    m_scripts->dropAll();
    disconnect(m_page, nullptr, this, nullptr);
    delete m_engineView;
}

WebViewDelegate *WebView::delegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void WebView::setDelegate(WebViewDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

// --- Loading ------------------------------------------------------------------------------------

void WebView::loadRequest(const QUrl &url, const HeaderList &headers)
{
    m_htmlBase.reset();
    QWebEngineHttpRequest request(url);
    for (const auto &[name, value] : headers)
        request.setHeader(name, value);
    m_page->load(request);
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseURL)
{
    const QUrl base = baseURL.isEmpty() ? kBlank : baseURL;
    // The engine takes HTML text as a data address, which has a length limit;
    // past it the engine shows nothing, so say so.
    const QByteArray utf8 = html.toUtf8();
    if (QByteArray("data:text/html;charset=UTF-8,").size() + utf8.toPercentEncoding().size() > MaximumHTMLBytes) {
        const QVariantMap userInfo{
            {fnd::Error::LocalizedDescriptionKey, QStringLiteral("the HTML text is too long to be shown")},
            {WebViewError::UrlKey, base.toString()}};
        QPointer<WebView> self(this);
        QTimer::singleShot(0, this, [self, userInfo] {
            if (self)
                self->reportFailure(fnd::Error(WebViewError::Domain, WebViewError::ContentTooLarge, userInfo));
        });
        return;
    }
    m_htmlBase = base;
    m_page->setHtml(html, base);
}

QUrl WebView::url() const
{
    return m_page->url();
}

QString WebView::title() const
{
    // The engine names a page without a title by its address.
    const QString title = m_page->title();
    const QUrl url = m_page->url();
    QString withoutScheme = url.toString(QUrl::RemoveScheme);
    if (withoutScheme.startsWith(QLatin1String("//")))
        withoutScheme.remove(0, 2);
    if (title == url.toString() || title == withoutScheme || title == url.toDisplayString())
        return {};
    return title;
}

bool WebView::canGoBack() const
{
    return m_page->history()->canGoBack();
}

bool WebView::canGoForward() const
{
    return m_page->history()->canGoForward();
}

void WebView::goBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void WebView::goForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

void WebView::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void WebView::stopLoading()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

bool WebView::decideNavigation(const QUrl &url, int engineType, bool isMainFrame)
{
    QUrl offered = url;
    WebNavigationType type = navigationType(QWebEnginePage::NavigationType(engineType));
    if (isMainFrame && m_htmlBase && url.scheme() == QLatin1String("data")) {
        offered = *m_htmlBase;
        type = WebNavigationType::Other;
        m_htmlBase.reset();
    }
    QPointer<WebView> self(this);
    bool allowed = true;
    if (WebViewDelegate *d = delegate())
        allowed = d->webViewShouldStartLoadWithRequestNavigationType(this, offered, type);
    if (!self)
        return false;
    if (allowed && !engineLoads(url)) {
        qCInfo(lcWeb) << "not opening an address of scheme" << url.scheme() << "outside the application";
        allowed = false;
    }
    if (isMainFrame && engineLoads(url)) {
        if (allowed)
            m_refused.removeAll(url);
        else if (!m_refused.contains(url))
            m_refused.append(url);
    }
    return allowed;
}

void WebView::loadingChanged(const QWebEngineLoadingInfo &info)
{
    const QUrl url = info.url();
    // The engine reports a start and a stop for navigations it was told not
    // to make: refused ones and those of schemes it does not show.
    if (!engineLoads(url))
        return;
    if (m_refused.contains(url)) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            m_refused.removeAll(url);
        return;
    }
    QPointer<WebView> self(this);
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_loading = true;
        setProgress(0);
        if (WebViewDelegate *d = delegate())
            d->webViewDidStartLoad(this);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (!m_loading)
            break;
        m_loading = false;
        setProgress(1);
        if (self && delegate())
            delegate()->webViewDidFinishLoad(this);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        if (!m_loading)
            break;
        // An HTTP error status still shows the server's page.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
            && info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            m_loading = false;
            setProgress(1);
            if (self && delegate())
                delegate()->webViewDidFinishLoad(this);
            break;
        }
        reportFailure(loadError(info));
        break;
    }
}

void WebView::reportFailure(const fnd::Error &error)
{
    qCInfo(lcWeb) << "load failed:" << error.code() << error.localizedDescription();
    m_loading = false;
    QPointer<WebView> self(this);
    setProgress(0);
    if (self && delegate())
        delegate()->webViewDidFailLoadWithError(this, error);
}

void WebView::progressChanged(int percent)
{
    if (m_loading)
        setProgress(std::clamp(percent, 0, 100) / 100.0);
}

void WebView::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit estimatedProgressChanged(progress);
}

// --- Scripts ------------------------------------------------------------------------------------

void WebView::evaluateJavaScript(const QString &script, ScriptCallback callback)
{
    m_scripts->evaluate(script, 0, std::move(callback));
}

void WebView::evaluateJavaScript(const QString &script, int timeoutMs, ScriptCallback callback)
{
    m_scripts->evaluate(script, std::max(timeoutMs, 1), std::move(callback));
}

// --- Content and appearance ---------------------------------------------------------------------

void WebView::setOpaque(bool opaque)
{
    m_opaque = opaque;
    m_page->setBackgroundColor(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
}

void WebView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, enabled);
}

// --- User agent ---------------------------------------------------------------------------------

QString WebView::defaultUserAgent()
{
    return WebUserAgent::engineDefault();
}

void WebView::setCustomUserAgent(const QString &userAgent)
{
    registeredUserAgent() = userAgent;
    if (webEngineStarted())
        applyUserAgent(QWebEngineProfile::defaultProfile());
}

QString WebView::customUserAgent()
{
    return registeredUserAgent();
}

// --- View ---------------------------------------------------------------------------------------

QWidget *WebView::mouseEventTarget() const
{
    // The engine draws and takes input in a child widget of its own, made
    // when the page's first document is created.
    QWidget *content = m_engineView->focusProxy();
    return content ? content : m_engineView;
}

bool WebView::handleWheel(const QWheelEvent &event, const Point &location)
{
    if (!m_scrollEnabled)
        return false;
    QWidget *target = mouseEventTarget();
    const QPointF inWidget(location.x - widgetOrigin().x, location.y - widgetOrigin().y);
    const QPointF local = target->mapFrom(this, inWidget);
    QWheelEvent copy(local, event.globalPosition(), event.pixelDelta(), event.angleDelta(), event.buttons(),
                     event.modifiers(), event.phase(), event.inverted(), event.source(), event.pointingDevice());
    QCoreApplication::sendEvent(target, &copy);
    return true;
}

void WebView::layoutSubviews()
{
    placeEngineView();
}

void WebView::widgetGeometryDidChange()
{
    placeEngineView();
}

void WebView::placeEngineView()
{
    if (m_engineView)
        m_engineView->setGeometry(widgetRectForRect(bounds()));
}

} // namespace ui
