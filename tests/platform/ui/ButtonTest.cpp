/*
 * Checks what a button shows in each state, where it places its image and title, how it measures
 * itself and what it paints. Values are set per state, the state is changed, and the result is
 * read back from the button, its title label and its image view, or from pixels of the rendered
 * screen. Frames are read after layoutIfNeeded(), except where a test is about a view made after
 * layout. Cases that could be affected by earlier settings use buttons of their own.
 */
#include "ControlsTestSupport.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>

using namespace ui;

namespace {

// The screen is declared first because the button's initializer adds the button to it. The
// button's origin (50, 100) has to be added to a point inside it when a pixel of the screen is
// read.
class ButtonTest : public ::testing::Test {
protected:
    controls_test::ScreenFixture screen;
    Button *button = screen.add(new Button(Rect(50, 100, 200, 60)));
    const Image red = Image::filled(QColor(200, 0, 0), {20, 20});
    const Image blue = Image::filled(QColor(0, 0, 200), {20, 20});
};

TEST_F(ButtonTest, EachStateShowsItsOwnValuesOrTheNormalOnes)
{
    button->setTitle("normal", ControlStateNormal);
    button->setTitle("pressed", ControlStateHighlighted);
    button->setTitle("chosen", ControlStateSelected);
    button->setTitleColor(Qt::black, ControlStateNormal);
    // No colour is set for the highlighted state, so the "highlighted" case expects its own title
    // but the normal black and the normal image.
    button->setTitleColor(Qt::green, ControlStateSelected);
    button->setImage(red, ControlStateNormal);
    button->setImage(blue, ControlStateSelected);

    struct Case {
        const char *desc;
        bool highlighted, selected, enabled;
        QString title;
        QColor color;
        const Image *image;
    };
    // Selected together with highlighted is a state of its own. Nothing was set for it, so it
    // falls back to the normal values, not to those of either part.
    const Case cases[] = {
        {"normal", false, false, true, "normal", Qt::black, &red},
        {"highlighted", true, false, true, "pressed", Qt::black, &red},
        {"selected", false, true, true, "chosen", Qt::green, &blue},
        {"selected and highlighted: the normal values", true, true, true, "normal", Qt::black, &red},
        {"disabled", false, false, false, "normal", Qt::black, &red},
    };
    for (const Case &c : cases) {
        button->setEnabled(c.enabled);
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(button->currentTitle(), c.title) << c.desc;
        EXPECT_EQ(button->titleLabel()->text(), c.title) << c.desc;
        EXPECT_EQ(button->accessibleText(), c.title) << c.desc;
        EXPECT_EQ(button->titleLabel()->textColor(), c.color) << c.desc;
        EXPECT_EQ(button->currentImage(), *c.image) << c.desc;
        // Ends the press, so the next case changes the other two flags on an unpressed button.
        button->setHighlighted(false);
    }
}

TEST_F(ButtonTest, AFallenBackImageIsDarkenedWhenHighlightedAndLightenedWhenDisabled)
{
    // Has no red at all, so a reading of 0 shows that the highlighted image itself was drawn and
    // not a darkened normal one.
    const Image pressed = Image::filled(QColor(0, 200, 0), {20, 20});
    struct Case {
        const char *desc;
        bool highlighted, enabled, adjustHighlighted, ownHighlighted;
        // Starts from 200 in the normal image: 140 is seven tenths of it, and 228 is nearer to
        // white. The comparison allows a difference of 2 for rounding.
        int red; // red channel of the drawn image's pixel
    };
    const Case cases[] = {
        {"normal", false, true, true, false, 200},
        {"highlighted: darker", true, true, true, false, 140},
        {"highlighted, adjusting off", true, true, false, false, 200},
        {"highlighted with its own image", true, true, true, true, 0},
        {"disabled: lighter", false, false, true, false, 228},
    };
    for (const Case &c : cases) {
        // A new button for each case, as an image set for the highlighted state would otherwise
        // stay for the cases after it.
        Button b;
        b.setImage(red, ControlStateNormal);
        if (c.ownHighlighted)
            b.setImage(pressed, ControlStateHighlighted);
        b.setAdjustsImageWhenHighlighted(c.adjustHighlighted);
        b.setEnabled(c.enabled);
        b.setHighlighted(c.highlighted);
        const QColor px = b.displayedImage().qimage().pixelColor(5, 5);
        EXPECT_NEAR(px.red(), c.red, 2) << c.desc;
        // The image view must hold the adjusted image, not the one that was passed to setImage().
        EXPECT_EQ(b.imageView()->image(), b.displayedImage()) << c.desc;
    }
}

TEST_F(ButtonTest, APressShowsTheHighlightedTitleUntilRelease)
{
    button->setTitle("tap me", ControlStateNormal);
    button->setTitle("held", ControlStateHighlighted);
    int taps = 0;
    button->addTarget(TouchUpInside, nullptr, [&] { ++taps; });
    // The point is in the button's own coordinates: the middle of 200 by 60.
    test::press(button, {100, 30});
    EXPECT_EQ(button->titleLabel()->text(), "held");
    test::release(button, {100, 30});
    EXPECT_EQ(button->titleLabel()->text(), "tap me");
    EXPECT_EQ(taps, 1);
    // The search by text answers with the button, not with the label inside it that draws the
    // text.
    EXPECT_EQ(test::findViewWithText(screen.window, "tap me"), button);
}

TEST_F(ButtonTest, ImageAndTitleSitSideBySideMovedByTheirInsets)
{
    button->setImage(red, ControlStateNormal);
    button->setTitle("Title", ControlStateNormal);
    button->layoutIfNeeded();
    const Rect image = button->imageView()->frame();
    const Rect title = button->titleLabel()->frame();
    // Image and title are centred as one block: half of the width left over goes before the image,
    // and the title starts where the image ends.
    const double total = image.width() + title.width();
    EXPECT_DOUBLE_EQ(image.x(), (200 - total) / 2);
    EXPECT_DOUBLE_EQ(title.x(), image.maxX());
    EXPECT_DOUBLE_EQ(image.midY(), 30);
    EXPECT_DOUBLE_EQ(title.midY(), 30);

    // A back button wider than 44 keeps its arrow where a 44-point one has it.
    Button back(Rect(0, 0, 80, 44));
    back.setImage(red, ControlStateNormal);
    // The left inset of -36 widens the image's space to run from -36 to 80, whose middle is 22,
    // the middle of a 44-point button.
    back.setImageEdgeInsets({0, -(80.0 - 44), 0, 0});
    back.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(back.imageView()->frame().midX(), 22);

    // A top inset of -20 lifts the title by 10.
    button->setTitleEdgeInsets({-20, 0, 0, 0});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().midY(), 20);

    // Aligned left, the block no longer shares out the spare width and starts right at the content
    // inset of 8.
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    button->setContentEdgeInsets({0, 8, 0, 0});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().x(), 8);
}

TEST_F(ButtonTest, ItsFittingSizeHoldsImageTitleAndContentInsets)
{
    button->setImage(red, ControlStateNormal);
    button->setTitle("Title", ControlStateNormal);
    // The order is top, left, bottom, right, so the width grows by 3 + 5 = 8 and the height by 2 +
    // 4 = 6.
    button->setContentEdgeInsets({2, 3, 4, 5});
    const Size title = button->titleLabel()->sizeThatFits({1000, 1000});
    // An empty size is offered, and the button still answers with what its content needs.
    const Size fit = button->sizeThatFits({});
    EXPECT_DOUBLE_EQ(fit.width, 20 + title.width + 8);
    EXPECT_DOUBLE_EQ(fit.height, std::max(20.0, title.height) + 6);
    EXPECT_EQ(button->intrinsicContentSize(), fit);
}

// The title as a label of its own, measured without the button.
Size freshTitleSize(const Label &title, const Size &offered)
{
    // A new label has no earlier measurement to reuse, so a size the button kept for too long
    // shows up as a difference. The properties copied here are those the measurement may depend
    // on; a new one that affects the size has to be added.
    Label fresh;
    fresh.setFont(title.font());
    fresh.setAttributedText(title.attributedText());
    fresh.setTextAlignment(title.textAlignment());
    fresh.setLineBreakMode(title.lineBreakMode());
    fresh.setNumberOfLines(title.numberOfLines());
    return fresh.sizeThatFits(offered);
}

TEST_F(ButtonTest, TheTitleIsMeasuredAgainWheneverWhatItShowsChanges)
{
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    QFont bold = button->titleLabel()->font();
    bold.setBold(true);
    QFont large = bold;
    large.setPointSizeF(24);
    // The steps run in order on one button and build on each other. The fourth shows the first
    // title again in another font, so a size remembered by text alone would be wrong; removing the
    // attributed title brings back the plain one in the label's bold font.
    const struct {
        const char *desc;
        std::function<void(Button &)> change;
    } steps[] = {
        {"a title", [](Button &b) { b.setTitle(QStringLiteral("评论  3"), ControlStateNormal); }},
        {"a longer title", [](Button &b) { b.setTitle(QStringLiteral("评论  12"), ControlStateNormal); }},
        {"the label's font", [&](Button &b) { b.titleLabel()->setFont(bold); }},
        {"the first title again in that font", [](Button &b) { b.setTitle(QStringLiteral("评论  3"), ControlStateNormal); }},
        {"the same text attributed larger",
         [&](Button &b) { b.setAttributedTitle(AttributedString(QStringLiteral("评论  3"), {.font = large}), ControlStateNormal); }},
        {"the attributed title removed", [](Button &b) { b.setAttributedTitle(std::nullopt, ControlStateNormal); }},
        {"the label's font set back", [](Button &b) { b.titleLabel()->setFont(Button().titleLabel()->font()); }},
    };
    for (const auto &step : steps) {
        step.change(*button);
        button->layoutIfNeeded();
        // Measured after the change, from what the label holds now, with room enough that the
        // offered size does not limit it.
        const Size want = freshTitleSize(*button->titleLabel(), {1000, 1000});
        EXPECT_EQ(button->sizeThatFits({}), want) << step.desc;
        EXPECT_EQ(button->titleLabel()->frame().size, want) << step.desc;

        // Another button showing the same gets the same size.
        Button other(Rect(0, 0, 200, 60));
        // Brought to the same font and titles without going through the earlier steps, so its size
        // cannot depend on that history.
        other.titleLabel()->setFont(button->titleLabel()->font());
        other.setTitle(button->currentTitle(), ControlStateNormal);
        other.setAttributedTitle(button->currentAttributedTitle(), ControlStateNormal);
        EXPECT_EQ(other.sizeThatFits({}), want) << step.desc << ", on another button";
    }
}

TEST_F(ButtonTest, AMultiLineTitleWrapsInTheWidthItHas)
{
    Button narrow(Rect(0, 0, 60, 200));
    // Zero sets no limit on the lines, which lets the title wrap as often as the width requires.
    narrow.titleLabel()->setNumberOfLines(0);
    narrow.titleLabel()->setLineBreakMode(LineBreakMode::CharWrap);
    narrow.setTitle(QStringLiteral("一二三四五六七八九十"), ControlStateNormal);
    narrow.layoutIfNeeded();
    const Size oneLine = freshTitleSize(*narrow.titleLabel(), {1000, 1000});
    const Size wrapped = freshTitleSize(*narrow.titleLabel(), {60, 200});
    // Makes sure that ten characters really wrap at 60 points; if they fitted on one line, the
    // frame check below would prove nothing.
    ASSERT_GT(wrapped.height, oneLine.height);
    EXPECT_EQ(narrow.titleLabel()->frame().size, wrapped);
}

TEST_F(ButtonTest, AStretchableBackgroundKeepsItsCornersUnscaled)
{
    // 10 x 10 points: a 4-point red frame around a blue middle.
    QImage pixels(20, 20, QImage::Format_ARGB32);
    // The picture has 20 pixels at scale 2. The blue square covers pixels 8 to 11, which is points
    // 4 to 6, so 4 points of red remain on each side.
    pixels.fill(QColor(255, 0, 0));
    for (int y = 8; y < 12; ++y)
        for (int x = 8; x < 12; ++x)
            pixels.setPixelColor(x, y, QColor(0, 0, 255));
    // The caps of 4 points leave a middle of 2 points to stretch across the rest of the button.
    const Image frame = Image(pixels, 2).stretchable({4, 4, 4, 4});
    button->setBackgroundImage(frame, ControlStateNormal);
    const QImage shot = screen.screen();
    // Red stays 4 points deep at each edge; inside it is blue.
    EXPECT_EQ(shot.pixelColor(50 + 2, 100 + 30), QColor(255, 0, 0));
    // Six points in, blue shows that the edge kept its depth: scaled as a whole from 10 to 200
    // points wide, the red would be 80 points deep here.
    EXPECT_EQ(shot.pixelColor(50 + 6, 100 + 30), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(50 + 100, 100 + 2), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(50 + 100, 100 + 6), QColor(0, 0, 255));
    // The last two points lie 3 and 7 points from the right and bottom edges, one on each side of
    // the 4-point frame at the far corner.
    EXPECT_EQ(shot.pixelColor(50 + 197, 100 + 57), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(50 + 193, 100 + 53), QColor(0, 0, 255));
}

TEST_F(ButtonTest, ASystemButtonIsTintedAndFadesWhilePressed)
{
    Button system(Button::Type::System, Rect(0, 0, 100, 40));
    system.setTitle("Go", ControlStateNormal);
    EXPECT_EQ(system.titleLabel()->textColor(), QColor(0, 122, 255));
    system.setHighlighted(true);
    EXPECT_LT(system.titleLabel()->alpha(), 0.5);
    // The press ends before the button is disabled, so the colour change below comes from the
    // disabled state alone.
    system.setHighlighted(false);
    system.setEnabled(false);
    EXPECT_NE(system.titleLabel()->textColor(), QColor(0, 122, 255));
}

// The title label and image view are made when first needed; whenever that
// is, they land where they always were and show what the state asks for.
TEST_F(ButtonTest, TitleAndImageViewsAreMadeWhenFirstNeededInTheirUsualPlaces)
{
    button->setBackgroundImage(blue, ControlStateNormal);
    EXPECT_TRUE(button->subviews().empty()) << "a background alone needs neither";

    // Added while neither the label nor the image view exists. Each of them has to go in below
    // this view when it is made, instead of on top as the latest subview.
    auto *extra = new View(Rect(0, 0, 5, 5));
    button->addSubview(extra);
    button->setTitleColor(QColor(0, 200, 0), ControlStateNormal);
    button->setTitle("Go", ControlStateNormal);
    ASSERT_EQ(button->subviews().size(), 2u);
    EXPECT_EQ(button->subviews()[0], button->titleLabel()) << "below views added by others";
    EXPECT_EQ(button->titleLabel()->textColor(), QColor(0, 200, 0));
    EXPECT_FALSE(button->titleLabel()->isHidden());

    // Made after the title, yet it must end up below it, so the order of the subviews does not
    // follow the order of creation.
    button->setImage(red, ControlStateNormal);
    ASSERT_EQ(button->subviews().size(), 3u);
    EXPECT_EQ(button->subviews()[0], button->imageView()) << "the image below the title";
    EXPECT_EQ(button->subviews()[1], button->titleLabel());
    EXPECT_EQ(button->subviews()[2], extra);

    // Asked for before there is anything to show: made hidden, and laid out
    // as the button would lay it out.
    Button system(Button::Type::System, Rect(0, 0, 100, 40));
    // The press comes before the label exists, so the label has to take over the current state
    // when it is made and cannot wait for the next change.
    system.setHighlighted(true);
    Label *late = system.titleLabel();
    EXPECT_TRUE(late->isHidden());
    EXPECT_LT(late->alpha(), 0.5) << "the pressed fade applies to a label made late";
    EXPECT_EQ(system.titleLabel(), late) << "made once";
    EXPECT_TRUE(system.imageView()->isHidden());
    // The image view was asked for after the label and still comes first.
    EXPECT_EQ(system.subviews()[0], system.imageView());

    // Asked for after a layout (as a subclass's layoutSubviews() does): in
    // its place at once.
    Button laidOut(Rect(0, 0, 100, 40));
    // Lays the button out while it has nothing to show. No layout is asked for after the title is
    // set, so the label must get its frame when it is made.
    laidOut.layoutIfNeeded();
    laidOut.setTitle("Go", ControlStateNormal);
    EXPECT_EQ(laidOut.titleLabel()->frame(), laidOut.titleRectForContentRect(laidOut.contentRectForBounds(laidOut.bounds())));
    // Rules out that the two frames compared above are equal because both are empty.
    EXPECT_GT(laidOut.titleLabel()->frame().width(), 0);
}

TEST_F(ButtonTest, ALabelAskedForEarlyOrMadeLateDrawsTheSame)
{
    // Builds the same button with its label and image view made either before or after the
    // contents are set, and returns the screen as drawn. The button is removed after the shot so
    // that the next one is taken without it.
    auto shotOf = [this](bool askFirst) {
        Button *other = screen.add(new Button(Rect(50, 100, 200, 60)));
        if (askFirst) {
            // Called only to have the label made; the result is not needed.
            other->titleLabel();
            other->imageView();
        }
        other->setBackgroundImage(blue, ControlStateNormal);
        other->setImage(red, ControlStateNormal);
        other->setTitle("Go", ControlStateNormal);
        const QImage shot = screen.screen();
        other->removeFromSuperview();
        return shot;
    };
    // The fixture's button has the same frame and would share the place with the ones compared
    // here.
    button->removeFromSuperview();
    const QImage early = shotOf(true);
    const QImage late = shotOf(false);
    EXPECT_EQ(early, late);
    // Two blank pictures would be equal too, so one pixel of the background is checked as well.
    EXPECT_EQ(late.pixelColor(50 + 2, 100 + 2), QColor(0, 0, 200)) << "the background is drawn";
}

// A plain button without a background is left out of painting; a subclass
// that draws for itself still draws, background or not.
TEST_F(ButtonTest, ASubclassDrawsWithoutABackgroundOfItsOwn)
{
    class Painted : public Button {
    public:
        using Button::Button;

    protected:
        void drawRect(QPainter &painter, const Rect &rect) override
        {
            // The base class draws first, so that the square lies above any background it paints.
            Button::drawRect(painter, rect);
            painter.fillRect(QRectF(0, 0, 10, 10), QColor(0, 180, 0));
        }
    };
    screen.add(new Painted(Rect(10, 10, 40, 40)));
    auto *plain = screen.add(new Button(Rect(60, 10, 40, 40)));
    // Gives the plain button something to show while it still has no background of its own to
    // draw.
    plain->setTitle("A", ControlStateNormal);
    const QImage shot = screen.screen();
    EXPECT_EQ(shot.pixelColor(10 + 5, 10 + 5), QColor(0, 180, 0));

    // The button has already been through one drawing without a background, so setting one must
    // bring it back into painting; a new shot is taken to see it.
    plain->setBackgroundImage(blue, ControlStateNormal);
    EXPECT_EQ(screen.screen().pixelColor(60 + 2, 10 + 2), QColor(0, 0, 200)) << "a background set later is drawn";
}

} // namespace
