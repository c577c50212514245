/*
 * Steps shared by the group tests. Actions such as creating, joining and sending go through await,
 * which turns the library's success and failure callbacks into one answer to look at, and the
 * recorded messages are rendered as plain strings that tests can compare or search. Helpers that
 * return data expect success themselves; joined and sendToGroup hand back the error code, since a
 * refusal is often what a test wants to see.
 */
#pragma once

#include "ImFixture.h"

#include "im/ErrorCode.h"

// Group calls waited for, and what a client heard of in groups.
namespace imtest::groups {

inline im::Groups groupsOf(const Client &client)
{
    return client.manager->getGroupManager();
}

// A kind other than "Private" or "Public" creates a chat room, so a misspelt one does too.
inline QString created(const Client &client, const char *kind, const QStringList &members, const QString &name)
{
    const auto answer = await<QString>([&](auto ok, auto fail) {
        const im::Groups groups = groupsOf(client);
        if (QByteArray(kind) == "Private")
            groups.createPrivateGroup(members, name, ok, fail);
        else if (QByteArray(kind) == "Public")
            groups.createPublicGroup(members, name, ok, fail);
        else
            groups.createChatRoomGroup(members, name, ok, fail);
    });
    EXPECT_EQ(answer.code, im::Ok) << answer.text.toStdString();
    EXPECT_FALSE(answer.offMainThread);
    return answer.value;
}

// value(0) yields a default-built GroupInfo when the answer is empty, where first() would need an
// entry to exist.
inline im::GroupInfo publicInfo(const Client &client, const QString &groupId)
{
    const auto answer = await<QList<im::GroupInfo>>([&](auto ok, auto fail) {
        groupsOf(client).getGroupPublicInfo({groupId}, ok, fail);
    });
    EXPECT_EQ(answer.code, im::Ok) << answer.text.toStdString();
    return answer.value.value(0);
}

inline QList<im::GroupMember> membersOf(const Client &client, const QString &groupId)
{
    const auto answer = await<QList<im::GroupMember>>([&](auto ok, auto fail) {
        groupsOf(client).getGroupMembers(groupId, ok, fail);
    });
    EXPECT_EQ(answer.code, im::Ok) << answer.text.toStdString();
    return answer.value;
}

// Ok does not prove membership: a public group also answers Ok to a stranger's mere application.
inline int joined(const Client &client, const QString &groupId)
{
    return await<bool>([&](auto ok, auto fail) { groupsOf(client).joinGroup(groupId, "hello", ok, fail); }).code;
}

// What the client heard of in a group's conversation: "kind:user:text" tips and "text:sender:text" messages.
inline QStringList groupEvents(const Client &client, const QString &groupId)
{
    QStringList events;
    for (const im::Message &message : client.events.received) {
        if (message.conversationType() != im::ConversationType::Group || message.receiver() != groupId)
            continue;
        // Bob's arrival reads "1:bob:" and a new notice "6::at nine"; several users are joined by
        // commas, and elements of other types add nothing.
        for (const im::ElemPtr &elem : message.elems()) {
            if (auto tip = std::dynamic_pointer_cast<im::GroupTipsElem>(elem))
                events << QStringLiteral("%1:%2:%3").arg(tip->tipsType).arg(tip->userList.join(','), tip->text);
            else if (auto text = std::dynamic_pointer_cast<im::TextElem>(elem))
                events << QStringLiteral("text:%1:%2").arg(message.sender(), text->text);
        }
    }
    return events;
}

// Entries read "kind:group:user" and cover all groups at once, so a test must put the group's id
// into the string it looks for.
inline QStringList groupSystem(const Client &client)
{
    QStringList notices;
    for (const im::Message &message : client.events.received) {
        for (const im::ElemPtr &elem : message.elems()) {
            if (auto notice = std::dynamic_pointer_cast<im::GroupSystemElem>(elem))
                notices << QStringLiteral("%1:%2:%3").arg(notice->kind).arg(notice->group, notice->user);
        }
    }
    return notices;
}

inline int sendToGroup(const Client &from, const QString &groupId, const QString &text)
{
    im::Message message;
    auto elem = std::make_shared<im::TextElem>();
    elem->text = text;
    message.addElem(elem);
    return await<bool>([&](auto ok, auto fail) {
               from.manager->getConversation(im::ConversationType::Group, groupId).sendMessage(message, ok, fail);
           })
        .code;
}

} // namespace imtest::groups
