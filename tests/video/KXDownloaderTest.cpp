// The background download queue and its item store against the development
// server and real SQLite files: records per queue and address, pause and
// resume by range in the same task, cancelling with and without resume data,
// the phone-network rule, suggested names kept inside the folder, and a
// restart finding the records and finishing byte-identical files.
#include "VideoScreenFixture.h"

#include "video/KXDownloader.h"
#include "video/KXDownloaderDao.h"

#include "core/KXDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr int kDownloaderWaitMs = 60000;
// The clip that tests stop part-way with hold(). The small one is used where a download should
// simply run to its end.
const QString kBigClip = QStringLiteral("video/offline.mp4");
const QString kSmallClip = QStringLiteral("video/hero.mp4");

// Comparing digests finds any difference between two files and keeps the message of a failed check
// short.
QByteArray sha(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A file that cannot be opened gives an empty array. That never equals a digest, which has 32
// bytes, so a missing file fails the comparison.
QByteArray fileSha(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? sha(f.readAll()) : QByteArray();
}

} // namespace

// The store keeps the records in SQLite and the queue works on them through a plain pointer, so
// the store has to outlive the queue. Tests prepare an address, start it and wait for a status,
// using hold() and release() to stop the server at a known byte.
class KXDownloaderTest : public videotest::VideoScreenFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base class would only leave that function. The macro ends this
        // one as well, so no store is made without the sandbox it writes to.
        ASSERT_NO_FATAL_FAILURE(VideoScreenFixture::SetUp());
        store = std::make_unique<KXDownloaderDao>();
    }
    void TearDown() override
    {
        // Lets go of answers a test may have left held, before the queue waiting for them is taken
        // down.
        release(kBigClip);
        release(kSmallClip);
        // The queue goes first because it points into the store.
        queue.reset();
        store.reset();
        // Some tests end on the phone network; this puts it back for the next one.
        setNetwork(fnd::Reachability::Status::WiFi);
        VideoScreenFixture::TearDown();
    }
    // The query does not change the file that is served, but it makes a different address and so a
    // different record: n=1 and n=2 are two downloads of one clip. A filename in it sets the name
    // the server suggests.
    static QString address(const QString &path, const QString &query = QString())
    {
        return server().baseUrl() + "/files/" + path + (query.isEmpty() ? QString() : "?" + query);
    }
    // The server sends this many bytes of the file and then waits for release(). The hold goes by
    // path without the query, so it stops every download of that clip.
    static void hold(const QString &path, qint64 bytes)
    {
        server().post("/__admin/hold", "path=" + path.toUtf8() + "&bytes=" + QByteArray::number(bytes));
    }
    static void release(const QString &path) { server().post("/__admin/release", "path=" + path.toUtf8()); }
    // The path in the server's log has no query, so requests for n=1 and n=2 are returned
    // together, in the order of the log.
    static QList<QJsonObject> requestsFor(const QString &path)
    {
        QList<QJsonObject> found;
        for (const QJsonValue &entry : server().requests())
            if (entry.toObject().value("path").toString() == "/files/" + path)
                found << entry.toObject();
        return found;
    }
    // Rows of the store file for the pair, read straight from SQLite.
    int storedRows(const QString &identifier, const QString &url) const
    {
        KXDatabase db(store->storePath());
        // -1 tells a file that could not be read from one without a matching row, so a check for 0
        // rows cannot pass by accident.
        if (!db.open())
            return -1;
        const auto rows = db.executeQuery("SELECT id FROM Item WHERE identifier = ? AND url = ?", {identifier, url});
        return rows ? int(rows->size()) : -1;
    }
    // The identifier names the queue whose records are loaded. Opening with the same one after a
    // restart finds them again.
    KXDownloader &open(const QString &identifier = QStringLiteral("clips"))
    {
        queue = std::make_unique<KXDownloader>(identifier, store.get());
        return *queue;
    }
    // The process gone and back: the queue and the store made anew over the same files.
    void restart(const QString &identifier = QStringLiteral("clips"))
    {
        // The old store is closed before the new one is made. Assigning alone would build the new
        // one first, with both open on the same file.
        queue.reset();
        store.reset();
        store = std::make_unique<KXDownloaderDao>();
        open(identifier);
    }
    // Waits for exactly this status, so a test names the one the item comes to rest in: Ended
    // without an item handler, Delivered with one.
    bool reaches(const KXDownloader::ItemPtr &item, qint64 status)
    {
        return ui::test::runUntil([&] { return item->status() == status; }, kDownloaderWaitMs);
    }
    // Looks at the partial file on disk and not at the item's counter. A file not there yet has
    // size 0, so the wait just goes on.
    bool hasBytes(const KXDownloader::ItemPtr &item, qint64 bytes)
    {
        return ui::test::runUntil([&] { return QFileInfo(queue->temporaryPath(item->url())).size() >= bytes; },
                                  kDownloaderWaitMs);
    }

    // Declared before the queue, so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<KXDownloaderDao> store;
    std::unique_ptr<KXDownloader> queue;
};

TEST_F(KXDownloaderTest, TheStoreKeepsOneRecordPerQueueAndAddressAcrossARestart)
{
    const QString url = address(kSmallClip);
    const auto first = store->createOrUpdateItemWithIdentifier("a", url);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->status(), 0);
    EXPECT_TRUE(first->createDate().isValid());
    // The same queue and address give the very same object, not a second copy, so there is one
    // place where its changes are kept.
    EXPECT_EQ(store->createOrUpdateItemWithIdentifier("a", url), first);
    const auto other = store->createOrUpdateItemWithIdentifier("b", url);
    EXPECT_NE(other, first);
    EXPECT_EQ(storedRows("a", url), 1);
    EXPECT_EQ(storedRows("b", url), 1);
    ASSERT_TRUE(store->itemsWithIdentifier("nobody").has_value());
    EXPECT_TRUE(store->itemsWithIdentifier("nobody")->isEmpty());

    first->setStatus(3);
    // The length is given because the data begins with a zero byte, where a C string would end: 2
    // bytes, the 6 letters and the last byte make 9.
    first->setResumeData(QByteArray("\x00\x01resume\xff", 9));
    // More than 32 bits can hold, so a column or a conversion that is too narrow would show.
    first->setTotalBytesWritten(5000000000LL);
    first->setPath("x.mp4");
    EXPECT_TRUE(store->save());
    ui::test::runFor(20);
    // A new store has none of the objects made above, so the values checked from here on come from
    // the file.
    store = std::make_unique<KXDownloaderDao>();
    const auto found = store->itemsWithIdentifier("a");
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1);
    const auto again = found->front();
    EXPECT_EQ(again->url(), url);
    EXPECT_EQ(again->status(), 3);
    EXPECT_EQ(again->resumeData(), QByteArray("\x00\x01resume\xff", 9));
    EXPECT_EQ(again->totalBytesWritten(), 5000000000LL);
    EXPECT_EQ(again->path(), "x.mp4");
    // Asking by the pair returns the object that was already listed, so listing and creating share
    // their objects.
    EXPECT_EQ(store->createOrUpdateItemWithIdentifier("a", url), again);
    EXPECT_TRUE(QFile::exists(m_sandbox.root() + "/Documents/downloader/data.db")) << store->storePath().toStdString();
}

TEST_F(KXDownloaderTest, PrepareTwiceGivesOneItemAndAFinishedFileIsHandedOver)
{
    open();
    const QString url = address(kSmallClip);
    const auto item = queue->prepare(url);
    EXPECT_EQ(queue->prepare(url), item);
    // An empty address gives no item and, as the next check shows, no row beside the one for the
    // real address.
    EXPECT_EQ(queue->prepare(QString()), nullptr);
    EXPECT_EQ(storedRows("clips", url), 1);
    QString handed;
    // With this handler set the finished item goes on to Delivered. Other tests set none and see
    // it stop at Ended.
    queue->setItemHandle([&](const KXDownloader::ItemPtr &done, const QString &path) {
        EXPECT_EQ(done, item);
        handed = path;
    });
    queue->start(item);
    EXPECT_EQ(item->status(), KXDownloader::Downloading);
    ASSERT_TRUE(reaches(item, KXDownloader::Delivered));
    EXPECT_EQ(handed, queue->downloadDir() + "/hero.mp4");
    EXPECT_EQ(item->path(), "hero.mp4");
    EXPECT_EQ(fileSha(handed), sha(server().get("/files/" + kSmallClip)));
    EXPECT_EQ(item->totalBytesWritten(), QFileInfo(handed).size());
    EXPECT_FALSE(queue->hasTask(url));
    // Delivered items get no new task.
    queue->start(item);
    EXPECT_FALSE(queue->hasTask(url));
}

TEST_F(KXDownloaderTest, StartRightAfterPauseContinuesTheSameTaskByRange)
{
    // Without the hold the transfer could be over before pause() is reached. Now exactly 65536
    // bytes arrive and the rest waits.
    hold(kBigClip, 65536);
    open();
    const auto item = queue->prepare(address(kBigClip));
    queue->start(item);
    ASSERT_TRUE(hasBytes(item, 65536));
    queue->pause(item);
    EXPECT_EQ(item->status(), KXDownloader::Paused);
    // Unlike cancel(), which drops the task, pausing keeps it together with the partial file.
    EXPECT_TRUE(queue->hasTask(item->url()));
    const qint64 kept = QFileInfo(queue->temporaryPath(item->url())).size();
    EXPECT_EQ(kept, 65536);
    release(kBigClip);
    queue->start(item);
    EXPECT_EQ(item->status(), KXDownloader::Downloading);
    ASSERT_TRUE(reaches(item, KXDownloader::Ended));
    const QList<QJsonObject> asked = requestsFor(kBigClip);
    // The first request is the one that was paused; the second asks from the first byte not yet
    // kept, which is bytes=65536- here. A third would mean that something was fetched again.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last().value("headers").toObject().value("range").toString(), QString("bytes=%1-").arg(kept));
    EXPECT_EQ(item->path(), "offline.mp4");
    // The start and the continuation must join without a gap or an overlap, which the digest of
    // the whole file shows.
    EXPECT_EQ(fileSha(queue->downloadDir() + "/offline.mp4"), sha(server().get("/files/" + kBigClip)));
}

TEST_F(KXDownloaderTest, ThePhoneNetworkSuspendsRunningDownloadsAndAllowingItResumesNothing)
{
    hold(kBigClip, 65536);
    open();
    const auto a = queue->prepare(address(kBigClip, "n=1"));
    const auto b = queue->prepare(address(kBigClip, "n=2"));
    queue->start(a);
    queue->start(b);
    ASSERT_TRUE(hasBytes(a, 65536));
    // The permission has not been given yet, so the change of network pauses both downloads
    // without a call for either.
    setNetwork(fnd::Reachability::Status::Cellular);
    ASSERT_TRUE(reaches(a, KXDownloader::Paused));
    EXPECT_EQ(b->status(), KXDownloader::Paused);
    // Neither the permission nor the return of WiFi starts anything again: a paused item waits for
    // start().
    queue->setAllowCellularNetwork(true);
    setNetwork(fnd::Reachability::Status::WiFi);
    ui::test::runFor(50);
    EXPECT_EQ(a->status(), KXDownloader::Paused);
    EXPECT_EQ(b->status(), KXDownloader::Paused);
    // Switching the permission off on the phone network applies at once.
    queue->start(a);
    setNetwork(fnd::Reachability::Status::Cellular);
    ui::test::runFor(20);
    // Start on the phone network only goes through with the permission on. That gives a running
    // download for the next call to stop.
    queue->setAllowCellularNetwork(true);
    queue->start(a);
    ASSERT_EQ(a->status(), KXDownloader::Downloading);
    queue->setAllowCellularNetwork(false);
    EXPECT_EQ(a->status(), KXDownloader::Paused);
}

TEST_F(KXDownloaderTest, CancellingKeepsResumeDataThatCancelAllNeverDoes)
{
    hold(kBigClip, 65536);
    open();
    const auto kept = queue->prepare(address(kBigClip, "n=1"));
    const auto plain = queue->prepare(address(kBigClip, "n=2"));
    queue->start(kept);
    queue->start(plain);
    ASSERT_TRUE(hasBytes(kept, 65536));
    // Cancelling a single item ends its task but keeps what is needed to go on later.
    queue->cancel(kept);
    EXPECT_EQ(kept->status(), KXDownloader::Cancelled);
    EXPECT_FALSE(kept->resumeData().isEmpty());
    EXPECT_FALSE(queue->hasTask(kept->url()));

    queue->start(kept);
    // Waits until the second download has a partial file, so that its absence after cancelAll()
    // means something.
    ASSERT_TRUE(hasBytes(plain, 65536));
    // Takes both downloads, including the one started from resume data, and leaves neither resume
    // data nor partial files.
    queue->cancelAll();
    EXPECT_EQ(kept->status(), KXDownloader::Cancelled);
    EXPECT_EQ(plain->status(), KXDownloader::Cancelled);
    EXPECT_TRUE(kept->resumeData().isEmpty());
    EXPECT_TRUE(plain->resumeData().isEmpty());
    EXPECT_FALSE(QFile::exists(queue->temporaryPath(plain->url())));

    // With resuming switched off, cancelling a single item keeps no resume data either.
    queue->setAllowResumeDownload(false);
    queue->start(plain);
    queue->cancel(plain);
    EXPECT_TRUE(plain->resumeData().isEmpty());
}

TEST_F(KXDownloaderTest, SuggestedNamesStayInsideTheFolderAndEqualOnesOverwrite)
{
    // Only the part after the last slash or backslash counts, so ..\..\win.ini becomes win.ini. If
    // that leaves nothing, or just dots, the last part of the address is used, and if this is no
    // better, the name is download.
    const struct {
        const char *suggested;
        const char *url;
        const char *name;
    } names[] = {
        {"../x", "http://127.0.0.1/a/b.mp4", "x"},
        {"..", "http://127.0.0.1/a/b.mp4", "b.mp4"},
        {"", "http://127.0.0.1/a/b.mp4", "b.mp4"},
        {"/etc/passwd", "http://127.0.0.1/", "passwd"},
        {"..\\..\\win.ini", "http://127.0.0.1/", "win.ini"},
        {".", "http://127.0.0.1/", "download"},
        {"", "http://127.0.0.1/a/..", "download"},
        {"片.mp4", "http://127.0.0.1/a", "片.mp4"},
    };
    for (const auto &n : names)
        EXPECT_EQ(KXDownloader::safeFileName(QString::fromUtf8(n.suggested), n.url), QString::fromUtf8(n.name))
            << n.suggested;

    open();
    // The same rule through a real transfer: the server suggests a name that would climb one
    // folder up, and the file must still land inside.
    const auto climbing = queue->prepare(address(kSmallClip, "filename=../escaped.mp4"));
    queue->start(climbing);
    ASSERT_TRUE(reaches(climbing, KXDownloader::Ended));
    EXPECT_EQ(climbing->path(), "escaped.mp4");
    EXPECT_TRUE(QFile::exists(queue->downloadDir() + "/escaped.mp4"));
    EXPECT_FALSE(QFile::exists(queue->downloadDir() + "/../escaped.mp4"));

    // Two addresses with one suggested name. The second starts only after the first has ended, so
    // it is certain which of them writes last and must be found in the file.
    const auto first = queue->prepare(address(kSmallClip, "filename=same.bin"));
    const auto later = queue->prepare(address(kBigClip, "filename=same.bin"));
    queue->start(first);
    ASSERT_TRUE(reaches(first, KXDownloader::Ended));
    queue->start(later);
    ASSERT_TRUE(reaches(later, KXDownloader::Ended));
    EXPECT_EQ(fileSha(queue->downloadDir() + "/same.bin"), sha(server().get("/files/" + kBigClip)));
}

TEST_F(KXDownloaderTest, EveryWriteCarriesTheRecordsChangedSinceTheLastOne)
{
    QList<KXDownloaderDao::ItemPtr> records;
    for (int i = 0; i < 3; ++i)
        records << store->createOrUpdateItemWithIdentifier("w", address(kSmallClip, QString("n=%1").arg(i)));
    // The statuses of the three rows as the file holds them.
    const auto storedStatuses = [&] {
        // A connection of its own sees what has been written to the file, not what the store still
        // holds in memory.
        KXDatabase db(store->storePath());
        QList<qint64> statuses;
        // An empty list matches none of the expected ones, so a file that cannot be opened fails
        // the step. A missing row is given as -1.
        if (!db.open())
            return statuses;
        for (const auto &record : std::as_const(records)) {
            const auto rows = db.executeQuery("SELECT status FROM Item WHERE id = ?", {record->rowId()});
            statuses << (rows && !rows->isEmpty() ? rows->front().value("status").toLongLong() : -1);
        }
        return statuses;
    };
    // The steps build on each other, and the last column is the whole table after each. The third
    // changes only record 0, so 1, 2, 3 becomes 4, 2, 3; the other values must survive the write.
    const struct {
        const char *what;
        QList<std::pair<int, qint64>> changes; // record, status
        QList<qint64> stored;
    } steps[] = {
        {"one record", {{0, 1}}, {1, 0, 0}},
        {"two in one block", {{1, 2}, {2, 3}}, {1, 2, 3}},
        {"a record written before, changed again", {{0, 4}}, {4, 2, 3}},
        {"a field set to what it holds, beside a change", {{2, 3}, {1, 5}}, {4, 5, 3}},
        {"changed twice before the write: the last value", {{2, 8}, {2, 9}}, {4, 5, 9}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        // The write is done when inSync() returns, so the rows can be read right after it.
        store->inSync([&](KXDownloaderDao &) {
            for (const auto &[index, status] : step.changes)
                records.at(index)->setStatus(status);
        });
        EXPECT_EQ(storedStatuses(), step.stored);
    }

    // Changed outside a block: the next write, whatever its block, takes it.
    records.at(0)->setTotalBytesWritten(4096);
    store->inSync([](KXDownloaderDao &) {});
    store = std::make_unique<KXDownloaderDao>();
    const auto found = store->itemsWithIdentifier("w");
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 3);
    EXPECT_EQ(found->at(0)->totalBytesWritten(), 4096);
    EXPECT_EQ(found->at(2)->status(), 9);

    // A deleted record changed afterwards brings no row back; its pair
    // makes a new record.
    const KXDownloaderDao::ItemPtr gone = found->at(1);
    store->inSync([&](KXDownloaderDao &context) { context.deleteObject(gone); });
    gone->setStatus(6);
    store->inSync([](KXDownloaderDao &) {});
    EXPECT_EQ(storedRows("w", gone->url()), 0);
    const auto remade = store->createOrUpdateItemWithIdentifier("w", gone->url());
    ASSERT_NE(remade, nullptr);
    // The new record is another object with status 0. The 6 set on the deleted one must not turn
    // up in it.
    EXPECT_NE(remade, gone);
    EXPECT_EQ(remade->status(), 0);
    EXPECT_EQ(storedRows("w", gone->url()), 1);
}

TEST_F(KXDownloaderTest, RemovingAnUnfinishedItemDeletesNoFileAndDropsTheRecord)
{
    open();
    // Both downloads ask for the name keep.mp4. The file there belongs to the finished one, so
    // removing the other must not touch it, although the names agree.
    const auto done = queue->prepare(address(kSmallClip, "filename=keep.mp4"));
    queue->start(done);
    ASSERT_TRUE(reaches(done, KXDownloader::Ended));
    hold(kBigClip, 65536);
    const auto unfinished = queue->prepare(address(kBigClip, "filename=keep.mp4"));
    queue->start(unfinished);
    ASSERT_TRUE(hasBytes(unfinished, 65536));
    queue->remove(unfinished);
    ui::test::runFor(20);
    EXPECT_TRUE(QFile::exists(queue->downloadDir() + "/keep.mp4"));
    EXPECT_FALSE(QFile::exists(queue->temporaryPath(unfinished->url())));
    EXPECT_EQ(storedRows("clips", unfinished->url()), 0);
    EXPECT_EQ(queue->itemDic().count(unfinished->url()), 0u);

    // Removing the finished item does delete its file, along with the record.
    queue->remove(done);
    ui::test::runFor(20);
    EXPECT_FALSE(QFile::exists(queue->downloadDir() + "/keep.mp4"));
    EXPECT_EQ(storedRows("clips", done->url()), 0);
}

TEST_F(KXDownloaderTest, ARestartFindsTheRecordsAndFinishesBothKindsByteIdentical)
{
    hold(kBigClip, 65536);
    open();
    const QString runningUrl = address(kBigClip, "n=1");
    const QString cancelledUrl = address(kBigClip, "n=2");
    const auto running = queue->prepare(runningUrl);
    const auto cancelled = queue->prepare(cancelledUrl);
    // This one is neither paused nor cancelled before the restart, so its record still says
    // Downloading when the queue goes away.
    queue->start(running);
    queue->start(cancelled);
    ASSERT_TRUE(hasBytes(cancelled, 65536));
    queue->cancel(cancelled);
    ui::test::runFor(20);

    restart();
    const auto items = queue->itemDic();
    ASSERT_EQ(items.size(), 2u);
    const auto running2 = items.at(runningUrl);
    const auto cancelled2 = items.at(cancelledUrl);
    // The status is what was last written, not a sign of activity: no task exists after a restart
    // until start() is called.
    EXPECT_EQ(running2->status(), KXDownloader::Downloading);
    EXPECT_EQ(cancelled2->status(), KXDownloader::Cancelled);
    EXPECT_FALSE(cancelled2->resumeData().isEmpty());
    EXPECT_FALSE(queue->hasTask(runningUrl));

    release(kBigClip);
    // Clears the request log too. Otherwise the two requests from before the restart would be
    // among the ranges collected below.
    server().reset();
    queue->start(running2);
    queue->start(cancelled2);
    // Starting uses the resume data up, so the same data cannot be applied a second time.
    EXPECT_TRUE(cancelled2->resumeData().isEmpty());
    ASSERT_TRUE(reaches(running2, KXDownloader::Ended));
    ASSERT_TRUE(reaches(cancelled2, KXDownloader::Ended));
    QStringList ranges;
    for (const QJsonObject &asked : requestsFor(kBigClip))
        ranges << asked.value("headers").toObject().value("range").toString();
    // The two requests may arrive in either order, so they are sorted. The interrupted download
    // asks for the whole file, with no range, while the cancelled one goes on from byte 65536.
    ranges.sort();
    EXPECT_EQ(ranges, QStringList({"", "bytes=65536-"}));
    const QByteArray served = sha(server().get("/files/" + kBigClip));
    EXPECT_EQ(fileSha(queue->downloadDir() + "/offline.mp4"), served);
    EXPECT_EQ(running2->path(), "offline.mp4");
    EXPECT_EQ(cancelled2->path(), "offline.mp4");
}

// A download deleted and queued again before the store wrote the deletion
// is a new record: the deleted one must not be handed back and then go with
// the write, taking the queued download with it.
TEST_F(KXDownloaderTest, ARecordDeletedAndAskedForAgainBeforeTheWriteIsMadeAfresh)
{
    const QString url = address(kSmallClip, "again=1");
    const KXDownloaderDao::ItemPtr first = store->createOrUpdateItemWithIdentifier("again", url);
    // Writes the record with status 4, so the deleted row can be told from a new one, which has 0.
    store->inSync([&](KXDownloaderDao &) { first->setStatus(4); });
    KXDownloaderDao::ItemPtr again;
    std::optional<QList<KXDownloaderDao::ItemPtr>> listed;
    // Deleting, listing and asking again happen in one block, so the deletion has not reached the
    // file when the pair is asked for.
    store->inSync([&](KXDownloaderDao &context) {
        context.deleteObject(first);
        listed = context.itemsWithIdentifier("again");
        again = context.createOrUpdateItemWithIdentifier("again", url);
    });
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(listed->isEmpty()) << "a record waiting to be deleted is not listed";
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->status(), 0);
    // After the block the old row is gone and the new one is there: 0 would mean the deletion took
    // both, 2 that it took neither.
    EXPECT_EQ(storedRows("again", url), 1);

    // Read back by a new store, so the status 0 comes from the file and not from the object made
    // above.
    store = std::make_unique<KXDownloaderDao>();
    const auto found = store->itemsWithIdentifier("again");
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1);
    EXPECT_EQ(found->front()->status(), 0);
}
