#pragma once

#include "foundation/Error.h"

#include <QString>

// The three error domains both request stacks report in, each failure with a
// fixed text for the user:
//   "RequestErrorDoman"   the request never reached the server,
//   "ResponseErrorDoman"  the transfer failed after that (time-out, cancel, ...),
//   "BussinessErrorDoman" the server answered, but not with success.
namespace KXHTTPError {

inline const QString RequestErrorDomain = QStringLiteral("RequestErrorDoman");
inline const QString ResponseErrorDomain = QStringLiteral("ResponseErrorDoman");
inline const QString BussinessErrorDomain = QStringLiteral("BussinessErrorDoman");

// Without a message the error has no user information at all.
fnd::Error reqeustError(int code, const QString &message = QString());
fnd::Error responseError(int code, const QString &message = QString());
fnd::Error bussinessError(int code, const QString &message = QString());

// The error itself when it is of the request domain already; otherwise a
// request-domain error with its code and localized description.
fnd::Error toRequestError(const fnd::Error &error);
// The error itself when it is of the response domain already; otherwise a
// response-domain error with its code and the text for that code.
fnd::Error toResponseError(const fnd::Error &error);
// "请求取消" for -999, "连接超时，请稍后重试" for -1001, ...; the standard text of
// an HTTP status for codes without one of their own.
QString messageForCode(int code);

} // namespace KXHTTPError
