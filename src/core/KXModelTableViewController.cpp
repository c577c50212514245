#include "core/KXModelTableViewController.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxscan.h"

#include "core/UCGetMoreCell.h"
#include "core/kxrefresh.h"

#include "ui/Screen.h"
#include "ui/View.h"

#include <cmath>
#include <iterator>

namespace {

const QString kMoreCellTextColorKey = QStringLiteral("T2");
const QString kEmptyPageSize = QStringLiteral("0");

} // namespace

// --- Creation and set-up ---------------------------------------------------------------

KXModelTableViewController::KXModelTableViewController(ui::ViewController *parentVC, const KXCellClass &cellClass,
                                                       bool desc, const QString &headerRefreshVersion)
    : m_headerRefreshVersion(headerRefreshVersion)
{
    if (parentVC) {
        const ui::Rect parentBounds = parentVC->view()->bounds();
        view()->setFrame(ui::Rect(0, 0, parentBounds.width(), parentBounds.height()));
        parentVC->view()->addSubview(view());
        parentVC->addChildViewController(this);
        didMoveToParentViewController(parentVC);
    }
    setCellClass(cellClass);
    setDesc(desc);
    setMoreCellTextColor(KXAppEngine::colorForColorKey(kMoreCellTextColorKey));
}

KXModelTableViewController::~KXModelTableViewController()
{
    // The table may stay in the screen's view after the list goes.
    if (auto *table = dynamic_cast<ui::TableView *>(viewIfLoaded())) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void KXModelTableViewController::loadView()
{
    setView(new ui::TableView(ui::Screen::bounds()));
}

void KXModelTableViewController::viewDidLoad()
{
    ui::TableView *table = tableView();
    table->setDataSource(this);
    table->setDelegate(this);
    table->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table->setBackgroundColor(Qt::transparent);
    kxrefresh::setHeaderRefreshVersion(table, m_headerRefreshVersion);
    kxrefresh::addHeaderWithTarget(table, this, [this] { headerRefereshData(); });
}

ui::TableView *KXModelTableViewController::tableView()
{
    return static_cast<ui::TableView *>(view());
}

UCGetMoreCell *KXModelTableViewController::moreCell() const
{
    return m_moreCell;
}

KXModelTableViewControllerDelegate *KXModelTableViewController::delegate() const
{
    return m_delegate.get();
}

void KXModelTableViewController::setDelegate(KXModelTableViewControllerDelegate *delegate)
{
    m_delegate.set(delegate);
}

void KXModelTableViewController::setCellClass(const KXCellClass &cellClass)
{
    m_cellClass = cellClass.isTableCellClass() ? cellClass : KXCellClass::plainCell();
    registCellClass(m_cellClass, CellIdentifier);
    if (!m_dataArray.empty())
        tableView()->reloadData();
}

void KXModelTableViewController::registCellClass(const KXCellClass &cellClass, const QString &identifier)
{
    if (ui::TableView::CellBuilder nib = cellClass.nib())
        tableView()->registerCell(identifier, std::move(nib));
}

void KXModelTableViewController::setNeedHeaderRefreshing(bool on)
{
    m_needHeaderRefreshing = on;
    if (on)
        kxrefresh::addHeaderWithTarget(tableView(), this, [this] { headerRefereshData(); });
    else
        kxrefresh::removeHeader(tableView());
}

void KXModelTableViewController::setMoreCellTextColor(const QColor &color)
{
    m_moreCellTextColor = color;
    if (m_moreCell && m_moreCell->tableView() == viewIfLoaded())
        m_moreCell->setTextColor(color);
}

// --- Loading -----------------------------------------------------------------------------------

void KXModelTableViewController::headerBeginRefreshing(bool animated)
{
    if (animated)
        kxrefresh::headerBeginRefreshing(tableView());
    else
        headerRefereshData();
}

void KXModelTableViewController::headerEndRefreshing()
{
    kxrefresh::headerEndRefreshing(tableView());
}

void KXModelTableViewController::headerRefereshData()
{
    if (m_isLoading)
        return; // the running load ends the animation when it finishes
    if (!ask<KXTableVCGetData>()) {
        headerEndRefreshing();
        return;
    }
    std::any last;
    if (m_desc)
        last = m_dataArray.empty() ? std::any() : m_dataArray.front();
    else
        m_page = 1;
    askForPage(m_page, last, true);
}

void KXModelTableViewController::footerRefreshing()
{
    if (!m_isLoading && listSizeValue() > 0) {
        if (ask<KXTableVCGetData>())
            askForPage(m_page, lastItem(), false);
        return;
    }
    endFooterRefreshing();
    m_isLoading = false;
    if (m_needMore)
        tableView()->reloadData();
    else
        setMoreCellNoMore(true);
}

void KXModelTableViewController::askForPage(unsigned page, const std::any &last, bool fromTop)
{
    KXTableVCGetData *loader = ask<KXTableVCGetData>();
    if (!loader)
        return;
    m_isLoading = true;
    m_getDataFromTop = fromTop;
    loader->tableVCGetDataWithLastItemPageDesc(*this, last, page, m_desc);
}

void KXModelTableViewController::endFooterRefreshing()
{
    kxrefresh::footerEndRefreshing(tableView());
}

void KXModelTableViewController::setMoreCellNoMore(bool noMore)
{
    if (m_moreCell)
        m_moreCell->setNeedNoMore(noMore);
}

// --- Answering a page -----------------------------------------------------------------------------

int KXModelTableViewController::listSizeValue() const
{
    return kxscan::leadingInteger<int>(m_listSize);
}

void KXModelTableViewController::takePageSize(const QVariant &onePageCount, qsizetype recordCount)
{
    m_listSize = KXCommons::judgeNil(onePageCount) ? kEmptyPageSize : KXCommons::getRealString(onePageCount);
    const int size = listSizeValue();
    // Compared unsigned, as the page size always was: a negative size is never a full page.
    m_needMore = size != 0 && quint64(recordCount) >= quint64(qint64(size));
}

void KXModelTableViewController::addDataArray(const std::vector<std::any> &records, const QVariant &onePageCount)
{
    addDataArray(std::vector<std::any>(records), onePageCount);
}

void KXModelTableViewController::addDataArray(std::vector<std::any> &&records, const QVariant &onePageCount)
{
    const bool empty = records.empty();
    takePageSize(onePageCount, qsizetype(records.size()));
    if (m_page == 1)
        m_dataArray.clear();

    if (m_desc) {
        m_dataArray.insert(m_dataArray.begin(), std::make_move_iterator(records.begin()),
                           std::make_move_iterator(records.end()));
        reloadData();
        if (!m_needMore)
            kxrefresh::removeHeader(tableView()); // no older pages
    } else if (!empty) {
        if (m_dataArray.empty())
            m_dataArray = std::move(records);
        else
            m_dataArray.insert(m_dataArray.end(), std::make_move_iterator(records.begin()),
                               std::make_move_iterator(records.end()));
        reloadData();
    } else {
        endFooterRefreshing();
        headerEndRefreshing();
        m_isLoading = false;
        setMoreCellNoMore(true);
        if (m_getDataFromTop)
            tableView()->reloadData();
    }

    if (listSizeValue() != 0 && !empty)
        ++m_page;
}

void KXModelTableViewController::resetDataArray(const std::vector<std::any> &records, const QVariant &onePageCount)
{
    m_page = 1;
    takePageSize(onePageCount, qsizetype(records.size()));
    m_dataArray = records;
    if (m_desc && !m_needMore)
        kxrefresh::removeHeader(tableView());
    reloadDataNeedEndRefreshing(false);
}

void KXModelTableViewController::reloadData()
{
    m_isLoading = false;
    reloadDataNeedEndRefreshing(true);
}

void KXModelTableViewController::reloadDataNeedEndRefreshing(bool endRefreshing)
{
    ui::TableView *table = tableView();
    if (endRefreshing) {
        headerEndRefreshing();
        endFooterRefreshing();
    }
    if (auto *source = ask<KXTableVCArrayFor>())
        m_dataArray = source->arrayFortableVC(*this);
    table->reloadData();
    // A history opens at its newest entry.
    if (m_desc && m_page == 1 && !m_dataArray.empty()) {
        table->layoutIfNeeded();
        const int section = numberOfSections(*table) - 1;
        const int rows = section >= 0 ? numberOfRows(*table, section) : 0;
        if (rows > 0)
            table->scrollToRow(ui::IndexPath::forRow(rows - 1, section), ui::TableViewScrollPosition::Bottom, false);
    }
}

// --- Records ---------------------------------------------------------------------------------------

void KXModelTableViewController::clear()
{
    m_dataArray.clear();
    m_page = 1;
    tableView()->reloadData();
}

void KXModelTableViewController::deleteItemAtIndex(unsigned index)
{
    if (index >= m_dataArray.size())
        return;
    m_dataArray.erase(m_dataArray.begin() + index);
    tableView()->reloadData();
}

std::any KXModelTableViewController::getCellDataItem(const ui::IndexPath &indexPath) const
{
    const std::any *item = cellDataItemAt(indexPath);
    return item ? *item : std::any();
}

const std::any *KXModelTableViewController::cellDataItemAt(const ui::IndexPath &indexPath) const
{
    if (indexPath.section != 0 || indexPath.row < 0 || size_t(indexPath.row) >= m_dataArray.size())
        return nullptr;
    return &m_dataArray[size_t(indexPath.row)];
}

void KXModelTableViewController::removeItemAtIndexPath(const ui::IndexPath &indexPath)
{
    if (indexPath.row >= 0)
        deleteItemAtIndex(unsigned(indexPath.row));
}

// --- Rows and cells ----------------------------------------------------------------------------------

int KXModelTableViewController::numberOfSections(ui::TableView &)
{
    return 1;
}

int KXModelTableViewController::numberOfRows(ui::TableView &, int)
{
    const int records = int(m_dataArray.size());
    const bool moreRow = !m_desc && records > 0 && listSizeValue() > 0;
    return records + (moreRow ? 1 : 0);
}

ui::TableViewCell *KXModelTableViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (auto *told = ask<KXTableVCCellForRow>())
        told->tableVCCellForRowAtIndexPath(*this, indexPath);
    const std::any *item = cellDataItemAt(indexPath);
    if (!item || !item->has_value())
        return makeMoreCell();
    // The cell keeps its own copy; the screen's answers below may change the records.
    return recordCell(tableView, indexPath, *item);
}

ui::TableViewCell *KXModelTableViewController::recordCell(ui::TableView &tableView, const ui::IndexPath &indexPath,
                                                          std::any item)
{
    KXCellClass named;
    const KXCellClass *cls = &m_cellClass;
    ui::TableViewCell *cell = nullptr;
    if (auto *namer = ask<KXTableVCCellClassForRow>()) {
        QString identifier;
        named = namer->tableVCCellClassForRowAtIndexPathItemIdentifier(*this, indexPath, item, identifier);
        cls = &named;
        if (identifier.isEmpty())
            identifier = CellIdentifier;
        if (!named.isTableCellClass())
            return new ui::TableViewCell(ui::TableViewCellStyle::Default, CellIdentifier);
        cell = tableView.dequeueReusableCell(identifier);
        if (!cell) {
            if (ui::TableView::CellBuilder nib = named.nib())
                cell = nib(identifier);
        }
        if (!cell)
            cell = named.create(identifier);
    } else {
        cell = tableView.dequeueReusableCell(CellIdentifier);
        if (!cell)
            cell = m_cellClass.create(CellIdentifier);
    }
    if (auto *content = ask<KXTableVCSetContent>())
        content->tableVCSetContentCellIndexPath(*this, item, cell, indexPath);
    cls->setData(cell, std::move(item));
    return cell;
}

UCGetMoreCell *KXModelTableViewController::makeMoreCell()
{
    auto *cell = new UCGetMoreCell(ui::TableViewCellStyle::Default, MoreCellIdentifier);
    m_moreCell = cell;
    cell->setNeedNoMore(!m_needMore);
    cell->setTextColor(m_moreCellTextColor);
    cell->setHidden(m_hideMoreCell);
    return cell;
}

std::optional<double> KXModelTableViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const std::any *item = cellDataItemAt(indexPath);
    if (!item || !item->has_value())
        return UCGetMoreCell::cellHeight(std::any());
    const double height = recordHeight(indexPath, *item);
    return std::isnan(height) ? 0 : height;
}

double KXModelTableViewController::recordHeight(const ui::IndexPath &indexPath, const std::any &item)
{
    if (auto *sizer = ask<KXTableVCHeightForRow>())
        return sizer->tableVCHeightForRowAtIndexPathItem(*this, indexPath, item);
    if (auto *namer = ask<KXTableVCCellClassForRow>()) {
        QString identifier;
        const KXCellClass cls = namer->tableVCCellClassForRowAtIndexPathItemIdentifier(*this, indexPath, item,
                                                                                        identifier);
        return cls.isTableCellClass() ? cls.cellHeight(item) : KXCellClass::plainCell().cellHeight(item);
    }
    return m_cellClass.cellHeight(item);
}

void KXModelTableViewController::willDisplayCell(ui::TableView &, ui::TableViewCell &cell, const ui::IndexPath &)
{
    auto *more = dynamic_cast<UCGetMoreCell *>(&cell);
    if (!more)
        return;
    // The table shows every cell it places; a hidden load-more row stays hidden.
    more->setHidden(m_hideMoreCell);
    // Asks again each time the row comes into view, loading or not: the
    // delegate's busy request handle keeps that from sending twice.
    if (more->frame().height() != 0 && !more->needNoMore())
        askForPage(m_page, lastItem(), false);
}

// --- Selection, editing, sections, scrolling ------------------------------------------------------------

void KXModelTableViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    const std::any item = getCellDataItem(indexPath);
    if (!item.has_value())
        return;
    if (auto *selected = ask<KXTableVCDidSelectRow>())
        selected->tableVCDidSelectRowAtIndexPathCellItem(*this, indexPath, tableView.cellForRow(indexPath), item);
}

bool KXModelTableViewController::canEditRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const std::any item = getCellDataItem(indexPath);
    auto *editable = ask<KXTableVCCanEditRow>();
    return item.has_value() && editable
           && editable->tableVCCanEditRowAtIndexPathCellItem(*this, indexPath, tableView.cellForRow(indexPath), item);
}

void KXModelTableViewController::commitEditingStyle(ui::TableView &tableView, ui::TableViewCellEditingStyle,
                                                    const ui::IndexPath &indexPath)
{
    const std::any item = getCellDataItem(indexPath);
    auto *deleter = ask<KXTableVCDeleteRow>();
    if (!item.has_value() || !deleter)
        return;
    if (deleter->tableVCDeleteRowAtIndexPathCellItem(*this, indexPath, tableView.cellForRow(indexPath), item))
        removeItemAtIndexPath(indexPath);
}

std::optional<double> KXModelTableViewController::heightForHeaderInSection(ui::TableView &, int)
{
    auto *sizer = ask<KXTableVCSectionHeaderHeight>();
    return sizer ? sizer->sectionHeaderHeight(0) : 0;
}

std::optional<double> KXModelTableViewController::heightForFooterInSection(ui::TableView &, int)
{
    auto *sizer = ask<KXTableVCSectionFooterHeight>();
    return sizer ? sizer->sectionFooterHeight(0) : 0;
}

ui::View *KXModelTableViewController::viewForHeaderInSection(ui::TableView &, int section)
{
    auto *header = ask<KXTableVCSectionHeader>();
    return header ? header->sectionHeaderindexPath(section) : nullptr;
}

ui::View *KXModelTableViewController::viewForFooterInSection(ui::TableView &, int section)
{
    auto *footer = ask<KXTableVCSectionFooter>();
    return footer ? footer->sectionFooterindexPath(section) : nullptr;
}

void KXModelTableViewController::scrollViewWillBeginDragging(ui::ScrollView &)
{
    if (auto *told = ask<KXTableVCScrollViewWillBeginDragging>())
        told->tableVCScrollViewWillBeginDragging(*this);
}

void KXModelTableViewController::scrollViewDidScroll(ui::ScrollView &)
{
    if (auto *told = ask<KXTableVCScrollViewDidScroll>())
        told->tableVCScrollViewDidScroll(*this);
}

void KXModelTableViewController::scrollViewDidEndDragging(ui::ScrollView &scrollView, bool)
{
    if (!m_desc) {
        const double content = scrollView.contentSize().height;
        const double frame = scrollView.frame().height();
        const double offset = scrollView.contentOffset().y;
        const bool fires = content < frame ? offset > DragPastTopOfShortList : offset + frame + DragPastEnd > content;
        if (fires) {
            setMoreCellNoMore(false);
            footerRefreshing();
        }
    }
    if (auto *told = ask<KXTableVCScrollDidEndScroll>())
        told->tableVCScrollDidEndScroll(*this);
}
