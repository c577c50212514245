#pragma once

#include "ui/ApplicationEvents.h"

// Reports once per installation that the application was activated, so the
// server can attribute the download to a promotion.
class KXWAPSManager : public ui::AppDidFinishLaunching {
public:
    // Answers true, whatever becomes of the report.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
};
