/*
 * Sends the game-server requests for a hero's strategy list, the user's favourite heroes, and the
 * free and discounted heroes and skins. The functions share one path: text values go into a map,
 * makePostData joins the map to an action name, and POST_API_Param takes the result with both
 * blocks moved in and gives the handle that is returned. Where a KXObjectClass is passed, it names
 * the record type the success block receives; the two favourites calls pass none and deal in the
 * plain reply map. No state is kept between calls.
 */
#include "herodb/model/KXRequestManager+krov.h"

#include "herodb/model/VeskoFeedList.h"

#include "inscription/model/HeroDiscountList.h"
#include "inscription/model/HeroFreeInfo.h"
#include "inscription/model/SkinDiscountList.h"

#include "network/KXObjectClass.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include <QVariantMap>

#include <utility>

namespace {

// The server files the user's favourite heroes under this item type.
const QString kKrovHeroFavouriteItemType = QStringLiteral("1000");
// Tells the strategy list which kind of topics to answer.
const QString kKrovStrategyListType = QStringLiteral("10");

} // namespace

namespace KXRequestManagerTemp {

int topic_listRecommendWithRoleId(QString roleId, QString page, ui::View * /*toastView*/, KXSuccess success,
                                  KXFailure failure)
{
    // The end symbol closes the list given to checkParms. The screening has to come before the map
    // is filled, so that the map takes the screened texts.
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({roleId, page, end});
    QVariantMap params;
    KXParamProtocol::setString(params, roleId, "id");
    KXParamProtocol::setString(params, page, "lastSort");
    KXParamProtocol::setString(params, kKrovStrategyListType, "type");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, "topic.playlistwithimage"),
                                            std::move(success), std::move(failure),
                                            KXObjectClass::of<VeskoFeedList>());
}

// Only the first block's role is in the name; both blocks are handed on. The item type must stay
// the one the add and delete calls send, or the list would not show what they changed.
int getHeroFavListSuccess(KXSuccess success, KXFailure failure)
{
    QVariantMap params;
    KXParamProtocol::setString(params, kKrovHeroFavouriteItemType, "itemType");
    KXParamProtocol::setString(params, QStringLiteral("1"), "queryAll");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, "itemfav.list"),
                                            std::move(success), std::move(failure));
}

// The method type picks nothing but the action name; the params are the same for adding and
// deleting.
int addHeroToFavListOrDeleteHeroFromFavListByHeroId(QString heroId, KXSuccess success, KXFailure failure,
                                                    int methodType)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({heroId, end});
    QString api;
    if (methodType == 0)
        api = QStringLiteral("itemfav.add");
    else if (methodType == 1)
        api = QStringLiteral("itemfav.delete");
    else
        return -1; // no caller passes another type; guessing an action could delete a favourite
    QVariantMap params;
    KXParamProtocol::setString(params, kKrovHeroFavouriteItemType, "itemType");
    KXParamProtocol::setString(params, heroId, "itemId");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, api), std::move(success),
                                            std::move(failure));
}

int getHeroForFreeSuccess(KXSuccess success, KXFailure failure)
{
    // An empty map still goes out as params {}: the server expects the key.
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(QVariantMap(), "aroundthegame.herofree"),
                                            std::move(success), std::move(failure),
                                            KXObjectClass::of<HeroFreeInfo>());
}

// Takes no input, so the empty map is sent here as in getHeroForFreeSuccess.
int getHeroDiscountSuccess(KXSuccess success, KXFailure failure)
{
    return KXRequestManager::POST_API_Param(
        KXRequestManager::makePostData(QVariantMap(), "aroundthegame.herodiscount"), std::move(success),
        std::move(failure), KXObjectClass::of<HeroDiscountList>());
}

int getHeroSkinDiscountSuccess(KXSuccess success, KXFailure failure)
{
    return KXRequestManager::POST_API_Param(
        KXRequestManager::makePostData(QVariantMap(), "aroundthegame.heroskindiscount"), std::move(success),
        std::move(failure), KXObjectClass::of<SkinDiscountList>());
}

} // namespace KXRequestManagerTemp
