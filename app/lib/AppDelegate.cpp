#include "app/lib/AppDelegate.h"

#include "app/lib/AfterFirstFrame.h"
#include "app/lib/TopicRemindHooks.h"

#include "account/KXShareManager.h"
#include "advert/KXWAPSManager.h"
#include "comment/ChatInputBoards.h"
#include "comment/ChatPicViewer.h"
#include "community/CommunityScreens.h"
#include "community/TopicSelectConditionView.h"
#include "guess/screens/GuessScreens.h"
#include "wallet/screens/WalletScreens.h"
#include "guide/GuideScreens.h"
#include "guide/KXViewTempleteProtocol.h"
#include "herodb/HeroScreens.h"
#include "im/KXIMManager.h"
#include "inscription/InscriptionScreens.h"
#include "match/GameEventDetailVC.h"
#include "match/GameEventMatchListVC.h"
#include "match/KXLiveDetailVC.h"
#include "match/MyLiveViewController.h"
#include "match/TNBLiveViewController.h"
#include "news/KXWebSupportManager.h"
#include "news/NewsScreens.h"
#include "post/PostScreens.h"
#include "post/header/PostHeaderScreens.h"
#include "post/VZFeedDetailVC.h"
#include "push/KXAppEngine+SystemMessage.h"
#include "push/KXGeTuiManager.h"
#include "push/KXGeTuiPushClient.h"
#include "push/VZMessageRootVC.h"
#include "script/KXHotPatchManager.h"
#include "script/luaMain.h"
#include "usercenter/KXSettingVC.h"
#include "usercenter/KXUserRootManager.h"
#include "usercenter/ServiceSelectView.h"
#include "usercenter/UserCenterScreens.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/VZCommentListVC.h"
#include "video/KXVideoParserManager.h"

#include "core/BaseViewController.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "core/kxgif.h"
#include "core/kxthemeimage.h"
#include "network/KXRequestObject.h"
#include "network/KXStrategyManager.h"
#include "network/KXUCMManager.h"
#include "network/KXUMengManager.h"

#include "media/SystemAudioController.h"
#include "ui/LocalNotificationCenter.h"
#include "ui/controllers/Application.h"
#include "ui/overlays/UrlOpener.h"
#ifdef KX_WITH_WEB
#include "web/WebView.h"
#endif

#include <QCoreApplication>
#include <QTimer>

#include <mutex>

namespace {

// The main screen's bars: the tab bar's entries' pictures and background,
// the navigation bar's background (the narrow screen's one too).
const QString kTabBarConfigKey = QStringLiteral("MainFrame");
const QStringList kTabBarPictureKeys = {QStringLiteral("image_normal"), QStringLiteral("image_selected")};
const QStringList kMainScreenBarPictures = {QStringLiteral("顶部"), QStringLiteral("底部"),
                                            QStringLiteral("顶部-320")};

template <class T>
KXAppEngine::Manager make()
{
    return std::make_shared<T>();
}

KXAppEngine::Manager makeGeTuiManager()
{
    return KXGeTuiPushClient::makeManager();
}

// Patch scripts arrive encrypted under the bundle's script cipher; the
// script facade decrypts and runs them on its one Lua state.
KXAppEngine::Manager makeHotPatchManager()
{
    KXHotPatchManager::Options options;
    options.runScript = [](const QString &path) {
        luaMain::shareInstance().loadLuaWithPathUseEncrypt(path, true);
    };
    return std::make_shared<KXHotPatchManager>(std::move(options));
}

KXAppEngine &engine() { return KXAppEngine::shareEngine(); }

// The request stack's user agent starts from the web engine's own, which is
// known without starting the engine: a launch shows no web page.
void installWebUserAgent()
{
#ifdef KX_WITH_WEB
    KXRequestObject::setWebUserAgentProvider(&ui::WebView::defaultUserAgent);
#endif
}

// The guide's templates open a post by id (initWithID:title:tempData:); the
// screen sits below the guide, so the factory is registered from here.
void registerFeedDetailTemplate()
{
    KXViewTempleteProtocol::registerViewControllerWithID(
        QStringLiteral("VZFeedDetailVC"),
        [](const QString &id, const QString &title, const KXViewTempleteProtocol::Template &tempData) {
            return std::unique_ptr<ui::ViewController>(new VZFeedDetailVC(id, title, tempData));
        });
}

// Read on a worker while the managers launch, so the bars are built from
// pictures already decoded.
void prefetchMainScreenBarPictures()
{
    QStringList names = kMainScreenBarPictures;
    for (const QVariant &entry : KXAppEngine::arrayForSystemKey(kTabBarConfigKey).value_or(QVariantList())) {
        for (const QString &key : kTabBarPictureKeys)
            names << entry.toMap().value(key).toString();
    }
    kxthemeimage::prefetchImages(names);
}

// The held managers' launch comes once the loop is idle after the first
// screen's first paint; a window that stays unpainted (hidden, or never
// flushed) holds them no longer than this.
constexpr int kHeldLaunchLatestMs = 2000;

void launchHeldManagersAfterFirstFrame(ui::Application *application, const QVariantMap &launchOptions)
{
    const QPointer<ui::Application> alive(application);
    // Whichever comes first launches them; the second finds none held.
    const auto launchHeld = [alive, hadApplication = application != nullptr, launchOptions] {
        if (hadApplication && !alive)
            return;
        engine().launchHeldManagers(alive.data(), launchOptions);
    };
    AfterFirstFrame::run(KXThemeWindow::shareInstance(), launchHeld);
    QTimer::singleShot(kHeldLaunchLatestMs, QCoreApplication::instance(), launchHeld);
}

} // namespace

bool AppDelegate::launchesAfterFirstFrame(const ui::ApplicationEventTarget *manager)
{
    // The first screen shows nothing of these: the activation report of a
    // first launch, the chat client (started by the first login that comes
    // before, as well) and the video parser's scripts (first used by a video).
    return dynamic_cast<const KXWAPSManager *>(manager) || dynamic_cast<const KXIMManager *>(manager) ||
           dynamic_cast<const KXVideoParserManager *>(manager);
}

const std::vector<AppDelegate::ManagerFactory> &AppDelegate::managerOrder()
{
    static const std::vector<ManagerFactory> order = {
        makeHotPatchManager,        //  1 hot patches first, before anyone else runs
        make<KXThemeManager>,       //  2
        make<KXUMengManager>,       //  3
        makeGeTuiManager,           //  4 with its client on the push service
        make<KXShareManager>,       //  5
        make<KXWAPSManager>,        //  6
        make<KXIMManager>,          //  7
        make<KXUCMManager>,         //  8
        make<KXVideoParserManager>, //  9
        make<KXStrategyManager>,    // 10
        make<KXUserRootManager>,    // 11
        make<KXWebSupportManager>,  // 12
    };
    return order;
}

void AppDelegate::initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        kxgif::install();
        installWebUserAgent();
        // Every screen one subsystem opens in another, made by class name.
        HeroScreens::registerAll();
        GuideScreens::registerAll();
        InscriptionScreens::registerAll();
        NewsScreens::registerAll();
        PostScreens::registerAll();
        CommunityScreens::registerAll();
        // The community's filter bar shows the user centre's server picker.
        TopicSelectConditionView::setServerPickerMaker(
            [](const ui::Rect &frame, double regionWidth) { return new ServiceSelectView(frame, regionWidth); });
        GuessScreens::registerAll();
        WalletScreens::registerAll();
        PostHeaderScreens::registerAll();
        registerFeedDetailTemplate();
        ChatPicViewer::install();
        ChatInputBoards::install();
        GameEventDetailVC::registerByName();
        GameEventMatchListVC::registerByName();
        // The guide grid's "直播" entry and the Me tab's row name these.
        TNBLiveViewController::registerByName();
        MyLiveViewController::registerByName();
        // The live-room lists open a room by name.
        KXLiveDetailVC::registerByName();
        // The guide opens the settings screen by name, as the screen's own
        // controller makes it.
        KXSettingVC::registerByName();
        KXViewTempleteProtocol::registerController(
            KXSettingVC::ClassName, [] { return std::unique_ptr<ui::ViewController>(KXSettingVC::controller()); });
        VZMessageRootVC::registerByName();
        installTopicRemindHooks();
        UserCenterScreens::registerAll();
        // A profile's post row opens the post and takes its newer counts back.
        UserDetailInfoVC::setPostDetailMaker(
            [](const std::shared_ptr<VZFeedListData> &post, UserDetailInfoVC::BackData back) {
                auto detail = std::make_unique<VZFeedDetailVC>(post);
                detail->setBackData(std::move(back));
                return std::unique_ptr<ui::ViewController>(std::move(detail));
            });
        // A user's comment opens its post at the comment's floor.
        VZCommentListVC::setAnswerOpener(
            [](const std::shared_ptr<VZPostListData> &answer) { return new VZFeedDetailVC(answer); });
        // The device's audio controller, which the player's volume control finds by name.
        media::SystemAudioController::registerClass();
        // What the engine runs of the subsystems above it.
        KXAppEngineSystemMessage::registerRefresh();
        for (const ManagerFactory &factory : managerOrder()) {
            if (factory)
                KXAppEngine::registerManager(factory());
        }
    });
}

void AppDelegate::launch(ui::Application &application, const QVariantMap &launchOptions)
{
    initialize();
    // The theme manager knows the theme now; the first screen's background
    // is read on a worker while the managers launch.
    BaseViewController::prefetchBackground();
    prefetchMainScreenBarPictures();
    application.setDelegate(this);
    application.setURLOpener(&ui::UrlOpener::openUrl, &ui::UrlOpener::canOpenUrl);
    application.followSystemState();
    application.finishLaunching(launchOptions);
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                           const QVariantMap &launchOptions)
{
    if (application)
        application->setStatusBarHidden(false);
    for (const KXAppEngine::Manager &manager : engine().managerArray()) {
        if (launchesAfterFirstFrame(manager.get()))
            KXAppEngine::holdLaunch(manager);
    }
    engine().applicationDidFinishLaunchingWithOptions(application, launchOptions);
    engine().initView();
    launchHeldManagersAfterFirstFrame(application, launchOptions);
    // Reminders that came due while the program was closed show now.
    ui::LocalNotificationCenter::shared().start();
    return true;
}

void AppDelegate::applicationDidBecomeActive(ui::Application *application)
{
    engine().applicationDidBecomeActive(application);
}

void AppDelegate::applicationWillResignActive(ui::Application *application)
{
    engine().applicationWillResignActive(application);
}

void AppDelegate::applicationDidEnterBackground(ui::Application *application)
{
    engine().applicationDidEnterBackground(application);
}

void AppDelegate::applicationWillEnterForeground(ui::Application *application)
{
    engine().applicationWillEnterForeground(application);
}

void AppDelegate::applicationWillTerminate(ui::Application *application)
{
    engine().applicationWillTerminate(application);
}

void AppDelegate::applicationDidRegisterUserNotificationSettings(ui::Application *application,
                                                                 const QVariantMap &settings)
{
    engine().applicationDidRegisterUserNotificationSettings(application, settings);
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application *application,
                                                                              const QByteArray &deviceToken)
{
    engine().applicationDidRegisterForRemoteNotificationsWithDeviceToken(application, deviceToken);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application *application,
                                                                              const fnd::Error &error)
{
    engine().applicationDidFailToRegisterForRemoteNotificationsWithError(application, error);
}

void AppDelegate::applicationDidReceiveRemoteNotification(ui::Application *application,
                                                          const QVariantMap &userInfo)
{
    engine().applicationDidReceiveRemoteNotification(application, userInfo);
}

void AppDelegate::applicationDidReceiveLocalNotification(ui::Application *application,
                                                         const QVariantMap &notification)
{
    engine().applicationDidReceiveLocalNotification(application, notification);
}

void AppDelegate::applicationPerformFetchWithCompletionHandler(ui::Application *application,
                                                               ui::BackgroundFetchCompletion completionHandler)
{
    engine().applicationPerformFetchWithCompletionHandler(application, std::move(completionHandler));
}

bool AppDelegate::applicationHandleOpenURL(ui::Application *application, const QUrl &url)
{
    return engine().applicationHandleOpenURL(application, url);
}

bool AppDelegate::applicationOpenURLOptions(ui::Application *application, const QUrl &url,
                                            const QVariantMap &options)
{
    return engine().applicationOpenURLOptions(application, url, options);
}

bool AppDelegate::applicationOpenURLSourceApplicationAnnotation(ui::Application *application, const QUrl &url,
                                                                const QString &sourceApplication,
                                                                const QVariant &annotation)
{
    return engine().applicationOpenURLSourceApplicationAnnotation(application, url, sourceApplication,
                                                                  annotation);
}
