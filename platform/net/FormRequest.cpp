#include "net/FormRequest.h"

#include "net/MultipartFormData.h"
#include "net/NetError.h"
#include "net/QueryString.h"

#include "foundation/Dispatch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>

namespace net {

FormRequest::FormRequest(QUrl url, QObject *parent) : Operation(parent), m_url(std::move(url)) {}

OperationQueue &FormRequest::sharedQueue()
{
    static QPointer<OperationQueue> queue;
    if (!queue)
        queue = new OperationQueue(QCoreApplication::instance());
    return *queue;
}

void FormRequest::addRequestHeader(const QByteArray &name, const QByteArray &value)
{
    m_headers.removeIf([&](const auto &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
    m_headers.append({name, value});
}

void FormRequest::addPostValue(const QVariant &value, const QString &key)
{
    const QString text = textOf(value);
    m_values.append({key, text.isNull() ? QStringLiteral("") : text});
}

void FormRequest::addData(const QByteArray &data, const QString &fileName, const QString &contentType,
                          const QString &key)
{
    m_parts.append(DataPart{data, fileName, contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType, key});
}

QByteArray FormRequest::postBody() const
{
    if (m_parts.isEmpty()) {
        QByteArray body;
        for (const auto &[key, value] : m_values) {
            if (!body.isEmpty())
                body += '&';
            body += percentEscapeField(key).toLatin1() + '=' + percentEscapeValue(value).toLatin1();
        }
        return body;
    }
    MultipartFormData form(m_boundary);
    for (const auto &[key, value] : m_values)
        form.appendPart(value.toUtf8(), key);
    for (const DataPart &part : m_parts)
        form.appendPartWithFileData(part.data, part.key, part.fileName, part.contentType);
    return form.body();
}

QByteArray FormRequest::postContentType() const
{
    if (m_parts.isEmpty())
        return "application/x-www-form-urlencoded; charset=utf-8";
    return MultipartFormData(m_boundary).contentType();
}

QString FormRequest::responseString() const
{
    const QString encoding = m_response.textEncodingName();
    if (!encoding.isEmpty()) {
        QStringDecoder decoder(encoding.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(m_responseData);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(m_responseData);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(m_responseData);
}

void FormRequest::startAsynchronous()
{
    sharedQueue().addOperation(this);
}

void FormRequest::main()
{
    if (m_boundary.isEmpty())
        m_boundary = MultipartFormData().boundary();
    URLRequest request(m_url, m_method);
    for (const auto &[name, value] : m_headers)
        request.setHeader(name, value);
    request.setTimeoutInterval(m_timeout);
    const bool hasForm = !m_values.isEmpty() || !m_parts.isEmpty();
    if (hasForm || m_method.toUpper() != "GET") {
        request.setHeader("Content-Type", postContentType());
        request.setBody(postBody());
    }
    m_transfer = new Transfer(request, this);
    if (!m_destination.isEmpty())
        m_transfer->setOutputFile(m_destination, false);
    m_transfer->setDownloadProgress([this](qint64 bytes, qint64, qint64 expected) {
        if (m_bytesReceived)
            m_bytesReceived(*this, bytes, expected);
    });
    m_transfer->setResponseReceived([this](const URLResponse &response) { m_response = response; });
    m_transfer->setFinished([this](const Transfer::Result &result) { transferFinished(result); });
    if (isCancelled()) {
        m_transfer->cancel();
        return;
    }
    fnd::Dispatch::main(
        [this] {
            if (m_started && !isFinished())
                m_started(*this);
        },
        this);
    m_transfer->start();
}

void FormRequest::cancel()
{
    const bool wasReady = isReady();
    Operation::cancel();
    if (!wasReady && m_transfer)
        m_transfer->cancel();
}

void FormRequest::transferFinished(const Transfer::Result &result)
{
    if (result.response.isHTTP())
        m_response = result.response;
    m_responseData = result.body;
    m_error = result.error;
    if (m_error.isNull()) {
        if (m_completed)
            m_completed(*this);
    } else if (m_failed) {
        m_failed(*this);
    }
    finish();
}

} // namespace net
