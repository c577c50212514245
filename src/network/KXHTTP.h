#pragma once

#include "net/DispatchGroup.h"
#include "net/HTTPRequestOperation.h"
#include "net/HTTPRequestSerializer.h"
#include "net/HTTPResponseSerializer.h"
#include "net/MultipartFormData.h"
#include "net/OperationQueue.h"

#include "foundation/Error.h"
#include "foundation/Queue.h"

#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

// The transfer layer of the first request stack: turns an address, a method
// and a block that fills the parameters into a request operation on the
// client's own queue, logs it, and reports through success and failure
// callbacks on the completion queue (the main thread unless set). Failures
// arrive in the response domain ("ResponseErrorDoman"), or in the request
// domain when the request could not even be built.
class KXHTTP {
public:
    using ParamBlock = std::function<void(QVariantMap &params)>;
    using FormBlock = std::function<void(net::MultipartFormData &form)>;
    // Answers false to stop the request; may change the request (headers).
    using HandleBlock = std::function<bool(net::URLRequest &request, const QVariantMap &params)>;
    using Success = std::function<void(net::HTTPRequestOperation *operation, const QVariant &responseObject)>;
    using Failure = std::function<void(net::HTTPRequestOperation *operation, const fnd::Error &error)>;
    // The fraction done, from 0 to 1.
    using Progress = std::function<void(double fraction)>;

    KXHTTP();
    explicit KXHTTP(QUrl baseURL);
    ~KXHTTP();
    KXHTTP(const KXHTTP &) = delete;
    KXHTTP &operator=(const KXHTTP &) = delete;

    const QUrl &baseURL() const { return m_baseURL; }
    net::HTTPRequestSerializer &requestSerializer() { return *m_requestSerializer; }
    void setRequestSerializer(std::shared_ptr<net::HTTPRequestSerializer> serializer);
    std::shared_ptr<const net::HTTPResponseSerializer> responseSerializer() const { return m_responseSerializer; }
    void setResponseSerializer(std::shared_ptr<const net::HTTPResponseSerializer> serializer);
    net::OperationQueue &operationQueue() { return *m_operationQueue; }
    const std::shared_ptr<fnd::Queue> &completionQueue() const { return m_completionQueue; }
    void setCompletionQueue(std::shared_ptr<fnd::Queue> queue) { m_completionQueue = std::move(queue); }
    // Given to every operation: their callbacks join it. None unless set.
    const std::shared_ptr<net::DispatchGroup> &completionGroup() const { return m_completionGroup; }
    void setCompletionGroup(std::shared_ptr<net::DispatchGroup> group) { m_completionGroup = std::move(group); }

    // The operation, not queued yet; null when the request could not be built
    // (the failure callback then runs later with the request-domain error) or
    // when the handle block stopped it (no callback runs).
    net::HTTPRequestOperation *createRequest(const QString &url, const QByteArray &method, const ParamBlock &param,
                                             const FormBlock &form, const HandleBlock &handle, Success success,
                                             Failure failure);

    net::HTTPRequestOperation *GET(const QString &url, const ParamBlock &parameters, Progress downloadProgress,
                                   Success success, Failure failure);
    // Multipart form data when a form block is given, else a URL-encoded form.
    net::HTTPRequestOperation *POST(const QString &url, const ParamBlock &parameters, const FormBlock &forms,
                                    Progress uploadProgress, Success success, Failure failure);

    // Answered from the memory cache while it holds the same request's
    // answer: then success runs at once, nothing is sent and the result is
    // null. Otherwise the answer is kept for `duration` seconds.
    net::HTTPRequestOperation *GET_CACHE(const QString &url, double duration, const ParamBlock &parameters,
                                         Success success, Failure failure);
    net::HTTPRequestOperation *POST_CACHE(const QString &url, double duration, const ParamBlock &parameters,
                                          Success success, Failure failure);

    // Writes the body to the file. With `append`, a file that already holds
    // bytes is resumed: only the rest is asked for ("Range: bytes=<size>-").
    net::HTTPRequestOperation *downloadFile(const QString &url, const QString &filePath, bool append,
                                            const ParamBlock &parameters, Progress downloadProgress,
                                            Success success, Failure failure);

    // The key of a request in the memory cache: "GET:<url>:<digest>".
    static QString memoryCacheKey(const QByteArray &method, const QString &url, const net::URLRequest &request);
    // Percent-escapes what an address may not hold as it is (blanks,
    // non-ASCII text), keeping its structure and existing escapes.
    static QString escapeURLText(const QString &url);

private:
    net::HTTPRequestOperation *cached(const QByteArray &method, const QString &url, double duration,
                                      const ParamBlock &parameters, Success success, Failure failure);
    void setProgress(net::HTTPRequestOperation *operation, Progress progress, bool upload);

    QUrl m_baseURL;
    std::shared_ptr<net::HTTPRequestSerializer> m_requestSerializer;
    std::shared_ptr<const net::HTTPResponseSerializer> m_responseSerializer;
    std::unique_ptr<net::OperationQueue> m_operationQueue;
    std::shared_ptr<fnd::Queue> m_completionQueue;
    std::shared_ptr<net::DispatchGroup> m_completionGroup;
};
