#include "video/KXRequestManager+Video.h"

#include "video/KXVideoParserManager.h"
#include "video/KXVideoReparse.h"
#include "video/KXVideoListModel.h"
#include "video/SearchKeyWord.h"
#include "video/Sub.h"

#include "core/KXAppEngine.h"
#include "network/KXObjectClass.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"
#include "script/luaMain.h"

#include <QVariantMap>

#include <utility>

namespace {

int postVideoAction(int apiType, const std::optional<QVariantMap> &params, const QString &action, KXSuccess success,
                    KXFailure failure, const KXObjectClass &replyClass = {})
{
    const std::optional<QVariantMap> envelope = KXRequestManager::makePostData(params, action);
    return KXRequestObject::postWithURL(KXAppEngine::urlForApiType(apiType), envelope.value_or(QVariantMap()),
                                        std::move(success), std::move(failure), replyClass);
}

int postToGame(const QVariantMap &params, const QString &action, KXSuccess success, KXFailure failure,
               const KXObjectClass &replyClass = {})
{
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, action), std::move(success),
                                            std::move(failure), replyClass);
}

QString generalScriptVersion()
{
    const auto &update = luaMain::shareInstance().updateData();
    return update ? update->version : QString();
}

} // namespace

namespace KXRequestManagerTemp {

int getVideoSourceItemID(QString videoId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({videoId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, videoId, "id");
    KXParamProtocol::setString(params, KXVideoParserManager::installedVersion(), "ver");
    // No reply class: callers make their own record from "data", and replace
    // the one they hold with it.
    return postVideoAction(KXApiTypeVideoLua, params, QStringLiteral("video.get"), std::move(success),
                           std::move(failure));
}

} // namespace KXRequestManagerTemp

namespace KXRequestManagerVideo {

int videoGetheaderByalias(KXSuccess success, KXFailure failure)
{
    QVariantMap params;
    KXParamProtocol::setString(params, QStringLiteral("subject_video"), "alias");
    return postToGame(params, QStringLiteral("supersubject.getheaderbyalias"), std::move(success), std::move(failure));
}

int videoList(QString subId, QString lastId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({subId, lastId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, subId, "subId");
    KXParamProtocol::setString(params, lastId, "lastId");
    return postToGame(params, QStringLiteral("supersubject.list"), std::move(success), std::move(failure),
                      KXObjectClass::of<KXVideoListModel>());
}

int videoInfo(QString subId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({subId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, subId, "subId");
    return postToGame(params, QStringLiteral("supersubject.info"), std::move(success), std::move(failure));
}

int videoGetSub(QString parentId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({parentId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, parentId, "parentId");
    return postToGame(params, QStringLiteral("supersubject.getsub"), std::move(success), std::move(failure),
                      KXObjectClass::of<Sub>());
}

int videoDetail(QString objId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({objId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, objId, "objId");
    return postToGame(params, QStringLiteral("supersubject.detail"), std::move(success), std::move(failure));
}

int videoHotsSearch(KXSuccess success, KXFailure failure)
{
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(std::nullopt, "video.hotsearch"),
                                            std::move(success), std::move(failure));
}

int videoSearch(QString keyword, QString lastId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({keyword, lastId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, QStringLiteral("subject_video"), "alias");
    KXParamProtocol::setString(params, keyword, "keyword");
    KXParamProtocol::setString(params, lastId, "lastId");
    return postToGame(params, QStringLiteral("supersubject.search"), std::move(success), std::move(failure),
                      KXObjectClass::of<SearchKeyWord>());
}

int videoReparse(QString videoId, QString videoType, QString parseTime, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({videoId, videoType, parseTime, end});
    QVariantMap params;
    KXParamProtocol::setString(params, videoId, "id");
    KXParamProtocol::setString(params, videoType, "videoType");
    KXParamProtocol::setString(params, parseTime, "parseTime");
    return postVideoAction(KXApiTypeVideoWork, params, QStringLiteral("video.report"), std::move(success),
                           std::move(failure), KXObjectClass::of<KXVideoReparse>());
}

int videoReparse(QString videoId, QString videoType, QString parseTime, const QVariant &extra, KXSuccess success,
                 KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({videoId, videoType, parseTime, end});
    QVariantMap params = extra.typeId() == QMetaType::QVariantMap ? extra.toMap() : QVariantMap();
    KXParamProtocol::setString(params, videoId, "id");
    KXParamProtocol::setString(params, videoType, "videoType");
    KXParamProtocol::setString(params, parseTime, "pareseTime");
    return postVideoAction(KXApiTypeVideoWork, params, QStringLiteral("video.report"), std::move(success),
                           std::move(failure), KXObjectClass::of<KXVideoReparse>());
}

int videoReport(QString videoId, QString data, QString reason, QString url, KXSuccess success, KXFailure failure)
{
    QString version = generalScriptVersion();
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({videoId, data, reason, url, version, end});
    QVariantMap params;
    KXParamProtocol::setString(params, videoId, "id");
    KXParamProtocol::setString(params, data, "data");
    KXParamProtocol::setString(params, reason, "reason");
    KXParamProtocol::setString(params, url, "url");
    KXParamProtocol::setString(params, version, "ver");
    return postVideoAction(KXApiTypeVideoLua, params, QStringLiteral("video.report"), std::move(success),
                           std::move(failure));
}

int videoErrorReport(VideoErrorReport r, KXSuccess success, KXFailure failure)
{
    QString luaVersion = KXVideoParserManager::installedVersion();
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms(
        {r.errorContent, luaVersion, r.network, r.parseType, r.quality, r.source, r.url, r.urlType, end});
    QVariantMap params;
    KXParamProtocol::setString(params, r.errorContent, "error_content");
    KXParamProtocol::setString(params, luaVersion, "lua_version");
    KXParamProtocol::setString(params, r.network, "network");
    KXParamProtocol::setString(params, r.parseType, "parse_type");
    KXParamProtocol::setString(params, r.quality, "quality");
    KXParamProtocol::setString(params, r.source, "source");
    KXParamProtocol::setString(params, r.url, "url");
    KXParamProtocol::setString(params, r.urlType, "url_type");
    return postVideoAction(KXApiTypeVideoLua, params, QStringLiteral("video.errorReport"), std::move(success),
                           std::move(failure));
}

} // namespace KXRequestManagerVideo
