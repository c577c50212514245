// The user centre's server actions against the development server: what
// each wrapper sends, to which server, and what its success block gets.
#include "UserCenterServerFixture.h"

#include "usercenter/model/KXRequestManager+UserCenter.h"
#include "usercenter/model/ServerList.h"
#include "usercenter/model/UserUgcData.h"
#include "usercenter/model/VZServiceList.h"

#include "account/KXUserTemp.h"

#include "network/KXHTTPError.h"
#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"

#include <QJsonArray>

#include <algorithm>

namespace {

namespace T = KXRequestManagerTemp;
using testsupport::RequestCall;

// Names which of the app's two base addresses a request is expected to use.
enum class Api { Game, User };

// Keeps only the path of the address, because that is what the server records for a request and
// what the tests compare with.
QString pathOf(Api api)
{
    return QUrl(api == Api::Game ? KXAppEngine::urlForGame() : KXAppEngine::urlForUser()).path();
}

// The class the success block got: a record class's name, or "raw" for the reply map.
QString replyKind(const testsupport::RequestOutcome &outcome)
{
    // A record takes precedence, so the name tells which class the reply was turned into, not
    // merely that something arrived.
    if (outcome.record)
        return outcome.record->recordFields().className();
    // "nothing" matches no expectation in the table below, so a reply without a record and without
    // a code fails the comparison.
    return outcome.reply.contains("code") ? QStringLiteral("raw") : QStringLiteral("nothing");
}

// Sets only the two members that matter for a binding save: bindinputfield becomes the parameter's
// name and currentText its value.
std::shared_ptr<UserBindGameModelData> bindField(const char *bindinputfield, const char *currentText)
{
    auto field = UserBindGameModelData::create();
    field->bindinputfield = QString::fromUtf8(bindinputfield);
    field->currentText = QString::fromUtf8(currentText);
    return field;
}

// Only the nickname varies, because it decides the number of keys: an empty one leaves four, a
// filled one adds itself and the alias, making six.
KXUser profile(const char *nickname)
{
    KXUser user;
    user.city = QStringLiteral("杭州");
    user.birth = QStringLiteral("1999-09-09");
    user.signature = QStringLiteral("新签名");
    user.nickname = QString::fromUtf8(nickname);
    // city and qq absent from the record: sent empty
    user.qq = QString();
    return user;
}

class UserCenterRequestsTest : public UserCenterServerFixture {};

} // namespace

// One table drives every case through the same steps: reset the server, sign in, run the wrapper,
// then compare the reply's kind and the request the server recorded. A new wrapper needs only a
// new row, plus an entry in withoutParams if it sends no params at all.
TEST_F(UserCenterRequestsTest, EveryWrapperSendsItsActionWithExactlyItsKeys)
{
    const QJsonObject none;
    // The four fields become two parameters. The second has no key and is dropped, level is sent
    // though empty, and role_name occurs twice, so the later value replaces the first.
    // PostGameBind adds key "1", which makes three keys in the request.
    const std::vector<std::shared_ptr<UserBindGameModelData>> form{
        bindField("role_name", "晨星旅人"), bindField("", "不发送"), bindField("level", ""),
        bindField("role_name", "后来者")};
    const struct {
        const char *desc;
        // Takes the success and failure handlers and starts the request. The rows use generic
        // lambdas, so they need not spell out the handler types.
        RequestCall call;
        QString action;
        Api api;
        // The complete set of expected parameters, not a minimum: a key too many fails the row
        // just as a missing one does.
        QJsonObject params;
        // Expected result of replyKind(): a record's class name, or "raw" where the wrapper hands
        // over the reply map.
        QString reply;
    } cases[] = {
        {"follows", [](auto s, auto f) { return T::userGetUserAttentionsWithPage("1", "10001", s, f); },
         "user.getuserattentions", Api::User, {{"page", "1"}, {"userid", "10001"}}, "KXPersonUserList"},
        {"follows without a user id",
         [](auto s, auto f) { return T::userGetUserAttentionsWithPage("2", QString(), s, f); },
         "user.getuserattentions", Api::User, {{"page", "2"}, {"userid", ""}}, "KXPersonUserList"},
        {"fans", [](auto s, auto f) { return T::userGetUserFansWithPage("1", "10001", s, f); }, "user.getuserfans",
         Api::User, {{"page", "1"}, {"userid", "10001"}}, "KXPersonUserList"},
        {"favourites", [](auto s, auto f) { return T::userMyFavItemWithPage("1", s, f); }, "user.myfavitem",
         Api::Game, {{"page", "1"}}, "VZFeedList"},
        {"own posts", [](auto s, auto f) { return T::userMyTopicWithPage("1", "10001", s, f); }, "user.mytopic",
         Api::Game, {{"page", "1"}, {"userid", "10001"}}, "VZFeedList"},
        {"comments, \"<null>\" screened", [](auto s, auto f) { return T::userMyPostWithPage("1", "<null>", s, f); },
         "user.mypost", Api::Game, {{"page", "1"}, {"userid", ""}}, "VZPostList"},
        {"another user", [](auto s, auto f) { return T::userGetOtherUserInfoWithTouserid("10002", s, f); },
         "user.getotheruserinfo", Api::User, {{"touserid", "10002"}}, "KXUserTemp"},
        {"own profile", [](auto s, auto f) { return T::userGetUserInfoWithSuccess(s, f); }, "user.getuserinfo",
         Api::User, none, "KXUserTemp"},
        {"own counters", [](auto s, auto f) { return T::userGetUserUgcWithSuccess(s, f); }, "user.getmyugc",
         Api::Game, none, "UserUgcData"},
        {"follow", [](auto s, auto f) { return T::userSetUserAttentionWithTouserid("10006", s, f); },
         "user.setuserattention", Api::User, {{"touserid", "10006"}}, "raw"},
        {"unfollow", [](auto s, auto f) { return T::userCancelUserAttentionWithTouserid("10002", s, f); },
         "user.canceluserattention", Api::User, {{"touserid", "10002"}}, "raw"},
        {"profile save without a nickname: four keys",
         [](auto s, auto f) { return T::userSetusrinfo(profile(""), s, f); }, "user.setuserinfo", Api::User,
         {{"city", "杭州"}, {"birth", "1999-09-09"}, {"signature", "新签名"}, {"qq", ""}}, "raw"},
        {"profile save with a nickname: six keys",
         [](auto s, auto f) { return T::userSetusrinfo(profile("新昵称"), s, f); }, "user.setuserinfo", Api::User,
         {{"city", "杭州"}, {"birth", "1999-09-09"}, {"signature", "新签名"}, {"qq", ""}, {"nickname", "新昵称"},
          {"alias", "item_changenickname"}},
         "raw"},
        {"sex -1 sends none", [](auto s, auto f) { return T::usersService_setUserInfoWithSex("-1", "tk-x", s, f); },
         "user.setuserinfo", Api::User, none, "raw"},
        {"sex 2", [](auto s, auto f) { return T::usersService_setUserInfoWithSex("2", "tk-x", s, f); },
         "user.setuserinfo", Api::User, {{"sex", "2"}}, "raw"},
        {"older binding", [](auto s, auto f) { return T::userSetGameInfoWithGameInfo(R"({"plat":"iOS"})", s, f); },
         "user.savegameinfo", Api::Game, {{"gameinfo", R"({"plat":"iOS"})"}}, "raw"},
        {"servers by platform", [](auto s, auto f) { return T::gameServiceInfoGetServiceListWithSuccess(s, f); },
         "gameserviceinfo.getservicelist", Api::Game, none, "VZServiceList"},
        {"own binding", [](auto s, auto f) { return T::GetGameBindInfoWithUserId("10001", "", "krov", s, f); },
         "user.getgamebindinfo", Api::Game, {{"userId", "10001"}, {"otherUid", ""}, {"game", "krov"}}, "raw"},
        {"another user's binding",
         [](auto s, auto f) { return T::GetGameBindInfoWithUserId(QString(), "10002", "krov", s, f); },
         "user.getgamebindinfo", Api::Game, {{"userId", ""}, {"otherUid", "10002"}, {"game", "krov"}}, "raw"},
        {"binding save: a later field wins, an empty one is empty, one without key is not sent",
         [&form](auto s, auto f) { return T::PostGameBind(form, "1", s, f); }, "user.addgamebindinfo", Api::Game,
         {{"key", "1"}, {"role_name", "后来者"}, {"level", ""}}, "raw"},
        {"server list", [](auto s, auto f) { return T::getServerListSuccess(s, f); }, "user.getserverlist",
         Api::Game, none, "raw"},
        {"rename card check ignores the class",
         [](auto s, auto f) { return T::useritemUseritemcheckWithSuccess(s, f, KXObjectClass::of<KXUserTemp>()); },
         "useritem.useritemcheck", Api::Game, {{"type", "1"}}, "raw"},
        {"rename ignores the class",
         [](auto s, auto f) {
             // A record class is passed on purpose, while the row still expects "raw": the
             // argument must not change what the success block gets.
             return T::useritemChangenameWithNickname("改个名字", s, f, KXObjectClass::of<KXUserTemp>());
         },
         "useritem.changenickname", Api::Game, {{"nickname", "改个名字"}}, "raw"},
    };
    // The server knows the user from the envelope: these send no params at all.
    const QStringList withoutParams{"user.getuserinfo", "user.getmyugc", "gameserviceinfo.getservicelist",
                                    "user.getserverlist"};
    for (const auto &c : cases) {
        // Several actions occur in more than one row, user.setuserinfo in four of them. Without
        // the reset their requests would add up and the check for exactly one would fail; a follow
        // or a rename could also affect later rows.
        server().reset();
        // Comes after the reset, so each row starts with the sample user signed in. The macro ends
        // the test if signIn() fails fatally, since a fatal assertion inside it would only leave
        // signIn() itself.
        ASSERT_NO_FATAL_FAILURE(signIn("sample"));
        const auto outcome = testsupport::runStartedRequest(c.call);
        // Exactly one call is expected, so a success block that runs twice fails as well. The
        // server's or the network's error text is printed to explain a zero.
        EXPECT_EQ(outcome.successes, 1) << c.desc << ": " << outcome.error.localizedDescription().toStdString();
        EXPECT_EQ(replyKind(outcome), c.reply) << c.desc;
        // Filtered by action, so a wrapper sending the wrong action name gives an empty list and
        // stops at the next check, before sent[0] is read.
        const QList<QJsonObject> sent = server().requestsFor(c.action);
        ASSERT_EQ(sent.size(), 1) << c.desc;
        // Both sides pass through compact(), and QJsonObject keeps its keys sorted, so the order
        // in which a row lists its parameters does not matter.
        EXPECT_EQ(compact(sent[0].value("params")), compact(c.params)) << c.desc;
        EXPECT_EQ(sent[0].value("path").toString(), pathOf(c.api)) << c.desc;
        const QJsonObject fields = sent[0].value("fields").toObject();
        EXPECT_EQ(fields.value("userId").toString(), "10001") << c.desc << ": the envelope names the user";
        const QStringList keys = fields.keys();
        // Looks at the raw form fields, because an empty params object and no params field at all
        // cannot be told apart by the comparison above. The test is on the prefix, so longer names
        // that begin with "params" count too.
        const bool sendsParams = std::any_of(keys.cbegin(), keys.cend(), [](const QString &k) { return k.startsWith("params"); });
        // There are three outcomes. Listed actions must have no params field, rows with expected
        // parameters must have one, and a row such as "sex -1 sends none" is in neither group: its
        // params are empty, but whether the field itself is present is left open.
        if (withoutParams.contains(c.action))
            EXPECT_FALSE(sendsParams) << c.desc << ": the envelope has no params";
        else if (!c.params.isEmpty())
            EXPECT_TRUE(sendsParams) << c.desc;
        // Searches the whole recorded request, so the token would be found in any part of it. Only
        // the two sex rows pass "tk-x"; for the others this holds trivially.
        EXPECT_FALSE(compact(sent[0]).contains("tk-x")) << c.desc << ": the sex's token is never sent";
    }
}

TEST_F(UserCenterRequestsTest, WithoutALoginTheRequestsStillGoOutAndTheServerDecides)
{
    // Removes the signed-in user before the request is built, so the envelope has no user id to
    // carry.
    KXUser::clear();
    const auto outcome =
        testsupport::runStartedRequest([](auto s, auto f) { return T::userGetUserInfoWithSuccess(s, f); });
    // The failure comes from the server's answer and not from a check in the client; the recorded
    // request below confirms that it was really sent.
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error.domain(), KXHTTPError::BussinessErrorDomain);
    EXPECT_EQ(outcome.error.localizedDescription(), "登录已失效，请重新登录") << "the server's message";
    const QJsonObject sent = onlyRequestFor("user.getuserinfo");
    // toString() gives empty text for a missing value too, so this accepts an empty userId as well
    // as an absent one.
    EXPECT_EQ(sent.value("fields").toObject().value("userId").toString(), "");
}

TEST_F(UserCenterRequestsTest, TheAvatarTravelsAsTheEnvelopesFilePart)
{
    // The length 4 is given explicitly so the first bytes are taken by count. With the filler the
    // picture has 2052 bytes, the size the server must report for the file part.
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(2048, 'x');
    // The lambda captures jpeg by reference, which holds because the picture lives until the end
    // of the test, where it is compared once more.
    const auto outcome =
        testsupport::runStartedRequest([&](auto s, auto f) { return T::userNewavatarWithImageData(jpeg, s, f); });
    // Fatal, since everything below depends on the address in the reply.
    ASSERT_EQ(outcome.successes, 1) << outcome.error.localizedDescription().toStdString();
    EXPECT_EQ(outcome.record, nullptr) << "a raw reply";
    const QString url = outcome.data().value("url").toString();
    EXPECT_TRUE(url.contains("/uploads/")) << url.toStdString();
    const QJsonObject sent = onlyRequestFor("user.newavatar");
    EXPECT_EQ(sent.value("path").toString(), pathOf(Api::User));
    EXPECT_TRUE(sent.value("params").toObject().isEmpty()) << "the picture is not a parameter";
    const QJsonArray files = sent.value("files").toArray();
    // One part exactly, checked before files[0] is read.
    ASSERT_EQ(files.size(), 1);
    const QJsonObject part = files[0].toObject();
    EXPECT_EQ(part.value("name").toString(), "file");
    EXPECT_EQ(part.value("filename").toString(), "file.jpg");
    EXPECT_EQ(part.value("contentType").toString(), "image/jpg");
    EXPECT_EQ(part.value("size").toInt(), jpeg.size());
    int status = 0;
    // The reply holds a full address, but get() takes a path, so only that part is passed on.
    // Comparing all the bytes shows that the upload was neither cut nor re-encoded; get() fills
    // status, which the next line checks.
    EXPECT_EQ(server().get(QUrl(url).path(), &status), jpeg) << "the server keeps the picture it was sent";
    EXPECT_EQ(status, 200);
}

TEST_F(UserCenterRequestsTest, RepliesReadAsTheirRecords)
{
    // There is no signIn() here: the test relies on the fixture having the sample user signed in,
    // and the attention flags below are relative to that user.
    const auto info = testsupport::runStartedRequest(
        [](auto s, auto f) { return T::userGetOtherUserInfoWithTouserid("10002", s, f); });
    // The cast gives null both for a failed request, which has no record, and for a record of
    // another class, so the single assertion below covers the two.
    const auto other = std::dynamic_pointer_cast<KXUserTemp>(info.record);
    ASSERT_TRUE(other && other->data);
    EXPECT_EQ(other->data->nickname, "夜行猫");
    EXPECT_EQ(other->data->attented_user, "1") << "the sample user follows 10002";
    EXPECT_EQ(other->data->attented_me, "1");
    EXPECT_EQ(other->data->is_black, "0");

    // The outcome is a temporary, but the cast pointer shares ownership of the record, so ugc
    // stays valid after the statement ends.
    const auto ugc = std::dynamic_pointer_cast<UserUgcData>(
        testsupport::runStartedRequest([](auto s, auto f) { return T::userGetUserUgcWithSuccess(s, f); }).record);
    ASSERT_TRUE(ugc && ugc->data);
    EXPECT_EQ(ugc->data->user_topic, "3");
    EXPECT_EQ(ugc->data->user_reply, "21");
    EXPECT_EQ(ugc->data->user_fav, "7");

    const auto services = std::dynamic_pointer_cast<VZServiceList>(
        testsupport::runStartedRequest([](auto s, auto f) { return T::gameServiceInfoGetServiceListWithSuccess(s, f); })
            .record);
    // Each level is checked before the next is read, left to right, because the list members are
    // pointers that the checks below follow.
    ASSERT_TRUE(services && services->data && services->data->ios_list && services->data->android_list);
    EXPECT_EQ(services->data->ios_list->qq.records().size(), 16u) << "longer than a screen";
    EXPECT_EQ(services->data->android_list->wechat.records().size(), 3u);
    EXPECT_FALSE(services->data->ios_list->wechat.records().front()->server_nickname.isEmpty());

    const auto raw = testsupport::runStartedRequest([](auto s, auto f) { return T::getServerListSuccess(s, f); });
    // getServerListSuccess() hands over the raw map, so the list is built here by hand, from the
    // whole reply and not from its data member.
    const auto list = ServerList::createWithDictionary(raw.reply);
    const auto regions = list->data.records();
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0]->children.records().size(), 2u);
    // The first region has two servers and answers true, the third has none and answers false, so
    // both results of hasChildrenList() are covered.
    EXPECT_TRUE(regions[0]->hasChildrenList());
    EXPECT_FALSE(regions[2]->hasChildrenList()) << "the third region has no servers";
    EXPECT_EQ(regions[2]->extrInfo().toMap().value("region_note").toString(), "即将开放")
        << "unmapped members stay with the record that holds them";

    const auto binding = testsupport::runStartedRequest(
        [](auto s, auto f) { return T::GetGameBindInfoWithUserId("10001", "", "krov", s, f); });
    // Tolerates a reply of another shape: value(0) of an empty list is an invalid QVariant and its
    // map is empty, so the comparisons below fail with readable values instead of reading out of
    // range.
    const QVariantMap bound = binding.reply.value("data").toList().value(0).toMap();
    EXPECT_EQ(bound.value("id").toString(), "1");
    EXPECT_EQ(bound.value("server_name").toString(), "电信二区");
}
