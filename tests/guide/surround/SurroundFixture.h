#pragma once

// The wallpaper and ringtone sections opened as the guide opens them, against
// the development server: "subject_wallpaper" has the tags "2" (is_parent 1)
// and "21" (0), shown as 活动壁纸, 英雄壁纸; "subject_music" has "3" (1) and
// "31" (0), shown as 英雄语音, 游戏音乐. Every tag lists 40 records, 15 a
// page, ids (tag + 1) × 1000 + 40 down; a tag's ringtones 0 to 2 are the 1,
// 2 and 3 s tones with lines, 3 has a blank line, 4 is the 4 MB tone, 5 text
// under an ".mp3" name, 6 and 7 share the name "同名铃声".

#include "../lists/ListPageFixture.h"

#include "guide/AllRingDownLoadManager.h"
#include "guide/AllRingViewController.h"
#include "guide/KXPaperListVC.h"
#include "guide/KXRingListVC.h"
#include "guide/RingCell.h"
#include "guide/WallPaperViewController.h"
#include "guide/model/RingListData.h"
#include "guide/model/WallPaperData.h"

#include "core/KXCommons.h"
#include "ui/controls/Button.h"
#include "im/KXAudioManager.h"
#include "widgets/KXTitleSegmentVC.h"

#include "ui/Animation.h"
#include "ui/controls/ImageNamed.h"
#include "ui/testing/ViewFinder.h"

#include <QDir>
#include <QFile>

inline const QString kAroundApi = QStringLiteral("aroundthegame.getaround");

class SurroundTest : public ListPageTest {
protected:
    void SetUp() override
    {
        ListPageTest::SetUp();
        ui::Animation::setCompleteImmediately(true);
        QDir(KXCommons::getLibraryCachesPath() + "/ring").removeRecursively();
    }
    void TearDown() override
    {
        server().post("/__admin/release", "");
        KXAudioManager::sharedInstance().stopPlay();
        AllRingDownLoadManager::sharedInstance().stopAll();
        ui::test::runUntil([] { return AllRingDownLoadManager::sharedInstance().getData().isEmpty(); }, 5000);
        ui::Animation::setCompleteImmediately(false);
        ListPageTest::TearDown();
    }

    WallPaperViewController *openWallpapers()
    {
        return openPage<WallPaperViewController>(QStringLiteral("WallPaperViewController"),
                                                 {{"viewTempletName", "AGameWallPaperGridView"}}, "40",
                                                 QStringLiteral("壁纸"));
    }
    AllRingViewController *openRingtones()
    {
        return openPage<AllRingViewController>(QStringLiteral("AllRingViewController"),
                                               {{"viewTempletName", "AGameRingListView"}}, "41",
                                               QStringLiteral("铃声"));
    }

    // The screen's title pager, once the tags have arrived; null without one.
    static KXTitleSegmentVC *segmentOf(ui::ViewController *screen)
    {
        ui::test::runUntil([&] { return !screen->childViewControllers().empty(); }, 10000);
        for (ui::ViewController *child : screen->childViewControllers())
            if (auto *segment = dynamic_cast<KXTitleSegmentVC *>(child))
                return segment;
        return nullptr;
    }
    template <class Page>
    static Page *pageOf(ui::ViewController *screen, size_t index)
    {
        if (KXTitleSegmentVC *segment = segmentOf(screen))
            return index < segment->controllerArr().size() ? dynamic_cast<Page *>(segment->controllerArr()[index])
                                                           : nullptr;
        for (ui::ViewController *child : screen->childViewControllers())
            if (auto *page = dynamic_cast<Page *>(child))
                return index == 0 ? page : nullptr;
        return nullptr;
    }
    // Shows the segment's page as a tap on its title does.
    static void selectPage(KXTitleSegmentVC *segment, int index)
    {
        segment->titleSegmentView(segment->titleView(), ui::IndexPath::forRow(index, 0));
    }

    static bool waitForRows(KXRingListVC *list, size_t count = 1)
    {
        return ui::test::runUntil(
            [&] { return list->ringTabel() && list->ringTabel()->dataArray().size() >= count; }, 10000);
    }
    static RingCell *rowOf(KXRingListVC *list, int row)
    {
        list->ringTabel()->layoutIfNeeded();
        return dynamic_cast<RingCell *>(list->ringTabel()->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
    static std::shared_ptr<RingListData> ringAt(KXRingListVC *list, size_t row)
    {
        return std::any_cast<std::shared_ptr<RingListData>>(list->ringTabel()->dataArray().at(row));
    }
    // The picture the play button shows, by its bundle name.
    static QString buttonImage(RingCell *cell)
    {
        for (const QString &name : {RingCell::NormalImage, RingCell::DownloadedImage, RingCell::PlayingImage})
            if (cell->ringPlayButton()->image(ui::ControlStateNormal) == ui::imageNamed(name))
                return name;
        return QStringLiteral("(other)");
    }
    static int fileRequests(const QString &file)
    {
        int n = 0;
        for (const QJsonValue &request : server().requests())
            if (request.toObject().value("path").toString() == "/files/ring/" + file)
                ++n;
        return n;
    }
    static void tapPlay(RingCell *cell) { cell->ringPlayButton()->sendActionsForControlEvents(ui::TouchUpInside); }
};
