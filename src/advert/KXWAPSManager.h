#pragma once

#include "ui/ApplicationEvents.h"

#include <QPointer>
#include <QString>

namespace net {
class HTTPRequestOperation;
}

// Reports once per installation that the application was activated, so the
// server can attribute the download to a promotion. The user default
// "WP_FirstLaunch" marks that the report was started: it is set before any
// answer, so a failed report is never repeated.
class KXWAPSManager : public ui::AppDidFinishLaunching {
public:
    static inline const QString FirstLaunchKey = QStringLiteral("WP_FirstLaunch");

    // Starts the report unless it was started before; answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    // Sends "report.add" (module "ad", type "promotionDownloadConfirm") with
    // the identifier and address as JSON, unless one is still under way.
    void WPActivateWithIdfaMacIp(const QString &idfa, const QString &mac);

    // The report in flight; none once it has finished.
    net::HTTPRequestOperation *operation() const { return m_operation; }

private:
    QPointer<net::HTTPRequestOperation> m_operation;
};
