#include "ui/controls/ImageNamed.h"

#include "foundation/Bundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace ui;

namespace {

// A bundle of our own with a day and a night picture.
class ImageNamedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBundle = fnd::Bundle::path();
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("images");
        write("icon", QColor(255, 0, 0), QSize(20, 10));
        write("night__icon", QColor(0, 0, 255), QSize(20, 10));
        write("dayonly", QColor(0, 255, 0), QSize(8, 8));
        fnd::Bundle::setPath(dir.path());
        clearImageCache();
    }
    void TearDown() override
    {
        setImageNamedHook({});
        fnd::Bundle::setPath(previousBundle);
        clearImageCache();
    }
    void write(const QString &name, const QColor &color, const QSize &pixels)
    {
        QImage image(pixels, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(dir.path() + "/images/" + name + ".png"));
    }

    QTemporaryDir dir;
    QString previousBundle;
};

TEST_F(ImageNamedTest, BundlePicturesAreReadAtTwoPixelsPerPoint)
{
    const Image icon = imageNamed("icon");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), Size(10, 5));
    EXPECT_EQ(icon.scale(), 2.0);
    EXPECT_EQ(imageNamed("icon.png"), icon);
    EXPECT_TRUE(imageNamed("missing").isNull());
    EXPECT_TRUE(imageNamed("").isNull());
}

TEST_F(ImageNamedTest, TheThemeHookDecidesEveryLookup)
{
    bool night = true;
    QStringList asked;
    setImageNamedHook([&](const QString &name) {
        asked << name;
        if (night) {
            const Image dark = bundleImage("night__" + name);
            if (!dark.isNull())
                return dark;
        }
        return bundleImage(name);
    });
    EXPECT_EQ(imageNamed("icon").qimage().pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(imageNamed("dayonly").qimage().pixelColor(0, 0), QColor(0, 255, 0));
    night = false;
    EXPECT_EQ(imageNamed("icon").qimage().pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(asked, QStringList({"icon", "dayonly", "icon"}));

    setImageNamedHook({});
    EXPECT_EQ(imageNamed("icon").qimage().pixelColor(0, 0), QColor(255, 0, 0));
}

TEST(ImageNamedBundleTest, TheApplicationsPicturesHaveTheirPointSize)
{
    // "tab_home" is drawn 32 x 27 points by the bundle's picture manifest.
    clearImageCache();
    const Image tab = imageNamed("tab_home");
    ASSERT_FALSE(tab.isNull()) << fnd::Bundle::resource("images/tab_home.png").toStdString();
    EXPECT_EQ(tab.size(), Size(32, 27));
    EXPECT_EQ(tab.qimage().size(), QSize(64, 54));
}

} // namespace
