// The picker and the detail pop-up on the delegate's window: their frames
// at two screen widths, the pages and tabs, what a tap closes and what a
// choice reports.
#include "InscriptionFixture.h"

#include "../core/QStringPrinter.h"

#include "inscription/HeroInscriptionDetailView.h"
#include "inscription/HeroInscriptionsView.h"
#include "inscription/InscriptionCollectionView.h"
#include "inscription/InscriptionItem.h"

#include "core/kxconfig.h"

#include "ui/HostWindow.h"
#include "ui/collection/CollectionView.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps what the choice block reported, in order, so a test can check both how often it was called
// and with what.
class HeroInscriptionPickerTest : public inscriptiontest::Screens<ThemeFixture> {
protected:
    struct Choice {
        int way;
        QString id;
    };
    HeroInscriptionDetailView::Result recorder()
    {
        // A null inscription is stored as an empty id. The block captures the fixture, so it must
        // not be called after the test.
        return [this](int way, const std::shared_ptr<HeroInscriptionInfoData> &inscription) {
            choices.push_back({way, inscription ? inscription->id : QString()});
        };
    }
    // Converted to window coordinates, because the two panels sit in different backdrops and their
    // own frames cannot be compared.
    static ui::Rect onWindowFrame(ui::View *view)
    {
        return view->convertRectToView(view->bounds(), nullptr);
    }
    std::vector<Choice> choices;
};

} // namespace

TEST_F(HeroInscriptionPickerTest, PanelsAreSizedFromTheScreenWidthAndCentredBelowTheMiddle)
{
    // Both panels are 0.92 of the screen wide: 345 at 375, 294.4 at 320. The picker's height is
    // 0.8 of its width, 276 and 235.52, and the pop-up is 36 shorter than that. With centres 20
    // and 38 below the middle their bottoms meet: 20 + 138 = 38 + 120 = 158.
    struct Case {
        double width, height;
        ui::Size picker, detail;
    } const cases[] = {{375, 667, {345, 276}, {345, 240}}, {320, 568, {294.4, 235.52}, {294.4, 199.52}}};
    for (const Case &c : cases) {
        host.setScreenSize(ui::Size(c.width, c.height));
        window->setFrame(ui::Rect(0, 0, c.width, c.height));
        auto *picker = HeroInscriptionsView::showInscriptionsWithType("1", {});
        ASSERT_NE(picker, nullptr);
        auto *detail = HeroInscriptionDetailView::showDetailViewWithData(inscriptiontest::record("101"), {});
        ASSERT_NE(detail, nullptr);
        window->layoutIfNeeded();
        const ui::Rect p = onWindowFrame(picker);
        const ui::Rect d = onWindowFrame(detail);
        EXPECT_NEAR(p.width(), c.picker.width, 1e-6) << c.width;
        EXPECT_NEAR(p.height(), c.picker.height, 1e-6) << c.width;
        EXPECT_NEAR(p.midX(), c.width / 2, 1e-6);
        EXPECT_NEAR(p.midY(), c.height / 2 + 20, 1e-6);
        EXPECT_NEAR(d.width(), c.detail.width, 1e-6) << c.width;
        EXPECT_NEAR(d.height(), c.detail.height, 1e-6) << c.width;
        EXPECT_NEAR(d.midY(), c.height / 2 + 38, 1e-6);
        EXPECT_DOUBLE_EQ(detail->alpha(), 0.96);
        EXPECT_EQ(detail->superview()->tag(), 1);
        EXPECT_EQ(picker->superview()->tag(), 1);
        EXPECT_EQ(picker->superview()->superview(), window);
        EXPECT_EQ(kxconfig::configBackground(picker->superview()), "B14") << "dimmed";
        // No colour and a colour with zero alpha both count as clear.
        EXPECT_FALSE(detail->superview()->backgroundColor().isValid() && detail->superview()->backgroundColor().alpha())
            << "the pop-up's backdrop is clear";
        // Three columns of a third of the page, 95 high, without gaps.
        InscriptionCollectionView *page = picker->pages().first();
        auto *item = dynamic_cast<InscriptionItem *>(page->collectionView()->cellForItem({0, 1}));
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(item->frame().x(), page->bounds().width() / 3, 1e-6);
        EXPECT_NEAR(item->frame().width(), page->bounds().width() / 3, 1e-6);
        EXPECT_DOUBLE_EQ(item->frame().height(), 95);
        // The pop-up lies over the picker, so it closes first; both are gone before the next case
        // changes the screen size.
        detail->clickeBlank();
        picker->clickeBlank();
        ui::View::deleteUnclaimedViews();
    }
}

TEST_F(HeroInscriptionPickerTest, FivePagesByLevelAndTabsThatFollowTheStrip)
{
    // Pages run from level 5 down to 1, parted by bars: type 1 has 101 and 103 at level 5 and 102
    // at level 4, hence 101,103|102|||. Type 9 matches no inscription, yet the picker still builds
    // five empty pages.
    struct Case {
        const char *type;
        QString perPage; // ids of levels 5 to 1
    } const cases[] = {{"1", "101,103|102|||"}, {"2", "201||||"}, {"3", "||301||"}, {"9", "||||"}};
    for (const Case &c : cases) {
        auto *picker = HeroInscriptionsView::showInscriptionsWithType(c.type, {});
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->pages().size(), 5) << c.type;
        ASSERT_EQ(picker->indexButtons().size(), 5);
        QStringList pages;
        for (InscriptionCollectionView *page : picker->pages()) {
            QStringList ids;
            for (const auto &inscription : page->allInscriptions())
                ids << inscription->id;
            pages << ids.join(',');
        }
        EXPECT_EQ(pages.join('|'), c.perPage) << c.type;
        picker->clickeBlank();
    }

    auto *picker = HeroInscriptionsView::showInscriptionsWithType("1", {});
    ui::ScrollView *strip = picker->bgScrollView();
    const double width = strip->bounds().width();
    EXPECT_DOUBLE_EQ(strip->contentSize().width, 5 * width) << "exactly five pages";
    // One character for a tab, so 00010 means the fourth alone is selected; a second selected tab
    // would show up too.
    auto selected = [&] {
        QString out;
        for (ui::Button *tab : picker->indexButtons())
            out += tab->isSelected() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(selected(), "10000");
    EXPECT_EQ(picker->indexButtons().at(0)->title(ui::ControlStateNormal), "5级");
    ui::test::tap(picker->indexButtons().at(3));
    // A tab tap scrolls with animation, so the offset is final once that has ended.
    ui::test::runUntil([&] { return !strip->isScrollAnimating(); });
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, 3 * width) << "tag 4 is page 3";
    EXPECT_EQ(selected(), "00010");
    // The selected tab is the page nearest to the offset, changing at the half: 1.4 gives page 1,
    // 1.6 page 2 and 0.49 page 0.
    const struct {
        double pages;
        const char *tabs;
    } drags[] = {{1.4, "01000"}, {1.6, "00100"}, {0.49, "10000"}};
    for (const auto &d : drags) {
        // Set without a tap, so the tabs must follow the scroll position itself.
        strip->setContentOffset(ui::Point(d.pages * width, 0));
        EXPECT_EQ(selected(), d.tabs) << d.pages;
    }
    ASSERT_NE(shownText("5级"), nullptr);
}

TEST_F(HeroInscriptionPickerTest, OnlyTheDimmedAreaClosesThePickerAndAChoiceLeavesItOpen)
{
    auto *picker = HeroInscriptionsView::showInscriptionsWithType("1", recorder());
    // The test reads the open state from this backdrop: as long as its superview is the window,
    // the picker is open.
    ui::View *background = picker->superview();
    // Taps inside: the panel, the first tab (whose tag is the background's), a cell.
    ui::test::tap(picker, ui::Point(picker->bounds().width() / 2, 5));
    ui::test::tap(picker->indexButtons().at(0));
    EXPECT_EQ(picker->superview(), background);
    EXPECT_EQ(background->superview(), window) << "taps inside never close it";

    InscriptionCollectionView *page = picker->pages().first();
    ui::test::tap(page->collectionView()->cellForItem({0, 0}));
    auto *detail = onWindow<HeroInscriptionDetailView>();
    ASSERT_NE(detail, nullptr) << "a cell opens the pop-up";
    EXPECT_EQ(detail->name()->text(), "鹰眼");
    EXPECT_EQ(detail->degree()->text(), "5级");
    EXPECT_EQ(detail->generalAttributeName()->text(), "物理攻击");
    EXPECT_EQ(detail->adventureAttributeValue()->text(), "5");
    ui::test::tap(detail->all());
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].way, 0);
    EXPECT_EQ(choices[0].id, "101");
    // The pop-up is looked for after a short run of the event loop, which lets its removal finish.
    ui::test::runFor(10);
    EXPECT_EQ(onWindow<HeroInscriptionDetailView>(), nullptr) << "the pop-up closed";
    EXPECT_EQ(background->superview(), window) << "the picker stays";

    ui::test::tap(page->collectionView()->cellForItem({0, 1}));
    ASSERT_NE(onWindow<HeroInscriptionDetailView>(), nullptr);
    // The two buttons differ in the number they report: all gives 0 and single gives 1, with the
    // id of the tapped cell.
    ui::test::tap(onWindow<HeroInscriptionDetailView>()->single());
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[1].way, 1);
    EXPECT_EQ(choices[1].id, "103");

    // (5, 5) is in the backdrop's corner, outside the centred panel.
    ui::test::tap(background, ui::Point(5, 5));
    ui::test::runFor(10);
    EXPECT_EQ(onWindow<HeroInscriptionsView>(), nullptr) << "the dimmed area closes it";
}

TEST_F(HeroInscriptionPickerTest, APopUpClosesWithoutAChoiceOnAnyTouchButItsButtons)
{
    // reported is the number of calls the block should get; the last row passes no block, so the
    // button must close the pop-up without calling one.
    struct Case {
        const char *desc;
        bool withResult;
        int target; // 0 picture, 1 label, 2 backdrop, 3 single, 4 all
        int reported;
    } const cases[] = {
        {"the picture", true, 0, 0},          {"a label", true, 1, 0},          {"the backdrop", true, 2, 0},
        {"single reports 1 first", true, 3, 1}, {"no block: only closes", false, 4, 0},
    };
    for (const Case &c : cases) {
        // The recorder appends to one list, so a count from the case before would carry over.
        choices.clear();
        auto *detail = HeroInscriptionDetailView::showDetailViewWithData(inscriptiontest::record("301"),
                                                                         c.withResult ? recorder() : nullptr);
        ui::View *backdrop = detail->superview();
        EXPECT_EQ(detail->adventureAttributeName()->text(), "生命值") << c.desc;
        // The order matches the numbers in target.
        ui::View *targets[] = {detail->icon(), detail->name(), backdrop, detail->single(), detail->all()};
        // The panel covers the backdrop's middle, so the tap goes to its corner.
        if (c.target == 2)
            ui::test::tap(backdrop, ui::Point(3, 3));
        else
            ui::test::tap(targets[c.target]);
        ui::test::runFor(10);
        EXPECT_EQ(onWindow<HeroInscriptionDetailView>(), nullptr) << c.desc << ": closed";
        EXPECT_EQ(int(choices.size()), c.reported) << c.desc;
        if (c.reported)
            EXPECT_EQ(choices[0].way, 1) << c.desc;
    }
}
