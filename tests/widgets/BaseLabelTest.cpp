#include "../core/ThemeFixture.h"

#include "core/kxconfig.h"
#include "core/BaseLabel.h"

#include "ui/testing/Rendering.h"

using BaseLabelTest = ThemeFixture;

TEST_F(BaseLabelTest, ClearWhateverItsParentAndColouredByItsKey)
{
    ui::View parent(ui::Rect(0, 0, 40, 20));
    parent.setBackgroundColor(Qt::red);
    auto *label = new BaseLabel(ui::Rect(0, 0, 40, 20));
    parent.addSubview(label);
    EXPECT_TRUE(label->backgroundColor().isValid());
    EXPECT_EQ(label->backgroundColor().alpha(), 0);
    EXPECT_EQ(ui::test::render(&parent).pixelColor(1, 1), QColor(Qt::red));

    kxconfig::setConfigText(label, "T5");
    EXPECT_EQ(label->textColor(), tableColor(false, "T5"));
}
