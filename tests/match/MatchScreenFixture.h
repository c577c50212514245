/*
 * Builds canned schedule replies and drives match screens against them in a test window. Rows are
 * grouped into days, the days are wrapped in a reply, and a test hands that to the shared server
 * under ScheduleAction. It then pushes a screen, waits for its requests and for the list to
 * settle, and reads back what was sent. Pushing needs the navigation controller that SetUp opens,
 * and TearDown resets process-wide state such as the clock, the user source and the forced network
 * status.
 */
#pragma once

#include "../account/ScreenFixtureHost.h"

#include "match/GameEventMatchListVC.h"

#include "core/KXClock.h"
#include "core/kxrefresh.h"
#include "network/KXRequestObject.h"
#include "network/KXRequestUser.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace matchtest {

inline const QString ScheduleAction = QStringLiteral("competition.schedules");

// A match row of a scripted schedule reply.
inline QJsonObject row(const QString &id, const QString &compId, qint64 timestamp, int status = 0)
{
    // Status goes out as text and the timestamp as a JSON number. The teams and their 3 to 1 score
    // are the same in each row, so tests tell rows apart by id, competition, time or status.
    return QJsonObject{{"match_id", id},
                       {"status", QString::number(status)},
                       {"time", "19:00"},
                       {"comments", "5"},
                       {"timestamp", double(timestamp)},
                       {"teams", QJsonArray{QJsonObject{{"name", "A"}, {"score", "3"}}, QJsonObject{{"name", "B"}, {"score", "1"}}}},
                       {"competitions", QJsonObject{{"comp_id", compId}, {"name", "联赛" + compId}}}};
}

inline QJsonObject day(const QString &title, const QJsonArray &matches, bool current = false)
{
    return QJsonObject{{"title", title}, {"is_current", current ? "1" : "0"}, {"match", matches}};
}

// The direction is "old" whatever was asked for. An empty array of days makes a successful reply
// with nothing in it, which serves as the end of the paging.
inline QByteArray reply(const QJsonArray &days)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", QJsonObject{{"direction", "old"}, {"list", days}}}})
        .toJson(QJsonDocument::Compact);
}

// A fresh sandbox, the development server reset, the engine taken over and
// a phone-sized host with a navigation controller; the clock back after.
class MatchScreenFixture : public accounttest::ScreenFixtureHost {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        takeOverDelegate();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(ui::HostWindow::defaultSize(), navigation));
    }
    void TearDown() override
    {
        // Requests are cancelled first and the event loop gets a short run, so that pending work
        // finishes while the screen still exists. The screen then leaves the window before the
        // host is dropped.
        KXRequestObject::cancelall();
        ui::test::runFor(20);
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
        ui::Toast::dismiss();
        dropHost();
        restoreAfterScreens();
        KXClock::setNowProvider({});
        KXRequestUser::setSource(nullptr);
        fnd::Reachability::shared().setForcedStatus(std::nullopt);
        server().reset();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // Even without animation the screen reaches Appeared through the event loop, hence the wait. A
    // timeout is recorded as a failure but does not stop the calling test.
    void push(ui::ViewController *screen)
    {
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
    }
    static bool waitRequests(const QString &action, int count)
    {
        return ui::test::runUntil([&] { return server().requestsFor(action).size() >= count; }, 20000);
    }
    static bool waitIdle(GameEventMatchListVC *list)
    {
        // Both conditions are needed: no request handle is held (-1) and the pull-down header has
        // stopped refreshing.
        return ui::test::runUntil(
            [list] { return list->getDataHandl() == -1 && !kxrefresh::headerRefreshing(list->tableView()); }, 20000);
    }
    static QJsonObject lastParams(const QString &action)
    {
        const QList<QJsonObject> sent = server().requestsFor(action);
        // Gives an empty object when nothing was sent, so a lookup on the result finds no value
        // instead of reading past an empty list.
        return sent.isEmpty() ? QJsonObject() : sent.last().value("params").toObject();
    }

    ui::NavigationController *navigation = nullptr;
};

} // namespace matchtest
