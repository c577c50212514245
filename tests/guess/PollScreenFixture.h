#pragma once

#include "GuessDetailFixture.h"

#include "guess/screens/KXPollDetailVC.h"

#include "guess/BetInfoV2.h"

#include "match/model/CompetitionsMatchDetail.h"

#include "core/KXAppEngine.h"

#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "ui/controls/TextField.h"

#include <QFile>

// The older betting screen against the server's guesses on the sample user
// (4001 open in "a" on match 5601, 4008 open in "b" on 5608), the currency
// "a" named "金豆"; with the match records and bet records the screen is
// opened with.
class PollScreenFixture : public GuessDetailFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GuessDetailFixture::SetUp());
        fnd::UserDefaults::standard().setObject(QStringLiteral("金豆"), QStringLiteral("moxmoneya"));
    }
    void TearDown() override
    {
        fnd::UserDefaults::standard().removeObjectForKey(QStringLiteral("moxmoneya"));
        // A remote switch a test set stays with the engine otherwise.
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadUCMConfigDic();
        GuessDetailFixture::TearDown();
    }

    static std::shared_ptr<CompetitionsMatchDetail> matchOf(const QString &matchId, int teams = 2)
    {
        QVariantList sides{QVariantMap{{"id", "1"}, {"name", "晨曦战队"}, {"logo", ""}, {"score", "0"}},
                           QVariantMap{{"id", "2"}, {"name", "怒潮战队"}, {"logo", ""}, {"score", "0"}}};
        while (sides.size() > teams)
            sides.removeLast();
        return CompetitionsMatchDetail::createWithDictionary(QVariantMap{
            {"code", "200"},
            {"data", QVariantMap{{"match_id", matchId}, {"title", "春季赛"}, {"date", "05-08"}, {"time", "19:00"},
                                 {"status", "0"}, {"teams", sides}}}});
    }

    // An opener pushed first, then the screen for the match and side as the
    // header's bet buttons open it; the pushed screen once it appeared.
    KXPollDetailVC *openFromMatch(const QString &matchId, int side,
                                  std::shared_ptr<CompetitionsMatchDetail> match = nullptr)
    {
        if (!opener) {
            opener = new BaseViewController();
            push(opener);
        }
        KXPollDetailVC::showFromController(opener, matchId, match ? match : matchOf(matchId), side,
                                           [this](const std::shared_ptr<BetInfoV2> &reply) { replies.push_back(reply); });
        const bool shown = ui::test::runUntil(
            [this] {
                auto *top = dynamic_cast<KXPollDetailVC *>(navigation->topViewController());
                return top && top->appearance() == ui::ViewController::Appearance::Appeared;
            },
            10000);
        if (!shown)
            return nullptr;
        auto *screen = static_cast<KXPollDetailVC *>(navigation->topViewController());
        // The toast of a refusal that closes the screen outlives the screen,
        // as it does for a minimum time on a phone.
        screen->setNotAutoDismissHUD(true);
        return screen;
    }
    // The screen once its balance came.
    static bool waitBalance(KXPollDetailVC *screen)
    {
        return ui::test::runUntil([screen] { return !screen->moneyNumber().isEmpty(); }, 10000);
    }
    static void bet(KXPollDetailVC *screen, const QString &amount)
    {
        screen->pollField()->setText(amount);
        screen->onDone();
    }
    template <class View>
    static bool waitResult(KXPollDetailVC *screen)
    {
        return ui::test::runUntil(
            [screen] { return screen->betHandle() == -1 && dynamic_cast<View *>(screen->resultView()); }, 10000);
    }
    // bet.betrecordnew answering one record of guess 4001 on `matchId`.
    void replyRecord(const QVariantMap &bet, const QString &matchId = "5601", const QString &code = "200")
    {
        const QJsonObject guess{{"id", "4001"},
                                {"title", "晨曦战队 vs 怒潮战队"},
                                {"content", "谁能赢下比赛？"},
                                {"related_id", matchId},
                                {"currency_type", "a"},
                                {"status", "1"},
                                {"bet_status", "0"},
                                {"bet_countdown_time", "0"},
                                {"bet_score_options", QJsonArray{100, 500, 1000}},
                                {"options", QJsonArray{QJsonObject{{"id", "40011"}, {"name", "晨曦战队"}, {"sort_order", "0"},
                                                                   {"bet_score_total", "900"}},
                                                       QJsonObject{{"id", "40012"}, {"name", "怒潮战队"}, {"sort_order", "1"},
                                                                   {"bet_score_total", "300"}}}},
                                {"bet_record", QJsonObject::fromVariantMap(bet)}};
        const QJsonObject reply{{"code", code}, {"message", ""}, {"data", guess}};
        server().setReply("bet.betrecordnew", 200, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }
    KXPollDetailVC *openRecord(const QString &recordId)
    {
        auto *screen = new KXPollDetailVC(recordId);
        screen->setCanGotoGame(true);
        push(screen);
        return screen;
    }

    BaseViewController *opener = nullptr;
    std::vector<std::shared_ptr<BetInfoV2>> replies;
};
