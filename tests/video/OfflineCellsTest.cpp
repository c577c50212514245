// The offline list cells, each made alone and drawn: how sizes, speeds,
// progress, counts, qualities and states read, the edit layouts, and a
// reused cell showing only its new item.
#include "VideoScreenFixture.h"

#include "video/DownloadTableCell.h"
#include "video/KXDownloadEditingCell.h"
#include "video/KXDownloadFolderCell.h"
#include "video/KXOffLineVideoCell.h"

#include "core/KXAppEngine.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/Screen.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Label.h"

#include <memory>

namespace {

using ItemPtr = std::shared_ptr<VideoItem>;

// The fields are written straight onto the item, so a cell can be shown any state without the
// queue or a transfer. The zero defaults stand for a size not known and nothing received yet;
// tests that need another kind or quality change the item afterwards.
ItemPtr item(qint64 state, qint64 fileSize = 0, qint64 received = 0)
{
    auto made = VideoItem::initWithVideoUrl("http://127.0.0.1:9/clip.mp4", 5101, "离线标题", QString());
    made->states = state;
    made->mFileSize = fileSize;
    made->totalBytesRead = received;
    made->mVideoType = VideoItem::SingleFile;
    return made;
}

// Expected colours come from the app's own lookup, so the tests name colour keys and hold no RGB
// values.
QColor key(const char *name) { return KXAppEngine::colorForColorKey(QString::fromUtf8(name)); }

// The colour drawn at the middle of the view, in the cell's own picture.
QColor drawnAt(ui::View *cell, ui::View *inner)
{
    // The view's points are used below directly as pixel positions, so the picture must have one
    // pixel for each point.
    const QImage shot = ui::test::render(cell, 1);
    const ui::Rect r = inner->convertRectToView(inner->bounds(), cell);
    return shot.pixelColor(int(r.x() + r.width() / 2), int(r.y() + r.height() / 2));
}

} // namespace

class OfflineCellsTest : public videotest::VideoScreenFixture {};

TEST_F(OfflineCellsTest, FinishedSizesReadInKilobytesUpToOneByteShortOfAMegabyte)
{
    // The unit is chosen from the byte count before rounding: 1048575 / 1024 is 1023.999, which
    // two decimals turn into 1024.00 while the unit stays KB. One byte more gives 1.00MB. Zero and
    // negative sizes give an empty text, not "0.00KB".
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {{1048575, "1024.00KB"}, {1048576, "1.00MB"}, {0, ""}, {-5, ""}, {1536, "1.50KB"},
                 {3 * 1048576 + 524288, "3.50MB"}};
    // Both cells live through all the cases, so the empty text expected for 0 also shows that the
    // "1.00MB" of the case before was cleared.
    DownloadTableCell plain;
    KXDownloadEditingCell editing;
    for (const auto &c : cases) {
        const ItemPtr finished = item(VideoItem::Finished, c.bytes);
        plain.setData(finished);
        editing.setData(finished);
        EXPECT_EQ(plain.size()->text(), QString::fromUtf8(c.text)) << c.bytes;
        EXPECT_EQ(editing.size()->text(), QString::fromUtf8(c.text)) << c.bytes;
    }
}

TEST_F(OfflineCellsTest, ADownloadWithoutATotalShowsTheBytesReceived)
{
    KXOffLineVideoCell cell;
    // With a total of 0 the label falls back to the received bytes behind a prefix: 524288 / 1024
    // = 512.00.
    cell.setData(item(VideoItem::Downloading, 0, 512 * 1024));
    EXPECT_EQ(cell.sizeLbl()->text(), "已下载 512.00KB");
    // A known total wins over the received bytes, and in megabytes this label has one decimal
    // where the finished cells have two: 3145728 / 1048576 = 3.0.
    cell.setData(item(VideoItem::Downloading, 3 * 1048576, 1024));
    EXPECT_EQ(cell.sizeLbl()->text(), "3.0MB");
    cell.setData(item(VideoItem::Downloading, 1048575, 1024));
    EXPECT_EQ(cell.sizeLbl()->text(), "1024.00KB");
}

TEST_F(OfflineCellsTest, SpeedsReadWholeInTheFolderAndWithDecimalsOnTheRow)
{
    // The speed is counted in kilobytes, so 1024 is already the first value read in megabytes.
    // Below that the folder cuts the fraction off, so 1023.9 reads 1023 and not 1024, while the
    // row keeps two decimals. From 1024 up both use one decimal.
    const struct {
        double speed;
        const char *folder;
        const char *row;
    } cases[] = {{1023.9, "1023KB/S", "1023.90KB/S"}, {2048, "2.0MB/S", "2.0MB/S"}, {0, "0KB/S", "0.00KB/S"},
                 {1024, "1.0MB/S", "1.0MB/S"}};
    KXDownloadFolderCell folder;
    KXOffLineVideoCell row;
    for (const auto &c : cases) {
        const ItemPtr downloading = item(VideoItem::Downloading, 1000, 100);
        downloading->netSpeed = c.speed;
        folder.setWaitingCount(1);
        folder.setData(downloading);
        row.setData(downloading);
        EXPECT_EQ(folder.downloadSpeadLabel()->text(), QString::fromUtf8(c.folder)) << c.speed;
        EXPECT_FALSE(folder.downloadSpeadLabel()->isHidden());
        EXPECT_EQ(row.speedLbl()->text(), QString::fromUtf8(c.row)) << c.speed;
    }
}

TEST_F(OfflineCellsTest, ProgressBeyondTheEndStopsTheBarShortOfTheTrack)
{
    // Past the end the share is fixed at 0.99: 1200 of 1000 would be 1.2 and a bar wider than its
    // track. Exactly 1000 of 1000 is not past the end and fills it.
    const struct {
        qint64 received;
        double share;
    } cases[] = {{1200, 0.99}, {1000, 1.0}, {250, 0.25}, {0, 0}};
    KXDownloadFolderCell folder;
    KXOffLineVideoCell row;
    for (const auto &c : cases) {
        const ItemPtr downloading = item(VideoItem::Downloading, 1000, c.received);
        folder.setData(downloading);
        row.setData(downloading);
        // The widths are products of fractions, so they are compared within a small tolerance.
        EXPECT_NEAR(folder.progressView()->frame().width(), folder.progressBGView()->frame().width() * c.share, 1e-6);
        EXPECT_NEAR(row.progressView()->frame().width(), row.progressBGView()->frame().width() * c.share, 1e-6);
    }
    // A playlist whose segments are not known yet has no share: no bar.
    const ItemPtr playlist = item(VideoItem::Downloading);
    // The helper makes single-file items, so the type is changed here. Its size and received bytes
    // are both zero, which must not lead to a division by zero.
    playlist->mVideoType = VideoItem::Playlist;
    row.setData(playlist);
    EXPECT_EQ(row.progressView()->frame().width(), 0);
}

TEST_F(OfflineCellsTest, TheFolderBadgeCountsUpToNinetyNineAndHidesAtNone)
{
    // Counts above 99 are cut to "99" with no plus sign. A null title means the badge is hidden
    // and its text is not looked at.
    const struct {
        int count;
        bool hidden;
        const char *title;
    } cases[] = {{150, false, "99"}, {99, false, "99"}, {1, false, "1"}, {0, true, nullptr}};
    KXDownloadFolderCell folder;
    for (const auto &c : cases) {
        folder.setWaitingCount(c.count);
        folder.setData(item(VideoItem::Downloading, 10, 1));
        EXPECT_EQ(folder.folderDownloadCountView()->isHidden(), c.hidden) << c.count;
        if (c.title)
            EXPECT_EQ(folder.folderDownloadCountView()->title(ui::ControlStateNormal), QString::fromUtf8(c.title));
    }
    // The last case left the count at 0, so these also show that the state and the title stay when
    // the badge goes.
    EXPECT_EQ(folder.downloadStateLabel()->text(), "正在下载");
    EXPECT_EQ(folder.titleLabel()->text(), "离线标题");
}

TEST_F(OfflineCellsTest, QualityBadgesNameTheSourceTypeAndUnknownTypesReadStandard)
{
    // The types pair up, 0 with 3, 1 with 4 and 2 with 5, each pair sharing one label. 7 and -1
    // lie on either side of that range and take the standard label.
    const struct {
        qint64 type;
        const char *text;
    } cases[] = {{0, "标清"}, {3, "标清"}, {1, "高清"}, {4, "高清"}, {2, "超清"}, {5, "超清"}, {7, "标清"}, {-1, "标清"}};
    DownloadTableCell plain;
    KXDownloadEditingCell editing;
    KXOffLineVideoCell row;
    for (const auto &c : cases) {
        ItemPtr finished = item(VideoItem::Finished, 10);
        finished->sourceType = c.type;
        plain.setData(finished);
        editing.setData(finished);
        row.setData(finished);
        EXPECT_EQ(plain.sourceType()->text(), QString::fromUtf8(c.text)) << c.type;
        EXPECT_EQ(editing.sourceType()->text(), QString::fromUtf8(c.text)) << c.type;
        EXPECT_EQ(row.sourceType()->text(), QString::fromUtf8(c.text)) << c.type;
    }
    // In the picture's bottom-right corner.
    const ui::Rect badge = plain.sourceType()->frame();
    // The badge's frame is read in the picture's own coordinates, so its right and bottom edges
    // are compared with the picture's width and height.
    const ui::Rect picture = plain.videoImage()->bounds();
    EXPECT_EQ(badge.x() + badge.width(), picture.width());
    EXPECT_EQ(badge.y() + badge.height(), picture.height());
    EXPECT_EQ(badge.width(), 28);
    EXPECT_EQ(badge.height(), 18);
}

TEST_F(OfflineCellsTest, TheDownloadingRowSaysWhatTheItemIsDoingInItsColours)
{
    // Only the last two states show the speed and the B16 bar; every other state replaces the
    // speed with its own words. Failed is the one state that hides the size.
    const struct {
        qint64 state;
        const char *text;
        const char *textKey;
        const char *barKey;
        bool sizeHidden;
    } cases[] = {
        {VideoItem::Paused, "已暂停", "T7", "B17", false},
        {VideoItem::Waiting, "等待缓存", "T2", "B17", false},
        {VideoItem::Probing, "解析中", "T7", "B17", false},
        {VideoItem::Failed, "下载失败,请点击重试", "T7", "B17", true},
        {VideoItem::PausedMobile, "非wifi已自动暂停", "T7", "B17", false},
        {VideoItem::PausedOffline, "未检测到网络", "T7", "B17", false},
        {VideoItem::Downloading, "12.50KB/S", "T2", "B16", false},
        {VideoItem::Unusable, "12.50KB/S", "T2", "B16", false},
    };
    // If both keys gave the same colour, the bar checks below would pass whichever one was drawn.
    ASSERT_NE(key("B16"), key("B17"));
    for (const auto &c : cases) {
        // A new cell for each state keeps one case from leaning on what another left behind; reuse
        // has its own test.
        KXOffLineVideoCell row;
        // Half of the total is received, so the bar has a width and its middle lies on drawn
        // colour.
        const ItemPtr shown = item(c.state, 1000, 500);
        shown->netSpeed = 12.5;
        row.setData(shown);
        EXPECT_EQ(row.speedLbl()->text(), QString::fromUtf8(c.text)) << c.state;
        EXPECT_EQ(row.speedLbl()->textColor(), key(c.textKey)) << c.state;
        EXPECT_EQ(row.sizeLbl()->isHidden(), c.sizeHidden) << c.state;
        EXPECT_EQ(drawnAt(&row, row.progressView()), key(c.barKey)) << c.state;
    }
}

TEST_F(OfflineCellsTest, ACellReusedFromAFailedItemShowsTheNewItemsSize)
{
    KXOffLineVideoCell row;
    row.setData(item(VideoItem::Failed, 2 * 1048576, 1024));
    // Without a hidden label to begin with, the check after reuse would prove nothing.
    ASSERT_TRUE(row.sizeLbl()->isHidden());
    // The same order as in a table: the old item is cleared away first, then the new one is set.
    row.prepareForReuse();
    const ItemPtr downloading = item(VideoItem::Downloading, 2 * 1048576, 1048576);
    downloading->netSpeed = 2048;
    row.setData(downloading);
    EXPECT_FALSE(row.sizeLbl()->isHidden());
    EXPECT_EQ(row.sizeLbl()->text(), "2.0MB");
    EXPECT_EQ(row.speedLbl()->text(), "2.0MB/S");
    EXPECT_EQ(drawnAt(&row, row.progressView()), key("B16"));
}

TEST_F(OfflineCellsTest, TheFolderSlidesRightInEditModeAndBackWithTheTrackNarrowed)
{
    KXDownloadFolderCell folder;
    folder.setWaitingCount(2);
    folder.setData(item(VideoItem::Downloading, 1000, 500));
    // Both values are read before editing starts, and the later checks are differences from them.
    const double track = folder.progressBGView()->frame().width();
    const double speedX = folder.downloadSpeadLabel()->frame().x();
    EXPECT_EQ(track, ui::Screen::bounds().size.width - 131);
    // The button waits outside the cell's left edge. Its position is converted to the cell's
    // coordinates because its frame alone does not tell where it lies in the cell.
    EXPECT_EQ(folder.editButton()->convertRectToView(folder.editButton()->bounds(), &folder).x(), -27);

    // Set twice on purpose: a shift added on each call would put the background at 84 instead of
    // 42 and narrow the track twice.
    folder.setIsEditing(true);
    folder.setIsEditing(true);
    EXPECT_EQ(folder.cellBGView()->frame().x(), 42);
    EXPECT_EQ(folder.progressBGView()->frame().width(), track - 42);
    EXPECT_EQ(folder.downloadSpeadLabel()->frame().x(), speedX - 42);
    // The button comes in with the same shift: -27 + 42 = 15.
    EXPECT_EQ(folder.editButton()->convertRectToView(folder.editButton()->bounds(), &folder).x(), 15);
    folder.setSelect(true);
    EXPECT_TRUE(folder.select());
    EXPECT_FALSE(folder.editButton()->image(ui::ControlStateNormal).isNull());

    folder.setIsEditing(false);
    // Leaving edit mode has to give back the exact starting values, with nothing left over from
    // the double call.
    EXPECT_EQ(folder.cellBGView()->frame().x(), 0);
    EXPECT_EQ(folder.progressBGView()->frame().width(), track);
    EXPECT_EQ(folder.downloadSpeadLabel()->frame().x(), speedX);
}

TEST_F(OfflineCellsTest, TheDownloadingRowMakesRoomForItsMarkInEditMode)
{
    const double width = ui::Screen::bounds().size.width;
    KXOffLineVideoCell row;
    row.setData(item(VideoItem::Downloading, 1000, 500));
    EXPECT_TRUE(row.selectedBTN()->isHidden());
    EXPECT_EQ(row.bgView()->frame().x(), 15);
    EXPECT_EQ(row.progressBGView()->frame().width(), width - 103);
    EXPECT_EQ(row.nameLbl()->frame().width(), width - 103);
    // Measured in the cell's coordinates, and again on each call, so the same helper serves before
    // and after the move.
    auto rightEdge = [&] {
        const ui::Rect r = row.sizeLbl()->convertRectToView(row.sizeLbl()->bounds(), &row);
        return r.x() + r.width();
    };
    EXPECT_EQ(rightEdge(), width - 27);

    // Edit mode is switched on before the item is given again, and the layout is checked after
    // both.
    row.setShowEditing(true);
    row.setData(item(VideoItem::Downloading, 1000, 500));
    EXPECT_FALSE(row.selectedBTN()->isHidden());
    // Everything gives way by the same 39: the left edge goes from 15 to 54, the track's margin
    // from 103 to 142 and the size's right edge from 27 to 66 short of the screen.
    EXPECT_EQ(row.bgView()->frame().x(), 54);
    EXPECT_EQ(row.progressBGView()->frame().width(), width - 142);
    EXPECT_EQ(rightEdge(), width - 66);
    row.setSelected(true);
    EXPECT_TRUE(row.selectedBTN()->isSelected());
    row.setSelected(false);
    EXPECT_FALSE(row.selectedBTN()->isSelected());
}

TEST_F(OfflineCellsTest, FinishedTitlesTakeTheWatchedColour)
{
    // Equal colours would make the watched and unwatched checks below say nothing.
    ASSERT_NE(key("T1"), key("T3"));
    DownloadTableCell plain;
    KXDownloadEditingCell editing;
    // Watched comes first, so the second pass also shows that the same cells take the other colour
    // back.
    for (bool watched : {true, false}) {
        ItemPtr finished = item(VideoItem::Finished, 10);
        finished->haveWatched = watched;
        plain.setData(finished);
        editing.setData(finished);
        EXPECT_EQ(plain.title()->textColor(), key(watched ? "T1" : "T3"));
        EXPECT_EQ(editing.title()->textColor(), key(watched ? "T1" : "T3"));
    }
    editing.setSelect(true);
    EXPECT_TRUE(editing.select());
    // No table is involved here, so these heights come from the cells themselves.
    EXPECT_EQ(plain.frame().height(), 87.5);
    EXPECT_EQ(KXOffLineVideoCell().frame().height(), 77.5);
}
