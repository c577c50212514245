// The hero detail screen as the grid opens it: header, price slots, property
// bars, the segment bar over the four pages, and the story and skin buttons.
#include "HeroDetailFixture.h"

#include "herodb/HeroDetailSkillVC.h"
#include "herodb/HeroDetailStrategyVC.h"
#include "herodb/HeroEquipmentInfoVC.h"
#include "herodb/HeroStoryVC.h"
#include "herodb/HeroTrickVC.h"
#include "herodb/PropertyView.h"
#include "herodb/SegmentView.h"
#include "inscription/HeroSkinVC.h"

#include "core/kxcolor.h"
#include "foundation/ClassRegistry.h"
#include "ui/ContentMode.h"
#include "ui/controllers/PageScrollView.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QSet>

namespace {

// A video page as the screen sees one: it answers the pause request.
class HeroDetailTestPlayerPage : public ui::ViewController, public HeroDetailPlayerPausing {
public:
    // Counts requests, not state: each pause request adds one, even if nothing played in between.
    int pauses = 0;
    void pausePlayer() override { ++pauses; }
};

bool heroDetailSameImage(const ui::Image &shown, const QString &name)
{
    // The null check matters because two null images compare equal, so a name missing from the
    // bundle would otherwise match an empty slot.
    const ui::Image bundled = ui::imageNamed(name);
    return !bundled.isNull() && shown.qimage() == bundled.qimage();
}

} // namespace

// Each test opens the screen through openDetail with its own copy of a pack hero, so changed
// fields don't reach the shared data. Taps on segments are made by direct calls, while swipes are
// real pans through the window, so that the pager's own gesture handling takes part.
class HeroDetailVCTest : public HeroDetailFixture {
protected:
    // A swipe across the pages' area; waits until the pager rests.
    void swipePages(HeroDetailVC *screen, double fromX, double toX, double seconds)
    {
        // The height of 560 lies inside the pages' area. The duration sets the finger's speed,
        // which together with the distance decides whether the pager turns or falls back.
        ui::test::pan(window, {fromX, 560}, {toX, 560}, seconds);
        ui::PageScrollView *scroll = screen->pageVC()->scrollView();
        // The page and the indexes are settled only once both the deceleration and any snapping
        // animation have ended.
        ui::test::runUntil([scroll] { return !scroll->isDecelerating() && !scroll->isScrollAnimating(); });
        window->layoutIfNeeded();
    }
};

// Prices are taken in the order gold, diamond, coupon, and each one that isn't "0" fills the next
// free slot from the left. With 0, 588 and 0 the diamond therefore lands in slot 0, and slots 1
// and 2 are hidden. A price text that isn't blank or "(null)" replaces all the slots.
TEST_F(HeroDetailVCTest, PriceSlotsFollowThePricesThatAreNotZeroOrThePriceText)
{
    const struct {
        // The row with an empty gold price shows that the test is against "0" alone: an empty
        // string still takes a slot and shows its icon beside an empty label.
        const char *what;
        QString gold, diamond, coupon, text;
        QStringList images;       // slot by slot, "" for a hidden slot
        QStringList labels;       // slot by slot
        QString priceText;        // what price_textLabel shows
    } cases[] = {
        {"gold and diamond", "13888", "588", "0", "", {"1金币", "1钻石", ""}, {"13888", "588", ""}, ""},
        {"all three", "6300", "288", "388", "", {"1金币", "1钻石", "1点券"}, {"6300", "288", "388"}, ""},
        {"only diamond", "0", "588", "0", "", {"1钻石", "", ""}, {"588", "", ""}, ""},
        {"all zero", "0", "0", "0", "", {"", "", ""}, {"", "", ""}, ""},
        {"a missing price still takes a slot", "", "0", "0", "", {"1金币", "", ""}, {"", "", ""}, ""},
        {"spaces only count as no text", "0", "588", "0", "   ", {"1钻石", "", ""}, {"588", "", ""}, ""},
        {"short text with null counts as none", "0", "588", "0", "(null)", {"1钻石", "", ""}, {"588", "", ""}, ""},
        {"a price text hides every slot", "13888", "588", "0", "周免英雄", {"", "", ""}, {"", "", ""}, "周免英雄"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto hero = packHero("101");
        hero->price_gold = c.gold;
        hero->price_diamond = c.diamond;
        hero->price_countout = c.coupon;
        hero->price_text = c.text;
        HeroDetailVC *screen = openDetail(hero);

        // The screen's list holds the taken slots only, so the hidden ones are dropped before
        // comparing.
        QStringList entries;
        for (const QString &image : c.images) {
            if (!image.isEmpty())
                entries << image;
        }
        // With a price text the contents of the list are left open, since no slot shows them.
        if (c.priceText.isEmpty())
            EXPECT_EQ(screen->images(), entries) << "built by setData";
        EXPECT_EQ(screen->price_textLabel()->text(), c.priceText);
        ASSERT_EQ(screen->priceImageViews().size(), HeroDetailVC::PriceSlotCount);
        ASSERT_EQ(screen->priceLabels().size(), HeroDetailVC::PriceSlotCount);
        for (int i = 0; i < HeroDetailVC::PriceSlotCount; ++i) {
            ui::ImageView *image = screen->priceImageViews()[i];
            ui::Label *label = screen->priceLabels()[i];
            if (c.images[i].isEmpty()) {
                EXPECT_TRUE(image->isHidden()) << "slot " << i;
            } else {
                EXPECT_FALSE(image->isHidden()) << "slot " << i;
                EXPECT_TRUE(heroDetailSameImage(image->image(), c.images[i])) << "slot " << i;
            }
            // A price text has to hide the labels as well. Without one, an unused slot's label
            // only needs to be empty, as its image is hidden already.
            if (!c.priceText.isEmpty())
                EXPECT_TRUE(label->isHidden()) << "slot " << i;
            else
                EXPECT_EQ(label->text(), c.labels[i]) << "slot " << i;
        }
        // Each case pushes a new screen, so the old one is popped and the loop turned once before
        // the next.
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(HeroDetailVCTest, PropertyBarsTurnValuesOnTheTenScaleIntoFillInsets)
{
    // The inset is the unfilled part of an 85-point track, 8.5 points for each step below ten: "5"
    // gives 85 - 42.5 = 42.5 and "7级" gives 85 - 59.5 = 25.5. Text without a leading number counts
    // as zero and leaves the whole track unfilled.
    EXPECT_DOUBLE_EQ(HeroDetailVC::getConstantByString("10"), 0);
    EXPECT_DOUBLE_EQ(HeroDetailVC::getConstantByString("5"), 42.5);
    EXPECT_DOUBLE_EQ(HeroDetailVC::getConstantByString("7级"), 25.5) << "the leading integer";
    EXPECT_DOUBLE_EQ(HeroDetailVC::getConstantByString(""), 85);
    EXPECT_DOUBLE_EQ(HeroDetailVC::getConstantByString("abc"), 85);

    const struct {
        QString life, attack, skill, hard;
        // The inset each bar receives, cut to a whole number towards zero. For "5" 42.5 becomes
        // 42, and for "11" 85 - 93.5 = -8.5 becomes -8. The values are held between -85 and 170.
        int numbers[4];
        // What remains of the track after the inset, kept within 0 and 85: inset 42 leaves 43, -8
        // would leave 93 and shows 85, and 93 leaves nothing.
        double fills[4]; // of the 85-point track, as shown
    } cases[] = {
        {"10", "0", "", "abc", {0, 85, 85, 85}, {85, 0, 0, 0}},
        {"5", "11", "3", "8", {42, -8, 59, 17}, {43, 85, 26, 68}},
        // Far off the scale either way: held a track's width past either end, full or empty.
        {"999999999", "-999999999", "-1", "2", {-85, 170, 93, 68}, {85, 0, 0, 17}},
        // Past the integer range too, and past any double.
        {"99999999999", "-99999999999", "1" + QString(400, '9'), "99999999999", {-85, 170, -85, -85}, {85, 0, 85, 85}},
    };
    for (const auto &c : cases) {
        auto hero = packHero("102");
        hero->life = c.life;
        hero->attack = c.attack;
        hero->skill_effect = c.skill;
        hero->hard_degree = c.hard;
        HeroDetailVC *screen = openDetail(hero);
        const QList<PropertyView *> &bars = screen->allPropertyViews();
        ASSERT_EQ(bars.size(), 4);
        // The bars' order is fixed as life, attack, skill, difficulty, and the columns of the
        // table follow it.
        const QStringList titles{"生存", "攻击", "技能", "难度"};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(titles[i].toStdString());
            EXPECT_EQ(bars[i]->superview(), screen->propertyBgView());
            EXPECT_EQ(bars[i]->label()->text(), titles[i]);
            EXPECT_EQ(bars[i]->number(), c.numbers[i]);
            EXPECT_DOUBLE_EQ(bars[i]->belowView()->bounds().width(), 85) << "the track the scale is exact for";
            const ui::Rect fill = bars[i]->frontView()->frame();
            // A fill may reach beyond the track's right end, so only the part up to 85 is
            // measured.
            EXPECT_DOUBLE_EQ(std::min(fill.maxX(), 85.0) - fill.x(), c.fills[i]);
            // The bars are stacked with a gap of 2 points. Together with the two checks after the
            // loop this means that they fill the background view exactly from top to bottom.
            if (i > 0)
                EXPECT_DOUBLE_EQ(bars[i]->frame().y(), bars[i - 1]->frame().maxY() + 2);
        }
        EXPECT_DOUBLE_EQ(bars[0]->frame().y(), 0);
        EXPECT_DOUBLE_EQ(bars[3]->frame().maxY(), screen->propertyBgView()->bounds().height());
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(HeroDetailVCTest, TheHeaderShowsTheHeroWithShadowedLabelsAndTheGreyPlaceholder)
{
    auto hero = packHero("101");
    // No such image exists on the server, so the load ends in failure and the placeholder is what
    // remains to be compared.
    hero->icon_ossdata = server().baseUrl() + "/files/images/no-such-hero.png";
    HeroDetailVC *screen = openDetail(hero);
    EXPECT_EQ(screen->title(), "英雄详情");
    EXPECT_EQ(screen->nameLabel()->text(), hero->name);
    EXPECT_EQ(screen->nickNameLabel()->text(), hero->nickname);
    const auto types = ModelDataManager::shareManager().mixTypeNameWithHeroTypeID(hero->herotype);
    // Guards the hero chosen: with a single type the label check below would not cover the joined
    // form.
    ASSERT_TRUE(types && types->contains('/')) << "hero 101 has two types";
    EXPECT_EQ(screen->heroTypeLabel()->text(), *types);
    for (ui::Label *label : {screen->nameLabel(), screen->nickNameLabel(), screen->heroTypeLabel()}) {
        EXPECT_EQ(label->textShadowColor(), QColor::fromRgbF(0, 0, 0, 0.75));
        EXPECT_EQ(label->textShadowOffset(), ui::Size(0, 0.5));
    }
    EXPECT_DOUBLE_EQ(screen->savebtn()->cornerRadius(), 4);
    EXPECT_TRUE(screen->savebtn()->clipsToBounds());
    // A radius of half the height gives the container fully round ends.
    EXPECT_DOUBLE_EQ(screen->backgroundContainer()->cornerRadius(), screen->backgroundContainer()->bounds().height() / 2);
    EXPECT_TRUE(screen->backgroundContainer()->clipsToBounds());

    const ui::Image placeholder = HeroDetailVC::createImagePlaceholderWithColor(QColor(0xd1, 0xd1, 0xd1), {1, 1});
    EXPECT_EQ(placeholder.size(), ui::Size(1, 1));
    // One point at a scale of two makes two pixels each way, which is why the size in points and
    // the size of the image differ.
    EXPECT_EQ(placeholder.qimage().size(), QSize(2, 2)) << "at the screen's scale";
    EXPECT_TRUE(placeholder.qimage().hasAlphaChannel()) << "not opaque";
    EXPECT_EQ(placeholder.qimage().pixelColor(1, 1).rgb(), QColor(0xd1, 0xd1, 0xd1).rgb());

    // The change of content mode is the sign that the load has ended, so the image must not be
    // compared before it.
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return screen->bgImageView()->contentMode() == ui::ContentMode::ScaleToFill; }, 10000))
        << "scale to fill once the load ended, failed or not";
    EXPECT_EQ(screen->bgImageView()->image().qimage(), placeholder.qimage()) << "the grey stays";
}

TEST_F(HeroDetailVCTest, TheSegmentBarSitsOverTheFourPagesWithTheSkillsPageFirst)
{
    auto hero = packHero("103");
    HeroDetailVC *screen = openDetail(hero);
    SegmentView *bar = screen->segmentButton();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->superview(), screen->bg());
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, 375, 41)) << "41 / 667 of the screen's height";
    QStringList titles;
    for (ui::Button *button : bar->buttonArray())
        titles << button->title(ui::ControlStateNormal);
    EXPECT_EQ(titles, QStringList({"技能详情", "装备选择", "属性/技巧", "攻略/视频"}));
    EXPECT_EQ(bar->backgroundColor(), KXAppEngine::colorForColorKey("S1"));

    const auto &pages = screen->allControllersInPageVC();
    // The order of the pages must match the order of the titles above, because a segment's index
    // is used directly as the page's index.
    ASSERT_EQ(pages.size(), 4u);
    auto *skills = dynamic_cast<HeroDetailSkillVC *>(pages[0]);
    auto *equipment = dynamic_cast<HeroEquipmentInfoVC *>(pages[1]);
    auto *tips = dynamic_cast<HeroTrickVC *>(pages[2]);
    auto *strategy = dynamic_cast<HeroDetailStrategyVC *>(pages[3]);
    ASSERT_TRUE(skills && equipment && tips && strategy);
    // These compare shared pointers, so every page has to hold the very record given to the screen
    // and not an equal copy.
    EXPECT_EQ(skills->data(), hero);
    EXPECT_EQ(equipment->data(), hero);
    EXPECT_EQ(tips->data(), hero);
    EXPECT_EQ(strategy->data(), hero);
    EXPECT_EQ(shownPage(screen), skills);
    EXPECT_EQ(screen->selectedIndex(), 0);
    // At first only the skills page is registered for pausing. The strategy page is not in the
    // list yet.
    ASSERT_EQ(screen->containerVideoControllers().size(), 1);
    EXPECT_EQ(screen->containerVideoControllers()[0], skills);

    ui::PageViewController *pager = screen->pageVC();
    EXPECT_EQ(pager->parentViewController(), screen);
    // Converted into the screen's coordinates, so that it can be compared with the frame of bg
    // whatever view the pager sits in.
    const ui::Rect pagesFrame = pager->view()->convertRectToView(pager->view()->bounds(), screen->view());
    const ui::Rect bgFrame = screen->bg()->frame();
    EXPECT_DOUBLE_EQ(pagesFrame.y(), bgFrame.y() + bar->frame().maxY());
    EXPECT_DOUBLE_EQ(pagesFrame.x(), bgFrame.x());
    EXPECT_DOUBLE_EQ(pagesFrame.maxX(), bgFrame.maxX());
    EXPECT_DOUBLE_EQ(pagesFrame.maxY(), bgFrame.maxY());
}

TEST_F(HeroDetailVCTest, SegmentTapsAndSwipesMoveThePagesAndPauseTheVideoPagesFirst)
{
    HeroDetailVC *screen = openDetail(packHero("104"));
    const auto &pages = screen->allControllersInPageVC();
    // Stands in the list beside the skills page to count the pause requests. Its parent deletes it
    // along with the screen, and the list only keeps a weak pointer.
    auto *player = new HeroDetailTestPlayerPage();
    player->setParent(screen);
    screen->containerVideoControllers() << QPointer<ui::ViewController>(player);

    ui::Animation::setCompleteImmediately(false); // an animated change would not show at once
    // Goes through the button as a tap would, so it also covers the way from the bar to the
    // screen. The later calls enter at segmentClicked.
    screen->segmentButton()->buttonClick(screen->segmentButton()->buttonArray()[2]);
    EXPECT_EQ(shownPage(screen), pages[2]) << "unanimated";
    EXPECT_EQ(screen->selectedIndex(), 2);
    EXPECT_EQ(screen->segmentButton()->selectedIndex(), 2);
    EXPECT_EQ(player->pauses, 1) << "the skills page is passed by, the player asked";
    screen->segmentClicked(0);
    EXPECT_EQ(shownPage(screen), pages[0]);
    EXPECT_EQ(screen->selectedIndex(), 0);
    screen->segmentClicked(0);
    EXPECT_EQ(shownPage(screen), pages[0]) << "the same page again";
    screen->segmentClicked(7);
    // One request for each of the four calls so far: segment 2, segment 0 twice and segment 7.
    // Pausing therefore happens before the index is checked and even when the page stays the same.
    EXPECT_EQ(player->pauses, 4) << "an index past the pages still pauses";
    EXPECT_EQ(shownPage(screen), pages[0]);
    EXPECT_EQ(screen->selectedIndex(), 0);
    ui::Animation::setCompleteImmediately(true);

    // A finger moving right asks for the page before. There is none, so the pager has nowhere to
    // go and no pause is requested either.
    swipePages(screen, 40, 300, 1.5);
    EXPECT_EQ(shownPage(screen), pages[0]) << "nothing before the first page";
    EXPECT_EQ(player->pauses, 4);

    // Moving left by 260 of the 375 points is more than half a page, so the pager turns to the
    // next one and a single pause is requested.
    swipePages(screen, 300, 40, 1.5);
    EXPECT_EQ(shownPage(screen), pages[1]);
    EXPECT_EQ(screen->selectedIndex(), 1);
    EXPECT_EQ(screen->segmentButton()->selectedIndex(), 1);
    EXPECT_EQ(player->pauses, 5);

    screen->segmentClicked(3);
    swipePages(screen, 300, 40, 1.5);
    EXPECT_EQ(shownPage(screen), pages[3]) << "nothing after the last page";
    EXPECT_EQ(screen->selectedIndex(), 3);

    // The screen follows where a swipe heads, not where it ends.
    swipePages(screen, 150, 220, 2.0);
    // The finger moves only 70 points in two seconds, too little to turn the page. The indexes
    // were already set to 2 when the swipe set off towards that page, and falling back does not
    // restore them, so they differ from the page shown.
    EXPECT_EQ(shownPage(screen), pages[3]) << "a short slow swipe falls back";
    EXPECT_EQ(screen->selectedIndex(), 2);
    EXPECT_EQ(screen->segmentButton()->selectedIndex(), 2);
}

TEST_F(HeroDetailVCTest, EachPageRecordsItsEventOnceWhenItsViewLoads)
{
    HeroDetailVC *screen = openDetail(packHero("105"));
    const auto &pages = screen->allControllersInPageVC();
    const QStringList events{"heroWay_skill", "heroWay_equipment", "heroWay_property", "heroWay_video"};
    // Reads from each page whether its view is loaded instead of assuming it, so the same check
    // serves before and after the visits, and a page the pager loads early is counted correctly
    // too.
    const auto check = [&] {
        const QStringList recorded = recordedEvents();
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(recorded.count(events[int(i)]), pages[i]->isViewLoaded() ? 1 : 0) << events[int(i)].toStdString();
    };
    EXPECT_TRUE(pages[0]->isViewLoaded()) << "the skills page loads with the screen";
    EXPECT_FALSE(pages[3]->isViewLoaded()) << "the strategy page waits until it is needed";
    check();
    // The second round returns to pages that are already loaded, which must not record their
    // events again.
    for (int round = 0; round < 2; ++round) {
        for (int i : {3, 1, 2, 0}) {
            screen->segmentClicked(i);
            window->layoutIfNeeded();
        }
    }
    check();
    EXPECT_TRUE(pages[3]->isViewLoaded());
    const QStringList recorded = recordedEvents();
    // The counts above cover just the four known events. Comparing the sets also rules out an
    // event with another name.
    EXPECT_EQ(QSet<QString>(recorded.begin(), recorded.end()), QSet<QString>(events.begin(), events.end()))
        << "the detail screen records nothing of its own";
}

TEST_F(HeroDetailVCTest, TheStoryAndSkinButtonsPushTheirScreens)
{
    auto hero = packHero("106");
    HeroDetailVC *screen = openDetail(hero);
    ui::test::tap(screen->storyButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<HeroStoryVC *>(navigation->topViewController()); }));
    EXPECT_EQ(dynamic_cast<HeroStoryVC *>(navigation->topViewController())->data(), hero);
    // The detail screen has to be on top again before its second button can be tapped.
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    ui::test::tap(screen->skinButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<HeroSkinVC *>(navigation->topViewController()); }));
    // The skin screen is given the hero's id alone, whereas the story screen gets the whole
    // record.
    EXPECT_EQ(dynamic_cast<HeroSkinVC *>(navigation->topViewController())->heroId(), "106");
}

TEST_F(HeroDetailVCTest, TheClassIsMadeByItsName)
{
    // Registration has to come first, since the registry finds the class by its string name.
    ASSERT_TRUE(HeroDetailVC::registerByName());
    std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>("HeroDetailVC");
    EXPECT_NE(dynamic_cast<HeroDetailVC *>(made.get()), nullptr);
}

TEST_F(HeroDetailVCTest, APagedScrollViewReportingToTheScreenSelectsTheSegmentUnderItsOffset)
{
    HeroDetailVC *screen = openDetail(packHero("108"));
    ui::ScrollView paged(ui::Rect(0, 0, 375, 100));
    paged.setPagingEnabled(true);
    // Four pages of 375 points allow offsets up to 1125, so the largest one used, 2.6 * 375 = 975,
    // lies within the content.
    paged.setContentSize({375 * 4, 100});
    // The offset divided by the page width is rounded to the nearest page, with halves going up:
    // 1.4 gives 1, while 1.5, an offset of 562.5, gives 2.
    const struct {
        double pages;
        int selected;
    } cases[] = {{0, 0}, {1.4, 1}, {1.5, 2}, {2.6, 3}, {0.49, 0}};
    for (const auto &c : cases) {
        paged.setContentOffset({375 * c.pages, 0});
        // Called directly as the scroll view's delegate would be, so the bar is tested without the
        // pager taking part.
        screen->scrollViewDidScroll(paged);
        EXPECT_EQ(screen->segmentButton()->selectedIndex(), c.selected) << c.pages;
    }
    EXPECT_EQ(screen->selectedIndex(), 0) << "only the bar follows";
    EXPECT_EQ(shownPage(screen), screen->allControllersInPageVC()[0]);
}

// A screen pushed before any record reached it shows an empty header and
// pages without failing, and its buttons still lead where they lead.
TEST_F(HeroDetailVCTest, AScreenWithoutARecordShowsAnEmptyHeaderAndItsPages)
{
    // Made by hand because openDetail calls setData, and this test needs a screen that never had
    // it called.
    auto *screen = new HeroDetailVC();
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
    window->layoutIfNeeded();
    EXPECT_TRUE(screen->images().isEmpty());
    EXPECT_EQ(screen->nameLabel()->text(), "");
    for (ui::ImageView *image : screen->priceImageViews())
        EXPECT_TRUE(image->isHidden());
    // Missing values count as zero, so the inset is the whole 85-point track.
    for (PropertyView *bar : screen->allPropertyViews())
        EXPECT_EQ(bar->number(), 85) << "no value: an empty bar";
    // Showing each page in turn loads its view, so all four have to cope with having no record.
    for (int i = 0; i < 4; ++i) {
        screen->segmentClicked(i);
        window->layoutIfNeeded();
        EXPECT_EQ(shownPage(screen), screen->allControllersInPageVC()[size_t(i)]);
    }
    ui::test::runFor(300);
    // Signed in only now, so that the tap gets past the login screen and reaches the point where
    // the missing hero has to stop it.
    logIn();
    ui::test::tap(screen->savebtn());
    ui::test::runFor(100);
    EXPECT_TRUE(server().requestsFor("itemfav.add").isEmpty()) << "no hero to add";
    EXPECT_FALSE(screen->savebtn()->isSelected());
    ui::test::tap(screen->skinButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<HeroSkinVC *>(navigation->topViewController()); }));
    // The skin screen still opens without a record and is handed an empty id.
    EXPECT_EQ(dynamic_cast<HeroSkinVC *>(navigation->topViewController())->heroId(), "");
}
