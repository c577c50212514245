#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class HotDynamicTopic;
class HotDynamicTopicData;

namespace ui {
class TableView;
}

// The hot topics, two to a row, a page per pull-up. Opened by the post
// editor as a picker (a tap hands the topic to hotTopic and closes the
// list) or without a block, when a tap opens the topic's page by its
// registered name, "NewFeedDetailVC".
class HotTopicListVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    using HotTopicBlock = std::function<void(const std::shared_ptr<HotDynamicTopicData> &topic)>;
    using Topics = std::vector<std::shared_ptr<HotDynamicTopicData>>;

    HotTopicListVC();
    ~HotTopicListVC() override;

    const HotTopicBlock &hotTopic() const { return m_hotTopic; }
    void setHotTopic(HotTopicBlock block) { m_hotTopic = std::move(block); }

    qint64 page() const { return m_page; }
    ui::TableView *tableView() const { return m_tableView; }
    const Topics &hotTopicArray() const { return m_hotTopicArray; }
    // The running page request, -1 while none runs.
    int getDataHandl() const { return m_getDataHandl; }

    // Asks for page n unless a page request runs already.
    void fetchDataWithPage(qint64 n);

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString Title = QStringLiteral("热门话题");
    static inline const QString EmptyMessage = QStringLiteral("还没有热门话题哦");
    static inline const QString CellIdentifier = QStringLiteral("identifier");

protected:
    void viewDidLoad() override;

private:
    void initData();
    void configSubViews();
    void pageArrived(const std::shared_ptr<HotDynamicTopic> &reply);
    void pageFailed(const QString &message);
    void topicTapped(const std::shared_ptr<HotDynamicTopicData> &topic);

    HotTopicBlock m_hotTopic;
    qint64 m_page = 1;
    QPointer<ui::TableView> m_tableView;
    Topics m_hotTopicArray;
    int m_getDataHandl = -1;
};
