/*
 * Runs group management from end to end with several logged-in accounts: who may enter each kind
 * of group, how applications and invitations reach people, what an owner may change and what the
 * members hear of it. people() supplies the accounts, each with a client of its own. A caller's
 * own answer is waited for with await, but its effect on another client is polled for with
 * qWaitFor, since that client hears of it separately. The leading number in the compared strings
 * depends on the helper: 1 is an application in groupSystem and an arrival in groupEvents.
 */
#include "GroupFixture.h"

#include "im/ErrorCode.h"

namespace {

using imtest::await;
using imtest::Client;
using namespace imtest::groups;

class GroupsTest : public imtest::ImFixture {
protected:
    struct Member {
        QString user;
        Client client;
    };
    // Logged-in accounts, one client each.
    std::vector<std::unique_ptr<Member>> people(int count)
    {
        // Each Member sits on the heap behind a unique_ptr, so its Client stays where it is when
        // the vector grows or is returned, and references such as `owner` hold for as long as
        // `all` does.
        std::vector<std::unique_ptr<Member>> all;
        for (int i = 0; i < count; ++i) {
            auto member = std::make_unique<Member>();
            // Every account gets the same password, "pw", which lets a test log an owner in again
            // from another client.
            member->user = newAccount("pw");
            EXPECT_EQ(member->client.login(member->user, "pw"), im::Ok);
            all.push_back(std::move(member));
        }
        return all;
    }
};

} // namespace

TEST_F(GroupsTest, EachKindOfGroupTakesWhomItShould)
{
    auto all = people(3);
    const Client &owner = all[0]->client;
    const QString invited = all[1]->user;
    struct Case {
        const char *kind;
        // Serves only to expect Ok from a stranger's joinGroup; for the public group that Ok means
        // the application was passed on, not that the stranger is in.
        bool listed;
        bool strangerEnters;
    };
    const Case cases[] = {{"Private", false, false}, {"Public", true, false}, {"ChatRoom", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString groupId = created(owner, c.kind, {invited}, QStringLiteral("%1 room").arg(c.kind));
        ASSERT_FALSE(groupId.isEmpty());
        // Asked by the third account before it tries to join, so name and type must be readable
        // from outside, for a private group too.
        const im::GroupInfo info = publicInfo(all[2]->client, groupId);
        EXPECT_EQ(info.groupName, QStringLiteral("%1 room").arg(c.kind));
        EXPECT_EQ(info.groupType, QString(c.kind));
        EXPECT_EQ(joined(all[1]->client, groupId), im::Ok);
        // A stranger enters a chat room, applies to a public group (its
        // owner decides) and is refused by a private one.
        EXPECT_EQ(joined(all[2]->client, groupId), c.strangerEnters || c.listed ? im::Ok : im::Forbidden);
        // The code from joinGroup cannot tell an entry from an application, so a message decides
        // it. For "Public" the join above gives Ok and this send must still fail; for "ChatRoom"
        // both succeed.
        EXPECT_EQ(sendToGroup(all[2]->client, groupId, "am I in?") == im::Ok, c.strangerEnters);
    }
}

TEST_F(GroupsTest, ApplicationsToAPublicGroupReachItsOwnerAndAdmins)
{
    auto all = people(4);
    const Client &owner = all[0]->client;
    const Client &admin = all[1]->client;
    const Client &member = all[2]->client;
    const Client &stranger = all[3]->client;
    const QString applicant = all[3]->user;
    const QString groupId = created(owner, "Public", {all[1]->user, all[2]->user}, "Open house");
    // Shares its owner and one invited account with the public group, so a wrongly forwarded
    // application would turn up at the same two clients that are checked below.
    const QString hidden = created(owner, "Private", {all[1]->user}, "Back room");
    ASSERT_EQ(joined(admin, groupId), im::Ok);
    ASSERT_EQ(joined(member, groupId), im::Ok);
    ASSERT_EQ(await<bool>([&](auto ok, auto fail) {
                  groupsOf(owner).modifyGroupMemberInfoSetRole(groupId, all[1]->user, im::RoleAdmin, ok, fail);
              }).code,
              im::Ok);

    // The refused application goes first: once the later, accepted one has arrived, a notice about
    // the hidden group would have had time to arrive too, which gives its absence some weight.
    EXPECT_EQ(await<bool>([&](auto ok, auto fail) { groupsOf(stranger).joinGroup(hidden, "me too", ok, fail); }).code,
              im::Forbidden);
    ASSERT_EQ(await<bool>([&](auto ok, auto fail) { groupsOf(stranger).joinGroup(groupId, "let me in", ok, fail); })
                  .code,
              im::Ok);
    const QString notice = QStringLiteral("1:%1:%2").arg(groupId, applicant);
    for (const Client *runner : {&owner, &admin}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return groupSystem(*runner).contains(notice); }, 20000));
        EXPECT_EQ(groupSystem(*runner).count(notice), 1);
        EXPECT_FALSE(groupSystem(*runner).contains(QStringLiteral("1:%1:%2").arg(hidden, applicant)))
            << "the refused application went nowhere";
        // Only the newest entry is read, so the application must be the last system message each
        // of the two has stored. The words are checked here because groupSystem leaves them out.
        const QList<im::Message> system = runner->manager->getConversation(im::ConversationType::System, {}).getLastMsgs(1);
        ASSERT_EQ(system.size(), 1);
        auto elem = std::dynamic_pointer_cast<im::GroupSystemElem>(system.first().getElem(0));
        ASSERT_TRUE(elem) << "kept in the system conversation";
        EXPECT_EQ(elem->msg, "let me in");
    }
    // The applicant is not in until invited; a plain member hears nothing of it.
    EXPECT_NE(sendToGroup(stranger, groupId, "hello?"), im::Ok);
    EXPECT_FALSE(groupSystem(member).contains(notice));
    // Inviting the applicant is how the owner grants an application. The invitation does not bring
    // the stranger in by itself; a second joinGroup does, and this time Ok means entry, as the
    // message after it shows.
    ASSERT_EQ(await<QList<im::MemberResult>>([&](auto ok, auto fail) {
                  groupsOf(owner).inviteGroupMember(groupId, {applicant}, ok, fail);
              }).code,
              im::Ok);
    ASSERT_EQ(joined(stranger, groupId), im::Ok);
    EXPECT_EQ(sendToGroup(stranger, groupId, "thanks"), im::Ok);
    EXPECT_EQ(owner.events.offMainThread + admin.events.offMainThread, 0);
}

TEST_F(GroupsTest, AnApplicationWaitsForAnOwnerWhoIsAwayAndComesOnce)
{
    auto all = people(2);
    const QString ownerUser = all[0]->user;
    const Client &applicant = all[1]->client;
    const QString groupId = created(all[0]->client, "Public", {}, "Late house");
    ASSERT_FALSE(groupId.isEmpty());
    const auto logout = [](const Client &client) {
        return await<bool>([&](auto ok, auto fail) { client.manager->logout(ok, fail); }).code;
    };
    const auto apply = [&](const char *words) {
        return await<bool>([&](auto ok, auto fail) { groupsOf(applicant).joinGroup(groupId, words, ok, fail); }).code;
    };
    // The words of the applications a client heard of, and of those its store keeps.
    const auto heard = [&](const Client &client) {
        // Goes through the recorded events itself because groupSystem drops msg, and the words are
        // what tells "knock" from "again".
        QStringList words;
        for (const im::Message &message : client.events.received) {
            auto elem = std::dynamic_pointer_cast<im::GroupSystemElem>(message.getElem(0));
            if (elem && elem->kind == im::GroupSystemElem::Application && elem->group == groupId)
                words << elem->msg;
        }
        return words;
    };
    // getLastMsgs gives the newest first and prepend turns that round: "again", "knock" comes out
    // as "knock", "again", the same order as in `heard`.
    const auto kept = [&](const Client &client) {
        QStringList words;
        for (const im::Message &message :
             client.manager->getConversation(im::ConversationType::System, {}).getLastMsgs(50)) {
            auto elem = std::dynamic_pointer_cast<im::GroupSystemElem>(message.getElem(0));
            if (elem && elem->kind == im::GroupSystemElem::Application && elem->group == groupId)
                words.prepend(elem->msg);
        }
        return words;
    };
    // The owner must be offline before the application is made; otherwise it would arrive live and
    // nothing would be left to wait for a later login.
    ASSERT_EQ(logout(all[0]->client), im::Ok);
    ASSERT_EQ(apply("knock"), im::Ok);

    {
        // The owner's other device comes first and takes what the server
        // kept back for the account.
        testsupport::TempSandbox elsewhere;
        // Built while the inner sandbox is in place, so it stands for a device with a store of its
        // own. Its logout before the block ends leaves the owner offline again for the next step.
        Client other;
        ASSERT_EQ(other.login(ownerUser, "pw"), im::Ok);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !heard(other).isEmpty(); }, 20000));
        EXPECT_EQ(heard(other), QStringList{"knock"});
        EXPECT_EQ(kept(other), QStringList{"knock"});
        ASSERT_EQ(logout(other), im::Ok);
    }

    // This device, back later, still gets it, once, with its words.
    Client back;
    // Created after the inner sandbox has gone, so this client stands for the first device.
    // `other` has already taken the server's held copy, so the application must still be
    // obtainable after one device has received it.
    ASSERT_EQ(back.login(ownerUser, "pw"), im::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard(back).isEmpty(); }, 20000));
    // The wait ends at the first entry; comparing the whole list also rejects a second copy that
    // came along with it.
    EXPECT_EQ(heard(back), QStringList{"knock"});
    EXPECT_EQ(kept(back), QStringList{"knock"});
    ASSERT_EQ(logout(back), im::Ok);

    // Seen once, it does not come again: the next login hears only the new one.
    ASSERT_EQ(apply("again"), im::Ok);
    // Works on the same store as `back`, which separates news from history: it must hear only
    // "again", while its store holds "knock" and "again", each once.
    Client again;
    ASSERT_EQ(again.login(ownerUser, "pw"), im::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard(again).isEmpty(); }, 20000));
    EXPECT_EQ(heard(again), QStringList{"again"});
    EXPECT_EQ(kept(again), (QStringList{"knock", "again"}));
    EXPECT_EQ(back.events.offMainThread + again.events.offMainThread, 0);
}

TEST_F(GroupsTest, AnOwnerRunsItsGroupAndDissolvesIt)
{
    auto all = people(3);
    const Client &owner = all[0]->client;
    const QString alice = all[0]->user;
    const QString bob = all[1]->user;
    const QString carol = all[2]->user;
    const QString groupId = created(owner, "Private", {bob}, "Team");
    const im::Groups groups = groupsOf(owner);

    const auto list = await<QList<im::GroupInfo>>([&](auto ok, auto fail) { groups.getGroupList(ok, fail); });
    ASSERT_EQ(list.code, im::Ok) << list.text.toStdString();
    ASSERT_EQ(list.value.size(), 1);
    EXPECT_EQ(list.value.first().groupId, groupId);
    EXPECT_EQ(list.value.first().owner, alice);
    // Bob has not joined yet. Being named at creation is enough to count as a member, and the
    // member list below says the same.
    EXPECT_EQ(list.value.first().memberNum, 2u);
    EXPECT_EQ(membersOf(owner, groupId),
              (QList<im::GroupMember>{{alice, im::RoleOwner}, {bob, im::RoleMember}}));

    const auto invited = await<QList<im::MemberResult>>([&](auto ok, auto fail) {
        groups.inviteGroupMember(groupId, {carol}, ok, fail);
    });
    // The answer holds an entry for each account asked for, here Carol alone with result 1; the
    // removal further down answers in the same form.
    EXPECT_EQ(invited.value, (QList<im::MemberResult>{{carol, 1}}));
    EXPECT_EQ(joined(all[2]->client, groupId), im::Ok);

    using Change = std::function<void(im::Succ, im::Fail)>;
    // Each lambda has a type of its own, and their auto parameters rule out a plain function
    // pointer; std::function gives them one common type so they fit in a single table.
    const std::pair<const char *, Change> changes[] = {
        {"name", [&](auto ok, auto fail) { groups.modifyGroupName(groupId, "Team 2", ok, fail); }},
        {"introduction", [&](auto ok, auto fail) { groups.modifyGroupIntroduction(groupId, "we play", ok, fail); }},
        {"notice", [&](auto ok, auto fail) { groups.modifyGroupNotification(groupId, "at nine", ok, fail); }},
        {"role", [&](auto ok, auto fail) { groups.modifyGroupMemberInfoSetRole(groupId, bob, im::RoleAdmin, ok, fail); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        // C++17 does not let a lambda capture a structured binding, so `change` gets an ordinary
        // reference that the lambda below can capture.
        const Change &run = change;
        const auto answer = await<bool>([&](auto ok, auto fail) { run(ok, fail); });
        EXPECT_EQ(answer.code, im::Ok) << answer.text.toStdString();
    }
    // The notice is what the room last told its occupants: the owner is one.
    const im::GroupInfo info = publicInfo(owner, groupId);
    // Three of the four changes are read back here from a fresh query; the fourth, Bob's role,
    // shows in the member list after Carol's removal.
    EXPECT_EQ(info.groupName, QString("Team 2"));
    EXPECT_EQ(info.introduction, QString("we play"));
    EXPECT_EQ(info.notification, QString("at nine"));

    const auto removed = await<QList<im::MemberResult>>([&](auto ok, auto fail) {
        groups.deleteGroupMember(groupId, {carol}, ok, fail);
    });
    EXPECT_EQ(removed.value, (QList<im::MemberResult>{{carol, 1}}));
    EXPECT_EQ(membersOf(owner, groupId),
              (QList<im::GroupMember>{{alice, im::RoleOwner}, {bob, im::RoleAdmin}}));

    // A member may not dissolve it; the owner may, and it is gone.
    EXPECT_EQ(await<bool>([&](auto ok, auto fail) { groupsOf(all[1]->client).deleteGroup(groupId, ok, fail); }).code,
              im::Forbidden);
    // Bob, just refused, is an admin by now, so that rank is not enough to dissolve a group. His
    // attempt has to come before this call, while there is still a group to refuse him.
    EXPECT_EQ(await<bool>([&](auto ok, auto fail) { groups.deleteGroup(groupId, ok, fail); }).code, im::Ok);
    const auto gone = await<QList<im::GroupInfo>>([&](auto ok, auto fail) {
        groupsOf(all[1]->client).getGroupPublicInfo({groupId}, ok, fail);
    });
    EXPECT_EQ(gone.code, im::NotFound) << gone.text.toStdString();
    const auto after = await<QList<im::GroupInfo>>([&](auto ok, auto fail) { groups.getGroupList(ok, fail); });
    EXPECT_TRUE(after.value.isEmpty());
}

TEST_F(GroupsTest, IdsNamingAnythingButOneGroupAreRefused)
{
    auto all = people(1);
    const im::Groups groups = groupsOf(all[0]->client);
    for (const QString &bad : {QString(), QString("g@evil.test"), QString("g/nick"), QString("g x")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(joined(all[0]->client, bad), im::InvalidParameters);
        EXPECT_EQ(await<QList<im::GroupMember>>([&](auto ok, auto fail) { groups.getGroupMembers(bad, ok, fail); }).code,
                  im::InvalidParameters);
        // Here the bad id is the invited account and the group id is well formed. No group "g1"
        // was created in this test, so InvalidParameters shows that the account ids are judged
        // without relying on the group being there.
        EXPECT_EQ(await<QList<im::MemberResult>>([&](auto ok, auto fail) {
                      groups.inviteGroupMember("g1", {bad}, ok, fail);
                  }).code,
                  im::InvalidParameters);
    }
}

TEST_F(GroupsTest, MembersHearOfComingsGoingsNoticesAndSilence)
{
    auto all = people(3);
    const Client &a = all[0]->client;
    const Client &b = all[1]->client;
    const Client &c = all[2]->client;
    const QString alice = all[0]->user;
    const QString bob = all[1]->user;
    const QString carol = all[2]->user;
    const QString groupId = created(a, "Private", {bob}, "Talk");
    const im::Groups groups = groupsOf(a);
    // Builds the event list anew on each poll, for up to 20 seconds. contains compares whole
    // strings, so "1:bob:" matches an arrival tip for Bob alone with no text.
    auto waitFor = [](const Client &client, const QString &groupId, const QString &event) {
        return QTest::qWaitFor([&] { return groupEvents(client, groupId).contains(event); }, 20000);
    };

    ASSERT_EQ(joined(b, groupId), im::Ok);
    // Waiting for this tip fixes the order in Alice's store: Bob's arrival is in it before she
    // sends, which the check of the stored messages depends on.
    ASSERT_TRUE(waitFor(a, groupId, QStringLiteral("1:%1:").arg(bob)));

    ASSERT_EQ(sendToGroup(a, groupId, "hi all"), im::Ok);
    ASSERT_TRUE(waitFor(b, groupId, "text:" + alice + ":hi all"));
    // Alice's own message comes back from the room once, and is stored once: after Bob's arrival.
    const QList<im::Message> stored = a.manager->getConversation(im::ConversationType::Group, groupId).getLastMsgs(10);
    // Newest first, that is Alice's message and then the arrival tip. If the sent message and its
    // echo from the room were both stored, there would be 3.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_TRUE(stored.first().isSelf());
    EXPECT_EQ(stored.first().status(), im::Message::Sent);
    EXPECT_TRUE(std::dynamic_pointer_cast<im::GroupTipsElem>(stored.last().getElem(0)));

    ASSERT_EQ(await<bool>([&](auto ok, auto fail) { groups.modifyGroupNotification(groupId, "at nine", ok, fail); }).code,
              im::Ok);
    ASSERT_TRUE(waitFor(b, groupId, "6::at nine"));

    // Silenced, Bob's words do not reach the group; given his voice back, they do.
    ASSERT_EQ(await<bool>([&](auto ok, auto fail) {
                  // 600 silences Bob and 0, further down, lifts it. Each change is waited for
                  // before he sends, so his message does not race the change.
                  groups.modifyGroupMemberInfoSetSilence(groupId, bob, 600, ok, fail);
              }).code,
              im::Ok);
    // The room refuses a silenced member's message: it fails, and stays failed in the store.
    EXPECT_EQ(sendToGroup(b, groupId, "muted"), im::Forbidden);
    const QList<im::Message> refused = b.manager->getConversation(im::ConversationType::Group, groupId).getLastMsgs(1);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().getElem(0)->content(), "muted");
    EXPECT_EQ(refused.first().status(), im::Message::Failed);
    ASSERT_EQ(await<bool>([&](auto ok, auto fail) { groups.modifyGroupMemberInfoSetSilence(groupId, bob, 0, ok, fail); })
                  .code,
              im::Ok);
    ASSERT_EQ(sendToGroup(b, groupId, "voiced"), im::Ok);
    EXPECT_EQ(b.manager->getConversation(im::ConversationType::Group, groupId).getLastMsgs(1).value(0).status(),
              im::Message::Sent);
    ASSERT_TRUE(waitFor(a, groupId, "text:" + bob + ":voiced"));
    // Looked at only after "voiced" has arrived: Bob sent "muted" earlier, so had the room passed
    // it on, it would be in Alice's list by now.
    EXPECT_FALSE(groupEvents(a, groupId).contains("text:" + bob + ":muted"));

    // An invitation reaches the invited account's system conversation.
    ASSERT_EQ(await<QList<im::MemberResult>>([&](auto ok, auto fail) {
                  groups.inviteGroupMember(groupId, {carol}, ok, fail);
              }).code,
              im::Ok);
    // The user in this notice is the one who invited, Alice, not Carol, who receives it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return groupSystem(c).contains(QStringLiteral("7:%1:%2").arg(groupId, alice)); },
                                20000));

    ASSERT_EQ(await<bool>([&](auto ok, auto fail) { groupsOf(b).quitGroup(groupId, ok, fail); }).code, im::Ok);
    ASSERT_TRUE(waitFor(a, groupId, QStringLiteral("2:%1:").arg(bob)));

    // Carol enters before the group is dissolved, so that someone besides the owner is inside to
    // be told. That notice, kind 4, names the group and leaves the user empty.
    ASSERT_EQ(joined(c, groupId), im::Ok);
    ASSERT_EQ(await<bool>([&](auto ok, auto fail) { groups.deleteGroup(groupId, ok, fail); }).code, im::Ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return groupSystem(c).contains(QStringLiteral("4:%1:").arg(groupId)); }, 20000));
    EXPECT_EQ(a.events.offMainThread + b.events.offMainThread + c.events.offMainThread, 0);
}

TEST_F(GroupsTest, OptionsOpenAGroupAndKeepTheAccountsOwnChoice)
{
    auto all = people(2);
    const im::Groups groups = groupsOf(all[0]->client);
    // Created with nobody invited, so the second account is a stranger and its first attempt must
    // be refused.
    const QString groupId = created(all[0]->client, "Private", {}, "Closed");
    EXPECT_EQ(joined(all[1]->client, groupId), im::Forbidden);
    // With option 2 the same uninvited account gets in by the same call that was just Forbidden.
    // The next value up, 3, is rejected as a parameter.
    ASSERT_EQ(await<bool>([&](auto ok, auto fail) { groups.modifyGroupAddOpt(groupId, 2, ok, fail); }).code, im::Ok);
    EXPECT_EQ(joined(all[1]->client, groupId), im::Ok);
    EXPECT_EQ(await<bool>([&](auto ok, auto fail) { groups.modifyGroupAddOpt(groupId, 3, ok, fail); }).code,
              im::InvalidParameters);

    // The receive option belongs to the account that sets it, not to the group: after the owner
    // chooses 1, the other member still reads 0, the value in force when no choice was made.
    ASSERT_EQ(await<bool>([&](auto ok, auto fail) { groups.modifyReciveMessageOpt(groupId, 1, ok, fail); }).code, im::Ok);
    EXPECT_EQ(groups.getReciveMessageOpt(groupId), 1);
    EXPECT_EQ(groupsOf(all[1]->client).getReciveMessageOpt(groupId), 0);
}
