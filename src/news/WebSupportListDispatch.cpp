// The half of the bridge that talks to a web view: dispatching a page's
// call, answering it, and judging whether the page may have the user's
// secrets. Built only with the web engine.
#include "news/WebSupportList.h"

#include "news/WebBridgeCall.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXDevice.h"

#include "foundation/Reachability.h"
#include "ui/Pasteboard.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"
#include "web/WebRequest.h"
#include "web/WebView.h"

#include <QPointer>

#include <algorithm>

namespace {

// The names down to nativeSharePage are compared exactly, case included, with the command read
// from the call. login and upOperate only serve as names inside answers, so a page that sends
// either of them as a command ends in the refusal.
const QString kDispatchNativeSupportFeatures = QStringLiteral("nativeSupportFeatures");
const QString kDispatchNativeLogin = QStringLiteral("nativeLogin");
const QString kDispatchNativeGetData = QStringLiteral("nativeGetData");
const QString kDispatchNativeOnItemClick = QStringLiteral("nativeOnItemClick");
const QString kDispatchNativeModifyTitle = QStringLiteral("nativeModifyTitle");
const QString kDispatchNativeSharePage = QStringLiteral("nativeSharePage");
const QString kDispatchLogin = QStringLiteral("login");
const QString kDispatchUpOperate = QStringLiteral("upOperate");

const QString kDispatchCopiedToast = QStringLiteral("复制成功");
const QString kDispatchOwnCommentToast = QStringLiteral("把顶留给别人吧");
const QString kDispatchOfflineToast = QStringLiteral("网络已断开，请连接后重试");

// What nativeOnItemClick does with an admitted dataType.
enum class DispatchEffect { None, OpenOuter, CopyContent, ShowTips, UpOperate };

// One row of the table behind nativeOnItemClick. required names the parameters whose absence turns
// the success answer into a parameter error, effect is the part done in this file, and action is
// the number passed to the screen's LocalFunc.
struct DispatchItem {
    QString dataType;
    QStringList required;
    DispatchEffect effect;
    int action; // -1: none
};

const QList<DispatchItem> &dispatchItems()
{
    // Built on the first call and kept for the rest of the run. The list is const, so its elements
    // stay where they are and the pointers dispatchItem gives out remain valid.
    static const QList<DispatchItem> items = {
        {"openInner", {"url"}, DispatchEffect::None, KXWebBridgeActionOpenInner},
        {"openOuter", {"url"}, DispatchEffect::OpenOuter, -1},
        {"openUserCenter", {"dataId"}, DispatchEffect::None, KXWebBridgeActionOpenUserCenter},
        {"showImage", {"url"}, DispatchEffect::None, KXWebBridgeActionShowImage},
        {"playVideo", {}, DispatchEffect::None, KXWebBridgeActionPlayVideo},
        {"downloadVideo", {}, DispatchEffect::None, KXWebBridgeActionDownloadVideo},
        {"openVideoSource", {}, DispatchEffect::None, KXWebBridgeActionOpenVideoSource},
        {"openCompetitionDetail", {}, DispatchEffect::None, KXWebBridgeActionOpenCompetitionDetail},
        {"copyContent", {"content"}, DispatchEffect::CopyContent, -1},
        {"reply", {"toNickname", "toUserId", "toCommentId"}, DispatchEffect::None, KXWebBridgeActionReply},
        {"upOperate", {"commentId"}, DispatchEffect::UpOperate, KXWebBridgeActionUpOperate},
        {"openHeroDetail", {}, DispatchEffect::None, KXWebBridgeActionOpenHeroDetail},
        {"openDynamicTopic", {}, DispatchEffect::None, KXWebBridgeActionOpenDynamicTopic},
        {"openTopic", {}, DispatchEffect::None, KXWebBridgeActionOpenTopic},
        {"openNews", {}, DispatchEffect::None, KXWebBridgeActionOpenNews},
        {"openAlbum", {}, DispatchEffect::None, KXWebBridgeActionOpenAlbum},
        {"showTips", {"content"}, DispatchEffect::ShowTips, -1},
    };
    return items;
}

// Compares exactly and gives null for an unknown or empty dataType. The pointer leads into the
// static table, so the caller must not delete it.
const DispatchItem *dispatchItem(const QString &dataType)
{
    for (const DispatchItem &item : dispatchItems()) {
        if (item.dataType == dataType)
            return &item;
    }
    return nullptr;
}

// Page-given values are read leniently: a number where text was meant is
// taken as its text.
QString dispatchText(const QVariantMap &params, const QString &key)
{
    return KXCommons::getRealString(params.value(key));
}

// The answers go in without waiting for the page's reply: nothing reads it,
// and an answer may carry the token, so neither it nor its script is logged.
void dispatchEvaluate(ui::WebView *webView, const QString &script)
{
    // A null view and an empty script both do nothing, so callers can pass a QPointer whose view
    // has gone, or a script that could not be built, without testing first.
    if (!webView || script.isEmpty())
        return;
    webView->evaluateJavaScript(script, [](const QVariant &, const std::optional<fnd::Error> &) {});
}

// The answer of an up-vote (the parameter error when there is no comment
// id), the page's own counter, and the screen's action.
void dispatchUpVote(ui::WebView *webView, const QString &callBack, const QVariantMap &paramDic,
                    const QVariantList &paramList, const WebSupportList::LocalFunc &localFunc, bool checkNetwork)
{
    const QString commentId = dispatchText(paramDic, QStringLiteral("commentId"));
    if (KXCommons::judgeNil(paramDic.value(QStringLiteral("commentId"))))
        WebSupportList::jssdkArgumentsError(webView, callBack, kDispatchUpOperate);
    else
        dispatchEvaluate(webView, WebBridgeAnswer::successWithoutData(callBack, kDispatchUpOperate));
    // checkNetwork is true when the vote follows directly from the page's call and false when a
    // login has just succeeded on its behalf. Offline, neither the counter script nor the screen's
    // action runs.
    if (checkNetwork && !fnd::Reachability::shared().isReachable()) {
        ui::Toast::showInfo(kDispatchOfflineToast);
        return;
    }
    dispatchEvaluate(webView, WebBridgeAnswer::upNumScript(commentId));
    if (localFunc)
        localFunc(paramDic, paramList, KXWebBridgeActionUpOperate);
}

// Settles who is voting before dispatchUpVote runs. A vote on the user's own comment ends with a
// toast and a plain success answer, leaving the counter alone. A logged-in user votes at once, as
// does any user on a screen that gave no loginBlock; otherwise the vote waits for the login.
void dispatchUpOperate(ui::WebView *webView, const QString &callBack, int funcType, bool isMainFrame,
                       const QVariantMap &paramDic, const QVariantList &paramList,
                       const WebSupportList::LoginBlock &loginBlock, const WebSupportList::LocalFunc &localFunc)
{
    const QVariant userId = paramDic.value(QStringLiteral("userId"));
    // A page that sends no user id is not voting on the user's own comment,
    // even while nobody is logged in (whose id is empty as well).
    if (!KXCommons::judgeNil(userId) && KXCommons::getRealString(userId) == KXUser::me()->user_id) {
        ui::Toast::showInfo(kDispatchOwnCommentToast);
        dispatchEvaluate(webView, WebBridgeAnswer::successWithoutData(callBack, kDispatchUpOperate));
        return;
    }
    if (KXUser::isLogin() || !loginBlock) {
        dispatchUpVote(webView, callBack, paramDic, paramList, localFunc, true);
        return;
    }
    // The login can outlast the page's view. The QPointer turns null when the view is destroyed,
    // and dispatchEvaluate then does nothing. The parameters are captured by value because the
    // caller's references are gone by the time the login ends.
    QPointer<ui::WebView> view(webView);
    loginBlock([view, callBack, funcType, isMainFrame, paramDic, paramList, localFunc](int result) {
        // 2 means the login did not succeed and gives the page the cancel answer; 1 lets the vote
        // go on. Any other value leaves the page without an answer.
        if (result == 2)
            WebSupportList::jssdkFuncRes(false, kDispatchUpOperate, callBack, {}, false, view, funcType, isMainFrame);
        else if (result == 1)
            dispatchUpVote(view, callBack, paramDic, paramList, localFunc, false);
    });
}

void dispatchItemClick(ui::WebView *webView, const QString &callBack, int funcType, bool isMainFrame,
                       const QVariantMap &paramDic, const QVariantList &paramList,
                       const WebSupportList::LoginBlock &loginBlock, const WebSupportList::LocalFunc &localFunc)
{
    const QString dataType = dispatchText(paramDic, QStringLiteral("dataType"));
    // A true result from getSupportApi leads to the refusal, the same reading as in
    // jssdkNativeGetData. The table is searched only after a false one, so a refused type and an
    // unknown type get the same answer.
    const DispatchItem *item = WebSupportList::getSupportApi(dataType, funcType) ? nullptr : dispatchItem(dataType);
    if (!item) {
        WebSupportList::jssdkExecuteFailed(webView, callBack, dataType);
        return;
    }
    // upOperate has to leave before the general answer below, because its answer depends on whose
    // comment it is and on the login. Its required list and action in the table are therefore not
    // read here: dispatchUpVote tests commentId and passes the action itself.
    if (item->effect == DispatchEffect::UpOperate) {
        dispatchUpOperate(webView, callBack, funcType, isMainFrame, paramDic, paramList, loginBlock, localFunc);
        return;
    }
    // An empty required list gives false, so playVideo is answered with success whatever it
    // carries. A reply with toNickname and toUserId but no toCommentId gives true: the page gets
    // the parameter error, and the screen still receives the reply action.
    const bool missing = std::any_of(item->required.cbegin(), item->required.cend(), [&](const QString &key) {
        return KXCommons::judgeNil(paramDic.value(key));
    });
    // A missing parameter changes only the answer: the effect and the action
    // go ahead with the values as they are.
    if (missing)
        WebSupportList::jssdkArgumentsError(webView, callBack, dataType);
    else
        dispatchEvaluate(webView, WebBridgeAnswer::successWithoutData(callBack, dataType));
    switch (item->effect) {
    case DispatchEffect::OpenOuter:
        ui::UrlOpener::openUrl(QUrl(dispatchText(paramDic, QStringLiteral("url"))));
        break;
    case DispatchEffect::CopyContent:
        // Empty content leaves the pasteboard as it was instead of clearing it.
        if (!KXCommons::judgeNil(paramDic.value(QStringLiteral("content"))))
            ui::Pasteboard::general().setString(dispatchText(paramDic, QStringLiteral("content")));
        ui::Toast::showInfo(kDispatchCopiedToast);
        break;
    case DispatchEffect::ShowTips:
        ui::Toast::showInfo(dispatchText(paramDic, QStringLiteral("content")));
        break;
    // UpOperate cannot arrive here, as it returned above. Both values are listed instead of a
    // default, so a compiler can warn when a new effect has no case.
    case DispatchEffect::None:
    case DispatchEffect::UpOperate:
        break;
    }
    // Rows with -1 (openOuter, copyContent, showTips) are finished by the switch above, and the
    // screen is not told about them.
    if (item->action >= 0 && localFunc)
        localFunc(paramDic, paramList, item->action);
}

void dispatchLogin(ui::WebView *webView, const QString &callBack, int funcType, bool isMainFrame,
                   const WebSupportList::LoginBlock &loginBlock)
{
    if (KXUser::isLogin()) {
        WebSupportList::alreadyLogin(webView, callBack);
        return;
    }
    if (!loginBlock)
        return;
    QPointer<ui::WebView> view(webView);
    // The answer goes into whatever page the view shows when the login ends;
    // trust is judged on that page.
    loginBlock([view, callBack, funcType, isMainFrame](int result) {
        // Success asks for data with an empty list of names, which makes jssdkFuncRes send the
        // values of userValueNames(). The cancel answer carries no data.
        if (result == 1)
            WebSupportList::jssdkFuncRes(true, kDispatchLogin, callBack, {}, true, view, funcType, isMainFrame);
        else if (result == 2)
            WebSupportList::jssdkFuncRes(false, kDispatchLogin, callBack, {}, false, view, funcType, isMainFrame);
    });
}

} // namespace

// Reads one bridge address, routes its command and answers the page through callBack. The result
// is false on every path: the address is a message and not a page, and WebVC returns this value as
// its decision on whether the navigation may load.
bool WebSupportList::jssdkExcuteFuncWithWeb(ui::WebView *webView, const QString &urlText, int funcType,
                                            const ui::WebRequest &request, ui::ViewController *controller,
                                            LoginBlock loginBlock, LocalFunc localFunc)
{
    const WebBridgeCall call = WebBridgeCall::read(urlText, request.url);
    const QString callBack = call.callbackName();
    const bool isMainFrame = request.isMainFrame;

    if (call.command == kDispatchNativeSupportFeatures) {
        jssdkFunGetFeature(webView, callBack, arrayWithType(funcType));
    } else if (call.command == kDispatchNativeLogin) {
        dispatchLogin(webView, callBack, funcType, isMainFrame, loginBlock);
    } else if (call.command == kDispatchNativeGetData) {
        // This branch gets the whole argument instead of paramDic, because jssdkNativeGetData
        // reads the callback name from it again.
        jssdkNativeGetData(call.paramList, funcType, call.argument, webView, isMainFrame);
    } else if (call.command == kDispatchNativeOnItemClick) {
        dispatchItemClick(webView, callBack, funcType, isMainFrame, call.paramDic, call.paramList, loginBlock,
                          localFunc);
    } else if (call.command == kDispatchNativeModifyTitle) {
        const QString title = dispatchText(call.paramDic, QStringLiteral("title"));
        if (controller)
            controller->setTitle(title);
        if (KXCommons::judgeNil(call.paramDic.value(QStringLiteral("title"))))
            jssdkArgumentsError(webView, callBack, kDispatchNativeModifyTitle);
        else
            jssdkFuncRes(true, kDispatchNativeModifyTitle, callBack, {}, false, webView, funcType, isMainFrame);
    } else if (call.command == kDispatchNativeSharePage) {
        jssdkFuncRes(true, kDispatchNativeSharePage, callBack, {}, false, webView, funcType, isMainFrame);
        if (localFunc)
            localFunc(call.paramDic, call.paramList, KXWebBridgeActionSharePage);
    } else {
        // No api name goes with this refusal, since the command matched none of the known ones.
        jssdkExecuteFailed(webView, callBack, QString());
    }
    return false;
}

// Chooses between three answers: cancel, success without data, and success with user values. With
// no names and needPars false, as for nativeSharePage, the plain success goes out and trust is not
// judged at all.
void WebSupportList::jssdkFuncRes(bool success, const QString &apiName, const QString &callBack,
                                  const QStringList &paras, bool needPars, ui::WebView *webView, int funcType,
                                  bool isMainFrame)
{
    // The answer is labelled with the first name asked for, when there is one: paras {a, b}
    // answers as a and carries the values of both, while an empty list answers as apiName.
    const QString name = !paras.isEmpty() && !paras.first().isEmpty() ? paras.first() : apiName;
    if (!success) {
        dispatchEvaluate(webView, WebBridgeAnswer::cancel(callBack, name));
        return;
    }
    if (paras.isEmpty() && !needPars) {
        dispatchEvaluate(webView, WebBridgeAnswer::successWithoutData(callBack, name));
        return;
    }
    // Nothing is read about the user for a page that cannot be answered.
    if (!webView || !WebBridgeAnswer::isCallbackName(callBack))
        return;
    // Judged once before the loop, so every value in one answer falls under the same verdict.
    const bool trusted = isTrustedCall(webView, funcType, isMainFrame);
    QVariantMap data;
    for (const QString &getter : paras.isEmpty() ? userValueNames() : paras)
        getUserInfoValue(getter, &data, trusted);
    dispatchEvaluate(webView, WebBridgeAnswer::successWithData(callBack, name, data));
}

void WebSupportList::jssdkFunGetFeature(ui::WebView *webView, const QString &callBack, const QStringList &list)
{
    dispatchEvaluate(webView, WebBridgeAnswer::feature(callBack, list, KXDevice::appVersion()));
}

void WebSupportList::jssdkExecuteFailed(ui::WebView *webView, const QString &callBack, const QString &api)
{
    dispatchEvaluate(webView, WebBridgeAnswer::refusal(callBack, api));
}

void WebSupportList::jssdkArgumentsError(ui::WebView *webView, const QString &callBack, const QString &apiName)
{
    dispatchEvaluate(webView, WebBridgeAnswer::parameterError(callBack, apiName));
}

void WebSupportList::alreadyLogin(ui::WebView *webView, const QString &callBack)
{
    dispatchEvaluate(webView, WebBridgeAnswer::alreadyLogin(callBack));
}

// All or nothing: if one of the names is refused, the page gets a single failure and none of the
// values, even for names already accepted. An empty list is a parameter error.
bool WebSupportList::jssdkNativeGetData(const QVariantList &list, int funcType, const QVariantMap &paramDic,
                                        ui::WebView *webView, bool isMainFrame)
{
    const QString callBack = KXCommons::getRealString(paramDic.value(QStringLiteral("CallbackMethodName")));
    if (list.isEmpty()) {
        jssdkArgumentsError(webView, callBack, kDispatchNativeGetData);
        return false;
    }
    QStringList names;
    for (const QVariant &entry : list) {
        const QString name = KXCommons::getRealString(entry);
        if (getSupportApi(name, funcType)) {
            jssdkExecuteFailed(webView, callBack, kDispatchNativeGetData);
            return false;
        }
        names << name;
    }
    // names holds at least one entry here, so jssdkFuncRes takes the data path even though
    // needPars is false.
    jssdkFuncRes(true, kDispatchNativeGetData, callBack, names, false, webView, funcType, isMainFrame);
    return false;
}

bool WebSupportList::isTrustedCall(ui::WebView *webView, int funcType, bool isMainFrame)
{
    // A frame inside the page (an embedded player, an advert) is never the
    // page's own document, whatever the page is.
    if (!webView || !isMainFrame)
        return false;
    // For the other page types the host is not looked at; what counts is whether the view shows
    // HTML that was loaded into it.
    if (funcType != KXWebBridgePageTypeWeb)
        return webView->showsLoadedHTML();
    // The host comes from the page the view shows, not from the request, whose address is only the
    // bridge call. The whole host must match, ignoring case: if a.b is an own host, A.B passes and
    // x.a.b does not.
    const QString host = webView->url().host();
    return !host.isEmpty() && ownHosts().contains(host, Qt::CaseInsensitive);
}

// Collects the hosts of the configured addresses afresh on each call. The loop relies on the api
// types from KXApiTypeGame to KXApiTypeSelfAdvert being consecutive. A type inserted between them
// makes its host an own host, so its pages can pass isTrustedCall; a type added after the last one
// is not counted.
QStringList WebSupportList::ownHosts()
{
    QStringList hosts;
    for (int type = KXApiTypeGame; type <= KXApiTypeSelfAdvert; ++type) {
        const QString host = QUrl(KXAppEngine::urlForApiType(type)).host();
        if (!host.isEmpty() && !hosts.contains(host, Qt::CaseInsensitive))
            hosts << host;
    }
    return hosts;
}
