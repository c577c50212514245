/*
 * Builds the offline videos screen and turns the shared download queue into table rows.
 * refreshDataArray reads the queue into m_folderItem, m_isdownloading and m_finished, from which
 * the data source methods work out rows and cells, so it has to run before the table reloads. The
 * table is built first, then the storage bar, because the empty picture needs both; the edit bar
 * and that picture are made only when needed. Once the screen is about to appear, the queue's
 * progress reports reach updateProgress.
 */
#include "video/KXDownloadList.h"

#include "video/DownloadTableCell.h"
#include "video/KXDownloadEditingCell.h"
#include "video/KXDownloadFolderCell.h"
#include "video/OfflineCellLooks.h"
#include "video/OfflineScreenBars.h"
#include "video/OfflineVideoManager.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"

#include "ui/Screen.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kListTableKey = QStringLiteral("B2");
const QString kListEmptyTextKey = QStringLiteral("T2");
const QString kListEmptyPicture = QStringLiteral("视频_列表下载占位图");
const QString kListFolderIdentifier = QStringLiteral("folderCell");
const QString kListEditIdentifier = QStringLiteral("editCell");
const QString kListCellIdentifier = QStringLiteral("cell");
const QString kListUnselected = QStringLiteral("0");
constexpr double kListEditWidth = 60;
constexpr double kListEmptySide = 115;
// Bars, picture, gap and label that the empty picture's top is centred by.
constexpr double kListEmptyNavigation = 64;
constexpr double kListEmptyGap = 30;
constexpr double kListEmptyLabelHeight = 16;
constexpr double kListEmptyLabelGap = 5;
constexpr double kListEmptyFontSize = 16;

} // namespace

KXDownloadList::KXDownloadList() = default;

KXDownloadList::~KXDownloadList()
{
    // The table holds this object as its data source and delegate; both are cleared so that a
    // table outliving this body cannot call back into a destroyed screen.
    if (m_mainTable) {
        m_mainTable->setDataSource(nullptr);
        m_mainTable->setDelegate(nullptr);
    }
}

void KXDownloadList::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    ui::BarButtonItems items = kxleftbarbuttonitem::leftRightBTNsWithName(EditTitle, kListEditWidth, this, {});
    // The edit button sits as the first subview inside the last bar item's custom view, so each
    // step is checked before it is reached.
    if (!items.empty() && items.back()->customView() && !items.back()->customView()->subviews().empty())
        m_navigationButton = qobject_cast<ui::Button *>(items.back()->customView()->subviews().front());
    if (m_navigationButton) {
        // The guarded copy turns null if the button is destroyed, and toggleEditingStates ignores
        // a null sender.
        QPointer<ui::Button> button = m_navigationButton;
        m_navigationButton->addTarget(ui::TouchUpInside, this, [this, button] { toggleEditingStates(button); });
    }
    navigationItem()->setRightBarButtonItems(items);
    // The order matters: refreshDataArray may build the empty picture, which asks the table for
    // its rows and is made only once the storage bar exists.
    buildTable();
    buildSizeBar();
    refreshDataArray(true);
    showBackdropWhereSeen();
}

void KXDownloadList::showBackdropWhereSeen()
{
    // Outside edit mode the table and the storage bar cover the whole view
    // in opaque colours, so the screen's backdrop picture is never seen;
    // left shown, it would be painted again under the rows at every
    // scrolled frame. In edit mode it shows through the edit bar's divider.
    if (bigImageView())
        bigImageView()->setHidden(!m_isEditing);
}

void KXDownloadList::buildTable()
{
    const ui::Rect bounds = view()->bounds();
    m_mainTable = new ui::TableView(ui::Rect(0, 0, bounds.width(), bounds.height() - BarHeight));
    m_mainTable->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    kxconfig::setConfigBackground(m_mainTable, kListTableKey);
    m_mainTable->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_mainTable->setRowHeight(RowHeight);
    // cellForRow casts by these identifiers without a check, so each one must stay registered with
    // the class it is cast to there.
    m_mainTable->registerCellClass<KXDownloadFolderCell>(kListFolderIdentifier);
    m_mainTable->registerCellClass<KXDownloadEditingCell>(kListEditIdentifier);
    m_mainTable->registerCellClass<DownloadTableCell>(kListCellIdentifier);
    m_mainTable->setDataSource(this);
    m_mainTable->setDelegate(this);
    view()->addSubview(m_mainTable);
}

// Most visits never enter edit mode: the bar is made when first needed, just
// above the table as it would have been at load.
void KXDownloadList::buildEditBar()
{
    // Runs once, and not before the view is loaded; until then the three accessors below return
    // null.
    if (m_editBar || !isViewLoaded())
        return;
    // Both buttons share one handler, which tells them apart by their tags.
    const offlinebars::EditBar bar = offlinebars::buildEditBar(
        view(), this, [this](ui::Button *button) { editBarButtonClicked(button); },
        [this](ui::Button *button) { editBarButtonClicked(button); }, m_mainTable);
    m_editBar = bar.bar;
    m_selectAllButton = bar.selectAll;
    m_deleteButton = bar.remove;
}

ui::View *KXDownloadList::editBar()
{
    buildEditBar();
    return m_editBar;
}

ui::Button *KXDownloadList::selectAllButton()
{
    buildEditBar();
    return m_selectAllButton;
}

ui::Button *KXDownloadList::deleteButton()
{
    buildEditBar();
    return m_deleteButton;
}

void KXDownloadList::buildSizeBar()
{
    const offlinebars::SizeBar bar = offlinebars::buildSizeBar(view(), false);
    m_sizeBg = bar.bar;
    m_sizeLabel = bar.label;
    refreshSize();
}

// Each answer reads the free space off the disk on a worker: the appearance
// that follows the load at once is answered by the load's request.
void KXDownloadList::refreshSize(bool queueChanged)
{
    // One answer is awaited at a time. The appearance after the load passes false and simply
    // waits; a download finishing meanwhile passes true and sets m_sizeAskAgain. However many such
    // changes come in, they lead to one further request.
    if (m_sizeAsked) {
        m_sizeAskAgain = m_sizeAskAgain || queueChanged;
        return;
    }
    // Set before the request, so that even an answer given at once finds the flag and clears it.
    m_sizeAsked = true;
    QPointer<KXDownloadList> self = this;
    // The answer may arrive after the screen is gone, hence the guarded pointer.
    offlinebars::refreshSize(m_sizeLabel, [self] {
        if (self)
            self->sizeAnswered();
    });
}

void KXDownloadList::sizeAnswered()
{
    // Both flags are cleared before asking again; otherwise refreshSize would take the new request
    // for one still waiting and return.
    m_sizeAsked = false;
    if (m_sizeAskAgain) {
        m_sizeAskAgain = false;
        refreshSize();
    }
}

ui::View *KXDownloadList::placeHolderView()
{
    // Unlike showPlaceHolderIfEmpty, this builds the view even when there are rows; it then starts
    // out hidden.
    if (!m_placeHolderView && m_sizeBg)
        buildPlaceHolder();
    return m_placeHolderView;
}

// A list with rows never shows the empty picture: it is made the first time
// the rows run out (at the load for an empty queue), on top of the bars.
void KXDownloadList::showPlaceHolderIfEmpty()
{
    if (!m_placeHolderView && m_sizeBg && rowCount() == 0)
        buildPlaceHolder();
}

void KXDownloadList::buildPlaceHolder()
{
    const ui::Rect bounds = view()->bounds();
    m_placeHolderView = new ui::View(bounds);
    m_placeHolderView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The view covers the whole screen, so it must let touches through to what lies beneath.
    m_placeHolderView->setUserInteractionEnabled(false);
    // The screen's height less the bars, whatever the view measures yet.
    const double top = (ui::Screen::bounds().height() - kListEmptyNavigation - BarHeight - kListEmptySide - kListEmptyGap
                        - kListEmptyLabelHeight)
                       / 2;
    auto *picture = new ui::ImageView(
        ui::Rect((bounds.width() - kListEmptySide) / 2, top, kListEmptySide, kListEmptySide));
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    picture->setImage(ui::imageNamed(kListEmptyPicture));
    // The picture has to be the first subview, since viewSwitchTheme finds it by that position.
    m_placeHolderView->addSubview(picture);
    auto *label = new ui::Label(
        ui::Rect(0, top + kListEmptySide + kListEmptyLabelGap, bounds.width(), kListEmptyLabelHeight));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(kListEmptyFontSize));
    kxconfig::setConfigText(label, kListEmptyTextKey);
    label->setText(EmptyText);
    m_placeHolderView->addSubview(label);
    m_placeHolderView->setHidden(numberOfRows(*m_mainTable, 0) > 0);
    view()->addSubview(m_placeHolderView);
}

void KXDownloadList::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    OfflineVideoManager::shareInstance().addProgressTarget(this, [this](const ItemPtr &item) { updateProgress(item); });
    // Picks up what changed in the queue while the screen was away; passing false keeps the rows
    // the user had selected.
    refreshDataArray(false);
    if (m_mainTable)
        m_mainTable->reloadData();
}

void KXDownloadList::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Passing false lets this request be covered by an answer already awaited, such as the one
    // asked for at load.
    refreshSize(false);
}

// Takes the queue's present state into the members the rows are drawn from, without reloading the
// table, which is left to the caller. Both the folder flag and the finished rows must be up to
// date before the check for an empty list.
void KXDownloadList::refreshDataArray(bool resetSelection)
{
    if (resetSelection) {
        m_selectedEntries.clear();
        m_folderSelected = false;
    }
    const ItemPtr folder = getDownloadingItem();
    m_isdownloading = folder != nullptr;
    m_folderItem = folder;
    if (!reuseFinishedEntries(resetSelection))
        rebuildFinishedEntries(resetSelection);
    showPlaceHolderIfEmpty();
}

void KXDownloadList::rebuildFinishedEntries(bool resetSelection)
{
    m_finished.clear();
    const QList<ItemPtr> &items = OfflineVideoManager::shareInstance().mOfflineVideoItems();
    m_finished.reserve(items.size());
    // Walking the queue backwards puts the video queued last at the top.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if ((*it)->states != VideoItem::Finished)
            continue;
        // Without a reset the mark starts empty, which reads as unselected until the loop below
        // restores it.
        m_finished.append(std::make_shared<FinishedEntry>(FinishedEntry{*it, resetSelection ? kListUnselected : QString()}));
    }
    // Rows are built anew: a kept selection follows the items, not the entries.
    if (!resetSelection) {
        // Old entries are matched to new ones by the item they share. If A and B were selected and
        // A has left the queue, only B's new entry is marked and kept.
        QList<EntryPtr> kept;
        for (const EntryPtr &old : std::as_const(m_selectedEntries)) {
            for (const EntryPtr &entry : std::as_const(m_finished)) {
                if (entry->data == old->data) {
                    entry->select = QStringLiteral("1");
                    kept.append(entry);
                }
            }
        }
        m_selectedEntries = kept;
    }
}

// The rows stand when the queue's finished items are the ones they show, in
// the same order (the appearance after the load, a return from the
// downloading screen): no entry is made again, a kept selection stays put.
bool KXDownloadList::reuseFinishedEntries(bool resetSelection)
{
    const QList<ItemPtr> &items = OfflineVideoManager::shareInstance().mOfflineVideoItems();
    qsizetype shown = 0;
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if ((*it)->states != VideoItem::Finished)
            continue;
        // The rows fail to match if the queue has more finished items than there are rows, or
        // another item at this position. Nothing has been changed by then, so the rebuild starts
        // from the old state.
        if (shown == m_finished.size() || m_finished.at(shown)->data != *it)
            return false;
        ++shown;
    }
    // Fewer finished items than rows means that some were removed from the end of the list.
    if (shown != m_finished.size())
        return false;
    if (resetSelection) {
        for (const EntryPtr &entry : std::as_const(m_finished))
            entry->select = kListUnselected;
    }
    return true;
}

// A downloading item comes first; failing that, the first unfinished one in queue order, be it
// paused or failed. A null result means there is no folder row.
KXDownloadList::ItemPtr KXDownloadList::getDownloadingItem() const
{
    const QList<ItemPtr> &items = OfflineVideoManager::shareInstance().mOfflineVideoItems();
    for (const ItemPtr &item : items) {
        if (item->states == VideoItem::Downloading)
            return item;
    }
    for (const ItemPtr &item : items) {
        if (item->states != VideoItem::Finished)
            return item;
    }
    return {};
}

int KXDownloadList::refreshWaitingCount() const
{
    int count = 0;
    // Each comparison adds 0 or 1, so paused and failed videos count as well as the one
    // downloading.
    for (const ItemPtr &item : OfflineVideoManager::shareInstance().mOfflineVideoItems())
        count += item->states != VideoItem::Finished;
    return count;
}

KXDownloadList::EntryPtr KXDownloadList::entryAt(int row) const
{
    // The folder row shifts the finished ones down by one: with it shown, row 1 is entry 0, and
    // row 0 gives -1 and so a null entry.
    const int index = row - (m_isdownloading ? 1 : 0);
    return index >= 0 && index < m_finished.size() ? m_finished.at(index) : EntryPtr();
}

// Counting also shows or hides the empty picture, so the picture follows every reload without
// further calls.
int KXDownloadList::numberOfRows(ui::TableView &, int)
{
    const int rows = rowCount();
    if (m_placeHolderView)
        m_placeHolderView->setHidden(rows > 0);
    return rows;
}

std::optional<double> KXDownloadList::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return RowHeight;
}

ui::TableViewCell *KXDownloadList::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    if (folderRow(indexPath.row)) {
        auto *cell = static_cast<KXDownloadFolderCell *>(table.dequeueReusableCell(kListFolderIdentifier, indexPath));
        // A reused cell may carry old values, so everything is set again, with the count ahead of
        // the data it goes with.
        cell->setWaitingCount(refreshWaitingCount());
        cell->setData(m_folderItem);
        cell->setIsEditing(m_isEditing);
        cell->setSelect(m_folderSelected);
        // verifyData works on m_downloadCell, so the cell is stored first; it runs last because it
        // overrides texts that setData has set.
        m_downloadCell = cell;
        m_downloadCellData = m_folderItem;
        verifyData();
        return cell;
    }
    const EntryPtr entry = entryAt(indexPath.row);
    if (m_isEditing) {
        auto *cell = static_cast<KXDownloadEditingCell *>(table.dequeueReusableCell(kListEditIdentifier, indexPath));
        // A row with no entry gets an empty item, so a reused cell does not go on showing its
        // former video.
        cell->setData(entry ? entry->data : ItemPtr());
        cell->setSelect(entry && entry->select.toInt() != 0);
        return cell;
    }
    auto *cell = static_cast<DownloadTableCell *>(table.dequeueReusableCell(kListCellIdentifier, indexPath));
    cell->setData(entry ? entry->data : ItemPtr());
    return cell;
}

void KXDownloadList::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    for (ui::View *bar : {static_cast<ui::View *>(m_editBar), static_cast<ui::View *>(m_sizeBg),
                          static_cast<ui::View *>(m_placeHolderView), static_cast<ui::View *>(m_mainTable)})
        offlinecell::reapplyKeys(bar);
    // The picture is set by name and not through a theme key, so it has to be loaded again by
    // hand.
    if (m_placeHolderView && !m_placeHolderView->subviews().empty())
        if (auto *picture = qobject_cast<ui::ImageView *>(m_placeHolderView->subviews().front()))
            picture->setImage(ui::imageNamed(kListEmptyPicture));
    if (m_mainTable)
        m_mainTable->reloadData();
}
