#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include "net/URLRequest.h"

// What the request stacks write to the log about requests and replies. A
// login token, a password or a signature never reaches the log: their values
// are replaced by "***" wherever they sit in the tree.
namespace KXLogText {

// Keys whose values are secrets ("userToken", "token", "password", "sign",
// the chat signatures "sig" and "UserSig", ...);
// a bracketed form name ("params[password]") is judged by its innermost key.
bool isSecretKey(const QString &key);
QVariant masked(const QVariant &value);
// Compact JSON of the masked value; bytes as their length.
QString describe(const QVariant &value);
QString describeHeaders(const net::HeaderList &headers);
// The address with the values of secret query fields masked: a GET carries
// the whole envelope, token and signature included, in its query.
QString describeURL(const QUrl &url);

} // namespace KXLogText
