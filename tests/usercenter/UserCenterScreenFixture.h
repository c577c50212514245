#pragma once

#include "../account/AccountScreenChecks.h"
#include "../account/ScreenFixtureHost.h"

#include "account/KXUser.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXModelTableViewController.h"
#include "network/KXRequestObject.h"
#include "support/Prosody.h"

#include "analytics/AnalyticsClient.h"
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/testing/EventLoop.h"

#include <QImage>

#include <gtest/gtest.h>

// The user centre's screens on a phone in the day theme: the application's
// navigation controller in a phone-sized host, the development server reset,
// analytics recording into the sandbox and the sample user (10001) signed in
// through the server, so that the lists' flags speak for that user.
class UserCenterScreenFixture : public accounttest::ScreenFixtureHost, protected AccountScreenChecks {
protected:
    // The suite's development server answers the chat actions only when the
    // chat server started first, whichever suite starts the server.
    static void SetUpTestSuite() { ASSERT_TRUE(testsupport::Prosody::shared().isRunning()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        KXUser::clear();
        takeOverDelegate();
        analytics::AnalyticsClient::shared().reset();
        analytics::AnalyticsClient::shared().startWithAppKey(QStringLiteral("userCenterScreensKey"), 0,
                                                             QStringLiteral("develop"));
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(ui::HostWindow::defaultSize(), navigation));
        ASSERT_NO_FATAL_FAILURE(logInSample());
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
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
    // Until the server had this many requests of the action and the screen's
    // page request has ended.
    template <class Screen>
    static bool waitForPages(const Screen *screen, const QString &action, int pages)
    {
        return ui::test::runUntil(
            [&] { return server().requestsFor(action).size() >= pages && screen->getDataHandl() == -1; }, 10000);
    }
    static QString pageParam(const QString &action, int index, const QString &name)
    {
        return paramsOf(server().requestsFor(action).at(index)).value(name).toString();
    }
    template <class Cell>
    static Cell *rowAt(KXModelTableViewController *list, int row)
    {
        ui::TableView *table = list->tableView();
        table->layoutIfNeeded();
        return dynamic_cast<Cell *>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
    }

    // The phone as a PNG in the day theme, then in the night theme, back in
    // the day theme after.
    struct DayAndNight {
        QImage day;
        QImage night;
    };
    DayAndNight shotsInBothThemes(const QString &name)
    {
        DayAndNight shots;
        ui::test::runFor(0);
        shots.day = saveShot(host.get(), m_sandbox.root(), name + "-day");
        theme->switchToTheme(KXThemeTypeNight);
        ui::test::runFor(0);
        shots.night = saveShot(host.get(), m_sandbox.root(), name + "-night");
        theme->switchToTheme(KXThemeTypeDay);
        ui::test::runFor(0);
        return shots;
    }
    QColor colorAt(const QImage &image, ui::View *view, const ui::Point &point) const
    {
        const ui::Point p = view->convertPointToView(point, window);
        return image.pixelColor(int(p.x), int(p.y));
    }
    // A point of the view in a picture of the phone rendered at FineScale.
    QColor fineColorAt(const QImage &image, ui::View *view, const ui::Point &point) const
    {
        const ui::Point p = view->convertPointToView(point, window);
        return image.pixelColor(int(p.x * FineScale), int(p.y * FineScale));
    }
    static constexpr double FineScale = 4;
    static QColor keyOnScreen(const QString &key, bool night) { return onScreen(tableColor(night, key), night); }

    BZInteractiveNavigationController *navigation = nullptr;
};
