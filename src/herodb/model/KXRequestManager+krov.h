#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

namespace ui {
class View;
}

// The hero database's server actions, in the request manager's "temp" group:
// a hero's strategy list, the user's favourite heroes and the three discount
// lists. Every value in params is text, fixed ones too. Each starts at once
// on the game server and answers the request handle; failures reach the
// failure block as the request stack's error.
namespace KXRequestManagerTemp {

// "topic.playlistwithimage" {id, lastSort, type "10"}: the page of a hero's
// strategy list after the first `page` records ("0" the first page). id and
// page are screened (a null text or "<null>" goes out as ""). The toast view
// is accepted for the callers' sake and not used. Success gets a
// VeskoFeedList.
int topic_listRecommendWithRoleId(QString roleId, QString page, ui::View *toastView, KXSuccess success,
                                  KXFailure failure);

// "itemfav.list" {itemType "1000", queryAll "1"}: every favourite hero at
// once. Success gets the reply map; each element of its "data" names a hero
// by "target_id".
int getHeroFavListSuccess(KXSuccess success, KXFailure failure);

// Method type 0 adds the hero to the favourites ("itemfav.add"), 1 takes it
// back ("itemfav.delete"), both with {itemType "1000", itemId}; the hero id is
// screened. Any other type sends nothing and answers -1 without calling a
// block. Success gets the reply map.
int addHeroToFavListOrDeleteHeroFromFavListByHeroId(QString heroId, KXSuccess success, KXFailure failure,
                                                    int methodType);

// The discount lists, each with params {}: "aroundthegame.herofree" answers a
// HeroFreeInfo, "aroundthegame.herodiscount" a HeroDiscountList and
// "aroundthegame.heroskindiscount" a SkinDiscountList.
int getHeroForFreeSuccess(KXSuccess success, KXFailure failure);
int getHeroDiscountSuccess(KXSuccess success, KXFailure failure);
int getHeroSkinDiscountSuccess(KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerTemp
