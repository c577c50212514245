// The summoner-skill screen: which item is marked when it opens (with a
// skill, by name, with one the table lacks, with an empty table), a tap
// moving the marks and the detail, the item names' font by screen width, and
// the detail area's border, placeholder and description colour.
#include "HeroSummonerFixture.h"

#include "herodb/HeroSummonerDetailVC.h"

#include "core/QStringPrinter.h"
#include "core/kxconfig.h"
#include "foundation/ClassRegistry.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QImage>

#include <memory>

namespace {

// Opens the skill screen over a table of summoners and compares its items and its detail area with
// the table and the record it was given. Each shown item has a button, a label and a frame picture
// at the same index of three lists, and being chosen shows on all three. summonerMarks() collects
// the chosen indexes of each kind, so a mark left behind on one of them breaks the comparison. The
// table and the screen width are set before a screen is opened, and the record is handed over
// before the screen is pushed.
class HeroSummonerDetailVCTest : public HeroSummonerFixture {
protected:
    // A null record leaves the choice to the screen, which takes the first skill of the table, or
    // none when the table is empty.
    HeroSummonerDetailVC *open(HeroSummonerDetailVC::Record skill)
    {
        auto *screen = new HeroSummonerDetailVC();
        screen->setData(std::move(skill));
        return pushed(screen);
    }
    // Which items carry each of the three marks.
    struct SummonerMarks {
        QList<int> selected, coloured, framed;
        bool operator==(const SummonerMarks &) const = default;
    };
    static SummonerMarks summonerMarks(const HeroSummonerDetailVC &screen)
    {
        SummonerMarks marks;
        for (qsizetype i = 0; i < screen.allButtons().size(); ++i) {
            if (screen.allButtons().at(i)->isSelected())
                marks.selected << int(i);
            // The colour key is compared and not the colour, so the helper works in both themes. A
            // label with neither key is reported with its index instead of passing as unmarked.
            if (kxconfig::configText(screen.allLables().at(i)) == "T5")
                marks.coloured << int(i);
            else
                EXPECT_EQ(kxconfig::configText(screen.allLables().at(i)), "T6") << i;
            // An item without the mark has an empty frame picture, so having an image is the mark.
            if (!screen.allImageViews().at(i)->image().isNull())
                marks.framed << int(i);
        }
        return marks;
    }
    // One chosen item gives the same single index in each list: marksAt(2) is {2}, {2}, {2}.
    static SummonerMarks marksAt(int i) { return {{i}, {i}, {i}}; }
    // Summoners whose pictures need no server: nothing arrives later.
    static void useQuietSummoners(int count)
    {
        ModelDataManager::SummonerList rows;
        // Ids count from 1 and items from 0, so the summoner with id 3 sits at index 2.
        for (int i = 1; i <= count; ++i)
            rows << summoner(QString::number(i), QStringLiteral("技能%1").arg(i));
        useSummoners(rows);
    }
};

} // namespace

TEST_F(HeroSummonerDetailVCTest, OpenedWithTheThirdSkillItMarksAndShowsIt)
{
    // An equal id marks the item; the record need not be the table's own.
    HeroSummonerDetailVC *screen = open(summoner("803", "惩戒"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("召唤师技能"));
    ASSERT_EQ(screen->views().size(), HeroSummonerDetailVC::ItemViewCount);
    // The lists hold an entry for each summoner in the table, while views() has a fixed number of
    // places, so the two sizes can differ.
    ASSERT_EQ(screen->allSummoners().size(), 8);
    ASSERT_EQ(screen->allButtons().size(), 8);
    ASSERT_EQ(screen->allLables().size(), 8);
    ASSERT_EQ(screen->allImageViews().size(), 8);
    // Id 803 is the third row of the table, hence index 2.
    EXPECT_EQ(summonerMarks(*screen), marksAt(2));
    EXPECT_EQ(screen->allLables().at(2)->textColor(), tableColor(false, "T5"));
    EXPECT_EQ(screen->allLables().at(3)->textColor(), tableColor(false, "T6"));
    EXPECT_EQ(screen->allLables().at(4)->text(), QStringLiteral("疾跑"));
    // With eight summoners the places from index 8 on have nothing to show and must be hidden.
    for (int i = 0; i < HeroSummonerDetailVC::ItemViewCount; ++i)
        EXPECT_EQ(screen->views().at(i)->isHidden(), i >= 8) << i;
    EXPECT_EQ(screen->name()->text(), QStringLiteral("惩戒"));
    EXPECT_EQ(screen->desc()->text(), QStringLiteral("惩戒的说明")) << "the given record's own texts";
    EXPECT_EQ(screen->unlockDegree()->text(), "3");
    // The frame takes no touches away from the button under it.
    EXPECT_FALSE(screen->allImageViews().at(2)->isUserInteractionEnabled());
}

TEST_F(HeroSummonerDetailVCTest, OpenedByNameItMarksAndShowsTheFirstSkill)
{
    // A screen made by its class name gets no setData() call, so it has to find a skill by itself.
    std::unique_ptr<ui::ViewController> made =
        fnd::ClassRegistry::create<ui::ViewController>(QStringLiteral("HeroSummonerDetailVC"));
    auto *screen = dynamic_cast<HeroSummonerDetailVC *>(made.get());
    ASSERT_NE(screen, nullptr);
    // Ownership is given up after the cast has been checked: until then a failed check still frees
    // the object, and afterwards the screen must not be deleted here as well.
    made.release();
    ASSERT_EQ(pushed(screen), screen);
    ASSERT_TRUE(screen->data());
    EXPECT_EQ(screen->data()->id, "801");
    EXPECT_EQ(summonerMarks(*screen), marksAt(0));
    EXPECT_EQ(screen->name()->text(), QStringLiteral("闪现"));
    // This text comes from the table's first row, unlike the test before, where the given record
    // brought its own.
    EXPECT_EQ(screen->desc()->text(), QStringLiteral("向指定方向位移一段距离。"));
    EXPECT_EQ(screen->unlockDegree()->text(), "1");
}

TEST_F(HeroSummonerDetailVCTest, ATapMovesTheThreeMarksAndASecondTapChangesNothing)
{
    useQuietSummoners(6);
    // Kept in a variable so that the check after the tap can compare with this very record, not
    // just with an equal id.
    const auto opened = summoner("3", "技能3");
    HeroSummonerDetailVC *screen = open(opened);
    ASSERT_NE(screen, nullptr);
    // Index 5 is the sixth summoner, whose name and description end up in the detail area.
    ui::test::tap(screen->allButtons().at(5));
    EXPECT_EQ(summonerMarks(*screen), marksAt(5));
    EXPECT_EQ(screen->name()->text(), QStringLiteral("技能6"));
    EXPECT_EQ(screen->desc()->text(), QStringLiteral("技能6的说明"));
    EXPECT_EQ(screen->data(), opened) << "the screen keeps the skill it opened with";

    // The condition is never true, so this just runs the event loop for 200 milliseconds and lets
    // effects of the first tap finish before the picture is taken.
    ui::test::runUntil([] { return false; }, 200);
    const QImage before = ui::test::render(screen->view(), 1);
    ui::test::tap(screen->allButtons().at(5));
    ui::test::runUntil([] { return false; }, 200);
    EXPECT_EQ(summonerMarks(*screen), marksAt(5));
    // Comparing every pixel also finds changes outside the marks. It depends on the quiet
    // summoners, since a picture arriving between the two renders would make them differ.
    EXPECT_TRUE(ui::test::render(screen->view(), 1) == before) << "nothing visible changed";

    ui::test::tap(screen->allButtons().at(0));
    EXPECT_EQ(summonerMarks(*screen), marksAt(0));
    EXPECT_EQ(screen->name()->text(), QStringLiteral("技能1"));
}

TEST_F(HeroSummonerDetailVCTest, ItemNamesUseTheSmallerFontOnTheNarrowScreen)
{
    struct Case {
        double width;
        double pointSize;
    };
    for (const Case c : {Case{320, 10}, Case{375, 11}, Case{414, 11}}) {
        SCOPED_TRACE(c.width);
        // The width has to be set before the screen is opened, because the item names get their
        // font while it is built.
        useScreenWidth(c.width);
        HeroSummonerDetailVC *screen = open(nullptr);
        ASSERT_NE(screen, nullptr);
        for (const ui::Label *label : screen->allLables())
            EXPECT_EQ(ui::Font::pointSize(label->font()), c.pointSize);
        // The items stay on the screen.
        for (const ui::View *item : screen->views())
            EXPECT_LE(item->frame().maxX(), c.width);
        // The old screen is taken off the window before the next width is set, and the short run
        // of the loop lets any work still queued for it finish.
        window->setRootViewController(nullptr);
        ui::test::runUntil([] { return false; }, 20);
    }
}

TEST_F(HeroSummonerDetailVCTest, ASkillTheTableLacksIsShownWithNoItemMarked)
{
    HeroSummonerDetailVC *screen = open(summoner("999", "未知技能"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->allButtons().size(), 8);
    // Three empty lists. The helper still looks at each label here, so all eight must carry the
    // unmarked colour key.
    EXPECT_EQ(summonerMarks(*screen), SummonerMarks{});
    EXPECT_EQ(screen->name()->text(), QStringLiteral("未知技能"));
    EXPECT_EQ(screen->data()->id, "999");
}

TEST_F(HeroSummonerDetailVCTest, AnEmptyTableHidesEveryItemAndShowsNoSkill)
{
    // An empty list replaces the usual eight summoners before the screen reads them.
    useSummoners({});
    HeroSummonerDetailVC *screen = open(nullptr);
    ASSERT_NE(screen, nullptr);
    for (const ui::View *item : screen->views())
        EXPECT_TRUE(item->isHidden());
    // The places exist but are hidden, and the button list is empty, so an index that is valid for
    // views() may not be valid for allButtons().
    EXPECT_TRUE(screen->allButtons().isEmpty());
    EXPECT_FALSE(screen->data());
    EXPECT_TRUE(screen->name()->text().isEmpty());
    EXPECT_TRUE(screen->desc()->text().isEmpty());
    EXPECT_TRUE(screen->unlockDegree()->text().isEmpty());
    const QImage picture = screen->backgroundImageView()->image().qimage();
    ASSERT_FALSE(picture.isNull());
    // The background picture does not depend on a skill, so its centre has the same colour even
    // when the detail area is empty.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor("#0f2440"));
}

TEST_F(HeroSummonerDetailVCTest, TheDetailAreaHasItsBorderCornersPicturesAndDescriptionColour)
{
    useQuietSummoners(2);
    HeroSummonerDetailVC *screen = open(nullptr);
    ASSERT_NE(screen, nullptr);
    const ui::ImageView *icon = screen->icon();
    EXPECT_EQ(icon->borderColor(), QColor("#30546d"));
    EXPECT_EQ(icon->borderWidth(), 2);
    EXPECT_EQ(icon->cornerRadius(), 25);
    EXPECT_TRUE(icon->clipsToBounds());
    EXPECT_EQ(screen->backgroundImageView()->cornerRadius(), 4);
    EXPECT_TRUE(screen->backgroundImageView()->clipsToBounds());
    const QImage picture = screen->backgroundImageView()->image().qimage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(1, 1), QColor("#0f2440"));
    const QColor desc = screen->desc()->textColor();
    // QColor compares alpha too, so the colour is rebuilt without it and the opacity is checked on
    // its own, with room for rounding in how alpha is stored.
    EXPECT_EQ(QColor(desc.red(), desc.green(), desc.blue()), QColor(Qt::white));
    EXPECT_NEAR(desc.alphaF(), 0.8, 0.01);
    EXPECT_FALSE(screen->frontImageView()->image().isNull()) << "召唤师技能外框";
    EXPECT_FALSE(screen->bgImageView()->image().isNull()) << "召唤师技能背景.jpg";
    // The screen was opened without a skill, so the first item is the chosen one and has the frame
    // picture.
    EXPECT_FALSE(screen->allImageViews().at(0)->image().isNull()) << "召唤师技能选中";
}

TEST_F(HeroSummonerDetailVCTest, AThemeSwitchRecoloursTheMarks)
{
    useQuietSummoners(3);
    HeroSummonerDetailVC *screen = open(summoner("2", "技能2"));
    ASSERT_NE(screen, nullptr);
    // The switch happens while the screen is open, so the labels must take their new colours
    // without being built again.
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(screen->allLables().at(1)->textColor(), tableColor(true, "T5"));
    EXPECT_EQ(screen->allLables().at(0)->textColor(), tableColor(true, "T6"));
    // The keys stay the same through the switch, so the chosen item does too.
    EXPECT_EQ(summonerMarks(*screen), marksAt(1));
}

TEST_F(HeroSummonerDetailVCTest, ItsStepsCalledBeforeTheViewLoadsChangeNothingAndTheScreenStillOpens)
{
    auto *screen = new HeroSummonerDetailVC();
    screen->setData(summoner("803", "惩戒"));
    // Nothing is built yet: each step leaves the screen as it was.
    screen->dealImageBorder();
    // A different skill from the one set above: if this call had any lasting effect, the opened
    // screen would mark index 1 and show 治疗.
    screen->setContentUsingData(summoner("802", "治疗"));
    screen->reloadData(nullptr);
    // Still null after the three calls, so none of them made the view load early.
    EXPECT_EQ(screen->icon(), nullptr);
    EXPECT_TRUE(screen->allButtons().isEmpty());
    ASSERT_EQ(pushed(screen), screen);
    EXPECT_EQ(summonerMarks(*screen), marksAt(2));
    EXPECT_EQ(screen->name()->text(), QStringLiteral("惩戒"));
    // The border is applied again on opening, so the early call that found no icon costs nothing.
    EXPECT_EQ(screen->icon()->borderWidth(), 2);
}
