// The player's toolbox: its texts for sizes, times and percentages, its
// checks on files and keys, and the folders it makes.
#include "video/Utilities.h"
#include "video/VAppInfo.h"

#include "foundation/Device.h"
#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Holds the player's helper calls to exact answers, mostly through tables whose rows pair an input
// with what must come back. Tests that touch files or defaults first make a TempSandbox and work
// inside it. The YUV dump is the exception: it lands in the player's own home and has to be
// removed by hand. Device keeps its description for the whole process, so a changed file counts
// only after a reload.
TEST(UtilitiesTest, SizesTimesAndPercentagesAsTheLabelsShowThem)
{
    // KB and MB are whole units plus one, so 2048 bytes, exactly 2 KB, read 3KB, and 1073741823
    // reads 1023 + 1 = 1024MB. From 1073741824 on the text has two decimals and nothing is added.
    const struct {
        qint64 bytes;
        const char *text;
    } sizes[] = {
        {0, "0B"}, {1023, "1023B"}, {1536, "2KB"}, {2048, "3KB"}, {1048576, "2MB"},
        {1073741823, "1024MB"}, {1073741824, "1.00GB"}, {5368709120, "5.00GB"}, {1610612736, "1.50GB"},
    };
    for (const auto &c : sizes)
        EXPECT_EQ(Utilities::diskSizeToHumanString(c.bytes), c.text) << c.bytes;

    // Milliseconds are cut off, not rounded: 7322999 ms is 7322 s, or 2 h 2 min 2 s. Hours don't
    // wrap into days, so 360000000 ms starts with 100.
    const struct {
        qint64 ms;
        const char *text;
    } times[] = {
        {0, "00:00:00"}, {61000, "00:01:01"}, {3599999, "00:59:59"}, {3600000, "01:00:00"},
        {360000000, "100:00:00"}, {7322999, "02:02:02"},
    };
    for (const auto &c : times)
        EXPECT_EQ(Utilities::timeToHumanString(c.ms), c.text) << c.ms;

    EXPECT_EQ(Utilities::percentageToHumanString(0.256), "25%");
    EXPECT_EQ(Utilities::percentageToHumanString(1), "100%");
}

TEST(UtilitiesTest, BatteryAndBrightnessFollowTheDeviceDescription)
{
    const struct {
        const char *desc;
        QByteArray json;
        const char *battery;
        float brightness;
    } cases[] = {
        {"unknown battery", "{}", "-100%", 1},
        {"described", R"({"batteryLevel": 0.87, "screenBrightness": 0.4})", "87%", 0.4f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        testsupport::TempSandbox sandbox;
        sandbox.writeFile("Library/Preferences/device.json", c.json);
        fnd::Device::reload();
        EXPECT_EQ(Utilities::getBatteryLevelForHumanString(), c.battery);
        Utilities::setCurSystemBright(0.1f);
        EXPECT_FLOAT_EQ(Utilities::getCurSystemBright(), c.brightness) << "a set is ignored";
    }
    // The last sandbox is gone by now, so this drops its description before another test asks the
    // device.
    fnd::Device::reload();
}

TEST(UtilitiesTest, FirstTouchOfAKeyIsYesOnceAlsoAcrossRestarts)
{
    testsupport::TempSandbox sandbox;
    EXPECT_TRUE(Utilities::isFirstTimeTouchHere("videoGuide"));
    EXPECT_FALSE(Utilities::isFirstTimeTouchHere("videoGuide"));
    EXPECT_TRUE(Utilities::isFirstTimeTouchHere("otherKey"));
    {
        // The defaults start over from their file when the sandbox comes back.
        QTemporaryDir elsewhere;
        fnd::Sandbox::setRoot(elsewhere.path());
        fnd::Sandbox::setRoot(sandbox.root());
    }
    // Still false after the round trip, so the mark was stored in the sandbox's file and not just
    // kept in memory.
    EXPECT_FALSE(Utilities::isFirstTimeTouchHere("videoGuide"));
}

TEST(UtilitiesTest, ExpiryAndAddressChecks)
{
    testsupport::TempSandbox sandbox;
    const QString fresh = sandbox.writeFile("fresh.txt", "x");
    EXPECT_FALSE(Utilities::fileIsExpiration(fresh, 60));
    EXPECT_TRUE(Utilities::fileIsExpiration(fresh, -60)) << "changed before a time in the future";
    EXPECT_TRUE(Utilities::fileIsExpiration(sandbox.root() + "/missing", 60));
    EXPECT_TRUE(Utilities::fileIsExpiration(QString(), 60));

    const struct {
        const char *address;
        bool local;
        bool library;
    } addresses[] = {
        {"/var/video.mp4", true, false},
        {"file://localhost/var/a.mp4", true, false},
        {"ipod-library://item/1", true, true},
        {"assets-library://asset/2", true, true},
        {"file:///var/a.mp4", false, false},
        {"http://127.0.0.1/a.mp4", false, false},
    };
    for (const auto &c : addresses) {
        EXPECT_EQ(Utilities::isLocalMedia(c.address), c.local) << c.address;
        EXPECT_EQ(Utilities::isIPodOrCameraFile(c.address), c.library) << c.address;
    }

    // Alpha is the lowest byte: ff here matches the opaque default of QColor(r, g, b).
    const QColor colour = Utilities::colorWithHexNumber(0x6c6c6cff);
    EXPECT_EQ(colour, QColor(0x6c, 0x6c, 0x6c));
    EXPECT_EQ(Utilities::colorHexNumberWithColor(Utilities::colorRGBA(1, 2, 3, 4)), 0x01020304u);
}

TEST(UtilitiesTest, YuvDumpHoldsTheSizesAndTightPlanes)
{
    testsupport::TempSandbox sandbox;
    const int w = 4, h = 2;
    const std::uint8_t y[8] = {1, 2, 3, 4, 5, 6, 7, 8}, u[2] = {9, 10}, v[2] = {11, 12};
    // With a stride of 64 the second row of y would start at byte 64 of an 8-byte array. The dump
    // has to take rows of w bytes, and of w / 2 for u and v.
    const int lineSizes[3] = {64, 64, 64}; // padded lines, not read
    ASSERT_TRUE(Utilities::saveYUV420PDataToFile("dump.yuv", y, u, v, lineSizes, w, h));
    QFile file(VAppInfo::sharedInstance().homePath + "/dump.yuv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.remove(); // the player's home is the process's first sandbox
    // Two 4-byte sizes, 4 * 2 luma bytes and 2 * 1 for each chroma plane. The check also keeps the
    // memcpy below within the array.
    ASSERT_EQ(bytes.size(), 8 + 8 + 2 + 2);
    std::int32_t size[2];
    memcpy(size, bytes.constData(), sizeof size);
    EXPECT_EQ(size[0], 4);
    EXPECT_EQ(size[1], 2);
    EXPECT_EQ(bytes.mid(8), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12));
}
