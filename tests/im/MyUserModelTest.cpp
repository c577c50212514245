/*
 * Checks that user records compare and hash by their user id alone, whatever nickname or subclass
 * they carry. A table pairs each record with a second model, and a pair that is equal must also
 * hash alike, since a hashed set relies on the two agreeing. The last step puts shared pointers
 * into such a set through the hash and equality functors.
 */
#include "im/MyChatInfoItemModel.h"
#include "im/MyFutureFriendModel.h"
#include "im/MyNaviCellModel.h"
#include "im/MyUserModel.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

std::shared_ptr<MyUserModel> userRecord(const QString &user, const QString &nickName = {})
{
    auto record = std::make_shared<MyUserModel>();
    record->user = user;
    record->nickName = nickName;
    return record;
}

} // namespace

TEST(MyUserModelTest, RecordsAreEqualAndHashAlikeByTheirChatIdAlone)
{
    auto future = std::make_shared<MyFutureFriendModel>();
    future->user = "10002";
    future->futureFriendType = 1;
    const auto base = userRecord("10002", "甲");
    // Without a user there is nothing to compare: two such records differ, and only the very same
    // object equals itself.
    const auto noUser = std::make_shared<MyUserModel>();
    const auto otherClass = std::make_shared<MyNaviCellModel>();

    const struct {
        const char *name;
        std::shared_ptr<MyUserModel> a;
        std::shared_ptr<MyModel> b;
        bool equal;
    } cases[] = {
        {"other nickname", base, userRecord("10002", "乙"), true},
        {"subclass", base, future, true},
        {"another id", base, userRecord("10003", "甲"), false},
        {"case counts", userRecord("abc"), userRecord("ABC"), false},
        {"nil", base, nullptr, false},
        {"another class", base, otherClass, false},
        {"no user on either side", noUser, std::make_shared<MyUserModel>(), false},
        {"no user on the other side", base, noUser, false},
        {"itself, without user", noUser, noUser, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.a->isEqual(c.b.get()), c.equal) << c.name;
        // The cast gives null for a null pointer and for the other class. Unequal pairs are left
        // out because different ids may share a hash.
        if (const auto *other = dynamic_cast<const MyUserModel *>(c.b.get()); other && c.equal)
            EXPECT_EQ(c.a->hash(), other->hash()) << c.name;
    }
    EXPECT_TRUE(future->isEqual(base.get())) << "both ways";

    // base and future both carry 10002, so the set keeps one of them; with 10003 that makes two
    // members.
    std::unordered_set<std::shared_ptr<MyUserModel>, MyUserModelHash, MyUserModelEqual> members{base, future,
                                                                                            userRecord("10003")};
    EXPECT_EQ(members.size(), 2u);
}
