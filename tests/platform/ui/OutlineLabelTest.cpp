#include "TextTestSupport.h"

#include "ui/testing/Rendering.h"
#include "ui/text/Font.h"
#include "ui/text/OutlineLabel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ui;
using text_test::colorDistance;
using text_test::inkBounds;
using text_test::inkColor;

namespace {

const QColor kOutlineRed(230, 20, 20), kOutlineBlue(20, 20, 230), kOutlineGreen(0, 200, 0), kOutlineWhite(255, 255, 255);

std::unique_ptr<OutlineLabel> title()
{
    auto label = std::make_unique<OutlineLabel>(Rect(0, 0, 200, 70));
    label->setFont(Font::boldSystemFont(40));
    label->setTextAlignment(TextAlignment::Center);
    label->setText(QStringLiteral("国王"));
    return label;
}

// The top and bottom quarter of the glyphs' ink.
std::pair<QRect, QRect> topAndBottom(const QImage &image)
{
    const QRect ink = inkBounds(image);
    const int quarter = ink.height() / 4;
    return {QRect(ink.left(), ink.top(), ink.width(), quarter),
            QRect(ink.left(), ink.bottom() - quarter + 1, ink.width(), quarter)};
}

} // namespace

TEST(OutlineLabelTest, GradientRunsFromTheStartColourAtTheTopToTheEndColourAtTheBottom)
{
    auto label = title();
    label->setGradientColors(kOutlineRed, kOutlineBlue);
    const QImage image = test::render(label.get());
    const auto [top, bottom] = topAndBottom(image);
    const QColor upper = inkColor(image, top), lower = inkColor(image, bottom);
    ASSERT_TRUE(upper.isValid() && lower.isValid());
    EXPECT_GT(upper.red(), upper.blue() + 60) << "red at the top";
    EXPECT_GT(lower.blue(), lower.red() + 60) << "blue at the bottom";
    EXPECT_GT(colorDistance(upper, lower), 80);
}

TEST(OutlineLabelTest, AGradientSpanPinsTheGradientToTheLabelsHeight)
{
    // Outside its span the gradient holds its end colours, so a span above
    // or below the glyphs paints them in one colour; no span follows the text.
    const struct {
        const char *desc;
        std::optional<OutlineLabel::GradientSpan> span;
        QColor top, bottom;
    } cases[] = {
        {"no span: over the text", std::nullopt, kOutlineRed, kOutlineBlue},
        {"a span above the glyphs", OutlineLabel::GradientSpan{0, 0.05}, kOutlineBlue, kOutlineBlue},
        {"a span below the glyphs", OutlineLabel::GradientSpan{0.95, 1}, kOutlineRed, kOutlineRed},
        {"the span cleared again", std::nullopt, kOutlineRed, kOutlineBlue},
    };
    auto label = title();
    label->setGradientColors(kOutlineRed, kOutlineBlue);
    for (const auto &c : cases) {
        label->setGradientSpan(c.span);
        EXPECT_EQ(label->gradientSpan(), c.span) << c.desc;
        const QImage image = test::render(label.get());
        const auto [top, bottom] = topAndBottom(image);
        EXPECT_LE(colorDistance(inkColor(image, top), c.top), 70) << c.desc << ": top";
        EXPECT_LE(colorDistance(inkColor(image, bottom), c.bottom), 70) << c.desc << ": bottom";
    }
}

TEST(OutlineLabelTest, WithoutAGradientTheTextColourFillsTheGlyphs)
{
    auto label = title();
    label->setTextColor(kOutlineGreen);
    label->setGradientColors(kOutlineRed, kOutlineBlue);
    label->clearGradient();
    const QImage image = test::render(label.get());
    const auto [top, bottom] = topAndBottom(image);
    EXPECT_LE(colorDistance(inkColor(image, top), kOutlineGreen), 30);
    EXPECT_LE(colorDistance(inkColor(image, bottom), kOutlineGreen), 30);
}

TEST(OutlineLabelTest, TheBaseColourShowsWhereTheGradientIsTranslucent)
{
    struct Case {
        const char *desc;
        QColor base;
        bool drawn;
    } cases[] = {{"a white base under a clear gradient", kOutlineWhite, true}, {"no base under a clear gradient", {}, false}};
    for (const Case &c : cases) {
        auto label = title();
        label->setGradientColors(QColor(255, 0, 0, 0), QColor(0, 0, 255, 0));
        label->setBaseColor(c.base);
        const QImage image = test::render(label.get());
        const QRect ink = inkBounds(image);
        EXPECT_EQ(!ink.isEmpty(), c.drawn) << c.desc;
        if (c.drawn) {
            EXPECT_LE(colorDistance(inkColor(image, ink), kOutlineWhite), 10) << c.desc;
        }
    }
}

TEST(OutlineLabelTest, TheOutlineIsStrokedOutsideTheGlyphs)
{
    auto plain = title();
    plain->setTextColor(kOutlineWhite);
    const QRect bare = inkBounds(test::render(plain.get()));

    auto outlined = title();
    outlined->setTextColor(kOutlineWhite);
    outlined->setStrokeColor(kOutlineGreen);
    outlined->setStrokeWidth(3);
    const QImage image = test::render(outlined.get());
    const QRect ink = inkBounds(image);
    EXPECT_NEAR(bare.left() - ink.left(), 3, 1);
    EXPECT_NEAR(ink.right() - bare.right(), 3, 1);
    // The outermost columns are the outline's colour, the glyphs' middle the fill's.
    EXPECT_LE(colorDistance(inkColor(image, QRect(ink.left(), ink.top(), 2, ink.height())), kOutlineGreen), 40);
    EXPECT_LE(colorDistance(inkColor(image, bare), kOutlineWhite), 120) << "the fill stays inside";
}

TEST(OutlineLabelTest, TheShadowIsCastByTheWholeTitle)
{
    auto label = title();
    label->setGradientColors(kOutlineRed, kOutlineBlue);
    label->setBaseColor(kOutlineWhite);
    label->setStrokeColor(kOutlineGreen);
    label->setStrokeWidth(1);
    const QRect body = inkBounds(test::render(label.get()));
    label->setTextShadowColor(QColor(0, 0, 0, 255));
    label->setTextShadowOffset({0, 5});
    const QImage image = test::render(label.get());
    const QRect ink = inkBounds(image);
    EXPECT_NEAR(ink.bottom() - body.bottom(), 5, 1) << "the shadow reaches below the outline";
    EXPECT_EQ(ink.left(), body.left()) << "straight down";
    const QColor below = inkColor(image, QRect(body.left(), body.bottom() + 2, body.width(), 3));
    EXPECT_LE(colorDistance(below, Qt::black), 30) << "the shadow's own colour shows below";
}
