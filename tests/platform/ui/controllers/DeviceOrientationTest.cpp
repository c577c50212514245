// The device's orientation on a desktop: turned by the application event
// "orientation N" (or a test), each real change announced once.
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/ApplicationEventCommand.h"
#include "ui/controllers/DeviceOrientation.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ui::ApplicationEventCommand;
using ui::DeviceOrientation;
using ui::DeviceOrientationState;

class DeviceOrientationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceOrientationState::set(DeviceOrientation::Portrait);
        m_token = fnd::NotificationCenter::defaultCenter().addObserver(
            DeviceOrientationState::DidChangeNotification, QVariant(), fnd::Dispatch::mainQueue(),
            [this](const fnd::Notification &n) {
                announced.push_back(n.userInfo.value(DeviceOrientationState::OrientationKey, -1).toInt());
            });
    }
    void TearDown() override
    {
        fnd::NotificationCenter::defaultCenter().removeObserver(m_token);
        DeviceOrientationState::set(DeviceOrientation::Portrait);
    }

    void deliver(const QString &line)
    {
        QString error;
        const auto command = ApplicationEventCommand::parse(line, &error);
        ASSERT_TRUE(command) << error.toStdString();
        EXPECT_EQ(command->name(), "orientation");
        EXPECT_TRUE(command->deliver(&app));
    }

    ui::Application app;
    std::vector<int> announced;

private:
    fnd::NotificationCenter::Token m_token;
};

} // namespace

TEST_F(DeviceOrientationTest, EachChangeIsAnnouncedOnceWithItsNumber)
{
    ASSERT_NO_FATAL_FAILURE(deliver("orientation 3"));
    EXPECT_EQ(DeviceOrientationState::current(), DeviceOrientation::LandscapeLeft);
    ASSERT_NO_FATAL_FAILURE(deliver("orientation 3"));
    ASSERT_NO_FATAL_FAILURE(deliver("orientation 5"));
    DeviceOrientationState::set(DeviceOrientation::Unknown);
    ASSERT_TRUE(ui::test::runUntil([&] { return announced.size() >= 3; }));
    ui::test::runFor(50);
    EXPECT_EQ(announced, (std::vector<int>{3, 5, 0})) << "the same orientation again is no change";
    EXPECT_EQ(DeviceOrientationState::current(), DeviceOrientation::Unknown);
}

TEST_F(DeviceOrientationTest, OnlyTheSevenOrientationsParse)
{
    for (const char *line : {"orientation", "orientation 7", "orientation -1", "orientation up"}) {
        QString error;
        EXPECT_FALSE(ApplicationEventCommand::parse(line, &error)) << line;
        EXPECT_TRUE(error.contains("expected a device orientation from 0 to 6")) << error.toStdString();
    }
    EXPECT_TRUE(ApplicationEventCommand::parse("orientation 6"));
    EXPECT_TRUE(ApplicationEventCommand::usage().contains("orientation N"));
}
