#include "WebViewTestSupport.h"

#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include <QSignalSpy>

using namespace ui;
using webtest::WebViewTest;

namespace {

using WebViewContentTest = WebViewTest;

TEST_F(WebViewContentTest, ContentSizeFollowsTheDocumentInAOnePointHighView)
{
    // Pages laid into native content start one point high and take the
    // height their document reports.
    web->setFrame(Rect(0, 0, 320, 1));
    web->setScrollEnabled(false);
    QSignalSpy changes(web, &WebView::contentSizeChanged);
    ASSERT_TRUE(loadHtml("<body style='margin:0'><div id='d' style='height:1234px'></div></body>", QUrl()));
    ASSERT_TRUE(test::runUntil([&] { return web->contentSize().height == 1234; }, ScriptTimeoutMs))
        << web->contentSize();
    EXPECT_EQ(web->contentSize().width, 320);
    answer("document.getElementById('d').style.height = '2000px'");
    EXPECT_TRUE(test::runUntil([&] { return web->contentSize().height == 2000; }, ScriptTimeoutMs))
        << web->contentSize();
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(0).value<Size>(), web->contentSize());
}

TEST_F(WebViewContentTest, WithScrollingOffTheWheelScrollsTheSuperview)
{
    auto *outer = new ScrollView(Rect(0, 0, 375, 600));
    outer->setContentSize({375, 3000});
    window.addSubview(outer);
    outer->addSubview(web);
    web->setFrame(Rect(0, 0, 375, 400));
    ASSERT_TRUE(loadHtml("<body style='margin:0'><div style='height:5000px'></div></body>", QUrl()));

    struct Case {
        const char *desc;
        bool scrollEnabled;
        bool pageScrolls;
    } cases[] = {{"scrolling on", true, true}, {"scrolling off", false, false}};
    for (const Case &c : cases) {
        web->setScrollEnabled(c.scrollEnabled);
        answer("window.scrollTo(0, 0)");
        outer->setContentOffset({0, 0});
        const auto pageScrolled = [&] { return answer("window.scrollY").value.toDouble() > 0; };
        if (c.pageScrolls) {
            // The page scrolls by the wheel only once its renderer is ready for
            // it; a wheel that comes earlier is lost, so one goes again until it
            // scrolls (or the time runs out and the check below fails).
            test::runUntil([&] {
                test::wheel(web, {100, 100}, {0, -360});
                return test::runUntil(pageScrolled, 500);
            }, ScriptTimeoutMs);
        } else {
            test::wheel(web, {100, 100}, {0, -360});
            test::runFor(200);
        }
        EXPECT_EQ(answer("window.scrollY").value.toDouble() > 0, c.pageScrolls) << c.desc;
        EXPECT_EQ(outer->contentOffset().y > 0, !c.pageScrolls) << c.desc;
    }
    web->removeFromSuperview();
    delete outer;
}

TEST_F(WebViewContentTest, TapsReachThePage)
{
    ASSERT_TRUE(loadHtml("<body style='margin:0'>"
                         "<button id='b' style='width:200px;height:100px' onclick='window.tapped = true'>go</button>"
                         "</body>",
                         QUrl()));
    test::tap(web, Point(100, 50));
    EXPECT_TRUE(test::runUntil([&] { return answer("window.tapped === true").value.toBool(); }, ScriptTimeoutMs));
}

TEST_F(WebViewContentTest, ATransparentPageShowsTheViewsBackground)
{
    struct Case {
        const char *desc;
        bool opaque;
        QColor unpainted;
    } cases[] = {{"transparent", false, Qt::blue}, {"opaque", true, Qt::white}};
    for (const Case &c : cases) {
        // As the screens do: a new view, its background chosen before it loads.
        delete web;
        web = new WebView(Rect(0, 0, 375, 600));
        window.addSubview(web);
        web->setDelegate(&log);
        web->setBackgroundColor(Qt::blue);
        web->setOpaque(c.opaque);
        ASSERT_TRUE(loadHtml("<body style='margin:0'><div style='width:100px;height:100px;background:red'></div>",
                             QUrl()))
            << c.desc;
        const auto shown = [&] {
            const QImage image = test::render(web);
            return image.pixelColor(50, 50) == QColor(Qt::red) && image.pixelColor(200, 200) == c.unpainted;
        };
        EXPECT_TRUE(test::runUntil(shown, ScriptTimeoutMs))
            << c.desc << ": " << test::render(web).pixelColor(200, 200).name().toStdString() << " where the page "
            << "paints nothing";
    }
}

} // namespace
