#include "ThemeFixture.h"

#include "core/kxbuttonstyle.h"

#include "ui/controls/Button.h"
#include "ui/controls/ControlSetterHooks.h"
#include "ui/controls/ImageNamed.h"

#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A bundle whose colour table gives every state of BT2 its own fill and
// border, and BT3's normal state a picture.
class kxbuttonstyleTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        m_previous = fnd::Bundle::path();
        const QVariantMap colors{
            {"BT1_normal", "d74d1e"},
            {"BT2_normal", "111111"},      {"BT2_normal_border", "aa0000"},
            {"BT2_highlighted", "222222"}, {"BT2_highlighted_border", "00aa00"},
            {"BT2_disabled", "333333"},    {"BT2_disabled_border", "0000aa"},
            {"BT3_normal", "红点.png"},
        };
        fnd::PropertyList::writeFile(m_dir.path() + "/KXColorConfiger.plist", colors, fnd::PropertyList::Format::Xml);
        QDir().mkpath(m_dir.path() + "/images");
        QFile::copy(fnd::Bundle::resource("images/红点.png"), m_dir.path() + "/images/红点.png");
        fnd::Bundle::setPath(m_dir.path());
        KXAppEngine::loadColorConfigDic();
    }
    void TearDown() override
    {
        ui::ControlSetterHooks::setEnabledHook({});
        ui::ControlSetterHooks::setHighlightedHook({});
        fnd::Bundle::setPath(m_previous);
        ThemeFixture::TearDown();
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

QColor fillOf(const ui::Button &button, ui::ControlStates state)
{
    const ui::Image image = button.backgroundImage(state);
    return image.isNull() ? QColor() : image.qimage().pixelColor(0, 0);
}

} // namespace

TEST_F(kxbuttonstyleTest, StyleCodesApplyEveryStateAndLeaveTheNormalBorder)
{
    ui::Button button;
    button.setBackgroundColor(Qt::red);
    kxbuttonstyle::buttonForBt2(&button);
    EXPECT_EQ(kxbuttonstyle::styleCode(&button), kxbuttonstyle::StyleCodeBT2);
    EXPECT_FALSE(button.backgroundColor().isValid());
    EXPECT_EQ(fillOf(button, ui::ControlStateNormal), QColor("#111111"));
    EXPECT_EQ(fillOf(button, ui::ControlStateHighlighted), QColor("#222222"));
    EXPECT_EQ(fillOf(button, ui::ControlStateDisabled), QColor("#333333"));
    EXPECT_EQ(button.backgroundImage(ui::ControlStateNormal).size(), ui::Size(1, 1));
    EXPECT_EQ(button.borderWidth(), 0.5);
    EXPECT_EQ(button.borderColor(), QColor("#aa0000")) << "the normal state is applied last";

    ui::Button noBorder;
    kxbuttonstyle::buttonForBt1(&noBorder);
    EXPECT_EQ(noBorder.borderWidth(), 0) << "no border text, no border";
    EXPECT_EQ(fillOf(noBorder, ui::ControlStateNormal), QColor("#d74d1e"));
    EXPECT_EQ(kxbuttonstyle::styleCode(&noBorder), kxbuttonstyle::StyleCodeBT1);
}

TEST_F(kxbuttonstyleTest, APictureNameGivesTheStretchablePicture)
{
    ui::Button button;
    kxbuttonstyle::buttonForBt3(&button);
    const ui::Image expected = ui::imageNamed("红点.png");
    const ui::Image shown = button.backgroundImage(ui::ControlStateNormal);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(shown.qimage(), expected.qimage());
    EXPECT_EQ(shown.capInsets().left, 2);
    EXPECT_EQ(shown.capInsets().top, 2);
    EXPECT_TRUE(button.backgroundImage(ui::ControlStateDisabled) == shown) << "BT3_disabled is absent here";
}

TEST_F(kxbuttonstyleTest, ColorStringsByCodeAndState)
{
    const struct {
        int code;
        int state;
        QString fill;
        QString border;
    } cases[] = {
        {600, 0, "d74d1e", ""},
        {601, 0, "111111", "aa0000"},
        {601, 1, "222222", "00aa00"},
        {601, 2, "333333", "0000aa"},
        {602, 0, "红点.png", ""},
        {603, 0, QString(), QString()},
        {599, 0, QString(), QString()},
        {601, 3, QString(), QString()},
        {601, -1, QString(), QString()},
    };
    for (const auto &c : cases) {
        QString border = "stale";
        EXPECT_EQ(kxbuttonstyle::colorString(c.code, &border, c.state), c.fill) << c.code << "/" << c.state;
        EXPECT_EQ(border.isEmpty(), c.border.isEmpty()) << c.code << "/" << c.state;
        if (!c.border.isEmpty()) {
            EXPECT_EQ(border, c.border);
        }
    }
    EXPECT_EQ(kxbuttonstyle::colorString(601, nullptr, 1), "222222");
}

TEST_F(kxbuttonstyleTest, TheSetterHooksReapplyAStyleCodesColours)
{
    ui::Button styled, plain;
    kxbuttonstyle::buttonForBt2(&styled);

    styled.setEnabled(false);
    EXPECT_EQ(styled.borderColor(), QColor("#aa0000")) << "without the hooks nothing re-applies";
    styled.setEnabled(true);

    ASSERT_TRUE(kxbuttonstyle::swizze());
    ASSERT_TRUE(kxbuttonstyle::swizzeHighlighted());
    styled.setEnabled(false);
    EXPECT_EQ(styled.borderColor(), QColor("#0000aa")) << "disabled";
    styled.setEnabled(true);
    EXPECT_EQ(styled.borderColor(), QColor("#aa0000")) << "enabled";
    styled.setHighlighted(true);
    EXPECT_EQ(styled.borderColor(), QColor("#00aa00")) << "highlighted";
    styled.setHighlighted(false);
    EXPECT_EQ(styled.borderColor(), QColor("#aa0000")) << "back to exactly normal";
    styled.setSelected(true);
    styled.setHighlighted(true);
    styled.setHighlighted(false);
    EXPECT_EQ(styled.borderColor(), QColor("#00aa00")) << "selected is not exactly normal: kept";

    plain.setEnabled(false);
    EXPECT_EQ(plain.borderWidth(), 0) << "a button without a code is left alone";

    ASSERT_TRUE(kxbuttonstyle::swizze()) << "exchanging again restores the plain setter";
    styled.setEnabled(false);
    EXPECT_EQ(styled.borderColor(), QColor("#00aa00"));
}
