/*
 * Checks a thin line view in two ways: a few pixels of a plain render, and a pixel-for-pixel
 * comparison with an ordinary antialiased pen stroke. For the comparison, the view's own drawing
 * and the reference stroke go through the same painter setup onto identical patterned canvases, so
 * a difference can only come from the line's drawing. The colour comes either from a theme key or
 * from the background colour the line takes over, and the tests follow both through repeated
 * paints, theme switches and a change of key.
 */
#include "../core/ThemeFixture.h"

#include "core/LineView.h"

#include "ui/testing/Rendering.h"

#include <QPainter>

namespace {

using LineViewTest = ThemeFixture;

// Counts the theme's calls on top of what the line does with them.
class CountingLine : public LineView {
public:
    using LineView::LineView;
    void viewSwitchTheme() override
    {
        // Counts first and then hands on to the base class, so the line still takes the new
        // theme's colour while the test counts the calls.
        ++switches;
        LineView::viewSwitchTheme();
    }
    int switches = 0;
};

// The line's own drawing, to set beside a plain stroke of the same line.
class OpenLine : public LineView {
public:
    using LineView::drawRect;
    using LineView::LineView;
};

// The clips a view's painting may come with: its bounds, nothing, or its
// bounds within a paint region of two rectangles a pixel apart.
enum class Clip { Bounds, None, TwoRegions };

// Where and how a line is painted: the painter's density (or the canvas's,
// in pixels per point), the device offset it starts at, its opacity, its clip.
struct Placement {
    double scale = 1;
    // Counted in device pixels, whatever the canvas ratio: painted() divides it by the ratio
    // before translating. An offset of 1.5 on a canvas of two pixels a point becomes 0.75 points,
    // which lands 1.5 pixels in.
    QPointF offset;
    double canvasRatio = 1;
    double opacity = 1;
    Clip clip = Clip::Bounds;
};

// Pixels of every colour and alpha under the line, so any difference in
// how it blends shows.
QImage patterned(const QSize &pixels, double ratio)
{
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            canvas.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y * 11) % 256, (x * 7 + y * 29) % 256));
    // Set after the pixels are filled, so the pattern is laid out in raw pixels and the ratio
    // matters only to the painter.
    canvas.setDevicePixelRatio(ratio);
    return canvas;
}

// Paints as a view's paint event does: antialiased, clipped to the bounds.
template <class Draw>
QImage painted(const Placement &at, const ui::Rect &bounds, Draw draw)
{
    QImage canvas = patterned(QSize(90, 110), at.canvasRatio);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // The region goes in before the translation and scaling, so it stays fixed to the canvas:
    // columns 0 to 19 over the full height and columns 21 to 89 over the top 60 rows. Column 20
    // stays unpainted, and a line crossing it is cut in two.
    if (at.clip == Clip::TwoRegions)
        painter.setClipRegion(QRegion(0, 0, 20, 110) + QRegion(21, 0, 69, 60));
    painter.translate(at.offset / at.canvasRatio);
    painter.scale(at.scale, at.scale);
    painter.setOpacity(at.opacity);
    // The stroke is centred on the view's edge, so part of its width falls outside the bounds and
    // is cut off here. Intersecting keeps the two-part region in force; replacing the clip would
    // lose it.
    if (at.clip != Clip::None)
        painter.setClipRect(bounds.toQRectF(), Qt::IntersectClip);
    draw(painter);
    painter.end();
    return canvas;
}

QImage stroked(const Placement &at, const ui::Rect &bounds, const QLineF &line, const QColor &color)
{
    // Uses flat caps so that the reference ends exactly at the line's end points, with nothing
    // added beyond them.
    return painted(at, bounds, [&](QPainter &painter) {
        painter.setPen(QPen(color, LineView::LineWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(line);
    });
}

// The differing pixels of two paintings of one canvas, for the failure message.
std::string difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QString("(%1, %2): %3 against %4")
                            .arg(x).arg(y).arg(a.pixel(x, y), 8, 16, QChar('0')).arg(b.pixel(x, y), 8, 16, QChar('0'))
                            .toStdString();
    return std::to_string(count) + " pixels differ, first " + first;
}

bool nearColor(const QColor &a, const QColor &b)
{
    // Alpha is left out of the comparison, which is why the tests check it on its own beside this.
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

TEST_F(LineViewTest, AOnePointViewDrawsAlongItsTopAndATallerOneDownItsLeftEdge)
{
    const QColor l1 = tableColor(false, "L1");
    LineView horizontal(ui::Rect(0, 0, 20, 1));
    kxconfig::setConfigBackground(&horizontal, "L1");
    EXPECT_EQ(kxconfig::configBackground(&horizontal), "L1");
    EXPECT_EQ(horizontal.backgroundColor().alpha(), 0) << "no filled box";
    // At two pixels a point the view is 40 by 2 pixels. The line must fill row 0 and leave row 1
    // clear, so it is half a point thick as seen.
    const QImage row = ui::test::render(&horizontal, 2);
    EXPECT_GT(row.pixelColor(10, 0).alpha(), 0);
    EXPECT_TRUE(nearColor(row.pixelColor(10, 0), l1));
    EXPECT_EQ(row.pixelColor(10, 1).alpha(), 0);

    LineView vertical(ui::Rect(0, 0, 1, 2));
    kxconfig::setConfigBackground(&vertical, "L1");
    // One by two points become 2 by 4 pixels. Pixel (0, 3) is the bottom of the left column, so
    // the line must run the whole height, and column 1 must stay clear.
    const QImage column = ui::test::render(&vertical, 2);
    EXPECT_GT(column.pixelColor(0, 3).alpha(), 0);
    EXPECT_TRUE(nearColor(column.pixelColor(0, 3), l1));
    EXPECT_EQ(column.pixelColor(1, 3).alpha(), 0);
}

TEST_F(LineViewTest, WithoutAKeyItDrawsInItsBackgroundColourOverAClearBackground)
{
    LineView line(ui::Rect(0, 0, 20, 1));
    line.setBackgroundColor(Qt::red);
    // This first paint is what moves the background colour into the line. Its picture is dropped
    // on purpose: the second one shows whether the colour was kept after the background was
    // cleared.
    ui::test::render(&line, 2);
    EXPECT_EQ(line.backgroundColor().alpha(), 0) << "cleared once the line took its colour";
    const QImage again = ui::test::render(&line, 2);
    EXPECT_TRUE(nearColor(again.pixelColor(10, 0), Qt::red)) << "the line keeps that colour on later paints";
    EXPECT_EQ(again.pixelColor(10, 1).alpha(), 0);
}

TEST_F(LineViewTest, LinesFollowTheThemeWhileTheyLive)
{
    auto *line = new CountingLine(ui::Rect(0, 0, 20, 1));
    kxconfig::setConfigBackground(line, "L1");
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(line->switches, 1);
    EXPECT_TRUE(nearColor(ui::test::render(line, 2).pixelColor(10, 0), tableColor(true, "L1")));
    delete line;
    manager->switchToTheme(KXThemeTypeDay); // a destroyed line is no longer told
}

TEST_F(LineViewTest, EveryPaintGivesExactlyThePixelsOfTheAntialiasedStroke)
{
    const QColor translucent(20, 120, 250, 140);
    const struct {
        const char *desc;
        ui::Size size;
        bool vertical;
        QColor color; // invalid: the L1 key
        // Read as scale, offset, canvas ratio, opacity and clip, with defaults for what is left
        // out. Some lines run off the canvas on purpose: 25 points at scale 2 from 40.75 end at
        // 90.75, past the 90 pixel width.
        Placement at;
    } cases[] = {
        {"on whole pixels", {40, 1}, false, QColor(), {1, {0, 0}}},
        {"twice the density", {40, 1}, false, QColor(), {2, {0, 0}}},
        {"three times, a fraction in", {33.3, 0.5}, false, QColor(), {3, {0.25, 0.7}}},
        {"one and a half, a fraction in", {41, 1}, false, translucent, {1.5, {0.5, 0.3}}},
        {"far down and right", {25, 1}, false, translucent, {2, {40.75, 75.1}}},
        {"partly above the canvas", {30, 1}, false, QColor(), {2, {3, -0.2}}},
        {"down the left edge", {1, 30}, true, QColor(), {2, {6.4, 0.9}}},
        {"down the left edge, translucent", {1, 22.5}, true, translucent, {3, {11.6, 2.5}}},
        {"on a canvas of two pixels a point", {30, 1}, false, QColor(), {1, {1.5, 3.25}, 2}},
        {"faded", {40, 1}, false, translucent, {2, {0.5, 1.5}, 1, 0.5}},
        {"partly left of the canvas", {30, 1}, false, translucent, {1, {-7.5, 4}}},
        {"unclipped", {40, 1}, false, translucent, {1, {0, 4}, 1, 1, Clip::None}},
        {"unclipped, twice the density", {40, 1}, false, translucent, {2, {0.5, 4}, 1, 1, Clip::None}},
        {"in a paint region of two parts", {40, 1}, false, translucent, {1, {0, 4}, 1, 1, Clip::TwoRegions}},
        {"in two parts, a fraction in", {40, 1}, false, QColor(), {1, {0.4, 4.6}, 1, 1, Clip::TwoRegions}},
        {"in two parts, twice the density", {40, 1}, false, translucent, {2, {0, 4}, 1, 1, Clip::TwoRegions}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        OpenLine line(ui::Rect(0, 0, c.size.width, c.size.height));
        if (c.color.isValid())
            line.setBackgroundColor(c.color);
        else
            kxconfig::setConfigBackground(&line, "L1");
        const QColor color = c.color.isValid() ? c.color : tableColor(false, "L1");
        const ui::Rect b = line.bounds();
        const QLineF wanted = c.vertical ? QLineF(0, 0, 0, b.height()) : QLineF(0, 0, b.width(), 0);
        const QImage reference = stroked(c.at, b, wanted, color);
        // Guards the comparison below: if the stroke fell wholly outside the canvas or the clip,
        // two untouched canvases would match and prove nothing.
        ASSERT_NE(reference, patterned(reference.size(), c.at.canvasRatio)) << "the stroke shows";
        // Painted twice because the first paint may leave something behind in the line, such as
        // the colour taken from its background. The second must give the same pixels from what was
        // kept.
        for (int paint = 0; paint < 2; ++paint) {
            const QImage drawn = painted(c.at, b, [&](QPainter &painter) { line.drawRect(painter, b); });
            EXPECT_TRUE(drawn == reference) << "paint " << paint << ": " << difference(drawn, reference);
        }
    }
}

TEST_F(LineViewTest, AKeptLineTakesTheOtherThemesColourAfterASwitch)
{
    OpenLine line(ui::Rect(0, 0, 40, 1));
    kxconfig::setConfigBackground(&line, "L1");
    const Placement at{2, {0.5, 2}};
    const ui::Rect b = line.bounds();
    // The same line object is painted each time, so anything it kept from an earlier paint has to
    // give way to the new theme or the new key.
    const auto drawn = [&] { return painted(at, b, [&](QPainter &painter) { line.drawRect(painter, b); }); };
    const QLineF top(0, 0, 40, 0);
    ASSERT_NE(tableColor(false, "L1"), tableColor(true, "L1")) << "the themes differ in the line's colour";
    EXPECT_TRUE(drawn() == stroked(at, b, top, tableColor(false, "L1")));
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_TRUE(drawn() == stroked(at, b, top, tableColor(true, "L1")));
    kxconfig::setConfigBackground(&line, "T1");
    EXPECT_TRUE(drawn() == stroked(at, b, top, tableColor(true, "T1"))) << "a new key, a new colour";
}
