/*
 * Checks that rounded pictures and borders, which may be drawn from kept copies, look the same as
 * when drawn directly. A test puts a view on a screen, renders the whole window at a chosen scale
 * and compares the pixels around the view with a reference painted by QPainter. Other checks
 * follow the shared cache's count and bytes to see when copies are reused, added, dropped or not
 * kept. The cache is one object for the whole process, so the fixture empties it around each test
 * and restores its limit.
 */
#include "ControlsTestSupport.h"

#include "ui/ContentMode.h"
#include "ui/controls/ImageView.h"
#include "ui/RoundedImageCache.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace ui;

namespace {

// The order is top left, top right, bottom left, bottom right, as quarters() fills them with no
// shift; the checks pick their expected colour by this index.
const QColor kQuarterColors[4] = {QColor(220, 30, 30), QColor(30, 180, 60), QColor(40, 60, 230), QColor(240, 200, 20)};
const QColor kWhite(255, 255, 255);

// Four coloured quarters, so a copy drawn shifted, flipped or scaled wrongly
// shows at once.
Image quarters(int side, double scale, int colorShift = 0)
{
    // The new image's pixels are uninitialised and the four squares have to cover them all, so the
    // side must be even. With a side of 81, half is 40 and the last row and column would stay
    // unpainted.
    QImage pixels(side, side, QImage::Format_ARGB32);
    QPainter p(&pixels);
    const int half = side / 2;
    // The shift turns the colours round by one place for each step, so a shift of 1 puts the
    // second colour at the top left.
    for (int i = 0; i < 4; ++i)
        p.fillRect((i % 2) * half, (i / 2) * half, half, half, kQuarterColors[(i + colorShift) % 4]);
    p.end();
    return Image(pixels, scale);
}

int channelDistance(const QColor &a, const QColor &b)
{
    // The worst channel counts, not the sum, so a limit of 3 means that no channel, alpha
    // included, is off by more than 3 of 255.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()),
                     std::abs(a.alpha() - b.alpha())});
}

// The view drawn the plain way: the picture under a rounded clip, on white.
QImage referenceShot(const QSize &pixels, double scale, const Image &picture, const Rect &frame, double radius,
                     ContentMode mode)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    QPainterPath path;
    path.addRoundedRect(frame.toQRectF(), radius, radius);
    p.setClipPath(path);
    // For aspect fill this rectangle is larger than the frame and the clip cuts off the rest: a
    // square picture in a 120 by 60 frame is drawn 120 by 120. For aspect fit it is 60 by 60 and
    // the white shows on both sides.
    picture.draw(p, rectForContentMode(mode, picture.size(), frame));
    return image;
}

// The largest difference of any pixel in and around `frame`, and where.
struct Difference {
    int most = 0;
    QPoint at;
};

// Both images must have the same size. The frame is turned from points into pixels, rounded
// outwards and widened by two pixels, so that paint spilling over the edge is found too. A frame
// from 20.25 to 64.25 at scale 1 is checked from 18 up to, but not including, 67.
Difference compare(const QImage &shot, const QImage &reference, const Rect &frame, double scale)
{
    Difference d;
    const int x0 = std::max(0, int(std::floor(frame.minX() * scale)) - 2);
    const int y0 = std::max(0, int(std::floor(frame.minY() * scale)) - 2);
    const int x1 = std::min(shot.width(), int(std::ceil(frame.maxX() * scale)) + 2);
    const int y1 = std::min(shot.height(), int(std::ceil(frame.maxY() * scale)) + 2);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int diff = channelDistance(shot.pixelColor(x, y), reference.pixelColor(x, y));
            if (diff > d.most)
                d = {diff, {x, y}};
        }
    }
    return d;
}

class RoundedImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override { RoundedImageCache::shared().clear(); }
    // One test lowers the byte limit, and without this reset the tests that run after it would
    // lose copies they expect to be kept.
    void TearDown() override
    {
        RoundedImageCache::shared().setByteLimit(RoundedImageCache::DefaultByteLimit);
        RoundedImageCache::shared().clear();
    }

    ImageView *roundView(const Rect &frame, double radius, const Image &picture)
    {
        auto *view = screen.add(new ImageView(frame));
        view->setClipsToBounds(true);
        view->setCornerRadius(radius);
        view->setImage(picture);
        return view;
    }

    controls_test::ScreenFixture screen;
};

TEST_F(RoundedImageCacheTest, TheRoundedPictureLooksAsDrawnThroughARoundedClip)
{
    struct Case {
        const char *desc;
        Rect frame;
        double radius;
        double scale;
        ContentMode mode;
        double pictureScale;
    };
    // Frames at fractions of a point matter because their edges fall between pixels, where a copy
    // placed on whole pixels would differ. The radius of 80 on a side of 50 is limited to 25 by
    // QPainterPath, so the view has to come out as a circle too.
    const Case cases[] = {
        {"a circle at scale 1", Rect(20, 30, 44, 44), 22, 1, ContentMode::ScaleToFill, 2},
        {"a circle at scale 2", Rect(20, 30, 44, 44), 22, 2, ContentMode::ScaleToFill, 2},
        {"a circle at scale 3", Rect(20, 30, 70, 70), 35, 3, ContentMode::ScaleToFill, 2},
        {"a quarter point in, scale 1", Rect(20.25, 30.75, 44, 44), 22, 1, ContentMode::ScaleToFill, 2},
        {"half a point in, scale 2", Rect(20.5, 31.5, 44, 40), 12, 2, ContentMode::ScaleToFill, 1},
        {"small corners, aspect fill", Rect(40, 50, 120, 60), 8, 2, ContentMode::ScaleAspectFill, 1},
        {"aspect fit leaves white bands", Rect(40, 50, 120, 60), 8, 1, ContentMode::ScaleAspectFit, 1},
        {"a radius past half the side", Rect(30, 40, 50, 50), 80, 2, ContentMode::ScaleToFill, 2},
    };
    for (const Case &c : cases) {
        const Image picture = quarters(80, c.pictureScale);
        ImageView *view = roundView(c.frame, c.radius, picture);
        view->setContentMode(c.mode);
        const QImage shot = screen.host->renderImage(c.scale);
        const QImage reference = referenceShot(shot.size(), c.scale, picture, c.frame, c.radius, c.mode);
        const Difference d = compare(shot, reference, c.frame, c.scale);
        EXPECT_LE(d.most, 3) << c.desc << ": differs at " << d.at.x() << "," << d.at.y();

        const auto pixel = [&](double x, double y) {
            return shot.pixelColor(int((c.frame.minX() + x) * c.scale), int((c.frame.minY() + y) * c.scale));
        };
        // The sample must lie outside the curve even for the smallest radius, 8: it is about 10.6
        // points from the corner's centre.
        EXPECT_LE(channelDistance(pixel(0.5, 0.5), kWhite), 3) << c.desc << ": the corner shows the white below";
        // Only a stretched picture has its quarters on the quarters of the frame. The samples keep
        // two points away from the middle line, where smooth scaling blends the colours.
        if (c.mode == ContentMode::ScaleToFill) {
            const double w = c.frame.width(), h = c.frame.height();
            EXPECT_LE(channelDistance(pixel(w / 4, h / 2 - 2), kQuarterColors[0]), 3) << c.desc << ": top left";
            EXPECT_LE(channelDistance(pixel(w * 3 / 4, h / 2 + 2), kQuarterColors[3]), 3) << c.desc << ": bottom right";
        }
        // Copies from earlier cases may still be there, so the count is only given a lower bound.
        EXPECT_GE(RoundedImageCache::shared().count(), 1) << c.desc << ": the copy is kept";
        view->removeFromSuperview();
    }
}

TEST_F(RoundedImageCacheTest, AKeptCopyIsDrawnAgainAndAChangedPictureGetsItsOwn)
{
    const Rect frame(50, 60, 40, 40);
    const Image first = quarters(80, 2);
    ImageView *view = roundView(frame, 20, first);
    // Ten points in from the left and top is inside the circle, about 14 points from its centre
    // with a radius of 20, and in the middle of the top left quarter. At scale 2 this is pixel
    // 120, 140.
    const auto centreLeft = [&](const QImage &shot) {
        return shot.pixelColor(int((frame.minX() + 10) * 2), int((frame.minY() + 10) * 2));
    };
    QImage shot = screen.host->renderImage(2);
    EXPECT_LE(channelDistance(centreLeft(shot), kQuarterColors[0]), 3);
    const qsizetype kept = RoundedImageCache::shared().count();
    ASSERT_GE(kept, 1);
    shot = screen.host->renderImage(2);
    EXPECT_EQ(RoundedImageCache::shared().count(), kept) << "the same picture, place and density reuse the copy";
    EXPECT_LE(channelDistance(centreLeft(shot), kQuarterColors[0]), 3);

    // The same picture's pixels painted over: a new copy, not the kept one.
    QImage repainted = first.qimage();
    // Filling detaches this image from the one it was copied from, so the first picture keeps its
    // pixels and the new one counts as changed content.
    repainted.fill(kQuarterColors[2]);
    view->setImage(Image(repainted, 2));
    shot = screen.host->renderImage(2);
    EXPECT_LE(channelDistance(centreLeft(shot), kQuarterColors[2]), 3) << "the changed pixels show";
    EXPECT_GT(RoundedImageCache::shared().count(), kept);

    view->setImage(quarters(80, 2, 1));
    shot = screen.host->renderImage(2);
    EXPECT_LE(channelDistance(centreLeft(shot), kQuarterColors[1]), 3) << "another picture shows";
    EXPECT_LE(channelDistance(shot.pixelColor(int(frame.minX() * 2) + 1, int(frame.minY() * 2) + 1), kWhite), 3);

    view->setImage(Image());
    shot = screen.host->renderImage(2);
    EXPECT_LE(channelDistance(centreLeft(shot), kWhite), 3) << "no picture draws nothing";
}

TEST_F(RoundedImageCacheTest, ARoundedBorderLooksAsStrokedAndFollowsItsColourAndWidth)
{
    struct Case {
        const char *desc;
        Rect frame;
        double radius, width, scale;
        QColor color;
    };
    // The first three cases share frame and radius, and each differs from the one before in colour
    // or width alone. A border left over from the previous case would therefore show up as a
    // difference.
    const Case cases[] = {
        {"a thin ring at scale 2", Rect(30, 40, 46, 46), 23, 2, 2, QColor(200, 40, 40)},
        {"the same ring in another colour", Rect(30, 40, 46, 46), 23, 2, 2, QColor(40, 40, 200)},
        {"the same ring wider", Rect(30, 40, 46, 46), 23, 6, 2, QColor(40, 40, 200)},
        {"a card a quarter point in, scale 1", Rect(20.25, 60.75, 120, 50), 6, 2, 1, QColor(0, 0, 0)},
        {"a card at scale 3", Rect(20, 60, 120, 50), 10, 1.5, 3, QColor(0, 150, 0)},
    };
    for (const Case &c : cases) {
        auto *view = screen.add(new View(c.frame));
        view->setCornerRadius(c.radius);
        view->setBorderWidth(c.width);
        view->setBorderColor(c.color);
        const QImage shot = screen.host->renderImage(c.scale);

        QImage reference(shot.size(), QImage::Format_ARGB32_Premultiplied);
        reference.fill(kWhite);
        {
            QPainter p(&reference);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(c.scale, c.scale);
            QPen pen(c.color, c.width);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            QPainterPath path;
            // A pen paints half its width on either side of the path, so the path is moved in by
            // half the width and its radius reduced by as much. For the ring of radius 23 and
            // width 6, the path has radius 20 and the stroke covers 17 to 23, ending exactly at
            // the frame.
            const double inner = c.radius - c.width / 2;
            path.addRoundedRect(c.frame.insetBy(c.width / 2, c.width / 2).toQRectF(), inner, inner);
            p.drawPath(path);
        }
        const Difference d = compare(shot, reference, c.frame, c.scale);
        EXPECT_LE(d.most, 3) << c.desc << ": differs at " << d.at.x() << "," << d.at.y();
        const int midY = int((c.frame.minY() + c.frame.height() / 2) * c.scale);
        EXPECT_LE(channelDistance(shot.pixelColor(int((c.frame.minX() + c.width / 2) * c.scale), midY), c.color), 3)
            << c.desc << ": the left edge has the colour";
        EXPECT_LE(channelDistance(shot.pixelColor(int((c.frame.minX() + c.width + 1.5) * c.scale), midY), kWhite), 3)
            << c.desc << ": inside the width it is open";
        view->removeFromSuperview();
    }
}

TEST_F(RoundedImageCacheTest, TheCopiesStayWithinTheByteLimitAndLargePicturesAreDrawnUnkept)
{
    RoundedImageCache &cache = RoundedImageCache::shared();
    // Room for eight 40-point copies at scale 2 (a copy may take an eighth).
    const qint64 oneCopy = 80 * 80 * 4;
    // A copy takes 25600 bytes and the limit becomes 217600. An eighth of that is 27200, so a
    // single copy is small enough to keep; eight take 204800 and fit, and a ninth would go over.
    cache.setByteLimit(oneCopy * 8 + oneCopy / 2);
    constexpr int kViews = 12;
    // Four views stand in a row with gaps of 5 points, so the two extra pixels that compare()
    // looks at never reach a neighbour.
    const auto frameOf = [](int i) { return Rect(10 + 45 * (i % 4), 100 + 45 * (i / 4), 40, 40); };
    std::vector<Image> pictures;
    for (int i = 0; i < kViews; ++i) {
        pictures.push_back(quarters(80, 2, i % 4));
        roundView(frameOf(i), 20, pictures.back());
    }
    QImage shot = screen.host->renderImage(2);
    EXPECT_LE(cache.bytes(), cache.byteLimit());
    EXPECT_EQ(cache.count(), 8) << "the most recently drawn copies are kept";
    // All twelve are compared, including the four whose copies are no longer kept: dropping a copy
    // must not change what is on the screen.
    for (int i = 0; i < kViews; ++i) {
        const QImage reference = referenceShot(shot.size(), 2, pictures[size_t(i)], frameOf(i), 20, ContentMode::ScaleToFill);
        const Difference d = compare(shot, reference, frameOf(i), 2);
        EXPECT_LE(d.most, 3) << "view " << i << " differs at " << d.at.x() << "," << d.at.y();
    }

    // Larger than an eighth of the limit: drawn through the clip, nothing kept.
    cache.clear();
    const Rect large(20, 300, 300, 200);
    const Image big = quarters(200, 1);
    ImageView *wide = roundView(large, 30, big);
    // The small views would be drawn again in the next render and put their copies back, and the
    // count below could not be 0.
    for (View *v : screen.window->subviews())
        v->setHidden(v != wide);
    shot = screen.host->renderImage(2);
    EXPECT_EQ(cache.count(), 0);
    // At scale 2 this view would need 600 by 400 pixels of 4 bytes, 960000 in all, far above the
    // 27200 allowed for one copy, so this compares the direct drawing.
    const Difference d = compare(shot, referenceShot(shot.size(), 2, big, large, 30, ContentMode::ScaleToFill), large, 2);
    EXPECT_LE(d.most, 3) << "the large view differs at " << d.at.x() << "," << d.at.y();
}

} // namespace
