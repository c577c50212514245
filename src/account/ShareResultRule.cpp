/*
 * Turns a share's state and error into at most one toast.
 */
#include "account/ShareResultRule.h"

#include "ui/overlays/Toast.h"

void ShareResultRule::report(share::ResponseState state, const fnd::Error &error, bool toQQ)
{
    if (state == share::ResponseState::Success) {
        ui::Toast::showSuccess(Succeeded);
        return;
    }
    // Without an error text there is nothing to report, so the states that carry none end here
    // silently.
    if (error.isNull() || error.localizedDescription().isEmpty())
        return;
    QString message = error.userInfo().value(MessageKey).toString();
    if (toQQ && error.code() == QQClientMissingCode)
        message = NoQQClient;
    ui::Toast::showError(message.isEmpty() ? Failed : message);
}
