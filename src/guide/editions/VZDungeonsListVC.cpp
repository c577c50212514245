/*
 * Shows a segment bar over a table whose rows can expand one at a time. initWithID loads the data
 * and the first segment's rows, and viewDidLoad builds the views and connects them to this object.
 * Choosing a segment replaces m_dataArray and reloads the table; tapping a row changes m_index and
 * reloads it as well. Row height and arrow are both derived from m_index during the reload, so it
 * is the one record of what is expanded.
 */
#include "guide/editions/VZDungeonsListVC.h"

#include "guide/editions/EditionLists.h"
#include "guide/editions/EditionSegmentItem.h"
#include "guide/editions/VZDungeonsListCell.h"
#include "guide/model/VZInstanceList.h"

#include "network/KBaseContent+Strategy.h"
#include "widgets/KXScrollSegment.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Log.h"
#include "ui/Screen.h"
#include "ui/table/TableView.h"

namespace {
const QString kDungeonsCellIdentifier = QStringLiteral("cell");
// The navigation bar and status bar above the screen's content.
constexpr double kDungeonsTopBarsHeight = 64;
}

VZDungeonsListVC::VZDungeonsListVC() = default;

VZDungeonsListVC::~VZDungeonsListVC()
{
    // The bar and the table hold this object as delegate and data source, so they are detached
    // before it goes. Both pointers are QPointers and read null if the view was destroyed first.
    if (m_segment)
        m_segment->setSegmentDelegate(nullptr);
    if (m_tableController) {
        m_tableController->setDataSource(nullptr);
        m_tableController->setDelegate(nullptr);
    }
}

bool VZDungeonsListVC::registerByName()
{
    // The static local makes registration run once; later calls return the stored result.
    static const bool registered = fnd::ClassRegistry::registerClass<VZDungeonsListVC, ui::ViewController>(
        QStringLiteral("VZDungeonsListVC"));
    return registered;
}

double VZDungeonsListVC::expandedRowHeight()
{
    // At 375 points this is 44 + 128 = 172, the name row plus the cell's level panel.
    return RowHeight + ui::Screen::bounds().width() * 128 / 375;
}

void VZDungeonsListVC::initWithID(const QString &id, const QString &title, const Template &tempData)
{
    KXStrategyBaseVC::initWithID(id, title, tempData);
    const QString file = tempData ? tempData->localDataPath : QString();
    const auto list = KBaseContentStrategy::initWithViewDataFileName<VZInstanceList>(file);
    // A file that yields no data gives an empty list, so m_data is set after this call and the
    // screen shows no segments or rows.
    m_data = list->data ? list->data : VZInstanceListData::create();
    if (!m_data->listData.isEmpty())
        m_dataArray = EditionLists::records(EditionLists::segmentArray(m_data->listData, 0));
}

void VZDungeonsListVC::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    // Covers a screen loaded without initWithID.
    if (!m_data)
        m_data = VZInstanceListData::create();
    const ui::Rect screen = ui::Screen::bounds();
    auto *header = new ui::View(ui::Rect(0, 0, screen.width(), HeaderHeight));
    m_segment = new KXScrollSegment(ui::Rect(0, 0, screen.width(), BarHeight));
    m_segment->setShowsHorizontalScrollIndicator(false);
    m_segment->setSegmentDelegate(this);
    header->addSubview(m_segment);
    view()->addSubview(header);

    // Fills what is left under the bars and header: on a screen 667 high, 667 - 64 - 50 = 553.
    m_tableController = new ui::TableView(
        ui::Rect(0, HeaderHeight, screen.width(), screen.height() - kDungeonsTopBarsHeight - HeaderHeight),
        ui::TableViewStyle::Plain);
    m_tableController->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableController->setBackgroundColor(QColor(Qt::transparent));
    // Must come before any row is requested, since cellForRow dequeues by this identifier and
    // casts to this class without a check.
    m_tableController->registerCellClass<VZDungeonsListCell>(kDungeonsCellIdentifier);
    m_tableController->setDataSource(this);
    m_tableController->setDelegate(this);
    view()->addSubview(m_tableController);
    // Comes last because the bar takes its count and item views from this object, so the delegate
    // must be set, and a selection made during the reload finds the table ready.
    m_segment->reloadData();
}

quint64 VZDungeonsListVC::numberOfSegmentInKXScrollSegment(KXScrollSegment &)
{
    return m_data ? quint64(m_data->catalog.size()) : 0;
}

ui::View *VZDungeonsListVC::scrollSegmentViewAtIndex(KXScrollSegment &segment, quint64 index)
{
    // The unsigned index is checked before the cast to qsizetype; one past the end gives no view.
    if (!m_data || index >= quint64(m_data->catalog.size()))
        return nullptr;
    return EditionSegmentItem::make(segment.frame().height(), m_data->catalog.at(qsizetype(index)).text(),
                                    UnselectedImage);
}

double VZDungeonsListVC::scrollSegmentWidthAtIndex(KXScrollSegment &, quint64)
{
    return EditionSegmentItem::Width;
}

void VZDungeonsListVC::scrollSegmentItemViewChangeToStates(KXScrollSegment &, ui::View *itemView,
                                                           KXScrollSegmentItemState state)
{
    EditionSegmentItem::changeToState(itemView, state, UnselectedImage);
}

void VZDungeonsListVC::scrollSegmentDidSelectedIndex(KXScrollSegment &, quint64 index)
{
    if (!m_data || m_data->listData.isEmpty())
        return;
    // m_index is left alone, so with row 2 expanded, row 2 of the new segment is drawn expanded.
    m_dataArray = EditionLists::records(EditionLists::segmentArray(m_data->listData, index));
    if (m_tableController)
        m_tableController->reloadData();
}

int VZDungeonsListVC::numberOfSections(ui::TableView &)
{
    return 1;
}

int VZDungeonsListVC::numberOfRows(ui::TableView &, int)
{
    return int(m_dataArray.size());
}

ui::TableViewCell *VZDungeonsListVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<VZDungeonsListCell *>(tableView.dequeueReusableCell(kDungeonsCellIdentifier, indexPath));
    // The level panel hides under a 44-point row.
    cell->setClipsToBounds(true);
    // A row beyond the array gets an empty record, which blanks the cell instead of leaving the
    // previous row's content.
    cell->setData(size_t(indexPath.row) < m_dataArray.size() ? m_dataArray[size_t(indexPath.row)] : std::any());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Cells are reused: each row's arrow follows whether it is the expanded one.
    cell->selected(m_index && *m_index == indexPath);
    // The cell stores this handler and may outlive the screen, so it holds a QPointer and does
    // nothing once the screen is gone.
    QPointer<VZDungeonsListVC> self(this);
    cell->setClick([self](const VZDungeonsListCell::Level &level) {
        if (self)
            self->goToNextPage(nullptr, std::any(std::shared_ptr<KBaseContent>(level)));
    });
    return cell;
}

std::optional<double> VZDungeonsListVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // After a collapse m_index holds row -1, which equals no real row, so every row returns to 44.
    return m_index && *m_index == indexPath ? expandedRowHeight() : RowHeight;
}

// With row 2 expanded, tapping 2 again stores row -1, while tapping 4 resets row 2's arrow and
// stores 4. Comparing rows alone is enough because there is one section.
void VZDungeonsListVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<VZDungeonsListCell *>(tableView.cellForRow(indexPath));
    if (m_index && m_index->row == indexPath.row) {
        m_index = ui::IndexPath::forRow(-1, 0);
        if (cell)
            cell->selected(false);
        tableView.reloadData();
        return;
    }
    if (m_index && m_index->row != -1) {
        // The previous row may have no cell at the moment; its arrow is then set by cellForRow
        // when the row is next shown.
        if (auto *previous = qobject_cast<VZDungeonsListCell *>(tableView.cellForRow(*m_index)))
            previous->selected(false);
        fnd::log::info(CollapseLog);
    }
    m_index = indexPath;
    if (cell)
        cell->selected(true);
    fnd::log::info(ExpandLog);
    // The reload makes the table ask for heights again, which is what opens the new row and closes
    // the old one.
    tableView.reloadData();
}
