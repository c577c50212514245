#include "web/WebView.h"

#include "web/WebEngineBackend.h"
#include "web/WebEngineModule.h"
#include "web/WebPageBackend.h"
#include "web/WebScriptRunner.h"
#include "web/WebUserAgent.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

namespace ui {
namespace {

Q_LOGGING_CATEGORY(lcWeb, "ui.web")

const QUrl kBlank(QStringLiteral("about:blank"));

// Kept here as well as in the engine: a custom agent registered before the
// engine's module is loaded is handed to it when the first web view loads it.
QString &registeredUserAgent()
{
    static QString agent;
    return agent;
}

WebEngineBackend *webViewEngine()
{
    const bool wasLoaded = WebEngineModule::isLoaded();
    WebEngineBackend *engine = WebEngineModule::backend();
    if (engine && !wasLoaded && !registeredUserAgent().isEmpty())
        engine->setUserAgent(registeredUserAgent());
    return engine;
}

// Schemes the engine shows itself. For any other the engine would hand the
// address to the desktop, which a page must never be able to do.
bool engineLoads(const QUrl &url)
{
    static const QStringList builtIn = {"http", "https", "file", "data", "about", "blob", "qrc", "ftp"};
    const QString scheme = url.scheme().toLower();
    if (builtIn.contains(scheme))
        return true;
    WebEngineBackend *engine = WebEngineModule::isLoaded() ? WebEngineModule::backend() : nullptr;
    return engine && engine->showsScheme(scheme);
}

fnd::Error engineUnavailableError(const QUrl &url)
{
    QString reason = WebEngineModule::loadError();
    if (reason.isEmpty())
        reason = QStringLiteral("the web engine could not be loaded");
    QVariantMap userInfo{{fnd::Error::LocalizedDescriptionKey, reason}};
    if (!url.isEmpty())
        userInfo.insert(WebViewError::UrlKey, url.toString());
    return fnd::Error(WebViewError::Domain, WebViewError::EngineUnavailable, userInfo);
}

// Later, as the engine answers, never inside the call; dropped with the
// view like every pending script.
void answerWithoutEngine(QObject *context, WebView::ScriptCallback callback)
{
    QTimer::singleShot(0, context, [callback = std::move(callback), error = engineUnavailableError({})] {
        if (callback)
            callback({}, error);
    });
}

fnd::Error loadError(const WebPageLoad &load)
{
    QVariantMap userInfo;
    QString description = load.errorString;
    if (description.isEmpty() || description.contains('<'))
        description = QStringLiteral("the page could not be loaded (error %1)").arg(load.errorCode);
    userInfo.insert(fnd::Error::LocalizedDescriptionKey, description);
    userInfo.insert(WebViewError::UrlKey, load.url.toString());
    userInfo.insert(WebViewError::KindKey, load.errorKind);
    return fnd::Error(WebViewError::LoadDomain, load.errorCode, userInfo);
}

} // namespace

WebView::WebView(const Rect &frame)
    : View(frame)
{
    WebEngineBackend *engine = webViewEngine();
    if (engine) {
        WebPageBackend::Events events;
        events.decideNavigation = [this](const QUrl &url, WebNavigationType type, bool isMainFrame) {
            return decideNavigation(url, type, isMainFrame);
        };
        events.loadingChanged = [this](const WebPageLoad &load) { loadingChanged(load); };
        events.progressChanged = [this](int percent) { progressChanged(percent); };
        events.contentsSizeChanged = [this](const QSizeF &size) {
            const Size points(size.width(), size.height());
            if (points == m_contentSize)
                return;
            m_contentSize = points;
            emit contentSizeChanged(points);
        };
        m_page = engine->createPage(this, std::move(events));
    }
    m_scripts = new WebScriptRunner(m_page.get(), this);
    placeEngineView();
}

WebView::~WebView()
{
    // The engine calls back pending scripts and may report a stopped load
    // while its page goes; none of that reaches the callers any more.
    m_delegate.set(nullptr);
    m_scripts->dropAll();
    m_page.reset();
}

WebViewDelegate *WebView::delegate() const
{
    return m_delegate.get();
}

void WebView::setDelegate(WebViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

// --- Loading ------------------------------------------------------------------------------------

void WebView::loadRequest(const QUrl &url, const HeaderList &headers)
{
    m_htmlBase.reset();
    if (!m_page) {
        reportFailureLater(engineUnavailableError(url));
        return;
    }
    m_page->load(url, headers);
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseURL)
{
    const QUrl base = baseURL.isEmpty() ? kBlank : baseURL;
    if (!m_page) {
        reportFailureLater(engineUnavailableError(base));
        return;
    }
    // The engine takes HTML text as a data address, which has a length limit;
    // past it the engine shows nothing, so say so.
    const QByteArray utf8 = html.toUtf8();
    if (QByteArray("data:text/html;charset=UTF-8,").size() + utf8.toPercentEncoding().size() > MaximumHTMLBytes) {
        const QVariantMap userInfo{
            {fnd::Error::LocalizedDescriptionKey, QStringLiteral("the HTML text is too long to be shown")},
            {WebViewError::UrlKey, base.toString()}};
        reportFailureLater(fnd::Error(WebViewError::Domain, WebViewError::ContentTooLarge, userInfo));
        return;
    }
    m_htmlBase = base;
    m_page->setHtml(html, base);
}

QUrl WebView::url() const
{
    if (!m_page)
        return QUrl();
    // The engine names a document made from HTML text by its base address
    // or, at times (after a refused navigation, on a busy machine), by the
    // text's data address; the view's address is the base either way.
    const QUrl current = m_page->url();
    if (m_showsLoadedHTML && current.scheme() == QLatin1String("data") && current == m_loadedHTMLAddress)
        return m_loadedHTMLBase;
    return current;
}

QString WebView::title() const
{
    if (!m_page)
        return {};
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
    return m_page && m_page->canGoBack();
}

bool WebView::canGoForward() const
{
    return m_page && m_page->canGoForward();
}

void WebView::goBack()
{
    if (m_page)
        m_page->trigger(WebPageBackend::Action::Back);
}

void WebView::goForward()
{
    if (m_page)
        m_page->trigger(WebPageBackend::Action::Forward);
}

void WebView::reload()
{
    if (m_page)
        m_page->trigger(WebPageBackend::Action::Reload);
}

void WebView::stopLoading()
{
    if (m_page)
        m_page->trigger(WebPageBackend::Action::Stop);
}

bool WebView::decideNavigation(const QUrl &url, WebNavigationType type, bool isMainFrame)
{
    QUrl offered = url;
    if (isMainFrame && m_htmlBase && url.scheme() == QLatin1String("data")) {
        offered = *m_htmlBase;
        type = WebNavigationType::Other;
        m_loadedHTMLBase = *m_htmlBase;
        m_htmlBase.reset();
        m_loadedHTMLAddress = url;
    }
    QPointer<WebView> self(this);
    bool allowed = true;
    if (WebViewDelegate *d = delegate())
        allowed = d->webViewShouldStartLoadWithRequestNavigationType(this, WebRequest{offered, isMainFrame}, type);
    if (!self)
        return false;
    if (allowed && !engineLoads(url)) {
        qCInfo(lcWeb) << "not opening an address of scheme" << url.scheme() << "outside the application";
        allowed = false;
    }
    if (isMainFrame && engineLoads(url)) {
        if (allowed) {
            m_refused.removeAll(url);
            m_nextShowsLoadedHTML = !m_loadedHTMLAddress.isEmpty() && url == m_loadedHTMLAddress;
        }
        else if (!m_refused.contains(url))
            m_refused.append(url);
    }
    return allowed;
}

void WebView::loadingChanged(const WebPageLoad &load)
{
    const QUrl url = load.url;
    // The engine reports a start and a stop for navigations it was told not
    // to make: refused ones and those of schemes it does not show.
    if (!engineLoads(url))
        return;
    if (m_refused.contains(url)) {
        if (load.status != WebPageLoad::Started)
            m_refused.removeAll(url);
        return;
    }
    QPointer<WebView> self(this);
    switch (load.status) {
    case WebPageLoad::Started:
        m_showsLoadedHTML = m_nextShowsLoadedHTML;
        m_loading = true;
        setProgress(0);
        if (WebViewDelegate *d = delegate())
            d->webViewDidStartLoad(this);
        break;
    case WebPageLoad::Succeeded:
        if (!m_loading)
            break;
        m_loading = false;
        setProgress(1);
        if (self && delegate())
            delegate()->webViewDidFinishLoad(this);
        break;
    case WebPageLoad::Failed:
    case WebPageLoad::Stopped:
        if (!m_loading)
            break;
        // An HTTP error status still shows the server's page.
        if (load.httpStatusError && load.status == WebPageLoad::Failed) {
            m_loading = false;
            setProgress(1);
            if (self && delegate())
                delegate()->webViewDidFinishLoad(this);
            break;
        }
        reportFailure(loadError(load));
        break;
    }
}

void WebView::reportFailureLater(const fnd::Error &error)
{
    QPointer<WebView> self(this);
    QTimer::singleShot(0, this, [self, error] {
        if (self)
            self->reportFailure(error);
    });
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
    if (!m_page)
        answerWithoutEngine(m_scripts, std::move(callback));
    else
        m_scripts->evaluate(script, 0, std::move(callback));
}

void WebView::evaluateJavaScript(const QString &script, int timeoutMs, ScriptCallback callback)
{
    if (!m_page)
        answerWithoutEngine(m_scripts, std::move(callback));
    else
        m_scripts->evaluate(script, std::max(timeoutMs, 1), std::move(callback));
}

// --- Content and appearance ---------------------------------------------------------------------

void WebView::setOpaque(bool opaque)
{
    m_opaque = opaque;
    if (m_page)
        m_page->setBackgroundColor(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
}

void WebView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    if (m_page)
        m_page->setShowScrollBars(enabled);
}

// --- User agent ---------------------------------------------------------------------------------

QString WebView::defaultUserAgent()
{
    return WebUserAgent::engineDefault();
}

void WebView::setCustomUserAgent(const QString &userAgent)
{
    registeredUserAgent() = userAgent;
    if (WebEngineModule::isLoaded())
        WebEngineModule::backend()->setUserAgent(userAgent);
}

QString WebView::customUserAgent()
{
    return registeredUserAgent();
}

// --- View ---------------------------------------------------------------------------------------

QWidget *WebView::mouseEventTarget() const
{
    return m_page ? m_page->inputTarget() : nullptr;
}

bool WebView::handleWheel(const QWheelEvent &event, const Point &location)
{
    if (!m_scrollEnabled || !m_page)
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
    if (m_page)
        m_page->widget()->setGeometry(widgetRectForRect(bounds()));
}

} // namespace ui
