// The ringtone section against the development server's tones: the first tap
// downloads (the progress ring, the file taking its name only when whole)
// and plays, one download per ringtone, one ringtone playing at a time,
// downloads finishing beside playback, leaving a tag, no network, failed and
// held downloads, text that does not play, the lines mark and its alert, and
// ringtones sharing a name.
#include "SurroundFixture.h"

#include "guide/KXRequestManager+Strategy.h"
#include "guide/KXRingLyricAlert.h"

#include "core/KXAppDelegateWindow.h"
#include "foundation/Reachability.h"
#include "media/AudioPlayer.h"
#include "ui/ApplicationEvents.h"
#include "ui/controllers/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

// The application delegate whose window the lyric alert covers.
class RingWindowDelegate : public ui::ApplicationEventTarget, public KXAppDelegateWindow {
public:
    ui::Window *window() const override { return m_window; }
    void setWindow(ui::Window *window) override { m_window = window; }

private:
    ui::Window *m_window = nullptr;
};

// The base fixture empties the ring folder before each test, so a first tap here finds no file and
// has to download. The helpers return plain values, and the tests drive rows through tapPlay and
// then watch the button picture, the files on disk and the server's request log.
class RingTest : public SurroundTest {
protected:
    // The first tag's list ("31") with its rows.
    KXRingListVC *openFirstList(size_t rows = 15)
    {
        AllRingViewController *screen = openRingtones();
        // A null here travels to the caller, which must assert on the returned list before
        // touching a row.
        if (!screen)
            return nullptr;
        // Kept so a test can reach the title segment and the second page later without opening the
        // screen again.
        m_screen = screen;
        auto *list = pageOf<KXRingListVC>(screen, 0);
        // EXPECT is used because the ASSERT macros return without a value and would not compile in
        // a function that returns a pointer.
        EXPECT_NE(list, nullptr);
        if (list)
            EXPECT_TRUE(waitForRows(list, rows));
        return list;
    }
    static QString fileOf(KXRingListVC *list, int row)
    {
        // The path comes from the name alone, not from the id or the address, which is why two
        // records of one name end up at one file.
        return AllRingDownLoadManager::ringFilePath(ringAt(list, size_t(row))->name);
    }
    static bool waitForImage(RingCell *cell, const QString &image, int ms = 20000)
    {
        // Downloads and the end of playback arrive through the event loop, so the picture is
        // polled while the loop runs. The result is false if it has not appeared within ms
        // milliseconds.
        return ui::test::runUntil([&] { return buttonImage(cell) == image; }, ms);
    }
    static void hold(const QString &file, qint64 bytes)
    {
        // The server stops sending this file after the given number of bytes until a release is
        // posted, which freezes a download at a known point. With 0 no content arrives. The
        // fixture posts a general release in TearDown, so a hold does not reach the next test.
        server().post("/__admin/hold", "path=ring/" + file.toUtf8() + "&bytes=" + QByteArray::number(bytes));
    }
    static qint64 sizeOf(const QString &file)
    {
        // Read from the copy the server sends, so the expected length follows the tone file.
        // QFileInfo gives 0 for a file that does not exist, which the caller's lower bound then
        // catches.
        return QFileInfo(QCoreApplication::applicationDirPath() + "/devserver-data/files/ring/" + file).size();
    }
    // A list page of the test's own records.
    static void serveRings(const QJsonArray &rings)
    {
        // This must be set before the screen opens, since the list asks for its first page on
        // opening. The reply is tied to the API name and not to a tag, so both tags receive the
        // same records.
        const QJsonObject reply{{"code", 200}, {"message", ""}, {"list_size", "15"}, {"data", rings}};
        server().setReply(kAroundApi, 200, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }

    AllRingViewController *m_screen = nullptr;
};

TEST_F(RingTest, TagsBecomeTitledListsOfFiftyPointRows)
{
    KXRingListVC *list = openFirstList();
    ASSERT_NE(list, nullptr);
    KXTitleSegmentVC *segment = segmentOf(m_screen);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->titleArr(), QStringList({"英雄语音", "游戏音乐"}));
    EXPECT_EQ(list->title(), "铃声");
    EXPECT_EQ(list->tagID(), QString("31"));
    EXPECT_EQ(paramsOf(waitForRequests(kPageAliasApi).first()).value("alias"), "subject_music");
    // The segment's other list may ask first: the shown list's own request.
    QVariantMap asked;
    for (const QJsonObject &request : server().requestsFor(kAroundApi)) {
        if (paramsOf(request).value("tagId") == "31") {
            asked = paramsOf(request);
            break;
        }
    }
    // A lastId of "0" asks for the first page. If no request for tag 31 was found, the map is
    // still empty and the comparison fails here.
    EXPECT_EQ(asked, (QVariantMap{{"lastId", "0"}, {"type", "2"}, {"tagId", "31"}}));
    EXPECT_EQ(list->ringTabel()->frame().height(), ui::Screen::bounds().height() - KXRingListVC::TaggedInset);
    EXPECT_EQ(list->ringTabel()->pageSize(), 15u);
    RingCell *row = rowOf(list, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->frame().height(), RingCell::RowHeight);
    EXPECT_EQ(row->ringTextLabel()->text(), ringAt(list, 0)->name);
    EXPECT_EQ(row->ringTextLabel()->frame().origin, ui::Point(15, 15));
    // The button fills the last 40 points of the row, so on a screen 375 wide it starts at x 335.
    EXPECT_EQ(row->ringPlayButton()->frame(), ui::Rect(ui::Screen::bounds().width() - 40, 0, 40, 50));
    EXPECT_EQ(buttonImage(row), RingCell::NormalImage);
    EXPECT_TRUE(row->persentView()->isHidden());
}

TEST_F(RingTest, TheFirstTapDownloadsUnderATemporaryNameWithTheRingThenPlays)
{
    KXRingListVC *list = openFirstList();
    ASSERT_NE(list, nullptr);
    RingCell *row = rowOf(list, 0);
    const QString file = fileOf(list, 0);
    const qint64 size = sizeOf("tone1.mp3");
    // Guards the quarter taken next: with more than 1000 bytes the hold stops well inside the
    // file, leaving data on both sides of it.
    ASSERT_GT(size, 1000);
    hold("tone1.mp3", size / 4);
    tapPlay(row);
    // The second tap comes before the event loop runs again, so it meets a download that has
    // started but brought nothing yet. It must neither start another nor cancel the first.
    tapPlay(row);
    const QString partial = AllRingDownLoadManager::partialPath(file);
    ASSERT_TRUE(ui::test::runUntil([&] { return QFile::exists(partial); }, 20000));
    EXPECT_FALSE(row->persentView()->isHidden());
    EXPECT_EQ(buttonImage(row), RingCell::NormalImage);
    EXPECT_TRUE(AllRingDownLoadManager::sharedInstance().isContainsObj(ringAt(list, 0)->name));
    // Held mid-way: only the temporary file exists, so a killed process
    // leaves nothing that passes for the ringtone.
    EXPECT_TRUE(QFile::exists(partial));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(fileRequests("tone1.mp3"), 1) << "two taps, one download";

    server().post("/__admin/release", "path=ring/tone1.mp3");
    ASSERT_TRUE(waitForImage(row, RingCell::PlayingImage));
    EXPECT_TRUE(row->persentView()->isHidden());
    // The percentage goes back to 0 with the ring hidden, so the row's next download does not
    // begin with an old value.
    EXPECT_EQ(row->persentView()->percent(), 0);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(partial));
    QFile got(file);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    // Equal length shows the file took its final name with the part before the hold and the part
    // after it both written.
    EXPECT_EQ(got.size(), size);
    EXPECT_EQ(AllRingDownLoadManager::sharedInstance().ringPath(), file);
    EXPECT_TRUE(KXAudioManager::sharedInstance().isPlay());
    // The registry lists names while they download, so a finished one must have left it even
    // though it is now playing.
    EXPECT_TRUE(AllRingDownLoadManager::sharedInstance().getData().isEmpty());

    // It ends by itself after its second; the row shows it downloaded.
    ASSERT_TRUE(waitForImage(row, RingCell::DownloadedImage));
    EXPECT_FALSE(ringAt(list, 0)->isPlaying);
    // ringPath names the file being played and is emptied when playback ends, whether by itself as
    // here or by a tap.
    EXPECT_TRUE(AllRingDownLoadManager::sharedInstance().ringPath().isEmpty());
    EXPECT_EQ(fileRequests("tone1.mp3"), 1);
}

TEST_F(RingTest, ProgressReportsSetTheRingAndTheLastOneHidesIt)
{
    KXRingListVC *list = openFirstList();
    ASSERT_NE(list, nullptr);
    RingCell *row = rowOf(list, 1);
    // With no bytes arriving, the real download sends no progress of its own that could disturb
    // the figures fed in by hand below.
    hold("tone2.mp3", 0);
    tapPlay(row);
    EXPECT_FALSE(row->persentView()->isHidden());
    const struct {
        const char *desc;
        qint64 received, total;
        bool hidden;
        double percent;
    } cases[] = {
        {"50 of 200", 50, 200, false, 25},
        {"a whole percent, cut", 199, 200, false, 99},
        {"no total yet", 10, -1, false, 99},
        {"200 of 200", 200, 200, true, 99},
    };
    // The cases run in order on one row and build on each other. 50 of 200 gives 25, and 199 of
    // 200 is 99.5, cut to 99. A total of -1 changes nothing, so 99 stays, and 200 of 200 hides the
    // ring without moving it from 99.
    for (const auto &c : cases) {
        row->downloadProgress(c.received, c.total);
        EXPECT_EQ(row->persentView()->isHidden(), c.hidden) << c.desc;
        EXPECT_EQ(row->persentView()->percent(), c.percent) << c.desc;
    }
    // Reused for a ringtone that is not downloading, the row keeps no ring.
    row->setData(ringAt(list, 2));
    EXPECT_TRUE(row->persentView()->isHidden());
    // A late report reaching a reused row must not bring the ring back, because the ringtone it
    // now shows is not downloading.
    row->downloadProgress(50, 200);
    EXPECT_TRUE(row->persentView()->isHidden());
    // The last case above hid the ring, so its return here comes from setData looking at the
    // download's state and not from a leftover view state.
    row->setData(ringAt(list, 1));
    EXPECT_FALSE(row->persentView()->isHidden()) << "its download still runs";

    server().post("/__admin/release", "");
    ASSERT_TRUE(waitForImage(row, RingCell::PlayingImage));
    EXPECT_TRUE(row->persentView()->isHidden());
    EXPECT_EQ(row->persentView()->percent(), 0);
}

TEST_F(RingTest, StartingAnotherRingtoneStopsTheFirstAndADownloadBesidePlaybackWaits)
{
    KXRingListVC *list = openFirstList();
    ASSERT_NE(list, nullptr);
    // A: the long tone, which plays through the test.
    RingCell *a = rowOf(list, 4);
    RingCell *b = rowOf(list, 1);
    tapPlay(a);
    // This tone is about 4 MB, so it gets a longer limit than the default 20 seconds.
    ASSERT_TRUE(waitForImage(a, RingCell::PlayingImage, 60000));
    // B downloads while A plays: A keeps playing, B shows it is downloaded.
    tapPlay(b);
    // The finished download goes to the downloaded picture and not to the playing one, because
    // another ringtone holds the player at that moment.
    ASSERT_TRUE(waitForImage(b, RingCell::DownloadedImage));
    EXPECT_EQ(buttonImage(a), RingCell::PlayingImage);
    EXPECT_TRUE(ringAt(list, 4)->isPlaying);
    EXPECT_EQ(AllRingDownLoadManager::sharedInstance().ringPath(), fileOf(list, 4));
    EXPECT_TRUE(KXAudioManager::sharedInstance().isPlay());

    // B started while A plays.
    tapPlay(b);
    // Checked straight after the tap with no waiting: the file is already on disk, so both rows
    // and the player must change within the tap itself.
    EXPECT_EQ(buttonImage(b), RingCell::PlayingImage);
    EXPECT_EQ(buttonImage(a), RingCell::DownloadedImage);
    EXPECT_FALSE(ringAt(list, 4)->isPlaying);
    EXPECT_TRUE(ringAt(list, 1)->isPlaying);
    EXPECT_EQ(AllRingDownLoadManager::sharedInstance().ringPath(), fileOf(list, 1));

    // A tap on the playing row stops it.
    tapPlay(b);
    EXPECT_EQ(buttonImage(b), RingCell::DownloadedImage);
    EXPECT_FALSE(KXAudioManager::sharedInstance().isPlay());
    EXPECT_TRUE(AllRingDownLoadManager::sharedInstance().ringPath().isEmpty());
}

TEST_F(RingTest, LeavingATagStopsPlaybackAndCancelsOnlyTheRingtoneDownloads)
{
    KXRingListVC *list = openFirstList();
    ASSERT_NE(list, nullptr);
    // The long tone: still playing at the swipe however slow the machine.
    RingCell *playing = rowOf(list, 4);
    tapPlay(playing);
    ASSERT_TRUE(waitForImage(playing, RingCell::PlayingImage, 60000));
    RingCell *held = rowOf(list, 0);
    hold("tone1.mp3", 100);
    tapPlay(held);
    const QString partial = AllRingDownLoadManager::partialPath(fileOf(list, 0));
    // Waiting for the partial file makes sure the swipe interrupts a download that has written
    // something, so its removal can be seen later.
    ASSERT_TRUE(ui::test::runUntil([&] { return QFile::exists(partial); }, 20000));
    // Clears what is showing now, so a toast seen after the swipe can only come from the
    // cancelling or what follows it.
    ui::Toast::dismiss();

    KXTitleSegmentVC *segment = segmentOf(m_screen);
    auto *other = pageOf<KXRingListVC>(m_screen, 1);
    ASSERT_TRUE(segment && other);
    // The other list may already have loaded before the swipe, so the later count may be equal to
    // this one and is not required to grow.
    const qsizetype pagesBefore = server().requestsFor(kAroundApi).size();
    // A request of another part of the application, running at the swipe.
    server().setDelay(kPageAliasApi, 800);
    // 0 means no answer yet, 1 success and -1 failure or cancelling. The callbacks hold a
    // reference to this local, so the test waits for an answer before it ends.
    int unrelated = 0;
    KXRequestManagerStrategy::wallpaperGetheaderByaliasWithSuccess([&](const KXResponse &, int) { unrelated = 1; },
                                                                   [&](const fnd::Error &, int) { unrelated = -1; });
    selectPage(segment, 1);
    // Playback must have stopped by the time selectPage returns, while the cancelled download is
    // given time to clear its name and its partial file.
    EXPECT_FALSE(KXAudioManager::sharedInstance().isPlay());
    ASSERT_TRUE(ui::test::runUntil([] { return AllRingDownLoadManager::sharedInstance().getData().isEmpty(); },
                                   10000));
    ASSERT_TRUE(ui::test::runUntil([&] { return !QFile::exists(partial); }, 10000));
    EXPECT_FALSE(QFile::exists(fileOf(list, 0)));
    // A handle of -1 marks a ringtone with no download running, the same value a new record starts
    // with.
    EXPECT_EQ(ringAt(list, 0)->handle, -1);
    // The other tag's list loads all the same.
    ASSERT_TRUE(waitForRows(other, 15));
    EXPECT_GE(server().requestsFor(kAroundApi).size(), pagesBefore);
    EXPECT_EQ(paramsOf(server().requestsFor(kAroundApi).last()).value("tagId"), "3");
    // Gives a toast from the cancelled download time to appear before checking that there is none:
    // leaving a tag is not a failure to report.
    ui::test::runFor(200);
    EXPECT_FALSE(ui::Toast::isVisible()) << ui::Toast::status().toStdString();
    ASSERT_TRUE(ui::test::runUntil([&] { return unrelated != 0; }, 10000));
    EXPECT_EQ(unrelated, 1) << "only the ringtone downloads are cancelled";
    EXPECT_TRUE(held->persentView()->isHidden());
    EXPECT_EQ(buttonImage(playing), RingCell::DownloadedImage);
}

TEST_F(RingTest, DownloadsThatCannotRunOrFailLeaveNoFileAndSayWhy)
{
    const QString base = server().baseUrl();
    // Each row leads to a different outcome: an API path answering 500, a file the server does not
    // have, and an existing tone that is tapped while offline.
    serveRings({QJsonObject{{"id", "1"}, {"name", "坏铃声"}, {"resource_path", base + "/api/ring.broken"}},
                QJsonObject{{"id", "2"}, {"name", "缺失铃声"}, {"resource_path", base + "/files/ring/none.mp3"}},
                QJsonObject{{"id", "3"}, {"name", "离线铃声"}, {"resource_path", base + "/files/ring/tone1.mp3"}}});
    server().setReply("ring.broken", 500, "<html>busy</html>", "text/html");
    KXRingListVC *list = openFirstList(3);
    ASSERT_NE(list, nullptr);
    const struct {
        const char *desc;
        int row;
        bool offline;
        QString toast;
    } cases[] = {
        {"a server error", 0, false, "服务器繁忙，请稍后再试"},
        {"a missing file", 1, false, "请求失败，请稍后重试"},
        {"no network", 2, true, "网络已断开，请连接后重试"},
    };
    for (const auto &c : cases) {
        // Without this the wait below could be met by the previous case's toast.
        ui::Toast::dismiss();
        if (c.offline)
            fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
        RingCell *row = rowOf(list, c.row);
        tapPlay(row);
        ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::isVisible(); }, 20000)) << c.desc;
        EXPECT_FALSE(ui::Toast::status().isEmpty()) << c.desc;
        if (c.offline || c.row == 0)
            EXPECT_EQ(ui::Toast::status(), c.toast) << c.desc;
        // The network comes back as soon as the toast is seen, so the offline state does not carry
        // into later steps.
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        // The toast may show before the download has been cleared away, so the files and the row
        // are checked once the handle is back at -1.
        ASSERT_TRUE(ui::test::runUntil([&] { return ringAt(list, size_t(c.row))->handle == -1; }, 20000)) << c.desc;
        const QString file = fileOf(list, c.row);
        EXPECT_FALSE(QFile::exists(file)) << c.desc;
        EXPECT_FALSE(QFile::exists(AllRingDownLoadManager::partialPath(file))) << c.desc;
        EXPECT_EQ(buttonImage(row), RingCell::NormalImage) << c.desc;
        EXPECT_TRUE(row->persentView()->isHidden()) << c.desc;
        EXPECT_TRUE(AllRingDownLoadManager::sharedInstance().getData().isEmpty()) << c.desc;
    }
    // Row 2 is the one record pointing at this file, so a count of 0 shows the offline tap was
    // refused before a request was sent.
    EXPECT_EQ(fileRequests("tone1.mp3"), 0) << "offline, nothing is asked";
}

TEST_F(RingTest, TextUnderARingtoneNamePlaysNothingAndKeepsThePlayingState)
{
    KXRingListVC *list = openFirstList();
    ASSERT_NE(list, nullptr);
    RingCell *row = rowOf(list, 5);
    tapPlay(row);
    // The content is text, but the download itself succeeds, so the file takes its final name like
    // a real tone.
    ASSERT_TRUE(ui::test::runUntil([&] { return QFile::exists(fileOf(list, 5)); }, 20000));
    ASSERT_TRUE(waitForImage(row, RingCell::PlayingImage));
    // The row shows the playing picture although the player has nothing to play, so the player is
    // asked directly here.
    ASSERT_TRUE(ui::test::runUntil([] { return !KXAudioManager::sharedInstance().isPlay(); }, 20000));
    // Leaves time for a delayed end-of-playback step to reset the row. The playing state must
    // outlast it and end with the tap below.
    ui::test::runFor(1200);
    EXPECT_EQ(buttonImage(row), RingCell::PlayingImage);
    EXPECT_TRUE(ringAt(list, 5)->isPlaying);
    tapPlay(row);
    EXPECT_EQ(buttonImage(row), RingCell::DownloadedImage);
}

TEST_F(RingTest, RingtonesOfOneNameShareTheirFileAndTheirDownload)
{
    KXRingListVC *list = openFirstList();
    ASSERT_NE(list, nullptr);
    // The test depends on the server's records 6 and 7 having one name, so it stops here if they
    // do not.
    ASSERT_EQ(ringAt(list, 6)->name, ringAt(list, 7)->name);
    EXPECT_EQ(fileOf(list, 6), fileOf(list, 7));
    RingCell *first = rowOf(list, 6);
    RingCell *second = rowOf(list, 7);
    hold("tone1.mp3", 100);
    tapPlay(first);
    tapPlay(second);
    // The release is posted once the request has reached the server and the hold has taken effect.
    // The result is not checked here because the count below covers it.
    ui::test::runUntil([] { return fileRequests("tone1.mp3") >= 1; }, 20000);
    server().post("/__admin/release", "path=ring/tone1.mp3");
    ASSERT_TRUE(waitForImage(first, RingCell::PlayingImage));
    EXPECT_EQ(fileRequests("tone1.mp3"), 1);
    // The second row gets the downloaded picture from the shared file, although its own tap
    // started no download and it does not play.
    EXPECT_EQ(buttonImage(second), RingCell::DownloadedImage);
}

TEST_F(RingTest, RowsWithLinesShowTheMarkAndTheirAlertClosesOnATap)
{
    KXRingListVC *list = openFirstList();
    ASSERT_NE(list, nullptr);
    const struct {
        const char *desc;
        int row;
        bool lines;
    } cases[] = {{"lines", 0, true}, {"a single blank", 3, false}, {"no key", 4, false}};
    // The delegate lives on the stack while the application keeps a plain pointer to it, so the
    // previous one has to be put back before this function ends.
    RingWindowDelegate delegate;
    delegate.setWindow(pageWindow);
    ui::ApplicationEventTarget *previous = ui::Application::sharedApplication()->delegate();
    ui::Application::sharedApplication()->setDelegate(&delegate);
    ui::Window *window = pageWindow;
    for (const auto &c : cases) {
        RingCell *row = rowOf(list, c.row);
        EXPECT_EQ(!row->lyricImage()->isHidden(), c.lines) << c.desc;
        // Selecting the row, not its play button, opens the alert. For rows without lines the same
        // call must open nothing.
        list->didSelectRow(*list->ringTabel(), ui::IndexPath::forRow(c.row, 0));
        auto *alert = ui::test::findViewOfType<KXRingLyricAlert>(window);
        EXPECT_EQ(alert != nullptr, c.lines) << c.desc;
        if (!alert)
            continue;
        const ui::Rect label = row->ringTextLabel()->frame();
        // The mark is 17 points square, 10 to the right of the label and centred on it, 8.5 being
        // half its height. A label ending at x 100 with its middle at y 25 puts it at (110, 16.5).
        EXPECT_EQ(row->lyricImage()->frame(), ui::Rect(label.maxX() + 10, label.midY() - 8.5, 17, 17)) << c.desc;
        EXPECT_EQ(alert->title()->text(), ringAt(list, size_t(c.row))->name);
        EXPECT_EQ(alert->detail()->text(), "第一句台词\n第二句台词");
        EXPECT_EQ(alert->frame(), window->bounds());
        // The alert may be deleted or just taken out of its parent when it closes. QPointer turns
        // null on deletion, so the wait below can test either without touching a dead object.
        QPointer<KXRingLyricAlert> gone(alert);
        ui::test::tap(alert);
        EXPECT_TRUE(ui::test::runUntil([&] { return !gone || !gone->superview(); }, 5000)) << c.desc;
    }
    ui::Application::sharedApplication()->setDelegate(previous);
}

TEST(RingListDataTest, OnlyTextWithMoreThanABlankCountsAsLines)
{
    const struct {
        const char *desc;
        QVariant description;
        // An empty optional means no lines, which differs from an optional holding an empty
        // string. The limit is a single blank: " " gives none, while "  " is kept as it stands.
        // The number 7 is not text and gives none.
        std::optional<QString> desc_;
    } cases[] = {
        {"two lines", "一\n二", QString("一\n二")},
        {"missing", QVariant(), std::nullopt},
        {"empty", "", std::nullopt},
        {"a single blank", " ", std::nullopt},
        {"two blanks", "  ", QString("  ")},
        {"a number", 7, std::nullopt},
    };
    for (const auto &c : cases) {
        QVariantMap reply{{"id", "9"}, {"name", "n"}, {"resource_path", "p"}};
        // An invalid variant stands for a record without the key, so the key is left out instead
        // of being sent with an empty value.
        if (c.description.isValid())
            reply.insert("description", c.description);
        const auto ring = RingListData::createWithDictionary(reply);
        EXPECT_EQ(ring->desc, c.desc_) << c.desc;
        EXPECT_EQ(ring->handle, -1) << c.desc;
        EXPECT_FALSE(ring->isPlaying) << c.desc;
        EXPECT_EQ(ring->id, "9") << c.desc;
    }
}

TEST(AllRingDownLoadManagerTest, NamesAreKeptOnceEmptyOnesIgnoredAndFilesStayInTheRingFolder)
{
    // The registry is shared by the whole process, so the first comparison needs it empty
    // beforehand, and "a" is removed again for the tests that wait for an empty list.
    AllRingDownLoadManager &registry = AllRingDownLoadManager::sharedInstance();
    registry.addNewData("a");
    registry.addNewData("a");
    registry.addNewData("");
    // Adding "a" twice keeps one entry, so a single removeData is enough to clear it.
    EXPECT_EQ(registry.getData(), QStringList({"a"}));
    EXPECT_FALSE(registry.isContainsObj(""));
    registry.removeData("a");
    EXPECT_TRUE(registry.getData().isEmpty());
    const QString folder = AllRingDownLoadManager::ringFolder();
    // Asking for the folder must leave it in place on disk, even after an earlier test has deleted
    // it.
    EXPECT_TRUE(QDir(folder).exists());
    // Slashes in a name become underscores, so "../x/y" turns into the single file name
    // ".._x_y.mp3". Left as they are, they would lead out of the ring folder.
    EXPECT_EQ(AllRingDownLoadManager::ringFilePath("../x/y"), folder + "/.._x_y.mp3");
    EXPECT_EQ(QFileInfo(AllRingDownLoadManager::ringFilePath("../x/y")).dir().absolutePath(),
              QDir(folder).absolutePath());
}

} // namespace
