/*
 * Turns the user centre's calls into server actions: a call gathers its parameters into a map,
 * post() wraps the map and the action name through KXRequestManager::makePostData and hands the
 * envelope to the game or the user server. Most texts pass through screened() on the way, while
 * nicknames and the binding form's values go in as given. The class named in a call decides what
 * the reply is turned into; without one it stays raw. The avatar upload bypasses post(), because
 * its picture must lie beside the envelope's own keys. Nothing is kept here between calls.
 */
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "usercenter/model/UserUgcData.h"
#include "usercenter/model/VZServiceList.h"

#include "post/model/VZPostList.h"
#include "community/model/VZFeedList.h"

#include "account/KXPersonUserList.h"
#include "account/KXUser.h"
#include "account/KXUserTemp.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"

#include <QVariantMap>

#include <initializer_list>
#include <optional>
#include <utility>

namespace {

const QString kChangeNicknameAlias = QStringLiteral("item_changenickname");
// The rename-card check asks about this kind of item.
const QString kRenameCardType = QStringLiteral("1");
// Stands for "no sex to send"; usersService_setUserInfoWithSex compares the integer value of its
// text with it.
const int kNoSex = -1;

// Picks the POST function inside post(). The choice belongs to the action name, so the two must be
// changed together.
enum class Server { Game, User };

// The texts under their keys, each screened first.
QVariantMap screened(std::initializer_list<std::pair<QString *, const char *>> values)
{
    // The pointers lead to by-value parameters or locals of the calling function, so a text can be
    // changed here without touching what the outer caller holds, and they stay valid for the whole
    // call.
    QString end = KXRequestManager::parmEndSymbol();
    QVariantMap params;
    for (const auto &[value, key] : values) {
        // Screening has to come before the store, so that the map takes the text as checkParms
        // leaves it.
        KXRequestManager::checkParms({*value, end});
        KXParamProtocol::setString(params, *value, key);
    }
    return params;
}

// A params of nullopt says the action has no parameters of its own, which is distinct from an
// empty map. The default replyClass names no class, which is how the raw-reply actions call it.
int post(Server server, const std::optional<QVariantMap> &params, const char *action, KXSuccess success,
         KXFailure failure, const KXObjectClass &replyClass = {})
{
    const auto envelope = KXRequestManager::makePostData(params, action);
    if (server == Server::Game)
        return KXRequestManager::POST_API_Param(envelope, std::move(success), std::move(failure), replyClass);
    return KXRequestManager::POST_User_Param(envelope, std::move(success), std::move(failure), replyClass);
}

} // namespace

namespace KXRequestManagerTemp {

int userGetUserAttentionsWithPage(QString page, QString userid, KXSuccess success, KXFailure failure)
{
    return post(Server::User, screened({{&page, "page"}, {&userid, "userid"}}), "user.getuserattentions",
                std::move(success), std::move(failure), KXObjectClass::of<KXPersonUserList>());
}

int userGetUserFansWithPage(QString page, QString userid, KXSuccess success, KXFailure failure)
{
    return post(Server::User, screened({{&page, "page"}, {&userid, "userid"}}), "user.getuserfans",
                std::move(success), std::move(failure), KXObjectClass::of<KXPersonUserList>());
}

int userMyFavItemWithPage(QString page, KXSuccess success, KXFailure failure)
{
    // Favourites, topics and posts are asked of the game server, the follow lists of the user
    // server. Favourites and topics share VZFeedList, while posts come as VZPostList.
    return post(Server::Game, screened({{&page, "page"}}), "user.myfavitem", std::move(success), std::move(failure),
                KXObjectClass::of<VZFeedList>());
}

int userMyTopicWithPage(QString page, QString userid, KXSuccess success, KXFailure failure)
{
    return post(Server::Game, screened({{&page, "page"}, {&userid, "userid"}}), "user.mytopic", std::move(success),
                std::move(failure), KXObjectClass::of<VZFeedList>());
}

int userMyPostWithPage(QString page, QString userid, KXSuccess success, KXFailure failure)
{
    return post(Server::Game, screened({{&page, "page"}, {&userid, "userid"}}), "user.mypost", std::move(success),
                std::move(failure), KXObjectClass::of<VZPostList>());
}

int userGetOtherUserInfoWithTouserid(QString touserid, KXSuccess success, KXFailure failure)
{
    return post(Server::User, screened({{&touserid, "touserid"}}), "user.getotheruserinfo", std::move(success),
                std::move(failure), KXObjectClass::of<KXUserTemp>());
}

int userGetUserInfoWithSuccess(KXSuccess success, KXFailure failure)
{
    // No parameters are needed, since the envelope already names the current user;
    // user.getotheruserinfo has to name its user in touserid. Both replies become a KXUserTemp.
    return post(Server::User, std::nullopt, "user.getuserinfo", std::move(success), std::move(failure),
                KXObjectClass::of<KXUserTemp>());
}

int userGetUserUgcWithSuccess(KXSuccess success, KXFailure failure)
{
    return post(Server::Game, std::nullopt, "user.getmyugc", std::move(success), std::move(failure),
                KXObjectClass::of<UserUgcData>());
}

int userSetUserAttentionWithTouserid(QString touserid, KXSuccess success, KXFailure failure)
{
    return post(Server::User, screened({{&touserid, "touserid"}}), "user.setuserattention", std::move(success),
                std::move(failure));
}

int userCancelUserAttentionWithTouserid(QString touserid, KXSuccess success, KXFailure failure)
{
    return post(Server::User, screened({{&touserid, "touserid"}}), "user.canceluserattention", std::move(success),
                std::move(failure));
}

int userNewavatarWithImageData(const QByteArray &imageData, KXSuccess success, KXFailure failure)
{
    // When no envelope comes back, value_or supplies an empty map, so the insert below has a map
    // to work on either way.
    QVariantMap form = KXRequestManager::makePostData(std::nullopt, "user.newavatar").value_or(QVariantMap());
    // Beside the envelope's own keys: a data member travels as a file part.
    form.insert(QStringLiteral("file"), imageData);
    // post() has no way to add a top-level member, so the user server's address is given here
    // directly.
    return KXRequestObject::postFileWithURL(KXAppEngine::urlForUser(), form, std::move(success), std::move(failure));
}

int userSetusrinfo(const KXUser &user, KXSuccess success, KXFailure failure)
{
    // Copies are taken because the record is const and screened() needs texts it may change.
    QString city = user.city;
    QString birth = user.birth;
    QString signature = user.signature;
    QString qq = user.qq;
    QVariantMap params = screened({{&city, "city"}, {&birth, "birth"}, {&signature, "signature"}, {&qq, "qq"}});
    // An empty nickname leaves the request with the four screened texts; a nickname such as "Kai"
    // makes it six keys, with nickname and alias. The nickname goes in unscreened.
    if (!user.nickname.isEmpty()) {
        params.insert(QStringLiteral("nickname"), user.nickname);
        params.insert(QStringLiteral("alias"), kChangeNicknameAlias);
    }
    return post(Server::User, params, "user.setuserinfo", std::move(success), std::move(failure));
}

int usersService_setUserInfoWithSex(QString sex, QString token, KXSuccess success, KXFailure failure)
{
    Q_UNUSED(token);
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({sex, end});
    QVariantMap params;
    // toInt() gives 0 for a text that is no number, so just a value of -1 drops the key: "1" is
    // sent, "-1" is not, and "" counts as 0 and is sent as "". With the key dropped, params is an
    // empty map, not nullopt.
    if (sex.toInt() != kNoSex)
        params.insert(QStringLiteral("sex"), sex);
    return post(Server::User, params, "user.setuserinfo", std::move(success), std::move(failure));
}

int userSetGameInfoWithGameInfo(QString gameInfo, KXSuccess success, KXFailure failure)
{
    return post(Server::Game, screened({{&gameInfo, "gameinfo"}}), "user.savegameinfo", std::move(success),
                std::move(failure));
}

int gameServiceInfoGetServiceListWithSuccess(KXSuccess success, KXFailure failure)
{
    return post(Server::Game, std::nullopt, "gameserviceinfo.getservicelist", std::move(success), std::move(failure),
                KXObjectClass::of<VZServiceList>());
}

int GetGameBindInfoWithUserId(QString userId, QString otherUserId, QString game, KXSuccess success,
                              KXFailure failure)
{
    return post(Server::Game, screened({{&userId, "userId"}, {&otherUserId, "otherUid"}, {&game, "game"}}),
                "user.getgamebindinfo", std::move(success), std::move(failure));
}

int PostGameBind(const std::vector<std::shared_ptr<UserBindGameModelData>> &fields, QString key,
                 KXSuccess success, KXFailure failure)
{
    // key goes in before the fields, and insert overwrites, so a field whose bindinputfield is
    // "key" would replace it.
    QVariantMap params = screened({{&key, "key"}});
    for (const auto &field : fields) {
        // A null record, or one without a bindinputfield, has no name to be sent under and is
        // skipped.
        if (!field || KXCommons::judgeNil(field->bindinputfield))
            continue;
        // An empty field still sends its key. With key "k" and the fields role = "A" and zone left
        // blank, the request holds key = "k", role = "A" and zone = "".
        const bool empty = KXCommons::judgeNil(field->currentText);
        params.insert(field->bindinputfield, empty ? QStringLiteral("") : field->currentText);
    }
    return post(Server::Game, params, "user.addgamebindinfo", std::move(success), std::move(failure));
}

int getServerListSuccess(KXSuccess success, KXFailure failure)
{
    return post(Server::Game, std::nullopt, "user.getserverlist", std::move(success), std::move(failure));
}

int useritemUseritemcheckWithSuccess(KXSuccess success, KXFailure failure, const KXObjectClass &objectClass)
{
    Q_UNUSED(objectClass); // the success block always gets the reply map
    const QVariantMap params{{QStringLiteral("type"), kRenameCardType}};
    return post(Server::Game, params, "useritem.useritemcheck", std::move(success), std::move(failure));
}

int useritemChangenameWithNickname(QString nickname, KXSuccess success, KXFailure failure,
                                   const KXObjectClass &objectClass)
{
    Q_UNUSED(objectClass); // the success block always gets the reply map
    QVariantMap params;
    // The test is isNull, not isEmpty: QString() leaves the key out, while "" is sent as an empty
    // nickname. userSetusrinfo instead leaves out both.
    if (!nickname.isNull())
        params.insert(QStringLiteral("nickname"), nickname);
    return post(Server::Game, params, "useritem.changenickname", std::move(success), std::move(failure));
}

} // namespace KXRequestManagerTemp
