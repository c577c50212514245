// The users and follows the server keeps: the sample users, their follows,
// fans and black list with the flags each reply gives for the requester,
// profile changes, rename cards and game-role bindings.
#include "SampleServer.h"

#include "support/DevServer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>

#include <utility>

namespace {

using testsupport::DevServer;
using Params = QList<std::pair<QString, QString>>;

// A signed-in user as the envelope names it.
struct Signed {
    // A default-built Signed has both strings empty, which the tests pass as the caller who is not
    // logged in.
    QString id;
    QString token;
};

// Signs in through the server's login action. A refused login has no usable data, so both strings
// come back empty and no failure is raised here; callers check the id or the token themselves.
Signed signInAs(const QString &name)
{
    // The password is sent as the lowercase hex text of its MD5 digest, not in the clear.
    const QByteArray digest = QCryptographicHash::hash("kx123456", QCryptographicHash::Md5).toHex();
    const QJsonObject user =
        DevServer::shared()
            .send("POST", "/user", formBody({{"api", "user.login"}, {"params[name]", name}, {"params[pwd]", digest}}),
                  {{"Content-Type", "application/x-www-form-urlencoded"}})
            .json()
            .value("data")
            .toObject();
    return {user.value("user_id").toString(), user.value("token").toString()};
}

// Sends one action to /user as the given user and returns the whole reply, so callers can look at
// the code as well as the data.
QJsonObject call(const QString &api, const Signed &who, const Params &params = {})
{
    // The caller's identity stays outside the params[...] brackets. A parameter named userId, as
    // the binding calls send, becomes params[userId] and does not clash with it.
    Params form = {{"api", api}, {"userId", who.id}, {"userToken", who.token}};
    for (const auto &[name, value] : params)
        form.append({QStringLiteral("params[%1]").arg(name), value});
    return DevServer::shared()
        .send("POST", "/user", formBody(form), {{"Content-Type", "application/x-www-form-urlencoded"}})
        .json();
}

// Keeps the order of the reply, which the fans test compares exactly. A reply without a data array
// gives an empty list, the same as an empty page.
QStringList idsOf(const QJsonObject &reply)
{
    QStringList ids;
    for (const QJsonValue &user : reply.value("data").toArray())
        ids << user.toObject().value("user_id").toString();
    return ids;
}

// Finds a user by id so the checks do not depend on the position in the list. When the id is
// absent the result is an empty object, whose flags read as "" and match neither "0" nor "1".
QJsonObject userIn(const QJsonObject &reply, const QString &id)
{
    for (const QJsonValue &user : reply.value("data").toArray()) {
        if (user.toObject().value("user_id").toString() == id)
            return user.toObject();
    }
    return {};
}

class UserCenterActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DevServer::shared().isRunning());
        DevServer::shared().reset();
        // The sign-in follows the reset, so each test begins with a login made against the
        // restored samples. Tests that reset midway sign in again before they go on.
        sample = signInAs("sample");
        ASSERT_EQ(sample.id, "10001");
    }
    Signed sample;
};

} // namespace

TEST_F(UserCenterActionsTest, TheSampleUsersSignInWithTheOnePasswordAndCarryTheirChatIds)
{
    // The rows differ on purpose: 10005 has no chat id, which must come back as an empty string,
    // and 10007 is the one with privilege 1.
    const struct {
        const char *name;
        QString id;
        QString imId;
        QString privilege;
    } cases[] = {
        {"sample", "10001", "10001", "0"}, {"u10002", "10002", "10002", "0"}, {"u10005", "10005", "", "0"},
        {"u10007", "10007", "10007", "1"}, {"u10008", "10008", "10008", "0"}, {"u10010", "10010", "10010", "0"},
        {"u10030", "10030", "10030", "0"},
    };
    for (const auto &c : cases) {
        const Signed who = signInAs(c.name);
        EXPECT_EQ(who.id, c.id) << c.name;
        EXPECT_FALSE(who.token.isEmpty()) << c.name;
        const QJsonObject me = call("user.getuserinfo", who).value("data").toObject();
        EXPECT_EQ(me.value("im_id").toString(), c.imId) << c.name;
        EXPECT_EQ(me.value("privilege").toString(), c.privilege) << c.name;
        // The token is handed out by the login only and must not be repeated in the user's info.
        EXPECT_FALSE(me.contains("token")) << c.name;
    }
    // A name the server does not know gives an empty token. 10009 lies inside the range of the
    // sample ids and 10031 just past the highest one tested above.
    EXPECT_TRUE(signInAs("u10009").token.isEmpty()) << "there is no 10009";
    EXPECT_TRUE(signInAs("u10031").token.isEmpty());
}

TEST_F(UserCenterActionsTest, FollowsAndFansPageTenAtATimeWithTheRequestersFlags)
{
    // Always asks as the sample user, whoever's list is read, so the flags in these replies are
    // relative to 10001.
    const auto page = [&](const char *api, const QString &user, int n) {
        return call(api, sample, {{"userid", user}, {"page", QString::number(n)}});
    };
    // Pages count from 1. The 23 follows come as 10, 10 and 3, and a page past the end is an empty
    // list.
    const QJsonObject first = page("user.getuserattentions", "10001", 1);
    EXPECT_EQ(first.value("list_size").toString(), "10");
    EXPECT_EQ(idsOf(first).size(), 10);
    EXPECT_EQ(idsOf(page("user.getuserattentions", "10001", 2)).size(), 10);
    EXPECT_EQ(idsOf(page("user.getuserattentions", "10001", 3)).size(), 3) << "23 follows";
    EXPECT_TRUE(idsOf(page("user.getuserattentions", "10001", 4)).isEmpty());
    EXPECT_EQ(idsOf(call("user.getuserattentions", sample, {{"userid", ""}, {"page", "1"}})), idsOf(first))
        << "no user id: the requester's own";

    const QJsonObject fans = page("user.getuserfans", "10001", 1);
    EXPECT_EQ(idsOf(fans), QStringList({"10002", "10003", "10004", "10006"}));
    // The four fans all follow 10001, so followsBack is "1" throughout. What varies is whether
    // 10001 follows them (10002 and 10003) and whether they are on the black list (10004 only).
    const struct {
        QString id;
        const char *followed;
        const char *followsBack;
        const char *black;
    } flags[] = {
        {"10002", "1", "1", "0"}, {"10003", "1", "1", "0"}, {"10004", "0", "1", "1"}, {"10006", "0", "1", "0"}};
    for (const auto &f : flags) {
        const QJsonObject user = userIn(fans, f.id);
        EXPECT_EQ(user.value("attented_user").toString(), f.followed) << f.id.toStdString();
        // state carries the same value as attented_user, so a change to one must be made to the
        // other.
        EXPECT_EQ(user.value("state").toString(), f.followed) << f.id.toStdString();
        EXPECT_EQ(user.value("attented_me").toString(), f.followsBack) << f.id.toStdString();
        EXPECT_EQ(user.value("is_black").toString(), f.black) << f.id.toStdString();
        EXPECT_FALSE(user.contains("phone")) << "another user's phone stays private";
    }

    // The same list seen by 10002: the flags speak for whoever asks.
    const QJsonObject seenBy = call("user.getuserfans", signInAs("u10002"), {{"userid", "10001"}, {"page", "1"}});
    // 10001 follows 10003 and has black-listed 10004, so both flags were "1" in the sample user's
    // view. For 10002 they are "0", which shows they are worked out for the requester and not for
    // the owner of the list.
    EXPECT_EQ(userIn(seenBy, "10003").value("attented_user").toString(), "0");
    EXPECT_EQ(userIn(seenBy, "10004").value("is_black").toString(), "0");
}

TEST_F(UserCenterActionsTest, FollowingChangesBothSidesAndABlackListedUserCannotBeFollowed)
{
    // Each refusal has a code of its own: 403 for a black-listed user, 400 for following oneself,
    // 404 for an unknown id and 401 without a login.
    const QJsonObject refused = call("user.setuserattention", sample, {{"touserid", "10004"}});
    EXPECT_EQ(refused.value("code").toInt(), 403) << "10004 is on the black list";
    EXPECT_EQ(call("user.setuserattention", sample, {{"touserid", "10001"}}).value("code").toInt(), 400);
    EXPECT_EQ(call("user.setuserattention", sample, {{"touserid", "99999"}}).value("code").toInt(), 404);
    EXPECT_EQ(call("user.setuserattention", Signed{}, {{"touserid", "10006"}}).value("code").toInt(), 401);

    // 10006 already follows the sample user without being followed back, so this one call makes
    // the relation mutual.
    ASSERT_EQ(call("user.setuserattention", sample, {{"touserid", "10006"}}).value("code").toInt(), 200);
    const QJsonObject other = call("user.getotheruserinfo", sample, {{"touserid", "10006"}}).value("data").toObject();
    EXPECT_EQ(other.value("attented_user").toString(), "1");
    EXPECT_EQ(other.value("attented_me").toString(), "1");
    // The sample user is now the only fan of 10006, and the sample user's own follows go from 23
    // to 24. One call must move both counts.
    EXPECT_EQ(other.value("fans").toString(), "1");
    EXPECT_EQ(call("user.getuserinfo", sample).value("data").toObject().value("attentions").toString(), "24");

    // Unfollowing removes one direction only; the other user's follow is a separate fact and
    // stays.
    ASSERT_EQ(call("user.canceluserattention", sample, {{"touserid", "10002"}}).value("code").toInt(), 200);
    const QJsonObject left = call("user.getotheruserinfo", sample, {{"touserid", "10002"}}).value("data").toObject();
    EXPECT_EQ(left.value("attented_user").toString(), "0");
    EXPECT_EQ(left.value("attented_me").toString(), "1") << "10002 still follows the sample user";

    DevServer::shared().reset();
    const QJsonObject again = call("user.getotheruserinfo", signInAs("sample"), {{"touserid", "10002"}});
    EXPECT_EQ(again.value("data").toObject().value("attented_user").toString(), "1") << "reset restores the samples";
}

TEST_F(UserCenterActionsTest, TheSexIsChosenOnceAndRenameCardsAreSpentOnlyByTheRename)
{
    // The first choice is accepted and the second is refused with 403, even though it names a
    // different, valid value.
    ASSERT_EQ(call("user.setuserinfo", sample, {{"sex", "2"}}).value("code").toInt(), 200);
    QJsonObject me = call("user.getuserinfo", sample).value("data").toObject();
    EXPECT_EQ(me.value("sex").toString(), "2");
    EXPECT_EQ(me.value("user_ver").toString(), "100");
    EXPECT_EQ(call("user.setuserinfo", sample, {{"sex", "1"}}).value("code").toInt(), 403) << "only once";

    // A named save carries the nickname with its alias; no card goes.
    ASSERT_EQ(call("user.setuserinfo", sample,
                   {{"city", "杭州"}, {"birth", ""}, {"signature", "新"}, {"qq", ""}, {"nickname", "改过的名字"},
                    {"alias", "item_changenickname"}})
                  .value("code")
                  .toInt(),
              200);
    me = call("user.getuserinfo", sample).value("data").toObject();
    EXPECT_EQ(me.value("nickname").toString(), "改过的名字");
    EXPECT_EQ(me.value("signature").toString(), "新");
    // The sample user starts with two cards. Still finding two here shows that the nickname saved
    // through user.setuserinfo was not charged.
    EXPECT_EQ(call("useritem.useritemcheck", sample, {{"type", "1"}}).value("data").toObject().value("count").toString(),
              "2");

    // The rows run in order against the same two cards. The four refused names must cost nothing,
    // the next two spend one card each, and the last is refused with 404 although its name is
    // free. Reordering the rows changes the expected codes.
    const struct {
        const char *desc;
        QString nickname;
        int code;
    } renames[] = {
        {"empty", "", 400}, {"blank", "  ", 400}, {"taken by 10002", "夜行猫", 409}, {"kept by the server", "管理员", 409},
        {"a free name", "第一次", 200}, {"the second card", "第二次", 200}, {"no card left", "第三次", 404},
    };
    for (const auto &r : renames)
        EXPECT_EQ(call("useritem.changenickname", sample, {{"nickname", r.nickname}}).value("code").toInt(), r.code)
            << r.desc;
    // The refused third rename leaves the second name in place.
    EXPECT_EQ(call("user.getuserinfo", sample).value("data").toObject().value("nickname").toString(), "第二次");
    // With no cards left the check answers 404 and not a count of zero, the same as for a user who
    // never had one.
    EXPECT_EQ(call("useritem.useritemcheck", sample, {{"type", "1"}}).value("code").toInt(), 404);
    EXPECT_EQ(call("useritem.useritemcheck", signInAs("u10002"), {{"type", "1"}}).value("code").toInt(), 404)
        << "10002 holds no card";
}

TEST_F(UserCenterActionsTest, BindingsAreMadeWithKeyZeroAndChangedOnlyByTheirOwner)
{
    // Exactly one of the two ids is filled in per call: userId to read one's own bindings,
    // otherUid to read another user's.
    const auto bindingOf = [&](const Signed &who, const QString &userId, const QString &otherUid) {
        return call("user.getgamebindinfo", who, {{"userId", userId}, {"otherUid", otherUid}, {"game", "krov"}})
            .value("data")
            .toArray();
    };
    const QJsonArray own = bindingOf(sample, "10001", "");
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].toObject().value("id").toString(), "1");
    // Reading another user's binding needs no login, while changing one is tied to the owner
    // below.
    EXPECT_EQ(bindingOf(Signed{}, "", "10001").size(), 1) << "another user's page, not logged in";
    EXPECT_TRUE(bindingOf(sample, "", "10002").isEmpty());

    const Signed other = signInAs("u10002");
    // Key 1 is the id of the sample user's binding seen above, so 10002 gets 403 for it. Key 77
    // matches no binding and gives 404, and key 0 asks for a new one.
    EXPECT_EQ(call("user.addgamebindinfo", other, {{"key", "1"}, {"role_name", "冒充"}}).value("code").toInt(), 403);
    EXPECT_EQ(call("user.addgamebindinfo", other, {{"key", "77"}, {"role_name", "x"}}).value("code").toInt(), 404);
    const QJsonObject made = call("user.addgamebindinfo", other, {{"key", "0"}, {"role_name", "新角色"}, {"level", ""}});
    ASSERT_EQ(made.value("code").toInt(), 200);
    const QJsonArray mine = bindingOf(other, "10002", "");
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].toObject().value("role_name").toString(), "新角色");
    // The reply to the creation names the new id, and the list must show the same one, since that
    // id is the key for later changes.
    EXPECT_EQ(mine[0].toObject().value("id").toString(), made.value("data").toObject().value("id").toString());
    EXPECT_EQ(bindingOf(sample, "10001", "")[0].toObject().value("role_name").toString(), "晨星旅人")
        << "the sample binding is untouched";

    // Only the level is sent. The owner's change must leave the role name as it was and not blank
    // it.
    ASSERT_EQ(call("user.addgamebindinfo", sample, {{"key", "1"}, {"level", "31"}}).value("code").toInt(), 200);
    const QJsonObject changed = bindingOf(sample, "10001", "")[0].toObject();
    EXPECT_EQ(changed.value("level").toString(), "31");
    EXPECT_EQ(changed.value("role_name").toString(), "晨星旅人") << "fields not sent are kept";
}

TEST_F(UserCenterActionsTest, ContentListsPageTheirRows)
{
    // The user id is sent with each list, and the row count alone tells the pages apart.
    const auto rows = [&](const char *api, int page) {
        return call(api, sample, {{"page", QString::number(page)}, {"userid", "10001"}}).value("data").toArray();
    };
    EXPECT_EQ(rows("user.myfavitem", 1).size(), 10);
    EXPECT_EQ(rows("user.myfavitem", 3).size(), 3) << "23 favourites";
    int news = 0;
    for (int page = 1; page <= 3; ++page) {
        for (const QJsonValue &row : rows("user.myfavitem", page)) {
            const QJsonObject item = row.toObject();
            // The comparison adds 1 for a row of type "2" and 0 otherwise, so news ends as the
            // number of such rows over all three pages.
            news += item.value("type").toString() == "2";
            EXPECT_EQ(item.value("id"), item.value("topic_id"));
        }
    }
    // More than none and fewer than all 23 means that both kinds of row occur in the list.
    EXPECT_GT(news, 0);
    EXPECT_LT(news, 23) << "news items and posts";
    EXPECT_EQ(call("user.myfavitem", Signed{}, {{"page", "1"}}).value("code").toInt(), 401);
    EXPECT_EQ(rows("user.mypost", 1).size(), 5);
    EXPECT_TRUE(rows("user.mypost", 2).isEmpty());
    EXPECT_EQ(rows("user.mytopic", 1).size(), 1);
}

TEST_F(UserCenterActionsTest, TheGameInfoIsKeptOnlyAsJsonTextPerUserUntilTheReset)
{
    // The checks compare this text as a whole, so the server has to give back the very string it
    // was sent. Parsing and writing it again could reorder the members and fail the comparison.
    const QString role = R"({"plat":"iOS","channel":"qq","nickname":"夜行者"})";
    // A plain key=value text, an empty one and an object that breaks off after a colon are all
    // refused with 400; only text that parses completely is stored.
    const struct {
        const char *desc;
        QString gameinfo;
        int code;
    } saves[] = {
        {"not JSON", "plat=iOS", 400}, {"empty", "", 400}, {"cut short", R"({"plat":)", 400}, {"an object", role, 200},
    };
    for (const auto &s : saves)
        EXPECT_EQ(call("user.savegameinfo", sample, {{"gameinfo", s.gameinfo}}).value("code").toInt(), s.code) << s.desc;
    EXPECT_EQ(call("user.getuserinfo", sample).value("data").toObject().value("gameinfo").toString(), role)
        << "a refused save keeps the last good one";
    const Signed other = signInAs("u10002");
    // The same field read as 10002 must not show the sample user's text, so it is kept per user.
    EXPECT_NE(call("user.getuserinfo", other).value("data").toObject().value("gameinfo").toString(), role);
    EXPECT_NE(call("user.savegameinfo", Signed{}, {{"gameinfo", role}}).value("code").toInt(), 200) << "signed out";
    DevServer::shared().reset();
    // The fixture's sample is replaced with a fresh login after the reset, and the stored text
    // must be gone for it.
    sample = signInAs("sample");
    EXPECT_NE(call("user.getuserinfo", sample).value("data").toObject().value("gameinfo").toString(), role);
}
