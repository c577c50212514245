#pragma once

#include "ui/Geometry.h"

#include <QString>

#include <functional>
#include <memory>

class PlayerController;
class VZFeedListData;

namespace ui {
class TableView;
class View;
class ViewController;
} // namespace ui

// The post's own head on its detail screen. The header view answers the news
// pages' bridge and so lives in a library above the screen's; the screen
// reaches it through this interface, and that library hands the screen a
// maker for it when it registers (VZFeedDetailVC::setHeaderMaker). Without
// a maker the screen shows the post with an empty head.
class VZFeedDetailHeader {
public:
    // What the header tells and asks of its screen.
    struct Wiring {
        ui::ViewController *screen = nullptr;
        ui::TableView *table = nullptr;
        // Inline playback started.
        std::function<void()> playVideo;
        // The author row was tapped.
        std::function<void()> headFunc;
        // The header measured its content: its new height.
        std::function<void(double)> resetContent;
        // A download was queued or the inline player closed: the screen
        // re-checks the offline queue (its downloaded bar and list place).
        std::function<void()> verifyHaveDownload;
    };
    using Maker = std::function<std::unique_ptr<VZFeedDetailHeader>(const ui::Rect &frame, Wiring wiring)>;

    virtual ~VZFeedDetailHeader() = default;

    // The view itself; the table owns it once it is the table's head. Null
    // once it has gone.
    virtual ui::View *view() const = 0;
    virtual void setTopicDetailData(const std::shared_ptr<VZFeedListData> &data) = 0;
    virtual void updateCommentsData(const std::shared_ptr<VZFeedListData> &data) = 0;
    virtual void setIsDownloadedVideo(bool downloaded) = 0;
    virtual bool isFullPlay() const = 0;
    virtual void setIsFullPlay(bool fullPlay) = 0;
    // The inline player, or null.
    virtual std::shared_ptr<PlayerController> playerController() const = 0;
    virtual void removePlayer() = 0;
    virtual void stopPlayer() = 0;
    // Asks, deletes the whole post and closes the screen.
    virtual void deleteThisSubject() = 0;
    // Runs the script in the post's page; the answer is the page's reply as
    // text ("" without a page).
    virtual void runScript(const QString &script, std::function<void(const QString &)> answer) = 0;
};
