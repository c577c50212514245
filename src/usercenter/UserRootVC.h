#pragma once

#include "usercenter/UserLoginInfoCell.h"

#include "core/BaseViewController.h"

#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class KXUser;

// The Me tab: the signed-in user's head with the follows and fans counts,
// and the rows of the user's own comments and favourites, each asking for
// a login first. The settings open from the bar button.
class UserRootVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    UserRootVC();
    ~UserRootVC() override;

    // The signed-in user while one is, else null.
    const std::shared_ptr<KXUser> &user() const { return m_user; }
    ui::TableView *tableView() const { return m_tableView; }
    UserLoginInfoCell *headerCell() const { return m_headerCell; }
    const QStringList &contentArray() const { return m_contentArray; }

    void toMyComment();
    void toMyFavorate();
    void openSettings();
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
    static constexpr double RowHeight = 50;
    static constexpr double SpacerHeight = 10;
    static constexpr int SettingsReenableMs = 1000;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void wireHeader(UserLoginInfoCell *cell);
    void afterLogin(std::function<void()> action);
    void openFansList(bool fans);
    void openUserDetail();
    void openProfileEditor();
    bool topIs(const char *className) const;
    void setSettingsEnabled(bool enabled);

    std::shared_ptr<KXUser> m_user;
    QPointer<ui::TableView> m_tableView;
    QPointer<UserLoginInfoCell> m_headerCell;
    QStringList m_contentArray;
};
