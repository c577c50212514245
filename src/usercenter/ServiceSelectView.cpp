/*
 * Keeps a left and a right table in step and marks the current choice in both. Each setter of the
 * list or the choice runs configureDatasource, which looks for the choice, fills the row arrays
 * and flags one region if there is one. The flag is used up when bigCell builds that region's
 * cell: it selects the row and reloads the right column, where detailCell selects the chosen
 * server. A tap on the left swaps the servers on the right, and a tap on the right ends in
 * serverDidSelect. The match starts afresh each time, so these setters may come in any order.
 */
#include "usercenter/ServiceSelectView.h"

#include "usercenter/ServerSelectCell.h"
#include "usercenter/model/ServerList.h"

#include "widgets/ServerListDataChildren.h"
#include "widgets/SingleTableCell.h"

#include "core/kxconfig.h"

#include "foundation/Dispatch.h"

namespace {

const QString kSeparatorKey = QStringLiteral("L1");

template <class R>
std::vector<std::shared_ptr<R>> recordsOf(const KXArrayOf<R> &array)
{
    return array.records();
}

} // namespace

ServiceSelectView::ServiceSelectView(const ui::Rect &frame, double bigServerTatableWidth)
    : ui::View(frame), m_bigWidth(bigServerTatableWidth)
{
    m_bigServerTableView = new ui::TableView(ui::Rect(0, 0, m_bigWidth, frame.height()));
    m_separator = new ui::View(ui::Rect(m_bigWidth, 0, SeparatorWidth, frame.height()));
    kxconfig::setConfigBackground(m_separator, kSeparatorKey);
    const double detailX = m_bigWidth + SeparatorWidth;
    // A left column wider than the frame would make this width negative, so it stops at 0. A frame
    // 320 wide with a left column of 100 leaves 219.5.
    m_detailServerTableView =
        new ui::TableView(ui::Rect(detailX, 0, std::max(0.0, frame.width() - detailX), frame.height()));
    for (ui::TableView *table : {m_bigServerTableView.data(), m_detailServerTableView.data()}) {
        table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
        table->setBackgroundColor(Qt::transparent);
        table->setDataSource(this);
        table->setDelegate(this);
    }
    // No empty rows drawn below the servers.
    m_detailServerTableView->setTableFooterView(new ui::View());
    addSubview(m_bigServerTableView);
    addSubview(m_separator);
    addSubview(m_detailServerTableView);
}

ServiceSelectView::~ServiceSelectView()
{
    // The tables were given this object as a plain pointer, so it is taken back before the object
    // goes. The QPointer of a table already deleted is null.
    for (ui::TableView *table : {m_bigServerTableView.data(), m_detailServerTableView.data()}) {
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    }
}

void ServiceSelectView::setServerList(const std::shared_ptr<ServerList> &list)
{
    if (list && !list->data.isNull())
        m_bigServerArr = recordsOf(list->data);
    configureDatasource();
}

void ServiceSelectView::setSelectServerId(const QString &serverId)
{
    m_selectServerId = serverId;
    configureDatasource();
}

void ServiceSelectView::setSelectArray(const QStringList &names)
{
    m_selectArray = names;
    configureDatasource();
}

// Starts by clearing the flag of every region, so that the one configureDatasource sets afterwards
// is the only one on. Returns the indexes of the first fit, with -1 for what was not found.
ServiceSelectView::Match ServiceSelectView::matchChoice()
{
    for (const Region &region : m_bigServerArr)
        region->isSelected = false;
    const bool byId = !m_selectServerId.isNull();
    // Names count only as a complete pair. With an id given they are not looked at, even if no
    // server has that id.
    if (!byId && m_selectArray.size() != 2)
        return {};
    // By id the search goes on through the regions until a server fits: an id held by the third
    // server of the second region gives {1, 2}. By name only the first region of that name is
    // searched.
    for (int i = 0; i < int(m_bigServerArr.size()); ++i) {
        const Region &region = m_bigServerArr[size_t(i)];
        if (!byId && region->name != m_selectArray.at(0))
            continue;
        const auto servers = recordsOf(region->children);
        for (int j = 0; j < int(servers.size()); ++j) {
            const bool same = byId ? servers[size_t(j)]->id == m_selectServerId
                                   : servers[size_t(j)]->name == m_selectArray.at(1);
            if (same)
                return {i, j};
        }
        // A region matched by name stays chosen without a server of that name.
        if (!byId)
            return {i, -1};
    }
    return {};
}

void ServiceSelectView::configureDatasource()
{
    const Match match = matchChoice();
    // The rows of an earlier choice must not mark a server the new one does not name.
    m_selectedIndexs.clear();
    // The servers are replaced before either table reloads, because numberOfRows and detailCell
    // take the right column's rows from m_subServerArr.
    if (match.region >= 0) {
        const Region &region = m_bigServerArr[size_t(match.region)];
        region->isSelected = true;
        m_subServerArr = recordsOf(region->children);
    }
    m_bigServerTableView->reloadData();
    reloadDetail();
    if (match.region >= 0) {
        const ui::IndexPath left = ui::IndexPath::forRow(match.region, 0);
        // The flagged row is selected only when bigCell builds its cell, so a region far down the
        // list has to be brought into view.
        m_bigServerTableView->scrollToRow(left, ui::TableViewScrollPosition::Middle, false);
        if (match.server >= 0)
            m_selectedIndexs = {left, ui::IndexPath::forRow(match.server, 0)};
    } else if (!m_bigServerArr.empty()) {
        // Without a match the first region is chosen, and no server. The left table was reloaded
        // before this flag was set, so it is reloaded again for bigCell to see it.
        m_bigServerArr.front()->isSelected = true;
        showServersOf(m_bigServerArr.front());
        m_bigServerTableView->reloadData();
    }
}

void ServiceSelectView::showServersOf(const Region &region)
{
    if (!region || !region->hasChildrenList())
        return;
    m_subServerArr = recordsOf(region->children);
    reloadDetail();
}

// The selection is cleared before the reload because detailCell selects the chosen server as the
// rows are rebuilt; clearing afterwards could undo that.
void ServiceSelectView::reloadDetail()
{
    // A row selected under another region must not stay selected.
    m_detailServerTableView->selectRow(std::nullopt, false, ui::TableViewScrollPosition::None);
    m_detailServerTableView->reloadData();
}

void ServiceSelectView::serverDidSelect(const ui::IndexPath &indexPath)
{
    // didSelectRow calls this after a delay, so the row is checked against the servers held by
    // now.
    const int row = indexPath.row;
    if (row < 0 || size_t(row) >= m_subServerArr.size())
        return;
    // The region comes from the left column's selection at the moment of the report. It stays null
    // when no row is selected there, and the block has to expect that.
    Region region;
    if (const auto left = m_bigServerTableView->indexPathForSelectedRow();
        left && left->row >= 0 && size_t(left->row) < m_bigServerArr.size())
        region = m_bigServerArr[size_t(left->row)];
    if (m_selectServer)
        m_selectServer(m_subServerArr[size_t(row)], region);
}

void ServiceSelectView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double height = frame().height();
    const double detailX = m_bigWidth + SeparatorWidth;
    m_bigServerTableView->setFrame(ui::Rect(0, 0, m_bigWidth, height));
    m_separator->setFrame(ui::Rect(m_bigWidth, 0, SeparatorWidth, height));
    // The left column and the separator keep their widths, so a change in the view's width goes to
    // the servers' column alone.
    m_detailServerTableView->setFrame(ui::Rect(detailX, 0, std::max(0.0, frame().width() - detailX), height));
}

int ServiceSelectView::numberOfRows(ui::TableView &tableView, int)
{
    // One object serves both tables, so the table's address tells which array is meant; a table
    // other than the left one counts as the right.
    return int(&tableView == m_bigServerTableView ? m_bigServerArr.size() : m_subServerArr.size());
}

ui::TableViewCell *ServiceSelectView::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    return &tableView == m_bigServerTableView ? bigCell(tableView, indexPath.row) : detailCell(tableView, indexPath.row);
}

ui::TableViewCell *ServiceSelectView::bigCell(ui::TableView &tableView, int row)
{
    auto *cell = dynamic_cast<ServerSelectCell *>(tableView.dequeueReusableCell(BigCellIdentifier));
    if (!cell)
        cell = new ServerSelectCell(ui::TableViewCellStyle::Default, BigCellIdentifier);
    if (row < 0 || size_t(row) >= m_bigServerArr.size())
        return cell;
    const Region &region = m_bigServerArr[size_t(row)];
    cell->setData(region);
    // Clearing the flag means that a cell built again later, after scrolling for instance, does
    // not take the selection back from a region the user has tapped since.
    if (region->isSelected) {
        // The flag selects the row once.
        region->isSelected = false;
        tableView.selectRow(ui::IndexPath::forRow(row, 0), false, ui::TableViewScrollPosition::Middle);
        // The row test in isChosenServerRow needs the left row to be selected, so the right column
        // is reloaded now that it is.
        reloadDetail();
    }
    return cell;
}

// The row must already be checked against m_subServerArr, as detailCell does, because it is used
// as an index here.
bool ServiceSelectView::isChosenServerRow(int row) const
{
    if (!m_selectServerId.isNull() && m_subServerArr[size_t(row)]->id == m_selectServerId)
        return true;
    if (m_selectedIndexs.size() != 2 || m_selectedIndexs.back().row != row)
        return false;
    // A row number alone would mark, say, the third server of every region, so the pair counts
    // only while its own region is selected on the left.
    const auto left = m_bigServerTableView->indexPathForSelectedRow();
    return left && *left == m_selectedIndexs.front();
}

ui::TableViewCell *ServiceSelectView::detailCell(ui::TableView &tableView, int row)
{
    auto *cell = dynamic_cast<SingleTableCell *>(tableView.dequeueReusableCell(DetailCellIdentifier));
    if (!cell)
        cell = new SingleTableCell(ui::TableViewCellStyle::Default, DetailCellIdentifier);
    if (row < 0 || size_t(row) >= m_subServerArr.size())
        return cell;
    cell->setData(m_subServerArr[size_t(row)]);
    if (isChosenServerRow(row))
        tableView.selectRow(ui::IndexPath::forRow(row, 0), false, ui::TableViewScrollPosition::Middle);
    return cell;
}

std::optional<double> ServiceSelectView::heightForRow(ui::TableView &tableView, const ui::IndexPath &)
{
    return &tableView == m_bigServerTableView ? ServerSelectCell::Height : DetailRowHeight;
}

void ServiceSelectView::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (&tableView == m_bigServerTableView) {
        if (indexPath.row >= 0 && size_t(indexPath.row) < m_bigServerArr.size())
            showServersOf(m_bigServerArr[size_t(indexPath.row)]);
        return;
    }
    fnd::Dispatch::after(ReportDelayMs, [this, indexPath] { serverDidSelect(indexPath); }, this);
}
