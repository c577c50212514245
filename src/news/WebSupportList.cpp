// The engine-free half of the bridge: the command lists, reading a call's
// argument and the user values. What takes a web view is in
// WebSupportListDispatch.cpp, built only with the web engine.
#include "news/WebSupportList.h"

#include "news/WebBridgeCall.h"

#include "account/KXUser.h"
#include "core/KXClock.h"
#include "core/KXCommons.h"
#include "core/KXDevice.h"

#include <QUuid>

namespace {

const QStringList kSupportListCommon = {
    QStringLiteral("login"),        QStringLiteral("getUserId"),     QStringLiteral("getToken"),
    QStringLiteral("getNickname"),  QStringLiteral("getPhone"),      QStringLiteral("getQq"),
    QStringLiteral("getAvatar"),    QStringLiteral("getSex"),        QStringLiteral("getOsVersion"),
    QStringLiteral("getAppVersion"), QStringLiteral("getClientTime"), QStringLiteral("getDeviceId"),
    QStringLiteral("copyContent"),  QStringLiteral("openInner"),     QStringLiteral("openOuter"),
    QStringLiteral("openUserCenter"), QStringLiteral("showTips"),
};

const QStringList kSupportListNewsExtra = {
    QStringLiteral("openNews"),      QStringLiteral("showImage"), QStringLiteral("playVideo"),
    QStringLiteral("downloadVideo"), QStringLiteral("modifyTitle"), QStringLiteral("sharePage"),
    QStringLiteral("upOperate"),     QStringLiteral("reply"),     QStringLiteral("openCompetitionDetail"),
};

const QStringList kSupportListMatchExtra = {
    QStringLiteral("upOperate"),
    QStringLiteral("reply"),
    QStringLiteral("openNews"),
};

const QStringList kSupportListWebExtra = {
    QStringLiteral("modifyTitle"),
    QStringLiteral("sharePage"),
    QStringLiteral("openNews"),
    QStringLiteral("showImage"),
};

const QStringList kSupportListHeroFree = {QStringLiteral("openHeroDetail")};

const QString kSupportListGet = QStringLiteral("get");

// The content is only put together the first time: the lists are asked for
// on every call a page makes.
template <class Content>
QStringList &supportListBuiltOnce(QStringList &list, bool &built, Content content)
{
    if (!built) {
        built = true;
        const QStringList names = content();
        for (const QString &name : names)
            WebSupportList::shared().setApisForStrategy(name, list);
    }
    return list;
}

} // namespace

WebSupportList &WebSupportList::shared()
{
    static WebSupportList holder;
    return holder;
}

QStringList &WebSupportList::getList()
{
    WebSupportList &holder = shared();
    return supportListBuiltOnce(holder.m_dataArray, holder.m_dataBuilt,
                                [&] { return holder.getCommonArray() + kSupportListNewsExtra; });
}

QStringList &WebSupportList::getMatchList()
{
    WebSupportList &holder = shared();
    return supportListBuiltOnce(holder.m_matchDataArray, holder.m_matchBuilt,
                                [&] { return holder.getCommonArray() + kSupportListMatchExtra; });
}

QStringList &WebSupportList::getWebList()
{
    WebSupportList &holder = shared();
    return supportListBuiltOnce(holder.m_webDataArray, holder.m_webBuilt,
                                [&] { return holder.getCommonArray() + kSupportListWebExtra; });
}

QStringList &WebSupportList::getWeekFreeList()
{
    WebSupportList &holder = shared();
    return supportListBuiltOnce(holder.m_webHeroFreeArray, holder.m_heroFreeBuilt, [] { return kSupportListHeroFree; });
}

QStringList &WebSupportList::arrayWithType(int funcType)
{
    switch (funcType) {
    case KXWebBridgePageTypeMatch:
        return getMatchList();
    case KXWebBridgePageTypeWeb:
        return getWebList();
    case KXWebBridgePageTypeHeroFree:
        return getWeekFreeList();
    default:
        return getList();
    }
}

bool WebSupportList::getSupportApi(const QString &name, int funcType)
{
    return !arrayWithType(funcType).contains(name);
}

QStringList WebSupportList::getCommonArray() const
{
    return kSupportListCommon;
}

void WebSupportList::setApisForStrategy(const QString &name, QStringList &list)
{
    if (!list.contains(name))
        list.append(name);
}

void WebSupportList::getJSSDKParam(const QUrl &request, QVariantMap &paramDic, QVariantList &paramList,
                                   QVariantMap &dic)
{
    const WebBridgeCall call = WebBridgeCall::read(QString(), request);
    dic = call.argument;
    paramDic = call.paramDic;
    paramList = call.paramList;
}

void WebSupportList::getUserInfoValue(const QString &name, QVariantMap *data, bool trusted)
{
    if (!data || !userValueNames().contains(name))
        return;
    const std::shared_ptr<KXUser> user = KXUser::me();
    QString value;
    if (name == u"getUserId")
        value = user->user_id;
    else if (name == u"getToken")
        value = trusted ? user->token : QString();
    else if (name == u"getNickname")
        value = user->nickname;
    else if (name == u"getPhone")
        value = trusted ? user->phone : QString();
    else if (name == u"getQq")
        value = trusted ? user->qq : QString();
    else if (name == u"getAvatar")
        value = user->avatar;
    else if (name == u"getSex")
        value = user->sex;
    else if (name == u"getOsVersion")
        value = KXDevice::osVersion();
    else if (name == u"getAppVersion")
        value = KXDevice::appVersion();
    else if (name == u"getClientTime")
        value = QString::number(KXClock::now().toSecsSinceEpoch());
    else if (name == u"getDeviceId")
        value = QUuid::createUuid().toString(QUuid::WithoutBraces);
    data->insert(replaceGetToSpace(name), checkKeysValue(value));
}

QString WebSupportList::replaceGetToSpace(const QString &name)
{
    if (name.size() < 4)
        return name;
    QString key = name;
    key.remove(kSupportListGet);
    if (!key.isEmpty())
        key[0] = key.at(0).toLower();
    return key;
}

QString WebSupportList::checkKeysValue(const QString &value)
{
    return KXCommons::judgeNil(QVariant(value)) ? QString("") : value;
}

const QStringList &WebSupportList::userValueNames()
{
    static const QStringList names = {
        QStringLiteral("getUserId"),    QStringLiteral("getToken"),      QStringLiteral("getNickname"),
        QStringLiteral("getPhone"),     QStringLiteral("getQq"),         QStringLiteral("getAvatar"),
        QStringLiteral("getSex"),       QStringLiteral("getOsVersion"),  QStringLiteral("getAppVersion"),
        QStringLiteral("getClientTime"), QStringLiteral("getDeviceId"),
    };
    return names;
}
