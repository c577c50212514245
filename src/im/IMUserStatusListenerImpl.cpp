/*
 * Reacts to a forced logout by counting the event and ending the chat login, and offers a
 * one-button alert.
 */
#include "im/IMUserStatusListenerImpl.h"

#include "analytics/AnalyticsClient.h"
#include "core/KXAppEngine.h"
#include "core/KXIMManagerProtocol.h"
#include "im/ImAlerts.h"

namespace {

const QString kForceOfflineEvent = QStringLiteral("message_onForceOffline");
const QString kAlertButton = QStringLiteral("返回");

} // namespace

void IMUserStatusListenerImpl::onForceOffline()
{
    analytics::AnalyticsClient::shared().event(kForceOfflineEvent);
    // Without a chat manager there is no login to end, and just the event is counted.
    if (const auto manager = KXAppEngine::imManager())
        manager->logOutIm();
}

ui::AlertView *IMUserStatusListenerImpl::showAlert(const QString &title, const QString &message)
{
    auto *alert = new ui::AlertView(title, message, kAlertButton);
    alert->setClicked(this, [this](ui::AlertView &shown, int index) { alertViewClickedButtonAtIndex(shown, index); });
    // Null means the alert found no screen and is already due for deletion.
    return imalerts::showOrDrop(alert) ? alert : nullptr;
}

void IMUserStatusListenerImpl::alertViewClickedButtonAtIndex(ui::AlertView &, int) {}
