// One phone screen with every control of the view layer, rendered through the
// host window to a PNG file and read back; each test looks at the pixels
// where one control (or one way of painting) must show, or must not.

#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/ProgressView.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Switch.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextView.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/OutlineLabel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace ui;

namespace {

const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 160, 0),
    kGrey(180, 180, 180), kOnTint(76, 217, 100);

// Where each sample sits on the 375 x 667 screen.
const Rect kLabelFrame(10, 10, 200, 24);
const Rect kOutlineFrame(10, 40, 240, 44);
const Rect kButtonFrames[] = {{10, 95, 80, 40}, {100, 95, 80, 40}, {190, 95, 80, 40}, {280, 95, 80, 40}};
const Rect kRoundedImageFrame(10, 150, 100, 60);
const Rect kHiddenFrame(130, 150, 100, 60);
const Rect kFadedFrame(250, 150, 100, 60);
const Rect kBorderedFrame(10, 230, 100, 50);
const Point kSwitchOnOrigin(130, 240);
const Point kSwitchOffOrigin(200, 240);
const Rect kSliderFrame(10, 295, 200, 31);
const Rect kPageControlFrame(220, 292, 120, 37);
const Point kSpinningOrigin(10, 345);
const Point kStoppedOrigin(50, 345);
const Rect kProgressFrame(100, 354, 200, 2);
const Rect kPlaceholderFieldFrame(10, 380, 200, 30);
const Rect kTypedFieldFrame(10, 420, 200, 30);
const Rect kTextViewFrame(10, 460, 200, 80);
constexpr double kButtonCornerInset = 5; // away from the centred title

// A picture whose left half is red and right half blue.
Image halves(const Size &size)
{
    QImage pixels(int(size.width), int(size.height), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(kRed);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = pixels.width() / 2; x < pixels.width(); ++x)
            pixels.setPixelColor(x, y, kBlue);
    return Image(pixels, 1);
}

::testing::AssertionResult near(const QColor &actual, const QColor &expected, int tolerance = 4)
{
    const int d = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                            std::abs(actual.blue() - expected.blue())});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.name().toStdString() << ", expected "
                                         << expected.name().toStdString();
}

// Pixels inside `area` that match.
int countPixels(const QImage &image, const Rect &area, const std::function<bool(const QColor &)> &matches)
{
    const QRect r = area.toQRectF().toAlignedRect().intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += matches(image.pixelColor(x, y));
    return n;
}

bool isInk(const QColor &c) { return std::min({c.red(), c.green(), c.blue()}) < 235; }
bool isDark(const QColor &c) { return std::max({c.red(), c.green(), c.blue()}) < 110; }

QColor at(const QImage &image, const Point &p) { return image.pixelColor(int(p.x), int(p.y)); }

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shot && !shot->isNull()) << "no gallery picture at " << pngPath.toStdString(); }

    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        host = new HostWindow(Size(375, 667));
        host->show();
        auto *window = new Window(host);
        window->setBackgroundColor(kWhite);
        window->makeKeyAndVisible();
        build(window);
        pngPath = QDir(folder->path()).filePath("gallery.png");
        ASSERT_TRUE(test::savePng(test::renderHost(host), pngPath));
        shot = new QImage(pngPath);
        // UI_SHOTS=<folder> keeps a copy for a look.
        if (qEnvironmentVariableIsSet("UI_SHOTS"))
            QFile::copy(pngPath, qEnvironmentVariable("UI_SHOTS") + "/gallery.png");
    }
    static void TearDownTestSuite()
    {
        delete shot;
        delete host;
        delete folder;
        View::deleteUnclaimedViews();
    }

    static void build(Window *window)
    {
        auto *label = new Label(kLabelFrame);
        label->setFont(Font::systemFont(17));
        label->setTextColor(kBlack);
        label->setText(QStringLiteral("Gallery 控件"));
        window->addSubview(label);

        auto *outline = new OutlineLabel(kOutlineFrame);
        outline->setFont(Font::boldSystemFont(34));
        outline->setText(QStringLiteral("HEROES"));
        outline->setGradientColors(kRed, kBlue);
        window->addSubview(outline);

        for (int i = 0; i < 4; ++i) {
            auto *button = new Button(kButtonFrames[i]);
            button->setTitle(QStringLiteral("OK"), ControlStateNormal);
            button->setBackgroundImage(Image::filled(kRed, Size(8, 8)), ControlStateNormal);
            button->setBackgroundImage(Image::filled(kBlue, Size(8, 8)), ControlStateSelected);
            window->addSubview(button);
            buttons[i] = button;
        }
        buttons[1]->setSelected(true);
        buttons[2]->setHighlighted(true);
        buttons[3]->setEnabled(false);

        auto *rounded = new ImageView(halves(kRoundedImageFrame.size));
        rounded->setFrame(kRoundedImageFrame);
        rounded->setCornerRadius(20);
        rounded->setClipsToBounds(true);
        window->addSubview(rounded);

        auto *hidden = new ImageView(Image::filled(kGreen, kHiddenFrame.size, 1));
        hidden->setFrame(kHiddenFrame);
        hidden->setHidden(true);
        window->addSubview(hidden);

        auto *faded = new View(kFadedFrame);
        faded->setBackgroundColor(kBlue);
        faded->setAlpha(0.5);
        window->addSubview(faded);

        auto *bordered = new View(kBorderedFrame);
        bordered->setBackgroundColor(kWhite);
        bordered->setBorderWidth(3);
        bordered->setBorderColor(kBlack);
        window->addSubview(bordered);

        auto *on = new Switch(Rect(kSwitchOnOrigin, Switch::DefaultSize));
        on->setOn(true);
        window->addSubview(on);
        window->addSubview(new Switch(Rect(kSwitchOffOrigin, Switch::DefaultSize)));

        auto *slider = new Slider(kSliderFrame);
        slider->setMinimumTrackTintColor(kRed);
        slider->setMaximumTrackTintColor(kGrey);
        slider->setValue(0.5);
        window->addSubview(slider);

        auto *pages = new PageControl(kPageControlFrame);
        pages->setNumberOfPages(3);
        pages->setCurrentPage(1);
        pages->setPageIndicatorTintColor(kGrey);
        pages->setCurrentPageIndicatorTintColor(kBlack);
        window->addSubview(pages);

        auto *spinning = new ActivityIndicator(ActivityIndicator::Style::Gray);
        spinning->setFrame(Rect(kSpinningOrigin, ActivityIndicator::sizeForStyle(ActivityIndicator::Style::Gray)));
        spinning->startAnimating();
        window->addSubview(spinning);
        auto *stopped = new ActivityIndicator(ActivityIndicator::Style::Gray);
        stopped->setFrame(Rect(kStoppedOrigin, ActivityIndicator::sizeForStyle(ActivityIndicator::Style::Gray)));
        window->addSubview(stopped);

        auto *progress = new ProgressView(ProgressView::Style::Default, kProgressFrame);
        progress->setProgressTintColor(kBlue);
        progress->setTrackTintColor(kGrey);
        progress->setProgress(0.25);
        window->addSubview(progress);

        auto *placeholderField = new TextField(kPlaceholderFieldFrame);
        placeholderField->setBorderStyle(TextField::BorderStyle::RoundedRect);
        placeholderField->setPlaceholder(QStringLiteral("Search heroes"));
        window->addSubview(placeholderField);
        auto *typedField = new TextField(kTypedFieldFrame);
        typedField->setTextColor(kBlack);
        typedField->setText(QStringLiteral("Typed text"));
        window->addSubview(typedField);

        auto *textView = new TextView(kTextViewFrame);
        textView->setTextColor(kBlack);
        textView->setFont(Font::systemFont(17));
        textView->setText(QStringLiteral("First line\nSecond line"));
        window->addSubview(textView);
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline HostWindow *host = nullptr;
    static inline Button *buttons[4] = {};
    static inline QString pngPath;
    static inline QImage *shot = nullptr;
};

TEST_F(GalleryTest, TheScreenIsWrittenAsAPngOfThePhoneSize)
{
    EXPECT_TRUE(pngPath.startsWith(folder->path()));
    EXPECT_EQ(shot->size(), QSize(375, 667));
    EXPECT_TRUE(near(shot->pixelColor(370, 660), kWhite)) << "the window's background where nothing stands";
}

TEST_F(GalleryTest, LabelsDrawTheirTextAndTheOutlinedOneItsGradient)
{
    EXPECT_GT(countPixels(*shot, kLabelFrame, isDark), 40);
    EXPECT_EQ(countPixels(*shot, Rect(10, 34, 200, 5), isInk), 0) << "nothing below the label's line";

    // The outlined label's ink: red near the top of its glyphs, blue near the bottom.
    int top = -1, bottom = -1;
    for (int y = int(kOutlineFrame.minY()); y < int(kOutlineFrame.maxY()); ++y) {
        if (countPixels(*shot, Rect(kOutlineFrame.minX(), y, kOutlineFrame.width(), 1), isInk) > 0) {
            bottom = y;
            if (top < 0)
                top = y;
        }
    }
    ASSERT_GT(bottom - top, 15) << "glyphs of a 34-point font";
    auto reddish = [](const QColor &c) { return isInk(c) && c.red() > c.blue() + 80; };
    auto bluish = [](const QColor &c) { return isInk(c) && c.blue() > c.red() + 80; };
    const Rect upper(kOutlineFrame.minX(), top, kOutlineFrame.width(), 4);
    const Rect lower(kOutlineFrame.minX(), bottom - 3, kOutlineFrame.width(), 4);
    EXPECT_GT(countPixels(*shot, upper, reddish), countPixels(*shot, upper, bluish));
    EXPECT_GT(countPixels(*shot, lower, bluish), countPixels(*shot, lower, reddish));
}

TEST_F(GalleryTest, EachButtonStateShowsItsBackground)
{
    auto corner = [](int i) { return kButtonFrames[i].origin + Point(kButtonCornerInset, kButtonCornerInset); };
    EXPECT_TRUE(near(at(*shot, corner(0)), kRed)) << "normal";
    EXPECT_TRUE(near(at(*shot, corner(1)), kBlue)) << "selected: its own background";
    const QColor highlighted = at(*shot, corner(2)), disabled = at(*shot, corner(3));
    EXPECT_LT(highlighted.red(), 220) << "highlighted without a background of its own: the normal one darkened";
    EXPECT_LT(highlighted.green(), 20);
    EXPECT_GT(disabled.green(), 60) << "disabled: the normal one lightened";
    EXPECT_GT(disabled.red(), 240);
    EXPECT_GT(countPixels(*shot, kButtonFrames[0], [](const QColor &c) { return c.green() > 200; }), 10)
        << "the white title over the red";
}

TEST_F(GalleryTest, ACornerRadiusClipsThePicture)
{
    const Rect f = kRoundedImageFrame;
    EXPECT_TRUE(near(at(*shot, f.origin + Point(1, 1)), kWhite)) << "the corner is cut";
    EXPECT_TRUE(near(at(*shot, Point(f.maxX() - 2, f.maxY() - 2)), kWhite));
    EXPECT_TRUE(near(at(*shot, Point(f.minX() + 1, f.midY())), kRed)) << "the straight edge is not";
    EXPECT_TRUE(near(at(*shot, Point(f.minX() + 25, f.midY())), kRed));
    EXPECT_TRUE(near(at(*shot, Point(f.maxX() - 25, f.midY())), kBlue)) << "scaled to fill its frame";
}

TEST_F(GalleryTest, AHiddenViewDrawsNothingAndAlphaBlendsWithWhatIsBehind)
{
    EXPECT_EQ(countPixels(*shot, kHiddenFrame, isInk), 0);
    EXPECT_TRUE(near(at(*shot, kFadedFrame.center()), QColor(128, 128, 255), 3));
}

TEST_F(GalleryTest, ABorderDrawsInsideTheBounds)
{
    const Rect f = kBorderedFrame;
    EXPECT_TRUE(near(at(*shot, Point(f.minX() + 1, f.midY())), kBlack));
    EXPECT_TRUE(near(at(*shot, Point(f.midX(), f.maxY() - 2)), kBlack));
    EXPECT_TRUE(near(at(*shot, Point(f.minX() + 5, f.midY())), kWhite)) << "3 points wide";
    EXPECT_TRUE(near(at(*shot, Point(f.minX() - 2, f.midY())), kWhite)) << "not outside";
}

TEST_F(GalleryTest, SwitchesShowTheirState)
{
    const Rect on(kSwitchOnOrigin, Switch::DefaultSize), off(kSwitchOffOrigin, Switch::DefaultSize);
    auto tinted = [](const QColor &c) { return std::abs(c.red() - kOnTint.red()) < 8 && std::abs(c.green() - kOnTint.green()) < 8; };
    EXPECT_GT(countPixels(*shot, on, tinted), 200) << "the track in the on colour";
    EXPECT_EQ(countPixels(*shot, off, tinted), 0);
    EXPECT_TRUE(near(at(*shot, Point(on.minX() + 12, on.midY())), kOnTint)) << "the knob is on the right";
    EXPECT_GT(countPixels(*shot, off, isInk), 20) << "an off switch draws its outline and knob";
}

TEST_F(GalleryTest, TheSliderTintsItsTrackUpToTheThumb)
{
    const Rect f = kSliderFrame;
    EXPECT_TRUE(near(at(*shot, Point(f.minX() + 30, f.midY())), kRed, 30)) << "minimum side";
    EXPECT_TRUE(near(at(*shot, Point(f.maxX() - 30, f.midY())), kGrey, 30)) << "maximum side";
    EXPECT_TRUE(near(at(*shot, f.center()), kWhite, 12)) << "the white thumb at the middle";
}

TEST_F(GalleryTest, ThePageControlMarksTheCurrentPage)
{
    const Rect f = kPageControlFrame;
    double blackX = 0;
    int black = 0;
    for (int y = int(f.minY()); y < int(f.maxY()); ++y)
        for (int x = int(f.minX()); x < int(f.maxX()); ++x)
            if (isDark(shot->pixelColor(x, y))) {
                blackX += x;
                ++black;
            }
    ASSERT_GT(black, 10) << "the current dot";
    EXPECT_NEAR(blackX / black, f.midX(), 2) << "the second of three dots";
    auto grey = [](const QColor &c) { return near(c, kGrey, 10); };
    EXPECT_GT(countPixels(*shot, Rect(f.minX(), f.minY(), f.width() / 2 - 6, f.height()), grey), 10) << "a dot left";
    EXPECT_GT(countPixels(*shot, Rect(f.midX() + 6, f.minY(), f.width() / 2 - 6, f.height()), grey), 10) << "a dot right";
}

TEST_F(GalleryTest, ASpinningIndicatorDrawsAndAStoppedOneHides)
{
    const Size size = ActivityIndicator::sizeForStyle(ActivityIndicator::Style::Gray);
    EXPECT_GT(countPixels(*shot, Rect(kSpinningOrigin, size), isInk), 20);
    EXPECT_EQ(countPixels(*shot, Rect(kStoppedOrigin, size), isInk), 0);
}

TEST_F(GalleryTest, TheProgressViewFillsItsShareOfTheTrack)
{
    const Rect f = kProgressFrame;
    const double y = f.minY() + 1;
    EXPECT_TRUE(near(at(*shot, Point(f.minX() + 0.1 * f.width(), y)), kBlue, 8));
    EXPECT_TRUE(near(at(*shot, Point(f.minX() + 0.2 * f.width(), y)), kBlue, 8));
    EXPECT_TRUE(near(at(*shot, Point(f.minX() + 0.3 * f.width(), y)), kGrey, 8));
    EXPECT_TRUE(near(at(*shot, Point(f.minX() + 0.9 * f.width(), y)), kGrey, 8));
}

TEST_F(GalleryTest, TextInputsShowTheirPlaceholderAndText)
{
    auto placeholderInk = [](const QColor &c) { return c.red() < 225 && c.red() > 120 && std::abs(c.red() - c.blue()) < 20; };
    const Rect placeholderArea = kPlaceholderFieldFrame.insetBy(4, 4);
    EXPECT_GT(countPixels(*shot, placeholderArea, placeholderInk), 20) << "a light placeholder";
    EXPECT_EQ(countPixels(*shot, placeholderArea, isDark), 0) << "no dark text in an empty field";
    EXPECT_GT(countPixels(*shot, kTypedFieldFrame, isDark), 30);

    const Rect upper(kTextViewFrame.origin, Size(kTextViewFrame.width(), 30));
    const Rect lower(kTextViewFrame.minX(), kTextViewFrame.minY() + 30, kTextViewFrame.width(), 30);
    EXPECT_GT(countPixels(*shot, upper, isDark), 30) << "the text view's first line";
    EXPECT_GT(countPixels(*shot, lower, isDark), 30) << "and its second";
}

} // namespace
