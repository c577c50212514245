/*
 * Builds a comment cell whose content holds one iframe pointing at the local test server, lays it
 * out in the themed window, and follows the frame's cover from before the page loads until after
 * it. The cover is checked before the event loop is run for the load, then looked for again once
 * the frame reports that loading has finished.
 */
#include "../widgets/ThemedWindowFixture.h"

#include "comment/KXFrameView.h"
#include "comment/VZFeedCommentCell.h"
#include "post/model/VZFeedDetailData.h"

#include "support/DevServer.h"
#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/richtext/RichTextView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/ViewFinder.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <any>
#include <memory>

namespace {

// The first page starts the engine, which takes long on a cold machine.
constexpr int kFloorCellFrameLoadMs = 20000;

class VZFeedCommentCellFrameTest : public ThemedWindowFixture {};

} // namespace

TEST_F(VZFeedCommentCellFrameTest, AFramesCoverGoesOnceItsPageHasLoaded)
{
    ASSERT_TRUE(testsupport::DevServer::shared().isRunning());
    const QString src = testsupport::DevServer::shared().baseUrl() + "/files/web/page.html";
    auto floor = VZFeedDetailData::createWithDictionary(QVariantMap{
        {"id", "1"}, {"user_id", "7"}, {"user_name", "放映员"}, {"publish_time", "1500000000"},
        {"content", QString(R"(<iframe src="%1" width=240 height=140></iframe>)").arg(src)}, {"comment_count", "0"},
        {"isexPand", "0"}});
    auto *cell = new VZFeedCommentCell(ui::TableViewCellStyle::Default, "VZFeedCommentCell");
    window->addSubview(cell);
    cell->setData(std::any(floor));
    cell->setFrame(ui::Rect(0, 0, ui::Screen::bounds().size.width, VZFeedCommentCell::cellHeight(*floor)));
    window->layoutIfNeeded();
    const auto frames = ui::test::findViewsOfType<KXFrameView>(cell->coreTextView());
    ASSERT_EQ(frames.size(), 1u);
    KXFrameView *frame = frames[0];
    // QPointer turns null by itself if the view is deleted, so the last check can accept either
    // outcome: a deleted cover or one merely taken out of its superview. A raw pointer could
    // dangle there.
    const QPointer<ui::ImageView> cover = frame->placeholder();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->frame().size, frame->bounds().size);
    ASSERT_TRUE(ui::test::runUntil([&] { return frame->hasFinishedLoading(); }, kFloorCellFrameLoadMs));
    EXPECT_EQ(frame->placeholder(), nullptr);
    EXPECT_TRUE(!cover || cover->superview() == nullptr) << "the cover left the frame";
}
