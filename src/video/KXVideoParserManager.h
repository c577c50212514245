#pragma once

#include "ui/ApplicationEvents.h"

#include <QString>

// Keeps the video-parser script, which resolves the addresses of some video
// sources, loaded and up to date: loaded at launch, a newer version looked for
// at every activation.
class KXVideoParserManager : public ui::AppDidFinishLaunching, public ui::AppDidBecomeActive {
public:
    // Loads the installed script; answers false.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    void applicationDidBecomeActive(ui::Application *application) override;

    // The version of the installed script, which the video-script server reads
    // to answer addresses that script can resolve. No script is installed
    // yet, so it is the version the first script will carry.
    static inline const QString ScriptVersion = QStringLiteral("1.0");
};
