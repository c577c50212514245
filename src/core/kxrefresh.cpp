#include "core/kxrefresh.h"

#include "core/KXRefreshFooter.h"
#include "core/KXRefreshHeader.h"
#include "core/ZIdovuvRefreshGifHeader.h"

#include "ui/scroll/RefreshComponent.h"
#include "ui/scroll/RefreshFooter.h"
#include "ui/scroll/RefreshStateHeader.h"
#include "ui/scroll/ScrollView.h"

namespace {

const char kHeaderRefreshVersionKey = 0; // "headerRefreshVersion"

} // namespace

namespace kxrefresh {

QString headerRefreshVersion(const ui::ScrollView *scrollView)
{
    if (!scrollView)
        return {};
    const std::any *version = scrollView->attachedObject(&kHeaderRefreshVersionKey);
    const QString *text = version ? std::any_cast<QString>(version) : nullptr;
    return text ? *text : QString();
}

void setHeaderRefreshVersion(ui::ScrollView *scrollView, const QString &version)
{
    if (!scrollView)
        return;
    scrollView->setAttachedObject(&kHeaderRefreshVersionKey, version.isNull() ? std::any() : std::any(version));
}

void addHeaderWithTarget(ui::ScrollView *scrollView, QObject *target, std::function<void()> action)
{
    if (!scrollView)
        return;
    ui::RefreshComponent *header = nullptr;
    if (headerRefreshVersion(scrollView) == HeaderVersionV2) {
        header = new ZIdovuvRefreshGifHeader();
        header->setRefreshingTarget(target, std::move(action));
    } else {
        header = KXRefreshHeader::headerWithRefreshingTarget(target, std::move(action));
    }
    scrollView->setRefreshHeader(header);
}

void addHeaderWithCallback(ui::ScrollView *scrollView, std::function<void()> callback)
{
    if (scrollView)
        scrollView->setRefreshHeader(KXRefreshHeader::headerWithRefreshingBlock(std::move(callback)));
}

void headerBeginRefreshing(ui::ScrollView *scrollView)
{
    if (ui::RefreshComponent *header = scrollView ? scrollView->refreshHeader() : nullptr)
        header->beginRefreshing();
}

void headerEndRefreshing(ui::ScrollView *scrollView)
{
    if (ui::RefreshComponent *header = scrollView ? scrollView->refreshHeader() : nullptr)
        header->endRefreshing();
}

bool headerRefreshing(const ui::ScrollView *scrollView)
{
    const ui::RefreshComponent *header = scrollView ? scrollView->refreshHeader() : nullptr;
    return header && header->isRefreshing();
}

void removeHeader(ui::ScrollView *scrollView)
{
    if (scrollView)
        scrollView->setRefreshHeader(nullptr);
}

void setHeaderTitle(ui::ScrollView *scrollView, const QString &title, ui::RefreshComponent::State state)
{
    ui::RefreshComponent *header = scrollView ? scrollView->refreshHeader() : nullptr;
    if (auto *plain = dynamic_cast<KXRefreshHeader *>(header))
        plain->setTitle(title, state);
    else if (auto *stated = dynamic_cast<ui::RefreshStateHeader *>(header))
        stated->setTitle(title, state);
}

void addFooterWithCallback(ui::ScrollView *scrollView, std::function<void()> callback)
{
    if (scrollView)
        scrollView->setRefreshFooter(KXRefreshFooter::footerWithRefreshingBlock(std::move(callback)));
}

void addFooterWithTarget(ui::ScrollView *scrollView, QObject *target, std::function<void()> action)
{
    if (scrollView)
        scrollView->setRefreshFooter(KXRefreshFooter::footerWithRefreshingTarget(target, std::move(action)));
}

void footerBeginRefreshing(ui::ScrollView *scrollView)
{
    if (ui::RefreshComponent *footer = scrollView ? scrollView->refreshFooter() : nullptr)
        footer->beginRefreshing();
}

void footerEndRefreshing(ui::ScrollView *scrollView)
{
    if (ui::RefreshComponent *footer = scrollView ? scrollView->refreshFooter() : nullptr)
        footer->endRefreshing();
}

void footerEndRefreshingWithNoMoreData(ui::ScrollView *scrollView)
{
    auto *footer = scrollView ? dynamic_cast<ui::RefreshFooter *>(scrollView->refreshFooter()) : nullptr;
    if (footer)
        footer->endRefreshingWithNoMoreData();
}

void footerResetNoMoreData(ui::ScrollView *scrollView)
{
    auto *footer = scrollView ? dynamic_cast<ui::RefreshFooter *>(scrollView->refreshFooter()) : nullptr;
    if (footer)
        footer->resetNoMoreData();
}

bool footerRefreshing(const ui::ScrollView *scrollView)
{
    const ui::RefreshComponent *footer = scrollView ? scrollView->refreshFooter() : nullptr;
    return footer && footer->isRefreshing();
}

void removeFooter(ui::ScrollView *scrollView)
{
    if (scrollView)
        scrollView->setRefreshFooter(nullptr);
}

} // namespace kxrefresh
