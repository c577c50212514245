#include "WebViewTestSupport.h"

#include "ui/testing/EventLoop.h"
#include "web/WebDocumentHeight.h"

#include <QSignalSpy>

namespace {

using WebDocumentHeightTest = webtest::WebViewTest;

TEST_F(WebDocumentHeightTest, FollowsTheDocumentBelowTheViewsOwnHeightAndAcrossLoads)
{
    // The engine's contents size never drops below the view's height; the
    // document's own height does.
    web->setFrame(ui::Rect(0, 0, 320, 600));
    web->setScrollEnabled(false);
    auto *document = new ui::WebDocumentHeight(web);
    QSignalSpy changes(document, &ui::WebDocumentHeight::heightChanged);
    ASSERT_TRUE(loadHtml("<!DOCTYPE html><body style='margin:0'><div id='d' style='height:150px'></div></body>", QUrl()));
    ASSERT_TRUE(ui::test::runUntil([&] { return document->height() == 150; }, ScriptTimeoutMs)) << document->height();
    EXPECT_GE(web->contentSize().height, 600) << "the engine's own size stays at the view's height";

    const struct {
        const char *script;
        double expected;
    } steps[] = {
        {"document.getElementById('d').style.height = '900px'", 900},
        {"document.getElementById('d').style.height = '20px'", 20},
        {"document.body.style.marginBottom = '30px'", 50},
    };
    for (const auto &s : steps) {
        answer(s.script);
        EXPECT_TRUE(ui::test::runUntil([&] { return document->height() == s.expected; }, ScriptTimeoutMs))
            << s.script << ": " << document->height();
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last().at(0).toDouble(), document->height()) << s.script;
    }

    // A new document is measured and watched in its turn.
    ASSERT_TRUE(loadHtml("<!DOCTYPE html><body style='margin:0'><div id='e' style='height:333px'></div></body>", QUrl()));
    ASSERT_TRUE(ui::test::runUntil([&] { return document->height() == 333; }, ScriptTimeoutMs)) << document->height();
    answer("document.getElementById('e').style.height = '70px'");
    EXPECT_TRUE(ui::test::runUntil([&] { return document->height() == 70; }, ScriptTimeoutMs)) << document->height();
}

} // namespace
