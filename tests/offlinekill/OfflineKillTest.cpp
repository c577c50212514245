// The offline queue in a process killed while it downloads: at the next start
// every item comes back as it was stored and nothing is fetched; resumed as a
// user would, each transfer continues from the bytes on disk and the files
// end as the server's, while the progress shown never falls.
#include "support/DevServer.h"
#include "support/KilledChild.h"
#include "support/TempSandbox.h"

#include "video/OfflineVideoManager.h"

#include "foundation/Sandbox.h"
#include "ui/testing/EventLoop.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Set by the parent test and read back in the child. With either one empty the child test skips,
// so running the disabled tests by hand downloads nothing.
const char *const kKillRootVariable = "KX_OFFLINE_KILL_ROOT";
const char *const kKillBaseVariable = "KX_OFFLINE_KILL_BASE";
const QString kKillChildTest = QStringLiteral("OfflineKillChild.DISABLED_DownloadsUntilKilled");
constexpr int kKillMaxPauseMicroseconds = 400000;
constexpr int kKillWaitMs = 120000;
// Must equal the real size of the served clip: the items declare it as their video size, and the
// mid-file and last-byte holds are computed from it.
constexpr qint64 kOfflineBytes = 8388608;
constexpr qint64 kSegmentBytes = 384 * 1024;
const QString kClip = QStringLiteral("video/offline.mp4");
const QStringList kSegments = {"video/hls/seg0.ts", "video/hls/seg1.ts", "video/hls/seg2.ts"};

using Item = OfflineVideoManager::ItemPtr;

testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

// The three videos of the server's records 3010, 3011 and 3012, as the entry
// point makes them.
QList<Item> killItems(const QString &base)
{
    // The three items cover three shapes: one file, a playlist whose segments are separate files,
    // and a list of parts. The playlist is the only one given no size here.
    auto single = VideoItem::initWithVideoUrl(base + "/files/" + kClip, 3010, "单文件", QString());
    single->setVideoSize(QString::number(kOfflineBytes));
    auto playlist = VideoItem::initWithVideoUrl(base + "/files/video/hls/index.m3u8", 3011, "列表", QString());
    playlist->sourceType = 1;
    // The parts are the same clip under different queries, so their declared total is 3 * 8388608
    // = 25165824 bytes and each must end with the clip's digest.
    QStringList parts;
    for (int part = 1; part <= 3; ++part)
        parts << base + "/files/" + kClip + "?part=" + QString::number(part);
    auto list = VideoItem::initWithVideoList(parts, {"10", "20", "30"}, 3012, "分段", QString());
    list->setVideoSize(QString::number(3 * kOfflineBytes));
    list->sourceType = 3;
    return {single, playlist, list};
}

QByteArray sha256(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// A file that cannot be opened gives an empty array, which never equals a 32-byte digest, so a
// missing download fails the comparison.
QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? sha256(f.readAll()) : QByteArray();
}

// Where the server stops each trial's files: held at a byte, or paced.
struct KillStall {
    const char *desc;
    qint64 clipHold;    // -1: not held
    qint64 segmentHold; // -1: not held
    qint64 throttle;    // bytes per second, 0: none
};

// Holds are byte offsets: mid-file means 4194304 for the clip and 196608 for a segment, a byte
// short means 8388607 and 393215. In the last row nothing is held; at 4194304 bytes per second a
// clip takes about two seconds and a segment under a tenth of one.
const KillStall kKillStalls[] = {
    {"held at 0 (the playlist goes on)", 0, -1, 0},
    {"held at 1", 1, 1, 0},
    {"held at 64 KiB", 65536, 65536, 0},
    {"held mid-file", kOfflineBytes / 2, kSegmentBytes / 2, 0},
    {"held a byte short", kOfflineBytes - 1, kSegmentBytes - 1, 0},
    {"paced, killed at random", -1, -1, 4 * 1024 * 1024},
};

// Call it after the server's reset and before the child starts, so that the child's first request
// already meets the limits.
void stall(const KillStall &how)
{
    auto hold = [](const QString &path, qint64 bytes) {
        server().post("/__admin/hold", "path=" + path.toUtf8() + "&bytes=" + QByteArray::number(bytes));
    };
    // Zero is a real hold, before the first byte, so the test is >= 0 here, while a throttle of 0
    // means none.
    if (how.clipHold >= 0)
        hold(kClip, how.clipHold);
    for (const QString &segment : kSegments) {
        if (how.segmentHold >= 0)
            hold(segment, how.segmentHold);
    }
    if (how.throttle > 0) {
        const QStringList paced = QStringList(kSegments) << kClip;
        for (const QString &path : paced)
            server().post("/__admin/throttle",
                          "path=" + path.toUtf8() + "&bytesPerSecond=" + QByteArray::number(how.throttle));
    }
}

} // namespace

TEST(OfflineKillTest, AKilledQueueComesBackAsStoredAndResumesFromTheBytesOnDisk)
{
    ASSERT_TRUE(server().isRunning());
    int trial = 0;
    for (const KillStall &how : kKillStalls) {
        // Round 0 resumes with the pause-all and start-all calls, round 1 item by item. The trial
        // number runs on across both loops, so each of the twelve runs has its own seed: 31, then
        // 7950, up to 87140.
        for (int round = 0; round < 2; ++round, ++trial) {
            SCOPED_TRACE(QString("%1, round %2").arg(how.desc).arg(round).toStdString());
            server().reset();
            // Declared before the queue so that it outlives it; the queue's records and files lie
            // under this root.
            testsupport::TempSandbox sandbox;
            stall(how);
            const testsupport::KilledChild::Outcome child = testsupport::KilledChild::run(
                kKillChildTest, {{kKillRootVariable, sandbox.root()}, {kKillBaseVariable, server().baseUrl()}},
                kKillMaxPauseMicroseconds, quint32(trial) * 7919u + 31u);
            // A child that never got its items queued, or that ended by itself, would leave
            // nothing meaningful to check, so the trial stops here.
            ASSERT_TRUE(child.ready) << child.output.toStdString();
            ASSERT_TRUE(child.killed) << child.output.toStdString();
            // Lifts the stalls, without which the transfers could not finish, and empties the
            // request log, so that whatever is counted below comes from this process.
            server().reset();

            // The next start: the records as stored, and not one request.
            OfflineVideoManager queue;
            QList<Item> items = queue.mOfflineVideoItems();
            QHash<qint32, qint64> storedStates;
            int storedDownloading = 0;
            for (const Item &item : items) {
                // Read from disk again, apart from the queue's own object, so a state the queue
                // changed while loading shows up as a difference.
                const auto stored = VideoItem::itemWithPath(item->recordPath());
                ASSERT_NE(stored, nullptr);
                // Kept now because the record is rewritten as the download goes on; the progress
                // checks at the end need the state from before the resume.
                storedStates.insert(item->mItemId, stored->states);
                EXPECT_EQ(item->states, stored->states) << item->mItemId;
                if (stored->states == VideoItem::Downloading)
                    ++storedDownloading;
            }
            // Lets the event loop run, so a fetch that was merely scheduled at loading would also
            // be logged.
            ui::test::runFor(200);
            EXPECT_EQ(server().requests().size(), 0) << "nothing is fetched at start-up";
            EXPECT_EQ(queue.isDownloading(), storedDownloading > 0) << "an item stored as downloading shows so";
            if (storedDownloading >= OfflineVideoManager::DownloadSlots) {
                for (const Item &item : items) {
                    if (item->states != VideoItem::Downloading)
                        EXPECT_FALSE(queue.isCanDowload(item)) << "the stored downloads hold the slots";
                }
            }

            QHash<qint32, QList<float>> progress;
            queue.addProgressTarget(&queue, [&progress](const Item &item) {
                progress[item->mItemId] << item->progressFloat();
            });
            // What is on disk when the user resumes: each ranged request
            // must start at one of these lengths.
            QHash<QString, QSet<qint64>> lengths;
            // Measured before resuming, since the files grow afterwards. The key is the path
            // without its query, so the single clip and the three parts share one entry, and a
            // range on the clip may start at the length of any of those four files.
            for (const Item &item : items) {
                for (int i = 0; i < item->urlList.size(); ++i) {
                    const QString path = QUrl(item->urlList.at(i)).path();
                    lengths[path] << qint64(OfflineVideoManager::fileSizeForPath(item->segmentPath(i)));
                }
            }
            if (round == 0) {
                // Items loaded as downloading have no transfer running, so they are paused first
                // and then started with the rest.
                queue.pauseAllDownload();
                queue.startAllDownload();
            } else {
                for (qsizetype i = 0; i < items.size(); ++i) {
                    if (items.at(i)->states == VideoItem::Finished)
                        continue;
                    // The call is a toggle: a downloading item needs two calls, as the first only
                    // pauses it. The index is the item's place in the queue's list.
                    if (items.at(i)->states == VideoItem::Downloading)
                        queue.continueDownloadAtIndex(i); // pause
                    queue.continueDownloadAtIndex(i);     // start, or wait for a slot
                }
            }
            for (const Item &item : items) {
                // Never probed before the kill: unusable items are probed
                // again on loading and started by the queue itself.
                ASSERT_TRUE(ui::test::runUntil(
                    [&] { return item->states == VideoItem::Finished || item->states == VideoItem::Failed; }, kKillWaitMs));
                // The wait also ends on a failure, so a failed item is reported here at once
                // instead of after the full two minutes.
                ASSERT_EQ(item->states, VideoItem::Finished)
                    << item->mItemId << " in state " << item->states << " stored as " << storedStates.value(item->mItemId);
            }

            for (const QJsonValue &entry : server().requests()) {
                const QJsonObject request = entry.toObject();
                const QString range = request.value("headers").toObject().value("range").toString();
                if (range.isEmpty())
                    continue;
                // Takes the number out of an open-ended range: "bytes=4194304-" has 14 characters,
                // so 7 are taken from position 6, giving 4194304.
                const qint64 from = range.mid(6, range.size() - 7).toLongLong();
                EXPECT_TRUE(lengths.value(request.value("path").toString()).contains(from))
                    << range.toStdString() << " for " << request.value("path").toString().toStdString();
            }
            const QByteArray clip = sha256(server().get("/files/" + kClip));
            for (const Item &item : items) {
                for (int i = 0; i < item->urlList.size(); ++i) {
                    // Playlist segments are compared by index, so kSegments has to keep the
                    // playlist's order.
                    const QByteArray expected = item->mItemId == 3011
                                                    ? sha256(server().get("/files/" + kSegments.at(i)))
                                                    : clip;
                    EXPECT_EQ(fileDigest(item->segmentPath(i)), expected) << item->mItemId << " segment " << i;
                }
                const QList<float> seen = progress.value(item->mItemId);
                EXPECT_FLOAT_EQ(item->progressFloat(), 1.0f) << item->mItemId;
                if (storedStates.value(item->mItemId) == VideoItem::Finished)
                    continue; // done before the kill: nothing to report since
                ASSERT_FALSE(seen.isEmpty()) << item->mItemId;
                // Compares neighbouring reports in order of arrival; equal values pass, a drop
                // fails.
                for (qsizetype k = 1; k < seen.size(); ++k)
                    EXPECT_GE(seen.at(k), seen.at(k - 1)) << item->mItemId << " at report " << k;
                EXPECT_FLOAT_EQ(seen.last(), 1.0f) << item->mItemId;
                EXPECT_EQ(VideoItem::itemWithPath(item->recordPath())->states, VideoItem::Finished);
            }
        }
    }
}

// Runs only inside the children started above: queues the three videos and
// downloads until it is killed.
TEST(OfflineKillChild, DISABLED_DownloadsUntilKilled)
{
    const QString root = qEnvironmentVariable(kKillRootVariable);
    const QString base = qEnvironmentVariable(kKillBaseVariable);
    if (root.isEmpty() || base.isEmpty())
        GTEST_SKIP() << "helper for OfflineKillTest";
    // Has to come before the queue is created, so that its records go to the root the parent will
    // load from.
    fnd::Sandbox::setRoot(root);
    OfflineVideoManager queue;
    for (const Item &item : killItems(base))
        queue.addVideoItem(item);
    // Announced only once all three items are queued, so the parent finds their records however
    // soon the kill follows.
    testsupport::KilledChild::announceReady();
    // Bounded, so a parent that never kills does not leave this running.
    ui::test::runFor(60000);
}
