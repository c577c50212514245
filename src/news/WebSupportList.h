#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace ui {
class ViewController;
class WebView;
struct WebRequest;
} // namespace ui

// The page type a screen hands the bridge; it selects the command list.
enum KXWebBridgePageType : int {
    KXWebBridgePageTypeNews = 0,     // news and post pages (the default list)
    KXWebBridgePageTypeMatch = 1,    // match list
    KXWebBridgePageTypeWeb = 2,      // in-application browser
    KXWebBridgePageTypeHeroFree = 3, // week-free hero list
};

// What the bridge hands the calling screen to do, with the call's parameters.
enum KXWebBridgeAction : int {
    KXWebBridgeActionShowImage = 0,
    KXWebBridgeActionPlayVideo = 1,
    KXWebBridgeActionDownloadVideo = 2,
    KXWebBridgeActionOpenCompetitionDetail = 3,
    KXWebBridgeActionReply = 4,
    KXWebBridgeActionUpOperate = 5,
    KXWebBridgeActionSharePage = 6,
    KXWebBridgeActionOpenInner = 7,
    KXWebBridgeActionOpenUserCenter = 8,
    KXWebBridgeActionOpenHeroDetail = 9,
    KXWebBridgeActionOpenNews = 10,
    KXWebBridgeActionOpenTopic = 11,
    KXWebBridgeActionOpenDynamicTopic = 12,
    KXWebBridgeActionOpenVideoSource = 13,
    KXWebBridgeActionOpenAlbum = 14,
};

// The web bridge: pages call the application by navigating to a bridge
// address, which the owning screen's should-start-load hook hands to the
// dispatcher instead of loading it. The bridge answers the page through the
// page function the call names and passes what needs a screen (open a
// screen, share, reply) to the screen's action block.
//
// The four command lists live in one holder for the whole process; each is
// built the first time it is asked for and only ever grows. Main thread only.
//
// The operations that take a web view need the web engine; the lists and
// the reading helpers do not.
class WebSupportList {
public:
    // The login block's completion: 1 logged in, 2 cancelled, others ignored.
    using LoginResult = std::function<void(int result)>;
    // Starts a login and calls the completion with its result.
    using LoginBlock = std::function<void(LoginResult completion)>;
    using LocalFunc = std::function<void(const QVariantMap &paramDic, const QVariantList &paramList, int action)>;

    // The holder of the lists.
    static WebSupportList &shared();

    // --- Dispatching (web builds) ---------------------------------------------------
    // Reads and runs one call. urlText is the request's absolute text;
    // controller, when given, is the screen whose title nativeModifyTitle
    // sets. Answers false: the bridge address is never loaded.
    static bool jssdkExcuteFuncWithWeb(ui::WebView *webView, const QString &urlText, int funcType,
                                       const ui::WebRequest &request, ui::ViewController *controller,
                                       LoginBlock loginBlock, LocalFunc localFunc);

    // --- Lists -------------------------------------------------------------------------
    // The live lists of page types 0 to 3.
    static QStringList &getList();
    static QStringList &getMatchList();
    static QStringList &getWebList();
    static QStringList &getWeekFreeList();
    // The list of the page type (the default list for unknown types).
    static QStringList &arrayWithType(int funcType);
    // True when the name is NOT in the page type's list (the call is refused).
    static bool getSupportApi(const QString &name, int funcType);
    // The 17 commands every list starts with, in order.
    QStringList getCommonArray() const;
    // Appends the name unless the list holds it already.
    void setApisForStrategy(const QString &name, QStringList &list);

    // --- Answers (web builds) ------------------------------------------------------------
    // Each composes one answer (WebBridgeAnswer) and evaluates it in the web
    // view; nothing is evaluated for an unusable callback name. Trust for the
    // user values is judged on the page the web view shows when answering;
    // isMainFrame says whether the call came from its main frame.
    static void jssdkFuncRes(bool success, const QString &apiName, const QString &callBack,
                             const QStringList &paras, bool needPars, ui::WebView *webView, int funcType,
                             bool isMainFrame = true);
    static void jssdkFunGetFeature(ui::WebView *webView, const QString &callBack, const QStringList &list);
    static void jssdkExecuteFailed(ui::WebView *webView, const QString &callBack, const QString &api);
    static void jssdkArgumentsError(ui::WebView *webView, const QString &callBack, const QString &apiName);
    static void alreadyLogin(ui::WebView *webView, const QString &callBack);
    // Tests every requested name against the page type's list, then answers. False.
    static bool jssdkNativeGetData(const QVariantList &list, int funcType, const QVariantMap &paramDic,
                                   ui::WebView *webView, bool isMainFrame = true);

    // --- Reading and values ------------------------------------------------------------------
    // Fills the three containers from the request's argument.
    static void getJSSDKParam(const QUrl &request, QVariantMap &paramDic, QVariantList &paramList,
                              QVariantMap &dic);
    // Adds the value of one getter name to the dictionary; nothing for a null
    // dictionary or another name. `trusted`: whether the page may have the
    // token, phone and qq ("" otherwise).
    static void getUserInfoValue(const QString &name, QVariantMap *data, bool trusted = true);
    // "getUserId" -> "userId": names of at least 4 characters lose every
    // "get" and their first character is lower-cased.
    static QString replaceGetToSpace(const QString &name);
    // The value, or "" when it is empty in the sense of KXCommons::judgeNil.
    static QString checkKeysValue(const QString &value);
    // The eleven getter names, in the order of the user values.
    static const QStringList &userValueNames();

    // --- Trust (web builds) -----------------------------------------------------------------
    // Whether a call may have the token, phone and qq: only from the main
    // frame of a trusted document (page types other than 2: the HTML the
    // application loaded itself; the browser: a document of an own host).
    static bool isTrustedCall(ui::WebView *webView, int funcType, bool isMainFrame);
    // The hosts of every configured server address of the current environment.
    static QStringList ownHosts();

private:
    WebSupportList() = default;
    QStringList m_dataArray;
    QStringList m_matchDataArray;
    QStringList m_webDataArray;
    QStringList m_webHeroFreeArray;
    bool m_dataBuilt = false;
    bool m_matchBuilt = false;
    bool m_webBuilt = false;
    bool m_heroFreeBuilt = false;
};
