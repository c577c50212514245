#pragma once

#include "../account/AccountScreenChecks.h"
#include "../account/ScreenFixtureHost.h"

#include "BrowserStandIn.h"

#include "../platform/analytics/RecordedEvents.h"

#include "wallet/screens/WalletScreens.h"

#include "account/KXUser.h"
#include "core/BaseViewController.h"
#include "network/KXRequestObject.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/UserDefaults.h"
#include "ui/HostWindow.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace wallettest {

// The currency screens on a phone in the day theme: the development server
// reset, analytics recording into the sandbox, the sample user (10000 of
// "a", 500 of "b") signed in through the server, the screens registered by
// name and the browser stood in for.
class WalletScreenFixture : public accounttest::ScreenFixtureHost, protected AccountScreenChecks {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        KXUser::clear();
        ASSERT_TRUE(WalletScreens::registerAll());
        // A static, so the registration runs once per process while its result is still asserted
        // for each test.
        static const bool browser =
            fnd::ClassRegistry::registerClass<BrowserStandIn, ui::ViewController>(QStringLiteral("WebVC"));
        ASSERT_TRUE(browser);
        takeOverDelegate();
        analytics::AnalyticsClient::shared().reset();
        analytics::AnalyticsClient::shared().startWithAppKey(QStringLiteral("walletScreensKey"), 0,
                                                             QStringLiteral("develop"));
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(ui::HostWindow::defaultSize(), navigation));
        ASSERT_NO_FATAL_FAILURE(logInSample());
    }
    void TearDown() override
    {
        // Requests are cancelled first and the loop runs briefly, so that late callbacks come
        // while the screens still exist. Then the window lets go of its controllers, and the host
        // is dropped after that.
        KXRequestObject::cancelall();
        ui::test::runFor(20);
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
        ui::Toast::dismiss();
        dropHost();
        analytics::AnalyticsClient::shared().reset();
        KXUser::clear();
        restoreAfterScreens();
        server().reset();
    }

    template <class Screen>
    Screen *push(Screen *screen)
    {
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
        return screen;
    }
    void popTo(ui::ViewController *screen)
    {
        // Stops at the root when the screen is not on the stack, instead of popping without end.
        while (navigation->topViewController() != screen && navigation->viewControllers().size() > 1)
            navigation->popViewControllerAnimated(false);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
    }
    static bool waitRequests(const QString &action, int count)
    {
        // Compares the server's total for the action, so further requests do no harm; gives false
        // after 10 seconds.
        return ui::test::runUntil([&] { return server().requestsFor(action).size() >= count; }, 10000);
    }
    // The analytics records of one kind ("event" or "eventEnd"), by name.
    static QStringList recorded(const QString &type) { return analyticstest::recordedEvents(type); }
    static QByteArray listReply(const QJsonArray &data)
    {
        return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson(QJsonDocument::Compact);
    }
    static void setDisplayName(const QString &currency, const QString &name)
    {
        // The key is the prefix and the currency letter: "a" is stored under "moxmoneya".
        fnd::UserDefaults::standard().setObject(name, QStringLiteral("moxmoney") + currency);
    }

    // Null until openNavigatedHost() fills it in during SetUp().
    ui::NavigationController *navigation = nullptr;
};

} // namespace wallettest
