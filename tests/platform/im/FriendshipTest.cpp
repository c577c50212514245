/*
 * Takes three logged-in clients through two friend requests, one agreed to and one refused, and
 * reads the outcome from each client's friend notices. An answer is given only after the request's
 * notice has arrived, and its effect is then awaited on the asking side.
 */
#include "ImFixture.h"

#include "im/ErrorCode.h"

namespace {

using imtest::Client;
using imtest::friendNotices;

class FriendshipTest : public imtest::ImFixture {};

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
    // Equality, not contains: Bob has one notice so far, a request (3). Agreements read 1,
    // refusals 2.
    EXPECT_EQ(friendNotices(b), QStringList{"3:" + alice});
    EXPECT_EQ(b.manager->getConversation(im::ConversationType::System, QString()).getUnReadMessageNum(), 1);

    b.manager->doFriendResponse(alice, im::Manager::Agree, {}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return friendNotices(a).contains("1:" + bob); }, 20000));

    c.manager->addFriend(bob, {}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return friendNotices(b).contains("3:" + carol); }, 20000));
    b.manager->doFriendResponse(carol, im::Manager::Refuse, {}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return friendNotices(c).contains("2:" + bob); }, 20000));
    EXPECT_FALSE(friendNotices(c).contains("1:" + bob));

    // No wait follows, so an unknown answer such as 7 must be reported before doFriendResponse
    // returns.
    int code = 0;
    b.manager->doFriendResponse(carol, 7, {}, [&](int failure, const QString &) { code = failure; });
    EXPECT_EQ(code, im::InvalidParameters);
}
