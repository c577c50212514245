#pragma once

#include "VideoScreenFixture.h"

#include "video/OfflineVideoManager.h"

#include "core/BZInteractiveNavigationController.h"
#include "widgets/KXAlertView.h"

#include "ui/overlays/AlertView.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QFile>

namespace videotest {

// The offline screens over the process's own queue, emptied before and
// after each test, inside the application's navigation controller.
class OfflineScreensFixture : public VideoScreenFixture {
protected:
    using Item = OfflineVideoManager::ItemPtr;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VideoScreenFixture::SetUp());
        emptyQueue();
        setNetwork(fnd::Reachability::Status::WiFi);
    }
    void TearDown() override
    {
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        if (KXAlertView *alert = shownAlert())
            alert->dismiss();
        server().post("/__admin/release", "path=video/offline.mp4");
        emptyQueue();
        setNetwork(fnd::Reachability::Status::WiFi);
        VideoScreenFixture::TearDown();
    }
    static OfflineVideoManager &queue() { return OfflineVideoManager::shareInstance(); }
    static void emptyQueue()
    {
        std::set<qsizetype> all;
        for (qsizetype i = 0; i < queue().mOfflineVideoItems().size(); ++i)
            all.insert(i);
        queue().removeVideoAtIndexSet(all);
    }

    // An item in that state put straight into the queue's list (no transfer).
    static Item placed(int id, qint64 state, const QString &title = QString())
    {
        auto item = VideoItem::initWithVideoUrl(clip("offline.mp4") + "?n=" + QString::number(id), id,
                                                title.isEmpty() ? "视频" + QString::number(id) : title, QString());
        item->states = state;
        item->mVideoType = VideoItem::SingleFile;
        item->mFileSize = 1048576;
        // As a probe of a single file leaves it.
        item->mDownloadList = QStringList{item->mVideoUrl};
        item->urlList = item->mDownloadList;
        item->listCount = 1;
        item->delegate = &queue();
        queue().mOfflineVideoItems().append(item);
        return item;
    }

    // The screen at the root of a navigation controller presented on the root.
    template <class Screen>
    Screen *showInNavigation(Screen *screen)
    {
        navigation = new BZInteractiveNavigationController(screen);
        bool shown = false;
        root->presentViewController(navigation, false, [&shown] { shown = true; });
        EXPECT_TRUE(ui::test::runUntil([&] { return shown; }));
        ui::test::runFor(10);
        return screen;
    }

    KXAlertView *shownAlert() const { return ui::test::findViewOfType<KXAlertView>(window); }
    // Taps the shown alert's button of that title; false without one.
    bool answerAlert(const QString &title)
    {
        KXAlertView *alert = shownAlert();
        if (!alert)
            return false;
        for (ui::Button *button : alert->buttons()) {
            if (button->title(ui::ControlStateNormal) == title) {
                ui::test::tap(button);
                return ui::test::runUntil([&] { return shownAlert() == nullptr; });
            }
        }
        return false;
    }
    // Taps a row of the table once it is laid out.
    static bool tapRow(ui::TableView *table, int row)
    {
        ui::TableViewCell *cell = nullptr;
        ui::test::runUntil([&] { return (cell = table->cellForRow(ui::IndexPath::forRow(row, 0))) != nullptr; });
        if (!cell)
            return false;
        ui::test::tap(cell);
        ui::test::runFor(10);
        return true;
    }
    // The text of the last toast since the last clearToast().
    static QString lastToast() { return ui::Toast::status(); }
    static void clearToast()
    {
        ui::Toast::dismiss();
        ui::Toast::setStatus(QString());
    }

    ui::NavigationController *navigation = nullptr;
};

} // namespace videotest
