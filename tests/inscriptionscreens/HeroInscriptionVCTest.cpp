// The simulator: made by the router's class name, its sums as one table,
// filling a colour, reset, leaving, the menu and the screenshot.
#include "InscriptionFixture.h"

#include "../core/QStringPrinter.h"

#include "inscription/HeroInscriptionSaveListVC.h"
#include "inscription/HeroInscriptionVC.h"
#include "inscription/HeroInscriptionsView.h"

#include "herodb/KXViewDataParse+krov.h"

#include "core/kxviewlayout.h"
#include "widgets/KXAlertView.h"
#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuItem.h"

#include "foundation/ClassRegistry.h"
#include "photos/AssetsLibrary.h"
#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/table/TableView.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class HeroInscriptionVCTest : public inscriptiontest::Screens<ThemeFixture> {
protected:
    // The injected save failure is static and would outlive the test. Clearing it here also covers
    // a test that stops early at a failed assertion.
    void TearDown() override
    {
        photos::AssetsLibrary::setSaveFailure(std::nullopt);
        inscriptiontest::Screens<ThemeFixture>::TearDown();
    }
    HeroInscriptionVC *simulator()
    {
        auto *page = push(new HeroInscriptionVC());
        return page;
    }
    // Builds a record that carries just the physical attack texts, so each case controls exactly
    // which lines the sums can have. An empty adventure text adds no line to that group.
    static std::shared_ptr<HeroInscriptionInfoData> made(const QString &general, const QString &adventure = {},
                                                         const QString &degree = "1")
    {
        auto r = std::make_shared<HeroInscriptionInfoData>();
        r->id = "t";
        r->degree = degree;
        r->phisical_attack = general;
        r->risk_phisical_attack = adventure;
        return r;
    }
    KXAlertView *alert() const { return onWindow<KXAlertView>(); }
    // Compares the whole title in the normal state and returns null when no button matches. The
    // alert is used unchecked, so it must be on screen when this is called.
    static ui::Button *buttonTitled(KXAlertView *shown, const QString &title)
    {
        for (ui::Button *button : shown->buttons())
            if (button->title(ui::ControlStateNormal) == title)
                return button;
        return nullptr;
    }
};

} // namespace

TEST_F(HeroInscriptionVCTest, TheRoutersClassNameMakesAnEmptyPageOfThirtyTaggedSlots)
{
    ASSERT_TRUE(HeroInscriptionVC::registerByName());
    // The route is an activity's full class name; the parser maps it to the name under which the
    // page is registered.
    const QString className = KXViewDataParseKrov::parseView("com.mirevato.krov.ui.activity.MingwenActivity");
    ASSERT_EQ(className, "HeroInscriptionVC");
    auto made = fnd::ClassRegistry::create<ui::ViewController>(className);
    // The registry hands out an owning pointer to the base class. It is released here so that the
    // page can be passed to push like one made with new.
    auto *page = dynamic_cast<HeroInscriptionVC *>(made.release());
    ASSERT_NE(page, nullptr);
    push(page);
    EXPECT_EQ(page->title(), "铭文模拟器");
    EXPECT_FALSE(page->isModified());
    EXPECT_EQ(page->totalDegree()->text(), "0");
    EXPECT_FALSE(page->resetButton()->isEnabled());
    EXPECT_TRUE(page->saveButton()->isEnabled());
    // A set drops duplicates, so 30 entries after three rows of ten prove that no tag is used
    // twice, across the colours as well as within one.
    QSet<int> tags;
    // The rows and the pictures below are matched by index, so both must stay in the order blue,
    // green, red.
    const QList<ui::Button *> *rows[] = {&page->blueButtons(), &page->greenButtons(), &page->redButtons()};
    const char *pictures[] = {"铭文b", "铭文g", "铭文r"};
    for (int colour = 0; colour < 3; ++colour) {
        ASSERT_EQ(rows[colour]->size(), 10);
        for (ui::Button *slot : *rows[colour]) {
            tags.insert(slot->tag());
            EXPECT_EQ(page->view()->viewWithTag(slot->tag()), slot) << "found by its tag";
            EXPECT_EQ(slot->backgroundImage(ui::ControlStateNormal).qimage(),
                      ui::imageNamed(pictures[colour]).qimage());
            // Two missing pictures would also compare equal, so this makes sure that the
            // comparison above was about a real one.
            EXPECT_FALSE(ui::imageNamed(pictures[colour]).isNull()) << pictures[colour];
        }
    }
    EXPECT_EQ(tags.size(), 30);
    EXPECT_FALSE(tags.contains(0));
}

TEST_F(HeroInscriptionVCTest, SumsAddUpPerGroupInFirstOccurrenceOrder)
{
    using R = std::shared_ptr<HeroInscriptionInfoData>;
    auto magic = std::make_shared<HeroInscriptionInfoData>();
    magic->magic_attack = "3";
    // A single contribution keeps its stored text, while two or more are parsed, added and written
    // with one decimal: "10" alone stays "10", twice it becomes "20.0". A percent sign survives
    // the sum. Text that does not start with a number counts as 0 but still as a contribution, so
    // "x5" and "3" give "3.0" and not "3".
    struct Case {
        const char *desc;
        std::vector<R> placed;
        QString generalKeys, generalValues, adventureKeys, adventureValues;
    } const cases[] = {
        {"one slot of 10 shows it as stored", {made("10")}, "物理攻击", "10", "", ""},
        {"two: 20.0", {made("10"), made("10")}, "物理攻击", "20.0", "", ""},
        {"three: 30.0", {made("10"), made("10"), made("10")}, "物理攻击", "30.0", "", ""},
        {"0.6% once as stored", {made("0.6%")}, "物理攻击", "0.6%", "", ""},
        {"0.6% twice: 1.2%", {made("0.6%"), made("0.6%")}, "物理攻击", "1.2%", "", ""},
        {"lines in the order first met", {magic, made("1")}, "法术攻击\n物理攻击", "3\n1", "", ""},
        {"general and adventure apart", {made("10", "5"), made("10", "5")}, "物理攻击", "20.0", "物理攻击", "10.0"},
        {"a text not starting with a number adds 0", {made("x5"), made("3")}, "物理攻击", "3.0", "", ""},
    };
    HeroInscriptionVC *page = simulator();
    for (const Case &c : cases) {
        // Empties the slots first, as the cases share one page and a case with three records would
        // otherwise leak into the next.
        page->setButtonsBgImage();
        for (size_t i = 0; i < c.placed.size(); ++i)
            page->UpdataDataWithChoiceWay(1, c.placed[i], page->blueButtons().at(int(i)), page->blueButtons());
        // Joining the lines lets one comparison check their number, text and order.
        EXPECT_EQ(page->generalAllKeys().join('\n'), c.generalKeys) << c.desc;
        EXPECT_EQ(page->generalAllValues().join('\n'), c.generalValues) << c.desc;
        EXPECT_EQ(page->adventureAllKeys().join('\n'), c.adventureKeys) << c.desc;
        EXPECT_EQ(page->adventureAllValues().join('\n'), c.adventureValues) << c.desc;
        // The labels must show the same joined text as the lists, so a sum that was computed but
        // not displayed fails here.
        EXPECT_EQ(page->generalAttributeValueLabel()->text(), c.generalValues) << c.desc << ": the column";
        EXPECT_EQ(page->adventureAttributeNameLabel()->text(), c.adventureKeys) << c.desc;
    }
}

TEST_F(HeroInscriptionVCTest, WayZeroFillsTheColourAndResetEmptiesAllOnlyWhenConfirmed)
{
    HeroInscriptionVC *page = simulator();
    const auto level5 = inscriptiontest::record("101");
    // Way 0 fills every slot of the row passed in; the button at index 3 only says where the
    // choice was made.
    page->UpdataDataWithChoiceWay(0, level5, page->blueButtons().at(3), page->blueButtons());
    // Shared pointers compare by address, so all ten slots must hold the very same record and not
    // copies of it.
    for (ui::Button *slot : page->blueButtons())
        EXPECT_EQ(HeroInscriptionVC::inscriptionOf(slot), level5);
    for (ui::Button *slot : page->greenButtons())
        EXPECT_EQ(HeroInscriptionVC::inscriptionOf(slot), nullptr);
    // Ten slots at level 5 make 50.
    EXPECT_EQ(page->totalDegree()->text(), "50") << "its level once per slot";
    EXPECT_TRUE(page->resetButton()->isEnabled());

    ui::test::tap(page->resetButton());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text(), "确认重置所有铭文吗？");
    // Tapping reset marks the page as modified at once, even if the question is then cancelled.
    EXPECT_TRUE(page->isModified()) << "before any answer";
    ui::test::tap(buttonTitled(alert(), "取消"));
    ui::test::runFor(10);
    // The wait lets the closing alert finish first, so a late reset would still be seen here.
    EXPECT_EQ(page->totalDegree()->text(), "50") << "cancelled: nothing emptied";

    ui::test::tap(page->resetButton());
    ui::test::tap(buttonTitled(alert(), "确认"));
    ui::test::runFor(10);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(page->totalDegree()->text(), "0");
    EXPECT_EQ(page->generalAttributeNameLabel()->text(), "");
    EXPECT_EQ(HeroInscriptionVC::inscriptionOf(page->blueButtons().first()), nullptr);
    EXPECT_FALSE(page->resetButton()->isEnabled());
    EXPECT_TRUE(page->saveButton()->isEnabled());

    // A page of level 0 leaves reset disabled.
    auto zero = std::make_shared<HeroInscriptionInfoData>();
    // A degree that is not a number counts as 0. The slot is filled but the total stays 0, and the
    // reset button follows the total, not the number of filled slots.
    zero->degree = "abc";
    page->UpdataDataWithChoiceWay(1, zero, page->redButtons().first(), page->redButtons());
    EXPECT_FALSE(page->resetButton()->isEnabled());
}

TEST_F(HeroInscriptionVCTest, ASlotTappedWithoutAChoiceMakesLeavingAsk)
{
    HeroInscriptionVC *page = simulator();
    // The fixture's root screen and the simulator; the count falls to 1 when the simulator is
    // left.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    ui::test::tap(page->greenButtons().at(2));
    auto *picker = onWindow<HeroInscriptionsView>();
    ASSERT_NE(picker, nullptr) << "the green picker";
    // The picker is told apart by its content: 201 is the first of the green records.
    EXPECT_EQ(picker->pages().first()->allInscriptions().first()->id, "201");
    // Closes the picker without a choice. The page counts as modified all the same, because the
    // tap on the slot sets the mark and not the choice.
    picker->clickeBlank();
    EXPECT_TRUE(page->isModified());

    page->onBack();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text(), "方案未保存");
    EXPECT_EQ(alert()->messageLabel()->text(), "确认退出？");
    ui::test::tap(buttonTitled(alert(), "取消"));
    ui::test::runFor(10);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "stays";
    page->onBack();
    ui::test::tap(buttonTitled(alert(), "确定退出"));
    // Leaving may be animated, so the stack is polled instead of read right after the tap.
    ui::test::runUntil([&] { return navigation->viewControllers().size() == 1u; });
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // Unmodified: straight back.
    push(new HeroInscriptionVC())->onBack();
    ui::test::runUntil([&] { return navigation->viewControllers().size() == 1u; });
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(HeroInscriptionVCTest, TheMenuOpensThePlansAndSavesAScreenshotWithoutThePopUps)
{
    HeroInscriptionVC *page = simulator();
    page->UpdataDataWithChoiceWay(0, inscriptiontest::record("301"), page->redButtons().first(), page->redButtons());
    ui::test::tap(page->menuButton());
    KXPopupMenu *menu = page->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->dataArray().size(), 2);
    EXPECT_EQ(menu->dataArray().at(0)->title, "方案");
    EXPECT_EQ(menu->dataArray().at(0)->tag, 0);
    EXPECT_FALSE(menu->dataArray().at(0)->normalImage.isNull()) << "弹窗_铭文方案";
    EXPECT_EQ(menu->dataArray().at(1)->title, "截图");
    EXPECT_EQ(menu->dataArray().at(1)->tag, 1);
    EXPECT_FALSE(menu->dataArray().at(1)->normalImage.isNull()) << "弹窗_截图";
    // Converting to a null view gives window coordinates, which is what the menu's anchor point is
    // measured in.
    const ui::Rect box = menu->bgView()->convertRectToView(menu->bgView()->bounds(), nullptr);
    // The window is 375 wide, so the anchor lies at x = 345; the menu's right edge goes past it by
    // its own constant. One point of tolerance absorbs rounding.
    EXPECT_NEAR(box.maxX(), 375 - 30 + KXPopupMenu::PointToRightEdge, 1) << "shown from (W - 30, 72)";
    EXPECT_NEAR(box.minY(), 72, 1);

    // The screenshot while the picker lies over the window: none of it shows.
    page->menu()->dismiss();
    // The picker is put straight on the window and covers the page. The menu button therefore gets
    // its action sent directly, as a real touch would land on the picker.
    HeroInscriptionsView::showInscriptionsWithType("1", {});
    page->menuButton()->sendActionsForControlEvents(ui::TouchUpInside);
    // The dismissed menu is not used again; the page makes a new one, so the pointer has to be
    // fetched anew.
    menu = page->menu();
    const QString roll = photos::AssetsLibrary().savedPhotosPath();
    ui::test::tap(ui::test::findViewWithText(menu, "截图"));
    // Saving finishes later, and the toast is the sign that the picture is in the album, so the
    // folder is read only after it.
    ASSERT_TRUE(ui::test::runUntil([&] { return ui::Toast::status() == "图片已保存到相册"; }));
    EXPECT_EQ(page->menu(), nullptr) << "the menu closed";
    const QStringList saved = QDir(roll).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    const QImage shot(roll + "/" + saved.first());
    // A second picture taken directly serves as the reference for the saved one's size and for the
    // pixel checks.
    const QImage direct = page->createImage();
    const ui::Rect bounds = page->view()->bounds();
    EXPECT_EQ(direct.width(), int(bounds.width() * 2));
    // The picture has two pixels per point and stops above the bottom bar, whose height is taken
    // off before doubling.
    EXPECT_EQ(direct.height(), int((bounds.height() - page->bottomView()->bounds().height()) * 2));
    EXPECT_EQ(shot.size(), direct.size());
    // The picker's dimming (B14) over the page would darken this corner.
    const QImage bare = page->view()->snapshot(2);
    EXPECT_EQ(direct.pixelColor(4, 4), bare.pixelColor(4, 4));
    const QImage onScreen = ui::test::renderHost(&host, 2);
    // The page's corner in window points, doubled for the rendering's scale, so that the same spot
    // 4 pixels in is compared in both images.
    const ui::Point origin = page->view()->convertPointToView({}, nullptr);
    EXPECT_NE(onScreen.pixelColor(int(origin.x * 2) + 4, int(origin.y * 2) + 4), direct.pixelColor(4, 4))
        << "the window shows the dimming the picture leaves out";
    onWindow<HeroInscriptionsView>()->clickeBlank();

    // From here on each save fails with this error, until TearDown clears it.
    photos::AssetsLibrary::setSaveFailure(fnd::Error("test", 1, "full"));
    page->menuButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ui::test::tap(ui::test::findViewWithText(page->menu(), "截图"));
    EXPECT_TRUE(ui::test::runUntil([&] { return ui::Toast::status() == "图片保存失败"; }));

    page->menuButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ui::test::tap(ui::test::findViewWithText(page->menu(), "方案"));
    // The list is pushed from the menu's action, possibly animated, so wait for it to be on top.
    ui::test::runUntil([&] { return dynamic_cast<HeroInscriptionSaveListVC *>(navigation->topViewController()); });
    EXPECT_NE(dynamic_cast<HeroInscriptionSaveListVC *>(navigation->topViewController()), nullptr);
}

TEST_F(HeroInscriptionVCTest, BlocksDoNothingOnceTheScreenIsGone)
{
    // This page is not pushed onto the navigation stack, so the test owns it and can delete it at
    // a chosen moment.
    auto *page = new HeroInscriptionVC();
    // Asking for the view loads it; the slot buttons used next exist only after that.
    page->view();
    page->showBlueInscriptions(page->blueButtons().first());
    // The picker and the reset question are now both on the window, each holding a block that
    // refers back to the page.
    page->resetData();
    ASSERT_NE(onWindow<HeroInscriptionsView>(), nullptr);
    // The pop-ups belong to the window and outlive the page, so their blocks can still be called
    // afterwards.
    delete page;
    auto *picker = onWindow<HeroInscriptionsView>();
    // Calls the picker's block by hand as if 101 had been chosen for one slot. It must notice that
    // the page is gone instead of touching it, and so must the alert's confirm block below.
    picker->result()(1, inscriptiontest::record("101"));
    ui::test::tap(buttonTitled(alert(), "确认"));
    ui::test::runFor(10);
    EXPECT_EQ(alert(), nullptr) << "the alert closed, nothing else ran";
}
