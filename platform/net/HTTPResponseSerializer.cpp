#include "net/HTTPResponseSerializer.h"

#include "net/JSONSerialization.h"
#include "net/NetError.h"

namespace net {

QSet<int> HTTPResponseSerializer::defaultStatusCodes()
{
    QSet<int> codes;
    for (int code = 200; code < 300; ++code)
        codes.insert(code);
    return codes;
}

bool HTTPResponseSerializer::validateResponse(const URLResponse &response, const QByteArray &data,
                                              fnd::Error *error) const
{
    if (!response.isHTTP())
        return true;
    bool valid = true;
    fnd::Error found;
    if (m_contentTypes && !data.isEmpty() && !m_contentTypes->contains(response.mimeType())) {
        found = makeError(ErrorCannotDecodeContentData,
                          QStringLiteral("Request failed: unacceptable content-type: %1").arg(response.mimeType()),
                          {{StatusCodeKey, response.statusCode()}});
        valid = false;
    }
    if (!m_statusCodes.contains(response.statusCode())) {
        found = makeError(ErrorBadServerResponse,
                          QStringLiteral("Request failed: %1 (%2)")
                              .arg(localizedStringForStatusCode(response.statusCode()))
                              .arg(response.statusCode()),
                          {{StatusCodeKey, response.statusCode()}});
        valid = false;
    }
    if (!valid && error)
        *error = found;
    return valid;
}

QVariant HTTPResponseSerializer::responseObjectForResponse(const URLResponse &response, const QByteArray &data,
                                                           fnd::Error *error) const
{
    validateResponse(response, data, error);
    return QVariant(data);
}

JSONResponseSerializer::JSONResponseSerializer()
{
    setAcceptableContentTypes(QSet<QString>{"application/json", "text/json", "text/javascript"});
}

QVariant JSONResponseSerializer::responseObjectForResponse(const URLResponse &response, const QByteArray &data,
                                                           fnd::Error *error) const
{
    if (!validateResponse(response, data, error))
        return QVariant();
    if (data.trimmed().isEmpty())
        return QVariant();
    fnd::Error parseError;
    const std::optional<QVariant> parsed = json::parse(data, false, &parseError);
    if (!parsed) {
        if (error)
            *error = makeError(ErrorCannotParseResponse, parseError.localizedDescription());
        return QVariant();
    }
    return m_removeNulls ? json::removingNullValues(*parsed) : *parsed;
}

} // namespace net
