#include "push/MessageTipView.h"

#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kNear = 0.01;

} // namespace

TEST(MessageTipViewTest, TheBadgeStartsHiddenShowingZeroAndWidensAboutItsFirstCentre)
{
    auto tip = std::make_unique<MessageTipView>(ui::Rect(40, 8, 20, 20));
    EXPECT_TRUE(tip->isHidden());
    EXPECT_EQ(tip->infoLabel()->text(), "0");
    EXPECT_NEAR(tip->initCenter().x, 50, kNear);
    EXPECT_NEAR(tip->initCenter().y, 18, kNear);

    tip->setInfoString("5");
    EXPECT_FALSE(tip->isHidden());
    const double narrow = tip->frame().width();
    EXPECT_GT(narrow, 12) << "the text's width plus the padding";
    EXPECT_NEAR(tip->frame().height(), 20, kNear);

    tip->setInfoString("123");
    const double wide = tip->frame().width();
    EXPECT_GT(wide, narrow);
    EXPECT_NEAR(tip->center().x, 50, kNear) << "it grows to both sides";
    EXPECT_NEAR(tip->center().y, 18, kNear);
    EXPECT_NEAR(tip->frame().x(), 50 - wide / 2, kNear);
    EXPECT_NEAR(tip->infoLabel()->frame().width(), wide, kNear);
    EXPECT_EQ(tip->infoLabel()->text(), "123");
    EXPECT_EQ(tip->infoString(), "123");
}

TEST(MessageTipViewTest, ZeroOrNothingHidesTheBadgeAndKeepsTheTextShownBefore)
{
    for (const QString &hiding : {QStringLiteral("0"), QString(), QStringLiteral("")}) {
        auto tip = std::make_unique<MessageTipView>(ui::Rect(0, 0, 20, 20));
        tip->setInfoString("7");
        const double width = tip->frame().width();
        tip->setInfoString(hiding);
        EXPECT_TRUE(tip->isHidden()) << hiding.toStdString();
        EXPECT_EQ(tip->infoString(), "7");
        EXPECT_EQ(tip->infoLabel()->text(), "7");
        EXPECT_NEAR(tip->frame().width(), width, kNear);
    }
}

TEST(MessageTipViewTest, MadeForATextItIsTwentyPerCharacterAtTheOriginAndStillHidden)
{
    std::unique_ptr<MessageTipView> tip(MessageTipView::initWithInfoString("99+"));
    EXPECT_NEAR(tip->frame().width(), 60, kNear);
    EXPECT_NEAR(tip->frame().height(), 20, kNear);
    EXPECT_NEAR(tip->frame().x(), 0, kNear);
    EXPECT_TRUE(tip->isHidden());
    EXPECT_EQ(tip->infoLabel()->text(), "0");

    tip->setBgColor(QColor("#d74d1e"));
    EXPECT_EQ(tip->bgColor(), QColor("#d74d1e"));
    EXPECT_EQ(tip->backgroundColor(), QColor("#d74d1e"));
}
