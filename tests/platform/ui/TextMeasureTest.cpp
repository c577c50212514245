#include "TextTestSupport.h"

#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

using namespace ui;

namespace {

// Twenty ideographs: all are one advance wide in the system face, so widths
// and break points are known without asking the layout.
const QString kTwenty = QStringLiteral("中文").repeated(10);

struct MeasureCase {
    const char *desc;
    AttributedString text;
    Size within;
    TextMeasureOptions options;
    int lines;     // expected height in lines of the font
    double width;  // expected width in ideograph advances; < 0: the font's advance of the text
    double spacing = 0;
};

} // namespace

TEST(TextMeasureTest, SizesFollowTheFontsAdvancesAndLineHeights)
{
    const QFont font = Font::systemFont(14);
    const QFontMetricsF metrics(font);
    const double line = metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading());
    const double em = metrics.horizontalAdvance(QStringLiteral("中"));
    ASSERT_NEAR(em, 14, 0.1);
    const TextAttributes plain{.font = font};
    auto lines = [](int n) {
        TextMeasureOptions o;
        o.numberOfLines = n;
        return o;
    };
    TextMeasureOptions oneLine;
    oneLine.usesLineFragmentOrigin = false;

    const MeasureCase cases[] = {
        {"a Latin word on one line", AttributedString("Hello", plain), {}, {}, 1, -1},
        {"ideographs are one em each", AttributedString(QStringLiteral("中文测试"), plain), {}, {}, 1, 4},
        {"wrapping at a width: seven ideographs a line", AttributedString(kTwenty, plain), {100, 0}, {}, 3, 7},
        {"a limit of two lines", AttributedString(kTwenty, plain), {100, 0}, lines(2), 2, 7},
        {"a limit above the line count changes nothing", AttributedString(kTwenty, plain), {100, 0}, lines(5), 3, 7},
        {"the height holds two lines", AttributedString(kTwenty, plain), {100, line * 2.5}, {}, 2, 7},
        {"a height below one line still gives the first", AttributedString(kTwenty, plain), {100, 5}, {}, 1, 7},
        {"line spacing between three lines",
         AttributedString(kTwenty, {.font = font, .paragraphStyle = ParagraphStyle{.lineSpacing = 5}}),
         {100, 0}, {}, 3, 7, 5},
        {"without line fragment origin the text is one line",
         AttributedString(kTwenty + QStringLiteral("\n") + kTwenty, plain), {100, 0}, oneLine, 1, -1},
        {"a line break starts a line", AttributedString(QStringLiteral("中文\n中文测试"), plain), {}, {}, 2, 4},
        {"a trailing line break opens no empty line", AttributedString(QStringLiteral("中文\n"), plain), {}, {}, 1, 2},
        {"an empty paragraph is a line", AttributedString(QStringLiteral("中文\n\n中文"), plain), {}, {}, 3, 2},
        {"a first-line indent widens the text",
         AttributedString(QStringLiteral("中文"), {.font = font, .paragraphStyle = ParagraphStyle{.firstLineHeadIndent = 10}}),
         {}, {}, 1, -2},
    };
    for (const MeasureCase &c : cases) {
        const Size size = TextMeasure::size(c.text, c.within, c.options);
        // A line break is drawn as a blank in a single line.
        const double width = c.width == -2   ? 10 + 2 * em
                             : c.width >= 0 ? c.width * em
                                            : metrics.horizontalAdvance(QString(c.text.string()).replace(u'\n', u' '));
        EXPECT_NEAR(size.width, width, 0.05) << c.desc;
        EXPECT_NEAR(size.height, c.lines * line + (c.lines - 1) * c.spacing, 0.05) << c.desc;
    }
}

TEST(TextMeasureTest, EmojiAreMeasuredAsGlyphsOfTheEmojiFace)
{
    const QFont font = Font::systemFont(14);
    const Size one = TextMeasure::size(QStringLiteral("\U0001F600"), font, {});
    const Size three = TextMeasure::size(QStringLiteral("\U0001F600\U0001F600\U0001F600"), font, {});
    EXPECT_GT(one.width, 7) << "a colour emoji is drawn, not a missing-glyph box";
    EXPECT_NEAR(three.width, 3 * one.width, 0.05);
    EXPECT_GE(one.height, Font::lineHeight(font) - 0.05);
    const Size wrapped = TextMeasure::size(QStringLiteral("\U0001F600").repeated(10), font, {one.width * 4 + 1, 0});
    EXPECT_NEAR(wrapped.height, 3 * one.height, 0.05) << "ten emoji, four a line, never split between their units";
}

TEST(TextMeasureTest, EmptyTextNeedsNoRoom)
{
    EXPECT_EQ(TextMeasure::size(QString(), Font::systemFont(14), {100, 100}), Size());
    EXPECT_EQ(TextMeasure::size(AttributedString(), {}), Size());
}

TEST(TextMeasureTest, LargerFontsNeedMoreRoomInProportion)
{
    const Size small = TextMeasure::size(kTwenty, Font::systemFont(10), {});
    const Size large = TextMeasure::size(kTwenty, Font::systemFont(20), {});
    EXPECT_NEAR(small.width, 200, 0.5);
    EXPECT_NEAR(large.width, 400, 0.5);
    EXPECT_NEAR(large.height / small.height, 2.0, 0.05);
}
