#pragma once

#include "ui/ApplicationEvents.h"

// Starts the analytics client at launch with the application key and channel
// of the system configuration; screens and managers then record their events
// through the same client (analytics::AnalyticsClient::shared()).
class KXUMengManager : public ui::AppDidFinishLaunching {
public:
    // Answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;

    static inline const QString ConfigurationKey = QStringLiteral("友盟");
    static constexpr int ReportPolicy = 0;
};
