#pragma once

#include "im/LoginParam.h"

#include <QByteArray>

#include <optional>

// The chat login parameter as a keyed archive: "kAccountType",
// "kIdentifier", "kUserSig" (texts) and "kSdkAppId" (a number). The
// external application id is not kept.
namespace addtion_NSCoding {

QByteArray encodeWithCoder(const im::LoginParam &param);
// Nothing for bytes that are no sound archive of a map.
std::optional<im::LoginParam> initWithCoder(const QByteArray &archive);

} // namespace addtion_NSCoding
