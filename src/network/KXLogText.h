#pragma once

#include <QString>
#include <QVariant>

#include "net/URLRequest.h"

// What the request stacks write to the log about requests and replies. A
// login token, a password or a signature never reaches the log: their values
// are replaced by "***" wherever they sit in the tree.
namespace KXLogText {

// Keys whose values are secrets ("userToken", "token", "password", "sign", ...).
bool isSecretKey(const QString &key);
QVariant masked(const QVariant &value);
// Compact JSON of the masked value; bytes as their length.
QString describe(const QVariant &value);
QString describeHeaders(const net::HeaderList &headers);

} // namespace KXLogText
