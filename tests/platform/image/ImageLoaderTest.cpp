/*
 * Loads pictures from the local test server through ImageLoader and checks where each answer came
 * from: memory, disk or a download. A load looks in memory first, then on disk, then asks the
 * server; what it finds is decoded, transformed, kept and delivered to the callback. The tests
 * also cover failures, cancelling, shared downloads, animated pictures and cache sizes. Answers
 * other than memory hits arrive later, so the event loop has to run before they are checked, and
 * disk files are read directly only after waitForDiskWrites(). Counting the server's downloads
 * shows whether a cache really answered.
 */
#include "ImageTestSupport.h"

#include "image/ImageLoadJob.h"
#include "image/ImageLoader.h"

#include "net/NetError.h"
#include "net/URLCache.h"

#include "foundation/Sandbox.h"
#include "support/RefusingPort.h"

#include <QFile>

using namespace img;
using imagetest::LoaderFixture;

namespace {

using namespace imagetest;

// Gives the fixture a name of its own for this suite; the loader, the sandbox and the helpers come
// from LoaderFixture.
class ImageLoaderTest : public LoaderFixture {};

// Follows one picture through its first download, a repeat from memory and the file left on disk.
TEST_F(ImageLoaderTest, ADownloadIsKeptInMemoryAndOnDiskUnderTheSandbox)
{
    const auto first = fetch(picture(kHalves));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->error.isNull()) << first->error.localizedDescription().toStdString();
    EXPECT_EQ(first->cacheType, CacheType::None);
    EXPECT_EQ(first->stage, LoadStage::Finished);
    EXPECT_EQ(first->url, picture(kHalves));
    EXPECT_EQ(first->image.size(), ui::Size(40, 40));
    EXPECT_EQ(first->image.scale(), 1);
    // One point from each half shows that the picture was decoded with its colours and sides in
    // the right places.
    EXPECT_EQ(first->image.qimage().pixelColor(5, 20), QColor(255, 0, 0));
    EXPECT_EQ(first->image.qimage().pixelColor(35, 20), QColor(0, 0, 255));

    // A memory hit is answered before load() returns.
    std::optional<LoadResult> again;
    const LoadHandle handle = loader->load(picture(kHalves), LoadDefault, {}, [&](const LoadResult &r) { again = r; });
    ASSERT_TRUE(again);
    // Nothing is left to cancel, as the callback has already run inside load().
    EXPECT_FALSE(handle.isActive());
    EXPECT_EQ(again->cacheType, CacheType::Memory);
    EXPECT_EQ(again->image, first->image);

    // Disk writes are queued, so the file may not exist until the queue has been emptied.
    loader->cache().waitForDiskWrites();
    const QString file = loader->cache().diskPathForKey(ImageLoader::cacheKey(picture(kHalves)));
    EXPECT_TRUE(file.startsWith(fnd::Sandbox::caches() + "/")) << file.toStdString();
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), bytesOf(kHalves)) << "the bytes as downloaded";
    // Still one after two loads: the second did not reach the server.
    EXPECT_EQ(downloadsOf(kHalves), 1);
}

TEST_F(ImageLoaderTest, ANewLoaderFindsThePictureOnDisk)
{
    ASSERT_TRUE(fetch(picture(kHalves)));
    // A new loader starts with empty memory but the same disk folder, so the next answer has to
    // come from disk.
    restartLoader();
    const auto fromDisk = fetch(picture(kHalves));
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->cacheType, CacheType::Disk);
    EXPECT_EQ(fromDisk->image.size(), ui::Size(40, 40));
    EXPECT_EQ(fromDisk->image.qimage().pixelColor(35, 20), QColor(0, 0, 255));
    EXPECT_EQ(fetch(picture(kHalves))->cacheType, CacheType::Memory) << "and keeps it in memory from then on";
    EXPECT_EQ(downloadsOf(kHalves), 1);
}

TEST_F(ImageLoaderTest, ALoadFindsAPictureWhoseDiskWriteIsStillQueued)
{
    // Large writes ahead of it keep the picture's own write waiting in the
    // disk queue when the load looks.
    const QByteArray filler(2 << 20, 'x');
    // Four fillers of 2 MiB each put 8 MiB of writing in front of the picture.
    for (int i = 0; i < 4; ++i)
        loader->cache().storeOnDisk(QString("filler %1").arg(i), filler);
    // Stored straight into the cache and not waited for, so the load below meets a write that may
    // not have happened yet.
    loader->cache().storeOnDisk(ImageLoader::cacheKey(picture(kHalves)), bytesOf(kHalves));
    const auto result = fetch(picture(kHalves));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->cacheType, CacheType::Disk);
    EXPECT_EQ(result->image.size(), ui::Size(40, 40));
    // Zero downloads shows that the load found the queued bytes and did not take the missing file
    // for a miss.
    EXPECT_EQ(downloadsOf(kHalves), 0);
}

// imageFromMemory() looks in memory alone, while cachedImage() goes on to the disk and puts what
// it finds there back into memory.
TEST_F(ImageLoaderTest, LookupsAnswerFromTheCachesWithoutDownloading)
{
    const QString key = ImageLoader::cacheKey(picture(kGreen));
    EXPECT_TRUE(loader->cachedImage(key).isNull());
    EXPECT_EQ(downloadsOf(kGreen), 0) << "a lookup never downloads";

    ASSERT_TRUE(fetch(picture(kGreen)));
    EXPECT_FALSE(loader->imageFromMemory(key).isNull());
    // Clearing memory leaves the file in place, which separates the two lookups.
    loader->clearMemoryCache();
    EXPECT_TRUE(loader->imageFromMemory(key).isNull());
    const WebImage fromDisk = loader->cachedImage(key);
    ASSERT_FALSE(fromDisk.isNull());
    EXPECT_EQ(fromDisk.size(), ui::Size(64, 48));
    EXPECT_FALSE(loader->imageFromMemory(key).isNull()) << "a disk hit is kept in memory";
    EXPECT_EQ(downloadsOf(kGreen), 1);
}

// Spellings that encode to the same address share a key, so a picture is not stored twice. The
// query and the scheme are part of the key, since they can lead to other content.
TEST_F(ImageLoaderTest, EveryAddressHasOneCacheKey)
{
    struct Case {
        const char *desc;
        QString a, b;
        bool same;
    } cases[] = {
        {"escaped and plain blanks", "http://127.0.0.1/a b.png", "http://127.0.0.1/a%20b.png", true},
        {"escaped and plain non-ASCII", "http://127.0.0.1/图.png", "http://127.0.0.1/%E5%9B%BE.png", true},
        {"another query", "http://127.0.0.1/a.png?v=1", "http://127.0.0.1/a.png?v=2", false},
        {"another scheme", "http://127.0.0.1/a.png", "https://127.0.0.1/a.png", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ImageLoader::cacheKey(QUrl(c.a)) == ImageLoader::cacheKey(QUrl(c.b)), c.same) << c.desc;
        EXPECT_FALSE(ImageLoader::cacheKey(QUrl(c.a)).isEmpty()) << c.desc;
    }
    // An invalid address has no key at all, so it cannot share an entry with a real picture.
    EXPECT_TRUE(ImageLoader::cacheKey(QUrl()).isEmpty());
}

// Every failure takes the same way out: one callback, after load() has returned, with no picture,
// the requested address and a code from the net error domain. Nothing may be left in either cache.
TEST_F(ImageLoaderTest, FailuresReportAnErrorOnceAndKeepNothing)
{
    const QString deadServer = testsupport::refusingAddress(QStringLiteral("/files/images/halves.png"));
    // One byte past the limit is the smallest body that must be refused.
    const QUrl tooLong(server().baseUrl() + "/api/devserver.bytes?size=" + QString::number(ImageLoadJob::MaxDownloadBytes + 1));
    struct Case {
        const char *desc;
        QUrl url;
        int code;
        int status;
    } cases[] = {
        {"a missing picture", picture("missing.png"), net::ErrorBadServerResponse, 404},
        {"bytes that are no picture", picture(kBroken), net::ErrorCannotDecodeContentData, 0},
        {"a header claiming a huge canvas", picture(kHuge), net::ErrorCannotDecodeContentData, 0},
        {"an empty body", picture(kEmpty), net::ErrorCannotDecodeContentData, 0},
        {"GIF frames that would fill the memory", picture(kBomb), net::ErrorCannotDecodeContentData, 0},
        {"a body past the download limit", tooLong, ErrorDataLengthExceedsMaximum, 0},
        {"nobody listening", QUrl(deadServer), net::ErrorCannotConnectToHost, 0},
        {"no address", QUrl(), net::ErrorBadURL, 0},
        {"no host", QUrl("images/halves.png"), net::ErrorBadURL, 0},
        {"not http", QUrl("ftp://127.0.0.1/halves.png"), net::ErrorBadURL, 0},
    };
    for (const Case &c : cases) {
        int reports = 0;
        std::optional<LoadResult> result;
        bool returned = false;
        bool reportedInsideTheCall = false;
        // The callback compares against returned, which is set only after load() comes back, to
        // tell whether it ran inside the call.
        loader->load(c.url, LoadDefault, {}, [&](const LoadResult &r) {
            ++reports;
            result = r;
            reportedInsideTheCall = !returned;
        });
        returned = true;
        ASSERT_TRUE(ui::test::runUntil([&] { return result.has_value(); }, 5000)) << c.desc;
        // Keeps the loop running a little longer so that a second report would still be counted.
        ui::test::runFor(50);
        EXPECT_EQ(reports, 1) << c.desc;
        EXPECT_FALSE(reportedInsideTheCall) << c.desc;
        EXPECT_TRUE(result->image.isNull()) << c.desc;
        EXPECT_EQ(result->stage, LoadStage::Finished) << c.desc;
        EXPECT_EQ(result->url, c.url) << c.desc;
        EXPECT_EQ(result->error.domain(), net::ErrorDomain) << c.desc;
        EXPECT_EQ(result->error.code(), c.code) << c.desc << ": " << result->error.localizedDescription().toStdString();
        // Only the missing picture has a status, 404; the other cases give 0 and skip this check.
        if (c.status) {
            EXPECT_EQ(result->error.userInfo().value(net::StatusCodeKey).toInt(), c.status) << c.desc;
        }
        EXPECT_TRUE(loader->cachedImage(ImageLoader::cacheKey(c.url)).isNull()) << c.desc;
    }
    // Checked once after all the cases: not even bytes that arrived but could not be decoded were
    // written.
    EXPECT_EQ(loader->diskCacheSize(), 0);
}

TEST_F(ImageLoaderTest, AFailedAddressIsAskedForAgainOnTheNextLoad)
{
    // Callers retry failed loads; nothing about the address is remembered.
    ASSERT_TRUE(fetch(picture("missing.png")));
    ASSERT_TRUE(fetch(picture("missing.png")));
    // Two loads, two requests: a failure is not cached.
    EXPECT_EQ(downloadsOf("missing.png"), 2);
}

// A file that cannot be decoded counts as a miss. The picture is downloaded, and its bytes replace
// the bad ones under the same key.
TEST_F(ImageLoaderTest, ACorruptDiskFileIsDownloadedAgainAndReplaced)
{
    const QString key = ImageLoader::cacheKey(picture(kHalves));
    loader->cache().storeOnDisk(key, "garbage");
    // Makes sure the bad bytes are in the file before the load looks for it.
    loader->cache().waitForDiskWrites();
    const auto result = fetch(picture(kHalves));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->cacheType, CacheType::None);
    EXPECT_EQ(result->image.size(), ui::Size(40, 40));
    loader->cache().waitForDiskWrites();
    EXPECT_EQ(loader->cache().diskData(key), bytesOf(kHalves));
}

// Loads started while the first is still running join it; each gets its own callback, but the
// server is asked once.
TEST_F(ImageLoaderTest, LoadsOfOneAddressShareOneDownload)
{
    std::vector<LoadResult> results;
    for (int i = 0; i < 3; ++i)
        loader->load(picture(kGreen), LoadDefault, {}, [&](const LoadResult &r) { results.push_back(r); });
    ASSERT_TRUE(ui::test::runUntil([&] { return results.size() == 3; }, 5000));
    for (const LoadResult &r : results) {
        EXPECT_EQ(r.cacheType, CacheType::None);
        EXPECT_EQ(r.image.size(), ui::Size(64, 48));
    }
    EXPECT_EQ(downloadsOf(kGreen), 1);
}

// Three loads share one download and end in three ways. Cancelling one reports once with the
// Cancelled stage, discarding one drops its callback, and neither may stop the download that the
// third is waiting for.
TEST_F(ImageLoaderTest, ACancelledLoadReportsCancelledOnceAndADiscardedOneNothing)
{
    std::vector<LoadResult> cancelled, discarded, kept;
    const LoadHandle a = loader->load(picture(kGreen), LoadDefault, {}, [&](const LoadResult &r) { cancelled.push_back(r); });
    const LoadHandle b = loader->load(picture(kGreen), LoadDefault, {}, [&](const LoadResult &r) { discarded.push_back(r); });
    loader->load(picture(kGreen), LoadDefault, {}, [&](const LoadResult &r) { kept.push_back(r); });
    a.cancel();
    // A second cancel has no effect; the count of one report below depends on that.
    a.cancel();
    b.discard();
    EXPECT_FALSE(a.isActive());
    EXPECT_TRUE(cancelled.empty()) << "told later, not inside cancel()";
    ASSERT_TRUE(ui::test::runUntil([&] { return !kept.empty(); }, 5000));
    // Gives late reports time to arrive, so the counts of one and none are final.
    ui::test::runFor(50);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].stage, LoadStage::Cancelled);
    EXPECT_EQ(cancelled[0].error.code(), net::ErrorCancelled);
    EXPECT_TRUE(cancelled[0].image.isNull());
    EXPECT_EQ(cancelled[0].url, picture(kGreen));
    EXPECT_TRUE(discarded.empty());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0].image.isNull()) << "the load still waiting gets the picture";
}

// With no other load waiting, giving up the handle ends the work, and nothing reaches the cache
// afterwards.
TEST_F(ImageLoaderTest, CancellingTheOnlyLoadStopsTheDownload)
{
    bool reported = false;
    loader->load(picture(kGreen), LoadDefault, {}, [&](const LoadResult &) { reported = true; }).discard();
    ui::test::runFor(200);
    EXPECT_FALSE(reported);
    EXPECT_TRUE(loader->cachedImage(ImageLoader::cacheKey(picture(kGreen))).isNull());
}

// Two kinds of work are under way when the loader goes: a disk read for one picture and a download
// for the other. Neither may call back into a test whose loader no longer exists.
TEST_F(ImageLoaderTest, ALoaderDestroyedMidLoadReportsNothing)
{
    ASSERT_TRUE(fetch(picture(kGreen)));
    restartLoader(); // on disk only: the next load reads it off the main thread
    bool reported = false;
    loader->load(picture(kGreen), LoadDefault, {}, [&](const LoadResult &) { reported = true; });
    loader->load(picture(kHalves), LoadDefault, {}, [&](const LoadResult &) { reported = true; });
    // The shared loader is cleared before the fixture lets go of its own pointer, so the shared
    // one does not go on naming it.
    ImageLoader::setShared(nullptr);
    loader.reset();
    ui::test::runFor(200);
    EXPECT_FALSE(reported);
}

// Each frame has its own colour and duration, so frames that were swapped, dropped or evenly timed
// would show.
TEST_F(ImageLoaderTest, AGifIsDecodedIntoItsFramesWithTheirDurations)
{
    const auto result = fetch(picture(kFrames));
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->error.isNull()) << result->error.localizedDescription().toStdString();
    const WebImage &gif = result->image;
    EXPECT_EQ(gif.animatedType(), WebImage::AnimatedType::Gif);
    ASSERT_EQ(gif.frameCount(), 3);
    const QColor colors[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    const double durations[] = {0.1, 0.2, 0.3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gif.frameImages()[size_t(i)].qimage().pixelColor(8, 8), colors[i]) << "frame " << i;
        EXPECT_NEAR(gif.frameDurations()[size_t(i)], durations[i], 1e-9) << "frame " << i;
    }
    // The file's own bytes are kept beside the decoded frames.
    EXPECT_EQ(gif.animatedData(), bytesOf(kFrames));
    // As a plain Image it is the evenly timed animation of the same frames.
    EXPECT_TRUE(gif.isAnimated());
    EXPECT_EQ(gif.frames().size(), 3u);
    // The total is the sum of the frame times, 0.1 + 0.2 + 0.3.
    EXPECT_NEAR(gif.duration(), 0.6, 1e-9);
    EXPECT_EQ(gif.size(), ui::Size(16, 16));

    const auto still = fetch(picture(kHalves));
    EXPECT_EQ(still->image.animatedType(), WebImage::AnimatedType::None);
    EXPECT_FALSE(still->image.isAnimated());
    // A still picture counts no frames, not one.
    EXPECT_EQ(still->image.frameCount(), 0);
}

// The transform runs on pictures from disk as well as on downloads, before they enter memory, so a
// memory hit is already in its final shape.
TEST_F(ImageLoaderTest, TheTransformShapesEveryPictureBeforeItIsKeptOrDelivered)
{
    const auto plain = fetch(picture(kHalves2x));
    ASSERT_TRUE(plain);
    // The file is 80 pixels wide; at scale 2 that makes 40 points.
    EXPECT_EQ(plain->image.scale(), 2) << "read at the scale its name gives";
    EXPECT_EQ(plain->image.size(), ui::Size(40, 40));

    // Empties memory, so the next load reads the file again and passes through the transform set
    // below.
    restartLoader();
    std::vector<QUrl> seen;
    loader->setTransform([&seen](const WebImage &image, const QUrl &url) {
        seen.push_back(url);
        // Giving the picture scale 1 keeps its pixels, so 40 points at scale 2 become 80 points.
        return image.scale() == 1 ? image : image.rescaled(1);
    });
    const QUrl url2x = picture(kHalves2x);
    const auto fromDisk = fetch(url2x);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->cacheType, CacheType::Disk);
    EXPECT_EQ(fromDisk->image.scale(), 1);
    EXPECT_EQ(fromDisk->image.size(), ui::Size(80, 80));
    EXPECT_EQ(loader->imageFromMemory(ImageLoader::cacheKey(url2x)).size(), ui::Size(80, 80)) << "kept transformed";

    const auto downloaded = fetch(picture(kFrames));
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(downloaded->cacheType, CacheType::None);
    // One call per picture, in the order they were loaded, with the address each was asked for.
    EXPECT_EQ(seen, (std::vector<QUrl>{url2x, picture(kFrames)}));
    EXPECT_EQ(fetch(url2x)->cacheType, CacheType::Memory);
    EXPECT_EQ(seen.size(), 2u) << "a memory hit is not transformed again";
}

// The two caches are cleared separately, and a lookup after each step shows which one still holds
// the picture.
TEST_F(ImageLoaderTest, DiskSizeCountsTheStoredBytesAndClearingEmptiesOnlyTheDisk)
{
    EXPECT_EQ(loader->diskCacheSize(), 0);
    ASSERT_TRUE(fetch(picture(kHalves)));
    ASSERT_TRUE(fetch(picture(kGreen)));
    // The disk size is the sum of the files as downloaded, not of the decoded pixels.
    EXPECT_EQ(loader->diskCacheSize(), bytesOf(kHalves).size() + bytesOf(kGreen).size());
    EXPECT_EQ(loader->cache().diskCount(), 2);
    EXPECT_GT(loader->cache().memoryCost(), 0);

    loader->clearDiskCache();
    EXPECT_EQ(loader->diskCacheSize(), 0);
    EXPECT_EQ(loader->cache().diskCount(), 0);
    EXPECT_FALSE(loader->cachedImage(ImageLoader::cacheKey(picture(kHalves))).isNull()) << "memory stays";

    loader->clearMemoryCache();
    EXPECT_EQ(loader->cache().memoryCost(), 0);
    // With both caches empty there is nothing left to answer from.
    EXPECT_TRUE(loader->cachedImage(ImageLoader::cacheKey(picture(kHalves))).isNull());
    EXPECT_EQ(fetch(picture(kHalves))->cacheType, CacheType::None) << "downloaded again";
    EXPECT_EQ(loader->diskCacheSize(), bytesOf(kHalves).size()) << "the folder comes back when written";
}

TEST_F(ImageLoaderTest, TheMemoryCacheKeepsWithinItsCapacity)
{
    // A picture costs four bytes a pixel: 40 by 40 gives 6400 and 64 by 48 gives 12288.
    constexpr qint64 halvesCost = 40 * 40 * 4, greenCost = 64 * 48 * 4;
    ASSERT_TRUE(fetch(picture(kHalves)));
    EXPECT_EQ(loader->cache().memoryCost(), halvesCost);
    // The limit becomes 12388. Both pictures together need 18688, so the second fits only when the
    // first is dropped.
    loader->cache().setMemoryCapacity(greenCost + 100);
    ASSERT_TRUE(fetch(picture(kGreen))); // both do not fit: the older picture has to go
    EXPECT_EQ(loader->cache().memoryCost(), greenCost);
    EXPECT_TRUE(loader->imageFromMemory(ImageLoader::cacheKey(picture(kHalves))).isNull());
    // Dropping a picture from memory does not touch its file, so it comes back from disk.
    EXPECT_EQ(fetch(picture(kHalves))->cacheType, CacheType::Disk);

    // Smaller than any picture here, so nothing more can be kept in memory.
    loader->cache().setMemoryCapacity(100);
    EXPECT_EQ(fetch(picture(kHalves2x))->cacheType, CacheType::None);
    EXPECT_TRUE(loader->imageFromMemory(ImageLoader::cacheKey(picture(kHalves2x))).isNull())
        << "a picture larger than the whole capacity is delivered but not kept";
}

// By default a picture is converted to premultiplied ARGB, the format Qt paints fastest;
// AvoidDecode leaves it in the format it was read in. The colours must be the same either way.
TEST_F(ImageLoaderTest, PicturesArePreparedForPaintingUnlessAskedNotTo)
{
    const auto prepared = fetch(picture(kGreen));
    // The added query gives the address another cache key, so this load does not get the prepared
    // picture from memory.
    const auto asRead = fetch(QUrl(picture(kGreen).toString() + "?raw"), AvoidDecode);
    ASSERT_TRUE(prepared && asRead);
    EXPECT_EQ(prepared->image.qimage().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_NE(asRead->image.qimage().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(asRead->image.qimage().pixelColor(10, 10), prepared->image.qimage().pixelColor(10, 10));
}

// With UseURLCache the response is also put in the process-wide URL cache, and a later load can be
// answered from there without reaching the server.
TEST_F(ImageLoaderTest, TheURLCacheOptionKeepsTheResponseInTheSharedURLCache)
{
    // One mebibyte of memory and no disk space, so this cache holds its responses in memory alone.
    auto urlCache = std::make_shared<net::URLCache>(1 << 20, 0, QString());
    // Puts the previous shared cache back when the test ends, also when an ASSERT returns early.
    // It is taken when restore is created, so it has to come before the new cache is set.
    struct Restore {
        std::shared_ptr<net::URLCache> previous = net::URLCache::sharedURLCache();
        ~Restore() { net::URLCache::setSharedURLCache(previous); }
    } restore;
    net::URLCache::setSharedURLCache(urlCache);
    ASSERT_TRUE(fetch(picture(kHalves), UseURLCache));
    ASSERT_TRUE(fetch(picture(kGreen)));
    const auto kept = urlCache->cachedResponseForRequest(net::URLRequest(picture(kHalves)));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->data, bytesOf(kHalves));
    EXPECT_FALSE(urlCache->cachedResponseForRequest(net::URLRequest(picture(kGreen)))) << "only when asked";

    // A new loader without the first one's disk cache is answered by the URL cache.
    ImageLoader::setShared(nullptr);
    // Another folder means an empty disk cache, which leaves the URL cache as the one place that
    // knows the picture.
    loader = std::make_shared<ImageLoader>(sandbox.root() + "/other-cache");
    const auto answered = fetch(picture(kHalves), UseURLCache);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->image.size(), ui::Size(40, 40));
    // The count is still one, so the second load did not ask the server again.
    EXPECT_EQ(downloadsOf(kHalves), 1);
}

// Progress is reported as a running total together with the expected size, not as the size of each
// piece.
TEST_F(ImageLoaderTest, ProgressCountsTheBytesAsTheyArrive)
{
    std::vector<std::pair<qint64, qint64>> steps;
    std::optional<LoadResult> result;
    loader->load(picture(kGreen), LoadDefault, [&](qint64 received, qint64 expected) { steps.emplace_back(received, expected); },
                 [&](const LoadResult &r) { result = r; });
    ASSERT_TRUE(ui::test::runUntil([&] { return result.has_value(); }, 5000));
    ASSERT_FALSE(steps.empty());
    const qint64 size = bytesOf(kGreen).size();
    // The last step has both numbers equal to the file size, which means the whole body was
    // counted.
    EXPECT_EQ(steps.back(), std::make_pair(size, size));
    // Each step must be larger than the one before it; a repeated total would fail too.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT(steps[i].first, steps[i - 1].first);
}

} // namespace
