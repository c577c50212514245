#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace ui {
class Button;
class Switch;
class TableView;
class TableViewCell;
}

// The settings screen: a grouped list whose rows follow the login, the
// build's and the remote configuration and the user's privilege; it opens
// the user centre's screens, switches the night theme and the traffic
// saving, cleans the cache, switches the server environment and logs out.
class KXSettingVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    // The settings screen as the application shows it: made here, so that
    // screens that open it by name get the finished screen.
    static std::unique_ptr<KXSettingVC> controller();
    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    // Builds the sections from the current state and reloads the list.
    void reloadTableView();
    void logoutClick();
    // Leaves chat, drops the social platforms' authorisations, unbinds the
    // push alias of the user who is leaving (while the id is still there),
    // clears the current user, rebuilds the rows and refreshes the system
    // messages.
    void logOutFunction();
    void getCacheDataBackground(ui::TableViewCell *cell);
    void clearCacheFunction();
    void switchViewAction(ui::Switch *sender);
    // Logs out and deletes the departed user's message groups.
    void selectDown();
    // The server environment sheet; its completion takes the tapped index.
    void showEnvironmentSheet();
    void environmentChosen(int index);
    void viewSwitchTheme() override;

    static QString getTipsUsedInfo();
    static void setHideTabUsedInfo(bool hide);
    static bool getHideTabUsedInfo();

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForFooterInSection(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    QList<QStringList> dataArray;
    ui::TableView *tableView() const { return m_tableView; }
    ui::Button *logoutButton() const { return m_logoutButton; }

    static inline const QString ClassName = QStringLiteral("KXSettingVC");
    static inline const QString PersonScreen = QStringLiteral("KXPersonTableVC");
    static inline const QString BlackListScreen = QStringLiteral("MyBlackListController");
    static inline const QString FeedbackScreen = QStringLiteral("KXFeedbackViewController");
    static inline const QString InviteScreen = QStringLiteral("KXInviteFriendVC");

protected:
    void viewDidLoad() override;

private:
    void buildViews();
    void cacheRowTapped(ui::TableViewCell *cell);
    void pushNamed(const QString &className, const QString &title = QString());
    void openInvite();

    ui::TableView *m_tableView = nullptr;
    ui::Button *m_logoutButton = nullptr;
    bool m_footerRemoved = false;
};
