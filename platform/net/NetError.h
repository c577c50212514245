#pragma once

#include "foundation/Error.h"

#include <QNetworkReply>
#include <QString>

// Why a transfer failed, in one vocabulary for every client of this layer.
// The codes follow the phone platform's URL-loading codes, because the
// application's messages are keyed by them (-1001 is a time-out everywhere).
namespace net {

inline const QString ErrorDomain = QStringLiteral("net.URLError");
// The HTTP status of a reply that was refused because of its status, in the
// error's user information.
inline const QString StatusCodeKey = QStringLiteral("statusCode");

enum ErrorCode : int {
    ErrorUnknown = -1,
    ErrorCancelled = -999,
    ErrorBadURL = -1000,
    ErrorTimedOut = -1001,
    ErrorUnsupportedURL = -1002,
    ErrorCannotFindHost = -1003,
    ErrorCannotConnectToHost = -1004,
    ErrorNetworkConnectionLost = -1005,
    ErrorNotConnectedToInternet = -1009,
    ErrorBadServerResponse = -1011,
    ErrorCannotDecodeContentData = -1016,
    ErrorCannotParseResponse = -1017,
    ErrorCannotWriteToFile = -3003,
};

fnd::Error makeError(int code, const QString &description, QVariantMap userInfo = {});

// The error of a reply that ended with a network error (not an HTTP status).
ErrorCode codeForReplyError(QNetworkReply::NetworkError error);

// A failed connection as opposed to a failure after the server answered:
// nothing reached the server, or the route to it is gone.
bool isConnectionFailure(const fnd::Error &error);

// The standard lower-case text of an HTTP status ("not found", "internal
// server error"), or the text of its class for codes without one.
QString localizedStringForStatusCode(int statusCode);

} // namespace net
