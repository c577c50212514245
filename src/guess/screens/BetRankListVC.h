/*
 * Declares a screen that is both data source and delegate for two tables at once, so the table
 * callbacks receive the table in question as an argument, and rowsOf() stands between that table
 * and its own vector of rows. Replies for the two periods come in separately through showLast()
 * and showCurrent(). The count-down depends on shared state: startTimer() begins from m_deadline,
 * updateTime() is the tick and endTimer() is its counterpart, so a deadline has to be in place
 * before the timer is started.
 */
#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

// Forward declarations are enough here, because a std::shared_ptr may name an incomplete type.
// Code that reads the fields of a row or a reply has to include the full class.
class BetRankList;
class BetRankListDataList;

namespace fnd {
class Timer;
}
namespace ui {
class Button;
class Label;
class ScrollView;
class TableView;
class View;
}

// The guessing profit board of two periods on two pages, switched by the
// tabs or by a swipe: the current period with its count-down to closing, the
// previous one with its dates. Each page reloads on a pull; a failure view
// over a page reloads both on a tap. "玩法" opens the rules page.
class BetRankListVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    BetRankListVC();
    ~BetRankListVC() override;

    // lastTable loads the previous period, any other table the current one.
    void reloadData(ui::TableView *table);
    // The previous period first, then the current one.
    void reloadSelf();
    void refreshHeadCurrent();
    void refreshHeadLast();
    void onRoleClick();
    void setCurentListWithBtn(ui::Button *button);
    // Restarts the count-down from deadline and ticks once at once.
    void startTimer();
    // One tick: shows the time left and counts one second off.
    void updateTime();
    void endTimer();

    ui::Button *currentList() const { return m_currentList; }
    ui::Button *lastList() const { return m_lastList; }
    ui::Label *timeLabel1() const { return m_timeLabel1; }
    ui::Label *timeLabel2() const { return m_timeLabel2; }
    ui::ScrollView *scrollBg() const { return m_scrollBg; }
    ui::View *tabBox() const { return m_tabBox; }
    // Both row getters return a reference to the member, not a copy. A caller that must keep the
    // rows across a reload, or beyond the life of this controller, has to copy the vector.
    const std::vector<std::shared_ptr<BetRankListDataList>> &currentDataList() const { return m_currentDataList; }
    const std::vector<std::shared_ptr<BetRankListDataList>> &lastDataList() const { return m_lastDataList; }
    fnd::Timer *timer() const { return m_timer; }
    const QString &deadline() const { return m_deadline; }
    ui::View *nodataView1() const { return m_nodataView1; }
    ui::View *nodataView2() const { return m_nodataView2; }
    ui::View *nodataView3() const { return m_nodataView3; }
    ui::View *nodataView4() const { return m_nodataView4; }
    ui::TableView *curentTable() const { return m_curentTable; }
    ui::TableView *lastTable() const { return m_lastTable; }
    // The column heads and the two hairlines across both pages.
    const std::vector<ui::Label *> &heads() const { return m_heads; }
    ui::View *topLine() const { return m_topLine; }
    ui::View *headLine() const { return m_headLine; }

    // One set of callbacks serves both tables, so an implementation must decide by the tableView
    // argument and must not assume which page is showing.
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidEndDecelerating(ui::ScrollView &scrollView) override;

    static inline const QString Title = QStringLiteral("竞猜盈利榜");
    static inline const QString RulesButton = QStringLiteral("玩法");
    static inline const QString RulesTitle = QStringLiteral("玩法介绍");
    static inline const QString RulesPath = QStringLiteral("/webapp/app/guess/index.src.html");
    static inline const QString CurrentTab = QStringLiteral("本期榜单");
    static inline const QString LastTab = QStringLiteral("上期榜单");
    static inline const QString CountdownIdle = QStringLiteral("距离封榜");
    static inline const QString OfflineMessage = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString FailedText = QStringLiteral("加载失败，请点击屏幕重新加载");
    // The two empty texts differ in their last character, a full-width exclamation mark here and
    // an ASCII one below, so merging them would change what one page shows.
    static inline const QString EmptyTextCurrent = QStringLiteral("还没有数据哦！");
    static inline const QString EmptyTextLast = QStringLiteral("还没有数据哦!");
    static inline const QString Footer = QStringLiteral("本活动所有奖品与苹果公司无关，\n所有解释权归Voxabo所有。");
    static constexpr double TabBoxWidth = 256;
    static constexpr double TabBoxHeight = 31;
    static constexpr double TabBoxTop = 10;
    static constexpr double PagerTop = 60;
    static constexpr double TopLineY = 30;
    static constexpr double HeadTop = 42;
    // The line starts half a point above TableTop: 71.5 + 0.5 = 72. A hairline of that thickness
    // ends exactly where the table begins, so move the two values together.
    static constexpr double HeadLineY = 71.5;
    static constexpr double TableTop = 72;
    static constexpr double TopRowHeight = 75;
    static constexpr double RowHeight = 62;
    static constexpr double CurrentFooterHeight = 40;
    static constexpr double LastFooterHeight = 30;
    // Must agree with the one second that updateTime() counts off per tick. With 500 here the
    // count-down would run twice as fast as the clock.
    static constexpr int TickMs = 1000;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildTabs();
    void buildPages();
    ui::TableView *buildTable(int page, double footerHeight);
    ui::View *buildStateView(int page, const QString &picture, const QString &text, bool tappable);
    void showLast(const std::shared_ptr<BetRankList> &reply);
    void showCurrent(const std::shared_ptr<BetRankList> &reply);
    void selectPage(int page);
    // Returns the member vector itself by non-const reference, so whatever is written through the
    // result changes the rows that the table callbacks work from.
    std::vector<std::shared_ptr<BetRankListDataList>> &rowsOf(const ui::TableView &table);

    // A QPointer turns null by itself when the object it watches is destroyed. The plain pointers
    // among these fields do not, so they must not be used once their views are gone.
    QPointer<ui::Button> m_currentList;
    QPointer<ui::Button> m_lastList;
    ui::Label *m_timeLabel1 = nullptr;
    ui::Label *m_timeLabel2 = nullptr;
    QPointer<ui::ScrollView> m_scrollBg;
    // The rows are shared pointers, so a copy of one taken elsewhere stays valid after the vector
    // is refilled.
    std::vector<std::shared_ptr<BetRankListDataList>> m_currentDataList;
    std::vector<std::shared_ptr<BetRankListDataList>> m_lastDataList;
    fnd::Timer *m_timer = nullptr;
    // Kept as text, so the remaining time has to be worked out from it before a count-down can
    // run.
    QString m_deadline;
    ui::View *m_nodataView1 = nullptr;
    ui::View *m_nodataView2 = nullptr;
    ui::View *m_nodataView3 = nullptr;
    ui::View *m_nodataView4 = nullptr;
    QPointer<ui::TableView> m_curentTable;
    QPointer<ui::TableView> m_lastTable;
    ui::View *m_tabBox = nullptr;
    std::vector<ui::Label *> m_heads;
    ui::View *m_topLine = nullptr;
    ui::View *m_headLine = nullptr;
};
