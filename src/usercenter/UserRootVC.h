#pragma once

#include "usercenter/UserCenterData.h"
#include "usercenter/UserLoginInfoCell.h"
#include "usercenter/UserRootScoreCellDelegate.h"

#include "core/BaseViewController.h"

#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class KXUser;
class UserUgcDataData;
namespace fnd {
class Timer;
}

// The Me tab: the signed-in user's head with the follows and fans counts,
// the balance of the guessing currency, and the menu rows that the remote
// switches allow (the game-role binding, comments, favourites, live rooms,
// offline videos, tasks, guesses). Each appearance asks the server for the
// binding, the profile, the balance and the counters side by side; each
// reply only stores its own part. The settings open from the bar button.
class UserRootVC : public BaseViewController,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public UserRootScoreCellDelegate {
    Q_OBJECT

public:
    UserRootVC();
    ~UserRootVC() override;

    // The signed-in user while one is, else null.
    const std::shared_ptr<KXUser> &user() const { return m_user; }
    ui::TableView *tableView() const { return m_tableView; }
    UserLoginInfoCell *headerCell() const { return m_headerCell; }
    using Row = std::shared_ptr<UserCenterData>;
    const std::vector<Row> &contentArray() const { return m_contentArray; }
    const QVariantMap &gameBindInfo() const { return m_gameBindInfo; }
    const QString &bindGameName() const { return m_bindGameName; }
    const QString &gameRoleName() const { return m_gameRoleName; }
    const QString &focusRoomsNum() const { return m_focusRoomsNum; }
    const std::shared_ptr<UserUgcDataData> &userUgcData() const { return m_userUgcData; }
    const QString &coins() const { return m_coins; }
    // Runs while the settings button ignores taps after opening the settings.
    fnd::Timer *settingsTimer() const { return m_settingsTimer; }
    // Whether section 0 shows the currency row under the header.
    bool showsScoreRow() const;

    // Rebuilds the menu rows from the switches and what is known, then reloads.
    void initData();
    void toMyComment();
    void toMyFavorate();
    void toMyLive();
    void toDownloadList();
    void toMyTask();
    void toMyGuess();
    void toUserGameBind();
    void toBindResultVC();
    void openSettings();
    bool userRootScoreCellDidClickPlay(UserRootScoreCell *cell) override;
    // The plain rows take the new theme's colours when they are made again.
    void viewSwitchTheme() override;

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static bool registerByName();

    static inline const QString Title = QStringLiteral("我");
    static inline const QString CommentsRow = QStringLiteral("我的评论");
    static inline const QString FavouritesRow = QStringLiteral("我的收藏");
    static inline const QString LiveRow = QStringLiteral("我的直播");
    static inline const QString OfflineRow = QStringLiteral("离线视频");
    static inline const QString TaskRow = QStringLiteral("我的任务");
    static inline const QString GuessRow = QStringLiteral("我的竞猜");
    static inline const QString ScoreHelpTitle = QStringLiteral("星豆说明");
    static inline const QString ScoreHelpPath = QStringLiteral("/down/integral-rule.html");
    static constexpr double HeaderHeight = 117;
    static constexpr double ScoreRowHeight = 50;
    static constexpr double RowHeight = 50;
    // The navigation bar and the tab bar take these off the screen's height.
    static constexpr double BarsHeight = 64 + 49;
    static constexpr double SpacerHeight = 10;
    static constexpr int SettingsReenableMs = 1000;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void wireHeader(UserLoginInfoCell *cell);
    ui::TableViewCell *menuCell(ui::TableView &tableView, int row);
    bool isBindingRow(int row) const;
    void askBinding();
    void askRoomCount();
    void askProfile();
    void askCoins();
    void askCounters();
    void copyCounters();
    bool pushUnlessOnTop(ui::ViewController *screen);
    void afterLogin(std::function<void()> action);
    void openFansList(bool fans);
    void openUserDetail();
    void openProfileEditor();
    bool topIs(const char *className) const;
    void setSettingsEnabled(bool enabled);

    std::shared_ptr<KXUser> m_user;
    QPointer<ui::TableView> m_tableView;
    QPointer<UserLoginInfoCell> m_headerCell;
    std::vector<Row> m_contentArray;
    QVariantMap m_gameBindInfo;
    QString m_bindGameName;
    QString m_gameRoleName;
    QString m_focusRoomsNum;
    std::shared_ptr<UserUgcDataData> m_userUgcData;
    QString m_coins = QStringLiteral("0");
    fnd::Timer *m_settingsTimer = nullptr;
};
