#pragma once

#include "im/MyContactCellDelegate.h"

#include "core/BaseViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "ui/table/TableView.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <any>
#include <memory>

class KXFadeColorButton;
class KXModelTableViewController;
class MyChatModel;
class MyFriendModelData;
class VZNotifyListData;

namespace fnd {
struct Notification;
}
namespace im {
class Conversation;
}
namespace ui {
class Button;
class Control;
}

// The message centre, the tab at index 3 of the main tab bar. Its title is a
// switch of two pages: "消息", one list of the system-message groups
// (announcements, comment reminders) followed by the chat conversations,
// newest first; "好友", the signed-in user's friends or a login prompt. A
// group row opens its message screen, which reports back what it read or
// cleared; a conversation opens the chat. Every row can be deleted (only a
// confirmed delete changes the lists), and all unread marks can be ignored
// at once. The red point of its tab follows the unread counts it shows.
class VZMessageRootVC : public BaseViewController,
                        public KXModelTableViewControllerDelegate,
                        public KXTableVCGetData,
                        public KXTableVCDidSelectRow,
                        public KXTableVCCanEditRow,
                        public KXTableVCDeleteRow,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public MyContactCellDelegate {
    Q_OBJECT

public:
    using Groups = QList<std::shared_ptr<VZNotifyListData>>;
    using Row = std::shared_ptr<MyChatModel>;

    VZMessageRootVC();
    ~VZMessageRootVC() override;

    // Makes the class known by its name, as the tab list names it.
    static bool registerByName();

    // --- The message page -------------------------------------------------------
    // The group rows: the last refresh's list, and the groups stored for the
    // current user of a type that list lacks.
    const Groups &dataArry() const { return m_dataArry; }
    const QList<Row> &recentChatList() const { return m_recentChatList; }
    KXModelTableViewController *tableController() const { return m_tableController; }
    ui::TableView *chatTable() const;
    // The group rows' unread counts (whole numbers) and, while the chat
    // client is logged in, the conversations'.
    int unreadTotal() const;
    // Shows the red point of tab 3 when something is unread, hides it otherwise.
    void resetTitle();

    // Rebuilds the conversation rows from the chat client.
    void reloadRecentList();
    // New messages: a conversation not listed yet goes on top at once.
    void onNewNotification(const fnd::Notification &notification);
    // The row of the conversation last opened from here, taken again.
    void reloadConversation();
    // Conversations newest first (rows within one second keep their order).
    void newDataSort();
    // The read and clear actions handed to the group screens.
    void clearUnreadWithTitle(const QString &title);
    void clearMessageWithTitle(const QString &title);
    // Asks to ignore every unread mark; the control is disabled once confirmed.
    void onOperation(ui::Control *control);
    QString selectChatId() const { return m_selectChatId; }

    // --- The page switch ----------------------------------------------------------
    enum Segment { Messages = 0, Friends = 1 };
    int selectedSegment() const { return m_selectedSegment; }
    void selectSegment(int segment);
    ui::Button *segmentButton(int segment) const;
    ui::View *titleView();
    ui::Button *ignoreButton() const { return m_ignoreButton; }

    // --- The friend page -------------------------------------------------------------
    ui::TableView *friendListTableView() const { return m_friendTable; }
    ui::View *loginView();
    // The chat store's friends as the friend rows show them (by nickname).
    static QList<std::shared_ptr<MyFriendModelData>> friendRows();

    // --- Paged list and friend table ----------------------------------------------------
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    bool tableVCCanEditRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                              ui::TableViewCell *cell, const std::any &item) override;
    bool tableVCDeleteRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                             ui::TableViewCell *cell, const std::any &item) override;

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void myContactCellOperation(const std::any &record, const ui::IndexPath &indexPath) override;

    void tabControllerClicked() override;
    // The page switch's colours and pictures again.
    void viewSwitchTheme() override;

    static constexpr int RedPointTab = 3;
    static constexpr int SegmentTagBase = 1000;
    static constexpr double TopToastInset = 42;
    static inline const QString FriendCellIdentifier = QStringLiteral("friendListCellId");
    static inline const QString MessagesTitle = QStringLiteral("消息");
    static inline const QString FriendsTitle = QStringLiteral("好友");
    static inline const QString NoMessagesText = QStringLiteral("暂时没有新消息");
    static inline const QString NoFriendsText = QStringLiteral("您还没有好友");
    static inline const QString NoFriendsDetail = QStringLiteral("相互关注可成为好友哦");
    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString DeleteFailedText = QStringLiteral("删除失败");
    static constexpr int FriendEmptyTag = 9684;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    // Set-up and appearance.
    void addNotification();
    void buildIgnoreButton();
    static void applySegmentLook(KXFadeColorButton *button, int index);
    void networkChanged();
    static void checkIMLogin();

    // Rows (VZMessageRootVC+Rows.cpp).
    void refreshData(const QVariant &object);
    void showRows(std::vector<std::any> rows);
    void rebuildRows();
    Row makeRow(const im::Conversation &conversation);
    void rowCompleted();
    void dropConversation(const Row &row);

    // Actions (VZMessageRootVC+Actions.cpp).
    void openGroup(const std::shared_ptr<VZNotifyListData> &group);
    void openChat(const Row &row);
    void pushScreen(ui::ViewController *screen);
    void confirmDelete(const std::any &item);
    void deleteGroup(const std::shared_ptr<VZNotifyListData> &group);
    void groupDeleted(const std::shared_ptr<VZNotifyListData> &group, bool isAnnouncement);
    void deleteConversation(const Row &row);
    void ignoreConfirmed(QPointer<ui::Control> control);
    void ignoreAnswered();
    void blackNotification(const fnd::Notification &notification);

    // The friend page (VZMessageRootVC+Friends.cpp).
    void buildFriendPage();
    void showFriends();
    void fetchFriendList();
    void friendListReply(const fnd::Notification &notification);
    void chatWithFriend(const std::shared_ptr<MyFriendModelData> &person);
    void loginBtnClicked();

    KXModelTableViewController *m_tableController = nullptr;
    Groups m_dataArry;
    QList<Row> m_recentChatList;
    QHash<QString, Row> m_recentChatDic;
    QString m_selectChatId;
    QPointer<ui::View> m_titleView;
    QList<KXFadeColorButton *> m_segments;
    int m_selectedSegment = Messages;
    ui::Button *m_ignoreButton = nullptr;
    ui::TableView *m_friendTable = nullptr;
    ui::View *m_friendEmpty = nullptr;
    QPointer<ui::View> m_loginView;
    bool m_wasReachable = true;
};
