/*
 * Loads hot topics page by page into one growing array and shows them two to a table row.
 * viewDidLoad resets the state, builds the table and asks for the first page; after that the
 * footer asks for whatever page m_page names. m_getDataHandl lets one request run at a time, and
 * both reply handlers set it back to -1. A tap travels from the cell's block to topicTapped, which
 * either answers the picker's block and pops, or pushes the topic page.
 */
#include "community/HotTopicListVC.h"

#include "community/HotTopicCell.h"
#include "community/model/HotDynamicTopic.h"
#include "community/model/HotDynamicTopicData.h"
#include "community/model/KXRequestManager+Community.h"

#include "core/KXNamedScreen.h"
#include "core/kxl3.h"
#include "core/kxrefresh.h"
#include "core/kxscan.h"
#include "core/KXCommons.h"
#include "network/KXResponse.h"

#include "foundation/Error.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/RefreshFooter.h"
#include "ui/table/TableView.h"

namespace {

const QString kHotTopicListTopicScreen = QStringLiteral("NewFeedDetailVC");
const QString kHotTopicListTopicProperty = QStringLiteral("topicDictionary");
// No picture: the message alone.
constexpr int kHotTopicListEmptyType = -1;
constexpr double kHotTopicListBarsHeight = 64;

// Null when the table is gone or has no footer of this type, so callers check before use.
ui::RefreshFooter *hotTopicListFooter(ui::TableView *table)
{
    return table ? dynamic_cast<ui::RefreshFooter *>(table->refreshFooter()) : nullptr;
}

} // namespace

HotTopicListVC::HotTopicListVC() = default;

HotTopicListVC::~HotTopicListVC() = default;

void HotTopicListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    initData();
    configSubViews();
    fetchDataWithPage(m_page);
}

void HotTopicListVC::initData()
{
    m_page = 1;
    m_hotTopicArray.clear();
}

void HotTopicListVC::configSubViews()
{
    const ui::Rect screen = ui::Screen::bounds();
    // The height leaves out 64 points for the bars: a 667-point screen gives a 603-point table.
    m_tableView = new ui::TableView(ui::Rect(0, 0, screen.width(), screen.height() - kHotTopicListBarsHeight),
                                    ui::TableViewStyle::Plain);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    // The weak pointer turns null when the screen is destroyed, so a late callback does nothing.
    // m_page is read when the footer fires, not now, so each pull-up asks for the current page.
    const QPointer<HotTopicListVC> self(this);
    kxrefresh::addFooterWithCallback(m_tableView, [self] {
        if (self)
            self->fetchDataWithPage(self->m_page);
    });
    m_tableView->addSubview(getPlaceHolderViewWithType(kHotTopicListEmptyType, EmptyMessage, QString()));
    setPlaceHolderViewShown(false);
    m_tableView->setTableFooterView(new ui::View());
    m_tableView->registerCellClass<HotTopicCell>(CellIdentifier);
}

void HotTopicListVC::fetchDataWithPage(qint64 n)
{
    // A pull-up while a page is on its way would list that page twice.
    if (m_getDataHandl != -1)
        return;
    // Only the first page shows the loading toast.
    if (n == 1)
        ui::Toast::show();
    const QPointer<HotTopicListVC> self(this);
    m_getDataHandl = KXRequestManagerTemp::hotDynamicTopicListWithPage(
        QString::number(n),
        [self](const KXResponse &response, int) {
            if (self)
                self->pageArrived(response.as<HotDynamicTopic>());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->pageFailed(error.localizedDescription());
        });
}

void HotTopicListVC::pageArrived(const std::shared_ptr<HotDynamicTopic> &reply)
{
    // Cleared first, because fetchDataWithPage refuses to start while a handle is held.
    m_getDataHandl = -1;
    ui::Toast::dismiss();
    kxrefresh::footerEndRefreshing(m_tableView);
    ui::RefreshFooter *footer = hotTopicListFooter(m_tableView);
    if (reply && !reply->data.isNull()) {
        // Pages are appended in order of arrival, and m_page moves on only after a reply with
        // data.
        for (const auto &topic : reply->data.records())
            m_hotTopicArray.push_back(topic);
        // A missing total counts as 0, so the list ends with this page.
        const qint64 total = KXCommons::judgeNil(reply->total_size)
                                 ? 0
                                 : kxscan::leadingInteger<qint64>(reply->total_size);
        // m_page names the next page to ask for. With a total of 45 and pages of 20, the list
        // holds 20, then 40, and moves on to page 3; that one brings it to 45, and the footer
        // reports the end.
        if (!m_hotTopicArray.empty() && qint64(m_hotTopicArray.size()) < total)
            ++m_page;
        else if (footer)
            footer->endRefreshingWithNoMoreData();
    } else if (footer) {
        // A reply without data leaves m_page alone, so the next pull-up repeats the same page.
        footer->resetNoMoreData();
    }
    if (m_tableView)
        m_tableView->reloadData();
    // Decided by the whole array, so an empty later page doesn't cover topics already listed.
    setPlaceHolderViewShown(m_hotTopicArray.empty());
}

void HotTopicListVC::pageFailed(const QString &message)
{
    m_getDataHandl = -1;
    ui::Toast::showError(message);
    kxrefresh::footerEndRefreshing(m_tableView);
    // While m_page is 1 a retry button is offered. When a later page fails, the rows and m_page
    // stay as they are, and another pull-up asks for that page again.
    if (m_page == 1) {
        const QPointer<HotTopicListVC> self(this);
        kxl3::addNoDataButtonWithSEL(this, [self] {
            if (self)
                self->fetchDataWithPage(1);
        });
    }
}

int HotTopicListVC::numberOfRows(ui::TableView &, int)
{
    // Rounds up so that an odd last topic gets its own row: 5 topics make 3 rows, none make 0.
    return int((m_hotTopicArray.size() + 1) / 2);
}

ui::TableViewCell *HotTopicListVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = dynamic_cast<HotTopicCell *>(tableView.dequeueReusableCell(CellIdentifier, indexPath));
    if (!cell)
        cell = new HotTopicCell(ui::TableViewCellStyle::Default, CellIdentifier);
    // Row 2 starts at topic 4; with 5 topics the bound on size leaves one in the pair, and the
    // cell clears its right half.
    const size_t first = size_t(indexPath.row) * 2;
    Topics pair;
    for (size_t i = first; i < first + 2 && i < m_hotTopicArray.size(); ++i)
        pair.push_back(m_hotTopicArray[i]);
    // Topics is exactly the vector type the cell casts to; another container would be ignored.
    cell->setData(pair);
    const QPointer<HotTopicListVC> self(this);
    // Set on each use, for new and reused cells alike, and held weakly because a cell's block must
    // not rely on the screen being alive.
    cell->setHotTopic([self](HotTopicCell *, const std::shared_ptr<HotDynamicTopicData> &topic) {
        if (self)
            self->topicTapped(topic);
    });
    return cell;
}

std::optional<double> HotTopicListVC::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    // The height is the same for every record, so an empty one will do.
    return HotTopicCell::cellHeight({});
}

void HotTopicListVC::topicTapped(const std::shared_ptr<HotDynamicTopicData> &topic)
{
    if (m_hotTopic) {
        // Popping may end this screen: the block goes first, from a copy.
        const HotTopicBlock block = m_hotTopic;
        block(topic);
        if (ui::NavigationController *navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        return;
    }
    // The topic page makes its FeedDynamicTopicData from the dictionary.
    KXNamedScreen::push(navigationController(), kHotTopicListTopicScreen,
                        {{kHotTopicListTopicProperty, topic->jsonDictionary()}});
}
