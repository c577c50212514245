#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QString>

#include <memory>
#include <vector>

class LastRewardData;

namespace ui {
class Label;
class TableView;
class View;
}

// The user's results in the latest profit periods: dates, place, profit and
// reward in a rounded box, page after page by the last period's sort. A
// full-screen placeholder stands in while the network is down; a tap on it
// tries again. Made by its name, "LastRewardVC".
class LastRewardVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    LastRewardVC();
    ~LastRewardVC() override;

    static bool registerByName();

    // Loads the page after lastSort; nothing while a load runs.
    void getDatas();
    // The placeholder's tap.
    void reloadSelf();
    // Builds the rounded box with the column titles and the table.
    void initTableHead();

    const std::vector<std::shared_ptr<LastRewardData>> &dataArray() const { return m_dataArray; }
    ui::TableView *table() const { return m_table; }
    bool needMore() const { return m_needMore; }
    const QString &lastSort() const { return m_lastSort; }
    ui::View *nodataView1() const { return m_nodataView1; }
    ui::View *box() const { return m_box; }
    ui::Label *hintLabel() const { return m_hintLabel; }
    const std::vector<ui::Label *> &columnTitles() const { return m_columnTitles; }
    ui::View *hairline() const { return m_hairline; }
    int handle() const { return m_handle; }

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell &cell, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString Title = QStringLiteral("往期奖励");
    static inline const QString Hint = QStringLiteral("可以查询最近四期的奖励情况");
    static inline const QString OfflineMessage = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString FailedMessage = QStringLiteral("加载失败");
    static inline const QString PlaceholderText = QStringLiteral("加载失败，请点击屏幕重新加载");
    static inline const QString MoreCellIdentifier = QStringLiteral("MoreCell");
    static constexpr double RowHeight = 49;
    static constexpr double BoxInset = 12;
    static constexpr double BoxTop = 30;
    static constexpr double HeadHeight = 44;

protected:
    void viewDidLoad() override;

private:
    void buildHint();
    void buildPlaceholder();
    void showPage(const std::shared_ptr<class LastReward> &reply, bool firstPage);

    std::vector<std::shared_ptr<LastRewardData>> m_dataArray;
    ui::TableView *m_table = nullptr;
    bool m_needMore = false;
    QString m_lastSort = QStringLiteral("0");
    ui::View *m_nodataView1 = nullptr;
    ui::View *m_box = nullptr;
    ui::Label *m_hintLabel = nullptr;
    std::vector<ui::Label *> m_columnTitles;
    ui::View *m_hairline = nullptr;
    // The running load, -1 when idle: the load-more row shows again while
    // its page is on the way, and must not ask for it twice.
    int m_handle = -1;
};
