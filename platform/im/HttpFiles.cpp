/*
 * Moves uploaded media over HTTP: a PUT of bytes held in memory, and a GET streamed into a local
 * file. Both build their request in requestFor, share one network manager and put every reply
 * under limit, which ends it at the overall deadline. A download first checks the item against the
 * trusted base, so that base has to be set before the first one. The finished handler of each
 * reply then settles the outcome and reports it through the caller's callbacks.
 */
#include "im/HttpFiles.h"

#include "im/ErrorCode.h"
#include "im/MediaElem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <memory>

namespace im {
namespace {

// The longest pause without any bytes moving; a transfer that keeps moving is ended by the
// deadline instead.
constexpr int kHttpFilesTimeoutMs = 60000;
// 16 MiB at a slow mobile link's 128 KiB/s.
constexpr int kHttpFilesDeadlineMs = 128000;

// Returned by reference so that setter, getter and limit share one value. It is read when a
// transfer starts, so a change leaves running transfers alone.
int &deadlineMs()
{
    static int value = kHttpFilesDeadlineMs;
    return value;
}

// Aborts the reply once the deadline passes; true in *expired then.
std::shared_ptr<bool> limit(QNetworkReply *reply)
{
    // Shared with the finished handler, which may run after this function has returned. The reply
    // is the timer's context, so a reply deleted earlier takes the pending timeout with it.
    auto expired = std::make_shared<bool>(false);
    QTimer::singleShot(deadlineMs(), reply, [reply, expired] {
        if (reply->isFinished())
            return;
        *expired = true;
        // The flag is set before this call because abort emits finished at once, and that handler
        // reads the flag to tell a timeout from other failures.
        reply->abort();
    });
    return expired;
}

QString &base()
{
    static QString value;
    return value;
}

QNetworkAccessManager &accessManager()
{
    // The application owns the manager and deletes it at its end; the QPointer then turns null,
    // and a later application object gets a new manager instead of a dangling one.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

QNetworkRequest requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kHttpFilesTimeoutMs);
    return request;
}

// 0 when no HTTP response came, which fails the status checks of both callers.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void failDownload(const Fail &fail, int code)
{
    if (fail)
        fail(code, errorText(code));
}

} // namespace

void HttpFiles::setTrustedBase(const QString &trusted)
{
    base() = trusted;
}

QString HttpFiles::trustedBase()
{
    return base();
}

void HttpFiles::setDeadline(int ms)
{
    // Zero or a negative number restores the default.
    deadlineMs() = ms > 0 ? ms : kHttpFilesDeadlineMs;
}

int HttpFiles::deadline()
{
    return deadlineMs();
}

// done must be callable, as it is invoked unchecked. A deadline abort sets the reply's error and
// so ends as UploadRefused too.
void HttpFiles::put(const QUrl &url, const QByteArray &data, const QString &contentType, const Headers &headers,
                    std::function<void(int code)> done)
{
    QNetworkRequest request = requestFor(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = accessManager().put(request, data);
    limit(reply);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        reply->deleteLater();
        const int status = statusOf(reply);
        done(reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 ? Ok : UploadRefused);
    });
}

void HttpFiles::download(const UploadedItem &item, const QString &path, Succ ok, Fail onFail)
{
    const QUrl url(item.url);
    // The ".." test covers the whole path, so a file name like a..b is refused as well.
    if (!item.isSafe(trustedBase()) || !url.isValid() || url.path().contains(QLatin1String(".."))
        || path.isEmpty())
        return failDownload(onFail, InvalidParameters);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Data goes to a temporary file until commit, so a failed transfer leaves an existing file at
    // path as it was. Both handlers share it, and it goes away with the reply.
    auto file = std::make_shared<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return failDownload(onFail, StoreFailed);
    QNetworkReply *reply = accessManager().get(requestFor(url));
    const std::shared_ptr<bool> expired = limit(reply);
    auto written = std::make_shared<qint64>(0);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, written] {
        const QByteArray chunk = reply->readAll();
        *written += chunk.size();
        // Exactly 16777216 bytes still pass; one more aborts.
        if (*written > kMaxBytes)
            reply->abort();
        else
            file->write(chunk);
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, file, written, expired, ok, onFail] {
        reply->deleteLater();
        file->write(reply->readAll());
        const int status = statusOf(reply);
        if (*expired) {
            file->cancelWriting();
            if (onFail)
                onFail(DownloadFailed, errorText(DownloadFailed) + QStringLiteral(": timed out"));
            return;
        }
        // Redirects are not followed and arrive without a network error, so a 302 is caught by the
        // status test alone.
        if (reply->error() != QNetworkReply::NoError || status != 200 || *written > kMaxBytes) {
            file->cancelWriting();
            return failDownload(onFail, DownloadFailed);
        }
        // commit also fails when an earlier write did, for example on a full disk, so the writes
        // need no check of their own.
        if (!file->commit())
            return failDownload(onFail, StoreFailed);
        if (ok)
            ok();
    });
}

} // namespace im
