#include "net/HTTPRequestOperation.h"

#include "net/NetError.h"

#include "foundation/Dispatch.h"

namespace net {

HTTPRequestOperation::HTTPRequestOperation(URLRequest request, QObject *parent)
    : Operation(parent), m_request(std::move(request)), m_serializer(std::make_shared<HTTPResponseSerializer>())
{
}

HTTPRequestOperation::~HTTPRequestOperation() = default;

QString HTTPRequestOperation::responseString() const
{
    if (m_response.textEncodingName().isEmpty() || m_response.textEncodingName() == QLatin1String("utf-8"))
        return QString::fromUtf8(m_responseData);
    return QString::fromLatin1(m_responseData);
}

void HTTPRequestOperation::setResponseSerializer(std::shared_ptr<const HTTPResponseSerializer> serializer)
{
    m_serializer = serializer ? std::move(serializer) : std::make_shared<HTTPResponseSerializer>();
}

void HTTPRequestOperation::setCompletionBlockWithSuccess(Success success, Failure failure)
{
    m_success = std::move(success);
    m_failure = std::move(failure);
}

void HTTPRequestOperation::setOutputFile(const QString &path, bool append)
{
    m_outputPath = path;
    m_append = append;
}

void HTTPRequestOperation::main()
{
    m_transfer = new Transfer(m_request, this);
    if (!m_outputPath.isEmpty())
        m_transfer->setOutputFile(m_outputPath, m_append);
    m_transfer->setDownloadProgress([this](qint64 bytes, qint64 total, qint64 expected) {
        if (m_downloadProgress)
            m_downloadProgress(bytes, total, expected);
    });
    m_transfer->setUploadProgress([this](qint64 bytes, qint64 total, qint64 expected) {
        if (m_uploadProgress)
            m_uploadProgress(bytes, total, expected);
    });
    m_transfer->setResponseReceived([this](const URLResponse &response) { m_response = response; });
    m_transfer->setFinished([this](const Transfer::Result &result) { transferFinished(result); });
    if (isCancelled())
        m_transfer->cancel();
    else
        m_transfer->start();
}

void HTTPRequestOperation::cancel()
{
    const bool wasReady = isReady();
    Operation::cancel();
    if (!wasReady && m_transfer)
        m_transfer->cancel();
}

void HTTPRequestOperation::transferFinished(const Transfer::Result &result)
{
    if (result.response.isHTTP())
        m_response = result.response;
    m_responseData = result.body;
    if (!result.error.isNull()) {
        m_error = result.error;
    } else {
        fnd::Error error;
        m_responseObject = m_serializer->responseObjectForResponse(m_response, m_responseData, &error);
        m_error = error;
    }
    const std::shared_ptr<DispatchGroup> group = m_completionGroup;
    if (group)
        group->enter();
    if (!m_completionQueue) {
        complete();
        if (group)
            group->leave();
        finish();
        return;
    }
    // The callbacks run on the completion queue; the operation itself ends on
    // the main thread it belongs to, and it is not deleted before it ends.
    m_completionQueue->async([this, group] {
        complete();
        if (group)
            group->leave();
        fnd::Dispatch::main([this] { finish(); });
    });
}

void HTTPRequestOperation::complete()
{
    if (m_error.isNull()) {
        if (m_success)
            m_success(this, m_responseObject);
    } else if (m_failure) {
        m_failure(this, m_error);
    }
}

} // namespace net
