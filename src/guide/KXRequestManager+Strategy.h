#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The guide's server actions. Every caller-supplied value that is no text
// goes out as "" (logged, never refused); each call answers its request
// handle. "raw" replies reach the success block as the whole reply map.
namespace KXRequestManagerStrategy {

// "supersubject.getheaderbyalias" with the fixed alias "subject_music",
// "subject_wallpaper" and "subject_wallpaper_new"; raw.
int musicGetheaderByaliasWithSuccess(KXSuccess success, KXFailure failure);
int wallpaperGetheaderByaliasWithSuccess(KXSuccess success, KXFailure failure);
int wallpaperGetheaderOldByaliasWithSuccess(KXSuccess success, KXFailure failure);

// "supersubject.search": alias, keyword (singular), lastId; a VZFeedList.
int getSearchSubjectByAlias(QString alias, QString keywords, QString lastId, KXSuccess success, KXFailure failure);
// "supersubject.searchtopicbysubid": parentId, keywords, lastId; a KXSuperSubjecAliastList.
int getSearchSubjectByParentid(QString parentId, QString keywords, QString lastId, KXSuccess success,
                               KXFailure failure);
// "supersubject.searchtopicbysubid": subId, keywords, lastId; a VZFeedList.
int getSearchTopicBySubid(QString subId, QString keywords, QString lastId, KXSuccess success, KXFailure failure);

// "supersubject.getheaderbyalias" (alias) and "supersubject.getsub"
// (parentId); a KXSuperSubjecAliastList.
int getSubjectListWithalias(QString alias, KXSuccess success, KXFailure failure);
int getSubjectListWithParentId(QString parentId, KXSuccess success, KXFailure failure);

// "topic.playlist": type, id (the hero or dungeon), last_id; a KXPlayDetailList.
int getTopicPlayListType(QString type, QString heroDungeonsId, QString lastId, KXSuccess success,
                         KXFailure failure);
// "supersubject.list": subId, lastId; a VZFeedList.
int getSubjectListWithSubjectId(QString subId, QString lastId, KXSuccess success, KXFailure failure);

// "aroundthegame.getaroundbygeneral": type, generalId, lastId; raw.
int getAroundByGeneralType(QString type, QString generalId, QString lastId, KXSuccess success, KXFailure failure);
// "aroundthegame.getaround": lastId, type and, in the second form, tagId; raw.
int surroundListWithLastID(QString lastId, QString type, KXSuccess success, KXFailure failure);
int surroundListWithLastID(QString lastId, QString type, QString tagId, KXSuccess success, KXFailure failure);

// "supersubject.getsub": parentId; a PaperSub.
int paperGetSubWithParentId(QString parentId, KXSuccess success, KXFailure failure);
// "luaupdate" to the scripts server: ver, the installed script package's
// version; raw.
int luaUpdateWithSuccess(KXSuccess success, KXFailure failure);
// "guidedata.taglist" without params; a StrategyStatusInfo.
int getStrateLabelWithSuccess(KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerStrategy
