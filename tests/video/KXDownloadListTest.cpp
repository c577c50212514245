// The offline videos screen over the process's queue: the folder row and the
// finished rows, what the folder row says, edit mode with its counts, select
// all and deletion, a download finishing while editing, and local playback.
#include "OfflineScreensFixture.h"

#include "video/DownloadTableCell.h"
#include "video/KXDownloadFolderCell.h"
#include "video/KXDownloadList.h"
#include "video/PlayerController.h"

#include "core/BaseLabel.h"
#include "core/KXCommons.h"

#include "ui/controls/Button.h"
#include "ui/overlays/AlertView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/ViewFinder.h"

#include <QDir>
#include <QSaveFile>

#include <functional>

namespace {

// Passed to the waits that depend on a real transfer or on the player opening a file. Except for
// the storage text, the other waits use the default limit of runUntil.
constexpr int kListDownloadWaitMs = 60000;
// A report goes through a worker and back: generous under a loaded machine.
constexpr int kListReportWaitMs = 20000;

} // namespace

// Tests fill the queue with placed() or with a real download, call open() to show the screen, then
// drive it by taps and read its state back. A record placed after open() reaches the rows only
// through refreshDataArray(), updateProgress() or the queue's own report, so the order of these
// calls decides what a test proves.
class KXDownloadListTest : public videotest::OfflineScreensFixture {
protected:
    void TearDown() override
    {
        // Some tests never open a screen, and few open a player, so both pointers are checked. The
        // player has to go before the base class takes down the windows under it.
        if (list && list->playerController()) {
            list->playerController()->dismissPlayerControllerCompletion({});
            ui::test::runUntil([&] { return root->presentedViewController() == nullptr; });
        }
        OfflineScreensFixture::TearDown();
    }
    // The first rows are built from the queue as it stands at this call, so records meant for them
    // are placed before it. The pointer returned is the same one the member keeps.
    KXDownloadList *open()
    {
        list = showInNavigation(new KXDownloadList());
        return list;
    }
    // The titles of the finished rows, top down.
    QStringList finishedTitles() const
    {
        QStringList titles;
        for (const auto &entry : list->finishedEntries())
            titles << entry->data->title;
        return titles;
    }
    // Taps the button under whatever name it has now, so one helper both enters and leaves edit
    // mode. True means that the tap was sent, not that the mode changed: the empty queue test gets
    // true and then finds editing still off.
    bool tapEdit()
    {
        if (!list->editBTN() && !navigationButton())
            return false;
        ui::test::tap(navigationButton());
        ui::test::runFor(10);
        return true;
    }
    // The button's text changes with the mode, 编辑 outside it and 取消 inside, so the search has to
    // follow isEditing(). The cast gives null when no button is found under that text.
    ui::Button *navigationButton() const
    {
        return dynamic_cast<ui::Button *>(ui::test::findViewWithText(navigation->view(), list->isEditing() ? "取消" : "编辑"));
    }

    // Becomes null when the screen is destroyed, so that TearDown() does not reach into a deleted
    // list.
    QPointer<KXDownloadList> list;
};

TEST_F(KXDownloadListTest, AnEmptyQueueShowsThePlaceholderAndTheEditButtonDoesNothing)
{
    open();
    EXPECT_EQ(list->title(), "离线视频");
    EXPECT_FALSE(list->placeHolderView()->isHidden());
    EXPECT_NE(ui::test::findViewWithText(list->placeHolderView(), "您还没有离线视频哦!"), nullptr);
    EXPECT_EQ(list->mainTable()->numberOfRows(0), 0);
    ASSERT_TRUE(tapEdit());
    EXPECT_FALSE(list->isEditing());
    EXPECT_TRUE(list->editBar()->isHidden());
    // The text comes back from a worker some time after the screen is shown, so it is waited for.
    // Only its fixed words are checked, because the amount of free space differs between machines.
    EXPECT_TRUE(ui::test::runUntil([&] { return list->sizeLabel()->text().startsWith("已下载"); }));
    EXPECT_TRUE(list->sizeLabel()->text().contains(",剩余")) << list->sizeLabel()->text().toStdString();
}

TEST_F(KXDownloadListTest, FinishedRowsComeNewestQueuedFirstAndTheFolderRowOnlyWithUnfinishedOnes)
{
    placed(7101, VideoItem::Finished, "第一");
    placed(7102, VideoItem::Finished, "第二");
    placed(7103, VideoItem::Finished, "第三");
    open();
    EXPECT_FALSE(list->isdownloading());
    // The queue holds the records in the order they were placed, and the rows run backwards
    // through it: 第三 was queued last and comes first.
    EXPECT_EQ(finishedTitles(), QStringList({"第三", "第二", "第一"}));
    EXPECT_EQ(list->mainTable()->numberOfRows(0), 3);
    EXPECT_TRUE(list->placeHolderView()->isHidden());

    // The queue is changed behind a screen that is already open. refreshDataArray() rebuilds the
    // entries from it, and reloadData() then makes the table ask for its rows again.
    emptyQueue();
    placed(7104, VideoItem::Waiting);
    placed(7105, VideoItem::Paused);
    list->refreshDataArray(true);
    list->mainTable()->reloadData();
    EXPECT_TRUE(list->isdownloading());
    // Two unfinished videos share the one folder row, so the table has a single row while the
    // count on the folder says 2.
    EXPECT_EQ(list->mainTable()->numberOfRows(0), 1);
    ASSERT_TRUE(ui::test::runUntil([&] { return list->downloadCell() != nullptr; }));
    EXPECT_EQ(list->downloadCell()->folderDownloadCountView()->title(ui::ControlStateNormal), "2");
}

TEST_F(KXDownloadListTest, TheFolderRowSaysWhatTheUnfinishedVideosDo)
{
    // Each case gives the states in queue order, then what the folder row must show for them. In
    // the mixed cases the waiting video does not decide the text: beside a failed one the row says
    // 下载失败, beside a paused one 已暂停, and the finished one adds nothing.
    const struct {
        QList<qint64> states;
        const char *text;
        const char *barKey;
        bool speedShown;
    } cases[] = {
        {{VideoItem::Downloading}, "正在下载", "B16", true},
        {{VideoItem::Paused}, "已暂停", "B17", false},
        {{VideoItem::PausedMobile}, "已暂停", "B17", false},
        {{VideoItem::PausedOffline}, "未检测到网络", "B17", false},
        {{VideoItem::Waiting, VideoItem::Failed}, "下载失败", "B17", false},
        {{VideoItem::Finished, VideoItem::Waiting, VideoItem::Paused}, "已暂停", "B17", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        emptyQueue();
        int id = 7200;
        // The bar is expected at half the width of its background, so 524288 bytes are half of the
        // size that placed() gives a record. With every record at the same share, the width does
        // not depend on which of them the folder row shows.
        for (qint64 state : c.states)
            placed(++id, state)->totalBytesRead = 524288;
        // A new screen for each case, so that nothing is carried over from the last one. It is not
        // put into the navigation, which is why the loop deletes it itself.
        auto *screen = new KXDownloadList();
        screen->view();
        // Laying the table out makes its cells at once, so downloadCell() can be read without
        // waiting for the event loop.
        screen->mainTable()->layoutIfNeeded();
        ASSERT_NE(screen->downloadCell(), nullptr);
        EXPECT_EQ(screen->downloadCell()->downloadStateLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(screen->downloadCell()->progressView()->backgroundColor(), KXAppEngine::colorForColorKey(c.barKey));
        EXPECT_EQ(screen->downloadCell()->downloadSpeadLabel()->isHidden(), !c.speedShown);
        EXPECT_NEAR(screen->downloadCell()->progressView()->frame().width(),
                    screen->downloadCell()->progressBGView()->frame().width() / 2, 1e-6);
        delete screen;
    }
}

TEST_F(KXDownloadListTest, TwoRunningGiveTheFolderTheFirstAndAReportTheLast)
{
    const Item first = placed(7301, VideoItem::Downloading, "先下");
    placed(7302, VideoItem::Finished);
    const Item last = placed(7303, VideoItem::Downloading, "后下");
    open();
    ASSERT_TRUE(ui::test::runUntil([&] { return list->downloadCell() != nullptr; }));
    // Building the rows picks the first downloading record of the queue. updateProgress() ends
    // with the last one, even when it is called with the first, and the title follows. The
    // finished record between them is passed over in both.
    EXPECT_EQ(list->downloadingItem(), first);
    EXPECT_EQ(list->downloadCell()->titleLabel()->text(), "先下");
    list->updateProgress(first);
    EXPECT_EQ(list->downloadingItem(), last);
    EXPECT_EQ(list->downloadCell()->titleLabel()->text(), "后下");
}

TEST_F(KXDownloadListTest, EditCountsTakeTheFolderRowForEveryUnfinishedVideo)
{
    // Five records make three rows: row 0 is the folder for 7401, 7402 and 7403, row 1 is 7405 and
    // row 2 is 7404.
    placed(7401, VideoItem::Downloading);
    placed(7402, VideoItem::Waiting);
    placed(7403, VideoItem::Failed);
    placed(7404, VideoItem::Finished);
    placed(7405, VideoItem::Finished);
    open();
    ASSERT_TRUE(tapEdit());
    ASSERT_TRUE(list->isEditing());
    EXPECT_FALSE(list->editBar()->isHidden());
    EXPECT_EQ(list->editBTN()->title(ui::ControlStateNormal), "取消");
    // title() gives the text stored for the normal state, while the label holds what is drawn for
    // the current one. The label is brought up to date by layout, so that is forced before reading
    // it.
    list->editBTN()->layoutIfNeeded();
    EXPECT_EQ(list->editBTN()->titleLabel()->text(), "取消") << "as drawn, in the selected state";
    EXPECT_EQ(list->deleteButton()->title(ui::ControlStateNormal), "删除");
    // With nothing selected the button takes no touches, so the question about deletion cannot
    // come up for an empty selection.
    EXPECT_FALSE(list->deleteButton()->isUserInteractionEnabled());
    // The table and the storage bar make room for the edit bar.
    const double height = list->view()->bounds().height();
    // Outside edit mode the table stops 44 above the bottom, as the last check of this test shows.
    // The edit bar takes another 44, and the storage bar moves up to begin at the same height.
    EXPECT_EQ(list->mainTable()->frame().height(), height - 88);
    EXPECT_EQ(list->sizeBg()->frame().y(), height - 88);

    ASSERT_TRUE(tapRow(list->mainTable(), 0));
    // One tap on the folder row counts for its three videos. The two finished rows then add one
    // each, giving 5, and tapping row 2 again takes one away, giving 4.
    EXPECT_EQ(list->deleteButton()->title(ui::ControlStateNormal), "删除(3)");
    EXPECT_TRUE(list->deleteButton()->isUserInteractionEnabled());
    ASSERT_TRUE(tapRow(list->mainTable(), 1));
    ASSERT_TRUE(tapRow(list->mainTable(), 2));
    EXPECT_EQ(list->deleteButton()->title(ui::ControlStateNormal), "删除(5)");
    // Selecting the last unselected row by hand turns this button as well, without a tap on it.
    // Dropping any row turns it back.
    EXPECT_EQ(list->selectAllButton()->title(ui::ControlStateNormal), "取消全选");
    ASSERT_TRUE(tapRow(list->mainTable(), 2));
    EXPECT_EQ(list->deleteButton()->title(ui::ControlStateNormal), "删除(4)");
    EXPECT_EQ(list->selectAllButton()->title(ui::ControlStateNormal), "全选");

    ASSERT_TRUE(tapEdit());
    EXPECT_FALSE(list->isEditing());
    // Leaving edit mode clears the selection, so the next time starts from none.
    EXPECT_EQ(list->selectedCount(), 0);
    EXPECT_EQ(list->mainTable()->frame().height(), height - 44);
}

TEST_F(KXDownloadListTest, SelectAllThenOneTapTurnsTheLeftButtonBack)
{
    placed(7501, VideoItem::Waiting);
    placed(7502, VideoItem::Finished);
    placed(7503, VideoItem::Finished);
    open();
    ASSERT_TRUE(tapEdit());
    ui::test::tap(list->selectAllButton());
    EXPECT_EQ(list->selectAllButton()->title(ui::ControlStateNormal), "取消全选");
    EXPECT_EQ(list->selectedCount(), 3);
    EXPECT_EQ(list->deleteButton()->title(ui::ControlStateNormal), "删除(3)");
    ASSERT_TRUE(tapRow(list->mainTable(), 1));
    EXPECT_EQ(list->selectAllButton()->title(ui::ControlStateNormal), "全选");
    // The first tap selects the dropped row again, as the button reads 全选 at that moment. The
    // second finds everything selected and clears it, so the count ends at 0 and not at 3.
    ui::test::tap(list->selectAllButton());
    ui::test::tap(list->selectAllButton());
    EXPECT_EQ(list->selectedCount(), 0);
    EXPECT_EQ(list->deleteButton()->title(ui::ControlStateNormal), "删除");
}

// Rows refreshed while editing, "B" selected in the rows "C", "B", "A": the
// rows follow the queue's change, the mark stays with "B" while it is listed,
// and a refresh that resets the selection leaves every row unmarked.
TEST_F(KXDownloadListTest, RefreshedRowsFollowTheQueueAndTheMarkFollowsItsVideo)
{
    // Each change works on the queue's list, which holds A, B, C at the indexes 0 to 2 while the
    // rows show them reversed. So removeAt(0) takes A, the bottom row, and removeAt(1) takes the
    // marked B.
    const struct {
        const char *change;
        std::function<void(QList<Item> &)> apply;
        QStringList titles;
        QStringList marked;
        bool folderRow;
    } cases[] = {
        {"nothing", [](QList<Item> &) {}, {"C", "B", "A"}, {"B"}, false},
        {"another finished", [](QList<Item> &) { placed(7554, VideoItem::Finished, "D"); }, {"D", "C", "B", "A"}, {"B"}, false},
        {"an unmarked one gone", [](QList<Item> &items) { items.removeAt(0); }, {"C", "B"}, {"B"}, false},
        {"the marked one gone", [](QList<Item> &items) { items.removeAt(1); }, {"C", "A"}, {}, false},
        {"the marked one replaced",
         [](QList<Item> &items) {
             // placed() adds D at the end, giving A, B, C, D. It is taken off there and put in B's
             // place, which leaves A, D, C and the rows C, D, A. D now stands in the marked row
             // but must not inherit the mark, which belongs to the video and not to the position.
             const Item other = placed(7555, VideoItem::Finished, "D");
             items.removeLast();
             items[1] = other;
         },
         {"C", "D", "A"},
         {},
         false},
        {"one no longer finished", [](QList<Item> &items) { items[0]->states = VideoItem::Failed; }, {"C", "B"}, {"B"}, true},
        {"reordered", [](QList<Item> &items) { items.swapItemsAt(0, 2); }, {"A", "B", "C"}, {"B"}, false},
    };
    // Edit mode cannot be entered with an empty queue, so one finished record is there for the
    // tap. The cases replace it while the mode stays on.
    placed(7550, VideoItem::Finished);
    open();
    ASSERT_TRUE(tapEdit());
    ASSERT_TRUE(list->isEditing());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        emptyQueue();
        placed(7551, VideoItem::Finished, "A");
        placed(7552, VideoItem::Finished, "B");
        placed(7553, VideoItem::Finished, "C");
        // Passing true drops the selection left from the case before, so each case begins with no
        // marks.
        list->refreshDataArray(true);
        list->mainTable()->reloadData();
        // All three are finished, so there is no folder row and row 1 is B.
        ASSERT_TRUE(tapRow(list->mainTable(), 1));
        ASSERT_EQ(list->selectedCount(), 1);

        // The queue gives out a reference to its own list, so the change is made in place. The
        // refresh with false then brings it to the rows and keeps the selection where it can.
        c.apply(queue().mOfflineVideoItems());
        list->refreshDataArray(false);
        EXPECT_EQ(finishedTitles(), c.titles);
        EXPECT_EQ(list->isdownloading(), c.folderRow);
        QStringList marked;
        for (const auto &entry : list->finishedEntries())
            if (entry->select == "1")
                marked << entry->data->title;
        EXPECT_EQ(marked, c.marked);
        // The count must agree with the marks on the rows: when the marked video leaves the list,
        // its share of the count has to go with it.
        EXPECT_EQ(list->selectedCount(), c.marked.size());

        list->refreshDataArray(true);
        EXPECT_EQ(list->selectedCount(), 0);
        for (const auto &entry : list->finishedEntries())
            EXPECT_EQ(entry->select, "0") << entry->data->title.toStdString();
    }
}

// Two reports asked for in one turn of the event loop: the second, after a
// video finished, comes while the first is awaited and must still be told.
TEST_F(KXDownloadListTest, AVideoFinishingWhileTheStorageTextIsAwaitedIsCountedInIt)
{
    const Item first = placed(7571, VideoItem::Finished);
    open();
    const Item next = placed(7572, VideoItem::Waiting);
    // 300 MB for this video and 1 MB for the first make the 301.00MB waited for below. The first
    // report alone, asked for while this one is still waiting, cannot give that text.
    next->mFileSize = 300LL * 1048576;
    list->updateProgress(first);
    next->states = VideoItem::Finished;
    next->totalBytesRead = next->mFileSize;
    list->updateProgress(next);
    EXPECT_TRUE(ui::test::runUntil([&] { return list->sizeLabel()->text().startsWith("已下载301.00MB,"); },
                                    kListReportWaitMs))
        << list->sizeLabel()->text().toStdString();
}

TEST_F(KXDownloadListTest, DeletingTheFolderRowTakesEveryUnfinishedVideoWithTheSelectedFinishedOnes)
{
    placed(7601, VideoItem::Downloading);
    placed(7602, VideoItem::Failed);
    const Item kept = placed(7603, VideoItem::Finished, "留下");
    placed(7604, VideoItem::Waiting);
    placed(7605, VideoItem::Finished, "删掉");
    // Gives the failed video a folder on disk, so that its absence at the end shows that deletion
    // reaches the files and not only the queue.
    QDir().mkpath(KXCommons::getLibraryVideoPathByItemId("7602"));
    open();
    ASSERT_TRUE(tapEdit());
    ASSERT_TRUE(tapRow(list->mainTable(), 0));
    // Row 1 is 删掉, the finished video queued last. 留下 in row 2 stays unselected and must be the
    // only record left.
    ASSERT_TRUE(tapRow(list->mainTable(), 1));
    ui::test::tap(list->deleteButton());
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "即将删除所选视频,该操作不可恢复,是否继续？");
    ASSERT_TRUE(answerAlert("取消删除"));
    EXPECT_EQ(queue().mOfflineVideoItems().size(), 5);
    // Declining keeps the edit mode and the selection, so the delete button can be tapped again
    // below without choosing the rows a second time.
    EXPECT_TRUE(list->isEditing());

    ui::test::tap(list->deleteButton());
    ASSERT_TRUE(answerAlert("继续删除"));
    EXPECT_EQ(queue().mOfflineVideoItems(), QList<Item>{kept});
    EXPECT_FALSE(QDir(VideoItem::offlineFolder() + "/7602").exists());
    EXPECT_FALSE(list->isEditing());
    EXPECT_FALSE(list->isdownloading());
    EXPECT_EQ(finishedTitles(), QStringList{"留下"});
}

TEST_F(KXDownloadListTest, DeletingTheLastVideoLeavesTheEditButtonDisabled)
{
    placed(7701, VideoItem::Finished);
    open();
    ASSERT_TRUE(tapEdit());
    ASSERT_TRUE(tapRow(list->mainTable(), 0));
    ui::test::tap(list->deleteButton());
    ASSERT_TRUE(answerAlert("继续删除"));
    EXPECT_TRUE(queue().mOfflineVideoItems().isEmpty());
    // With no video left there is nothing to edit: the mode ends by itself, the button is disabled
    // and the placeholder comes back.
    EXPECT_FALSE(list->isEditing());
    EXPECT_FALSE(list->editBTN()->isEnabled());
    EXPECT_FALSE(list->placeHolderView()->isHidden());
}

TEST_F(KXDownloadListTest, ADownloadFinishingInEditModeEndsItAndListsTheVideoUnselected)
{
    placed(7801, VideoItem::Finished, "早先");
    // The query gives this download an address of its own, while the server still answers with the
    // same clip.
    const Item item = VideoItem::initWithVideoUrl(clip("hero.mp4") + "?n=7802", 7802, "新下", QString());
    open();
    ASSERT_TRUE(tapEdit());
    // The older video is marked before the download starts, so the end of the test also shows that
    // this mark is dropped.
    ASSERT_TRUE(tapRow(list->mainTable(), 0));
    ASSERT_EQ(list->selectedCount(), 1);
    queue().addVideoItem(item);
    ASSERT_TRUE(ui::test::runUntil([&] { return item->states == VideoItem::Finished; }, kListDownloadWaitMs));
    // The record's state can change before the screen has dealt with it, so the end of edit mode
    // gets a wait of its own.
    ASSERT_TRUE(ui::test::runUntil([&] { return !list->isEditing(); }));
    EXPECT_EQ(finishedTitles(), QStringList({"新下", "早先"}));
    EXPECT_EQ(list->selectedCount(), 0);
    for (const auto &entry : list->finishedEntries())
        EXPECT_EQ(entry->select, "0");
    EXPECT_FALSE(item->haveWatched);
}

TEST_F(KXDownloadListTest, AFinishedRowPlaysItsFileFullScreenAndIsMarkedWatched)
{
    const Item item = VideoItem::initWithVideoUrl(clip("hero.mp4") + "?n=7901", 7901, "本地播放", QString());
    queue().addVideoItem(item);
    ASSERT_TRUE(ui::test::runUntil([&] { return item->states == VideoItem::Finished; }, kListDownloadWaitMs));
    // Cleared by hand, so that the true found later can only come from playing the row.
    item->haveWatched = false;
    open();
    ASSERT_TRUE(tapRow(list->mainTable(), 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return list->playerController() != nullptr; }));
    PlayerController *player = list->playerController();
    EXPECT_TRUE(player->isLocalPlay());
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(player->videoTitle(), "本地播放");
    ASSERT_NE(player->videoData(), nullptr);
    // The player is given the stored file inside the video's own folder, not the address it was
    // downloaded from.
    EXPECT_EQ(player->videoData()->video_urls->sd,
              "file://" + KXCommons::getLibraryVideoPathByItemId("7901") + "/0.mp4");
    // Checked before the wait for playback: the mark is set when the player is opened, not once
    // the picture runs.
    EXPECT_TRUE(item->haveWatched);
    EXPECT_TRUE(ui::test::runUntil([&] { return player->isPlaying(); }, kListDownloadWaitMs));

    // Back from the player, the row's title is in the watched colour.
    player->dismissPlayerControllerCompletion({});
    ASSERT_TRUE(ui::test::runUntil([&] { return root->presentedViewController() == navigation; }));
    // The cell is looked up anew on each try, because the table may have replaced it and may have
    // none for the row at that moment.
    EXPECT_TRUE(ui::test::runUntil([&] {
        auto *cell = dynamic_cast<DownloadTableCell *>(list->mainTable()->cellForRow(ui::IndexPath::forRow(0, 0)));
        return cell && cell->title()->textColor() == KXAppEngine::colorForColorKey("T1");
    }));
}

TEST_F(KXDownloadListTest, AnHlsDownloadIsPlayedFromItsLocalPlaylistMovedToTheCurrentHome)
{
    const Item item = VideoItem::initWithVideoUrl(clip("hlsplay/index.m3u8"), 7961, "分段播放", QString());
    queue().addVideoItem(item);
    ASSERT_TRUE(ui::test::runUntil([&] { return item->states == VideoItem::Finished; }, kListDownloadWaitMs));
    ASSERT_EQ(item->mVideoType, VideoItem::Playlist);
    // As an earlier installation left it: the same files under another home.
    const QString playlist = KXCommons::getLibraryVideoPathByItemId("7961") + "/video.m3u8";
    QFile stored(playlist);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    QByteArray text = stored.readAll();
    stored.close();
    const QByteArray home = m_sandbox.root().toUtf8();
    // The stored playlist has to name its segments by full paths under the current home. Otherwise
    // the replacement below would change nothing and the test would prove nothing.
    ASSERT_TRUE(text.contains(home + "/Documents/video/7961/"));
    text.replace(home + "/Documents/video/", "/gone/old-home/Documents/video/");
    // The new text replaces the playlist as a whole at commit(), so a failed write cannot leave a
    // half-written one behind.
    QSaveFile moved(playlist);
    ASSERT_TRUE(moved.open(QIODevice::WriteOnly));
    moved.write(text);
    ASSERT_TRUE(moved.commit());

    open();
    ASSERT_TRUE(tapRow(list->mainTable(), 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return list->playerController() != nullptr; }));
    // The player may be destroyed while the last wait runs the event loop. This pointer then
    // becomes null, and the condition checks it before use.
    QPointer<PlayerController> player = list->playerController();
    EXPECT_EQ(player->videoData()->video_urls->sd, "file://" + playlist);
    // Opened again by its name, so this reads what is on disk now. Tapping the row must have
    // rewritten the file itself, not only a copy in memory.
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray now = stored.readAll();
    EXPECT_FALSE(now.contains("/gone/old-home")) << now.toStdString();
    EXPECT_TRUE(now.contains(home + "/Documents/video/7961/"));
    EXPECT_TRUE(player->isLocalPlay());
    EXPECT_TRUE(ui::test::runUntil([&] { return player && player->isPlaying(); }, kListDownloadWaitMs));
}

TEST_F(KXDownloadListTest, ADamagedFileEndsInTheDamagedAlertAfterThePlayerHasGone)
{
    const Item item = placed(7951, VideoItem::Finished);
    const QString folder = KXCommons::getLibraryVideoPathByItemId("7951");
    QFile damaged(folder + "/0.mp4");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The file exists under the expected name but holds no video, so the failure comes from the
    // player and not from a missing file.
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    open();
    ASSERT_TRUE(tapRow(list->mainTable(), 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return !ui::AlertView::visibleAlerts().empty(); }, kListDownloadWaitMs));
    EXPECT_EQ(ui::AlertView::visibleAlerts().front()->title(), "视频已损坏");
    EXPECT_EQ(ui::AlertView::visibleAlerts().front()->buttonTitle(0), "确定");
    // When the alert is visible the player must already be dismissed, with the list's navigation
    // on top again.
    EXPECT_EQ(root->presentedViewController(), navigation) << "the player is gone";
    // The damaged video stays in the queue; the alert deletes nothing.
    EXPECT_EQ(queue().mOfflineVideoItems(), QList<Item>{item});
}

TEST_F(KXDownloadListTest, StoredPlaylistsFollowTheHomeToItsNewFolder)
{
    const QString folder = m_sandbox.root() + "/Documents/video/42";
    const QByteArray home = m_sandbox.root().toUtf8();
    QDir().mkpath(folder);
    const struct {
        const char *desc;
        QByteArray stored;
        QByteArray expected;
    } cases[] = {
        {"moved home", "#EXTM3U\n#EXTINF:2,\n/old/home/Documents/video/42/0.ts\n/old/home/Documents/video/42/1.ts\n",
         "#EXTM3U\n#EXTINF:2,\n" + home + "/Documents/video/42/0.ts\n" + home + "/Documents/video/42/1.ts\n"},
        {"concat script", "ffconcat version 1.0\nfile '/old/Documents/video/42/0.mp4'\nduration 2\n",
         "ffconcat version 1.0\nfile '" + home + "/Documents/video/42/0.mp4'\nduration 2\n"},
        {"already home", "#EXTM3U\n" + home + "/Documents/video/42/0.ts\n", "#EXTM3U\n" + home + "/Documents/video/42/0.ts\n"},
        {"no home in it", "#EXTM3U\nseg0.ts\n", "#EXTM3U\nseg0.ts\n"},
        {"relative name", "#EXTM3U\nmy/Documents/video/0.ts\n", "#EXTM3U\nmy/Documents/video/0.ts\n"},
        {"file address", "#EXTM3U\nfile:///old/Documents/video/42/0.ts\n", "#EXTM3U\nfile://" + home + "/Documents/video/42/0.ts\n"},
        {"not UTF-8", "#EXTM3U\n/old/Documents/video/42/\xff\xfe.ts\n", "#EXTM3U\n/old/Documents/video/42/\xff\xfe.ts\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        const QString path = folder + "/video.m3u8";
        QSaveFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.stored);
        ASSERT_TRUE(out.commit());
        // The result says whether the file was changed, so it must be false for the cases whose
        // stored and expected texts are equal.
        EXPECT_EQ(KXDownloadList::rewritePlaylistHome(path, folder), c.stored != c.expected);
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), c.expected);
    }
    // A folder outside any home rewrites nothing.
    EXPECT_FALSE(KXDownloadList::rewritePlaylistHome(folder + "/video.m3u8", "/elsewhere/42"));
}
