// The free and discount page against the development server: the three
// lists asked at once, the non-empty ones as sections with their layout, the
// failure view after a total failure, the kept lists after a partial one, the
// cells' price lines and the hero taps.
#include "InscriptionFixture.h"

#include "../core/QStringPrinter.h"
#include "../network/RequestOutcome.h"

#include "inscription/DiscountCollectionReusableView.h"
#include "inscription/HeroDiscountCell.h"
#include "inscription/HeroDiscountInfoVC.h"
#include "inscription/SkinDiscountCell.h"

#include "herodb/HeroDetailVC.h"
#include "herodb/HeroListCell.h"
#include "herodb/HeroScreens.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/model/KXRequestManager+krov.h"

#include "core/BaseLabel.h"
#include "core/KXLineView.h"
#include "core/kxconfig.h"
#include "core/kxcolor.h"
#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"
#include "support/DevServer.h"
#include "ui/HostWindow.h"
#include "ui/collection/CollectionView.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <numbers>

namespace {

using testsupport::DevServer;

const QString kDiscountPageFree = QStringLiteral("aroundthegame.herofree");
const QString kDiscountPageHeroes = QStringLiteral("aroundthegame.herodiscount");
const QString kDiscountPageSkins = QStringLiteral("aroundthegame.heroskindiscount");
// A well-formed answer without rows. The page treats it as answered, unlike a 500, so it empties a
// list and does not count towards the failure view.
const QByteArray kDiscountPageEmpty = R"({"code":200,"message":"","list_size":0,"data":[]})";

// Runs the page inside the shared screen fixture with the development server answering its
// requests. The time zone is fixed to UTC because the page formats the free period in local time,
// and the process's own value is kept to be put back.
class HeroDiscountInfoVCTest : public inscriptiontest::Screens<ThemeFixture> {
protected:
    void SetUp() override
    {
        Screens::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
        inscriptiontest::useBundlePack();
        ASSERT_TRUE(HeroScreens::registerAll());
        // Read before setZone overwrites it, or TearDown would restore UTC.
        m_zone = qgetenv("TZ");
        setZone("UTC");
    }
    void TearDown() override
    {
        m_requests.tearDown();
        // Replies and delays set by a test would otherwise reach the next one through the shared
        // server.
        DevServer::shared().reset();
        setZone(m_zone);
        Screens::TearDown();
    }
    static void setZone(const QByteArray &zone)
    {
        // Changing TZ is not enough by itself: tzset makes the C library read it again.
        qputenv("TZ", zone);
        tzset();
    }
    static bool settled(HeroDiscountInfoVC *page)
    {
        // Runs the event loop until the page stops loading, which covers failed answers as well as
        // good ones; after 10 seconds it gives false.
        return ui::test::runUntil([page] { return !page->isLoading(); }, 10000);
    }
    // The page as the hub shows it: root of the navigation, loaded.
    HeroDiscountInfoVC *openPage()
    {
        auto *page = push(new HeroDiscountInfoVC());
        EXPECT_TRUE(settled(page));
        page->collectionView()->layoutIfNeeded();
        return page;
    }
    static ui::Rect itemFrame(HeroDiscountInfoVC *page, int section, int item)
    {
        const auto attributes =
            page->collectionView()->layoutAttributesForItem(ui::IndexPath::forItem(item, section));
        // A missing item gives an empty rectangle, so a comparison fails with values instead of a
        // null being followed.
        return attributes ? attributes->frame : ui::Rect();
    }
    static ui::Rect supplementaryFrame(HeroDiscountInfoVC *page, const QString &kind, int section)
    {
        const auto attributes = page->collectionView()->layoutAttributesForSupplementaryElement(
            kind, ui::IndexPath::forItem(0, section));
        return attributes ? attributes->frame : ui::Rect();
    }
    static QStringList heroIds(const QList<HeroDiscountInfoVC::Hero> &heroes)
    {
        QStringList ids;
        for (const auto &hero : heroes)
            ids << hero->id;
        return ids;
    }

    testsupport::RequestEnvironment m_requests;
    QByteArray m_zone;
};

TEST_F(HeroDiscountInfoVCTest, TheThreeListsGoOutAtOnceAndShowAsSectionsLaidOutByTheTable)
{
    // Holding the answers back for 150 ms keeps the page loading while the overlay and the
    // requests are looked at.
    for (const QString &action : {kDiscountPageFree, kDiscountPageHeroes, kDiscountPageSkins})
        DevServer::shared().setDelay(action, 150);
    auto *page = push(new HeroDiscountInfoVC());
    EXPECT_TRUE(ui::Toast::isVisible());
    EXPECT_EQ(ui::Toast::status(), "加载中..");
    ASSERT_TRUE(ui::test::runUntil([] {
        return DevServer::shared().requestsFor(kDiscountPageSkins).size() == 1 &&
               DevServer::shared().requestsFor(kDiscountPageFree).size() == 1 &&
               DevServer::shared().requestsFor(kDiscountPageHeroes).size() == 1;
    }, 5000)) << "all three before any answer";
    EXPECT_TRUE(page->isLoading());
    ASSERT_TRUE(settled(page));
    EXPECT_FALSE(ui::Toast::isVisible());
    page->collectionView()->layoutIfNeeded();

    EXPECT_EQ(page->allTitles(), QStringList({"限免英雄", "折扣英雄", "折扣皮肤"}));
    EXPECT_EQ(heroIds(page->allFreeHeros()), QStringList({"101", "104", "107", "110"}))
        << "the first row's heroes, the empty and the unknown part skipped";
    EXPECT_EQ(page->time(), "01/01 - 01/07") << "the first row's period only";
    EXPECT_EQ(page->allDiscountHeros().size(), 5);
    EXPECT_EQ(page->allDsicountSkin().size(), 6);
    EXPECT_TRUE(page->tipsView()->isHidden());

    // Expected layout per section at width 375: item size, gap from the header's bottom to the
    // first row, left inset and footer height. For section 0 the first tile starts at 40 + 3 = 43
    // points when its header starts at 0.
    const struct {
        int section;
        ui::Size item;
        double top, left, footer, lineGap;
    } sections[] = {{0, {76, 97}, 3, 15, 10, 10}, {1, {97, 110}, 15, 10, 10, 10}, {2, {136, 205}, 10, 40, 54, 10}};
    for (const auto &s : sections) {
        const ui::Rect header = supplementaryFrame(page, ui::CollectionView::ElementKindSectionHeader, s.section);
        const ui::Rect footer = supplementaryFrame(page, ui::CollectionView::ElementKindSectionFooter, s.section);
        const ui::Rect first = itemFrame(page, s.section, 0);
        EXPECT_EQ(header.size, ui::Size(375, 40)) << s.section;
        EXPECT_EQ(footer.size, ui::Size(375, s.footer)) << s.section;
        EXPECT_EQ(first.size, s.item) << s.section;
        EXPECT_DOUBLE_EQ(first.y(), header.maxY() + s.top) << s.section;
        EXPECT_DOUBLE_EQ(first.x(), s.left) << s.section;
    }
    // Item 2 opens the second row: two tiles reach 40 + 2 × 136 = 312, and a third would end at
    // 448, past 375. In the hero section three tiles end at 10 + 3 × 97 = 301 and a fourth would
    // need 398.
    const ui::Rect skinSecondRow = itemFrame(page, 2, 2);
    EXPECT_DOUBLE_EQ(skinSecondRow.y(), itemFrame(page, 2, 0).maxY() + 10) << "two skins a row at 375, 10 between rows";
    EXPECT_DOUBLE_EQ(itemFrame(page, 1, 2).y(), itemFrame(page, 1, 0).y()) << "three heroes a row with no spacing";

    // Every footer carries one L2 line, also after the grid reloads.
    page->collectionView()->reloadData();
    page->collectionView()->layoutIfNeeded();
    int footers = 0;
    // Footers are recognised by their configured background B3, since the grid's subviews also
    // include cells and headers.
    for (ui::View *view : page->collectionView()->subviews()) {
        if (kxconfig::configBackground(view) != "B3")
            continue;
        ++footers;
        const auto lines = ui::test::findViewsOfType<KXLineView>(view);
        // Exactly one line: a reused footer that added another on a reload would show two here.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(kxconfig::configBackground(lines.front()), "L2");
        EXPECT_EQ(lines.front()->frame(), ui::Rect(0, 0, 375, 0.5));
    }
    EXPECT_GE(footers, 2) << "the footers on screen";
}

TEST_F(HeroDiscountInfoVCTest, OnANarrowScreenTheSkinsSideInsetIsTwenty)
{
    host.setScreenSize(ui::Size(320, 568));
    auto *page = openPage();
    // Were the tiles 136 wide as at 375, two would take 272 of 320, and an inset of 40 would leave
    // 8 on the right.
    EXPECT_DOUBLE_EQ(itemFrame(page, 2, 0).x(), 20);
    EXPECT_EQ(supplementaryFrame(page, ui::CollectionView::ElementKindSectionHeader, 2).width(), 320);
    host.setScreenSize(ui::HostWindow::defaultSize());
}

TEST_F(HeroDiscountInfoVCTest, EmptyListsGiveNoSectionAndOnlySkinsOneWithoutAPeriod)
{
    const struct {
        const char *desc;
        QStringList emptied;
        QStringList titles;
    } cases[] = {
        {"only skins", {kDiscountPageFree, kDiscountPageHeroes}, {"折扣皮肤"}},
        {"all empty", {kDiscountPageFree, kDiscountPageHeroes, kDiscountPageSkins}, {}},
    };
    for (const auto &c : cases) {
        // Clears the replies of the case before, so the next case starts from the server's own
        // data.
        DevServer::shared().reset();
        for (const QString &action : c.emptied)
            DevServer::shared().setReply(action, 200, kDiscountPageEmpty);
        auto *page = openPage();
        EXPECT_EQ(page->allTitles(), c.titles) << c.desc;
        // A section's index is its place among the titles, so the skins sit in section 0 here and
        // not in section 2. Code that maps a section to a fixed kind would show the wrong list.
        EXPECT_EQ(page->collectionView()->numberOfSections(), c.titles.size()) << c.desc;
        EXPECT_TRUE(page->tipsView()->isHidden()) << c.desc << ": answered, so no failure view";
        if (!c.titles.isEmpty()) {
            auto *header = qobject_cast<DiscountCollectionReusableView *>(page->collectionView()->supplementaryView(
                ui::CollectionView::ElementKindSectionHeader, ui::IndexPath::forItem(0, 0)));
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->titleName()->text(), "折扣皮肤");
            EXPECT_TRUE(header->deadLine()->isHidden());
        }
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(HeroDiscountInfoVCTest, ThreeFailuresShowTheFailureViewWhoseTapLoadsAgainAndOneFailureKeepsItsList)
{
    for (const QString &action : {kDiscountPageFree, kDiscountPageHeroes, kDiscountPageSkins})
        DevServer::shared().setReply(action, 500, "<html>down</html>", "text/html");
    auto *page = openPage();
    EXPECT_FALSE(page->tipsView()->isHidden());
    EXPECT_NE(ui::test::findViewWithText(page->tipsView(), "获取数据失败，请查看网络状态~"), nullptr);
    EXPECT_TRUE(page->allTitles().isEmpty());

    DevServer::shared().reset();
    ui::test::tap(page->tipsView());
    EXPECT_TRUE(page->tipsView()->isHidden()) << "hidden as the load starts";
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page->allTitles().size(), 3);
    // reset() also emptied the request log, so this counts the retry alone and not the failed
    // first attempt.
    EXPECT_EQ(DevServer::shared().requestsFor(kDiscountPageFree).size(), 1);

    // Three outcomes in one load: heroes fail, skins are answered empty, free heroes succeed. A
    // single failure is not enough for the failure view, and the section list is rebuilt from what
    // is now held: kept heroes stay, emptied skins go.
    DevServer::shared().setReply(kDiscountPageHeroes, 500, "<html>down</html>", "text/html");
    DevServer::shared().setReply(kDiscountPageSkins, 200, kDiscountPageEmpty);
    page->getDataFromSever();
    ASSERT_TRUE(settled(page));
    EXPECT_TRUE(page->tipsView()->isHidden());
    EXPECT_EQ(page->allDiscountHeros().size(), 5) << "the failed kind keeps its list";
    EXPECT_TRUE(page->allDsicountSkin().isEmpty()) << "an answered kind is replaced";
    EXPECT_EQ(page->allTitles(), QStringList({"限免英雄", "折扣英雄"}));
}

TEST_F(HeroDiscountInfoVCTest, AKindStillOnItsWayIsNotAskedAgain)
{
    // Free heroes lag by 400 ms while the other two come back, so the second load meets one kind
    // still pending. It asks for skins and heroes again, giving two requests each, and leaves free
    // heroes at one.
    DevServer::shared().setDelay(kDiscountPageFree, 400);
    auto *page = push(new HeroDiscountInfoVC());
    ASSERT_TRUE(ui::test::runUntil([] { return DevServer::shared().requestsFor(kDiscountPageSkins).size() == 1; }));
    // A filled list shows that this kind's request has finished; seeing it on the server would not
    // be enough.
    ASSERT_TRUE(ui::test::runUntil([&] { return !page->allDsicountSkin().isEmpty(); }, 5000));
    page->getDataFromSever();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(DevServer::shared().requestsFor(kDiscountPageFree).size(), 1);
    EXPECT_EQ(DevServer::shared().requestsFor(kDiscountPageSkins).size(), 2);
    EXPECT_EQ(DevServer::shared().requestsFor(kDiscountPageHeroes).size(), 2);
}

TEST_F(HeroDiscountInfoVCTest, ThePeriodIsInTheDevicesZoneAndOnlyOnTheFreeHeader)
{
    // 1772296200 is 16:30 UTC on 28 February and 00:30 on 1 March at UTC+8; the end, 1772814600,
    // likewise moves from 6 to 7 March. Read in UTC the text would be 02/28 - 03/06.
    setZone("Asia/Shanghai");
    DevServer::shared().setReply(
        kDiscountPageFree, 200,
        R"({"code":200,"data":[{"hero_ids":"101","start_time":"1772296200","end_time":"1772814600"}]})");
    auto *page = openPage();
    EXPECT_EQ(page->time(), "03/01 - 03/07") << "28 February in UTC";
    auto *collection = page->collectionView();
    const auto header = [&](int section) {
        return qobject_cast<DiscountCollectionReusableView *>(collection->supplementaryView(
            ui::CollectionView::ElementKindSectionHeader, ui::IndexPath::forItem(0, section)));
    };
    ASSERT_NE(header(0), nullptr);
    EXPECT_EQ(header(0)->deadLine()->text(), "(03/01 - 03/07)");
    EXPECT_FALSE(header(0)->deadLine()->isHidden());
    // Scrolled so the free header leaves and comes back as another section's.
    collection->setContentOffset(ui::Point(0, collection->contentSize().height - collection->bounds().height()));
    collection->layoutIfNeeded();
    // Headers that are off screen may come back null and are passed over.
    for (int section = 1; section < 3; ++section)
        if (auto *other = header(section))
            EXPECT_TRUE(other->deadLine()->isHidden()) << section;
    // An integer parse of 1772296200.9 by QString fails and gives 0, which would turn the start
    // into 1970; read as a double, the fraction leaves the day unchanged.
    HeroFreeInfoData row;
    row.start_time = "1772296200.9";
    row.end_time = "1772814600";
    EXPECT_EQ(HeroDiscountInfoVC::createTimeWithData(row), "03/01 - 03/07") << "read as floating seconds";
}

TEST_F(HeroDiscountInfoVCTest, HeroTapsPushTheHerosDetailAndSkinTapsNothing)
{
    auto *page = openPage();
    // Item 1 of section 0 is the second id of the free row, 101, 104, 107, 110; item 0 of section
    // 1 is the first discounted hero.
    const struct {
        int section, item;
        QString hero; // empty: nothing pushed
    } taps[] = {{0, 1, "104"}, {1, 0, "102"}, {2, 0, ""}};
    for (const auto &t : taps) {
        page->didSelectItem(*page->collectionView(), ui::IndexPath::forItem(t.item, t.section));
        ui::test::runFor(10);
        auto *detail = dynamic_cast<HeroDetailVC *>(navigation->topViewController());
        if (t.hero.isEmpty()) {
            EXPECT_EQ(navigation->topViewController(), page) << t.section;
            continue;
        }
        ASSERT_NE(detail, nullptr) << t.section;
        ASSERT_TRUE(detail->data());
        EXPECT_EQ(detail->data()->id, t.hero);
        // Back to the page, or the next tap would be judged against this detail.
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(10);
    }
    auto *freeCell = qobject_cast<HeroListCell *>(page->collectionView()->cellForItem(ui::IndexPath::forItem(0, 0)));
    ASSERT_NE(freeCell, nullptr) << "the hero grid's cell";
    ASSERT_TRUE(freeCell->data());
    EXPECT_EQ(freeCell->data()->id, "101");
}

TEST_F(HeroDiscountInfoVCTest, ARowThatIsNoRecordIsSkippedAndAHeroThePackLacksOpensNothing)
{
    // The text element is dropped before the rows are counted, so hero 999 becomes item 0 of
    // section 1, the section after the free heroes.
    DevServer::shared().setReply(
        kDiscountPageHeroes, 200,
        R"({"code":200,"data":["102",{"hero_id":"999","moneytype":"1"},{"hero_id":"105","moneytype":"2"}]})");
    auto *page = openPage();
    ASSERT_EQ(page->allDiscountHeros().size(), 2) << "the text element is no record";
    EXPECT_EQ(page->allDiscountHeros().first()->hero_id, "999");
    page->didSelectItem(*page->collectionView(), ui::IndexPath::forItem(0, 1));
    ui::test::runFor(10);
    // Hero 999 is not found in the data pack, so the tap has no detail to push.
    EXPECT_EQ(navigation->topViewController(), page);
    auto *unknown = qobject_cast<HeroDiscountCell *>(page->collectionView()->cellForItem(ui::IndexPath::forItem(0, 1)));
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->heroName()->text().isEmpty()) << "no hero, no name";
}

// Both cells' price lines as one table; each step reuses the cell of the
// step before, as the grid does.
TEST_F(HeroDiscountInfoVCTest, PriceLinesFollowTheCurrencyAndAnUnknownSkinCurrencyKeepsTheLine)
{
    // These two cells live through all steps, so a step also checks what the one before left
    // behind. Currency 7 follows 4, which hid the skin's price, so it stays hidden; the empty
    // currency follows 3, which showed it, so it stays shown. The hero cell hides its price in
    // both cases.
    HeroDiscountCell hero;
    SkinDiscountCell skin;
    const struct {
        QString moneytype;
        QString heroImage; // empty: the picture stays as it was
        bool heroPrice;
        QString skinImage;
        std::optional<bool> skinPrice; // nullopt: as the reused cell showed it
    } steps[] = {
        {"1", "1金币", true, "1金币", true}, {"2", "1钻石", true, "1钻石", true}, {"4", "", false, "", false},
        {"7", "", false, "", std::nullopt}, {"3", "1点券", true, "1点券", true}, {"", "", false, "", std::nullopt},
    };
    // What the cells showed after the step before. The first step names both pictures and both
    // states, so these starting values do not decide anything.
    ui::Image heroBefore, skinBefore;
    bool skinShownBefore = true;
    for (const auto &s : steps) {
        auto heroRow = std::make_shared<HeroDiscountData>();
        heroRow->hero_id = "102";
        heroRow->moneytype = s.moneytype;
        heroRow->pre_price = "588";
        heroRow->after_price = "388";
        heroRow->discount = "6.6折";
        hero.setData(heroRow);
        auto skinRow = std::make_shared<SkinDiscountData>();
        skinRow->hero_id = "102";
        skinRow->skin_id = "10202";
        skinRow->moneytype = s.moneytype;
        skinRow->pre_price = "888";
        skinRow->after_price = "588";
        skin.setData(skinRow);
        const std::string step = ("moneytype " + s.moneytype).toStdString();

        EXPECT_EQ(hero.priceImage()->image(), s.heroImage.isEmpty() ? heroBefore : ui::imageNamed(s.heroImage)) << step;
        EXPECT_EQ(hero.priceLabel()->isHidden(), !s.heroPrice) << step;
        EXPECT_EQ(hero.discountLabel()->isHidden(), !s.heroPrice) << step;
        // The plain text label and the price line exclude each other; the label carries
        // after_price, which for a gift may be words in place of a number.
        EXPECT_EQ(hero.textlabel()->isHidden(), s.heroPrice) << step;
        EXPECT_EQ(hero.priceLabel()->text(), "388") << step;
        if (!s.heroPrice)
            EXPECT_EQ(hero.textlabel()->text(), "388") << step;
        EXPECT_EQ(skin.priceImage()->image(), s.skinImage.isEmpty() ? skinBefore : ui::imageNamed(s.skinImage)) << step;
        // nullopt falls back to the state recorded from the step before: after 4 that is false,
        // after 3 true.
        const bool skinShown = s.skinPrice.value_or(skinShownBefore);
        EXPECT_EQ(skin.containerView()->isHidden(), !skinShown) << step;
        EXPECT_EQ(skin.textLabel()->isHidden(), skinShown) << step;
        heroBefore = hero.priceImage()->image();
        skinBefore = skin.priceImage()->image();
        skinShownBefore = skinShown;
    }
    EXPECT_EQ(hero.heroName()->text(), "星语者·艾莎");
    EXPECT_EQ(skin.name()->text(), "星语者·艾莎  " + ModelDataManager::shareManager().getHeroSkinBySkinId("10202", "102")->skin_name);
    EXPECT_EQ(skin.currentPrice()->text(), "588");

    const struct {
        BaseLabel *label;
        QString text;
    } struck[] = {{hero.originPriceLabel(), "原价588"}, {skin.periorPrice(), "原价:888"}};
    for (const auto &s : struck) {
        const ui::AttributedString text = s.label->attributedText();
        EXPECT_EQ(text.string(), s.text);
        // Index 0 lies in the prefix, so the strike-through has to start there and not at the
        // number.
        const ui::TextAttributes attributes = text.attributesAt(0);
        EXPECT_EQ(attributes.strikethrough, ui::UnderlineStyle::Single) << s.text.toStdString();
        ASSERT_TRUE(attributes.font.has_value());
        EXPECT_DOUBLE_EQ(attributes.font->pointSizeF(), ui::Font::systemFont(9).pointSizeF()) << s.text.toStdString();
    }

    // The ribbon: 56 × 16 on each picture's corner diagonal, 20 points in.
    for (auto [ribbon, picture] : {std::pair<BaseLabel *, ui::View *>{hero.discountLabel(), hero.heroImage()},
                                   {skin.discountLabel(), skin.skinImage()}}) {
        EXPECT_EQ(ribbon->superview(), picture);
        EXPECT_TRUE(picture->clipsToBounds());
        EXPECT_EQ(ribbon->bounds().size, ui::Size(56, 16));
        // 20 points along a 45 degree diagonal are 20 / √2 ≈ 14.14 on each axis.
        EXPECT_NEAR(ribbon->center().x, 20 / std::numbers::sqrt2, 1e-9);
        EXPECT_NEAR(ribbon->center().y, 20 / std::numbers::sqrt2, 1e-9);
        // For a pure rotation atan2(b, a) is its angle; minus a quarter of π tilts the ribbon by
        // 45 degrees.
        const ui::AffineTransform turn = ribbon->transform();
        EXPECT_NEAR(std::atan2(turn.b, turn.a), -std::numbers::pi / 4, 1e-9);
        EXPECT_EQ(ribbon->backgroundColor(), kxcolor::kx_colorWithHexString("ff3b2d"));
        EXPECT_TRUE(ribbon->font().bold());
        EXPECT_EQ(ribbon->font(), ui::Font::boldSystemFont(11));
        EXPECT_EQ(kxconfig::configText(ribbon), "T4");
    }
    EXPECT_EQ(hero.discountLabel()->text(), "6.6折");
}

TEST_F(HeroDiscountInfoVCTest, AsksOnlyWhenItsViewLoadsAndOnlyOnce)
{
    auto page = std::make_unique<HeroDiscountInfoVC>();
    QTest::qWait(50);
    EXPECT_TRUE(DevServer::shared().requests().isEmpty()) << "made, not yet shown";
    page->view();
    ASSERT_TRUE(settled(page.get()));
    page->view();
    QTest::qWait(50);
    EXPECT_EQ(DevServer::shared().requests().size(), 3);
}

// Replies that come after the page is gone touch nothing of it (the
// sanitizer build sees any use of a freed page).
TEST_F(HeroDiscountInfoVCTest, LeavingCancelsTheRequestsStillOnTheirWay)
{
    // At 200 ms the answers are still pending when the page is destroyed about 50 ms after asking.
    for (const QString &action : {kDiscountPageFree, kDiscountPageHeroes, kDiscountPageSkins})
        DevServer::shared().setDelay(action, 200);
    {
        HeroDiscountInfoVC page;
        page.view();
        QTest::qWait(50); // the three requests on their way
    }
    EXPECT_FALSE(ui::Toast::isVisible()) << "the loading overlay goes with the page";
    // The delay still holds, and this request is made after the page's, so waiting for its answer
    // also runs the event loop past the time the cancelled ones were due. Its single success shows
    // that cancelling the page's requests did not touch a new one for the same list.
    const auto later = testsupport::runRequest(
        [](KXSuccess s, KXFailure f) { return KXRequestManagerTemp::getHeroSkinDiscountSuccess(s, f); });
    EXPECT_EQ(later.successes, 1);
    EXPECT_EQ(DevServer::shared().requestsFor(kDiscountPageSkins).size(), 2) << "the page's and the later one";
}

} // namespace
