/*
 * Shows a hot-comment row whose content embeds an iframe and checks two things in the running web
 * engine: the placeholder picture gives way to the loaded page, and markup hidden in an attribute
 * value stays plain text. showFrame builds the record and the cell and finds the frame view; once
 * the page has finished loading, evaluate asks its document what was really parsed.
 */
#include "../widgets/ThemedWindowFixture.h"

#include "comment/FeedTopicCommendCell.h"
#include "comment/KXFrameView.h"
#include "news/model/NewsHotCommentModelData.h"

#include "support/DevServer.h"
#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/richtext/RichTextView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/ViewFinder.h"
#include "web/WebView.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The first page starts the engine, which takes long on a cold machine.
constexpr int kFeedTopicCommendCellFrameLoadMs = 20000;
constexpr int kFeedTopicCommendCellFrameScriptMs = 5000;

// A hot-comment row on a window whose comment embeds a frame of the
// development server's page.
class FeedTopicCommendCellFrameTest : public ThemedWindowFixture {
protected:
    // Gives null when the server is down or the comment does not yield exactly one frame view, so
    // the caller's assertion stops the test before the long wait for a page.
    KXFrameView *showFrame(const QString &extraAttributes)
    {
        if (!testsupport::DevServer::shared().isRunning())
            return nullptr;
        const QString src = testsupport::DevServer::shared().baseUrl() + "/files/web/page.html";
        record = NewsHotCommentModelData::createWithDictionary(QVariantMap{
            {"id", "3"}, {"user_name", "放映员"}, {"publish_time", "1500000000"},
            {"content", QString(R"(<iframe src="%1" width=240 height=140 %2></iframe>)").arg(src, extraAttributes)}});
        cell = new FeedTopicCommendCell(ui::TableViewCellStyle::Default, "FeedTopicCommendCell");
        window->addSubview(cell);
        cell->setData(std::any(record));
        cell->setFrame(ui::Rect(0, 0, ui::Screen::bounds().size.width, record->cellHeight));
        window->layoutIfNeeded();
        const auto frames = ui::test::findViewsOfType<KXFrameView>(cell->coreTextContentView());
        return frames.size() == 1 ? frames[0] : nullptr;
    }
    // What the frame's page answers to the script.
    static QVariant evaluate(KXFrameView *frame, const QString &script)
    {
        auto *page = dynamic_cast<ui::WebView *>(frame->pageView());
        if (!page)
            return {};
        // The answer is shared with the callback, because a late reply may arrive after this
        // function has given up and returned.
        auto answer = std::make_shared<std::optional<QVariant>>();
        page->evaluateJavaScript(script, kFeedTopicCommendCellFrameScriptMs,
                                 [answer](const QVariant &value, const std::optional<fnd::Error> &) { *answer = value; });
        // Waits a second longer than the script's own limit, so that a timeout reported by the
        // engine can still arrive.
        ui::test::runUntil([&] { return answer->has_value(); }, kFeedTopicCommendCellFrameScriptMs + 1000);
        return answer->value_or(QVariant());
    }

    std::shared_ptr<NewsHotCommentModelData> record;
    FeedTopicCommendCell *cell = nullptr;
};

} // namespace

TEST_F(FeedTopicCommendCellFrameTest, AFramesPlaceholderGoesOnceItsPageHasLoaded)
{
    // Another user's attribute value that closes its quote and adds a handler.
    KXFrameView *frame = showFrame(R"(title="a&quot; onload=&quot;window.kxFired=1&quot;")");
    ASSERT_NE(frame, nullptr);
    // A guarded pointer, since the placeholder may be deleted when the page loads and is looked at
    // again afterwards.
    const QPointer<ui::ImageView> placeholder = frame->placeholder();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->superview(), frame);
    EXPECT_EQ(placeholder->frame().size, frame->bounds().size);

    ASSERT_TRUE(ui::test::runUntil([&] { return frame->hasFinishedLoading(); }, kFeedTopicCommendCellFrameLoadMs));
    EXPECT_EQ(frame->placeholder(), nullptr);
    EXPECT_TRUE(!placeholder || placeholder->superview() == nullptr) << "the picture left the frame";

    // The count also proves that scripts are answered. A missing answer would read as false in the
    // onload check below.
    EXPECT_EQ(evaluate(frame, "document.querySelectorAll('iframe').length").toInt(), 1);
    EXPECT_EQ(evaluate(frame, "document.querySelector('iframe').getAttribute('title')").toString(),
              R"(a" onload="window.kxFired=1")");
    EXPECT_FALSE(evaluate(frame, "document.querySelector('iframe').hasAttribute('onload')").toBool());
    // String() turns an unset variable into the text "undefined", which differs from the empty
    // text of a script that gave no answer.
    EXPECT_EQ(evaluate(frame, "String(window.kxFired)").toString(), "undefined");
    EXPECT_TRUE(evaluate(frame, "document.querySelector('iframe').src").toString().endsWith("/files/web/page.html"));
}
