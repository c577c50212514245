/*
 * Prepares a navigation host, the development server and analytics for each guess screen test, and
 * offers the waits and readings those tests share. A test typically pushes a screen, waits until
 * its board is idle, and then looks at the table, the requests the server recorded or the
 * analytics file. The waits turn the event loop for up to ten seconds; waitIdle and waitRequests
 * return false when the time runs out, so their result has to be checked. Server and analytics are
 * shared objects that outlive a test, which is why TearDown resets both.
 */
#pragma once

#include "../account/ScreenFixtureHost.h"

#include "guess/screens/GuessScreens.h"
#include "guess/screens/KXGuessRankBoard.h"

#include "core/kxrefresh.h"
#include "network/KXRequestObject.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/UserDefaults.h"
#include "support/DevServer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/RefreshComponent.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace guessscreenstest {

// A fresh sandbox, the development server reset, the guess screens
// registered, analytics recording into the sandbox and a phone-sized host
// with a navigation controller, for the boards and their container.
class GuessScreenFixture : public accounttest::ScreenFixtureHost {
protected:
    void SetUp() override
    {
        // A failed ASSERT inside a helper only leaves that helper; the wrapper makes SetUp stop as
        // well, so no test runs on a half-built host.
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        ASSERT_TRUE(GuessScreens::registerAll());
        takeOverDelegate();
        // Reset comes before the start, so the client begins without what an earlier user of the
        // shared object left in it.
        analytics::AnalyticsClient::shared().reset();
        analytics::AnalyticsClient::shared().startWithAppKey(QStringLiteral("guessScreensTestKey"), 0,
                                                             QStringLiteral("develop"));
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(ui::HostWindow::defaultSize(), navigation));
    }
    void TearDown() override
    {
        // Requests are cancelled first and the loop gets 20 ms to deal with that while the screens
        // still exist. Only then is the root controller taken out and the host dropped, so a late
        // reply finds no half-removed screen.
        KXRequestObject::cancelall();
        ui::test::runFor(20);
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
        ui::Toast::dismiss();
        dropHost();
        analytics::AnalyticsClient::shared().reset();
        restoreAfterScreens();
        server().reset();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    void push(ui::ViewController *screen)
    {
        // Pushed without animation. A screen that fails to appear is recorded as a failure, but
        // the calling test goes on.
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
    }

    // The board after its running load ended (the table filled or refused).
    static bool waitIdle(KXGuessRankBoard *board)
    {
        return ui::test::runUntil(
            [board] {
                // All three must hold: no request handle, and neither the header nor the footer
                // still refreshing. A board whose request has ended but whose footer is still
                // spinning does not count as idle.
                return board->handle() == -1 && !kxrefresh::headerRefreshing(board->tableView()) &&
                       !kxrefresh::footerRefreshing(board->tableView());
            },
            10000);
    }
    static bool waitRequests(const QString &action, int count)
    {
        // Counts all requests for the action that the server still holds, not those since the
        // call: to wait for a second page after one request, pass 2.
        return ui::test::runUntil([&] { return server().requestsFor(action).size() >= count; }, 10000);
    }
    // The page the last request of the action asked for.
    static int lastPage(const QString &action)
    {
        const QList<QJsonObject> sent = server().requestsFor(action);
        // -1 means nothing was asked yet. The page is read as a JSON string; a missing page, or
        // one sent as a number, comes out as 0.
        return sent.isEmpty() ? -1 : sent.last().value("params").toObject().value("page").toString().toInt();
    }
    static ui::RefreshComponent::State footerState(KXGuessRankBoard *board)
    {
        return board->tableView()->refreshFooter()->state();
    }
    // Scrolls the table to its end as a finger would, which asks for the
    // next page when the footer is ready.
    static void scrollToEnd(KXGuessRankBoard *board)
    {
        ui::TableView *table = board->tableView();
        // Going to the top first makes the jump to the end a real change of offset even if the
        // table was already there. A table shorter than its bounds, say 300 of content in 600,
        // would give -300 and is held at 0.
        table->setContentOffset(ui::Point(0, 0));
        const double bottom = table->contentSize().height - table->bounds().height() + table->contentInset().bottom;
        table->setContentOffset(ui::Point(0, std::max(0.0, bottom)));
    }
    // A reply of `count` overall rows ranked from `first` on.
    static QByteArray overallRows(int first, int count)
    {
        // With first 21 and count 20 the ranks run from 21 to 40 and the win scores fall from 979
        // to 960. The streak starts again every 30 ranks: rank 29 gets 1, rank 30 gets 30. A count
        // of 0 gives a successful reply with an empty list, the end of the data.
        QJsonArray rows;
        for (int rank = first; rank < first + count; ++rank)
            rows.append(QJsonObject{{"rank", rank},
                                    {"user_nickname", QStringLiteral("玩家%1").arg(rank)},
                                    {"win_score_total", 1000 - rank},
                                    {"max_continue_win_count", 30 - rank % 30}});
        const QJsonObject reply{{"code", 200}, {"message", ""}, {"data", rows}};
        return QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }
    static int eventCount(const QString &event, const QString &label)
    {
        // The file holds one JSON record a line and is read anew on each call. A file that cannot
        // be opened counts as no events, and a line that is not JSON parses to an empty object,
        // which matches no real event name.
        QFile events(analytics::AnalyticsClient::eventFilePath());
        if (!events.open(QIODevice::ReadOnly))
            return 0;
        int n = 0;
        for (const QByteArray &line : events.readAll().split('\n')) {
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            n += record.value("event").toString() == event && record.value("label").toString() == label;
        }
        return n;
    }

    ui::NavigationController *navigation = nullptr;
};

} // namespace guessscreenstest
