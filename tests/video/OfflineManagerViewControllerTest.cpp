// The downloading screen over the process's queue with real transfers from
// the development server: its rows, start and pause for all, a tap by state
// and network, retrying a failed video through the quality sheet, edit mode
// and deletion, and closing itself once nothing is left to download.
#include "OfflineScreensFixture.h"

#include "video/KXDownloadList.h"
#include "video/KXOffLineVideoCell.h"
#include "video/OfflineManagerViewController.h"

#include "core/BaseLabel.h"
#include "foundation/Device.h"
#include "foundation/Sandbox.h"

#include "ui/controls/Button.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QDir>
#include <QFile>

namespace {

// An upper limit for waits on real transfers.
constexpr int kManagerWaitMs = 60000;
// The path as the server knows it; the downloads made by running() ask for the same clip.
const QString kHeldClip = QStringLiteral("video/offline.mp4");

} // namespace

// Adds two things to the offline fixture: a clip whose transfers are held open, and a delay runner
// that records the screen's delayed step instead of waiting for it. A test therefore decides
// itself when that step happens, by calling the stored block.
class OfflineManagerViewControllerTest : public videotest::OfflineScreensFixture {
protected:
    void SetUp() override
    {
        // The base has to be up first, since the server is used on the next step; if it failed,
        // the set-up stops here.
        ASSERT_NO_FATAL_FAILURE(OfflineScreensFixture::SetUp());
        // Transfers of the held clip stay open, so downloads stay in progress.
        server().post("/__admin/hold", "path=" + kHeldClip.toUtf8() + "&bytes=65536");
        // The runner captures this fixture, so it must be taken out again before the fixture goes.
        // Every delay is listed, but only the latest block is kept.
        OfflineManagerViewController::setDelayRunnerForTests([this](int ms, std::function<void()> block) {
            delays << ms;
            pending = std::move(block);
        });
    }
    void TearDown() override
    {
        // Clearing the runner first leaves no callback that points at a fixture about to be
        // destroyed.
        OfflineManagerViewController::setDelayRunnerForTests({});
        // A test stopped by a failed assertion may leave its free space setting behind, so it is
        // removed here for the tests that follow.
        QFile::remove(fnd::Device::settingsPath());
        fnd::Device::reload();
        OfflineScreensFixture::TearDown();
    }
    OfflineManagerViewController *open()
    {
        screen = showInNavigation(new OfflineManagerViewController());
        return screen;
    }
    // A download of the held clip started through the queue.
    Item running(int id)
    {
        // The number in the query gives each download its own address, though all of them are
        // served from one clip.
        auto item = VideoItem::initWithVideoUrl(clip("offline.mp4") + "?n=" + QString::number(id), id,
                                                "下载" + QString::number(id), QString());
        item->setVideoSize("8388608");
        queue().addVideoItem(item);
        // An expectation and not an assertion, because the helper returns a value. After a
        // time-out the test goes on with an item that is not downloading.
        EXPECT_TRUE(ui::test::runUntil([&] { return item->states == VideoItem::Downloading; }, kManagerWaitMs));
        return item;
    }
    QStringList rowTexts()
    {
        QStringList texts;
        // The cells are asked for right after this, so the table has to be laid out first.
        screen->downloadtable()->layoutIfNeeded();
        for (int row = 0; row < screen->downloadtable()->numberOfRows(0); ++row) {
            auto *cell = qobject_cast<KXOffLineVideoCell *>(screen->downloadtable()->cellForRow(ui::IndexPath::forRow(row, 0)));
            // A row without a cell of this type gives an empty text, so the list keeps one entry
            // for each row and its indexes stay row numbers.
            texts << (cell ? cell->speedLbl()->text() : QString());
        }
        return texts;
    }
    static void setFreeBytes(qint64 bytes)
    {
        // The directory may not exist yet, and opening the file for writing would not create it.
        QDir().mkpath(fnd::Sandbox::preferences());
        QFile device(fnd::Device::settingsPath());
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Truncate));
        device.write("{\"freeBytes\": " + QByteArray::number(bytes) + "}");
        device.close();
        // The new value counts only once the device has read its settings again.
        fnd::Device::reload();
    }

    // Turns null when the screen is destroyed, so a test never holds a dangling pointer to it.
    QPointer<OfflineManagerViewController> screen;
    QList<int> delays;
    std::function<void()> pending;
};

TEST_F(OfflineManagerViewControllerTest, UnfinishedVideosAreRowsInQueueOrderAndPauseAllPausesThem)
{
    const Item downloading = running(8101);
    const Item second = placed(8102, VideoItem::Waiting);
    // The finished video sits between unfinished ones, which shows that it is skipped without
    // disturbing the order of the rest.
    placed(8103, VideoItem::Finished);
    const Item third = placed(8104, VideoItem::Waiting);
    open();
    EXPECT_EQ(screen->title(), "正在下载");
    EXPECT_EQ(screen->filterDataArray(), QList<Item>({downloading, second, third}));
    EXPECT_EQ(screen->downloadtable()->numberOfRows(0), 3);
    const QStringList before = rowTexts();
    ASSERT_EQ(before.size(), 3);
    // The speed of a real transfer varies, so only the unit at its end is checked.
    EXPECT_TRUE(before[0].endsWith("/S")) << before[0].toStdString();
    EXPECT_EQ(before[1], "等待缓存");

    ui::test::tap(screen->allParse());
    EXPECT_EQ(rowTexts(), QStringList({"已暂停", "已暂停", "已暂停"}));
    // The words on the row could change while the transfer ran on; an empty list shows that the
    // item holds no operation any more.
    EXPECT_TRUE(downloading->operations.isEmpty());
}

TEST_F(OfflineManagerViewControllerTest, ATapActsByTheRowsStateAndTheNetwork)
{
    using Status = fnd::Reachability::Status;
    // A null alert or toast means that none may appear, and zero free bytes means that the
    // device's settings are left alone. In the "no room" case 20971520 is 20 × 1048576, more than
    // the 8388608 given to the item as its size, and the download is still refused.
    const struct {
        const char *desc;
        qint64 state;
        Status network;
        qint64 freeBytes;
        const char *alert;
        const char *answer;
        qint64 after;
        const char *toast;
    } cases[] = {
        {"paused on WiFi resumes", VideoItem::Paused, Status::WiFi, 0, nullptr, nullptr, VideoItem::Downloading, nullptr},
        {"paused on the phone network, kept", VideoItem::Paused, Status::Cellular, 0,
         "您现在使用的是运营商网络,继续下载可能会产生超额的流量费", "取消下载", VideoItem::Paused, nullptr},
        {"paused on the phone network, resumed", VideoItem::PausedMobile, Status::Cellular, 0,
         "您现在使用的是运营商网络,继续下载可能会产生超额的流量费", "继续下载", VideoItem::Downloading, nullptr},
        {"no network", VideoItem::PausedOffline, Status::NotReachable, 0, "您无法连接到网络,请确认网络连接后再重试", "确定",
         VideoItem::PausedOffline, nullptr},
        {"no room", VideoItem::Paused, Status::WiFi, 20971520, nullptr, nullptr, VideoItem::Paused,
         "目前手机储存空间不足,请清理空间后再次尝试下载"},
        {"waiting pauses", VideoItem::Waiting, Status::WiFi, 0, nullptr, nullptr, VideoItem::Paused, nullptr},
        {"parsing is left alone", VideoItem::Probing, Status::WiFi, 0, nullptr, nullptr, VideoItem::Probing, nullptr},
    };
    // One screen serves all the cases, so each case has to put the queue, the toast and the
    // network back before it starts.
    open();
    int id = 8200;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        emptyQueue();
        clearToast();
        // The case before may have left another network. The item is placed on WiFi, and the
        // case's own network is set only after that.
        setNetwork(Status::WiFi);
        if (c.freeBytes > 0)
            setFreeBytes(c.freeBytes);
        // Each case takes a new id, from 8201 on, so it meets nothing recorded under an earlier
        // one.
        const Item item = placed(++id, c.state);
        item->setVideoSize("8388608");
        item->mFileSize = 0;
        setNetwork(c.network);
        // The queue was changed directly, so the table is made to read it again before its first
        // row is tapped.
        screen->downloadtable()->reloadData();
        ASSERT_TRUE(tapRow(screen->downloadtable(), 0));
        if (c.alert) {
            ASSERT_NE(shownAlert(), nullptr);
            EXPECT_EQ(shownAlert()->titleLabel()->text(), QString::fromUtf8(c.alert));
            ASSERT_TRUE(answerAlert(QString::fromUtf8(c.answer)));
        } else {
            EXPECT_EQ(shownAlert(), nullptr);
        }
        // One wait serves both kinds of case: a resumed video needs time until its transfer runs,
        // while a state that is already right passes at once.
        EXPECT_TRUE(ui::test::runUntil([&] { return item->states == c.after; }, kManagerWaitMs))
            << "state " << item->states;
        EXPECT_EQ(lastToast(), c.toast ? QString::fromUtf8(c.toast) : QString());
        // The tap must not leave the row selected outside edit mode.
        EXPECT_TRUE(screen->downloadtable()->indexPathsForSelectedRows().empty());
        if (c.freeBytes > 0) {
            QFile::remove(fnd::Device::settingsPath());
            fnd::Device::reload();
        }
    }
}

TEST_F(OfflineManagerViewControllerTest, ADownloadingRowPausesAndResumesByTaps)
{
    const Item item = running(8301);
    open();
    ASSERT_TRUE(tapRow(screen->downloadtable(), 0));
    // Pausing takes effect within the tap, so nothing is waited for; resuming below has to reach
    // the server first.
    EXPECT_EQ(item->states, VideoItem::Paused);
    // The test does not reload the table, so the new words come from the screen's own update.
    EXPECT_EQ(rowTexts(), QStringList{"已暂停"});
    ASSERT_TRUE(tapRow(screen->downloadtable(), 0));
    EXPECT_TRUE(ui::test::runUntil([&] { return item->states == VideoItem::Downloading; }, kManagerWaitMs));
}

TEST_F(OfflineManagerViewControllerTest, RetryingOffersTheOtherQualitiesAndAChoiceReplacesTheRow)
{
    // Both qualities point to the same clip and differ only in the query, which later tells which
    // of the two was chosen.
    const QString json = QString(R"({"id":"8401","title":"重试","video_urls":{"sd":"%1","hd":"%2"}})")
                             .arg(clip("hero.mp4") + "?q=sd", clip("hero.mp4") + "?q=hd");
    const Item failed = placed(8401, VideoItem::Unusable, "重试");
    // Type 0 is the standard quality, the one that failed, so the sheet has to leave it out and
    // offer the high one.
    failed->sourceType = 0;
    failed->videoData = record(json)->jsonDictionary();
    open();

    // Cancelling the sheet keeps the failed row.
    ASSERT_TRUE(tapRow(screen->downloadtable(), 0));
    ui::ActionSheet *sheet = nullptr;
    // The condition also stores the sheet it finds, for use after the wait.
    ASSERT_TRUE(ui::test::runUntil([&] { return (sheet = shownSheet()) != nullptr; }));
    EXPECT_EQ(sheet->title(), "您选择的清晰度失效，请选择其他清晰度进行下载");
    EXPECT_FALSE(choices(sheet).join(",").contains("标清")) << choices(sheet).join(",").toStdString();
    ASSERT_TRUE(choices(sheet).join(",").contains("高清"));
    // The cancel button is found by its index, so its wording does not matter here.
    ASSERT_TRUE(choose(sheet, sheet->buttonTitle(sheet->cancelButtonIndex())));
    EXPECT_EQ(queue().mOfflineVideoItems(), QList<Item>{failed});

    ASSERT_TRUE(tapRow(screen->downloadtable(), 0));
    // The first sheet was answered, so the pointer has to be filled again with the new one.
    ASSERT_TRUE(ui::test::runUntil([&] { return (sheet = shownSheet()) != nullptr; }));
    QString hd;
    // The choice is matched by a part of its text, and the full text is kept because choosing
    // needs it.
    for (const QString &choice : choices(sheet))
        if (choice.contains("高清"))
            hd = choice;
    ASSERT_TRUE(choose(sheet, hd));
    ASSERT_EQ(queue().mOfflineVideoItems().size(), 1);
    const Item fresh = queue().mOfflineVideoItems().front();
    // The row is replaced by a new object under the same id, not by the failed one with another
    // address.
    EXPECT_NE(fresh, failed);
    EXPECT_EQ(fresh->mItemId, 8401);
    EXPECT_EQ(fresh->mVideoUrl, clip("hero.mp4") + "?q=hd");
    // The old one went before the new one's files and record were written.
    ASSERT_TRUE(ui::test::runUntil([&] { return fresh->states == VideoItem::Finished; }, kManagerWaitMs));
    // Looked at only after finishing: a late removal of the old item could otherwise take away
    // what was written for the same id.
    EXPECT_TRUE(QFile::exists(fresh->segmentPath(0)));
    EXPECT_TRUE(QFile::exists(fresh->recordPath()));
}

TEST_F(OfflineManagerViewControllerTest, AFailedVideoWithNothingLeftToOfferSaysSo)
{
    const Item failed = placed(8501, VideoItem::Failed);
    // The record holds an id and no video addresses, so there is no quality to offer.
    failed->videoData = QVariantMap{{"id", "8501"}};
    open();
    clearToast();
    ASSERT_TRUE(tapRow(screen->downloadtable(), 0));
    EXPECT_EQ(lastToast(), "下载失败，请删除视频重新尝试");
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_EQ(queue().mOfflineVideoItems(), QList<Item>{failed});
}

TEST_F(OfflineManagerViewControllerTest, EditModeCountsTheSelectedRowsAndDeletingTheDownloadingOneStartsTheWaiting)
{
    const Item downloading = running(8601);
    const Item waiting = placed(8602, VideoItem::Waiting);
    const Item paused = placed(8603, VideoItem::Paused);
    open();
    // The button is looked up once by its first title and the pointer is kept, because the title
    // is different in edit mode.
    ui::Button *edit = dynamic_cast<ui::Button *>(ui::test::findViewWithText(navigation->view(), "编辑"));
    ASSERT_NE(edit, nullptr);
    ui::test::tap(edit);
    ASSERT_TRUE(screen->isEditing());
    EXPECT_TRUE(screen->headerView()->isHidden());
    // With the header hidden the table moves up to the top; after the deletion it is back at 65.
    EXPECT_EQ(screen->downloadtable()->frame().y(), 0);
    // The label takes the title of the selected state when the button is laid out, so that is
    // forced before reading it.
    edit->layoutIfNeeded();
    EXPECT_EQ(edit->titleLabel()->text(), "取消") << "as drawn, in the selected state";

    // In edit mode a tap marks a row and leaves its download alone. Rows 0 and 2 give a count of
    // 2; row 1 makes all three, which turns the select-all title round. Taking 1 and 2 off again
    // leaves only row 0, the one downloading.
    ASSERT_TRUE(tapRow(screen->downloadtable(), 0));
    ASSERT_TRUE(tapRow(screen->downloadtable(), 2));
    EXPECT_EQ(screen->deleteButton()->title(ui::ControlStateNormal), "删除(2)");
    EXPECT_EQ(screen->selectAllButton()->title(ui::ControlStateNormal), "全选");
    ASSERT_TRUE(tapRow(screen->downloadtable(), 1));
    EXPECT_EQ(screen->selectAllButton()->title(ui::ControlStateNormal), "取消全选");
    ASSERT_TRUE(tapRow(screen->downloadtable(), 1));
    ASSERT_TRUE(tapRow(screen->downloadtable(), 2));
    EXPECT_EQ(screen->deleteButton()->title(ui::ControlStateNormal), "删除(1)");

    ui::test::tap(screen->deleteButton());
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "即将删除所选视频,该操作不可恢复,是否继续");
    ASSERT_TRUE(answerAlert("继续删除"));
    EXPECT_EQ(queue().mOfflineVideoItems(), QList<Item>({waiting, paused}));
    // The deleted download made room, and the queue gives it to the waiting video; the paused one
    // stays as it was.
    EXPECT_TRUE(ui::test::runUntil([&] { return waiting->states == VideoItem::Downloading; }, kManagerWaitMs));
    EXPECT_EQ(paused->states, VideoItem::Paused);
    EXPECT_FALSE(screen->isEditing());
    EXPECT_FALSE(screen->headerView()->isHidden());
    EXPECT_EQ(screen->downloadtable()->frame().y(), 65);
    EXPECT_TRUE(pending == nullptr) << "videos are left: the screen stays";
}

TEST_F(OfflineManagerViewControllerTest, DeletingEveryRowShowsTheNoticeAndGoesBackASecondLater)
{
    // The list lies below the screen here, so that there is something to go back to.
    auto *list = new KXDownloadList();
    showInNavigation(list);
    running(8701);
    placed(8702, VideoItem::Failed);
    // The videos were added after the list was shown, so its data and then its table are brought
    // up to date before the tap.
    list->refreshDataArray(true);
    list->mainTable()->reloadData();
    ASSERT_TRUE(tapRow(list->mainTable(), 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->viewControllers().size() == 2; }));
    // The list opened this screen itself, so it is taken from the navigation and not made by
    // open().
    screen = qobject_cast<OfflineManagerViewController *>(navigation->viewControllers().back());
    ASSERT_NE(screen, nullptr);
    // Editing starts only once the screen has fully appeared.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));

    screen->toggleEditingStates(qobject_cast<ui::Button *>(
        ui::test::findViewWithText(navigation->view(), "编辑")));
    ASSERT_TRUE(screen->isEditing());
    ui::test::tap(screen->selectAllButton());
    EXPECT_EQ(screen->deleteButton()->title(ui::ControlStateNormal), "删除(2)");
    ui::test::tap(screen->deleteButton());
    ASSERT_TRUE(answerAlert("继续删除"));
    EXPECT_TRUE(queue().mOfflineVideoItems().isEmpty());
    EXPECT_FALSE(screen->placeHolderView()->isHidden());
    EXPECT_NE(ui::test::findViewWithText(screen->placeHolderView(), "下载完成\n将自动跳转至离线视频"), nullptr);
    EXPECT_TRUE(screen->allParse()->isHidden());
    EXPECT_TRUE(screen->allStart()->isHidden());
    // Exactly one delay was asked for, and its block is held by the fixture, so the screen cannot
    // leave before the test lets it.
    ASSERT_EQ(delays, QList<int>{1000});
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "not before the second has passed";
    // Runs the held block, in place of a real second going by.
    pending();
    EXPECT_TRUE(ui::test::runUntil([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_EQ(navigation->viewControllers().front(), list);
}

TEST_F(OfflineManagerViewControllerTest, TheLastDownloadFinishingGoesBackToTheNewRow)
{
    auto *list = new KXDownloadList();
    showInNavigation(list);
    const Item item = VideoItem::initWithVideoUrl(clip("hero.mp4") + "?n=8801", 8801, "刚下完", QString());
    // The hold has to be in place before the download starts, or the clip could finish before the
    // screen is open.
    server().post("/__admin/hold", "path=video/hero.mp4&bytes=1024");
    queue().addVideoItem(item);
    ASSERT_TRUE(ui::test::runUntil([&] { return item->states == VideoItem::Downloading; }, kManagerWaitMs));
    screen = new OfflineManagerViewController();
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
    // Released only when the screen is on show, so the download finishes under its eyes.
    server().post("/__admin/release", "path=video/hero.mp4");
    // A stored block is the sign that the screen has noticed the end and asked to be closed.
    ASSERT_TRUE(ui::test::runUntil([&] { return pending != nullptr; }, kManagerWaitMs));
    EXPECT_EQ(item->states, VideoItem::Finished);
    EXPECT_FALSE(item->haveWatched);
    EXPECT_EQ(list->downloadingItem(), item) << "told to the list below while it downloaded";
    pending();
    // The finished row is read only after the list has appeared again.
    ASSERT_TRUE(ui::test::runUntil([&] { return list->appearance() == ui::ViewController::Appearance::Appeared; }));
    ASSERT_EQ(list->finishedEntries().size(), 1);
    EXPECT_EQ(list->finishedEntries().front()->data, item);
}

TEST_F(OfflineManagerViewControllerTest, RowsAreNotSwipedAway)
{
    placed(8901, VideoItem::Paused);
    open();
    // The screen does not offer the table the interface for editing rows; the swipe below then
    // checks the same thing by touch.
    EXPECT_EQ(dynamic_cast<ui::TableViewEditingDataSource *>(screen.data()), nullptr);
    ui::TableViewCell *cell = nullptr;
    ASSERT_TRUE(ui::test::runUntil([&] { return (cell = screen->downloadtable()->cellForRow(ui::IndexPath::forRow(0, 0))) != nullptr; }));
    const ui::Rect b = cell->bounds();
    // A leftward drag across nearly the whole row, from 20 short of its right edge to 40 from its
    // left.
    ui::test::pan(cell, ui::Point(b.width() - 20, b.height() / 2), ui::Point(40, b.height() / 2));
    // Gives a swipe time to take effect, so that its absence means something.
    ui::test::runFor(50);
    EXPECT_FALSE(screen->downloadtable()->swipedRow().has_value());
    EXPECT_EQ(queue().mOfflineVideoItems().size(), 1);
}

TEST_F(OfflineManagerViewControllerTest, StartAllAsksFirstOnThePhoneNetworkAndRefusesWithoutOneOrRoom)
{
    using Status = fnd::Reachability::Status;
    // The same rules as for a single tap, now for the button that starts everything. The started
    // flag tells whether the video must begin or stay paused as it was.
    const struct {
        const char *desc;
        Status network;
        qint64 freeBytes;
        const char *alert;
        const char *answer;
        bool started;
        const char *toast;
    } cases[] = {
        {"WiFi", Status::WiFi, 0, nullptr, nullptr, true, nullptr},
        {"phone network, cancelled", Status::Cellular, 0, "您现在使用的是运营商网络,继续下载可能会产生超额的流量费", "取消下载",
         false, nullptr},
        {"phone network, confirmed", Status::Cellular, 0, "您现在使用的是运营商网络,继续下载可能会产生超额的流量费",
         "继续下载", true, nullptr},
        {"no network", Status::NotReachable, 0, "您无法连接到网络,请确认网络连接后再重试", "确定", false, nullptr},
        {"no room", Status::WiFi, 20971520, nullptr, nullptr, false, "目前手机储存空间不足,请清理空间后再次尝试下载"},
    };
    open();
    int id = 9500;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        emptyQueue();
        clearToast();
        setNetwork(Status::WiFi);
        if (c.freeBytes > 0)
            setFreeBytes(c.freeBytes);
        // The video is paused before the case's network is set, so only the button can be what
        // starts it.
        const Item item = placed(++id, VideoItem::PausedMobile);
        item->mFileSize = 0;
        setNetwork(c.network);
        ui::test::tap(screen->allStart());
        // A refusal leaves no change of state to wait for, so the event loop gets a short turn
        // before the alert is looked for.
        ui::test::runFor(10);
        if (c.alert) {
            ASSERT_NE(shownAlert(), nullptr);
            EXPECT_EQ(shownAlert()->titleLabel()->text(), QString::fromUtf8(c.alert));
            ASSERT_TRUE(answerAlert(QString::fromUtf8(c.answer)));
        } else {
            EXPECT_EQ(shownAlert(), nullptr);
        }
        // A start is waited for, while a refused one must still show the state it was placed with.
        if (c.started)
            EXPECT_TRUE(ui::test::runUntil([&] { return item->states == VideoItem::Downloading; }, kManagerWaitMs));
        else
            EXPECT_EQ(item->states, VideoItem::PausedMobile);
        EXPECT_EQ(lastToast(), c.toast ? QString::fromUtf8(c.toast) : QString());
        // The next case must not inherit the small free space.
        if (c.freeBytes > 0) {
            QFile::remove(fnd::Device::settingsPath());
            fnd::Device::reload();
        }
    }
}
