#include "journeys/JourneyFixture.h"

#include "app/NetworkIdle.h"
#include "app/lib/AppDelegate.h"

#include "account/KXLoginVC.h"
#include "core/KXAppEngine.h"
#include "core/YJTabBarButton.h"
#include "core/YJTabBarViewController.h"
#include "core/YJTableView.h"
#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/TabBarController.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

const QString kDataOfferTitle = QStringLiteral("有新的数据，是否现在更新");
const QString kDataOfferLater = QStringLiteral("稍后提醒");
const QString kDataCheckAction = QStringLiteral("guidedata.pushdata");
constexpr size_t kGuideTab = 1;
const QString kGuideHeroesEntry = QStringLiteral("英雄");
const QLatin1String kHeroHubScreen("HeroController");

// The launch of the suite: what main() keeps for the life of the process.
struct Launch {
    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    AppDelegate delegate;
};

std::unique_ptr<Launch> &launch()
{
    static std::unique_ptr<Launch> current;
    return current;
}

bool isShown(ui::View *view)
{
    ui::Window *window = view->window();
    if (!window)
        return false;
    for (ui::View *v = view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    }
    return window->bounds().contains(view->convertPointToView(view->bounds().center(), window));
}

bool shows(ui::View *view, const QString &text, bool exact)
{
    const QString shown = view->accessibleText();
    return exact ? shown == text : (!shown.isEmpty() && shown.contains(text));
}

ui::ViewController *topOf(ui::ViewController *controller)
{
    while (controller) {
        if (ui::ViewController *presented = controller->presentedViewController()) {
            controller = presented;
        } else if (auto *navigation = dynamic_cast<ui::NavigationController *>(controller)) {
            if (!navigation->topViewController())
                return navigation;
            controller = navigation->topViewController();
        } else if (auto *tabs = dynamic_cast<ui::TabBarController *>(controller)) {
            if (!tabs->selectedViewController())
                return tabs;
            controller = tabs->selectedViewController();
        } else {
            return controller;
        }
    }
    return nullptr;
}

ui::ViewController *windowRoot()
{
    ui::Window *window = launch() ? launch()->delegate.window() : nullptr;
    return window ? window->rootViewController() : nullptr;
}

// Back to the first screen: presented screens dismissed, pushed ones popped,
// the first tab selected.
void returnToFirstScreen()
{
    ui::ViewController *root = windowRoot();
    if (!root)
        return;
    while (ui::ViewController *presented = root->presentedViewController()) {
        bool done = false;
        presented->dismissViewControllerAnimated(false, [&done] { done = true; });
        ui::test::runUntil([&done] { return done; }, 2000);
        if (!done)
            break;
    }
    if (auto *navigation = dynamic_cast<ui::NavigationController *>(KXAppEngine::shareEngine().navigationController()))
        navigation->popToRootViewControllerAnimated(false);
    if (auto *tabs = dynamic_cast<ui::TabBarController *>(KXAppEngine::shareEngine().tabBarController()))
        tabs->setSelectedIndex(0);
}

// What a touch at the point (window coordinates of the host) reaches: the
// front-most view of the front-most window that takes it, as the touch
// dispatcher finds it.
ui::View *frontViewAt(const ui::Point &point)
{
    const std::vector<ui::Window *> windows = launch()->host.windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if ((*it)->isHidden())
            continue;
        if (ui::View *hit = (*it)->hitTest((*it)->convertPointFromView(point, nullptr), nullptr))
            return hit;
    }
    return nullptr;
}

// A tap on the view lands in the view's own window; a window in front (an
// alert that came up late, say) would take it, and the test says so instead
// of waiting for an answer that cannot come.
void expectReachable(ui::View *view, const ui::Point &local)
{
    ui::View *hit = frontViewAt(view->convertPointToView(local, nullptr));
    if (hit && hit->window() == view->window())
        return;
    QString cover = QStringLiteral("nothing");
    if (hit) {
        QStringList shown;
        for (ui::View *v : ui::test::findViews(
                 hit->window(), [](ui::View *v) { return !v->accessibleText().isEmpty() && isShown(v); }))
            shown << v->accessibleText();
        cover = QStringLiteral("a window in front showing: %1").arg(shown.join(QStringLiteral(" | ")));
    }
    ADD_FAILURE() << "a tap on \"" << view->accessibleText().toStdString() << "\" reaches " << cover.toStdString();
}

} // namespace

void JourneyFixture::SetUpTestSuite()
{
    ASSERT_TRUE(server().isRunning());
    server().reset();
    ui::Animation::setCompleteImmediately(true);
    ui::Keyboard::install();
    launch() = std::make_unique<Launch>();
    launch()->host.show();
    // Keys go to the focused field of the window in front, as on a desktop.
    QApplication::setActiveWindow(&launch()->host);
    launch()->delegate.launch(*ui::Application::sharedApplication());
    ASSERT_TRUE(waitUntil([] { return KXAppEngine::shareEngine().tabBarController() != nullptr; }, 15000))
        << "the main screen came up";
    // A first launch is offered the server's newer data; the journeys begin
    // as a user who puts it off.
    // The launch asks the server for newer data, and its answer decides
    // whether the offer comes up: wait for the answer, not for a while.
    waitUntil(
        [] {
            return !server().requestsFor(kDataCheckAction).isEmpty() && testsupport::networkIdle();
        },
        15000);
    if (waitFor(kDataOfferTitle, 2000)) {
        // Put off until it is gone: an offer left up would take every later tap.
        for (int attempt = 0; attempt < 3 && find(kDataOfferTitle); ++attempt) {
            tapText(kDataOfferLater);
            waitGone(kDataOfferTitle, 3000);
        }
        ASSERT_EQ(find(kDataOfferTitle), nullptr) << "the data offer was put off";
    }
    settle(300);
}

void JourneyFixture::TearDownTestSuite()
{
    returnToFirstScreen();
    // Replies still on their way land before the sandbox goes.
    ui::test::runFor(200);
    // The user closes the application: its loop quits as main()'s does, so
    // what waits for the quit runs with the application still whole (the
    // application's own end, transfers still in flight ended while the loop
    // can clean up after them; a network thread left with one at exit keeps
    // its connection objects).
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    ui::Toast::dismiss();
    ui::Animation::setCompleteImmediately(false);
    // The windows go before the application object, as at the end of main().
    launch().reset();
}

void JourneyFixture::SetUp()
{
    ASSERT_TRUE(launch()) << "the application was launched";
    returnToFirstScreen();
    ui::Toast::dismiss();
    settle(100);
    server().reset();
}

void JourneyFixture::TearDown()
{
    settle(100);
}

void JourneyFixture::logInOn(KXLoginVC *login, const QString &name, const QString &password)
{
    std::vector<ui::View *> fields =
        ui::test::findViews(login->view(), [](ui::View *v) { return dynamic_cast<ui::TextField *>(v) != nullptr; });
    ASSERT_EQ(fields.size(), 2u) << "name and password";
    click(fields[0]);
    typeText(name);
    click(fields[1]);
    typeText(password);
    ASSERT_TRUE(waitUntil([&] { return login->loginBTN()->isEnabled(); }));
    click(login->loginBTN());
}

testsupport::DevServer &JourneyFixture::server()
{
    return testsupport::DevServer::shared();
}

ui::HostWindow &JourneyFixture::host()
{
    return launch()->host;
}

ui::View *JourneyFixture::find(const QString &text, bool exact)
{
    if (!launch())
        return nullptr;
    const std::vector<ui::Window *> windows = launch()->host.windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if ((*it)->isHidden())
            continue;
        const std::vector<ui::View *> found =
            ui::test::findViews(*it, [&](ui::View *v) { return shows(v, text, exact) && isShown(v); });
        // Later in the depth-first walk is further in front.
        if (!found.empty())
            return found.back();
    }
    return nullptr;
}

ui::View *JourneyFixture::waitFor(const QString &text, int timeoutMs, bool exact)
{
    ui::View *found = nullptr;
    ui::test::runUntil([&] { return (found = find(text, exact)) != nullptr; }, timeoutMs);
    return found;
}

bool JourneyFixture::waitGone(const QString &text, int timeoutMs, bool exact)
{
    return ui::test::runUntil([&] { return find(text, exact) == nullptr; }, timeoutMs);
}

bool JourneyFixture::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return ui::test::runUntil(condition, timeoutMs);
}

void JourneyFixture::settle(int milliseconds)
{
    ui::test::runFor(milliseconds);
}

bool JourneyFixture::tapText(const QString &text, bool exact, int timeoutMs)
{
    // Offscreen nothing is painted, and a field places its placeholder only
    // when it lays out.
    waitFor(text, timeoutMs, exact);
    launch()->host.layoutIfNeeded();
    ui::View *view = find(text, exact);
    EXPECT_NE(view, nullptr) << "nothing on the screen shows \"" << text.toStdString() << "\"";
    if (!view)
        return false;
    tap(view);
    return true;
}

void JourneyFixture::tap(ui::View *view)
{
    ASSERT_NE(view, nullptr);
    expectReachable(view, view->bounds().center());
    ui::test::tap(view);
    settle(50);
}

void JourneyFixture::click(ui::View *view, std::optional<ui::Point> where)
{
    ASSERT_NE(view, nullptr);
    const ui::Point local = where.value_or(view->bounds().center());
    expectReachable(view, local);
    const QPoint at = view->convertPointToView(local, nullptr).toQPointF().toPoint();
    QTest::mouseClick(host().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    settle(400);
}

bool JourneyFixture::clickText(const QString &text, int timeoutMs)
{
    ui::View *view = waitFor(text, timeoutMs);
    EXPECT_NE(view, nullptr) << "nothing on the screen shows \"" << text.toStdString() << "\"";
    if (!view)
        return false;
    click(view);
    return true;
}

void JourneyFixture::typeText(const QString &text)
{
    for (const QChar c : text) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "a field has the focus";
        // Qt's key clicks stop at characters no key gives.
        if (c.unicode() < 0x80) {
            QTest::keyClick(focused, c.toLatin1());
        } else {
            QInputMethodEvent event;
            event.setCommitString(QString(c));
            QApplication::sendEvent(focused, &event);
        }
    }
    settle(50);
}

void JourneyFixture::tapNotification(const QString &payload)
{
    ui::Application::sharedApplication()->deliverRemoteNotification(QVariantMap{{"payload", payload}});
}

bool JourneyFixture::openTab(size_t index)
{
    auto *tabs = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
    EXPECT_NE(tabs, nullptr) << "the main screen's tab bar";
    if (!tabs)
        return false;
    const auto &buttons = tabs->tableBar()->tabBarItems();
    EXPECT_LT(index, buttons.size()) << "the bar has tab " << index;
    if (index >= buttons.size())
        return false;
    tap(buttons[index]);
    const bool shown = waitUntil([&] {
        ui::ViewController *front = tabs->selectedIndex() == index ? topViewController() : nullptr;
        return front && front->isViewLoaded() && front->view()->window();
    });
    EXPECT_TRUE(shown) << "tab " << index << " shows its screen";
    return shown;
}

// More than the tab bar's height.
constexpr double kRoomBelowTappedRow = 120;

bool JourneyFixture::openFromTab(size_t index, const QString &caption, int timeoutMs,
                                 const std::function<bool()> &opened)
{
    if (!openTab(index))
        return false;
    auto *tabs = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
    ui::ViewController *tabScreen = topViewController();
    const auto done = [&] { return opened ? opened() : topViewController() != tabScreen; };
    const bool shown = waitUntil(
        [&] {
            if (done())
                return true;
            if (tabs->selectedIndex() != index && !openTab(index))
                return false;
            if (topViewController() != tabScreen)
                return false; // a screen on its way in
            ui::View *entry = ui::test::findViewWithText(tabScreen->view(), caption);
            if (!entry)
                return false;
            for (ui::View *v = entry->superview(); v; v = v->superview()) {
                if (auto *scroll = dynamic_cast<ui::ScrollView *>(v)) {
                    // With room below it: a list runs on under the tab bar,
                    // which takes a tap on a row just above the list's end.
                    ui::Rect wanted = entry->convertRectToView(entry->bounds(), scroll);
                    wanted.size.height += kRoomBelowTappedRow;
                    scroll->scrollRectToVisible(wanted, false);
                    break;
                }
            }
            settle(100);
            if (find(caption))
                tapText(caption, true, 1000);
            settle(300);
            return done();
        },
        timeoutMs);
    EXPECT_TRUE(shown) << "\"" << caption.toStdString() << "\" in tab " << index << " opens its screen";
    return shown;
}

bool JourneyFixture::openHeroHubFromTheGuideTab()
{
    if (!openTab(kGuideTab) || !tapText(kGuideHeroesEntry, true, 10000))
        return false;
    const bool hub = waitUntil([] {
        ui::ViewController *front = topViewController();
        return front && front->metaObject()->className() == kHeroHubScreen;
    }, 10000);
    EXPECT_TRUE(hub) << "the heroes entry opened the hero hub";
    return hub;
}

void JourneyFixture::pressKey(int key)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "a field has the focus";
    QTest::keyClick(focused, Qt::Key(key));
    settle(50);
}

ui::ViewController *JourneyFixture::topViewController()
{
    return topOf(windowRoot());
}

void JourneyFixture::setGuideBannerToNews(const QString &newsId)
{
    const QString picture = server().baseUrl() + "/files/images/green.jpg";
    const QJsonArray list{
        QJsonObject{{"image_url", picture}, {"redirect_type", "2"},
                    {"redirect_data", server().baseUrl() + "/files/web/page.html"}},
        QJsonObject{{"image_url", picture}, {"redirect_type", "3"}, {"redirect_data", newsId}},
    };
    const QJsonObject data{{"is_closable", "1"}, {"is_closed", "0"}, {"list", list}};
    server().setReply("ad.list", 200, QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson());
}
