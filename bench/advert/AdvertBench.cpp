// What the feed and the splash screen pay to take a stored advert: the
// validity checks over 20-advert archives, against reading the same file with
// the keyed archive alone; and an own-advert reply made into its record, as
// the loader does (from the decoded JSON, and through the QVariant tree the
// request stack hands over), against decoding the bytes with QJsonDocument alone.
#include "../network/FloorRatioReporter.h"

#include "advert/AdvertClock.h"
#include "advert/AdvertDataManager.h"

#include "community/model/VZFeedListData.h"

#include "image/ImageLoader.h"

#include "foundation/KeyedArchive.h"
#include "foundation/Sandbox.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kStored = 20;
constexpr qint64 kNow = 1700000000;
const QString kPicture = QStringLiteral("http://127.0.0.1:9/advert.png");

QJsonObject report(const QString &type, const QString &uri)
{
    return QJsonObject{{"type", type},
                       {"uri", uri},
                       {"header", QJsonObject{{"User-Agent", "own-advert-client"}}},
                       {"query_string_parameters", QJsonObject{{"game", "krov"}, {"time", "0"}, {"microtime", "0"}}}};
}

// One own advert as the own-advert server sends it, every part filled.
QJsonObject ownAdvert(int number, const QString &creative)
{
    const QJsonArray texts{QJsonObject{{"content", QString("Title %1").arg(number)}, {"name", "标题"}},
                           QJsonObject{{"content", "Description"}, {"name", "描述"}}};
    const QJsonArray images{QJsonObject{{"width", "320"}, {"height", "180"}, {"name", "封面"}, {"url", kPicture}}};
    return QJsonObject{
        {"int_id", QString::number(number)},
        {"beacons", QJsonObject{{"load", QJsonArray{report("url_get", "http://127.0.0.1:9/l?t=${time}")}},
                                {"show", QJsonArray{report("url_post", "http://127.0.0.1:9/s")}},
                                {"click", QJsonArray{report("url_header", "http://127.0.0.1:9/c")}},
                                {"download", QJsonArray()},
                                {"watch", QJsonArray()}}},
        {"ex_info", QJsonObject{{"meansless", ""}, {"nonsense", ""}}},
        {"expiry_date", QJsonArray{QJsonObject{{"end", "4102444800"}, {"start", "0"}}}},
        {"download", QJsonArray()},
        {"materials", QJsonArray{QJsonObject{{"type", creative},
                                             {"img", QJsonArray{QJsonObject{{"url", kPicture}}}},
                                             {"feeds", QJsonArray{QJsonObject{{"txts", texts}, {"imgs", images}}}},
                                             {"video", QJsonArray()},
                                             {"html", QJsonArray()},
                                             {"multi_img", QJsonArray()},
                                             {"txt", QJsonArray()},
                                             {"multi_txt", QJsonArray()}}}},
        {"ad_position", "p"},
        {"out_id", "o"},
        {"provider", "own"},
        {"target_content", "http://127.0.0.1:9/t"},
        {"target_type", "inner_url"}};
}

void fillStore()
{
    QImage pixels(1, 1, QImage::Format_RGB32);
    pixels.fill(Qt::green);
    img::ImageLoader::shared()->cache().storeInMemory(img::ImageLoader::cacheKey(QUrl(kPicture)),
                                                      img::WebImage(ui::Image(pixels)));
    for (int i = 0; i < kStored; ++i) {
        auto advert = AdvertModel::create();
        advert->title = QString("Advert %1").arg(i);
        advert->url = kPicture;
        advert->currentTime = QString::number(kNow - i);
        advert->eventTracking = QVariantMap{{"18", QVariantMap{{"urls", QVariantList{"http://127.0.0.1:9/i"}}}}};
        auto item = VZFeedListData::create();
        item->title = advert->title;
        item->content = "Description";
        item->recommend_covers.append(kPicture);
        item->advert = advert;
        AdvertDataManager::saveAdvertData(item);

        auto own = SelfAdvert::createWithDictionary(ownAdvert(i, "img").toVariantMap());
        // Only the last one is for the splash: the check walks them all.
        own->type = i == kStored - 1 ? AdvertDataManager::selfSplashPosition() : QStringLiteral("elsewhere");
        own->currentTime = QString::number(kNow);
        AdvertDataManager::saveSelfSplashAdvertData(own);
    }
}

void BM_ValidFeedAdvert(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AdvertDataManager::getValidAdvert());
}
BENCHMARK(BM_ValidFeedAdvert);

void BM_FeedArchiveReadOnly(benchmark::State &state)
{
    const QString path = AdvertDataManager::archivePath(AdvertDataManager::AdvertFile);
    for (auto _ : state)
        benchmark::DoNotOptimize(fnd::KeyedArchive::readFile(path));
}
BENCHMARK(BM_FeedArchiveReadOnly);

void BM_ValidOwnSplashAdvert(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AdvertDataManager::getValidSelfSplashAdvert());
}
BENCHMARK(BM_ValidOwnSplashAdvert);

void BM_OwnSplashArchiveReadOnly(benchmark::State &state)
{
    const QString path = AdvertDataManager::archivePath(AdvertDataManager::SelfSplashAdvertFile);
    for (auto _ : state)
        benchmark::DoNotOptimize(fnd::KeyedArchive::readFile(path));
}
BENCHMARK(BM_OwnSplashArchiveReadOnly);

QByteArray ownAdvertReply()
{
    const QJsonArray data{ownAdvert(1, "feeds"), ownAdvert(2, "img"), ownAdvert(3, "img")};
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson(QJsonDocument::Compact);
}

void BM_OwnAdvertReplyToRecord(benchmark::State &state)
{
    const QByteArray reply = ownAdvertReply();
    for (auto _ : state) {
        const QJsonDocument answer = QJsonDocument::fromJson(reply);
        benchmark::DoNotOptimize(SelfAdvert::createWithJSON(answer.object().value("data").toArray().first()));
    }
}
BENCHMARK(BM_OwnAdvertReplyToRecord);

// The way the loader takes it today: the request stack's decoded tree.
void BM_OwnAdvertReplyThroughQVariant(benchmark::State &state)
{
    const QByteArray reply = ownAdvertReply();
    for (auto _ : state) {
        const QVariantMap answer = QJsonDocument::fromJson(reply).object().toVariantMap();
        benchmark::DoNotOptimize(SelfAdvert::createWithDictionary(answer.value("data").toList().value(0)));
    }
}
BENCHMARK(BM_OwnAdvertReplyThroughQVariant);

void BM_OwnAdvertReplyJsonDocumentOnly(benchmark::State &state)
{
    const QByteArray reply = ownAdvertReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(reply));
}
BENCHMARK(BM_OwnAdvertReplyJsonDocumentOnly);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir sandbox;
    fnd::Sandbox::setRoot(sandbox.path());
    img::ImageLoader::setShared(std::make_shared<img::ImageLoader>(sandbox.path() + "/image-cache"));
    AdvertClock::setSource([] { return kNow * 1000; });
    fillStore();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FloorRatioReporter reporter({
        {"BM_ValidFeedAdvert", "BM_FeedArchiveReadOnly", "feed advert over 20 stored (aim <= 1.5x)"},
        {"BM_ValidOwnSplashAdvert", "BM_OwnSplashArchiveReadOnly", "own splash advert over 20 stored (aim <= 1.5x)"},
        {"BM_OwnAdvertReplyToRecord", "BM_OwnAdvertReplyJsonDocumentOnly", "own-advert reply to record (aim <= 2x)"},
        {"BM_OwnAdvertReplyThroughQVariant", "BM_OwnAdvertReplyJsonDocumentOnly", "own-advert reply through QVariant"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    img::ImageLoader::setShared(nullptr);
    return 0;
}
