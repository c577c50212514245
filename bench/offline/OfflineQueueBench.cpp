// The offline queue downloading one 256 MiB item from the development server
// against one net::Transfer of the same bytes to a file (the floor), and the
// parsing of a 5,000-segment playlist against a bare regular-expression scan
// of its segment lines, and 1,000 records made through the download item
// store against 1,000 bare inserts. Ends with the ratios.
#include "../network/FloorRatioReporter.h"

#include "video/KXDownloaderDao.h"
#include "video/OfflineVideoManager.h"

#include "core/KXDatabase.h"

#include "support/DevServer.h"

#include "foundation/Reachability.h"
#include "foundation/Sandbox.h"
#include "net/Transfer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <set>

namespace {

constexpr qint64 kBenchItemBytes = 256LL * 1024 * 1024;
constexpr int kBenchSegments = 5000;
constexpr int kBenchTimeoutMs = 300000;

QString benchBytesUrl()
{
    return testsupport::DevServer::shared().baseUrl() + "/api/devserver.bytes?size=" + QString::number(kBenchItemBytes);
}

bool benchSpinUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kBenchTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// One bare transfer of the item's bytes to a fresh file at path.
bool benchTransferToFile(const QString &path)
{
    QFile::remove(path);
    net::Transfer transfer{net::URLRequest(QUrl(benchBytesUrl()))};
    transfer.setOutputFile(path, true);
    bool done = false;
    transfer.setFinished([&done](const net::Transfer::Result &) { done = true; });
    transfer.start();
    return benchSpinUntil([&] { return done; }) && QFile(path).size() == kBenchItemBytes;
}

void BM_TransferToFileFloor(benchmark::State &state)
{
    const QString path = fnd::Sandbox::tmp() + "/floor.bin";
    for (auto _ : state) {
        // The queue's iterations drop the file before theirs outside the
        // timing: so does the floor, or it measures freeing 256 MiB too.
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        if (!benchTransferToFile(path)) {
            state.SkipWithError("the transfer did not bring the whole body");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBenchItemBytes);
}
BENCHMARK(BM_TransferToFileFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_QueueItemDownload(benchmark::State &state)
{
    qint32 id = 1;
    for (auto _ : state) {
        state.PauseTiming();
        OfflineVideoManager queue;
        // A fresh queue reads the records of the iterations before: drop
        // them (and their 256 MiB files), so the new item is the only one.
        std::set<qsizetype> earlier;
        for (qsizetype i = 0; i < queue.mOfflineVideoItems().size(); ++i)
            earlier.insert(i);
        queue.removeVideoAtIndexSet(earlier);
        auto item = VideoItem::initWithVideoUrl(benchBytesUrl(), id++, "bench", QString());
        // Probed already: the served bytes have no movie type to probe.
        item->mVideoType = VideoItem::SingleFile;
        item->urlList = item->mDownloadList = QStringList{item->mVideoUrl};
        item->listCount = 1;
        item->setVideoSize(QString::number(kBenchItemBytes));
        queue.mOfflineVideoItems().append(item);
        state.ResumeTiming();
        queue.startDownloadWithIndex(queue.mOfflineVideoItems().indexOf(item));
        if (!benchSpinUntil([&] { return item->states == VideoItem::Finished || item->states == VideoItem::Failed; })
            || item->states != VideoItem::Finished) {
            state.SkipWithError(("the item did not finish: state " + std::to_string(item->states)).c_str());
            return;
        }
        if (OfflineVideoManager::fileSizeForPath(item->segmentPath(0)) != quint64(kBenchItemBytes)) {
            state.SkipWithError("the item's file is not the whole body");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBenchItemBytes);
}
BENCHMARK(BM_QueueItemDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QString benchPlaylist()
{
    QString text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n";
    for (int i = 0; i < kBenchSegments; ++i)
        text += QString("#EXTINF:4.000,\nsegment-%1.ts\n").arg(i);
    return text + "#EXT-X-ENDLIST\n";
}

void BM_PlaylistScanFloor(benchmark::State &state)
{
    const QString text = benchPlaylist();
    static const QRegularExpression line(QStringLiteral("#EXTINF(.*?),\\s*([^\\n#]+)"));
    for (auto _ : state) {
        int count = 0;
        for (auto it = line.globalMatch(text); it.hasNext(); it.next())
            ++count;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_PlaylistScanFloor)->Unit(benchmark::kMillisecond);

void BM_PlaylistParse(benchmark::State &state)
{
    const QString text = benchPlaylist();
    for (auto _ : state) {
        const VideoItem::M3u8Result parsed = VideoItem::parseM3u8(text, "http://h/v/index.m3u8", "/sandbox/video", 7);
        if (parsed.segments.size() != kBenchSegments) {
            state.SkipWithError("segments lost");
            return;
        }
        benchmark::DoNotOptimize(parsed.localPlaylist.size());
    }
}
BENCHMARK(BM_PlaylistParse)->Unit(benchmark::kMillisecond);

constexpr int kBenchRecords = 1000;

QString benchRecordUrl(int i)
{
    return QString("http://127.0.0.1/files/clip-%1.mp4").arg(i);
}

// A fresh file with a table of the store's shape, as KXDatabase opens it.
std::unique_ptr<KXDatabase> benchFloorDatabase(const QString &path)
{
    auto db = std::make_unique<KXDatabase>(path);
    db->open();
    db->setShouldCacheStatements(true);
    db->executeUpdate("CREATE TABLE Item (id INTEGER PRIMARY KEY AUTOINCREMENT, identifier TEXT NOT NULL, url TEXT "
                      "NOT NULL, createDate INTEGER, status INTEGER NOT NULL DEFAULT 0, UNIQUE (identifier, url))");
    return db;
}

void benchInsertRows(benchmark::State &state, bool oneTransaction)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto db = benchFloorDatabase(fnd::Sandbox::tmp() + QString("/floor-%1-%2.db").arg(oneTransaction).arg(round++));
        state.ResumeTiming();
        if (oneTransaction)
            db->executeUpdate("BEGIN");
        for (int i = 0; i < kBenchRecords; ++i)
            db->executeUpdate("INSERT INTO Item (identifier, url, createDate, status) VALUES (?, ?, ?, 0)",
                              {QStringLiteral("bench"), benchRecordUrl(i), QDateTime::currentMSecsSinceEpoch()});
        if (oneTransaction)
            db->executeUpdate("COMMIT");
        if (db->executeQuery("SELECT id FROM Item")->size() != kBenchRecords) {
            state.SkipWithError("rows lost");
            return;
        }
    }
}

// The floor: bare inserts of the same rows, each its own statement as
// KXDatabase runs it (no transaction around them, the file's own journal and
// sync settings).
void BM_DatabaseInsertFloor(benchmark::State &state)
{
    benchInsertRows(state, false);
}
BENCHMARK(BM_DatabaseInsertFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// For reference, not a floor: the same inserts in one transaction, the least
// any store keeping 1,000 records can pay.
void BM_DatabaseInsertOneTransaction(benchmark::State &state)
{
    benchInsertRows(state, true);
}
BENCHMARK(BM_DatabaseInsertOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The store making the same records, each looked up first as the queue does.
void BM_DaoCreateOrUpdate(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous round's store is closed: its log went with it.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(fnd::Sandbox::documents() + "/downloader/data.db" + suffix);
        auto store = std::make_unique<KXDownloaderDao>();
        const QString identifier = QString("bench-%1").arg(round++);
        state.ResumeTiming();
        for (int i = 0; i < kBenchRecords; ++i)
            benchmark::DoNotOptimize(store->createOrUpdateItemWithIdentifier(identifier, benchRecordUrl(i)).get());
        if (store->itemsWithIdentifier(identifier)->size() != kBenchRecords) {
            state.SkipWithError("records lost");
            return;
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DaoCreateOrUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

constexpr int kBenchChangedWrites = 1000;

// The floor of a write that changes one record among many: the same
// UPDATE on a bare file of 1,000 rows, each its own statement, with the
// store's log and its sync at commit.
void BM_DatabaseUpdateOneFloor(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto db = benchFloorDatabase(fnd::Sandbox::tmp() + QString("/update-%1.db").arg(round++));
        db->executeUpdate("PRAGMA journal_mode = WAL");
        db->executeUpdate("PRAGMA synchronous = FULL");
        db->executeUpdate("ALTER TABLE Item ADD COLUMN totalBytesWritten INTEGER NOT NULL DEFAULT 0");
        db->executeUpdate("BEGIN");
        for (int i = 0; i < kBenchRecords; ++i)
            db->executeUpdate("INSERT INTO Item (identifier, url, createDate, status) VALUES (?, ?, ?, 0)",
                              {QStringLiteral("bench"), benchRecordUrl(i), QDateTime::currentMSecsSinceEpoch()});
        db->executeUpdate("COMMIT");
        state.ResumeTiming();
        for (int i = 0; i < kBenchChangedWrites; ++i)
            db->executeUpdate("UPDATE Item SET totalBytesWritten = ? WHERE id = ?",
                              {qint64(i) * 1000, qint64(i % kBenchRecords) + 1});
        if (db->executeQuery("SELECT id FROM Item WHERE totalBytesWritten > 0")->size() != kBenchRecords - 1) {
            state.SkipWithError("rows not written");
            return;
        }
    }
}
BENCHMARK(BM_DatabaseUpdateOneFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The store holding 1,000 records, each write after a change of one of
// them, as a download's progress reports write its record.
void BM_DaoWriteOneChange(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(fnd::Sandbox::documents() + "/downloader/data.db" + suffix);
        auto store = std::make_unique<KXDownloaderDao>();
        const QString identifier = QString("bench-write-%1").arg(round++);
        QList<KXDownloaderDao::ItemPtr> records;
        for (int i = 0; i < kBenchRecords; ++i)
            records << store->createOrUpdateItemWithIdentifier(identifier, benchRecordUrl(i));
        state.ResumeTiming();
        for (int i = 0; i < kBenchChangedWrites; ++i) {
            const KXDownloaderDao::ItemPtr &record = records.at(i % kBenchRecords);
            store->inSync([&](KXDownloaderDao &) { record->setTotalBytesWritten(qint64(i) * 1000); });
        }
        state.PauseTiming();
        store.reset();
        KXDownloaderDao reopened;
        const auto found = reopened.itemsWithIdentifier(identifier);
        if (!found || found->size() != kBenchRecords
            || found->back()->totalBytesWritten() != qint64(kBenchChangedWrites - 1) * 1000) {
            state.SkipWithError("records not written");
            return;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DaoWriteOneChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir sandbox;
    fnd::Sandbox::setRoot(sandbox.path());
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    if (!testsupport::DevServer::shared().isRunning())
        return 1;
    // Whichever download ran first would pay alone for the first connection
    // and the server's first 256 MiB: one untimed transfer pays for both.
    const QString warmUp = fnd::Sandbox::tmp() + "/warm-up.bin";
    if (!benchTransferToFile(warmUp))
        return 1;
    QFile::remove(warmUp);
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_QueueItemDownload/iterations:3/real_time", "BM_TransferToFileFloor/iterations:3/real_time",
         "256 MiB item through the queue (aim under 1.15)"},
        {"BM_PlaylistParse", "BM_PlaylistScanFloor", "5,000-segment playlist (aim under 2)"},
        {"BM_DaoCreateOrUpdate/iterations:5/real_time", "BM_DatabaseInsertFloor/iterations:5/real_time",
         "1,000 download records through the store (aim under 3)"},
        {"BM_DaoCreateOrUpdate/iterations:5/real_time", "BM_DatabaseInsertOneTransaction/iterations:5/real_time",
         "1,000 download records through the store, against one transaction (reference)"},
        {"BM_DaoWriteOneChange/iterations:5/real_time", "BM_DatabaseUpdateOneFloor/iterations:5/real_time",
         "1,000 writes of one changed record among 1,000"},
    });
}
