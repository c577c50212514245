// What a tap on an entry opens by its flag (a template's screen, a native
// screen, a web page or the system's handler for a store address), the title
// it gets, and the analytics lines of the taps and of the tab's selection.
#include "GuideRootFixture.h"

#include "ui/overlays/UrlOpener.h"
#include "ui/testing/TouchInput.h"

#include <QUrl>

namespace {

using guideroot::RootFactoryMade;

// Taps entries in an opened guide and looks at what comes out: the screen pushed on the fixture's
// navigation controller, the addresses caught in `opened`, or the lines in the analytics file.
// Most tests go through tapEntry, which turns a tap into the pushed screen or null. A pushed
// screen covers the grid, so back() comes before the next tap on the same guide. Tests with
// entries of their own write the pack before openRoot.
class VZStrategyRootTapsTest : public GuideRootFixture {
protected:
    void SetUp() override
    {
        GuideRootFixture::SetUp();
        // setHandler gives back the handler it replaces, which is kept for TearDown. The lambda
        // holds `this`, so it must not stay installed after the fixture is gone. Returning true
        // reports the address as handled.
        m_previousHandler = ui::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override
    {
        ui::UrlOpener::setHandler(m_previousHandler);
        GuideRootFixture::TearDown();
    }
    // Taps the entry; the screen it pushed, or null.
    ui::ViewController *tapEntry(const QString &id)
    {
        MoreCell *cell = cellWithId(id);
        // ASSERT cannot be used in a function that returns a value, so a missing cell is recorded
        // as a failure here and then returned as null.
        EXPECT_NE(cell, nullptr) << id.toStdString();
        if (!cell)
            return nullptr;
        // Set to zero so that only this tap's pushes count. Without the count, a tap that opens
        // nothing would return the guide itself as the top screen.
        navigation->pushes = 0;
        ui::test::tap(cell);
        ui::test::runFor(50);
        return navigation->pushes ? navigation->topViewController() : nullptr;
    }
    void back()
    {
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(50);
    }

    QStringList opened;

private:
    ui::UrlOpener::Handler m_previousHandler;
};

TEST_F(VZStrategyRootTapsTest, ATemplateEntryMakesTheTemplatesScreenWithTheParamIdAndItsName)
{
    openRoot();
    // dynamic_cast passes null through, so the ASSERT below catches both no push and a screen of
    // another class.
    auto *screen = dynamic_cast<NavTemplateScreen *>(tapEntry("1"));
    ASSERT_NE(screen, nullptr);
    // The id comes from the entry's parameter, not from the entry's own id "1".
    EXPECT_EQ(screen->notes.id, "subject_guide");
    EXPECT_EQ(screen->notes.title, "英雄");
    ASSERT_TRUE(screen->notes.tempData);
    EXPECT_EQ(screen->notes.tempData->id, "30");
    EXPECT_TRUE(screen->notes.showedItself) << "a template screen shows itself";
    EXPECT_FALSE(screen->notes.delivered) << "no custom object is handed over";
    EXPECT_TRUE(navigation->lastAnimated);
    EXPECT_EQ(screen->title(), "英雄");
    back();

    // An empty name: made with the paramTitle, then titled with the empty name.
    screen = dynamic_cast<NavTemplateScreen *>(tapEntry("2"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->notes.id, "82");
    EXPECT_EQ(screen->notes.title, "进阶");
    EXPECT_EQ(screen->title(), "");
    back();

    auto *made = dynamic_cast<RootFactoryMade *>(tapEntry("5"));
    ASSERT_NE(made, nullptr) << "the class factory of a class without initWithID";
    EXPECT_EQ(made->id, "1");
    EXPECT_EQ(made->madeTitle, "专辑");
    ASSERT_TRUE(made->tempData);
    EXPECT_EQ(made->tempData->id, "31");
    EXPECT_EQ(made->title(), "专辑");
}

TEST_F(VZStrategyRootTapsTest, ATemplateEntryThatNamesNoUsableScreenOpensNothing)
{
    // Two different failures: "99" is missing from the template table, while "32" is found there
    // but leads to a class that cannot be made.
    writePack({guideroot::entry("1", "无模板", "1", {{"nextTemplet", "99"}}),
               guideroot::entry("2", "普通类", "1", {{"nextTemplet", "32"}})});
    openRoot();
    EXPECT_EQ(tapEntry("1"), nullptr) << "a template the table lacks";
    EXPECT_EQ(tapEntry("2"), nullptr) << "a class with neither initWithID nor a factory";
}

TEST_F(VZStrategyRootTapsTest, ANativeEntryUsesTheClassesOwnControllerElsePlainConstruction)
{
    // One entry per outcome: a class with its own maker, a class whose maker gives the wrong class
    // and which is therefore constructed plainly, a name without a class, and a dotted activity
    // name that still leads to a screen.
    writePack({guideroot::entry("3", "设置", "2", {{"nativeView", "RootOwnControllerScreen"}}),
               guideroot::entry("4", "平常", "2", {{"nativeView", "NavPlainScreen"}}),
               guideroot::entry("5", "没有", "2", {{"nativeView", "NoSuchScreen"}}),
               guideroot::entry("6", "英雄", "2", {{"nativeView", "com.mirevato.module.sns.topic.activity.TopicDetailActivity"}})});
    openRoot();
    auto *own = dynamic_cast<RootOwnControllerScreen *>(tapEntry("3"));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->madeByController);
    EXPECT_EQ(own->title(), "设置");
    back();
    auto *plain = dynamic_cast<NavPlainScreen *>(tapEntry("4"));
    ASSERT_NE(plain, nullptr) << "its maker answers another class";
    EXPECT_EQ(plain->title(), "平常");
    back();
    EXPECT_EQ(tapEntry("5"), nullptr);
    EXPECT_NE(dynamic_cast<NavTakingScreen *>(tapEntry("6")), nullptr) << "the activity name as the class name";
}

TEST_F(VZStrategyRootTapsTest, AWebEntryOpensItsPageOrTheAddressTheConfigurationGivesIt)
{
    // The redirect table is JSON text keyed by the entry's name, here "官网". The first three rows
    // find no usable redirect and fall back to the entry's own page. In each row either `page` or
    // `external` is filled, not both.
    const struct {
        const char *desc;
        QVariantMap switches;
        QString page;     // the page pushed, "" for none
        QString external; // handed to the system
    } cases[] = {
        {"no redirects", {}, "http://127.0.0.1/guide/home.html", ""},
        {"not the entry's", {{"f_confi_game_url", R"({"商店": "http://127.0.0.1/other"})"}},
         "http://127.0.0.1/guide/home.html", ""},
        {"not an object", {{"f_confi_game_url", "[1, 2"}}, "http://127.0.0.1/guide/home.html", ""},
        {"redirected", {{"f_confi_game_url", R"({"官网": "http://127.0.0.1/guide/new.html"})"}},
         "http://127.0.0.1/guide/new.html", ""},
        {"a store address", {{"f_confi_game_url", R"({"官网": "https://appsto.re/cn/abc.i"})"}}, "",
         "https://appsto.re/cn/abc.i"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Set before openRoot, so each round's guide starts with its own switches. `opened`
        // belongs to the fixture and would otherwise carry over from the round before.
        setSwitches(c.switches);
        opened.clear();
        openRoot();
        ui::ViewController *screen = tapEntry("6");
        if (c.page.isEmpty()) {
            EXPECT_EQ(screen, nullptr);
            EXPECT_EQ(navigation->topViewController(), root) << "the guide stays on screen";
        } else {
            ASSERT_NE(dynamic_cast<NavWebScreen *>(screen), nullptr);
            // Read by name through Qt's property system. A missing property gives an invalid
            // variant, hence an empty address, and fails the comparison.
            EXPECT_EQ(screen->property("url").toUrl().toString(), c.page);
            EXPECT_TRUE(screen->property("isShowTool").toBool());
            EXPECT_EQ(screen->title(), "官网");
        }
        // Comparing the whole list also proves that a page opened inside the application was not
        // handed to the system as well.
        EXPECT_EQ(opened, c.external.isEmpty() ? QStringList() : QStringList{c.external});
    }
}

TEST_F(VZStrategyRootTapsTest, TapsAndTheTabsSelectionRecordTheirEvents)
{
    // Maps an entry's name to an event name within the "discovery" group. Only "英雄" is mapped, so
    // its tap records two lines and the tap on "平常" one.
    setSwitches({{"f_config_template_mobclick", R"({"discovery": {"英雄": "guide_hero_tap"}})"}});
    openRoot();
    tapEntry("1");
    back();
    tapEntry("4");
    back();
    root->tabControllerClicked();
    // Each line is the event, a bar and its label, in the order recorded. The label is empty for
    // the mapped event and for the tab's selection.
    EXPECT_EQ(events(), QStringList({"strategy_module|英雄", "guide_hero_tap|", "strategy_module|平常", "strategy|"}));

    const struct {
        const char *desc;
        QString mapping;
    } silent[] = {
        {"switched off", "0"},
        {"not JSON", "{discovery"},
        {"no discovery group", R"({"other": {"英雄": "x"}})"},
    };
    // Each mapping is unusable for a different reason, and none of them may produce an event.
    for (const auto &c : silent) {
        SCOPED_TRACE(c.desc);
        // Removes the lines recorded so far, so that each round starts from an empty record.
        QFile::remove(analytics::AnalyticsClient::eventFilePath());
        setSwitches({{"f_config_template_mobclick", c.mapping}});
        // Called directly instead of by a tap. The result is quite empty, so the "strategy_module"
        // line of a tap must come from elsewhere in the tap's handling.
        root->umengMaiDianWithData(cellWithId("1")->customObject());
        EXPECT_EQ(events(), QStringList());
    }
}

} // namespace
