#pragma once

#include "net/MultipartFormData.h"
#include "net/URLRequest.h"

#include "foundation/Error.h"

#include <QSet>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace net {

// Builds requests from an address and a parameter map, flattened by the rule
// of QueryString.h: for GET, HEAD and DELETE as the query string, otherwise
// as a URL-encoded form body, or as multipart form data when the caller adds
// parts. Every request carries the serializer's headers (a User-Agent naming
// the application and the phone unless replaced) and time-out.
class HTTPRequestSerializer {
public:
    using FormBuilder = std::function<void(MultipartFormData &)>;

    HTTPRequestSerializer();

    void setValueForHTTPHeaderField(const QByteArray &value, const QByteArray &field);
    QByteArray valueForHTTPHeaderField(const QByteArray &field) const;
    const HeaderList &HTTPRequestHeaders() const { return m_headers.headers(); }

    double timeoutInterval() const { return m_timeout; }
    void setTimeoutInterval(double seconds) { m_timeout = seconds; }

    // Methods whose parameters go into the address.
    const QSet<QByteArray> &HTTPMethodsEncodingParametersInURI() const { return m_queryMethods; }

    // Nothing, with ErrorBadURL, when the address is not an absolute http(s) URL.
    std::optional<URLRequest> requestWithMethod(const QByteArray &method, const QString &urlString,
                                                const QVariantMap &parameters, fnd::Error *error = nullptr) const;
    // Every parameter becomes a text part, followed by the builder's parts.
    std::optional<URLRequest> multipartFormRequestWithMethod(const QByteArray &method, const QString &urlString,
                                                             const QVariantMap &parameters, const FormBuilder &build,
                                                             fnd::Error *error = nullptr) const;

    // The platform's default: "<application>/<version> (<model>; iOS <system>; Scale/<scale>)".
    static QByteArray defaultUserAgent();

private:
    std::optional<URLRequest> baseRequest(const QByteArray &method, const QString &urlString, fnd::Error *error) const;

    URLRequest m_headers; // holds the default headers only
    double m_timeout = 60;
    QSet<QByteArray> m_queryMethods{"GET", "HEAD", "DELETE"};
};

} // namespace net
