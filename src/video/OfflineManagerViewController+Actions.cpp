// What the downloading screen does: starting and pausing, a tap by the row's
// state, retrying a failed video, edit mode, deleting, the queue's reports
// and closing once nothing is left to download.
#include "video/OfflineManagerViewController.h"

#include "video/KXDownloadList.h"
#include "video/KXOffLineVideoCell.h"
#include "video/KXVideoDatas.h"
#include "video/OfflineScreenBars.h"
#include "video/OfflineVideoManager.h"

#include "foundation/Reachability.h"
#include "widgets/KXAlertView.h"

#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"

#include <QTimer>

#include <algorithm>
#include <set>

namespace {

const QString kActionEditTitle = QStringLiteral("编辑");
const QString kActionCancelEditTitle = QStringLiteral("取消");
const QString kActionUnselectAllTitle = QStringLiteral("取消全选");
const QString kActionKeepTitle = QStringLiteral("取消删除");
const QString kActionGoOnTitle = QStringLiteral("继续删除");
const QString kActionDeleteFormat = QStringLiteral("删除(%1)");
constexpr double kActionNavigationHeight = 64;

// Holds the one runner shared by all screens; the reference lets setDelayRunnerForTests replace it
// in place.
OfflineManagerViewController::DelayRunner &delayRunner()
{
    static OfflineManagerViewController::DelayRunner runner;
    return runner;
}

void afterDelay(int milliseconds, std::function<void()> block)
{
    // An empty std::function tests false, which is how passing null brings the timer back.
    if (delayRunner())
        delayRunner()(milliseconds, std::move(block));
    else
        QTimer::singleShot(milliseconds, std::move(block));
}

fnd::Reachability::Status network()
{
    return fnd::Reachability::shared().status();
}

} // namespace

void OfflineManagerViewController::setDelayRunnerForTests(DelayRunner runner)
{
    delayRunner() = std::move(runner);
}

// Starts the whole queue after two checks: free space first, then the network. Cellular asks
// before starting, no connection only shows a notice, and any other status starts at once.
void OfflineManagerViewController::startAll()
{
    OfflineVideoManager &queue = OfflineVideoManager::shareInstance();
    if (queue.freeSizeIsNotEnough()) {
        ui::Toast::showInfo(OfflineVideoManager::MemoryFullText);
        return;
    }
    // The alert may be answered after the screen is gone, so the closure holds a guarded table
    // pointer and fetches the queue anew instead of capturing this.
    QPointer<ui::TableView> table = m_downloadtable;
    const auto start = [table] {
        OfflineVideoManager::shareInstance().startAllDownload();
        if (table)
            table->reloadData();
    };
    if (network() == fnd::Reachability::Status::Cellular) {
        KXAlertView *alert = KXAlertView::alertTitle(CellularQuestion, QString());
        alert->addButton(CancelDownloadTitle, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
        alert->addButton(GoOnDownloadTitle, [start](KXAlertView *shown, ui::Button *) {
            shown->dismiss();
            start();
        });
        alert->show();
    } else if (network() != fnd::Reachability::Status::NotReachable) {
        start();
    } else {
        KXAlertView *alert = KXAlertView::alertTitle(OfflineQuestion, QString());
        alert->addButton(ConfirmTitle, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
        alert->show();
    }
}

void OfflineManagerViewController::pauseAll()
{
    OfflineVideoManager::shareInstance().pauseAllDownload();
    if (m_downloadtable)
        m_downloadtable->reloadData();
}

// Outside edit mode a tap acts on the item by its state; in edit mode the table's own selection is
// kept and only the bar's counts are updated. Row numbers count unfinished items while the queue
// counts all of them, so the row is translated: in a queue of finished, waiting, paused, row 1 is
// the paused item at queue index 2.
void OfflineManagerViewController::didSelectRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    if (m_isEditing) {
        refreshEditBar();
        return;
    }
    table.deselectRow(indexPath, false);
    const QList<ItemPtr> rows = filterDataArray();
    if (indexPath.row < 0 || indexPath.row >= rows.size())
        return;
    const ItemPtr item = rows.at(indexPath.row);
    const qsizetype index = queueIndexOf(item);
    OfflineVideoManager &queue = OfflineVideoManager::shareInstance();
    switch (item->states) {
    case VideoItem::Paused:
    case VideoItem::PausedMobile:
    case VideoItem::PausedOffline:
        // Only resuming needs room on the disk, so the check sits in this case and pausing works
        // even when space is short.
        if (queue.freeSizeIsNotEnough()) {
            ui::Toast::showInfo(OfflineVideoManager::MemoryFullText);
            return;
        }
        resumeAt(index);
        break;
    case VideoItem::Downloading:
    case VideoItem::Waiting:
        queue.pauseDownloadAtIndex(index);
        break;
    case VideoItem::Unusable:
    case VideoItem::Failed:
        retry(item);
        break;
    default:
        break;
    }
    // This shows the new state when the action ran at once. When resumeAt or retry waits for an
    // answer, their callbacks reload the table again.
    table.reloadData();
}

void OfflineManagerViewController::didDeselectRow(ui::TableView &, const ui::IndexPath &)
{
    if (m_isEditing)
        refreshEditBar();
}

// The item is found again when the alert is answered: the queue may have
// moved it by then.
void OfflineManagerViewController::resumeAt(qsizetype index)
{
    // value() gives a null item for an index outside the queue, so a stale index doesn't read out
    // of range.
    const ItemPtr item = OfflineVideoManager::shareInstance().mOfflineVideoItems().value(index);
    // Held weakly so that an open alert doesn't keep a deleted item alive; the lookup below then
    // gives -1 and nothing happens.
    std::weak_ptr<VideoItem> weak = item;
    QPointer<ui::TableView> table = m_downloadtable;
    const auto act = [weak, table](bool resume) {
        OfflineVideoManager &queue = OfflineVideoManager::shareInstance();
        const qsizetype at = queue.mOfflineVideoItems().indexOf(weak.lock());
        if (at < 0)
            return;
        if (resume)
            queue.continueDownloadAtIndex(at);
        else
            queue.pauseDownloadAtIndex(at);
        if (table)
            table->reloadData();
    };
    if (network() == fnd::Reachability::Status::Cellular) {
        KXAlertView *alert = KXAlertView::alertTitle(CellularQuestion, QString());
        // Declining here pauses the item through the queue, whereas the same button in startAll
        // only closes the alert.
        alert->addButton(CancelDownloadTitle, [act](KXAlertView *shown, ui::Button *) {
            shown->dismiss();
            act(false);
        });
        alert->addButton(GoOnDownloadTitle, [act](KXAlertView *shown, ui::Button *) {
            shown->dismiss();
            act(true);
        });
        alert->show();
    } else if (network() != fnd::Reachability::Status::NotReachable) {
        act(true);
    } else {
        KXAlertView *alert = KXAlertView::alertTitle(OfflineQuestion, QString());
        alert->addButton(ConfirmTitle, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
        alert->show();
    }
}

// Queues the video afresh from its stored data and removes the old item only once the new one is
// in the queue. If no record can be built or it can't be downloaded, a toast says so and the old
// item stays.
void OfflineManagerViewController::retry(const ItemPtr &item)
{
    OfflineVideoManager &queue = OfflineVideoManager::shareInstance();
    // This comes before the record is built, so the record is made from videoData as it stands
    // after the call.
    if (item->states == VideoItem::Unusable)
        queue.removeCurrentDownloadSource(item);
    const std::shared_ptr<KXVideoDatas> record = KXVideoDatas::createWithDictionary(item->videoData);
    if (!record || !OfflineVideoManager::checkDownloadAbility(*record)) {
        ui::Toast::showInfo(RetryFailedText);
        return;
    }
    const qint64 itemId = item->mItemId;
    QPointer<ui::TableView> table = m_downloadtable;
    OfflineVideoManager::downloadVideo(record, item->title, RetrySheetTitle, [itemId, table](bool queued) {
        // Without a new entry the old item must stay, or the user would lose the video from the
        // list altogether.
        if (!queued)
            return;
        // The old item is the first with the id: the new one was appended.
        OfflineVideoManager::shareInstance().removeVideoWithItemID(itemId);
        if (table)
            table->reloadData();
    });
}

// Switches edit mode on or off. The button's selected flag is flipped first and m_isEditing
// follows it, so calling this again with the same button leaves the mode. deleteSelected and
// updateProgress do that through m_editingBTN, which is set here and therefore known once editing
// has begun.
void OfflineManagerViewController::toggleEditingStates(ui::Button *sender)
{
    if (!sender)
        return;
    sender->setSelected(!sender->isSelected());
    m_editingBTN = sender;
    m_isEditing = sender->isSelected();
    m_editBar->setHidden(!m_isEditing);
    offlinebars::setTitle(sender, m_isEditing ? kActionCancelEditTitle : kActionEditTitle);
    placeForMode();
    m_downloadtable->reloadData();
    // Runs after the reload so that the count and titles come from the selection the table has
    // now, not from the one before the switch.
    refreshEditBar();
}

// Lays out the table and the size bar for the current mode. Editing hides the header, so the table
// starts at 0 and gives up two bar heights; otherwise it starts below the header and gives up one.
// On a 667 high screen with bars of height h, the table is 603 - 2h high while editing and 538 - h
// otherwise.
void OfflineManagerViewController::placeForMode()
{
    const ui::Rect bounds = view()->bounds();
    const double height = ui::Screen::bounds().height() - kActionNavigationHeight;
    m_headerView->setHidden(m_isEditing);
    if (m_isEditing) {
        m_downloadtable->setFrame(ui::Rect(0, 0, bounds.width(), height - 2 * offlinebars::Height));
        // The size bar moves up by one bar height, which frees the bottom strip for the edit bar.
        m_sizeBg->setFrame(
            ui::Rect(0, bounds.height() - 2 * offlinebars::Height, bounds.width(), offlinebars::Height));
        view()->bringSubviewToFront(m_editBar);
    } else {
        m_downloadtable->setFrame(
            ui::Rect(0, HeaderHeight, bounds.width(), height - HeaderHeight - offlinebars::Height));
        m_sizeBg->setFrame(ui::Rect(0, bounds.height() - offlinebars::Height, bounds.width(), offlinebars::Height));
        view()->sendSubviewToBack(m_editBar);
    }
}

// Selects or unselects all rows. The button's title decides which, not its selected flag, because
// refreshSelectButton rewrites the title whenever single rows are tapped.
void OfflineManagerViewController::allSelct(ui::Button *sender)
{
    if (!sender)
        return;
    const int rows = numberOfRows(*m_downloadtable, 0);
    if (sender->title(ui::ControlStateNormal) == offlinebars::SelectAllTitle) {
        for (int row = 0; row < rows; ++row)
            m_downloadtable->selectRow(ui::IndexPath::forRow(row, 0), true, ui::TableViewScrollPosition::None);
        offlinebars::setTitle(sender, kActionUnselectAllTitle);
    } else {
        m_downloadtable->selectRow(std::nullopt, true, ui::TableViewScrollPosition::None);
        offlinebars::setTitle(sender, offlinebars::SelectAllTitle);
    }
    sender->setSelected(!sender->isSelected());
    // Sets the title once more from the real selection, so the bar ends up matching the table
    // whatever was set above.
    refreshEditBar();
}

// Shows the number of selected rows on the delete button: three rows read "删除(3)", none reads the
// plain title.
void OfflineManagerViewController::refreshEditBar()
{
    const int n = int(m_downloadtable->indexPathsForSelectedRows().size());
    offlinebars::showDeleteCount(m_deleteButton, n > 0 ? kActionDeleteFormat.arg(n) : offlinebars::DeleteTitle,
                                 n > 0);
    refreshSelectButton();
}

// Offers to select all while at least one row is unselected: 2 of 5 does, 5 of 5 offers to
// unselect. allSelct reads this title to choose its branch.
void OfflineManagerViewController::refreshSelectButton()
{
    const int n = int(m_downloadtable->indexPathsForSelectedRows().size());
    offlinebars::setTitle(m_selectAllButton,
                          n < numberOfRows(*m_downloadtable, 0) ? offlinebars::SelectAllTitle : kActionUnselectAllTitle);
}

void OfflineManagerViewController::onDelete()
{
    // The alert can outlast the screen, so the answer goes through a guarded pointer.
    QPointer<OfflineManagerViewController> self = this;
    KXAlertView *alert = KXAlertView::alertTitle(DeleteQuestion, QString());
    alert->addButton(kActionKeepTitle, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    alert->addButton(kActionGoOnTitle, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self)
            self->deleteSelected();
    });
    alert->show();
}

// Removes the selected videos from the queue, lets a waiting one go on, leaves edit mode and
// closes the screen if nothing is left.
void OfflineManagerViewController::deleteSelected()
{
    OfflineVideoManager &queue = OfflineVideoManager::shareInstance();
    const QList<ItemPtr> rows = filterDataArray();
    const std::vector<ui::IndexPath> selected = m_downloadtable->indexPathsForSelectedRows();
    // More selected rows than unfinished items means the selection is out of date, so nothing is
    // deleted.
    if (qsizetype(selected.size()) > rows.size())
        return;
    // All queue indexes are gathered before anything is removed, since each removal would shift
    // those after it. With a queue of finished, waiting, paused, rows 0 and 1 become indexes 1 and
    // 2.
    std::set<qsizetype> indexes;
    for (const ui::IndexPath &path : selected)
        if (path.row < rows.size())
            indexes.insert(queueIndexOf(rows.at(path.row)));
    // queueIndexOf gives -1 for an item that has left the queue, which must not reach the removal.
    indexes.erase(-1);
    queue.removeVideoAtIndexSet(indexes);
    offlinebars::refreshSize(m_sizeLabel);
    const QList<ItemPtr> &items = queue.mOfflineVideoItems();
    // Looks through the queue as it is after the removal and continues just the first waiting
    // item.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i)->states == VideoItem::Waiting) {
            queue.continueDownloadAtIndex(i);
            break;
        }
    }
    if (m_isEditing)
        toggleEditingStates(m_editingBTN);
    verifyDownloading();
}

// Hides the header buttons when no unfinished item is left, shows the finished notice and leaves
// the screen after CloseDelayMs.
void OfflineManagerViewController::verifyDownloading()
{
    const bool none = filterDataArray().isEmpty();
    m_allStart->setHidden(none);
    m_allParse->setHidden(none);
    if (!none || m_closing)
        return;
    // Set once and kept, so later reports during the wait can't schedule a second pop.
    m_closing = true;
    m_placeHolderView->setHidden(false);
    view()->bringSubviewToFront(m_placeHolderView);
    QPointer<OfflineManagerViewController> self = this;
    afterDelay(CloseDelayMs, [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewControllerAnimated(true);
    });
}

// Takes one progress report from the queue. A finished item drops out of filterDataArray and
// shifts the rows below it, so the whole table is reloaded; any other state updates just the
// item's own cell.
void OfflineManagerViewController::updateProgress(const ItemPtr &item)
{
    // The mutex is recursive, so a report that arrives on the same thread while one is being
    // handled enters again instead of deadlocking.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!item || !m_downloadtable)
        return;
    if (item->states == VideoItem::Finished) {
        // Selected row numbers would point at other videos once a row is gone, so edit mode is
        // left; the toggle reloads the table itself.
        if (m_isEditing)
            toggleEditingStates(m_editingBTN);
        else
            m_downloadtable->reloadData();
        item->haveWatched = false;
        item->save();
        verifyDownloading();
        return;
    }
    tellListBelow(item);
    const qsizetype row = filterDataArray().indexOf(item);
    if (row < 0)
        return;
    // A null or different cell fails the cast and is skipped; cellForRow of the data source fills
    // it from the item when it is next needed.
    if (auto *cell = qobject_cast<KXOffLineVideoCell *>(m_downloadtable->cellForRow(ui::IndexPath::forRow(int(row), 0))))
        cell->setData(item);
}

// Passes the item to the screen directly beneath this one, if that is a KXDownloadList, so its
// display can follow the download.
void OfflineManagerViewController::tellListBelow(const ItemPtr &item)
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    const auto &screens = navigation->viewControllers();
    const auto found = std::find(screens.begin(), screens.end(), this);
    // found - 1 is valid only if this screen is in the stack and not its first entry.
    if (screens.size() < 2 || found == screens.end() || found == screens.begin())
        return;
    if (auto *list = qobject_cast<KXDownloadList *>(*(found - 1)))
        list->setDownloadingItem(item);
}
