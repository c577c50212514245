#pragma once

#include <QString>

namespace media {

class MediaBackend;

// The media engine's module (libplatform_media_module: FFmpeg and the sound
// device), loaded the first time a movie is prepared, so that a launch that
// plays nothing maps none of their libraries. It is looked for beside the
// executable only.
class MediaModule {
public:
    // The engine, loading the module on the first call; null when it cannot
    // be loaded (every later call answers the same).
    static MediaBackend *backend();
    // Whether backend() has been asked and found the module.
    static bool isLoaded();
    // Why the module could not be loaded; empty until it failed.
    static QString loadError();
    // The module's path: beside the running executable.
    static QString filePath();
};

} // namespace media
