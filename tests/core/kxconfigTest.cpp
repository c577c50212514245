#include "ThemeFixture.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/text/Label.h"

#include "LogCapture.h"
#include "QStringPrinter.h"

namespace {

using kxconfigTest = ThemeFixture;

int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

QColor centreOf(const ui::Image &image)
{
    return image.qimage().pixelColor(image.qimage().width() / 2, image.qimage().height() / 2);
}

QColor topEdgeOf(const ui::Image &image)
{
    return image.qimage().pixelColor(image.qimage().width() / 2, 0);
}

} // namespace

TEST_F(kxconfigTest, ViewsKeepTheirKeysAndTakeTheKeysColours)
{
    ui::View view;
    ui::Label label;
    ui::TextField field;
    kxconfig::setConfigBackground(&view, "B1");
    kxconfig::setConfigText(&label, "T2");
    kxconfig::setConfigText(&field, "T3");
    EXPECT_EQ(kxconfig::configBackground(&view), "B1");
    EXPECT_EQ(view.backgroundColor(), tableColor(false, "B1"));
    EXPECT_EQ(kxconfig::configText(&label), "T2");
    EXPECT_EQ(label.textColor(), tableColor(false, "T2"));
    EXPECT_EQ(kxconfig::configText(&field), "T3");
    EXPECT_EQ(field.textColor(), tableColor(false, "T3"));

    // Keys the table lacks: no colour, the platform's defaults.
    kxconfig::setConfigBackground(&view, "B18");
    kxconfig::setConfigText(&label, "T16");
    EXPECT_EQ(kxconfig::configBackground(&view), "B18");
    EXPECT_FALSE(view.backgroundColor().isValid());
    EXPECT_EQ(label.textColor(), QColor(Qt::black));
    EXPECT_TRUE(kxconfig::configText(static_cast<ui::Label *>(nullptr)).isNull());
}

TEST_F(kxconfigTest, ButtonTitleKeysColourTheirStates)
{
    ui::Button button;
    kxconfig::setConfigNText(&button, "T1");
    kxconfig::setConfigHText(&button, "T5");
    kxconfig::setConfigSText(&button, "T9");
    kxconfig::setConfigDText(&button, "T4");
    const struct {
        ui::ControlStates state;
        QString key;
        QString stored;
    } cases[] = {
        {ui::ControlStateNormal, "T1", kxconfig::configNText(&button)},
        {ui::ControlStateHighlighted, "T5", kxconfig::configHText(&button)},
        {ui::ControlStateSelected, "T9", kxconfig::configSText(&button)},
        {ui::ControlStateDisabled, "T4", kxconfig::configDText(&button)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.stored, c.key);
        EXPECT_EQ(button.titleColor(c.state), tableColor(false, c.key)) << c.key.toStdString();
    }
}

TEST_F(kxconfigTest, ButtonStylesGiveEachStateItsFillAndBorder)
{
    const struct {
        QString style;
        std::vector<std::pair<ui::ControlStates, const char *>> states;
    } styles[] = {
        {"BT1", {{0, "normal"}, {1, "highlighted"}, {4, "selected"}, {2, "disabled"}}},
        {"BT2", {{0, "normal"}, {1, "highlighted"}, {4, "selected"}, {2, "disabled"}}},
        {"BT3", {{0, "normal"}, {1, "highlighted"}, {4, "selected"}, {2, "disabled"}}},
        {"S-BT4", {{0, "normal"}, {1, "highlighted"}, {4, "selected"}, {2, "disabled"}}},
        {"S-BT5", {{0, "normal"}, {1, "highlighted"}, {4, "selected"}, {2, "disabled"}}},
        {"BT4", {{0, "normal"}, {4, "selected"}}},
    };
    for (const auto &s : styles) {
        ui::Button button;
        button.setBackgroundColor(Qt::red);
        kxconfig::setConfigStyle(&button, s.style);
        EXPECT_EQ(kxconfig::configStyle(&button), s.style);
        EXPECT_FALSE(button.backgroundColor().isValid()) << "the style clears the background colour";
        for (const auto &[state, word] : s.states) {
            const std::string desc = s.style.toStdString() + "_" + word;
            const QString key = s.style + "_" + word;
            const ui::Image image = button.backgroundImage(state);
            ASSERT_FALSE(image.isNull()) << desc;
            const QColor border = tableColor(false, key + "_border");
            // Corner radius 2, plus the 0.5 border where there is one.
            const double cap = border.isValid() ? 2.5 : 2;
            EXPECT_EQ(image.size(), ui::Size(2 * cap + 1, 2 * cap + 1)) << desc;
            EXPECT_EQ(image.capInsets(), ui::EdgeInsets(cap, cap, cap, cap)) << desc;
            EXPECT_EQ(centreOf(image), tableColor(false, key)) << desc;
            if (border.isValid() && border != tableColor(false, key))
                EXPECT_LT(distance(topEdgeOf(image), border), distance(tableColor(false, key), border))
                    << desc << ": the edge leans to the border colour";
            else
                EXPECT_EQ(topEdgeOf(image), tableColor(false, key)) << desc << ": no border, filled to the edge";
        }
    }
}

TEST_F(kxconfigTest, BT4HasNoHighlightedOrDisabledPicturesOfItsOwn)
{
    ui::Button button;
    kxconfig::setConfigStyle(&button, "BT4");
    const ui::Image normal = button.backgroundImage(ui::ControlStateNormal);
    EXPECT_EQ(button.backgroundImage(ui::ControlStateHighlighted), normal) << "falls back to normal";
    EXPECT_EQ(button.backgroundImage(ui::ControlStateDisabled), normal) << "falls back to normal";
    EXPECT_NE(button.backgroundImage(ui::ControlStateSelected), normal);
}

TEST_F(kxconfigTest, AnUnknownStyleLogsAndSetsNothing)
{
    for (const QString style : {"bt2", "BT5", "", "S-BT1"}) {
        LogCapture log;
        ui::Button button;
        kxconfig::setConfigStyle(&button, style, 4);
        EXPECT_TRUE(button.backgroundImage(ui::ControlStateNormal).isNull()) << style.toStdString();
        EXPECT_EQ(log.texts(fnd::log::Level::Error), QStringList{"不存在该按钮样式配置：" + style});
        EXPECT_TRUE(kxconfig::configStyle(&button).isNull()) << "the three-argument form stores nothing";
    }
}

TEST_F(kxconfigTest, FillImagesTakeABorderOnlyWhenTheBorderKeyHasAColour)
{
    const ui::Image bordered = kxconfig::imageWithFill("BT2_normal", "BT2_normal_border", 4);
    const ui::Image plain = kxconfig::imageWithFill("BT1_normal", "BT1_normal_border", 4);
    EXPECT_EQ(bordered.size(), ui::Size(10, 10)) << "radius 4 + border 0.5";
    EXPECT_EQ(plain.size(), ui::Size(9, 9)) << "radius 4, no border";
    const ui::Image none = kxconfig::imageWithFill("no fill", "no border", 2);
    EXPECT_EQ(centreOf(none).alpha(), 0) << "no colours: a clear picture";
}
