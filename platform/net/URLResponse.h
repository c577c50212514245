#pragma once

#include "net/URLRequest.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkReply;

namespace net {

// What came back, apart from the body: for an HTTP reply its status and
// headers; a plain response (status 0, no headers) is what a cache makes up
// from stored bytes.
class URLResponse {
public:
    URLResponse() = default;
    // A plain response.
    URLResponse(QUrl url, QString mimeType, qint64 expectedContentLength, QString textEncodingName);
    // An HTTP response; MIME type, encoding and length are read from the headers.
    static URLResponse http(QUrl url, int statusCode, HeaderList headers);
    // The reply's status and headers once they are known; none before that,
    // nor for a redirect the access manager goes on to follow.
    static std::optional<URLResponse> ofFinalReply(QNetworkReply *reply);

    bool isHTTP() const { return m_statusCode > 0; }
    const QUrl &url() const { return m_url; }
    int statusCode() const { return m_statusCode; }
    const HeaderList &headers() const { return m_headers; }
    QByteArray header(const QByteArray &name) const;
    // "text/html" of "text/html; charset=utf-8".
    const QString &mimeType() const { return m_mimeType; }
    // "utf-8", or null when the reply names none.
    const QString &textEncodingName() const { return m_textEncodingName; }
    // -1 when unknown.
    qint64 expectedContentLength() const { return m_expectedContentLength; }
    // The file name the server suggests in Content-Disposition ("filename*"
    // in UTF-8 first, then "filename"), else the address's last path
    // component; the text as given, which callers must not trust as a path.
    QString suggestedFilename() const;

private:
    QUrl m_url;
    int m_statusCode = 0;
    HeaderList m_headers;
    QString m_mimeType;
    QString m_textEncodingName;
    qint64 m_expectedContentLength = -1;
};

} // namespace net
