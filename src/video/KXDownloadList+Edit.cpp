// The folder row's state, the queue's reports, edit mode, selection and
// deletion of the offline videos screen.
#include "video/KXDownloadList.h"

#include "video/KXDownloadFolderCell.h"
#include "video/OfflineCellLooks.h"
#include "video/OfflineManagerViewController.h"
#include "video/OfflineScreenBars.h"
#include "video/OfflineVideoManager.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "widgets/KXAlertView.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <set>

namespace {

const QString kListEditFolderIdleTitleKey = QStringLiteral("T3");
const QString kListEditFolderStateKey = QStringLiteral("T7");
const QString kListEditFolderRunningBarKey = QStringLiteral("B16");
const QString kListEditFolderStoppedBarKey = QStringLiteral("B17");
const QString kListEditFolderPausedText = QStringLiteral("已暂停");
const QString kListEditFolderOfflineText = QStringLiteral("未检测到网络");
const QString kListEditFolderFailedText = QStringLiteral("下载失败");
const QString kListEditDeleteCountFormat = QStringLiteral("%1(%2)");

// The test is a range, so it depends on the order of VideoItem's states: a state added between
// Downloading and PausedOffline would count as active too. Failed and Finished are handled apart
// from it.
bool isActive(qint64 state)
{
    return state >= VideoItem::Downloading && state <= VideoItem::PausedOffline;
}

} // namespace

// What the folder row says of the unfinished videos beyond its cell's own.
void KXDownloadList::verifyData()
{
    KXDownloadFolderCell *cell = m_downloadCell;
    // There is no folder cell until cellForRow has made one, and it is gone once the table
    // destroys it.
    if (!cell)
        return;
    kxconfig::setConfigText(cell->titleLabel(), kListEditFolderIdleTitleKey);
    // The badge goes by a fresh count of the queue, not by the count last given to the cell, and
    // disappears at zero.
    cell->folderDownloadCountView()->setHidden(refreshWaitingCount() < 1);
    cell->downloadSpeadLabel()->setHidden(true);
    const QList<ItemPtr> &items = OfflineVideoManager::shareInstance().mOfflineVideoItems();
    // An item already held, from an earlier pass or from updateProgress, is kept. Otherwise the
    // first downloading item wins and ends the search; with none, each paused item replaces the
    // one before, so the last paused one in the queue stays.
    if (!m_downloadingItem) {
        for (const ItemPtr &item : items) {
            if (item->states == VideoItem::Downloading) {
                m_downloadingItem = item;
                break;
            }
            if (item->states >= VideoItem::Paused && item->states <= VideoItem::PausedOffline)
                m_downloadingItem = item;
        }
    }
    if (m_downloadingItem && isActive(m_downloadingItem->states)) {
        showFolderProgress(m_downloadingItem);
        const qint64 state = m_downloadingItem->states;
        // Within the active range, whatever is neither downloading nor stopped for want of a
        // network reads as paused.
        cell->downloadStateLabel()->setText(state == VideoItem::Downloading      ? KXDownloadFolderCell::DownloadingText
                                            : state == VideoItem::PausedOffline ? kListEditFolderOfflineText
                                                                                : kListEditFolderPausedText);
        kxconfig::setConfigText(cell->downloadStateLabel(), kListEditFolderStateKey);
        kxconfig::setConfigBackground(cell->progressView(),
                                      state == VideoItem::Downloading ? kListEditFolderRunningBarKey : kListEditFolderStoppedBarKey);
        // A speed means something only while data is coming in, so the label hidden above returns
        // for the downloading state alone.
        cell->downloadSpeadLabel()->setHidden(state != VideoItem::Downloading);
        return;
    }
    // Reached when no active item is held: the first failed item in queue order speaks for the
    // folder. If none has failed, the row keeps the state text that setData gave it.
    for (const ItemPtr &item : items) {
        if (item->states != VideoItem::Failed)
            continue;
        showFolderProgress(item);
        cell->downloadStateLabel()->setText(kListEditFolderFailedText);
        kxconfig::setConfigText(cell->downloadStateLabel(), kListEditFolderStateKey);
        kxconfig::setConfigBackground(cell->progressView(), kListEditFolderStoppedBarKey);
        return;
    }
}

// Only the width of the fill changes, worked out from the width of the track behind it and the
// item's progress; its origin and height stay as the cell laid them out.
void KXDownloadList::showFolderProgress(const ItemPtr &item)
{
    ui::View *bar = m_downloadCell->progressView();
    ui::Rect frame = bar->frame();
    frame.size.width = offlinecell::barWidth(m_downloadCell->progressBGView()->frame().width(), item->progressFloat());
    bar->setFrame(frame);
}

// The queue's listener, registered in viewWillAppear. The reported item decides whether rows are
// rebuilt or a failure is shown, while the folder row follows whichever item is downloading now,
// which may be another one. The lock is recursive, so a report that arrives on the same thread
// during this one does not block.
void KXDownloadList::updateProgress(const ItemPtr &item)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!item)
        return;
    const bool finished = item->states == VideoItem::Finished;
    if (finished) {
        refreshSize();
        item->haveWatched = false;
    }
    // There is no break: with several items downloading, the last in the queue ends up in the
    // folder row.
    for (const ItemPtr &queued : OfflineVideoManager::shareInstance().mOfflineVideoItems()) {
        if (queued->states != VideoItem::Downloading)
            continue;
        m_downloadingItem = queued;
        if (m_downloadCell) {
            m_downloadCell->setWaitingCount(refreshWaitingCount());
            m_downloadCell->setData(queued);
        }
    }
    if (finished) {
        // Edit mode is left while the old rows still stand, because toggleEditingStates does
        // nothing on an empty table and the selection is about to be dropped.
        if (m_isEditing)
            toggleEditingStates(m_editBTN);
        refreshDataArray(true);
        if (m_mainTable)
            m_mainTable->reloadData();
    } else if (item->states == VideoItem::Failed) {
        // This comes after the loop on purpose: a failure just reported replaces the downloading
        // item in the folder row, until a later report finds an item downloading.
        m_downloadingItem = item;
        if (m_downloadCell) {
            m_downloadCell->setWaitingCount(refreshWaitingCount());
            m_downloadCell->setData(item);
        }
    }
}

// The button's selected flag carries the direction: selected means entering. The button is
// remembered in m_editBTN so that a finished download or a deletion can leave edit mode through
// this same path.
void KXDownloadList::toggleEditingStates(ui::Button *sender)
{
    if (!sender || !m_mainTable || numberOfRows(*m_mainTable, 0) == 0)
        return;
    sender->setSelected(!sender->isSelected());
    m_editBTN = sender;
    editBar()->setHidden(!sender->isSelected());
    editingCell(sender);
}

void KXDownloadList::editingCell(ui::Button *sender)
{
    const bool entering = sender->isSelected();
    offlinebars::setTitle(sender, entering ? CancelEditTitle : EditTitle);
    // Leaving edit mode with an empty queue, as after deleting everything, disables the button,
    // since there is nothing left to edit.
    if (!entering && OfflineVideoManager::shareInstance().mOfflineVideoItems().isEmpty())
        sender->setEnabled(false);
    // The flag is flipped, not copied from the button, so the two agree only while every change
    // goes through toggleEditingStates. It must change before placeBars, the folder cell and the
    // reload, which all read it.
    m_isEditing = !m_isEditing;
    placeBars();
    if (m_downloadCell)
        m_downloadCell->setIsEditing(m_isEditing);
    clearSelect();
    refreshEditBar();
    // A full reload is needed because cellForRow uses another cell class for finished rows in edit
    // mode.
    m_mainTable->reloadData();
}

// The table ends above the bars; in edit mode the storage bar rides on the edit bar.
void KXDownloadList::placeBars()
{
    const ui::Rect bounds = view()->bounds();
    // In a view 600 high the table is 556 high with the storage bar at 556. In edit mode the table
    // shrinks to 512 and the storage bar moves up to 512, leaving 556 to 600 for the edit bar.
    const double bars = m_isEditing ? 2 * BarHeight : BarHeight;
    m_mainTable->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height() - bars));
    m_sizeBg->setFrame(ui::Rect(0, bounds.height() - bars, bounds.width(), BarHeight));
    showBackdropWhereSeen();
}

void KXDownloadList::didSelectRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    table.deselectRow(indexPath, false);
    if (m_isEditing) {
        toggleRow(indexPath.row);
        return;
    }
    if (folderRow(indexPath.row)) {
        if (ui::NavigationController *navigation = navigationController())
            navigation->pushViewController(new OfflineManagerViewController(), true);
        return;
    }
    if (const EntryPtr entry = entryAt(indexPath.row))
        voredPlay(entry->data);
}

// The folder is one mark for all unfinished videos and its cell is updated directly; a finished
// row keeps its mark in its entry, and reloading that row draws it.
void KXDownloadList::toggleRow(int row)
{
    if (folderRow(row)) {
        m_folderSelected = !m_folderSelected;
        if (m_downloadCell)
            m_downloadCell->setSelect(m_folderSelected);
    } else if (const EntryPtr entry = entryAt(row)) {
        // An empty mark converts to 0, so an entry that was never marked counts as unselected.
        const bool select = entry->select.toInt() == 0;
        entry->select = select ? QStringLiteral("1") : QStringLiteral("0");
        if (select)
            m_selectedEntries.append(entry);
        else
            m_selectedEntries.removeAll(entry);
        m_mainTable->reloadRows({ui::IndexPath::forRow(row, 0)}, ui::TableViewRowAnimation::None);
    }
    refreshEditBar();
}

void KXDownloadList::allSelct()
{
    offlinebars::setTitle(selectAllButton(), UnselectAllTitle);
    // The list copy shares its entries with m_finished, so the marks set below are seen through
    // both lists. The caller reloads the table to show them.
    m_selectedEntries = m_finished;
    for (const EntryPtr &entry : std::as_const(m_finished))
        entry->select = QStringLiteral("1");
    m_folderSelected = m_isdownloading;
    if (m_downloadCell && m_isdownloading)
        m_downloadCell->setSelect(true);
}

void KXDownloadList::clearSelect()
{
    offlinebars::setTitle(selectAllButton(), SelectAllTitle);
    m_selectedEntries.clear();
    // Every finished row is unmarked, not just those in m_selectedEntries, so no mark can outlive
    // the list.
    for (const EntryPtr &entry : std::as_const(m_finished))
        entry->select = QStringLiteral("0");
    m_folderSelected = false;
    if (m_downloadCell)
        m_downloadCell->setSelect(false);
}

void KXDownloadList::refreshEditBar()
{
    const int n = selectedCount();
    // The folder counts as one in n but stands for all its videos, so that one is swapped for the
    // waiting count. With 3 unfinished videos and 2 finished rows selected, n is 3 and the button
    // shows 3 + 3 - 1 = 5.
    const int count = m_folderSelected ? refreshWaitingCount() + n - 1 : n;
    offlinebars::showDeleteCount(deleteButton(), n == 0 ? DeleteTitle : kListEditDeleteCountFormat.arg(DeleteTitle).arg(count),
                                 n > 0);
    // Here the folder counts as a single row, as it does in n, so the two can be compared.
    const int rows = int(m_finished.size()) + (m_isdownloading ? 1 : 0);
    offlinebars::setTitle(selectAllButton(), n < rows ? SelectAllTitle : UnselectAllTitle);
}

void KXDownloadList::editBarButtonClicked(ui::Button *sender)
{
    if (!sender)
        return;
    if (sender->tag() == SelectAllTag) {
        // The title is the state: refreshEditBar sets it from the selection, and it tells which
        // way this press goes.
        if (sender->title(ui::ControlStateNormal) == SelectAllTitle)
            allSelct();
        else
            clearSelect();
        m_mainTable->reloadData();
        refreshEditBar();
        return;
    }
    if (sender->tag() != DeleteTag)
        return;
    // The alert may outlast the screen, so its button holds a guarded pointer and deletes only if
    // the screen still exists.
    QPointer<KXDownloadList> self = this;
    KXAlertView *alert = KXAlertView::alertTitle(DeleteQuestion, QString());
    alert->addButton(KeepTitle, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    alert->addButton(GoOnTitle, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self)
            self->deleteDownloadingVideo();
    });
    alert->show();
}

void KXDownloadList::deleteDownloadingVideo()
{
    OfflineVideoManager &queue = OfflineVideoManager::shareInstance();
    const QList<ItemPtr> &items = queue.mOfflineVideoItems();
    // Positions are gathered first and removed in one call, since removing one by one would shift
    // those after it. For a queue of finished A, paused B and finished C, with the folder and C
    // selected, the set is {1, 2}.
    std::set<qsizetype> indexes;
    if (m_folderSelected) {
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items.at(i)->states != VideoItem::Finished)
                indexes.insert(i);
    }
    for (const EntryPtr &entry : std::as_const(m_selectedEntries)) {
        // A selected entry may have left the queue since it was marked; it then has no index and
        // is skipped.
        const qsizetype index = items.indexOf(entry->data);
        if (index >= 0 && entry->data->states == VideoItem::Finished)
            indexes.insert(index);
    }
    queue.removeVideoAtIndexSet(indexes);
    // This must precede refreshAll: m_finished still holds the old rows, so toggleEditingStates
    // sees a table that is not empty. After the refresh, deleting everything would leave edit mode
    // on.
    if (m_isEditing)
        toggleEditingStates(m_editBTN);
    refreshAll();
}

void KXDownloadList::refreshAll()
{
    refreshSize();
    refreshDataArray(true);
    m_mainTable->reloadData();
    clearSelect();
    refreshEditBar();
}
