#include "core/kxcolor.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

struct Rgba {
    double r, g, b, a;
};

// Components compared to the precision a colour keeps.
void expectColor(const QColor &color, Rgba want, const std::string &desc)
{
    ASSERT_TRUE(color.isValid()) << desc;
    EXPECT_NEAR(color.redF(), want.r, 1e-3) << desc;
    EXPECT_NEAR(color.greenF(), want.g, 1e-3) << desc;
    EXPECT_NEAR(color.blueF(), want.b, 1e-3) << desc;
    EXPECT_NEAR(color.alphaF(), want.a, 1e-3) << desc;
}

struct TextCase {
    std::string desc;
    QString text;
    bool valid;
    Rgba want;
};

} // namespace

TEST(kxcolorTest, HexTextsReadTheLastPairAsDecimalAlpha)
{
    const TextCase cases[] = {
        {"six digits are opaque", "00ff00", true, {0, 1, 0, 1}},
        {"80 is alpha 0.8", "ff000080", true, {1, 0, 0, 0.8}},
        {"50 is half transparent", "0000ff50", true, {0, 0, 1, 0.5}},
        {"ff has no decimal digit: alpha 0", "ff0000ff", true, {1, 0, 0, 0}},
        {"a bad second digit keeps the first", "1z0000", true, {1 / 255.0, 0, 0, 1}},
        {"a leading # is no colour", "#ff0000", false, {}},
        {"three digits are no colour", "f00", false, {}},
        {"empty is no colour", "", false, {}},
    };
    for (const TextCase &c : cases) {
        const QColor color = kxcolor::kx_colorWithHexString(c.text);
        if (c.valid)
            expectColor(color, c.want, c.desc);
        else
            EXPECT_FALSE(color.isValid()) << c.desc;
    }
}

TEST(kxcolorTest, HexTextsWithAlphaTakeSixOrThreeDigits)
{
    const struct {
        std::string desc;
        QString text;
        double alpha;
        bool valid;
        Rgba want;
    } cases[] = {
        {"three digits are single hex digits / 15", "f00", 1.0, true, {1, 0, 0, 1}},
        {"three digits mid value", "8a0", 0.25, true, {8 / 15.0, 10 / 15.0, 0, 0.25}},
        {"six digits with the given alpha", "336699", 0.5, true, {0.2, 0.4, 0.6, 0.5}},
        {"four digits are no colour", "f00f", 1.0, false, {}},
    };
    for (const auto &c : cases) {
        const QColor color = kxcolor::colorWithHexString(c.text, c.alpha);
        if (c.valid)
            expectColor(color, c.want, c.desc);
        else
            EXPECT_FALSE(color.isValid()) << c.desc;
    }
}

TEST(kxcolorTest, IntegerTextsAreDecimalOrHexWithAlphaDropped)
{
    const TextCase cases[] = {
        {"decimal 16711680 is red", "16711680", true, {1, 0, 0, 1}},
        {"decimal 255 is blue", "255", true, {0, 0, 1, 1}},
        {"0x with eight digits drops the alpha byte", "0xFFFF0000", true, {1, 0, 0, 1}},
        {"0x with an alpha byte that is not ff still drops it", "0x0000FF00", true, {0, 1, 0, 1}},
        {"0x with six digits", "0x0000ff", true, {0, 0, 1, 1}},
        {"0x with three digits is no colour", "0xF00", false, {}},
    };
    for (const TextCase &c : cases) {
        const QColor color = kxcolor::colorWithIntegerString(c.text);
        if (c.valid)
            expectColor(color, c.want, c.desc);
        else
            EXPECT_FALSE(color.isValid()) << c.desc;
    }
}

TEST(kxcolorTest, RgbTextsNeedSevenCharactersElseGrey)
{
    expectColor(kxcolor::colorWithRGBString("#00ff00"), {0, 1, 0, 1}, "#00ff00 is green");
    expectColor(kxcolor::colorWithRGBString("00ff00"), {0.5, 0.5, 0.5, 1}, "six characters give grey");
    expectColor(kxcolor::colorWithRGBString(""), {0.5, 0.5, 0.5, 1}, "empty gives grey");
}

TEST(kxcolorTest, NumbersCarryAlphaInTheTopByteOnlyWhenSet)
{
    expectColor(kxcolor::fromHexValue(0x80FF0000u), {1, 0, 0, 128 / 255.0}, "top byte 128");
    expectColor(kxcolor::fromHexValue(0x00FF0000u), {1, 0, 0, 1}, "top byte 0 is opaque");
    expectColor(kxcolor::fromHexValueAlpha(0xFF00FF00u, 0.3), {0, 1, 0, 0.3}, "given alpha wins");
    expectColor(kxcolor::colorWithUnInteger(0x123456u), {0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 1},
                "unsigned 0xRRGGBB");
    expectColor(kxcolor::fromShortHexValue(0xF0Fu), {1, 0, 1, 1}, "short 0xRGB");
    expectColor(kxcolor::fromShortHexValueAlpha(0x0F0u, 0.4), {0, 1, 0, 0.4}, "short with alpha");
}

TEST(kxcolorTest, LeadingNumbersOfTexts)
{
    const struct {
        std::string desc;
        QString text;
        quint32 hex;
        int decimal;
    } cases[] = {
        {"hex pair", "ff", 255, 0},
        {"bad second digit", "fz", 15, 0},
        {"no digit", "zz", 0, 0},
        {"0x prefix", "0x1A", 26, 0},
        {"decimal with junk", "80px", 0x80, 80},
        {"saturates", "123456789abcdef", 0xffffffffu, 123456789},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kxcolor::HtmlIntegerValueFromHex(c.text), c.hex) << c.desc;
        EXPECT_EQ(kxcolor::HtmlIntegerValueFromhexadecimal(c.text), c.decimal) << c.desc;
    }
}

TEST(kxcolorTest, RandomColoursAreBrightAndSaturated)
{
    for (int i = 0; i < 50; ++i) {
        const QColor color = kxcolor::randomColor().toHsv();
        EXPECT_GE(color.hsvSaturationF(), 0.5 - 1e-3);
        EXPECT_GE(color.valueF(), 0.5 - 1e-3);
        EXPECT_DOUBLE_EQ(color.alphaF(), 1.0);
    }
}

TEST(kxcolorTest, OnePixelImageAndComponentTexts)
{
    const QImage image = kxcolor::createImageWithColor(QColor(10, 20, 30));
    ASSERT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(kxcolor::changeUIColorToRGB(QColor(255, 0, 0)), QStringList({"1", "0", "0"}));
    EXPECT_EQ(kxcolor::changeUIColorToRGB(QColor(128, 128, 128)), QStringList({"0", "0", "0"}));
}
