/*
 * Reduces a record's many per-resolution fields to one address and one size for each resolution. A
 * resolution comes either as a single address or as a list of segments, and a single address that
 * is not blank wins. address() and size() make the same test, so the size read belongs to the form
 * the address came from; change one and the other has to follow. The switches have no default, so
 * a new enumerator needs its own case in each.
 */
#include "video/KXVideoResolution.h"

#include "video/KXVideoDataSizes.h"
#include "video/KXVideoDataURLs.h"
#include "video/KXVideoDataURLsMulti.h"

namespace {

const KXArrayOf<KXVideoDataURLsMulti> *videoResolutionSegments(const KXVideoDataURLs &urls,
                                                                KXVideoResolution::Resolution resolution)
{
    return &KXVideoResolution::segments(urls, resolution);
}

QString videoResolutionSingle(const KXVideoDataURLs &urls, KXVideoResolution::Resolution resolution)
{
    return KXVideoResolution::singleAddress(urls, resolution);
}

QString videoResolutionFirstSegment(const KXVideoDataURLs &urls, KXVideoResolution::Resolution resolution)
{
    const KXArrayOf<KXVideoDataURLsMulti> *segments = videoResolutionSegments(urls, resolution);
    if (!segments)
        return {};
    // Blank segments are passed over: for the addresses " " and " a " the answer is "a".
    for (qsizetype i = 0; i < segments->size(); ++i) {
        const auto segment = segments->recordAt(i);
        if (segment && !segment->url.trimmed().isEmpty())
            return segment->url.trimmed();
    }
    return {};
}

// "1024 " gives 1024 and "0" gives 0, while "", "12k" and "-5" give -1, the mark for a size that
// is not stated.
qint64 videoResolutionBytes(const QString &text)
{
    bool ok = false;
    const qint64 bytes = text.trimmed().toLongLong(&ok);
    return ok && bytes >= 0 ? bytes : -1;
}

} // namespace

namespace KXVideoResolution {

QString singleAddress(const KXVideoDataURLs &urls, Resolution resolution)
{
    switch (resolution) {
    case SD:
        return urls.sd;
    case HD:
        return urls.hd;
    case SHD:
        return urls.shd;
    }
    return {};
}

// The reference points into `urls` and is good only as long as that record lives.
const KXArrayOf<KXVideoDataURLsMulti> &segments(const KXVideoDataURLs &urls, Resolution resolution)
{
    switch (resolution) {
    case SD:
        return urls.multi_mp4_sd;
    case HD:
        return urls.multi_mp4_hd;
    case SHD:
        break;
    }
    return urls.multi_mp4_shd;
}

QList<Resolution> all() { return {SD, HD, SHD}; }

QString key(Resolution resolution)
{
    switch (resolution) {
    case SD:
        return QStringLiteral("sd");
    case HD:
        return QStringLiteral("hd");
    case SHD:
        return QStringLiteral("shd");
    }
    return {};
}

QString title(Resolution resolution)
{
    switch (resolution) {
    case SD:
        return QStringLiteral("标清");
    case HD:
        return QStringLiteral("高清");
    case SHD:
        return QStringLiteral("超清");
    }
    return {};
}

QString address(const KXVideoDatas &video, Resolution resolution)
{
    if (!video.video_urls)
        return {};
    const QString single = videoResolutionSingle(*video.video_urls, resolution).trimmed();
    return single.isEmpty() ? videoResolutionFirstSegment(*video.video_urls, resolution) : single;
}

qint64 size(const KXVideoDatas &video, Resolution resolution)
{
    if (!video.video_sizes || !video.video_urls)
        return -1;
    const KXVideoDataSizes &sizes = *video.video_sizes;
    // A resolution with no address at all also reads the multi field, so a size other than -1 does
    // not prove that there is something to download.
    const bool single = !videoResolutionSingle(*video.video_urls, resolution).trimmed().isEmpty();
    switch (resolution) {
    case SD:
        return videoResolutionBytes(single ? sizes.sd : sizes.multi_mp4_sd);
    case HD:
        return videoResolutionBytes(single ? sizes.hd : sizes.multi_mp4_hd);
    case SHD:
        return videoResolutionBytes(single ? sizes.shd : sizes.multi_mp4_shd);
    }
    return -1;
}

QList<Resolution> withAddress(const KXVideoDatas &video)
{
    QList<Resolution> found;
    // The order of all() is the order of the answer; a record without video_urls gives an empty
    // list.
    for (Resolution resolution : all()) {
        if (!address(video, resolution).isEmpty())
            found.append(resolution);
    }
    return found;
}

} // namespace KXVideoResolution
