// The advert loader against the development server: when it asks for adverts
// and when it gives up, what it stores, and the trackers and reports it sends
// as the server's beacon addresses receive them.
#include "AdvertStoreFixture.h"
#include "AdvertTestBundle.h"

#include "advert/AdvertManager.h"

#include "network/KXRequestObject.h"
#include "ui/testing/EventLoop.h"

#include "foundation/Log.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace {

// A ceiling of 15 seconds for one wait, not a fixed delay. The tests assert on what runUntil
// returns, so a condition that never comes true fails there instead of letting later lines read
// half-finished results.
constexpr int kWaitMs = 15000;

// Keeps the text of every message the console output would write.
class LogCapture : public fnd::log::Formatter {
public:
    QString format(const fnd::log::Message &message) override
    {
        texts << message.text;
        return message.text;
    }
    QStringList texts;
};

// Each test works on a fresh shared manager and a recording server. It starts a load or a report,
// runs the event loop until the manager has settled, then compares the stored adverts with the
// requests the server noted down.
class AdvertManagerTest : public AdvertStoreFixture {
public:
    void SetUp() override
    {
        // The base fixture comes up before the manager is replaced, and TearDown goes the other
        // way round, so a manager made for a test lives entirely within the fixture's store and
        // server.
        AdvertStoreFixture::SetUp();
        AdvertManager::resetSharedInstanceForTests();
    }
    void TearDown() override
    {
        // Requests and tracker calls still on their way are given time to end before the manager
        // is replaced, so that a late answer does not turn up in the next test. The result is not
        // asserted: running out of time here fails nothing.
        ui::test::runUntil([] { return idle() && manager().trackerCallsPending() == 0; }, kWaitMs);
        AdvertManager::resetSharedInstanceForTests();
        AdvertStoreFixture::TearDown();
    }
    static AdvertManager &manager() { return AdvertManager::sharedInstance(); }
    // No advert request on its way.
    static bool idle()
    {
        // Both the manager's own handle and the live requests must be gone. Tracker calls are
        // counted apart, by trackerCallsPending. Tests that wait for this and then expect three
        // requests rely on a repeat being started before the loop can see an idle moment between
        // two answers.
        return manager().getDataHandl() == -1 && KXRequestObject::shareInstance().liveCount() == 0;
    }
    // Counts what the server has recorded for one action since its last reset, so a test that
    // resets halfway counts from zero again.
    static qsizetype asked(const QString &action) { return server().requestsFor(action).size(); }
    static QString queryValue(const QJsonValue &hit, const QString &name)
    {
        // Decoding fully undoes percent escapes, which lets a macro left in place be compared as
        // plain "$TS". A name that is absent reads as an empty string.
        return QUrlQuery(hit.toObject().value("query").toString()).queryItemValue(name, QUrl::FullyDecoded);
    }
    // The rest may carry a query: "adnet/c2?status=204" asks the server for that status, while
    // hitsOn is given the bare path.
    QString beacon(const QString &rest) const { return server().baseUrl() + "/beacon/" + rest; }
    static void answerEmpty(const QString &action, const QByteArray &data)
    {
        // The envelope reports code 200, so the request itself succeeds and only its data is of no
        // use. The data is spliced in as it stands and has to be valid JSON.
        server().setReply(action, 200, R"({"code": 200, "message": "", "data": )" + data + "}");
    }

    AdvertTestBundle m_bundle{AdvertTestBundle::trackerHosts({"127.0.0.1"})};
};

TEST_F(AdvertManagerTest, AFeedAdvertIsFetchedOnlyWhileAtMostOneWaits)
{
    AdvertDataManager::saveAdvertData(feedItem("one", 0));
    AdvertDataManager::saveAdvertData(feedItem("two", 0));
    manager().loadMoreAdvert();
    EXPECT_TRUE(idle()) << "two waiting: no request";

    // One advert left is the highest count at which a load still goes out.
    AdvertDataManager::deleteAdvert(AdvertDataManager::getSavedAdvertArray().front());
    manager().loadMoreAdvert();
    // The request is started inside the call, before the event loop runs, so the idle checks on
    // both sides of the limit can be made at once without waiting.
    EXPECT_FALSE(idle());
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    EXPECT_EQ(asked("inmobi.adlist"), 1);
    const auto stored = AdvertDataManager::getSavedAdvertArray();
    ASSERT_EQ(stored.size(), 2);
    // The new advert is appended: the one that was already waiting stays in front and the fetched
    // one is at the back.
    const auto &item = stored.back();
    EXPECT_EQ(item->title, "Arena Tactics");
    EXPECT_EQ(item->content, "Plan every lane before the match");
    EXPECT_EQ(item->recommend_covers.texts(), QStringList{image("green.jpg")});
    ASSERT_TRUE(item->advert);
    EXPECT_EQ(item->advert->currentTime, QString::number(now));
    EXPECT_EQ(item->advert->cta, "install");
    EXPECT_EQ(item->advert->landingPage, server().baseUrl() + "/files/web/page.html");
    // Being idle says nothing about trackers, so the load tracker needs its own wait. Its time
    // macro is filled because the beacon address is on the configured host.
    ASSERT_TRUE(ui::test::runUntil([] { return hitsOn("/beacon/adnet/load").size() == 1; }, kWaitMs));
    EXPECT_EQ(queryValue(hitsOn("/beacon/adnet/load").first(), "ts"), QString::number(now)) << "on a tracker host";
}

TEST_F(AdvertManagerTest, ThreeUnsuccessfulLoadsInARowEndTheAttemptAndASuccessDoesNotResetTheCount)
{
    // An answer without adverts counts as unsuccessful and is asked again: the first request and
    // two repeats make three, after which the count returns to 0.
    answerEmpty("inmobi.adlist", R"({"ads": []})");
    manager().loadMoreAdvert();
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    EXPECT_EQ(asked("inmobi.adlist"), 3);
    EXPECT_EQ(manager().postTimes(), 0);

    // One more empty answer, whose repeat finds two adverts waiting.
    manager().loadMoreAdvert();
    // The request is already out but its answer cannot be handled until the loop runs. The empty
    // answer raises the count to 1, then the repeat finds two adverts waiting and sends nothing.
    // That makes 3 + 1 = 4 requests, with the count left at 1.
    AdvertDataManager::saveAdvertData(feedItem("a", 0));
    AdvertDataManager::saveAdvertData(feedItem("b", 0));
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    EXPECT_EQ(asked("inmobi.adlist"), 4);
    EXPECT_EQ(manager().postTimes(), 1);

    // A success, then two empty answers already give up.
    for (const auto &item : AdvertDataManager::getSavedAdvertArray())
        AdvertDataManager::deleteAdvert(item);
    // The reset drops both the recorded requests and the empty answer set above, so the next load
    // gets the server's ordinary advert.
    server().reset();
    manager().loadMoreAdvert();
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    EXPECT_EQ(AdvertDataManager::getSavedAdvertArray().size(), 1);
    // The success left the count where it was. The next two failures take it from 1 to 2 and then
    // 3, which ends the attempt after two requests instead of three.
    EXPECT_EQ(manager().postTimes(), 1);
    // A text where the list belongs is treated like an empty list. The one advert stored above
    // does not hold the load back, as one may wait.
    answerEmpty("inmobi.adlist", R"({"ads": "none"})");
    manager().loadMoreAdvert();
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    EXPECT_EQ(asked("inmobi.adlist"), 3) << "the success and two empty answers";
    EXPECT_EQ(manager().postTimes(), 0);
}

TEST_F(AdvertManagerTest, TheTimeMacroIsFilledOnTheTrackerHostsOnly)
{
    // This address reaches the same server and port under a name that is not a tracker host. Only
    // the host name decides whether $TS is replaced.
    const QString elsewhere = QStringLiteral("http://localhost:%1/beacon/other?ts=$TS").arg(server().port());
    manager().requestAdvertMessageWithURL({beacon("adnet/mine?ts=$TS&again=$TS"), elsewhere});
    ASSERT_TRUE(ui::test::runUntil([] { return hits().size() == 2; }, kWaitMs));
    const QJsonValue mine = hitsOn("/beacon/adnet/mine").first();
    EXPECT_EQ(queryValue(mine, "ts"), QString::number(now));
    // Every occurrence in the address is filled, not just the first.
    EXPECT_EQ(queryValue(mine, "again"), QString::number(now));
    EXPECT_EQ(queryValue(hitsOn("/beacon/other").first(), "ts"), "$TS");
    EXPECT_EQ(mine.toObject().value("headers").toObject().value("user-agent").toString(),
              KXRequestObject::getUserAgent());
    EXPECT_TRUE(manager().requestFaildUrls().isEmpty());
}

TEST_F(AdvertManagerTest, WhatCountsAsDeliveredAndWhatIsSentAgain)
{
    // Only 200 and 204 count as delivered. A 201 is kept for another try although it is a success
    // status in HTTP terms.
    const struct {
        const char *desc;
        QString path;
        bool kept;
    } cases[] = {
        {"200 with a picture", "adnet/c1", false},
        {"204 with nothing", "adnet/c2?status=204", false},
        {"201 with a picture", "adnet/c3?status=201", true},
        {"404", "adnet/c4?status=404", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // A new manager for each case empties the list of failed addresses; otherwise the next
        // click would send the kept one again and asked would be 2.
        AdvertManager::resetSharedInstanceForTests();
        server().reset();
        manager().clickAdvertMessageWithURL({beacon(c.path)});
        // The wait is for the calls to finish, not for the hit to arrive: the server sees the
        // request before the manager knows its outcome, and the failed list depends on the
        // outcome.
        ASSERT_TRUE(ui::test::runUntil([] { return manager().trackerCallsPending() == 0; }, kWaitMs));
        EXPECT_EQ(asked("advert.beacon"), 1);
        EXPECT_EQ(manager().clickedFaildUrls(), c.kept ? QStringList{beacon(c.path)} : QStringList());
    }

    // A click that failed is sent again at the next click report and leaves once delivered.
    AdvertManager::resetSharedInstanceForTests();
    server().reset();
    server().setReply("advert.beacon", 404, "gone", "text/plain");
    manager().clickAdvertMessageWithURL({beacon("adnet/later")});
    ASSERT_TRUE(ui::test::runUntil([] { return manager().clickedFaildUrls().size() == 1; }, kWaitMs));
    server().reset();
    manager().clickAdvertMessageWithURL({beacon("adnet/next")});
    // Two hits are the failed click and the new one. The failed address leaves the list only when
    // its answer is back, later than the hit, hence the second wait.
    ASSERT_TRUE(ui::test::runUntil([] { return hits().size() == 2; }, kWaitMs));
    ASSERT_TRUE(ui::test::runUntil([] { return manager().clickedFaildUrls().isEmpty(); }, kWaitMs));
    EXPECT_EQ(hitsOn("/beacon/adnet/later").size(), 1);

    // Impressions that fail are not kept; failed loads are.
    server().reset();
    server().setReply("advert.beacon", 500, "down", "text/plain");
    manager().displayAdvertMessageWithURL({beacon("adnet/shown")});
    manager().requestAdvertMessageWithURL({beacon("adnet/loaded")});
    ASSERT_TRUE(ui::test::runUntil([] { return manager().trackerCallsPending() == 0; }, kWaitMs));
    EXPECT_EQ(asked("advert.beacon"), 2);
    // Both beacons were answered with 500, yet only the load address is kept for later. The lost
    // impression appears in neither list.
    EXPECT_EQ(manager().requestFaildUrls(), QStringList{beacon("adnet/loaded")});
    EXPECT_TRUE(manager().clickedFaildUrls().isEmpty());
}

TEST_F(AdvertManagerTest, OwnAdvertReportsFillTheirTimesAndCarryTheirHeaders)
{
    // Reports are built from a dictionary, so their type, address, header and form go through the
    // record's own key mapping.
    const auto report = [](const QVariantMap &source) { return SelfAdvertBeaconsReport::createWithDictionary(source); };
    manager().postSelfAdvertMessageWithData(report(
        {{"type", "url_get"}, {"uri", beacon("own/get?mt=${microtime}&t=${time}")}, {"header", QVariantMap{{"X-Ad", "g"}}}}));
    manager().postSelfAdvertMessageWithData(report({{"type", "url_header"}, {"uri", beacon("own/head?mt=${microtime}")}}));
    // For a post the times go into the form fields: the "0" values are placeholders that get
    // overwritten, while ${time} in the address stays as written.
    manager().postSelfAdvertMessageWithData(
        report({{"type", "url_post"},
                {"uri", beacon("own/post?t=${time}")},
                {"header", QVariantMap{{"User-Agent", "own-client"}}},
                {"query_string_parameters", QVariantMap{{"time", "0"}, {"microtime", "0"}, {"game", "krov"}}}}));
    // A type other than the three above sends nothing, so four reports lead to three hits.
    manager().postSelfAdvertMessageWithData(report({{"type", "url_other"}, {"uri", beacon("own/never")}}));
    ASSERT_TRUE(ui::test::runUntil([] { return hits().size() == 3; }, kWaitMs));

    const QJsonObject get = hitsOn("/beacon/own/get").first().toObject();
    // The fixture's clock stands 250 ms past a whole second. Despite its name the macro gives
    // milliseconds: with now at 1500000000 it would be 1500000000250, thirteen digits.
    EXPECT_EQ(queryValue(get, "mt"), QString::number(now * 1000 + 250));
    EXPECT_EQ(queryValue(get, "mt").size(), 13);
    EXPECT_EQ(queryValue(get, "t"), QString::number(now));
    EXPECT_EQ(get.value("headers").toObject().value("x-ad").toString(), "g");
    EXPECT_EQ(get.value("method").toString(), "GET");
    const QJsonObject head = hitsOn("/beacon/own/head").first().toObject();
    EXPECT_EQ(head.value("method").toString(), "GET") << "sent as url_get";
    EXPECT_EQ(queryValue(head, "mt"), QString::number(now * 1000 + 250));
    EXPECT_FALSE(head.value("headers").toObject().contains("x-ad")) << "each report's headers on its own request";

    const QJsonObject post = hitsOn("/beacon/own/post").first().toObject();
    EXPECT_EQ(post.value("method").toString(), "POST");
    EXPECT_EQ(queryValue(post, "t"), "${time}") << "the address goes out unchanged";
    const QJsonObject fields = post.value("fields").toObject();
    EXPECT_EQ(fields.value("time").toString(), QString::number(now));
    EXPECT_EQ(fields.value("microtime").toString(), QString::number(now * 1000 + 250));
    EXPECT_EQ(fields.value("game").toString(), "krov");
    // A header given by the report takes the place of the user agent the client would otherwise
    // send. The server lists header names in lower case.
    EXPECT_EQ(post.value("headers").toObject().value("user-agent").toString(), "own-client");
}

TEST_F(AdvertManagerTest, AnOwnFeedAdvertKeepsTheFirstOfTheAnswerAndSendsItsLoadReports)
{
    const QString position = QStringLiteral("krov_app_xinxiliu_2_1_tuijian4");
    manager().loadSelfAdvertWithType(position);
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    // The own adverts of a feed are read from the shared data manager's array. The answer does not
    // have to name the position: type is expected to be exactly the one asked for.
    const auto adverts = AdvertDataManager::sharedInstance().advertArray();
    ASSERT_EQ(adverts.size(), 1) << "three in the answer";
    EXPECT_EQ(adverts.front()->int_id, "feed-4");
    EXPECT_EQ(adverts.front()->type, position);
    EXPECT_EQ(adverts.front()->currentTime, QString::number(now));
    EXPECT_EQ(adverts.front()->firstMaterial()->displayName(), "Own advert 4");
    ASSERT_TRUE(ui::test::runUntil([] { return hitsOn("/beacon/own/load").size() == 1; }, kWaitMs));
    EXPECT_EQ(queryValue(hitsOn("/beacon/own/load").first(), "ad"), "feed-4");
    EXPECT_EQ(AdvertDataManager::getValidSelfAdvertWithType(position), adverts.front());
}

TEST_F(AdvertManagerTest, SplashLoadsAskAgainWhileTheArchiveStaysEmptyAtMostThreeTimes)
{
    auto capture = std::make_shared<LogCapture>();
    const fnd::log::OutputId output = fnd::log::addConsoleOutput(fnd::log::Level::Verbose);
    // The capture has to be attached before the load starts, as the parse message is logged while
    // the answer is handled.
    fnd::log::setFormatter(output, capture);
    // The list does hold an advert, but its content cannot be unpacked, so nothing is stored. What
    // decides about asking again is the empty archive, not the empty list.
    answerEmpty("inmobi.adlist", R"({"ads": [{"pubContent": "%%not base64%%", "eventTracking": {}}]})");
    manager().loadMoreSplash();
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    // Flushing comes before the output is removed and before texts is read, so a message still
    // waiting to be written is not missed.
    fnd::log::flush();
    fnd::log::removeOutput(output);
    EXPECT_EQ(asked("inmobi.adlist"), 3);
    EXPECT_TRUE(AdvertDataManager::getSavedSplashArray().isEmpty());
    EXPECT_TRUE(capture->texts.contains("The Pubcontent in Ad failed to Parse"));

    answerEmpty("ads.get", "[]");
    manager().loadSelfSplashAdvert();
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    EXPECT_EQ(asked("ads.get"), 3);

    server().reset();
    manager().loadSelfSplashAdvert();
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    EXPECT_EQ(asked("ads.get"), 1) << "stored at the first answer";
    const auto stored = AdvertDataManager::getSavedSelfSplashAdvertArray();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.front()->type, AdvertDataManager::selfSplashPosition());
    EXPECT_EQ(server().requestsFor("ads.get").first().value("fields").toObject()
                  .value("params[ads_position_info][position]").toString(), "krov_app_quanping_0_1_qidong");
    manager().loadSelfSplashAdvert();
    EXPECT_TRUE(idle()) << "one waits: no request";

    server().reset();
    manager().loadMoreSplash();
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    const auto splashes = AdvertDataManager::getSavedSplashArray();
    ASSERT_EQ(splashes.size(), 1);
    EXPECT_EQ(splashes.front()->imageURL(), image("green.jpg"));
    EXPECT_EQ(splashes.front()->landingURL, server().baseUrl() + "/files/web/page.html");
    // The stored tracker still has its $TS. The time is filled in when the address is sent, so a
    // splash shown long after loading reports the moment of the event.
    EXPECT_EQ(splashes.front()->click_trackers, QStringList{beacon("adnet/click?ts=$TS")});
    EXPECT_EQ(splashes.front()->currentTime, QString::number(now));
}

TEST_F(AdvertManagerTest, ASplashRecordTakesItsPictureBytesWhenGiven)
{
    // The ad network packs the advert's content as JSON in base64 inside pubContent, and the test
    // builds it the same way. The tracker lists stay outside the packed text, under numbered keys.
    const QVariantMap content{{"screenshots", QVariantMap{{"url", "http://127.0.0.1/p.png"}}}, {"cta", "open"}};
    const QVariantMap advert{
        {"pubContent", QString::fromLatin1(QJsonDocument(QJsonObject::fromVariantMap(content)).toJson().toBase64())},
        {"eventTracking", QVariantMap{{"18", QVariantMap{{"urls", QVariantList{"http://127.0.0.1/r"}}}}}}};
    // The second argument maps picture addresses to bytes already downloaded. The record takes the
    // entry whose key equals its screenshot address; with an empty map it is still created, only
    // without bytes.
    const auto withBytes = AdvertManager::extractInmobiSplashAdFromResponseFromAdDictionary(
        advert, QVariantMap{{"http://127.0.0.1/p.png", QByteArray("PNG")}});
    ASSERT_TRUE(withBytes);
    EXPECT_EQ(withBytes->mainImageData, QByteArray("PNG"));
    EXPECT_EQ(withBytes->render_trackers, QStringList{"http://127.0.0.1/r"});
    // The advert lists addresses for "18" alone, which become the render trackers; the missing
    // click entry gives an empty list.
    EXPECT_TRUE(withBytes->click_trackers.isEmpty());
    EXPECT_EQ(withBytes->cta, "open");
    EXPECT_TRUE(AdvertManager::extractInmobiSplashAdFromResponseFromAdDictionary(advert, {})->mainImageData.isEmpty());
}

TEST_F(AdvertManagerTest, AFeedAdvertsImpressionIsReportedOnceAndAfterItLeftTheStore)
{
    manager().loadMoreAdvert();
    ASSERT_TRUE(ui::test::runUntil([] { return idle(); }, kWaitMs));
    const auto item = AdvertDataManager::getValidAdvert();
    ASSERT_TRUE(item);
    manager().displayFeedAdvert(item);
    // The report waits for the event loop, which has not run since: the
    // advert left the archive before it, so a process killed from here on
    // never shows and reports it again.
    EXPECT_TRUE(AdvertDataManager::getSavedAdvertArray().isEmpty());
    // Two more rows show the same advert before the loop has sent anything, so the repeat must be
    // held back even while the first report is still pending.
    manager().displayFeedAdvert(item);
    manager().displayFeedAdvert(item);
    ASSERT_TRUE(ui::test::runUntil([] { return hitsOn("/beacon/adnet/show").size() == 1; }, kWaitMs));
    // One more row showing it after the report arrived still sends nothing.
    manager().displayFeedAdvert(item);
    // That nothing is sent cannot be waited for. A click sent afterwards serves as a marker: once
    // it has arrived, a second impression sent before it would have had its turn too.
    manager().clickAdvertMessageWithURL({beacon("adnet/fence")});
    ASSERT_TRUE(ui::test::runUntil([] { return hitsOn("/beacon/adnet/fence").size() == 1; }, kWaitMs));
    EXPECT_EQ(hitsOn("/beacon/adnet/show").size(), 1);
    // The flag sits on the advert itself, which the test still holds although the archive has let
    // it go.
    EXPECT_TRUE(item->advert->isPosted18);
}

} // namespace
