#include "../core/ThemeFixture.h"

#include "widgets/YJSexButton.h"

#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kximage.h"

#include "ui/controls/ImageNamed.h"

#include <memory>

using YJSexButtonTest = ThemeFixture;

TEST_F(YJSexButtonTest, TypeAndAgeGiveSymbolColourWidthAndVisibility)
{
    struct Case {
        qint32 type;
        QString age;
        bool hidden;
        double width;
        const char *fill;   // null: no ground set
        const char *symbol; // null: no symbol
    };
    const Case cases[] = {
        {1, "25", false, 28, "2c97de", "男"},  {1, "", false, 24, "2c97de", "男"},
        {0, "", true, 24, nullptr, nullptr},   {0, "8", false, 24, nullptr, nullptr},
        {2, "100", false, 32, "ee6060", "女"},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<YJSexButton> badge(YJSexButton::initWithType(c.type, c.age));
        const QString desc = QString("%1 \"%2\"").arg(c.type).arg(c.age);
        EXPECT_EQ(badge->isHidden(), c.hidden) << desc.toStdString();
        EXPECT_EQ(badge->frame().width(), c.width) << desc.toStdString();
        EXPECT_EQ(badge->frame().height(), 14) << desc.toStdString();
        EXPECT_EQ(badge->title(ui::ControlStateNormal), c.age) << desc.toStdString();
        const ui::Image ground = badge->backgroundImage(ui::ControlStateNormal);
        if (c.fill) {
            EXPECT_EQ(ground, kximage::imageWithCornerRadius(2, 0, QColor(), kxcolor::kx_colorWithHexString(c.fill)))
                << desc.toStdString();
            EXPECT_EQ(badge->image(ui::ControlStateNormal), ui::imageNamed(QString::fromUtf8(c.symbol)))
                << desc.toStdString();
        } else {
            EXPECT_TRUE(ground.isNull()) << desc.toStdString() << ": the age alone";
            EXPECT_TRUE(badge->image(ui::ControlStateNormal).isNull()) << desc.toStdString();
        }
        EXPECT_FALSE(badge->isUserInteractionEnabled());
        EXPECT_EQ(kxconfig::configNText(badge.get()), "T4");
    }
}

TEST_F(YJSexButtonTest, ANegativeAgeKeepsTheWidthAndAnUnknownTypeKeepsThePictures)
{
    const std::unique_ptr<YJSexButton> badge(YJSexButton::initWithType(2, "100"));
    badge->setAge("-5");
    EXPECT_EQ(badge->frame().width(), 32);
    badge->setSexType(7);
    EXPECT_TRUE(badge->isHidden());
    EXPECT_EQ(badge->image(ui::ControlStateNormal), ui::imageNamed("女")) << "the earlier symbol stays";
}
