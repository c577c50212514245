#include "widgets/KXRefreshPager.h"

#include "core/KXRefreshFooter.h"
#include "core/KXRefreshHeader.h"
#include "widgets/kxblank.h"

#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"

#include <memory>

namespace {

const QString kRefreshPagerBlankImage = QStringLiteral("空白提示-加载失败");
const QString kRefreshPagerBlankMessage = QStringLiteral("没有找到符合的结果");

ui::RefreshFooter *refreshPagerFooter(ui::ScrollView *list)
{
    return qobject_cast<ui::RefreshFooter *>(list->refreshFooter());
}

} // namespace

KXRefreshPager::KXRefreshPager(ui::ScrollView *list, std::function<void()> reload)
    : blankImage(ui::imageNamed(kRefreshPagerBlankImage)),
      blankMessage(kRefreshPagerBlankMessage),
      m_list(list),
      m_reload(std::move(reload))
{
}

void KXRefreshPager::addRefreshHeader()
{
    if (m_list->refreshHeader())
        return;
    m_list->setRefreshHeader(KXRefreshHeader::headerWithRefreshingBlock([this] { loadFirstPage(); }));
}

void KXRefreshPager::addRefreshFooter()
{
    if (m_list->refreshFooter())
        return;
    m_list->setRefreshFooter(KXRefreshFooter::footerWithRefreshingBlock([this] { loadNextPage(); }));
}

void KXRefreshPager::refreshData()
{
    if (ui::RefreshComponent *header = m_list->refreshHeader())
        header->beginRefreshing();
}

bool KXRefreshPager::ask(unsigned index, std::function<void(const std::vector<std::any> &)> arrived,
                         std::function<void(const fnd::Error &)> failed)
{
    if (!m_request)
        return false;
    // The delegate calls one block once; the list may be gone by then.
    const QPointer<ui::ScrollView> list(m_list);
    const auto answered = std::make_shared<bool>(false);
    const auto fresh = [list, answered] { return list && !std::exchange(*answered, true); };
    return m_request(
        pageSize, index,
        [fresh, arrived = std::move(arrived)](const std::vector<std::any> &records) {
            if (fresh())
                arrived(records);
        },
        [fresh, failed = std::move(failed)](const fnd::Error &error) {
            if (fresh())
                failed(error);
        });
}

void KXRefreshPager::loadFirstPage()
{
    ++m_refreshGeneration;
    const bool asked = ask(
        0, [this](const std::vector<std::any> &records) { firstPageArrived(records); },
        [this](const fnd::Error &error) {
            if (ui::RefreshComponent *header = m_list->refreshHeader())
                header->endRefreshing();
            pageFailed(error);
        });
    if (!asked)
        m_list->refreshHeader()->endRefreshing();
}

void KXRefreshPager::loadNextPage()
{
    const unsigned index = pageIndex + 1;
    const unsigned generation = m_refreshGeneration;
    // A page asked before a newer refresh began belongs to rows that are gone:
    // appending it would show records out of place, so it is dropped.
    const auto stale = [this, generation] {
        if (generation == m_refreshGeneration)
            return false;
        if (ui::RefreshFooter *footer = refreshPagerFooter(m_list); footer && footer->isRefreshing())
            footer->endRefreshing();
        return true;
    };
    const bool asked = ask(
        index,
        [this, index, stale](const std::vector<std::any> &records) {
            if (!stale())
                nextPageArrived(index, records);
        },
        [this, stale](const fnd::Error &error) {
            if (stale())
                return;
            if (ui::RefreshComponent *footer = m_list->refreshFooter())
                footer->endRefreshing();
            pageFailed(error);
        });
    if (!asked)
        m_list->refreshFooter()->endRefreshing();
}

void KXRefreshPager::firstPageArrived(const std::vector<std::any> &records)
{
    pageIndex = 0;
    if (ui::RefreshComponent *header = m_list->refreshHeader())
        header->endRefreshing();
    dataArray = records;
    m_reload();
    addRefreshFooter();
    settleFooter(records.size());
    applyBlankRule(blankMessage);
}

void KXRefreshPager::nextPageArrived(unsigned index, const std::vector<std::any> &records)
{
    pageIndex = index;
    if (ui::RefreshComponent *footer = m_list->refreshFooter())
        footer->endRefreshing();
    dataArray.insert(dataArray.end(), records.begin(), records.end());
    m_reload();
    settleFooter(records.size());
    applyBlankRule(blankMessage);
}

void KXRefreshPager::pageFailed(const fnd::Error &error)
{
    const bool described =
        !error.isNull() && !error.userInfo().value(fnd::Error::LocalizedDescriptionKey).toString().isEmpty();
    const QString message = described ? error.localizedDescription() : blankMessage;
    applyBlankRule(message);
    if (!kxblank::blankView(m_list))
        ui::Toast::showError(message);
}

void KXRefreshPager::settleFooter(size_t received)
{
    ui::RefreshFooter *footer = refreshPagerFooter(m_list);
    if (!footer)
        return;
    // The delegate may have changed the page size before answering.
    if (received < pageSize)
        footer->endRefreshingWithNoMoreData();
    else
        footer->endRefreshing(); // also out of an earlier no-more-data
}

void KXRefreshPager::applyBlankRule(const QString &message)
{
    ui::RefreshComponent *footer = m_list->refreshFooter();
    if (allowShowBlank && dataArray.empty()) {
        if (footer)
            footer->setHidden(true);
        kxblank::showBlankWithImage(m_list, blankImage, blankTitle, message, {});
        return;
    }
    if (footer)
        footer->setHidden(false);
    kxblank::dismissBlank(m_list);
}
