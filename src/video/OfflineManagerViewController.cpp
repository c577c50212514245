/*
 * Builds the downloading screen and feeds its table. viewDidLoad creates the bars, header, table
 * and notice, and viewWillAppear then subscribes to the queue's progress, which goes to
 * updateProgress. The rows are not stored: filterDataArray derives them from the shared queue on
 * each call, so a row number holds only until an item changes state or the queue changes.
 * queueIndexOf leads from a row's item back to its place in the queue. A theme switch applies
 * keys, styles and pictures again and reloads the rows.
 */
#include "video/OfflineManagerViewController.h"

#include "video/KXOffLineVideoCell.h"
#include "video/OfflineCellLooks.h"
#include "video/OfflineScreenBars.h"
#include "video/OfflineVideoManager.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"

#include "ui/Screen.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"

namespace {

const QString kManagerBackgroundKey = QStringLiteral("B3");
const QString kManagerButtonStyle = QStringLiteral("BT2");
const QString kManagerButtonKey = QStringLiteral("T1");
const QString kManagerButtonHighlightKey = QStringLiteral("T7");
const QString kManagerNoticeKey = QStringLiteral("T2");
const QString kManagerNoticePicture = QStringLiteral("视频_列表下载占位图");
const QString kManagerEditTitle = QStringLiteral("编辑");
const QString kManagerCellIdentifier = QStringLiteral("cell");
constexpr double kManagerEditWidth = 60;
// Has the same value as kActionNavigationHeight in the actions source; both enter the table's
// height, so they have to change together.
constexpr double kManagerNavigationHeight = 64;
constexpr double kManagerButtonShare = 0.41333;
constexpr double kManagerButtonHeight = 37;
constexpr double kManagerButtonY = 14;
constexpr double kManagerButtonGap = 12;
constexpr double kManagerNoticeSide = 115;
constexpr double kManagerNoticeTopShare = 0.354667;
constexpr double kManagerNoticeLabelWidth = 200;
constexpr double kManagerNoticeLabelHeight = 40;
constexpr double kManagerNoticeGap = 5;
constexpr double kManagerNoticeFontSize = 16;

// Makes a header button whose colours are set as theme keys, which lets reapplyKeys find them
// later. The style is not among what reapplyKeys restores, so viewSwitchTheme sets it again.
ui::Button *headerButton(ui::View *header, const ui::Rect &frame, const QString &title)
{
    auto *button = new ui::Button(frame);
    kxconfig::setConfigStyle(button, kManagerButtonStyle);
    kxconfig::setConfigNText(button, kManagerButtonKey);
    kxconfig::setConfigHText(button, kManagerButtonHighlightKey);
    button->setTitle(title, ui::ControlStateNormal);
    header->addSubview(button);
    return button;
}

} // namespace

OfflineManagerViewController::OfflineManagerViewController() = default;

// The table calls back into this object as its data source and delegate, so both are cleared
// before the screen goes away. The guarded pointer is null if the table was never built or is
// already destroyed.
OfflineManagerViewController::~OfflineManagerViewController()
{
    if (m_downloadtable) {
        m_downloadtable->setDataSource(nullptr);
        m_downloadtable->setDelegate(nullptr);
    }
}

void OfflineManagerViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    kxconfig::setConfigBackground(view(), kManagerBackgroundKey);
    // No action is passed here, because the handler needs the button itself and is attached below
    // once the button has been found.
    ui::BarButtonItems items =
        kxleftbarbuttonitem::leftRightBTNsWithName(kManagerEditTitle, kManagerEditWidth, this, {});
    // The edit button is the first subview of the last item's custom view. Each step is checked,
    // and if one fails the button stays null and no handler is attached.
    if (!items.empty() && items.back()->customView() && !items.back()->customView()->subviews().empty())
        m_navigationButton = qobject_cast<ui::Button *>(items.back()->customView()->subviews().front());
    if (m_navigationButton) {
        // A guarded copy goes into the handler; toggleEditingStates ignores a null button.
        QPointer<ui::Button> button = m_navigationButton;
        m_navigationButton->addTarget(ui::TouchUpInside, this, [this, button] { toggleEditingStates(button); });
    }
    navigationItem()->setRightBarButtonItems(items);
    // The bar's callbacks check this pointer, so a tap that arrives after the screen is destroyed
    // does nothing.
    QPointer<OfflineManagerViewController> self = this;
    const offlinebars::EditBar bar = offlinebars::buildEditBar(
        view(), this, [self](ui::Button *button) { if (self) self->allSelct(button); },
        [self](ui::Button *) { if (self) self->onDelete(); });
    m_editBar = bar.bar;
    m_selectAllButton = bar.selectAll;
    m_deleteButton = bar.remove;
    buildHeader();
    buildTable();
    const offlinebars::SizeBar size = offlinebars::buildSizeBar(view());
    m_sizeBg = size.bar;
    m_sizeLabel = size.label;
    buildPlaceHolder();
}

// Places the pause and start buttons side by side, centred as a pair. At a width of 375 each is
// about 155 wide, the left margin is (375 - 310 - 12) / 2 = 26.5, and the second starts at 193.5.
// Vertically 14 + 37 leaves another 14 of the 65 high header.
void OfflineManagerViewController::buildHeader()
{
    const double width = ui::Screen::bounds().size.width;
    m_headerView = new ui::View(ui::Rect(0, 0, width, HeaderHeight));
    m_headerView->setAutoresizingMask(ui::FlexibleWidth);
    kxconfig::setConfigBackground(m_headerView, kManagerBackgroundKey);
    const double buttonWidth = kManagerButtonShare * width;
    const double left = (width - 2 * buttonWidth - kManagerButtonGap) / 2;
    m_allParse = headerButton(m_headerView, ui::Rect(left, kManagerButtonY, buttonWidth, kManagerButtonHeight),
                              PauseAllTitle);
    m_allStart = headerButton(
        m_headerView,
        ui::Rect(left + buttonWidth + kManagerButtonGap, kManagerButtonY, buttonWidth, kManagerButtonHeight),
        StartAllTitle);
    m_allParse->addTarget(ui::TouchUpInside, this, [this] { pauseAll(); });
    m_allStart->addTarget(ui::TouchUpInside, this, [this] { startAll(); });
    view()->addSubview(m_headerView);
}

void OfflineManagerViewController::buildTable()
{
    const ui::Rect screen = ui::Screen::bounds();
    // This is the same frame placeForMode sets outside edit mode; if the two differ, the table
    // jumps after the first edit.
    m_downloadtable = new ui::TableView(ui::Rect(0, HeaderHeight, screen.width(),
                                                 screen.height() - kManagerNavigationHeight - HeaderHeight
                                                     - offlinebars::Height));
    // Several rows must be selectable at once for edit mode; outside it didSelectRow deselects a
    // tapped row immediately.
    m_downloadtable->setAllowsMultipleSelection(true);
    kxconfig::setConfigBackground(m_downloadtable, kManagerBackgroundKey);
    m_downloadtable->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_downloadtable->setRowHeight(RowHeight);
    // cellForRow dequeues by this identifier and casts without a check, so the nib registered here
    // has to produce a KXOffLineVideoCell.
    m_downloadtable->registerCell(kManagerCellIdentifier, KXOffLineVideoCell::nib());
    m_downloadtable->setDataSource(this);
    m_downloadtable->setDelegate(this);
    view()->addSubview(m_downloadtable);
}

// Builds the finished notice, which stays hidden until verifyDownloading shows it. Sizes follow
// the screen width: at 375 the picture sits at 130, 133 and the label at 87.5, 253.
void OfflineManagerViewController::buildPlaceHolder()
{
    const ui::Rect bounds = view()->bounds();
    m_placeHolderView = new ui::View(bounds);
    m_placeHolderView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    kxconfig::setConfigBackground(m_placeHolderView, kManagerBackgroundKey);
    m_placeHolderView->setHidden(true);
    const double width = ui::Screen::bounds().size.width;
    const double top = kManagerNoticeTopShare * width;
    auto *picture =
        new ui::ImageView(ui::Rect((width - kManagerNoticeSide) / 2, top, kManagerNoticeSide, kManagerNoticeSide));
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    picture->setImage(ui::imageNamed(kManagerNoticePicture));
    // The picture has to be the first subview, because viewSwitchTheme finds it by that position.
    m_placeHolderView->addSubview(picture);
    auto *label = new BaseLabel(ui::Rect((width - kManagerNoticeLabelWidth) / 2,
                                         top + kManagerNoticeSide + kManagerNoticeGap, kManagerNoticeLabelWidth,
                                         kManagerNoticeLabelHeight));
    // FinishedNotice contains a line break and needs both lines.
    label->setNumberOfLines(2);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(kManagerNoticeFontSize));
    kxconfig::setConfigText(label, kManagerNoticeKey);
    label->setText(FinishedNotice);
    m_placeHolderView->addSubview(label);
    view()->addSubview(m_placeHolderView);
}

void OfflineManagerViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Read again at each appearance, as the stored videos may have changed while another screen
    // was shown.
    offlinebars::refreshSize(m_sizeLabel);
    OfflineVideoManager::shareInstance().addProgressTarget(this, [this](const ItemPtr &item) { updateProgress(item); });
}

// Builds a new list of shared pointers on each call, so callers work on a snapshot of the rows but
// on the queue's own items.
QList<OfflineManagerViewController::ItemPtr> OfflineManagerViewController::filterDataArray() const
{
    QList<ItemPtr> rows;
    for (const ItemPtr &item : OfflineVideoManager::shareInstance().mOfflineVideoItems())
        if (item->states != VideoItem::Finished)
            rows.append(item);
    return rows;
}

// Compares the pointers, not the item ids, so two entries for the same video stay distinct. Gives
// -1 when the item is no longer queued.
qsizetype OfflineManagerViewController::queueIndexOf(const ItemPtr &item) const
{
    return OfflineVideoManager::shareInstance().mOfflineVideoItems().indexOf(item);
}

// The section is ignored, as there is just one. The select-all code also uses this count to tell
// whether every row is selected.
int OfflineManagerViewController::numberOfRows(ui::TableView &, int)
{
    return int(filterDataArray().size());
}

ui::TableViewCell *OfflineManagerViewController::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<KXOffLineVideoCell *>(table.dequeueReusableCell(kManagerCellIdentifier, indexPath));
    const QList<ItemPtr> rows = filterDataArray();
    cell->setShowEditing(m_isEditing);
    // The queue can shrink between the row count and this call, so a row past the end gets an
    // empty item instead of an invalid access.
    cell->setData(indexPath.row < rows.size() ? rows.at(indexPath.row) : ItemPtr());
    return cell;
}

std::optional<double> OfflineManagerViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return RowHeight;
}

// Restores what depends on the theme. reapplyKeys covers the stored colour keys in the whole view
// tree; button styles and the notice picture are not stored as such keys and are set by hand.
void OfflineManagerViewController::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    offlinecell::reapplyKeys(view());
    for (ui::Button *button : {static_cast<ui::Button *>(m_allParse), static_cast<ui::Button *>(m_allStart)})
        if (button)
            kxconfig::setConfigStyle(button, kManagerButtonStyle);
    if (m_placeHolderView && !m_placeHolderView->subviews().empty())
        if (auto *picture = qobject_cast<ui::ImageView *>(m_placeHolderView->subviews().front()))
            picture->setImage(ui::imageNamed(kManagerNoticePicture));
    // Reloading sends the rows through setData again, so they are filled anew under the new theme.
    if (m_downloadtable)
        m_downloadtable->reloadData();
}
