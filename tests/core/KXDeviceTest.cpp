#include "core/KXDevice.h"

#include "foundation/Device.h"
#include "support/TempSandbox.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A phone described by its settings file in a fresh sandbox.
class KXDeviceTest : public ::testing::Test {
protected:
    void describe(const QByteArray &json)
    {
        m_sandbox.emplace();
        const QString relative = fnd::Device::settingsPath().mid(m_sandbox->root().size() + 1);
        m_sandbox->writeFile(relative, json);
        fnd::Device::reload();
    }
    void TearDown() override
    {
        m_sandbox.reset();
        fnd::Device::reload();
    }

    std::optional<testsupport::TempSandbox> m_sandbox;
};

} // namespace

TEST_F(KXDeviceTest, VersionsComeFromTheBundleAsWritten)
{
    EXPECT_EQ(KXDevice::appVersion(), "3.2.0");
    EXPECT_EQ(KXDevice::appBuild(), "320");
    EXPECT_EQ(KXDevice::appIdentifier(), "com.mirevato.krov");
}

TEST_F(KXDeviceTest, ThePadOfTheSettingsFile)
{
    describe(R"({"systemVersion": "9.3.2", "model": "iPad Air", "screenWidth": 768,
                 "screenHeight": 1024, "scale": 2, "identifierForVendor": "0A1B2C3D-0000-4000-8000-00000000ABCD"})");
    EXPECT_EQ(KXDevice::osVersion(), "9.3.2");
    EXPECT_EQ(KXDevice::deviceModel(), "iPad Air");
    EXPECT_EQ(KXDevice::deviceUUID(), "0A1B2C3D-0000-4000-8000-00000000ABCD");
    EXPECT_TRUE(KXDevice::isDevicePad());
    EXPECT_FALSE(KXDevice::isDevicePhone());
    EXPECT_TRUE(KXDevice::isPadRetina());
    EXPECT_FALSE(KXDevice::isPad());
    EXPECT_TRUE(KXDevice::isScreenSize(2048, 1536)) << "either way round";
    EXPECT_FALSE(KXDevice::isScreenSize(1536, 2047));
}

TEST_F(KXDeviceTest, PhoneModelsAndScreens)
{
    const struct {
        std::string desc;
        QByteArray json;
        bool phone;
        bool (*screen)();
    } cases[] = {
        {"iPhone 4.7 inch", R"({"model": "iPhone", "screenWidth": 375, "screenHeight": 667, "scale": 2})", true,
         KXDevice::isPhoneRetina47},
        {"iPod 4 inch", R"({"model": "ipod touch", "screenWidth": 320, "screenHeight": 568, "scale": 2})", true,
         KXDevice::isPhoneRetina40},
        {"iTouch 3.5 inch", R"({"model": "iTouch", "screenWidth": 320, "screenHeight": 480, "scale": 1})", true,
         KXDevice::isPhone35},
        {"5.5 inch at scale 3", R"({"model": "iPhone", "screenWidth": 414, "screenHeight": 736, "scale": 3})", true,
         KXDevice::isPhoneRetina55},
        {"a screen none of the sizes names", R"({"model": "iPhone", "screenWidth": 375, "screenHeight": 812, "scale": 3})",
         true, nullptr},
        {"an unknown model", R"({"model": "Watch", "screenWidth": 768, "screenHeight": 1024, "scale": 1})", false,
         KXDevice::isPad},
    };
    for (const auto &c : cases) {
        describe(c.json);
        EXPECT_EQ(KXDevice::isDevicePhone(), c.phone) << c.desc;
        const std::initializer_list<bool (*)()> screens = {KXDevice::isPhone35, KXDevice::isPhoneRetina35,
                                                           KXDevice::isPhoneRetina40, KXDevice::isPhoneRetina47,
                                                           KXDevice::isPhoneRetina55, KXDevice::isPad,
                                                           KXDevice::isPadRetina};
        for (bool (*screen)() : screens)
            EXPECT_EQ(screen(), screen == c.screen) << c.desc;
    }
}
