#pragma once

#include <QString>

// The vocabulary of the movie player: states, load flags, finish reasons and
// the names of the notifications it posts (each with the player as object).
namespace media {

enum class ScalingMode {
    AspectFit,  // the whole picture, bars where the shapes differ
    AspectFill, // the whole view, the picture's overflow cut off
    Fill,       // the whole view, the picture stretched
};

enum class PlaybackState : int {
    Stopped = 0,
    Playing = 1,
    Paused = 2,
    Interrupted = 3,
};

// Flags; Stalled comes alone.
enum LoadStateFlag : int {
    LoadStateUnknown = 0,
    LoadStatePlayable = 1,
    LoadStatePlaythroughOK = 2,
    LoadStateStalled = 4,
};
using LoadState = int;

enum class FinishReason : int {
    Ended = 0,
    Error = 1,
    UserExited = 2,
};

inline const QString LoadStateDidChangeNotification =
    QStringLiteral("MoviePlayerLoadStateDidChangeNotification");
inline const QString PlaybackStateDidChangeNotification =
    QStringLiteral("MoviePlayerPlaybackStateDidChangeNotification");
inline const QString PlaybackDidFinishNotification =
    QStringLiteral("MoviePlayerPlaybackDidFinishNotification");
inline const QString IsPreparedToPlayDidChangeNotification =
    QStringLiteral("MoviePlayerIsPreparedToPlayDidChangeNotification");

// The finish notification's reason (an int of FinishReason), under the
// platform media framework's key that callers already read, and under ours.
inline const QString PlatformFinishReasonKey =
    QStringLiteral("MPMoviePlayerPlaybackDidFinishReasonUserInfoKey");
inline const QString FinishReasonKey = QStringLiteral("MoviePlayerPlaybackDidFinishReasonUserInfoKey");
// With FinishReason::Error: the fnd::Error that ended playback.
inline const QString FinishErrorKey = QStringLiteral("error");

} // namespace media
