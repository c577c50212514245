#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

namespace net {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// What is to be sent: method, address, headers (names compared without case,
// order kept), body and the time-out after which a silent transfer gives up.
// A plain value; it is also the key material of the URL caches.
class URLRequest {
public:
    URLRequest() = default;
    explicit URLRequest(QUrl url, QByteArray method = "GET") : m_url(std::move(url)), m_method(std::move(method)) {}

    const QUrl &url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    const QByteArray &method() const { return m_method; }
    void setMethod(const QByteArray &method) { m_method = method; }

    const HeaderList &headers() const { return m_headers; }
    // The value of a header, or a null array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // Replaces every header of that name (a null value removes it).
    void setHeader(const QByteArray &name, const QByteArray &value);

    const QByteArray &body() const { return m_body; }
    void setBody(const QByteArray &body) { m_body = body; }

    // Seconds without any data moving after which the transfer fails; 0: never.
    double timeoutInterval() const { return m_timeout; }
    void setTimeoutInterval(double seconds) { m_timeout = seconds; }

private:
    QUrl m_url;
    QByteArray m_method = "GET";
    HeaderList m_headers;
    QByteArray m_body;
    double m_timeout = 60;
};

} // namespace net
