#pragma once

#include "im/MyContactCellDelegate.h"

#include "core/BaseViewController.h"

#include "ui/table/TableView.h"

#include <QList>
#include <QPointer>

#include <memory>

class MyChatModel;
class MyFriendModelData;
class VZNotifyListData;

namespace fnd {
struct Notification;
}
namespace ui {
class Button;
}

// The message centre's tab screen: the signed-in user's conversations
// ("消息") and friends ("好友"), kept in step with the chat notifications;
// a conversation row or a friend's "聊天" opens the chat. It also holds the
// message groups of the last system-message refresh and keeps the red point
// of its tab (index 3 of the main tab bar) in step with their unread counts:
// every refresh answer and every appearance set the point again, so a point
// that a system-message push lit goes out once the groups read as all read.
class VZMessageRootVC : public BaseViewController,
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

    // The group rows as shown: the last refresh's list, and the groups stored
    // for the current user of a type that list lacks.
    const Groups &dataArry() const { return m_dataArry; }
    // The sum of the rows' unread counts (whole numbers; anything else adds nothing).
    int unreadTotal() const;
    // Shows the red point of tab 3 when something is unread, hides it otherwise.
    void resetTitle();

    // Rebuilds the conversation rows from the chat client.
    void reloadRecentList();
    // New messages: their conversations' rows move to the top, the open chat gets them.
    void onNewNotification(const fnd::Notification &notification);

    enum Segment { Messages = 0, Friends = 1 };
    int selectedSegment() const { return m_selectedSegment; }
    void selectSegment(int segment);
    ui::Button *segmentButton(int segment) const;

    const QList<Row> &recentChatList() const { return m_recentChatList; }
    ui::TableView *chatTable() const { return m_chatTable; }
    ui::TableView *friendListTableView() const { return m_friendTable; }
    // The chat store's friends as the friend rows show them.
    static QList<std::shared_ptr<MyFriendModelData>> friendRows();

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    void myContactCellOperation(const std::any &record, const ui::IndexPath &indexPath) override;

    static constexpr int RedPointTab = 3;
    static inline const QString FriendCellIdentifier = QStringLiteral("friendListCellId");
    static inline const QString MessagesTitle = QStringLiteral("消息");
    static inline const QString FriendsTitle = QStringLiteral("好友");
    static inline const QString NoFriendsText = QStringLiteral("您还没有好友");
    static inline const QString NoFriendsDetail = QStringLiteral("相互关注可成为好友哦");
    static constexpr int FriendEmptyTag = 9684;
    static constexpr double SegmentBarHeight = 40;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void refreshData(const QVariant &object);
    void buildSegments();
    void buildLists();
    void observeChat();
    void friendListReply(const fnd::Notification &notification);
    void blackListReply(const fnd::Notification &notification);
    void networkChanged();
    void showFriends();
    void openChat(const Row &row);
    void chatWithFriend(const std::shared_ptr<MyFriendModelData> &person);
    void fetchFriendList();
    static void checkIMLogin();

    Groups m_dataArry;
    QList<Row> m_recentChatList;
    QList<ui::Button *> m_segments;
    int m_selectedSegment = Messages;
    ui::TableView *m_chatTable = nullptr;
    ui::TableView *m_friendTable = nullptr;
    ui::View *m_friendEmpty = nullptr;
    bool m_wasReachable = true;
};
