/*
 * Declares a screen that is controller, data source and delegate of one table: the table asks it
 * for counts, cells and heights, and reports taps and scrolls back to it. A schedule request ends
 * in either onScheduleLoaded or onScheduleFailed. The loaded record and the list of days are
 * separate members, so a change to one has to be matched in the other. Button and panel of a
 * filter sit at the same array index. Views are held through QPointer, which does not own them and
 * turns null when they are destroyed.
 */
#pragma once

#include "core/BaseViewController.h"
#include "match/model/GameScheduleList.h"
#include "match/model/MatchListData.h"
#include "match/model/PlayerListData.h"
#include "match/model/TeamListData.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/LineView.h"
#include "widgets/YJPressButton.h"
#include "widgets/YJSelectListView.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"

// Names are enough for these three, as the header uses them only in references, pointers and
// shared_ptr signatures. The button, panel and line types need their full headers, because the
// inline getters turn a QPointer into a typed pointer.
class GameEventMachCell2;
class GameScheduleListDataListMatch;
class QTimer;

// The match schedule ("赛事"): matches by day, filtered by competition, team
// and player; older days on a pull, newer ones at the bottom; the current
// day scrolled to the top after each load; started matches turned to "in
// progress" each second while shown. A tap opens the match's detail. Made
// by its class name ("GameEventMatchListVC").
class GameEventMatchListVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    GameEventMatchListVC();
    ~GameEventMatchListVC() override;

    void getData();
    void headerRereshing();
    void footerRereshing();
    void scrollToCurrent();
    void changeVisibleCellData();
    void valueChange();
    void stopTimer();
    void onback();
    void getMatchCategory();
    void getCorps();
    void getPlayer();
    void addHttpHandleCount();
    void configSubViews();
    void yjMatchListBtnClicked(ui::Button *sender);
    void yjTeamBtnClicked(ui::Button *sender);
    void yjPlayerListBtnClickced(ui::Button *sender);
    void changeBTNSSelectedStates(ui::Button *sender);
    void clearYjMenu();
    void clearLineHidden();

    // Returns a reference to the member, not a copy: it is null until a record is stored and
    // follows later replacements. Copy the shared_ptr to keep one record alive across a reload.
    const std::shared_ptr<GameScheduleList> &gameScheduleList() const { return m_gameScheduleList; }
    const QString &matchID() const { return m_matchID; }
    const QString &teamID() const { return m_teamID; }
    const QString &playerID() const { return m_playerID; }
    const QString &direction() const { return m_direction; }
    const QString &lastDataTime() const { return m_lastDataTime; }
    const QString &minID() const { return m_minID; }
    int getDataHandl() const { return m_getDataHandl; }
    int handleCount() const { return m_handleCount; }
    // m_timer is a plain pointer, so unlike the QPointer views it does not turn null when the
    // timer is deleted. Code that deletes the timer must also reset the member, or this keeps
    // answering true.
    bool hasTimer() const { return m_timer != nullptr; }
    // Null before the table is assigned and again after it is destroyed; the view getters below
    // behave the same way, so check the result.
    ui::TableView *tableView() const { return m_tableView; }
    ui::View *filterBar() const { return m_filterBar; }
    YJPressButton *matchButton() const { return m_buttons[0]; }
    YJPressButton *teamButton() const { return m_buttons[1]; }
    YJPressButton *playerButton() const { return m_buttons[2]; }
    YJSelectListView *matchPanel() const { return m_panels[0]; }
    YJSelectListView *teamPanel() const { return m_panels[1]; }
    YJSelectListView *playerPanel() const { return m_panels[2]; }
    LineView *line1() const { return m_lines[0]; }
    LineView *line2() const { return m_lines[1]; }

    // Run on every scroll of the table when set.
    std::function<void()> touchMove;

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // The optional keeps "no height given" apart from a height of 0.
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell &cell, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    void scrollViewDidScrollToTop(ui::ScrollView &scrollView) override;

    static bool registerByName();

    static inline const QString Title = QStringLiteral("赛事");
    static inline const QString FailedText = QStringLiteral("赛程表获取失败，请稍后重试");
    static inline const QString EmptyText = QStringLiteral("暂无赛程信息");
    static inline const QString AllMatches = QStringLiteral("全部赛事");
    static inline const QString AllTeams = QStringLiteral("全部战队");
    static inline const QString AllPlayers = QStringLiteral("全部选手");
    // One more than ButtonHeight: 41 - 40 leaves a strip of 1 that a button does not cover.
    static constexpr double BarHeight = 41;
    static constexpr double ButtonHeight = 40;
    static constexpr double SectionHeaderHeight = 25;
    // 8 less than RowHeight (151 - 143), so a height worked out as row count times RowHeight is 8
    // too large when this row is included.
    static constexpr double FirstRowHeight = 143;
    static constexpr double RowHeight = 151;
    static constexpr double MoreRowHeight = 40;
    static constexpr int ScrollDelayMs = 500;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    // The values are slots in m_buttons and m_panels: the public getters read 0 for match, 1 for
    // team and 2 for player. Renumbering them would pair a filter with another's button, and a
    // fourth value would run past the arrays of 3.
    enum Filter { Competition = 0, Team = 1, Player = 2 };
    using Days = std::vector<std::shared_ptr<GameScheduleListDataList>>;
    // The loaded days, kept beside the record: the table asks for them per
    // row, and reading them out of the record casts every day each time.
    const Days &days() const { return m_days; }
    void setDays(const Days &days);
    // Returned by value, so the caller's match stays alive even if the list of days is replaced
    // meanwhile.
    std::shared_ptr<GameScheduleListDataListMatch> matchAt(const ui::IndexPath &indexPath) const;
    bool isMoreRow(const ui::IndexPath &indexPath) const;
    void configureMatchCell(GameEventMachCell2 &cell, const ui::IndexPath &indexPath) const;
    void reloadVisibleRows(const std::vector<ui::IndexPath> &visible);
    void onScheduleLoaded(const std::shared_ptr<GameScheduleList> &reply);
    void onScheduleFailed();
    void endRefreshing();
    void buildTable();
    YJSelectListView *makePanel(Filter filter);
    void fillPanel(Filter filter);
    void choose(Filter filter, const QString &label, const QVariant &object);
    void toggle(Filter filter, ui::Button *sender);
    ui::Button *createMatchBtnWithFrame(const ui::Rect &frame);
    LineView *createLineViewWithFrame(const ui::Rect &frame);

    std::shared_ptr<GameScheduleList> m_gameScheduleList;
    Days m_days;
    std::shared_ptr<MatchListData> m_mathList;
    std::shared_ptr<TeamListData> m_teamList;
    std::shared_ptr<PlayerListData> m_playerList;
    int m_handleCount = 0;
    QString m_matchID;
    QString m_teamID;
    QString m_playerID;
    // A default QVariant is invalid, so isValid() tells a slot never filled from one holding a
    // value.
    QVariant m_selected[3];
    QString m_direction;
    QString m_lastDataTime;
    // Starts at -1 while m_handleCount starts at 0, so the two differ before anything is assigned.
    int m_getDataHandl = -1;
    int m_getDataCount = 0;
    int m_totalEventCount = 0;
    bool m_isAdd = false;
    bool m_needScroll = false;
    bool m_segValuechange = false;
    bool m_headerRefresh = false;
    bool m_footerRefresh = false;
    QString m_minID;
    QTimer *m_timer = nullptr;
    // An entry turns null when its cell is destroyed but stays in the vector, so test each one
    // before use.
    std::vector<QPointer<ui::TableViewCell>> m_getDisplayRow;

    QPointer<ui::View> m_filterBar;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::View> m_placeHolder;
    QPointer<YJPressButton> m_buttons[3];
    QPointer<YJSelectListView> m_panels[3];
    QPointer<LineView> m_lines[2];
};
