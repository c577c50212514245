#include "net/URLConnection.h"

#include "net/NetError.h"

#include "foundation/Reachability.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include <memory>

namespace net {
namespace {

// A manager belongs to the thread that made it and is served by that
// thread's loop, so each thread gets its own. The main thread's goes with
// the application object; a worker's goes when the thread ends.
QNetworkAccessManager &connectionAccessManager()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        static QPointer<QNetworkAccessManager> mainManager;
        if (!mainManager)
            mainManager = new QNetworkAccessManager(application);
        return *mainManager;
    }
    thread_local std::unique_ptr<QNetworkAccessManager> workerManager;
    if (!workerManager)
        workerManager = std::make_unique<QNetworkAccessManager>();
    return *workerManager;
}

QNetworkRequest::CacheLoadControl connectionCacheControl(int policy)
{
    switch (policy) {
    case URLConnection::ReloadIgnoringCache:
        return QNetworkRequest::AlwaysNetwork;
    case URLConnection::CacheElseLoad:
        return QNetworkRequest::PreferCache;
    case URLConnection::CacheDontLoad:
        return QNetworkRequest::AlwaysCache;
    default:
        return QNetworkRequest::PreferNetwork;
    }
}

bool connectionIsOffline()
{
    const auto forced = fnd::Reachability::shared().forcedStatus();
    return forced && *forced == fnd::Reachability::Status::NotReachable;
}

} // namespace

URLConnection::URLConnection(URLRequest request, QObject *parent) : QObject(parent), m_request(std::move(request)) {}

URLConnection::~URLConnection()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void URLConnection::start()
{
    if (m_reply || m_ended || m_cancelled)
        return;
    const QUrl &url = m_request.url();
    const QString scheme = url.scheme().toLower();
    fnd::Error refusal;
    if (!url.isValid() || url.host().isEmpty())
        refusal = makeError(ErrorBadURL, QStringLiteral("bad URL"));
    else if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        refusal = makeError(ErrorUnsupportedURL, QStringLiteral("unsupported URL"));
    else if (connectionIsOffline())
        refusal = makeError(ErrorNotConnectedToInternet, QStringLiteral("The Internet connection appears to be offline."));
    if (!refusal.isNull()) {
        // Reported from the loop, as every other end is.
        QMetaObject::invokeMethod(this, [this, refusal] {
            if (m_cancelled || m_ended)
                return;
            m_ended = true;
            if (m_delegate.failed)
                m_delegate.failed(refusal);
        }, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(url);
    for (const auto &[name, value] : m_request.headers())
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, connectionCacheControl(m_cachePolicy));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkAccessManager &manager = connectionAccessManager();
    const QByteArray method = m_request.method().toUpper();
    if (method == "GET" && m_request.body().isEmpty())
        m_reply = manager.get(request);
    else if (method == "HEAD")
        m_reply = manager.head(request);
    else
        m_reply = manager.sendCustomRequest(request, method, m_request.body());

    connect(m_reply, &QNetworkReply::metaDataChanged, this, &URLConnection::readResponse);
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl &target) {
        // Qt keeps only the status of a redirect that it follows, and tells
        // the target resolved against the address: that stands as Location.
        if (m_cancelled || !m_delegate.redirected)
            return;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        m_delegate.redirected(URLResponse::http(m_reply->url(), status, {{"Location", target.toEncoded()}}));
    });
    connect(&manager, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply *reply, QAuthenticator *authenticator) {
                if (reply == m_reply && !m_cancelled && m_delegate.authenticationChallenge)
                    m_delegate.authenticationChallenge(authenticator);
            });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        const QByteArray chunk = m_reply->readAll();
        if (!m_cancelled && !chunk.isEmpty() && m_delegate.dataReceived)
            m_delegate.dataReceived(chunk);
    });
    connect(m_reply, &QNetworkReply::finished, this, &URLConnection::finish);
}

void URLConnection::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

URLResponse URLConnection::responseOf(QNetworkReply *reply) const
{
    HeaderList headers;
    for (const auto &pair : reply->rawHeaderPairs())
        headers.append({pair.first, pair.second});
    return URLResponse::http(reply->url(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), headers);
}

void URLConnection::readResponse()
{
    if (m_cancelled || !m_reply)
        return;
    // A redirect's own headers are told through `redirected`.
    const std::optional<URLResponse> final = URLResponse::ofFinalReply(m_reply);
    if (!final)
        return;
    m_responded = true;
    if (m_delegate.responseReceived)
        m_delegate.responseReceived(*final);
}

void URLConnection::finish()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    if (m_cancelled || m_ended)
        return;
    m_ended = true;
    const QByteArray rest = reply->readAll();
    if (!rest.isEmpty() && m_delegate.dataReceived)
        m_delegate.dataReceived(rest);
    const QNetworkReply::NetworkError error = reply->error();
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // An HTTP status is an answer, whatever its number; only a failure of
    // the network itself is a failure.
    if (error != QNetworkReply::NoError && (int(error) < 100 || !answered)) {
        if (m_delegate.failed)
            m_delegate.failed(makeError(codeForReplyError(error), reply->errorString()));
        return;
    }
    if (!m_responded && answered && m_delegate.responseReceived)
        m_delegate.responseReceived(responseOf(reply));
    if (m_delegate.finished)
        m_delegate.finished();
}

} // namespace net
