#pragma once

#include "../account/AccountScreenChecks.h"
#include "../account/ScreenFixtureHost.h"

#include "account/KXLoginVC.h"
#include "account/KXUser.h"
#include "account/ShareSheet.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "news/WebVC.h"

#include "foundation/Sandbox.h"
#include "network/KXRequestObject.h"
#include "support/DevServer.h"
#include "ui/HostWindow.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "web/WebRequest.h"
#include "web/WebView.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace browsertest {

// The browser as the application shows it: a fresh sandbox, the theme
// window of a phone-sized host as the application delegate's window (where
// the share sheet, the login dialog and the picture viewer go), the network
// reachable, analytics recording, the development server reset, nobody
// logged in and the system browser replaced by a list of what it was asked
// to open. The browser is pushed on a navigation controller over an opener
// screen, or presented at the root of its own.
class BrowserScreenFixture : public accounttest::ScreenFixtureHost, protected AccountScreenChecks {
protected:
    // The first page starts the engine, which takes long on a cold machine.
    static constexpr int LoadTimeoutMs = 20000;
    static constexpr int ScriptTimeoutMs = 5000;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        KXAppEngine::loadUCMConfigDic();
        analytics::AnalyticsClient::shared().startWithAppKey("browser-test", 0, "test");
        KXUser::clear();
        m_previousOpener = ui::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
        takeOverDelegate();
        host = std::make_unique<ui::HostWindow>(ui::HostWindow::defaultSize());
        host->show();
        KXThemeWindow *themeWindow = KXThemeWindow::shareInstance();
        theme->switchToTheme(KXThemeTypeDay);
        showRoot(themeWindow);
        navigation = new BZInteractiveNavigationController(opener = new ui::ViewController());
        window->setRootViewController(navigation);
        root = nullptr;
    }

    void TearDown() override
    {
        KXRequestObject::cancelall();
        ui::Toast::dismiss();
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        delete window;
        dropHost();
        ui::UrlOpener::setHandler(m_previousOpener);
        KXUser::clear();
        restoreAfterScreens();
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadUCMConfigDic();
    }

    static QString served(const QString &file) { return server().baseUrl() + "/files/web/" + file; }
    // The same file through another name of the same server: not an own host.
    static QString servedElsewhere(const QString &file)
    {
        return "http://localhost:" + QString::number(server().port()) + "/files/web/" + file;
    }

    // A new browser for the address, pushed over the opener; waits for its
    // first page.
    WebVC *push(const QString &address, const QString &title = {}, bool showTool = true)
    {
        WebVC *screen = make(address, title, showTool);
        navigation->pushViewController(screen, false);
        waitForPage(screen, QUrl(address));
        return screen;
    }
    // The same at the root of its own navigation controller, presented.
    WebVC *present(const QString &address, const QString &title = {})
    {
        WebVC *screen = make(address, title, true);
        bool shown = false;
        navigation->presentViewController(new BZInteractiveNavigationController(screen), false,
                                          [&shown] { shown = true; });
        EXPECT_TRUE(ui::test::runUntil([&] { return shown; }));
        waitForPage(screen, QUrl(address));
        return screen;
    }
    static WebVC *make(const QString &address, const QString &title, bool showTool)
    {
        auto *screen = new WebVC(QUrl(address));
        if (!title.isEmpty())
            screen->setTitle(title);
        screen->setIsShowTool(showTool);
        return screen;
    }

    // Until the page at the address has loaded and been told who the user is.
    static void waitForPage(WebVC *screen, const QUrl &address)
    {
        ASSERT_TRUE(ui::test::runUntil(
            [&] {
                ui::WebView *web = screen->webView();
                return web && !web->isLoading() && web->url() == address;
            },
            LoadTimeoutMs))
            << address.toString().toStdString();
        // Short questions: one asked while the document is still replaced may go unanswered.
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return evaluate(screen->webView(), "window.calls && calls.length > 0", 500).toBool(); },
            LoadTimeoutMs))
            << "the page is told who the user is";
    }

    static QVariant evaluate(ui::WebView *web, const QString &script, int timeoutMs = ScriptTimeoutMs)
    {
        auto result = std::make_shared<std::optional<QVariant>>();
        web->evaluateJavaScript(script, timeoutMs,
                                [result](const QVariant &value, const std::optional<fnd::Error> &) { *result = value; });
        ui::test::runUntil([&] { return result->has_value(); }, timeoutMs + 1000);
        return result->value_or(QVariant());
    }
    // The arguments of every call of the page function the application made, oldest first.
    static QJsonArray callsNamed(ui::WebView *web, const QString &name)
    {
        return QJsonDocument::fromJson(evaluate(web, "callsNamed('" + name + "')").toString().toUtf8()).array();
    }
    // Waits for the count-th call of the page function (from 1) and answers its arguments.
    static QJsonArray waitForCall(ui::WebView *web, const QString &name, int count)
    {
        ui::test::runUntil([&] { return callsNamed(web, name).size() >= count; }, ScriptTimeoutMs);
        const QJsonArray calls = callsNamed(web, name);
        return calls.size() >= count ? calls.at(count - 1).toArray() : QJsonArray();
    }

    // Taps the page's link as the user does (a script's click would not count
    // as the user's: the engine's history then skips the page on going back).
    // A page just shown may not take input yet: the tap is repeated until the
    // page starts to leave.
    static void followLink(WebVC *screen, const QString &id)
    {
        ui::WebView *web = screen->webView();
        const QUrl from = web->url();
        for (int attempt = 0; attempt < 10; ++attempt) {
            const QVariantList centre =
                evaluate(web, "(function () { var b = document.getElementById('" + id
                                  + "').getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; })()")
                    .toList();
            ASSERT_EQ(centre.size(), 2) << id.toStdString();
            ui::test::tap(web, ui::Point(centre.at(0).toDouble(), centre.at(1).toDouble()));
            if (ui::test::runUntil([&] { return web->isLoading() || web->url() != from; }, 1000))
                return;
        }
        ADD_FAILURE() << "the link " << id.toStdString() << " was not followed";
    }

    // Asks the screen's should-start-load hook about an address, as the web
    // view does for a navigation of its page (or of a frame inside it).
    static bool ask(WebVC *screen, const QString &address, bool isMainFrame = true)
    {
        return screen->webViewShouldStartLoadWithRequestNavigationType(
            screen->webView(), ui::WebRequest{QUrl::fromEncoded(address.toUtf8()), isMainFrame},
            ui::WebNavigationType::LinkClicked);
    }
    // An address of a call: the command, then the argument's JSON text in
    // parentheses, percent-encoded as the pages' script library does.
    static QString callAddress(const QString &prefix, const QVariantMap &argument)
    {
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(argument)).toJson(QJsonDocument::Compact);
        return prefix + "(" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json))) + ")";
    }
    static QString bridgeAddress(const QString &command, const QVariant &paramList)
    {
        return callAddress("http://mirevato/" + command + "?mirevatoJSSDK",
                           QVariantMap{{"CallbackMethodName", "bridgeAnswer"}, {"ParamList", paramList}});
    }

    // The tool sheet after a tap on the tool button.
    ui::ActionSheet *openToolSheet(WebVC *screen)
    {
        if (!screen->toolButton())
            return nullptr;
        ui::test::tap(screen->toolButton());
        ui::test::runUntil([&] { return shownToolSheet() != nullptr; });
        return shownToolSheet();
    }
    ui::ActionSheet *shownToolSheet()
    {
        return dynamic_cast<ui::ActionSheet *>(ui::test::findViewInHost(host.get(), [](ui::View *v) {
            auto *sheet = dynamic_cast<ui::ActionSheet *>(v);
            return sheet && sheet->isVisible();
        }));
    }
    // Taps the sheet's choice of that title.
    static void choose(ui::ActionSheet *sheet, const QString &title)
    {
        for (int i = 0; i < sheet->numberOfButtons(); ++i) {
            if (sheet->buttonTitle(i) == title) {
                ui::test::tap(sheet->button(i));
                ui::test::runFor(10);
                return;
            }
        }
        ADD_FAILURE() << "no choice " << title.toStdString();
    }

    // The share sheet on the delegate's window, waited for.
    ShareSheet *shownShareSheet()
    {
        ui::test::runUntil([&] { return findShareSheet() != nullptr; }, ScriptTimeoutMs + 1000);
        return findShareSheet();
    }
    ShareSheet *findShareSheet() const
    {
        for (ui::View *child : window->subviews())
            if (auto *sheet = dynamic_cast<ShareSheet *>(child))
                return sheet;
        return nullptr;
    }
    // Takes the share sheet down and waits until it has gone.
    void closeShareSheet()
    {
        QPointer<ShareSheet> sheet = findShareSheet();
        if (!sheet)
            return;
        sheet->hiden();
        ui::test::runUntil([&] { return sheet.isNull() || !sheet->superview(); }, 5000);
        ui::test::runFor(10);
    }

    // The login dialog the application presented, with its first screen.
    KXLoginVC *shownLogin() const
    {
        ui::ViewController *top = KXAppEngine::shareEngine().currentRootViewController();
        auto *dialog = dynamic_cast<ui::NavigationController *>(top);
        return dialog ? dynamic_cast<KXLoginVC *>(dialog->topViewController()) : nullptr;
    }
    // Logs the sample account in on the shown login screen, as the user does.
    void logInOnShownLogin()
    {
        ASSERT_TRUE(ui::test::runUntil([&] { return shownLogin() != nullptr; }));
        KXLoginVC *login = shownLogin();
        login->nameTextView()->setText("sample");
        login->secretTextView()->setText("kx123456");
        login->loginRequest();
        ASSERT_TRUE(ui::test::runUntil([] { return KXUser::isLogin(); }, 5000));
    }

    BZInteractiveNavigationController *navigation = nullptr;
    ui::ViewController *opener = nullptr;
    QList<QUrl> opened;

private:
    ui::UrlOpener::Handler m_previousOpener;
};

} // namespace browsertest
