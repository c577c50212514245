#pragma once

#include "GuessScreenFixture.h"
#include "RulesPageStandIn.h"

#include "../account/AccountScreenChecks.h"

#include "guess/BetRecordsData.h"
#include "guess/screens/KXGuessListVC.h"

#include "core/KXNamedScreen.h"
#include "core/UCGetMoreCell.h"

#include "foundation/ClassRegistry.h"
#include "foundation/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace guessscreenstest {

// The free-currency and task screens of the wallet, by their names.
class FreeCurrencyStandIn : public RulesPageStandIn {};
class TaskListStandIn : public RulesPageStandIn {};

// The my-guesses screen on a phone with the sample user signed in (23 past
// guesses and the book's bets, 10 a page), currency "a" by the name 星豆,
// the hint overlay already seen; the screens it opens that live elsewhere
// stand in by their names.
class KXGuessListFixture : public GuessScreenFixture, protected AccountScreenChecks {
protected:
    using GuessScreenFixture::server;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GuessScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(logInSample());
        ASSERT_TRUE((fnd::ClassRegistry::registerClass<RulesPageStandIn, ui::ViewController>(QStringLiteral("WebVC"))) ||
                    fnd::ClassRegistry::contains(QStringLiteral("WebVC")));
        ASSERT_TRUE((fnd::ClassRegistry::registerClass<FreeCurrencyStandIn, ui::ViewController>(QStringLiteral("MoneyGetVC"))));
        ASSERT_TRUE((fnd::ClassRegistry::registerClass<TaskListStandIn, ui::ViewController>(QStringLiteral("KXMyTaskList"))));
        auto &defaults = fnd::UserDefaults::standard();
        defaults.setObject("a", "moneyUseType");
        defaults.setObject(QStringLiteral("星豆"), "moxmoneya");
        defaults.setObject(QStringLiteral("金豆"), "moxmoneyb");
        defaults.setObject("1", KXGuessListVC::MengbanKey);
    }
    void TearDown() override
    {
        KXUser::clear();
        GuessScreenFixture::TearDown();
    }

    // Pushed by its name as the user centre does, its first page loaded.
    KXGuessListVC *open()
    {
        EXPECT_TRUE(KXNamedScreen::push(navigation, QStringLiteral("KXGuess")));
        auto *screen = dynamic_cast<KXGuessListVC *>(navigation->topViewController());
        EXPECT_NE(screen, nullptr);
        if (screen)
            EXPECT_TRUE(waitIdle(screen));
        return screen;
    }
    static bool waitIdle(KXGuessListVC *screen)
    {
        return ui::test::runUntil(
            [screen] { return screen->handle() == -1 && !kxrefresh::headerRefreshing(screen->tableView()); }, 10000);
    }
    // Pull to refresh, and wait for the first page.
    static bool refresh(KXGuessListVC *screen)
    {
        kxrefresh::headerBeginRefreshing(screen->tableView());
        return waitIdle(screen);
    }
    // Scrolls to the end of the list as a finger would.
    static void scrollToEnd(KXGuessListVC *screen)
    {
        ui::TableView *table = screen->tableView();
        const double bottom = table->contentSize().height - table->bounds().height() + table->contentInset().bottom;
        table->setContentOffset(ui::Point(0, std::max(0.0, bottom)));
        table->layoutIfNeeded();
    }
    static QString lastSort(const QString &action = QStringLiteral("bet.mybetrecords"))
    {
        const QList<QJsonObject> sent = server().requestsFor(action);
        return sent.isEmpty() ? QStringLiteral("<none>") : sent.last().value("params").toObject().value("sort").toString();
    }
    static QByteArray envelope(const QJsonValue &data, int listSize = 10)
    {
        return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}, {"list_size", listSize}})
            .toJson(QJsonDocument::Compact);
    }
    static QJsonObject record(const QString &sort, const QString &relateType, const QJsonArray &options,
                              const QJsonArray &recordIds, int status = 0, const QString &relateId = "5601")
    {
        return QJsonObject{{"bet_info_id", "4001"},  {"title", QStringLiteral("春季赛")}, {"relate_type", relateType},
                           {"relate_id", relateId},  {"currency_type", "a"},          {"result_status", QString::number(status)},
                           {"sort", sort},           {"bet_record_id", recordIds},     {"bet_option", options}};
    }
    static QJsonObject option(const QString &id, const QString &winScore = QString())
    {
        QJsonObject o{{"id", id}, {"name", QStringLiteral("红方")}, {"bet_score", "100"}, {"rate", "1.8"},
                      {"create_time", "1450000000"}};
        if (!winScore.isNull())
            o.insert("win_score", winScore);
        return o;
    }
};

} // namespace guessscreenstest
