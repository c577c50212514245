// What a list screen pays for a reply: a community list page (20 rows, and a
// long one of 200) decoded into records as the request object decodes it,
// against decoding the same bytes with QJsonDocument alone (the floor no
// record layer can beat); and a cached reply answered through the request
// object, from the call to the success callback, against reading the cached
// file and decoding it with libplist alone. The report ends with
// each path as a multiple of its floor.
#include "FloorRatioReporter.h"

#include "network/KBaseContent.h"
#include "network/KXJSONReply.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"
#include "network/KXURLCache.h"

#include "net/JSONSerialization.h"

#include "foundation/Reachability.h"
#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLongPage = 200;
constexpr int kPage = 20;

class BenchAuthor : public KBaseContent {
public:
    QString user_id, nickname, avatar, level, is_vip;
    KX_RECORD(BenchAuthor, KBaseContent, user_id, nickname, avatar, level, is_vip)
};

class BenchImage : public KBaseContent {
public:
    QString url, width, height;
    KX_RECORD(BenchImage, KBaseContent, url, width, height)
};

class BenchFeed : public KBaseContent {
public:
    QString id, title, summary, content_type, like_count, comment_count, share_count, is_like, is_fav,
        create_time, update_time, topic_id, topic_name, location;
    std::shared_ptr<BenchAuthor> author;
    KXArrayOf<BenchImage> images;
    KXArrayOf<QString> tags;
    KX_RECORD(BenchFeed, KBaseContent, id, title, summary, content_type, like_count, comment_count, share_count,
              is_like, is_fav, create_time, update_time, topic_id, topic_name, location, author, images, tags)
};

class BenchFeedList : public KBaseContent {
public:
    QString code, message, list_size;
    KXArrayOf<BenchFeed> data;
    KX_RECORD(BenchFeedList, KBaseContent, code, message, list_size, data)
};

// A page as the community server sends it: numbers as numbers, flags as
// booleans, a null here and there, three pictures and two tags per post.
QByteArray listReply(int rowCount)
{
    QJsonArray rows;
    for (int i = 0; i < rowCount; ++i) {
        QJsonArray images;
        for (int k = 0; k < 3; ++k)
            images.append(QJsonObject{{"url", QString("http://img.example/p/%1_%2.jpg").arg(i).arg(k)},
                                      {"width", 640},
                                      {"height", 480}});
        rows.append(QJsonObject{
            {"id", 100000 + i},
            {"title", QString("第%1条：今天的排位赛心得，打野位置怎么带节奏").arg(i)},
            {"summary", "前期入侵对面野区，配合中路游走，拿下第一条小龙之后转线推塔……"},
            {"content_type", 1},
            {"like_count", 1000 + i * 7},
            {"comment_count", i * 3},
            {"share_count", i},
            {"is_like", i % 2 == 0},
            {"is_fav", false},
            {"create_time", "2024-05-01 12:00:00"},
            {"update_time", QJsonValue::Null},
            {"topic_id", 42},
            {"topic_name", "排位心得"},
            {"location", ""},
            {"author", QJsonObject{{"user_id", 5000 + i},
                                   {"nickname", QString("玩家%1").arg(i)},
                                   {"avatar", "http://img.example/a.png"},
                                   {"level", 30},
                                   {"is_vip", true}}},
            {"images", images},
            {"tags", QJsonArray{"打野", "排位"}},
        });
    }
    const QJsonObject reply{{"code", 200}, {"message", ""}, {"list_size", 20}, {"data", rows}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

void BM_ListReplyJsonDocumentOnly(benchmark::State &state)
{
    const int rowCount = int(state.range(0));
    const QByteArray bytes = listReply(rowCount);
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document.object().value("data").toArray().size());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ListReplyJsonDocumentOnly)->Arg(kPage)->Arg(kLongPage)->Unit(benchmark::kMicrosecond);

// As KXRequestObject reads a reply: parsed once, the records filled from the parse.
void BM_ListReplyToRecords(benchmark::State &state)
{
    const int rowCount = int(state.range(0));
    const QByteArray bytes = listReply(rowCount);
    for (auto _ : state) {
        const KXJSONReply reply(bytes);
        const auto list = reply.record<BenchFeedList>();
        if (list->data.size() != rowCount)
            std::abort();
        benchmark::DoNotOptimize(list.get());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ListReplyToRecords)->Arg(kPage)->Arg(kLongPage)->Unit(benchmark::kMicrosecond);

// From the QJsonDocument tree, the path of the replies simdjson hands back.
void BM_ListReplyToRecordsFromJsonValue(benchmark::State &state)
{
    const int rowCount = int(state.range(0));
    const QByteArray bytes = listReply(rowCount);
    for (auto _ : state) {
        const std::optional<QJsonValue> reply = net::json::parseValue(bytes, true);
        const auto list = BenchFeedList::createWithJSON(*reply);
        if (list->data.size() != rowCount)
            std::abort();
        benchmark::DoNotOptimize(list.get());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ListReplyToRecordsFromJsonValue)->Arg(kPage)->Arg(kLongPage)->Unit(benchmark::kMicrosecond);

// Through the QVariant tree, as records are read from dictionaries and files.
void BM_ListReplyToRecordsThroughQVariant(benchmark::State &state)
{
    const int rowCount = int(state.range(0));
    const QByteArray bytes = listReply(rowCount);
    for (auto _ : state) {
        const std::optional<QVariant> reply = net::json::parse(bytes, true);
        const auto list = BenchFeedList::createWithDictionary(*reply);
        if (list->data.size() != rowCount)
            std::abort();
        benchmark::DoNotOptimize(list.get());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ListReplyToRecordsThroughQVariant)->Arg(kPage)->Arg(kLongPage)->Unit(benchmark::kMicrosecond);

struct CachedList {
    QString url = "http://127.0.0.1:9/game";
    QVariantMap envelope;
    net::URLRequest request;
    QString path; // the cached data file
};

// The long page cached as the request object stores it, written again at
// every run: the action's copies stay fresh for 60 s, and a stale one would
// send the request to the network instead (a run of five repetitions
// outlasted it and waited forever).
const CachedList &freshCachedList()
{
    static const CachedList cached = [] {
        CachedList made;
        made.envelope = *KXRequestManager::makePostData(QVariantMap{{"page", "1"}}, "square.list");
        made.request = KXRequestObject::shareInstance().requestWithMethod("POST", made.url, made.envelope);
        made.path = KXURLCache::cachePathForRequest(made.request);
        // The action's time to live comes from the bundle's configuration.
        if (!KXURLCache::requestNeedCache(made.request)) {
            std::fputs("bench_network: square.list is not cached; is the bundle built next to the executable?\n", stderr);
            std::abort();
        }
        return made;
    }();
    const KXJSONReply reply(listReply(kLongPage));
    const std::shared_ptr<KBaseContent> record = reply.record<BenchFeedList>();
    if (!KXURLCache::storeData(KXResponse(record), cached.request))
        std::abort();
    return cached;
}

// The floor of a cached answer: the very file the round trip reads, warm in
// the page cache for both, decoded by libplist alone. A record is cached as
// the binary property list of its dictionary, so this, not a JSON parse of
// the reply's text (other bytes, which the round trip never reads), is what
// no reader of the cache can beat.
void BM_CachedReplyFloor(benchmark::State &state)
{
    const CachedList &cached = freshCachedList();
    for (auto _ : state) {
        QFile file(cached.path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray bytes = file.readAll();
        plist_t root = nullptr;
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
        if (!root)
            std::abort();
        benchmark::DoNotOptimize(plist_dict_get_size(root));
        plist_free(root);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedReplyFloor)->Unit(benchmark::kMicrosecond);

// postWithURL answered from a fresh copy on disk: lookup, freshness, the
// record read back, and the success callback on the next turn of the loop.
void BM_CachedReplyRoundTrip(benchmark::State &state)
{
    const CachedList &cached = freshCachedList();
    const KXObjectClass listClass = KXObjectClass::of<BenchFeedList>();
    for (auto _ : state) {
        qsizetype rows = -1;
        KXRequestObject::postWithURL(
            cached.url, cached.envelope,
            [&](const KXResponse &response, int) {
                const auto list = std::dynamic_pointer_cast<BenchFeedList>(response.record());
                rows = list ? list->data.size() : 0;
            },
            // Without a fresh copy the request goes out to no server: stop rather than measure that.
            [](const fnd::Error &, int) { std::abort(); }, listClass);
        while (rows < 0)
            QCoreApplication::processEvents();
        // The page read back whole: a copy the cache's reader refused reads as an empty record.
        if (rows != kLongPage)
            std::abort();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedReplyRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir sandbox;
    fnd::Sandbox::setRoot(sandbox.path());
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_ListReplyToRecords/20", "BM_ListReplyJsonDocumentOnly/20", "20-row page to records"},
        {"BM_ListReplyToRecords/200", "BM_ListReplyJsonDocumentOnly/200", "200-row page to records"},
        {"BM_ListReplyToRecordsFromJsonValue/20", "BM_ListReplyJsonDocumentOnly/20", "20-row page from QJsonValue"},
        {"BM_ListReplyToRecordsFromJsonValue/200", "BM_ListReplyJsonDocumentOnly/200", "200-row page from QJsonValue"},
        {"BM_ListReplyToRecordsThroughQVariant/20", "BM_ListReplyJsonDocumentOnly/20", "20-row page through QVariant"},
        {"BM_ListReplyToRecordsThroughQVariant/200", "BM_ListReplyJsonDocumentOnly/200", "200-row page through QVariant"},
        {"BM_CachedReplyRoundTrip", "BM_CachedReplyFloor", "cached 200-row page, call to callback"},
    });
}
