#include "network/KXURLCache.h"

#include "NetworkFixture.h"
#include "ReplyRecords.h"

#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "core/LogCapture.h"
#include "core/QStringPrinter.h"

#include "foundation/Crypto.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using nwtest::NetworkFixture;

namespace {

class KXURLCacheTest : public NetworkFixture {
protected:
    // The cache request the request object makes for a post of this action.
    static net::URLRequest request(const QString &action, const QVariantMap &params = {},
                                   const QString &url = game())
    {
        return KXRequestObject::shareInstance().requestWithMethod(
            "POST", url, *KXRequestManager::makePostData(params, action));
    }

    static QString folder() { return fnd::Sandbox::caches() + "/userCache/urlCache"; }
    static QStringList files() { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    static KXResponse detail(const QString &id, const QString &title)
    {
        return KXResponse(NewsDetailReply::createWithDictionary(QVariantMap{
            {"code", 200}, {"message", ""}, {"data", QVariantMap{{"id", id}, {"title", title}}}}));
    }
};

TEST_F(KXURLCacheTest, RequestsDifferingOnlyInSignTimeAndSystemShareOneFile)
{
    net::URLRequest first = request("news.getbyid", {{"id", "7"}});
    pinClock(QDateTime::currentDateTimeUtc().addSecs(5));
    net::URLRequest second = request("news.getbyid", {{"id", "7"}});
    QByteArray body = second.body();
    body.replace("sign=mirevatos", "sign=othersign").replace("osVersion=12.4", "osVersion=13.0");
    second.setBody(body);
    ASSERT_NE(first.body(), second.body());
    EXPECT_EQ(KXURLCache::cachePathForRequest(first), KXURLCache::cachePathForRequest(second));

    const net::URLRequest elsewhere = request("news.getbyid", {{"id", "7"}}, "http://127.0.0.1:1/user");
    EXPECT_NE(KXURLCache::cachePathForRequest(first), KXURLCache::cachePathForRequest(elsewhere));
}

TEST_F(KXURLCacheTest, AFileIsNamedByTheKeyDigestTheActionAndTheItem)
{
    const net::URLRequest both = request("news.getbyid", {{"topicId", "9"}, {"id", "7"}});
    const QString key = KXURLCache::storeKeyForRequest(both);
    EXPECT_TRUE(key.startsWith(game() + "&api=news.getbyid&apiVersion=v1&deviceId=")) << key.toStdString();
    EXPECT_FALSE(key.contains("sign=") || key.contains("&time=") || key.contains("osVersion=")) << key.toStdString();
    EXPECT_EQ(KXURLCache::cachePathForRequest(both), folder() + "/" + fnd::crypto::md5Hex(key) + "news.getbyid7");

    const net::URLRequest topic = request("dynamic.detail", {{"topicId", "9"}});
    EXPECT_TRUE(KXURLCache::cachePathForRequest(topic).endsWith("dynamic.detail9"));
    net::URLRequest bare(QUrl(game()), "POST");
    EXPECT_EQ(KXURLCache::storeKeyForRequest(bare), game()) << "no body: the address alone, no action";
    EXPECT_TRUE(KXURLCache::actionForRequest(bare).isNull());
}

TEST_F(KXURLCacheTest, OnlyActionsWithATimeToLiveAreCached)
{
    struct Case {
        const char *action;
        bool cached;
    };
    const Case cases[] = {{"news.getbyid", true}, {"news.list", true}, {"user.login", false}};
    for (const Case &c : cases)
        EXPECT_EQ(KXURLCache::requestNeedCache(request(c.action)), c.cached) << c.action;
}

TEST_F(KXURLCacheTest, AnAnswerIsFreshForItsTimeToLiveAndNoLonger)
{
    const QDateTime stored = QDateTime::fromSecsSinceEpoch(1700000000);
    pinClock(stored);
    const net::URLRequest square = request("square.list"); // 60 seconds
    ASSERT_TRUE(KXURLCache::storeData(KXResponse(QVariant(QVariantMap{{"code", 200}})), square));

    struct Case {
        const char *desc;
        int secondsLater;
        bool stale;
    };
    const Case cases[] = {{"just stored", 0, false}, {"60 s later", 60, false}, {"61 s later", 61, true}};
    for (const Case &c : cases) {
        pinClock(stored.addSecs(c.secondsLater));
        EXPECT_EQ(KXURLCache::requestIsExiper(square), c.stale) << c.desc;
    }

    const std::optional<QVariant> info = fnd::PropertyList::readFile(KXURLCache::infoPathForRequest(square));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->toMap().value("last").toString(), "1700000000.000000");
    QFile::remove(KXURLCache::infoPathForRequest(square));
    pinClock(stored);
    EXPECT_TRUE(KXURLCache::requestIsExiper(square)) << "without its information file an answer is stale";
}

TEST_F(KXURLCacheTest, RecordsComeBackAsTheirClassAndMapsAsJson)
{
    const net::URLRequest news = request("news.getbyid", {{"id", "7"}});
    ASSERT_TRUE(KXURLCache::storeData(detail("7", "英雄"), news));
    const KXResponse back = KXURLCache::getDataWithRequest(news, KXObjectClass::of<NewsDetailReply>());
    ASSERT_TRUE(back.as<NewsDetailReply>());
    EXPECT_EQ(back.as<NewsDetailReply>()->code, "200");
    EXPECT_EQ(back.as<NewsDetailReply>()->data->title, "英雄");
    EXPECT_TRUE(KXURLCache::getDataWithRequest(news, KXObjectClass()).isNull())
        << "a stored record is a property list, not JSON";

    const net::URLRequest list = request("news.list", {{"page", "1"}});
    const QVariantMap reply{{"code", qint64(200)}, {"data", QVariantList{QVariantMap{{"id", "1"}}}}};
    ASSERT_TRUE(KXURLCache::storeData(KXResponse(QVariant(reply)), list));
    EXPECT_EQ(KXURLCache::getDataWithRequest(list, KXObjectClass()).object().toMap(), reply);
    EXPECT_TRUE(KXURLCache::getDataWithRequest(request("news.list", {{"page", "2"}}), {}).isNull());
}

TEST_F(KXURLCacheTest, ClearingByParametersDeletesMatchingFilesOnlyWhileOnline)
{
    // Ids with letters no digest holds: a file name is matched as a whole.
    KXURLCache::storeData(detail("q7", "a"), request("news.getbyid", {{"id", "q7"}}));
    KXURLCache::storeData(detail("q8", "b"), request("news.getbyid", {{"id", "q8"}}));
    KXURLCache::storeData(detail("1", "c"), request("news.list", {{"page", "1"}}));
    ASSERT_EQ(files().size(), 6);

    setNetwork(fnd::Reachability::Status::NotReachable);
    KXURLCache::clearCacheWithParam({{"api", "news"}});
    EXPECT_EQ(files().size(), 6) << "offline the copies stay for offline answers";

    setNetwork(fnd::Reachability::Status::WiFi);
    LogCapture log;
    KXURLCache::clearCacheWithParam({{"api", "news.getbyid"}, {"id", "q7"}});
    EXPECT_EQ(files().size(), 4);
    EXPECT_EQ(log.all().count("清除对应缓存成功"), 2) << "the data file and its information file";
    EXPECT_FALSE(files().join(",").contains("news.getbyidq7"));
    EXPECT_TRUE(files().join(",").contains("news.getbyidq8"));

    KXURLCache::clearCacheWithParam({{"api", "news"}});
    EXPECT_TRUE(files().isEmpty()) << "every action whose name holds the text";
}

TEST_F(KXURLCacheTest, AnswersAreStoredAgainAfterTheUserClearsTheCache)
{
    const net::URLRequest news = request("news.getbyid", {{"id", "7"}});
    ASSERT_TRUE(KXURLCache::storeData(detail("7", "a"), news));
    LogCapture log;
    KXURLCache::clear();
    EXPECT_TRUE(log.all().contains("clear cache success"));
    EXPECT_FALSE(QFileInfo(folder()).exists());

    EXPECT_TRUE(KXURLCache::storeData(detail("7", "b"), news));
    const KXResponse back = KXURLCache::getDataWithRequest(news, KXObjectClass::of<NewsDetailReply>());
    ASSERT_TRUE(back.as<NewsDetailReply>());
    EXPECT_EQ(back.as<NewsDetailReply>()->data->title, "b");
    EXPECT_TRUE(QFileInfo::exists(KXURLCache::infoPathForRequest(news)));
}

TEST_F(KXURLCacheTest, ClearingOneRequestDropsItsDataFile)
{
    const net::URLRequest news = request("news.getbyid", {{"id", "7"}});
    KXURLCache::storeData(detail("7", "a"), news);
    KXURLCache::clearCacheWithRequest(news);
    EXPECT_FALSE(QFileInfo::exists(KXURLCache::cachePathForRequest(news)));
    EXPECT_TRUE(KXURLCache::getDataWithRequest(news, KXObjectClass::of<NewsDetailReply>()).isNull());
}

} // namespace
