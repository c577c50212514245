/*
 * Runs the chat client's login and passes its outcome to the caller's callbacks; the account steps
 * before it are left to subclasses.
 */
#include "im/AccountHelper.h"

#include "im/Manager.h"

#include "foundation/Log.h"

#include <utility>

AccountHelper &AccountHelper::sharedInstance()
{
    static AccountHelper helper;
    return helper;
}

// Does nothing here, so the completion never runs; a caller that waits for it needs an override.
void AccountHelper::login(const QString &, const QString &, LoginCompletion) {}

void AccountHelper::registerUser(const QString &, const QString &, LoginCompletion) {}

void AccountHelper::loginIMWithParam(const im::LoginParam &param, im::Succ success, im::Fail failure)
{
    im::Manager::shared().login(
        param,
        [success = std::move(success)] {
            fnd::log::error(QStringLiteral("login sucess"));
            // Either callback may be empty; the outcome is then only logged.
            if (success)
                success();
        },
        [failure = std::move(failure)](int code, const QString &text) {
            fnd::log::error(QStringLiteral("login failed: %1->%2").arg(code).arg(text));
            if (failure)
                failure(code, text);
        });
}
