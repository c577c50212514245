/*
 * Turns a video record and a chosen resolution into an address the player can open. addressFor
 * prefers the resolution's single address, and otherwise writes its segments into a playlist file
 * and returns that path; urlForAddress then makes a URL from either result. An empty string stands
 * for "nothing playable" along the whole path, so a caller can move on to the next entry of
 * searchOrder. The default resolution is kept in the user defaults, and the movie options are
 * built separately.
 */
#include "video/PlayerAddressChoice.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"

#include "foundation/AtomicFile.h"
#include "foundation/UserDefaults.h"

#include <QRegularExpression>

#include <optional>

namespace PlayerAddressChoice {

namespace {

// The spelling is part of the stored data: changing it would lose the choice users have already
// saved.
const QString kDefaultResolutionKey = QStringLiteral("defautlResolutionType");
constexpr qint64 kPlayerDefaultTimeoutSeconds = 8;

// The values go unescaped into a line-based script. A quote would end the file name early and a
// line break would start a new directive. For the seconds, "10" and "9.5" pass, while ".5", "-1"
// and an empty text do not.
bool soundSegment(const KXVideoDataURLsMulti &segment)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    const QString &url = segment.url;
    const bool web = url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
    return web && !url.contains(u'\'') && !url.contains(u'\r') && !url.contains(u'\n') &&
           decimal.match(segment.seconds).hasMatch();
}

} // namespace

QList<KXVideoResolution::Resolution> searchOrder(KXVideoResolution::Resolution from, bool autoSearch)
{
    using R = KXVideoResolution::Resolution;
    if (!autoSearch)
        return {from};
    switch (from) {
    case KXVideoResolution::SHD:
        return {R::SHD, R::HD, R::SD};
    case KXVideoResolution::HD:
        return {R::HD, R::SD, R::SHD};
    case KXVideoResolution::SD:
        return {R::SD, R::HD, R::SHD};
    }
    return {from};
}

// One unsound segment refuses the whole list, as leaving it out would play the video with a gap.
// An empty list gives just the header line, which is why addressFor checks for that first.
std::optional<QString> concatScript(const KXArray &segments)
{
    QString script = QStringLiteral("ffconcat version 1.0");
    for (const KXArray::Item &item : segments) {
        const auto segment = std::dynamic_pointer_cast<KXVideoDataURLsMulti>(item.record());
        if (!segment || !soundSegment(*segment))
            return std::nullopt;
        // Both values are filled in by one arg call. Chained calls would search the inserted
        // address again and could take an escape such as %20 in it for a place marker.
        script += QStringLiteral("\nfile '%1'\nduration %2").arg(segment->url, segment->seconds);
    }
    return script;
}

QString playlistPath(KXVideoResolution::Resolution resolution)
{
    return KXCommons::getVideoCacheWithName(QStringLiteral("videoFile_") + KXVideoResolution::key(resolution));
}

QString addressFor(const KXVideoDatas &video, KXVideoResolution::Resolution resolution)
{
    // A record without addresses gives the same empty answer as a resolution that has none.
    if (!video.video_urls)
        return {};
    const QString single = KXVideoResolution::singleAddress(*video.video_urls, resolution);
    if (!KXCommons::judgeNil(single))
        return single;
    const KXArray &segments = KXVideoResolution::segments(*video.video_urls, resolution);
    if (segments.isEmpty())
        return {};
    const std::optional<QString> script = concatScript(segments);
    if (!script)
        return {};
    // The path depends on the resolution alone, so the playlist of another video at the same
    // resolution replaces this one. The address is meant for use now, not for keeping.
    const QString path = playlistPath(resolution);
    // A failed write returns nothing, since the file at that path could be missing or belong to an
    // earlier video.
    if (!fnd::AtomicFile::writeFile(path, script->toUtf8()))
        return {};
    return path;
}

QUrl urlForAddress(const QString &address)
{
    if (address.isEmpty())
        return {};
    // https too: taken as a local path it would name a file that never plays.
    if (address.startsWith(QLatin1String("http:")) || address.startsWith(QLatin1String("https:")) ||
        address.startsWith(QLatin1String("file://")))
        return QUrl(address);
    return QUrl(QStringLiteral("file://") + address);
}

KXVideoResolution::Resolution defautlResolutionType()
{
    const qint64 stored = fnd::UserDefaults::standard().objectForKey(kDefaultResolutionKey).toLongLong();
    // Anything outside the range from SD to SHD falls back to SD, so the cast below cannot produce
    // an unknown resolution. The setter stores its number unchecked and relies on this test.
    if (stored < KXVideoResolution::SD || stored > KXVideoResolution::SHD)
        return KXVideoResolution::SD;
    return KXVideoResolution::Resolution(stored);
}

void setDefautlResolutionType(int resolution)
{
    auto &defaults = fnd::UserDefaults::standard();
    defaults.setObject(qint64(resolution), kDefaultResolutionKey);
    defaults.synchronize();
}

media::MoviePlayerOptions optionsByPelagrid()
{
    media::MoviePlayerOptions options = media::MoviePlayerOptions::defaultOptions();
    options.setPlayerOptionIntValue(QStringLiteral("videotoolbox"), 1);
    bool ok = false;
    qint64 seconds = KXAppEngine::stringForUCMKey(QStringLiteral("f_player_timeout")).toLongLong(&ok);
    // Missing or non-numeric text leaves ok false and gives 8 seconds, and so does an explicit 0.
    // A configured "15" is passed on as 15000000.
    if (!ok || seconds == 0)
        seconds = kPlayerDefaultTimeoutSeconds;
    options.setFormatOptionIntValue(QStringLiteral("timeout"), seconds * 1000000);
    return options;
}

} // namespace PlayerAddressChoice
