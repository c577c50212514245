#include "ImFixture.h"

#include "im/ErrorCode.h"

namespace {

using imtest::Client;

class FriendshipTest : public imtest::ImFixture {};

// The friend system elements a client has received: "kind:user" each.
QStringList friendNotices(const Client &client)
{
    QStringList notices;
    for (const im::Message &message : client.events.received) {
        if (message.conversationType() != im::ConversationType::System)
            continue;
        for (const im::ElemPtr &elem : message.elems()) {
            if (auto notice = std::dynamic_pointer_cast<im::FriendSystemElem>(elem))
                notices << QStringLiteral("%1:%2").arg(notice->kind).arg(notice->users.join(','));
        }
    }
    return notices;
}

} // namespace

TEST_F(FriendshipTest, ARequestReachesThePeersSystemConversationAndAnAgreementComesBack)
{
    const QString alice = newAccount("pa");
    const QString bob = newAccount("pb");
    const QString carol = newAccount("pc");
    Client a;
    Client b;
    Client c;
    ASSERT_EQ(a.login(alice, "pa"), im::Ok);
    ASSERT_EQ(b.login(bob, "pb"), im::Ok);
    ASSERT_EQ(c.login(carol, "pc"), im::Ok);

    a.manager->addFriend(bob, {}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !friendNotices(b).isEmpty(); }, 20000));
    EXPECT_EQ(friendNotices(b), QStringList{"3:" + alice});
    EXPECT_EQ(b.manager->getConversation(im::ConversationType::System, QString()).getUnReadMessageNum(), 1);

    b.manager->doFriendResponse(alice, im::Manager::Agree, {}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return friendNotices(a).contains("1:" + bob); }, 20000));

    c.manager->addFriend(bob, {}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return friendNotices(b).contains("3:" + carol); }, 20000));
    b.manager->doFriendResponse(carol, im::Manager::Refuse, {}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return friendNotices(c).contains("2:" + bob); }, 20000));
    EXPECT_FALSE(friendNotices(c).contains("1:" + bob));

    int code = 0;
    b.manager->doFriendResponse(carol, 7, {}, [&](int failure, const QString &) { code = failure; });
    EXPECT_EQ(code, im::InvalidParameters);
}
