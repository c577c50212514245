#pragma once

#include "ui/ApplicationEvents.h"

// Admits the application's own web-bridge commands (dynamic topic, topic,
// video source, album) on news and post pages, at launch.
class KXWebSupportManager : public ui::AppDidFinishLaunching {
public:
    // Answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
};
