#pragma once

#include "network/KXHTTPManager.h"

#include <QString>
#include <QVariant>

#include <functional>

// The user centre's actions on the newer request stack.
namespace KXHTTPManagerUserRoot {

// "coins.nametype" to the user server: success gets the reply's `data` (the
// names by currency key, also kept as the display names); failure the
// code and "请求失败，请稍后重试" for a refusal, or the transfer error's code
// and text. Either block may be empty.
net::HTTPRequestOperation *coinsTypeNameSuccess(std::function<void(const QVariant &data)> success,
                                                std::function<void(int code, const QString &message)> failure);

} // namespace KXHTTPManagerUserRoot
