/*
 * Maps each guide call to a server action, its parameter names and the class its reply is read
 * into. The functions keep no state: they screen their arguments through params, hand the result
 * to post and return the handle, while the outcome arrives later in one of the two blocks. Several
 * calls share an action and differ only in the parameters sent or the reply class, so changing an
 * action constant affects all its users. The script update is the exception, going out through a
 * separate post function.
 */
#include "guide/KXRequestManager+Strategy.h"

#include "guide/KXGuideRequest.h"
#include "guide/model/KXPlayDetailList.h"
#include "guide/model/KXSuperSubjecAliastList.h"
#include "guide/model/PaperSub.h"
#include "guide/model/StrategyStatusInfo.h"

#include "community/model/VZFeedList.h"
#include "network/KXRequestManager.h"
#include "script/LuaUpdateData.h"
#include "script/luaMain.h"

using KXGuideRequest::params;
using KXGuideRequest::post;

namespace {

const QString kHeaderByAlias = QStringLiteral("supersubject.getheaderbyalias");
const QString kGetSub = QStringLiteral("supersubject.getsub");
const QString kSearchBySubId = QStringLiteral("supersubject.searchtopicbysubid");
const QString kAround = QStringLiteral("aroundthegame.getaround");

// Passes the alias as a fixed value, which skips the screening, and names no reply class, so the
// success block gets the whole reply map.
int headerByFixedAlias(const QString &alias, KXSuccess success, KXFailure failure)
{
    return post(kHeaderByAlias, params({}, {{"alias", alias}}), std::move(success), std::move(failure));
}

} // namespace

namespace KXRequestManagerStrategy {

int musicGetheaderByaliasWithSuccess(KXSuccess success, KXFailure failure)
{
    return headerByFixedAlias(QStringLiteral("subject_music"), std::move(success), std::move(failure));
}

int wallpaperGetheaderByaliasWithSuccess(KXSuccess success, KXFailure failure)
{
    return headerByFixedAlias(QStringLiteral("subject_wallpaper"), std::move(success), std::move(failure));
}

int wallpaperGetheaderOldByaliasWithSuccess(KXSuccess success, KXFailure failure)
{
    return headerByFixedAlias(QStringLiteral("subject_wallpaper_new"), std::move(success), std::move(failure));
}

int getSearchSubjectByAlias(QString alias, QString keywords, QString lastId, KXSuccess success, KXFailure failure)
{
    // The keyword is sent under "keyword" here but under "keywords" in the two searches below; the
    // names belong to the server's actions and can't be unified on this side.
    return post(QStringLiteral("supersubject.search"),
                params({{"alias", alias}, {"keyword", keywords}, {"lastId", lastId}}), std::move(success),
                std::move(failure), KXObjectClass::of<VZFeedList>());
}

int getSearchSubjectByParentid(QString parentId, QString keywords, QString lastId, KXSuccess success,
                               KXFailure failure)
{
    // Shares its action with getSearchTopicBySubid; sending "parentId" rather than "subId" is what
    // sets the request apart, and the reply is read as a list of subjects instead of feeds.
    return post(kSearchBySubId, params({{"parentId", parentId}, {"keywords", keywords}, {"lastId", lastId}}),
                std::move(success), std::move(failure), KXObjectClass::of<KXSuperSubjecAliastList>());
}

int getSearchTopicBySubid(QString subId, QString keywords, QString lastId, KXSuccess success, KXFailure failure)
{
    return post(kSearchBySubId, params({{"subId", subId}, {"keywords", keywords}, {"lastId", lastId}}),
                std::move(success), std::move(failure), KXObjectClass::of<VZFeedList>());
}

int getSubjectListWithalias(QString alias, KXSuccess success, KXFailure failure)
{
    // Same action as the fixed-alias calls above, but the alias is screened and the reply becomes
    // a typed list.
    return post(kHeaderByAlias, params({{"alias", alias}}), std::move(success), std::move(failure),
                KXObjectClass::of<KXSuperSubjecAliastList>());
}

int getSubjectListWithParentId(QString parentId, KXSuccess success, KXFailure failure)
{
    return post(kGetSub, params({{"parentId", parentId}}), std::move(success), std::move(failure),
                KXObjectClass::of<KXSuperSubjecAliastList>());
}

int getTopicPlayListType(QString type, QString heroDungeonsId, QString lastId, KXSuccess success,
                         KXFailure failure)
{
    // This action spells its paging key "last_id", while the supersubject and aroundthegame
    // actions use "lastId".
    return post(QStringLiteral("topic.playlist"),
                params({{"type", type}, {"id", heroDungeonsId}, {"last_id", lastId}}), std::move(success),
                std::move(failure), KXObjectClass::of<KXPlayDetailList>());
}

int getSubjectListWithSubjectId(QString subId, QString lastId, KXSuccess success, KXFailure failure)
{
    return post(QStringLiteral("supersubject.list"), params({{"subId", subId}, {"lastId", lastId}}),
                std::move(success), std::move(failure), KXObjectClass::of<VZFeedList>());
}

int getAroundByGeneralType(QString type, QString generalId, QString lastId, KXSuccess success, KXFailure failure)
{
    // No reply class is given, so the caller must build its own model from the map.
    return post(QStringLiteral("aroundthegame.getaroundbygeneral"),
                params({{"type", type}, {"generalId", generalId}, {"lastId", lastId}}), std::move(success),
                std::move(failure));
}

int surroundListWithLastID(QString lastId, QString type, KXSuccess success, KXFailure failure)
{
    // Leaves "tagId" out of the request altogether, unlike the form below, which sends the key
    // even when its value is "".
    return post(kAround, params({{"lastId", lastId}, {"type", type}}), std::move(success), std::move(failure));
}

int surroundListWithLastID(QString lastId, QString type, QString tagId, KXSuccess success, KXFailure failure)
{
    // KXPaperListVC uses this form for both kinds of grid and passes "" when it has no tag; it
    // turns the raw map into a WallPaperList itself.
    return post(kAround, params({{"lastId", lastId}, {"type", type}, {"tagId", tagId}}), std::move(success),
                std::move(failure));
}

int paperGetSubWithParentId(QString parentId, KXSuccess success, KXFailure failure)
{
    // Sends the same request as getSubjectListWithParentId; only the reply class differs, so pick
    // the function by the model the success block expects.
    return post(kGetSub, params({{"parentId", parentId}}), std::move(success), std::move(failure),
                KXObjectClass::of<PaperSub>());
}

int luaUpdateWithSuccess(KXSuccess success, KXFailure failure)
{
    const std::shared_ptr<LuaUpdateData> &update = luaMain::shareInstance().updateData();
    // Without update data the version is a null string, which the screening in params sends as "",
    // so the request still goes out.
    const QString version = update ? update->version : QString();
    // Builds the envelope directly because post is tied to the game server's POST_API_Param, and
    // this action goes to the scripts server.
    return KXRequestManager::POST_Lua_Param(
        KXRequestManager::makePostData(params({{"ver", version}}), QStringLiteral("luaupdate")), std::move(success),
        std::move(failure));
}

int getStrateLabelWithSuccess(KXSuccess success, KXFailure failure)
{
    // Passes nullopt rather than an empty map, so makePostData is told there are no parameters at
    // all.
    return post(QStringLiteral("guidedata.taglist"), std::nullopt, std::move(success), std::move(failure),
                KXObjectClass::of<StrategyStatusInfo>());
}

} // namespace KXRequestManagerStrategy
