// The level emulator built from plain arrays: its height and grid, the level
// chooser's buttons and slider (tapped as a user would), the star row's
// count taking effect at the next level move, and the attribute values.
#include "guide/GuideScreens.h"
#include "guide/emulator/LevelChooseView.h"
#include "guide/emulator/LevelEmulatorView.h"
#include "guide/emulator/PropertyValueView.h"
#include "guide/emulator/singelPropertyView.h"

#include "../../core/ThemeFixture.h"

#include "core/BaseLabel.h"
#include "foundation/ClassRegistry.h"
#include "core/QStringPrinter.h"
#include "widgets/StarLevelView.h"
#include "ui/controls/Button.h"
#include "ui/controls/Slider.h"
#include "ui/Window.h"
#include "ui/testing/TouchInput.h"

#include <memory>

namespace {

class LevelEmulatorTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        // The frames expected in these tests follow from a width of 375, so the size is set before
        // a view is built.
        host.setScreenSize(ui::Size(375, 667));
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The emulator sits in the window but is owned here, so it is released while the window
        // still exists; views left without an owner go next and the base fixture last.
        emulator.reset();
        window.reset();
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    // Five attributes: base 120 and growth 5..9 for one to five stars, then others.
    LevelEmulatorView *build(qint64 level, qint64 highest, qint64 stars, int count = 5)
    {
        QStringList names, bases;
        QList<QVariantList> growth;
        for (int i = 0; i < count; ++i) {
            names << QStringLiteral("属性%1").arg(i);
            // Bases rise by ten, 120 for attribute 0 up to 160 for attribute 4, so a value shown
            // in the wrong row is noticed.
            bases << QString::number(120 + 10 * i);
            // Numbers and texts are mixed on purpose, since growth may come in either form.
            growth << QVariantList{5, "6", 7, "8", 9};
        }
        show(LevelEmulatorView::LevelEmulatorWithLevelChooseWithWithLevelValueNow(level, highest, stars, names, bases,
                                                                                  growth));
        return emulator.get();
    }
    // On the window, where taps reach it; the one shown before goes.
    void show(LevelEmulatorView *view)
    {
        // Taking the new view deletes the one before, so a test can build once per case; pointers
        // into the earlier emulator are then dead.
        emulator.reset(view);
        window->addSubview(view);
    }
    // Reads the text the row really displays, so the checks cover the path from the model to the
    // label.
    QString value(int attribute) const { return emulator->prView()->row(attribute)->contentLabel()->text(); }
    QString levelText() const { return emulator->levelChooseView()->levelLabel()->text(); }
    void tapButton(ui::Button *button) { ui::test::tap(button); }

    std::unique_ptr<ui::Window> window;
    std::unique_ptr<LevelEmulatorView> emulator;
};

} // namespace

TEST_F(LevelEmulatorTest, FiveAttributesMakeAThreeRowGridUnderTheChooserAndTheStars)
{
    LevelEmulatorView *view = build(3, 10, 1);
    // Two attributes share a row, so five need three rows of 30; the other 80 belong to the
    // chooser and the star row, 40 each.
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, 375, 170)) << "30 × 3 + 80";
    PropertyValueView *grid = view->prView();
    EXPECT_EQ(grid->frame(), ui::Rect(0, 80, 375, 90));
    // Attribute i lies in column i % 2 and row i / 2, each column half of 375 wide: attribute 3 is
    // at (187.5, 30).
    const ui::Rect expected[] = {{0, 0, 187.5, 30}, {187.5, 0, 187.5, 30}, {0, 30, 187.5, 30},
                                 {187.5, 30, 187.5, 30}, {0, 60, 187.5, 30}};
    for (int i = 0; i < 5; ++i) {
        singelPropertyView *row = grid->row(i);
        ASSERT_NE(row, nullptr) << i;
        // Tags start at 100, so 105 below would be a sixth attribute.
        EXPECT_EQ(row->tag(), 100 + i);
        EXPECT_EQ(row->frame(), expected[i]) << "attribute " << i;
        EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("属性%1").arg(i));
    }
    EXPECT_EQ(grid->viewWithTag(105), nullptr) << "the fifth attribute is alone in its row";
    EXPECT_EQ(view->levelChooseView()->center(), ui::Point(187.5, 20));
    EXPECT_EQ(view->levelChooseView()->frame().size, ui::Size(375, 40));
    // The middle of the band from 40 to 80, between the chooser and the grid.
    EXPECT_EQ(view->starLevelView()->center(), ui::Point(187.5, 60));
}

TEST_F(LevelEmulatorTest, ThePlusAndMinusButtonsMoveOneLevelWithinTheSlidersRange)
{
    const struct {
        const char *desc;
        qint64 start, highest;
        bool plus;
        double level;
        QString text;
    } cases[] = {
        {"plus at 3 of 10", 3, 10, true, 4, "4级"},
        {"plus at the top stays", 10, 10, true, 10, "10级"},
        {"minus at 0 stays", 0, 10, false, 0, "0级"},
        {"minus at 7", 7, 10, false, 6, "6级"},
    };
    // Each case builds its own emulator, so the chooser must be fetched again after build.
    for (const auto &c : cases) {
        build(c.start, c.highest, 1);
        LevelChooseView *chooser = emulator->levelChooseView();
        // The titles are the characters 十 and 一, not the signs + and -.
        EXPECT_EQ(chooser->addButoon()->title(ui::ControlStateNormal), "十");
        EXPECT_EQ(chooser->minusButton()->title(ui::ControlStateNormal), "一");
        tapButton(c.plus ? chooser->addButoon() : chooser->minusButton());
        EXPECT_EQ(chooser->chooseSlide()->value(), c.level) << c.desc;
        EXPECT_EQ(levelText(), c.text) << c.desc;
        // One star grows by 5 a level: level 4 must give 120 + 4 × 5 = 140, and a button that hits
        // the end of the range leaves the value as it was.
        EXPECT_EQ(value(0), QString::number(120 + qint64(c.level) * 5)) << c.desc << ": the grid follows";
    }
}

TEST_F(LevelEmulatorTest, AChooserStartsAtItsLevelWithTheSliderAtThatShareOfItsTrack)
{
    build(5, 30, 1);
    ui::Slider *slider = emulator->levelChooseView()->chooseSlide();
    EXPECT_EQ(levelText(), "5级");
    EXPECT_EQ(slider->minimumValue(), 0);
    EXPECT_EQ(slider->maximumValue(), 30);
    // Level 5 of 30 is a sixth of the track because the range starts at 0.
    EXPECT_DOUBLE_EQ(slider->value() / slider->maximumValue(), 1.0 / 6);
    EXPECT_EQ(slider->frame().size, ui::Size(0.45 * 375, 20));
}

TEST_F(LevelEmulatorTest, ASliderBetweenLevelsShowsTheNearestAndPassesOnTheWholeLevelBelow)
{
    build(2, 30, 1);
    ui::Slider *slider = emulator->levelChooseView()->chooseSlide();
    slider->setValue(4.6);
    // The change event is sent by hand after the value is set, as the label and the grid are
    // expected to react to it.
    slider->sendActionsForControlEvents(ui::ValueChanged);
    EXPECT_EQ(levelText(), "5级");
    // The label rounds 4.6 to 5 while the grid cuts it to 4; had the grid rounded too, the value
    // would be 145.
    EXPECT_EQ(emulator->prView()->level(), 4);
    EXPECT_EQ(value(0), "140") << "120 + 4 × 5";
}

TEST_F(LevelEmulatorTest, AStarCountTakesEffectAtTheNextLevelMove)
{
    build(10, 30, 1);
    EXPECT_EQ(value(0), "170") << "120 + 10 × 5";
    // Index 2 is the third star, whose growth is 7.
    ui::test::tap(emulator->starLevelView()->starView()->starBTNs().at(2));
    EXPECT_EQ(emulator->prView()->starLevel(), 3);
    EXPECT_EQ(value(0), "170") << "unchanged until the level moves";
    tapButton(emulator->levelChooseView()->addButoon());
    EXPECT_EQ(value(0), "197") << "120 + 11 × 7";
    tapButton(emulator->levelChooseView()->minusButton());
    // Level 10 again, yet 190 where 170 stood before: the star count alone makes the difference.
    EXPECT_EQ(value(0), "190") << "120 + 10 × 7";
    EXPECT_EQ(value(4), "230") << "160 + 10 × 7";
}

// Works on the model without a window, so it needs no fixture.
TEST(PropertyValueModelTest, TheValueIsTheBasePlusTheLevelTimesTheGrowthOfTheStarCount)
{
    // A star count n reads entry n - 1: three stars take 7, and at level 10 that gives 120 + 70 =
    // 190.
    const QVariantList growth{5, "6", 7, "8", 9};
    // Unusable input counts as 0 in its own part of the sum and leaves the other part alone: the
    // base 强 still gains 2 × 5 = 10, while the growth "x" leaves the base at 120.
    const struct {
        const char *desc;
        QString base;
        QVariantList growth;
        qint64 level, stars, value;
    } cases[] = {
        {"three stars at level 10", "120", growth, 10, 3, 190},
        {"growth given as text", "120", growth, 10, 4, 200},
        {"level 0 is the base", "120", growth, 0, 5, 120},
        {"a base that is no number counts 0", "强", growth, 2, 1, 10},
        {"a base with a unit keeps its number", "12点", growth, 1, 1, 17},
        {"growth that is no number counts 0", "120", {"x"}, 10, 1, 120},
        {"a star count past the growth list adds nothing", "120", {5, 6}, 10, 5, 120},
        {"no stars adds nothing", "120", growth, 10, 0, 120},
        {"no growth list at all", "120", {}, 10, 3, 120},
    };
    for (const auto &c : cases) {
        PropertyValueModel model;
        model.contentNum = c.base;
        model.growthRate = c.growth;
        EXPECT_EQ(model.valueAt(c.level, c.stars), c.value) << c.desc;
    }
}

TEST_F(LevelEmulatorTest, AStarRowPastAShortGrowthListShowsTheBase)
{
    // One attribute of base 50 with growth for one and two stars only; level 4 with one star shows
    // 50 + 4 × 3 = 62.
    auto *emulatorView = LevelEmulatorView::LevelEmulatorWithLevelChooseWithWithLevelValueNow(
        4, 10, 1, {"力量"}, {"50"}, {QVariantList{3, 4}});
    show(emulatorView);
    EXPECT_EQ(value(0), "62");
    ui::test::tap(emulator->starLevelView()->starView()->starBTNs().at(4));
    // The level has to move before the five stars count; without this tap the row would still show
    // 62.
    tapButton(emulator->levelChooseView()->addButoon());
    EXPECT_EQ(value(0), "50") << "five stars read no growth past the list's two";
    EXPECT_EQ(emulator->frame().height(), 110) << "one attribute, one row";
}

TEST_F(LevelEmulatorTest, TheEmulatorIsMadeByItsNameThoughNoScreenPlacesIt)
{
    // Registration comes first, because the class is then looked up by its name as text.
    ASSERT_TRUE(GuideScreens::registerAll());
    const auto made = fnd::ClassRegistry::create<ui::View>("LevelEmulatorView");
    // The registry hands back a plain view, so the cast proves that the name led to the right
    // class.
    EXPECT_NE(dynamic_cast<LevelEmulatorView *>(made.get()), nullptr);
}
