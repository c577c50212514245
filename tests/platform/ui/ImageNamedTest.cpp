#include "ui/controls/ImageNamed.h"

#include "foundation/Bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

using namespace ui;

namespace {

// Squeezed into a view of another size, the painter's own smoothing of the
// two decodes rounds one level apart at most; at the screen's size they match.
constexpr int kImageNamedTestSqueezedSlack = 1;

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

TEST_F(ImageNamedTest, APictureTheBundleLacksIsMissingWhateverFilesShareItsName)
{
    // Files whose names only begin with the picture's are other files.
    write("ghost.png", QColor(1, 2, 3), QSize(4, 4)); // images/ghost.png.png
    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(QColor(4, 5, 6));
    ASSERT_TRUE(other.save(dir.path() + "/images/ghost.png.bmp", "BMP"));
    EXPECT_TRUE(imageNamed("ghost").isNull());
    EXPECT_TRUE(imageNamed("ghost.png").isNull());
    EXPECT_TRUE(imageNamedWithin("ghost", QSize(1, 1)).isNull());
    EXPECT_FALSE(imageNamed("ghost.png.png").isNull());
}

TEST_F(ImageNamedTest, APictureWhoseContentIsAnotherFormatThanItsNameIsStillRead)
{
    QImage jpeg(6, 4, QImage::Format_RGB32);
    jpeg.fill(QColor(0, 0, 0));
    ASSERT_TRUE(jpeg.save(dir.path() + "/images/mislabelled.png", "JPG"));
    ASSERT_TRUE(jpeg.save(dir.path() + "/images/wide-mislabelled.png", "JPG"));
    const Image read = imageNamed("mislabelled");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), Size(3, 2));
    EXPECT_EQ(read.qimage().pixelColor(1, 1), QColor(0, 0, 0));
    EXPECT_EQ(imageNamedWithin("wide-mislabelled", QSize(3, 3)).qimage().size(), QSize(3, 2));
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

TEST_F(ImageNamedTest, APictureBoundedByPixelsIsDecodedToFitAtItsPointSize)
{
    write("wide", QColor(10, 20, 30), QSize(40, 20));
    setImageNamedHook([](const QString &name) {
        const Image dark = bundleImage("night__" + name);
        return dark.isNull() ? bundleImage(name) : dark;
    });
    struct Case {
        const char *name;
        QSize bound;
        QSize pixels;
        double scale;
        QColor color;
    };
    const Case cases[] = {
        {"wide", QSize(20, 20), QSize(20, 10), 1.0, QColor(10, 20, 30)},
        {"wide", QSize(10, 100), QSize(10, 5), 0.5, QColor(10, 20, 30)},
        {"icon", QSize(10, 5), QSize(10, 5), 1.0, QColor(0, 0, 255)}, // the hook's night picture, bounded too
        {"wide", QSize(40, 20), QSize(40, 20), 2.0, QColor(10, 20, 30)}, // already fits: as read
        {"wide", QSize(80, 80), QSize(40, 20), 2.0, QColor(10, 20, 30)},
    };
    for (const Case &c : cases) {
        const Image bounded = imageNamedWithin(c.name, c.bound);
        const Image plain = imageNamed(c.name);
        ASSERT_FALSE(bounded.isNull()) << c.name;
        EXPECT_EQ(bounded.size(), plain.size()) << c.name << " within " << c.bound.width();
        EXPECT_EQ(bounded.qimage().size(), c.pixels) << c.name << " within " << c.bound.width();
        EXPECT_EQ(bounded.scale(), c.scale) << c.name << " within " << c.bound.width();
        EXPECT_EQ(bounded.qimage().devicePixelRatio(), c.scale) << c.name;
        EXPECT_EQ(bounded.qimage().pixelColor(bounded.qimage().width() - 1, 0), c.color) << c.name;
        // The bounded read leaves the plain lookup as it was.
        EXPECT_EQ(plain.scale(), 2.0) << c.name;
    }
    // A picture that fits is the plain one, not a second decode of it.
    EXPECT_EQ(imageNamedWithin("wide", QSize(80, 80)).qimage().constBits(), imageNamed("wide").qimage().constBits());
    EXPECT_TRUE(imageNamedWithin("missing", QSize(10, 10)).isNull());
    EXPECT_EQ(imageNamedWithin("wide", QSize()), imageNamed("wide"));
}

TEST_F(ImageNamedTest, APicturePrefetchedWithinABoundIsTakenFromTheWorkerWithTheSamePixels)
{
    QImage stripes(40, 20, QImage::Format_ARGB32);
    for (int x = 0; x < stripes.width(); ++x) {
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixelColor(x, y, x % 3 ? QColor(200, 40, 10) : QColor(10, 40, 200, 128));
    }
    for (const char *name : {"striped", "striped-reference"})
        ASSERT_TRUE(stripes.save(dir.path() + "/images/" + name + ".png"));
    const QSize bound(20, 20);
    const Image reference = imageNamedWithin("striped-reference", bound);
    ASSERT_FALSE(reference.isNull());

    prefetchBundleImagesWithin({"striped", "missing", "icon"}, bound);
    // Gone from the bundle: only what the worker read can answer now.
    ASSERT_TRUE(QFile::remove(dir.path() + "/images/striped.png"));
    const Image taken = imageNamedWithin("striped", bound);
    ASSERT_FALSE(taken.isNull());
    EXPECT_EQ(taken.scale(), reference.scale());
    EXPECT_EQ(taken.qimage(), reference.qimage()) << "the pixels of a read on the main thread";
    EXPECT_EQ(imageNamedWithin("striped", bound).qimage().constBits(), taken.qimage().constBits()) << "kept";
    EXPECT_TRUE(imageNamedWithin("missing", bound).isNull());
    // Already within the bound: the plain picture, as without the prefetch.
    EXPECT_EQ(imageNamedWithin("icon", bound).qimage().constBits(), imageNamed("icon").qimage().constBits());

    // Forgetting the pictures forgets what is still being read.
    write("pending", QColor(1, 2, 3), QSize(40, 20));
    prefetchBundleImagesWithin({"pending"}, bound);
    clearImageCache();
    ASSERT_TRUE(QFile::remove(dir.path() + "/images/pending.png"));
    EXPECT_TRUE(imageNamedWithin("pending", bound).isNull());
}

TEST_F(ImageNamedTest, PicturesPrefetchedAtTheirOwnSizeAreTakenFromTheWorkerAsTheyWouldBeRead)
{
    write("tab", QColor(10, 200, 30, 128), QSize(12, 6));
    write("tab-reference", QColor(10, 200, 30, 128), QSize(12, 6));
    const Image reference = imageNamed("tab-reference");
    ASSERT_FALSE(reference.isNull());

    prefetchBundleImages({"tab", "tab", "missing", "", "dayonly"});
    // Gone from the bundle: only what the worker read can answer now.
    ASSERT_TRUE(QFile::remove(dir.path() + "/images/tab.png"));
    ASSERT_TRUE(QFile::remove(dir.path() + "/images/dayonly.png"));
    const Image taken = imageNamed("tab");
    ASSERT_FALSE(taken.isNull());
    EXPECT_EQ(taken.size(), reference.size());
    EXPECT_EQ(taken.scale(), reference.scale());
    EXPECT_EQ(taken.qimage(), reference.qimage()) << "the pixels of a read on the main thread";
    EXPECT_EQ(imageNamed("tab").qimage().constBits(), taken.qimage().constBits()) << "kept";
    EXPECT_EQ(imageNamed("dayonly").size(), Size(4, 4)) << "each picture of the batch";
    EXPECT_TRUE(imageNamed("missing").isNull());

    // Through the theme's hook, as the application asks.
    setImageNamedHook([](const QString &name) {
        const Image night = bundleImage("night__" + name);
        return night.isNull() ? bundleImage(name) : night;
    });
    prefetchBundleImages({"night__icon"});
    ASSERT_TRUE(QFile::remove(dir.path() + "/images/night__icon.png"));
    EXPECT_EQ(imageNamed("icon").qimage().pixelColor(0, 0), QColor(0, 0, 255));

    // Forgetting the pictures forgets what is still being read.
    write("pending", QColor(1, 2, 3), QSize(4, 4));
    prefetchBundleImages({"pending"});
    clearImageCache();
    ASSERT_TRUE(QFile::remove(dir.path() + "/images/pending.png"));
    EXPECT_TRUE(imageNamed("pending").isNull());
}

TEST(ImageNamedBundleTest, TheBackgroundDecodedToTheScreenShowsThePixelsOfTheFullDecode)
{
    // A host at one pixel per point draws the 2x background at half size; the
    // picture decoded straight to that size must look the same, over the
    // whole screen and squeezed into a shorter view, day and night.
    clearImageCache();
    const QSize screen(375, 667);
    for (const char *name : {"大背景", "night__大背景"}) {
        const Image full = bundleImage(QString::fromUtf8(name));
        const Image fitted = imageNamedWithin(QString::fromUtf8(name), screen);
        ASSERT_FALSE(full.isNull()) << name;
        ASSERT_EQ(fitted.qimage().size(), screen) << name;
        for (const QSize target : {screen, QSize(375, 603)}) {
            const auto drawn = [&](const Image &image) {
                QImage out(target, QImage::Format_ARGB32_Premultiplied);
                out.fill(Qt::white);
                QPainter painter(&out);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                image.draw(painter, Rect(0, 0, target.width(), target.height()));
                return out;
            };
            const QImage a = drawn(full), b = drawn(fitted);
            int worst = 0;
            for (int y = 0; y < target.height(); ++y) {
                for (int x = 0; x < target.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                      std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
                }
            }
            EXPECT_LE(worst, target == screen ? 0 : kImageNamedTestSqueezedSlack)
                << name << " at height " << target.height();
        }
    }
    clearImageCache();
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

TEST_F(ImageNamedTest, AHookNamingItsVariantIsAskedOncePerNameAndVariant)
{
    int variant = 1;
    QStringList asked;
    setImageNamedHook(
        [&](const QString &name) {
            asked << name;
            const Image dark = variant == 1 ? bundleImage("night__" + name) : Image();
            return dark.isNull() ? bundleImage(name) : dark;
        },
        [&] { return variant; });
    const QColor red(255, 0, 0), blue(0, 0, 255);
    struct Step {
        int variant;
        const char *name;
        QColor color;
        int asks; // how often the hook has been asked after the call
    };
    const Step steps[] = {
        {1, "icon", blue, 1},  {1, "icon", blue, 1}, {1, "missing", QColor(), 2}, {1, "missing", QColor(), 2},
        {0, "icon", red, 3},   {0, "icon", red, 3},  {1, "icon", blue, 3},
    };
    for (const Step &s : steps) {
        variant = s.variant;
        const Image image = imageNamed(s.name);
        EXPECT_EQ(image.isNull() ? QColor() : image.qimage().pixelColor(0, 0), s.color) << s.name << s.variant;
        EXPECT_EQ(asked.size(), s.asks) << s.name << s.variant;
    }
    const QSize bound(4, 2);
    EXPECT_EQ(imageNamedWithin("icon", bound).qimage().size(), QSize(4, 2)) << "a bound is a lookup of its own";
    EXPECT_EQ(asked.size(), 4);

    write("icon", QColor(0, 255, 0), QSize(20, 10));
    clearImageCache();
    variant = 0;
    EXPECT_EQ(imageNamed("icon").qimage().pixelColor(0, 0), QColor(0, 255, 0)) << "cleared: asked again";
    EXPECT_EQ(asked.size(), 5);
    setImageNamedHook([&](const QString &name) {
        asked << name;
        return bundleImage(name);
    });
    imageNamed("icon");
    imageNamed("icon");
    EXPECT_EQ(asked.size(), 7) << "a new hook without a variant is asked every time";
}

TEST_F(ImageNamedTest, ANameReachesNoPictureOutsideTheImagesFolder)
{
    // Pictures beside images/ and outside the bundle, each reachable by a
    // name that climbs out or starts at the root.
    QImage outside(4, 4, QImage::Format_ARGB32);
    outside.fill(QColor(9, 9, 9));
    ASSERT_TRUE(outside.save(dir.path() + "/secret.png"));
    QDir(dir.path()).mkpath("images/sub");
    write("sub/inner", QColor(0, 0, 0), QSize(4, 4));
    const struct {
        const char *name;
        bool found;
    } cases[] = {
        {"../secret", false},
        {"../secret.png", false},
        {"sub/../../secret", false},
        {"sub/..", false},
        {"..", false},
        {"/secret", false},
        {"/images/icon", false},
        {"sub/inner", true},
        {"..icon", false}, // no such picture, but not refused for its dots
        {"icon", true},
    };
    const QString absolute = dir.path() + "/secret";
    EXPECT_TRUE(bundleImage(absolute).isNull()) << "absolute path";
    for (const auto &c : cases) {
        EXPECT_EQ(!bundleImage(c.name).isNull(), c.found) << c.name;
        EXPECT_EQ(!imageNamed(c.name).isNull(), c.found) << c.name;
        EXPECT_EQ(!imageNamedWithin(c.name, QSize(8, 8)).isNull(), c.found) << c.name;
    }
    write("..dots", QColor(1, 1, 1), QSize(4, 4));
    EXPECT_FALSE(bundleImage("..dots").isNull()) << "dots inside a component are a plain name";
}
