#pragma once

#include "ChatLoginFixture.h"

#include "im/GlobalData.h"
#include "im/MyCommOperation.h"

#include "support/Prosody.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/overlays/AlertView.h"
#include "ui/testing/EventLoop.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

namespace imtest {

// The facade against the test's chat server: a screen for its alerts, and
// fresh accounts logged in on the application's chat client through it.
class CommOperationFixture : public ChatLoginFixture {
protected:
    void SetUp() override
    {
        ChatLoginFixture::SetUp();
        ui::Animation::setCompleteImmediately(true);
        host = std::make_unique<ui::HostWindow>();
    }
    void TearDown() override
    {
        ChatLoginFixture::TearDown();
        host.reset();
        ui::Animation::setCompleteImmediately(false);
    }

    static QString newUser(const char *prefix)
    {
        static int serial = 0;
        return QStringLiteral("%1%2n%3").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid()).arg(++serial);
    }
    // Logs the application's chat client in as a new account, the chat
    // store's own; the failure code, 0 on success.
    static int logInFresh(const QString &user)
    {
        const QString password = QStringLiteral("pw-") + user;
        if (!testsupport::Prosody::shared().registerAccount(user, password))
            return -2;
        int code = -1;
        MyCommOperation::shareInstance().autoLogin({"kx", user, password, "", 1400000001}, [&] { code = 0; },
                                                   [&](int c, const QString &) { code = c; });
        if (!QTest::qWaitFor([&] { return code != -1; }, 20000) || code != 0)
            return code;
        store().setMe(user);
        store().setIsLogined(true);
        return 0;
    }
    static std::vector<ui::AlertView *> alertsTitled(const QString &title)
    {
        std::vector<ui::AlertView *> found;
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts()) {
            if (alert->title() == title)
                found.push_back(alert);
        }
        return found;
    }

    std::unique_ptr<ui::HostWindow> host;
};

} // namespace imtest
