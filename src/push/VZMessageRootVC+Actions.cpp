// What a row of the message page does: open, delete, and ignoring every
// unread mark at once.
#include "push/VZMessageRootVC.h"

#include "push/KXAppEngine+SystemMessage.h"
#include "push/KXMessageRequests.h"
#include "push/VZNotifyListData.h"
#include "push/VZSystemMessagePushVC.h"
#include "push/VZTopicRemindVC.h"

#include "im/IMNotifications.h"
#include "im/MyChatModel.h"
#include "im/MyChatViewController.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXDBManager.h"
#include "core/KXModelTableViewController.h"
#include "widgets/KXAlertView.h"

#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "im/Manager.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Control.h"
#include "ui/overlays/Toast.h"

namespace {

using Group = std::shared_ptr<VZNotifyListData>;

const QString kMessageRootAnnouncement = QStringLiteral("announcement");
const QString kMessageRootReminder = QStringLiteral("notification");
const QString kMessageRootDeleteQuestion = QStringLiteral("确定删除这条对话？");
const QString kMessageRootIgnoreQuestion = QStringLiteral("确定忽略所有未读消息提示？");
const QString kMessageRootCancel = QStringLiteral("取消");
const QString kMessageRootConfirm = QStringLiteral("确定");

// Shows a question with "取消" (only closes) and "确定" (closes, then runs `confirmed`).
void askThenRun(const QString &question, std::function<void()> confirmed)
{
    KXAlertView *alert = KXAlertView::alertTitle(question, QString());
    alert->addButton(kMessageRootCancel, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    alert->addButton(kMessageRootConfirm, [confirmed = std::move(confirmed)](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        confirmed();
    });
    alert->show();
}

} // namespace

void VZMessageRootVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                             ui::TableViewCell *, const std::any &item)
{
    if (const Group *group = std::any_cast<Group>(&item); group && *group)
        openGroup(*group);
    else if (const Row *row = std::any_cast<Row>(&item); row && *row)
        openChat(*row);
}

void VZMessageRootVC::openGroup(const Group &group)
{
    const QPointer<VZMessageRootVC> self(this);
    const QString title = group->title;
    auto read = [self, title] {
        if (self)
            self->clearUnreadWithTitle(title);
    };
    auto clear = [self, title] {
        if (self)
            self->clearMessageWithTitle(title);
    };
    if (group->type == kMessageRootAnnouncement) {
        auto *screen = new VZSystemMessagePushVC(read, clear);
        screen->setTitle(title);
        pushScreen(screen);
    } else if (group->type == kMessageRootReminder) {
        pushScreen(new VZTopicRemindVC(read, clear));
    }
}

void VZMessageRootVC::openChat(const Row &row)
{
    checkIMLogin();
    // A group conversation opens as the group's chat, not as a one-to-one
    // chat with an id that is no user.
    MyChatViewController *chat = row->type == qint64(im::ConversationType::Group)
                                     ? MyChatViewController::createWithGroup(row->chatId)
                                     : MyChatViewController::createWithC2C(row->chatId);
    if (row->type != qint64(im::ConversationType::Group))
        chat->setModel(row->chatInfo);
    m_selectChatId = row->chatId;
    chat->setHidesBottomBarWhenPushed(true);
    pushScreen(chat);
}

void VZMessageRootVC::pushScreen(ui::ViewController *screen)
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

// ---- deleting ------------------------------------------------------------------------------

bool VZMessageRootVC::tableVCCanEditRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                           ui::TableViewCell *, const std::any &)
{
    return true;
}

bool VZMessageRootVC::tableVCDeleteRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                          ui::TableViewCell *, const std::any &item)
{
    confirmDelete(item);
    return false;
}

void VZMessageRootVC::confirmDelete(const std::any &item)
{
    const QPointer<VZMessageRootVC> self(this);
    askThenRun(kMessageRootDeleteQuestion, [self, item] {
        if (!self)
            return;
        if (const Group *group = std::any_cast<Group>(&item); group && *group)
            self->deleteGroup(*group);
        else if (const Row *row = std::any_cast<Row>(&item); row && *row)
            self->deleteConversation(*row);
    });
}

void VZMessageRootVC::deleteGroup(const Group &group)
{
    const bool isAnnouncement = group->type == kMessageRootAnnouncement;
    if (!isAnnouncement && group->type != kMessageRootReminder)
        return;
    const QPointer<VZMessageRootVC> self(this);
    auto deleted = [self, group, isAnnouncement](const KXResponse &, int) {
        if (self)
            self->groupDeleted(group, isAnnouncement);
    };
    auto refused = [](const fnd::Error &, int) { ui::Toast::showError(DeleteFailedText); };
    if (isAnnouncement)
        KXMessageRequests::announcementTruncateWithMaxId(group->max_id, deleted, refused);
    else
        KXMessageRequests::notificationTruncateWithMaxId(group->max_id, deleted, refused);
}

void VZMessageRootVC::groupDeleted(const Group &group, bool isAnnouncement)
{
    if (isAnnouncement)
        KXAppEngineSystemMessage::setMaxDeleteSystemMsgId(KXAppEngine::shareEngine(), group->max_id);
    KXDBManager().deleteMessageListWith(*group, KXUser::me()->user_id);
    m_dataArry.removeOne(group);
    KXAppEngine::shareEngine().setSystemMsgArray(m_dataArry);
    reloadRecentList();
}

// A conversation leaves the lists only once the chat client has deleted it;
// a refused delete keeps the row where it is.
void VZMessageRootVC::deleteConversation(const Row &row)
{
    if (!im::Manager::shared().deleteConversation(im::ConversationType(row->type), row->chatId)) {
        ui::Toast::showError(DeleteFailedText);
        return;
    }
    dropConversation(row);
    auto &rows = m_tableController->dataArray();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const std::any &item) {
                                  const Row *shown = std::any_cast<Row>(&item);
                                  return shown && *shown == row;
                              }),
               rows.end());
    m_tableController->tableView()->reloadData();
    setPlaceHolderViewShown(m_tableController->isEmpty());
    resetTitle();
}

void VZMessageRootVC::blackNotification(const fnd::Notification &notification)
{
    const QString blacked = notification.userInfo.value(imnotify::BlackUserIdKey).toString();
    if (blacked.isEmpty())
        return;
    if (const Row row = m_recentChatDic.value(blacked))
        deleteConversation(row);
}

// ---- ignoring every unread mark --------------------------------------------------------------

void VZMessageRootVC::onOperation(ui::Control *control)
{
    if (!control || !control->isEnabled())
        return;
    const QPointer<VZMessageRootVC> self(this);
    const QPointer<ui::Control> asked(control);
    askThenRun(kMessageRootIgnoreQuestion, [self, asked] {
        if (self)
            self->ignoreConfirmed(asked);
    });
}

void VZMessageRootVC::ignoreConfirmed(QPointer<ui::Control> control)
{
    if (control)
        control->setEnabled(false);
    resetTitle();
    const QPointer<VZMessageRootVC> self(this);
    KXMessageRequests::messagegroupIgnoreSuccess(
        [self](const KXResponse &, int) {
            if (self)
                self->ignoreAnswered();
        },
        {});
}

void VZMessageRootVC::ignoreAnswered()
{
    if (!KXUser::isLogin()) {
        for (const Group &group : std::as_const(m_dataArry)) {
            if (group->type == kMessageRootAnnouncement)
                KXAppEngineSystemMessage::setMaxReadSystemMsgId(KXAppEngine::shareEngine(), group->max_id);
        }
    }
    for (const Group &group : std::as_const(m_dataArry))
        group->unread = QStringLiteral("0");
    const im::Manager &client = im::Manager::shared();
    for (const Row &row : std::as_const(m_recentChatList)) {
        im::Conversation conversation = client.getConversation(im::ConversationType::C2C, row->chatId);
        conversation.getMessage(
            1, nullptr,
            [conversation](const QList<im::Message> &newest) mutable {
                if (!newest.isEmpty())
                    conversation.setReadMessage();
            },
            {});
    }
    rebuildRows();
    resetTitle();
}
