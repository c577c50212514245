#include "WebViewTestSupport.h"

#include "ui/testing/EventLoop.h"

namespace webtest {

void LoadLog::clear()
{
    asked.clear();
    events.clear();
    errors.clear();
}

bool LoadLog::webViewShouldStartLoadWithRequestNavigationType(ui::WebView *, const ui::WebRequest &request,
                                                              ui::WebNavigationType type)
{
    asked.push_back({request.url, type, request.isMainFrame});
    return !allow || allow(request.url);
}

void LoadLog::webViewDidFailLoadWithError(ui::WebView *, const fnd::Error &error)
{
    events << "fail";
    errors.push_back(error);
}

void WebViewTest::SetUp()
{
    ASSERT_TRUE(server().isRunning());
    host.show();
    window.makeKeyAndVisible();
    web = new ui::WebView(ui::Rect(0, 0, 375, 600));
    window.addSubview(web);
    web->setDelegate(&log);
}

void WebViewTest::TearDown()
{
    delete web;
    web = nullptr;
}

QUrl WebViewTest::served(const QString &file)
{
    return QUrl(server().baseUrl() + "/files/web/" + file);
}

bool WebViewTest::load(const QUrl &url)
{
    const int before = log.ended();
    web->loadRequest(url);
    return waitForLoadEnd(before);
}

bool WebViewTest::loadHtml(const QString &html, const QUrl &baseURL)
{
    const int before = log.ended();
    web->loadHTMLString(html, baseURL);
    return waitForLoadEnd(before);
}

bool WebViewTest::waitForLoadEnd(int endedBefore)
{
    return ui::test::runUntil([&] { return log.ended() > endedBefore; }, LoadTimeoutMs);
}

std::shared_ptr<ScriptAnswer> WebViewTest::evaluate(const QString &script, std::optional<int> timeoutMs)
{
    auto answer = std::make_shared<ScriptAnswer>();
    auto callback = [answer](const QVariant &value, const std::optional<fnd::Error> &error) {
        answer->value = value;
        answer->error = error;
        ++answer->calls;
    };
    if (timeoutMs)
        web->evaluateJavaScript(script, *timeoutMs, callback);
    else
        web->evaluateJavaScript(script, callback);
    return answer;
}

ScriptAnswer WebViewTest::answer(const QString &script)
{
    const std::shared_ptr<ScriptAnswer> answer = evaluate(script);
    ui::test::runUntil([&] { return answer->calls > 0; }, ScriptTimeoutMs);
    return *answer;
}

} // namespace webtest
