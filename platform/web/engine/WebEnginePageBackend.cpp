/*
 * Carries one page between the web view and Qt WebEngine. Calls go down to the engine's page; its
 * signals and navigation questions come back through the functions in Events, with the engine's
 * enums and loading details turned into the web view's own types. The constructor makes the view,
 * then the page as its child, then the connections, and the destructor undoes the connections
 * before it deletes the view.
 */
#include "web/engine/WebEnginePageBackend.h"

#include "web/engine/WebEnginePage.h"

#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace ui {
namespace {

WebNavigationType pageBackendNavigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return WebNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted: return WebNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return WebNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload: return WebNavigationType::Reload;
    // An address given to load() comes from the engine as a typed navigation, and a redirect has a
    // type of its own; both end here as Other.
    default: return WebNavigationType::Other;
    }
}

QString pageBackendErrorKind(QWebEngineLoadingInfo::ErrorDomain domain)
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

WebPageLoad::Status pageBackendLoadStatus(QWebEngineLoadingInfo::LoadStatus status)
{
    switch (status) {
    case QWebEngineLoadingInfo::LoadStartedStatus: return WebPageLoad::Started;
    case QWebEngineLoadingInfo::LoadSucceededStatus: return WebPageLoad::Succeeded;
    case QWebEngineLoadingInfo::LoadFailedStatus: return WebPageLoad::Failed;
    default: return WebPageLoad::Stopped;
    }
}

QWebEnginePage::WebAction pageBackendAction(WebPageBackend::Action action)
{
    switch (action) {
    case WebPageBackend::Action::Back: return QWebEnginePage::Back;
    case WebPageBackend::Action::Forward: return QWebEnginePage::Forward;
    case WebPageBackend::Action::Reload: return QWebEnginePage::Reload;
    case WebPageBackend::Action::Stop: return QWebEnginePage::Stop;
    }
    // The switch has no default, so a compiler that warns about unhandled enum values can point
    // out a new Action. A value outside the enum triggers nothing.
    return QWebEnginePage::NoWebAction;
}

} // namespace

WebEnginePageBackend::WebEnginePageBackend(QWebEngineProfile *profile, QWidget *parent, Events events)
    : m_events(std::move(events))
{
    m_view = new QWebEngineView(parent);
    // Touches reach the page through the host (the web view's
    // mouseEventTarget), so that gestures of the superviews see them first,
    // as on the phone.
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_page = new WebEnginePage(profile, m_view,
                               [this](const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) {
                                   // The engine takes the answer from this call directly, so the
                                   // decision has to be made before returning; it cannot be given
                                   // later.
                                   return m_events.decideNavigation(url, pageBackendNavigationType(type), isMainFrame);
                               });
    // Unknown schemes reach the navigation decision (a page's calls to the
    // application may use one); the web view keeps them from the desktop.
    m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    // Matches the web view's initial state, where m_opaque is true.
    m_page->setBackgroundColor(Qt::white);
    m_view->setPage(m_page);

    // m_view is the receiver in all three connections because the destructor's disconnect names
    // that pair; a connection made with another receiver would outlast it.
    QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_view,
                     [this](const QWebEngineLoadingInfo &info) { reportLoading(info); });
    QObject::connect(m_page, &QWebEnginePage::loadProgress, m_view,
                     [this](int percent) { m_events.progressChanged(percent); });
    QObject::connect(m_page, &QWebEnginePage::contentsSizeChanged, m_view,
                     [this](const QSizeF &size) { m_events.contentsSizeChanged(size); });
}

WebEnginePageBackend::~WebEnginePageBackend()
{
    // The engine may report a stopped load or a navigation while its page
    // goes; none of that reaches the web view any more.
    QObject::disconnect(m_page, nullptr, m_view, nullptr);
    // Takes m_page with it, as the view is its parent. The view is itself a child of the widget
    // given to the constructor, so this object must be destroyed before that widget deletes its
    // children.
    delete m_view;
}

QWidget *WebEnginePageBackend::widget() const
{
    return m_view;
}

QWidget *WebEnginePageBackend::inputTarget() const
{
    // The engine draws and takes input in a child widget of its own, made
    // when the page's first document is created.
    QWidget *content = m_view->focusProxy();
    // The answer changes from the view to the child once a document exists, so ask for it again at
    // each use instead of keeping it.
    return content ? content : m_view;
}

void WebEnginePageBackend::load(const QUrl &url, const HeaderList &headers)
{
    QWebEngineHttpRequest request(url);
    // Setting a name again replaces its value, so of two entries with the same name the later one
    // is sent.
    for (const auto &[name, value] : headers)
        request.setHeader(name, value);
    m_page->load(request);
}

void WebEnginePageBackend::setHtml(const QString &html, const QUrl &baseUrl)
{
    // Qt turns the text into a data: address, hence the engine's size limit. The length is not
    // checked here; WebView::MaximumHTMLBytes, 2,097,152 - 64 = 2,097,088 bytes, is the bound to
    // keep.
    m_page->setHtml(html, baseUrl);
}

QUrl WebEnginePageBackend::url() const
{
    return m_page->url();
}

QString WebEnginePageBackend::title() const
{
    return m_page->title();
}

bool WebEnginePageBackend::canGoBack() const
{
    return m_page->history()->canGoBack();
}

bool WebEnginePageBackend::canGoForward() const
{
    return m_page->history()->canGoForward();
}

void WebEnginePageBackend::trigger(Action action)
{
    m_page->triggerAction(pageBackendAction(action));
}

void WebEnginePageBackend::runJavaScript(const QString &script, std::function<void(const QVariant &)> callback)
{
    // Returns before the script has answered. The engine does not wait for a promise the script
    // returns, so waiting for its settled value is up to the caller.
    m_page->runJavaScript(script, std::move(callback));
}

void WebEnginePageBackend::setBackgroundColor(const QColor &color)
{
    m_page->setBackgroundColor(color);
}

void WebEnginePageBackend::setShowScrollBars(bool show)
{
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, show);
}

void WebEnginePageBackend::reportLoading(const QWebEngineLoadingInfo &info)
{
    WebPageLoad load;
    load.status = pageBackendLoadStatus(info.status());
    load.url = info.url();
    load.errorCode = info.errorCode();
    load.errorString = info.errorString();
    load.errorKind = pageBackendErrorKind(info.errorDomain());
    // Kept apart from the error kind so that the web view can tell a server's error page, such as
    // a 404, from a load without a document: the delegate counts the first as finished.
    load.httpStatusError = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    m_events.loadingChanged(load);
}

} // namespace ui
