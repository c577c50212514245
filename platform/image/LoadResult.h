#pragma once

#include "image/WebImage.h"

#include "foundation/Error.h"

#include <QUrl>

#include <functional>

namespace img {

// Where a delivered picture came from.
enum class CacheType { None, Disk, Memory };

// How far a load got when it reported. This loader shows no partial
// pictures, so it reports Finished (with a picture or an error) or
// Cancelled; Progress stays for callers that pass the stage on.
enum class LoadStage { Progress, Cancelled, Finished };

enum LoadOption : unsigned {
    LoadDefault = 0,
    // Keep a downloaded picture in the pixel format it was read in, rather
    // than converting it off the main thread to the format that paints fastest.
    AvoidDecode = 1u << 0,
    // Let the shared URL cache answer the request and keep the response.
    UseURLCache = 1u << 1,
};
using LoadOptions = unsigned;

// The end of one load: the picture (null when none), the address asked for,
// where the picture came from, the stage and, without a picture, why.
struct LoadResult {
    WebImage image;
    QUrl url;
    CacheType cacheType = CacheType::None;
    LoadStage stage = LoadStage::Finished;
    fnd::Error error;
};

// In net::ErrorDomain beside the transfer's codes (numbered as the phone's
// URL loading numbers it): the picture was larger than a download may be.
constexpr int ErrorDataLengthExceedsMaximum = -1103;

using LoadCompletion = std::function<void(const LoadResult &result)>;
// Bytes received so far and bytes expected in all (-1 when unknown).
using LoadProgress = std::function<void(qint64 received, qint64 expected)>;

} // namespace img
