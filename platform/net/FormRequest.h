#pragma once

#include "net/Operation.h"
#include "net/OperationQueue.h"
#include "net/Transfer.h"
#include "net/URLResponse.h"

#include "foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

namespace net {

// The form-request client: a request built field by field (values in the
// order added, URL-encoded as UTF-8; with data parts, multipart form data),
// run asynchronously on the client's shared queue, reporting start,
// completion, failure and received bytes on the main thread. Completion means
// the server answered, whatever the HTTP status; failure means the transfer
// itself failed (refused connection, time-out, cancellation, ...), with the
// error of NetError.h. A cancelled request ends through the failure path.
//
//   auto *request = net::FormRequest::requestWithURL(url);
//   request->addPostValue("user.login", "api");
//   request->setCompletionBlock([](net::FormRequest &r) { use(r.responseData()); });
//   request->startAsynchronous();
//
// The request deletes itself after its last callback.
class FormRequest : public Operation {
    Q_OBJECT
public:
    using Callback = std::function<void(FormRequest &request)>;
    // bytes of this chunk, bytes expected in all (-1: unknown)
    using BytesReceived = std::function<void(FormRequest &request, qint64 bytes, qint64 totalExpected)>;

    explicit FormRequest(QUrl url, QObject *parent = nullptr);
    static FormRequest *requestWithURL(const QUrl &url) { return new FormRequest(url); }

    const QUrl &url() const { return m_url; }
    // "POST" unless set ("GET" for a download with no fields is fine too).
    void setRequestMethod(const QByteArray &method) { m_method = method; }
    const QByteArray &requestMethod() const { return m_method; }
    void addRequestHeader(const QByteArray &name, const QByteArray &value);
    const HeaderList &requestHeaders() const { return m_headers; }

    // The value's text form (numbers in decimal, flags "1"/"0").
    void addPostValue(const QVariant &value, const QString &key);
    void addData(const QByteArray &data, const QString &fileName, const QString &contentType, const QString &key);

    void setTimeOutSeconds(double seconds) { m_timeout = seconds; }
    double timeOutSeconds() const { return m_timeout; }
    // A successful body is written to this file (replacing it) instead of memory.
    void setDownloadDestinationPath(const QString &path) { m_destination = path; }
    const QString &downloadDestinationPath() const { return m_destination; }

    void setStartedBlock(Callback block) { m_started = std::move(block); }
    void setCompletionBlock(Callback block) { m_completed = std::move(block); }
    void setFailedBlock(Callback block) { m_failed = std::move(block); }
    void setBytesReceivedBlock(BytesReceived block) { m_bytesReceived = std::move(block); }

    void startAsynchronous();
    void cancel() override;

    // After completion.
    int responseStatusCode() const { return m_response.statusCode(); }
    const URLResponse &response() const { return m_response; }
    // Empty when the body went to the destination file.
    const QByteArray &responseData() const { return m_responseData; }
    // In the encoding the reply names; with none, as UTF-8 when the bytes are
    // UTF-8, else as Latin-1.
    QString responseString() const;
    // After failure.
    const fnd::Error &error() const { return m_error; }

    // The queue every request of this client runs on.
    static OperationQueue &sharedQueue();

    // The body as it will be sent, and its type (for logs and caches).
    QByteArray postBody() const;
    QByteArray postContentType() const;

protected:
    void main() override;

private:
    struct DataPart {
        QByteArray data;
        QString fileName;
        QString contentType;
        QString key;
    };
    void transferFinished(const Transfer::Result &result);

    QUrl m_url;
    QByteArray m_method = "POST";
    HeaderList m_headers;
    QList<std::pair<QString, QString>> m_values;
    QList<DataPart> m_parts;
    double m_timeout = 10;
    QString m_destination;
    Callback m_started;
    Callback m_completed;
    Callback m_failed;
    BytesReceived m_bytesReceived;

    QByteArray m_boundary;
    Transfer *m_transfer = nullptr;
    URLResponse m_response;
    QByteArray m_responseData;
    fnd::Error m_error;
};

} // namespace net
