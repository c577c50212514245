/*
 * Checks how a friend record is filled from an application user and how a JSON list reply is
 * parsed into an envelope and its records, all on values in memory.
 */
#include "im/MyFriendModel.h"
#include "im/MyFriendModelData.h"

#include "account/KXUser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(FriendRecordsTest, AFriendRecordOfAnApplicationUserTakesItsSixFields)
{
    KXUser user;
    user.user_id = "10002";
    user.im_id = "im-10002";
    user.nickname = "二号";
    user.sex = "2";
    user.signature = "签名";
    user.avatar_small = "/small.png";
    user.avatar = "/large.png";
    const auto record = MyFriendModelData::createWithUser(user);
    // The whole map is compared, so an extra or missing key fails as well. `signature` arrives as
    // `self_explicable`, and `avatar` takes the small picture, not the large one; `extrInfo` has
    // no source set here and stays empty.
    EXPECT_EQ(record->jsonDictionary(), (QVariantMap{{"id", "10002"},
                                                     {"im_id", "im-10002"},
                                                     {"nickname", "二号"},
                                                     {"sex", "2"},
                                                     {"self_explicable", "签名"},
                                                     {"avatar", "/small.png"},
                                                     {"extrInfo", ""}}));
}

TEST(FriendRecordsTest, AListReplyKeepsItsEnvelopeAndTellsWhetherItCarriedAList)
{
    // An empty array is still a list, of 0 users. An object under `data` or no `data` also gives 0
    // users but is no list, so the record count alone cannot tell these cases apart.
    const struct {
        const char *reply;
        bool isList;
        qsizetype users;
    } cases[] = {
        {R"({"code":200,"message":"ok","data":[{"id":"1","im_id":"1","nickname":"a"},{"id":"2"}],
             "is_update":"1","list_size":"2","version":"7"})", true, 2},
        {R"({"code":200,"data":[]})", true, 0},
        {R"({"code":200,"data":{"id":"1"}})", false, 0},
        {R"({"code":200})", false, 0},
    };
    for (const auto &c : cases) {
        const auto reply = MyFriendModel::createWithDictionary(
            QJsonDocument::fromJson(c.reply).object().toVariantMap());
        EXPECT_EQ(reply->dataIsList(), c.isList) << c.reply;
        EXPECT_EQ(qsizetype(reply->data.records().size()), c.users) << c.reply;
        // The number 200 in the JSON is kept as text.
        EXPECT_EQ(reply->code, "200");
    }
    const auto full = MyFriendModel::createWithDictionary(QJsonDocument::fromJson(cases[0].reply).object().toVariantMap());
    EXPECT_EQ(full->is_update, "1");
    EXPECT_EQ(full->list_size, "2");
    EXPECT_EQ(full->version, "7");
    EXPECT_EQ(full->message, "ok");
    EXPECT_EQ(full->data.records().front()->nickname, "a");
}
