#include "net/HTTPRequestSerializer.h"

#include "net/NetError.h"
#include "net/QueryString.h"

#include "foundation/Device.h"

#include <QCoreApplication>
#include <QUrlQuery>

namespace net {

HTTPRequestSerializer::HTTPRequestSerializer()
{
    m_headers.setHeader("User-Agent", defaultUserAgent());
}

QByteArray HTTPRequestSerializer::defaultUserAgent()
{
    const fnd::Device device = fnd::Device::current();
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = QStringLiteral("companion");
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("1.0");
    return QStringLiteral("%1/%2 (%3; iOS %4; Scale/%5)")
        .arg(application, version, device.model(), device.systemVersion(),
             QString::number(device.scale() > 0 ? device.scale() : 2.0, 'f', 2))
        .toUtf8();
}

void HTTPRequestSerializer::setValueForHTTPHeaderField(const QByteArray &value, const QByteArray &field)
{
    m_headers.setHeader(field, value);
}

QByteArray HTTPRequestSerializer::valueForHTTPHeaderField(const QByteArray &field) const
{
    return m_headers.header(field);
}

std::optional<URLRequest> HTTPRequestSerializer::baseRequest(const QByteArray &method, const QString &urlString,
                                                             fnd::Error *error) const
{
    const QUrl url(urlString, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        if (error)
            *error = makeError(ErrorBadURL, QStringLiteral("bad URL: %1").arg(urlString));
        return std::nullopt;
    }
    URLRequest request(url, method.toUpper());
    for (const auto &[name, value] : m_headers.headers())
        request.setHeader(name, value);
    request.setTimeoutInterval(m_timeout);
    return request;
}

std::optional<URLRequest> HTTPRequestSerializer::requestWithMethod(const QByteArray &method, const QString &urlString,
                                                                   const QVariantMap &parameters,
                                                                   fnd::Error *error) const
{
    std::optional<URLRequest> request = baseRequest(method, urlString, error);
    if (!request)
        return std::nullopt;
    const QString query = queryString(parameters);
    if (m_queryMethods.contains(request->method())) {
        if (!query.isEmpty()) {
            QUrl url = request->url();
            const QString existing = url.query(QUrl::FullyEncoded);
            url.setQuery(existing.isEmpty() ? query : existing + QLatin1Char('&') + query, QUrl::StrictMode);
            request->setUrl(url);
        }
    } else {
        if (!request->hasHeader("Content-Type"))
            request->setHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        request->setBody(query.toUtf8());
    }
    return request;
}

std::optional<URLRequest> HTTPRequestSerializer::multipartFormRequestWithMethod(const QByteArray &method,
                                                                                const QString &urlString,
                                                                                const QVariantMap &parameters,
                                                                                const FormBuilder &build,
                                                                                fnd::Error *error) const
{
    std::optional<URLRequest> request = baseRequest(method, urlString, error);
    if (!request)
        return std::nullopt;
    MultipartFormData form;
    for (const QueryPair &pair : queryPairs(parameters))
        form.appendPart(textOf(pair.value).toUtf8(), pair.field);
    if (build)
        build(form);
    request->setHeader("Content-Type", form.contentType());
    request->setBody(form.body());
    return request;
}

} // namespace net
