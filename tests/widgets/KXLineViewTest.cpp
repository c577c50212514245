/*
 * Checks a thin separator line coloured by a theme key, L1 unless another is given. The tests
 * compare the key stored on the line and the colour really drawn, sampled by middlePixel, with
 * tableColor, whose first argument is true for the night theme and false for day.
 */
#include "../core/ThemeFixture.h"

#include "core/KXLineView.h"

#include "ui/testing/Rendering.h"

namespace {

using KXLineViewTest = ThemeFixture;

QColor middlePixel(KXLineView *line)
{
    // At scale 2 a line of 40 by 1 points becomes 80 by 2 pixels, so the sample is taken at (40,
    // 1).
    const QImage shot = ui::test::render(line, 2);
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

} // namespace

TEST_F(KXLineViewTest, ALineMadeInCodeIsL1OverAClearBackground)
{
    KXLineView line(ui::Rect(0, 0, 40, 1));
    EXPECT_EQ(kxconfig::configBackground(&line), "L1");
    EXPECT_EQ(line.backgroundColor().alpha(), 0);
    EXPECT_EQ(middlePixel(&line).rgb(), tableColor(false, "L1").rgb());
    // With equal pictures the line looks the same when highlighted.
    EXPECT_EQ(line.highlightedImage(), line.image());
}

TEST_F(KXLineViewTest, TheHelperLaysTheKeysLineAlongTheHostsBottomAndFollowsItsWidth)
{
    ui::View host(ui::Rect(0, 0, 200, 50));
    const struct {
        KXLineView *(*make)(ui::View *);
        const char *key;
    } helpers[] = {{&KXLineView::l1_lineViewForView, "L1"},
                   {&KXLineView::l2_lineViewForView, "L2"},
                   {&KXLineView::l3_lineViewForView, "L3"}};
    for (const auto &h : helpers) {
        KXLineView *line = h.make(&host);
        EXPECT_EQ(line->superview(), &host) << h.key;
        // The line is half a point high, so in a host 50 points high it starts at 50 - 0.5 = 49.5.
        EXPECT_EQ(line->frame(), ui::Rect(0, 49.5, 200, 0.5)) << h.key;
        EXPECT_EQ(kxconfig::configBackground(line), h.key);
    }
    // Only the host's frame changes, with no layout call after it. The lines must still widen to
    // 320 and move to 60 - 0.5 = 59.5.
    host.setFrame(ui::Rect(0, 0, 320, 60));
    for (ui::View *line : host.subviews())
        EXPECT_EQ(line->frame(), ui::Rect(0, 59.5, 320, 0.5));
}

TEST_F(KXLineViewTest, ASwitchOfThemeRecoloursTheLine)
{
    KXLineView line(ui::Rect(0, 0, 40, 1));
    kxconfig::setConfigBackground(&line, "L2");
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(kxconfig::configBackground(&line), "L2");
    EXPECT_EQ(middlePixel(&line).rgb(), tableColor(true, "L2").rgb());
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(middlePixel(&line).rgb(), tableColor(false, "L2").rgb());
}

namespace {

// A line that an interface file had already given its key before set-up.
class KeyedLineView : public KXLineView {
public:
    explicit KeyedLineView(const QString &key)
    {
        // The key has to be in place before awakeFromNib runs, because the test is about set-up
        // leaving an existing key alone.
        kxconfig::applyConfigBackground(this, key);
        awakeFromNib();
    }
};

} // namespace

TEST_F(KXLineViewTest, AKeySetBeforeSetUpIsKept)
{
    // L3 differs from the default L1, so a set-up that overwrote the key would show.
    KeyedLineView line("L3");
    EXPECT_EQ(kxconfig::configBackground(&line), "L3");
}
