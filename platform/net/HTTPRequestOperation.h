#pragma once

#include "net/DispatchGroup.h"
#include "net/HTTPResponseSerializer.h"
#include "net/Operation.h"
#include "net/Transfer.h"
#include "net/URLRequest.h"
#include "net/URLResponse.h"

#include "foundation/Error.h"
#include "foundation/Queue.h"

#include <functional>
#include <memory>

namespace net {

// One request run as an operation: sent when a queue starts it, its reply
// checked and decoded by the response serializer, and the outcome handed to
// the success or the failure callback on the completion queue (the main
// thread when none is set). The body can go to a file instead of memory.
class HTTPRequestOperation : public Operation {
    Q_OBJECT
public:
    using Success = std::function<void(HTTPRequestOperation *operation, const QVariant &responseObject)>;
    using Failure = std::function<void(HTTPRequestOperation *operation, const fnd::Error &error)>;
    using Progress = Transfer::Progress;

    explicit HTTPRequestOperation(URLRequest request, QObject *parent = nullptr);
    ~HTTPRequestOperation() override;

    const URLRequest &request() const { return m_request; }
    // Known once the reply's headers are in.
    const URLResponse &response() const { return m_response; }
    const QByteArray &responseData() const { return m_responseData; }
    QString responseString() const;
    const QVariant &responseObject() const { return m_responseObject; }
    const fnd::Error &error() const { return m_error; }

    void setResponseSerializer(std::shared_ptr<const HTTPResponseSerializer> serializer);
    void setCompletionQueue(std::shared_ptr<fnd::Queue> queue) { m_completionQueue = std::move(queue); }
    // The group is entered when the outcome is known and left once the
    // callback has run on the completion queue.
    void setCompletionGroup(std::shared_ptr<DispatchGroup> group) { m_completionGroup = std::move(group); }
    void setCompletionBlockWithSuccess(Success success, Failure failure);
    void setDownloadProgressBlock(Progress progress) { m_downloadProgress = std::move(progress); }
    void setUploadProgressBlock(Progress progress) { m_uploadProgress = std::move(progress); }
    // Where a successful body is written: appended to the file or replacing it.
    void setOutputFile(const QString &path, bool append);
    const QString &outputFile() const { return m_outputPath; }

    void cancel() override;

protected:
    void main() override;

private:
    void transferFinished(const Transfer::Result &result);
    void complete();

    URLRequest m_request;
    URLResponse m_response;
    QByteArray m_responseData;
    QVariant m_responseObject;
    fnd::Error m_error;
    std::shared_ptr<const HTTPResponseSerializer> m_serializer;
    std::shared_ptr<fnd::Queue> m_completionQueue;
    std::shared_ptr<DispatchGroup> m_completionGroup;
    Success m_success;
    Failure m_failure;
    Progress m_downloadProgress;
    Progress m_uploadProgress;
    QString m_outputPath;
    bool m_append = false;
    Transfer *m_transfer = nullptr;
};

} // namespace net
