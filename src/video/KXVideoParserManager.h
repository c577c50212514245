#pragma once

#include "ui/ApplicationEvents.h"

// Keeps the video-parser script, which resolves the addresses of some video
// sources, loaded and up to date: loaded at launch, a newer version looked for
// at every activation.
class KXVideoParserManager : public ui::AppDidFinishLaunching, public ui::AppDidBecomeActive {
public:
    // Loads the installed script; answers false.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    void applicationDidBecomeActive(ui::Application *application) override;
};
