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

const QColor kRed(230, 20, 20), kBlue(20, 20, 230), kGreen(0, 200, 0), kWhite(255, 255, 255);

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
    label->setGradientColors(kRed, kBlue);
    const QImage image = test::render(label.get());
    const auto [top, bottom] = topAndBottom(image);
    const QColor upper = inkColor(image, top), lower = inkColor(image, bottom);
    ASSERT_TRUE(upper.isValid() && lower.isValid());
    EXPECT_GT(upper.red(), upper.blue() + 60) << "red at the top";
    EXPECT_GT(lower.blue(), lower.red() + 60) << "blue at the bottom";
    EXPECT_GT(colorDistance(upper, lower), 80);
}

TEST(OutlineLabelTest, WithoutAGradientTheTextColourFillsTheGlyphs)
{
    auto label = title();
    label->setTextColor(kGreen);
    label->setGradientColors(kRed, kBlue);
    label->clearGradient();
    const QImage image = test::render(label.get());
    const auto [top, bottom] = topAndBottom(image);
    EXPECT_LE(colorDistance(inkColor(image, top), kGreen), 30);
    EXPECT_LE(colorDistance(inkColor(image, bottom), kGreen), 30);
}

TEST(OutlineLabelTest, TheBaseColourShowsWhereTheGradientIsTranslucent)
{
    struct Case {
        const char *desc;
        QColor base;
        bool drawn;
    } cases[] = {{"a white base under a clear gradient", kWhite, true}, {"no base under a clear gradient", {}, false}};
    for (const Case &c : cases) {
        auto label = title();
        label->setGradientColors(QColor(255, 0, 0, 0), QColor(0, 0, 255, 0));
        label->setBaseColor(c.base);
        const QImage image = test::render(label.get());
        const QRect ink = inkBounds(image);
        EXPECT_EQ(!ink.isEmpty(), c.drawn) << c.desc;
        if (c.drawn) {
            EXPECT_LE(colorDistance(inkColor(image, ink), kWhite), 10) << c.desc;
        }
    }
}

TEST(OutlineLabelTest, TheOutlineIsStrokedOutsideTheGlyphs)
{
    auto plain = title();
    plain->setTextColor(kWhite);
    const QRect bare = inkBounds(test::render(plain.get()));

    auto outlined = title();
    outlined->setTextColor(kWhite);
    outlined->setStrokeColor(kGreen);
    outlined->setStrokeWidth(3);
    const QImage image = test::render(outlined.get());
    const QRect ink = inkBounds(image);
    EXPECT_NEAR(bare.left() - ink.left(), 3, 1);
    EXPECT_NEAR(ink.right() - bare.right(), 3, 1);
    // The outermost columns are the outline's colour, the glyphs' middle the fill's.
    EXPECT_LE(colorDistance(inkColor(image, QRect(ink.left(), ink.top(), 2, ink.height())), kGreen), 40);
    EXPECT_LE(colorDistance(inkColor(image, bare), kWhite), 120) << "the fill stays inside";
}

TEST(OutlineLabelTest, TheShadowIsCastByTheWholeTitle)
{
    auto label = title();
    label->setGradientColors(kRed, kBlue);
    label->setBaseColor(kWhite);
    label->setStrokeColor(kGreen);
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
