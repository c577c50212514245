// The tips page from a hero record and the pack's tables: the property
// columns, the combo views with their icon rows, the tips texts, the related
// heroes' buttons and what a tap on one opens; the counter cell's rows.

#include "HeroTipsFixture.h"

#include "herodb/HeroCounterCell.h"
#include "herodb/HeroDetailVC.h"
#include "herodb/HeroTrickVC.h"
#include "herodb/UtilityTrickCell.h"

#include "core/kxconfig.h"
#include "core/kxviewlayout.h"
#include "core/LineView.h"

#include "layout/Constraints.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using herotipstest::HeroTipsFixture;

class HeroTrickVCTest : public HeroTipsFixture {
protected:
    // A pushed page for the pack's hero 101 with the given fields changed.
    HeroTrickVC *pushedPage(const QVariantMap &changes = {})
    {
        auto *page = new HeroTrickVC;
        // The record is set before the push, so the page already has it when it appears.
        page->setData(hero("101", changes));
        push(page);
        page->view()->layoutIfNeeded();
        return page;
    }

    // Turns a row of buttons into comparable text: "hidden" wins whatever the button carries, then
    // the id of the attached record, and "?" for a shown button without one.
    static QStringList heroTrickTestIds(const QList<ui::Button *> &buttons)
    {
        QStringList ids;
        for (ui::Button *button : buttons) {
            const std::any *object = kxviewlayout::customObj(button);
            // The pointer form of any_cast gives null when the object is of another type, where
            // the reference form would throw.
            const auto *record = object ? std::any_cast<std::shared_ptr<HeroInfoData>>(object) : nullptr;
            ids << (button->isHidden() ? QStringLiteral("hidden") : record ? (*record)->id : QStringLiteral("?"));
        }
        return ids;
    }

    // Looks at direct subviews and keeps their order, which the tests read as top to bottom.
    static QList<UtilityTrickCell *> combos(HeroTrickVC *page)
    {
        QList<UtilityTrickCell *> found;
        for (ui::View *child : page->comboContainerView()->subviews())
            if (auto *combo = dynamic_cast<UtilityTrickCell *>(child))
                found << combo;
        return found;
    }
};

bool heroTrickTestNear(double a, double b)
{
    // Layout results are fractions, so frames are compared to a hundredth of a point.
    return std::abs(a - b) < 0.01;
}

} // namespace

// The split is a static function of its text, so this test runs without the fixture's window and
// pack.
TEST(HeroTrickVCColumnsTest, SplitsItemsIntoANamesAndAValuesColumn)
{
    // Items are parted by the two characters "/n" and names from values by the full-width colon.
    // "A：1/nB：2" gives names A and B, joined by a full-width colon and a line break, with an ASCII
    // colon closing the last. In "A：1" + line break + "C：2" there is one item with the pieces "A",
    // "1 C" and "2", so the first and last remain: "A:" and "2".
    const struct {
        const char *desc;
        QString text, names, values;
    } cases[] = {
        {"two items", "A：1/nB：2", "A：\nB:", "1\n2"},
        {"an item without a colon is its own name and value", "A：1/nB", "A：\nB:", "1\nB"},
        {"two colons: the first and the last piece", "A：x：1", "A:", "1"},
        {"a real line break separates nothing", "A：1\nC：2", "A:", "2"},
        {"an empty text", "", ":", ""},
        {"the ASCII colon is no separator", "A:1", "A:1:", "A:1"},
    };
    for (const auto &c : cases) {
        const QStringList columns = HeroTrickVC::recombinationStringWithData(c.text);
        // The size is asserted because the next two lines index both columns.
        ASSERT_EQ(columns.size(), 2) << c.desc;
        EXPECT_EQ(columns[0], c.names) << c.desc;
        EXPECT_EQ(columns[1], c.values) << c.desc;
    }
}

TEST_F(HeroTrickVCTest, FillsTheFirstFourLabelsOfEachBlockWithSpacedText)
{
    // The left half is changed to two items and the right half emptied, so one block shows a
    // filled and an empty pair side by side.
    HeroTrickVC *page = pushedPage({{"left_attack_property", "物攻：120/n法攻：0"}, {"right_attack_property", ""}});
    // Labels 0 and 1 hold the names and values of the left property text, 2 and 3 those of the
    // right. "物攻：120/n法攻：0" therefore fills label 0 with two names and label 1 with "120" over
    // "0", while the empty right half still leaves a lone ":" in label 2.
    const struct {
        const char *desc;
        QList<ui::Label *> labels;
        QStringList texts;
    } blocks[] = {
        {"basic", page->baseProperty(), {"生命：\n法力:", "3000\n600", "移速：\n攻速:", "360\n0.8"}},
        {"attack, its right half empty", page->attackProperty(), {"物攻：\n法攻:", "120\n0", ":", ""}},
    };
    for (const auto &b : blocks) {
        ASSERT_EQ(b.labels.size(), HeroTrickVC::LabelsPerBlock) << b.desc;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b.labels[i]->text(), b.texts[i]) << b.desc << " label " << i;
            const auto style = b.labels[i]->attributedText().attributesAt(0).paragraphStyle;
            // An empty text has no character to carry a paragraph style, so the style is looked at
            // just for labels with text.
            if (!b.texts[i].isEmpty()) {
                ASSERT_TRUE(style.has_value()) << b.desc << " label " << i;
                EXPECT_EQ(style->lineSpacing, 6) << b.desc;
                EXPECT_EQ(style->lineBreakMode, ui::LineBreakMode::CharWrap) << b.desc;
            }
        }
    }
    // The two labels past the fourth keep what the page's layout gave them.
    EXPECT_EQ(page->baseProperty()[4]->text(), "基础属性");
    EXPECT_EQ(page->baseProperty()[5]->text(), "");
    EXPECT_EQ(page->defenceProperty()[4]->text(), "防御属性");

    // Only the paragraph style: font and colour stay the label's own.
    ui::Label *values = page->baseProperty()[1];
    // With no font or colour set in the text's attributes, the label's own values apply, which
    // lets a theme colour set on the label take effect.
    const ui::TextAttributes first = values->attributedText().attributesAt(0);
    EXPECT_FALSE(first.font.has_value());
    EXPECT_FALSE(first.foregroundColor.has_value());
    EXPECT_EQ(values->font(), ui::Font::systemFont(12));
    // Two lines of 12-point text need more than 24 points, so a label cut to one line fails here.
    EXPECT_GT(values->frame().height(), 2 * 12) << "two lines shown";
}

TEST_F(HeroTrickVCTest, ShowsEachTipsTextInItsLabelAndRecordsTheEventOnce)
{
    HeroTrickVC *page = pushedPage({{"against_tips", ""}, {"team_tips", "先手开团"}});
    // Tips go in as they are, unlike the property texts, where the same "/n" parts the items.
    EXPECT_EQ(page->useTrick()->text(), hero("101")->use_tips) << "a \"/n\" in a tip stays as it is";
    EXPECT_EQ(page->counterTrick()->text(), "");
    EXPECT_EQ(page->teamIdea()->text(), "先手开团");
    EXPECT_EQ(page->teamIdea()->attributedText().attributesAt(0).paragraphStyle->lineSpacing, 6);
    EXPECT_EQ(eventCount(HeroTrickVC::AnalyticsEvent), 1);
    // A further layout pass must not add a second event to the file.
    page->view()->layoutIfNeeded();
    EXPECT_EQ(eventCount(HeroTrickVC::AnalyticsEvent), 1) << "recorded when the view loads only";
}

TEST_F(HeroTrickVCTest, BuildsOneComboViewPerNameWithItsSkillsInOrder)
{
    // An empty id in a combo list stands for this skill, so the expected lists are built from its
    // id and not from a literal.
    const std::shared_ptr<SkillInfoData> normal = ModelDataManager::shareManager().normalSkill();
    ASSERT_TRUE(normal);
    // Each case overrides some combo fields of hero 101 and leaves the rest as the pack has them.
    // "1,,2" becomes 1, the normal skill and 2: three icons with two arrows. "9,1,77" keeps just
    // 1, so one icon and no arrow. Two combos with one name share a single entry, and the skills
    // of combo 2 take the place of those of combo 1.
    const struct {
        const char *desc;
        QVariantMap changes;
        QStringList titles;
        QList<QStringList> skills; // skill ids per combo view, top first
    } cases[] = {
        {"an empty id is the normal skill", {{"combo_1_skills", "1,,2"}, {"combo_2_name", ""}},
         {"突进连招"}, {{"1", normal->id, "2"}}},
        {"both combos, combo 1 above", {}, {"突进连招", "收割连招"},
         {{"1", normal->id, "2", "5"}, {"1", normal->id, "5"}}},
        {"the same name: one view with combo 2's skills", {{"combo_2_name", "突进连招"}}, {"突进连招"},
         {{"1", normal->id, "5"}}},
        {"ids without a skill add nothing; a spaces-only name is none",
         {{"combo_1_skills", "9,1,77"}, {"combo_2_name", "  "}}, {"突进连招"}, {{"1"}}},
        {"no combo at all", {{"combo_1_name", ""}, {"combo_2_name", ""}}, {}, {}},
    };
    for (const auto &c : cases) {
        HeroTrickVC *page = pushedPage(c.changes);
        const QList<UtilityTrickCell *> views = combos(page);
        // Asserted, since the loop below indexes the expected titles and skills by the view's
        // position.
        ASSERT_EQ(views.size(), c.titles.size()) << c.desc;
        for (qsizetype i = 0; i < views.size(); ++i) {
            EXPECT_EQ(views[i]->titleLabel()->text(), c.titles[i]) << c.desc;
            // The number of icons is compared here; which skills a list resolves to, and in what
            // order, is checked on retureUtilityDicWithKey below.
            EXPECT_EQ(views[i]->iconViews().size(), c.skills[i].size()) << c.desc;
            // Arrows stand between icons, so n icons have n - 1; the lower bound of 0 keeps an
            // empty combo from expecting -1.
            EXPECT_EQ(views[i]->arrowViews().size(), std::max<qsizetype>(0, c.skills[i].size() - 1)) << c.desc;
            const double width = page->comboContainerView()->bounds().width();
            EXPECT_TRUE(heroTrickTestNear(views[i]->frame().x(), 10)) << c.desc;
            // Ten points are left free on either side, hence 20 less than the container.
            EXPECT_TRUE(heroTrickTestNear(views[i]->frame().width(), width - 20)) << c.desc;
        }
        if (views.size() == 2)
            EXPECT_TRUE(heroTrickTestNear(views[1]->frame().y(), views[0]->frame().maxY() + 10)) << c.desc;
        // The page is popped before the next case pushes its own, so every case starts from the
        // same navigation stack.
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(HeroTrickVCTest, ResolvesAComboListToTheHerosSkillsInListOrder)
{
    HeroTrickVC *page = pushedPage();
    const QString normal = ModelDataManager::shareManager().normalSkill()->id;
    // Lists are split at each comma with empty pieces kept: ",1,," has four pieces, so it gives
    // normal, 1, normal, normal. An id the hero has no skill for is dropped without a gap, so
    // "404,3" gives just 3.
    const struct {
        const char *desc;
        QString name, list;
        std::optional<QStringList> ids; // none: no entry
    } cases[] = {
        {"in list order, repeats kept", "a", "5,1,5", QStringList{"5", "1", "5"}},
        {"empty ids at either end and between", "a", ",1,,", QStringList{normal, "1", normal, normal}},
        {"ids of no skill of the hero add nothing", "a", "404,3", QStringList{"3"}},
        {"no name gives no entry", "", "1,2", std::nullopt},
    };
    for (const auto &c : cases) {
        const HeroTrickVC::ComboList entry = page->retureUtilityDicWithKey(c.name, c.list);
        // A case without ids expects no entry at all, which is different from an entry with an
        // empty skill list.
        if (!c.ids) {
            EXPECT_TRUE(entry.isEmpty()) << c.desc;
            continue;
        }
        ASSERT_EQ(entry.size(), 1) << c.desc;
        EXPECT_EQ(entry[0].first, c.name) << c.desc;
        QStringList ids;
        for (const auto &skill : entry[0].second)
            ids << skill->id;
        EXPECT_EQ(ids, *c.ids) << c.desc;
    }
}

TEST_F(HeroTrickVCTest, LaysSevenIconsOutAsARowOfSixAndOneWithSixArrows)
{
    UtilityTrickCell::SkillList skills;
    const auto heroSkills = ModelDataManager::shareManager().getSkillByHeroID("101").value();
    // The index wraps around the hero's skills, so seven icons are made however many skills the
    // pack gives this hero.
    for (int i = 0; i < 7; ++i)
        skills << heroSkills.at(i % heroSkills.size());
    auto *parent = new ui::View(ui::Rect(0, 0, 375, 400));
    root->view()->addSubview(parent);
    auto *combo = UtilityTrickCell::initUtilityTrickCellWithData(skills, "七连");
    parent->addSubview(combo);
    // No bottom or height is set: the combo has to find its height from its own content, which the
    // last check measures.
    ui::constraints::make(combo, [&](ui::ConstraintMaker &make) {
        make.top().leading().equalTo(parent).offset(10);
        make.trailing().equalTo(parent).offset(-10);
    });
    parent->layoutIfNeeded();

    ASSERT_EQ(combo->iconViews().size(), 7);
    ASSERT_EQ(combo->arrowViews().size(), 6);
    EXPECT_EQ(combo->cornerRadius(), 4);
    EXPECT_TRUE(combo->clipsToBounds());
    EXPECT_EQ(combo->backgroundColor(), KXAppEngine::colorForColorKey("S3"));
    EXPECT_EQ(combo->titleLabel()->font(), ui::Font::systemFont(14));
    const ui::Rect title = combo->titleLabel()->frame();
    EXPECT_TRUE(heroTrickTestNear(title.y(), 10));
    EXPECT_TRUE(heroTrickTestNear(title.x(), 15));

    const QList<ui::ImageView *> &icons = combo->iconViews();
    for (int i = 0; i < 7; ++i) {
        const ui::Rect f = icons[i]->frame();
        EXPECT_TRUE(heroTrickTestNear(f.width(), 37) && heroTrickTestNear(f.height(), 37)) << "icon " << i;
        const int column = i % 6;
        // Columns are 51 points apart: the six icons start at 15, 66, 117, 168, 219 and 270, and
        // the seventh is back at 15. In the first row it would run from 321 to 358, past the
        // combo's 355 points.
        EXPECT_TRUE(heroTrickTestNear(f.x(), 15 + column * (37 + 14))) << "icon " << i << " x " << f.x();
        // The first row hangs 10 below the title, the second 14 below the first row's icons, the
        // same gap as between columns.
        const double rowTop = i < 6 ? title.maxY() + 10 : icons[0]->frame().maxY() + 14;
        EXPECT_TRUE(heroTrickTestNear(f.y(), rowTop)) << "icon " << i << " y " << f.y();
    }
    for (int i = 0; i < 6; ++i) {
        const ui::Rect arrow = combo->arrowViews()[i]->frame();
        const ui::Rect icon = icons[i]->frame();
        EXPECT_TRUE(heroTrickTestNear(arrow.width(), 10)) << "arrow " << i;
        // A 10-point arrow 2 points after its icon sits centred in the 14-point gap. The sixth one
        // follows the sixth icon at the end of the first row, from 309 to 319, and does not move
        // down with the seventh icon.
        EXPECT_TRUE(heroTrickTestNear(arrow.x(), icon.maxX() + 2)) << "arrow " << i << " after its icon";
        EXPECT_TRUE(heroTrickTestNear(arrow.midY(), icon.midY())) << "arrow " << i;
        EXPECT_FALSE(combo->arrowViews()[i]->image().isNull()) << "the picture \"箭头\"";
    }
    EXPECT_TRUE(heroTrickTestNear(combo->frame().height(), icons[6]->frame().maxY() + 10)) << "the height follows";
}

TEST_F(HeroTrickVCTest, PutsEachIdListOnItsRowAndHidesButtonsWithoutAHero)
{
    // The expected rows are crossed: counterHeros takes its ids from beconteredhero and
    // beCounteredHeros from conterhero. A row has five buttons, so a list of seven ids shows its
    // first five. In "999,105" the unknown id is skipped and 105 moves up to the first button;
    // buttons left over are hidden.
    const struct {
        const char *desc;
        QVariantMap changes;
        QStringList best, counter, beCountered;
    } cases[] = {
        {"the pack's lists; the counter rows show the list of the other name", {},
         {"109", "111", "103", "hidden", "hidden"}, {"104", "hidden", "hidden", "hidden", "hidden"},
         {"102", "106", "hidden", "hidden", "hidden"}},
        {"longer than the row, unknown and empty ids",
         {{"bestpartner", "102,103,104,105,106,107,108"}, {"beconteredhero", "999,105"}, {"conterhero", ""}},
         {"102", "103", "104", "105", "106"}, {"105", "hidden", "hidden", "hidden", "hidden"},
         {"hidden", "hidden", "hidden", "hidden", "hidden"}},
    };
    for (const auto &c : cases) {
        HeroTrickVC *page = pushedPage(c.changes);
        EXPECT_EQ(heroTrickTestIds(page->bestPartners()), c.best) << c.desc;
        EXPECT_EQ(heroTrickTestIds(page->counterHeros()), c.counter) << c.desc;
        EXPECT_EQ(heroTrickTestIds(page->beCounteredHeros()), c.beCountered) << c.desc;
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(HeroTrickVCTest, CaptionsEachRowByTheListItShows)
{
    HeroTrickVC *page = pushedPage();
    // The captions come in the order of the rows: partners, counterHeros, beCounteredHeros. As
    // those last two rows show each other's list, a change to either the captions or the lists has
    // to keep both in step.
    ASSERT_EQ(page->relationCaptions().size(), 3);
    EXPECT_EQ(page->relationCaptions()[0]->text(), "最佳搭档");
    EXPECT_EQ(page->relationCaptions()[1]->text(), "被克制英雄") << "counterHeros shows beconteredhero";
    EXPECT_EQ(page->relationCaptions()[2]->text(), "克制英雄") << "beCounteredHeros shows conterhero";
}

TEST_F(HeroTrickVCTest, ATapOnARelatedHeroPushesThatHerosDetailScreen)
{
    HeroTrickVC *page = pushedPage();
    // The pack's partner list of hero 101 begins 109, 111, so the second button stands for hero
    // 111.
    ui::Button *second = page->bestPartners()[1];
    // Scroll the row into view, as a user would before tapping it.
    page->scrollView()->setContentOffset(
        ui::Point(0, std::max(0.0, page->scrollView()->contentSize().height - page->scrollView()->bounds().height())));
    // Layout is brought up to date after the scroll, so the tap is aimed at where the button now
    // is.
    page->view()->layoutIfNeeded();
    ui::test::tap(second);
    // The push is waited for and not assumed to be done when the tap returns; the cast below needs
    // the new top controller.
    ASSERT_TRUE(ui::test::runUntil([this, page] { return navigation->topViewController() != page; }));
    auto *detail = dynamic_cast<HeroDetailVC *>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->data());
    EXPECT_EQ(detail->data()->id, "111");
    // Three controllers: the navigation's root, the tips page and the detail screen.
    EXPECT_EQ(navigation->viewControllers().size(), 3u) << "the page stays under it";

    // A hidden button opens nothing.
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([this, page] { return navigation->topViewController() == page; }));
    // The handler is called directly with the fifth button, which is hidden as the list has three
    // heroes; it has to stop by itself when there is no hero to show.
    page->showHeroDetail(page->bestPartners()[4]);
    EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(HeroTrickVCTest, EverySectionEndsInAHalfPointLine)
{
    HeroTrickVC *page = pushedPage();
    ASSERT_EQ(page->containerViews().size(), 6);
    for (ui::View *section : page->containerViews()) {
        auto lines = ui::test::findViewsOfType<LineView>(section);
        // Exactly one line in each section, so the front one is the line measured below.
        ASSERT_EQ(lines.size(), 1u);
        const ui::Rect line = lines.front()->frame();
        EXPECT_TRUE(heroTrickTestNear(line.height(), 0.5));
        // The line's lower edge meets the section's, in the section's own coordinates.
        EXPECT_TRUE(heroTrickTestNear(line.maxY(), section->bounds().height()));
        EXPECT_TRUE(heroTrickTestNear(line.width(), section->bounds().width()));
        // The colour is checked by its key, so the result does not depend on the theme in use.
        EXPECT_EQ(kxconfig::configBackground(lines.front()), "L2");
    }
    // The sections stack and the scroll view holds them all.
    const ui::View *last = page->containerViews().last();
    EXPECT_GT(page->scrollView()->contentSize().height, page->scrollView()->bounds().height());
    // The content ends exactly where the last section does, so the user can scroll to its end and
    // no empty space follows.
    EXPECT_TRUE(heroTrickTestNear(page->scrollView()->contentSize().height, last->frame().maxY()));
}

TEST_F(HeroTrickVCTest, CounterCellPutsEachListOnTheRowOfItsOwnName)
{
    auto *cell = new HeroCounterCell;
    root->view()->addSubview(cell);
    // Below the navigation bar, where taps reach it.
    cell->setFrame(ui::Rect(0, 200, cell->frame().width(), HeroCounterCell::cellHeight({})));
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->herosDic().has_value()) << "made by the first setData";
    ASSERT_EQ(cell->heroTypeLabels().size(), 3);
    for (ui::Label *label : cell->heroTypeLabels()) {
        EXPECT_EQ(label->font(), ui::Font::systemFont(12));
        EXPECT_EQ(kxconfig::configText(label), "T6");
    }
    EXPECT_EQ(kxconfig::configBackground(cell), "B5");

    // The cell takes its record as a std::any, so a caller has to pass the shared pointer type the
    // cell expects.
    cell->setData(std::any(hero("101")));
    ASSERT_TRUE(cell->herosDic().has_value());
    const auto idsOf = [&](const QString &key) {
        QStringList ids;
        for (const auto &h : cell->herosDic()->value(key))
            ids << h->id;
        return ids;
    };
    EXPECT_EQ(idsOf(HeroCounterCell::BestKey), QStringList({"109", "111", "103"}));
    // Here the lists are not crossed as on the tips page: conterhero, 102 and 106, is on the
    // counter row and beconteredhero, 104, on the other.
    EXPECT_EQ(idsOf(HeroCounterCell::CounterKey), QStringList({"102", "106"}));
    EXPECT_EQ(idsOf(HeroCounterCell::BeCounteredKey), QStringList({"104"}));
    // Unlike the page, the cell leaves spare buttons visible, so they read "?" and not "hidden".
    EXPECT_EQ(heroTrickTestIds(cell->counterHeros()), QStringList({"102", "106", "?", "?", "?"}))
        << "buttons without a hero stay shown";

    // A later hero with a shorter list leaves the other buttons as they were.
    cell->setData(hero("101", {{"bestpartner", "105"}}));
    // Only as many buttons as the new list has heroes are written: 109, 111, 103 followed by a
    // list of just 105 gives 105, 111, 103. The dictionary is replaced whole and holds 105 alone,
    // so buttons and dictionary can differ after a second setData.
    EXPECT_EQ(heroTrickTestIds(cell->bestPartners()), QStringList({"105", "111", "103", "?", "?"}));
    EXPECT_EQ(idsOf(HeroCounterCell::BestKey), QStringList({"105"}));

    std::shared_ptr<HeroInfoData> tapped;
    // A tap before a block is set has to pass without a call.
    ui::test::tap(cell->bestPartners()[0]);
    EXPECT_FALSE(tapped) << "no block: nothing to tell";
    // The block writes to a local of this test by reference, so taps have to stay within the test
    // body.
    cell->setBtnClicked([&](const std::shared_ptr<HeroInfoData> &h) { tapped = h; });
    cell->layoutIfNeeded();
    ui::test::tap(cell->bestPartners()[0]);
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->id, "105");
    // Cleared first, or the hero from the previous tap would still be there for the last check.
    tapped.reset();
    // The fifth button has been given no hero by either record, so the block is not called for it.
    ui::test::tap(cell->bestPartners()[4]);
    EXPECT_FALSE(tapped) << "a button without a hero tells nothing";
}
