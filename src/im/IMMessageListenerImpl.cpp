/*
 * Sorts each delivery of new messages by conversation type and turns it into store entries, list
 * requests and notifications. The loop appends applications to the chat store and sets flags in
 * Marks; the notifications and the system-notice request follow once the loop is done. Observers
 * therefore find all applications of the delivery already stored. The two model builders copy an
 * element's fields into the records kept in those lists.
 */
#include "im/IMMessageListenerImpl.h"

#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/MyCommOperation.h"
#include "im/MyFriendSystemNotificationModel.h"
#include "im/MyGroupSystemNotificationModel.h"
#include "im/MySNSSystemMessageObserver.h"

#include "im/Message.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"

#include <QVariant>

#include <typeinfo>

namespace {

const QString kGroupApplyTitle = QStringLiteral("%1申请加入%2");

// Ids and element kinds only: a message's texts stay out of the log.
QString describe(const im::Message &message)
{
    // A null element is logged as "none", so the number of kinds still matches the elements
    // walked.
    QStringList kinds;
    for (const im::ElemPtr &elem : message.elems())
        kinds << QString::fromLatin1(elem ? elem->wireName() : "none");
    return QStringLiteral("{id %1, %2 elements [%3]}").arg(message.msgId()).arg(message.elemCount()).arg(kinds.join(','));
}

QString describeConversation(const im::Message &message)
{
    return QStringLiteral("{type %1, receiver %2}").arg(int(message.conversationType())).arg(message.receiver());
}

} // namespace

// Flags gathered over one delivery. Several messages may set the same flag, and it still leads to
// a single post or request at the end.
struct IMMessageListenerImpl::Marks {
    bool chatUpdate = false;
    bool groupApply = false;
    bool friendApply = false;
    bool systemNotice = false;
};

IMMessageListenerImpl::IMMessageListenerImpl() : m_snsSystemMessageObserver(std::make_unique<MySNSSystemMessageObserver>()) {}

// Defined here because the header just forward-declares MySNSSystemMessageObserver, and unique_ptr
// needs the complete type to delete it.
IMMessageListenerImpl::~IMMessageListenerImpl() = default;

void IMMessageListenerImpl::onNewMessage(const QList<im::Message> &messages)
{
    Marks marks;
    for (const im::Message &message : messages) {
        fnd::log::debug(QStringLiteral("Duplicate Msg Check|OnNewMessage: msg_id=%1").arg(message.msgId()));
        fnd::log::info(QStringLiteral("NewMessage: %1 : %2").arg(describeConversation(message), describe(message)));
        switch (message.conversationType()) {
        case im::ConversationType::Group:
            // Just the first element is tested: group tips there mean the group itself may have
            // changed, so the group list is asked for besides the chat update.
            if (std::dynamic_pointer_cast<im::GroupTipsElem>(message.getElem(0)))
                MyCommOperation::shareInstance().requestGroupList();
            marks.chatUpdate = true;
            break;
        case im::ConversationType::C2C:
            marks.chatUpdate = true;
            break;
        case im::ConversationType::System:
            walkSystemMessage(message, marks);
            break;
        }
    }
    fnd::NotificationCenter &center = fnd::NotificationCenter::defaultCenter();
    // The whole delivery is passed on, system messages included, even when a single message set
    // the flag. Observers have to pick out their own conversation.
    if (marks.chatUpdate)
        center.post(imnotify::ChatViewMessageUpdate, {}, {{imnotify::MessagesKey, QVariant::fromValue(messages)}});
    if (marks.groupApply)
        center.post(imnotify::GroupApplyListChange);
    if (marks.friendApply)
        center.post(imnotify::FriendApplyListChange);
    if (marks.systemNotice)
        MyCommOperation::shareInstance().requestSystemNotifyList();
}

void IMMessageListenerImpl::walkSystemMessage(const im::Message &message, Marks &marks)
{
    GlobalData &store = GlobalData::shareInstance();
    for (const im::ElemPtr &elem : message.elems()) {
        if (auto group = std::dynamic_pointer_cast<im::GroupSystemElem>(elem)) {
            // An application is stored and announced as a notice. The other group kinds store
            // nothing; they reload the group list and refresh the chat instead.
            if (group->kind == im::GroupSystemElem::Application) {
                store.groupApplyList().append(groupSystemNotificationModelFromElem(group));
                marks.groupApply = marks.systemNotice = true;
            } else {
                MyCommOperation::shareInstance().requestGroupList();
                marks.chatUpdate = true;
            }
        } else if (auto friends = std::dynamic_pointer_cast<im::FriendSystemElem>(elem)) {
            // An added friend leads to a new notice list but no application entry. A request is
            // stored unless the message is the user's own, and further kinds are ignored.
            if (friends->kind == im::FriendSystemElem::Added) {
                marks.systemNotice = true;
            } else if (friends->kind == im::FriendSystemElem::Request && !message.isSelf()) {
                store.friendApplyList().append(friendSystemNotificationModelFromElem(friends));
                marks.friendApply = marks.systemNotice = true;
            }
        }
    }
}

std::shared_ptr<MyGroupSystemNotificationModel>
IMMessageListenerImpl::groupSystemNotificationModelFromElem(const std::shared_ptr<im::GroupSystemElem> &elem) const
{
    auto model = std::make_shared<MyGroupSystemNotificationModel>();
    // Both values go in with one arg() call, so a "%2" inside the user's id is not replaced by the
    // group. User "u1" and group "g1" give "u1申请加入g1".
    model->title = kGroupApplyTitle.arg(elem->user, elem->group);
    model->group = elem->group;
    model->user = elem->user;
    model->msg = elem->msg;
    model->type = elem->kind;
    model->notifElem = elem;
    return model;
}

// Like the group builder, this dereferences the element unchecked and needs a non-null one;
// walkSystemMessage() passes the result of a successful cast.
std::shared_ptr<MyFriendSystemNotificationModel>
IMMessageListenerImpl::friendSystemNotificationModelFromElem(const std::shared_ptr<im::FriendSystemElem> &elem) const
{
    auto model = std::make_shared<MyFriendSystemNotificationModel>();
    model->type = elem->kind;
    model->users = MyFriendSystemNotificationModel::entriesOf(*elem);
    model->notifElem = elem;
    return model;
}
