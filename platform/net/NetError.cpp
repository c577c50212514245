#include "net/NetError.h"

#include <QHash>

namespace net {

fnd::Error makeError(int code, const QString &description, QVariantMap userInfo)
{
    if (!description.isEmpty())
        userInfo.insert(fnd::Error::LocalizedDescriptionKey, description);
    return fnd::Error(ErrorDomain, code, userInfo);
}

ErrorCode codeForReplyError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return ErrorUnknown;
    case QNetworkReply::ConnectionRefusedError:
        return ErrorCannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
        return ErrorNetworkConnectionLost;
    case QNetworkReply::HostNotFoundError:
        return ErrorCannotFindHost;
    case QNetworkReply::TimeoutError:
        return ErrorTimedOut;
    case QNetworkReply::OperationCanceledError:
        return ErrorCancelled;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return ErrorNotConnectedToInternet;
    case QNetworkReply::ProtocolUnknownError:
        return ErrorUnsupportedURL;
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return ErrorBadServerResponse;
    default:
        return ErrorUnknown;
    }
}

bool isConnectionFailure(const fnd::Error &error)
{
    if (error.domain() != ErrorDomain)
        return false;
    switch (error.code()) {
    case ErrorCannotFindHost:
    case ErrorCannotConnectToHost:
    case ErrorNotConnectedToInternet:
        return true;
    default:
        return false;
    }
}

QString localizedStringForStatusCode(int statusCode)
{
    static const QHash<int, QString> texts = {
        {100, "continue"},
        {101, "switching protocols"},
        {200, "no error"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "needs proxy"},
        {307, "temporarily redirected"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {416, "requested range not satisfiable"},
        {417, "expectation failed"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    };
    const auto found = texts.constFind(statusCode);
    if (found != texts.constEnd())
        return found.value();
    if (statusCode >= 100 && statusCode < 200)
        return QStringLiteral("informational");
    if (statusCode >= 200 && statusCode < 300)
        return QStringLiteral("success");
    if (statusCode >= 300 && statusCode < 400)
        return QStringLiteral("redirected");
    if (statusCode >= 400 && statusCode < 500)
        return QStringLiteral("client error");
    return QStringLiteral("server error");
}

} // namespace net
