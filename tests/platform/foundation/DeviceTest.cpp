#include "foundation/Device.h"
#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using fnd::Device;

namespace {

const QRegularExpression UuidText("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedFile = qgetenv("KX_DEVICE_FILE");
        qunsetenv("KX_DEVICE_FILE");
    }
    void TearDown() override
    {
        if (m_savedFile.isEmpty())
            qunsetenv("KX_DEVICE_FILE");
        else
            qputenv("KX_DEVICE_FILE", m_savedFile);
        Device::reload();
    }

private:
    QByteArray m_savedFile;
};

} // namespace

TEST_F(DeviceTest, FreshSandboxGivesThePhoneDefaults)
{
    testsupport::TempSandbox sandbox;
    Device::reload();
    const Device d = Device::current();
    EXPECT_EQ(d.model(), "iPhone");
    EXPECT_EQ(d.screenSize(), QSizeF(375, 667));
    EXPECT_EQ(d.scale(), 2.0);
    EXPECT_FALSE(d.systemVersion().isEmpty());
    EXPECT_TRUE(d.carrierName().isEmpty());
    EXPECT_EQ(d.batteryLevel(), -1) << "unknown unless the description gives it";
    EXPECT_EQ(d.screenBrightness(), -1);
    EXPECT_TRUE(UuidText.match(d.identifierForVendor()).hasMatch()) << d.identifierForVendor().toStdString();
    EXPECT_TRUE(UuidText.match(d.advertisingIdentifier()).hasMatch());
    EXPECT_NE(d.identifierForVendor(), d.advertisingIdentifier());
    EXPECT_TRUE(d.macAddress().isEmpty()
                || QRegularExpression("^([0-9A-F]{2}:){5}[0-9A-F]{2}$").match(d.macAddress()).hasMatch())
        << d.macAddress().toStdString();
}

TEST_F(DeviceTest, IdentifiersStayTheSameAcrossRunsOfOneSandbox)
{
    testsupport::TempSandbox sandbox;
    Device::reload();
    const QString vendor = Device::current().identifierForVendor();
    const QString advertising = Device::current().advertisingIdentifier();
    Device::reload(); // as a new run reads them again
    EXPECT_EQ(Device::current().identifierForVendor(), vendor);
    EXPECT_EQ(Device::current().advertisingIdentifier(), advertising);

    {
        testsupport::TempSandbox other;
        Device::reload();
        EXPECT_NE(Device::current().identifierForVendor(), vendor) << "another installation, another identifier";
    }
    Device::reload();
    EXPECT_EQ(Device::current().identifierForVendor(), vendor);
}

TEST_F(DeviceTest, SettingsFileFixesEveryValue)
{
    const QByteArray json = R"({
        "systemVersion": "9.3.5", "model": "iPhone Test", "screenWidth": 414, "screenHeight": 736,
        "scale": 3, "identifierForVendor": "11111111-2222-3333-4444-555555555555",
        "advertisingIdentifier": "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE",
        "carrierName": "中国移动", "macAddress": "02:00:00:00:00:00",
        "batteryLevel": 0.25, "screenBrightness": 0.5 })";
    struct Case {
        const char *desc;
        bool fromEnvironment;
    };
    for (const Case c : {Case{"sandbox preferences file", false}, Case{"file named by KX_DEVICE_FILE", true}}) {
        testsupport::TempSandbox sandbox;
        QTemporaryDir elsewhere;
        if (c.fromEnvironment) {
            const QString path = elsewhere.path() + "/phone.json";
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(json);
            f.close();
            qputenv("KX_DEVICE_FILE", path.toUtf8());
            sandbox.writeFile("Library/Preferences/device.json", R"({"model": "ignored"})");
        } else {
            sandbox.writeFile("Library/Preferences/device.json", json);
        }
        Device::reload();
        const Device d = Device::current();
        EXPECT_EQ(d.systemVersion(), "9.3.5") << c.desc;
        EXPECT_EQ(d.model(), "iPhone Test") << c.desc;
        EXPECT_EQ(d.screenSize(), QSizeF(414, 736)) << c.desc;
        EXPECT_EQ(d.scale(), 3.0) << c.desc;
        EXPECT_EQ(d.identifierForVendor(), "11111111-2222-3333-4444-555555555555") << c.desc;
        EXPECT_EQ(d.advertisingIdentifier(), "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE") << c.desc;
        EXPECT_EQ(d.carrierName(), QString::fromUtf8("中国移动")) << c.desc;
        EXPECT_EQ(d.macAddress(), "02:00:00:00:00:00") << c.desc;
        EXPECT_EQ(d.batteryLevel(), 0.25) << c.desc;
        EXPECT_EQ(d.screenBrightness(), 0.5) << c.desc;
        EXPECT_FALSE(QFile::exists(fnd::Sandbox::preferences() + "/device-identity.json"))
            << c.desc << ": fixed identifiers need nothing kept";
        qunsetenv("KX_DEVICE_FILE");
    }
}

TEST_F(DeviceTest, BadValuesFallBackToDefaultsOneByOne)
{
    struct Case {
        const char *desc;
        QByteArray json;
        QString model;
        QSizeF size;
        double scale;
    };
    const Case cases[] = {
        {"fractions out of range are unknown", R"({"batteryLevel": 1.5, "screenBrightness": "full"})", "iPhone",
         {375, 667}, 2},
        {"not JSON", "{model: iPhone", "iPhone", {375, 667}, 2},
        {"not an object", R"(["iPhone X"])", "iPhone", {375, 667}, 2},
        {"wrong types", R"({"model": 7, "screenWidth": "wide", "scale": 3})", "iPhone", {375, 667}, 3},
        {"non-positive sizes", R"({"model": "iPod", "screenHeight": 0, "scale": -1})", "iPod", {375, 667}, 2},
    };
    for (const Case &c : cases) {
        testsupport::TempSandbox sandbox;
        sandbox.writeFile("Library/Preferences/device.json", c.json);
        Device::reload();
        const Device d = Device::current();
        EXPECT_EQ(d.model(), c.model) << c.desc;
        EXPECT_EQ(d.screenSize(), c.size) << c.desc;
        EXPECT_EQ(d.scale(), c.scale) << c.desc;
        EXPECT_EQ(d.batteryLevel(), -1) << c.desc;
        EXPECT_EQ(d.screenBrightness(), -1) << c.desc;
        EXPECT_TRUE(UuidText.match(d.identifierForVendor()).hasMatch()) << c.desc;
    }
}
