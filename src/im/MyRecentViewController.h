#pragma once

#include "ui/controllers/ViewController.h"
#include "ui/table/TableView.h"

#include <QList>

#include <functional>
#include <memory>

class MyChatModel;

namespace fnd {
struct Notification;
}
namespace im {
class Conversation;
class Message;
} // namespace im

// Every conversation the chat client keeps, one row each with the name,
// the latest message and the unread count; a row opens the chat, a swipe
// deletes the conversation. Rebuilt whole whenever conversations change.
class MyRecentViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewEditingDataSource,
                               public ui::TableViewDelegate {
    Q_OBJECT

public:
    using Row = std::shared_ptr<MyChatModel>;
    // The row, completed, and the newest message it was completed from.
    using RowCompleted = std::function<void(const Row &row, const im::Message &newest)>;

    MyRecentViewController();
    ~MyRecentViewController() override;

    void reloadRecentList();
    void onNewNotification(const fnd::Notification &notification);
    // Deletes the one-to-one conversation with the peer, then rebuilds.
    void deleteConversation(const QString &peer);

    // The row of one conversation, returned at once without time and
    // summary; when the latest messages arrive they complete it and
    // `completed` runs (not for an empty answer or a failure).
    static Row modelFromConversation(const im::Conversation &conversation, RowCompleted completed = {});
    // Lets the unknown-chat tracker see a conversation's peer or group.
    static void checkUnknownChat(const im::Conversation &conversation);
    // The summary of the newest message that is not deleted, "" when none.
    static QString myDetailInfo(const QList<im::Message> &messages);
    // The summary of one message by its last element that is not custom.
    static QString summaryOf(const im::Message &message);

    const QList<Row> &recentChatList() const { return m_recentChatList; }
    ui::TableView *tableView();

    void loadView() override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    bool canEditRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void commitEditingStyle(ui::TableView &tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString CellIdentifier = QStringLiteral("Chat");
    static constexpr double RowHeight = 51;
    static constexpr int LatestMessages = 50;

protected:
    void viewDidLoad() override;

private:
    void rebuildRows();

    QList<Row> m_recentChatList;
};
