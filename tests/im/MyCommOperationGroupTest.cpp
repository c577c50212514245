// The facade's groups on the test's chat server: the list with details and
// members into the chat store, its guard, and the changes with their alerts.
#include "../core/LogCapture.h"
#include "ChatPeer.h"
#include "CommOperationFixture.h"

#include "im/IMNotifications.h"
#include "im/MyFriendModelData.h"
#include "im/MyGroupInfoModel.h"
#include "im/MyMemberModel.h"

#include "im/ErrorCode.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

#include <QDateTime>
#include <QPointer>

namespace {

using imtest::NotificationLog;

// Drives the facade against a live test chat server and checks what lands in the chat store, which
// notifications are posted and which alerts appear. The owner is logged in through the facade,
// while two more accounts act through their own clients, so groups can have real members and a
// stranger's group can be tried. The calls answer later, so the helpers and tests start one, then
// wait with a timeout until a callback, the store, a notification count or an alert shows the
// result.
class MyCommOperationGroupTest : public imtest::CommOperationFixture {
protected:
    void SetUp() override
    {
        CommOperationFixture::SetUp();
        owner = newUser("owner");
        ASSERT_EQ(logInFresh(owner), 0);
        // The loop goes over the addresses of the two fields, so each pass fills a field and not a
        // copy. A failed ASSERT in SetUp keeps the test body from running.
        for (auto *peer : {&first, &second}) {
            *peer = std::make_unique<imtest::ChatPeer>(newUser("member"));
            ASSERT_TRUE((*peer)->logIn());
        }
    }
    static MyCommOperation &facade() { return MyCommOperation::shareInstance(); }
    // Turns the callback call into a blocking one: it waits until either callback has run and
    // returns the new group's id. After a failure or timeout the id is empty, so callers assert on
    // it. The wait uses EXPECT because ASSERT cannot be used in a function that returns a value.
    static QString created(const QStringList &members, const QString &name)
    {
        QString id;
        bool failed = false;
        facade().createPublicGroup(members, name, [&](const QString &groupId) { id = groupId; },
                                   [&](int, const QString &) { failed = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !id.isEmpty() || failed; }, 20000));
        return id;
    }
    // Returns 0 on success, the client's error code on failure, and -1 if no answer came in time,
    // since -1 marks "still waiting".
    static int joined(imtest::ChatPeer &peer, const QString &groupId)
    {
        int code = -1;
        peer.client().getGroupManager().joinGroup(groupId, "hello", [&] { code = 0; },
                                                  [&](int c, const QString &) { code = c; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return code != -1; }, 20000));
        return code;
    }
    // Needs a group whose member list is already set, as neither pointer is checked. Sorting makes
    // the result independent of the order in which members were appended.
    static QStringList namesOf(const GlobalData::GroupPtr &group)
    {
        QStringList names;
        for (const auto &member : *group->memberList)
            names << QStringLiteral("%1=%2").arg(member->user, member->nickName);
        names.sort();
        return names;
    }
    // Made for polling: a missing group or member list counts as not loaded yet. The size must
    // match exactly, so a half-filled list keeps the caller waiting.
    static bool loaded(const QString &groupId, qsizetype members)
    {
        const GlobalData::GroupPtr group = store().getGroupInfo(groupId);
        return group && group->memberList && group->memberList->size() == members;
    }
    // The one alert of that title, its message, dismissed.
    static QString takeAlert(const QString &title)
    {
        if (!ui::test::runUntil([&] { return alertsTitled(title).size() == 1; }, 20000))
            return QStringLiteral("<no single alert>");
        ui::AlertView *alert = alertsTitled(title).front();
        const QString message = alert->message();
        // The message is read before this, and the wait below lets the alert disappear. Otherwise
        // the next call with the same title, as in the two silence rounds, could find two alerts
        // or the old one.
        alert->dismissWithClickedButtonIndex(0, false);
        ui::test::runUntil([&] { return alertsTitled(title).empty(); }, 5000);
        return message;
    }

    QString owner;
    std::unique_ptr<imtest::ChatPeer> first;
    std::unique_ptr<imtest::ChatPeer> second;
};

} // namespace

TEST_F(MyCommOperationGroupTest, TheListReplacesTheGroupsAndLoadsDetailsAndNamedMembersOnce)
{
    const QString room = created({first->identifier(), second->identifier()}, "Facade Room");
    const QString pair = created({first->identifier()}, "Facade Pair");
    ASSERT_FALSE(room.isEmpty());
    ASSERT_FALSE(pair.isEmpty());
    // This group exists only in the store and was never created on the server, so the list answer
    // cannot contain it.
    auto ghost = std::make_shared<MyGroupInfoModel>();
    ghost->groupId = "ghost";
    store().addGroup(ghost);
    // Only the first peer gets a friend entry. The second has none, so the name check below covers
    // the fallback to the id.
    auto buddy = std::make_shared<MyFriendModelData>();
    buddy->id = first->identifier();
    buddy->nickname = "Friend One";
    store().friendList().insert(buddy->id, buddy);
    store().setNickName("Own Name");

    LogCapture log;
    NotificationLog posted({imnotify::GroupInfoChange, imnotify::RecentListChange});
    facade().requestGroupList();
    facade().requestGroupList();
    EXPECT_EQ(log.texts(fnd::log::Level::Error).count("ReqGroupList Frequence Limit"), 1) << "one request in flight";
    // The room has the owner and both peers, three members; the pair has the owner and the first
    // peer, two. That gives (1 + 3) + (1 + 2) = 7 group changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(room, 3) && loaded(pair, 2); }, 30000));
    // One change for each group's details, then one for every member appended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count(imnotify::GroupInfoChange) >= 7; }, 10000));
    // Two calls but one change, because the refused call never led to an answer.
    EXPECT_EQ(posted.count(imnotify::RecentListChange), 1);
    EXPECT_FALSE(store().getGroupInfo("ghost")) << "a group the answer lacks is gone";
    const GlobalData::GroupPtr group = store().getGroupInfo(room);
    EXPECT_EQ(group->groupTitle, "Facade Room");
    EXPECT_EQ(group->groupType, "Public");
    EXPECT_EQ(group->type, 2);
    EXPECT_EQ(group->owner, owner);
    EXPECT_EQ(group->memberNum, 3u);
    EXPECT_GT(group->lastMemberListResp(), 0);
    QStringList expected{first->identifier() + "=Friend One", owner + "=Own Name",
                         second->identifier() + "=" + second->identifier()};
    expected.sort();
    EXPECT_EQ(namesOf(group), expected) << "friend nickname, own nickname, else the id";
    EXPECT_GT(store().lastGroupListResp(), 0);
    // Zero means no request is in flight, which is what lets another list request out straight
    // after an answer.
    EXPECT_EQ(store().curGroupListReqTime(), 0);

    // Unchanged groups are skipped; a details answer naming a group the
    // store lacks stops there.
    const qsizetype changes = posted.count(imnotify::GroupInfoChange);
    // Emptying the list makes the pair need loading again, while the complete room should be
    // skipped. The expected increase is therefore 1 + 2 = 3.
    store().getGroupInfo(pair)->memberList->clear();
    facade().requestGroupInfo({room, pair});
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count(imnotify::GroupInfoChange) > changes; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(pair, 2); }, 20000));
    EXPECT_EQ(posted.count(imnotify::GroupInfoChange), changes + 3) << "the emptied pair only: details and two members";
    // Holding the shared pointer keeps the record alive after its removal, so it can be put back
    // for the steps that follow.
    const GlobalData::GroupPtr roomRecord = store().getGroupInfo(room);
    store().groupList().remove(room);
    store().getGroupInfo(pair)->memberList->clear();
    const qsizetype before = posted.count(imnotify::GroupInfoChange);
    // The order matters: the room, now unknown to the store, comes first, and the emptied pair
    // would post changes if the answer were processed past it.
    facade().requestGroupInfo({room, pair});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.all().contains("get GroupInfo not in GroupInfo List. " + room); }, 20000));
    EXPECT_EQ(posted.count(imnotify::GroupInfoChange), before) << "the pair after it was not looked at";
    store().addGroup(roomRecord);

    // The guard: refused while a request of under 30 seconds is unanswered.
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    // Fakes a request sent 10 seconds ago and still unanswered, which is inside the 30 seconds, so
    // the call is refused and logged a second time. The value 31 below falls just outside.
    store().setCurGroupListReqTime(now - 10);
    facade().requestGroupList();
    EXPECT_EQ(log.texts(fnd::log::Level::Error).count("ReqGroupList Frequence Limit"), 2);
    store().setCurGroupListReqTime(now - 31);
    facade().requestGroupList();
    EXPECT_TRUE(QTest::qWaitFor([&] { return posted.count(imnotify::RecentListChange) == 2; }, 20000))
        << "an unanswered request older than 30 seconds blocks no more";
    facade().requestGroupList();
    EXPECT_TRUE(QTest::qWaitFor([&] { return posted.count(imnotify::RecentListChange) == 3; }, 20000))
        << "right after an answer a request goes out";
}

TEST_F(MyCommOperationGroupTest, ChangesShowTheirAlertsAndAFailedJoinPromptsTheClientsText)
{
    const QString room = created({first->identifier(), second->identifier()}, "Change Room");
    ASSERT_FALSE(room.isEmpty());
    // The first peer was already named as a member at creation, yet the join must still answer Ok.
    // The room stays at three members, as the later load expects.
    ASSERT_EQ(joined(*first, room), im::Ok);

    // Pairs the duration passed in with the alert expected for it: 600 seconds silences the
    // member, 0 lifts the silence.
    struct Silence {
        quint32 seconds;
        const char *message;
    };
    for (const Silence s : {Silence{600, "禁言600s成功"}, Silence{0, "取消禁言成功"}}) {
        bool done = false;
        // The failure callback is left empty, so a refusal shows up as the wait for done running
        // out.
        facade().modifyGroupMemberInfoSetSilence(room, first->identifier(), s.seconds, [&] { done = true; }, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << s.seconds;
        EXPECT_EQ(takeAlert("提示"), s.message);
    }

    // A renamed group is renamed in the chat store by its details.
    facade().requestGroupList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(room, 3); }, 30000));
    bool renamed = false;
    facade().modifyGroupName(room, "Renamed Room", [&] { renamed = true; }, {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return renamed && store().getGroupInfo(room)->groupTitle == "Renamed Room"; }, 20000));

    QList<im::MemberResult> removed;
    facade().deleteGroupMember(room, {second->identifier()}, [&](const auto &results) { removed = results; }, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !removed.isEmpty(); }, 20000));
    EXPECT_EQ(removed, (QList<im::MemberResult>{{second->identifier(), 1}}));
    // Three members less the removed one leaves two.
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded(room, 2); }, 20000)) << "the details loaded again";

    // Creating with a malformed member fails with the client's code and an alert.
    int code = -1;
    facade().createChatRoomGroup({"bad id"}, "Nope", {}, [&](int c, const QString &) { code = c; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return code != -1; }, 20000));
    EXPECT_EQ(code, im::InvalidParameters);
    // This title ends in a full-width colon, unlike the one used for the silence alerts and the
    // join prompt.
    EXPECT_EQ(takeAlert("提示："), "创建聊天室失败");

    // Another account's private group refuses: the prompt shows the client's text and goes by itself.
    QString hidden;
    // Created through the peer's own client with no other members, so the facade's account is
    // outside the group when it tries to join.
    first->client().getGroupManager().createPrivateGroup({}, "Hidden", [&](const QString &id) { hidden = id; }, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hidden.isEmpty(); }, 20000));
    QString text;
    facade().joinGroup(hidden, "me too", {}, [&](int, const QString &t) { text = t; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 20000));
    ASSERT_EQ(alertsTitled("提示").size(), 1u);
    // The prompt closes without the test's help and may be deleted meanwhile; QPointer then turns
    // null, where a plain pointer would dangle in the wait below.
    QPointer<ui::AlertView> prompt = alertsTitled("提示").front();
    EXPECT_EQ(prompt->message(), text);
    // With no buttons the user cannot dismiss it, so the next check waits for it to vanish on its
    // own.
    EXPECT_EQ(prompt->numberOfButtons(), 0);
    EXPECT_TRUE(ui::test::runUntil([&] { return prompt.isNull() || !prompt->isVisible(); }, 15000));

    // Started only now, so the change posted by the earlier list request is not counted and
    // exactly one belongs to the deletion.
    NotificationLog posted({imnotify::RecentListChange});
    bool dissolved = false;
    facade().deleteGroup(room, [&] { dissolved = true; }, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dissolved; }, 20000));
    EXPECT_EQ(posted.count(imnotify::RecentListChange), 1);
    EXPECT_TRUE(store().getGroupInfo(room)) << "the record goes with the next list answer";
}
