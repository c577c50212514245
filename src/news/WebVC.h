#pragma once

#include "comment/ZKFacebookImageViewerDatasource.h"
#include "core/BaseViewController.h"
#include "web/WebViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace ui {
class ActionSheet;
class Button;
class WebView;
struct WebRequest;
} // namespace ui

// The in-application browser: any web page inside the application, pushed
// or presented at the root of its own navigation controller. The bar's left
// button goes back in the page history and closes the screen on the first
// page, with "关闭" beside it once there is history; the optional tool button
// offers sharing, reloading and the system browser. Each finished page is
// told who the user is (the token only on the application's own hosts), and
// pages call the application through the web bridge (browser page type) and
// through the older page calls.
class WebVC : public BaseViewController, public ui::WebViewDelegate, public ZKFacebookImageViewerDatasource {
    Q_OBJECT
    // Other subsystems make the browser by its class name, "WebVC"
    // (KXNamedScreen), with these and the title.
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
    Q_PROPERTY(bool isShowTool READ isShowTool WRITE setIsShowTool)
    Q_PROPERTY(bool isLeftBtnClose READ isLeftBtnClose WRITE setIsLeftBtnClose)

public:
    // For the customData form: the address comes later.
    WebVC();
    // Nothing loads before the view loads.
    explicit WebVC(const QUrl &url);
    ~WebVC() override;

    // --- What the screen shows (set before it is shown) ----------------------
    // The address given at creation: loaded when there is no localData, and
    // what "使用Safari打开" opens whatever page is shown now.
    QUrl url() const { return m_url; }
    // The address to load when the view loads; set before it is shown.
    void setUrl(const QUrl &url) { m_url = url; }
    // An address as text: becomes url and loads at once (when the view loads
    // if it has not yet).
    QString customData() const { return m_customData; }
    void setCustomData(const QString &address);
    // HTML text shown in place of url, with no base address.
    QString localData() const { return m_localData; }
    void loadLocalData(const QString &html);
    // Loads localData when set, else url when set, else nothing.
    void reloadPage();

    // The title the caller gave, as it stood when the view loaded.
    QString setupTitle() const { return m_setupTitle; }
    // The picture the viewer shows (bridge action 0).
    QString showImgURL() const { return m_showImgURL; }
    void setShowImgURL(const QString &url) { m_showImgURL = url; }
    // Whether the bar offers the tool button; off unless the opener asks for it.
    bool isShowTool() const { return m_isShowTool; }
    void setIsShowTool(bool show) { m_isShowTool = show; }
    // Accepted from openers; the buttons behave the same either way.
    bool isLeftBtnClose() const { return m_isLeftBtnClose; }
    void setIsLeftBtnClose(bool close) { m_isLeftBtnClose = close; }
    // How "分享" gathers its data: 1 the page's share information, 2 a plain
    // link with fixed texts, anything else the page's title and address.
    int shareType() const { return m_shareType; }
    void setShareType(int type) { m_shareType = type; }

    // Out of line: openers include this header without the web view's.
    ui::WebView *webView() const;
    // A web view set before the view loads is used instead of a new one.
    void setWebView(ui::WebView *webView);

    // --- Bar and tool sheet ---------------------------------------------------------
    void initNavbarButton();
    void backAction();
    void closeAction();
    // The tool button: the sheet of the choices this screen offers.
    void onClick();
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet &sheet, int buttonIndex);
    // The bar's buttons as last built (null when not shown).
    // Out of line: openers include this header without the button's.
    ui::Button *backButton() const;
    ui::Button *closeButton() const;
    ui::Button *toolButton() const;

    // --- Sharing ------------------------------------------------------------------------
    // With the bridge's parameter object, or without data: the page's title
    // and address (shareNewPlay).
    void onClickBtnShare(const std::optional<QVariantMap> &data);
    void shareNewPlay();
    // The page's own share information ("getShareInfoIos();").
    void sharaKRTH5();
    void shareHyperLink();

    // --- Page calls -------------------------------------------------------------------
    // The older page calls: answers false for the three it handles (they are
    // not loaded), true for every other address.
    bool jsWithWeb(ui::WebView *webView, const ui::WebRequest &request, ui::WebNavigationType type);
    // Answers the older data call's page function with the values asked for
    // in the parameter list. `trustedCall`: whether the caller may have the token.
    void runJavaScriptFuntionName(const QString &functionName, const QVariant &paramList, bool trustedCall);
    // What the bridge hands the browser to do.
    void handleBridgeAction(int action, const QVariantMap &paramDic);

    // --- Web view ---------------------------------------------------------------------
    bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView *webView, const ui::WebRequest &request,
                                                         ui::WebNavigationType type) override;
    void webViewDidStartLoad(ui::WebView *webView) override;
    void webViewDidFinishLoad(ui::WebView *webView) override;
    void webViewDidFailLoadWithError(ui::WebView *webView, const fnd::Error &error) override;

    // --- Picture viewer -----------------------------------------------------------------
    int numberImagesForImageViewer(ZKFacebookImageViewer &imageViewer) override;
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;
    ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;

    void viewSwitchTheme() override;

    static inline const QString CloseTitle = QStringLiteral("关闭");
    static inline const QString ShareTitle = QStringLiteral("分享");
    static inline const QString RefreshTitle = QStringLiteral("刷新");
    static inline const QString OpenOutsideTitle = QStringLiteral("使用Safari打开");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static inline const QString LoginFailedMessage = QStringLiteral("登陆失败");
    // The title under which no tool button shows, and the one whose sheet
    // offers only "刷新".
    static inline const QString NoToolTitle = QStringLiteral("精品手游");
    static inline const QString RefreshOnlyTitle = QStringLiteral("兑换大厅");
    static inline const QString InnerPageTitle = QStringLiteral("Voxabo");
    static inline const QString ShareContent = QStringLiteral("全是硬货，各种好玩！快来Voxabo吧~");
    static inline const QString HyperLinkTitle = QStringLiteral("详情");
    static inline const QString MallEvent = QStringLiteral("more_mall");
    static constexpr double BarButtonSize = 40;
    // How long the screen waits for a page to answer a script.
    static constexpr int ScriptTimeoutMs = 5000;

protected:
    void viewDidLoad() override;

private:
    void confirmUser(const ui::WebRequest &request);
    void answerDataCall(ui::WebView *webView, const ui::WebRequest &request);
    void takePageTitle(const QString &address);
    void tellUser(ui::WebView *webView);
    void applyTitleRule(ui::WebView *webView);
    void showImage(const QVariantMap &paramDic);

    QUrl m_url;
    QString m_customData;
    QString m_localData;
    QString m_setupTitle;
    QString m_showImgURL;
    bool m_isShowTool = false;
    bool m_isLeftBtnClose = false;
    int m_shareType = 0;
    QPointer<ui::WebView> m_webView;
    QPointer<ui::Button> m_backButton;
    QPointer<ui::Button> m_closeButton;
    QPointer<ui::Button> m_toolButton;
};
