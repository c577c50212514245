#pragma once

#include "net/URLResponse.h"

#include <QByteArray>

namespace net {

// A stored answer: the response and its body as received.
struct CachedURLResponse {
    URLResponse response;
    QByteArray data;
};

} // namespace net
