// The start-up sequence and the main screen: the one place that reaches every
// subsystem's first screen, so it belongs to the application rather than to
// core. The answers other code asks for (root screen, toast, launch picture)
// are in core; the system-message refresh in push.
#include "core/KXAppEngine.h"

#include "app/lib/AfterFirstFrame.h"
#include "app/lib/KXEngineSplashDelegate.h"
#include "app/lib/TabPlaceholderViewController.h"

#include "advert/SplashViewController.h"
#include "advert/kxwindowad.h"
#include "comment/model/KXEmoji.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppDelegateWindow.h"
#include "core/KXClock.h"
#include "core/KXCommons.h"
#include "core/KXDevice.h"
#include "core/KXThemeWindow.h"
#include "core/YJTabBarViewController.h"
#include "core/YJTabBarViewData.h"
#include "core/kxdate.h"
#include "core/kxscan.h"
#include "network/KXHTTPManager.h"
#include "network/KXUCMManager.h"
#include "news/FeedInfomationVC.h"
#ifdef KX_WITH_WEB
#include "news/WebVC.h"
#include "web/WebView.h"
#endif

#include "foundation/ClassRegistry.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/StoreProductSheet.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

// ---- start-up ---------------------------------------------------------------------
const QStringList kSplashSwitches = {QStringLiteral("f_switch_inmobi_splash_advert"),
                                     QStringLiteral("f_switch_self_splash_advert")};
constexpr double kToastMinimumDisplayTime = 2;
constexpr double kToastCornerRadius = 10;

// ---- main screen --------------------------------------------------------------------
const QString kMainFrameKey = QStringLiteral("MainFrame");
const QString kTabClassKey = QStringLiteral("class");
const QString kTabImageNormalKey = QStringLiteral("image_normal");
const QString kTabImageSelectedKey = QStringLiteral("image_selected");
const QString kTabTitleKey = QStringLiteral("title");
const QString kTabBarBackground = QStringLiteral("底部");
const QString kUnselectedTitleColorKey = QStringLiteral("T14");
const QString kSelectedTitleColorKey = QStringLiteral("T15");

// ---- web user agent and launch bookkeeping -------------------------------------------
const QString kSecretAgentKey = QStringLiteral("secretAgent");
const QString kUserAgentKey = QStringLiteral("UserAgent");
const QString kUserAgentSuffix = QStringLiteral("mirevato/supportMirevatoSdk/%1 com.mirevato.ios%2/%3");
const QString kInstallTimeKey = QStringLiteral("announcement.now");
const QString kDeviceIdKey = QStringLiteral("device_id");

// ---- push routes --------------------------------------------------------------------
const QString kPayloadTypeKey = QStringLiteral("type");
const QString kPayloadMessageKey = QStringLiteral("msg");
const QString kPayloadIdKey = QStringLiteral("id");
// A system message opens the tab at index 2 yet marks the tab at index 3,
// where the message centre keeps its own red point.
constexpr size_t kSystemMessageTab = 2;
constexpr int kSystemMessageRedPointTab = 3;
constexpr int kTransparentToastDelayMs = 1000;

// ---- splash taps ---------------------------------------------------------------------
const QString kStoreIdMarker = QStringLiteral("/id");

KXAppEngine &startupEngine() { return KXAppEngine::shareEngine(); }

void setDelegateWindow(ui::Window *window)
{
    if (KXAppDelegateWindow *delegate = KXAppDelegateWindow::current())
        delegate->setWindow(window);
}

ui::Window *delegateWindow()
{
    const KXAppDelegateWindow *delegate = KXAppDelegateWindow::current();
    return delegate ? delegate->window() : nullptr;
}

// The root of the theme window, shown and made the delegate's window.
void installRoot(ui::ViewController *root)
{
    KXThemeWindow *window = KXThemeWindow::shareInstance();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    setDelegateWindow(window);
}

// The class of the entry (plain initialiser); a class the application has
// not registered yet shows a placeholder with the tab's title.
ui::ViewController *makeTabScreen(const QVariantMap &entry)
{
    const QString className = entry.value(kTabClassKey).toString();
    if (auto screen = fnd::ClassRegistry::create<ui::ViewController>(className))
        return screen.release();
    return new TabPlaceholderViewController(entry.value(kTabTitleKey).toString());
}

QVariantMap tabItem(const QVariantMap &entry)
{
    return {{QStringLiteral("unselectImage"), entry.value(kTabImageNormalKey)},
            {QStringLiteral("selectImage"), entry.value(kTabImageSelectedKey)},
            {QStringLiteral("barText"), entry.value(kTabTitleKey)}};
}

std::shared_ptr<YJTabBarViewData> tabBarData(const QVariantList &items)
{
    auto data = std::make_shared<YJTabBarViewData>();
    data->itemData = items;
    data->bgImage = kTabBarBackground;
    data->unSelectTextColor = {KXAppEngine::colorForColorKey(kUnselectedTitleColorKey)};
    data->selectTextColor = {KXAppEngine::colorForColorKey(kSelectedTitleColorKey)};
    return data;
}

// The payload's "type" as the unsigned number the routes compare: a number
// or the integer a text starts with (saturating, as server texts are read);
// missing or no number is 0, and a negative one matches no route.
std::optional<quint64> payloadType(const QVariantMap &payload)
{
    const QVariant value = payload.value(kPayloadTypeKey);
    qint64 type = 0;
    if (value.typeId() == QMetaType::QString)
        type = kxscan::leadingInteger<qint64>(value.toString());
    else if (value.canConvert<qint64>())
        type = value.toLongLong();
    if (type < 0)
        return std::nullopt;
    return quint64(type);
}

// The text after the first "/id" up to the first "?" after it; nothing
// when the link has no "/id".
std::optional<QString> storeIdentifier(const QString &link)
{
    const qsizetype marker = link.indexOf(kStoreIdMarker);
    if (marker < 0)
        return std::nullopt;
    const QString rest = link.mid(marker + kStoreIdMarker.size());
    const qsizetype query = rest.indexOf(QLatin1Char('?'));
    return query < 0 ? rest : rest.left(query);
}

bool isDecimal(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral(R"(^\d+$)"));
    return digits.match(text).hasMatch();
}

void presentStoreSheet(const QString &identifier)
{
    auto *sheet = new ui::StoreProductSheet;
    sheet->setDidFinish(sheet, [](ui::StoreProductSheet &done) { startupEngine().productViewControllerDidFinish(&done); });
    sheet->present(true);
    sheet->loadProduct(identifier);
}

QString webUserAgent()
{
#ifdef KX_WITH_WEB
    return ui::WebView::defaultUserAgent();
#else
    return QString();
#endif
}

void registerWebUserAgent(const QString &userAgent)
{
#ifdef KX_WITH_WEB
    ui::WebView::setCustomUserAgent(userAgent);
#else
    Q_UNUSED(userAgent);
#endif
}

} // namespace

// ---- start-up -----------------------------------------------------------------------

void KXAppEngine::initView()
{
    ui::Toast::setDefaultStyle(ui::Toast::Style::Dark);
    ui::Toast::setMinimumDisplayTime(kToastMinimumDisplayTime);
    ui::Toast::setCornerRadius(kToastCornerRadius);
    ui::Toast::setInfoImage({});
    ui::Toast::setSuccessImage({});
    ui::Toast::setErrorImage({});
    const bool splash = std::any_of(kSplashSwitches.begin(), kSplashSwitches.end(),
                                    [](const QString &key) { return boolForUCMKey(key); });
    if (splash)
        showSplashController();
    else
        showMainController();
    // The emoji pictures are for comments, never on the first screen: read
    // once it is out (or by the first comment, whichever comes first).
    AfterFirstFrame::run(KXThemeWindow::shareInstance(), [] { KXEmoji::getEmoji(); });
    // Until then the engine's one probe answers who asks.
    AfterFirstFrame::run(KXThemeWindow::shareInstance(), [] { fnd::Reachability::shared().startMonitoring(); });
    // What the launch stored, held by main(), in one write.
    AfterFirstFrame::run(KXThemeWindow::shareInstance(), [] { fnd::UserDefaults::standard().releaseWrites(); });
    setWebViewUserAgrent();
    firstLaunch();
    // Applies the night cover and colours to the screen just built.
    if (const auto theme = themeManager())
        theme->switchToTheme(theme->themeType());
}

void KXAppEngine::showSplashController()
{
    // One for the process: a splash screen still going keeps a valid delegate.
    if (!m_splashDelegate)
        m_splashDelegate = std::make_shared<KXEngineSplashDelegate>();
    auto *splash = new SplashViewController;
    splash->setDelegate(m_splashDelegate.get());
    installRoot(splash);
}

void KXAppEngine::showMainController()
{
    std::vector<ui::ViewController *> screens;
    QVariantList items;
    for (const QVariant &entry : arrayForSystemKey(kMainFrameKey).value_or(QVariantList())) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        screens.push_back(makeTabScreen(entry.toMap()));
        items << tabItem(entry.toMap());
    }
    auto *tabBar = new YJTabBarViewController;
    tabBar->setViewControllers(screens);
    tabBar->setTabBarDatas(tabBarData(items));
    setTabBarController(tabBar);

    auto *navigation = new BZInteractiveNavigationController(tabBar);
    navigation->navigationBar()->setTranslucent(false);
    setNavigationController(navigation);
    installRoot(navigation);
    showAd();

    // A second main screen replaces the first one's observer and routes, so
    // no payload is routed twice.
    auto &center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(m_adObserver);
    m_adObserver = center.addObserver(KXUCMManager::UpdateSuccessNotification, {}, nullptr,
                                      [this](const fnd::Notification &) { showAd(); });
    m_getuiPayloadRoute = {};
    m_apnsPayloadRoute = {};
    if (const auto push = geTuiManager()) {
        m_getuiPayloadRoute = push->rac_didReceiveGetuiPayloadSignal().subscribe(
            [this](const KXPushTransparentPayload &payload) { routeGetuiPayload(payload); });
        m_apnsPayloadRoute = push->rac_didReceiveAPNSPayloadSignal().subscribe(
            [this](const KXPushAPNSPayload &payload) { routeAPNSPayload(payload); });
    }
}

void KXAppEngine::showAd()
{
    if (ui::Window *window = delegateWindow())
        kxwindowad::updateSplashAd(window);
}

void KXAppEngine::setWebViewUserAgrent()
{
    const QString own = webUserAgent();
    auto &defaults = fnd::UserDefaults::standard();
    defaults.setObject(own, kSecretAgentKey);
    const QString userAgent =
        own + kUserAgentSuffix.arg(kxdate::year(KXClock::now())).arg(stringForSystemKey(QStringLiteral("GAME")),
                                                                    KXDevice::appVersion());
    defaults.registerDefaults({{kUserAgentKey, userAgent}});
    registerWebUserAgent(userAgent);
}

void KXAppEngine::firstLaunch()
{
    auto &defaults = fnd::UserDefaults::standard();
    if (!defaults.objectForKey(kInstallTimeKey).isValid())
        defaults.setObject(QString::number(int(KXClock::now().toSecsSinceEpoch())), kInstallTimeKey);
    if (KXCommons::judgeNil(defaults.objectForKey(kDeviceIdKey))) {
        // A failure is left for the next launch to try again.
        KXHTTPManager::getDeviceIDsuccess(
            [](const QVariant &data) {
                ui::Toast::dismiss();
                const QString deviceId = data.toMap().value(kDeviceIdKey).toString();
                if (!deviceId.isEmpty())
                    fnd::UserDefaults::standard().setObject(deviceId, kDeviceIdKey);
            },
            [](int, const QString &) {});
    }
    refreshSystemMessage();
}

// ---- splash outcomes ------------------------------------------------------------------

void KXAppEngine::splashViewControllerDidSplashAdLoad(SplashViewController *, bool loaded)
{
    if (!loaded)
        showMainController();
}

void KXAppEngine::splashViewControllerDidSplashAdDismiss(SplashViewController *)
{
    showMainController();
}

void KXAppEngine::splashViewControllerDidClichedAdUrl(SplashViewController *, KXAdClickKind kind, const QUrl &url)
{
    showMainController();
    if (url.isEmpty())
        return;
    switch (kind) {
    case KXAdClickKindOuterURL:
        // Only web addresses leave the application.
        ui::UrlOpener::openUrl(url);
        break;
    case KXAdClickKindAppStore: {
        const std::optional<QString> identifier = storeIdentifier(url.toString());
        if (!identifier || identifier->isEmpty())
            break;
        if (isDecimal(*identifier))
            presentStoreSheet(*identifier);
        else
            ui::UrlOpener::openUrl(url);
        break;
    }
    case KXAdClickKindInnerURL: {
        const ui::Window *window = delegateWindow();
        auto *navigation = window ? dynamic_cast<ui::NavigationController *>(window->rootViewController()) : nullptr;
#ifdef KX_WITH_WEB
        if (navigation)
            navigation->pushViewController(new WebVC(url), true);
#else
        Q_UNUSED(navigation);
#endif
        break;
    }
    default:
        break;
    }
}

void KXAppEngine::productViewControllerDidFinish(ui::StoreProductSheet *sheet)
{
    if (sheet)
        sheet->dismiss(true);
}

// ---- push routes ----------------------------------------------------------------------

void KXAppEngine::routeGetuiPayload(const KXPushTransparentPayload &payload)
{
    const std::optional<quint64> type = payloadType(payload);
    if (!type)
        return;
    if (*type == 0 || *type == 1) {
        refreshSystemMessage();
    } else if (*type == 2) {
        const QString message = payload.value(kPayloadMessageKey).toString();
        QTimer::singleShot(kTransparentToastDelayMs, [this, message] { showToastWith(message); });
    }
}

void KXAppEngine::routeAPNSPayload(const KXPushAPNSPayload &payload)
{
    const std::optional<quint64> type = payloadType(payload);
    ui::NavigationController *navigation = navigationController();
    if (!type || !navigation)
        return;
    if (*type == 0 || *type == 1) {
        if (navigation->presentedViewController())
            navigation->dismissViewControllerAnimated(false);
        navigation->popToRootViewControllerAnimated(false);
        if (auto *tabBar = dynamic_cast<YJTabBarViewController *>(tabBarController())) {
            tabBar->setSelectedIndex(kSystemMessageTab);
            tabBar->setRedPointTab(kSystemMessageRedPointTab, true);
        }
    } else if (*type == 4) {
        const QString newsId = payload.value(kPayloadIdKey).toString();
        if (newsId.isEmpty() || dynamic_cast<FeedInfomationVC *>(navigation->topViewController()))
            return;
        auto *news = new FeedInfomationVC(newsId);
        news->setShowThemeSwitch(false);
        navigation->pushViewController(news, true);
    }
}
