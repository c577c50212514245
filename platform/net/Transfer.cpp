#include "net/Transfer.h"

#include "net/NetError.h"

#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

namespace net {
namespace {

// How long a quit waits for the network thread to take in the aborts, and
// at most in all, should failure handlers keep starting requests again.
constexpr int kAbortGraceMs = 250;
constexpr int kQuitWaitLimitMs = 2000;

// Whether any reply was still running.
bool abortAll(QNetworkAccessManager &manager)
{
    bool any = false;
    for (QNetworkReply *reply : manager.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
        if (!reply->isRunning())
            continue;
        reply->abort();
        any = true;
    }
    return any;
}

// Replies still in flight when the application quits are ended while its
// event loop can still clean up after them. An abort reaches the manager's
// own network thread as a queued call; that thread is stopped when the
// manager goes, and a call it has not taken in by then is dropped with the
// connection objects it would have freed. The thread cannot be reached from
// here, so the quit gives it a short while to run, ending as well whatever a
// failure handler starts again in the meantime.
void endRepliesInFlight(QNetworkAccessManager &manager)
{
    if (!abortAll(manager))
        return;
    const QDeadlineTimer limit(kQuitWaitLimitMs);
    QDeadlineTimer grace(kAbortGraceMs);
    while (!grace.hasExpired() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
        if (abortAll(manager))
            grace.setRemainingTime(kAbortGraceMs);
    }
}

// One manager for the process, owned by the application object so it goes
// before the application does.
QNetworkAccessManager &accessManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, manager,
                         [] { endRepliesInFlight(*manager); });
    }
    return *manager;
}

bool isForcedOffline()
{
    const auto forced = fnd::Reachability::shared().forcedStatus();
    return forced && *forced == fnd::Reachability::Status::NotReachable;
}

bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

} // namespace

Transfer::Transfer(URLRequest request, QObject *parent) : QObject(parent), m_request(std::move(request))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        m_timedOut = true;
        m_reply->abort();
    });
}

Transfer::~Transfer()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void Transfer::setOutputFile(const QString &path, bool append)
{
    m_outputPath = path;
    m_append = append;
}

void Transfer::start()
{
    if (m_reply || m_ended)
        return;
    const QUrl &url = m_request.url();
    if (!url.isValid() || url.host().isEmpty()) {
        fail(makeError(ErrorBadURL, QStringLiteral("bad URL")));
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        fail(makeError(ErrorUnsupportedURL, QStringLiteral("unsupported URL")));
        return;
    }
    if (isForcedOffline()) {
        fail(makeError(ErrorNotConnectedToInternet, QStringLiteral("The Internet connection appears to be offline.")));
        return;
    }

    QNetworkRequest request(url);
    for (const auto &[name, value] : m_request.headers())
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    const QByteArray method = m_request.method().toUpper();
    QNetworkAccessManager &manager = accessManager();
    if (method == "GET")
        m_reply = manager.get(request);
    else if (method == "HEAD")
        m_reply = manager.head(request);
    else
        m_reply = manager.sendCustomRequest(request, method, m_request.body());

    connect(m_reply, &QNetworkReply::metaDataChanged, this, &Transfer::readHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &Transfer::readBody);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        restartTimer();
        if (received <= m_received)
            return;
        const qint64 step = received - m_received;
        m_received = received;
        if (m_downloadProgress)
            m_downloadProgress(step, received, total > 0 ? total : -1);
    });
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        restartTimer();
        if (sent <= m_sent)
            return;
        const qint64 step = sent - m_sent;
        m_sent = sent;
        if (m_uploadProgress)
            m_uploadProgress(step, sent, total > 0 ? total : -1);
    });
    connect(m_reply, &QNetworkReply::finished, this, &Transfer::replyFinished);
    restartTimer();
}

void Transfer::cancel()
{
    if (m_ended || m_cancelled)
        return;
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
    else
        fail(makeError(ErrorCancelled, QStringLiteral("cancelled")));
}

void Transfer::restartTimer()
{
    if (m_request.timeoutInterval() > 0)
        m_timeout.start(int(m_request.timeoutInterval() * 1000));
}

void Transfer::readHeaders()
{
    if (m_headersRead || !m_reply)
        return;
    // Redirects are followed; only the final reply's headers count.
    const std::optional<URLResponse> final = URLResponse::ofFinalReply(m_reply);
    if (!final)
        return;
    m_headersRead = true;
    const URLResponse &response = *final;
    const int code = response.statusCode();
    m_toFile = !m_outputPath.isEmpty() && isSuccessStatus(code);
    // A server that ignores the range sends the whole body: appending it
    // would leave the old part twice in the file.
    if (m_append && code == 200 && m_request.hasHeader("Range"))
        m_append = false;
    if (m_responseReceived)
        m_responseReceived(response);
}

bool Transfer::openOutput()
{
    if (m_output)
        return true;
    auto file = std::make_unique<QFile>(m_outputPath);
    const QIODevice::OpenMode mode = m_append ? (QIODevice::WriteOnly | QIODevice::Append)
                                              : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!file->open(mode)) {
        m_writeError = makeError(ErrorCannotWriteToFile,
                                 QStringLiteral("cannot write %1: %2").arg(m_outputPath, file->errorString()));
        return false;
    }
    m_output = std::move(file);
    return true;
}

void Transfer::readBody()
{
    if (!m_reply || !m_reply->isOpen())
        return;
    readHeaders();
    const QByteArray chunk = m_reply->readAll();
    if (!m_toFile) {
        m_body += chunk;
    } else if (!openOutput() || m_output->write(chunk) != chunk.size()) {
        if (m_writeError.isNull())
            m_writeError = makeError(ErrorCannotWriteToFile,
                                     QStringLiteral("cannot write %1: %2").arg(m_outputPath, m_output->errorString()));
        m_reply->abort();
        return;
    }
    if (chunk.isEmpty())
        return;
    m_bodyRead += chunk.size();
    if (m_toFile)
        m_output->flush();
    // Last: the callback may cancel the transfer.
    if (m_dataReceived) {
        const qint64 expected = m_reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                                    ? m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                                    : -1;
        m_dataReceived(chunk.size(), m_bodyRead, expected);
    }
}

void Transfer::replyFinished()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    readBody();
    readHeaders();
    m_timeout.stop();

    Result result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        HeaderList headers;
        for (const auto &pair : reply->rawHeaderPairs())
            headers.append({pair.first, pair.second});
        result.response = URLResponse::http(reply->url(), status.toInt(), headers);
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (m_cancelled) {
        result.error = makeError(ErrorCancelled, QStringLiteral("cancelled"));
    } else if (m_timedOut) {
        result.error = makeError(ErrorTimedOut, QStringLiteral("The request timed out."));
    } else if (!m_writeError.isNull()) {
        result.error = m_writeError;
    } else if (error != QNetworkReply::NoError && (int(error) < 100 || !status.isValid())) {
        // Below 100 the network itself failed; HTTP statuses are the
        // serializers' to judge, since the server did answer.
        result.error = makeError(codeForReplyError(error), reply->errorString());
    }
    if (result.error.isNull() && m_toFile && !openOutput())
        result.error = m_writeError; // an empty body still creates or replaces the file
    if (m_output)
        m_output->close();
    result.bodyWrittenToFile = m_toFile && result.error.isNull();
    result.body = m_body;

    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    deliver(std::move(result));
}

void Transfer::fail(const fnd::Error &error)
{
    Result result;
    result.error = error;
    deliver(std::move(result));
}

void Transfer::deliver(Result result)
{
    if (m_ended)
        return;
    m_ended = true;
    fnd::Dispatch::main(
        [this, result = std::move(result)] {
            if (m_finished)
                m_finished(result);
        },
        this);
}

} // namespace net
