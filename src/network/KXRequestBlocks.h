#pragma once

#include "network/KXResponse.h"

#include "net/CachedURLResponse.h"

#include "foundation/Error.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

// The callbacks of the second request stack. Every one runs on the main
// thread; the handle is the one the starting call returned.

// Record form: the reply as the caller's record class (or the reply map).
using KXSuccess = std::function<void(const KXResponse &response, int handle)>;
using KXFailure = std::function<void(const fnd::Error &error, int handle)>;
// A download's progress: bytes of this chunk, bytes so far, bytes expected (-1: unknown).
using KXProgress = std::function<void(qint64 bytes, qint64 totalBytes, qint64 totalExpected)>;
// The stored answer of a URL cache, told before the request is sent.
using KXCacheBlock = std::function<void(const std::optional<net::CachedURLResponse> &cached, int handle)>;

// Data form: the reply's `data` (or the whole reply), or a code and a message.
using KXParamBlock = std::function<void(QVariantMap &params)>;
using KXDataSuccess = std::function<void(const QVariant &data)>;
using KXDataFailure = std::function<void(int code, const QString &message)>;
