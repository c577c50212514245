#pragma once

#include <QString>

namespace ui {

class WebEngineBackend;

// The web engine's module (libplatform_web_engine), loaded the first time a
// web view is made, so that a launch that shows no web page maps none of the
// engine's libraries. It is looked for beside the executable only.
class WebEngineModule {
public:
    // The engine's backend, loading the module on the first call; null when
    // it cannot be loaded (every later call answers the same).
    static WebEngineBackend *backend();
    // Whether backend() has been asked and found the module.
    static bool isLoaded();
    // Why the module could not be loaded; empty until it failed.
    static QString loadError();
    // The module's path: beside the running executable.
    static QString filePath();
};

} // namespace ui
