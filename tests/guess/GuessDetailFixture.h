#pragma once

#include "../account/AccountScreenChecks.h"
#include "../guessscreens/GuessScreenFixture.h"

#include "guess/screens/KXGuessDetailResult.h"
#include "guess/screens/KXGuessDetailResult0.h"
#include "guess/screens/KXGuessDetailVC.h"

#include "guess/KXBetReplay.h"

#include "account/KXUser.h"

#include "ui/controls/TextField.h"
#include "ui/table/TableView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The guess detail screen on a phone, the sample user (balance 10000 of "a",
// 500 of "b") signed in through the server, no bet envelope kept; with the
// server's guesses 4001 (open, "a", match 5601) and 4008 (open, "b", match
// 5608).
class GuessDetailFixture : public guessscreenstest::GuessScreenFixture, protected AccountScreenChecks {
protected:
    using GuessScreenFixture::server;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GuessScreenFixture::SetUp());
        KXBetReplay::clear();
        ASSERT_NO_FATAL_FAILURE(logInSample());
    }
    void TearDown() override
    {
        KXBetReplay::clear();
        KXUser::clear();
        GuessScreenFixture::TearDown();
    }

    // The screen in bet mode on the match's guess, pushed, its chain loaded.
    KXGuessDetailVC *openBet(const QString &matchId, const QString &optionId, const QString &teamId = "1")
    {
        auto *screen = new KXGuessDetailVC();
        screen->setType(1);
        screen->setMatchId(matchId);
        screen->setBetOptionId(optionId);
        screen->setBetTeamId(teamId);
        // The toast of a refusal that closes the screen outlives the screen,
        // as it does for a minimum time on a phone.
        screen->setNotAutoDismissHUD(true);
        push(screen);
        EXPECT_TRUE(waitLoaded(screen));
        return screen;
    }
    static bool waitLoaded(KXGuessDetailVC *screen)
    {
        return ui::test::runUntil(
            [screen] { return screen->handle1() == -1 && screen->tableView()->tableFooterView() != nullptr; }, 10000);
    }
    static KXGuessDetailResult *panel(KXGuessDetailVC *screen)
    {
        return dynamic_cast<KXGuessDetailResult *>(screen->tableView()->tableFooterView());
    }
    template <class Panel>
    static bool waitPanel(KXGuessDetailVC *screen)
    {
        return ui::test::runUntil(
            [screen] {
                return screen->handle2() == -1 && dynamic_cast<Panel *>(screen->tableView()->tableFooterView());
            },
            10000);
    }
    // Types the amount into the bet panel and taps its bet button.
    static void bet(KXGuessDetailVC *screen, const QString &amount)
    {
        auto *betPanel = dynamic_cast<KXGuessDetailResult0 *>(panel(screen));
        ASSERT_NE(betPanel, nullptr) << "the bet panel shows";
        betPanel->inputTextField()->setText(amount);
        betPanel->betAction(nullptr);
    }
    bool popped(KXGuessDetailVC *screen) const
    {
        return ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 10000);
    }

    static QJsonArray ledger()
    {
        const QByteArray body = server().post("/api/devserver.ledger", "params={}");
        return QJsonDocument::fromJson(body).object().value("data").toArray();
    }
    // The stakes the server took, as "currency:amount".
    static QStringList stakes()
    {
        QStringList taken;
        for (const QJsonValue &move : ledger()) {
            const QJsonObject m = move.toObject();
            if (m.value("kind").toString() == "stake")
                taken << m.value("currency").toString() + ":" + QString::number(-m.value("amount").toInteger());
        }
        return taken;
    }
    static void dropBetReplies(int count)
    {
        EXPECT_FALSE(server().post("/__admin/drop", "action=bet.bet&count=" + QByteArray::number(count)).isEmpty());
    }
    // A game-server reply that nests the guess's envelope in `data`.
    static QByteArray nestedGuessReply(const QJsonObject &guess)
    {
        const QJsonObject inner{{"code", 200}, {"message", ""}, {"data", guess}, {"list_size", 0}};
        return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", inner}}).toJson(QJsonDocument::Compact);
    }
};
