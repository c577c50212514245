/*
 * Checks what a floor cell shows, where it puts it and what it tells its delegate, often with one
 * cell reused for several floors as a table row is. A test builds a floor, hands it to show, then
 * reads the cell's frames, its rich text layout or the recorder's calls. Expected positions are
 * often the text view's origin plus the frame of an attachment or character inside it. The
 * recorder's list runs on through a whole test, so tests with several gestures clear it before the
 * next one.
 */
#include "FloorCellFixture.h"

#include "comment/KXFrameView.h"
#include "comment/ZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewerTapGestureRecognizer.h"
#include "core/kxconfig.h"
#include "widgets/AvatarButton.h"
#include "core/BaseLabel.h"
#include "widgets/KXAlertView.h"
#include "core/LineView.h"

#include "foundation/Timer.h"
#include "ui/GestureRecognizer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/LinkButton.h"
#include "ui/richtext/RichTextContentView.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

class VZFeedCommentCellTest : public FloorCellFixture {
protected:
    static ui::Rect textFrame(VZFeedCommentCell *cell) { return cell->coreTextView()->frame(); }
    // Finds the first attachment whose type attribute matches, or nothing if the text has none.
    // The result is a copy, so it outlives the layout it came from; its frame is relative to the
    // text view, not the cell.
    static std::optional<ui::RichTextAttachmentFrame> placed(VZFeedCommentCell *cell, const QString &type)
    {
        for (const auto &a : cell->coreTextView()->layoutFrame().attachmentFrames())
            if (a.attachment->attribute("type") == type)
                return a;
        return std::nullopt;
    }
    // Collects the visible picture views in slot order. Position i of the result is slot i only
    // while the visible slots run on from the first without a gap, which the tag check in the grid
    // test confirms.
    static std::vector<ui::ImageView *> shownPictures(VZFeedCommentCell *cell)
    {
        std::vector<ui::ImageView *> out;
        for (int i = 0; i < VZFeedCommentCell::PictureCount; ++i)
            if (!cell->pictureView(i)->isHidden())
                out.push_back(cell->pictureView(i));
        return out;
    }
    // Gives the index at which a tap on the view would open the image viewer, or -1 when the view
    // carries no such recogniser.
    static int viewerIndexOf(ui::View *view)
    {
        for (ui::GestureRecognizer *r : view->gestureRecognizers())
            if (auto *tap = dynamic_cast<ZKFacebookImageViewerTapGestureRecognizer *>(r))
                return tap->initialIndex();
        return -1;
    }
    // A point in the cell's content view on the character of the rich text.
    static ui::Point onCharacter(VZFeedCommentCell *cell, int index)
    {
        // Three points right of the caret and half a line down lands on the character, not on the
        // edge before it. With the text at (55, 50) and a caret at (0, 10) that is 16 high, the
        // point is (58, 68).
        const ui::Rect caret = cell->coreTextView()->caretRectForIndex(index);
        const ui::Rect text = textFrame(cell);
        return ui::Point(text.x() + caret.x() + 3, text.y() + caret.y() + caret.height() / 2);
    }
    // Null when no alert is up, which the deletion test uses to see that one has closed.
    static KXAlertView *alertOn(ui::View *root) { return ui::test::findViewOfType<KXAlertView>(root); }
};

} // namespace

TEST_F(VZFeedCommentCellTest, TheHeadAndTheBottomLineFollowTheFloor)
{
    struct Case {
        const char *desc;
        FloorCellShape shape;
        // Set on the floor after it is parsed but before it is shown, since show already asks for
        // the height.
        QString issecond;
        double gap;       // of the bottom line below the text
        double heightGap; // of the row below the text
    };
    // The two gaps differ by case, so the line does not always sit at the row's end. With a text
    // height of 100, "text only" has its line at 160 in a row of 160.5, while the collapsed floor
    // has its line at 156 in a row of 160.
    const Case cases[] = {
        {"text only", {.name = "甲乙", .isLz = "1"}, "", 10, 10},
        {"an empty name", {.name = ""}, "", 10, 10},
        {"pictures", {.pictures = 2}, "", 6, 6},
        {"four shown of five, collapsed", {.shown = 4, .count = "5"}, "", 6, 9.5},
        {"four shown, expanded", {.shown = 4, .count = "4", .expanded = "1"}, "", 9.5, 9.5},
        {"two shown and pictures", {.pictures = 1, .shown = 2, .count = "2"}, "", 9.5, 9.5},
        {"the detail head opened at a comment", {.shown = 2, .count = "2"}, "1", 9.5, 9.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        auto floor = floorCellFloor(c.shape);
        floor->issecond = c.issecond;
        VZFeedCommentCell *cell = show(floor);
        const double h = floor->contentSize.height;
        EXPECT_DOUBLE_EQ(VZFeedCommentCell::cellHeight(*floor), 0.5 + 50 + h + c.heightGap);
        // The overload that takes std::any has to unwrap the same floor and agree with the typed
        // one.
        EXPECT_DOUBLE_EQ(VZFeedCommentCell::cellHeight(std::any(floor)), VZFeedCommentCell::cellHeight(*floor));
        EXPECT_EQ(cell->avatarButton()->frame(), ui::Rect(15, 15, 30, 30));
        EXPECT_EQ(textFrame(cell), ui::Rect(55, 50, width() - 55, h));
        // An empty name is replaced by a visible text, so the label keeps a width and the views
        // placed after it keep their distance.
        EXPECT_EQ(cell->nameLbl()->text(), c.shape.name.isEmpty() ? QString("空") : c.shape.name);
        // The name's own frame is the base for the mark, the time and the operation button, so it
        // is read once and the others are worked out from it.
        const ui::Rect name = cell->nameLbl()->frame();
        EXPECT_EQ(name.origin, ui::Point(55, 15));
        EXPECT_GT(name.width(), 10);
        EXPECT_EQ(cell->lzImageView()->isHidden(), c.shape.isLz != "1");
        // Checked for hidden marks too: the mark is placed 5 points after the name whether or not
        // it is shown.
        EXPECT_EQ(cell->lzImageView()->frame(), ui::Rect(name.maxX() + 5, 15, 25, 15));
        // The time starts at the text column, 55 from the left, and stops 10 short of the right
        // edge, hence 65 less than the width.
        EXPECT_EQ(cell->timeLbl()->frame(), ui::Rect(55, name.maxY() + 3, width() - 65, 12));
        EXPECT_FALSE(cell->timeLbl()->text().isEmpty());
        EXPECT_TRUE(cell->headline()->isHidden());
        const ui::Rect line = cell->hline()->frame();
        EXPECT_DOUBLE_EQ(line.y(), 50 + h + c.gap);
        // With issecond "1" the bottom line starts at the text column; otherwise it runs across
        // the whole row.
        if (c.issecond == "1") {
            EXPECT_DOUBLE_EQ(line.x(), 55) << "at the text column";
            EXPECT_DOUBLE_EQ(line.width(), width() - 55);
        } else {
            EXPECT_DOUBLE_EQ(line.x(), 0);
            EXPECT_DOUBLE_EQ(line.width(), width());
        }
        // The button fills the head between the end of the name and the comments image, over the
        // full 50 points above the text, so a longer name makes it narrower.
        EXPECT_EQ(cell->showOperationBtn()->frame(),
                  ui::Rect(name.maxX(), 0, cell->commentsImage()->frame().x() - name.maxX(), 50));
    }
}

TEST_F(VZFeedCommentCellTest, PicturesFillAGridOfAtMostFiveInTwoRows)
{
    const double s = side();
    // The right margin is fixed at 18 on wide screens and scales below that: 10 at a width of 375,
    // about 8.5 at 320.
    const double margin = width() > 375 ? 18 : width() * 10 / 375;
    struct Case {
        int pictures;
        int shown;
        double band;
    };
    // One row needs its side plus 5 above and below, two rows need 5 more between them. With a
    // side of 94 the bands are 104 and 203 high. Seven pictures still give the band of five, as
    // the rest are not shown.
    const Case cases[] = {{1, 1, s + 10}, {3, 3, s + 10}, {4, 4, 2 * s + 15}, {7, 5, 2 * s + 15}};
    // Carried from case to case, so the later floors are shown in a cell that already holds fewer
    // pictures.
    VZFeedCommentCell *cell = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pictures);
        auto floor = floorCellFloor({.pictures = c.pictures});
        cell = show(floor, cell);
        const auto grid = placed(cell, "imageView");
        ASSERT_TRUE(grid);
        // The placeholder's frame is inside the text view, which starts 50 below the cell's top.
        const double top = grid->frame.y() + 50;
        const auto pictures = shownPictures(cell);
        ASSERT_EQ(int(pictures.size()), c.shown);
        QStringList expected;
        for (int i = 0; i < c.shown; ++i) {
            // Three to a row: picture 4 falls in column 1 of row 1, so with a side of 94 it sits
            // at x 154 and 99 below the first picture.
            const int column = i % 3, row = i < 3 ? 0 : 1;
            EXPECT_EQ(pictures[size_t(i)]->tag(), 1500 + i);
            EXPECT_EQ(pictures[size_t(i)]->frame(), ui::Rect(55 + 5 * column + s * column, top + row * (s + 5), s, s));
            EXPECT_EQ(viewerIndexOf(pictures[size_t(i)]), i);
            expected << QString("http://127.0.0.1:9/p%1.png").arg(i);
        }
        // The list holds the large addresses, not the small ones, and stops at five as the grid
        // does, so a viewer index always matches a picture on screen.
        EXPECT_EQ(cell->imgsArray(), expected) << "the full pictures, in grid order";
        // The band begins 5 above the first picture, which is the upper gap counted in its height.
        EXPECT_EQ(cell->imageSubView()->frame(), ui::Rect(55, top - 5, width() - 55 - margin, c.band));
        EXPECT_FALSE(cell->imageSubView()->isUserInteractionEnabled());
    }
    // A floor saying "0" pictures keeps the band of the last one; the views
    // past its pictures go.
    auto zero = floorCellFloor({.pictures = 2, .imageCount = "0"});
    show(zero, cell);
    // The floor before had seven pictures, so two rows of height remain although this one brings
    // only two pictures.
    EXPECT_DOUBLE_EQ(cell->imageSubView()->frame().height(), 2 * s + 15);
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(cell->pictureView(i)->isHidden()) << i;
    // A floor with no pictures at all must also empty the address list, or the viewer would still
    // offer those of the floor before.
    show(floorCellFloor({}), cell);
    EXPECT_TRUE(shownPictures(cell).empty());
    EXPECT_TRUE(cell->imgsArray().isEmpty());
}

TEST_F(VZFeedCommentCellTest, TheMoreLineCountsWhatIsNotShown)
{
    struct Case {
        FloorCellShape shape;
        QString title;
    };
    // The number is the total less the sub-comments on show: 5 - 4 = 1, 30 - 4 = 26, and for the
    // expanded floor 20 - 14 = 6.
    const Case cases[] = {
        {{.shown = 4, .count = "5"}, "更多1条评论"},
        {{.shown = 4, .count = "30"}, "更多26条评论"},
        {{.shown = 14, .count = "20", .expanded = "1"}, "更多6条评论"},
    };
    VZFeedCommentCell *cell = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.title));
        cell = show(floorCellFloor(c.shape), cell);
        const auto more = placed(cell, "moreInfomation");
        ASSERT_TRUE(more);
        ASSERT_NE(cell->moreLink(), nullptr);
        EXPECT_EQ(cell->moreLink()->title(ui::ControlStateNormal), c.title);
        // The button is taller than its placeholder and rises above it: it starts 14 higher and,
        // being 25 high, ends 11 below the placeholder's top. The tap and long press tests aim by
        // these numbers.
        EXPECT_EQ(cell->moreLink()->frame(), ui::Rect(more->frame.x(), more->frame.y() - 14, width() - 55, 25));
        EXPECT_EQ(kxconfig::configNText(cell->moreLink()), "T5");
        // The arrow follows the end of the title, so the width is measured here with the font and
        // bounds that the expected position relies on; a change of either in the cell moves the
        // arrow.
        const double titleWidth =
            ui::TextMeasure::size(c.title, ui::Font::systemFont(13), ui::Size(300, 15)).width;
        ASSERT_NE(cell->infoArrow(), nullptr);
        EXPECT_EQ(cell->infoArrow()->superview(), cell->coreTextView());
        EXPECT_EQ(cell->infoArrow()->frame(), ui::Rect(titleWidth + 5, more->frame.y() - 12, 7, 10));
        EXPECT_FALSE(cell->infoArrow()->isHidden());
        // The cell is reused, so an arrow left from the last case would be a second image view of
        // this size. The 7 by 10 size is what tells an arrow from other images in the text.
        EXPECT_EQ(ui::test::findViews(cell->coreTextView(),
                                      [](ui::View *v) {
                                          return dynamic_cast<ui::ImageView *>(v) && v->frame().size == ui::Size(7, 10);
                                      })
                      .size(),
                  1u)
            << "the previous arrow went";
        const auto divider = placed(cell, "good");
        ASSERT_TRUE(divider);
        // The line is drawn 10 below the top of its placeholder, half a point high and as wide as
        // the text column.
        EXPECT_EQ(cell->dtLineFrame(), ui::Rect(0, divider->frame.y() + 10, width() - 55, 0.5));
    }
}

TEST_F(VZFeedCommentCellTest, AttachmentsBecomeLiveViews)
{
    // Mixes the kinds of attachment the cell treats differently: a local image, a face written as
    // text, an emoji image, two web pictures and an embedded player.
    const QString content =
        R"(看<img name="local" src="动态-评论" width=20 height=20>)"
        R"(和[微笑]及<img name="emoji" src="内容po" width=25 height=15>)"
        R"(<img src="http://127.0.0.1:9/a.png" width=120 height=90>)"
        R"(<img src="http://127.0.0.1:9/b.png" width=60 height=60>)"
        R"(<iframe src="https://player.example.com/v/7" width=200 height=120 title='x" onload="boom'></iframe>)";
    auto floor = floorCellFloor({.content = content, .shown = 1, .count = "1"});
    VZFeedCommentCell *cell = show(floor);
    ui::RichTextContentView *text = cell->coreTextView()->contentView();
    // Names each attachment by its name attribute and address, so a web picture without a name has
    // a key that begins with the bar.
    std::vector<std::pair<QString, ui::Rect>> frames;
    for (const auto &a : cell->coreTextView()->layoutFrame().attachmentFrames())
        frames.emplace_back(a.attachment->attribute("name") + "|" + a.attachment->contentUrl(), a.frame);
    // The layout knows frames and not views, so a view is found by an exactly equal frame. This
    // works only while no two attachments share one.
    auto viewAt = [&](const ui::Rect &frame) -> ui::View * {
        return ui::test::findView(text, [&](ui::View *v) { return v->frame() == frame; });
    };
    struct Case {
        QString key;
        double drop;
        int viewerIndex;
    };
    // The drop is how far below its layout frame the view is placed: 2 for the emoji, none for the
    // others here. Only the web pictures join the viewer, so their indices start at 0 although two
    // images and a face come before them.
    const Case cases[] = {
        {"local|动态-评论", 0, -1},
        {"emoji|内容po", 2, -1},
        {"|http://127.0.0.1:9/a.png", 0, 0},
        {"|http://127.0.0.1:9/b.png", 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.key));
        const auto found = std::find_if(frames.begin(), frames.end(), [&](const auto &f) { return f.first == c.key; });
        ASSERT_NE(found, frames.end());
        ui::View *view = viewAt(found->second.offsetBy(0, c.drop));
        auto *image = dynamic_cast<ui::ImageView *>(view);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->clipsToBounds());
        EXPECT_EQ(viewerIndexOf(image), c.viewerIndex);
        if (c.key.startsWith("local"))
            EXPECT_FALSE(image->image().isNull());
    }
    // The face of the floor's text sits 3 points lower.
    const auto face = std::find_if(frames.begin(), frames.end(), [](const auto &f) { return f.first.startsWith("emoji|") && !f.first.contains("内容po"); });
    // The face's address is not written out in the test, so it is found by its emoji name with the
    // emoji of the content left out.
    ASSERT_NE(face, frames.end());
    EXPECT_NE(dynamic_cast<ui::ImageView *>(viewAt(face->second.offsetBy(0, 3))), nullptr);

    EXPECT_EQ(cell->imgsArray(), (QStringList{"http://127.0.0.1:9/a.png", "http://127.0.0.1:9/b.png"}));
    ZKFacebookImageViewer viewer;
    EXPECT_EQ(cell->numberImagesForImageViewer(viewer), 2);
    EXPECT_EQ(cell->imageURLAtIndex(1, viewer), QUrl("http://127.0.0.1:9/b.png"));
    // Index 2 is one past the last picture and gives an empty address instead of failing.
    EXPECT_EQ(cell->imageURLAtIndex(2, viewer), QUrl());
    const ui::Image standIn = cell->imageDefaultAtIndex(0, viewer);
    EXPECT_EQ(standIn.size(), ui::Size(100, 100)) << "\"default.jpg\" while the picture is not cached";

    const auto players = ui::test::findViewsOfType<KXFrameView>(text);
    ASSERT_EQ(players.size(), 1u);
    const QString page = players[0]->pageHtml();
    // The iframe fills the page and the page fills its view, so the width and height from the post
    // must not be copied beside the 100% values.
    EXPECT_TRUE(page.startsWith(R"(<body style=" margin: 0;"><iframe width=100% height=100% )")) << qPrintable(page);
    EXPECT_TRUE(page.contains(R"(src="https://player.example.com/v/7")"));
    EXPECT_FALSE(page.contains("width=\"200\"")) << "the size attributes stay out";
    // The title's value is x" onload="boom, legal inside its single quotes. Written back between
    // double quotes without escaping, it would end after the x and the rest would become an
    // attribute of its own.
    EXPECT_FALSE(page.contains(R"(onload="boom")")) << "a quote in a value adds no attribute";
    EXPECT_TRUE(page.contains("&quot;"));
    ASSERT_NE(players[0]->placeholder(), nullptr) << "the cover lies over the frame until its page loads";
    EXPECT_EQ(players[0]->placeholder()->frame().size, players[0]->bounds().size);
    // Reports the end of loading by hand, so the test needs no network to see the cover removed.
    cell->webViewDidFinishLoad(players[0]);
    EXPECT_EQ(players[0]->placeholder(), nullptr);
}

TEST_F(VZFeedCommentCellTest, TapsAnswerTheSubCommentTheFloorOrTheLink)
{
    // Two shown of six, so the text ends with a more line and has all the places a tap can land
    // on.
    auto floor = floorCellFloor({.shown = 2, .count = "6"});
    VZFeedCommentCell *cell = show(floor);
    // The indices used below follow this order: 0 is the floor's text, 1 the divider, 2 and 3 the
    // sub-comments, 4 the more line.
    const auto ranges = cell->coreTextView()->layoutFrame().paragraphRanges();
    ASSERT_EQ(ranges.size(), 5u) << "text, divider, two sub-comments, more";
    // The expected comments are these same objects, as shared pointers compare by address; an
    // equal copy handed to the delegate would fail.
    const auto shown = floor->comments.records();
    const auto more = placed(cell, "moreInfomation");
    ASSERT_TRUE(more);
    const ui::Rect text = textFrame(cell);
    struct Case {
        const char *desc;
        ui::Point at;
        QString what;
        std::shared_ptr<VZFeedDetailDataComments> comment;
        QString userId;
    };
    // A sub-comment's paragraph starts with the author's name link, so its first character answers
    // with the user and one near its end with the comment. Around the more button the offsets
    // matter: 15 above the placeholder misses the button by one point, 6 above hits it.
    const Case cases[] = {
        {"the second sub-comment's text", onCharacter(cell, ranges[3].end() - 3), "callBack", shown[1], {}},
        {"the first sub-comment's text", onCharacter(cell, ranges[2].end() - 3), "callBack", shown[0], {}},
        {"the floor's text", onCharacter(cell, ranges[0].location + 1), "callBack", nullptr, {}},
        // The placeholder is a point high on its line; the button rises 14 above it.
        {"the more line's paragraph above its button", ui::Point(text.x() + 100, text.y() + more->frame.y() - 15),
         "callBack", nullptr, {}},
        {"the more button", ui::Point(text.x() + 10, text.y() + more->frame.y() - 6), "more", nullptr, {}},
        {"a name link in a sub-comment", onCharacter(cell, ranges[2].location), "user", nullptr, "100"},
        {"the name", cell->nameLbl()->frame().center(), "user", nullptr, "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        recorder.calls.clear();
        ui::test::tap(cell->contentView(), c.at);
        // Exactly one call: a tap on a link or button must not also reach the text below it.
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].what, c.what);
        EXPECT_EQ(recorder.calls[0].comment, c.comment);
        // Tells the two kinds of name apart: "7" is the floor's author and "100" the first
        // sub-comment's. For the other cases it must be empty.
        EXPECT_EQ(recorder.calls[0].text, c.userId);
    }
    recorder.calls.clear();
    ui::test::tap(cell->commentsImage());
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].what, "reply");
}

TEST_F(VZFeedCommentCellTest, LongPressesReportTheFloorOrTheSubCommentAtTheLinesTop)
{
    auto floor = floorCellFloor({.shown = 2, .count = "6"});
    VZFeedCommentCell *cell = show(floor);
    const auto ranges = cell->coreTextView()->layoutFrame().paragraphRanges();
    ASSERT_EQ(ranges.size(), 5u);
    const auto shown = floor->comments.records();
    const auto more = placed(cell, "moreInfomation");
    const auto divider = placed(cell, "good");
    ASSERT_TRUE(more && divider);
    const ui::Rect text = textFrame(cell);
    // Measured inside the text view, without the 50 points of the head above it.
    auto lineTop = [&](int index) { return cell->coreTextView()->caretRectForIndex(index).y(); };
    struct Case {
        const char *desc;
        ui::Point at;
        bool reported;
        std::shared_ptr<VZFeedDetailDataComments> comment;
        // What the floor's longPressIndex must be during the report: the sub-comment's place
        // counted from 0, or -1 for the floor itself. The last case is never reported, so its
        // value is not compared.
        int index;
        double y;
    };
    const ui::Point second = onCharacter(cell, ranges[3].end() - 3);
    const ui::Point own = onCharacter(cell, ranges[0].location + 1);
    const ui::Point onDivider(text.x() + 100, text.y() + divider->frame.y() + 2);
    // The point reported mixes two origins: x is the press in the cell's content view, y the top
    // of the line within the text view. A press at (58, 68) on a line whose top is 10 is reported
    // as (58, 10). The divider does not follow this rule and gives 1.
    const Case cases[] = {
        {"the second sub-comment", second, true, shown[1], 1, lineTop(ranges[3].end() - 3)},
        {"the floor's text", own, true, nullptr, -1, lineTop(ranges[0].location + 1)},
        {"the divider", onDivider, true, nullptr, -1, 1},
        {"the more button", ui::Point(text.x() + 10, text.y() + more->frame.y() - 6), false, nullptr, -2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        recorder.calls.clear();
        // Put back before every press, as the previous case leaves its own index behind and the
        // unreported case must show that nothing was written.
        floor->longPressIndex = VZFeedDetailData::NoLongPress;
        ui::test::longPress(cell->contentView(), 0.8, c.at);
        if (!c.reported) {
            // Names any stray call, so that a failure says which message was sent.
            for (const auto &call : recorder.calls)
                ADD_FAILURE() << call.what.toStdString();
            EXPECT_TRUE(recorder.calls.empty());
            EXPECT_EQ(floor->longPressIndex, VZFeedDetailData::NoLongPress);
            continue;
        }
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].what, "longPress");
        EXPECT_EQ(recorder.calls[0].comment, c.comment);
        EXPECT_EQ(recorder.calls[0].longPressIndex, c.index) << "set before the report";
        EXPECT_DOUBLE_EQ(recorder.calls[0].point.x, c.at.x);
        EXPECT_DOUBLE_EQ(recorder.calls[0].point.y, c.y);
    }

    // Below the text (where a press on a link's margin ends): the floor and the press itself.
    recorder.calls.clear();
    const ui::Point below(120, text.maxY() + 4);
    // Called directly, since the point lies 4 below the text. With no line to take a top from,
    // both coordinates come back unchanged.
    cell->longPressAtPoint(below);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].comment, nullptr);
    EXPECT_EQ(recorder.calls[0].longPressIndex, -1);
    EXPECT_EQ(recorder.calls[0].point, below);

    recorder.calls.clear();
    floor->longPressIndex = VZFeedDetailData::NoLongPress;
    // The head has no line of text under the press, so the button reports the floor with a fixed
    // point instead of the press.
    ui::test::longPress(cell->showOperationBtn(), 0.8);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].comment, nullptr);
    EXPECT_EQ(recorder.calls[0].longPressIndex, -1);
    EXPECT_EQ(recorder.calls[0].point, ui::Point(55, 1)) << "the name row: the text's x, 1";
}

// An owner that answers only some messages (the comment detail head): the
// others come to nothing and leave the floor as it was.
TEST_F(VZFeedCommentCellTest, MessagesTheOwnerDoesNotAnswerLeaveNoTrace)
{
    // Lacks the long press interface and the one for taps on comments, so the cell has to find out
    // whether its delegate answers a message before sending it.
    struct HeadOwner : VZFeedCommentCellDelegate, VZFeedCommentCellUserFunc {
        void userFunc(const QString &id) override { users << id; }
        QStringList users;
    } owner;
    auto floor = floorCellFloor({.shown = 2, .count = "2"});
    VZFeedCommentCell *cell = show(floor);
    // Replaces the recorder that show has set, before any gesture is made.
    cell->setDelegate(&owner);
    const auto ranges = cell->coreTextView()->layoutFrame().paragraphRanges();
    // The index may be written only when someone will be told: an index left here would mark a
    // paragraph as pressed with nobody to clear it. The tap that follows shows that the cell still
    // sends what this owner does answer.
    ui::test::longPress(cell->contentView(), 0.8, onCharacter(cell, ranges[0].location + 1));
    ui::test::tap(cell->contentView(), onCharacter(cell, ranges[2].location));
    EXPECT_EQ(floor->longPressIndex, VZFeedDetailData::NoLongPress);
    EXPECT_EQ(owner.users, QStringList{"100"});
}

TEST_F(VZFeedCommentCellTest, TheHighlightPaintsThePressedParagraphAndTheBand)
{
    auto floor = floorCellFloor({.pictures = 2, .shown = 2, .count = "2"});
    VZFeedCommentCell *cell = show(floor);
    // A paragraph points to its box by index, and a negative index means no box. That case gives
    // an invalid colour, which differs from the highlight and so counts as not highlighted.
    auto background = [&](int paragraph) {
        const auto &text = cell->coreTextView()->richText();
        const auto &p = text.paragraphs()[size_t(paragraph)];
        return p.box >= 0 ? text.boxes()[size_t(p.box)].background : QColor();
    };
    const QColor b8 = tableColor(false, "B8");
    // The index has to be set first, because setIshighlighted reads it to choose what to paint.
    // For the floor itself that is its text and the band behind the pictures.
    floor->longPressIndex = VZFeedDetailData::FloorLongPress;
    cell->setIshighlighted(true);
    EXPECT_EQ(kxconfig::configBackground(cell->imageSubView()), "B8");
    EXPECT_FALSE(cell->imageSubView()->isHidden());
    EXPECT_EQ(background(0), b8) << "the floor's text";

    // Moves the mark from the floor to the second sub-comment without switching off in between, so
    // the floor's text has to lose its highlight by the same call.
    floor->longPressIndex = 1;
    cell->setIshighlighted(true);
    EXPECT_EQ(kxconfig::configBackground(cell->imageSubView()), "B2");
    EXPECT_NE(background(0), b8);

    cell->setIshighlighted(false);
    // Switching off also forgets which paragraph was pressed, so a later highlight needs a new
    // index.
    EXPECT_EQ(floor->longPressIndex, VZFeedDetailData::NoLongPress);
    EXPECT_EQ(kxconfig::configBackground(cell->imageSubView()), "");
    // Goes through all the paragraphs, as the highlight was on the floor's text first and on a
    // sub-comment after.
    for (size_t i = 0; i < cell->coreTextView()->richText().paragraphs().size(); ++i)
        EXPECT_NE(background(int(i)), b8) << i;

    // saveData gives back the floor just shown, and -1 marks the floor itself as pressed. The cell
    // is the one that had pictures a moment ago, so the band must not return from then.
    show(floorCellFloor({.shown = 1, .count = "1"}), cell)->saveData()->longPressIndex = -1;
    cell->setIshighlighted(true);
    EXPECT_TRUE(cell->imageSubView()->isHidden()) << "no band without pictures";
}

TEST_F(VZFeedCommentCellTest, TheMoreLineAnimatesWhileLoadingAndStopTimerRestoresIt)
{
    VZFeedCommentCell *cell = show(floorCellFloor({.shown = 4, .count = "9"}));
    ASSERT_NE(cell->moreLink(), nullptr);
    // A cell that has never loaded anything can still be paused and resumed, for which it must
    // neither fail nor create a timer.
    cell->pauseTimer();
    cell->resumeTimer();
    EXPECT_EQ(cell->infoTimer(), nullptr) << "no timer before the first start";

    cell->timerStart();
    ASSERT_NE(cell->infoTimer(), nullptr);
    EXPECT_EQ(cell->infoTimer()->interval(), 330);
    EXPECT_TRUE(cell->infoTimer()->repeats());
    // Set by timerStart itself; waiting for the first tick would leave the old title for another
    // 330 milliseconds.
    EXPECT_EQ(cell->moreLink()->title(ui::ControlStateNormal), "加载中.") << "the first step at once";
    EXPECT_EQ(kxconfig::configNText(cell->moreLink()), "T2");
    EXPECT_TRUE(cell->infoArrow()->isHidden());
    QStringList seen{"加载中."};
    // Notes a title only when it differs from the last one, so the number of polls does not
    // matter. Three changes at 330 milliseconds take about a second, well inside the limit of
    // five, and the fourth title shows the dots starting over.
    ui::test::runUntil([&] {
        const QString title = cell->moreLink()->title(ui::ControlStateNormal);
        if (seen.last() != title)
            seen << title;
        return seen.size() >= 4;
    }, 5000);
    EXPECT_EQ(seen, (QStringList{"加载中.", "加载中..", "加载中...", "加载中."}));

    cell->pauseTimer();
    // Pausing stops the ticks but keeps the timer, so resumeTimer has something to go on with.
    EXPECT_FALSE(cell->infoTimer()->isActive());
    cell->resumeTimer();
    EXPECT_TRUE(cell->infoTimer()->isActive());

    cell->stopTimer();
    EXPECT_FALSE(cell->infoTimer()->isActive()) << "paused, kept for the next start";
    // A timer made invalid could not run again; stopTimer therefore only pauses it, and the next
    // start is checked below against the same pointer.
    EXPECT_TRUE(cell->infoTimer()->isValid());
    const QString title = "更多5条评论";
    // Stopping works the number out again from the floor: nine in all less the four shown.
    EXPECT_EQ(cell->moreLink()->title(ui::ControlStateNormal), title);
    // After a stop the button shrinks to its title, unlike the first layout, which makes it as
    // wide as the text column and 25 high.
    EXPECT_EQ(cell->moreLink()->frame().size, ui::TextMeasure::size(title, ui::Font::systemFont(13), ui::Size(300, 15)));
    EXPECT_EQ(kxconfig::configNText(cell->moreLink()), "T5");
    ASSERT_NE(cell->infoArrow(), nullptr);
    EXPECT_FALSE(cell->infoArrow()->isHidden()) << "not all sub-comments are shown";

    fnd::Timer *timer = cell->infoTimer();
    // A second start must not make another timer, or two would step the dots at once.
    cell->timerStart();
    EXPECT_EQ(cell->infoTimer(), timer) << "the same timer resumes";
    EXPECT_TRUE(timer->isActive());

    // Every sub-comment shown: the arrow goes.
    show(floorCellFloor({.shown = 5, .count = "5"}), cell);
    ASSERT_NE(cell->moreLink(), nullptr);
    cell->stopTimer();
    // Five records of five in a collapsed floor still leave a more line, and stopping the
    // animation titles it with 1.
    EXPECT_EQ(cell->moreLink()->title(ui::ControlStateNormal), "更多1条评论");
    EXPECT_EQ(cell->infoArrow(), nullptr);
}

TEST_F(VZFeedCommentCellTest, DeletingTheFloorAsksFirst)
{
    auto floor = floorCellFloor({});
    VZFeedCommentCell *cell = show(floor);
    EXPECT_EQ(cell->garbage()->tag(), 100);
    struct Case {
        int tag;
        const char *button;
        bool sent;
    };
    // Both 100 and 350 ask about the floor and, once confirmed, are reported with the same tag
    // "100". Cancelling must send nothing.
    const Case cases[] = {{100, "确定", true}, {100, "取消", false}, {350, "确定", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        recorder.calls.clear();
        cell->Contentdele(c.tag);
        KXAlertView *alert = alertOn(window);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->titleLabel()->text(), "确定删除此楼？");
        EXPECT_EQ(alert->messageLabel(), nullptr);
        ASSERT_EQ(alert->buttons().size(), 2);
        EXPECT_EQ(alert->buttons()[0]->title(ui::ControlStateNormal), "取消");
        // The alert puts cancel first, so index 0 cancels and index 1 confirms.
        ui::test::tap(alert->buttons()[QString(c.button) == "取消" ? 0 : 1]);
        // The alert may need some turns of the event loop to leave, so the test waits for it. The
        // pointer found above must not be used after this, and an alert still up would be found by
        // the next case.
        ui::test::runUntil([&] { return alertOn(window) == nullptr; });
        EXPECT_EQ(alertOn(window), nullptr);
        if (!c.sent) {
            EXPECT_TRUE(recorder.calls.empty());
            continue;
        }
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].what, "delete");
        EXPECT_EQ(recorder.calls[0].text, "100");
        EXPECT_EQ(recorder.calls[0].comment, nullptr);
        // The very floor that was shown, compared by address, has to come with the report.
        EXPECT_EQ(recorder.deletedFloor, floor);
    }
    // A tag that belongs to neither of the two controls brings up no alert at all.
    cell->Contentdele(101);
    EXPECT_EQ(alertOn(window), nullptr) << "only the floor's own control asks";

    // Made visible first, so that the tap can reach the button.
    cell->garbage()->setHidden(false);
    ui::test::tap(cell->garbage());
    ASSERT_NE(alertOn(window), nullptr) << "the delete button asks as well";
    // Cancels, so that no alert is left on the window when the test ends.
    ui::test::tap(alertOn(window)->buttons()[0]);
}

TEST_F(VZFeedCommentCellTest, ASwitchOfThemeRebuildsTheRichText)
{
    auto floor = floorCellFloor({.shown = 1, .count = "1"});
    VZFeedCommentCell *cell = show(floor);
    // Reads the colour of the first character. An empty text has no character 0 to ask about, so
    // it gives an invalid colour, which lets the polling below go on.
    auto textColour = [&] {
        return cell->coreTextView()->richText().string().isEmpty()
                   ? QColor()
                   : cell->coreTextView()->richText().attributedString().attributesAt(0).foregroundColor.value_or(QColor());
    };
    const QColor day = textColour();
    EXPECT_EQ(day, tableColor(false, "T3")) << "the floor's text";
    // A guarded pointer turns null when its view is destroyed. A plain one could equal the new
    // view if that were given the same address, and the comparison would then fail by chance.
    const QPointer<ui::RichTextView> before(cell->coreTextView());
    manager->switchToTheme(KXThemeTypeNight);
    // Waits for the colour instead of reading it at once, so the test also holds if the rebuild
    // comes later through the event loop.
    ui::test::runUntil([&] { return textColour() == tableColor(true, "T3"); });
    EXPECT_EQ(textColour(), tableColor(true, "T3"));
    EXPECT_NE(cell->coreTextView(), before.data()) << "a fresh text view";
    // The rebuild replaces the view but must keep the same floor.
    EXPECT_EQ(cell->saveData(), floor);
    manager->switchToTheme(KXThemeTypeDay);
}

// A cell keeps its text view and attachment views from row to row: a floor
// shown after another keeps nothing of it, and showing floors again and
// again leaves no views behind.
TEST_F(VZFeedCommentCellTest, ARowShowingAnotherFloorKeepsNothingOfTheLastOne)
{
    // The first floor has faces, sub-comments and a more line with its arrow, the second only
    // words, so whatever is carried over shows up at once.
    const auto busy = floorCellFloor({.content = QStringLiteral("图[微笑]和[可爱]"), .shown = 4, .count = "9"});
    const auto plain = floorCellFloor({.content = QStringLiteral("沙发")});
    VZFeedCommentCell *cell = show(busy);
    const QPointer<ui::RichTextView> text(cell->coreTextView());
    auto viewsOnText = [&] {
        return ui::test::findViews(cell->coreTextView(), [](ui::View *) { return true; }).size();
    };
    // Taken from a cell that has shown one floor only, as the number to come back to after many
    // changes.
    const size_t busyViews = viewsOnText();
    ASSERT_NE(cell->moreLink(), nullptr);

    // Both the link and the arrow must read as null now, since a pointer kept from the last floor
    // would refer to a view that is no longer in use.
    show(plain, cell);
    EXPECT_EQ(cell->coreTextView(), text.data()) << "the same text view";
    EXPECT_EQ(cell->moreLink(), nullptr);
    EXPECT_EQ(cell->infoArrow(), nullptr) << "the last floor's arrow went";
    const auto custom = cell->coreTextView()->contentView()->customViews();
    // One view for an attachment and one for a link, and no more: a view left from the busy floor
    // would make the number too large.
    EXPECT_EQ(custom.size(), cell->coreTextView()->layoutFrame().attachmentFrames().size() +
                                 cell->coreTextView()->layoutFrame().linkRuns().size());
    // Looks from the other side: a view could have left the list and still be on screen as a child
    // of the content view.
    for (ui::View *child : cell->coreTextView()->contentView()->subviews())
        EXPECT_NE(std::find(custom.begin(), custom.end(), child), custom.end()) << "only this floor's views";

    // Ten changes of floor ending on the busy one, so the number of views can be compared with the
    // first. A single view left behind at each change would already add ten.
    for (int i = 0; i < 5; ++i) {
        show(plain, cell);
        show(busy, cell);
    }
    // Lets events queued by these changes arrive before the views are counted.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(viewsOnText(), busyViews) << "the views are reused, none pile up";
    ASSERT_NE(cell->moreLink(), nullptr);
    // The line must be built afresh for the floor on show: nine less four again, with its arrow
    // visible.
    EXPECT_EQ(cell->moreLink()->title(ui::ControlStateNormal), "更多5条评论");
    ASSERT_NE(cell->infoArrow(), nullptr);
    EXPECT_FALSE(cell->infoArrow()->isHidden());
    // The reused link has to be back among the text's own views; one that was only remembered
    // would have a title but not be seen.
    EXPECT_EQ(cell->moreLink()->superview(), cell->coreTextView()->contentView());
}
