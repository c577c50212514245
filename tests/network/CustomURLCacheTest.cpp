#include "network/CustomURLCache.h"

#include "NetworkFixture.h"

#include "core/QStringPrinter.h"

#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using nwtest::NetworkFixture;

namespace {

class CustomURLCacheTest : public NetworkFixture {
protected:
    CustomURLCacheTest() : m_cache(0, 0, m_dir.path(), 300) {}

    static net::URLRequest get(const QString &query)
    {
        return net::URLRequest(QUrl("http://127.0.0.1:9/page?" + query), "GET");
    }
    static net::CachedURLResponse answer(const QByteArray &contentType, const QByteArray &body)
    {
        return {net::URLResponse::http(QUrl("http://127.0.0.1:9/page"), 200, {{"Content-Type", contentType}}), body};
    }
    QString folder() const { return m_dir.path() + "/URLCACHE"; }

    QTemporaryDir m_dir;
    CustomURLCache m_cache;
};

TEST_F(CustomURLCacheTest, KeepsOnlyAnswersOfTheExactTextTypes)
{
    struct Case {
        const char *contentType;
        bool kept;
    };
    const Case cases[] = {{"text/html", true},         {"application/json", true},
                          {"application/xml", true},   {"text/css", true},
                          {"text/html; charset=utf-8", false}, {"image/png", false}};
    int n = 0;
    for (const Case &c : cases) {
        const net::URLRequest request = get(QString::number(n++));
        m_cache.storeCachedResponse(answer(c.contentType, "<p>body</p>"), request);
        EXPECT_EQ(m_cache.cachedResponseForRequestMustGet(request).has_value(), c.kept) << c.contentType;
    }
}

TEST_F(CustomURLCacheTest, StoresTheBodyAndAnInformationFileNamedByDigests)
{
    const net::URLRequest request = get("a=1");
    m_cache.storeCachedResponse(answer("text/html", "<p>hi</p>"), request);
    const QString data = folder() + "/" + CustomURLCache::cacheRequestFileName(request);
    const QString info = folder() + "/" + CustomURLCache::cacheRequestOtherInfoFileName(request);
    EXPECT_EQ(QFileInfo(data).fileName().size(), 32);
    EXPECT_EQ(QFileInfo(info).fileName().size(), 32);
    EXPECT_TRUE(QFileInfo::exists(data));
    const QVariantMap stored = fnd::PropertyList::readFile(info).value_or(QVariant()).toMap();
    EXPECT_EQ(stored.keys(), (QStringList{"MIMEType", "time"})) << "no encoding was named";
    EXPECT_EQ(stored.value("MIMEType").toString(), "text/html");

    const auto back = m_cache.cachedResponseForRequestMustGet(request);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data, "<p>hi</p>");
    EXPECT_FALSE(back->response.isHTTP()) << "a plain response, no status";
    EXPECT_EQ(back->response.url(), request.url());
    EXPECT_EQ(back->response.mimeType(), "text/html");
    EXPECT_EQ(back->response.expectedContentLength(), 9);
}

TEST_F(CustomURLCacheTest, GivesCopiesBackOnlyWhileOfflineUnlessAskedToMust)
{
    const net::URLRequest request = get("b=2");
    m_cache.cacheRespone(request, answer("application/json", "{}").response, "{\"x\":1}");
    setNetwork(fnd::Reachability::Status::WiFi);
    EXPECT_FALSE(m_cache.cachedResponseForRequest(request));
    EXPECT_TRUE(m_cache.cachedResponseForRequestMustGet(request));
    setNetwork(fnd::Reachability::Status::NotReachable);
    const auto offline = m_cache.cachedResponseForRequest(request);
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->data, "{\"x\":1}");
}

TEST_F(CustomURLCacheTest, RemovalDeletesBothFilesAndTheFolderComesBack)
{
    const net::URLRequest one = get("c=3");
    const net::URLRequest two = get("c=4");
    m_cache.storeCachedResponse(answer("text/css", "a{}"), one);
    m_cache.storeCachedResponse(answer("text/css", "b{}"), two);
    ASSERT_EQ(QDir(folder()).entryList(QDir::Files).size(), 4);
    m_cache.removeCachedResponseForRequest(one);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);

    m_cache.removeAllCachedResponses();
    EXPECT_FALSE(QFileInfo::exists(folder()));
    m_cache.storeCachedResponse(answer("text/css", "c{}"), one);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);
}

TEST_F(CustomURLCacheTest, WithoutAPathItLivesInTheCachesFolder)
{
    CustomURLCache cache(0, 0, QString(), 0);
    EXPECT_EQ(cache.cacheDiskPath(), fnd::Sandbox::caches());
    EXPECT_EQ(cache.cacheFilePath("x"), fnd::Sandbox::caches() + "/URLCACHE/x");
}

} // namespace
