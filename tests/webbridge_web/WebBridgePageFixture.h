#pragma once

#include "news/KXWebSupportManager.h"
#include "news/WebSupportList.h"

#include "account/KXUser.h"
#include "core/QStringPrinter.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"

#include "foundation/Reachability.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/testing/EventLoop.h"
#include "web/WebRequest.h"
#include "web/WebView.h"
#include "web/WebViewDelegate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace bridgeweb {

// The screen's side of the bridge as a test sets it up: hands every bridge
// address to the dispatcher with the test's page type, login and action
// blocks, and lets every other navigation load.
class BridgeHost : public ui::WebViewDelegate {
public:
    struct Action {
        int action;
        QVariantMap paramDic;
        QVariantList paramList;
    };
    enum class Login {
        None,     // no login block
        Cancel,   // the block answers 2 at once
        LogIn,    // the block logs the user in and answers 1 at once
        Deferred, // the block keeps its completion in `pending`
    };

    int pageType = KXWebBridgePageTypeWeb;
    Login login = Login::None;
    ui::ViewController *controller = nullptr;
    QVariantMap userOnLogin;

    int bridgeCalls = 0;
    int loginsStarted = 0;
    std::vector<bool> callFromMainFrame;
    std::vector<Action> actions;
    WebSupportList::LoginResult pending;
    int loadsEnded = 0;

    bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView *webView, const ui::WebRequest &request,
                                                         ui::WebNavigationType) override
    {
        const QString address = request.absoluteString();
        if (!address.contains("mirevatoJSSDK"))
            return true;
        ++bridgeCalls;
        callFromMainFrame.push_back(request.isMainFrame);
        WebSupportList::LoginBlock loginBlock;
        if (login != Login::None) {
            loginBlock = [this](WebSupportList::LoginResult completion) {
                ++loginsStarted;
                if (login == Login::Cancel) {
                    completion(2);
                } else if (login == Login::LogIn) {
                    KXUser::setUserInfo(userOnLogin);
                    completion(1);
                } else {
                    pending = std::move(completion);
                }
            };
        }
        return WebSupportList::jssdkExcuteFuncWithWeb(
            webView, address, pageType, request, controller, loginBlock,
            [this](const QVariantMap &paramDic, const QVariantList &paramList, int action) {
                actions.push_back({action, paramDic, paramList});
            });
    }
    void webViewDidFinishLoad(ui::WebView *) override { ++loadsEnded; }
    void webViewDidFailLoadWithError(ui::WebView *, const fnd::Error &) override { ++loadsEnded; }
};

// One answer as the page's callback got it.
struct PageAnswer {
    QString callback;
    QString dataType; // the JavaScript type of the first argument
    QJsonValue data;
    QJsonValue code;
    QJsonValue status;
    int count = 0;

    // The first argument's JSON text read as an object (the user values,
    // the feature object).
    QJsonObject dataObject() const { return QJsonDocument::fromJson(data.toString().toUtf8()).object(); }
};

inline QString bridgeAddressWithArgument(const QString &command, const QVariantMap &argument)
{
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(argument)).toJson(QJsonDocument::Compact);
    return "http://mirevato/" + command + "?mirevatoJSSDK("
           + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json))) + ")";
}

inline QString bridgeAddressOf(const QString &command, const QVariant &paramList,
                               const QString &callback = QStringLiteral("onAnswer"))
{
    return bridgeAddressWithArgument(command, QVariantMap{{"CallbackMethodName", callback}, {"ParamList", paramList}});
}

// A web view on screen whose delegate is the bridge host, over the bridge's
// test page of the development server; a fresh sandbox with nobody logged
// in, the network reachable, and outside addresses kept instead of opened.
class BridgePageTest : public ::testing::Test {
protected:
    static constexpr int LoadTimeoutMs = 20000;
    static constexpr int ScriptTimeoutMs = 5000;

    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        KXWebSupportManager launch;
        ASSERT_TRUE(launch.applicationDidFinishLaunchingWithOptions(nullptr, {}));
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        m_previousOpener = ui::UrlOpener::setHandler([this](const QUrl &url) {
            opened.push_back(url);
            return true;
        });
        host.show();
        window.makeKeyAndVisible();
        web = new ui::WebView(ui::Rect(0, 0, 375, 600));
        window.addSubview(web);
        web->setDelegate(&bridge);
        bridge.controller = &controller;
        bridge.userOnLogin = loggedInUser();
    }
    void TearDown() override
    {
        delete web;
        web = nullptr;
        ui::UrlOpener::setHandler(m_previousOpener);
        fnd::Reachability::shared().setForcedStatus(std::nullopt);
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    // The bridge page through the configured address, or through another
    // name of the same server.
    static QUrl pageUrl(const QString &hostName = QStringLiteral("127.0.0.1"))
    {
        return QUrl(QStringLiteral("http://%1:%2/files/web/bridge.html").arg(hostName).arg(server().port()));
    }

    static QVariantMap loggedInUser()
    {
        return {{"user_id", "1001"}, {"userid", "1001"},          {"token", "tok-1001"}, {"nickname", "峡谷旅人"},
                {"phone", "13800000000"}, {"qq", "10001"}, {"avatar", "http://127.0.0.1/a.png"}, {"sex", "1"}};
    }
    static void logIn()
    {
        KXUser::setUserInfo(loggedInUser());
        ASSERT_TRUE(KXUser::isLogin());
    }

    bool waitForLoad(int endedBefore)
    {
        return ui::test::runUntil([&] { return bridge.loadsEnded > endedBefore && !web->isLoading(); },
                                  LoadTimeoutMs);
    }
    // The page by address, with the page type its screen would give.
    bool open(int pageType, const QUrl &url = pageUrl())
    {
        bridge.pageType = pageType;
        const int before = bridge.loadsEnded;
        web->loadRequest(url);
        return waitForLoad(before) && text("typeof bridge") == "object";
    }
    // The bridge page as HTML text the application loaded itself, as the
    // news screen shows its article.
    bool openAsLoadedHtml(int pageType)
    {
        bridge.pageType = pageType;
        const QByteArray html = server().get("/files/web/bridge.html");
        const int before = bridge.loadsEnded;
        web->loadHTMLString(QString::fromUtf8(html), pageUrl());
        return !html.isEmpty() && waitForLoad(before) && text("typeof bridge") == "object";
    }
    // The page navigates itself to another document.
    bool navigatePageTo(const QUrl &url)
    {
        const int before = bridge.loadsEnded;
        text("location.href = " + literal(url.toString(QUrl::FullyEncoded)) + "; 'going'");
        return waitForLoad(before) && text("typeof bridge") == "object";
    }

    std::optional<QVariant> evaluate(const QString &script)
    {
        std::optional<QVariant> result;
        bool done = false;
        web->evaluateJavaScript(script, ScriptTimeoutMs,
                                [&](const QVariant &value, const std::optional<fnd::Error> &error) {
                                    done = true;
                                    if (!error)
                                        result = value;
                                });
        ui::test::runUntil([&] { return done; }, ScriptTimeoutMs + 1000);
        return result;
    }
    QString text(const QString &script) { return evaluate(script).value_or(QVariant()).toString(); }
    static QString literal(const QString &text)
    {
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    }

    // Every answer the page has had so far, oldest first.
    std::vector<PageAnswer> answers()
    {
        std::vector<PageAnswer> list;
        const QJsonArray all = QJsonDocument::fromJson(text("bridge.answersText()").toUtf8()).array();
        for (const QJsonValue &value : all) {
            const QJsonObject o = value.toObject();
            list.push_back({o.value("callback").toString(), o.value("dataType").toString(), o.value("data"),
                            o.value("code"), o.value("status"), o.value("count").toInt()});
        }
        return list;
    }
    // The page navigates to the address (from its main frame, or from the
    // frame inside it); answers what the page got for it. The answers are
    // evaluated before this reads them back, so an empty list means none.
    std::vector<PageAnswer> call(const QString &address, bool fromFrame = false)
    {
        const size_t before = answers().size();
        const int calls = bridge.bridgeCalls;
        const QString target = fromFrame ? "document.getElementById('frame').contentWindow.location" : "location";
        text(target + ".href = " + literal(address) + "; 'called'");
        if (!ui::test::runUntil([&] { return bridge.bridgeCalls > calls; }, ScriptTimeoutMs)) {
            ADD_FAILURE() << "the bridge never saw " << address.toStdString();
            return {};
        }
        std::vector<PageAnswer> all = answers();
        return std::vector<PageAnswer>(all.begin() + qsizetype(std::min(before, all.size())), all.end());
    }
    // The one answer of a call that must have exactly one.
    PageAnswer answerOf(const QString &address, bool fromFrame = false)
    {
        const std::vector<PageAnswer> got = call(address, fromFrame);
        EXPECT_EQ(got.size(), 1u) << address.toStdString();
        return got.empty() ? PageAnswer() : got.back();
    }

    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    ui::Window window{&host};
    ui::WebView *web = nullptr;
    ui::ViewController controller;
    BridgeHost bridge;
    std::vector<QUrl> opened;

private:
    ui::UrlOpener::Handler m_previousOpener;
};

} // namespace bridgeweb
