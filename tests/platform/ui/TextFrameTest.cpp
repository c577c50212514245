/*
 * Lays text out in rectangles and in outlines with holes, then checks where the lines fall, which
 * characters they take and how points map back to characters. Much of it uses one mixed Chinese
 * and English passage, so line breaks are tested in both scripts. A frame is built from the text,
 * an area and an optional start index; its lines, used size and visible range are then read, and
 * two tests also draw it and look at the pixels. Expected positions come mainly from the frame's
 * own metrics, so they do not depend on the exact fonts installed.
 */
#include "TextTestSupport.h"

#include "ui/text/Font.h"
#include "ui/text/TextFrame.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <functional>

using namespace ui;
using text_test::colorDistance;
using text_test::inkColor;

namespace {

// Holds no line break, so it is a single paragraph. The truncation test counts on that when it
// expects three lines from three paragraphs.
const QString kProse = QStringLiteral(
    "排位赛 season notes: the jungle path opens at two minutes, 打野 should take the river crab first, "
    "then gank the middle lane while the enemy support is still buying wards at the shop. "
    "中路对线期间注意兵线位置，不要越塔。");

// The passage in the system font at the given size, with any further attributes, such as a
// paragraph style, merged in.
AttributedString prose(double size = 14, const TextAttributes &extra = {})
{
    TextAttributes attributes{.font = Font::systemFont(size)};
    attributes.merge(extra);
    return AttributedString(kProse, attributes);
}

// QPainterPath fills by the odd-even rule unless told otherwise, so the inner rectangle, covered
// twice, becomes a hole. The hole has to lie within the outer rectangle: a part sticking out would
// be added to the area instead.
QPainterPath rectWithHole(const Rect &outer, const Rect &hole)
{
    QPainterPath path;
    path.addRect(outer.toQRectF());
    path.addRect(hole.toQRectF());
    return path;
}

// Draws onto a transparent image, so that what shows is the frame's own ink. The size is rounded
// up so a fractional edge is not cut off.
QImage drawFrame(const TextFrame &frame, const Size &size)
{
    QImage image(int(std::ceil(size.width)), int(std::ceil(size.height)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    frame.draw(painter);
    return image;
}

// Line boxes may touch the hole's edge but not overlap it.
bool overlaps(const Rect &a, const Rect &b)
{
    // Shrinking b by 0.01 on each side lets boxes share an edge. A line starting at x = 60 beside
    // a strip that ends at 60 is compared with one ending at 59.99.
    return a.intersected(b.insetBy(0.01, 0.01)).width() > 0;
}

// Every character from the first line's start to the last line's end
// belongs to exactly one line, in order.
void expectContiguous(const TextFrame &frame, int from, const char *desc)
{
    int next = from;
    for (const TextFrameLine &line : frame.lines()) {
        // Starting where the line before ended rules out both a gap and an overlap.
        EXPECT_EQ(line.range.location, next) << desc << ": line \"" << line.text.toStdString() << "\"";
        next = line.range.end();
    }
    // With no lines at all this expects an empty range at the starting index.
    EXPECT_EQ(frame.visibleRange(), TextRange(from, next - from)) << desc;
}

} // namespace

TEST(TextFrameTest, LinesFlowAroundAnExcludedRectangleAtTheTopLeft)
{
    // Marks in front of the first line: a strip as tall as the font is cut
    // out of the area, so the first line starts right of it.
    const Rect strip(0, 0, 60, 14);
    const TextFrame frame(prose(), rectWithHole({0, 0, 200, 1000}, strip));
    ASSERT_GE(frame.lineCount(), 4);
    // The first line has to move right by the strip's width of 60. The next one lies below the
    // strip and returns to the left edge.
    EXPECT_DOUBLE_EQ(frame.lines()[0].origin.x, 60);
    EXPECT_DOUBLE_EQ(frame.lines()[1].origin.x, 0) << "below the strip lines use the whole width";
    for (const TextFrameLine &line : frame.lines()) {
        EXPECT_FALSE(overlaps(line.rect(), strip)) << line.text.toStdString();
        EXPECT_FALSE(strip.contains(line.origin)) << line.text.toStdString();
        EXPECT_LE(line.rect().maxX(), 200.01) << line.text.toStdString();
    }
    // The same text without the strip, to compare how much the first line holds.
    const TextFrame plain(prose(), Rect(0, 0, 200, 1000));
    EXPECT_LT(frame.lines()[0].range.length, plain.lines()[0].range.length)
        << "the first line is shorter by the strip";
    expectContiguous(frame, 0, "around the strip");
}

// The hole leaves 100 on either side of the 300 wide area. Rows crossing it are split in two, and
// the text fills the left piece before the right one.
TEST(TextFrameTest, RowsThroughAHoleTakeALineOnEachSide)
{
    const Rect hole(100, 40, 100, 60);
    const TextFrame frame(prose(12), rectWithHole({0, 0, 300, 400}, hole));
    int pairedRows = 0;
    for (size_t i = 0; i < frame.lines().size(); ++i) {
        const TextFrameLine &line = frame.lines()[i];
        EXPECT_FALSE(overlaps(line.rect(), hole)) << line.text.toStdString();
        EXPECT_FALSE(hole.contains(line.origin)) << line.text.toStdString();
        // Neighbouring lines with the same baseline are the two pieces of one row.
        if (i > 0 && line.origin.y == frame.lines()[i - 1].origin.y) {
            EXPECT_GE(line.origin.x, hole.maxX()) << "the second line of a row is right of the hole";
            ++pairedRows;
        }
    }
    // Guards against a layout that skips past the hole: it would pass the overlap checks without
    // placing any text beside it.
    EXPECT_GE(pairedRows, 2) << "rows beside the hole carry two lines";
    expectContiguous(frame, 0, "around the hole");
}

TEST(TextFrameTest, TextLeftOverContinuesInTheNextFrame)
{
    const AttributedString text = prose();
    const TextFrame first(text, Rect(0, 0, 150, 70));
    ASSERT_GT(first.lineCount(), 0);
    // Truncated here means that text was left over, not that a line ends in an ellipsis.
    EXPECT_TRUE(first.isTruncated());
    EXPECT_LE(first.usedSize().height, 70);
    EXPECT_LT(first.visibleRange().end(), text.length());
    expectContiguous(first, 0, "first column");

    // The second column starts at the index where the first one stopped. Both keep positions in
    // the same coordinates, so its lines begin at 160, not at 0.
    const TextFrame second(text, Rect(160, 0, 150, 1000), {}, first.visibleRange().end());
    EXPECT_FALSE(second.isTruncated());
    EXPECT_EQ(second.visibleRange().end(), text.length()) << "the second column takes the rest";
    EXPECT_DOUBLE_EQ(second.lines()[0].origin.x, 160);
    expectContiguous(second, first.visibleRange().end(), "second column");
}

// Four ways to end up without lines, all of which must give the same empty answers. An area 5 high
// drops the line altogether rather than showing part of it. A start index equal to the text's
// length is valid and leaves nothing to lay out.
TEST(TextFrameTest, EmptyTextOrAnEmptyAreaHasNoLines)
{
    struct Case {
        const char *desc;
        AttributedString text;
        Rect area;
        int start;
    } cases[] = {
        {"empty text", AttributedString(), {0, 0, 200, 1000}, 0},
        {"an area without width", prose(), {0, 0, 0, 1000}, 0},
        {"an area shorter than a line", prose(), {0, 0, 200, 5}, 0},
        {"starting at the end", prose(), {0, 0, 200, 1000}, int(kProse.size())},
    };
    for (const Case &c : cases) {
        const TextFrame frame(c.text, c.area, {}, c.start);
        EXPECT_EQ(frame.lineCount(), 0) << c.desc;
        EXPECT_EQ(frame.usedSize(), Size()) << c.desc;
        EXPECT_EQ(frame.visibleRange().length, 0) << c.desc;
        // The point lies inside some of these areas, but with no character there the answer is
        // still NotFound.
        EXPECT_EQ(frame.characterIndexAtPoint({1, 1}), TextRange::NotFound) << c.desc;
    }
}

TEST(TextFrameTest, BaselinesAreOneLineHeightPlusTheSpacingApart)
{
    struct Case {
        const char *desc;
        double spacing;
    } cases[] = {{"no spacing", 0}, {"spacing of 6", 6}};
    for (const Case &c : cases) {
        const TextFrame frame(prose(14, {.paragraphStyle = ParagraphStyle{.lineSpacing = c.spacing}}),
                              Rect(0, 0, 180, 1000));
        ASSERT_GE(frame.lineCount(), 3) << c.desc;
        const TextFrameLine &first = frame.lines()[0];
        EXPECT_GT(first.ascent, 0) << c.desc;
        EXPECT_GT(first.descent, 0) << c.desc;
        // A line's origin lies on its baseline. In an area that starts at 0, the first baseline is
        // therefore one ascent down.
        EXPECT_DOUBLE_EQ(first.origin.y, first.ascent) << c.desc << ": the first line touches the top";
        for (int i = 1; i < frame.lineCount(); ++i) {
            const TextFrameLine &above = frame.lines()[i - 1], &line = frame.lines()[i];
            // From baseline to baseline: what the upper line has below its own, then the spacing,
            // then the ascent of the line underneath. Using each line's own metrics keeps this
            // right where lines differ in height.
            EXPECT_NEAR(line.origin.y - above.origin.y, above.descent + above.leading + c.spacing + line.ascent, 1e-9)
                << c.desc << ", line " << i;
        }
        // The used height stops at the bottom of the last line; no spacing is added after it.
        EXPECT_NEAR(frame.usedSize().height, frame.lines().back().bottom(), 1e-9) << c.desc;
    }
}

// Three paragraphs give three lines, however long each paragraph is. The long ones end in an
// ellipsis and the short one between them is left whole.
TEST(TextFrameTest, ParagraphsInATruncatingModeTakeOneLineEach)
{
    AttributedString text(kProse + QStringLiteral("\n短的一行\n") + kProse,
                          {.font = Font::systemFont(14),
                           .paragraphStyle = ParagraphStyle{.lineBreakMode = LineBreakMode::TruncateTail}});
    const TextFrame frame(text, Rect(0, 0, 200, 1000));
    ASSERT_EQ(frame.lineCount(), 3);
    EXPECT_TRUE(frame.lines()[0].text.endsWith(QChar(0x2026))) << frame.lines()[0].text.toStdString();
    // Without the ellipsis, and a space that may stand before it, the rest must be the start of
    // the passage.
    EXPECT_TRUE(kProse.startsWith(frame.lines()[0].text.chopped(1).trimmed()));
    EXPECT_LE(frame.lines()[0].width, 200);
    // The line's text leaves out the newline that closes the paragraph, though its range still
    // covers it.
    EXPECT_EQ(frame.lines()[1].text, QStringLiteral("短的一行\n").chopped(1)) << "a short paragraph is whole";
    EXPECT_FALSE(frame.lines()[1].truncated);
    EXPECT_TRUE(frame.isTruncated());
    // A cut line's range takes in its whole paragraph, hidden characters included. Otherwise the
    // next line would not start where this one ends.
    expectContiguous(frame, 0, "one line per paragraph");
}

TEST(TextFrameTest, PointsHitTheCharacterDrawnUnderThem)
{
    const AttributedString text(QStringLiteral("tap 这里 or there"), {.font = Font::systemFont(16)});
    const TextFrame frame(text, Rect(0, 0, 300, 100));
    ASSERT_EQ(frame.lineCount(), 1);
    // Covers the first character, the two Chinese ones at 4 and 5, a letter after them at 10 and
    // the very last one.
    for (int index : {0, 4, 5, 10, text.length() - 1}) {
        const auto rects = frame.rectsForRange({index, 1});
        // Stops the test here, because the next check reads the first rectangle.
        ASSERT_EQ(rects.size(), 1u) << index;
        EXPECT_EQ(frame.characterIndexAtPoint(rects[0].center()), index) << "centre of character " << index;
    }
    const TextFrameLine &line = frame.lines()[0];
    // The point to the right is still inside the 300 wide area, so being within the frame is not
    // enough for a hit: it has to be on a line's characters.
    struct Miss {
        const char *desc;
        Point point;
    } misses[] = {{"right of the line's end", {line.rect().maxX() + 2, line.origin.y}},
                  {"below the last line", {5, line.bottom() + 1}},
                  {"above the area", {5, -3}}};
    for (const Miss &m : misses)
        EXPECT_EQ(frame.characterIndexAtPoint(m.point), TextRange::NotFound) << m.desc;
}

TEST(TextFrameTest, LinkUnderATappedPointIsFoundThroughItsCharacter)
{
    AttributedString text(QStringLiteral("see "), {.font = Font::systemFont(16)});
    text.append(QStringLiteral("the guide"), {.font = Font::systemFont(16), .link = QStringLiteral("kx://guide/3")});
    text.append(QStringLiteral(" now"), {.font = Font::systemFont(16)});
    const TextFrame frame(text, Rect(0, 0, 300, 60));
    // "see " takes indices 0 to 3, so the nine characters of the link start at 4.
    const auto linkRects = frame.rectsForRange({4, 9});
    ASSERT_EQ(linkRects.size(), 1u);
    const int hit = frame.characterIndexAtPoint(linkRects[0].center());
    // The frame gives just a character index; the link is then looked up in the text at that
    // index. If there is none, the empty string makes the check fail without reading a missing
    // value.
    EXPECT_EQ(text.attributesAt(hit).link.value_or(QString()), QStringLiteral("kx://guide/3"));
    // At x = 1 on the same line lies the "s" of "see", which has no link.
    const int miss = frame.characterIndexAtPoint({1, linkRects[0].center().y});
    EXPECT_FALSE(text.attributesAt(miss).link.has_value());
}

// The same word stands at index 0 and at index 8, and just the first is coloured. Comparing the
// ink in both places shows that the colour follows the range and not the word.
TEST(TextFrameTest, OnlyTheColouredOccurrenceIsDrawnInTheHighlightColour)
{
    const QColor highlight(230, 40, 40);
    const QString plain = QStringLiteral("打野 gank 打野 farm");
    AttributedString text(plain, {.font = Font::boldSystemFont(20), .foregroundColor = QColor(Qt::black)});
    const int first = int(plain.indexOf(QStringLiteral("打野")));
    const int second = int(plain.indexOf(QStringLiteral("打野"), first + 1));
    text.addAttributes({.foregroundColor = highlight}, {first, 2});
    const TextFrame frame(text, Rect(0, 0, 300, 40));
    const QImage image = drawFrame(frame, {300, 40});

    // Rounded outwards to whole pixels, so no ink at the word's edges is left out.
    const QRect firstRect = frame.rectsForRange({first, 2}).at(0).toQRectF().toAlignedRect();
    const QRect secondRect = frame.rectsForRange({second, 2}).at(0).toQRectF().toAlignedRect();
    EXPECT_LE(colorDistance(inkColor(image, firstRect), highlight), 40);
    EXPECT_LE(colorDistance(inkColor(image, secondRect), Qt::black), 40);
}

// The attachment is 30 high and starts 2 below the baseline, so it reaches 28 above it. The line
// has to grow to an ascent of at least 28 and a descent of at least 2. In the text it is one
// character, at index 2 between "ab" and "cd".
TEST(TextFrameTest, AttachmentsTakeTheirSizeOnTheLineAndAreDrawnThere)
{
    QImage blue(8, 8, QImage::Format_ARGB32_Premultiplied);
    blue.fill(QColor(0, 0, 255));
    const auto attachment = std::make_shared<TextAttachment>(blue, Size(30, 30), -2);
    const TextAttributes font{.font = Font::systemFont(14)};
    AttributedString text(QStringLiteral("ab"), font);
    text.append(AttributedString::fromAttachment(attachment, font));
    text.append(QStringLiteral("cd"), font);
    const TextFrame frame(text, Rect(0, 0, 300, 100));
    ASSERT_EQ(frame.lineCount(), 1);
    const TextFrameLine &line = frame.lines()[0];
    EXPECT_GE(line.ascent, 28) << "the line rises to hold the attachment";
    EXPECT_GE(line.descent, 2);

    const Rect box = frame.rectsForRange({2, 1}).at(0);
    EXPECT_NEAR(box.width(), 30, 0.5);
    const Rect after = frame.rectsForRange({3, 1}).at(0);
    EXPECT_NEAR(after.x(), box.maxX(), 0.5) << "the next character follows the attachment";

    const QImage image = drawFrame(frame, {300, 100});
    // 14 above the baseline is well inside the attachment, which spans from 28 above to 2 below.
    const QPoint inside(int(box.midX()), int(line.origin.y - 14));
    EXPECT_LE(colorDistance(image.pixelColor(inside), QColor(0, 0, 255)), 10);
    EXPECT_EQ(line.text.at(2), QChar(0xFFFC)) << "the line shows the replacement character";
}

// For each alignment one point of every line must sit at a fixed x in the 200 wide area: the left
// edge at 0, the middle at 100 or the right edge at 200. The last, shorter line is held to the
// same rule.
TEST(TextFrameTest, WrappedLinesAreAlignedWithinTheirStretch)
{
    struct Case {
        const char *desc;
        TextAlignment alignment;
        std::function<double(const TextFrameLine &)> edge; // the line's point that sits at `at`
        double at;
    } cases[] = {
        {"left", TextAlignment::Left, [](const TextFrameLine &l) { return l.origin.x; }, 0},
        {"natural is left", TextAlignment::Natural, [](const TextFrameLine &l) { return l.origin.x; }, 0},
        {"centre", TextAlignment::Center, [](const TextFrameLine &l) { return l.origin.x + l.width / 2; }, 100},
        {"right", TextAlignment::Right, [](const TextFrameLine &l) { return l.origin.x + l.width; }, 200},
    };
    for (const Case &c : cases) {
        const TextFrame frame(prose(14, {.paragraphStyle = ParagraphStyle{.alignment = c.alignment}}),
                              Rect(0, 0, 200, 1000));
        ASSERT_GE(frame.lineCount(), 3) << c.desc;
        for (const TextFrameLine &line : frame.lines())
            EXPECT_NEAR(c.edge(line), c.at, 0.05) << c.desc << ": " << line.text.toStdString();
        // Hit testing follows the shifted glyphs.
        const TextFrameLine &second = frame.lines()[1];
        // The second line is used because its range does not start at 0, so mixing up an index in
        // the line with one in the text would show.
        const Rect firstChar = frame.rectsForRange({second.range.location, 1}).at(0);
        EXPECT_NEAR(firstChar.x(), second.origin.x, 0.05) << c.desc;
        EXPECT_EQ(frame.characterIndexAtPoint(firstChar.center()), second.range.location) << c.desc;
    }

    const TextFrame justified(prose(14, {.paragraphStyle = ParagraphStyle{.alignment = TextAlignment::Justified}}),
                              Rect(0, 0, 200, 1000));
    const TextFrameLine &line = justified.lines()[0];
    QString shown = line.text;
    // Spaces at the wrap are not part of the visible edge, so the last character that shows is the
    // one measured.
    while (shown.endsWith(u' '))
        shown.chop(1);
    // The line's start plus the visible length less one is the index of that character in the
    // whole text.
    const Rect last = justified.rectsForRange({line.range.location + int(shown.size()) - 1, 1}).at(0);
    EXPECT_NEAR(last.maxX(), 200, 0.5) << "a justified line reaches both edges";
}

// A frame of one rectangle is laid out without scanning its outline; the
// same rectangle drawn with an extra point on its top edge is scanned. Both
// must place every line alike, frames that cut a line at the bottom and
// frames offset from the origin included.
TEST(TextFrameTest, ARectangleTakesTheSameLinesAsTheSameOutlineScanned)
{
    struct Case {
        const char *desc;
        Rect rect;
        double size;
    };
    const Case cases[] = {
        {"tall frame", Rect(0, 0, 180, 1000), 14},
        {"frame ending inside the fourth line", Rect(0, 0, 220, 3.5 * 17), 14},
        {"frame exactly three lines high", Rect(0, 0, 220, 3 * Font::lineHeight(Font::systemFont(14))), 14},
        {"offset frame", Rect(13.5, 40.25, 150, 400), 12},
        {"frame narrower than a word", Rect(0, 0, 9, 300), 16},
    };
    for (const Case &c : cases) {
        const QRectF r = c.rect.toQRectF();
        QPainterPath scanned;
        scanned.moveTo(r.topLeft());
        // The extra point halfway along the top edge leaves the shape as it is, but the outline is
        // no longer a plain four-cornered rectangle.
        scanned.lineTo((r.left() + r.right()) / 2, r.top());
        scanned.lineTo(r.topRight());
        scanned.lineTo(r.bottomRight());
        scanned.lineTo(r.bottomLeft());
        scanned.closeSubpath();
        const TextFrame fast(prose(c.size), c.rect);
        const TextFrame slow(prose(c.size), scanned);
        // Two empty frames would agree on everything and prove nothing.
        ASSERT_GT(fast.lineCount(), 0) << c.desc;
        // Must stop the test on a mismatch, since the loop below indexes both frames by the same
        // count.
        ASSERT_EQ(fast.lineCount(), slow.lineCount()) << c.desc;
        for (int i = 0; i < fast.lineCount(); ++i) {
            EXPECT_EQ(fast.lines()[size_t(i)].range, slow.lines()[size_t(i)].range) << c.desc << ", line " << i;
            EXPECT_EQ(fast.lines()[size_t(i)].origin, slow.lines()[size_t(i)].origin) << c.desc << ", line " << i;
        }
        EXPECT_EQ(fast.isTruncated(), slow.isTruncated()) << c.desc;
        EXPECT_EQ(fast.usedSize(), slow.usedSize()) << c.desc;
    }
}
