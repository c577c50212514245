#include "video/KXVideoListTableViewVC.h"

#include "video/KXRequestManager+Video.h"
#include "video/KXVideoListModel.h"
#include "video/Sub.h"
#include "video/VideoListController.h"
#include "video/VideoPostOpener.h"

#include "core/kxconfig.h"
#include "network/KXResponse.h"

#include "ui/controllers/NavigationController.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kPageBackgroundKey = QStringLiteral("B3");

using RecommendRow = KXVideoListRecommendCell::Row;
using GridRow = KXVideoListItemCell::Row;

const QString kFirstPageLastId = QStringLiteral("");

// The id the next page follows: that of the last record of the last row; ""
// asks for the first page (a missing id would be screened and logged as a
// faulty parameter on every first load).
QString videoPageLastId(const std::any &lastRow)
{
    if (const auto *row = std::any_cast<RecommendRow>(&lastRow))
        return row->empty() || !row->back() ? kFirstPageLastId : row->back()->id;
    if (const auto *row = std::any_cast<GridRow>(&lastRow))
        return row->empty() || !row->back() ? kFirstPageLastId : row->back()->id;
    return kFirstPageLastId;
}

// A row's cell is given the page's handlers the first time it shows a row
// and keeps them as it is reused: they hold nothing of the row.
template <class Item>
bool itemsWired(const std::vector<Item *> &items)
{
    return !items.empty() && items.front()->itemClicked();
}

} // namespace

KXVideoListTableViewVC::KXVideoListTableViewVC() = default;

KXVideoListTableViewVC::~KXVideoListTableViewVC()
{
    if (m_tableVC)
        m_tableVC->setDelegate(nullptr);
}

void KXVideoListTableViewVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_getDataHandl = -1;
    m_shouldLoadMore = true;
    m_tableVC = new KXModelTableViewController(this, registCell());
    m_tableVC->setDelegate(this);
    // The list installs its pull-to-refresh header as its view loads; asking
    // for it again would only build a second one in its place.
    // The page's own colour under the rows: an opaque table scrolls by
    // moving what is painted, not by painting every row again.
    kxconfig::setConfigBackground(m_tableVC->tableView(), kPageBackgroundKey);
    if (!m_isRecommendTable)
        m_tableVC->setHideMoreCell(true);
    m_tableVC->headerBeginRefreshing(false);
}

KXCellClass KXVideoListTableViewVC::registCell()
{
    m_lineCount = m_isRecommendTable ? KXVideoListRecommendCell::ItemsPerRow : KXVideoListItemCell::ItemsPerRow;
    return m_isRecommendTable ? KXCellClass::of<KXVideoListRecommendCell>() : KXCellClass::of<KXVideoListItemCell>();
}

void KXVideoListTableViewVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC,
                                                                const std::any &lastItem, unsigned, bool)
{
    // The running request ends the list's loading mark when it answers.
    if (m_getDataHandl != -1)
        return;
    const bool furtherPage = lastItem.has_value();
    if (furtherPage && (!m_isRecommendTable || !m_shouldLoadMore)) {
        tableVC.reloadData();
        return;
    }
    if (!furtherPage && m_isRecommendTable) {
        tableVC.setHideMoreCell(false);
        m_shouldLoadMore = true;
    }
    getData(videoPageLastId(lastItem));
}

void KXVideoListTableViewVC::getData(const QString &lastId)
{
    QPointer<KXVideoListTableViewVC> self(this);
    auto answered = std::make_shared<bool>(false);
    const bool recommend = m_isRecommendTable;
    KXSuccess success = [self, answered, recommend](const KXResponse &response, int) {
        *answered = true;
        if (!self || !self->m_tableVC)
            return;
        self->m_getDataHandl = -1;
        if (recommend)
            self->recommendAnswered(response.as<KXVideoListModel>());
        else
            self->gridAnswered(response.as<Sub>());
    };
    KXFailure failure = [self, answered](const fnd::Error &, int) {
        *answered = true;
        if (!self || !self->m_tableVC)
            return;
        self->m_getDataHandl = -1;
        self->m_tableVC->reloadData();
    };
    const int handle = recommend
                           ? KXRequestManagerVideo::videoList(m_videoListId, lastId, std::move(success), std::move(failure))
                           : KXRequestManagerVideo::videoGetSub(m_videoListId, std::move(success), std::move(failure));
    // A reply from the cache may have answered already.
    if (!*answered)
        m_getDataHandl = handle;
}

void KXVideoListTableViewVC::recommendAnswered(const std::shared_ptr<KXVideoListModel> &page)
{
    std::vector<std::any> rows;
    QString listSize;
    if (page) {
        rows = makeDataArray(page->data.records(), m_lineCount);
        listSize = page->list_size;
    }
    m_tableVC->addDataArray(std::move(rows), listSize);
    const std::vector<KXVidioListRecommentItemView::Record> shown = seperateDataArray(m_tableVC->dataArray());
    if (qsizetype(shown.size()) < m_tableVC->listSize().toLongLong()) {
        m_tableVC->setHideMoreCell(true);
        m_shouldLoadMore = false;
    }
}

void KXVideoListTableViewVC::gridAnswered(const std::shared_ptr<Sub> &page)
{
    std::vector<std::any> rows;
    QString listSize;
    if (page) {
        rows = makeDataArray(page->data.records(), m_lineCount);
        listSize = page->list_size;
    }
    m_tableVC->addDataArray(std::move(rows), listSize);
}

std::vector<KXVidioListRecommentItemView::Record> KXVideoListTableViewVC::seperateDataArray(
    const std::vector<std::any> &rows)
{
    std::vector<KXVidioListRecommentItemView::Record> records;
    for (const std::any &row : rows)
        if (const auto *items = std::any_cast<RecommendRow>(&row))
            for (const auto &item : *items)
                if (item)
                    records.push_back(item);
    return records;
}

void KXVideoListTableViewVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                            ui::TableViewCell *cell, const ui::IndexPath &)
{
    if (auto *recommend = dynamic_cast<KXVideoListRecommendCell *>(cell)) {
        if (itemsWired(recommend->itemArray()))
            return;
        QPointer<KXVideoListTableViewVC> self(this);
        recommend->setItemClicked([self](const KXVidioListRecommentItemView::Record &record) {
            if (self)
                self->openPost(record);
        });
    } else if (auto *grid = dynamic_cast<KXVideoListItemCell *>(cell)) {
        if (itemsWired(grid->itemArray()))
            return;
        QPointer<KXVideoListTableViewVC> self(this);
        grid->setItemClicked([self](const KXVideoListItemView::Record &subject) {
            if (self)
                self->openSubject(subject);
        });
    }
}

void KXVideoListTableViewVC::openPost(const KXVidioListRecommentItemView::Record &record)
{
    if (record)
        VideoPostOpener::openWithRecord(navigationController(), record, record->type, record->id);
}

void KXVideoListTableViewVC::openSubject(const KXVideoListItemView::Record &subject)
{
    if (!subject)
        return;
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *screen = new VideoListController();
    screen->setSubData(subject);
    navigation->pushViewController(screen, true);
}
