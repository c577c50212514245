#pragma once

#include "network/KXObjectClass.h"
#include "network/KXRequestBlocks.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <optional>

// The facade through which screens and managers call the servers on the
// second request stack: parameter screening, the request envelopes, the
// login guard, the posting wrappers that pick the server and turn replies
// into callbacks, and a few device helpers. Feature subsystems add one
// wrapper per server action, following this pattern:
//
//   int KXNewsRequests::newsDetail(QString newsId, KXSuccess success, KXFailure failure)
//   {
//       QString end = KXRequestManager::parmEndSymbol();
//       KXRequestManager::checkParms({newsId, end});
//       QVariantMap params;
//       KXParamProtocol::setString(params, newsId, "id");
//       return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, "news.getbyid"),
//                                               success, failure, KXObjectClass::of<NewsDetail>());
//   }
//
// Main thread only.
class KXRequestManager {
public:
    // ---- screening ------------------------------------------------------------------
    // A reference to one of the caller's parameter variables.
    class Param {
    public:
        Param(QString &text) : m_text(&text) {}
        Param(QVariant &value) : m_value(&value) {}

    private:
        friend class KXRequestManager;
        QString *m_text = nullptr;
        QVariant *m_value = nullptr;
    };
    // "parmEndSymbol": the value of the variable that closes every list.
    static QString parmEndSymbol();
    // Replaces, in place, each value that is no text or is "<null>" by ""
    // (logging "参数有误，已自动替换,请检查" once per replacement), up to the
    // variable holding the end marker. Values are never logged.
    static void checkParms(std::initializer_list<Param> parameters);

    // ---- envelopes and guard ----------------------------------------------------------
    // The main envelope (apiVersion "v1", os, api, osVersion, game, platform,
    // platformVersion, time, sign, userId, userToken, deviceId and, when
    // given, params); nothing for an empty action.
    static std::optional<QVariantMap> makePostData(const std::optional<QVariantMap> &params, const QString &api);
    // Adds the own-advertisement keys (no deviceId, no params) to the caller's
    // map and returns it; nothing, and nothing added, for an empty action.
    static QVariantMap *makeAdvertPostData(QVariantMap &params, const QString &api);
    // No time and no sign; deviceId falls back to the resolved userId.
    static std::optional<QVariantMap> makeFeedbackPostData(const std::optional<QVariantMap> &params,
                                                           const QString &api);
    // True when a user is logged in; otherwise the failure runs at once with
    // the error "not login" -1001 and handle -1, and the answer is false.
    static bool checkLogin(const KXFailure &failure);

    // ---- posting wrappers -------------------------------------------------------------
    // The envelope to the game, user, remote-configuration or script server;
    // the record form.
    static int POST_API_Param(const std::optional<QVariantMap> &param, KXSuccess success, KXFailure failure,
                              const KXObjectClass &objectClass = {});
    static int POST_User_Param(const std::optional<QVariantMap> &param, KXSuccess success, KXFailure failure,
                               const KXObjectClass &objectClass = {});
    static int POST_Ucm_Param(const std::optional<QVariantMap> &param, KXSuccess success, KXFailure failure,
                              const KXObjectClass &objectClass = {});
    static int POST_Lua_Param(const std::optional<QVariantMap> &param, KXSuccess success, KXFailure failure,
                              const KXObjectClass &objectClass = {});
    // The data form: the block fills the parameters (no block: no params),
    // success gets the reply's `data`, failure the server's code and message,
    // or -1 and "出错了,请稍候重试！" when the transfer failed.
    static int POST_Action(const QString &action, const QString &url, const QString &version,
                           const KXParamBlock &param, KXDataSuccess success, KXDataFailure failure);
    static int POST_V1(const QString &action, const KXParamBlock &param, KXDataSuccess success, KXDataFailure failure);
    static int POST_V2(const QString &action, const KXParamBlock &param, KXDataSuccess success, KXDataFailure failure);
    // Success gets the whole reply; apiVersion "v3".
    static int POST_V3_allData(const QString &action, const QString &url, const KXParamBlock &param,
                               KXDataSuccess success, KXDataFailure failure);
    // The data form for an envelope made earlier, posted as it is (a bet of
    // unknown outcome sent again, byte for byte).
    static int POST_DataEnvelope(const QString &url, const QVariantMap &envelope, KXDataSuccess success,
                                 KXDataFailure failure);
    // The block's map as it is (no envelope added here), through the
    // self-advertisement post with the given headers; `action` is not used.
    static int POST_Advert_V1(const QString &action, const QVariantMap &headers, const QString &url,
                              const KXParamBlock &param, KXDataSuccess success, KXDataFailure failure);

    // ---- data pack and upgrade --------------------------------------------------------
    // "guidedata.pushdata" with databagVersion (screened; "0" when empty).
    static int datapackCheckupdateSuccess(QString databagVersion, KXSuccess success, KXFailure failure);
    // "forcedupgrade.getpackageinfo" with version_code = the application build.
    static int getPackageInfoWithSuccess(KXSuccess success, KXFailure failure);

    // ---- temp --------------------------------------------------------------------------
    // "ucm.compareversion" with localConfVersion, the remote configuration's
    // `version` (no params when it is "0").
    static int UCMSuccess(KXSuccess success, KXFailure failure);
    static QString getIDFA();
    static QString getUserAgent();
    // "AA:BB:CC:DD:EE:FF"; a null text when the address cannot be read.
    static QString macString();

    static void cancelRequest(int handle);
    static void cancelall();

    // The failure text of the data form when the server sent none.
    static inline const QString DataFailureMessage = QStringLiteral("出错了,请稍候重试！");

private:
    static int postData(const QString &url, const QString &action, const std::optional<QString> &version,
                        const KXParamBlock &param, KXDataSuccess success, KXDataFailure failure, bool allData);
    static int postDataEnvelope(const QString &url, const std::optional<QVariantMap> &envelope,
                                KXDataSuccess success, KXDataFailure failure, bool allData);
    static KXFailure dataFailure(KXDataFailure failure);
};
