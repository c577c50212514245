#pragma once

#include "support/DevServer.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "web/WebView.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace webtest {

// Writes down what a web view tells its delegate, and answers its navigation
// questions with the test's rule (every navigation is allowed without one).
class LoadLog : public ui::WebViewDelegate {
public:
    struct Asked {
        QUrl url;
        ui::WebNavigationType type;
        bool isMainFrame = true;
    };

    std::function<bool(const QUrl &url)> allow;
    std::vector<Asked> asked;
    // "start", "finish" and "fail", in order.
    QStringList events;
    std::vector<fnd::Error> errors;

    int ended() const { return int(events.count("finish") + events.count("fail")); }
    void clear();

    bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView *, const ui::WebRequest &request,
                                                         ui::WebNavigationType type) override;
    void webViewDidStartLoad(ui::WebView *) override { events << "start"; }
    void webViewDidFinishLoad(ui::WebView *) override { events << "finish"; }
    void webViewDidFailLoadWithError(ui::WebView *, const fnd::Error &error) override;
};

// What came back from one script evaluation, and how often.
struct ScriptAnswer {
    QVariant value;
    std::optional<fnd::Error> error;
    int calls = 0;
};

// A web view on screen in a host window, its delegate the log, and the
// development server for pages. The web engine starts once per test binary.
class WebViewTest : public ::testing::Test {
protected:
    // The first page starts the engine, which takes long on a cold machine.
    static constexpr int LoadTimeoutMs = 20000;
    static constexpr int ScriptTimeoutMs = 5000;

    void SetUp() override;
    void TearDown() override;

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    // An address of the server's web sample files ("page.html").
    static QUrl served(const QString &file);

    // Each loads and runs the loop until the delegate heard the load end
    // (finished or failed); false when it did not in time.
    bool load(const QUrl &url);
    bool loadHtml(const QString &html, const QUrl &baseURL);
    bool waitForLoadEnd(int endedBefore);

    // Starts an evaluation; the answer fills in as the page replies.
    std::shared_ptr<ScriptAnswer> evaluate(const QString &script, std::optional<int> timeoutMs = std::nullopt);
    // Evaluates and waits for the answer.
    ScriptAnswer answer(const QString &script);
    QString text(const QString &script) { return answer(script).value.toString(); }

    ui::HostWindow host;
    ui::Window window{&host};
    ui::WebView *web = nullptr;
    LoadLog log;
};

} // namespace webtest
