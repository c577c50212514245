#pragma once

// A list screen as every feature builds one: the paged list as a child, one
// request handle (an ask while it is busy is ignored), pages from the
// development server's sample lists, the empty state by whether records
// remain, and the load-failed page when the first request fails.

#include "core/BaseTableViewCell.h"
#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"

#include "network/KXRequestManager.h"
#include "widgets/kxview.h"

#include "ui/text/Label.h"

#include <QVariantMap>

#include <any>
#include <vector>

namespace pagedlisttest {

// A record of the sample lists (a map with "id" and "title").
inline QVariantMap recordOf(const std::any &item)
{
    const auto *map = std::any_cast<QVariantMap>(&item);
    return map ? *map : QVariantMap();
}

inline QString idOf(const std::any &item)
{
    return recordOf(item).value("id").toString();
}

inline std::vector<std::any> recordsOf(const QVariant &list)
{
    std::vector<std::any> records;
    for (const QVariant &entry : list.toList())
        records.emplace_back(entry.toMap());
    return records;
}

// Shows a record's title.
class FeedCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using BaseTableViewCell::BaseTableViewCell;

    void setData(std::any record)
    {
        textLabel()->setText(recordOf(record).value("title").toString());
        BaseTableViewCell::setData(std::move(record));
    }
    static double cellHeight(const std::any &) { return 60; }
};

class FeedScreen : public BaseViewController,
                   public KXModelTableViewControllerDelegate,
                   public KXTableVCGetData,
                   public KXTableVCCanEditRow,
                   public KXTableVCDeleteRow,
                   public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    // "pagedlist.feed" pages by number and last id; "pagedlist.history" (a
    // reversed list) by the oldest id shown.
    explicit FeedScreen(QString action = QStringLiteral("pagedlist.feed"), bool desc = false)
        : m_action(std::move(action)), m_desc(desc)
    {
    }

    KXModelTableViewController *list = nullptr;
    // Sent to the server with every page request.
    QVariantMap extraParams;
    int ignoredAsks = 0;
    int failures = 0;
    bool allowDelete = true;
    std::vector<QString> selected;

    bool busy() const { return m_handle != -1; }

    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        list = new KXModelTableViewController(this, KXCellClass::of<FeedCell>(), m_desc);
        list->setDelegate(this);
        list->view()->addSubview(getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoPost, "还没有内容", "下拉刷新试试"));
    }

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &lastItem, unsigned page,
                                            bool desc) override
    {
        if (busy()) {
            ++ignoredAsks;
            return;
        }
        QVariantMap params = extraParams;
        params.insert("page", QString::number(page));
        if (lastItem.has_value())
            params.insert(desc ? "before" : "lastid", idOf(lastItem));
        m_handle = KXRequestManager::POST_API_Param(
            KXRequestManager::makePostData(params, m_action),
            [this](const KXResponse &response, int) { pageArrived(response.map()); },
            [this](const fnd::Error &, int) { pageFailed(); });
    }

    bool tableVCCanEditRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                              ui::TableViewCell *, const std::any &) override
    {
        return true;
    }

    bool tableVCDeleteRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                             ui::TableViewCell *, const std::any &item) override
    {
        if (!allowDelete)
            return false;
        QVariantMap params{{"id", idOf(item)}};
        KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, "pagedlist.delete"), {}, {});
        return true;
    }

    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                ui::TableViewCell *, const std::any &item) override
    {
        selected.push_back(idOf(item));
    }

private:
    void pageArrived(const QVariantMap &reply)
    {
        m_handle = -1;
        list->addDataArray(recordsOf(reply.value("data")), reply.value("list_size"));
        setPlaceHolderViewShown(list->isEmpty());
    }

    void pageFailed()
    {
        m_handle = -1;
        ++failures;
        if (list->isEmpty())
            kxview::showLoadFailed(list->view(), [this] { list->headerBeginRefreshing(true); });
        list->reloadData();
    }

    QString m_action;
    bool m_desc;
    int m_handle = -1;
};

} // namespace pagedlisttest
