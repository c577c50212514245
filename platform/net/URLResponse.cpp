#include "net/URLResponse.h"

#include <optional>

#include <QNetworkReply>

namespace net {

URLResponse::URLResponse(QUrl url, QString mimeType, qint64 expectedContentLength, QString textEncodingName)
    : m_url(std::move(url)), m_mimeType(std::move(mimeType)), m_textEncodingName(std::move(textEncodingName)),
      m_expectedContentLength(expectedContentLength)
{
}

std::optional<URLResponse> URLResponse::ofFinalReply(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    const int code = status.toInt();
    if (code >= 300 && code < 400 && reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
        return std::nullopt;
    HeaderList headers;
    for (const auto &pair : reply->rawHeaderPairs())
        headers.append({pair.first, pair.second});
    return http(reply->url(), code, headers);
}

URLResponse URLResponse::http(QUrl url, int statusCode, HeaderList headers)
{
    URLResponse response;
    response.m_url = std::move(url);
    response.m_statusCode = statusCode;
    response.m_headers = std::move(headers);
    const QByteArray contentType = response.header("Content-Type");
    const QList<QByteArray> parts = contentType.split(';');
    response.m_mimeType = QString::fromLatin1(parts.value(0).trimmed().toLower());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        if (parameter.toLower().startsWith("charset=")) {
            QByteArray charset = parameter.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
            response.m_textEncodingName = QString::fromLatin1(charset.toLower());
        }
    }
    bool ok = false;
    const qint64 length = response.header("Content-Length").trimmed().toLongLong(&ok);
    response.m_expectedContentLength = ok ? length : -1;
    return response;
}

QByteArray URLResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

namespace {

// The value of one parameter of a header such as
// `attachment; filename="a b.mp4"`, unquoted; null when absent.
std::optional<QByteArray> headerParameter(const QByteArray &header, const QByteArray &name)
{
    for (QByteArray part : header.split(';')) {
        part = part.trimmed();
        const qsizetype equals = part.indexOf('=');
        if (equals < 0 || part.left(equals).trimmed().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = part.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
            value = value.mid(1, value.size() - 2);
            value.replace("\\\"", "\"").replace("\\\\", "\\");
        }
        return value;
    }
    return std::nullopt;
}

} // namespace

QString URLResponse::suggestedFilename() const
{
    const QByteArray disposition = header("Content-Disposition");
    if (const auto extended = headerParameter(disposition, "filename*")) {
        // RFC 5987: charset'language'percent-encoded
        const QList<QByteArray> parts = extended->split('\'');
        if (parts.size() == 3 && parts.front().compare("UTF-8", Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(parts.back()));
    }
    if (const auto plain = headerParameter(disposition, "filename"); plain && !plain->isEmpty())
        return QString::fromUtf8(*plain);
    return m_url.fileName();
}

} // namespace net
