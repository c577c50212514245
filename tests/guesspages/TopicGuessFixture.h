#pragma once

#include "../guessscreens/GuessScreenFixture.h"

#include "guess/BetRecordsDataBet_option.h"
#include "guess/screens/KXTopicGuessVC.h"

#include "news/NewsScreens.h"

#include "core/KXNamedScreen.h"

#include "ui/scroll/ScrollView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace guesspagestest {

// The guess screens' fixture with the news screens registered, and the
// topic guess screen's reply and opening.
class TopicGuessFixture : public guessscreenstest::GuessScreenFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GuessScreenFixture::SetUp());
        ASSERT_TRUE(NewsScreens::registerAll());
    }

    static inline const QString Action = QStringLiteral("bet.betrecordnew");

    // A topic guess with the user's bet in `status`; `winner` 0 or 1 marks
    // that option as the winning one, -1 none.
    static QJsonObject topicGuess(qint64 status, qint64 score, int winner = 0)
    {
        return QJsonObject{
            {"id", "3005"},
            {"title", QStringLiteral("新英雄上线次周胜率能否过半？")},
            {"related_id", "1001"},
            {"related_type", 1},
            {"options", QJsonArray{QJsonObject{{"id", "30051"}, {"name", QStringLiteral("是")}, {"is_win", winner == 0 ? "1" : "0"}},
                                   QJsonObject{{"id", "30052"}, {"name", QStringLiteral("否")}, {"is_win", winner == 1 ? 1 : 0}}}},
            {"user", QJsonObject{{"nickname", QStringLiteral("峡谷观众")}, {"usable_score", 8650}}},
            {"bet_record", QJsonObject{{"id", "90412"}, {"result_status", status}, {"result_score", score}}}};
    }
    // The game server nests the guess's envelope in the reply's data.
    static void answer(const QJsonObject &guess)
    {
        const QJsonObject inner{{"code", 200}, {"message", ""}, {"data", guess}};
        const QJsonObject reply{{"code", 200}, {"message", ""}, {"data", inner}};
        server().setReply(Action, 200, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }
    static std::shared_ptr<BetRecordsDataBet_option> betOption()
    {
        auto option = BetRecordsDataBet_option::create();
        option->id = "30051";
        option->name = QStringLiteral("是");
        option->bet_score = "300";
        option->rate = "1.6";
        option->create_time = "1462071600";
        return option;
    }
    // Made by its registered name with record 90412, given its option and
    // pushed; back once it appeared.
    KXTopicGuessVC *open()
    {
        auto *screen = dynamic_cast<KXTopicGuessVC *>(
            KXNamedScreen::make("KXTopicGuessVC", {{"recordId", "90412"}}).release());
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        screen->setModel(betOption());
        push(screen);
        return screen;
    }
    static bool waitShown(KXTopicGuessVC *screen)
    {
        return ui::test::runUntil([screen] { return !screen->bgScroll()->isHidden(); }, 10000);
    }
    static bool waitIdle(KXTopicGuessVC *screen)
    {
        return ui::test::runUntil([screen] { return screen->getDataHandel() == -1; }, 10000);
    }
};

} // namespace guesspagestest
