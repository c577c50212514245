#include "TextTestSupport.h"

#include "ui/text/HexColor.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(HexColorTest, HexTextsBecomeColoursAndAnythingElseIsNone)
{
    struct Case {
        const char *desc;
        QString text;
        double alpha;
        QColor expected; // invalid: no colour
    } cases[] = {
        {"six digits", QStringLiteral("157EFB"), 1, QColor(0x15, 0x7E, 0xFB)},
        {"lower case with a hash", QStringLiteral("#3c404a"), 1, QColor(0x3c, 0x40, 0x4a)},
        {"three digits repeat each", QStringLiteral("f80"), 1, QColor(0xff, 0x88, 0x00)},
        {"the alpha given", QStringLiteral("000000"), 0.3, QColor::fromRgbF(0, 0, 0, 0.3f)},
        {"eight digits are not this format", QStringLiteral("ff000080"), 1, QColor()},
        {"a bad digit", QStringLiteral("12345g"), 1, QColor()},
        {"empty", QString(), 1, QColor()},
        {"only a hash", QStringLiteral("#"), 1, QColor()},
    };
    for (const auto &c : cases) {
        const QColor color = colorFromHex(c.text, c.alpha);
        EXPECT_EQ(color.isValid(), c.expected.isValid()) << c.desc;
        if (c.expected.isValid()) {
            EXPECT_EQ(color.rgb(), c.expected.rgb()) << c.desc;
            EXPECT_NEAR(color.alphaF(), c.expected.alphaF(), 0.01) << c.desc;
        }
    }
}
