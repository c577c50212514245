/*
 * Tests how rich text read from HTML is measured, drawn and tapped. HTML becomes a text object, a
 * layout sets it at a width and line limit, and a view shows that layout and asks its delegate for
 * the views that stand over attachments and links. The layout tests query the layout alone; the
 * view tests go through a recording delegate whose lists give the expected frames and order. The
 * delegate is set before the text, because setting the text already asks it for views. Several
 * tests index paragraphs, attachments and links by number, so they depend on the order in the
 * shared HTML fixtures.
 */
#include "ControlsTestSupport.h"
#include "RichTextFixtures.h"
#include "TextTestSupport.h"

#include "ui/richtext/HtmlRichTextReader.h"
#include "ui/richtext/LinkButton.h"
#include "ui/richtext/RichTextContentView.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"
#include "ui/richtext/RichTextViewDelegate.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The floor cell's width on a 375-point screen.
constexpr double kRichTextFloorWidth = 320;

// The default background is the colour that the tap test later looks for beside the mark, so
// changing it here means changing that check too.
ui::RichText floorText(const QString &secondBackground = QStringLiteral("#ffeecc"))
{
    return ui::HtmlRichTextReader::read(richtext_test::floorHtml(secondBackground).toUtf8());
}

// Answers every attachment with a green view over its frame and every link
// run with a link button, and remembers what it was asked.
class RecordingRichTextDelegate : public ui::RichTextViewDelegate {
public:
    // The view takes exactly the frame it was asked for, so a test can find it in a rendered image
    // by the recorded frame alone.
    ui::View *viewForAttachment(ui::RichTextContentView &, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                const ui::Rect &frame) override
    {
        attachments.push_back({attachment->attribute("type"), frame});
        auto *view = new ui::View(frame);
        view->setBackgroundColor(QColor(0, 200, 0));
        return view;
    }
    // The button carries a picture of the run's own text, drawn by the content view, so it looks
    // like the text it covers. The minimum hit size widens only the area that answers touches; the
    // button's frame stays the run's frame.
    ui::View *viewForLink(ui::RichTextContentView &view, const ui::RichTextLinkRun &run) override
    {
        links.push_back(run);
        auto *button = new ui::LinkButton(run.frame, run.url, run.identifier);
        button->setMinimumHitSize({25, 25});
        button->setImage(view.imageForFrame(run.frame), ui::ControlStateNormal);
        return button;
    }
    // Entries are added in the order of the requests and are not cleared on a new layout. Tests
    // can therefore use fixed indexes for the first layout and back() for the latest request.
    std::vector<std::pair<QString, ui::Rect>> attachments;
    std::vector<ui::RichTextLinkRun> links;
};

} // namespace

// The floor has six paragraphs: its text, the picture, the divider, two sub-comments and the more
// line. A placeholder is two characters long because it holds one object character and the line
// end that closes its paragraph.
TEST(RichTextLayoutTest, FloorParagraphsComeInTheBuildersOrderWithTwoCharacterPlaceholders)
{
    const ui::RichTextLayout layout(floorText(), kRichTextFloorWidth);
    const auto ranges = layout.paragraphRanges();
    ASSERT_EQ(ranges.size(), 6u);
    std::vector<int> lengths;
    for (const ui::TextRange &r : ranges)
        lengths.push_back(r.length);
    EXPECT_EQ(lengths[1], 2) << "picture placeholder";
    EXPECT_EQ(lengths[2], 2) << "divider placeholder";
    EXPECT_EQ(lengths[5], 2) << "more line";
    EXPECT_GT(lengths[3], 2);
    // Comparing each start with the previous end rules out both gaps and overlaps between
    // paragraphs. The check after the loop ties the last end to the text's length, so no
    // characters are left over behind the last paragraph.
    for (size_t i = 1; i < ranges.size(); ++i)
        EXPECT_EQ(ranges[i].location, ranges[i - 1].end()) << "paragraphs cover the text in order";
    EXPECT_EQ(ranges.back().end(), layout.text().length());
}

TEST(RichTextLayoutTest, AttachmentsAndLinkRunsAreFramedWhereTheyAreSet)
{
    const ui::RichTextLayout layout(floorText(), kRichTextFloorWidth);
    const auto frames = layout.attachmentFrames();
    ASSERT_EQ(frames.size(), 4u);
    // The expected attachments stand in text order, since the loop pairs them with the layout's
    // frames by index. A new attachment in the fixture needs its row at the matching place.
    struct Case {
        const char *type;
        ui::Size size;
    } cases[] = {{"imageView", {45, 94}}, {"good", {45, 15}}, {"", {25, 15}}, {"moreInfomation", {300, 1}}};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].attachment->attribute("type"), cases[i].type);
        EXPECT_EQ(frames[i].frame.size, cases[i].size) << i;
        // An attachment's index points at the object replacement character that stands for it in
        // the string, so text offsets and attachment indexes can be used together.
        EXPECT_EQ(layout.text().string()[frames[i].index], QChar(0xFFFC));
    }
    EXPECT_NEAR(frames[0].frame.x(), 0, 0.5) << "left-aligned at the column's start";
    // The column is 320 wide and the body's padding takes 10 on the right, so the divider should
    // end at 310, give or take one point.
    EXPECT_NEAR(frames[1].frame.maxX(), kRichTextFloorWidth - 10, 1) << "right-aligned inside the body's padding";
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i].frame.y(), frames[i - 1].frame.maxY() - 0.01) << "stacked top-down";

    const auto runs = layout.linkRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].url, "1001");
    EXPECT_EQ(runs[1].url, "1002");
    EXPECT_EQ(runs[2].url, "1001");
    // The first and third runs lead to the same url, so the url cannot tell them apart; the
    // identifier can.
    EXPECT_NE(runs[0].identifier, runs[2].identifier);
    // An attachment set inside a link belongs to that link's run, so the run's frame has to cover
    // the attachment as well as the glyphs.
    EXPECT_TRUE(runs[1].frame.contains(frames[2].frame.center()))
        << "the floor-owner mark sits inside the name's link run";
    EXPECT_LT(runs[1].frame.maxX(), runs[2].frame.x()) << "userA before userB on one line";
}

TEST(RichTextLayoutTest, ClosestIndexAndCaretFindTheParagraphsUnderAPoint)
{
    const ui::RichTextLayout layout(floorText(), kRichTextFloorWidth);
    const auto ranges = layout.paragraphRanges();
    const auto frames = layout.attachmentFrames();
    const QString s = layout.text().string();
    // This caret serves only to find the height of the sub-comment's line; the points below take
    // its middle so that they fall on that line.
    const ui::Rect firstComment = layout.caretRect(ranges[3].location + 1);

    // Points outside the text still get an index: above it the first paragraph answers, below it
    // the last, and beside a line the paragraph of that line.
    struct Case {
        const char *desc;
        ui::Point point;
        int paragraph;
    } cases[] = {
        {"above the text", {5, -20}, 0},
        {"on the floor's text", {20, 5}, 0},
        {"on the picture placeholder", frames[0].frame.center(), 1},
        {"right of the first sub-comment", {kRichTextFloorWidth - 1, firstComment.midY()}, 3},
        {"below everything", {5, layout.size().height + 50}, 5},
    };
    for (const auto &c : cases) {
        const int index = layout.closestCharacterIndex(c.point);
        EXPECT_TRUE(ranges[size_t(c.paragraph)].contains(index)) << c.desc << ": " << index;
    }
    // The answer is the index of the line end itself, the last one inside the paragraph. One more
    // would be the start of the next paragraph, and the caret would jump down a line. With a
    // paragraph at 10 of length 8, the expected index is 17, not 18.
    EXPECT_EQ(layout.closestCharacterIndex({kRichTextFloorWidth - 1, firstComment.midY()}), ranges[3].end() - 1)
        << "past a line's end: before its line end";
    const int onSecond = layout.closestCharacterIndex({2, firstComment.midY()});
    EXPECT_EQ(onSecond, ranges[3].location) << "before the first character's middle";

    const ui::Rect dividerCaret = layout.caretRect(frames[1].index);
    EXPECT_DOUBLE_EQ(dividerCaret.y(), frames[1].frame.y()) << "the caret at an object is as tall as the object";
    EXPECT_DOUBLE_EQ(dividerCaret.height(), 15);
    // The index comes from searching the fixture's words, and indexOf gives -1 when they are
    // absent, so these words must stay in the floor's HTML.
    const ui::Rect textCaret = layout.caretRect(int(s.indexOf("第一条")));
    EXPECT_GT(textCaret.height(), 10);
    EXPECT_LT(layout.caretRect(ranges[3].location).x(), textCaret.x());
    // A layout without text has no character to be closest to, so it reports NotFound rather than
    // index 0.
    EXPECT_EQ(ui::RichTextLayout().closestCharacterIndex({1, 1}), ui::TextRange::NotFound);
}

TEST(RichTextLayoutTest, BoxesLineHeightsAndTheLineLimitDecideTheSize)
{
    // A line count of 0 means no limit. Only the height is returned, so the expectations can be
    // written as a plain paragraph plus the extra space that its boxes add.
    auto height = [](const QString &html, double width = 200, int lines = 0) {
        return ui::RichTextLayout(ui::HtmlRichTextReader::read(html), width, lines).size().height;
    };
    const double plain = height("<p style=\"font-size:20px\">x</p>");
    EXPECT_NEAR(height("<p style=\"font-size:20px;line-height:2\">x</p>"), 40, 0.01) << "line box 2 x 20";
    // Padding of 10 counts above and below, which makes 20, and the margins add 5 above and 7
    // below, which makes 12.
    EXPECT_NEAR(height("<p style=\"font-size:20px;padding:10px;margin:5px 0 7px 0\">x</p>"), plain + 20 + 12, 0.01);
    // The outer box adds 4 above and 4 below, and the inner paragraph's bottom margin adds 10, so
    // the result is 18 more than the plain paragraph. The margin is written without a unit and
    // still counts as 10 points.
    EXPECT_NEAR(height("<div style=\"padding:4px\"><p style=\"font-size:20px;margin:0 0 10 0\">x</p></div>"),
                plain + 8 + 10, 0.01)
        << "margins and padding of nested boxes add up";

    // Seven characters repeated 40 times give 280. To fit in two lines, 140 of them would have to
    // stand within 200 points, so the limit is sure to cut the text.
    const QString longText = "<p>" + QString("很长的评论内容").repeated(40) + "</p>";
    const ui::RichText text = ui::HtmlRichTextReader::read(longText);
    const ui::RichTextLayout limited(text, 200, 2);
    EXPECT_TRUE(limited.isTruncated());
    EXPECT_LT(limited.size().height, ui::RichTextLayout(text, 200).size().height);
    EXPECT_FALSE(ui::RichTextLayout(text, 200).isTruncated());
    EXPECT_LE(ui::RichTextLayout(text, 200).size().width, 200);
}

TEST(RichTextViewTest, LayingOutAsksTheDelegateForEveryAttachmentAndLinkAndReplacesTheOldViews)
{
    RecordingRichTextDelegate delegate;
    // A height of 1 is enough to start with, because the text is laid out by width and the content
    // size then tells the height it needs.
    ui::RichTextView view(ui::Rect(0, 0, kRichTextFloorWidth, 1));
    view.setScrollEnabled(false);
    view.setDelegate(&delegate);
    view.setRichText(floorText());

    ASSERT_EQ(delegate.attachments.size(), 4u);
    EXPECT_EQ(delegate.attachments[1].first, "good");
    ASSERT_EQ(delegate.links.size(), 3u);
    const auto &custom = view.contentView()->customViews();
    // Four attachment views and three link buttons make seven.
    ASSERT_EQ(custom.size(), 7u);
    EXPECT_EQ(custom[0]->frame(), delegate.attachments[0].second);
    EXPECT_EQ(view.contentSize().height, view.layoutFrame().size().height);
    EXPECT_EQ(view.suggestedSizeForWidth(kRichTextFloorWidth), view.layoutFrame().size());

    const ui::TextRange comment = view.layoutFrame().paragraphRanges()[3];
    const ui::Rect caret = view.caretRectForIndex(comment.location + 1);
    EXPECT_GT(caret.y(), delegate.attachments[1].second.maxY()) << "the sub-comment sits below the divider";
    // One point right of the caret is still before the middle of the character that follows, so
    // the closest index is the caret's own. Further right the answer would move on to the next
    // index.
    EXPECT_EQ(view.closestCursorIndexToPoint({caret.x() + 1, caret.midY()}), comment.location + 1);

    // The pointer is taken out of the list before the new text replaces the list's contents. The
    // check below calls through it, so it counts on the old view being detached but not yet
    // deleted when setRichText returns.
    const QPointer<ui::View> old = custom[0].data();
    view.setRichText(ui::HtmlRichTextReader::read(QStringLiteral("<a href=\"more\">更多</a>")));
    EXPECT_EQ(old->superview(), nullptr) << "the previous layout's views leave";
    EXPECT_EQ(view.contentView()->customViews().size(), 1u);
    // The list still holds the three links of the floor, so the new request is the last entry.
    EXPECT_EQ(delegate.links.back().url, "more");

    view.setNumberOfLines(1);
    EXPECT_EQ(view.contentView()->numberOfLines(), 1) << "the line limit lives on the content view";
}

TEST(RichTextViewTest, DrawsGlyphColoursBoxBackgroundsAndTheDelegatesViews)
{
    RecordingRichTextDelegate delegate;
    ui::RichTextView view(ui::Rect(0, 0, 300, 10));
    view.setDelegate(&delegate);
    view.setRichText(ui::HtmlRichTextReader::read(richtext_test::hotCommentHtml()));
    // The view starts 10 points high, so it is grown to the measured height before drawing;
    // otherwise the samples near the bottom would lie outside the picture. The width stays at 300,
    // which keeps the line breaks as they were.
    view.setFrame(ui::Rect(0, 0, 300, view.contentSize().height));
    const QImage image = ui::test::render(&view);
    // Setting the variable to a folder saves the picture for looking at by eye; the checks below
    // do not depend on it.
    if (qEnvironmentVariableIsSet("RICHTEXT_SHOTS"))
        ui::test::savePng(image, qEnvironmentVariable("RICHTEXT_SHOTS") + "/hot-comment.png");
    const auto &layout = view.layoutFrame();
    const auto ranges = layout.paragraphRanges();

    const ui::Rect firstLine = layout.caretRect(0);
    const QRect glyphs(0, int(firstLine.y()), 30, int(firstLine.height()));
    EXPECT_LT(text_test::colorDistance(text_test::inkColor(image, glyphs), QColor(0xcc, 0, 0)), 40)
        << "the comment's glyphs in its colour";

    const ui::Rect nameLine = layout.caretRect(ranges[1].location);
    // Five points above the name's line is still inside the box but above its text, so the pixel
    // shows the bare background. The box's green is 255 and the delegate's views are 200, so an
    // exact comparison tells the two apart.
    EXPECT_EQ(image.pixelColor(3, int(nameLine.y()) - 5), QColor(0, 255, 0)) << "the quote box's padding";
    EXPECT_EQ(image.pixelColor(296, int(layout.size().height) - 3), QColor(0, 255, 0)) << "down to its bottom";
    EXPECT_EQ(image.pixelColor(290, int(firstLine.midY())).alpha(), 0) << "the comment itself has no background";

    ASSERT_EQ(delegate.attachments.size(), 3u) << "the emoji and the two quote marks";
    for (const auto &[type, frame] : delegate.attachments)
        EXPECT_EQ(image.pixelColor(int(frame.midX()), int(frame.midY())), QColor(0, 200, 0)) << type.toStdString();
    EXPECT_EQ(delegate.attachments[1].second.size, ui::Size(22, 12));
    EXPECT_LT(delegate.attachments[1].second.maxX(), delegate.links[0].frame.x() + 0.5)
        << "the link follows the opening quote mark";
}

// No delegate and no window are needed here: the content view has a height of 0 and still draws a
// part of its layout into an image.
TEST(RichTextViewTest, AFrameRendersWithItsLinksNormalOrHighlighted)
{
    ui::RichTextContentView view(ui::Rect(0, 0, 300, 0));
    view.setRichText(ui::HtmlRichTextReader::read(richtext_test::floorHtml()));
    const ui::RichTextLinkRun run = view.layoutFrame().linkRuns().front();

    ui::RichTextDrawingOptions highlighted;
    highlighted.highlightLinks = true;
    highlighted.linkHighlightColor = QColor(0, 0, 0, 128);
    const QImage normal = view.imageForFrame(run.frame, {}, 1).qimage();
    const QImage pressed = view.imageForFrame(run.frame, highlighted, 1).qimage();
    // The image's size is rounded up so that no part of the run is cut off. Rounding comes after
    // scaling: a run 12.3 wide gives 13 pixels at scale 1 and, from 24.6, 25 pixels at scale 2,
    // not 26.
    ASSERT_EQ(normal.size(), QSize(int(std::ceil(run.frame.width())), int(std::ceil(run.frame.height()))));

    EXPECT_LT(text_test::colorDistance(text_test::inkColor(normal, normal.rect()), QColor(0, 0, 0xcc)), 40)
        << "the link's glyphs in the link colour";
    EXPECT_EQ(normal.pixelColor(0, 0).alpha(), 0) << "no backdrop while not pressed";
    // The corner pixel holds no glyph, so its alpha comes from the highlight alone. The 128 of the
    // colour may shift by a step or two in blending.
    EXPECT_NEAR(pressed.pixelColor(0, 0).alpha(), 128, 2) << "the highlight under the whole run";

    const QImage twice = view.imageForFrame(run.frame, {}, 2).qimage();
    EXPECT_EQ(twice.width(), int(std::ceil(run.frame.width() * 2)));
}

TEST(RichTextViewTest, ALinkButtonAnswersTouchesOverItsMinimumHitSize)
{
    ui::LinkButton button(ui::Rect(50, 50, 10, 8), "1001", "id-1");
    EXPECT_EQ(button.url(), "1001");
    EXPECT_EQ(button.identifier(), "id-1");
    EXPECT_TRUE(button.pointInside({9, 7}));
    EXPECT_FALSE(button.pointInside({-1, 4})) << "no minimum: the bounds only";

    button.setMinimumHitSize({25, 25});
    // The 10 by 8 button lacks 15 points in width and 17 in height, shared equally between the
    // sides. In its own coordinates it answers from -7.5 to 17.5 across and from -8.5 to 16.5
    // down; the cases lie just inside and just outside those four edges.
    struct Case {
        ui::Point point;
        bool inside;
    } cases[] = {{{-7, 4}, true}, {{-8, 4}, false}, {{16.9, 4}, true}, {{17.6, 4}, false},
                 {{5, -8}, true}, {{5, -9}, false}, {{5, 16}, true},   {{5, 16.6}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(button.pointInside(c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_EQ(button.hitRect(), ui::Rect(-7.5, -8.5, 25, 25));

    ui::LinkButton big(ui::Rect(0, 0, 40, 30));
    big.setMinimumHitSize({25, 25});
    EXPECT_EQ(big.hitRect(), big.bounds()) << "a larger button keeps its bounds";
}

TEST(RichTextViewTest, ATapBesideAShortLinkReachesItsButtonThroughTheView)
{
    controls_test::ScreenFixture screen;
    RecordingRichTextDelegate delegate;
    auto *view = screen.add(new ui::RichTextView(ui::Rect(55, 50, kRichTextFloorWidth, 1)));
    view->setScrollEnabled(false);
    view->setDelegate(&delegate);
    view->setRichText(floorText());
    // The view must reach its full height before the taps, as a touch has to land inside the view
    // to be passed on to its buttons. At x 55 its 320 points end at 375, the screen's right edge.
    view->setFrame(ui::Rect(55, 50, kRichTextFloorWidth, view->contentSize().height));
    const QImage shown = ui::test::render(view);
    if (qEnvironmentVariableIsSet("RICHTEXT_SHOTS"))
        ui::test::savePng(shown, qEnvironmentVariable("RICHTEXT_SHOTS") + "/floor.png");
    const ui::Rect mark = delegate.attachments[2].second;
    ASSERT_EQ(mark.size, ui::Size(25, 15));
    EXPECT_EQ(shown.pixelColor(int(mark.midX()), int(mark.midY())), QColor(0, 200, 0))
        << "the floor-owner mark inside the highlighted sub-comment's link shows over its button";
    // The sample lies eight points left of the mark and one below it, away from the delegate's
    // green, where only the default background passed by floorText is left.
    EXPECT_EQ(shown.pixelColor(int(mark.x()) - 8, int(mark.maxY()) + 1), QColor(0xff, 0xee, 0xcc))
        << "beside it, the paragraph's highlight";

    QStringList tapped;
    std::vector<ui::LinkButton *> buttons;
    // The list mixes attachment views with link buttons. The cast gives null for the others, so
    // only buttons get a target, still in the order of the link runs.
    for (const QPointer<ui::View> &v : view->contentView()->customViews())
        if (auto *button = qobject_cast<ui::LinkButton *>(v.data())) {
            button->addTarget(ui::TouchUpInside, nullptr, [&tapped, button] { tapped << button->url(); });
            buttons.push_back(button);
        }
    ASSERT_EQ(buttons.size(), 3u);
    ui::LinkButton *target = buttons[2]; // the reply's "甲", in the middle of its line
    const double midY = target->bounds().height() / 2;
    // The taps need a link narrower than the minimum. At a width of 16 the touch area reaches 4.5
    // points past each side: the taps at -3 and 18 hit, while the last one, at -7.5, misses by 3
    // points.
    ASSERT_LT(target->bounds().width(), 25);

    ui::test::tap(target, ui::Point(-3, midY));
    EXPECT_EQ(tapped, QStringList{"1001"}) << "a tap left of the glyph, inside the minimum hit size";
    ui::test::tap(target, ui::Point(target->bounds().width() + 2, midY));
    EXPECT_EQ(tapped, (QStringList{"1001", "1001"}));
    ui::test::tap(target, ui::Point(-(25 - target->bounds().width()) / 2 - 3, midY));
    EXPECT_EQ(tapped.size(), 2) << "further off it is text, not the link";
}

// A layout made beforehand (the one a record was measured with) stands in
// for laying the text out only when it is of the same text at the view's
// width and line limit; the view's own measure at another width is fresh.
TEST(RichTextViewTest, AReadyLayoutServesOnlyForItsTextWidthAndLineLimit)
{
    const ui::RichText text = floorText();
    const ui::RichText other = ui::HtmlRichTextReader::read(QStringLiteral("<p>别的文字</p>"));
    // The flag tells whether the view should take over the ready layout; the other checks must
    // hold either way, since a refused layout is simply replaced by a new one.
    struct Case {
        const char *desc;
        ui::RichTextLayout ready;
        int lines;
        bool used;
    };
    const Case cases[] = {
        {"its own", ui::RichTextLayout(text, kRichTextFloorWidth), 0, true},
        {"another width", ui::RichTextLayout(text, 200), 0, false},
        {"another text", ui::RichTextLayout(other, kRichTextFloorWidth), 0, false},
        {"another line limit", ui::RichTextLayout(text, kRichTextFloorWidth), 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        RecordingRichTextDelegate delegate;
        ui::RichTextView view(ui::Rect(0, 0, kRichTextFloorWidth, 1));
        view.setDelegate(&delegate);
        // The limit is set before the text, so it is already in force when the ready layout is
        // compared with it. In the last case the layout was made without a limit and the view
        // wants one line, so it is refused.
        view.setNumberOfLines(c.lines);
        view.setRichText(text, c.ready);
        const ui::RichTextLayout fresh(text, kRichTextFloorWidth, c.lines);
        EXPECT_EQ(view.layoutFrame().width(), kRichTextFloorWidth);
        EXPECT_EQ(view.layoutFrame().maximumLines(), c.lines);
        EXPECT_EQ(view.layoutFrame().text().string(), text.string());
        EXPECT_EQ(view.layoutFrame().size(), fresh.size());
        EXPECT_EQ(view.layoutFrame().paragraphRanges(), fresh.paragraphRanges());
        EXPECT_EQ(view.contentSize().height, fresh.size().height);
        EXPECT_EQ(delegate.attachments.size(), fresh.attachmentFrames().size()) << "the views of the shown layout";
        // A picture drawn by the ready layout is the one it keeps.
        const ui::Rect run = ui::RichTextLayout(text, kRichTextFloorWidth).linkRuns().front().frame;
        // Copies of a QImage that share pixels have the same cache key, while two separate
        // drawings differ even if they look alike. Equal keys therefore show that the view and the
        // ready layout use the same kept picture, which looks and sizes alone could not prove.
        EXPECT_EQ(view.contentView()->imageForFrame(run).qimage().cacheKey() ==
                      c.ready.imageForFrame(run).qimage().cacheKey(),
                  c.used);
        EXPECT_EQ(view.suggestedSizeForWidth(200), ui::RichTextLayout(text, 200, c.lines).size());
    }
}
