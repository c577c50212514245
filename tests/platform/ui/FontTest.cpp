#include "TextTestSupport.h"

#include "ui/text/Font.h"
#include "ui/text/TextFrame.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace ui;
using text_test::inkBounds;

namespace {

struct Drawn {
    QImage image;
    TextFrame frame;
};

Drawn draw(const QString &text, const QFont &font)
{
    const TextFrame frame(AttributedString(text, {.font = font, .foregroundColor = QColor(Qt::black)}),
                          Rect(0, 0, 400, 100));
    QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    frame.draw(painter);
    return {image, frame};
}

QRect charRect(const Drawn &d, int index, int length = 1)
{
    return d.frame.rectsForRange({index, length}).at(0).toQRectF().toAlignedRect();
}

// The largest spread between a pixel's channels: 0 for greys, high for colour.
int maxSaturation(const QImage &image, const QRect &area)
{
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200)
                best = std::max(best, std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}));
        }
    return best;
}

} // namespace

TEST(FontTest, TheSystemFontDrawsChineseLatinAndColourEmoji)
{
    const Drawn d = draw(QStringLiteral("中A\U0001F600"), Font::systemFont(30));
    for (const auto &[index, length, what] : {std::tuple{0, 1, "ideograph"}, {1, 1, "letter"}, {2, 2, "emoji"}}) {
        const QRect area = charRect(d, index, length);
        const QRect ink = inkBounds(d.image, area);
        ASSERT_FALSE(ink.isEmpty()) << what;
        EXPECT_GT(ink.width(), area.width() / 3) << what << ": a real glyph, not a sliver";
    }
    EXPECT_GT(maxSaturation(d.image, charRect(d, 2, 2)), 100) << "the emoji is in colour";
    EXPECT_LT(maxSaturation(d.image, charRect(d, 0)), 20) << "the ideograph is in the text colour";
    // A glyph the face lacks would be an empty box: the ideograph's ink is
    // far denser than a box outline.
    const QRect ideograph = inkBounds(d.image, charRect(d, 0));
    int inked = 0;
    for (int y = ideograph.top(); y <= ideograph.bottom(); ++y)
        for (int x = ideograph.left(); x <= ideograph.right(); ++x)
            inked += text_test::inked(d.image, x, y) ? 1 : 0;
    EXPECT_GT(inked, ideograph.width() * 4) << "strokes across the glyph, not a hollow box";
}

TEST(FontTest, SizesAndStylesReadBackInPoints)
{
    EXPECT_DOUBLE_EQ(Font::pointSize(Font::systemFont(14)), 14);
    EXPECT_DOUBLE_EQ(Font::pointSize(Font::withPointSize(Font::boldSystemFont(14), 20)), 20);
    EXPECT_TRUE(Font::withPointSize(Font::boldSystemFont(14), 20).bold()) << "resizing keeps the style";
    QFont pixels;
    pixels.setPixelSize(18);
    EXPECT_DOUBLE_EQ(Font::pointSize(pixels), 18) << "a pixel-sized font is that many points";
    EXPECT_TRUE(Font::boldSystemFont(14).bold());
    EXPECT_TRUE(Font::italicSystemFont(14).italic());
    EXPECT_NEAR(Font::lineHeight(Font::systemFont(20)), 2 * Font::lineHeight(Font::systemFont(10)), 0.2);
}

TEST(FontTest, BoldAndItalicDrawDifferentlyFromTheRegularFace)
{
    const QString word = QStringLiteral("Ill");
    const QRect regular = inkBounds(draw(word, Font::systemFont(40)).image);
    const Drawn bold = draw(word, Font::boldSystemFont(40));
    const Drawn italic = draw(word, Font::italicSystemFont(40));
    EXPECT_GT(inkBounds(bold.image).width(), regular.width()) << "bold strokes are wider";
    // A slanted upright stroke: its ink at the top sits right of its ink at the bottom.
    const QRect ink = inkBounds(italic.image);
    const QRect topRow = inkBounds(italic.image, QRect(ink.left(), ink.top(), 12, 3));
    const QRect bottomRow = inkBounds(italic.image, QRect(ink.left(), ink.bottom() - 2, 12, 3));
    ASSERT_FALSE(topRow.isEmpty());
    ASSERT_FALSE(bottomRow.isEmpty());
    EXPECT_GT(topRow.left(), bottomRow.left() + 3);
}
