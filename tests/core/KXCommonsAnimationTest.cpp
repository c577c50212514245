#include "core/KXCommons.h"

#include "ui/Animation.h"
#include "ui/controls/Control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const ui::AffineTransform kGrown = ui::AffineTransform::scale(1.3, 1.3);

} // namespace

TEST(KXCommonsAnimationTest, WithoutAnimationTheTapCompletesAtOnceAndSelects)
{
    ui::Control button(ui::Rect(0, 0, 40, 40));
    int completions = 0;
    KXCommons::buttonClickAnimation(&button, false, [&completions] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(button.isSelected());
    EXPECT_EQ(button.transform(), ui::AffineTransform::identity());

    KXCommons::buttonClickAnimation(nullptr, false, [&completions] { ++completions; });
    EXPECT_EQ(completions, 2) << "the completion runs even without a view";
}

TEST(KXCommonsAnimationTest, AnimatedTapGrowsThenSettlesSelectedBeforeTheCompletion)
{
    ui::Control button(ui::Rect(0, 0, 40, 40));
    bool completed = false;
    bool selectedAtCompletion = false;
    KXCommons::buttonClickAnimation(&button, true, [&] {
        completed = true;
        selectedAtCompletion = button.isSelected();
    });
    EXPECT_EQ(button.transform(), kGrown) << "the first step takes its end value at once";
    EXPECT_FALSE(button.isSelected());
    EXPECT_FALSE(completed);

    QElapsedTimer clock;
    clock.start();
    while (!completed && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(completed);
    EXPECT_GE(clock.elapsed(), 500) << "two steps of 0.3 seconds";
    EXPECT_TRUE(selectedAtCompletion);
    EXPECT_EQ(button.transform(), ui::AffineTransform::identity());
}

TEST(KXCommonsAnimationTest, AViewDestroyedDuringTheTapStillCompletes)
{
    auto *button = new ui::Control(ui::Rect(0, 0, 40, 40));
    bool completed = false;
    KXCommons::buttonClickAnimation(button, true, [&completed] { completed = true; });
    delete button;

    QElapsedTimer clock;
    clock.start();
    while (!completed && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(completed);
}
