#pragma once

#include "video/KXVideoDatas.h"
#include "video/KXVideoResolution.h"

#include "media/MoviePlayerOptions.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// How the player turns a record and a resolution into something to play:
// the search order, a resolution's address (its own, else a concat playlist
// written for its segments), the URL rule, the stored default resolution and
// the movie's options.
namespace PlayerAddressChoice {

// With search: the resolution, then the rest (from the top down for shd,
// from sd up otherwise); without: the resolution alone.
QList<KXVideoResolution::Resolution> searchOrder(KXVideoResolution::Resolution from, bool autoSearch);

// A resolution's address: its own, else the path of the playlist written for
// its segments, else "". A segment list that is not sound (an address other
// than http(s), or holding a quote or a line break; seconds that are not a
// decimal number) writes nothing and gives "".
QString addressFor(const KXVideoDatas &video, KXVideoResolution::Resolution resolution);
// The "ffconcat version 1.0" text for the segments, or nothing when one is not sound.
std::optional<QString> concatScript(const KXArray &segments);
// Documents/video/videoFile_<sd|hd|shd>.
QString playlistPath(KXVideoResolution::Resolution resolution);

// Empty gives an empty URL; "http:", "https:" and "file://" texts are taken
// as they are, any other text as a local path.
QUrl urlForAddress(const QString &address);

// The user's default resolution; standard when never set.
KXVideoResolution::Resolution defautlResolutionType();
void setDefautlResolutionType(int resolution);

// Hardware decoding on; the network time-out from f_player_timeout seconds
// (8 when missing, 0 or not a number), in microseconds.
media::MoviePlayerOptions optionsByPelagrid();

} // namespace PlayerAddressChoice
