#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The guide's requests of the request manager's "temp" group. Every value
// that is no text goes out as ""; each call answers its request handle.
namespace KXRequestManagerTemp {

// "topic.playblock": type, id (the hero or dungeon), last_id; a VZSubjectDetailBlock.
int getTopicBlockListType(QString type, QString heroDungeonsId, QString lastId, KXSuccess success,
                          KXFailure failure);
// "supersubject.getheaderbyalias": alias = the comic type; a VXComicList.
int getAllCommicDataWithType(QString type, KXSuccess success, KXFailure failure);
// "supersubject.list": subId = the series, lastId; a VXComicSubList.
int getCommicListDataWithcatId(QString catId, QString lastId, KXSuccess success, KXFailure failure);
// The template's own action with last_id; a KXTempleteList.
int getStrategyNormalListWithApi(QString api, QString lastId, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerTemp
