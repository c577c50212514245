#pragma once

#include "net/URLRequest.h"
#include "net/URLResponse.h"

#include "foundation/Error.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

#include <QNetworkReply>

namespace net {

// One HTTP exchange on the main thread's network access, shared by the
// clients of this layer: sends a URLRequest, keeps the body in memory or
// writes a successful body to a file, counts bytes in 64 bits, gives up after
// the request's time-out of silence, and ends exactly once. The end is always
// reported later, on the main thread, never inside start() or cancel().
//
// While the shared reachability monitor is forced offline, nothing is sent:
// the transfer fails as a phone without a network would.
class Transfer : public QObject {
    Q_OBJECT
public:
    struct Result {
        URLResponse response;       // status 0 when no reply arrived
        QByteArray body;            // empty when it went to the file
        bool bodyWrittenToFile = false;
        fnd::Error error;           // null on success (any HTTP status)
    };
    // bytes of this step, bytes so far, bytes expected in all (-1: unknown)
    using Progress = std::function<void(qint64 bytes, qint64 totalBytes, qint64 totalExpected)>;

    explicit Transfer(URLRequest request, QObject *parent = nullptr);
    ~Transfer() override;

    const URLRequest &request() const { return m_request; }

    // A 2xx body goes to this file: appended to it, or replacing it (also
    // when a ranged request was answered with the whole body). Other replies
    // (an error page) are kept in memory and leave the file alone.
    void setOutputFile(const QString &path, bool append);
    void setDownloadProgress(Progress progress) { m_downloadProgress = std::move(progress); }
    void setUploadProgress(Progress progress) { m_uploadProgress = std::move(progress); }
    // Told of every chunk of the body as it is read (written to the file
    // first, when there is one), unlike the progress, which Qt paces: a
    // reply that stops after its first bytes is told of them. Bytes of the
    // chunk, of the body so far, and the announced length (-1: unknown).
    void setDataReceived(Progress received) { m_dataReceived = std::move(received); }
    // Told once the reply's headers are in.
    void setResponseReceived(std::function<void(const URLResponse &)> received) { m_responseReceived = std::move(received); }
    void setFinished(std::function<void(const Result &)> finished) { m_finished = std::move(finished); }

    void start();
    // Ends the transfer with ErrorCancelled; nothing happens once it has ended.
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }

private:
    void fail(const fnd::Error &error);
    void deliver(Result result);
    void readHeaders();
    void readBody();
    bool openOutput();
    void replyFinished();
    void restartTimer();

    URLRequest m_request;
    QString m_outputPath;
    bool m_append = false;
    Progress m_downloadProgress;
    Progress m_uploadProgress;
    Progress m_dataReceived;
    std::function<void(const URLResponse &)> m_responseReceived;
    std::function<void(const Result &)> m_finished;

    QPointer<QNetworkReply> m_reply;
    QTimer m_timeout;
    std::unique_ptr<QFile> m_output;
    bool m_headersRead = false;
    bool m_toFile = false;
    bool m_timedOut = false;
    bool m_cancelled = false;
    bool m_ended = false;
    qint64 m_received = 0;
    qint64 m_sent = 0;
    qint64 m_bodyRead = 0;
    QByteArray m_body;
    fnd::Error m_writeError;
};

} // namespace net
