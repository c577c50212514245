/*
 * Puts a reply cell on a window, drives it with simulated touches and checks its layout, its
 * callbacks and the views it builds for links, pictures and players. Tests start from a parsed
 * reply made by dynamicContentCellReply and pass it to show, which sizes the cell, attaches it and
 * hands it the data. From there they search the cell's view tree for the parts they need. Blocks
 * set on the cell record what they hear in local variables, and an empty function serves to unset
 * a block.
 */
#include "../widgets/DelegateWindowFixture.h"

#include "comment/DynamicContentCell.h"
#include "comment/KXFrameView.h"
#include "comment/ZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewerTapGestureRecognizer.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "widgets/KXAlertView.h"

#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/LinkButton.h"
#include "ui/richtext/RichTextContentView.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <any>
#include <memory>
#include <vector>

namespace {

using DynamicContentCellReply = std::shared_ptr<VZFeedDetailDataComments>;

// Gives a reply that is already parsed. Fields that shape the text therefore have to come in
// through more, while first, isArgumentsSort and contentSize can still be set on the result before
// the cell is sized.
DynamicContentCellReply dynamicContentCellReply(const QString &content, const QVariantMap &more = {})
{
    QVariantMap fields{{"id", "31"},         {"user_id", "1001"}, {"user_name", "甲"},
                       {"to_user_id", "0"},  {"content", content}, {"publish_time", "1500000000"},
                       {"sort", "2"}};
    // Inserting into a QVariantMap overwrites an existing key, so a to_user_id of "2002" takes the
    // place of the default "0".
    for (auto it = more.begin(); it != more.end(); ++it)
        fields.insert(it.key(), it.value());
    auto reply = std::dynamic_pointer_cast<VZFeedDetailDataComments>(VZFeedDetailDataComments::createWithDictionary(fields));
    reply->hasTime = "0";
    reply->htmlParse();
    return reply;
}

// A cell on the delegate's window (where the alert goes), as tall as its
// reply asks, at the screen's width.
class DynamicContentCellTest : public DelegateWindowFixture {
protected:
    // The reply must have its final flags and size before this call, because the frame is computed
    // from it once, ahead of setData.
    DynamicContentCell *show(const DynamicContentCellReply &reply)
    {
        auto *cell = new DynamicContentCell(ui::TableViewCellStyle::Default, "DynamicContentCell");
        // A blank reply that is not on the first row asks for a height of 0; the lower bound of 1
        // keeps the cell's frame from being empty.
        cell->setFrame(ui::Rect(0, 0, width(), std::max(DynamicContentCell::cellHeight(*reply), 1.0)));
        window->addSubview(cell);
        cell->setData(std::any(reply));
        // Forces the layout now, so that tests can read frames as soon as show returns.
        window->layoutIfNeeded();
        return cell;
    }
    static double width() { return ui::Screen::bounds().size.width; }
    // Tests index the result, relying on the author's link coming before that of the person
    // answered.
    static std::vector<ui::LinkButton *> links(DynamicContentCell *cell)
    {
        return ui::test::findViewsOfType<ui::LinkButton>(cell->content());
    }
    // Gives null when the window holds no alert, which is how the deletion test sees that one has
    // closed.
    static KXAlertView *alertOn(ui::View *window) { return ui::test::findViewOfType<KXAlertView>(window); }
};

} // namespace

TEST_F(DynamicContentCellTest, TheRowMakesRoomForTheTextAndTheFirstRowsSpacer)
{
    // With 30 points of text, a row is 30 + 7 = 37 high, and the first row adds its 10-point
    // spacer for 47. Blank text takes up no room, which leaves 0, or just the spacer's 10. The
    // background depends on isArgumentsSort alone: "1" gives B8 even on the first row.
    const struct {
        const char *desc;
        QString content;
        bool first;
        QString isArgumentsSort;
        double height;
        double textY;
        QString background;
    } cases[] = {
        {"the first reply", "好", true, "0", 47, 10, "B2"},
        {"a later reply", "好", false, "", 37, 0, "B2"},
        {"the reply the screen was opened for", "好", false, "1", 37, 0, "B8"},
        {"blanks only", "   ", false, "", 0, 0, "B2"},
        {"blanks only on the first row", "   ", true, "1", 10, 10, "B8"},
    };
    for (const auto &c : cases) {
        auto reply = dynamicContentCellReply(c.content);
        reply->first = c.first;
        reply->isArgumentsSort = c.isArgumentsSort;
        // Replaces the parsed size with a fixed one, so the expected heights do not depend on font
        // metrics. The 65 points are the 55 left of the text and 10 right of it.
        reply->contentSize = ui::Size(width() - 65, 30);
        EXPECT_DOUBLE_EQ(DynamicContentCell::cellHeight(*reply), c.height) << c.desc;
        EXPECT_DOUBLE_EQ(DynamicContentCell::cellHeight(std::any(reply)), c.height) << c.desc << " (as lists ask)";

        DynamicContentCell *cell = show(reply);
        // The text view keeps its 30-point frame even for blank text, where the row itself is 0 or
        // 10 points high.
        EXPECT_EQ(cell->content()->frame(), ui::Rect(55, c.textY, width() - 65, 30)) << c.desc;
        EXPECT_EQ(cell->headView()->frame(), ui::Rect(0, 0, width(), c.first ? 10 : 0)) << c.desc;
        // The colour key recorded on the view and the colour it shows are compared separately,
        // since one could be right without the other.
        EXPECT_EQ(kxconfig::configBackground(cell->contentView()), c.background) << c.desc;
        EXPECT_EQ(cell->contentView()->backgroundColor(), KXAppEngine::colorForColorKey(c.background)) << c.desc;
        EXPECT_FALSE(cell->content()->isScrollEnabled()) << c.desc;
        EXPECT_EQ(cell->saveData(), reply) << c.desc;
        // Takes the row off the window so that the next case starts without it.
        cell->removeFromSuperview();
    }
}

TEST_F(DynamicContentCellTest, EveryReplyGetsAFreshTextViewWithoutTheHighlight)
{
    auto reply = dynamicContentCellReply("第一条");
    DynamicContentCell *cell = show(reply);
    QPointer<ui::RichTextView> before = cell->content();
    EXPECT_EQ(before->backgroundColor().alpha(), 0);

    cell->setIsHighted(true);
    EXPECT_TRUE(cell->isHighted());
    EXPECT_EQ(before->backgroundColor(), KXAppEngine::colorForColorKey("B8"));
    cell->setIsHighted(false);
    // A clear text view lets the row's own colour through. A fixed B2 would cover the B8 of a
    // marked row.
    EXPECT_EQ(before->backgroundColor().alpha(), 0) << "cleared, not painted B2";

    // The highlight is left on when the next reply arrives, so the checks below show that it does
    // not carry over.
    cell->setIsHighted(true);
    cell->setData(std::any(dynamicContentCellReply("第二条")));
    EXPECT_NE(cell->content(), before.data());
    // This reads through the old view, which therefore has to outlive setData at least up to this
    // point.
    EXPECT_EQ(before->superview(), nullptr) << "the old text left the row";
    EXPECT_EQ(cell->content()->backgroundColor().alpha(), 0) << "the new text is not highlighted";
    EXPECT_EQ(cell->content()->richText().string().contains("第二条"), true);
}

TEST_F(DynamicContentCellTest, ALongPressReportsTheReplyTheCellAndOnlyTheAcrossPosition)
{
    auto reply = dynamicContentCellReply("长按这条回复");
    // A height of 60 makes the text view tall enough for the press below at y 35; the 30 points
    // used for the layout cases would end above it.
    reply->contentSize = ui::Size(width() - 65, 60);
    DynamicContentCell *cell = show(reply);

    int presses = 0;
    DynamicContentCell::Reply seenReply;
    DynamicContentCell *seenCell = nullptr;
    // Starts at a value the press does not produce, so a block that failed to run would not pass
    // the position check.
    ui::Point seenPoint(-1, -1);
    cell->setLongTouch([&](const DynamicContentCell::Reply &r, DynamicContentCell *c, const ui::Point &p) {
        ++presses;
        seenReply = r;
        seenCell = c;
        seenPoint = p;
    });
    ui::test::longPress(cell->content(), 0.8, ui::Point(120, 35));
    EXPECT_EQ(presses, 1) << "once, when the press begins";
    EXPECT_EQ(seenReply, reply);
    EXPECT_EQ(seenCell, cell);
    // The press lands at (120, 35) and is reported as (120, 0): x comes through unchanged and y is
    // replaced by zero.
    EXPECT_EQ(seenPoint, ui::Point(120, 0));

    // Without the block a press does nothing, and the row's tap does not fire either.
    int taps = 0;
    cell->setCallBack([&](const DynamicContentCell::Reply &) { ++taps; });
    cell->setLongTouch({});
    ui::test::longPress(cell->content(), 0.8, ui::Point(120, 35));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(taps, 0);
}

TEST_F(DynamicContentCellTest, ANameTapGivesThatUsersIdAndATapElsewhereTheReply)
{
    auto reply = dynamicContentCellReply("谢谢", {{"to_user_id", "2002"}, {"to_user_name", "乙"}});
    DynamicContentCell *cell = show(reply);
    QStringList users;
    std::vector<DynamicContentCell::Reply> tapped;
    cell->setUserFunc([&](const QString &id) { users << id; });
    cell->setCallBack([&](const DynamicContentCell::Reply &r) { tapped.push_back(r); });

    const auto buttons = links(cell);
    // Stops the test if a link is absent, because the taps below index both entries.
    ASSERT_EQ(buttons.size(), 2u) << "the author and the person answered";
    ui::test::tap(buttons[0]);
    ui::test::tap(buttons[1]);
    EXPECT_EQ(users, (QStringList{"1001", "2002"}));
    EXPECT_TRUE(tapped.empty()) << "a name is not a tap on the row";
    // The pressed look of a name is its own rendering with the link backdrop.
    EXPECT_FALSE(buttons[0]->image(ui::ControlStateNormal).isNull());
    EXPECT_NE(buttons[0]->image(ui::ControlStateHighlighted).qimage(), buttons[0]->image(ui::ControlStateNormal).qimage());

    // The text view ends at width - 10, so a point at width - 3 is to the right of it and cannot
    // touch a name.
    ui::test::tap(cell->contentView(), ui::Point(width() - 3, cell->contentView()->bounds().height() - 2));
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0], reply);

    cell->setUserFunc({});
    cell->setCallBack({});
    ui::test::tap(links(cell)[0]);
    ui::test::tap(cell->contentView(), ui::Point(width() - 3, 2));
    EXPECT_EQ(users.size(), 2) << "unset blocks are skipped";
    EXPECT_EQ(tapped.size(), 1u);
}

TEST_F(DynamicContentCellTest, ThePosterMarkSitsTwoPointsLowerAndFacesThree)
{
    auto reply = dynamicContentCellReply("[微笑]", {{"is_lz", "1"}});
    DynamicContentCell *cell = show(reply);
    const auto placed = cell->content()->layoutFrame().attachmentFrames();
    ASSERT_EQ(placed.size(), 2u) << "the mark after the name, the face in the text";

    const auto images = ui::test::findViewsOfType<ui::ImageView>(cell->content()->contentView());
    std::vector<ui::ImageView *> pictures;
    // An image view inside a button belongs to the drawing of a name link. Leaving those out keeps
    // the two attachment pictures, the mark and the face.
    for (ui::ImageView *image : images)
        if (!qobject_cast<ui::Button *>(image->superview()))
            pictures.push_back(image);
    ASSERT_EQ(pictures.size(), 2u);
    const struct {
        const char *desc;
        double drop;
    } cases[] = {{"poster mark", 2}, {"face", 3}};
    // Pairs the two lists by index, so the pictures have to be found in the order in which the
    // layout lists its attachments.
    for (size_t i = 0; i < 2; ++i) {
        // The drop moves the picture without resizing it: for an attachment laid out at y 4, the
        // mark sits at y 6 and a face at y 7.
        EXPECT_EQ(pictures[i]->frame(), placed[i].frame.offsetBy(0, cases[i].drop)) << cases[i].desc;
        EXPECT_FALSE(pictures[i]->image().isNull()) << cases[i].desc << " from the emoji cache";
    }
    EXPECT_TRUE(placed[0].attachment->contentUrl().contains("内容po"));
}

TEST_F(DynamicContentCellTest, OnlyLargeRemotePicturesOpenTheViewerFromTheCellsList)
{
    // Both sides have to be large. 260 by 240 and 201 by 201 qualify, while a width of 120 or a
    // height of 150 rules a picture out, whatever its other side.
    auto reply = dynamicContentCellReply(R"(<img src="http://127.0.0.1:9/big.png" width=260 height=240>)"
                                         R"(<img src="http://127.0.0.1:9/small.png" width=120 height=240>)"
                                         R"(<img src="http://127.0.0.1:9/wide.png" width=260 height=150>)"
                                         R"(<img src="http://127.0.0.1:9/big2.png" width=201 height=201>)");
    DynamicContentCell *cell = show(reply);
    EXPECT_EQ(cell->imgsArray(),
              (QStringList{"http://127.0.0.1:9/big.png", "http://127.0.0.1:9/big2.png"}));
    int opening = 0;
    // Counts the recognizers by their dynamic type, as an image view may carry other kinds. The
    // comparison adds 1 for a match and 0 otherwise.
    for (ui::ImageView *image : ui::test::findViewsOfType<ui::ImageView>(cell->content()->contentView()))
        for (ui::GestureRecognizer *r : image->gestureRecognizers())
            opening += dynamic_cast<ZKFacebookImageViewerTapGestureRecognizer *>(r) != nullptr;
    EXPECT_EQ(opening, 2) << "only the two large pictures open the viewer";
    ZKFacebookImageViewer viewer;
    EXPECT_EQ(cell->numberImagesForImageViewer(viewer), 2);
    // Indexes run over the large pictures and not over all pictures in the text, so 1 is the
    // fourth image of the reply. Index 2 is one past the end and gives an empty URL.
    EXPECT_EQ(cell->imageURLAtIndex(1, viewer), QUrl("http://127.0.0.1:9/big2.png"));
    EXPECT_EQ(cell->imageURLAtIndex(2, viewer), QUrl());
    const ui::Image standIn = cell->imageDefaultAtIndex(0, viewer);
    EXPECT_FALSE(standIn.isNull()) << "a picture not loaded yet shows the bundle's stand-in";
    EXPECT_EQ(standIn.size(), ui::Size(100, 100));

    // The same cell takes another reply here; pictures kept from the first would be offered to the
    // viewer under the wrong text.
    cell->setData(std::any(dynamicContentCellReply("没有图片")));
    EXPECT_TRUE(cell->imgsArray().isEmpty()) << "emptied with every reply";
}

TEST_F(DynamicContentCellTest, AnEmbeddedPlayerGetsAFrameViewUnderAPlaceholder)
{
    auto reply = dynamicContentCellReply(
        R"(<iframe src="https://player.example.com/v/7" width=200 height=120 allowfullscreen="true"></iframe>)");
    DynamicContentCell *cell = show(reply);
    const auto frames = ui::test::findViewsOfType<KXFrameView>(cell->content());
    ASSERT_EQ(frames.size(), 1u);
    KXFrameView *player = frames[0];
    const auto placed = cell->content()->layoutFrame().attachmentFrames();
    ASSERT_EQ(placed.size(), 1u);
    // The player fills its attachment's frame exactly, without the downward shift that the mark
    // and the faces get.
    EXPECT_EQ(player->frame(), placed[0].frame);
    EXPECT_TRUE(player->pageHtml().contains(R"(src="https://player.example.com/v/7")"));
    EXPECT_FALSE(player->pageHtml().contains("width=\"200\"")) << "the page fills the frame";
    ASSERT_NE(player->placeholder(), nullptr);
    EXPECT_EQ(player->placeholder()->frame().size, player->bounds().size);
}

TEST_F(DynamicContentCellTest, DeletingAsksFirstAndOnlyConfirmingRunsTheBlock)
{
    auto reply = dynamicContentCellReply("删掉我");
    DynamicContentCell *cell = show(reply);
    std::vector<DynamicContentCell::Reply> deleted;
    cell->setDeleFunc([&](const DynamicContentCell::Reply &r) { deleted.push_back(r); });

    // The deletion counts are running totals, so the order matters: cancelling leaves 0 and
    // confirming afterwards brings it to 1.
    const struct {
        const char *button;
        size_t deletions;
    } cases[] = {{"取消", 0}, {"确定", 1}};
    for (const auto &c : cases) {
        cell->deleArgumentsFunc();
        KXAlertView *alert = alertOn(window);
        ASSERT_NE(alert, nullptr) << c.button;
        EXPECT_EQ(alert->titleLabel()->text(), "确定删除此回复?");
        EXPECT_EQ(alert->messageLabel(), nullptr) << "no message";
        ASSERT_EQ(alert->buttons().size(), 2);
        EXPECT_EQ(alert->buttons()[0]->title(ui::ControlStateNormal), "取消");
        EXPECT_EQ(alert->buttons()[1]->title(ui::ControlStateNormal), "确定");
        // Button 0 cancels and button 1 confirms, as the titles checked just above establish.
        ui::Button *pressed = alert->buttons()[QString(c.button) == "取消" ? 0 : 1];
        ui::test::tap(pressed);
        // Clears out views that no longer have an owner before the window is searched again. The
        // alert and pressed pointers must not be used after this.
        ui::View::deleteUnclaimedViews();
        EXPECT_EQ(alertOn(window), nullptr) << c.button << " closes the alert";
        EXPECT_EQ(deleted.size(), c.deletions) << c.button;
    }
    EXPECT_EQ(deleted.back(), reply);

    cell->setDeleFunc({});
    cell->deleArgumentsFunc();
    ui::test::tap(alertOn(window)->buttons()[1]);
    ui::View::deleteUnclaimedViews();
    EXPECT_EQ(alertOn(window), nullptr) << "without the block it only closes";
}
