// The response caches' files as a later run finds them: an information file
// beside each stored answer (a property list with the time it was written,
// or with the type and encoding of a text answer) and the answer itself. The
// input is both: a two-byte little-endian length, that many bytes of
// information file, the rest the answer. Whatever the files hold, reading
// them must not fail the reader; an answer that reads as JSON, stored again,
// reads back the same and is fresh.
#include "support/FuzzSupport.h"

#include "network/CustomURLCache.h"
#include "network/KXObjectClass.h"
#include "network/KXRequestObject.h"
#include "network/KXURLCache.h"

#include "core/KXClock.h"

#include <QDir>
#include <QFile>

namespace {

class CachedItem : public KBaseContent {
public:
    QString id, title;
    KXArrayOf<QString> tags;
    KX_RECORD(CachedItem, KBaseContent, id, title, tags)
};

class CachedReply : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<CachedItem> data;
    KX_RECORD(CachedReply, KBaseContent, code, message, data)
};

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(), path);
}

const net::URLRequest &cachedRequest()
{
    // An action the bundle's configuration caches, with an item id in the name.
    static const net::URLRequest request = KXRequestObject::shareInstance().requestWithMethod(
        "POST", QStringLiteral("http://127.0.0.1:1/api"),
        {{QStringLiteral("api"), QStringLiteral("news.getbyid")},
         {QStringLiteral("params"), QVariantMap{{QStringLiteral("id"), 42}}},
         {QStringLiteral("time"), QStringLiteral("1714550400")}});
    return request;
}

void checkAnswerCache(const QByteArray &info, const QByteArray &answer)
{
    const net::URLRequest &request = cachedRequest();
    FUZZ_CHECK(KXURLCache::requestNeedCache(request), QStringLiteral("news.getbyid is no longer cached"));
    const QString dataPath = KXURLCache::cachePathForRequest(request);
    writeFile(KXURLCache::infoPathForRequest(request), info);
    writeFile(dataPath, answer);

    KXURLCache::requestIsExiper(request);
    KXURLCache::getDataWithRequest(request, KXObjectClass::of<CachedReply>());
    const KXResponse decoded = KXURLCache::getDataWithRequest(request, KXObjectClass());
    if (!decoded.isNull()) {
        FUZZ_CHECK(KXURLCache::storeData(decoded, request), fuzz::describe(decoded.object()));
        const KXResponse reread = KXURLCache::getDataWithRequest(request, KXObjectClass());
        FUZZ_CHECK(!reread.isNull() && reread.object() == decoded.object(),
                   "stored:  " + fuzz::describe(decoded.object()) + "\nreread:  " + fuzz::describe(reread.object()));
        FUZZ_CHECK(!KXURLCache::requestIsExiper(request), QStringLiteral("an answer just stored is stale"));
    }
    QFile::remove(dataPath);
    QFile::remove(KXURLCache::infoPathForRequest(request));
}

void checkTextCache(const QByteArray &info, const QByteArray &body)
{
    static CustomURLCache cache(0, 0, QString(), 0);
    const net::URLRequest &request = cachedRequest();
    const QString bodyPath = cache.cacheFilePath(CustomURLCache::cacheRequestFileName(request));
    const QString infoPath = cache.cacheFilePath(CustomURLCache::cacheRequestOtherInfoFileName(request));
    writeFile(infoPath, info);
    writeFile(bodyPath, body);
    const std::optional<net::CachedURLResponse> cached = cache.cachedResponseForRequestMustGet(request);
    FUZZ_CHECK(cached && cached->data == body, QStringLiteral("a stored body did not come back"));
    FUZZ_CHECK(cached->response.expectedContentLength() == body.size(), QString::number(body.size()));
    QFile::remove(bodyPath);
    QFile::remove(infoPath);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    const QDateTime pinned = QDateTime::fromMSecsSinceEpoch(1714550400123LL);
    KXClock::setNowProvider([pinned] { return pinned; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t infoSize = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
    const QByteArray info = fuzz::bytes(data + 2, infoSize);
    const QByteArray answer = fuzz::bytes(data + 2 + infoSize, size - 2 - infoSize);
    checkAnswerCache(info, answer);
    checkTextCache(info, answer);
    return 0;
}
