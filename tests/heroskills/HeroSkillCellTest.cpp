// The table-row form of a hero's skills: the grey picture, selecting a skill
// by its id text, the taps, the height, and a hero with fewer skills than the
// row has buttons.

#include "herodb/HeroSkillCell.h"

#include "HeroSkillsRecords.h"

#include "../herodbcells/HeroCellFixture.h"

#include "core/kxconfig.h"
#include "core/kxviewlayout.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Drives one hero-skill row through its public calls and reads back its buttons, labels and
// frames. Records go into the shared cache with putSkills, setData picks them up by hero id, and
// setContentWithDataId then selects one skill, while taps go to the block given to setClicked.
// Icons arrive later from the development server, so checks on loaded pictures first wait on the
// event loop; hidden states, texts and heights are read straight after the call. The base fixture
// supplies the window and the theme manager and has to be set up before the cell is added.
class HeroSkillCellTest : public HeroCellFixture {
protected:
    void SetUp() override
    {
        HeroCellFixture::SetUp();
        cell = new HeroSkillCell();
        window->addSubview(cell);
    }

    // Waits until every shown button has its normal picture from the server
    // (64 x 48; the placeholder is 30 points wide).
    bool picturesArrived(int buttons)
    {
        // Polls while the event loop runs, for at most five seconds, and looks at the first
        // `buttons` buttons only, so a test can leave out one whose icon cannot load. The limit of
        // 40 lies between the placeholder's 30 and the picture's 64.
        return ui::test::runUntil(
            [&] {
                for (int i = 0; i < buttons; ++i) {
                    const ui::Image image = cell->skillButton().at(i)->image(ui::ControlStateNormal);
                    if (image.isNull() || image.size().width < 40)
                        return false;
                }
                return true;
            },
            5000);
    }
    static QColor middle(const ui::Image &image)
    {
        const QImage pixels = image.qimage();
        // A null image gives an invalid colour, which isGrey turns down, so polling may start
        // before a picture has come.
        return pixels.isNull() ? QColor() : pixels.pixelColor(pixels.width() / 2, pixels.height() / 2);
    }
    // An opaque grey of the green icon: neither black nor white.
    static bool isGrey(const QColor &c)
    {
        // The channels may differ by 1 to allow for rounding. A mostly see-through middle fails
        // whatever its colour.
        return c.isValid() && c.alpha() > 200 && c.red() > 40 && c.red() < 200 && std::abs(c.red() - c.green()) <= 1
               && std::abs(c.green() - c.blue()) <= 1;
    }

    HeroSkillCell *cell = nullptr;
};

} // namespace

TEST_F(HeroSkillCellTest, GreyWeighsBlueThirtyGreenFiftyNineRedElevenAndKeepsAlpha)
{
    // Each expected value is (30 x blue + 59 x green + 11 x red) / 100, cut to a whole number:
    // pure red gives 28.05 and so 28, pure blue 76.5 and so 76. The half-transparent blue is
    // stored premultiplied as 128, and 30 x 128 / 100 = 38.4 gives 38.
    const struct {
        const char *what;
        QColor in;
        int grey;
    } cases[] = {
        {"red", QColor(255, 0, 0), 28},
        {"green", QColor(0, 255, 0), 150},
        {"blue", QColor(0, 0, 255), 76},
        {"white", QColor(255, 255, 255), 255},
        {"black", QColor(0, 0, 0), 0},
        {"half-transparent blue: on the premultiplied bytes", QColor(0, 0, 255, 128), 38},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QImage pixels(1, 1, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(c.in);
        // This format has the fixed byte order red, green, blue, alpha, so p[3] is the alpha on
        // every machine. Staying premultiplied keeps the half-transparent case from being scaled
        // back up.
        const QImage out = HeroSkillCell::grayscaleImageAt32Bits(ui::Image(pixels, 1)).qimage().convertToFormat(
            QImage::Format_RGBA8888_Premultiplied);
        ASSERT_FALSE(out.isNull());
        const uchar *p = out.constBits();
        EXPECT_EQ(p[3], c.in.alpha()) << "alpha unchanged";
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p[k], c.grey) << "byte " << k;
    }
}

TEST_F(HeroSkillCellTest, GreyCopyIsConvertedAtThePicturesPixelsAndKeepsItsScale)
{
    QImage pixels(60, 60, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(255, 0, 0));
    for (int y = 0; y < 60; ++y)
        for (int x = 30; x < 60; ++x)
            pixels.setPixelColor(x, y, QColor(0, 0, 255));
    // At scale 2 the 60 pixels stand for 30 points. A copy drawn at point size would be 30 pixels
    // wide, and one that lost its scale would report 60 points; the checks below catch both.
    const ui::Image grey = HeroSkillCell::grayscaleImageAt32Bits(ui::Image(pixels, 2));
    EXPECT_EQ(grey.scale(), 2);
    EXPECT_EQ(grey.qimage().size(), QSize(60, 60));
    EXPECT_EQ(grey.size().width, 30);
    EXPECT_EQ(grey.qimage().pixelColor(10, 30), QColor(28, 28, 28)) << "the red half, not scaled down";
    EXPECT_EQ(grey.qimage().pixelColor(50, 30), QColor(76, 76, 76)) << "the blue half";
    EXPECT_TRUE(HeroSkillCell::grayscaleImageAt32Bits(ui::Image()).isNull());
}

TEST_F(HeroSkillCellTest, AnEqualIdTextSelectsThatSkillAndAnUnknownOneChangesNothing)
{
    // This has to run before setData, which looks the hero up in the cache. It adds to the map
    // already held there, so other heroes' entries stay.
    heroskills::putSkills("201", heroskills::skills(4));
    cell->setData(QStringLiteral("201"));
    ASSERT_EQ(cell->skills().size(), 4);
    ASSERT_TRUE(picturesArrived(4));
    for (ui::Button *button : cell->skillButton())
        EXPECT_TRUE(isGrey(middle(button->image(ui::ControlStateNormal)))) << "every icon grey at first";

    // Made from a number, so not the record's own string.
    cell->setContentWithDataId(QString::number(3));
    // Ids start at "1", so id 3 belongs to the button at index 2.
    EXPECT_TRUE(cell->skillButton().at(2)->isSelected());
    EXPECT_FALSE(cell->skillButton().at(0)->isSelected());
    EXPECT_EQ(cell->skillName()->text(), "技能3");
    EXPECT_EQ(cell->descript()->text(), cell->skills().at(2)->skill_desc);
    // The picture for the selected state also comes in later, so its colour may be read only after
    // this wait.
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return cell->skillButton().at(2)->image(ui::ControlStateSelected).size().width > 40; }, 5000));
    const QColor selected = middle(cell->skillButton().at(2)->image(ui::ControlStateSelected));
    EXPECT_GT(selected.green(), selected.red() + 60) << "the selected icon in colour " << selected.name().toStdString();
    ASSERT_TRUE(ui::test::runUntil([&] { return isGrey(middle(cell->skillButton().at(0)->currentImage())); }, 5000));
    // The same weights applied to the coloured icon give the grey expected on the others. A middle
    // of red 20, green 180 and blue 40 would give (1200 + 10620 + 220) / 100 = 120. The check
    // allows 2 either way for rounding.
    const int grey = (30 * selected.blue() + 59 * selected.green() + 11 * selected.red()) / 100;
    EXPECT_NEAR(middle(cell->skillButton().at(0)->currentImage()).red(), grey, 2)
        << "the others the grey of the same picture";

    // An id that matches no skill clears the selection on the buttons but leaves skill 3's name
    // and description showing.
    cell->setContentWithDataId(QStringLiteral("99"));
    for (ui::Button *button : cell->skillButton())
        EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(cell->skillName()->text(), "技能3") << "the texts stay";
    EXPECT_EQ(cell->descript()->text(), cell->skills().at(2)->skill_desc);
}

TEST_F(HeroSkillCellTest, AHeroWithFewerSkillsThanButtonsHidesTheRestAndTheyStandForNothing)
{
    heroskills::putSkills("202", heroskills::skills(2));
    cell->setData(QStringLiteral("202"));
    ASSERT_EQ(cell->skillButton().size(), HeroSkillCell::ButtonCount);
    // With two skills, indexes 0 and 1 are shown and carry a record; from index 2 on the buttons
    // are hidden and carry none.
    for (int i = 0; i < HeroSkillCell::ButtonCount; ++i) {
        SCOPED_TRACE(i);
        ui::Button *button = cell->skillButton().at(i);
        EXPECT_EQ(button->isHidden(), i >= 2);
        EXPECT_EQ(kxviewlayout::customObj(button) != nullptr, i < 2);
    }
    // Asking for an id no shown button stands for looks at the two only.
    cell->setContentWithDataId(QStringLiteral("3"));
    EXPECT_FALSE(cell->skillButton().at(2)->isSelected());
    cell->setContentWithDataId(QStringLiteral("2"));
    EXPECT_TRUE(cell->skillButton().at(1)->isSelected());

    // A hero the pack does not know: every button goes.
    cell->setData(QStringLiteral("999"));
    // The cell still held hero 202's skills before this call, so the old records have to be
    // dropped as well. One left on a hidden button could still be matched by id or handed to the
    // clicked block.
    EXPECT_TRUE(cell->skills().isEmpty());
    for (ui::Button *button : cell->skillButton()) {
        EXPECT_TRUE(button->isHidden());
        EXPECT_EQ(kxviewlayout::customObj(button), nullptr);
    }
    // Hero 202 had a skill with this id, so a match here would come from a stale record.
    cell->setContentWithDataId(QStringLiteral("1"));
    for (ui::Button *button : cell->skillButton())
        EXPECT_FALSE(button->isSelected());
}

TEST_F(HeroSkillCellTest, ATapHandsTheButtonsSkillToClicked)
{
    heroskills::putSkills("203", heroskills::skills(3));
    cell->setData(QStringLiteral("203"));
    // The cell needs a real frame and a finished layout before a touch can land on a button.
    cell->setFrame(ui::Rect(0, 0, 375, cell->getCellHeight()));
    window->layoutIfNeeded();
    // Without a block a tap calls nothing, and must not fail.
    ui::test::tap(cell->skillButton().at(1));

    QStringList tapped;
    // The block can be given a null record, so the record is tested before its id is read.
    cell->setClicked([&](const HeroSkillCell::Record &s) { tapped << (s ? s->id : QStringLiteral("none")); });
    ui::test::tap(cell->skillButton().at(1));
    cell->buttonClick(cell->skillButton().at(0));
    // Three skills leave index 3 hidden. Calling buttonClick directly reaches that button without
    // a touch, and the block then gets a null record.
    cell->buttonClick(cell->skillButton().at(3));
    EXPECT_EQ(tapped, (QStringList{"2", "1", "none"})) << "a hidden button stands for no skill";
}

TEST_F(HeroSkillCellTest, HeightIsTheCompressedFittingHeightPlusOneWithTheDescriptionWrappedAtTheWidthLessThirty)
{
    auto longer = heroskills::skills(1);
    // The phrase has 8 characters, so the text has 160. At 15 points each that is about 2400
    // points, or seven lines on a screen 375 wide, where a line has 345.
    longer.first()->skill_desc = QString(QStringLiteral("很长的技能描述，")).repeated(20);
    heroskills::putSkills("204", longer);
    heroskills::putSkills("205", heroskills::skills(1));
    const double width = ui::Screen::bounds().width();

    cell->setData(QStringLiteral("205"));
    // The description has to be in its label before the height is asked for, because the height
    // depends on that text.
    cell->setContentWithDataId("1");
    const double shortHeight = cell->getCellHeight();
    const double shortText = cell->descript()->sizeThatFits(ui::Size(width - 30, 0)).height;
    EXPECT_EQ(cell->descript()->preferredMaxLayoutWidth(), width - 30);
    EXPECT_DOUBLE_EQ(shortHeight, cell->contentView()->systemLayoutSizeFittingSize(ui::Size(0, 0)).height + 1);

    cell->setData(QStringLiteral("204"));
    cell->setContentWithDataId("1");
    const double tallHeight = cell->getCellHeight();
    const double tallText = cell->descript()->sizeThatFits(ui::Size(width - 30, 0)).height;
    EXPECT_GT(tallText, shortText + 3 * 15.0) << "wrapped over several lines";
    // Both records come from skills(1) and share the same name, so the description is the only
    // text that differs between the two heights.
    EXPECT_NEAR(tallHeight - shortHeight, tallText - shortText, 1.0) << "the row grows by the description alone";
}

TEST_F(HeroSkillCellTest, TheRowIsDressedAsDesignedWithItsLineOnTheCellItself)
{
    heroskills::putSkills("206", heroskills::skills(4));
    cell->setData(QStringLiteral("206"));
    // The line is checked against the cell's bottom edge, so the row first takes its own measured
    // height.
    cell->setFrame(ui::Rect(0, 0, 375, cell->getCellHeight()));
    window->layoutIfNeeded();
    EXPECT_EQ(kxconfig::configBackground(cell), "B5");
    EXPECT_EQ(kxconfig::configBackground(cell->decorateView()), "T5");
    EXPECT_EQ(kxconfig::configText(cell->skillName()), "T5");
    EXPECT_EQ(cell->skillName()->font(), ui::Font::systemFont(16));
    EXPECT_EQ(kxconfig::configText(cell->descript()), "T6");
    EXPECT_EQ(cell->descript()->font(), ui::Font::systemFont(15));
    for (ui::Button *button : cell->skillButton())
        EXPECT_EQ(button->contentEdgeInsets(), (ui::EdgeInsets{2, 3, 4.5, 4}));
    ASSERT_EQ(cell->lineView()->superview(), cell);
    EXPECT_EQ(kxconfig::configBackground(cell->lineView()), "L2");
    EXPECT_EQ(cell->lineView()->frame(), ui::Rect(0, cell->bounds().height() - 0.5, 375, 0.5));
    // The colour keys stay attached to the views, so the theme switch alone recolours them and the
    // cell is not filled again.
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(cell->skillName()->textColor(), tableColor(true, "T5"));
    EXPECT_EQ(cell->lineView()->backgroundColor(), tableColor(true, "L2"));
}

TEST_F(HeroSkillCellTest, AnIconThatNeverArrivesLeavesItsButtonWithoutANormalPicture)
{
    ModelDataManager::SkillList list = heroskills::skills(2);
    // The list holds shared pointers, so this changes the record in place. It comes before
    // putSkills so that setData already finds the address that cannot load.
    list[1]->icon_ossdata = heroskills::imageUrl(QStringLiteral("no-such-icon.jpg"));
    heroskills::putSkills("207", list);
    cell->setData(QStringLiteral("207"));
    ui::Button *missing = cell->skillButton().at(1);
    EXPECT_FALSE(missing->image(ui::ControlStateNormal).isNull()) << "the placeholder while it loads";
    // Only the first button is waited for; asking for both would use up the five seconds, as the
    // second never gets a picture.
    ASSERT_TRUE(picturesArrived(1));
    EXPECT_TRUE(ui::test::runUntil([&] { return missing->image(ui::ControlStateNormal).isNull(); }, 5000))
        << "the placeholder is taken away once the retries are spent";
    EXPECT_TRUE(isGrey(middle(cell->skillButton().at(0)->image(ui::ControlStateNormal)))) << "the other keeps its icon";
}
