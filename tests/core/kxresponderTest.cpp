#include "core/kxresponder.h"

#include "support/TempSandbox.h"
#include "ui/HostWindow.h"
#include "ui/overlays/AlertView.h"
#include "ui/testing/EventLoop.h"

#include "QStringPrinter.h"

#include <QElapsedTimer>
#include <QPointer>

#include <gtest/gtest.h>

TEST(kxresponderTest, AnAlertHasOneBackButton)
{
    ui::HostWindow host;
    QPointer<ui::AlertView> alert = kxresponder::showAlert("标题", "内容");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->title(), "标题");
    EXPECT_EQ(alert->message(), "内容");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitle(alert->cancelButtonIndex()), "返回");
    alert->dismissWithClickedButtonIndex(0, false);
}

TEST(kxresponderTest, APromptGoesByItselfAfterOneAndAHalfSeconds)
{
    ui::HostWindow host;
    QElapsedTimer clock;
    clock.start();
    QPointer<ui::AlertView> prompt = kxresponder::showPrompt("已保存");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->title(), "提示");
    EXPECT_EQ(prompt->numberOfButtons(), 0);
    EXPECT_EQ(prompt->backgroundColor(), QColor::fromRgbF(170 / 255.0, 170 / 255.0, 170 / 255.0, 0.5));
    ui::test::runFor(1000);
    ASSERT_FALSE(prompt.isNull());
    EXPECT_TRUE(prompt->isVisible()) << "still up after one second";
    ASSERT_TRUE(ui::test::runUntil([&] { return prompt.isNull() || !prompt->isVisible(); }, 3000));
    EXPECT_GE(clock.elapsed(), kxresponder::PromptDuration_ms);
}
