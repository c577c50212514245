/*
 * Runs a bar of section titles and the panel of columns that drops below it, serving as data
 * source and delegate for both. A tapped title goes through didSelectItem to openSection, which
 * attaches the cover, sizes the panel and has reloadItemData build one column per level. A tapped
 * row goes through didSelectRow, which fills the next column and hands a leaf to commitLeaf.
 * m_selectedSection ties these steps together: it must be set before the columns are built, and
 * closeSection clears it. The owning screen learns of openings, choices and cancelling through its
 * callbacks.
 */
#include "widgets/KXCascadeFilterView.h"

#include "widgets/KXCascadeFilterItemCell.h"
#include "widgets/KXCascadeFilterSectionCell.h"
#include "widgets/KXCascadeFilterSelectCell.h"
#include "widgets/KXCascadeFilterTableView.h"
#include "core/KXLineView.h"

#include "core/kxconfig.h"

#include "layout/Constraints.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/collection/CollectionView.h"

#include <vector>

namespace {

const QString kCascadeFilterBackgroundKey = QStringLiteral("B15");
const QString kCascadeFilterPanelKey = QStringLiteral("B12");
const QString kCascadeFilterTitleIdentifier = QStringLiteral("cell");
const QString kCascadeFilterItemIdentifier = QStringLiteral("itemCell");
const QString kCascadeFilterSelectIdentifier = QStringLiteral("selectCell");
constexpr double kCascadeFilterCoverAlpha = 0.4;
// The panel is as tall as its rows unless the cover is shorter.
constexpr float kCascadeFilterPanelHeightPriority = 900;
// Columns share the width equally unless the last one's share says otherwise.
constexpr float kCascadeFilterEqualColumnsPriority = 750;

} // namespace

KXCascadeFilterView::KXCascadeFilterView(const ui::Rect &frame)
    : ui::View(frame)
{
    KXCascadeFilterView::awakeFromNib();
}

// The guarded pointer is already null if the cover was destroyed elsewhere, and deleting null does
// nothing.
KXCascadeFilterView::~KXCascadeFilterView()
{
    // The cover is ours even while the host view holds it.
    delete m_contentView.data();
}

// Each part is made only while its pointer is null, so a second run adds no duplicates, but it
// does put both heights back to their defaults.
void KXCascadeFilterView::awakeFromNib()
{
    kxconfig::setConfigBackground(this, kCascadeFilterBackgroundKey);
    m_heightOfSection = DefaultHeightOfSection;
    m_heightOfItem = DefaultHeightOfItem;

    if (!m_collectioinView) {
        auto *layout = new ui::CollectionViewFlowLayout();
        layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(0);
        m_collectioinView = new ui::CollectionView(bounds(), layout);
        m_collectioinView->setBackgroundColor(Qt::transparent);
        m_collectioinView->setDataSource(this);
        m_collectioinView->setDelegate(this);
        m_collectioinView->registerCellClass<KXCascadeFilterSectionCell>(kCascadeFilterTitleIdentifier);
        addSubview(m_collectioinView);
        const double height = m_heightOfSection;
        ui::constraints::make(m_collectioinView, [this, height](ui::ConstraintMaker &make) {
            make.top().left().right().equalTo(this);
            make.height().equalTo(height);
        });
    }
    if (!m_lineView) {
        m_lineView = new KXLineView();
        addSubview(m_lineView);
        // Pinning the line between the bar and this view's bottom gives the filter its own height:
        // the bar's plus the line's. That is why showInView sets no height.
        ui::constraints::make(m_lineView, [this](ui::ConstraintMaker &make) {
            make.top().equalTo(ui::bottomOf(m_collectioinView));
            make.left().bottom().right().equalTo(this);
            make.height().equalTo(KXLineView::LineHeight);
        });
    }
    if (!m_contentView) {
        m_contentView = new ui::View();
        m_contentView->setBackgroundColor(QColor::fromRgbF(0, 0, 0, kCascadeFilterCoverAlpha));
        // The cover has no superview until a section opens, so this view owns it meanwhile.
        m_contentView->setOwner(this);
    }
    if (!m_itemView) {
        m_itemView = new ui::View();
        kxconfig::setConfigBackground(m_itemView, kCascadeFilterPanelKey);
        m_contentView->addSubview(m_itemView);
        ui::View *cover = m_contentView;
        // The panel starts with no height; openSection replaces these constraints with ones that
        // fit the rows.
        ui::constraints::make(m_itemView, [cover](ui::ConstraintMaker &make) {
            make.top().left().right().equalTo(cover);
            make.bottom().lessThanOrEqualTo(cover);
            make.height().equalTo(0.0).priority(kCascadeFilterPanelHeightPriority);
        });
    }
    if (!m_tap) {
        m_tap = new ui::TapGestureRecognizer();
        m_tap->addTarget(this, [this](ui::GestureRecognizer &recognizer) { tapAction(recognizer); });
        m_tap->setDelegate(this);
        m_contentView->addGestureRecognizer(m_tap);
    }
}

// Separator lines share the panel with the columns, so the cast filters them out. The
// left-to-right order comes from reloadItemData adding the columns in that order.
QList<KXCascadeFilterTableView *> KXCascadeFilterView::columns() const
{
    QList<KXCascadeFilterTableView *> found;
    for (ui::View *child : m_itemView->subviews()) {
        if (auto *column = qobject_cast<KXCascadeFilterTableView *>(child))
            found.append(column);
    }
    return found;
}

// ---- filling and showing ----------------------------------------------------------------

KXCascadeFilterSection::Pointer KXCascadeFilterView::addSection(const QString &title,
                                                                const std::optional<QVariantList> &items,
                                                                quint64 level)
{
    // Null is not the same as empty here: an empty but non-null title, or an array with no
    // entries, still adds a section.
    if (title.isNull() || !items)
        return nullptr;
    KXCascadeFilterSection::Pointer section = KXCascadeFilterSection::sectionWithArray(title, *items, level);
    section->resetSelected();
    m_sectionArray.append(section);
    return section;
}

void KXCascadeFilterView::reloadSectionData()
{
    if (m_dataSources) {
        m_sectionArray.clear();
        // Sections are appended as the callback adds them, so the order of its calls is the order
        // of the titles.
        m_dataSources(this, [this](const QString &title, const std::optional<QVariantList> &items, quint64 level) {
            return addSection(title, items, level);
        });
    }
    reloadBar();
}

void KXCascadeFilterView::reloadBar()
{
    m_collectioinView->reloadData();
    // A reload forgets the selection; the open section's title keeps its look.
    const qsizetype open = m_selectedSection ? m_sectionArray.indexOf(m_selectedSection) : -1;
    // An open section that is no longer in the list gives -1, and no title is selected.
    if (open >= 0)
        m_collectioinView->selectItem(ui::IndexPath::forItem(int(open), 0), false,
                                      ui::CollectionViewScrollPosition::None);
}

void KXCascadeFilterView::showInView(ui::View *view)
{
    if (!view)
        return;
    view->addSubview(this);
    // The host keeps the filter while it is dismissed, for the next showing.
    if (!owner())
        setOwner(view);
    // Remaking rather than adding drops the constraints of an earlier showing, so the filter can
    // be shown again or moved to another host.
    ui::constraints::remake(this, [view](ui::ConstraintMaker &make) { make.top().left().right().equalTo(view); });
}

void KXCascadeFilterView::dismiss()
{
    // The cover is a subview of the host, not of this view, so taking away the bar alone would
    // leave it on screen.
    if (m_contentView)
        m_contentView->removeFromSuperview();
    removeFromSuperview();
}

// ---- opening and closing ---------------------------------------------------------------

void KXCascadeFilterView::openSection(quint64 index)
{
    // A refused index leaves whatever section is open as it was. With three sections, 2 is the
    // last index accepted.
    if (index == NotFound || index >= quint64(m_sectionArray.size()))
        return;
    m_selectedSection = m_sectionArray.at(qsizetype(index));
    // Callers can open a section without a tap, so the title is selected here too.
    m_collectioinView->selectItem(ui::IndexPath::forItem(int(index), 0), false,
                                  ui::CollectionViewScrollPosition::None);
    attachCover();
    // The height follows the first column: 5 entries at 50 each ask for 250. If the cover is only
    // 200 high, the bottom limit outranks this height and the panel stops at 200, its columns
    // scrolling inside.
    const double height = double(m_selectedSection->list.size()) * m_heightOfItem;
    ui::View *cover = m_contentView;
    ui::constraints::remake(m_itemView, [cover, height](ui::ConstraintMaker &make) {
        make.top().left().right().equalTo(cover);
        make.bottom().lessThanOrEqualTo(cover);
        make.height().equalTo(height).priority(kCascadeFilterPanelHeightPriority);
    });
    reloadItemData();
}

void KXCascadeFilterView::attachCover()
{
    // The cover goes into the host because it fills the area below the bar, outside this view's
    // bounds. Without a host nothing is attached, though openSection still builds the columns.
    ui::View *host = superview();
    if (!host || !m_contentView)
        return;
    host->addSubview(m_contentView);
    host->bringSubviewToFront(m_contentView);
    ui::constraints::remake(m_contentView, [this, host](ui::ConstraintMaker &make) {
        make.top().equalTo(ui::bottomOf(this));
        make.left().bottom().right().equalTo(host);
    });
}

// Only the open state ends here. The choices recorded in the sections stay, and the old columns
// remain in the detached panel until the next opening replaces them.
void KXCascadeFilterView::closeSection()
{
    m_selectedSection.reset();
    for (const ui::IndexPath &path : m_collectioinView->indexPathsForSelectedItems())
        m_collectioinView->deselectItem(path, false);
    if (m_contentView)
        m_contentView->removeFromSuperview();
}

void KXCascadeFilterView::reloadItemData()
{
    // Removing a view changes the panel's list of subviews, so the loop walks a copy.
    for (ui::View *old : std::vector<ui::View *>(m_itemView->subviews()))
        old->removeFromSuperview();
    std::vector<KXCascadeFilterTableView *> made;
    for (quint64 i = 0; i < m_selectedSection->level; ++i) {
        KXCascadeFilterTableView *previous = made.empty() ? nullptr : made.back();
        auto *column = new KXCascadeFilterTableView();
        column->setDataSource(this);
        column->setDelegate(this);
        // The first column shows the section itself, and each later one the chosen child of the
        // item before it. With level 3 and a recorded path A, A2, the columns list the section's
        // entries, A's children and A2's children. Where no choice is recorded the item is null
        // and the column is empty.
        column->setItem(previous ? (previous->item() ? previous->item()->selectedItem() : nullptr)
                                 : KXCascadeFilterItem::Pointer(m_selectedSection));
        column->setParentTableView(previous);
        column->registerCellClass<KXCascadeFilterItemCell>(kCascadeFilterItemIdentifier);
        column->registerCellClass<KXCascadeFilterSelectCell>(kCascadeFilterSelectIdentifier);
        m_itemView->addSubview(column);
        ui::View *panel = m_itemView;
        ui::constraints::make(column, [panel, previous](ui::ConstraintMaker &make) {
            make.top().bottom().equalTo(panel);
            if (!previous) {
                make.left().equalTo(panel);
                return;
            }
            make.left().equalTo(ui::rightOf(previous));
            make.width().equalTo(ui::widthOf(previous)).priority(kCascadeFilterEqualColumnsPriority);
        });
        made.push_back(column);
    }
    // A section of level 0 makes no columns, and back() and front() below need at least one.
    if (made.empty())
        return;
    ui::View *panel = m_itemView;
    ui::constraints::make(made.back(), [panel](ui::ConstraintMaker &make) { make.right().equalTo(panel); });
    KXCascadeFilterTableView *right = nullptr;
    // Going right to left means each column's right-hand neighbour is known when its child pointer
    // is set. On the first pass that neighbour is null, which marks the last column.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        KXCascadeFilterTableView *column = *it;
        column->setChildTableView(right);
        KXCascadeFilterTableView *left = column->parentTableView();
        // This width rule outranks the equal widths set above. Three columns in a panel 350 wide
        // come out as 100, 100 and 150; a lone column has no left neighbour and fills the panel.
        if (!right && left) {
            ui::constraints::make(column, [left](ui::ConstraintMaker &make) {
                make.width().equalTo(ui::widthOf(left)).multipliedBy(LastColumnShare);
            });
        }
        if (right) {
            // Every column but the last gets a line on its right edge, added after the columns so
            // that it lies above them.
            auto *line = new KXLineView();
            m_itemView->addSubview(line);
            ui::constraints::make(line, [panel, column](ui::ConstraintMaker &make) {
                make.top().bottom().equalTo(panel);
                make.right().equalTo(ui::rightOf(column));
                make.width().equalTo(KXLineView::LineHeight);
            });
        }
        right = column;
    }
    m_itemView->layoutIfNeeded();
    // Reloading the first column reaches the others through the child pointers, so those must be
    // set by now. cellForRow also depends on them to pick the kind of cell.
    made.front()->reloadData();
}

// ---- the bar -------------------------------------------------------------------------------

int KXCascadeFilterView::numberOfItems(ui::CollectionView &, int)
{
    return int(m_sectionArray.size());
}

ui::CollectionViewCell *KXCascadeFilterView::cellForItem(ui::CollectionView &collectionView,
                                                         const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<KXCascadeFilterSectionCell *>(
        collectionView.dequeueReusableCell(kCascadeFilterTitleIdentifier, indexPath));
    // An index past the end yields a null section here instead of failing an assertion.
    cell->configWithSection(m_sectionArray.value(indexPath.item()));
    return cell;
}

std::optional<ui::Size> KXCascadeFilterView::sizeForItem(ui::CollectionView &collectionView,
                                                         ui::CollectionViewFlowLayout &, const ui::IndexPath &)
{
    const ui::Size bar = collectionView.bounds().size;
    const qsizetype count = m_sectionArray.size();
    if (count == 0)
        return ui::Size(0, bar.height);
    // Up to four titles share the whole width; more keep a quarter each and scroll. In a bar 360
    // wide, three titles get 120 each and six get 90 each. The return above keeps this from
    // dividing by zero.
    const double share = count > TitlesWithoutScrolling ? TitlesWithoutScrolling : double(count);
    return ui::Size(bar.width / share, bar.height);
}

void KXCascadeFilterView::didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath)
{
    // Tapping the title of the open section closes it. Tapping another one goes straight to
    // openSection, which rebuilds the panel without closing first.
    const qsizetype open = m_selectedSection ? m_sectionArray.indexOf(m_selectedSection) : -1;
    if (open >= 0 && open == indexPath.item()) {
        collectionView.deselectItem(indexPath, true);
        closeSection();
    } else {
        openSection(quint64(indexPath.item()));
    }
    // After a closing tap m_selectedSection is null, which is how the handler tells closing from
    // opening.
    if (m_didSelectedSection)
        m_didSelectedSection(this, m_selectedSection);
}

// ---- the columns ---------------------------------------------------------------------------

int KXCascadeFilterView::numberOfRows(ui::TableView &tableView, int)
{
    auto *column = qobject_cast<KXCascadeFilterTableView *>(&tableView);
    return column && column->item() ? int(column->item()->list.size()) : 0;
}

ui::TableViewCell *KXCascadeFilterView::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *column = qobject_cast<KXCascadeFilterTableView *>(&tableView);
    const bool hasRight = column && column->childTableView();
    // Only the last column has no column to its right, and its rows get the cell with the tick.
    // The cast relies on both registered classes sharing the item cell as their base.
    auto *cell = static_cast<KXCascadeFilterItemCell *>(tableView.dequeueReusableCell(
        hasRight ? kCascadeFilterItemIdentifier : kCascadeFilterSelectIdentifier, indexPath));
    cell->configWithItem(column && column->item() ? column->item()->list.value(indexPath.row) : nullptr);
    return cell;
}

std::optional<double> KXCascadeFilterView::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return m_heightOfItem;
}

void KXCascadeFilterView::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *column = qobject_cast<KXCascadeFilterTableView *>(&tableView);
    if (!column || !column->item() || indexPath.row < 0 || indexPath.row >= column->item()->list.size())
        return;
    const KXCascadeFilterItem::Pointer chosen = column->item()->list.at(indexPath.row);
    // Picking a row with children only changes what the next column shows. Nothing is recorded
    // until a leaf is committed, so closing before that keeps the earlier path.
    if (KXCascadeFilterTableView *right = column->childTableView()) {
        right->setItem(chosen);
        right->reloadData();
    }
    // A leaf may sit in any column, not just the last. Without a handler it is not committed, and
    // this test also lets commitLeaf call the handler unchecked.
    if (m_didSelectedItem && !chosen->hasChildren())
        commitLeaf(*column, chosen);
}

void KXCascadeFilterView::commitLeaf(KXCascadeFilterTableView &column, const KXCascadeFilterItem::Pointer &leaf)
{
    // This copy keeps the section alive and the handler's argument valid even if the handler calls
    // closeSection, which resets the member.
    const KXCascadeFilterSection::Pointer section = m_selectedSection;
    if (!section)
        return;
    // The earlier choice must be fetched before the new path is written, since the section no
    // longer leads to it afterwards.
    if (const KXCascadeFilterItem::Pointer earlier = section->selectedItem())
        earlier->resetSelected();
    // The order matters: deselectItem clears this column and those to its right, then selectItem
    // records the selected rows from here back to the first column. Swapped, the clearing would
    // wipe the choice just recorded. For a leaf B2 under B, B first forgets its choice, then B
    // records B2 and the section records B.
    column.deselectItem();
    column.selectItem();
    section->setTempSelectedItem(leaf);
    // Titles are read from the sections, so the bar is reloaded only once the leaf is stored.
    reloadBar();
    m_didSelectedItem(this, section, leaf);
}

// ---- the cover --------------------------------------------------------------------------------

bool KXCascadeFilterView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &, const ui::Touch &touch)
{
    // The panel lies inside the cover, so without this test a tap on a row could also count as
    // cancelling.
    return touch.view() == m_contentView.data();
}

void KXCascadeFilterView::tapAction(ui::GestureRecognizer &recognizer)
{
    // The tap only reports; the cover stays up until the handler or another caller closes the
    // section.
    if (recognizer.state() == ui::GestureRecognizer::State::Ended && m_didCanceled)
        m_didCanceled(this);
}
